#pragma once
// Makes the voucher-entry windows creatable by class name, so that the main window's tile
// 凭证输入 and the demonstration open them: TfrmPzSr, its renumbering choice
// TfrmPzSr_2pzhs_chg, and the windows of its shortcut commands (TfrmPzSr_setQuick,
// TfrmPzSr_CopyReverse, TfrmPzSr_FrmOther, TfrmPzSr_modiZD, TfrmPzSr_SortPzh,
// TfrmPzSr_DelSome, TfrmPzSr_modiPzh), and the budget windows of government accounting
// (vouchers/ui/BudgetWindows.h).
void RegisterVoucherWindows();
