#include "testsupport/ui/UserInput.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <algorithm>
#include <string>

void ClickListItem(QListWidget* list, int row) {
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(row >= 0 && row < list->count()) << "no item " << row;
    if (!list->isVisible()) list->window()->show();
    // A click on a window brings it to the front and gives the list the keyboard.
    if (!list->window()->isActiveWindow()) {
        list->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list->window()));
    }
    ASSERT_TRUE(list->isVisible()) << list->objectName().toStdString() << " is not on show";
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    const QRect r = list->visualItemRect(item);
    const int right = std::min(r.right(), list->viewport()->width() - 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(right - 10, r.center().y()));
}

void PressKey(QWidget* expected, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* focus = QApplication::focusWidget();
    const auto name = [](const QWidget* w) {
        return w ? w->objectName().toStdString() + " " + w->metaObject()->className()
                 : std::string("none");
    };
    ASSERT_EQ(focus, expected) << "the keyboard is at " << name(focus) << ", not at "
                               << name(expected);
    QTest::keyClick(focus, key, modifiers);
}
