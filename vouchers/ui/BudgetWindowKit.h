#pragma once
// What the budget windows (generation, budget numbers, matching rules and their dialogs)
// share of layout: the read-only notes drawn in the form's colour without a border, and
// the confirm and cancel buttons centred under a dialog.
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace ysflkit {

QPlainTextEdit* noteMemo(QWidget* parent, const char* name);
void addButtons(QVBoxLayout* root, QPushButton* yes, QPushButton* no);

}  // namespace ysflkit
