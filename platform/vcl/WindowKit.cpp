/*
 * Makes and styles a window's controls and hooks handlers into their events. Helpers that make a
 * control parent it to the widget passed in; the others change the palette, font or text of an
 * existing one. The two hooks each create an event filter as a child of the watched widget, which
 * therefore owns it and deletes it with itself.
 */
#include "platform/vcl/WindowKit.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include "platform/vcl/Fonts.h"

namespace kit {

namespace {

class FocusInFilter : public QObject {
public:
    FocusInFilter(QWidget* widget, std::function<void()> handler)
        : QObject(widget), handler_(std::move(handler)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && handler_) handler_();
        // The handler only listens: the event goes on, so the widget still does its own focus
        // handling afterwards.
        return false;
    }

private:
    std::function<void()> handler_;
};

// Keys reach the window when the focused control leaves them unhandled (function keys);
// the filter sees them there before the window's own key handling.
class KeyPreviewFilter : public QObject {
public:
    KeyPreviewFilter(QWidget* window, std::function<bool(int, vcl::ShiftState)> handler)
        : QObject(window), handler_(std::move(handler)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int vk = vcl::virtualKeyOf(key);
        // A key that maps to 0 goes on without reaching the handler, which must not be empty. True
        // from it stops the event here.
        return vk != 0 && handler_(vk, vcl::shiftStateOf(key->modifiers()));
    }

private:
    std::function<bool(int, vcl::ShiftState)> handler_;
};

}  // namespace

void paint(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    // Without this a plain child widget would not fill itself with the Window colour.
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    // Labels draw with WindowText and edits with Text, so both roles are set.
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    if (name && *name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Inside a QDialog a push button starts out auto-default and would become the default on
    // gaining focus.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Zero or less keeps QLineEdit's own limit.
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

void designFont(QWidget* window, int pixelHeight) {
    window->setFont(vcl::designFont(QStringLiteral("宋体"), pixelHeight));
}

void titleFont(QLabel* title, int pixelHeight, bool bold) {
    title->setFont(vcl::designFont(QStringLiteral("楷体_GB2312"), pixelHeight, bold));
}

void setLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) list << q(line);
    // Replaces the whole text; an empty list clears it.
    memo->setPlainText(list.join(QChar('\n')));
}

void scrollSideways(QPlainTextEdit* memo) {
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setProperty(kScrollsSidewaysProperty, true);
}

void onFocusIn(QWidget* widget, std::function<void()> handler) {
    // Each call adds another filter, so handlers add up; Qt runs the last installed first.
    new FocusInFilter(widget, std::move(handler));
}

void keyPreview(QWidget* window, std::function<bool(int, vcl::ShiftState)> handler) {
    new KeyPreviewFilter(window, std::move(handler));
}

}  // namespace kit
