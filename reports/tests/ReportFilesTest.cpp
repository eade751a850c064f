// The files of the quick-report shelf and of the generated reports: names, listing and the
// names that would leave their folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/MyPubStatus.h"
#include "reports/GeneratedReports.h"
#include "reports/QuickReports.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

namespace {

// Points the two report folders at a temporary directory and collects the messages. The folder
// globals end in a slash because file names are appended to them directly; the old values return
// in TearDown, so other tests see their own folders.
class ReportFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir.mkdir("快捷报表");
        dir.mkdir("报表");
        savedQuick = QuickReportDir;
        savedReports = ReportDir;
        QuickReportDir = dir.file("快捷报表/");
        ReportDir = dir.file("报表/");
    }
    void TearDown() override {
        QuickReportDir = savedQuick;
        ReportDir = savedReports;
    }
    TempDir dir;
    RecordingSink sink;
    // Declared after sink, which it refers to, and therefore destroyed before it.
    ScopedMessageSink scope{sink};
    std::string savedQuick, savedReports;
};

}  // namespace

// Two steps are tested apart. QuickReportFileName only tidies: it trims, lowers the Latin letters
// and makes ".xls" or no ending into ".xlsx", so abc passes here. CheckQuickReportName then judges
// the prefix, the path characters and duplicates.
TEST_F(ReportFiles, QuickReportNamesAreCheckedBeforeAnythingIsWritten) {
    struct Case {
        const char* typed;
        const char* file;  // the name it becomes
    } names[] = {
        {"快捷表_Cash", "快捷表_cash.xlsx"},
        {"  快捷表_A.XLSX ", "快捷表_a.xlsx"},
        {"快捷表_b.xls", "快捷表_b.xlsx"},
        {"abc", "abc.xlsx"},
        {"快捷表_", ""},
        {"   ", ""},
    };
    for (const Case& c : names) EXPECT_EQ(QuickReportFileName(c.typed), c.file) << c.typed;

    // The file on disk for the duplicate rows; the listed name exists only in the list passed in,
    // so each source of duplicates is tested by itself.
    dir.write("快捷报表/快捷表_x.xlsx", "x");
    struct Refusal {
        const char* name;
        const char* message;  // nullptr: accepted
    } refusals[] = {
        {"快捷表_new.xlsx", nullptr},
        {"abc.xlsx", "你所起的文件名字不符合要求！\r\r文件名必须以    快捷表_    几个字开头！"},
        {"快捷表_../x.xlsx", "文件名中不能含有 /、\\ 或 ..，\r请另起文件名！"},
        {"快捷表_a/b.xlsx", "文件名中不能含有 /、\\ 或 ..，\r请另起文件名！"},
        {"快捷表_a\\b.xlsx", "文件名中不能含有 /、\\ 或 ..，\r请另起文件名！"},
        {"快捷表_x.xlsx", "文件夹中已经存在同名文件，不能重名！\r请另起文件名！"},
        {"快捷表_X.XLSX", "文件夹中已经存在同名文件，不能重名！\r请另起文件名！"},
        {"快捷表_listed.xlsx", "文件夹中已经存在同名文件，不能重名！\r请另起文件名！"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        sink.shown.clear();
        // The check returns true for a refusal. The list entry ends in a blank and must match all
        // the same.
        EXPECT_EQ(CheckQuickReportName(r.name, {"快捷表_listed.xlsx "}), r.message != nullptr);
        EXPECT_EQ(sink.lastText(), r.message ? r.message : "");
    }
    // Creating refuses such a name by itself, without relying on the caller to have checked it.
    EXPECT_FALSE(CreateQuickReport("快捷表_../escape.xlsx"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("escape.xlsx")));
}

// The prefix may stand anywhere in the name and the ending in either case, but a text file, a
// workbook without the prefix and a folder named like a workbook are left out. The result is
// sorted.
TEST_F(ReportFiles, TheShelfListsWorkbooksHoldingThePrefix) {
    for (const char* name :
         {"快捷表_b.xlsx", "副本快捷表_x.xls", "快捷表_A.XLSX", "abc.xlsx", "快捷表_c.txt"})
        dir.write(std::string("快捷报表/") + name, "x");
    dir.mkdir("快捷报表/快捷表_folder.xlsx");
    EXPECT_EQ(ListQuickReports(),
              (std::vector<std::string>{"副本快捷表_x.xls", "快捷表_A.XLSX", "快捷表_b.xlsx"}));
}

TEST_F(ReportFiles, MonthReportsOfOneSetOnly) {
    // The month is padded to two digits, so that names sort by time within a set.
    EXPECT_EQ(MonthReportPath(1, 2024, 3), ReportDir + "报表_帐套1_202403.xlsx");
    EXPECT_EQ(MonthReportPath(11, 2007, 12), ReportDir + "报表_帐套11_200712.xlsx");
    // Set 1 is a prefix of set 11, so the underscore after the number must be matched too; 报表_帐套1x
    // belongs to neither.
    for (const char* name : {"报表_帐套1_200712.xlsx", "报表_帐套1_200701.xls",
                             "报表_帐套11_200701.xlsx", "报表_帐套1x.xlsx"})
        dir.write(std::string("报表/") + name, "x");
    EXPECT_EQ(GeneratedReportNames(1),
              (std::vector<std::string>{"报表_帐套1_200701.xls", "报表_帐套1_200712.xlsx"}));
    EXPECT_EQ(GeneratedReportNames(11), (std::vector<std::string>{"报表_帐套11_200701.xlsx"}));
    EXPECT_TRUE(DeleteGeneratedReport("报表_帐套1_200712.xlsx"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("报表/报表_帐套1_200712.xlsx")));
    // The file exists one level up, so the refusal below is due to the name and the file must
    // survive it.
    dir.write("outside.xlsx", "x");
    EXPECT_FALSE(DeleteGeneratedReport("../outside.xlsx"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("outside.xlsx")));
}
