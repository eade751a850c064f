#include "platform/vcl/FocusMarks.h"

#include <QtCore/QEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

namespace vcl {

namespace {

// The styles draw a focus frame only in a window marked as one whose keyboard the user moves;
// Qt marks it when Tab moves the keyboard, and it stays marked.
void keyPressedIn(QWidget* window) {
    if (window->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    // The control that has the keyboard now shows it at once.
    QWidget* keyboard = window->focusWidget();
    if (!keyboard) return;
    keyboard->update();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(keyboard)) area->viewport()->update();
}

// A read-only text keeps its caret when it takes the keyboard (read-only cleared its keyboard
// selection, and with it the caret).
template <typename Text>
bool showCaret(QObject* receiver) {
    auto* text = qobject_cast<Text*>(receiver);
    if (!text) return false;
    const Qt::TextInteractionFlags flags = text->textInteractionFlags();
    if (text->isReadOnly() && !(flags & Qt::TextSelectableByKeyboard))
        text->setTextInteractionFlags(flags | Qt::TextSelectableByKeyboard);
    return true;
}

}  // namespace

void focusMarksBeforeDelivery(QObject* receiver, QEvent* event) {
    switch (event->type()) {
        // A keystroke is offered as a shortcut first; one that a shortcut takes comes no further.
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            if (auto* w = qobject_cast<QWidget*>(receiver)) {
                keyPressedIn(w->window());
                // A dropped list or a menu is part of the window it drops from.
                QWidget* owner = w->window()->parentWidget();
                if (w->window()->windowType() == Qt::Popup && owner) keyPressedIn(owner->window());
            }
            return;
        case QEvent::FocusIn:
            if (!showCaret<QPlainTextEdit>(receiver)) showCaret<QTextEdit>(receiver);
            return;
        default:
            return;
    }
}

}  // namespace vcl
