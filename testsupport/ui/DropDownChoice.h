#pragma once
// A drop-down list used as a user uses it. An item chosen with the mouse: the window brought to
// the front, a click on the box drops its list, a click on the item's text chooses it and the
// list closes. An item chosen with the keys: the list dropped with a click, the highlight moved
// with the arrows, Enter. The box then tells its window as it does for any choice of the user.
// Steps through the closed box: an arrow key pressed where the keyboard is, a notch of the
// wheel over the box. And a walk through the first sets of a closed set selector, with what a
// user checks at each step.
#include <gtest/gtest.h>

#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/DroppedList.h"
#include "testsupport/ui/UserInput.h"

// Box's window brought to the front and its list dropped by a click on the box.
inline void DropByAClick(QComboBox* box, int index) {
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(index >= 0 && index < box->count()) << "no item " << index;
    ASSERT_TRUE(showActive(*box->window()));
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }))
        << box->objectName().toStdString() << " dropped no list";
}

inline void ChooseFromDropDown(QComboBox* box, int index) {
    ASSERT_NO_FATAL_FAILURE(DropByAClick(box, index));
    QAbstractItemView* list = box->view();
    // A release that comes at once after the press that dropped the list is taken for the end
    // of that press, as on any desktop; a user's next click comes later.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    const QModelIndex item = box->model()->index(index, box->modelColumn(), box->rootModelIndex());
    list->scrollTo(item);
    const QPoint at = list->visualRect(item).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); })) << "the list stays open";
    QApplication::processEvents();
}

// Where a key goes now, as the system sends it: into the dropped list while one is up (its
// focused part), else to the control that has the keyboard.
inline QWidget* KeyReceiver() {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

// A key pressed where it goes and let go where it goes after the press, as a real key-up.
inline void PressKeyWhereItGoes(Qt::Key key) {
    QWidget* pressed = KeyReceiver();
    ASSERT_NE(pressed, nullptr) << "no control takes the keys";
    QTest::keyPress(pressed, key);
    QWidget* now = KeyReceiver();
    QTest::keyRelease(now ? now : pressed, key);
}

// Drops Box's list with a click and chooses item Index with the keys: the arrows move the
// highlight from the item the list shows highlighted (the first Down to the first item when none
// is), Enter chooses.
inline void ChooseFromDropDownByKeys(QComboBox* box, int index) {
    ASSERT_NO_FATAL_FAILURE(DropByAClick(box, index));
    QAbstractItemView* list = box->view();
    // The list comes up in front and takes the keys; a user's first key comes once it is up.
    ASSERT_TRUE(QTest::qWaitForWindowActive(list->window()));
    QApplication::processEvents();
    ASSERT_TRUE(KeyReceiver() == list || list->isAncestorOf(KeyReceiver()))
        << "the keys do not go into the dropped list";
    // From the item the list shows highlighted; with none, the first Down highlights the first.
    int at = vcl::highlightedItem(box);
    for (; at < index; ++at) {
        ASSERT_NO_FATAL_FAILURE(PressKeyWhereItGoes(Qt::Key_Down));
    }
    for (; at > index; --at) {
        ASSERT_NO_FATAL_FAILURE(PressKeyWhereItGoes(Qt::Key_Up));
    }
    ASSERT_EQ(list->currentIndex().row(), index);
    ASSERT_NO_FATAL_FAILURE(PressKeyWhereItGoes(Qt::Key_Return));
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); })) << "the list stays open";
    QApplication::processEvents();
}

// Notches of the wheel over the closed Box, as the pointer rests on it: a negative count turns
// the wheel towards the user (the next items), a positive one away (the items before).
inline void TurnWheelOver(QComboBox* box, int notches) {
    ASSERT_NE(box, nullptr);
    const QPointF at = QRectF(box->rect()).center();
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, notches < 0 ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
    }
    QApplication::processEvents();
}

// The first three sets of a closed set selector walked through as a user walks them: the
// keyboard in the selector (brought there with Tab when it is elsewhere), Down and Down choose
// the first set and the second, a notch of the wheel the third, a notch back the second, Home
// the first and Down the second again. Each step shows its set (Shown reads what the window
// shows of the set, Expected[i] is what it shows of set i) and leaves the keyboard in the
// selector for the next step.
inline void StepThroughClosedSelector(QComboBox* box, const std::function<std::string()>& shown,
                                      const std::vector<std::string>& expected) {
    ASSERT_NE(box, nullptr);
    ASSERT_GE(box->count(), 3);
    ASSERT_GE(expected.size(), 3u);
    ASSERT_EQ(box->currentIndex(), -1) << "no set is chosen before the walk";
    if (QApplication::focusWidget() != box) {
        ASSERT_NO_FATAL_FAILURE(TabInto(box));
    }
    struct Step {
        const char* what;
        std::function<void()> take;
        int item;
    };
    const std::vector<Step> steps = {
        {"Down", [box] { PressKey(box, Qt::Key_Down); }, 0},
        {"Down again", [box] { PressKey(box, Qt::Key_Down); }, 1},
        {"the wheel towards the user", [box] { TurnWheelOver(box, -1); }, 2},
        {"the wheel back", [box] { TurnWheelOver(box, 1); }, 1},
        {"Home", [box] { PressKey(box, Qt::Key_Home); }, 0},
        {"Down after Home", [box] { PressKey(box, Qt::Key_Down); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_NO_FATAL_FAILURE(step.take());
        QApplication::processEvents();
        EXPECT_FALSE(box->view()->isVisible()) << "a step drops no list";
        EXPECT_EQ(box->currentIndex(), step.item);
        EXPECT_EQ(shown(), expected[std::size_t(step.item)]) << "the set chosen is the set shown";
        ASSERT_EQ(QApplication::focusWidget(), box)
            << "the keyboard left the selector for " << KeyboardAt();
    }
}
