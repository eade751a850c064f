#include "testsupport/ui/LayoutCheck.h"

#include <QtGui/QScreen>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTextEdit>
#include <cmath>
#include <optional>

namespace {

// How a control shows its text: the room the style leaves it, the size the text needs in
// the control's font, and where the text lands (what a sibling may run into).
struct TextBox {
    QRect room;  // in the control's coordinates
    QSize need;
    QRect ink;  // in the control's coordinates
};

QString sizeText(QSize s) { return QStringLiteral("%1×%2").arg(s.width()).arg(s.height()); }

QString withoutMnemonics(const QString& text) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

bool isRichText(const QLabel* l) {
    return l->textFormat() == Qt::RichText ||
           (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

// Part of a line's height may go unseen without cutting a glyph: the font's descent lies
// mostly below what Chinese and Latin glyphs draw.
int heightSlack(const QFontMetrics& fm) { return fm.descent() / 2; }

std::optional<TextBox> labelBox(const QLabel* l) {
    if (l->text().isEmpty() || !l->pixmap().isNull()) return std::nullopt;
    QRect room = l->contentsRect();
    const int m = l->margin();
    room.adjust(m, m, -m, -m);
    const QFontMetrics fm(l->font());
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0) indent = fm.horizontalAdvance(QLatin1Char('x')) / 2;
    const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    if (indent > 0) {
        if (align & Qt::AlignLeft) room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight) room.setRight(room.right() - indent);
        if (align & Qt::AlignTop) room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom) room.setBottom(room.bottom() - indent);
    }
    QSize need;
    if (isRichText(l)) {
        QTextDocument doc;
        doc.setDocumentMargin(0);
        doc.setDefaultFont(l->font());
        doc.setHtml(l->text());
        if (l->wordWrap()) doc.setTextWidth(room.width());
        need = QSize(int(std::ceil(l->wordWrap() ? doc.size().width() : doc.idealWidth())),
                     int(std::ceil(doc.size().height())));
    } else {
        const int flags = Qt::TextExpandTabs | (l->wordWrap() ? Qt::TextWordWrap : 0);
        need = l->wordWrap()
                   ? fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), flags, l->text()).size()
                   : fm.size(flags, l->text());
    }
    QRect ink = QStyle::alignedRect(Qt::LeftToRight, align, need, room);
    if (l->autoFillBackground() || l->frameShape() != QFrame::NoFrame) ink = l->rect();
    return TextBox{room, need, ink.intersected(l->rect())};
}

QStyleOptionButton buttonOption(const QAbstractButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (auto* p = qobject_cast<const QPushButton*>(b)) {
        if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
        if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
        if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (p->menu()) opt.features |= QStyleOptionButton::HasMenu;
    }
    return opt;
}

std::optional<TextBox> buttonBox(const QAbstractButton* b) {
    if (b->text().isEmpty()) return std::nullopt;
    const QStyleOptionButton opt = buttonOption(b);
    const QFontMetrics fm(b->font());
    QSize need = fm.size(Qt::TextShowMnemonic, b->text());
    if (!b->icon().isNull()) need.rwidth() += b->iconSize().width() + 4;
    QStyle* st = b->style();
    if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
        const bool check = qobject_cast<const QCheckBox*>(b) != nullptr;
        const QRect room = st->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
        const QRect indicator = st->subElementRect(
            check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt, b);
        const QRect text =
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter, need, room);
        return TextBox{room, need, (indicator | text).intersected(b->rect())};
    }
    const QRect room = qobject_cast<const QPushButton*>(b)
                           ? st->subElementRect(QStyle::SE_PushButtonContents, &opt, b)
                           : b->rect().adjusted(3, 3, -3, -3);
    return TextBox{room, need, b->rect()};
}

std::optional<TextBox> groupTitleBox(const QGroupBox* g) {
    if (g->title().isEmpty()) return std::nullopt;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
    const QRect label =
        g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    const QFontMetrics fm(g->font());
    const QSize need = fm.size(Qt::TextShowMnemonic, g->title());
    // The title is drawn from where the style starts it; what lies past the box is lost.
    QRect room = g->rect();
    room.setLeft(label.left());
    room.setHeight(label.height());
    return TextBox{room, need, label.intersected(g->rect())};
}

// The text a control shows and its room; nullopt for a control that is not checked.
std::optional<TextBox> textBox(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return labelBox(l);
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return buttonBox(b);
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return groupTitleBox(g);
    return std::nullopt;
}

// Controls a text may not cover: where the user reads or types.
bool isInputControl(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
}

QString shownText(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return withoutMnemonics(b->text());
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    return {};
}

QString controlName(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    QString text = shownText(w).simplified();
    if (text.size() > 16) text = text.left(16) + QStringLiteral("…");
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), text);
}

QString windowName(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// Content inside a scrolling area is meant to run past what is in view.
bool insideScrollArea(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

// The part of the window that the control's ancestors leave in view, in window coordinates.
QRect visibleArea(const QWidget* w, const QWidget* window) {
    QRect area = window->rect();
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        area &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return area;
}

QRect inWindow(const QWidget* w, const QRect& r, const QWidget* window) {
    return r.translated(w->mapTo(window, QPoint(0, 0)));
}

void checkText(const QWidget* w, const TextBox& box, const QString& window,
               std::vector<LayoutOffender>& out) {
    const QFontMetrics fm(w->font());
    const bool title = qobject_cast<const QGroupBox*>(w) != nullptr;
    const bool wide = box.need.width() > box.room.width();
    const bool tall = !title && box.need.height() - heightSlack(fm) > box.room.height();
    if (!wide && !tall) return;
    out.push_back({window, controlName(w),
                   QStringLiteral("%1 %2 needs %3 in a room of %4 (box %5)")
                       .arg(title ? QStringLiteral("title") : QStringLiteral("text"),
                            QStringLiteral("\"") + shownText(w).simplified() + QStringLiteral("\""),
                            sizeText(box.need), sizeText(box.room.size()), sizeText(w->size()))});
}

void checkScrollsSideways(const QWidget* w, const QString& window,
                          std::vector<LayoutOffender>& out) {
    auto* area = qobject_cast<const QAbstractScrollArea*>(w);
    const auto* plain = qobject_cast<const QPlainTextEdit*>(w);
    const auto* rich = qobject_cast<const QTextEdit*>(w);
    if (!area || !((plain && plain->isReadOnly()) || (rich && rich->isReadOnly()))) return;
    const QScrollBar* bar = area->horizontalScrollBar();
    if (bar->maximum() <= 0) return;
    out.push_back({window, controlName(w),
                   QStringLiteral("help text scrolls sideways by %1 px (box %2)")
                       .arg(bar->maximum())
                       .arg(sizeText(w->size()))});
}

void checkChildren(const QWidget* parent, const QWidget* window, const QString& name,
                   std::vector<LayoutOffender>& out) {
    struct Seen {
        const QWidget* w;
        std::optional<TextBox> box;
    };
    std::vector<Seen> seen;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible()) continue;
        if (w->objectName().startsWith(QLatin1String("qt_"))) continue;
        const std::optional<TextBox> box = textBox(w);
        if (box) {
            checkText(w, *box, name, out);
            if (!insideScrollArea(w, window)) {
                const QRect ink = inWindow(w, box->ink, window);
                const QRect area = visibleArea(w, window);
                // A control parked wholly out of view is not seen; one cut by the edge is.
                if (area.intersects(ink) && !area.contains(ink))
                    out.push_back(
                        {name, controlName(w),
                         QStringLiteral("text at %1,%2 %3 runs past the edge of what holds it "
                                        "(in view: %4,%5 %6)")
                             .arg(ink.x())
                             .arg(ink.y())
                             .arg(sizeText(ink.size()))
                             .arg(area.x())
                             .arg(area.y())
                             .arg(sizeText(area.size()))});
            }
        }
        checkScrollsSideways(w, name, out);
        if (box || isInputControl(w)) seen.push_back({w, box});
        // The controls inside a control (a radio group's buttons, a panel's labels).
        if (!qobject_cast<const QAbstractScrollArea*>(w) || w->layout())
            checkChildren(w, window, name, out);
    }
    // Texts that run into a sibling: a text over a text, or over a box the user types in.
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const Seen& a = seen[i];
            const Seen& b = seen[j];
            if (!a.box && !b.box) continue;
            // A shadow drawn under its own text.
            if (a.box && b.box && shownText(a.w) == shownText(b.w)) continue;
            const auto* ga = qobject_cast<const QGroupBox*>(a.w);
            const auto* gb = qobject_cast<const QGroupBox*>(b.w);
            auto area = [&](const Seen& s, bool whole) {
                return (whole || !s.box ? s.w->rect() : s.box->ink).translated(s.w->pos());
            };
            // Two frames cross when their boxes do; otherwise a group is its title.
            const bool frames = ga && gb;
            const QRect ra = area(a, frames), rb = area(b, frames);
            const QRect both = ra & rb;
            if (both.isEmpty()) continue;
            out.push_back({name, controlName(a.w),
                           QStringLiteral("runs into %1 over %2 at %3,%4")
                               .arg(controlName(b.w), sizeText(both.size()))
                               .arg(both.x())
                               .arg(both.y())});
        }
}

}  // namespace

std::vector<LayoutOffender> CheckLayout(QWidget* window) {
    std::vector<LayoutOffender> out;
    if (!window) return out;
    checkChildren(window, window, windowName(window), out);
    return out;
}

std::vector<LayoutOffender> CheckOnScreen(QWidget* window) {
    std::vector<LayoutOffender> out;
    if (!window || !window->screen()) return out;
    const QRect frame = window->frameGeometry();
    const QRect area = window->screen()->availableGeometry();
    if (area.contains(frame)) return out;
    out.push_back({windowName(window), QStringLiteral("(window)"),
                   QStringLiteral("frame %1,%2 %3 lies past the available area %4,%5 %6")
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(sizeText(frame.size()))
                       .arg(area.x())
                       .arg(area.y())
                       .arg(sizeText(area.size()))});
    return out;
}

std::string DescribeOffenders(const std::vector<LayoutOffender>& offenders) {
    std::string text;
    for (const LayoutOffender& o : offenders)
        text += (o.window + QStringLiteral(" / ") + o.control + QStringLiteral(": ") + o.fault)
                    .toStdString() +
                "\n";
    return text;
}
