#pragma once
// The voucher window's 其他快捷 menu as the operator uses it: the button clicked and an item
// of the menu clicked once the menu has come up. The window the item opens is modal and
// comes up inside the click; the test acts on it with onModal, set before the click (fromOtherMenu
// does both).
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <functional>

#include "testsupport/ui/InstallFolder.h"
#include "testsupport/ui/gestures/Gestures.h"
#include "vouchers/ui/MyPzSr.h"

// 其他快捷 clicked, and the menu's item Caption clicked once the menu is up; Chosen tells
// whether the menu held the item (without it the menu is closed).
inline void chooseFromOtherMenu(TfrmPzSr& w, const QString& caption, bool& chosen) {
    onceUp([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
           [caption, &chosen](QWidget* popup) {
               auto* menu = static_cast<QMenu*>(popup);
               for (QAction* item : menu->actions()) {
                   if (item->text() != caption) continue;
                   chosen = true;
                   QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                   return;
               }
               menu->close();
           });
    QTest::mouseClick(w.btnOther, Qt::LeftButton);
}

// 其他快捷's item Caption chosen; Act runs on the window it opens, made the active one as the
// window manager makes a window that comes up, and the window is closed after if still open.
inline void fromOtherMenu(TfrmPzSr& w, const QString& caption,
                          const std::function<void(QWidget* tool)>& act) {
    bool opened = false, chosen = false;
    onModal([&](QWidget* tool) {
        ASSERT_TRUE(showActive(*tool));
        opened = true;
        act(tool);
        if (tool->isVisible()) tool->close();
    });
    chooseFromOtherMenu(w, caption, chosen);
    EXPECT_TRUE(chosen);
    ASSERT_TRUE(opened);
}
