// Where the keyboard is once 确定 of 自动生成折旧凭证 has turned itself off to explain why
// nothing can be depreciated: with the window, where no control takes keys, so the explanation
// stays on screen to be read. It went to 取消&Z, the next control along the chain, and the next
// Enter closed the window before its memo was read. The window is opened from the voucher
// window's 其他快捷 menu while a voucher is being added, and 确定 pressed as the user presses it.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <functional>

#include "OtherMenu.h"
#include "VoucherWindowFixture.h"
#include "platform/vcl/Controls.h"
#include "testsupport/ui/AfterAStep.h"
#include "vouchers/ui/VoucherWindows.h"

namespace {

class KeyboardAfterAStep : public VoucherWindowTest {
protected:
    db::Database d;
    void SetUp() override {
        VoucherWindowTest::SetUp();
        RegisterVoucherWindows();
        d = addSet({.mc = "甲账套"});
    }
};

}  // namespace

TEST_F(KeyboardAfterAStep, DepreciationExplainsWhyNothingIsDueAndStaysOpenToBeRead) {
    struct Case {
        const char* what;
        Press how;
        const char* accumulated;  // the account of accumulated depreciation, if any
        QString explanation;      // a line of what 确定 explains
    } cases[] = {
        {"no account of accumulated depreciation, 确定 by Enter", Press::Enter, nullptr,
         QStringLiteral("　故无法自动生成折旧凭证！")},
        {"no card due, 确定 by Space", Press::Space, "1602",
         QStringLiteral("生成的折旧为 0 ，原因如下：")},
        {"no card due, 确定 by a click", Press::Click, "1602",
         QStringLiteral("生成的折旧为 0 ，原因如下：")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.accumulated)
            d.exec(
                "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx) select ?, '累计折旧', 1, 1, 0, 1, "
                "13 where not exists (select 1 from kjkmGL where sx = 13)",
                {std::string(c.accumulated)});
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
        ASSERT_EQ(w.EntryMode, VoucherEntryMode::Adding);
        bool opened = false, chosen = false;
        onModal([&](QWidget* tool) {
            ASSERT_TRUE(showActive(*tool));
            opened = true;
            auto* yes = vcl::control<QPushButton>(tool, QStringLiteral("btnYES"));
            auto* memo = vcl::control<QPlainTextEdit>(tool, QStringLiteral("Memo1"));
            ASSERT_TRUE(yes && memo);
            PressButton(yes, c.how);
            EXPECT_FALSE(yes->isEnabled());
            EXPECT_TRUE(memo->toPlainText().contains(c.explanation));
            EXPECT_TRUE(NothingDone(EnterWhereTheKeyboardIs(tool)));
            EXPECT_TRUE(tool->isVisible() && memo->toPlainText().contains(c.explanation))
                << "the explanation is still to be read";
            if (tool->isVisible()) tool->close();
        });
        chooseFromOtherMenu(w, QStringLiteral("自动生成折旧凭证"), chosen);
        EXPECT_TRUE(chosen);
        ASSERT_TRUE(opened);
        // Nothing was written into the voucher being added.
        EXPECT_EQ(w.StringGrid1->cell(vcol::AccountCode, 1), "");
        EXPECT_EQ(w.StringGrid1->rowCount(), 2);
        EXPECT_EQ(d.scalar("select count(*) from pzGL").asInteger(), 0);
    }
}
