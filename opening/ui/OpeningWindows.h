#pragma once
// Makes the windows of the opening balances creatable by class name, so that the main
// window's tile 初始余额录入 opens TfrmJcYe3 and the demonstration reaches its auxiliary
// window TfrmJcYe3_fz and the summary TfrmScNcYe2.
void RegisterOpeningWindows();
