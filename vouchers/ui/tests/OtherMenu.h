#pragma once
// The voucher window's 其他快捷 menu as the operator uses it: the button clicked and an item
// of the menu clicked once the menu has come up. The window the item opens is modal and
// comes up inside the click; the test acts on it with onModal, set before the click.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "testsupport/ui/InstallFolder.h"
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
