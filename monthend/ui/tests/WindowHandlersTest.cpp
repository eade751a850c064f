// The month-end windows' handlers fit the events of the controls they are named after: a
// handler whose parameters do not fit is left unconnected, and its control then does
// nothing when the operator uses it.
#include <memory>

#include "RuleWindowFixture.h"
#include "monthend/ui/MonthEndWindows.h"

namespace {

class MonthEndHandlers : public RuleWindows {};

TEST_F(MonthEndHandlers, EveryHandlerFitsItsEvent) {
    createSet("测试账套");
    RegisterMonthEndWindows();
    for (const char* name : {"TfrmJcAutoPz", "TfrmJcAutoPz_set", "TfrmJcAutoPz_copy", "TfrmPzQm"}) {
        std::unique_ptr<QWidget> window(vcl::createWindow(QString::fromLatin1(name)));
        ASSERT_NE(window, nullptr) << name;
        const QStringList misfits = vcl::handlerSignatureErrors(window.get());
        EXPECT_TRUE(misfits.isEmpty())
            << name << ": " << misfits.join(QStringLiteral("; ")).toStdString();
    }
}

}  // namespace
