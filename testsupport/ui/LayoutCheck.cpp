#include "testsupport/ui/LayoutCheck.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTextEdit>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"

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

}  // namespace

QString OffenderControlName(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    QString text = shownText(w).simplified();
    if (text.size() > 16) text = text.left(16) + QStringLiteral("…");
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), text);
}

QString OffenderWindowName(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

namespace {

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
    out.push_back({window, OffenderControlName(w),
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
    // A text designed with a horizontal scroll bar says so (a table laid out in columns).
    if (w->property(kit::kScrollsSidewaysProperty).toBool()) return;
    const QScrollBar* bar = area->horizontalScrollBar();
    if (bar->maximum() <= 0) return;
    out.push_back({window, OffenderControlName(w),
                   QStringLiteral("help text scrolls sideways by %1 px (box %2)")
                       .arg(bar->maximum())
                       .arg(sizeText(w->size()))});
}

// A read-only text without a vertical scroll bar shows all of its lines: one that runs past the
// bottom (a line wrapped in a memo sized for one line each) is cut where no bar reaches it.
void checkCutAtTheBottom(const QWidget* w, const QString& window,
                         std::vector<LayoutOffender>& out) {
    const auto* plain = qobject_cast<const QPlainTextEdit*>(w);
    const auto* rich = qobject_cast<const QTextEdit*>(w);
    if (!((plain && plain->isReadOnly()) || (rich && rich->isReadOnly()))) return;
    const auto* area = static_cast<const QAbstractScrollArea*>(w);
    if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) return;
    QTextDocument* doc = plain ? plain->document() : rich->document();
    qreal need = doc->documentMargin();
    if (plain) {
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            need += doc->documentLayout()->blockBoundingRect(b).height();
    } else {
        need = doc->size().height();
    }
    const int shown = area->viewport()->height();
    if (need <= shown + 1) return;
    out.push_back({window, OffenderControlName(w),
                   QStringLiteral("help text needs %1 px high where %2 px show, with no scroll bar "
                                  "(box %3)")
                       .arg(int(std::ceil(need)))
                       .arg(shown)
                       .arg(sizeText(w->size()))});
}

// ----- Texts drawn into the cells of a grid ------------------------------------------------
// A grid paints its cells itself; what the user reads is what reaches the screen. The grid is
// painted once more into a device that records, for every run of text, where it was drawn
// and the clip it was drawn under: a text reaching past its clip is cut where the user sees
// it, whatever the window meant to show (a heading painted across three cells clips to the
// three).

struct DrawnText {
    QString text;
    QRectF ink;   // the text's extent, in the painted widget's coordinates
    QRectF clip;  // empty when drawn without a clip
};

class TextRecorder : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<DrawnText> texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPoints;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    // The point and the clip are both in the painter's logical coordinates, which for the
    // widget painted are its own.
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        DrawnText t;
        t.text = item.text();
        t.ink = QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // Blanks at either end take room but show nothing, and a glyph's ink begins and ends
        // inside its advance by its bearings.
        const QFontMetricsF fm(item.font());
        const QString shown = t.text.trimmed();
        if (!shown.isEmpty()) {
            const qsizetype lead = t.text.indexOf(shown);
            const qsizetype trail = t.text.size() - lead - shown.size();
            t.ink.setLeft(t.ink.left() + fm.horizontalAdvance(t.text.left(lead)) +
                          std::max<qreal>(0, fm.leftBearing(shown.front())));
            t.ink.setRight(t.ink.right() - fm.horizontalAdvance(t.text.right(trail)) -
                           std::max<qreal>(0, fm.rightBearing(shown.back())));
        }
        if (QPainter* painter = this->painter(); painter && painter->hasClipping())
            t.clip = painter->clipBoundingRect();
        texts.push_back(t);
    }
    Type type() const override { return QPaintEngine::User; }
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(QSize size, int dpi) : size_(size), dpi_(dpi) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<DrawnText>& texts() const { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmWidthMM:
                return size_.width() * 254 / (10 * dpi_);
            case PdmHeightMM:
                return size_.height() * 254 / (10 * dpi_);
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return dpi_;
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return INT_MAX;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    mutable TextRecorder engine_;
    QSize size_;
    int dpi_;
};

std::vector<DrawnText> textsDrawnOn(QWidget* w) {
    RecordingDevice device(w->size(), w->logicalDpiX());
    w->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    return device.texts();
}

// How far a drawn text reaches past its clip on the left and right, and below or above
// (part of the descent may go unseen without cutting a glyph).
bool cutByClip(const DrawnText& t, qreal slackY) {
    if (t.clip.isEmpty()) return false;
    constexpr qreal slackX = 1.0;
    return t.ink.left() < t.clip.left() - slackX || t.ink.right() > t.clip.right() + slackX ||
           t.ink.top() < t.clip.top() - slackY || t.ink.bottom() > t.clip.bottom() + slackY;
}

QString cellName(int col, int row) { return QStringLiteral("cell %1,%2").arg(col).arg(row); }

// Whether the data cells of a grid are held to their texts as the headings are: a window
// whose columns grow to their widest text says so on the grid (the property below); the
// others show data cut where the user chose a narrow column, or where a column's width is
// the window's and its data runs long.
bool dataHeldToTexts(const QWidget* grid) {
    return grid->property(kGridSizedByTextProperty).toBool();
}

void checkGridTexts(QWidget* w, const QString& window, std::vector<LayoutOffender>& out) {
    auto* grid = qobject_cast<vcl::TStringGrid*>(w);
    auto* header = qobject_cast<QHeaderView*>(w);
    if (!grid && !header) return;
    QWidget* painted = grid ? grid->viewport() : header->viewport();
    if (painted->width() <= 0 || painted->height() <= 0) return;
    const qreal slackY = QFontMetrics(w->font()).descent() / 2.0;
    for (const DrawnText& t : textsDrawnOn(painted)) {
        QString where;
        if (grid) {
            const QPointF at = t.clip.isEmpty() ? t.ink.center() : t.clip.center();
            int col = -1, row = -1;
            if (!grid->mouseToCell(at.toPoint(), col, row)) continue;
            const bool fixed = row < grid->fixedRows() || col < grid->fixedCols();
            if (!fixed && !dataHeldToTexts(grid)) continue;
            if (!cutByClip(t, slackY)) continue;
            where = cellName(col, row);
        } else {
            // A heading the style had to shorten ends in an ellipsis.
            if (!t.text.contains(QChar(0x2026)) && !cutByClip(t, slackY)) continue;
            where = QStringLiteral("heading");
        }
        out.push_back({window, OffenderControlName(w),
                       QStringLiteral("%1: text \"%2\" needs %3 px where %4 px show "
                                      "(drawn over %5..%6, clipped to %7..%8)")
                           .arg(where, t.text)
                           .arg(int(std::ceil(t.ink.width())))
                           .arg(int(t.clip.isEmpty() ? 0 : std::floor(t.clip.width())))
                           .arg(t.ink.left(), 0, 'f', 1)
                           .arg(t.ink.right(), 0, 'f', 1)
                           .arg(t.clip.left(), 0, 'f', 1)
                           .arg(t.clip.right(), 0, 'f', 1)});
    }
}

}  // namespace

std::vector<GridTextDrawn> TextsDrawnInGrid(QWidget* w) {
    std::vector<GridTextDrawn> out;
    auto* grid = qobject_cast<vcl::TStringGrid*>(w);
    if (!grid || grid->viewport()->width() <= 0 || grid->viewport()->height() <= 0) return out;
    for (const DrawnText& t : textsDrawnOn(grid->viewport())) {
        GridTextDrawn d;
        d.text = t.text;
        d.ink = t.ink;
        const QPointF at = t.clip.isEmpty() ? t.ink.center() : t.clip.center();
        if (!grid->mouseToCell(at.toPoint(), d.col, d.row)) continue;
        out.push_back(d);
    }
    return out;
}

namespace {

// Controls whose face hides what lies under them: a text they cover is not read.
bool coversText(const QWidget* w) {
    return isInputControl(w) || qobject_cast<const QProgressBar*>(w) ||
           qobject_cast<const QAbstractSlider*>(w);
}

// The room a field leaves the characters typed into it, as it draws them.
int fieldTextRoom(const QLineEdit* e) {
    // As the field draws itself: its style's contents, less its text margins and the margin it
    // keeps either side of the text.
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth =
        e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (e->isReadOnly()) opt.state |= QStyle::State_ReadOnly;
    opt.features = QStyleOptionFrame::None;
    constexpr int kFieldMargin = 2;
    const QRect contents = e->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &opt, e)
                               .marginsRemoved(e->textMargins());
    return contents.width() - 2 * kFieldMargin;
}

// What Count digits need in a field's font, with the cursor after them.
int digitsNeed(const QLineEdit* e, int count) {
    const QFontMetricsF fm(e->font());
    const int cursor = e->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, e);
    return int(std::ceil(fm.horizontalAdvance(QString(count, QLatin1Char('0'))))) + 1 + cursor;
}

// A field for Count characters shows as many digits whole.
void checkFieldRoom(const QLineEdit* e, const QString& window, std::vector<LayoutOffender>& out) {
    const int count = e->maxLength();
    const int need = digitsNeed(e, count), room = fieldTextRoom(e);
    if (need <= room) return;
    out.push_back({window, OffenderControlName(e),
                   QStringLiteral("field for %1 characters needs %2 px for as many digits where "
                                  "%3 px show (box %4)")
                       .arg(count)
                       .arg(need)
                       .arg(room)
                       .arg(sizeText(e->size()))});
}

// A control reaching past the window's edge is cut there; content of a scrolling window
// that lies past its view sideways is reached only by scrolling the whole window.
void checkInsideWindow(const QWidget* w, const QWidget* window, const QString& name,
                       std::vector<LayoutOffender>& out) {
    if (insideScrollArea(w, window)) return;
    const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    if (window->rect().contains(r) || !window->rect().intersects(r)) return;
    out.push_back({name, OffenderControlName(w),
                   QStringLiteral("at %1,%2 %3 reaches past the window's edge (window %4)")
                       .arg(r.x())
                       .arg(r.y())
                       .arg(sizeText(r.size()), sizeText(window->size()))});
}

void checkScrollsWindowSideways(const QWidget* w, const QString& name,
                                std::vector<LayoutOffender>& out) {
    auto* area = qobject_cast<const QScrollArea*>(w);
    if (!area || !area->widget()) return;
    const int view = area->viewport()->width();
    const int offset = area->horizontalScrollBar()->value();
    for (QObject* o : area->widget()->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        // Grids placed in the content scroll with it by design (the user sets how many).
        if (!c || c->isWindow() || !c->isVisible() || qobject_cast<QAbstractScrollArea*>(c))
            continue;
        const int right = c->x() + c->width() - offset;
        if (right <= view) continue;
        out.push_back(
            {name, OffenderControlName(c),
             QStringLiteral("reaches %1 px past the view of %2 (%3 px wide): only scrolling the "
                            "window sideways shows it")
                 .arg(right - view)
                 .arg(OffenderControlName(w))
                 .arg(view)});
    }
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
        checkInsideWindow(w, window, name, out);
        checkGridTexts(w, name, out);
        checkScrollsWindowSideways(w, name, out);
        const std::optional<TextBox> box = textBox(w);
        if (box) {
            checkText(w, *box, name, out);
            if (!insideScrollArea(w, window)) {
                const QRect ink = inWindow(w, box->ink, window);
                const QRect area = visibleArea(w, window);
                // A control parked wholly out of view is not seen; one cut by the edge is.
                if (area.intersects(ink) && !area.contains(ink))
                    out.push_back(
                        {name, OffenderControlName(w),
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
        checkCutAtTheBottom(w, name, out);
        if (box || coversText(w)) seen.push_back({w, box});
        // The controls inside a control (a radio group's buttons, a panel's labels), and
        // those on a scrolling window's content.
        if (!qobject_cast<const QAbstractScrollArea*>(w) || w->layout())
            checkChildren(w, window, name, out);
        else if (auto* area = qobject_cast<const QScrollArea*>(w); area && area->widget())
            checkChildren(area->widget(), window, name, out);
    }
    // Texts that run into a sibling: a text over a text, or over a box the user types in.
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const Seen& a = seen[i];
            const Seen& b = seen[j];
            // Two boxes the user types in or reads may not cover each other either.
            if (!a.box && !b.box && !(isInputControl(a.w) && isInputControl(b.w))) continue;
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
            out.push_back({name, OffenderControlName(a.w),
                           QStringLiteral("runs into %1 over %2 at %3,%4")
                               .arg(OffenderControlName(b.w), sizeText(both.size()))
                               .arg(both.x())
                               .arg(both.y())});
        }
}

}  // namespace

std::vector<LayoutOffender> CheckShownWhole(QWidget* window,
                                            const std::vector<QWidget*>& controls) {
    std::vector<LayoutOffender> out;
    const QString name = OffenderWindowName(window);
    std::vector<std::pair<const QWidget*, QRect>> shown;
    for (const QWidget* w : controls) {
        if (!w->isVisibleTo(window) || !window->isVisible()) {
            out.push_back({name, OffenderControlName(w), QStringLiteral("not shown")});
            continue;
        }
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        const QRect area = visibleArea(w, window);
        if (!area.contains(r))
            out.push_back({name, OffenderControlName(w),
                           QStringLiteral("at %1,%2 %3 is cut by what holds it (in view: %4,%5 %6)")
                               .arg(r.x())
                               .arg(r.y())
                               .arg(sizeText(r.size()))
                               .arg(area.x())
                               .arg(area.y())
                               .arg(sizeText(area.size()))});
        if (const std::optional<TextBox> box = textBox(w)) checkText(w, *box, name, out);
        // A field of no set length (32767, the toolkit's default) has no digits to hold.
        if (auto* e = qobject_cast<const QLineEdit*>(w); e && e->maxLength() < 32767)
            checkFieldRoom(e, name, out);
        shown.emplace_back(w, r);
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const QRect both = shown[i].second & shown[j].second;
            if (both.isEmpty()) continue;
            out.push_back({name, OffenderControlName(shown[i].first),
                           QStringLiteral("overlaps %1 over %2 at %3,%4")
                               .arg(OffenderControlName(shown[j].first), sizeText(both.size()))
                               .arg(both.x())
                               .arg(both.y())});
        }
    return out;
}

std::vector<LayoutOffender> CheckLayout(QWidget* window) {
    std::vector<LayoutOffender> out;
    if (!window) return out;
    checkChildren(window, window, OffenderWindowName(window), out);
    return out;
}

std::vector<LayoutOffender> CheckOnScreen(QWidget* window) {
    std::vector<LayoutOffender> out;
    if (!window || !window->screen()) return out;
    const QRect frame = window->frameGeometry();
    const QRect area = window->screen()->availableGeometry();
    if (area.contains(frame)) return out;
    out.push_back({OffenderWindowName(window), QStringLiteral("(window)"),
                   QStringLiteral("frame %1,%2 %3 lies past the available area %4,%5 %6")
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(sizeText(frame.size()))
                       .arg(area.x())
                       .arg(area.y())
                       .arg(sizeText(area.size()))});
    return out;
}

std::vector<LayoutOffender> CheckMessageBoxPlace(QWidget* box, QWidget* asker) {
    std::vector<LayoutOffender> out;
    if (!box || !box->screen()) return out;
    for (const LayoutOffender& o : CheckOnScreen(box)) out.push_back(o);
    if (!asker) return out;
    // Centred on the window that asked, moved only as far as the screen's edge demands.
    const QRect area = box->screen()->availableGeometry();
    const QRect frame = box->frameGeometry();
    QRect want(QPoint(0, 0), frame.size());
    want.moveCenter(asker->frameGeometry().center());
    want.moveLeft(std::max(area.left(), std::min(want.left(), area.right() - want.width() + 1)));
    want.moveTop(std::max(area.top(), std::min(want.top(), area.bottom() - want.height() + 1)));
    constexpr int slack = 4;
    if (std::abs(want.x() - frame.x()) <= slack && std::abs(want.y() - frame.y()) <= slack)
        return out;
    out.push_back({OffenderWindowName(box), QStringLiteral("(message box)"),
                   QStringLiteral("opens at %1,%2 %3, not centred on %4 at %5,%6 %7 (%8,%9 wanted)")
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(sizeText(frame.size()), OffenderWindowName(asker))
                       .arg(asker->frameGeometry().x())
                       .arg(asker->frameGeometry().y())
                       .arg(sizeText(asker->frameGeometry().size()))
                       .arg(want.x())
                       .arg(want.y())});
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
