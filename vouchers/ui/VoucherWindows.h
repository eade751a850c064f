#pragma once
// Makes the voucher-entry windows creatable by class name, so that the main window's tile
// 凭证输入 and the demonstration open them: TfrmPzSr and its renumbering choice
// TfrmPzSr_2pzhs_chg.
void RegisterVoucherWindows();
