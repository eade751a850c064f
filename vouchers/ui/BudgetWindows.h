#pragma once
// Makes the budget windows of government-accounting account sets creatable by class name,
// so that the voucher window's budget buttons open them: the budget numbers
// (TfrmZfkjzd_genPzh2), the budget-line generation (TfrmZfkjzd_genYSFL), the matching
// rules (TfrmZfkjzd_setYSFL) and its dialogs (TfrmZfkjzd_setYSFL_je, TfrmZfkjzd_copy,
// TfrmZfkjzd_change).
void RegisterBudgetWindows();
