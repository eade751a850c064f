#pragma once
// Makes the voucher window's tool windows creatable by class name, so that its shortcut
// menu opens them: TfrmPzModel (templates), TfrmPzSr_FetchData (batch fetch),
// TfrmPzSr_kmfp (allocation), TfrmXlsToGrd2PZ (a sheet area into lines), TfrmPzSr_hdsy
// (exchange rates and difference), TfrmPzSr_zj (depreciation) and TfrmPzSr_dtyt
// (amortisation and accrual). Called by RegisterVoucherWindows.
void RegisterVoucherToolWindows();
