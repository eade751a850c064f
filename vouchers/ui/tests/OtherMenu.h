#pragma once
// The voucher window's 其他快捷 menu as the operator uses it: the button clicked and an item
// of the menu clicked once the menu has come up. The window the item opens is modal and
// comes up inside the click; the test acts on it with onModal, set before the click.
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <functional>
#include <memory>

#include "vouchers/ui/MyPzSr.h"

// Runs Act on the first widget Find returns once it is up (the handler that opens it is
// still running when the test goes on); polls, as onModal does.
inline void onceUp(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [find, act, tries, weak = std::weak_ptr<std::function<void()>>(poll)] {
        if (QWidget* w = find()) {
            act(w);
            return;
        }
        if (++*tries < 300)
            if (auto p = weak.lock()) QTimer::singleShot(10, [p] { (*p)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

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
