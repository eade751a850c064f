// The gestures the window tests share stop a test that cannot go on, and say why: a window that
// cannot become the active one makes showActive fail, naming that window, once its few seconds
// are up, rather than hold the test or let it type into another window.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <string>

#include "TestMain.h"

namespace {

// A window whose showing comes to nothing: it never reaches the screen.
class NeverShown : public QWidget {
public:
    void setVisible(bool) override {}
};

}  // namespace

TEST(ShowActive, AWindowThatNeverComesFailsNamingItInItsTime) {
    vcl::ensureApplication();
    NeverShown w;
    w.setObjectName(QStringLiteral("frmStuck"));
    w.setWindowTitle(QStringLiteral("样本"));
    QElapsedTimer timer;
    timer.start();
    const testing::AssertionResult active = showActive(w);
    const qint64 ms = timer.elapsed();
    ASSERT_FALSE(active);
    const std::string message = active.message();
    EXPECT_NE(message.find("the window frmStuck \"样本\" did not become the active one (it is not "
                           "on show)"),
              std::string::npos)
        << message;
    // About its time limit (ten seconds), not for ever.
    EXPECT_GE(ms, 9000);
    EXPECT_LT(ms, 15000);
}
