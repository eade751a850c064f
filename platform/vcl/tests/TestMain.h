#pragma once
// Shared set-up of the window tests: one application, windows shown and active so
// keys and focus behave as for a user.
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "platform/vcl/Application.h"

inline void showActive(QWidget& w) {
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    (void)QTest::qWaitForWindowActive(&w, 1000);
    QApplication::processEvents();
}

// Keys as the window system sends them: to Window's own window on the screen, which hands them on
// as Qt routes them (offered around first, then pressed where the keyboard is, or into a popup
// that stands over the window).
inline void keyToWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window->windowHandle(), key, modifiers);
    QApplication::processEvents();
}

inline void typeToWindow(QWidget* window, const QString& text) {
    for (const QChar ch : text) {
        const Qt::Key key = ch.isLetter() ? Qt::Key(ch.toUpper().unicode()) : Qt::Key(ch.unicode());
        QTest::sendKeyEvent(QTest::Press, window->windowHandle(), key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, window->windowHandle(), key, QString(ch),
                            Qt::NoModifier);
    }
}

// A key held down: its press, Repeats pairs of a repeat's release and press, and its release.
inline void holdKeyAtWindow(QWidget* window, Qt::Key key, int repeats, const QString& text = {}) {
    QWindow* handle = window->windowHandle();
    QTest::simulateEvent(handle, true, key, Qt::NoModifier, text, false);
    for (int i = 0; i < repeats; ++i) {
        QTest::simulateEvent(handle, false, key, Qt::NoModifier, text, true);
        QTest::simulateEvent(handle, true, key, Qt::NoModifier, text, true);
    }
    QTest::simulateEvent(handle, false, key, Qt::NoModifier, text, false);
}
