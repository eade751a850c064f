// The files of the demonstration's output scenes: which names the export folder's clean-up
// takes, that it leaves everything else there alone, and the shelf look-up that ignores the
// case of ASCII letters only.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/MyPubStatus.h"
#include "testsupport/TempDir.h"
#include "tools/DemoFiles.h"

namespace {

TEST(DemoFiles, TheCleanUpTakesTheDemoSetsExportsAndReportCopiesOnly) {
    struct Case {
        const char* name;
        bool taken;
    } cases[] = {
        {"Korvel财务自演示账套_2024_凭证.xlsx", true},
        {"Korvel财务自演示账套_2024_日记账.XLSX", true},
        {"Korvel财务自演示账套_old.xls", true},
        {"报表_帐套3_202403.xlsx", true},
        {"报表_x.xls", true},
        {"报表_帐套3_202403.xlsx.bak", false},
        {"报表.xlsx", false},
        {"月报表_帐套3.xlsx", false},
        {"Korvel财务自演示账套.xlsx", false},            // no "_": not an export of the set
        {"korvel财务自演示账套_2024_凭证.xlsx", false},  // another set's name
        {"甲公司_2024_凭证.xlsx", false},
        {"Korvel财务自演示账套_2024_凭证.pdf", false},
        {"_报表_封面.xlsx", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsDemoExportFileName(c.name), c.taken) << c.name;
}

TEST(DemoFiles, TheCleanUpLeavesOtherFilesAndSubFoldersStanding) {
    TempDir dir;
    dir.write("Korvel财务自演示账套_2024_总账.xlsx", "x");
    dir.write("报表_帐套9_202401.xlsx", "x");
    dir.write("我的表.xlsx", "keep");
    dir.write("报表_sub.xlsx/inner.xlsx", "keep");  // a folder named like a report copy
    EXPECT_EQ(ClearDemoExports(dir.dir()), 2);
    namespace fs = std::filesystem;
    EXPECT_FALSE(fs::exists(dir.file("Korvel财务自演示账套_2024_总账.xlsx")));
    EXPECT_FALSE(fs::exists(dir.file("报表_帐套9_202401.xlsx")));
    EXPECT_EQ(dir.read("我的表.xlsx"), "keep");
    EXPECT_EQ(dir.read("报表_sub.xlsx/inner.xlsx"), "keep");
    EXPECT_EQ(ClearDemoExports(dir.file("missing/")), 0);
}

TEST(DemoFiles, TheExportFolderIsMadeInsideTheOtherFolder) {
    TempDir dir;
    const std::string kept = OtherDir;
    OtherDir = dir.path();  // without its slash, as a hand-set path may be
    EXPECT_EQ(DemoExportFolder(), dir.dir() + "演示导出/");
    EXPECT_TRUE(MakeDemoExportFolder());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("演示导出")));
    EXPECT_TRUE(MakeDemoExportFolder());  // there already
    OtherDir = kept;
}

TEST(DemoFiles, TheShelfLookUpIgnoresTheCaseOfAsciiLettersOnly) {
    const std::vector<std::string> shelf = {"快捷表_a.xlsx", "快捷表_korvel财务自演示报表.xlsx",
                                            "快捷表_KORVEL财务自演示报表.xlsx"};
    EXPECT_EQ(FindNameIgnoringAsciiCase(shelf, "快捷表_Korvel财务自演示报表.xlsx"),
              "快捷表_korvel财务自演示报表.xlsx");
    EXPECT_EQ(FindNameIgnoringAsciiCase(shelf, "快捷表_Korvel财务自演示报表.XLSX"),
              "快捷表_korvel财务自演示报表.xlsx");
    EXPECT_EQ(FindNameIgnoringAsciiCase(shelf, "快捷表_Korvel财务自演示报表.xls"), "");
    EXPECT_EQ(FindNameIgnoringAsciiCase({}, "快捷表_a.xlsx"), "");
}

}  // namespace
