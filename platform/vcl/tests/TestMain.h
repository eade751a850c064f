#pragma once
// Shared set-up of the window tests: one application, windows shown and active so
// keys and focus behave as for a user.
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
