#pragma once
// The window kit every window builds with: controls made with their component names, the
// grey panels, text colours, the design fonts, multi-line texts (wrapped, or unwrapped
// with a horizontal scroll bar where the design has one), a handler run when a
// field is entered, and a window that sees the keys its controls leave unhandled.
#include <QtCore/QString>
#include <QtGui/QColor>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Keys.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace kit {

inline QString q(const std::string& s) { return QString::fromStdString(s); }
inline std::string s(const QString& text) { return text.toStdString(); }

const QColor kPanelGrey(211, 211, 211);
const QColor kInputGrey(235, 235, 235);

// Fills a widget's background with a colour.
void paint(QWidget* widget, const QColor& colour);
// The colour of a widget's text (a label's caption, an edit's text).
void setTextColour(QWidget* widget, const QColor& colour);
QLabel* label(QWidget* parent, const char* name, const QString& text);
// A button that never becomes the dialog's default: Enter in a field moves between fields
// here and presses no button; Enter on the focused button presses it (ButtonKeys.h).
QPushButton* button(QWidget* parent, const char* name, const QString& text);
QLineEdit* edit(QWidget* parent, const char* name, int maxLength);
// The window's design font (宋体 of the given pixel height) and the title font.
void designFont(QWidget* window, int pixelHeight);
void titleFont(QLabel* title, int pixelHeight, bool bold = true);

// Lines into a multi-line text, one per line.
void setLines(QPlainTextEdit* memo, const std::vector<std::string>& lines);

// A multi-line text designed with a horizontal scroll bar: its lines stand unwrapped (a
// table laid out in columns keeps its columns) and the bar is always there. The
// memo says so in the property below, so that a check of the window's layout knows its
// scrolling sideways is meant; other read-only texts wrap at their edge.
void scrollSideways(QPlainTextEdit* memo);
inline constexpr const char* kScrollsSidewaysProperty = "scrollsSideways";

// Runs Handler whenever the widget receives the focus.
void onFocusIn(QWidget* widget, std::function<void()> handler);
// The window's key handler: it sees the keys its controls leave unhandled (function keys
// such as F8) before the window's own key handling; it returns true to swallow the key.
void keyPreview(QWidget* window, std::function<bool(int key, vcl::ShiftState shift)> handler);

}  // namespace kit
