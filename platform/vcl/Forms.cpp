#include "platform/vcl/Forms.h"

#include <QtCore/QMetaMethod>
#include <QtCore/QMetaObject>
#include <QtGui/QEnterEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>
#include <map>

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

void connectHandlers(QWidget* window) {
    const QMetaObject* mo = window->metaObject();
    auto handler = [&](const QString& control, const char* suffix) -> std::function<void()> {
        const int index = findMethod(mo, control + QLatin1String(suffix));
        if (index < 0) return {};
        QMetaMethod m = mo->method(index);
        return [window, m]() mutable { m.invoke(window, Qt::DirectConnection); };
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty()) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (auto h = handler(name, "Click"))
                QObject::connect(b, &QAbstractButton::clicked, window, h);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (auto h = handler(name, "Change"))
                QObject::connect(e, &QLineEdit::textChanged, window, h);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (auto h = handler(name, "Select"))
                QObject::connect(c, &QComboBox::activated, window, h);
            if (auto h = handler(name, "Change"))
                QObject::connect(c, &QComboBox::currentTextChanged, window, h);
        } else if (auto* l = qobject_cast<QListWidget*>(w)) {
            if (auto h = handler(name, "Click"))
                QObject::connect(l, &QListWidget::itemClicked, window, h);
            if (auto h = handler(name, "DblClick"))
                QObject::connect(l, &QListWidget::itemDoubleClicked, window, h);
        } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            if (auto h = handler(name, "Change"))
                QObject::connect(s, &QSpinBox::valueChanged, window, h);
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
            if (auto h = handler(name, "Change"))
                QObject::connect(t, &QPlainTextEdit::textChanged, window, h);
        } else if (auto* x = qobject_cast<QTextEdit*>(w)) {
            if (auto h = handler(name, "Change"))
                QObject::connect(x, &QTextEdit::textChanged, window, h);
        }
    }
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
