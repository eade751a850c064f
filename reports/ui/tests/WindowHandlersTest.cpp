// The report windows' handlers fit the events of the controls they are named after: a
// handler whose parameters do not fit is left unconnected, and its control then does
// nothing when the operator uses it.
#include <memory>

#include "ReportWindowFixture.h"
#include "reports/ui/ReportWindows.h"

namespace {

class ReportHandlers : public ReportWindowFolder {};

TEST_F(ReportHandlers, EveryHandlerFitsItsEvent) {
    addSet(1, "一号账套");
    RegisterReportWindows();
    for (const char* name : {"TfrmQtBB", "TfrmScBb", "TfrmJcBb", "TfrmFuns_List", "TfrmJcBBCopy"}) {
        std::unique_ptr<QWidget> window(vcl::createWindow(QString::fromLatin1(name)));
        ASSERT_NE(window, nullptr) << name;
        const QStringList misfits = vcl::handlerSignatureErrors(window.get());
        EXPECT_TRUE(misfits.isEmpty())
            << name << ": " << misfits.join(QStringLiteral("; ")).toStdString();
    }
}

// Each window's title bar names it, as the main window's tile or the button that opens it
// does; an empty caption would show the program file's name there, or nothing in the
// desktop's task list.
TEST_F(ReportHandlers, EachWindowShowsItsCaption) {
    addSet(1, "一号账套");
    RegisterReportWindows();
    const struct {
        const char* window;
        const char* caption;
    } cases[] = {{"TfrmQtBB", "快捷会计报表"},
                 {"TfrmScBb", "报表输出"},
                 {"TfrmJcBb", "报表设计"},
                 {"TfrmJcBBCopy", "导入报表设计[定义]表"},
                 {"TfrmFuns_List", "财务公式一览表"}};
    for (const auto& c : cases) {
        std::unique_ptr<QWidget> window(vcl::createWindow(QString::fromLatin1(c.window)));
        ASSERT_NE(window, nullptr) << c.window;
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.caption)) << c.window;
    }
}

}  // namespace
