#include "platform/vcl/Forms.h"

#include <QtCore/QHash>
#include <QtCore/QMetaMethod>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtGui/QEnterEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/Log.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/MouseControls.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"

namespace vcl {

namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

int findMethod(const QMetaObject* mo, const QString& name) {
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.parameterCount() != 0) continue;
        if (m.methodType() != QMetaMethod::Slot && m.methodType() != QMetaMethod::Method) continue;
        if (sameName(QString::fromLatin1(m.name()), name)) return i;
    }
    return -1;
}

// The most derived class each window wired by connectHandlers has been seen with. While an
// object is destroyed its class falls back to each base in turn as their destructors run
// (C++ calls a virtual function of an object being destroyed in the class whose destructor
// runs), so a window now seen with a class below that one has run its own destructor.
QHash<const QObject*, const QMetaObject*>& windowClasses() {
    static QHash<const QObject*, const QMetaObject*> classes;
    return classes;
}

// The end of a window's record. Qt tells a widget's end (destroyed) before it frees the
// widget's children, and their focus and pointer leave them as they go: the record must last
// until then. Made as the window's last child when its end is told, it is freed after every
// control of the window, nested ones included, and takes the record with it.
class WindowRecordEnd : public QObject {
public:
    explicit WindowRecordEnd(QObject* window) : QObject(window), window_(window) {}
    ~WindowRecordEnd() override { windowClasses().remove(window_); }

private:
    const QObject* window_;
};

// A base class's constructor may wire the window before the derived one has run: the record
// moves on to the derived class once the window is seen with it.
void noteWindowClass(QWidget* window) {
    auto& classes = windowClasses();
    const auto it = classes.find(window);
    if (it == classes.end()) {
        classes.insert(window, window->metaObject());
        QObject::connect(window, &QObject::destroyed, [window] { new WindowRecordEnd(window); });
    } else if (window->metaObject()->inherits(*it)) {
        *it = window->metaObject();
    }
}

struct Registry {
    std::map<QString, std::pair<QString, WindowFactory>>
        factories;  // keyed by lower-case class name
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

QWidget* findControl(const QObject* window, const QString& name) {
    if (!window || name.isEmpty()) return nullptr;
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* w : children)
        if (w->objectName() == name) return w;
    for (QWidget* w : children)
        if (sameName(w->objectName(), name)) return w;
    return nullptr;
}

bool callHandler(QObject* window, const QString& handlerName) {
    if (!window) return false;
    const int index = findMethod(window->metaObject(), handlerName);
    if (index < 0) return false;
    return window->metaObject()->method(index).invoke(window, Qt::DirectConnection);
}

QStringList handlerNames(const QObject* window) {
    QStringList names;
    if (!window) return names;
    const QMetaObject* mo = window->metaObject();
    for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Slot || m.methodType() == QMetaMethod::Method)
            names << QString::fromLatin1(m.name());
    }
    return names;
}

namespace {

// The spellings under which a handler may declare one parameter of an event, as moc
// normalises them (const references lose their const and &; unsigned becomes uint).
using Spellings = std::vector<QByteArray>;
const Spellings kInt{"int"};
const Spellings kIntRef{"int&"};
const Spellings kBoolRef{"bool&"};
const Spellings kCharRef{"char32_t&"};
const Spellings kShift{"vcl::ShiftState", "ShiftState", "uint"};
const Spellings kDrawState{"vcl::GridDrawState", "GridDrawState", "uint"};
const Spellings kPainter{"QPainter&"};
const Spellings kRect{"QRect"};
const Spellings kText{"QString"};
const Spellings kButton{"Qt::MouseButton"};

// An event a control hands to a handler: the handler's name suffix and what the event
// passes, in order; Full: the handler must take every argument (the key handlers, whose
// one form is fixed).
struct EventShape {
    const char* suffix;
    std::vector<const Spellings*> params;
    bool full = false;
};

QString describe(const EventShape& e) {
    QStringList parts;
    for (const Spellings* s : e.params) parts << QString::fromLatin1(s->front());
    return QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")") +
           (e.full ? QString() : QStringLiteral(" or its leading arguments"));
}

bool fits(const QMetaMethod& m, const EventShape& e) {
    const QList<QByteArray> types = m.parameterTypes();
    if (types.size() > qsizetype(e.params.size())) return false;
    if (e.full && types.size() != qsizetype(e.params.size())) return false;
    for (qsizetype i = 0; i < types.size(); ++i) {
        const Spellings& ok = *e.params[size_t(i)];
        if (std::find(ok.begin(), ok.end(), types[i]) == ok.end()) return false;
    }
    return true;
}

bool isHandler(const QMetaMethod& m) {
    return m.methodType() == QMetaMethod::Slot || m.methodType() == QMetaMethod::Method;
}

// The method index of the window's handler for the event, -1 when it has none. A method
// of that name that does not fit is reported once through Misfit.
int handlerIndex(const QObject* window, const QString& name, const EventShape& e, QString* misfit) {
    const QMetaObject* mo = window->metaObject();
    int named = -1;
    for (int i = mo->methodCount() - 1; i >= QObject::staticMetaObject.methodCount(); --i) {
        const QMetaMethod m = mo->method(i);
        if (!isHandler(m) || !sameName(QString::fromLatin1(m.name()), name)) continue;
        if (fits(m, e)) return i;
        named = i;
    }
    if (named >= 0 && misfit) *misfit = name + QStringLiteral(": ") + describe(e);
    return -1;
}

// The innermost handler an exception left, kept for the event dispatch that catches it
// (takeEscapedHandler). Depth: how many handler calls were open around it.
struct EscapedHandler {
    QPointer<QObject> window;
    int index = -1;
    int depth = 0;
};
thread_local EscapedHandler escapedHandler;
thread_local int handlerDepth = 0;

// One handler call; when an exception leaves it, it is noted, unless a handler it called
// was noted in the same unwinding.
class HandlerCall {
public:
    HandlerCall(QObject* window, int index)
        : window_(window),
          index_(index),
          depth_(++handlerDepth),
          uncaught_(std::uncaught_exceptions()) {}
    ~HandlerCall() {
        --handlerDepth;
        if (std::uncaught_exceptions() <= uncaught_) return;
        if (escapedHandler.window && escapedHandler.depth > depth_) return;
        escapedHandler = {window_, index_, depth_};
    }
    HandlerCall(const HandlerCall&) = delete;
    HandlerCall& operator=(const HandlerCall&) = delete;

private:
    QObject* window_;
    int index_, depth_, uncaught_;
};

// Calls a handler found by index with the event's arguments (as moc's own calls pass
// them: one pointer per argument, the handler reads as many as it takes).
class Invoker {
public:
    Invoker(QObject* window, int index) : window_(window), index_(index) {}
    template <typename... Args>
    void operator()(Args&... args) const {
        if (!window_ || windowBeingDestroyed(window_.data())) return;
        const HandlerCall call(window_.data(), index_);
        void* argv[] = {nullptr, static_cast<void*>(std::addressof(args))...};
        QMetaObject::metacall(window_.data(), QMetaObject::InvokeMetaMethod, index_, argv);
    }

private:
    QPointer<QObject> window_;
    int index_;
};

const EventShape kClick{"Click", {}};
const EventShape kDblClick{"DblClick", {}};
const EventShape kChange{"Change", {}};
const EventShape kSelect{"Select", {}};
const EventShape kEnter{"Enter", {}};
const EventShape kExit{"Exit", {}};
const EventShape kMouseEnter{"MouseEnter", {}};
const EventShape kMouseLeave{"MouseLeave", {}};
const EventShape kMouseMove{"MouseMove", {}};
const EventShape kTopLeftChanged{"TopLeftChanged", {}};
const EventShape kKeyDown{"KeyDown", {&kIntRef, &kShift}, true};
const EventShape kKeyPress{"KeyPress", {&kCharRef}, true};
const EventShape kKeyUp{"KeyUp", {&kIntRef, &kShift}, true};
const EventShape kSelectCell{"SelectCell", {&kInt, &kInt, &kBoolRef}, true};
const EventShape kDrawCell{"DrawCell", {&kPainter, &kInt, &kInt, &kRect, &kDrawState}};
const EventShape kSetEditText{"SetEditText", {&kInt, &kInt, &kText}};
const EventShape kMouseDown{"MouseDown", {&kButton, &kShift, &kInt, &kInt}};
const EventShape kMouseUp{"MouseUp", {&kButton, &kShift, &kInt, &kInt}};
const EventShape kRowMoved{"RowMoved", {&kInt, &kInt}};
const EventShape kColumnMoved{"ColumnMoved", {&kInt, &kInt}};
const EventShape kFixedCellClick{"FixedCellClick", {&kInt, &kInt}};
const EventShape kWheelDown{"MouseWheelDown", {&kBoolRef}, true};
const EventShape kWheelUp{"MouseWheelUp", {&kBoolRef}, true};
const EventShape kClickCheck{"ClickCheck", {&kInt}};

// The events a control offers, by its class.
std::vector<const EventShape*> eventsOf(const QWidget* w) {
    if (qobject_cast<const TStringGrid*>(w))
        return {&kKeyDown,        &kKeyPress,  &kKeyUp,    &kSelectCell,  &kDrawCell,
                &kSetEditText,    &kClick,     &kDblClick, &kMouseDown,   &kMouseUp,
                &kEnter,          &kExit,      &kRowMoved, &kColumnMoved, &kFixedCellClick,
                &kTopLeftChanged, &kWheelDown, &kWheelUp};
    if (qobject_cast<const TMouseLabel*>(w))
        return {&kMouseEnter, &kMouseLeave, &kMouseMove, &kClick, &kDblClick};
    if (qobject_cast<const TShape*>(w)) return {&kMouseMove, &kClick};
    if (qobject_cast<const TRadioGroup*>(w)) return {&kClick};
    if (qobject_cast<const QAbstractButton*>(w))
        return {&kClick, &kMouseDown, &kMouseUp, &kKeyDown, &kKeyPress, &kKeyUp};
    if (qobject_cast<const QComboBox*>(w))
        return {&kSelect, &kChange, &kKeyDown, &kKeyPress, &kKeyUp};
    if (dynamic_cast<const TCheckListBox*>(w))
        return {&kClick, &kDblClick, &kClickCheck, &kKeyDown, &kKeyPress, &kKeyUp};
    if (qobject_cast<const QListWidget*>(w))
        return {&kClick, &kDblClick, &kKeyDown, &kKeyPress, &kKeyUp};
    if (qobject_cast<const QAbstractSlider*>(w)) return {&kChange, &kKeyDown, &kKeyPress, &kKeyUp};
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QSpinBox*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
        return {&kChange, &kKeyDown, &kKeyPress, &kKeyUp};
    return {};
}

// A radio group's own buttons belong to it; they are not controls of the window.
bool insideRadioGroup(const QWidget* w) {
    return qobject_cast<const QRadioButton*>(w) &&
           qobject_cast<const TRadioGroup*>(w->parentWidget());
}

// A Click handler of a list that is not a TListBox would never hear of the operator's choice.
QString plainListMisfit(const QString& name) {
    return name + QStringLiteral("Click: the list must be a vcl::TListBox");
}

bool isPlainList(const QWidget* w) {
    return qobject_cast<const QListWidget*>(w) && !dynamic_cast<const TListBox*>(w);
}

template <typename F>
void setIfEmpty(F& slot, F handler) {
    if (!slot) slot = std::move(handler);
}

}  // namespace

void connectHandlers(QWidget* window) {
    noteWindowClass(window);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || insideRadioGroup(w)) continue;
        if (w->property("vclHandlersConnected").toBool()) continue;
        const std::vector<const EventShape*> events = eventsOf(w);
        if (events.empty()) continue;
        w->setProperty("vclHandlersConnected", true);
        auto handler = [&](const EventShape& e) -> std::optional<Invoker> {
            QString misfit;
            const int index = handlerIndex(window, name + QLatin1String(e.suffix), e, &misfit);
            if (!misfit.isEmpty()) qCWarning(lcUi).noquote() << "handler not connected:" << misfit;
            if (index < 0) return std::nullopt;
            return Invoker(window, index);
        };
        auto connect0 = [&](const EventShape& e, auto* sender, auto signal) {
            if (auto h = handler(e)) QObject::connect(sender, signal, window, [h = *h] { h(); });
        };

        if (auto* g = qobject_cast<TStringGrid*>(w)) {
            if (auto h = handler(kKeyDown))
                setIfEmpty(g->onKeyDown, {[h = *h](int& key, ShiftState shift) { h(key, shift); }});
            if (auto h = handler(kKeyPress))
                setIfEmpty(g->onKeyPress, {[h = *h](char32_t& key) { h(key); }});
            if (auto h = handler(kKeyUp))
                setIfEmpty(g->onKeyUp, {[h = *h](int& key, ShiftState shift) { h(key, shift); }});
            if (auto h = handler(kSelectCell))
                setIfEmpty(g->onSelectCell,
                           {[h = *h](int col, int row, bool& can) { h(col, row, can); }});
            if (auto h = handler(kDrawCell))
                setIfEmpty(g->onDrawCell, {[h = *h](QPainter& p, int col, int row, const QRect& r,
                                                    GridDrawState s) {
                               QRect rect = r;
                               h(p, col, row, rect, s);
                           }});
            if (auto h = handler(kSetEditText))
                setIfEmpty(g->onSetEditText, {[h = *h](int col, int row, const QString& v) {
                               QString value = v;
                               h(col, row, value);
                           }});
            if (auto h = handler(kClick)) setIfEmpty(g->onClick, {[h = *h] { h(); }});
            if (auto h = handler(kDblClick)) setIfEmpty(g->onDblClick, {[h = *h] { h(); }});
            if (auto h = handler(kMouseDown))
                setIfEmpty(g->onMouseDown, {[h = *h](Qt::MouseButton b, ShiftState s, int x,
                                                     int y) { h(b, s, x, y); }});
            if (auto h = handler(kMouseUp))
                setIfEmpty(g->onMouseUp, {[h = *h](Qt::MouseButton b, ShiftState s, int x, int y) {
                               h(b, s, x, y);
                           }});
            if (auto h = handler(kEnter)) setIfEmpty(g->onEnter, {[h = *h] { h(); }});
            if (auto h = handler(kExit)) setIfEmpty(g->onExit, {[h = *h] { h(); }});
            if (auto h = handler(kRowMoved))
                setIfEmpty(g->onRowMoved, {[h = *h](int from, int to) { h(from, to); }});
            if (auto h = handler(kColumnMoved))
                setIfEmpty(g->onColumnMoved, {[h = *h](int from, int to) { h(from, to); }});
            if (auto h = handler(kFixedCellClick))
                setIfEmpty(g->onFixedCellClick, {[h = *h](int col, int row) { h(col, row); }});
            if (auto h = handler(kTopLeftChanged))
                setIfEmpty(g->onTopLeftChanged, {[h = *h] { h(); }});
            if (auto h = handler(kWheelDown))
                setIfEmpty(g->onMouseWheelDown, {[h = *h](bool& handled) { h(handled); }});
            if (auto h = handler(kWheelUp))
                setIfEmpty(g->onMouseWheelUp, {[h = *h](bool& handled) { h(handled); }});
            continue;
        }
        if (auto* l = qobject_cast<TMouseLabel*>(w)) {
            if (auto h = handler(kMouseEnter)) setIfEmpty(l->onEnter, {[h = *h] { h(); }});
            if (auto h = handler(kMouseLeave)) setIfEmpty(l->onLeave, {[h = *h] { h(); }});
            if (auto h = handler(kMouseMove)) setIfEmpty(l->onMove, {[h = *h] { h(); }});
            if (auto h = handler(kClick)) setIfEmpty(l->onClick, {[h = *h] { h(); }});
            if (auto h = handler(kDblClick)) setIfEmpty(l->onDblClick, {[h = *h] { h(); }});
            continue;
        }
        if (auto* s = qobject_cast<TShape*>(w)) {
            if (auto h = handler(kMouseMove)) setIfEmpty(s->onMove, {[h = *h] { h(); }});
            if (auto h = handler(kClick)) setIfEmpty(s->onClick, {[h = *h] { h(); }});
            continue;
        }
        if (auto* r = qobject_cast<TRadioGroup*>(w)) {
            if (auto h = handler(kClick)) setIfEmpty(r->onClick, {[h = *h] { h(); }});
            continue;
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            connect0(kClick, b, &QAbstractButton::clicked);
            // A button pressed or let go (a static text that acts as a button sinks its bevel).
            auto mouse = [&](const EventShape& e, auto signal) {
                if (auto h = handler(e))
                    QObject::connect(b, signal, window, [h = *h] {
                        Qt::MouseButton button = Qt::LeftButton;
                        ShiftState shift = 0;
                        int x = 0, y = 0;
                        h(button, shift, x, y);
                    });
            };
            mouse(kMouseDown, &QAbstractButton::pressed);
            mouse(kMouseUp, &QAbstractButton::released);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            connect0(kChange, e, &QLineEdit::textChanged);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            connect0(kSelect, c, &QComboBox::activated);
            connect0(kChange, c, &QComboBox::currentTextChanged);
        } else if (auto* l = qobject_cast<QListWidget*>(w)) {
            // Only a list box knows when the operator changed its chosen item; a plain list's
            // Click handler is reported (handlerSignatureErrors) and left unconnected.
            if (auto* box = dynamic_cast<TListBox*>(l)) {
                if (auto h = handler(kClick)) setIfEmpty(box->onClick, {[h = *h] { h(); }});
            } else if (handler(kClick)) {
                qCWarning(lcUi).noquote() << "handler not connected:" << plainListMisfit(name);
            }
            connect0(kDblClick, l, &QListWidget::itemDoubleClicked);
            if (auto* c = dynamic_cast<TCheckListBox*>(l))
                if (auto h = handler(kClickCheck))
                    setIfEmpty(c->onClickCheck, {[h = *h](int index) { h(index); }});
        } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            connect0(kChange, s, &QSpinBox::valueChanged);
        } else if (auto* t = qobject_cast<QAbstractSlider*>(w)) {
            connect0(kChange, t, &QAbstractSlider::valueChanged);
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
            connect0(kChange, t, &QPlainTextEdit::textChanged);
        } else if (auto* x = qobject_cast<QTextEdit*>(w)) {
            connect0(kChange, x, &QTextEdit::textChanged);
        }
        if (!hasOnKeyDown(w))
            if (auto h = handler(kKeyDown))
                setOnKeyDown(w, [h = *h](int& key, ShiftState shift) { h(key, shift); });
        if (!hasOnKeyPress(w))
            if (auto h = handler(kKeyPress)) setOnKeyPress(w, [h = *h](char32_t& key) { h(key); });
        if (!hasOnKeyUp(w))
            if (auto h = handler(kKeyUp))
                setOnKeyUp(w, [h = *h](int& key, ShiftState shift) { h(key, shift); });
    }
}

bool windowBeingDestroyed(const QObject* object) {
    auto& classes = windowClasses();
    if (classes.isEmpty()) return false;
    for (const QObject* o = object; o; o = o->parent()) {
        const auto it = classes.find(o);
        if (it == classes.end()) continue;
        const QMetaObject* now = o->metaObject();
        if (now == *it) continue;
        if (!now->inherits(*it)) return true;
        *it = now;  // constructed further since it was wired
    }
    return false;
}

QString takeEscapedHandler(const QObject* receiver) {
    const EscapedHandler noted = escapedHandler;
    escapedHandler = {};
    if (!noted.window || noted.index < 0) return {};
    for (const QObject* o = receiver; o; o = o->parent())
        if (o == noted.window)
            return QString::fromLatin1(noted.window->metaObject()->method(noted.index).name());
    return {};
}

QStringList handlerSignatureErrors(QWidget* window) {
    QStringList errors;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || insideRadioGroup(w)) continue;
        for (const EventShape* e : eventsOf(w)) {
            QString misfit;
            const int index = handlerIndex(window, name + QLatin1String(e->suffix), *e, &misfit);
            if (index >= 0 && e == &kClick && isPlainList(w)) misfit = plainListMisfit(name);
            if (!misfit.isEmpty() && !errors.contains(misfit)) errors << misfit;
        }
    }
    return errors;
}

void registerWindowClass(const QString& className, WindowFactory factory) {
    registry().factories[className.toLower()] = {className, std::move(factory)};
}

bool isWindowClassRegistered(const QString& className) {
    return registry().factories.count(className.toLower()) != 0;
}

QWidget* createWindow(const QString& className, QWidget* owner) {
    auto it = registry().factories.find(className.toLower());
    if (it == registry().factories.end()) return nullptr;
    return it->second.second(owner);
}

QStringList registeredWindowClasses() {
    QStringList names;
    for (const auto& [k, v] : registry().factories) names << v.first;
    return names;
}

QWidget* findWindow(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (sameName(w->objectName(), name) ||
            sameName(QString::fromLatin1(w->metaObject()->className()), name))
            return w;
    }
    return nullptr;
}

void sendHover(QWidget* widget, bool enter) {
    if (!widget) return;
    if (enter) {
        const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
        QEnterEvent ev(local, widget->mapTo(widget->window(), local), widget->mapToGlobal(local));
        QCoreApplication::sendEvent(widget, &ev);
    } else {
        QEvent ev(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &ev);
    }
}

QWidget* findWindowByTitle(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
}

}  // namespace vcl
