#include "platform/vcl/Keyboard.h"

#include <QtCore/QPointer>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/vcl/StringGrid.h"

namespace vcl {

namespace {

bool holdsNoKeyboard(const QWidget* w) { return !w->isEnabled() || !w->isVisible(); }

// The control Qt chose along the chain while the keyboard went to the owner instead: it never
// had the keyboard, so it hears nothing of losing it.
QPointer<QWidget> passedOver;

void giveKeyboard(QWidget* owner, QWidget* passed) {
    if (!owner) return;
    const QPointer<QWidget> before = passedOver;
    passedOver = passed;
    owner->setFocus(Qt::OtherFocusReason);
    passedOver = before;
}

// While a box is up its window is not active, and Qt hands the keyboard of a control disabled
// then to the next one silently, by the window's focus child alone; the window's focus object
// tells of each such change. (A control hidden then gives it up before Qt looks: the Hide step
// below.)
class FocusChildWatch : public QObject {
public:
    FocusChildWatch(QWidget* window, QWindow* handle)
        : QObject(handle), window_(window), last_(window->focusWidget()) {
        connect(handle, &QWindow::focusObjectChanged, this, &FocusChildWatch::changed);
    }

private:
    void changed(QObject* now) {
        const QPointer<QWidget> before = last_;
        last_ = qobject_cast<QWidget*>(now);
        // In the active window the focus events carry the change (keyboardBeforeDelivery).
        if (!window_ || window_->isActiveWindow()) return;
        if (!before || !last_ || before == last_ || before->isWindow()) return;
        if (before->window() != window_ || before->isEnabled()) return;
        if (QWidget* owner = keyboardOwnerOf(before); owner != last_) giveKeyboard(owner, nullptr);
    }

    QPointer<QWidget> window_;
    QPointer<QWidget> last_;
};

void watchFocusChild(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (!handle || handle->property("vclFocusChildWatched").toBool()) return;
    handle->setProperty("vclFocusChildWatched", true);
    new FocusChildWatch(window, handle);
}

// The control a key event is for. A grid's cell editor is the grid as far as keys go: a key
// pressed on a cell and let go in the editor it opened is one key of one control. A popup that
// serves a field (a completion list dropped under it) is that field: Qt hands the list the keys
// typed while it stands, and the list passes them on to the field.
QWidget* keyControlOf(QWidget* w) {
    if (QWidget* top = w->window(); top->windowType() == Qt::Popup && top->focusProxy())
        return top->focusProxy();
    QWidget* viewport = w->parentWidget();
    auto* grid = viewport ? qobject_cast<TStringGrid*>(viewport->parentWidget()) : nullptr;
    return grid && static_cast<QWidget*>(grid->editor()) == w ? grid : w;
}

// The keys held down and the control each was pressed on. A real key is known by its scan code,
// the same for its press and its release whatever the shift keys did meanwhile.
struct HeldKey {
    qint64 code;
    QPointer<QWidget> control;
};
std::vector<HeldKey> held;

qint64 keyCodeOf(const QKeyEvent* k) {
    return k->nativeScanCode() != 0 ? (qint64(1) << 32) | k->nativeScanCode() : qint64(k->key());
}

// A keystroke is first offered around as a possible shortcut, to the control the keyboard is on,
// and only then pressed. A control that acts on the offer (a dropped list closes on Enter there and
// hands the keyboard on) has had the keystroke: its press, wherever it comes, is that control's.
struct OfferedKey {
    qint64 code = 0;
    quint64 time = 0;
    QPointer<QWidget> control;
};
OfferedKey offered;

void noteOffer(QWidget* receiver, const QKeyEvent* k) {
    if (k->isAutoRepeat()) return;
    offered = {keyCodeOf(k), k->timestamp(), keyControlOf(receiver)};
}

// True when the user's key event is spent on nothing: a press that comes to another control than
// the one a dropped list took its keystroke from as it was offered, or a release that comes to
// another control than the one its press came to. The repeats of a held key act where the
// keyboard is, as the window system sends them: a held Tab walks on along the fields.
bool keyGoesAstray(QWidget* receiver, QKeyEvent* k) {
    if (k->isAutoRepeat()) return false;
    QWidget* control = keyControlOf(receiver);
    const qint64 code = keyCodeOf(k);
    const OfferedKey offer = std::exchange(offered, OfferedKey{});
    auto it =
        std::find_if(held.begin(), held.end(), [&](const HeldKey& h) { return h.code == code; });
    if (k->type() == QEvent::KeyPress) {
        const bool offeredElsewhere =
            offer.code == code && offer.time == k->timestamp() && offer.control != control;
        QWidget* owner = offeredElsewhere ? offer.control.data() : control;
        // Noted before the press is handled: a box or dialog it opens runs inside it, and the
        // release comes there.
        if (it == held.end())
            held.push_back({code, owner});
        else
            it->control = owner;
        return offeredElsewhere;
    }
    const bool ours = it != held.end() && it->control && it->control == control;
    if (it != held.end()) held.erase(it);
    return !ours;
}

// An Alt key that no enabled control took for its letter (a shortcut takes it before it is
// pressed on the control) types nothing: the key is pressed without its text, also where a list
// dropped under a field hands it on to the field.
class TypedText : public QKeyEvent {
public:
    static void clear(QKeyEvent* key) { key->*(&TypedText::m_text) = QString(); }
};

void altTypesNothing(QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers();
    if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !key->text().isEmpty())
        TypedText::clear(key);
}

}  // namespace

QWidget* keyboardOwnerOf(QWidget* widget) {
    for (QWidget* p = widget->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* grid = qobject_cast<TStringGrid*>(p); grid && !holdsNoKeyboard(grid)) return grid;
    return widget->window();
}

bool keyboardBeforeDelivery(QObject* receiver, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            if (auto* w = qobject_cast<QWidget*>(receiver))
                noteOffer(w, static_cast<QKeyEvent*>(event));
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* w = qobject_cast<QWidget*>(receiver);
            if (event->type() == QEvent::KeyPress) altTypesNothing(static_cast<QKeyEvent*>(event));
            if (!w || !event->spontaneous()) return false;
            if (!keyGoesAstray(w, static_cast<QKeyEvent*>(event))) return false;
            event->accept();
            return true;
        }
        case QEvent::FocusAboutToChange:
            return passedOver && receiver == passedOver;
        case QEvent::FocusOut: {
            if (passedOver && receiver == passedOver) return true;
            // Qt hands the keyboard of a control disabled on along the chain, as a Tab would; the
            // control taking it has not heard of it yet. (A control hidden gave it up before Qt
            // looked: the Hide step below.)
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            auto* w = qobject_cast<QWidget*>(receiver);
            if (!w || w->isWindow() || w->isEnabled()) return false;
            if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
            QWidget* next = QApplication::focusWidget();
            if (!next || next == w) return false;
            if (QWidget* owner = keyboardOwnerOf(w); owner != next) giveKeyboard(owner, next);
            return false;
        }
        case QEvent::Hide: {
            // Before Qt looks along the chain for a control to take the keyboard of the one
            // being hidden (also while a box is up and the window holds it for later).
            auto* w = qobject_cast<QWidget*>(receiver);
            if (!w || w->isWindow() || !w->window()->isVisible()) return false;
            QWidget* f = w->window()->focusWidget();
            if (f && f != w->window() && (f == w || w->isAncestorOf(f)))
                giveKeyboard(keyboardOwnerOf(w), nullptr);
            return false;
        }
        case QEvent::Show:
            if (auto* w = qobject_cast<QWidget*>(receiver); w && w->isWindow()) watchFocusChild(w);
            return false;
        default:
            return false;
    }
}

}  // namespace vcl
