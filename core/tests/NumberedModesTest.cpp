// Each routine with a mode flag takes it as an enum and as the number callers pass; every
// enum value must mean what its number means.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/MyCheckInput.h"
#include "core/MyDBUpgrade.h"
#include "core/MyDBUtils.h"
#include "core/MyPeriods.h"
#include "core/MyPubStatus.h"
#include "core/MyStrGrdUtils.h"
#include "platform/base/MessageSink.h"
#include "testsupport/DbFixtures.h"
#include "testsupport/RecordingSink.h"

namespace {

const char32_t kKeys[] = {U'a', U'Z', U'5', U'+', U'-', U'.', U' ', U'中', 27, 8};
const char* const kTexts[] = {"", "abc", "A1", "123", "-12", "+3.5", "1.25", "a-1", "中文", "1e3"};

}  // namespace

TEST(NumberedModes, CharacterClassesMeanTheirNumbers) {
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    const std::pair<CharClass, int> modes[] = {{CharClass::Any, 0},
                                               {CharClass::LettersOrDigits, 1},
                                               {CharClass::Letters, 2},
                                               {CharClass::Digits, 3}};
    for (const auto& [mode, number] : modes) {
        for (char32_t key : kKeys) {
            char32_t byEnum = key, byNumber = key;
            FilterKeyByKind(mode, byEnum);
            FilterKeyByKind(number, byNumber);
            EXPECT_EQ(byEnum, byNumber) << number << " " << uint32_t(key);
        }
        for (const char* text : kTexts)
            EXPECT_EQ(CheckAlnumText("代码", text, mode, -1, -1, "-1", "-1"),
                      CheckAlnumText("代码", text, number, -1, -1, "-1", "-1"))
                << number << " " << text;
    }
    // The classes differ, so a value bound to the wrong number shows.
    char32_t letter = U'a', digit = U'5';
    FilterKeyByKind(CharClass::Digits, letter);
    FilterKeyByKind(CharClass::Letters, digit);
    EXPECT_EQ(letter, 0u);
    EXPECT_EQ(digit, 0u);
}

TEST(NumberedModes, NumericModesMeanTheirNumbers) {
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    const std::pair<NumericMode, int> modes[] = {{NumericMode::Free, 0},
                                                 {NumericMode::Digits, 1},
                                                 {NumericMode::Signed, 2},
                                                 {NumericMode::Decimal, 3}};
    for (const auto& [mode, number] : modes) {
        for (const char* text : {"", "12", "1.5", "-"})
            for (char32_t key : kKeys)
                for (int at : {0, 1}) {
                    char32_t byEnum = key, byNumber = key;
                    const int caret = std::min<int>(at, int(std::string(text).size()));
                    FilterNumericKey(text, caret, 0, byEnum, mode, 2);
                    FilterNumericKey(text, caret, 0, byNumber, number, 2);
                    EXPECT_EQ(byEnum, byNumber) << number << " " << text << " " << uint32_t(key);
                }
        for (const char* text : kTexts)
            EXPECT_EQ(CheckNumberText("金额", text, mode, 2, -1, -1),
                      CheckNumberText("金额", text, number, 2, -1, -1))
                << number << " " << text;
    }
}

TEST(NumberedModes, AttributeMatchesAndGridSortMeanTheirNumbers) {
    const std::pair<AttrMatch, int> modes[] = {
        {AttrMatch::Equal, 0}, {AttrMatch::SameCategory, 1}, {AttrMatch::Transfer, 2}};
    for (const auto& [mode, number] : modes)
        for (int target = 0; target <= 9; ++target)
            for (int source = 0; source <= 9; ++source)
                EXPECT_EQ(AttributesCompatible(target, source, mode),
                          AttributesCompatible(target, source, number))
                    << number << " " << target << " " << source;

    PlainStringGrid byEnum(1, 4, 1), byNumber(1, 4, 1);
    for (PlainStringGrid* g : {&byEnum, &byNumber})
        for (int r = 1; r < 4; ++r) g->setCell(0, r, std::string(1, char('d' - r)));
    SortGridRows(byEnum, 0, GridSort::Ascending);
    SortGridRows(byNumber, 0, 0);
    for (int r = 1; r < 4; ++r) EXPECT_EQ(byEnum.cell(0, r), byNumber.cell(0, r));
    EXPECT_EQ(byEnum.cell(0, 1), "a");
}

class NumberedDbModes : public FreshDbTest {
protected:
    std::string saved;
    void SetUp() override {
        saved = SysDataDir;
        SysDataDir = dir_.string() + "/";
        make(schema::DbKind::Wrk);
    }
    void TearDown() override {
        SysDataDir = saved;
        FreshDbTest::TearDown();
    }
};

TEST_F(NumberedDbModes, PathsCommandsAndObjectKindsMeanTheirNumbers) {
    EXPECT_EQ(ResolveDbPath("x/../cwWrk.mdb", DbPathMode::AsGiven), "x/../cwWrk.mdb");
    EXPECT_EQ(ResolveDbPath("x/../cwWrk.mdb", 1), "x/../cwWrk.mdb");
    EXPECT_EQ(ResolveDbPath("cwWrk.mdb", DbPathMode::InDataFolder), SysDataDir + "cwWrk.mdb");
    EXPECT_EQ(ResolveDbPath("cwWrk.mdb", 0), SysDataDir + "cwWrk.mdb");

    struct Command {
        const char* sql;
        DbCommandKind kind;
        int number;
        bool runs;
    } commands[] = {
        {"kjkmGL", DbCommandKind::Table, 1, true},
        {"kjkmGL", DbCommandKind::Text, 0, false},  // a name is no statement
        {"gdzc_mc", DbCommandKind::StoredQuery, 2, true},
        {"delete from kjkmGL", DbCommandKind::Text, 0, true},
        {"delete from kjkmGL", DbCommandKind::Table, 1, false},
    };
    for (const Command& c : commands) {
        EXPECT_EQ(ExecDbCommand("cwWrk.mdb", c.sql, c.kind), c.runs) << c.sql << " " << c.number;
        EXPECT_EQ(ExecDbCommand("cwWrk.mdb", c.sql, c.number), c.runs) << c.sql << " " << c.number;
    }

    const std::string path = SysDataDir + "cwWrk.mdb";
    struct Object {
        const char* name;
        DbObjectKind kind;
        int number;
        bool found;
    } objects[] = {
        {"KJKMGL", DbObjectKind::TableOrView, 0, true},
        {"kjkmGL", DbObjectKind::StoredQuery, 1, false},
        {"GDZC_MC", DbObjectKind::StoredQuery, 1, true},
        {"gdzc_mc", DbObjectKind::TableOrView, 0, false},
        {"gdzc_mc", DbObjectKind::Either, 2, true},
        {"kjkmGL", DbObjectKind::Either, 2, true},
    };
    for (const Object& o : objects) {
        EXPECT_EQ(DbObjectExistsInFile(path, o.name, o.kind), o.found) << o.name << " " << o.number;
        EXPECT_EQ(DbObjectExistsInFile(path, o.name, o.number), o.found)
            << o.name << " " << o.number;
    }
}
