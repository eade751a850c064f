// An amount or quantity that is no number, stored past the column's check as another
// program or a damaged copy would leave it: named with its row before anything is read from
// it, and never let out of the engine as an exception.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "reports/DamagedRows.h"

namespace {

class DamagedRowsTest : public EngineTest {
protected:
    // Sets a column of a row past its check; the row's id.
    int64_t spoil(const std::string& table, const std::string& column, const std::string& where,
                  const std::string& value) {
        d_.exec("PRAGMA ignore_check_constraints=ON");
        d_.exec("update " + table + " set " + column + " = ? where " + where, {value});
        d_.exec("PRAGMA ignore_check_constraints=OFF");
        return d_.scalar("select min(id) from " + table + " where " + where).asInteger();
    }
};

}  // namespace

TEST_F(DamagedRowsTest, TheFirstDamagedValueOfTheYearsIsNamed) {
    EXPECT_FALSE(FindDamagedRow(d_, 2023, 2024));
    // A line of last June, a balance row of this year (the fixture's bank, 10000).
    const int64_t june = spoil("pzGL", "dfSL", "year = 2023 and month = 6 and kjdm = '1001'", "x");
    EXPECT_FALSE(FindDamagedRow(d_, 2024, 2024));  // not among this year's lines
    auto bad = FindDamagedRow(d_, 2023, 2024);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->Describe(), "凭证表 pzGL 中 ID 为 " + std::to_string(june) +
                                   " 的一行（2023年6月 第1号凭证），贷方数量 dfSL 的值是“x”，"
                                   "不是数值。");
    d_.exec("update pzGL set dfSL = 0 where id = ?", {june});

    const int64_t bank = spoil("yeGL", "JE", "kjdm = '100201'", "1e999x");
    bad = FindDamagedRow(d_, 2024, 2024);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->Describe(), "余额表 yeGL 中 ID 为 " + std::to_string(bank) +
                                   " 的一行，期初金额 JE 的值是“1e999x”，不是数值。");
}

// Whatever the engine cannot read stops its prepare with the database's message; it does
// not leave through the caller (a quick report's generation, period end).
TEST_F(DamagedRowsTest, TheEngineRefusesADamagedSetWithoutThrowing) {
    for (const char* column : {"jfJE", "fzdm1"}) {
        SCOPED_TRACE(column);
        spoil("pzGL", column, "year = 2024 and month = 5 and kjdm = '6001'", "abc");
        sink_.shown.clear();
        bool prepared = true;
        EXPECT_NO_THROW(prepared = engine_.Prepare(context_));
        EXPECT_FALSE(prepared);
        EXPECT_NE(sink_.lastText().find("abc"), std::string::npos) << sink_.lastText();
        EXPECT_DOUBLE_EQ(engine_.CalcCw("1001", "6", "0", "1.11", "1.11"), 0);
        d_.exec("update pzGL set " + std::string(column) +
                " = 0 where year = 2024 and month = 5 and kjdm = '6001'");
    }
    prepare();
    EXPECT_DOUBLE_EQ(number("cw(1001,6)"), 8700);
}
