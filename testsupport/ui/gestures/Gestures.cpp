#include "testsupport/ui/gestures/Gestures.h"

#include <QtGui/qpa/qwindowsysteminterface.h>
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <iterator>
#include <utility>

bool IsActiveWindow(const QWidget* window) {
    // QWindow::isActive counts a dialog active while its owner has the keyboard: the keys would
    // still go to the owner, which its modal dialog blocks.
    return window && window->windowHandle() &&
           QGuiApplication::focusWindow() == window->windowHandle() &&
           QApplication::activeWindow() == window;
}

std::string WindowName(const QWidget* window) {
    if (!window) return "none";
    std::string name = window->objectName().isEmpty() ? window->metaObject()->className()
                                                      : window->objectName().toStdString();
    if (!window->windowTitle().isEmpty())
        name += " \"" + window->windowTitle().toStdString() + "\"";
    return name;
}

testing::AssertionResult showActive(QWidget& w) {
    QWidget* window = w.window();
    window->show();
    // The window system may drop a request (under X, one stamped earlier than the last change
    // of the keyboard's window) or answer it only once the window is mapped: it is asked again
    // now and then until the window is the active one. What it has sent already (a list that
    // has just closed, taking the keyboard with it) is handled before each look. The request
    // goes to the window's own window: QWidget::activateWindow asks nothing for a dialog while
    // its owner has the keyboard.
    QElapsedTimer sinceAsked;
    const bool active = QTest::qWaitFor(
        [&] {
            QApplication::processEvents();
            if (IsActiveWindow(window)) return true;
            QWindow* handle = window->windowHandle();
            if (!handle || !window->isVisible()) return false;
            if (QGuiApplication::focusWindow() == handle && !QApplication::activePopupWidget()) {
                // The window system counts the keyboard in the window already (it kept it there
                // while the window was hidden and shown again) and will not say so a second
                // time: it is made sure of, and the widgets are told.
                handle->requestActivate();
                QApplication::setActiveWindow(window);
                return IsActiveWindow(window);
            }
            if (!sinceAsked.isValid() || sinceAsked.elapsed() > 250) {
                handle->requestActivate();
                sinceAsked.start();
            }
            return false;
        },
        10000);
    if (active) return testing::AssertionSuccess();
    const QWindow* keyboard = QGuiApplication::focusWindow();
    return testing::AssertionFailure()
           << "the window " << WindowName(window) << " did not become the active one"
           << (window->isVisible() ? "" : " (it is not on show)") << "; the keyboard is in "
           << (keyboard ? "the window " + keyboard->title().toStdString() : "no window")
           << (QApplication::activeModalWidget()
                   ? ", a modal window " + WindowName(QApplication::activeModalWidget()) + " is up"
                   : "");
}

testing::AssertionResult BecomesActive(QWidget& window) {
    if (QTest::qWaitFor(
            [&] {
                QApplication::processEvents();
                return IsActiveWindow(&window);
            },
            5000))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the window " << WindowName(&window) << " did not become the active one; "
           << WindowName(QApplication::activeWindow()) << " is";
}

testing::AssertionResult showActiveOrClose(QWidget& w) {
    testing::AssertionResult active = showActive(w);
    if (!active) w.window()->close();
    return active;
}

void AnswerTheBoxOnceUp(const std::string& what, const std::function<void(QWidget* box)>& answer) {
    auto* poll = new QTimer(qApp);
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, what, answer] {
        QWidget* box = QApplication::activeModalWidget();
        const bool timedOut = waited->elapsed() > 10000;
        if (!box && !timedOut) return;
        poll->stop();
        poll->deleteLater();
        delete waited;
        if (!box) {
            ADD_FAILURE() << "no box came up for " << what;
            return;
        }
        if (!showActiveOrClose(*box)) {
            ADD_FAILURE() << "the box for " << what << " never became the active one";
            return;
        }
        answer(box);
        QTimer::singleShot(5000, box, [box = QPointer<QWidget>(box), what] {
            if (!box || !box->isVisible()) return;
            ADD_FAILURE() << "the answer for " << what << " left its box standing";
            box->close();
        });
    });
    poll->start(10);
}

void CloseBoxClicked(QWidget* window) {
    ASSERT_TRUE(window && window->windowHandle());
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window->windowHandle());
}

void WheelThroughTheWindow(QWidget* control, QPoint at, int delta) {
    ASSERT_NE(control, nullptr);
    QWidget* window = control->window();
    ASSERT_NE(window->windowHandle(), nullptr) << "the window is not on the screen";
    QWindowSystemInterface::handleWheelEvent(
        window->windowHandle(), QPointF(control->mapTo(window, at)),
        QPointF(control->mapToGlobal(at)), QPoint(), QPoint(0, delta));
    QWindowSystemInterface::flushWindowSystemEvents();
    QApplication::processEvents();
}

void KeyThroughTheWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->windowHandle(), nullptr) << "the window is not on the screen";
    QTest::keyClick(window->windowHandle(), key, modifiers);
    QApplication::processEvents();
}

namespace {

// One press or release put on the window system's queue for Window.
void queueKey(QWindow* window, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers,
              const QString& text) {
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, type, key, modifiers, text);
}

// The text a key types, as the window system gives it (a letter with Shift in capitals).
QString textOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return QStringLiteral("\r");
    if (key == Qt::Key_Tab) return QStringLiteral("\t");
    if (key == Qt::Key_Escape) return QString(QChar(0x1b));
    if (key == Qt::Key_Backspace) return QString(QChar(0x08));
    const char typed = QTest::keyToAscii(key);
    if (typed == 0 || (modifiers & Qt::ControlModifier)) return QString();
    const QString text(QChar::fromLatin1(typed));
    return modifiers & Qt::ShiftModifier ? text.toUpper() : text;
}

}  // namespace

void QueueKeysThroughTheWindow(QWidget* window, std::initializer_list<TypedKey> keys) {
    ASSERT_NE(window, nullptr);
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr) << "the window is not on the screen";
    const std::pair<Qt::KeyboardModifier, Qt::Key> modifierKeys[] = {
        {Qt::ShiftModifier, Qt::Key_Shift},
        {Qt::ControlModifier, Qt::Key_Control},
        {Qt::AltModifier, Qt::Key_Alt}};
    for (const TypedKey& k : keys) {
        Qt::KeyboardModifiers held;
        for (const auto& [modifier, modifierKey] : modifierKeys)
            if (k.modifiers & modifier) {
                held |= modifier;
                queueKey(handle, QEvent::KeyPress, modifierKey, held, QString());
            }
        const QString text = textOf(k.key, k.modifiers);
        queueKey(handle, QEvent::KeyPress, k.key, k.modifiers, text);
        queueKey(handle, QEvent::KeyRelease, k.key, k.modifiers, text);
        for (auto it = std::rbegin(modifierKeys); it != std::rend(modifierKeys); ++it)
            if (k.modifiers & it->first) {
                queueKey(handle, QEvent::KeyRelease, it->second, held, QString());
                held &= ~it->first;
            }
    }
}

void QueueTextThroughTheWindow(QWidget* window, const QString& text) {
    for (QChar c : text) {
        ASSERT_TRUE(c.unicode() >= 0x20 && c.unicode() < 0x7f) << "not a key of the keyboard";
        const char ch = char(c.unicode());
        Qt::Key key = Qt::Key(QChar(ch).toUpper().unicode());
        Qt::KeyboardModifiers modifiers;
        if (ch >= 'A' && ch <= 'Z') modifiers = Qt::ShiftModifier;
        QueueKeysThroughTheWindow(window, {{key, modifiers}});
    }
}

void TypeThroughTheWindow(QWidget* window, const QString& text) {
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->windowHandle(), nullptr) << "the window is not on the screen";
    for (QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            QTest::keyClick(window->windowHandle(), char(c.unicode()));
        } else {
            QWidget* keyboard = window->focusWidget();
            ASSERT_NE(keyboard, nullptr) << "nothing has the keyboard";
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(keyboard, &commit);
        }
        QApplication::processEvents();
    }
}

void HoldKeyThroughTheWindow(QWidget* window, Qt::Key key, int repeats) {
    ASSERT_NE(window, nullptr);
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr) << "the window is not on the screen";
    // The text the key types, as the window system gives it with each press and release (a
    // control that types or searches reads it, not the key).
    const char typed = QTest::keyToAscii(key);
    const QString text = typed != 0 ? QString(QChar::fromLatin1(typed)) : QString();
    QTest::simulateEvent(handle, true, key, Qt::NoModifier, text, false);
    for (int i = 0; i < repeats; ++i) {
        QTest::simulateEvent(handle, false, key, Qt::NoModifier, text, true);
        QTest::simulateEvent(handle, true, key, Qt::NoModifier, text, true);
    }
    QTest::simulateEvent(handle, false, key, Qt::NoModifier, text, false);
    QApplication::processEvents();
}

std::string ControlName(const QWidget* control) {
    if (!control) return "none";
    if (!control->objectName().isEmpty()) return control->objectName().toStdString();
    return control->isWindow() ? "window" : control->metaObject()->className();
}

std::string KeyboardAt() { return ControlName(QApplication::focusWidget()); }

QRect ChangedArea(const QImage& before, const QImage& after) {
    if (before.size() != after.size()) return QRect(QPoint(0, 0), after.size());
    QRect area;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) area |= QRect(x, y, 1, 1);
    return area;
}
