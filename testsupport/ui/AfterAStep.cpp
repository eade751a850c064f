/*
 * Plays a user's key presses and clicks on a window and records what they cause. PressButton
 * performs the step itself; EnterWhereTheKeyboardIs then sends Enter to whatever has the focus and
 * fills an AfterEnter, which NothingDone turns into a test result. The focus is looked up afresh
 * for each press, since the one before may have moved it or closed the window.
 */
#include "testsupport/ui/AfterAStep.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include "testsupport/ui/UserInput.h"

const char* pressName(Press how) {
    switch (how) {
        case Press::Click:
            return "a click";
        case Press::Enter:
            return "Enter";
        case Press::Space:
            return "Space";
    }
    return "";
}

void PressButton(QAbstractButton* button, Press how) {
    // A failed ASSERT only returns from this function; a caller that must stop has to check for
    // the fatal failure itself.
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled())
        << ControlName(button) << " cannot be pressed";
    if (how == Press::Click) {
        ASSERT_TRUE(showActive(*button->window()));
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    TabInto(button);
    if (QApplication::focusWidget() != button) return;  // TabInto has failed the test
    PressKey(button, how == Press::Enter ? Qt::Key_Return : Qt::Key_Space);
}

AfterEnter EnterWhereTheKeyboardIs(QWidget* window, int times) {
    AfterEnter out;
    // The presses may destroy the window, and the QPointer then turns null instead of dangling.
    QPointer<QWidget> watched = window;
    std::vector<QMetaObject::Connection> watches;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        watches.push_back(
            QObject::connect(b, &QAbstractButton::clicked, window,
                             [&out, name = ControlName(b)] { out.pressed.push_back(name); }));
    {
        UnexpectedModal guard;
        for (int i = 0; i < times; ++i) {
            // An open popup or another modal window keeps the activation; otherwise Window is made
            // active.
            QWidget* modal = QApplication::activeModalWidget();
            if (!QApplication::activePopupWidget() && (!modal || modal == window))
                QApplication::setActiveWindow(window);
            QWidget* focus = QApplication::focusWidget();
            if (i == 0) out.keyboardAt = focus == window ? "window" : ControlName(focus);
            if (!focus) break;
            QPointer<QWidget> pressedOn = focus;
            QTest::keyPress(focus, Qt::Key_Return);
            // The release follows the focus; if nothing has it, the pressed control gets the
            // release, provided it still exists.
            QWidget* now = QApplication::focusWidget();
            if (!now) now = pressedOn;
            if (now) QTest::keyRelease(now, Qt::Key_Return);
            QApplication::processEvents();
            // Hidden counts as closed, just as destroyed does.
            if (!watched || !watched->isVisible()) {
                out.closed = true;
                break;
            }
        }
        if (guard.seen())
            out.cameUp = guard.title().isEmpty() ? QStringLiteral("a window") : guard.title();
    }
    // The handlers refer to the local result, so they must not outlive this call.
    if (watched)
        for (const QMetaObject::Connection& c : watches) QObject::disconnect(c);
    return out;
}

testing::AssertionResult NothingDone(const AfterEnter& after) {
    if (after.keyboardAt == "window" && after.pressed.empty() && after.cameUp.isEmpty() &&
        !after.closed)
        return testing::AssertionSuccess();
    testing::AssertionResult r = testing::AssertionFailure();
    r << "the keyboard was at " << after.keyboardAt;
    for (const std::string& name : after.pressed) r << "; Enter pressed " << name;
    if (!after.cameUp.isEmpty()) r << "; " << after.cameUp.toStdString() << " came up";
    if (after.closed) r << "; the window closed";
    return r;
}
