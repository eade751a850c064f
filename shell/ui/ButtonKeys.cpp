/*
 * Clicks a push button when Return or the keypad's Enter reaches it, through one event filter
 * shared by the buttons and owned by the window.
 */
#include "shell/ui/ButtonKeys.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QPushButton>

namespace {

class EnterPresses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        auto* button = static_cast<QPushButton*>(watched);
        if (button->isEnabled() && button->isVisible()) button->click();
        // The key ends here even when the button is disabled or hidden, so the dialog does not get
        // it either.
        return true;
    }
};

}  // namespace

void PressFocusedButtonOnEnter(QWidget* window) {
    auto* filter = new EnterPresses(window);
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->installEventFilter(filter);
    }
}
