#pragma once
// What the summaries, statistics and balance tables share on top of the output-window
// frame: a group of level buttons, the opening of the read-only ledger view for a row, and
// the stand-in for a print or export that a later part provides. (The frame lays out its
// own set column and period line: TOutputWindow::SetColumn, LayOutPeriodLine.)
#include <QtCore/QString>
#include <string>
#include <vector>

#include "vouchers/VoucherGridKeys.h"

class QGroupBox;
class QRadioButton;
class QWidget;

// A group box of radio buttons named and captioned as given (component name, caption).
QGroupBox* RadioGroup(QWidget* parent, const char* name, const QString& title,
                      const std::vector<std::pair<const char*, QString>>& buttons,
                      std::vector<QRadioButton*>& made, bool horizontal);

// The read-only ledger of one subject (kind 0 a level-1 subject, 1 a subject as booked, 2 a
// subject with one auxiliary subject), opened over Owner as every opener does: the view
// created when there is none, the request handed over with its captions "账套：" + set and
// "科目：" + name (with "－－" + the auxiliary subject for kind 2) and its quantity box shown
// as asked; shown modally and freed. The auxiliary subject's id and the account attribute
// count for kind 2 only; the subject attribute is never taken from here.
void ShowLedgerView(QWidget* owner, const LedgerViewRequest& request);

// The stand-in that names a function a later part provides and says "此功能尚未提供",
// shown modally and freed.
void ShowNotYetProvided(QWidget* owner, const QString& className, const QString& caption);
