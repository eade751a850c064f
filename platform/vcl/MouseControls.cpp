#include "platform/vcl/MouseControls.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

TMouseLabel::TMouseLabel(QWidget* parent) : QLabel(parent) { setMouseTracking(true); }
void TMouseLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    if (onEnter) onEnter();
}
void TMouseLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (onLeave) onLeave();
}
void TMouseLabel::mouseMoveEvent(QMouseEvent* event) {
    QLabel::mouseMoveEvent(event);
    if (onMove) onMove();
}
void TMouseLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onClick) {
        onClick();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}
void TMouseLabel::setPicture(std::function<QPixmap(QSize)> painter) {
    picture_ = std::move(painter);
    if (picture_)
        setPixmap(picture_(size()));
    else
        clear();
}

void TMouseLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (picture_) setPixmap(picture_(size()));
}

void TMouseLabel::setBalancedWrap(bool on) {
    balanced_ = on;
    update();
}

namespace {

// Marks that never begin a line, and those that never end one.
bool closesText(QChar c) { return QStringLiteral("、，。；：！？）)」』】》,.;:!?").contains(c); }
bool opensText(QChar c) { return QStringLiteral("（(「『【《").contains(c); }

// Whether a line may break before character i: not inside a number or a Latin word, not
// before a closing mark, not after an opening one.
bool mayBreakBefore(const QString& text, int i) {
    const QChar a = text[i - 1], b = text[i];
    if (a.unicode() < 128 && b.unicode() < 128 && a.isLetterOrNumber() && b.isLetterOrNumber())
        return false;
    return !closesText(b) && !opensText(a);
}

// Fills lines up to Limit pixels, breaking at the last place allowed (or anywhere, when a
// line has no such place).
QStringList packLines(const QString& text, const QFontMetrics& fm, int limit) {
    QStringList lines;
    int start = 0;
    while (start < text.size()) {
        // The line holds text[start, end); it takes the next character while that fits.
        int end = start + 1;
        int lastBreak = -1;
        while (end < text.size() &&
               fm.horizontalAdvance(text.mid(start, end + 1 - start)) <= limit) {
            if (mayBreakBefore(text, end)) lastBreak = end;
            ++end;
        }
        if (end < text.size() && !mayBreakBefore(text, end) && lastBreak > start) end = lastBreak;
        lines << text.mid(start, end - start);
        start = end;
    }
    return lines;
}

}  // namespace

QStringList TMouseLabel::captionLines() const {
    const QString t = text();
    const int width = contentsRect().width();
    const QFontMetrics fm(font());
    if (!balanced_ || t.isEmpty() || width <= 0 || fm.horizontalAdvance(t) <= width) return {t};
    const int count = int(packLines(t, fm, width).size());
    // The narrowest measure that needs no more lines than the full width does.
    int low = 1, high = width;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (packLines(t, fm, mid).size() <= count)
            high = mid;
        else
            low = mid + 1;
    }
    return packLines(t, fm, low);
}

void TMouseLabel::paintEvent(QPaintEvent* event) {
    if (!balanced_ || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    const QFontMetrics fm(font());
    const QStringList lines = captionLines();
    const QRect box = contentsRect();
    const int height = int(lines.size()) * fm.lineSpacing();
    int y = box.top();
    if (alignment() & Qt::AlignVCenter) y += (box.height() - height) / 2;
    if (alignment() & Qt::AlignBottom) y += box.height() - height;
    const int across = int(alignment() & Qt::AlignHorizontal_Mask);
    for (const QString& line : lines) {
        style()->drawItemText(&p, QRect(box.left(), y, box.width(), fm.lineSpacing()),
                              across | Qt::AlignTop, palette(), isEnabled(), line,
                              foregroundRole());
        y += fm.lineSpacing();
    }
}

void TMouseLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (onDblClick) {
        onDblClick();
        return;
    }
    // A double click on a link or tile is its click, never the window's background picture
    // chooser.
    if (onClick) {
        event->accept();
        return;
    }
    QLabel::mouseDoubleClickEvent(event);
}

TShape::TShape(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }
void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen.isValid() ? QPen(pen, 1.5) : QPen(Qt::NoPen));
    p.setBrush(brush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
}
void TShape::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (onMove) onMove();
}
void TShape::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (onClick) onClick();
}
