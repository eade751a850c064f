#pragma once
// 期末自动生成凭证的设置 as 增加 on the list of rules makes it, for the checks that look at a
// window made afresh: the list shown chooses the installation's first set, whose rules and
// accounts the editor reads, and the editor is made for a new rule, not yet shown. (The editor's
// own header cannot stand beside the other windows' in one file: two units name a type alike.)
class QWidget;

QWidget* RuleEditorForANewRule();
