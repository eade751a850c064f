// "生成预算号" driven by clicks: numbering that fails on the database leaves every number as
// it was and the dialog open, saying so; numbering that succeeds closes it with OK.
#include <QtWidgets/QRadioButton>

#include "VoucherWindowFixture.h"
#include "platform/vcl/TRadioGroup.h"
#include "testsupport/DbFixtures.h"
#include "vouchers/ui/MyZfkjzd_genPzh2.h"

namespace {

// Starts each test with one government account set holding two balanced vouchers: number 1 uses
// only 6602 and 1001, and number 2 has a line on the budget account 7201.
class BudgetNumberWindow : public VoucherWindowTest {
protected:
    db::Database set;
    void SetUp() override {
        VoucherWindowTest::SetUp();
        set = addSet({.mc = "政府账套", .zdLX = 1});
        // Adds account 7201 before the vouchers, since the second one posts to it.
        set.exec(
            "insert into kjkmGL (dm, mc, jc, mj, lb, fx) values ('7201', '事业支出', 1, 1, "
            "15, 0)");
        voucher(set, 1, {{"6602", 30, 0}, {"1001", 0, 30}});
        voucher(set, 2, {{"7201", 50, 0}, {"1001", 0, 50}});
    }
    void rawExec(const std::string& sql) { RawExec(set, sql); }
    // One "pzh|pzh2" string per voucher line, so a voucher of two lines appears twice. The fixed
    // order by pzh and id lets two readings be compared directly.
    std::vector<std::string> numbers() {
        auto rs = set.query("select pzh, pzh2 from pzGL order by pzh, id");
        std::vector<std::string> out;
        for (rs->First(); !rs->Eof(); rs->Next())
            out.push_back(rs->AsString("pzh") + "|" + rs->AsString("pzh2"));
        return out;
    }
};

}  // namespace

TEST_F(BudgetNumberWindow, AFailureKeepsTheDialogOpenAndEveryNumberAsItWas) {
    // SQLite runs this before any update of pzh2, and ABORT undoes the statement, so numbering
    // fails at its first write.
    rawExec(
        "CREATE TRIGGER budgetNumberFails BEFORE UPDATE OF pzh2 ON pzGL BEGIN "
        "SELECT RAISE(ABORT, 'injected: pzh2 not written'); END;");
    const std::vector<std::string> before = numbers();
    // Both choices of the radio group must survive the failure, each in a fresh dialog.
    for (const int choice : {0, 1}) {
        SCOPED_TRACE(choice);
        TfrmZfkjzd_genPzh2 w;
        w.SetVoucherKey(std::filesystem::path(set.path()).filename().string(), "2024", "5", "2");
        ASSERT_TRUE(showActive(w));
        QTest::mouseClick(w.rdoGrp1->button(choice), Qt::LeftButton);
        // Makes sure the click took effect; otherwise one choice might be tested twice.
        ASSERT_EQ(w.rdoGrp1->itemIndex(), choice);
        const size_t shown = rec.shown.size();
        QTest::mouseClick(w.btnYES, Qt::LeftButton);
        // Exactly one message per failed attempt, counted from just before the click.
        ASSERT_EQ(rec.shown.size(), shown + 1);
        EXPECT_NE(rec.lastText().find("●错误信息："), std::string::npos) << rec.lastText();
        EXPECT_NE(rec.lastText().find("injected: pzh2 not written"), std::string::npos);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.VoucherChanged());
        EXPECT_EQ(numbers(), before);
        w.close();
    }

    // The same data without the trigger now succeeds, which shows that the trigger caused the
    // failures above.
    rawExec("DROP TRIGGER budgetNumberFails");
    TfrmZfkjzd_genPzh2 w;
    w.SetVoucherKey(std::filesystem::path(set.path()).filename().string(), "2024", "5", "2");
    ASSERT_TRUE(showActive(w));
    QTest::mouseClick(w.rdoGrp1->button(1), Qt::LeftButton);
    QTest::mouseClick(w.btnYES, Qt::LeftButton);
    // rfind with position 0 matches only at the start, so this tests the message's beginning and
    // allows more text after it.
    EXPECT_EQ(rec.lastText().rfind("2024年5月的预算号生成完毕！", 0), 0u) << rec.lastText();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.VoucherChanged());
    // Both lines of a voucher carry the same number: voucher 1, without a 7201 line, has 0, and
    // voucher 2 gets 1.
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1|0", "1|0", "2|1", "2|1"}));
}
