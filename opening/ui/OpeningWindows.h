#pragma once
// Makes the windows of the opening balances creatable by class name, so that the main
// window's tile 初始余额录入 opens TfrmJcYe3 and the demonstration reaches its auxiliary
// window TfrmJcYe3_fz and the summary TfrmScNcYe2; and the workbook imports' windows, which
// the voucher window (TfrmPzSr_FrmXLS), the opening-balance entry (TfrmJcYE_FrmXLS,
// TfrmXlsToGrd2YE) and the chart window (TfrmXlsToGrd2Fz) open by class name.
void RegisterOpeningWindows();

class QWidget;
// A new TfrmXlsToGrd2Fz. Its header meets the chart window's interface, whose names clash
// with the books' headers that the other windows include, so it is made in its own unit.
QWidget* NewXlsToGrd2Fz(QWidget* owner);
