#include "platform/vcl/Fields.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>
#include <algorithm>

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

// The field a failed check is sending the keyboard back to, until it has it. A field the keyboard
// only passes through on its way there was never left by the user: checking it would refuse it
// too and send the keyboard back to it in turn, and two wrong fields would take turns for ever.
QPointer<QWidget> returningTo;
// The window whose check is running (its message up): the focus moving in it meanwhile is not the
// user leaving a field.
QPointer<QWidget> checkingWindow;

bool windowOrMenuReason(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

class ExitCheckFilter : public QObject {
public:
    ExitCheckFilter(QWidget* field, std::function<bool()> check)
        : QObject(field), field_(field), check_(std::move(check)) {
        field->installEventFilter(this);
    }
    void setCheck(std::function<bool()> check) { check_ = std::move(check); }
    bool hasCheck() const { return bool(check_); }

    bool eventFilter(QObject* obj, QEvent* ev) override {
        // The closing control a check waits on hidden (its window gone): nothing waits any more.
        if (obj != field_ && obj == waitingOn_ && ev->type() == QEvent::Hide) stopWaiting();
        if (obj == field_ && ev->type() == QEvent::FocusIn && returningTo == field_)
            returningTo = nullptr;
        if (ev->type() != QEvent::FocusOut || !check_) return false;
        if (checkingWindow && checkingWindow == field_->window()) return false;
        // A window being destroyed checks nothing: the check reads its freed members.
        if (windowBeingDestroyed(field_)) return false;
        const auto reason = static_cast<QFocusEvent*>(ev)->reason();
        if (obj != field_) {
            leftClosingControl(obj, reason);
            return false;
        }
        if (windowOrMenuReason(reason)) return false;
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
        runCheck();
        return false;
    }

private:
    QWidget* field_;
    std::function<bool()> check_;
    QPointer<QWidget> waitingOn_;

    // The keyboard leaving this field for a refused field it is being sent back to. A move of the
    // user's own (a click, Tab) is a leaving, whatever is under way.
    bool passingThrough(const QWidget* now, Qt::FocusReason reason) const {
        if (!returningTo || returningTo == field_ || userMoveReason(reason)) return false;
        if (!returningTo->isVisible() || returningTo->window() != field_->window()) return false;
        return now && (now == returningTo || returningTo->isAncestorOf(now));
    }

    void runCheck() {
        QPointer<QWidget> f = field_;
        QPointer<QWidget> outer = checkingWindow;
        checkingWindow = field_->window();
        const bool ok = check_();
        checkingWindow = outer;
        if (ok || !f) return;
        returningTo = f;
        QTimer::singleShot(0, f, [f] {
            if (!f) return;
            f->setFocus(Qt::OtherFocusReason);
            if (auto* e = qobject_cast<QLineEdit*>(f.data())) e->selectAll();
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
    // of this window taking it, the check runs now, unless the focus came back to the field.
    void leftClosingControl(QObject* control, Qt::FocusReason reason) {
        if (control != waitingOn_ || windowOrMenuReason(reason)) return;
        stopWaiting();
        if (!field_->isVisible()) return;
        QWidget* now = QApplication::focusWidget();
        if (!now || now->window() != field_->window()) return;
        if (now == field_ || field_->isAncestorOf(now)) return;
        if (closesWindow(now)) {
            waitOn(now);
            return;
        }
        runCheck();
    }
};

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

void setExitCheck(QWidget* field, std::function<bool()> check) {
    for (QObject* c : field->children()) {
        if (auto* f = dynamic_cast<ExitCheckFilter*>(c)) {
            f->setCheck(std::move(check));
            return;
        }
    }
    if (check) new ExitCheckFilter(field, std::move(check));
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
