#pragma once
// Makes the report windows creatable by class name, so that the main window's tiles (报表
// 设计, 会计报表, 快捷会计报表) and the demonstration open them: TfrmJcBb, TfrmScBb, TfrmQtBB,
// and the two the design window opens, TfrmFuns_List and TfrmJcBBCopy.
void RegisterReportWindows();
