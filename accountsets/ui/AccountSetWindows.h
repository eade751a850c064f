#pragma once
// Makes the account-set windows creatable by class name, so that the main window's tiles
// (创建新账套, 删除或暂停账套, 修改账套启用年月, 修改账套信息, 账套状态, 会计科目与辅助科目设置),
// the pickers' 增加、设置 and the demonstration open them: TfrmZtAdd, TfrmZtDel, TfrmZtDel2,
// TfrmZTModiYM, TfrmZtModi, TfrmScZt, TfrmJcKjFz.
void RegisterAccountSetWindows();
