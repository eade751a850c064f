// The voucher windows' handlers reach their controls by name alone: every handler named
// after a control fits that control's event (one that does not is silently never called),
// and a grid's key and cell handlers act on the grid as the operator uses it.
#include <gtest/gtest.h>

#include <functional>

#include "VoucherWindowFixture.h"
#include "vouchers/VoucherFreeRenumber.h"
#include "vouchers/ui/MyPzSr2.h"
#include "vouchers/ui/MyPzSr_modiPzh.h"
#include "vouchers/ui/VoucherWindows.h"

namespace {

class HandlersByName : public VoucherWindowTest {
protected:
    void SetUp() override {
        VoucherWindowTest::SetUp();
        RegisterVoucherWindows();
    }
    std::string dbNameOf(const std::string& setName) {
        return sys().scalar("select dbname from ztGL where mc = ?", {setName}).asString();
    }
};

}  // namespace

TEST_F(HandlersByName, EveryHandlerOfTheVoucherWindowsFitsItsEvent) {
    addSet({.mc = "甲账套"});
    struct Case {
        const char* className;
        std::function<QWidget*()> make;
    };
    auto registered = [](const char* name) {
        return [name] { return vcl::createWindow(QString::fromLatin1(name)); };
    };
    const std::vector<Case> cases = {
        {"TfrmPzSr", registered("TfrmPzSr")},
        {"TfrmPzSr2", [] { return new TfrmPzSr2(nullptr); }},
        {"TfrmPzSr_2pzhs_chg", registered("TfrmPzSr_2pzhs_chg")},
        {"TfrmPzSr_setQuick", registered("TfrmPzSr_setQuick")},
        {"TfrmPzSr_CopyReverse", registered("TfrmPzSr_CopyReverse")},
        {"TfrmPzSr_FrmOther", registered("TfrmPzSr_FrmOther")},
        {"TfrmPzSr_modiZD", registered("TfrmPzSr_modiZD")},
        {"TfrmPzSr_SortPzh", registered("TfrmPzSr_SortPzh")},
        {"TfrmPzSr_DelSome", registered("TfrmPzSr_DelSome")},
        {"TfrmPzSr_modiPzh", registered("TfrmPzSr_modiPzh")},
        {"TfrmPzModel", registered("TfrmPzModel")},
        {"TfrmPzSr_FetchData", registered("TfrmPzSr_FetchData")},
        {"TfrmPzSr_kmfp", registered("TfrmPzSr_kmfp")},
        {"TfrmPzSr_hdsy", registered("TfrmPzSr_hdsy")},
        {"TfrmPzSr_zj", registered("TfrmPzSr_zj")},
        {"TfrmPzSr_dtyt", registered("TfrmPzSr_dtyt")},
        {"TfrmXlsToGrd2PZ", registered("TfrmXlsToGrd2PZ")},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> w(c.make());
        ASSERT_TRUE(w) << c.className;
        EXPECT_EQ(vcl::handlerSignatureErrors(w.get()).join(QStringLiteral("; ")).toStdString(), "")
            << c.className;
    }
}

TEST_F(HandlersByName, TheRenumberGridTakesDigitsInTheNewNumberColumnOnly) {
    const db::Database d = addSet({.mc = "甲账套"});
    for (int k = 1; k <= 2; ++k) voucher(d, k, {{"1001", 10, 0}, {"6001", 0, 10}});
    TfrmPzSr_modiPzh w;
    w.Prepare({dbNameOf("甲账套"), "甲账套", "", 2024, 5, "2024", "5"});
    ASSERT_TRUE(showActive(w));
    vcl::TStringGrid* g = w.StringGrid1;
    ASSERT_EQ(g->rowCount(), 3);
    g->setFocus();
    g->setCurrent(rncol::NewNumber, 1);

    // The old number beside it is refused as a cell to stand on.
    vcl::sendVirtualKey(g, vcl::VK_LEFT);
    EXPECT_EQ(g->col(), rncol::NewNumber);
    g->setCurrent(rncol::OldNumber, 2);
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), rncol::NewNumber);

    // Letters are swallowed; Enter goes down to the next voucher's new number.
    vcl::typeText(g, QStringLiteral("a7b"));
    EXPECT_EQ(g->cell(rncol::NewNumber, 1), "7");
    vcl::sendVirtualKey(g, vcl::VK_RETURN);
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(g->col(), rncol::NewNumber);
    vcl::typeText(g, QStringLiteral("9"));
    EXPECT_EQ(g->cell(rncol::NewNumber, 2), "9");
    EXPECT_EQ(g->cell(rncol::NewNumber, 1), "7");
}
