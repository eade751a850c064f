#pragma once
// Makes the month-end windows creatable by class name, so that the main window's tile
// 期末自动生成凭证的设置, 凭证检查 and 期末处理 and the demonstration open them: TfrmJcAutoPz,
// TfrmJcAutoPz_set, TfrmJcAutoPz_copy, TfrmPzQm, TfrmPzJc with its TfrmPzJc_params and
// TfrmPzJc_zdy.
void RegisterMonthEndWindows();
