#include "testsupport/ui/gestures/Gestures.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

void showActive(QWidget& w) {
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    (void)QTest::qWaitForWindowActive(&w, 1000);
    QApplication::processEvents();
}

void KeyThroughTheWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->windowHandle(), nullptr) << "the window is not on the screen";
    QTest::keyClick(window->windowHandle(), key, modifiers);
    QApplication::processEvents();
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
