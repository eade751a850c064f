#include "platform/vcl/Application.h"

#include <QtCore/QByteArray>
#include <QtCore/QLibraryInfo>
#include <QtCore/QMetaEnum>
#include <QtCore/QPointer>
#include <QtCore/QTranslator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QWidget>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/ButtonKeys.h"
#include "platform/vcl/DroppedList.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/FocusMarks.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keyboard.h"
#include "platform/vcl/KeysTypedAhead.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TabKeys.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowOwners.h"
#include "platform/vcl/WindowPlacement.h"

namespace vcl {

namespace {

QString nameOf(const QObject* o) {
    if (!o) return QStringLiteral("-");
    const QString cls = QString::fromLatin1(o->metaObject()->className());
    return o->objectName().isEmpty() ? cls : o->objectName() + QStringLiteral(" (") + cls + ')';
}

// The window that holds the receiver: its top-level widget, else its outermost owner.
const QObject* windowOf(const QObject* receiver) {
    if (const auto* w = qobject_cast<const QWidget*>(receiver)) return w->window();
    const QObject* o = receiver;
    while (o && o->parent()) o = o->parent();
    return o;
}

// Set while the user is told of one escaped exception: a fault that repeats while the box
// is up (a failing paint, say) is logged but not shown again.
bool telling = false;

void reportEscaped(QObject* receiver, QEvent* event, const std::string& what) {
    const QString handler = takeEscapedHandler(receiver);
    const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    qCWarning(lcUi).noquote() << QStringLiteral(
                                     "an event handler failed: window %1, control %2, handler "
                                     "%3, event %4: %5")
                                     .arg(nameOf(windowOf(receiver)), nameOf(receiver),
                                          handler.isEmpty() ? QStringLiteral("-") : handler,
                                          type ? QString::fromLatin1(type)
                                               : QString::number(event->type()),
                                          QString::fromStdString(what));
    if (telling) return;
    telling = true;
    ShowMsg(what);
    telling = false;
}

// What hiding a window hands its controls: the focus and the pointer leave them, they are
// hidden, the window is deactivated. A window being destroyed gets none of it (Forms.h).
bool hidingEvent(QEvent::Type type) {
    switch (type) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::FocusAboutToChange:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
        case QEvent::Hide:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ActivationChange:
            return true;
        default:
            return false;
    }
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    handleKeysWhereTheKeyboardIs();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        // Outermost, so that it sees every event handled inside another's handling.
        const FieldsAroundDelivery fields(receiver, event);
        if (fields.spent()) return true;
        if (hidingEvent(event->type()) && windowBeingDestroyed(receiver)) return false;
        // The page rule must see a page hidden before the keyboard rule does: the keyboard rule
        // hands the keyboard of a hidden control to its owner at once, and the page rule could
        // then no longer tell that the keyboard was on the page, nor give it to the page shown
        // next.
        pagesBeforeDelivery(receiver, event);
        focusMarksBeforeDelivery(receiver, event);
        droppedListRulesBeforeDelivery(receiver, event);
        ownerBeforeFirstShow(receiver, event);
        if (keyboardBeforeDelivery(receiver, event)) return true;
        if (tabKeysBeforeDelivery(receiver, event)) return true;
        if (buttonKeyBeforeDelivery(receiver, event)) return true;
        // A window may close and free itself while it handles its own show.
        const bool placing =
            event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange;
        const bool focus = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
        // Every object made with an owner is a child added; only a control can change a
        // window's Tab order.
        const bool ordering = event->type() == QEvent::Show || event->type() == QEvent::FocusIn ||
                              (event->type() == QEvent::ChildAdded &&
                               static_cast<QChildEvent*>(event)->child()->isWidgetType());
        QPointer<QObject> alive;
        if (placing || focus || ordering) alive = receiver;
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        const bool handled =
            key ? deliverKeyEvent(receiver, static_cast<QKeyEvent*>(event),
                                  [&] { return QApplication::notify(receiver, event); })
                : QApplication::notify(receiver, event);
        if (placing && alive) afterWindowEvent(receiver, event);
        if (ordering && alive) tabOrderAfterDelivery(receiver, event);
        if (focus && alive) autoSelectAfter(receiver, event);
        return handled;
    } catch (const std::exception& e) {
        reportEscaped(receiver, event, e.what());
    } catch (...) {
        reportEscaped(receiver, event, "未知错误");
    }
    return false;
}

QApplication& ensureApplication() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "korvel";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new TApplication(argc, argv);
    app->setFont(uiFont());
    return *app;
}

void preferX11Platform() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
}

bool loadQtTranslations() {
    // One translator for the process's run: the interface is Chinese whatever the
    // desktop's language.
    static QTranslator* qtTexts = nullptr;
    if (qtTexts) return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        LogPassedOver(lcApp(), "Qt's Chinese texts not found in " + folder.toStdString() +
                                   "; its dialogs stay in English");
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    qtTexts = translator;
    return true;
}

}  // namespace vcl
