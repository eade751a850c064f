// Where the keyboard is once 开始导入 of the workbook import dialogs has run an import and
// stayed off, as it does after a run that reached its end: with the window, where no control
// takes keys. It went to 退出&Z, the next control along the chain, and the Enter that closed
// the box saying what was imported, or the next one, closed the dialog. Each import is started
// as the user starts it, its box comes up for real, and the rows written are read back.
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <functional>
#include <memory>

#include "OpeningWindowFixture.h"
#include "core/MyToXls.h"
#include "opening/MyToXls2.h"
#include "opening/ui/MyJcYE_FrmXLS.h"
#include "opening/ui/MyPzSr_FrmXLS.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/ui/AfterAStep.h"

namespace {

class KeyboardAfterAStep : public OpeningWindowTest {
protected:
    // kjdm|jfJE|dfJE of the lines of voucher 1 of April 2024, in their order.
    static std::vector<std::string> lines(const db::Database& d) {
        auto rs = d.query(
            "select kjdm, jfJE, dfJE from pzGL where year = 2024 and month = 4 and pzh = 1 "
            "order by XhInPzh");
        std::vector<std::string> out;
        for (rs->First(); !rs->Eof(); rs->Next())
            out.push_back((*rs)["kjdm"].asString() + "|" + (*rs)["jfJE"].asString() + "|" +
                          (*rs)["dfJE"].asString());
        return out;
    }
    void SetUp() override {
        OpeningWindowTest::SetUp();
        SetProgramLauncher([](const std::vector<std::string>&, std::string*) { return true; });
    }
    void TearDown() override {
        SetProgramLauncher({});
        OpeningWindowTest::TearDown();
    }
};

// A dialog made ready to import and the button that starts it.
struct Import {
    std::unique_ptr<QDialog> dialog;
    QPushButton* start = nullptr;
};

}  // namespace

TEST_F(KeyboardAfterAStep, AnImportThatRanLeavesTheDialogOpen) {
    struct Case {
        const char* what;
        Press how;
        bool vouchers;  // the voucher import, else the opening balances
    } cases[] = {
        {"vouchers, 开始导入 by Enter", Press::Enter, true},
        {"vouchers, 开始导入 by a click", Press::Click, true},
        {"opening balances, 开始导入 by Space", Press::Space, false},
        {"opening balances, 开始导入 by Enter", Press::Enter, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Database d = addSet({.mc = "账套" + std::to_string(++n), .beginMonth = 4});
        chart(d);
        Import im;
        if (c.vouchers) {
            const std::string file = workbook(
                "凭证.xlsx",
                {{"年", "月", "日", "凭证号", "附件数", "摘要", "会计科目代码", "辅助科目名称",
                  "借方数量", "借方单价", "借方金额", "贷方数量", "贷方单价", "贷方金额", "制单人"},
                 {"2024", "4", "2", "1", "0", "提现", "1001", "", "", "", "50", "", "", "",
                  "张会计"},
                 {"2024", "4", "2", "1", "0", "提现", "112201", "", "", "", "", "", "", "50",
                  "张会计"}});
            PzSrXlsDbName = dbName;
            PzSrXlsCodeRule = "4222";
            PzSrXlsBeginYear = 2024;
            PzSrXlsBeginMonth = 4;
            auto* w = new TfrmPzSr_FrmXLS;
            im.dialog.reset(w);
            w->ChooseWorkbook(QString::fromStdString(file));
            w->edtY->setText(QStringLiteral("2024"));
            w->edtM1->setText(QStringLiteral("4"));
            w->edtM2->setText(QStringLiteral("4"));
            im.start = w->btnYES;
        } else {
            JcYeXlsDbName = dbName;
            JcYeXlsCodeRule = "4222";
            JcYeXlsBeginYear = 2024;
            JcYeXlsBeginMonth = 4;
            ASSERT_TRUE(WriteImportTemplates(22));
            // The format's header, and two rows that balance.
            std::vector<std::vector<std::string>> rows(1);
            {
                auto book =
                    wb::Workbook::open(ReportDir + "导入格式（初始余额，启用月不是1月份）.xlsx");
                for (int col = 1; col <= 20; ++col) rows[0].push_back(book->sheet(1).value(1, col));
            }
            rows.push_back({"1001", "现金", "", "5000", "", "300", "100", "5200"});
            rows.push_back({"3001", "实收资本", "", "5000", "", "100", "300", "5200"});
            auto* w = new TfrmJcYE_FrmXLS;
            im.dialog.reset(w);
            w->ChooseWorkbook(QString::fromStdString(workbook("余额.xlsx", rows)));
            im.start = w->btnYES;
        }
        ASSERT_TRUE(showActive(*im.dialog));
        {
            RealBoxes boxes;
            PressButton(im.start, c.how);
            ASSERT_EQ(boxes.texts.size(), 1u);
            const std::string said =
                c.vouchers ? "导入完毕！共导入【1】份凭证" : "导入或更新完毕！共涉及【2】条记录。";
            EXPECT_NE(boxes.texts.front().find(said), std::string::npos) << boxes.texts.front();
        }
        EXPECT_FALSE(im.start->isEnabled()) << "one run per showing";
        EXPECT_TRUE(NothingDone(EnterWhereTheKeyboardIs(im.dialog.get())));
        if (c.vouchers)
            EXPECT_EQ(lines(d), (std::vector<std::string>{"1001|50|0", "112201|0|50"}));
        else
            EXPECT_EQ(stored(d, 2024, 4),
                      (std::vector<std::string>{"1001|0|5000|300|100|5200|0|0",
                                                "3001|0|5000|100|300|5200|0|0"}));
    }
}
