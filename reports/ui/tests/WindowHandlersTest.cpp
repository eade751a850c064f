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
    for (const char* name : {"TfrmQtBB", "TfrmScBb"}) {
        std::unique_ptr<QWidget> window(vcl::createWindow(QString::fromLatin1(name)));
        ASSERT_NE(window, nullptr) << name;
        const QStringList misfits = vcl::handlerSignatureErrors(window.get());
        EXPECT_TRUE(misfits.isEmpty())
            << name << ": " << misfits.join(QStringLiteral("; ")).toStdString();
    }
}

}  // namespace
