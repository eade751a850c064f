#pragma once
// A list laid over a grid cell, chosen from as a user chooses: the press or click on the cell
// that drops it, then a click on the item, a stroke from the cell onto the item, Down and Enter
// in the dropped list, or Down in the closed one.
#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include "platform/vcl/StringGrid.h"
#include "testsupport/ui/UserInput.h"

// The control that has the keyboard.
inline QWidget* keyboard() { return QApplication::focusWidget(); }

// The middle of what shows of item Index in the list dropped from List.
inline QPoint itemPoint(QComboBox* list, int index) {
    QAbstractItemView* items = list->view();
    const QModelIndex item = list->model()->index(index, 0);
    items->scrollTo(item);
    return items->visualRect(item).intersected(items->viewport()->rect()).center();
}

// The list a press dropped, once it is up and has the keys (the window system tells of it a
// moment later).
inline void waitDropped(QComboBox* list) {
    QWidget* popup = list->view()->window();
    ASSERT_TRUE(popup->isVisible()) << list->objectName().toStdString() << " dropped no list";
    ASSERT_TRUE(QTest::qWaitFor(
        [popup] { return QGuiApplication::focusWindow() == popup->windowHandle(); }));
}

// The ways a user chooses item Index from the list a cell of the grid brings up.
enum class Way { Click, Slide, KeysInDroppedList, DownInClosedList };

inline const char* nameOf(Way way) {
    switch (way) {
        case Way::Click:
            return "a click on the item";
        case Way::Slide:
            return "a press slid onto the item";
        case Way::KeysInDroppedList:
            return "Down and Enter in the dropped list";
        case Way::DownInClosedList:
            return "Down in the closed list";
    }
    return "";
}

// Item Index of List chosen the way given, starting on cell (Col, Row) of the grid; returns
// once the dropped list has closed, the list standing over the cell with the keyboard.
inline void chooseFrom(vcl::TStringGrid* g, int col, int row, QComboBox* list, int index, Way way) {
    SCOPED_TRACE(nameOf(way));
    QAbstractItemView* items = list->view();
    const QPoint cell = cellCentre(g, col, row);
    if (way == Way::Slide) {
        QTest::mousePress(g->viewport(), Qt::LeftButton, {}, cell);
        ASSERT_NO_FATAL_FAILURE(waitDropped(list));
        const QPoint at = itemPoint(list, index);
        QTest::mouseMove(items->viewport(), at);
        // The stroke takes the hand longer than a double click: the release chooses.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseRelease(items->viewport(), Qt::LeftButton, {}, at);
    } else {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell);
        ASSERT_NO_FATAL_FAILURE(waitDropped(list));
    }
    switch (way) {
        case Way::Click: {
            const QPoint at = itemPoint(list, index);
            QTest::mouseMove(items->viewport(), at);
            QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, at);
            break;
        }
        case Way::Slide:
            break;
        case Way::KeysInDroppedList:
            for (int i = 0; i < list->count() && items->currentIndex().row() != index; ++i)
                PressKey(keyboard(),
                         items->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_EQ(items->currentIndex().row(), index);
            PressKey(keyboard(), Qt::Key_Return);
            break;
        case Way::DownInClosedList:
            PressKey(keyboard(), Qt::Key_Escape);
            ASSERT_FALSE(items->isVisible());
            ASSERT_EQ(keyboard(), list);
            ASSERT_EQ(list->currentIndex() + 1, index) << "one Down away";
            PressKey(list, Qt::Key_Down);
            break;
    }
    ASSERT_TRUE(QTest::qWaitFor([items] { return !items->isVisible(); })) << "the list stays";
}

// Enter pressed on the list standing over a cell, which leaves it for the grid. Its window is
// brought to the front first, as the window manager brings back the window behind a closed list
// (offscreen, none does).
inline void leaveByEnter(QWidget* window, QComboBox* list) {
    QApplication::setActiveWindow(window);
    PressKey(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
}
