#include "platform/vcl/Fields.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Forms.h"

namespace vcl {

namespace {

// Runs the three key handlers around the widget's own key handling.
class KeyEventsFilter : public QObject {
public:
    explicit KeyEventsFilter(QWidget* owner) : QObject(owner) { owner->installEventFilter(this); }
    KeyDownHandler down;
    KeyPressHandler press;
    KeyUpHandler up;

    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (passing_) return false;
        switch (ev->type()) {
            case QEvent::KeyPress:
                return keyPress(obj, static_cast<QKeyEvent*>(ev));
            case QEvent::KeyRelease: {
                auto* ke = static_cast<QKeyEvent*>(ev);
                if (ke->isAutoRepeat() || !up) return false;
                int vk = handlerKeyOf(ke);
                // The release of a key whose character the keyboard map lent it for that one
                // press comes with neither code nor text: the key pressed tells what it was.
                if (vk == 0 && ke->key() == 0 && ke->text().isEmpty() &&
                    ke->nativeScanCode() != 0 && ke->nativeScanCode() == processedScanCode_) {
                    vk = VK_PROCESSKEY;
                    processedScanCode_ = 0;
                }
                if (vk == 0) return false;
                up(vk, shiftStateOf(ke->modifiers()));
                return vk == 0;
            }
            case QEvent::InputMethod:
                return inputMethod(obj, static_cast<QInputMethodEvent*>(ev));
            default:
                return false;
        }
    }

private:
    bool passing_ = false;
    quint32 processedScanCode_ = 0;  // the key last pressed that had no code of its own

    void pass(QObject* obj, QEvent* ev) {
        passing_ = true;
        QCoreApplication::sendEvent(obj, ev);
        passing_ = false;
    }

    bool keyPress(QObject* obj, QKeyEvent* ke) {
        int vk = handlerKeyOf(ke);
        processedScanCode_ = vk == VK_PROCESSKEY ? ke->nativeScanCode() : 0;
        if (down && vk != 0) down(vk, shiftStateOf(ke->modifiers()));
        // Select-all is the box's command, not a typed character: a filter that takes
        // only digits must not swallow it.
        if (ke->matches(QKeySequence::SelectAll)) return vk == 0 && handlerKeyOf(ke) != 0;
        const char32_t typed = keyCharOf(ke);
        // Tab moves between the window's controls before a field sees it as a character.
        if (typed == 9) return vk == 0 && handlerKeyOf(ke) != 0;
        if (typed != 0) {
            char32_t ch = typed;
            if (press) press(ch);
            if (ch == 0) return true;  // swallowed
            if (ch != typed) {
                QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                                   QString::fromUcs4(&ch, 1));
                pass(obj, &replaced);
                return true;
            }
            return false;
        }
        return vk == 0 && handlerKeyOf(ke) != 0;  // a key-down handler swallowed it
    }

    // Characters composed by an input method are typed characters too. The keys the method
    // took never reach the field here; the desktop tells of them as processed keys, pressed
    // before the text comes and let go after it, so the field's key handlers hear of the
    // text as of any key typed (a filter box filters on what was composed).
    bool inputMethod(QObject* obj, QInputMethodEvent* ie) {
        if (ie->commitString().isEmpty() || (!press && !down && !up)) return false;
        if (down) {
            int vk = VK_PROCESSKEY;
            down(vk, 0);
        }
        QString kept;
        bool changed = false;
        if (press)
            for (char32_t c : ie->commitString().toUcs4()) {
                char32_t ch = c;
                press(ch);
                if (ch != c) changed = true;
                if (ch != 0) kept += QString::fromUcs4(&ch, 1);
            }
        if (changed) {
            QInputMethodEvent replaced(ie->preeditString(), ie->attributes());
            replaced.setCommitString(kept, ie->replacementStart(), ie->replacementLength());
            pass(obj, &replaced);
        } else {
            pass(obj, ie);
        }
        if (up) {
            int vk = VK_PROCESSKEY;
            up(vk, 0);
        }
        return true;
    }
};

KeyEventsFilter* existingKeyFilterOf(const QWidget* w) {
    for (QObject* c : w->children())
        if (auto* f = dynamic_cast<KeyEventsFilter*>(c)) return f;
    return nullptr;
}

KeyEventsFilter* keyFilterOf(QWidget* w) {
    if (KeyEventsFilter* f = existingKeyFilterOf(w)) return f;
    return new KeyEventsFilter(w);
}

// Marks a control that closes its window (setClosesWindow).
const char* const kClosesWindow = "vclClosesWindow";

// A button captioned 退出, 关闭 or 取消, with or without its letter and the blanks that spread it
// ("退出&Z", "退　出&Z", "取消(&C)"), only closes its window in every window of the program; a
// window that gives such a caption to a button doing more says so (setClosesWindow(button, false)).
bool captionClosesWindow(const QWidget* w) {
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    if (!button) return false;
    QString caption = button->text();
    caption.removeIf([](QChar c) { return c.isSpace(); });  // the full-width blank too
    caption.remove(QRegularExpression(QStringLiteral("\\(&[A-Za-z0-9]\\)$|&[A-Za-z0-9]?$")));
    caption.remove(QChar('&'));
    return caption == QStringLiteral("退出") || caption == QStringLiteral("关闭") ||
           caption == QStringLiteral("取消");
}

bool closesWindow(const QWidget* w) {
    if (!w) return false;
    const QVariant marked = w->property(kClosesWindow);
    return marked.isValid() ? marked.toBool() : captionClosesWindow(w);
}

bool userMoveReason(Qt::FocusReason reason) {
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
           reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

bool windowOrMenuReason(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

// The field a failed check is sending the keyboard back to, until it has it. A field the keyboard
// only passes through on its way there was never left by the user: checking it would refuse it
// too and send the keyboard back to it in turn, and two wrong fields would take turns for ever.
QPointer<QWidget> returningTo;
// The window whose check is running (its message up): the focus moving in it meanwhile is not the
// user leaving a field.
QPointer<QWidget> checkingWindow;
// The field a running check named by sendKeyboardTo, to go to should the check refuse.
QPointer<QWidget> namedByCheck;
bool checkRunning = false;

// The events being delivered now, one inside the handling of another (a box's keys inside the
// click that raised it, a whole modal window's events inside the click that opened it), each with
// the count of messages told as it began.
struct Delivery {
    QEvent::Type type;
    unsigned long toldBefore;
};
std::vector<Delivery> deliveries;

// The focus events a move of the keyboard sends, delivered inside the handling of the event that
// moved it.
bool focusEvent(QEvent::Type type) {
    return type == QEvent::FocusOut || type == QEvent::FocusIn ||
           type == QEvent::FocusAboutToChange;
}

// A move of the keyboard that the program makes after it told the user something while handling
// the event under way (the innermost being delivered, its focus events aside): it sends the user
// where the message points. The events of a modal window come each inside the one that opened it,
// so a message told earlier in the window's life says nothing of this move.
bool programsMove(Qt::FocusReason reason) {
    if (userMoveReason(reason)) return false;
    for (auto d = deliveries.rbegin(); d != deliveries.rend(); ++d)
        if (!focusEvent(d->type)) return messagesTold() != d->toldBefore;
    return false;
}

// The presses of a mouse button and the turns of the wheel being delivered to a control, the latest
// last (a press on a box raised by an earlier press's refusal comes inside it), each with whether a
// field it left refused; and whether the rest of a refused click (its moves with the button held,
// its release) is being spent.
struct PressUnderWay {
    const QEvent* event;
    bool refused = false;
    // A wheel turn: Qt hands the control under the pointer a copy of the event the window system
    // sent, so it is known by its kind, not by its address.
    bool wheel = false;
};
std::vector<PressUnderWay> presses;
bool spendingClick = false;

// Keeps a press that left a refused field from the control it came to: Qt gives the keyboard to
// the control pressed (where the field's check runs and refuses) before it hands it the press.
class RefusedPressFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* ev) override {
        const QEvent::Type type = ev->type();
        if (presses.empty() || !presses.back().refused) return false;
        if (type == QEvent::Wheel) return presses.back().wheel;
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) return false;
        if (presses.back().event != ev) return false;
        spendingClick = true;
        return true;
    }
};

void spendRefusedPresses() {
    static QPointer<RefusedPressFilter> filter;
    if (filter || !qApp) return;
    filter = new RefusedPressFilter(qApp);
    qApp->installEventFilter(filter);
}

// A press or a wheel turn gives the keyboard to the control under the pointer for a mouse reason.
void refusedByThePress(Qt::FocusReason reason) {
    if (reason == Qt::MouseFocusReason && !presses.empty()) presses.back().refused = true;
}

class ExitCheckFilter;
ExitCheckFilter* exitCheckOf(const QWidget* field);

class ExitCheckFilter : public QObject {
public:
    ExitCheckFilter(QWidget* field, std::function<bool()> check)
        : QObject(field), field_(field), check_(std::move(check)) {
        field->installEventFilter(this);
        spendRefusedPresses();
    }
    void setCheck(std::function<bool()> check) { check_ = std::move(check); }
    bool hasCheck() const { return bool(check_); }

    bool eventFilter(QObject* obj, QEvent* ev) override {
        // The closing control a check waits on hidden (its window gone): nothing waits any more.
        if (obj != field_ && obj == waitingOn_ && ev->type() == QEvent::Hide) stopWaiting();
        if (obj == field_ && ev->type() == QEvent::FocusIn && returningTo == field_)
            returningTo = nullptr;
        if (ev->type() != QEvent::FocusOut || !check_) return false;
        if (!checkable()) return false;
        const auto reason = static_cast<QFocusEvent*>(ev)->reason();
        if (obj != field_) {
            leftClosingControl(obj, reason);
            return false;
        }
        if (windowOrMenuReason(reason) || programsMove(reason)) return false;
        if (!field_->isVisible()) return false;
        QWidget* now = QApplication::focusWidget();
        if (now && (now == field_ || field_->isAncestorOf(now))) return false;
        if (passingThrough(now, reason)) return false;
        if (closesWindow(now) && now->window() == field_->window()) {
            // The user is on the way out: the window goes with the control's click, and
            // what the field holds no longer matters. Should the focus go on from there to
            // another control of the window instead, the field is checked then.
            waitOn(now);
            return false;
        }
        runCheck(reason);
        return false;
    }

    // A press on a page tab while the keyboard is in the field: the user leaves it though the tab
    // takes no keyboard. False when the field is refused.
    bool leftForAPageTab() {
        if (!check_ || !checkable() || !field_->isVisible()) return true;
        return runCheck(Qt::MouseFocusReason);
    }

private:
    QWidget* field_;
    std::function<bool()> check_;
    QPointer<QWidget> waitingOn_;

    // No other check of the window is running, and the window is not being destroyed (the check
    // would read its freed members).
    bool checkable() const {
        if (checkingWindow && checkingWindow == field_->window()) return false;
        return !windowBeingDestroyed(field_);
    }

    // The keyboard leaving this field for a refused field it is being sent back to. A move of the
    // user's own (a click, Tab) is a leaving, whatever is under way.
    bool passingThrough(const QWidget* now, Qt::FocusReason reason) const {
        if (!returningTo || returningTo == field_ || userMoveReason(reason)) return false;
        if (!returningTo->isVisible() || returningTo->window() != field_->window()) return false;
        return now && (now == returningTo || returningTo->isAncestorOf(now));
    }

    bool runCheck(Qt::FocusReason reason) {
        QPointer<QWidget> f = field_;
        QPointer<QWidget> outer = checkingWindow;
        const bool outerRunning = checkRunning;
        QWidget* window = field_->window();
        // Where the window's keyboard is going as the check begins: the control the user went to
        // (the field itself when the user only pressed a page tab). A modal box the check raises
        // leaves it so, as the window gets the keyboard back where it had it.
        const QPointer<QWidget> goingTo = window->focusWidget();
        const unsigned long toldBefore = messagesTold();
        checkingWindow = window;
        checkRunning = true;
        namedByCheck = nullptr;
        const bool ok = check_();
        QPointer<QWidget> named = namedByCheck;
        namedByCheck = nullptr;
        checkRunning = outerRunning;
        checkingWindow = outer;
        if (!f) return true;
        // A check that put the keyboard back itself (into the field, or into another field after
        // its message) has refused, whatever it answered: the user is where it sent them, and the
        // click or the wheel that left the field is spent.
        if (ok && !named) named = movedByTheCheck(goingTo, messagesTold() != toldBefore);
        if (ok && !named) return true;
        refusedByThePress(reason);
        sendAfterTheCheck(named ? named : f);
        return false;
    }

    // The field of the window the check gave the keyboard back to, away from where the user was
    // taking it: this field or another checked one; none otherwise (a control the window's own
    // rules hand the keyboard on to, as a radio group to its chosen item when the window is made
    // the active one again after a box, is no field put back). Read from the window, which knows
    // where its keyboard goes also while a box the check raised is still handing it back. A page
    // tab takes no keyboard: the keyboard stays in the field as its check runs, and a check that
    // tells the user something there keeps them in it.
    QWidget* movedByTheCheck(const QWidget* goingTo, bool told) const {
        QWidget* now = field_->window()->focusWidget();
        if (!now || !now->isVisible() || !now->isEnabled()) return nullptr;
        if (now == goingTo) return now == field_ && told ? now : nullptr;
        if (goingTo && goingTo->isAncestorOf(now)) return nullptr;  // a control's own part
        for (QWidget* w = now; w && w != field_->window(); w = w->parentWidget())
            if (w == field_ || exitCheckOf(w)) return now;
        return nullptr;
    }

    // The keyboard goes to To once the focus event that ran the check is done with.
    static void sendAfterTheCheck(QWidget* to) {
        returningTo = to;
        QTimer::singleShot(0, to, [to = QPointer<QWidget>(to)] {
            if (!to) return;
            to->setFocus(Qt::OtherFocusReason);
            if (to->hasFocus()) returningTo = nullptr;
            if (auto* e = qobject_cast<QLineEdit*>(to.data())) e->selectAll();
        });
    }

    void waitOn(QWidget* control) {
        stopWaiting();
        waitingOn_ = control;
        control->installEventFilter(this);
    }
    void stopWaiting() {
        if (waitingOn_) waitingOn_->removeEventFilter(this);
        waitingOn_ = nullptr;
    }

    // The focus leaves the closing control the field's check waits on: another window or a menu
    // taking it for a while (a question the click asked), the check still waits; another control
    // of this window taking it, the check runs now, unless the focus came back to the field or the
    // program moved it.
    void leftClosingControl(QObject* control, Qt::FocusReason reason) {
        if (control != waitingOn_ || windowOrMenuReason(reason)) return;
        stopWaiting();
        if (programsMove(reason) || !field_->isVisible()) return;
        QWidget* now = QApplication::focusWidget();
        if (!now || now->window() != field_->window()) return;
        if (now == field_ || field_->isAncestorOf(now)) return;
        if (closesWindow(now)) {
            waitOn(now);
            return;
        }
        runCheck(reason);
    }
};

ExitCheckFilter* exitCheckOf(const QWidget* field) {
    for (QObject* c : field->children())
        if (auto* f = dynamic_cast<ExitCheckFilter*>(c)) return f->hasCheck() ? f : nullptr;
    return nullptr;
}

// The page of Bar shown in place of the current one, in the window where the keyboard is in a
// checked field: false when the field refuses to be left.
bool pageTurnLeaves(const QTabBar* bar) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != bar->window() || bar->isAncestorOf(focus)) return true;
    for (QWidget* w = focus; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (ExitCheckFilter* f = exitCheckOf(w)) return f->leftForAPageTab();
    return true;
}

// A press on a tab of a page control other than the one shown: false when the field that has the
// keyboard refuses to be left.
bool pageTabPressLeaves(QWidget* receiver, const QMouseEvent* press) {
    auto* bar = qobject_cast<QTabBar*>(receiver);
    if (!bar || press->button() != Qt::LeftButton || !bar->isEnabled()) return true;
    const int tab = bar->tabAt(press->position().toPoint());
    if (tab < 0 || tab == bar->currentIndex() || !bar->isTabEnabled(tab)) return true;
    return pageTurnLeaves(bar);
}

// The wheel turned over the tabs of a page control, which turns to the next page the wheel's way
// (the tabs take no keyboard with it): false when the field that has the keyboard refuses to be
// left.
bool pageTabWheelLeaves(QWidget* receiver, const QWheelEvent* wheel) {
    auto* bar = qobject_cast<QTabBar*>(receiver);
    if (!bar || !bar->isEnabled() ||
        !bar->style()->styleHint(QStyle::SH_TabBar_AllowWheelScrolling, nullptr, bar))
        return true;
    const QPoint delta = wheel->angleDelta();
    const int turn = std::abs(delta.y()) > std::abs(delta.x()) ? delta.y() : delta.x();
    if (turn == 0) return true;
    const int step = turn > 0 ? -1 : 1;
    bool another = false;
    for (int tab = bar->currentIndex() + step; tab >= 0 && tab < bar->count() && !another;
         tab += step)
        another = bar->isTabEnabled(tab) && bar->isTabVisible(tab);
    return !another || pageTurnLeaves(bar);
}

}  // namespace

void setOnKeyDown(QWidget* w, KeyDownHandler h) { keyFilterOf(w)->down = std::move(h); }
void setOnKeyPress(QWidget* w, KeyPressHandler h) { keyFilterOf(w)->press = std::move(h); }
void setOnKeyUp(QWidget* w, KeyUpHandler h) { keyFilterOf(w)->up = std::move(h); }

bool hasOnKeyDown(const QWidget* w) {
    const KeyEventsFilter* f = existingKeyFilterOf(w);
    return f && f->down;
}
bool hasOnKeyPress(const QWidget* w) {
    const KeyEventsFilter* f = existingKeyFilterOf(w);
    return f && f->press;
}
bool hasOnKeyUp(const QWidget* w) {
    const KeyEventsFilter* f = existingKeyFilterOf(w);
    return f && f->up;
}

EditState editStateOf(const QString& text, int selStartChars, int selLengthChars) {
    EditState s;
    s.text = text.toStdString();
    selStartChars = std::clamp(selStartChars, 0, int(text.size()));
    selLengthChars = std::clamp(selLengthChars, 0, int(text.size()) - selStartChars);
    s.selStart = gbk::byteLength(text.left(selStartChars).toStdString());
    s.selLength = gbk::byteLength(text.mid(selStartChars, selLengthChars).toStdString());
    return s;
}

EditState editStateOf(const QLineEdit* edit) {
    if (edit->hasSelectedText())
        return editStateOf(edit->text(), edit->selectionStart(), int(edit->selectedText().size()));
    return editStateOf(edit->text(), edit->cursorPosition(), 0);
}

void setClosesWindow(QWidget* control, bool closes) { control->setProperty(kClosesWindow, closes); }

void sendKeyboardTo(QWidget* field) {
    if (!field) return;
    if (checkRunning) {
        namedByCheck = field;
        return;
    }
    returningTo = field;
    field->setFocus(Qt::OtherFocusReason);
    if (field->hasFocus()) returningTo = nullptr;
    if (auto* e = qobject_cast<QLineEdit*>(field)) e->selectAll();
}

FieldsAroundDelivery::FieldsAroundDelivery(QObject* receiver, QEvent* event) {
    if (QThread::currentThread() != receiver->thread() || !qApp ||
        QThread::currentThread() != qApp->thread())
        return;
    counted_ = true;
    const QEvent::Type type = event->type();
    deliveries.push_back({type, messagesTold()});
    if (type == QEvent::FocusIn && receiver == returningTo) returningTo = nullptr;
    if (!receiver->isWidgetType() || !event->spontaneous()) return;
    auto* widget = static_cast<QWidget*>(receiver);
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            spendingClick = false;
            pressed_ = true;
            presses.push_back({event});
            if (!pageTabPressLeaves(widget, static_cast<QMouseEvent*>(event))) {
                presses.back().refused = true;
                spendingClick = true;
                spent_ = true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (!spendingClick) break;
            spent_ = true;
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) spendingClick = false;
            break;
        case QEvent::MouseMove:
            spent_ = spendingClick && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
            break;
        case QEvent::Wheel:
            // A wheel turned over a control that takes the keyboard with it (a drop-down list)
            // leaves the field as a click does; over a page tab it turns the page.
            pressed_ = true;
            presses.push_back({event, false, true});
            if (!pageTabWheelLeaves(widget, static_cast<QWheelEvent*>(event))) {
                presses.back().refused = true;
                spent_ = true;
            }
            break;
        default:
            break;
    }
}

FieldsAroundDelivery::~FieldsAroundDelivery() {
    if (pressed_ && !presses.empty()) presses.pop_back();
    if (counted_) deliveries.pop_back();
}

void setExitCheck(QWidget* field, std::function<bool()> check) {
    for (QObject* c : field->children()) {
        if (auto* f = dynamic_cast<ExitCheckFilter*>(c)) {
            f->setCheck(std::move(check));
            return;
        }
    }
    if (check) new ExitCheckFilter(field, std::move(check));
}

bool keyboardGoingBackPast(const QWidget* control) {
    const QWidget* field = returningTo;
    if (!field || !control || field == control || field->isAncestorOf(control)) return false;
    // A field that cannot take the keyboard now is no longer on its way to it.
    if (!field->isVisible() || !field->isEnabled() || !field->window()->isActiveWindow())
        return false;
    return field->window() == control->window();
}

bool hasExitCheck(const QWidget* field) {
    for (QObject* c : field->children())
        if (auto* f = dynamic_cast<ExitCheckFilter*>(c)) return f->hasCheck();
    return false;
}

namespace {
// Marks an edit box whose focus went to another window or a menu: its return is no entry.
const char* const kLeftForWindow = "vclFocusLeftForWindow";
const char* const kNoAutoSelect = "vclNoAutoSelect";
}  // namespace

void setAutoSelect(QLineEdit* edit, bool on) { edit->setProperty(kNoAutoSelect, !on); }

void autoSelectAfter(QObject* receiver, const QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut) return;
    auto* edit = qobject_cast<QLineEdit*>(receiver);
    if (!edit || edit->property(kNoAutoSelect).toBool()) return;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    const bool windowOrMenu = reason == Qt::ActiveWindowFocusReason ||
                              reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
    if (type == QEvent::FocusOut) {
        edit->setProperty(kLeftForWindow, windowOrMenu);
        return;
    }
    const bool returning = edit->property(kLeftForWindow).toBool();
    edit->setProperty(kLeftForWindow, false);
    if (reason == Qt::MouseFocusReason || (windowOrMenu && returning)) return;
    if (reason != Qt::ActiveWindowFocusReason && windowOrMenu) return;
    edit->selectAll();
}

void setLatinOnly(QWidget* field) {
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    field->setInputMethodHints(field->inputMethodHints() | Qt::ImhLatinOnly |
                               Qt::ImhNoPredictiveText);
}

void setChineseAllowed(QWidget* field) {
    field->setAttribute(Qt::WA_InputMethodEnabled, true);
    field->setInputMethodHints(field->inputMethodHints() & ~Qt::ImhLatinOnly);
}

}  // namespace vcl
