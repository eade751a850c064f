// Kinds and partner kinds of auxiliary subjects, their names, the choice list and use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartFixture.h"
#include "accountsets/AuxSubjects.h"

// One row per stored kind, run through all the mapping functions. Kinds 1 and 2, 3 and 4, 13 and
// 14 form pairs that share an index, a name and a filter, and the lower one is the main kind;
// partner 0 means that there is none. Kinds 0, 8 and 12 are unknown: the main kind is the number
// itself, the index is -1.
TEST(AuxKinds, PartnersNamesAndIndexes) {
    struct Case {
        int bh, main, partner, index;
        const char* name;
        const char* filter;
    };
    const Case cases[] = {
        {1, 1, 2, 0, "户头", " ((bh = 1) or (bh = 2)) "},
        {2, 1, 1, 0, "户头", " ((bh = 1) or (bh = 2)) "},
        {3, 3, 4, 1, "实物", " ((bh = 3) or (bh = 4)) "},
        {4, 3, 3, 1, "实物", " ((bh = 3) or (bh = 4)) "},
        {5, 5, 0, 2, "项目", " (bh = 5) "},
        {6, 6, 0, 3, "部门", " (bh = 6) "},
        {7, 7, 0, 4, "单位", " (bh = 7) "},
        {13, 13, 14, 5, "固定资产", " ((bh =13) or (bh =14)) "},
        {14, 13, 13, 5, "固定资产", " ((bh =13) or (bh =14)) "},
        {9, 9, 0, 6, "摊销或预提", " (bh = 9) "},
        {0, 0, 0, -1, "", " (bh = -1) "},
        {8, 8, 0, -1, "", " (bh = -1) "},
        {12, 12, 0, -1, "", " (bh = -1) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bh);
        EXPECT_EQ(AuxMainKind(c.bh), c.main);
        EXPECT_EQ(AuxPartnerKind(c.bh), c.partner);
        EXPECT_EQ(AuxKindIndex(c.bh), c.index);
        EXPECT_EQ(IsAuxKind(c.bh), c.index >= 0);
        EXPECT_EQ(AuxKindName(c.bh), c.name);
        // The blanks around the condition are part of the expected text. An unknown index gives
        // "bh = -1", which is still valid SQL but matches none of the kinds listed here.
        EXPECT_EQ(AuxKindFilterSql(c.index), c.filter);
        if (c.index >= 0) {
            // Going to the index and back loses the partner: kind 4 has index 1, and index 1 gives
            // kind 3.
            EXPECT_EQ(AuxKindAtIndex(c.index), c.main);
        }
    }
    EXPECT_TRUE(SameAuxKind(2, 1));
    EXPECT_TRUE(SameAuxKind(14, 13));
    EXPECT_FALSE(SameAuxKind(4, 5));
    // The last index is 6, for kind 9, so 7 is just past the end.
    EXPECT_EQ(AuxKindAtIndex(7), -1);
    // A currency name is needed only when sx is 1, and blanks do not count as a name.
    EXPECT_TRUE(AuxCurrencyComplete({.sx = 0}));
    EXPECT_FALSE(AuxCurrencyComplete({.sx = 1, .wbMC = "  "}));
    EXPECT_TRUE(AuxCurrencyComplete({.sx = 1, .wbMC = "美元"}));
}

// The last argument is the ID left out of the search: 0 when a new subject is added, the subject's
// own ID when it is renamed. The typed name is trimmed before the comparison.
TEST_F(ChartTest, NamesAreUniqueWithinAKindAndItsPartner) {
    const int64_t bank = subject(2, "工商银行");
    subject(7, "东方公司");
    EXPECT_TRUE(AuxNameTaken("cw001.mdb", 1, " 工商银行 ", 0)) << "kind 2 counts as kind 1";
    EXPECT_FALSE(AuxNameTaken("cw001.mdb", 1, "工商银行", bank)) << "renaming itself";
    EXPECT_FALSE(AuxNameTaken("cw001.mdb", 5, "东方公司", 0)) << "another kind";
    EXPECT_TRUE(AuxNameTaken("cw001.mdb", 7, "东方公司", 0));
    subject(1, "Bank A");
    EXPECT_TRUE(AuxNameTaken("cw001.mdb", 2, "bank a", 0)) << "letters without case";
}

TEST_F(ChartTest, ChoiceListHoldsTheAttributesKindByName) {
    // Within the pairs the subjects are inserted against the order of their names, 建设银行 before
    // 工商银行 and 车床 before 厂房. A list in order of insertion or of kind would therefore fail.
    subject(1, "建设银行");
    subject(2, "工商银行");
    subject(3, "钢材");
    subject(4, "水泥");
    subject(14, "车床");
    subject(13, "厂房");
    // Two subjects of one kind with the same name, which the editor would refuse, are inserted
    // directly to see which of them a choice by name finds.
    const int64_t firstOther = subject(5, "其他"), secondOther = subject(5, "其他");
    subject(5, "一号工程");
    struct Case {
        int attr;
        std::vector<std::string> names;
    };
    // Both attributes of a pair offer the subjects of both kinds. An attribute without subjects
    // and attribute 0 give an empty list.
    const Case cases[] = {
        {1, {"工商银行", "建设银行"}},
        {2, {"工商银行", "建设银行"}},
        {3, {"钢材", "水泥"}},
        {4, {"钢材", "水泥"}},
        {13, {"厂房", "车床"}},
        {14, {"厂房", "车床"}},
        {5, {"其他", "其他", "一号工程"}},
        {6, {}},
        {0, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const AuxChoice& s : AuxChoicesForAttribute("cw001.mdb", c.attr))
            names.push_back(s.mc);
        EXPECT_EQ(names, c.names) << c.attr;
    }
    const auto projects = AuxChoicesForAttribute("cw001.mdb", 5);
    // Of equal names the first in the list wins, so the older subject has to come before the newer
    // one. No match and an empty name both give 0, which callers treat as no choice.
    EXPECT_EQ(AuxChoiceByName(projects, "其他"), firstOther);
    EXPECT_NE(AuxChoiceByName(projects, "其他"), secondOther);
    EXPECT_EQ(AuxChoiceByName(projects, ""), 0);
    EXPECT_EQ(AuxChoiceByName(projects, "二号工程"), 0);
}

TEST_F(ChartTest, FirstUseOfASubject) {
    const int64_t unit = subject(7, "东方公司"), holder = subject(1, "工行"),
                  idle = subject(5, "闲置");
    // The number in the expected text is pzh, not a day: month 3 and pzh 12 give "2024年3月12号凭证".
    // One line serves two subjects, the holder in fzdm1 and the unit in fzdm2.
    line({.month = 3,
          .pzh = 12,
          .zy = "",
          .kjdm = "1002",
          .fzdm1 = holder,
          .jfJE = 1,
          .fzdm2 = unit});
    opening({.year = 2023, .kjdm = "1002", .fzdm1 = holder, .ncJE = 1});
    struct Case {
        int64_t id;
        bool used;
        const char* text;
    };
    // When a subject is used in both places the voucher comes first, then a carriage return, then
    // the year of the opening balance.
    const Case cases[] = {
        {unit, true, "2024年3月12号凭证"},  // as counterparty only
        {holder, true, "2024年3月12号凭证\r2023年初余额"},
        {idle, false, ""},
    };
    for (const Case& c : cases) {
        // Starts with old text to show that the function clears it when the subject is unused, and
        // does not append to it otherwise.
        std::string text = "stale";
        EXPECT_EQ(FindFirstAuxUse("cw001.mdb", c.id, text), c.used) << c.id;
        EXPECT_EQ(text, c.text);
    }
    // Leaves the opening balance as the holder's only use. The break still leads the text, so a
    // caller that shows it must expect an empty first part.
    d_.exec("delete from pzGL");
    std::string text;
    EXPECT_TRUE(FindFirstAuxUse("cw001.mdb", holder, text));
    EXPECT_EQ(text, "\r2023年初余额") << "only opening balances: a line break first";
}
