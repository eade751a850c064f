// Journals: the journal accounts and holders, the journal of a holder kept in dollars and
// of a bank account with counterparties and bills, the optional columns.
#include <string>
#include <vector>

#include "BooksFixture.h"
#include "books/Journals.h"

namespace {

// Books a cash account held in dollars and a bank account with a counterparty and bills, then
// checks what the journal routines make of them. The journal helper queries one account and holder
// for the whole of 2024, fills a grid and returns a range of its columns as text. The subject and
// holder lists are read from their own queries, and the choice of optional columns is tested as a
// plain rule without the database.
class JournalSet : public BooksTest {
protected:
    int64_t usd = 0, branch = 0, firm = 0;
    void SetUp() override {
        BooksTest::SetUp();
        account("1001", "库存现金", 1, true, 0, 1);
        account("1002", "银行存款", 1, false, 0);
        account("100201", "工行", 2, true, 0, 2);
        account("6602", "管理费用", 1, true, 0);
        usd = subject(1, "美元户", 1);
        branch = subject(2, "工行某支行");
        firm = subject(7, "甲公司");
        // These codes decide the order of the holder list: ghmzh sorts before myh, so the branch
        // comes first although it was created second.
        d_.exec("update fzkmGL set py = 'myh' where id = ?", {usd});
        d_.exec("update fzkmGL set py = 'ghmzh' where id = ?", {branch});
        // 70 for 10 dollars is a rate of 7, the same as the 700 for 100 booked next, so the
        // balance of 770 for 110 also shows 7.
        opening(
            {.month = 1, .kjdm = "1001", .fzdm1 = usd, .ncJE = 70, .JE = 70, .ncSL = 10, .SL = 10});
        line({.month = 2,
              .day = 3,
              .pzh = 1,
              .zy = "收美元",
              .kjdm = "1001",
              .fzdm1 = usd,
              .jfJE = 700,
              .jfSL = 100,
              .kjsx = 1});
        line({.month = 2,
              .day = 4,
              .pzh = 2,
              .xh = 1,
              .zy = "付款",
              .kjdm = "100201",
              .fzdm1 = branch,
              .dfJE = 30,
              .kjsx = 2,
              .fzdm2 = firm});
        // Differs from the line before only in number and amount, which shows whether the journal
        // merges lines of one voucher.
        line({.month = 2,
              .day = 4,
              .pzh = 2,
              .xh = 2,
              .zy = "付款",
              .kjdm = "100201",
              .fzdm1 = branch,
              .dfJE = 20,
              .kjsx = 2,
              .fzdm2 = firm});
        // Has to run after the lines are booked, since it updates rows that already exist.
        d_.exec("update pzGL set qtxx1 = '支票', qtxx2 = 'No.8' where kjdm = '100201'");
    }
    std::vector<std::string> journal(const std::string& code, int64_t holder, int from, int to) {
        DbQuery q;
        EXPECT_TRUE(QueryJournal(q, kDb, code, 2024, 1, 12, holder));
        PlainStringGrid g(kJournalCols, 2);
        FillJournal(g, *q);
        return gridRows(g, from, to);
    }
};

TEST_F(JournalSet, AccountsAndHoldersOfTheJournals) {
    DbQuery subjects, holders;
    ASSERT_TRUE(OpenJournalSubjects(subjects, kDb));
    const auto s = JournalSubjectEntries(*subjects, 8);
    // 1002 is left out because it has a sub-account, 6602 because it has no journal attribute.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].text, "1001    库存现金");
    EXPECT_EQ(s[1].text, "100201  银行存款  工行");
    EXPECT_EQ(s[1].code, "100201");
    ASSERT_TRUE(OpenJournalHolders(holders, kDb));
    const auto h = JournalHolderEntries(*holders);
    ASSERT_EQ(h.size(), 2u) << "holders of category 1 and 2, by pinyin";
    // The id stands behind the name in the text; the entry's code carries it alone.
    EXPECT_EQ(h[0].text, "工行某支行" + std::string(30, ' ') + std::to_string(branch));
    EXPECT_EQ(h[1].code, std::to_string(usd));
}

TEST_F(JournalSet, AForeignCurrencyHolderShowsAmountsAndRates) {
    // Columns 6 and 10 to 18: summary, debit, credit, balance, the foreign twins.
    EXPECT_EQ(journal("1001", usd, 6, 18),
              (std::vector<std::string>{
                  "上年结转|| | |||70|||||10|7",
                  "累    计|| | |||||||||",  // the month of the opening row
                  "收美元||||700||770|100|7|||110|7",
                  "月    计|| | |700|||100|7||||",
                  "累    计|| | |700|||100|7||||",
              }));
}

TEST_F(JournalSet, ABankAccountShowsItsCounterpartyAndBillsOnEveryVoucherLine) {
    // The two lines stay apart, each with its own running balance: -30, then -30 - 20 = -50. The
    // total rows add them to 50 and leave the balance empty.
    EXPECT_EQ(journal("100201", branch, 3, 12),
              (std::vector<std::string>{"4|2|0|付款|甲公司|支票|No.8||30|-30",
                                        "4|2|0|付款|甲公司|支票|No.8||20|-50",
                                        "|||月    计|| | ||50|", "|||累    计|| | ||50|"}));
}

TEST(JournalColumnsRule, CounterpartyForAttribute2ForeignForCurrencyHoldersWhenTicked) {
    struct Case {
        int subjectAttr, holderAttr;
        bool ticked;
        bool counterparty, foreign, headings;
    } const cases[] = {
        {1, 0, true, false, false, false}, {2, 0, false, true, false, false},
        {1, 1, false, false, false, true}, {1, 1, true, false, true, true},
        {2, 1, true, true, true, true},
    };
    // The headings depend on the holder alone; the foreign columns also need the tick, which has
    // no effect for a holder of attribute 0.
    for (const Case& c : cases) {
        const JournalColumns j = JournalColumnsFor(c.subjectAttr, c.holderAttr, c.ticked);
        EXPECT_EQ(j.counterparty, c.counterparty);
        EXPECT_EQ(j.foreign, c.foreign);
        EXPECT_EQ(j.foreignHeadings, c.headings);
    }
}

}  // namespace
