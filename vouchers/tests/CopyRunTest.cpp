// Copying and moving vouchers between sets and installations: numbering by the policy,
// days held in the target month, the account and subject rules of other sets, the
// untrusted files of another installation, and a run that is all or nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/MyPubStatus.h"
#include "core/schema/Schema.h"
#include "testsupport/DbFixtures.h"
#include "testsupport/RecordingSink.h"
#include "vouchers/VoucherCopyRun.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

// Reads a file in binary mode so that two readings can be compared byte for byte. A file that
// cannot be opened gives an empty string, so callers should first be sure that the path exists.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Builds a small installation in a temporary folder, with cw1.mdb as the target set and cw2.mdb as
// the source. Tests store vouchers through the helpers, run RunVoucherCopy on a request and read
// the tables back; messages go to rec.
class CopyRun : public TempFolderTest {
protected:
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;
    std::string root, data;
    db::Database target, source;

    void SetUp() override {
        root = temp_.dir() + "here/";
        data = root + "sysdata/";
        fs::create_directories(data);
        // The routines find sets by bare name through these globals, so they must point at the
        // temporary folder before a run. Both paths end in a slash because names are simply
        // appended.
        DataRootDir = root;
        SysDataDir = data;
        schema::CreateDatabase(schema::DbKind::Sys, data + "cwSys.mdb");
        target = makeSet(data + "cw1.mdb");
        source = makeSet(data + "cw2.mdb");
        // The target has 1002 only as a parent; the source books on it.
        target.exec("update kjkmGL set mj = 0 where dm = '1002'");
        // The child account makes 1002 a true parent in the target: it exists there but takes no
        // postings, while the source books on it directly.
        target.exec("insert into kjkmGL (dm, mc, jc, mj) values ('100201', '工行', 2, 1)");
        scope = std::make_unique<ScopedMessageSink>(rec);
    }
    void TearDown() override {
        // The message scope ends before the base class takes the folder down, in reverse order of
        // SetUp.
        scope.reset();
        TempFolderTest::TearDown();
    }

    // Creates a set with four posting accounts and returns a handle to it. Only 1122 has attribute
    // 1, so it is the account the tests use for lines with a holder.
    static db::Database makeSet(const std::string& path) {
        schema::CreateDatabase(schema::DbKind::Wrk, path);
        db::Database d(path);
        for (const char* account :
             {"('1001', '库存现金', 1, 1, 0)", "('1002', '银行存款', 1, 1, 0)",
              "('1122', '应收账款', 1, 1, 1)", "('6001', '主营业务收入', 1, 1, 0)"})
            d.exec(std::string("insert into kjkmGL (dm, mc, jc, mj, sx) values ") + account);
        return d;
    }
    // Stores a subject of category bh and returns its id. Ids are given by each set for itself, so
    // an id from the source means nothing in the target.
    static int64_t subject(const db::Database& d, int bh, const std::string& mc) {
        d.exec("insert into fzkmGL (bh, mc, sx) values (?, ?, 0)", {bh, mc});
        return d.lastInsertId();
    }
    // The defaults describe voucher 1 of 2024.5.8 with 10 on account 1001; a test names only the
    // fields that matter to it. Designated initialisers must follow the order in which the fields
    // are declared.
    struct Line {
        int year = 2024, month = 5, day = 8, pzh = 1;
        std::string kjdm = "1001";
        double je = 10;
        int64_t fzdm1 = 0, fzdm2 = 0;
        int kjsx = 0;
    };
    // A voucher of two lines: debit Kjdm, credit 6001.
    static void voucher(const db::Database& d, const Line& l) {
        d.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, kjsx, fzdm1, fzdm2, jfJE, "
            "zdRen, bz) values (?, ?, ?, ?, 1, '摘要', ?, ?, ?, ?, ?, '李四', 'x')",
            {l.year, l.month, l.day, l.pzh, l.kjdm, l.kjsx, l.fzdm1, l.fzdm2, l.je});
        d.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, dfJE, zdRen) values (?, "
            "?, ?, ?, 2, '摘要', '6001', ?, '李四')",
            {l.year, l.month, l.day, l.pzh, l.je});
    }
    static void vouchers(const db::Database& d, int month, int n) {
        // The amount is 100 times the number, so a voucher can still be recognised after
        // renumbering: "6:300" is the former number 3.
        for (int k = 1; k <= n; ++k) voucher(d, {.month = month, .pzh = k, .je = 100.0 * k});
    }
    static Texts numbers(const db::Database& d, int month) {
        Texts out;
        // Needs distinct because each voucher has two lines with the same number. The year is
        // fixed at 2024, so copies into another year do not appear here.
        auto q = d.query(
            "select distinct pzh from pzGL where year = 2024 and month = ? order by pzh", {month});
        for (q->First(); !q->Eof(); q->Next()) out.push_back(q->AsString("pzh"));
        return out;
    }
    // "number:amount" of the debit lines of a month, by number.
    static Texts amounts(const db::Database& d, int month) {
        Texts out;
        auto q = d.query(
            "select pzh, jfJE from pzGL where year = 2024 and month = ? and XhinPzh = 1 order by "
            "pzh",
            {month});
        for (q->First(); !q->Eof(); q->Next())
            out.push_back(q->AsString("pzh") + ":" + q->AsString("jfJE"));
        return out;
    }
    static int64_t count(const db::Database& d, const std::string& sql) {
        return d.scalar(sql).asInteger();
    }

    // Makes a request that is valid as it stands, so a test changes just the field it is about.
    // The numbers are passed as text, which lets tests also send empty or badly formed values.
    VoucherCopyRequest request(int kind, int first, int last, int fromMonth = 5,
                               int toMonth = 5) const {
        VoucherCopyRequest r;
        r.kind = kind;
        r.targetDbName = "cw1.mdb";
        r.targetName = "目标账套";
        r.targetKjgs = "4222";
        r.targetBeginYear = 2023;
        r.targetBeginMonth = 1;
        // Kind 3 works within one set, so source and target are the same file. For kind 1 the
        // tests replace this name with the full path of a database elsewhere.
        r.sourceDbName = kind == 3 ? "cw1.mdb" : "cw2.mdb";
        r.sourceKjgs = "4222";
        r.fromYear = r.toYear = "2024";
        r.fromMonth = std::to_string(fromMonth);
        r.toMonth = std::to_string(toMonth);
        r.firstNumber = std::to_string(first);
        r.lastNumber = std::to_string(last);
        r.policy = CopyPolicy::ToMonthEnd;
        return r;
    }
    void rawSql(const db::Database& d, const std::string& sql) { RawExec(d, sql); }
};

}  // namespace

TEST_F(CopyRun, MovingToTheEndOfTheSameMonthKeepsEveryLine) {
    vouchers(target, 5, 5);
    // Remembers the row id of a line of voucher 3, to tell afterwards whether the move renumbered
    // the stored line or wrote a new one.
    const int64_t id3 = target.scalar("select min(id) from pzGL where pzh = 3").asInteger();
    VoucherCopyRequest r = request(3, 3, 5);
    r.moveOld = true;
    const VoucherCopyOutcome o = RunVoucherCopy(r);
    EXPECT_TRUE(o.done);
    EXPECT_EQ(o.copied, 3);
    EXPECT_EQ(rec.lastText(), "复制完毕！共复制【3】份凭证。");
    EXPECT_EQ(amounts(target, 5), (Texts{"1:100", "2:200", "6:300", "7:400", "8:500"}));
    // The same row now has number 6, so its id survived the move. The count of 10 below, five
    // vouchers of two lines, shows that nothing was lost or doubled.
    EXPECT_EQ(target.scalar("select pzh from pzGL where id = ?", {id3}).asInteger(), 6);
    EXPECT_EQ(count(target, "select count(*) from pzGL"), 10);
}

// June holds 1 to 3 and receives May's 2 to 5. Numbers 2 and 3 are taken and become 4 and 5; the
// source's own 4 and 5 then meet those new numbers and become 6 and 7.
TEST_F(CopyRun, NumbersGivenInARunCountAsTaken) {
    for (bool move : {true, false}) {
        target.exec("delete from pzGL");
        vouchers(target, 5, 5);
        vouchers(target, 6, 3);
        VoucherCopyRequest r = request(3, 2, 5, 5, 6);
        r.moveOld = move;
        EXPECT_TRUE(RunVoucherCopy(r).done);
        EXPECT_EQ(amounts(target, 6),
                  (Texts{"1:100", "2:200", "3:300", "4:200", "5:300", "6:400", "7:500"}))
            << move;
        // A move leaves only voucher 1 in May, the one outside the range; a copy leaves May
        // complete.
        EXPECT_EQ(numbers(target, 5), move ? Texts{"1"} : (Texts{"1", "2", "3", "4", "5"})) << move;
    }
    // Skipping taken numbers: every one taken copies nothing and says so.
    target.exec("delete from pzGL");
    vouchers(target, 5, 3);
    VoucherCopyRequest r = request(3, 1, 3);
    // Source and target month are the same here, so each of the three numbers is taken by the
    // voucher itself and all are skipped.
    r.policy = CopyPolicy::SkipTaken;
    const VoucherCopyOutcome o = RunVoucherCopy(r);
    EXPECT_TRUE(o.done);
    EXPECT_EQ(o.copied, 0);
    EXPECT_EQ(rec.lastText(), "复制完毕！共复制【0】份凭证。");
    // Six lines are the three original vouchers of two lines each.
    EXPECT_EQ(count(target, "select count(*) from pzGL"), 6);
}

TEST_F(CopyRun, ARunThatWouldNumberAVoucherPast32767CopiesNothing) {
    // May holds 1 to 3; June holds 1, 2 and 32766. Copying or moving May's 1 to 3 to the end
    // of June gives 1 -> 32767 and 2 -> 32768: refused whole, 3 (free in June) included, and
    // a subject the run added for a foreign source goes back with it.
    struct Case {
        int kind;
        bool move;
    };
    for (const Case& c : {Case{3, false}, Case{3, true}, Case{2, false}}) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.move ? " move" : " copy"));
        // Both sets are emptied of vouchers and subjects on each pass, so the counts below depend
        // on the current case alone.
        for (const db::Database* d : {&target, &source}) {
            d->exec("delete from pzGL");
            d->exec("delete from fzkmGL");
        }
        // Kind 3 reads from the target itself and kind 2 from the other set, so the May vouchers
        // are stored wherever this case will look for them.
        const db::Database& from = c.kind == 3 ? target : source;
        vouchers(from, 5, 2);
        // Voucher 3 has a holder. For kind 2 the target lacks that subject, so the run would have
        // to add it, and the refusal must take it back.
        voucher(from, {.pzh = 3, .kjdm = "1122", .fzdm1 = subject(from, 1, "新客户"), .kjsx = 1});
        voucher(target, {.month = 6, .pzh = 1, .je = 1});
        voucher(target, {.month = 6, .pzh = 2, .je = 3});
        voucher(target, {.month = 6, .pzh = 32766, .je = 2});
        // The state is recorded after all set-up and before the run. May is read from the source
        // side because a move would change it there, June from the target.
        const Texts may = amounts(from, 5), june = amounts(target, 6);
        const int64_t subjects = count(target, "select count(*) from fzkmGL");
        rec.shown.clear();
        VoucherCopyRequest r = request(c.kind, 1, 3, 5, 6);
        r.moveOld = c.move;
        // Told as a policy that copies nothing is: the refusal, then the run's end.
        EXPECT_EQ(RunVoucherCopy(r).copied, 0);
        // Exactly two messages are expected: one refusal for the whole run, not one per voucher,
        // and then the closing count of 0.
        ASSERT_EQ(rec.shown.size(), 2u) << rec.lastText();
        EXPECT_EQ(rec.shown[0].text,
                  "凭证号必须在 1～32767 之间！\r\r源凭证 2 号在目标 2024年6月将编为 32768 "
                  "号，全部凭证都没有被复制");
        EXPECT_EQ(rec.lastText(), "复制完毕！共复制【0】份凭证。");
        EXPECT_EQ(amounts(from, 5), may);
        EXPECT_EQ(amounts(target, 6), june);
        EXPECT_EQ(count(target, "select count(*) from fzkmGL"), subjects);
    }
    // With June's last at 32765 the same copy fits exactly: 1 -> 32766, 2 -> 32767, and 3
    // keeps its number.
    target.exec("delete from pzGL");
    vouchers(target, 5, 3);
    voucher(target, {.month = 6, .pzh = 1, .je = 1});
    voucher(target, {.month = 6, .pzh = 2, .je = 3});
    voucher(target, {.month = 6, .pzh = 32765, .je = 2});
    ASSERT_TRUE(RunVoucherCopy(request(3, 1, 3, 5, 6)).done) << rec.lastText();
    // Number 3 was free in June, so 3:300 keeps its place, while 1 and 2 follow the last number,
    // 32765, and fill the range up to its limit.
    EXPECT_EQ(amounts(target, 6),
              (Texts{"1:1", "2:3", "3:300", "32765:2", "32766:100", "32767:200"}));
}

TEST_F(CopyRun, ADayBeyondTheTargetMonthBecomesItsLastDay) {
    // One voucher of 31 January serves all cases. Each copy goes to a different month, so max(day)
    // there can only come from that copy.
    voucher(target, {.month = 1, .day = 31});
    struct Case {
        std::string year;
        int month;
        int day;
    } const cases[] = {{"2024", 4, 30}, {"2024", 2, 29}, {"2023", 2, 28}, {"2024", 3, 31}};
    // Covers a month of 30 days, February in a leap year (29) and in a common year (28), and a
    // month of 31 days, where the day must stay 31.
    for (const Case& c : cases) {
        VoucherCopyRequest r = request(3, 1, 1, 1, c.month);
        r.toYear = c.year;
        ASSERT_TRUE(RunVoucherCopy(r).done) << c.month;
        EXPECT_EQ(target
                      .scalar("select max(day) from pzGL where year = ? and month = ?",
                              {std::stoi(c.year), c.month})
                      .asInteger(),
                  c.day)
            << c.year << "." << c.month;
    }
}

TEST_F(CopyRun, RefusalsWriteNothing) {
    // Numbers 1 and 2 of May are taken in the target, so the policy that copies nothing is refused
    // at the first of them.
    vouchers(target, 5, 2);
    voucher(source, {.pzh = 1});
    // Voucher 2 brings a holder the target does not have. Each refusal can then be checked for a
    // subject left behind as well as for lines.
    voucher(source, {.pzh = 2, .kjdm = "1122", .fzdm1 = subject(source, 1, "新客户"), .kjsx = 1});
    // July and August each hold one voucher that breaks an account rule, so a case reaches it just
    // by changing the source month. July uses 1002, a parent in the target; August uses 1122 with
    // attribute 0, where the target has 1.
    voucher(source, {.month = 7, .pzh = 1, .kjdm = "1002"});
    voucher(source, {.month = 8, .pzh = 1, .kjdm = "1122", .kjsx = 0});
    struct Case {
        const char* name;
        std::function<void(VoucherCopyRequest&)> change;
        std::string message;
    } const cases[] = {
        {"no source", [](VoucherCopyRequest& r) { r.sourceDbName = ""; },
         "请选择一个正确的源账套！"},
        {"an empty field", [](VoucherCopyRequest& r) { r.lastNumber = ""; },
         "请输入正确的年、月、凭证号！"},
        {"a month 13", [](VoucherCopyRequest& r) { r.toMonth = "13"; },
         "请输入正确的年、月、凭证号！"},
        {"a target year of five digits", [](VoucherCopyRequest& r) { r.toYear = "20245"; },
         "请输入正确的年、月、凭证号！"},
        {"a source year of three digits", [](VoucherCopyRequest& r) { r.fromYear = "202"; },
         "请输入正确的年、月、凭证号！"},
        {"a first number of 0", [](VoucherCopyRequest& r) { r.firstNumber = "0"; },
         "请输入正确的年、月、凭证号！"},
        {"before the start",
         [](VoucherCopyRequest& r) {
             // December 2022 is the month just before the target's start in 2023.1, the nearest
             // date that must be refused.
             r.toYear = "2022";
             r.toMonth = "12";
         },
         "目标年月：2022.12\r\r不能早于【目标账套】启用年月：2023.1"},
        {"another coding rule", [](VoucherCopyRequest& r) { r.sourceKjgs = "422"; },
         "双方的会计科目编码规则不相同，无法复制！\r\r源　账套的会计科目编码规则：422\r"
         "目标账套的会计科目编码规则：4222"},
        {"first above last",
         [](VoucherCopyRequest& r) {
             // Both numbers are valid alone; it is the range from 5 to 3 that holds no voucher.
             r.firstNumber = "5";
             r.lastNumber = "3";
         },
         "没有可复制的凭证！"},
        {"a parent-only account", [](VoucherCopyRequest& r) { r.fromMonth = "7"; },
         "要复制的凭证里面会计科目代码：1002\r在目标账套里面不存在该科目！\r"
         "请先在【目标账套】里面补充该科目后再复制。"},
        {"another attribute", [](VoucherCopyRequest& r) { r.fromMonth = "8"; },
         "要复制的凭证里面会计科目代码：1122 的属性为：(无)\r但在【目标账套】里属性为：户头\r"
         "两者不一样，无法复制！"},
        // The subject the run would add goes too.
        {"policy 0 with 2 taken", [](VoucherCopyRequest& r) { r.policy = CopyPolicy::CopyNothing; },
         "存在重号的凭证：1，全部凭证都没有被复制"},
    };
    const int64_t lines = count(target, "select count(*) from pzGL");
    for (const Case& c : cases) {
        VoucherCopyRequest r = request(2, 1, 2);
        // Every case starts from a request that is in order apart from its taken numbers and
        // changes it in one respect, so the message can be traced to that change.
        c.change(r);
        rec.shown.clear();
        RunVoucherCopy(r);
        ASSERT_FALSE(rec.shown.empty()) << c.name;
        // The first message is compared and not the last, because the policy that copies nothing
        // goes on to report a count of 0 after its refusal.
        EXPECT_EQ(rec.shown.front().text, c.message) << c.name;
        EXPECT_EQ(count(target, "select count(*) from pzGL"), lines) << c.name;
        EXPECT_EQ(count(target, "select count(*) from fzkmGL"), 0) << c.name;
    }
    // The policy that copies nothing still ends the run (its summary reads 0).
    VoucherCopyRequest r = request(2, 2, 2);
    r.policy = CopyPolicy::CopyNothing;
    const VoucherCopyOutcome o = RunVoucherCopy(r);
    EXPECT_TRUE(o.done);
    EXPECT_EQ(rec.lastText(), "复制完毕！共复制【0】份凭证。");
    // The range is voucher 2 alone, so the message names 2. Its holder is new to the target, and
    // the count of 0 below shows that it was not added.
    EXPECT_TRUE(rec.anyContains("存在重号的凭证：2，全部凭证都没有被复制"));
    EXPECT_EQ(count(target, "select count(*) from fzkmGL"), 0);
}

TEST_F(CopyRun, SubjectsAreMatchedByCategoryAndExactNameAndTheMissingOnesAdded) {
    const int64_t known = subject(target, 1, "甲公司");
    // Differs from the source's ABC by case only. The names must match exactly, so this one is not
    // used for it and a separate ABC is added.
    subject(target, 1, "abc");
    subject(source, 9, "摊销项目");  // not used by the range: not added
    // The same category and name as the target's subject, stored under the source's own id. Copied
    // lines must carry the target's id, known, and not this one.
    const int64_t sourceKnown = subject(source, 1, "甲公司");
    const int64_t newOne = subject(source, 1, "乙公司");
    const int64_t otherCase = subject(source, 1, "ABC");
    // Appears in the range only as a counterparty (fzdm2). Such a subject is not added to the
    // target, so the copied line gets 0 there.
    const int64_t counterMissing = subject(source, 1, "只作对方");
    voucher(source, {.month = 12,
                     .pzh = 4,
                     .kjdm = "1122",
                     .fzdm1 = sourceKnown,
                     .fzdm2 = counterMissing,
                     .kjsx = 1});
    voucher(
        source,
        {.month = 12, .pzh = 5, .kjdm = "1122", .fzdm1 = newOne, .fzdm2 = sourceKnown, .kjsx = 1});
    voucher(source, {.month = 12, .pzh = 6, .kjdm = "1122", .fzdm1 = otherCase, .kjsx = 1});
    // Numbers 1 to 4 are taken in December, so the source's 4, 5 and 6 arrive as 5, 6 and 7.
    vouchers(target, 12, 4);
    const VoucherCopyOutcome o = RunVoucherCopy(request(2, 4, 6, 12, 12));
    EXPECT_EQ(o.copied, 3);
    EXPECT_EQ(amounts(target, 12),
              (Texts{"1:100", "2:200", "3:300", "4:400", "5:10", "6:10", "7:10"}));
    // Joins name, py and category into one text. The source subjects were stored without py, so
    // "ygs" for 乙公司 and "abc" for ABC must have been made when the run added them.
    auto subjectOf = [&](int64_t id) {
        return target.scalar("select mc || '/' || py || '/' || bh from fzkmGL where id = ?", {id})
            .asString();
    };
    auto line = [&](int pzh, const char* column) {
        return target
            .scalar(std::string("select ") + column +
                        " from pzGL where year = 2024 and month = 12 and pzh = ? and XhinPzh = 1",
                    {pzh})
            .asInteger();
    };
    // 4 is taken and goes to the end (5); 5 and 6 were given by then: 6 and 7.
    EXPECT_EQ(line(5, "fzdm1"), known);
    EXPECT_EQ(line(5, "fzdm2"), 0);  // a counterparty the target lacks
    EXPECT_EQ(subjectOf(line(6, "fzdm1")), "乙公司/ygs/1");
    EXPECT_EQ(line(6, "fzdm2"), known);
    EXPECT_EQ(subjectOf(line(7, "fzdm1")), "ABC/abc/1");
    // The four are 甲公司 and abc, which were there before, and the added 乙公司 and ABC. 摊销项目 and 只作对方
    // were not brought over.
    EXPECT_EQ(count(target, "select count(*) from fzkmGL"), 4);
    // Everything else of the lines travels unchanged; the target gives new ids.
    EXPECT_EQ(count(target,
                    "select count(*) from pzGL where month = 12 and pzh >= 5 and zdRen = '李四' "
                    "and zy = '摘要' and day = 8"),
              6);
    EXPECT_EQ(count(target, "select count(*) from pzGL where month = 12 and pzh >= 5 and bz = 'x'"),
              3);
}

TEST_F(CopyRun, AFailureAtTheLastLineLeavesTheTargetAsItWas) {
    // Voucher 1 needs a new subject, so the run has both a subject and lines to take back when
    // voucher 2 fails.
    voucher(source, {.pzh = 1, .kjdm = "1122", .fzdm1 = subject(source, 1, "新客户"), .kjsx = 1});
    voucher(source, {.pzh = 2});
    rawSql(target,
           "CREATE TRIGGER refuse BEFORE INSERT ON pzGL WHEN NEW.pzh = 2 AND NEW.XhinPzh = 2 "
           "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const VoucherCopyOutcome o = RunVoucherCopy(request(2, 1, 2));
    EXPECT_FALSE(o.done);
    EXPECT_TRUE(rec.anyContains("disk full"));
    // A failed run must not also report a finished copy, unlike a refusal by policy, which does
    // end with the count.
    EXPECT_FALSE(rec.anyContains("复制完毕"));
    EXPECT_EQ(count(target, "select count(*) from pzGL"), 0);
    EXPECT_EQ(count(target, "select count(*) from fzkmGL"), 0);
}

TEST_F(CopyRun, AnotherInstallationIsReadOnlyThroughCopiesAndNeverLeftForOutside) {
    OtherInstallation found;
    // The installation in use is recognised by its root folder as well as by its data folder. The
    // folder above them counts as no system, although one lies a level below.
    EXPECT_EQ(LocateCopySource(root, found), CopyFolder::ThisInstallation);
    EXPECT_EQ(LocateCopySource(data, found), CopyFolder::ThisInstallation);
    EXPECT_EQ(LocateCopySource(temp_.dir(), found), CopyFolder::NoSystem);

    const std::string other = temp_.dir() + "别处/";
    fs::create_directories(other + "sysdata");
    schema::CreateDatabase(schema::DbKind::Sys, other + "sysdata/cwSys.mdb");
    db::Database otherSys(other + "sysdata/cwSys.mdb");
    // The list of sets is data from the other installation and can hold anything: a plain name,
    // one that climbs out of the folder, an absolute path, and one whose case differs from the
    // file on disk.
    for (const char* name : {"cw7.mdb", "../x.mdb", "/tmp/x.mdb", "CW8.MDB"})
        otherSys.exec("insert into ztGL (mc, dbname, kjgs, dwmc) values (?, ?, '4222', '某单位')",
                      {std::string("账套") + name, name});
    const db::Database seven = makeSet(other + "sysdata/cw7.mdb");
    voucher(seven, {.pzh = 3, .je = 77});
    // A real set placed outside the other installation. The link made further down points to it,
    // so the refusal there is due to where the file lies and not to its content.
    fs::copy_file(other + "sysdata/cw7.mdb", temp_.dir() + "x.mdb");
    fs::copy_file(other + "sysdata/cw7.mdb", other + "sysdata/cw8.mdb");
    // Closes the connections of the test, so that the routines open these files afresh.
    db::Database::closeAll();

    ASSERT_EQ(LocateCopySource(other, found), CopyFolder::Found);
    std::vector<CopySourceSet> sets;
    ASSERT_TRUE(ReadCopySourceSets(found, sets));
    // All four entries are listed, the unusable ones too. It is CopySourceDatabase that turns a
    // name into a path and returns an empty one for a name it refuses.
    ASSERT_EQ(sets.size(), 4u);
    std::map<std::string, std::string> paths;
    for (const CopySourceSet& s : sets) paths[s.dbname] = CopySourceDatabase(found, s.dbname);
    EXPECT_EQ(fs::path(paths["cw7.mdb"]).filename(), "cw7.mdb");
    EXPECT_EQ(fs::path(paths["CW8.MDB"]).filename(), "cw8.mdb");  // ASCII case ignored
    EXPECT_EQ(paths["../x.mdb"], "");
    EXPECT_EQ(paths["/tmp/x.mdb"], "");
    // A link inside the folder that leads out of it names no source either.
    fs::create_symlink(temp_.dir() + "x.mdb", other + "sysdata/cw9.mdb");
    EXPECT_EQ(CopySourceDatabase(found, "cw9.mdb"), "");

    // The bytes are taken before the run and compared after it; together with the check for a
    // journal file, this shows that the source was not written to.
    const std::string before = bytesOf(paths["cw7.mdb"]);
    VoucherCopyRequest r = request(1, 3, 3);
    r.sourceDbName = paths["cw7.mdb"];
    EXPECT_EQ(RunVoucherCopy(r).copied, 1);
    EXPECT_EQ(amounts(target, 5), (Texts{"3:77"}));
    EXPECT_EQ(bytesOf(paths["cw7.mdb"]), before);
    EXPECT_FALSE(fs::exists(paths["cw7.mdb"] + "-journal"));
    // What the refused names stand for runs as no source.
    r.sourceDbName = paths["../x.mdb"];
    // The refused name resolved to an empty path, so the run stops with the message for having no
    // source.
    rec.shown.clear();
    RunVoucherCopy(r);
    EXPECT_EQ(rec.lastText(), "请选择一个正确的源账套！");

    // A file that is no database, or a database without the voucher tables.
    std::ofstream(other + "sysdata/cw5.mdb") << "not a database";
    // This file does open as a database and has a pzGL, but with few columns and no fzkmGL, so it
    // has to be told apart by its tables.
    db::Database bare(other + "sysdata/cw6.mdb");
    bare.open(db::OpenMode::Create);
    bare.exec("create table pzGL (id integer primary key, year, month, pzh, kjdm)");
    db::Database::closeAll();
    for (const char* name : {"cw5.mdb", "cw6.mdb"}) {
        const std::string path = CopySourceDatabase(found, name);
        ASSERT_FALSE(path.empty()) << name;
        // Read again for each file, as a source that is rejected must be left unchanged too.
        const std::string file = bytesOf(path);
        r.sourceDbName = path;
        rec.shown.clear();
        EXPECT_FALSE(RunVoucherCopy(r).done) << name;
        EXPECT_EQ(rec.lastText(), "所选的Korvel系统数据不正确，无法复制！") << name;
        EXPECT_EQ(bytesOf(path), file) << name;
    }
    // A system database that cannot be read lists no set.
    std::ofstream(other + "sysdata/cwSys.mdb", std::ios::trunc) << "garbage";
    EXPECT_FALSE(ReadCopySourceSets(found, sets));
}

TEST_F(CopyRun, ColumnsAreCopiedByTheNamesBothTablesHaveAndRefusedValuesFailTheRun) {
    // A source of another version: an extra column, no bill columns, loose types.
    const std::string path = temp_.dir() + "old.mdb";
    db::Database old(path);
    old.open(db::OpenMode::Create);
    // The columns have no types, so SQLite stores values here as they are given, text in an amount
    // column included. The last part of this test depends on that.
    old.exec(
        "create table pzGL (id integer primary key, year, month, day, pzh, XhinPzh, zy, kjdm, "
        "kjsx, fzdm1, fzdm2, jfJE, dfJE, extra)");
    old.exec("create table fzkmGL (id integer primary key, bh, mc, sx)");
    old.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, jfJE, extra) values (2024, 5, "
        "1, 1, 1, '旧版本', '1001', 5, 'x')");
    db::Database::closeAll();
    VoucherCopyRequest r = request(1, 1, 1);
    // For this kind the source is a full path, so the file need not lie in an installation at all.
    r.sourceDbName = path;
    ASSERT_EQ(RunVoucherCopy(r).copied, 1);
    // The integer 5 reads back as 5.0 because the target's column stores reals. qtxx1 and jfSL do
    // not exist in the source, so they hold what the target gives by itself: null and 0.
    EXPECT_EQ(target
                  .scalar("select zy || '|' || jfJE || '|' || ifnull(qtxx1, 'null') || '|' || "
                          "jfSL from pzGL")
                  .asString(),
              "旧版本|5.0|null|0.0");

    db::Database(path).exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, jfJE) values (2024, 5, 1, 2, "
        "1, '坏值', '1001', 'abc')");
    db::Database::closeAll();
    // Narrows the range to the bad voucher, so the refused value 'abc' is what the run meets and
    // not the number 1 taken by the first copy.
    r.firstNumber = r.lastNumber = "2";
    rec.shown.clear();
    EXPECT_FALSE(RunVoucherCopy(r).done);
    // rfind with position 0 returns 0 only if the text begins with this prefix. The rest of the
    // message is left open.
    EXPECT_EQ(rec.lastText().rfind("●错误信息：", 0), 0u);
    // The one line is that of the first, successful copy; the failed run added nothing to it.
    EXPECT_EQ(count(target, "select count(*) from pzGL"), 1);
}
