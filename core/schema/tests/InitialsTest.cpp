#include <gtest/gtest.h>

#include "core/MyStrUtils.h"
#include "platform/db/RecordSet.h"
#include "testsupport/DbFixtures.h"

// The shipped summaries carry their initials cut at six letters. Their pinyin initials are
// what the initials routines make for a summary saved from the voucher window; their wubi
// initials are kept as the summaries always shipped (two characters, 发 and 耗, have
// another first key in the wubi table the routines use).
class ShippedInitialsTest : public FreshDbTest {};

TEST_F(ShippedInitialsTest, SummariesCarryTheirPinyinInitials) {
    db::Database d = make(schema::DbKind::Sys);
    auto rs = d.query("select * from zyGL order by id");
    ASSERT_EQ(rs->RecordCount(), 24);
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const std::string mc = rs->AsString("mc");
        EXPECT_EQ(rs->AsString("py"), PinyinInitialsOf(mc, 1, 6)) << mc;
        EXPECT_EQ(rs->AsString("wb").size(), WubiInitialsOf(mc, 1, 6).size()) << mc;
    }
}
