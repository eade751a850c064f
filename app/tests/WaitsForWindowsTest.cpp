// A test's wait for a window (onModal) that no window answered is left behind when the test
// ends. Run as one program, as a developer runs a whole test binary, the next test's window
// must not be taken for it: the wait would act on it with references into a test long gone
// (this once wrote into a later test's stack and crashed it). ctest runs each test alone, so
// the pair is run in a program of its own.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>

#include "platform/vcl/Application.h"
#include "testsupport/ui/InstallFolder.h"

namespace {

const char* const kPairVariable = "KORVEL_LEFT_WAIT_PAIR";

bool runAsPair() { return qEnvironmentVariableIsSet(kPairVariable); }

int actsOfTheLeftWait = 0;

}  // namespace

TEST(LeftWait, AWaitForAWindowThatNeverComes) {
    if (!runAsPair()) GTEST_SKIP() << "run in a program of its own by LeftWait.EndsWithItsTest";
    vcl::ensureApplication();
    onModal([](QWidget*) { ++actsOfTheLeftWait; });
}

TEST(LeftWait, TheNextTestsBoxIsNotTakenForIt) {
    if (!runAsPair()) GTEST_SKIP() << "run in a program of its own by LeftWait.EndsWithItsTest";
    vcl::ensureApplication();
    QDialog box;
    QTimer::singleShot(300, &box, &QDialog::reject);
    box.exec();
    EXPECT_EQ(actsOfTheLeftWait, 0);
}

TEST(LeftWait, EndsWithItsTest) {
    if (runAsPair()) GTEST_SKIP();
    vcl::ensureApplication();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPairVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=LeftWait.AWaitForAWindowThatNeverComes:"
                                  "LeftWait.TheNextTestsBoxIsNotTakenForIt")});
    ASSERT_TRUE(program.waitForFinished(60000));
    const QString output = QString::fromUtf8(program.readAll());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 2 tests"))) << output.toStdString();
}
