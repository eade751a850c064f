// The busy cursor of a grid export: shown while the workbook is written, the normal cursor
// back before every message the export shows (the replace question, the failure, the
// completion).
#include <QtGui/QCursor>
#include <filesystem>

#include "BooksWindowFixture.h"
#include "books/ui/MyScZz2.h"
#include "platform/vcl/Controls.h"

namespace {

// Records each message with the cursor the application shows while it is up.
class CursorAtMessages : public RecordingSink {
public:
    std::vector<Qt::CursorShape> cursors;
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override {
        const QCursor* override = QApplication::overrideCursor();
        cursors.push_back(override ? override->shape() : Qt::ArrowCursor);
        return RecordingSink::show(title, text, buttons);
    }
};

TEST_F(BooksWindowTest, TheCursorIsNormalWhileTheExportsMessagesAreUp) {
    db::Database d = addSet({.mc = "甲账套", .fax = "default"});
    account(d, "1001", "库存现金");
    line(d, {.month = 3, .day = 2, .pzh = 1, .zy = "收款", .kjdm = "1001", .jfJE = 500});
    // The program's busy cursor: the application's override cursor.
    SetBusyCursorHandler([](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    CursorAtMessages seen;
    ScopedMessageSink scoped(seen);
    TfrmScZz2 w;
    ASSERT_TRUE(showActive(w));
    w.chkLstKjdm->setCurrentRow(itemOf(w.chkLstKjdm, "1001"));
    w.chkLstKjdmClick();
    const std::string file = exportFolder + "/甲账套_总分类账_1001库存现金.xlsx";

    w.btnToXLS->click();  // a new file: written, then the completion
    ASSERT_TRUE(std::filesystem::exists(file));
    w.btnToXLS->click();  // the file is there: the question, Yes, the completion
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);  // a folder in its place: Yes, then the failure
    w.btnToXLS->click();

    std::vector<std::string> starts;
    for (const auto& shown : seen.shown) starts.push_back(shown.text.substr(0, 12));
    EXPECT_EQ(starts, (std::vector<std::string>{"导出完毕", "文件已经", "导出完毕", "文件已经",
                                                "导出失败"}));
    EXPECT_EQ(seen.cursors, std::vector<Qt::CursorShape>(5, Qt::ArrowCursor));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetBusyCursorHandler({});
}

}  // namespace
