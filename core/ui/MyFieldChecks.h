#pragma once
// The shared key filters and leaving checks bound to the windows' fields: a bound
// field refuses keys and answers a bad value exactly as the shared routines say, and
// keeps the focus when its check fails.
#include <string>

#include "core/MyCheckInput.h"

class QWidget;
class QLineEdit;
namespace vcl {
class TStringGrid;
}

// Key filters on an edit box (its key-press event). The number forms of Kind and Mode are
// those of FilterKeyByKind and FilterNumericKey.
void BindKindFilter(QWidget* edit, CharClass kind);
void BindKindFilter(QWidget* edit, int kind);
void BindNumericFilter(QLineEdit* edit, NumericMode mode, int maxDecimals);
void BindNumericFilter(QLineEdit* edit, int mode, int maxDecimals);
// The numeric filter for a key typed into a grid's current cell: it sees the cell's
// text and the editor's caret and selection. For the grid's key-press handler.
void FilterGridNumericKey(const vcl::TStringGrid* grid, char32_t& key, NumericMode mode,
                          int maxDecimals);
void FilterGridNumericKey(const vcl::TStringGrid* grid, char32_t& key, int mode, int maxDecimals);

// Checks when the field is left (failure: the check's message, focus back).
void BindFloatCheck(QLineEdit* edit, const std::string& caption, double minValue, double maxValue);
void BindTextLengthCheck(QLineEdit* edit, const std::string& caption, int minLen, int maxLen,
                         const std::string& minText, const std::string& maxText);
void BindNumberCheck(QLineEdit* edit, const std::string& caption, NumericMode mode, int maxDecimals,
                     double minValue, double maxValue);
void BindNumberCheck(QLineEdit* edit, const std::string& caption, int mode, int maxDecimals,
                     double minValue, double maxValue);
void BindAlnumCheck(QLineEdit* edit, const std::string& caption, CharClass mode, int minLen,
                    int maxLen, const std::string& minText, const std::string& maxText);
void BindAlnumCheck(QLineEdit* edit, const std::string& caption, int mode, int minLen, int maxLen,
                    const std::string& minText, const std::string& maxText);
