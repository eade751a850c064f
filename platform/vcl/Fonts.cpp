/*
 * Turns a design's font name into a QFont: uiFont goes through designFont, which takes its family
 * from mapFontName, so a change to that mapping reaches all three.
 */
#include "platform/vcl/Fonts.h"

namespace vcl {

QString mapFontName(const QString& name) {
    // Trimmed first, so " simsun " still matches below, where Latin names ignore case.
    const QString n = name.trimmed();
    if (n == QStringLiteral("宋体") || n == QStringLiteral("新宋体") ||
        n.compare(QStringLiteral("SimSun"), Qt::CaseInsensitive) == 0 ||
        n.compare(QStringLiteral("NSimSun"), Qt::CaseInsensitive) == 0 ||
        n == QStringLiteral("仿宋_GB2312"))
        return QStringLiteral("WenQuanYi Micro Hei Mono");
    if (n == QStringLiteral("楷体_GB2312") || n == QStringLiteral("楷体") ||
        n.compare(QStringLiteral("KaiTi_GB2312"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("AR PL UKai CN");
    if (n.isEmpty() || n == QStringLiteral("默认") ||
        n.compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0 ||
        n.compare(QStringLiteral("Tahoma"), Qt::CaseInsensitive) == 0 ||
        n == QStringLiteral("黑体"))
        return QStringLiteral("WenQuanYi Micro Hei");
    // An unlisted name passes through trimmed; the mapped families do too, so mapping twice
    // changes nothing.
    return n;
}

QFont designFont(const QString& designName, int pixelHeight, bool bold) {
    QFont f(mapFontName(designName));
    // Qt refuses a pixel size of zero or less, so such a height keeps QFont's default size.
    if (pixelHeight > 0) f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

QFont uiFont() { return designFont(QStringLiteral("默认"), 13); }

}  // namespace vcl
