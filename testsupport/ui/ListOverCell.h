#pragma once
// A list laid over a grid cell, chosen from as a user chooses: the press or click on the cell
// that drops it, then a click on the item, a stroke from the cell onto the item, the arrows and
// Enter in the dropped list, or the arrows in the closed one; and Enter, which leaves the list for
// the grid. Items are named by their index, or by their text where the list shows each once.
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
inline QPoint itemPoint(QComboBox* list, const QString& text) {
    return itemPoint(list, list->findText(text));
}

// The list a press dropped, once it is up and has the keys (the window system tells of it a
// moment later).
inline void waitDropped(QComboBox* list) {
    QWidget* popup = list->view()->window();
    ASSERT_TRUE(popup->isVisible()) << list->objectName().toStdString() << " dropped no list";
    ASSERT_TRUE(QTest::qWaitFor(
        [popup] { return QGuiApplication::focusWindow() == popup->windowHandle(); }));
}

// A click on item Index of the dropped list; the list closes.
inline void clickItem(QComboBox* list, int index) {
    QAbstractItemView* items = list->view();
    ASSERT_TRUE(index >= 0 && index < list->count()) << "no item " << index;
    const QPoint at = itemPoint(list, index);
    QTest::mouseMove(items->viewport(), at);
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([items] { return !items->isVisible(); })) << "the list stays";
}
inline void clickItem(QComboBox* list, const QString& text) {
    ASSERT_GE(list->findText(text), 0) << text.toStdString() << " not offered";
    clickItem(list, list->findText(text));
}

// The highlight of List, dropped or not, moved to item Index with the arrow keys pressed where
// the keyboard is, as many as it takes. A dropped list's highlight is what shows: the row the
// toolkit makes current without showing it is none.
inline void arrowTo(QComboBox* list, int index) {
    ASSERT_TRUE(index >= 0 && index < list->count()) << "no item " << index;
    QAbstractItemView* items = list->view();
    const auto at = [&] {
        if (!items->isVisible()) return list->currentIndex();
        const QModelIndex current = items->currentIndex();
        return items->selectionModel()->isSelected(current) ? current.row() : -1;
    };
    for (int i = 0; i < list->count() && at() != index; ++i)
        PressKey(keyboard(), at() < index ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(at(), index);
}
inline void arrowTo(QComboBox* list, const QString& text) { arrowTo(list, list->findText(text)); }

// The ways a user chooses an item from the list a cell of the grid brings up.
enum class Way { Click, Slide, KeysInDroppedList, ArrowsInClosedList };

inline const char* nameOf(Way way) {
    switch (way) {
        case Way::Click:
            return "a click on the item";
        case Way::Slide:
            return "a press slid onto the item";
        case Way::KeysInDroppedList:
            return "the arrows and Enter in the dropped list";
        case Way::ArrowsInClosedList:
            return "the arrow keys in the closed list";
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
        case Way::Click:
            ASSERT_NO_FATAL_FAILURE(clickItem(list, index));
            break;
        case Way::Slide:
            break;
        case Way::KeysInDroppedList:
            ASSERT_NO_FATAL_FAILURE(arrowTo(list, index));
            PressKey(keyboard(), Qt::Key_Return);
            break;
        case Way::ArrowsInClosedList:
            PressKey(keyboard(), Qt::Key_Escape);
            ASSERT_FALSE(items->isVisible());
            ASSERT_EQ(keyboard(), list);
            ASSERT_NO_FATAL_FAILURE(arrowTo(list, index));
            break;
    }
    ASSERT_TRUE(QTest::qWaitFor([items] { return !items->isVisible(); })) << "the list stays";
}
inline void chooseFrom(vcl::TStringGrid* g, int col, int row, QComboBox* list, const QString& text,
                       Way way) {
    ASSERT_GE(list->findText(text), 0) << text.toStdString() << " not offered";
    chooseFrom(g, col, row, list, list->findText(text), way);
}

// Enter pressed on the list standing over a cell, which leaves it for the grid. Its window is
// brought to the front first, as the window manager brings back the window behind a closed list
// (offscreen, none does).
inline void leaveByEnter(QWidget* window, QComboBox* list) {
    QApplication::setActiveWindow(window);
    PressKey(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
}
