#pragma once
// The main window's pictures, drawn at run time for the size their control has (the
// design size, or that size fitted to the screen): tile icons (one per group), flow
// arrows, the header band, the group buttons and the logo.
#include <QtCore/QSize>
#include <QtGui/QPixmap>

namespace mainart {
QPixmap groupIcon(int index, QSize size = QSize(50, 50));  // index = group - 1
QPixmap arrow(bool returnArrow, QSize size = QSize(65, 25));
QPixmap header(int width, int height);  // the header band, designed 81 high
QPixmap groupButton(int width, int height);
QPixmap logo(int width, int height);  // 313 : 223
QPixmap loginIcon(int size);
}  // namespace mainart
