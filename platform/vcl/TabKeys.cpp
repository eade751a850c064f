/*
 * Lets Ctrl+Tab and Ctrl+Shift+Tab leave a text edit that keeps Tab for itself. The key filter
 * passes on every other event by returning false; for a match it moves the focus along the
 * window's focus chain, accepts the key and reports it spent.
 */
#include "platform/vcl/TabKeys.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

namespace vcl {

namespace {

// A memo that takes Tab as a character (its window made it want tabs).
bool memoTakingTabs(const QObject* receiver) {
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(receiver))
        return !plain->tabChangesFocus();
    if (const auto* rich = qobject_cast<const QTextEdit*>(receiver))
        return !rich->tabChangesFocus();
    return false;
}

}  // namespace

bool tabKeysBeforeDelivery(QObject* receiver, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (!(mods & Qt::ControlModifier) || (mods & Qt::AltModifier)) return false;
    if (!memoTakingTabs(receiver)) return false;
    // Shift+Tab may arrive as Backtab or as Tab with Shift held; both go back.
    const bool back = key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
    tabOutOf(static_cast<QWidget*>(receiver), !back);
    key->accept();
    return true;
}

void tabOutOf(QWidget* control, bool forward) {
    QWidget* window = control->window();
    QWidget* w = control;
    // The focus chain is a ring, so coming round to the control again means no other stop exists
    // and the focus stays put.
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == control) return;
        if (control->isAncestorOf(w) || w->isWindow()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window) &&
            w->window() == window)
            break;
    }
    w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

}  // namespace vcl
