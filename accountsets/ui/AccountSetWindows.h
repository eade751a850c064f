#pragma once
// Makes the account-set windows creatable by class name, so that the main window's tiles
// (创建新账套, 删除或暂停账套, 修改账套启用年月, 修改账套信息, 账套状态) and the demonstration
// open them: TfrmZtAdd, TfrmZtDel, TfrmZtDel2, TfrmZTModiYM, TfrmZtModi, TfrmScZt.
void RegisterAccountSetWindows();
