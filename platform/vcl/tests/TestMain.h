#pragma once
// Shared set-up of the window tests: one application, and the gestures a user makes that the
// window tests of every layer share (a window shown and active so keys and focus behave as for a
// user, keys through the window system, where a picture changed).
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "platform/vcl/Application.h"
#include "testsupport/ui/gestures/Gestures.h"
