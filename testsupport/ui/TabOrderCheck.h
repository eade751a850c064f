#pragma once
// Whether Tab walks a shown window as its user reads it. It reads the chain Tab follows (Qt's
// focus chain, the controls Tab stops at: shown, enabled and taking Tab, an exclusive group of
// radio buttons as one stop) and holds it to the window's places on the screen:
//  - no control is reached after one that it reads before: within the panel that holds both
//    (or the two panels that hold them), one lying wholly above the other in a shared column, or
//    wholly left of it in a shared row, comes first;
//  - a panel's controls are walked together, none of another panel's between them.
// Two controls that share neither a row nor a column may come in either order, so a form of two
// columns may be walked row by row or column by column.
//
// A window may differ where its design orders otherwise; such exceptions are named to the check,
// which then holds the window to them and the rest of its controls to their reading order.
//
// It measures; it knows nothing of any window, and nothing of how the program sets the order.
#include <QtCore/QList>
#include <QtCore/QString>
#include <vector>

#include "testsupport/ui/LayoutCheck.h"

class QWidget;

// The controls Tab stops at, in the order Tab reaches them from the window's first stop.
QList<QWidget*> TabChain(QWidget* window);

// An exception a window's design makes: Control first in the window, or right after Anchor. A
// panel or a radio group named stands for the controls it holds, walked together.
struct TabException {
    QString control;
    QString anchor;  // empty: Control leads the window
};

// The offenders in a shown window's Tab chain, with its exceptions.
std::vector<LayoutOffender> CheckTabOrder(QWidget* window,
                                          const std::vector<TabException>& exceptions = {});

// The fields a button acts on, named: Tab reaches each of them (a panel or a group named stands for
// what it holds) before the button; with JobNext, the button is the stop right after the last of
// them, as the button that does the window's job is.
struct FieldsOfAButton {
    std::vector<QString> fields;
    QString button;
    bool jobNext = true;
};
std::vector<LayoutOffender> CheckFieldsBeforeButton(QWidget* window, const FieldsOfAButton& rule);

// The chain as names ("cmbZT → edtY1 → …"), for messages.
QString DescribeTabChain(const QList<QWidget*>& chain);
