/*
 * Paints the pictures in code with QPainter, each into a fresh pixmap that is handed back to the
 * caller. groupIcon, arrow, logo and loginIcon draw in fixed design coordinates and let the
 * painter's scale stretch them to the asked size; header and groupButton work in real pixels and
 * take their proportions from the height. The functions keep no state between calls. QPixmap needs
 * a running QGuiApplication, so a call must come after that exists.
 */
#include "shell/ui/MyMainArt.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "platform/vcl/Fonts.h"

namespace mainart {

namespace {

// A new QPixmap holds undefined pixels, so without the fill the parts left unpainted, such as the
// corners outside a rounded frame, would show garbage.
QPixmap blank(int w, int h) {
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

const QColor kGroupColours[6] = {{41, 128, 185}, {39, 174, 96},  {211, 84, 0},
                                 {142, 68, 173}, {22, 160, 133}, {127, 140, 141}};

}  // namespace

QPixmap groupIcon(int index, QSize size) {
    // A width or height of 0 would give a null pixmap, on which QPainter cannot begin, so both are
    // raised to at least 1.
    QPixmap pm = blank(qMax(1, size.width()), qMax(1, size.height()));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on the icon is a 50 by 50 drawing. At 100 by 50 x is doubled and y kept, and pen
    // widths stretch along with the shapes.
    p.scale(size.width() / 50.0, size.height() / 50.0);
    // The double remainder keeps the subscript within 0 to 5 for negative indexes too: -1 % 6 is
    // -1, plus 6 is 5. Index 6 wraps to colour 0 but gets the default picture below.
    const QColor base = kGroupColours[(index % 6 + 6) % 6];
    QLinearGradient g(0, 0, 0, 50);
    g.setColorAt(0, base.lighter(140));
    g.setColorAt(1, base.darker(115));
    p.setPen(QPen(base.darker(140), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 2, 46, 46), 9, 9);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this the frame's gradient brush would also fill the white outlines.
    p.setBrush(Qt::NoBrush);
    switch (index) {
        case 0:  // account sets: a stack of books
            for (int i = 0; i < 3; ++i) p.drawRoundedRect(QRectF(12, 12 + i * 9, 26, 7), 2, 2);
            break;
        case 1: {  // basic settings: a gear
            p.drawEllipse(QPointF(25, 25), 7, 7);
            for (int i = 0; i < 8; ++i) {
                // The save and restore undo the move and turn after each tooth; otherwise they
                // would add up. Tooth 2 stands at 90 degrees, reaching from 10 to 15 units off the
                // centre.
                p.save();
                p.translate(25, 25);
                p.rotate(i * 45);
                p.drawLine(QPointF(0, -10), QPointF(0, -15));
                p.restore();
            }
            break;
        }
        case 2: {  // daily work: a voucher and a pen
            p.drawRect(QRectF(11, 13, 20, 25));
            p.drawLine(QPointF(15, 20), QPointF(27, 20));
            p.drawLine(QPointF(15, 26), QPointF(27, 26));
            p.drawLine(QPointF(26, 38), QPointF(39, 13));
            break;
        }
        case 3: {  // basic output: a ledger page with lines
            p.drawRect(QRectF(12, 10, 26, 30));
            for (int i = 0; i < 4; ++i)
                p.drawLine(QPointF(16, 17 + i * 6), QPointF(34, 17 + i * 6));
            break;
        }
        case 4: {  // enhanced output: a bar chart
            p.drawLine(QPointF(11, 39), QPointF(40, 39));
            p.setBrush(Qt::white);
            // The bars share the base line at 39: 28 + 11, 20 + 19 and 13 + 26.
            p.drawRect(QRectF(14, 28, 5, 11));
            p.drawRect(QRectF(23, 20, 5, 19));
            p.drawRect(QRectF(32, 13, 5, 26));
            break;
        }
        default: {  // other functions: a toolbox
            p.drawRect(QRectF(10, 20, 30, 18));
            p.drawRect(QRectF(19, 13, 12, 7));
            p.drawLine(QPointF(10, 28), QPointF(40, 28));
            break;
        }
    }
    return pm;
}

QPixmap arrow(bool returnArrow, QSize size) {
    QPixmap pm = blank(qMax(1, size.width()), qMax(1, size.height()));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size.width() / 65.0, size.height() / 25.0);
    const QColor c(95, 158, 160);
    p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (!returnArrow) {
        // The shaft ends at 54, inside the head that spans 50 to 62, so its round cap is hidden.
        p.drawLine(QPointF(4, 12.5), QPointF(54, 12.5));
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(50, 4), QPointF(62, 12.5), QPointF(50, 21)}));
    } else {
        // The bent shaft is drawn before the brush is set, as drawPath would otherwise fill the
        // open corner as a closed shape.
        QPainterPath path(QPointF(60, 4));
        path.lineTo(QPointF(60, 16));
        path.lineTo(QPointF(12, 16));
        p.drawPath(path);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(14, 8), QPointF(3, 16), QPointF(14, 23)}));
    }
    return pm;
}

QPixmap header(int width, int height) {
    // No transparent fill is needed, since the gradient covers the whole rectangle.
    QPixmap pm(qMax(1, width), qMax(1, height));
    QPainter p(&pm);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, QColor(16, 78, 139));
    g.setColorAt(0.6, QColor(70, 130, 180));
    g.setColorAt(1, QColor(176, 224, 230));
    p.fillRect(pm.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    // The rings keep their proportions to the band's height.
    const double k = height / 81.0;
    p.setPen(QPen(QColor(255, 255, 255, 40), 2 * k));
    // At height 81 k is 1: the centres lie 60 apart and the radii shrink from 90 by 50 to 50 by
    // 30. Parts beyond the band are clipped.
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(width * 0.55 + i * 60 * k, height * 0.9), (90.0 - i * 8) * k,
                      (50.0 - i * 4) * k);
    return pm;
}

QPixmap groupButton(int width, int height) {
    QPixmap pm = blank(qMax(1, width), qMax(1, height));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, QColor(95, 158, 160));
    g.setColorAt(1, QColor(32, 90, 110));
    p.setPen(QPen(QColor(20, 60, 80), 1));
    p.setBrush(g);
    const double radius = height / 5.0;  // 10 at the design height of 50
    // The inset of 1 keeps the outline inside the pixmap.
    p.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), radius, radius);
    return pm;
}

QPixmap logo(int width, int height) {
    QPixmap pm = blank(qMax(1, width), qMax(1, height));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(width / 313.0, height / 223.0);
    // An open ledger.
    p.setPen(QPen(QColor(47, 79, 79), 3));
    p.setBrush(QColor(250, 250, 240));
    p.drawRoundedRect(QRectF(40, 30, 115, 140), 6, 6);
    p.drawRoundedRect(QRectF(158, 30, 115, 140), 6, 6);
    p.setPen(QPen(QColor(95, 158, 160), 2));
    // Seven rows from 55 to 145, on both pages, which end at 170.
    for (int i = 0; i < 7; ++i) {
        p.drawLine(QPointF(55, 55 + i * 15), QPointF(140, 55 + i * 15));
        p.drawLine(QPointF(173, 55 + i * 15), QPointF(258, 55 + i * 15));
    }
    p.setPen(QPen(QColor(178, 34, 34), 2));
    p.drawLine(QPointF(220, 50), QPointF(220, 155));
    QFont f = vcl::designFont(QStringLiteral("楷体_GB2312"), 34, true);
    p.setFont(f);
    p.setPen(QColor(16, 78, 139));
    // The text passes through the painter's scale, so the font grows and shrinks with the rest of
    // the logo.
    p.drawText(QRectF(0, 175, 313, 45), Qt::AlignCenter, QStringLiteral("Korvel财务"));
    return pm;
}

QPixmap loginIcon(int size) {
    QPixmap pm = blank(size, size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The design grid is 32 by 32: a disc from 4 to 16 down, and below it a rounded box from 18 to
    // 30.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 130, 180));
    p.drawEllipse(QPointF(16, 10), 6, 6);
    p.drawRoundedRect(QRectF(6, 18, 20, 12), 6, 6);
    return pm;
}

}  // namespace mainart
