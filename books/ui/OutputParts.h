#pragma once
// What the summaries, statistics and balance tables share on top of the output-window
// frame: the list form's set column (the panel pnlZT with its count and 搜 above the list of
// sets), the period line, a group of level buttons, the opening of the read-only ledger
// view for a row, and the stand-in for a print or export that a later part provides.
#include <QtCore/QString>
#include <initializer_list>
#include <string>
#include <vector>

#include "vouchers/VoucherGridKeys.h"

class QBoxLayout;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QRadioButton;
class QWidget;
class TOutputWindow;

// pnlZT (the frame's "选择账套( 共 n 个)" with 搜 beside it) above the frame's lstZT, in a
// column of the given width; extras follow below the list.
QWidget* SetColumn(TOutputWindow& window, int width, std::initializer_list<QWidget*> extras = {});
// The period line of Panel1: "时间区段：", the year with its up-down and "年", the months the
// window has (start and end month with "月至" and "月", or one month with "月"), then Extras.
void LayOutPeriodLine(TOutputWindow& window, std::initializer_list<QWidget*> extras);
// A group box of radio buttons named and captioned as given (component name, caption).
QGroupBox* RadioGroup(QWidget* parent, const char* name, const QString& title,
                      const std::vector<std::pair<const char*, QString>>& buttons,
                      std::vector<QRadioButton*>& made, bool horizontal);

// The read-only ledger of one subject (kind 0 a level-1 subject, 1 a subject as booked, 2 a
// subject with one auxiliary subject), opened over Owner as every opener does: the view's
// globals set, its captions "账套：" + set and "科目：" + name (with "－－" + the auxiliary
// subject for kind 2), its quantity box shown as asked; shown modally and freed. The
// request is the one voucher entry's F7 hands the view; its captions are not used here.
void ShowLedgerView(QWidget* owner, const LedgerViewRequest& request);

// The stand-in that names a function a later part provides and says "此功能尚未提供",
// shown modally and freed.
void ShowNotYetProvided(QWidget* owner, const QString& className, const QString& caption);
