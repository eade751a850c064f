#pragma once
// The font names the windows were designed with, mapped in one place to the fonts
// installed here: 宋体 (and 新宋体) -> WenQuanYi Micro Hei Mono (Latin half-width and
// fixed, as the space-aligned texts need), 楷体_GB2312 -> AR PL UKai, anything else
// (MS Sans Serif, Tahoma, 默认) -> WenQuanYi Micro Hei.
#include <QtCore/QString>
#include <QtGui/QFont>

namespace vcl {

QString mapFontName(const QString& designName);
// A font by design name with a height in pixels (as the designs give font heights).
QFont designFont(const QString& designName, int pixelHeight, bool bold = false);
// The UI font of every window.
QFont uiFont();

}  // namespace vcl
