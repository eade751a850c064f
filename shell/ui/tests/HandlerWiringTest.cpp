// The shell's windows reach their handlers by name alone: a handler named after a
// control's event that takes other arguments than the event hands over is never
// connected, and its control then silently does nothing.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

#include "LauncherFixture.h"
#include "platform/vcl/Forms.h"
#include "shell/ui/MyLogin.h"
#include "shell/ui/MyLoginAdm.h"
#include "shell/ui/MyLoginPwd.h"
#include "shell/ui/MyMain.h"
#include "shell/ui/WindowServices.h"

namespace {

// Each window is built for real and handed to vcl::handlerSignatureErrors, whose list of misfits
// must be empty. ASSERT_NE ends the test at a window that cannot be made, while the EXPECT after
// it lets the loop go on, so one run reports the misfits of all the windows.
TEST_F(LauncherFolder, EveryHandlerNamedAfterAControlsEventTakesWhatTheEventHandsOver) {
    RegisterShellWindows();
    struct Case {
        const char* window;
        std::function<QWidget*()> make;
    };
    // These windows are made through their registered names, which is why RegisterShellWindows
    // runs before the loop. The pointer is captured by value and stays valid because it points to
    // a string literal.
    auto registered = [](const char* name) {
        return [name] { return vcl::createWindow(QString::fromLatin1(name)); };
    };
    // The table holds factories, not windows, so each window is created in its own turn and
    // destroyed before the next one.
    const Case cases[] = {
        {"TfrmMain", [] { return new TfrmMain; }},
        {"TfrmLogin", [] { return new TfrmLogin; }},
        {"TfrmLoginAdm", [] { return new TfrmLoginAdm; }},
        {"TfrmUserQX", [] { return new TfrmUserQX; }},
        {"TfrmLoginPwd", [] { return new TfrmLoginPwd; }},
        {"TfrmSelect2", registered("TfrmSelect2")},
        {"TfrmSelectKm2", registered("TfrmSelectKm2")},
        {"TfrmPzSr_addFzkm", registered("TfrmPzSr_addFzkm")},
        {"TfrmCalc", registered("TfrmCalc")},
        {"TfrmParams", registered("TfrmParams")},
        {"TfrmPdfPreview", registered("TfrmPdfPreview")},
        {"TfrmZt_search", registered("TfrmZt_search")},
        {"TfrmDspYE", registered("TfrmDspYE")},
        {"TfrmHelp", registered("TfrmHelp")},
        {"TfrmProgress", registered("TfrmProgress")},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> window(c.make());
        ASSERT_NE(window, nullptr) << c.window;
        const QStringList misfits = vcl::handlerSignatureErrors(window.get());
        EXPECT_TRUE(misfits.isEmpty())
            << c.window << ": " << misfits.join(QStringLiteral("; ")).toStdString();
    }
}

}  // namespace
