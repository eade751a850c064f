#pragma once
// Makes the month-end windows creatable by class name, so that the main window's tile
// 期末自动生成凭证的设置 and 期末处理 and the demonstration open them: TfrmJcAutoPz,
// TfrmJcAutoPz_set, TfrmJcAutoPz_copy, TfrmPzQm.
void RegisterMonthEndWindows();
