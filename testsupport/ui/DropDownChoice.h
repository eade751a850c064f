#pragma once
// An item of a drop-down list chosen as a user chooses it with the mouse: the window brought
// to the front, a click on the box drops its list, a click on the item's text chooses it and
// the list closes. The box then tells its window as it does for any choice of the user.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

inline void ChooseFromDropDown(QComboBox* box, int index) {
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(index >= 0 && index < box->count()) << "no item " << index;
    if (!box->window()->isActiveWindow()) {
        box->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
    }
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }))
        << box->objectName().toStdString() << " dropped no list";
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
