// The export of a workbook of the window's own: the folder check, the safe file name,
// and a failed write that leaves the earlier file whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "analysis/AnalysisExport.h"
#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "platform/base/MessageSink.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

namespace {

// Points the export code at a temporary directory tree and captures its messages, so the tests can
// check the chosen paths, the message texts and the files on disk. SetUp redirects two globals,
// SysDataDir and the folder browser, and TearDown puts them back so that later tests do not
// inherit them.
class AnalysisExportTest : public ::testing::Test {
protected:
    TempDir dir;
    RecordingSink rec;
    // Declared after rec, so it is destroyed first and never outlives the sink it refers to.
    ScopedMessageSink scope{rec};
    std::string saved = SysDataDir;
    std::string picked;
    void SetUp() override {
        std::filesystem::create_directories(dir.dir() + "sysdata");
        std::filesystem::create_directories(dir.dir() + "out");
        SysDataDir = dir.dir() + "sysdata/";
        picked = dir.dir() + "out";
        // The lambda reads picked when called, so a test changes the answer by assigning picked.
        // It captures this, hence the reset in TearDown.
        SetFolderBrowser([this](const std::string&) { return picked; });
    }
    void TearDown() override {
        SetFolderBrowser({});
        SysDataDir = saved;
    }
    std::string lastMessage() const { return rec.shown.empty() ? "" : rec.shown.back().text; }
};

TEST_F(AnalysisExportTest, FolderAndNameAreCheckedBeforeAnythingIsWritten) {
    struct Case {
        std::string folder, title, path, message;
    };
    const std::string out = dir.dir() + "out/";
    // "/" and ":" become "_" and .xls becomes .xlsx. SYSDATA is refused although only its case
    // differs; an empty pick yields an empty path and no message.
    for (const Case& c : {Case{"out", "甲/乙:丙_2024年3月_科目交叉查询表.xls",
                               out + "甲_乙_丙_2024年3月_科目交叉查询表.xlsx", ""},
                          Case{"SYSDATA", "x.xls", "", "请不要将数据导到系统所在文件夹！"},
                          Case{"sysdata", "x.xls", "", "请不要将数据导到系统所在文件夹！"},
                          Case{"", "x.xls", "", ""}}) {
        // Without this, the last case would still see the refusal before it.
        rec.shown.clear();
        picked = c.folder.empty() ? "" : dir.dir() + c.folder;
        EXPECT_EQ(ChooseAnalysisExportPath(c.title), c.path) << c.folder;
        EXPECT_EQ(lastMessage(), c.message) << c.folder;
    }
}

TEST_F(AnalysisExportTest, AFailedWriteKeepsTheOldFile) {
    const std::string path = dir.dir() + "out/old.xlsx";
    {
        auto book = wb::Workbook::create();
        book->activeSheet().setValue(1, 1, "旧内容");
        book->saveAs(path);
    }
    EXPECT_FALSE(ExportFreshWorkbook(path, [](wb::Worksheet& ws) {
        ws.setValue(1, 1, "新内容");
        // Thrown after a cell is set, so the export fails midway.
        throw wb::WorkbookError("写入中断");
    }));
    EXPECT_EQ(lastMessage(), "导出失败！");
    EXPECT_EQ(wb::Workbook::open(path)->activeSheet().value(1, 1), "旧内容");

    EXPECT_TRUE(ExportFreshWorkbook(path, [](wb::Worksheet& ws) { ws.setValue(2, 2, "新内容"); }));
    EXPECT_EQ(lastMessage(), "导出完毕！");
    auto book = wb::Workbook::open(path);
    EXPECT_EQ(book->activeSheet().value(2, 2), "新内容");
    // An empty cell here shows that the export replaces the old workbook instead of adding to it.
    EXPECT_EQ(book->activeSheet().value(1, 1), "");
}

}  // namespace
