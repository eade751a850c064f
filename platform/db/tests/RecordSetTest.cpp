/*
 * Runs db::RecordSet against a table in a temporary database and compares what the cursor shows
 * with what a fresh query finds. The fixture fills ztGL with four rows; a test opens a record set,
 * changes its filter, sort or cursor, and often reads the result back as one comma-ended string.
 * An edit runs from Edit or Append through field assignments to Post or Cancel, and reaches the
 * table at Post or when the cursor moves on. Filter, sort and cursor belong to the record set
 * object, so holders of the same pointer share them.
 */
#include <gtest/gtest.h>

#include "testsupport/DbFixtures.h"

using db::Database;
using db::Value;

namespace {

// The expected names and counts in the tests rest on the four rows inserted here: they get the ids
// 1 to 4 in insertion order, while xh runs 3, 1, 2, 4, so an order by id and an order by xh can be
// told apart.
class RecordSetTest : public TempDbTest {
protected:
    Database d;
    void SetUp() override {
        TempDbTest::SetUp();
        d = create("cwSys.mdb");
        d.exec(
            "CREATE TABLE ztGL (id INTEGER PRIMARY KEY AUTOINCREMENT, mc TEXT(20) NOT NULL DEFAULT "
            "'', "
            "fax TEXT(20), xh SMALLINT DEFAULT 0, IsSelect BOOLEAN DEFAULT 0, je DOUBLE DEFAULT 0, "
            "bz TEXT(50))");
        // The columns are mc, fax and xh. The nullptr is bound as a null, which gives the filters
        // one row whose fax is missing rather than merely different.
        const char* rows[][3] = {{"甲公司", "_", "3"},
                                 {"乙公司", "default", "1"},
                                 {"丙公司", nullptr, "2"},
                                 {"Abc", "_", "4"}};
        for (auto& r : rows)
            d.exec("INSERT INTO ztGL (mc, fax, xh) VALUES (?, ?, ?)",
                   {r[0], r[1] ? Value(r[1]) : Value(), std::stoi(r[2])});
    }
    std::shared_ptr<db::RecordSet> open(const std::string& sql = "select * from ztGL order by id") {
        return d.query(sql);
    }
    // Visits the visible rows in their current order and ends each value with a comma, so "4,3,"
    // means two rows. It moves the shared cursor and leaves it at Eof; a test that needs a certain
    // row afterwards must go there itself.
    std::string walk(db::RecordSet& rs, const char* field) {
        std::string out;
        for (rs.First(); !rs.Eof(); rs.Next()) out += rs.AsString(field) + ",";
        return out;
    }
};

}  // namespace

TEST_F(RecordSetTest, FiltersInAdoSyntax) {
    auto rs = open("select id, mc as 名称, fax, xh, IsSelect from ztGL order by id");
    // A null fax matches neither LIKE nor <>: "(fax<>'_')" finds only the row holding "default",
    // not the null row 丙公司. Text compares without case, so 'abc' finds Abc. A column alias such as
    // 名称 can be filtered by, and a table prefix as in a.xh is accepted.
    struct Case {
        const char* filter;
        const char* names;
    } cases[] = {
        {"(fax like %default%)", "乙公司,"},
        {"(fax like '%DEF%')", "乙公司,"},
        {"(fax = null)", "丙公司,"},
        {"(fax <> null)", "甲公司,乙公司,Abc,"},
        {"fax is not null and not (xh >= 3)", "乙公司,"},
        {"(名称='abc')", "Abc,"},
        {"([名称] like '乙%') or (xh=3)", "甲公司,乙公司,"},
        {"(xh='2')", "丙公司,"},
        {"(a.xh=2)", "丙公司,"},
        {"(xh>1) and (xh<=3)", "甲公司,丙公司,"},
        {"(fax<>'_')", "乙公司,"},
        {"(id=999)", ""},
        {"(IsSelect=false) and (xh=1)", "乙公司,"},
    };
    // After the first case the filter is replaced while filtering is already on, so a new filter
    // must take effect without being switched off first.
    for (const Case& c : cases) {
        rs->SetFilter(c.filter);
        rs->SetFiltered(true);
        EXPECT_EQ(walk(*rs, "名称"), c.names) << c.filter;
    }
    // Switching filtering off brings back the four rows although a filter text is still set.
    rs->SetFiltered(false);
    EXPECT_EQ(rs->RecordCount(), 4);
    // A wrong filter is reported by SetFilter itself, even while filtering is off: first an
    // unknown field, then a bracket that is never closed.
    EXPECT_THROW(rs->SetFilter("(nosuch=1)"), db::Error);
    EXPECT_THROW(rs->SetFilter("(xh=1"), db::Error);
}

TEST_F(RecordSetTest, CodesCompareAsTextWithQuotedLiterals) {
    // The same digits are stored once as text and once as a number, so the only thing that differs
    // between the filters below is the type of the column.
    d.exec("CREATE TABLE km (dm TEXT(20), xh SMALLINT)");
    for (const char* dm : {"1001", "10", "2001", "1002", "9"})
        d.exec("INSERT INTO km (dm, xh) VALUES (?, ?)", {dm, std::stoi(dm)});
    auto rs = open("select dm, xh from km order by dm");
    // Expected codes stand in the text order of dm: 10, 1001, 1002, 2001, 9. In the range from
    // '100' to '100做' the code 10 falls out because it is a shorter prefix of '100', while 1001
    // and 1002 sort before the Chinese letter that closes the range.
    struct Case {
        const char* filter;
        const char* codes;
    } cases[] = {
        // A code range is a text range: 1001 does not lie at or after '2'.
        {"(dm >= '2')", "2001,9,"},
        {"(dm >= '100') and (dm <= '100做')", "1001,1002,"},
        {"(dm < '1002')", "10,1001,"},
        // A number column still compares as a number, quoted or not.
        {"(xh >= '1001')", "1001,1002,2001,"},
        {"(xh < 100)", "10,9,"},
    };
    for (const Case& c : cases) {
        rs->SetFilter(c.filter);
        rs->SetFiltered(true);
        EXPECT_EQ(walk(*rs, "dm"), c.codes) << c.filter;
    }
}

TEST_F(RecordSetTest, IndexedEqualityAgreesWithAScanAcrossEdits) {
    d.exec("DELETE FROM ztGL");
    {
        // One batch covers the 300 inserts, and it must be committed before the record set is
        // opened on the rows.
        db::BatchScope batch(d);
        for (int i = 0; i < 300; ++i)
            d.exec("INSERT INTO ztGL (mc, xh) VALUES (?, ?)", {"n" + std::to_string(i), i % 7});
        batch.commit();
    }
    auto rs = open();
    // Filtering stays on from here to the end, so the edit and the append below happen under a
    // filter in force.
    rs->SetFiltered(true);
    for (int k = 0; k < 7; ++k) {
        rs->SetFilter("(xh=" + std::to_string(k) + ")");
        int n = 0;
        for (rs->First(); !rs->Eof(); rs->Next()) {
            EXPECT_EQ(rs->FieldByName("xh").AsInteger(), k);
            ++n;
        }
        // 300 rows over 7 values give 42 each with 6 left over, so the values 0 to 5 occur 43
        // times and 6 occurs 42 times.
        EXPECT_EQ(n, 300 / 7 + (k < 300 % 7 ? 1 : 0));
    }
    // An edit moves a row between index entries; an appended row is found at once.
    rs->SetFilter("(xh=0)");
    rs->First();
    rs->Edit();
    // The new value takes the row out of the filter (xh=0) that is in force while it is posted.
    rs->FieldByName("xh") = 5;
    rs->Post();
    rs->Append();
    rs->FieldByName("mc") = "new";
    rs->FieldByName("xh") = 6;
    rs->Post();
    // The appended row has xh 6 and so does not match the filter (xh=0), yet it is still the
    // current row after Post and its new id can be read.
    int64_t newId = rs->FieldByName("id").AsInteger();
    EXPECT_GT(newId, 0);
    rs->SetFilter("(xh=0)");
    // One of the 43 rows was changed from 0 to 5.
    EXPECT_EQ(rs->RecordCount(), 42);
    // The equality on xh narrows to 43 rows, and the second condition, compared without case,
    // leaves the appended one.
    rs->SetFilter("(xh=6) and (mc='NEW')");
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->FieldByName("id").AsInteger(), newId);
    rs->SetFilter("(xh=5)");
    // 43 rows from the start and the one edited from 0 to 5.
    EXPECT_EQ(rs->RecordCount(), 44);
    // The filter stays in force across a Requery, which sees other writers' rows.
    d.exec("INSERT INTO ztGL (mc, xh) VALUES ('other', 5)");
    // The insert above went past the record set, straight to the table; Requery brings it in and
    // raises the count from 44 to 45.
    rs->Requery();
    EXPECT_TRUE(rs->Filtered());
    EXPECT_EQ(rs->RecordCount(), 45);
}

TEST_F(RecordSetTest, DeepFiltersAreRefusedAndLongOnesStillWork) {
    auto rs = open();
    // Builds the long filters; only nesting is meant to be limited, not length, so the same count
    // of 100,000 is used for both.
    auto repeat = [](const std::string& part, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += part;
        return out;
    };
    // An odd number of nots negates: 51 of them before xh=1 leave the three rows whose xh is not
    // 1. In the long chains only the last condition decides, since no row has xh 9 and all four
    // have xh above 0, so an evaluation that stopped early would give the wrong names.
    struct Case {
        const char* what;
        std::string filter;
        const char* names;  // nullptr: refused with an Error
    } cases[] = {
        {"100,000 brackets", repeat("(", 100000) + "xh=1" + repeat(")", 100000), nullptr},
        {"100,000 brackets never closed", repeat("(", 100000), nullptr},
        {"100,000 nots", repeat("not ", 100000) + "xh=1", nullptr},
        {"100,000 nots in brackets", repeat("not (", 100000) + "xh=1" + repeat(")", 100000),
         nullptr},
        {"brackets a hand writes", repeat("(", 50) + "xh=1" + repeat(")", 50), "乙公司,"},
        {"nots a hand writes", repeat("not ", 51) + "xh=1", "甲公司,丙公司,Abc,"},
        {"100,000 alternatives", "(xh=9)" + repeat(" or (xh=9)", 100000) + " or (xh=2)", "丙公司,"},
        {"100,000 conditions", "(xh>0)" + repeat(" and (xh>0)", 100000) + " and (xh<2)", "乙公司,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filtering is switched off first, so the filter of the case before is not in force while
        // the new one is set or refused.
        rs->SetFiltered(false);
        if (!c.names) {
            // The refusal must arrive as an Error the caller can catch; running out of stack on
            // such a depth would end the whole test program instead.
            EXPECT_THROW(rs->SetFilter(c.filter), db::Error);
            continue;
        }
        rs->SetFilter(c.filter);
        rs->SetFiltered(true);
        EXPECT_EQ(walk(*rs, "mc"), c.names);
    }
}

TEST_F(RecordSetTest, SharedByReferenceWithCursorFilterAndSort) {
    auto rs = open();
    std::shared_ptr<db::RecordSet> other = rs;  // another window holding the same record set
    rs->SetFilter("(fax like %default%)");
    rs->SetFiltered(true);
    // The count is read through the second pointer, which sees the filter set through the first.
    EXPECT_EQ(other->RecordCount(), 1);
    rs->SetFiltered(false);

    // The sort changes the order of the visible rows, not the rows themselves, and is likewise
    // seen through the other pointer.
    rs->SetSort("xh DESC");
    EXPECT_EQ(walk(*other, "xh"), "4,3,2,1,");
    rs->SetSort("mc");
    EXPECT_EQ(walk(*rs, "mc"), "Abc,丙公司,甲公司,乙公司,");  // GBK: 丙 B1FB < 甲 BCD7 < 乙 D2D2
    rs->SetSort("");
    EXPECT_EQ(walk(*rs, "mc"), "甲公司,乙公司,丙公司,Abc,");

    // Record numbers count from 1 in the visible order, so 3 is 丙公司 here.
    rs->SetRecNo(3);
    EXPECT_EQ(other->RecNo(), 3);
    auto mark = rs->GetBookmark();
    rs->First();
    EXPECT_TRUE(rs->Bof());
    // Moving back from the first row stays there, with Bof still set.
    rs->Prior();
    EXPECT_TRUE(rs->Bof());
    rs->Last();
    // Moving on from the last row sets Eof but keeps that row current, so its fields can still be
    // read, as the check on "Abc" shows.
    rs->Next();
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->AsString("mc"), "Abc");
    // The bookmark taken at 丙公司 leads back to it, also from Eof.
    EXPECT_TRUE(rs->GotoBookmark(mark));
    EXPECT_EQ(rs->AsString("mc"), "丙公司");

    EXPECT_TRUE(rs->Locate("mc", {"abc"}, {.caseInsensitive = true}));
    EXPECT_EQ(rs->RecNo(), 4);
    // Locate compares with case unless told otherwise, so "abc" does not find Abc. A failed search
    // leaves the cursor where it was.
    EXPECT_FALSE(rs->Locate("mc", {"abc"}));
    EXPECT_EQ(rs->RecNo(), 4);
    // Several fields are separated by semicolons and take one key each in the same order. The text
    // key "3" matches the number 3 in xh.
    EXPECT_TRUE(rs->Locate("fax;xh", {"_", "3"}));
    EXPECT_EQ(rs->AsString("mc"), "甲公司");
    // With partialKey the key needs to match only the beginning of the text.
    EXPECT_TRUE(rs->Locate("mc", {"乙"}, {.partialKey = true}));
    EXPECT_EQ(rs->AsString("xh"), "1");
}

TEST_F(RecordSetTest, PostWritesThroughAndRefusesBadValues) {
    auto rs = open();
    rs->Locate("mc", {"乙公司"});
    // Each of these values is refused by the type or width of its column. 40000 lies above 32767,
    // the largest 16-bit number.
    struct Bad {
        const char* field;
        Value value;
    } bad[] = {
        {"xh", "abc"},                                         // no number
        {"xh", 40000},                                         // outside 16 bits
        {"je", "1,0"},                                         // no number
        {"mc", "一二三四五六七八九十一二三四五六七八九十一"},  // 21 > Text(20)
        {"IsSelect", "maybe"},
    };
    for (const Bad& b : bad) {
        rs->Edit();
        // A valid change goes along with the bad one, to show that a refused Post stores nothing
        // of the row.
        rs->FieldByName("bz") = "changed";
        rs->FieldByName(b.field) = b.value;
        EXPECT_THROW(rs->Post(), db::Error) << b.field;
        // Cancel drops the pending values, the valid bz included, so the next case starts from the
        // stored row.
        rs->Cancel();
        EXPECT_EQ(rs->AsString("mc"), "乙公司");
        EXPECT_TRUE(rs->FieldByName("bz").IsNull());
    }
    // Asked from the table itself, since the checks above only show the record set's own copy.
    EXPECT_TRUE(d.scalar("select bz from ztGL where mc='乙公司'").isNull());

    rs->Edit();
    // Blanks around a number are accepted, and Post turns the text into the column's own type: xh
    // reads back as the integer 12, not as " 12 ".
    rs->FieldByName("xh") = " 12 ";
    rs->FieldByName("je") = "3.5";
    rs->FieldByName("bz") = "";
    rs->FieldByName("fax") = "_";
    rs->FieldByName("IsSelect") = "True";
    rs->Post();
    EXPECT_EQ(rs->FieldByName("xh").value(), Value(12));
    EXPECT_EQ(rs->FieldByName("IsSelect").AsString(), "True");
    // A second record set reads the row from the table, so these checks do not depend on what the
    // first one keeps in memory.
    auto back = d.query("select * from ztGL where mc='乙公司'");
    EXPECT_EQ(back->FieldByName("xh").AsInteger(), 12);
    EXPECT_EQ(back->FieldByName("je").AsFloat(), 3.5);
    EXPECT_TRUE(back->FieldByName("bz").IsNull());  // empty text is stored as NULL
    EXPECT_TRUE(back->FieldByName("IsSelect").AsBoolean());

    // Moving on posts a pending edit, as the VCL's data sets do.
    rs->Edit();
    rs->FieldByName("bz") = "auto";
    // No Post is called here; the move itself must write the edit.
    rs->Next();
    EXPECT_EQ(d.scalar("select bz from ztGL where mc='乙公司'").asString(), "auto");

    // Append: defaults and the new id are readable at once.
    rs->Append();
    // An unknown field name raises an error but does not end the append, which is filled in and
    // posted below.
    EXPECT_THROW(rs->FieldByName("nosuch"), db::Error);
    rs->FieldByName("mc") = "丁公司";
    rs->Post();
    // The fixture's rows took the ids 1 to 4, so a generated id must be larger.
    EXPECT_GT(rs->FieldByName("id").AsInteger(), 4);
    EXPECT_EQ(rs->FieldByName("xh").AsInteger(), 0);
    EXPECT_EQ(rs->FieldByName("IsSelect").AsString(), "False");
    EXPECT_EQ(rs->Kind(rs->FieldIndex("mc")), db::RecordSet::FieldKind::Text);
    EXPECT_EQ(rs->Kind(rs->FieldIndex("xh")), db::RecordSet::FieldKind::Integer);
    EXPECT_EQ(rs->Kind(rs->FieldIndex("je")), db::RecordSet::FieldKind::Real);
    EXPECT_EQ(rs->RecordCount(), 5);
}

TEST_F(RecordSetTest, DeleteLeavesTheCursorOnTheNextRow) {
    auto rs = open();
    rs->SetRecNo(2);
    // The row after the deleted 乙公司 moves up into its place and becomes current.
    rs->Delete();
    EXPECT_EQ(rs->AsString("mc"), "丙公司");
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->Last();
    // Abc was the last row, so there is no next one; the cursor falls back to the row before it
    // and does not stand at Eof.
    rs->Delete();
    EXPECT_EQ(rs->AsString("mc"), "丙公司");
    EXPECT_FALSE(rs->Eof());
    EXPECT_EQ(d.scalar("select count(*) from ztGL").asInteger(), 2);
    // A filter that named the deleted rows no longer finds them.
    rs->SetFilter("(mc='Abc') or (mc='乙公司')");
    rs->SetFiltered(true);
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_TRUE(rs->Eof());
    // With no visible row there is nothing to delete, and Delete raises an error instead of doing
    // nothing.
    EXPECT_THROW(rs->Delete(), db::Error);
}

TEST_F(RecordSetTest, WritesGoToTheTableBehindAStoredQuery) {
    // The query mixes columns of ztGL with the constant tag, so a posted row has one field without
    // a place in the table. It is asked for as ztlist below: stored query names are found without
    // regard to case.
    d.setStoredQuery("ztList", "", "SELECT id, mc, xh, 'x' AS tag FROM ztGL WHERE xh > 0");
    auto rs = d.query("select * from ztlist order by xh");
    ASSERT_EQ(rs->RecordCount(), 4);
    // Ordered by xh, the first row is 乙公司 with xh 1, which is the row looked up in ztGL
    // afterwards.
    rs->Edit();
    rs->FieldByName("mc") = "改名";
    rs->FieldByName("tag") = "y";  // no table column behind it: kept in memory only
    rs->Post();
    EXPECT_EQ(d.scalar("select mc from ztGL where xh = 1").asString(), "改名");
    EXPECT_EQ(rs->AsString("tag"), "y");

    d.exec("CREATE TABLE other (id INTEGER PRIMARY KEY, v TEXT)");
    d.exec("INSERT INTO other (id, v) VALUES (1, 'v')");
    // Two tables stand behind this one. Append is still accepted, and the refusal comes at Post,
    // so the pending row must be cancelled.
    auto join = d.query("select a.mc, b.v from ztGL a, other b where a.id = b.id");
    join->Append();
    EXPECT_THROW(join->Post(), db::Error);
    join->Cancel();
}

TEST_F(RecordSetTest, ClosedRecordSetRaisesTheClosedDatasetError) {
    auto rs = std::make_shared<db::RecordSet>(d);
    // Setting the text of a query does not run it; the missing table is noticed at Open, which
    // leaves the record set closed.
    rs->SetSql("select * from nosuchtable");
    EXPECT_THROW(rs->Open(), db::Error);
    EXPECT_FALSE(rs->Active());
    try {
        rs->RecordCount();
        // Reached only when RecordCount did not throw, so a closed record set can't pass by
        // returning a number.
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_STREQ(e.what(), db::RecordSet::ClosedText);
    }
    rs->SetSql("select * from ztGL");
    rs->Open();
    int calls = 0;
    // A subscriber is called when the cursor moves. Of the two moves only the first falls before
    // Unsubscribe, hence one call.
    int id = rs->Subscribe([&] { ++calls; });
    rs->Next();
    rs->Unsubscribe(id);
    rs->Next();
    EXPECT_EQ(calls, 1);
    rs->Close();
    EXPECT_THROW(rs->Eof(), db::Error);
}

// Cells of every kind and of the text lengths where their storage changes (none, in place,
// just beyond, a long one) read back as the values written; a value read before the cursor
// moves keeps what it read.
TEST_F(RecordSetTest, CellsReadBackEveryKindAndLength) {
    // The column v has no declared type, so SQLite converts nothing on storing and a value's own
    // kind must come back.
    d.exec("CREATE TABLE kinds (id INTEGER PRIMARY KEY, v)");
    const std::string longText(70000, 'x');
    const std::vector<Value> values = {
        Value(),
        Value(0),
        Value(int64_t(-1)),
        Value(int64_t(INT64_MAX)),
        Value(int64_t(INT64_MIN)),
        Value(1.5),
        Value(-2.25e300),
        Value(""),
        Value("a"),
        Value("七个汉字的代码"),   // 21 bytes
        Value("12345678901234"),   // 14 bytes
        Value("123456789012345"),  // 15 bytes
        Value(std::string(1000, 'y') + "末"),
        Value(longText),
    };
    {
        db::BatchScope batch(d);
        for (size_t i = 0; i < values.size(); ++i)
            d.exec("INSERT INTO kinds (id, v) VALUES (?, ?)", {int(i) + 1, values[i]});
        batch.commit();
    }
    auto rs = d.query("select * from kinds order by id");
    ASSERT_EQ(rs->RecordCount(), int(values.size()));
    // Copies are collected along the way and compared once more after the loop, when the cursor
    // has been on many other rows.
    std::vector<Value> read;
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        rs->SetRecNo(int(i) + 1);
        const Value& v = rs->FieldByName("v").value();
        read.push_back(v);
        EXPECT_EQ(v, values[i]);
        EXPECT_EQ(v.type(), values[i].type());
        EXPECT_EQ(rs->FieldByName("v").IsNull(), values[i].isNull());
        EXPECT_EQ(rs->AsString("v"), values[i].asString());
        if (values[i].isNumber()) {
            EXPECT_EQ(rs->FieldByName("v").AsFloat(), values[i].asFloat());
        }
        // Another row made current: what was read stays what it was.
        rs->SetRecNo(int(values.size()) - int(i));
        // The move goes to row 14 - i while the value came from row i + 1. With 14 values these
        // two numbers never meet, so it really is another row.
        EXPECT_EQ(v, values[i]);
    }
    EXPECT_EQ(read, values);
    rs->Last();
    EXPECT_EQ((*rs)["v"], Value(longText));
}

// Texts replaced by longer and shorter ones (across the length kept in place), rows appended
// after a sort, filters and Locate over the changed texts and a Requery afterwards: every
// view agrees with the table.
TEST_F(RecordSetTest, ChangedTextsAreSeenByFiltersSortsAndLocate) {
    d.exec(
        "CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT, mc TEXT(20), xh SMALLINT, "
        "bz TEXT)");
    // The ids are copied too, so an order by id matches the fixture's. The bz column starts out
    // null.
    d.exec("INSERT INTO notes (id, mc, xh) SELECT id, mc, xh FROM ztGL");
    auto rs = open("select * from notes order by id");
    // This sort stays in force through the edits and the append below.
    rs->SetSort("mc");
    ASSERT_EQ(walk(*rs, "mc"), "Abc,丙公司,甲公司,乙公司,");
    // Build the equality index on bz before the edits, so they must keep it right.
    rs->SetFilter("(bz='none')");
    rs->SetFiltered(true);
    EXPECT_EQ(rs->RecordCount(), 0);
    rs->SetFiltered(false);

    // In UTF-8 the texts take 3, 42, 5000 and 14 bytes, which puts them on both sides of the
    // length of 14 that is kept in place.
    struct Edit {
        const char* mc;
        std::string bz;
    } edits[] = {
        {"甲公司", "短"},
        {"乙公司", "一段超过十四个字节的备注文字"},
        {"丙公司", std::string(5000, 'q')},
        {"Abc", "exactly14bytes"},
    };
    for (const Edit& e : edits) {
        // Rows are found by name, because their order here is that of the sort and not that of the
        // list.
        ASSERT_TRUE(rs->Locate("mc", {e.mc}));
        rs->Edit();
        rs->FieldByName("bz") = e.bz;
        rs->Post();
        EXPECT_EQ(rs->AsString("bz"), e.bz);
    }
    // A long text made short again and a short one made long.
    ASSERT_TRUE(rs->Locate("mc", {"乙公司"}));
    rs->Edit();
    // From 42 bytes down to 7.
    rs->FieldByName("bz") = "shorter";
    rs->Post();
    ASSERT_TRUE(rs->Locate("mc", {"甲公司"}));
    rs->Edit();
    // From 3 bytes up to 36.
    rs->FieldByName("bz") = "甲公司的备注现在长得多了";
    rs->Post();

    rs->Append();
    rs->FieldByName("mc") = "Aaa";
    rs->FieldByName("bz") = "appended after the sort, a long text";
    rs->Post();
    EXPECT_EQ(rs->RecNo(), 5);  // after the visible rows
    EXPECT_EQ(walk(*rs, "mc"), "Abc,丙公司,甲公司,乙公司,Aaa,");
    // The new sort takes in the appended row as well: after the Chinese text follow shorter, qqq,
    // exactly and appended in falling order.
    rs->SetSort("bz DESC");
    // Chinese after Latin letters, which compare without case.
    EXPECT_EQ(walk(*rs, "mc"), "甲公司,乙公司,丙公司,Abc,Aaa,");

    // Two texts that were replaced, the long one of 乙公司 and '短' of 甲公司, must no longer be found,
    // whereas their replacements must be.
    struct Case {
        const char* filter;
        const char* names;
    } cases[] = {
        {"(bz='SHORTER')", "乙公司,"},
        {"(bz='一段超过十四个字节的备注文字')", ""},
        {"(bz='甲公司的备注现在长得多了')", "甲公司,"},
        {"(bz like '%long%')", "Aaa,"},
        {"(bz like 'qqq%') and (xh=2)", "丙公司,"},
        {"(bz='exactly14bytes') or (bz='短')", "Abc,"},
    };
    rs->SetFiltered(true);
    for (const Case& c : cases) {
        rs->SetFilter(c.filter);
        EXPECT_EQ(walk(*rs, "mc"), c.names) << c.filter;
    }
    rs->SetFiltered(false);
    EXPECT_TRUE(rs->Locate("bz", {"甲公司的备注"}, {.partialKey = true}));
    EXPECT_EQ(rs->AsString("mc"), "甲公司");
    // The key is 5000 capital letters against the stored small ones, so the comparison without
    // case has to cover the long text too.
    EXPECT_TRUE(rs->Locate("bz", {std::string(5000, 'Q')}, {.caseInsensitive = true}));
    EXPECT_EQ(rs->AsString("mc"), "丙公司");

    // The table holds what the record set shows, and a Requery reads it back the same.
    auto table = d.query("select mc, bz from notes order by bz desc");
    EXPECT_EQ(walk(*table, "mc"), "甲公司,乙公司,丙公司,Abc,Aaa,");
    ASSERT_TRUE(rs->Locate("mc", {"Aaa"}));
    // Requery keeps the cursor on the row it was on, and the sort set before it stays in force.
    rs->Requery();
    EXPECT_EQ(rs->AsString("mc"), "Aaa");
    EXPECT_EQ(walk(*rs, "bz"), walk(*table, "bz"));
}

// A field's value read in place shows what value() copies, for every kind a cell holds,
// short and long texts (kept apart by the record set), and the pending value while edited.
TEST_F(RecordSetTest, ValueInPlaceShowsTheSameValue) {
    const std::string longText(40, 'x');
    d.exec("INSERT INTO ztGL (mc, fax, xh, je, bz) VALUES ('丁', NULL, -7, 2.5, ?)", {longText});
    auto rs = open("select mc, fax, xh, je, bz from ztGL order by id");
    // The fields are fetched once, before the loop, and read on row after row: a Field follows the
    // cursor rather than holding the value of the row it was taken on.
    const db::Field mc = rs->FieldByName("mc"), fax = rs->FieldByName("fax"),
                    xh = rs->FieldByName("xh"), je = rs->FieldByName("je"),
                    bz = rs->FieldByName("bz");
    int rows = 0;
    for (rs->First(); !rs->Eof(); rs->Next(), ++rows)
        for (const db::Field& f : {mc, fax, xh, je, bz}) {
            // The view is used before the cursor moves on and is compared with the copy taken from
            // the same row.
            const db::ValueView v = f.view();
            EXPECT_EQ(v.value(), f.value()) << f.FieldName() << " row " << rows;
            EXPECT_EQ(v.isNull(), f.value().isNull());
            EXPECT_EQ(v.isText(), f.value().isText());
            EXPECT_EQ(v.isNumber(), f.value().isNumber());
        }
    // The fixture's four rows and the one added above.
    EXPECT_EQ(rows, 5);
    rs->Last();
    EXPECT_EQ(bz.view().text(), longText);
    EXPECT_EQ(mc.view().text(), "丁");
    EXPECT_EQ(xh.view().integer(), -7);
    EXPECT_EQ(xh.view().type(), Value::Type::Integer);
    EXPECT_EQ(je.view().real(), 2.5);
    EXPECT_EQ(je.view().type(), Value::Type::Real);
    EXPECT_TRUE(fax.view().isNull());
    // The text of a null reads as empty, so only isNull() tells a null from an empty text.
    EXPECT_EQ(fax.view().text(), "");
    EXPECT_EQ(je.view().integer(), 0);  // a number of the other kind reads 0

    auto edited = open();
    edited->First();
    edited->Edit();
    edited->FieldByName("mc") = Value("改");
    edited->FieldByName("xh") = Value(9);
    // During an edit the view must show the pending value, not the stored one; after Cancel it
    // shows the stored one again.
    EXPECT_EQ(edited->FieldByName("mc").view().text(), "改");
    EXPECT_EQ(edited->FieldByName("xh").view().integer(), 9);
    edited->Cancel();
    EXPECT_EQ(edited->FieldByName("mc").view().text(), "甲公司");
}
