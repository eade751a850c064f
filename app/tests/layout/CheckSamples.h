#pragma once
// What the window checks' tests share: letting a shown window settle, the sample installation a
// check's self-test runs in (sysdata/ and a cw.ini, which the checks compare), a sample window's
// step that keeps Ctrl+Tab, and the offenders a check found in a sample window set against those
// its case expects.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "testsupport/TempDir.h"
#include "testsupport/ui/LayoutCheck.h"

// Lets the window settle: its show handlers, the layouts, the timers started at once.
inline void settle(int ms = 60) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A window's key step that keeps Ctrl+Tab and Ctrl+Shift+Tab from the controls of the window, as a
// window whose grid takes every key would; it lives as long as the window.
class CtrlTabKept : public QObject {
public:
    explicit CtrlTabKept(QWidget* window) : QObject(window), window_(window) {
        qApp->installEventFilter(this);
    }
    ~CtrlTabKept() override { qApp->removeEventFilter(this); }
    CtrlTabKept(const CtrlTabKept&) = delete;
    CtrlTabKept& operator=(const CtrlTabKept&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* w = qobject_cast<QWidget*>(watched);
        const auto* ke = static_cast<QKeyEvent*>(event);
        return w && w->window() == window_ &&
               (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) &&
               (ke->modifiers() & Qt::ControlModifier);
    }

private:
    QWidget* window_;
};

// An installation folder of the self-tests: sysdata/ and a cw.ini of one line.
struct SampleInstallation {
    TempDir dir;
    std::string root = dir.dir();
    std::string ini = root + "cw.ini";
    SampleInstallation() {
        std::filesystem::create_directories(root + "sysdata");
        std::ofstream(ini) << "[Params]\nFit2Screen=1\n";
    }
};

// The offenders a check found in the sample window frmSample, each "control: fault", set against
// Expected in order (Matches tells whether a found fault is the one expected); Context is shown
// when the counts differ.
inline void ExpectFoundInTheSample(
    const std::vector<LayoutOffender>& offenders, const QStringList& expected,
    const QStringList& context,
    const std::function<bool(const QString& found, const QString& expected)>& matches) {
    QStringList found;
    for (const LayoutOffender& o : offenders) {
        EXPECT_EQ(o.window, QStringLiteral("frmSample"));
        found << o.control + QStringLiteral(": ") + o.fault;
    }
    EXPECT_EQ(found.size(), expected.size()) << found.join(QLatin1Char('\n')).toStdString() << "\n"
                                             << context.join(QLatin1Char('\n')).toStdString();
    if (found.size() != expected.size()) return;
    for (int i = 0; i < found.size(); ++i)
        EXPECT_TRUE(matches(found[i], expected[i]))
            << found[i].toStdString() << "\nexpected: " << expected[i].toStdString();
}
