#pragma once
// Makes the report windows creatable by class name, so that the main window's tiles (会计
// 报表, 快捷会计报表) and the demonstration open them: TfrmScBb, TfrmQtBB.
void RegisterReportWindows();
