// The run: its refusals, the old-file check before anything is written, a failing stage
// that ends only its set, the copies of reports and covers, the message queue per set.
#include <fstream>
#include <sstream>

#include "ExportFixture.h"
#include "printexport/fullexport/CoverForms.h"
#include "printexport/fullexport/ExportCopies.h"

namespace {

// An unset or empty variable falls back to the working directory, which then has to be the source
// root, because installCovers reads data/covers below it.
std::string sourceDir() {
    const char* s = std::getenv("KORVEL_SOURCE_DIR");
    return s && *s ? s : ".";
}

class ExportRun : public ExportTest {
protected:
    // A set with one voucher on 1001 in March.
    int64_t bookedSet(const std::string& name) {
        // The voucher balances, 8 debit on 6602 against 8 credit on 1001, so both accounts have
        // movements and each gets a ledger sheet.
        const int64_t id = addSet(name);
        account(id, "1001", "库存现金", 1, true, 0);
        account(id, "6602", "管理费用", 1, true, 0);
        line(id, {.month = 3, .zy = "付", .kjdm = "6602", .jf = 8});
        line(id, {.month = 3, .xh = 2, .zy = "付", .kjdm = "1001", .df = 8});
        return id;
    }
    void installCovers() {
        for (const CoverTemplate& c : CoverTemplates()) {
            // The first nine bytes of the template name are also the name of its text file. substr
            // counts bytes, so a template name must begin with nine single-byte characters for
            // this to hold.
            const std::string stem = std::string(c.templateName).substr(0, 9);
            std::ifstream in(sourceDir() + "/data/covers/" + stem + ".txt", std::ios::binary);
            ASSERT_TRUE(in) << stem;
            std::ostringstream text;
            text << in.rdbuf();
            MakeCoverWorkbook(text.str())->saveAs(SysDataDir + c.templateName);
        }
    }
};

// Each case spoils a request that would otherwise run, and must give exactly one message and leave
// the folder empty.
TEST_F(ExportRun, RefusalsWriteNothing) {
    const int64_t a = bookedSet("甲");
    struct Case {
        const char* what;
        std::function<void(FullExportRequest&)> change;
        // Null leaves the wording open; the number of messages is still checked.
        const char* message;
    };
    // The pasted month begins with a valid 1, so a reader that stopped at the first non-digit
    // would let it through. Months 5 and 4 show that the lower limit for the last month is the
    // first month, hence 5 to 12 in the message. With folder and year both missing, the folder
    // message shows that the folder is checked first.
    const std::vector<Case> cases = {
        {"pasted first month", [](FullExportRequest& r) { r.month1 = "1) or (1=1"; },
         "起始月为非法数值,请检查!"},
        {"last month before the first",
         [](FullExportRequest& r) { r.month1 = "5", r.month2 = "4"; },
         "[终止月]越界，应在：[5]与[12]之间！"},
        {"year of three digits", [](FullExportRequest& r) { r.year = "202"; }, nullptr},
        {"no folder", [](FullExportRequest& r) { r.folder.clear(); }, "请选择导出所在的文件夹"},
        {"no folder and no year",
         [](FullExportRequest& r) {
             r.folder.clear();
             r.year.clear();
         },
         "请选择导出所在的文件夹"},
        {"no set", [](FullExportRequest& r) { r.sets.clear(); }, "请选择账套"},
        {"no item", [](FullExportRequest& r) { r.PZ = r.ZZ = false; }, "请选择要导出的项目"},
    };
    for (const Case& c : cases) {
        rec.shown.clear();
        FullExportRequest r = request({{a, "甲"}});
        // Ticked before the change is applied, so that the other cases get past the item check and
        // "no item" has something to clear.
        r.PZ = r.ZZ = true;
        c.change(r);
        EXPECT_EQ(RunFullExport(r, window), FullExportResult::Refused) << c.what;
        // Has to be fatal, because the next check reads shown[0].
        ASSERT_EQ(rec.shown.size(), 1u) << c.what;
        if (c.message) {
            EXPECT_EQ(rec.shown[0].text, c.message) << c.what;
        }
        EXPECT_TRUE(std::filesystem::is_empty(out)) << c.what;
    }
}

TEST_F(ExportRun, AnOldWorkbookOfAnyTickedSetStopsTheRunBeforeWriting) {
    const int64_t a = bookedSet("甲");
    const int64_t b = bookedSet("乙");
    // The old file belongs to the second set and the second item. If the check ran set by set, the
    // two workbooks of 甲 would already be written when it was found, and the exists checks below
    // would fail.
    std::ofstream(out + "乙_2024_总账.xlsx") << "old";
    FullExportRequest r = request({{a, "甲"}, {b, "乙"}});
    r.PZ = r.ZZ = true;
    EXPECT_EQ(RunFullExport(r, window), FullExportResult::Refused);
    EXPECT_EQ(lastMessage(), "存在一个旧的同名文件：\n\n" + out +
                                 "乙_2024_总账.xlsx\n\n请先把该旧文件移开或删除，然后再导出！");
    EXPECT_FALSE(exists("甲_2024_凭证.xlsx"));
    EXPECT_FALSE(exists("甲_2024_总账.xlsx"));
    std::ifstream old(out + "乙_2024_总账.xlsx");
    std::string text;
    old >> text;
    // The refusal must also leave the old file's content alone.
    EXPECT_EQ(text, "old");
}

TEST_F(ExportRun, AFailingStageEndsOnlyItsSetAndIsNamed) {
    const int64_t a = bookedSet("甲");
    const int64_t b = bookedSet("乙");
    set(a).exec("drop table kjkmGL");  // the general ledger of 甲 cannot list its accounts
    FullExportRequest r = request({{a, "甲"}, {b, "乙"}});
    r.ZZ = true;
    r.mode = 4;
    r.MX1 = true;  // would fail as well, were it run after the failed stage
    EXPECT_EQ(RunFullExport(r, window), FullExportResult::DoneWithErrors);
    EXPECT_FALSE(exists("甲_2024_总账.xlsx"));
    EXPECT_FALSE(exists("甲_2024_明细账（三栏）.xlsx"));
    EXPECT_TRUE(exists("乙_2024_总账.xlsx"));
    EXPECT_TRUE(exists("乙_2024_明细账（三栏）.xlsx"));
    // One entry, although 明细账（三栏） of 甲 would fail on the missing table too: the first failure ends
    // the set, so that stage is never tried.
    ASSERT_EQ(LastExportFailures().size(), 1u);
    // rfind with position 0 matches at the start only. The database's own error text follows the
    // prefix and is deliberately left open.
    EXPECT_EQ(LastExportFailures()[0].rfind("【甲】总账：", 0), 0u) << LastExportFailures()[0];
    EXPECT_EQ(lastMessage().rfind("导出完毕，但以下项目没有导出：\n\n【甲】总账：", 0), 0u)
        << lastMessage();
    // 乙's workbook is whole: the index and its two account sheets.
    auto book乙 = book("乙_2024_总账.xlsx");
    EXPECT_EQ(book乙->sheet(1).value(5, 3), "1001 库存现金");
    EXPECT_EQ(book乙->sheet(1).value(6, 3), "6602 管理费用");
}

TEST_F(ExportRun, MissingDatabaseSkipsTheSetAndTheQueueRunsOncePerSet) {
    const int64_t a = bookedSet("甲");
    const int64_t b = bookedSet("乙");
    const int64_t c = bookedSet("丙");
    // Connections are closed before the file is removed; one left open could keep the database of
    // 乙 usable after its file is gone.
    db::Database::closeAll();
    std::filesystem::remove(SysDataDir + "cw" + std::to_string(b) + ".mdb");
    FullExportRequest r = request({{a, "甲"}, {b, "乙"}, {c, "丙"}});
    r.PZ = true;
    RunFullExport(r, window);
    EXPECT_TRUE(exists("甲_2024_凭证.xlsx"));
    EXPECT_FALSE(exists("乙_2024_凭证.xlsx"));
    EXPECT_TRUE(exists("丙_2024_凭证.xlsx"));
    // The queue is also run for 乙, whose database is missing, while the stage labels below count
    // only two sets: 乙 is skipped before its voucher stage begins.
    EXPECT_EQ(window.processed, 3);
    EXPECT_EQ(window.stageLabels, (std::vector<std::string>{"凭证进程", "凭证进程"}));

    ExportDemoMode = true;
    window.processed = 0;
    // The folder must be emptied, or the old-file check would refuse the second run and the count
    // of 0 would prove nothing about demo mode.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    RunFullExport(r, window);
    EXPECT_EQ(window.processed, 0);
    ExportDemoMode = false;
}

// A run with covers ticked needs no set and ends as CoversOnly. The second run meets the copies of
// the first: it neither refuses because of them, as it does for old ledger workbooks, nor writes
// over them.
TEST_F(ExportRun, CoversAloneTwiceKeepTheFirstCopies) {
    installCovers();
    FullExportRequest r = request({});
    r.FM = true;
    EXPECT_EQ(RunFullExport(r, window), FullExportResult::CoversOnly);
    EXPECT_EQ(lastMessage(), "封面导出完毕！");
    for (const CoverTemplate& c : CoverTemplates()) EXPECT_TRUE(exists(c.copyName)) << c.copyName;
    EXPECT_EQ(book("_账簿_启用页.xlsx")->sheet(1).value(3, 2), "账簿启用及经管人员一览表");
    EXPECT_EQ(book("_凭证_封面.xlsx")->sheet(1).value(3, 2), "会 计 凭 证 封 面");
    // Replaces one copy with a text that no cover could contain, so a rewritten file would be
    // noticed.
    std::ofstream(out + "_报表_封面.xlsx") << "mine";
    EXPECT_EQ(RunFullExport(r, window), FullExportResult::CoversOnly);
    EXPECT_EQ(lastMessage(), "封面导出完毕！");
    std::ifstream kept(out + "_报表_封面.xlsx");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "mine");
}

TEST_F(ExportRun, CoversAloneNeedNoYearOrMonths) {
    installCovers();
    struct Case {
        const char *year, *month1, *month2;
    };
    // Empty texts, texts that are no numbers, and months in reverse order: with a set to export,
    // such values lead to a refusal.
    for (const Case& c : std::vector<Case>{{"", "", ""}, {"20x4", "0", "13"}, {"1", "9", "2"}}) {
        // Covers already in the folder are kept, so without this the copies of the previous case
        // would satisfy the checks of the next one.
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        rec.shown.clear();
        FullExportRequest r = request({});
        r.FM = true;
        r.year = c.year;
        r.month1 = c.month1;
        r.month2 = c.month2;
        EXPECT_EQ(RunFullExport(r, window), FullExportResult::CoversOnly) << c.year;
        ASSERT_EQ(rec.shown.size(), 1u) << c.year << ": " << lastMessage();
        EXPECT_EQ(lastMessage(), "封面导出完毕！");
        for (const CoverTemplate& t : CoverTemplates())
            EXPECT_TRUE(exists(t.copyName)) << t.copyName;
    }
    // Without a folder the folder is asked for first.
    FullExportRequest r = request({});
    // The year is missing as well, yet the folder message is expected, the same order as in a run
    // with sets.
    r.FM = true;
    r.year.clear();
    r.folder.clear();
    EXPECT_EQ(RunFullExport(r, window), FullExportResult::Refused);
    EXPECT_EQ(lastMessage(), "请选择导出所在的文件夹");
}

TEST_F(ExportRun, ReportCopiesOfTheSetYearAndMonthsOnly) {
    // Ids 1 and 12 begin alike, so matching a name by the bare digit 1 would also pick up the
    // reports of set 12. The content is id * 100 + month, which tells the sources apart: set 3 in
    // May holds 305.
    for (int id : {1, 3, 12})
        for (int m = 1; m <= 12; ++m) {
            char name[64];
            std::snprintf(name, sizeof name, "报表_帐套%d_2024%02d.xlsx", id, m);
            std::ofstream(ReportDir + name) << id * 100 + m;
        }
    std::ofstream(ReportDir + "报表_帐套3_2023.xlsx") << "other year";
    // CopyReportWorkbooks is called without RunFullExport here, so the globals it depends on are
    // filled by hand.
    ExportFolder = out;
    ExportYearText = "2024";
    ExportMonth1 = 4;
    ExportMonth2 = 6;
    ExportSetId = 3;
    // Unlike the covers, a report copy from an earlier export is replaced; the 305 read at the end
    // shows it.
    std::ofstream(out + "报表_帐套3_202405.xlsx") << "earlier copy";
    CopyReportWorkbooks(window);
    ExportSetId = 1;
    CopyReportWorkbooks(window);
    std::vector<std::string> copied;
    for (const auto& e : std::filesystem::directory_iterator(out))
        copied.push_back(e.path().filename().string());
    // A directory iterator gives no particular order, so the names are sorted before they are
    // compared.
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied,
              (std::vector<std::string>{"报表_帐套1_202404.xlsx", "报表_帐套1_202405.xlsx",
                                        "报表_帐套1_202406.xlsx", "报表_帐套3_202404.xlsx",
                                        "报表_帐套3_202405.xlsx", "报表_帐套3_202406.xlsx"}));
    std::ifstream replaced(out + "报表_帐套3_202405.xlsx");
    std::string text;
    replaced >> text;
    EXPECT_EQ(text, "305");
}

TEST_F(ExportRun, AReportCopyThatFailsIsReported) {
    const int64_t a = bookedSet("甲");
    std::ofstream(ReportDir + "报表_帐套" + std::to_string(a) + "_202403.xlsx") << "r";
    // A folder where the copy should go: the copy cannot replace it.
    std::filesystem::create_directories(out + "报表_帐套" + std::to_string(a) + "_202403.xlsx");
    FullExportRequest r = request({{a, "甲"}});
    r.BB = true;
    // The copy error must not escape as an exception: the run finishes, and the failure is listed
    // under the set's name.
    EXPECT_EQ(RunFullExport(r, window), FullExportResult::DoneWithErrors);
    EXPECT_NE(lastMessage().find("【甲】报表：以下报表没有复制："), std::string::npos)
        << lastMessage();
}

}  // namespace
