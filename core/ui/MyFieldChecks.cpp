/*
 * Connects the shared input rules to Qt fields through two vcl hooks: a key-press handler that
 * gets the typed key by reference, and a check run when the field is left. The closures read the
 * field's current text when they run and hand it to the shared routine with the limits given at
 * binding. Overloads taking an int kind or mode cast it and forward to the enum form.
 */
#include "core/ui/MyFieldChecks.h"

#include <QtWidgets/QLineEdit>

#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"

void BindKindFilter(QWidget* edit, CharClass kind) {
    vcl::setOnKeyPress(edit, [kind](char32_t& key) { FilterKeyByKind(kind, key); });
}

// The cast checks nothing: a number that matches no enumerator still reaches FilterKeyByKind.
void BindKindFilter(QWidget* edit, int kind) { BindKindFilter(edit, static_cast<CharClass>(kind)); }

void BindNumericFilter(QLineEdit* edit, NumericMode mode, int maxDecimals) {
    vcl::setOnKeyPress(edit, [edit, mode, maxDecimals](char32_t& key) {
        // Read at each key press, since text, caret and selection change after binding.
        const vcl::EditState s = vcl::editStateOf(edit);
        FilterNumericKey(s.text, s.selStart, s.selLength, key, mode, maxDecimals);
    });
}

void BindNumericFilter(QLineEdit* edit, int mode, int maxDecimals) {
    // Without the cast this overload would call itself without end.
    BindNumericFilter(edit, static_cast<NumericMode>(mode), maxDecimals);
}

void FilterGridNumericKey(const vcl::TStringGrid* grid, char32_t& key, NumericMode mode,
                          int maxDecimals) {
    std::string text = grid->cell(grid->col(), grid->row());
    // During editing the editor's text replaces the cell's, so the caret and selection passed
    // below belong to the same text.
    if (grid->editorMode()) text = grid->editor()->text().toStdString();
    FilterNumericKey(text, grid->editorSelStart(), grid->editorSelLength(), key, mode, maxDecimals);
}

void FilterGridNumericKey(const vcl::TStringGrid* grid, char32_t& key, int mode, int maxDecimals) {
    FilterGridNumericKey(grid, key, static_cast<NumericMode>(mode), maxDecimals);
}

namespace {
// The result is UTF-8, so a character such as 中 arrives as three bytes.
std::string textOf(const QLineEdit* e) { return e->text().toStdString(); }
}  // namespace

void BindFloatCheck(QLineEdit* edit, const std::string& caption, double minValue, double maxValue) {
    // The closure copies caption, which may be gone by the time the field is left, but holds edit
    // as a plain pointer.
    vcl::setExitCheck(edit,
                      [=] { return CheckFloatText(caption, textOf(edit), minValue, maxValue); });
}

void BindTextLengthCheck(QLineEdit* edit, const std::string& caption, int minLen, int maxLen,
                         const std::string& minText, const std::string& maxText) {
    vcl::setExitCheck(edit, [=] {
        return CheckTextLengthRange(caption, textOf(edit), minLen, maxLen, minText, maxText);
    });
}

void BindNumberCheck(QLineEdit* edit, const std::string& caption, NumericMode mode, int maxDecimals,
                     double minValue, double maxValue) {
    // This installs no key filter; BindNumericFilter is a separate call.
    vcl::setExitCheck(edit, [=] {
        return CheckNumberText(caption, textOf(edit), mode, maxDecimals, minValue, maxValue);
    });
}

void BindNumberCheck(QLineEdit* edit, const std::string& caption, int mode, int maxDecimals,
                     double minValue, double maxValue) {
    BindNumberCheck(edit, caption, static_cast<NumericMode>(mode), maxDecimals, minValue, maxValue);
}

void BindAlnumCheck(QLineEdit* edit, const std::string& caption, CharClass mode, int minLen,
                    int maxLen, const std::string& minText, const std::string& maxText) {
    vcl::setExitCheck(edit, [=] {
        return CheckAlnumText(caption, textOf(edit), mode, minLen, maxLen, minText, maxText);
    });
}

void BindAlnumCheck(QLineEdit* edit, const std::string& caption, int mode, int minLen, int maxLen,
                    const std::string& minText, const std::string& maxText) {
    BindAlnumCheck(edit, caption, static_cast<CharClass>(mode), minLen, maxLen, minText, maxText);
}
