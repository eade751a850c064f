// The balance table without a screen: the rows of the three levels (a subject of zeros kept
// with empty cells, a negative balance), the column totals by direction, the typed filter
// compared and never parsed, the attribute tables' subtotal rows, the tick list and its
// filter's limit, and the ledger a double click opens.
#include <string>
#include <vector>

#include "BooksFixture.h"
#include "books/BalanceTable.h"
#include "platform/db/RecordSet.h"

namespace {

// Books one small account set and reads the balance table back from it as text. Apart from the
// layout test, a test opens a query for a level and month, then hands that record set to the
// routines that fill the grid, add subtotals, sum columns or list subjects. The record set's own
// filter is shared state: once set, it narrows what later calls on that set see, whereas a typed
// filter travels as a separate row test. The expected figures follow from the openings and voucher
// lines in SetUp.
class Balance : public BooksTest {
protected:
    int64_t sales = 0, finance = 0, admin = 0, firmA = 0, firmB = 0, project = 0;
    void SetUp() override {
        BooksTest::SetUp();
        account("1001", "库存现金", 1, true, 0);
        account("1122", "应收账款", 1, true, 0, 7);
        account("2202", "应付账款", 1, true, 1, 7);
        account("4001", "实收资本", 1, true, 1);
        account("5001", "生产成本", 1, true, 0, 5);
        // 6602 has children, so its general-level figures come from them: 60 + 5 = 65. Their last
        // argument, 6, is the category the departments below are created in.
        account("6602", "管理费用", 1, false, 0);
        account("660201", "工资", 2, true, 0, 6);
        account("660202", "办公费", 2, true, 0, 6);
        sales = subject(6, "销售部");
        finance = subject(6, "财务部");
        admin = subject(6, "行政部");
        firmA = subject(7, "甲公司");
        firmB = subject(7, "乙公司");
        project = subject(5, "A项目");
        opening({.kjdm = "1001", .ncJE = 100, .JE = 100});
        opening({.kjdm = "1122", .fzdm1 = firmA, .ncJE = 50, .JE = 50});
        opening({.kjdm = "2202", .fzdm1 = firmB, .ncJE = 30, .JE = 30});
        opening({.kjdm = "4001"});  // every figure 0
        // March debits are 60 on 660201, 5 on 660202 and 1 on 5001, together the 66 credited to
        // 1001.
        line({.month = 3, .pzh = 1, .xh = 1, .kjdm = "660201", .fzdm1 = sales, .jfJE = 10});
        line({.month = 3, .pzh = 1, .xh = 2, .kjdm = "660201", .fzdm1 = finance, .jfJE = 20});
        line({.month = 3, .pzh = 1, .xh = 3, .kjdm = "660201", .fzdm1 = admin, .jfJE = 30});
        line({.month = 3, .pzh = 1, .xh = 4, .kjdm = "660202", .fzdm1 = sales, .jfJE = 5});
        line({.month = 3, .pzh = 1, .xh = 5, .kjdm = "5001", .fzdm1 = project, .jfJE = 1});
        line({.month = 3, .pzh = 1, .xh = 6, .kjdm = "1001", .dfJE = 66});
        // Outside March, so 1001 stands at 100 - 66 = 34 for month 3 and at 100 - 266 = -166 for
        // month 12.
        line({.month = 4, .pzh = 1, .xh = 1, .kjdm = "1001", .dfJE = 200});
    }
    // Uses EXPECT_TRUE because an ASSERT cannot stand in a function that returns a value; a
    // failure prints the last recorded message.
    DbQuery open(BalanceLevel level, int month, bool auxFirst = false) {
        DbQuery q;
        EXPECT_TRUE(OpenBalanceTable(q, kDb, level, auxFirst, 2024, month)) << rec.lastText();
        return q;
    }
    static std::vector<std::string> fill(db::RecordSet& t, BalanceLevel level,
                                         const BalanceRowTest& test = {}) {
        PlainStringGrid g(kBalanceCols, 2);
        FillBalanceTable(g, t, level, test);
        return gridRows(g, 0, 10);
    }
};

TEST_F(Balance, EveryRowIsShownWithItsFiguresOnItsSide) {
    using V = std::vector<std::string>;
    DbQuery leaf = open(BalanceLevel::Detail, 12);
    // December has no vouchers, so columns 6 and 7 are empty while 8 and 9 carry the year so far.
    // Zeros show as empty cells, and an overdrawn debit subject stays on 借 with a minus sign.
    EXPECT_EQ(fill(*leaf, BalanceLevel::Detail),
              (V{"1|1001|库存现金||借|100||||266|-166", "2|1122|应收账款||借|50|||||50",
                 "3|2202|应付账款||贷|30|||||30", "4|4001|实收资本||贷||||||",
                 "5|5001|生产成本||借||||1||1", "6|660201|管理费用  工资||借||||60||60",
                 "7|660202|管理费用  办公费||借||||5||5"}));
    DbQuery general = open(BalanceLevel::General, 3);
    EXPECT_EQ(fill(*general, BalanceLevel::General)[5], "6|6602|管理费用||借||65||65||65");
    DbQuery aux = open(BalanceLevel::Auxiliary, 3);
    const V rows = fill(*aux, BalanceLevel::Auxiliary);
    // 660201 splits into three departments and the other six subjects have one row each. 财务部 comes
    // first in its group although 销售部 was created earlier.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[5], "6|660201|管理费用  工资|财务部|借||20||20||20");
}

TEST_F(Balance, ColumnTotalsSplitBalancesByDirection) {
    DbQuery t = open(BalanceLevel::Detail, 3);
    const BalanceTotals totals = SumBalanceTable(*t, BalanceLevel::Detail, "");
    // The opening debits are 100 + 50. Column 10 reaches the same 150 by another route: 34 + 50 +
    // 1 + 60 + 5.
    EXPECT_EQ(BalanceColumnSumText(5, totals), "本列借方合计=150\n本列贷方合计=30");
    EXPECT_EQ(BalanceColumnSumText(6, totals), "本列合计=66");
    EXPECT_EQ(BalanceColumnSumText(7, totals), "本列合计=66");
    EXPECT_EQ(BalanceColumnSumText(10, totals), "本列借方合计=150\n本列贷方合计=30");
    EXPECT_EQ(BalanceColumnSumText(11, totals), "");
    EXPECT_EQ(BalanceColumnSumText(3, totals), "");
}

TEST_F(Balance, TheTypedFilterIsComparedNeverParsed) {
    using V = std::vector<std::string>;
    DbQuery t = open(BalanceLevel::Auxiliary, 3);
    // The text may match the code, the subject name or the auxiliary name: 甲 finds 1122 through
    // its firm. Quotes and % are ordinary characters, so the last two cases match nothing.
    struct Case {
        std::string text;
        V codes;
    } const cases[] = {
        {"应收", {"1122"}},
        {"甲", {"1122"}},
        {"销售", {"660201", "660202"}},
        {"6602", {"660201", "660201", "660201", "660202"}},
        {"' or 1=1 or '", {}},
        {"%", {}},
    };
    for (const Case& c : cases) {
        const BalanceRowTest test = BalanceTextTest(BalanceLevel::Auxiliary, c.text);
        PlainStringGrid g(kBalanceCols, 2);
        FillBalanceTable(g, *t, BalanceLevel::Auxiliary, test);
        V codes;
        // Without a match the grid keeps one data row with no code, skipped here, whose number
        // cell still reads 1.
        for (int r = 1; r < g.rowCount(); ++r)
            if (!g.cell(1, r).empty()) codes.push_back(g.cell(1, r));
        EXPECT_EQ(codes, c.codes) << c.text;
        EXPECT_EQ(g.cell(0, 1), "1") << "renumbered from 1";
    }
    // The same row test limits the sum to 1122; the side without rows reads 0 and is not dropped.
    const BalanceTotals filtered = SumBalanceTable(
        *t, BalanceLevel::Auxiliary, "", BalanceTextTest(BalanceLevel::Auxiliary, "应收"));
    EXPECT_EQ(BalanceColumnSumText(5, filtered), "本列借方合计=50\n本列贷方合计=0");
    // The row test must leave the record set's own filter off, or the next typed text would search
    // only the rows left by this one.
    EXPECT_FALSE(t->Filtered());
}

TEST_F(Balance, AttributeTablesGetASubtotalAfterEachSubject) {
    DbQuery t = open(BalanceLevel::Auxiliary, 3);
    t->SetFilter(kBalanceMenu[3].filter);  // 2.部门汇总表
    t->SetFiltered(true);
    PlainStringGrid g(kBalanceCols, 2);
    FillBalanceTable(g, *t, BalanceLevel::Auxiliary);
    // Has to follow the fill, as it inserts into the rows already in the grid. Even a subject with
    // a single row gets a subtotal, which has no number or code, writes zeros as 0 and does not
    // interrupt the numbering.
    InsertSubtotalRows(g, *t, BalanceLevel::Auxiliary, false);
    EXPECT_EQ(gridRows(g, 0, 10),
              (std::vector<std::string>{
                  "1|660201|管理费用  工资|财务部|借||20||20||20",
                  "2|660201|管理费用  工资|销售部|借||10||10||10",
                  "3|660201|管理费用  工资|行政部|借||30||30||30", "||小计||借|0|60|0|60|0|60",
                  "4|660202|管理费用  办公费|销售部|借||5||5||5", "||小计||借|0|5|0|5|0|5"}));
    // The column totals stay those of the data rows.
    EXPECT_EQ(BalanceColumnSumText(6, SumBalanceTable(*t, BalanceLevel::Auxiliary, "")),
              "本列合计=65");

    // Ordered by auxiliary subject first: no subtotals.
    PlainStringGrid sorted(kBalanceCols, 2);
    FillBalanceTable(sorted, *t, BalanceLevel::Auxiliary);
    InsertSubtotalRows(sorted, *t, BalanceLevel::Auxiliary, true);
    EXPECT_EQ(sorted.rowCount(), 5);

    // One data row: no subtotal.
    t->SetFilter(kBalanceMenu[4].filter);  // 3.项目汇总表
    PlainStringGrid one(kBalanceCols, 2);
    FillBalanceTable(one, *t, BalanceLevel::Auxiliary);
    InsertSubtotalRows(one, *t, BalanceLevel::Auxiliary, false);
    EXPECT_EQ(gridRows(one, 1, 3), std::vector<std::string>{"5001|生产成本|A项目"});

    // A credit subject's subtotal takes the credit totals.
    t->SetFilter(kBalanceMenu[2].filter);  // 1.往来余额表
    PlainStringGrid firms(kBalanceCols, 2);
    FillBalanceTable(firms, *t, BalanceLevel::Auxiliary);
    InsertSubtotalRows(firms, *t, BalanceLevel::Auxiliary, false);
    // The rows are 1122, its subtotal, 2202, its subtotal, so index 3 is the credit one.
    EXPECT_EQ(gridRows(firms, 1, 10)[3], "|小计||贷|30|0|0|0|0|30");
    EXPECT_EQ(AttributeTableEmptyText(kBalanceMenu[3].label)
                  .find("1)没有对某些会计科目设置 [部门] 属性；"),
              std::string("没有查得相应数据，原因有以下一个或多个：\r\r").size());
}

TEST_F(Balance, TickListAndItsFilter) {
    DbQuery t = open(BalanceLevel::Auxiliary, 3);
    // Nine rows give seven entries, as 660201 is listed once for its three departments. Codes are
    // padded to 20 characters.
    const std::vector<ListEntry> entries = SubjectTickEntries(*t, BalanceLevel::Auxiliary);
    std::vector<std::string> texts;
    for (const ListEntry& e : entries) texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "1001                库存现金", "1122                应收账款",
                         "2202                应付账款", "4001                实收资本",
                         "5001                生产成本", "660201              管理费用  工资",
                         "660202              管理费用  办公费"}));
    EXPECT_EQ(entries[5].code, "660201");

    const auto filter = SubjectTickFilter(BalanceLevel::Auxiliary, {"1122", "O'Neil"});
    ASSERT_TRUE(filter.has_value());
    // A quote inside a code is doubled, which keeps the code one literal.
    EXPECT_EQ(*filter, "(kjdm = '1122') or (kjdm = 'O''Neil')");
    t->SetFilter(*filter);
    t->SetFiltered(true);
    EXPECT_EQ(t->RecordCount(), 1);
    EXPECT_EQ(SubjectTickEntries(*t, BalanceLevel::Auxiliary).size(), 1u) << "only the ticked";
    EXPECT_EQ(*SubjectTickFilter(BalanceLevel::General, {"1001"}), "(科目代码 = '1001')");

    // 38 codes of six digits make 794 bytes; 39 make 815.
    std::vector<std::string> codes;
    // Each condition takes 17 bytes and each joining " or " 4, so 38 * 17 + 37 * 4 = 794. Past the
    // limit there is no filter at all, not a shortened one.
    for (int i = 0; i < 38; ++i) codes.push_back(std::to_string(100000 + i));
    EXPECT_TRUE(SubjectTickFilter(BalanceLevel::Auxiliary, codes).has_value());
    codes.push_back("100038");
    EXPECT_FALSE(SubjectTickFilter(BalanceLevel::Auxiliary, codes).has_value());
}

TEST_F(Balance, DoubleClickOpensTheRowsLedger) {
    DbQuery aux = open(BalanceLevel::Auxiliary, 3);
    // At the auxiliary level the column decides: 2 opens kind 1, while 3 and 9 open kind 2 with
    // the subject's id and attribute. A row without an auxiliary name falls back to kind 1.
    struct Case {
        BalanceLevel level;
        int col;
        std::string code, auxName;
        int kind;
        std::string auxId;
        int attr;
    } const cases[] = {
        {BalanceLevel::General, 5, "6602", "", 0, "", 0},
        {BalanceLevel::Detail, 3, "660201", "", 1, "", 0},
        {BalanceLevel::Auxiliary, 2, "660201", "销售部", 1, "", 0},
        {BalanceLevel::Auxiliary, 3, "660201", "销售部", 2, std::to_string(sales), 6},
        {BalanceLevel::Auxiliary, 9, "660202", "销售部", 2, std::to_string(sales), 6},
        {BalanceLevel::Auxiliary, 3, "1001", "", 1, "", 0},
    };
    for (const Case& c : cases) {
        const auto t = BalanceLedgerTargetOf(*aux, c.level, c.col, c.code, c.auxName);
        ASSERT_TRUE(t.has_value()) << c.code << c.col;
        EXPECT_EQ(t->kind, c.kind) << c.code << c.col;
        EXPECT_EQ(t->auxId, c.auxId) << c.code << c.col;
        EXPECT_EQ(t->accountAttr, c.attr) << c.code << c.col;
    }
    EXPECT_FALSE(BalanceLedgerTargetOf(*aux, BalanceLevel::Auxiliary, 3, "", "").has_value())
        << "a subtotal row has no code";
}

TEST_F(Balance, GridLayout) {
    const auto leaf = BalanceWidths(BalanceLevel::Detail, true);
    EXPECT_EQ(leaf[3], -1);
    EXPECT_EQ(leaf[11], -1);
    const auto aux = BalanceWidths(BalanceLevel::Auxiliary, false);
    EXPECT_EQ(aux[3], 120);
    EXPECT_EQ(aux[16], -1);
    EXPECT_EQ(BalanceWidths(BalanceLevel::Auxiliary, true)[16], 100);
    // With true the fixed columns run through the names, one more where the auxiliary name is
    // shown; with false only the row number is fixed.
    EXPECT_EQ(BalanceFixedCols(BalanceLevel::Auxiliary, true), 4);
    EXPECT_EQ(BalanceFixedCols(BalanceLevel::General, true), 3);
    EXPECT_EQ(BalanceFixedCols(BalanceLevel::Detail, false), 1);
    // The grid cell holds plain -166; the decimals and the padding to 12 characters belong to the
    // drawn text.
    EXPECT_EQ(DrawnCellText("-166", BalanceColumnFormat(10)), "     -166.00");
}

}  // namespace
