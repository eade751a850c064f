#pragma once
// Makes the windows of the books creatable by class name, so that the main window's tiles
// 总账, 明细账, 明细账(多栏) and 日记账 open them and other windows reach the two read-only
// views: TfrmScZz2, TfrmScMxAndFz, TfrmScMx3, TfrmScRjz2, TfrmDspMxAndFz (voucher entry's
// F7) and TfrmDspPz; the fixed-asset windows TfrmScGdzc_pcb and TfrmScGdzc_mx.
void RegisterBooksWindows();
