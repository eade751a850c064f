#pragma once
// What the voucher window's shortcut dialogs share: the year, month and number fields
// that take digits only while typing and are checked when left (a failing field shows the
// check's message and keeps the focus), the same checks run again when the dialog is
// confirmed, reading a checked field as an integer, and the number range of a month that a
// dialog hands back.
#include <QtCore/QString>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// A range of voucher numbers of one month, as a dialog's checked fields give it.
struct VoucherRange {
    int year = 0, month = 0;
    int first = 0, last = 0;
};

namespace pzkit {

// A field for a year, month or number: digits only while typing, Latin input.
QLineEdit* digitField(QWidget* parent, const char* name, int width);

// A field's check; each shows its own message when it fails.
using FieldCheck = std::function<bool()>;
// Exactly 4 characters, all digits.
FieldCheck yearCheck(QLineEdit* field, const std::string& caption);
// A whole number from Min to Max (-1: no limit on that side).
FieldCheck numberCheck(QLineEdit* field, const std::string& caption, double min, double max);

// Installs the check on leaving the field.
void checkOnExit(QLineEdit* field, FieldCheck check);
// Runs the checks in order; the keyboard goes to the first failing field, whose message is the one
// the user sees (no other field's check runs as the keyboard leaves it). True when all pass.
bool allPass(std::initializer_list<std::pair<QLineEdit*, FieldCheck>> checks);

// The field's whole number (0 when it holds none; call after its check passed).
int numberOf(const QLineEdit* field);
// The range the four fields give (call after their checks passed).
VoucherRange rangeOf(const QLineEdit* year, const QLineEdit* month, const QLineEdit* first,
                     const QLineEdit* last);

// One item of a line of a dialog: the text of a plain label, or a control.
struct LineItem {
    LineItem(const char* text) : text(text) {}
    LineItem(QWidget* widget) : widget(widget) {}
    const char* text = nullptr;
    QWidget* widget = nullptr;
};
// Lays the items out left to right in Line (whose labels belong to Parent), then a stretch.
void addLine(QWidget* parent, QBoxLayout* line, std::initializer_list<LineItem> items);

// The set line ("当前账套：" and the set's name in blue, lblZtmc) and the period line
// (lblYM) at the head of a dialog.
void addSetLines(QWidget* dialog, QVBoxLayout* root, QLabel*& lblZtmc, QLabel*& lblYM);

// The confirm and exit buttons, centred under the dialog's lines.
void addButtons(QVBoxLayout* root, QPushButton* yes, QPushButton* no);

}  // namespace pzkit
