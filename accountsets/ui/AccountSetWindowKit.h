#pragma once
// What the account-set windows share: building controls with their component names,
// the grey panels, hint strips filled when a field is entered, a window that sees keys
// before its controls, the password prompt before destructive steps, and finding a
// selector item's registry row.
#include <QtCore/QString>
#include <QtGui/QColor>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "accountsets/AccountSetRegistry.h"
#include "core/MyDBUtils.h"
#include "platform/vcl/Keys.h"

class QLabel;
class QLineEdit;
class QListWidgetItem;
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
QLabel* label(QWidget* parent, const char* name, const QString& text);
// A button that never becomes the dialog's default (Enter moves between fields here).
QPushButton* button(QWidget* parent, const char* name, const QString& text);
QLineEdit* edit(QWidget* parent, const char* name, int maxLength);
// The window's design font (宋体 of the given pixel height) and the title font.
void designFont(QWidget* window, int pixelHeight);
void titleFont(QLabel* title, int pixelHeight, bool bold = true);

// Lines into a multi-line text, one per line.
void setLines(QPlainTextEdit* memo, const std::vector<std::string>& lines);

// Runs Handler whenever the widget receives the focus.
void onFocusIn(QWidget* widget, std::function<void()> handler);
// The window's key handler: it sees the keys its controls leave unhandled (function keys
// such as F8) before the window's own key handling; it returns true to swallow the key.
void keyPreview(QWidget* window, std::function<bool(int key, vcl::ShiftState shift)> handler);

// Asks for the login password again in the masked prompt titled "密码确认" and checks it
// against the logged-in operator's hash.
enum class PasswordAnswer { Cancelled, Wrong, Right };
PasswordAnswer AskLoginPassword(QWidget* parent, const QString& prompt);

// The registry row of a selector item: the row of the window's query whose id the item
// carries; none when the query has no such row.
std::optional<AccountSetRecord> RecordOfItem(DbQuery& query, qlonglong id);

}  // namespace kit
