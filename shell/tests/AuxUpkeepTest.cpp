// The subject upkeep of the picker: its category, entry check, saving and the deletion
// guarded by the account sets' use test.
#include "ShellDataFixture.h"
#include "shell/AuxSubjectUse.h"
#include "shell/AuxUpkeep.h"

namespace {

// The second kind of a pair works on the first: 2 on 1, 4 on 3, 14 on 13. Blanks around a kind are
// ignored, and a text that is no number gives category 0, which has neither unit nor currency. The
// unit and currency checks take the expected category, so they are tested apart from the mapping.
TEST(UpkeepCategory, PartnerKindsWorkOnTheirMainKind) {
    struct Case {
        std::string kind;
        int category;
        bool unit, currency;
    };
    for (const Case& c :
         {Case{"1", 1, false, true}, Case{"2", 1, false, true}, Case{"3", 3, true, false},
          Case{"4", 3, true, false}, Case{"5", 5, false, true}, Case{"6", 6, false, true},
          Case{"7", 7, false, true}, Case{"9", 9, false, false}, Case{"13", 13, true, false},
          Case{"14", 13, true, false}, Case{" 2 ", 1, false, true}, Case{"x", 0, false, false}}) {
        EXPECT_EQ(UpkeepCategory(c.kind), c.category) << c.kind;
        EXPECT_EQ(UpkeepHasUnit(c.category), c.unit) << c.kind;
        EXPECT_EQ(UpkeepHasCurrency(c.category), c.currency) << c.kind;
    }
}

// Each test gets a query opened on category 1 of cw001.mdb. The subjects are inserted before the
// query is opened, so its rows include them; the one in category 7 is there to show that
// categories are kept apart.
class Upkeep : public ShellData {
protected:
    void SetUp() override {
        ShellData::SetUp();
        subject(1, "张三");
        subject(1, "ABC贸易");
        subject(7, "甲单位");
        ASSERT_TRUE(OpenUpkeepQuery(q, "cw001.mdb", 1));
    }
    // The query is closed before the base class takes its data down. The use test is unregistered
    // because a test may have registered a lambda that refers to its own local variables, which
    // are gone by now.
    void TearDown() override {
        CloseDbQuery(q, true);
        RegisterAuxSubjectUseTest(nullptr);
        ShellData::TearDown();
    }
    DbQuery q;
};

TEST_F(Upkeep, TheEntryCheckRefusesWhatCannotBeSaved) {
    struct Case {
        UpkeepEntry entry;
        bool adding;
        std::string message;  // empty: passes
    };
    // Names are compared trimmed and without ASCII case, so " abc贸易 " clashes with the stored
    // "ABC贸易", and the message quotes the trimmed text as typed. A currency name of blanks counts
    // as missing.
    const Case cases[] = {
        {{"  ", "", "", false, ""}, true, "[名称]不能为空，请输入！"},
        {{"张三", "", "", false, ""}, true, "张三 该名称已经存在，不能再增加同名的！"},
        {{" abc贸易 ", "", "", false, ""}, true, "abc贸易 该名称已经存在，不能再增加同名的！"},
        {{"张三", "", "", false, ""}, false, ""},  // a change is not checked for names
        {{"李四", "", "", true, "  "}, true, "你对[是否外币]选择了[是]，就必须填写[外币名称]"},
        {{"李四", "", "", true, "美元"}, true, ""},
        {{"甲单位", "", "", false, ""}, true, ""},  // another category's name
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a passing entry is seen to show nothing rather than
        // leaving the previous case's message to be compared.
        rec.shown.clear();
        EXPECT_EQ(CheckUpkeepEntry(*q, c.entry, c.adding), c.message.empty()) << c.entry.name;
        EXPECT_EQ(rec.lastText(), c.message) << c.entry.name;
    }
}

TEST_F(Upkeep, SavingAddsOrChangesTheRowWithItsInitials) {
    // The entry carries blanks around its texts and a unit that category 1 does not keep, so one
    // save shows the trimming, the dropped unit and the generated initials.
    ASSERT_TRUE(SaveUpkeepEntry(*q, 1, true, 0, {" 王五 ", " 老客户 ", "台", true, " 美元 "}));
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    // Reads the table through a query of its own, so the checks see what was stored and not what q
    // holds in memory.
    auto row = [&](const std::string& mc) {
        auto rs = set.query("select * from fzkmGL where mc = ?", {mc});
        rs->First();
        return rs;
    };
    auto added = row("王五");
    ASSERT_FALSE(added->Eof());
    EXPECT_EQ(added->AsString("bh"), "1");
    EXPECT_EQ(added->AsString("py"), "ww");
    EXPECT_EQ(added->AsString("bz"), "老客户");
    EXPECT_TRUE((*added)["dwmc"].isNull());  // category 1 keeps no unit
    EXPECT_EQ(added->AsString("sx"), "1");
    EXPECT_EQ(added->AsString("wbMC"), "美元");
    const int64_t id = (*added)["id"].asInteger();
    // The id picks the row to change. The currency name is still filled in while its flag is off:
    // the flag decides, so sx becomes 0 and the name is stored as Null.
    ASSERT_TRUE(SaveUpkeepEntry(*q, 1, false, id, {"王五", "", "", false, "美元"}));
    auto changed = row("王五");
    EXPECT_EQ(changed->AsString("sx"), "0");
    EXPECT_TRUE((*changed)["wbMC"].isNull());
    // Goods keep their unit and no currency.
    DbQuery goods;
    ASSERT_TRUE(OpenUpkeepQuery(goods, "cw001.mdb", 3));
    // The reverse of category 1: the unit is kept, and the currency flag is ignored even though it
    // is set, so sx is 0.
    ASSERT_TRUE(SaveUpkeepEntry(*goods, 3, true, 0, {"钢材", "", "吨", true, "美元"}));
    auto steel = row("钢材");
    EXPECT_EQ(steel->AsString("dwmc"), "吨");
    EXPECT_EQ(steel->AsString("sx"), "0");
    CloseDbQuery(goods, true);
}

TEST_F(Upkeep, AFieldTooWideIsRefusedWithTheDatabasesMessageAndNothingIsWritten) {
    const std::string longRemark(25, 'x');  // bz holds 20
    EXPECT_FALSE(SaveUpkeepEntry(*q, 1, true, 0, {"王五", longRemark, "", false, ""}));
    EXPECT_TRUE(rec.anyContains("●错误信息："));
    EXPECT_EQ(set.scalar("select count(*) from fzkmGL where mc = '王五'").asInteger(), 0);
    // The refused save must not leave the query in the middle of an insert; it has to be back in
    // browsing, ready for the next entry.
    EXPECT_EQ(q->state(), db::RecordSet::State::Browse);
}

TEST_F(Upkeep, ASubjectInUseIsNeverDeleted) {
    const int64_t used = subject(1, "已用户头");
    const int64_t free = subject(1, "未用户头");
    // Without the account sets' use test nothing can be shown safe.
    EXPECT_FALSE(DeleteUpkeepSubject("cw001.mdb", free, "未用户头"));
    EXPECT_EQ(rec.lastText(), "无法检查[未用户头] 是否已经使用过，不能删除！");
    std::vector<std::pair<std::string, int64_t>> asked;
    // The callback fills in a use text for both subjects but returns true only for the used one.
    // The deletion of the free subject therefore shows that the returned value decides, not the
    // text.
    RegisterAuxSubjectUseTest([&](const std::string& dbName, int64_t id, std::string& use) {
        asked.emplace_back(dbName, id);
        use = "2024年3月5号凭证";
        return id == used;
    });
    EXPECT_FALSE(DeleteUpkeepSubject("cw001.mdb", used, "已用户头"));
    EXPECT_EQ(rec.lastText(), "非法：[已用户头] 已经使用过，不能删除！\r\r如：2024年3月5号凭证");
    EXPECT_TRUE(DeleteUpkeepSubject("cw001.mdb", free, "未用户头"));
    // Each deletion after the registration asks exactly once, with the database name and the
    // subject's id.
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, int64_t>>{{"cw001.mdb", used},
                                                                   {"cw001.mdb", free}}));
    EXPECT_EQ(set.scalar("select count(*) from fzkmGL where id = ?", {used}).asInteger(), 1);
    EXPECT_EQ(set.scalar("select count(*) from fzkmGL where id = ?", {free}).asInteger(), 0);
}

TEST_F(Upkeep, TheListFilterLooksAtNamePinyinAndWubi) {
    // The initials are set directly in the table, so q has to be requeried before it sees them.
    // Pinyin and wubi get different texts, so "ZS" can match only through the one and "xd" only
    // through the other.
    set.exec("update fzkmGL set py = 'zs', wb = 'xd' where mc = '张三'");
    q->Requery();
    auto names = [&](const std::string& f) {
        std::vector<std::string> out;
        for (const UpkeepRow& r : UpkeepListRows(*q, f)) out.push_back(r.name);
        return out;
    };
    // An empty filter lists the whole category, in an order other than that of insertion, and
    // without the subject of category 7.
    EXPECT_EQ(names(""), (std::vector<std::string>{"ABC贸易", "张三"}));
    EXPECT_EQ(names(" ab "), (std::vector<std::string>{"ABC贸易"}));
    EXPECT_EQ(names("ZS"), (std::vector<std::string>{"张三"}));
    EXPECT_EQ(names("xd"), (std::vector<std::string>{"张三"}));
    // A quote is searched for as an ordinary character: no row holds one, so the list is empty.
    EXPECT_TRUE(names("'").empty());
}

}  // namespace
