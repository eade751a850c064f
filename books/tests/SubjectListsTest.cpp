// The lists of the ledger windows: accounts in the modes 全部, 曾经用过, 本年用过 with the
// filter; the auxiliary subjects of one account.
#include <string>
#include <vector>

#include "BooksFixture.h"
#include "books/SubjectLists.h"

namespace {

// Builds a small ledger and checks which accounts and auxiliary subjects the list functions return
// for it. SetUp writes accounts, one opening row and two voucher lines. For accounts, a query is
// opened first, the set of used codes is loaded separately, and AccountEntries combines the two
// with the filter text. Auxiliary subjects take the mode and year when their query is opened, so
// only the filter is left for AuxEntries. The expected lists depend on which rows carry 2023 and
// which 2024.
class Lists : public BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        account("1001", "库存现金", 1, true, 0);
        // The false here makes 1002 a parent account: the Leaves list leaves it out and shows
        // 100201 instead.
        account("1002", "银行存款", 1, false, 0);
        account("100201", "工行", 2, true, 0);
        account("1122", "应收账款", 1, true, 0, 1);
        account("2202", "应付账款", 1, true, 1);
        // The filter cases YHCK and pgb find 1002 through these two columns, as neither text
        // occurs in its code or name.
        d_.exec("update kjkmGL set py = 'yhck', wb = 'pgbd' where dm = '1002'");
        // 1001 has only an opening row (2023); 100201 a voucher line of 2024; 1122 of 2023.
        opening({.year = 2023, .kjdm = "1001", .ncJE = 5, .JE = 5});
        line({.year = 2024, .month = 3, .kjdm = "100201", .jfJE = 1});
        line({.year = 2023, .month = 3, .kjdm = "1122", .jfJE = 1});
    }
    // Runs the whole path for one list and keeps only the codes. The year goes to LoadUsedCodes
    // alone; the account query does not depend on it.
    std::vector<std::string> codes(AccountList list, SubjectUse mode, const std::string& filter,
                                   int year = 2024) {
        DbQuery q;
        EXPECT_TRUE(OpenAccountList(q, kDb, list));
        // The result is optional: no value means no restriction, while an empty set means that no
        // account passes.
        const auto used = LoadUsedCodes(kDb, mode, year);
        std::vector<std::string> out;
        // The last argument is the width the code is padded to in the display text. It does not
        // affect the codes collected here.
        for (const ListEntry& e :
             AccountEntries(*q, used, filter, list == AccountList::Level1 ? 10 : 6))
            out.push_back(e.code);
        return out;
    }
};

// The year is 2024 throughout. Level 1 then shows 1002 as used this year although the voucher line
// is booked on its child 100201, so use of a leaf counts for its parent. The last case shows that
// mode and filter both apply: 2202 matches the text but has no rows.
TEST_F(Lists, ModesAndFilterNarrowTheAccounts) {
    using V = std::vector<std::string>;
    struct Case {
        AccountList list;
        SubjectUse mode;
        std::string filter;
        V codes;
    } const cases[] = {
        {AccountList::Level1, SubjectUse::All, "", {"1001", "1002", "1122", "2202"}},
        // An account used only in a balance row counts as used.
        {AccountList::Level1, SubjectUse::UsedEver, "", {"1001", "1002", "1122"}},
        {AccountList::Level1, SubjectUse::UsedThisYear, "", {"1002"}},
        {AccountList::Leaves, SubjectUse::All, "", {"1001", "100201", "1122", "2202"}},
        {AccountList::Leaves, SubjectUse::UsedEver, "", {"1001", "100201", "1122"}},
        {AccountList::Leaves, SubjectUse::UsedThisYear, "", {"100201"}},
        // Code, name, pinyin and wubi initials, without regard to case.
        {AccountList::Level1, SubjectUse::All, "YHCK", {"1002"}},
        {AccountList::Level1, SubjectUse::All, "pgb", {"1002"}},
        {AccountList::Level1, SubjectUse::All, "账款", {"1122", "2202"}},
        {AccountList::Level1, SubjectUse::All, "12", {"1122"}},
        {AccountList::Level1, SubjectUse::UsedEver, "2202", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes(c.list, c.mode, c.filter), c.codes)
            << int(c.list) << "/" << int(c.mode) << "/" << c.filter;
}

// Keeps apart the two kinds of nothing: All returns no set at all, the used modes without a year
// return a set that is present but empty.
TEST_F(Lists, UsedCodesNeedAYearAndFollowIt) {
    EXPECT_FALSE(LoadUsedCodes(kDb, SubjectUse::All, 2024)) << "全部 lists every account";
    for (SubjectUse mode : {SubjectUse::UsedEver, SubjectUse::UsedThisYear}) {
        const auto none = LoadUsedCodes(kDb, mode, std::nullopt);
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->empty()) << "without a year nothing is listed";
    }
    // UsedThisYear follows the year: 2023 finds 1001 by its opening row and 1122 by its line, 2022
    // finds nothing. UsedEver still lists three accounts for 2022, because there the year only has
    // to be present.
    struct Case {
        SubjectUse mode;
        int year;
        std::vector<std::string> codes;
    } const cases[] = {
        {SubjectUse::UsedThisYear, 2023, {"1001", "1122"}},
        {SubjectUse::UsedThisYear, 2022, {}},
        {SubjectUse::UsedEver, 2022, {"1001", "1002", "1122"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes(AccountList::Level1, c.mode, "", c.year), c.codes) << c.year;
}

TEST_F(Lists, EntriesPadTheCodeAndKeepItApart) {
    DbQuery q;
    ASSERT_TRUE(OpenAccountList(q, kDb, AccountList::Leaves));
    // With width 6 the code 1001 gets two spaces before the name, while 100201 fills the width and
    // the name follows directly. A reader of the text therefore cannot split it at a space and has
    // to use the code field.
    const auto entries = AccountEntries(*q, std::nullopt, "", 6);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].text, "1001  库存现金");
    EXPECT_EQ(entries[1].text, "100201银行存款  工行");
    EXPECT_EQ(entries[1].code, "100201");
    EXPECT_EQ(entries[1].name, "银行存款  工行");
}

// Account 1122 carries attribute 1, and its list offers the subjects of kinds 1 and 2 but not the
// one of kind 7. The expected order 丙, 甲, 乙 follows the initials bh, jh, yh rather than the order
// of creation.
TEST_F(Lists, AuxiliarySubjectsOfAnAccountByMode) {
    const int64_t a = subject(1, "甲户"), b = subject(1, "乙户"), c = subject(2, "丙户");
    subject(7, "单位丁");
    d_.exec("update fzkmGL set py = 'jh' where id = ?", {a});
    d_.exec("update fzkmGL set py = 'yh' where id = ?", {b});
    d_.exec("update fzkmGL set py = 'bh' where id = ?", {c});
    // Subject b is used in 2024 and a only in the 2023 opening row, so UsedThisYear keeps b alone
    // and UsedEver keeps both; c has no rows and shows up only under All.
    line({.year = 2024, .month = 4, .kjdm = "1122", .fzdm1 = b, .jfJE = 1});
    opening({.year = 2023, .kjdm = "1122", .fzdm1 = a, .ncJE = 5, .JE = 5});
    // A line booked before the account had its attribute carries no subject.
    line({.year = 2024, .month = 4, .kjdm = "1122", .fzdm1 = 0, .jfJE = 1});
    // Joins name and id with a # so that one comparison checks that each name carries its own id.
    auto names = [&](SubjectUse mode, const std::string& filter) {
        DbQuery q;
        EXPECT_TRUE(OpenAuxList(q, kDb, "1122", 1, mode, 2024));
        std::vector<std::string> out;
        for (const ListEntry& e : AuxEntries(*q, filter)) out.push_back(e.name + "#" + e.code);
        return out;
    };
    using V = std::vector<std::string>;
    const std::string ida = std::to_string(a), idb = std::to_string(b), idc = std::to_string(c);
    EXPECT_EQ(names(SubjectUse::All, ""), (V{"丙户#" + idc, "甲户#" + ida, "乙户#" + idb}));
    EXPECT_EQ(names(SubjectUse::UsedEver, ""), (V{"甲户#" + ida, "乙户#" + idb}));
    EXPECT_EQ(names(SubjectUse::UsedThisYear, ""), (V{"乙户#" + idb}));
    EXPECT_EQ(names(SubjectUse::All, "J"), (V{"甲户#" + ida}));

    DbQuery q;
    ASSERT_TRUE(OpenAuxList(q, kDb, "1122", 1, SubjectUse::All, 2024));
    EXPECT_EQ(AuxCount(*q), 3) << "the count before any filter";
    const auto entries = AuxEntries(*q, "乙");
    ASSERT_EQ(entries.size(), 1u);
    // Fifty spaces separate the name from the id within the one display text.
    EXPECT_EQ(entries[0].text, "乙户" + std::string(50, ' ') + idb);
    // AuxEntries has already walked the query, so the cursor must be placed on b's row again
    // before its fields are read.
    ASSERT_TRUE(LocateAux(*q, b));
    EXPECT_EQ(q->AsString("mc"), "乙户");
}

}  // namespace
