/*
 * Paints one icon for each attribute number when the object is built and hands the finished icons
 * out by reference afterwards. The table of glyphs and colours, the loop and the icon array all
 * have 15 entries and must change together.
 */
#include "books/ui/AttributeIcons.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include "platform/vcl/Fonts.h"

namespace {

struct Look {
    const char* glyph;
    QColor colour;
};

// Attribute 0 none, 1 户头, 2 日记账, 3 实物, 4 实物加数量, 5 项目, 6 部门, 7 单位,
// 9 摊销或预提, 13 固定资产折旧, 14 固定资产原值; 8, 10, 11 and 12 are not used.
const Look kLooks[15] = {
    {"", QColor()},
    {"户", QColor(0, 102, 204)},
    {"日", QColor(0, 153, 153)},
    {"实", QColor(153, 102, 0)},
    {"数", QColor(204, 102, 0)},
    {"项", QColor(102, 51, 153)},
    {"部", QColor(0, 128, 0)},
    {"单", QColor(178, 34, 34)},
    {"?", QColor(128, 128, 128)},
    {"摊", QColor(199, 21, 133)},
    {"?", QColor(128, 128, 128)},
    {"?", QColor(128, 128, 128)},
    {"?", QColor(128, 128, 128)},
    {"折", QColor(85, 107, 47)},
    {"原", QColor(47, 79, 79)},
};

}  // namespace

AttributeIcons::AttributeIcons() {
    for (int a = 0; a < 15; ++a) {
        QPixmap pix(kSize, kSize);
        // A new pixmap holds undefined pixels, so it is cleared even for attribute 0, which gets
        // no drawing.
        pix.fill(Qt::transparent);
        if (a > 0) {
            QPainter p(&pix);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(kLooks[a].colour);
            p.setPen(Qt::NoPen);
            // The half-pixel inset puts the square's edges at 0.5 and 15.5, inside the 16-pixel
            // picture.
            p.drawRoundedRect(QRectF(0.5, 0.5, kSize - 1, kSize - 1), 3, 3);
            p.setPen(Qt::white);
            p.setFont(vcl::designFont(QStringLiteral("宋体"), 12, true));
            p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter,
                       QString::fromUtf8(kLooks[a].glyph));
        }
        icons_[size_t(a)] = QIcon(pix);
    }
}

const QIcon& AttributeIcons::icon(int attr) const {
    // The range is tested before the cast: -1 as size_t would be a huge index.
    return icons_[size_t(attr >= 0 && attr < 15 ? attr : 0)];
}
