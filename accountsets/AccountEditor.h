#pragma once
// The rules of the account editor (增加会计科目 / 修改会计科目) without its window: what its
// fields mean as an account, the checks of a form, and the three kinds of save: a new
// account (its used parent's data moving to it when the parent holds any), a change in
// place (name, note, category, direction, monetary flag, attribute with the data
// migration of a used account), and a new code for an account.
//
// The editor window sets the unit variables of MyJcKm2S (JcKm2SDbName, JcKm2SRule with
// LoadCodingRule, JcKm2SMode, JcKm2SOld for a change) and hands over the form as the
// operator left it, the chart window's open chart query and the questions it asks in
// windows of its own (hooks below).
//
// Promises: every refusal and question comes before any write, with the editor's texts;
// each save is one transaction (a new code is added before the old rows go), so a refused
// or failed save changes nothing and the editor stays open with the values typed. Values
// reach SQL only as bound parameters: a quote in a name is stored as typed. After a save
// the chart query is read again.
#include <functional>
#include <string>

#include "accountsets/AccountDataMove.h"
#include "accountsets/AttributeChange.h"
#include "accountsets/MyJcKm2S.h"
#include "platform/db/RecordSet.h"

// The editor's fields as the operator left them; -1 where nothing is chosen.
struct AccountForm {
    std::string code, name, note;  // as typed
    int category = -1;    // 0 资产, 1 负债, 2 权益 (结余), 3 收入, 4 成本, 5 费用
    bool budget = false;  // 本科目为预算科目: items 2, 3, 5 become 12, 13, 15
    int direction = -1;   // 0 借方, 1 贷方
    int monetary = 1;     // 0 是, 1 否
    // (无), 户头, 日记账, 实物, 实物加数量, 项目, 部门, 单位, 固定资产, 摊销或预提
    int attribute = -1;
    int assetSide = -1;  // with 固定资产: 0 折旧 (sx 13), 1 原值 (sx 14)
};

// The form of a stored account (what the editor shows for a change): the category item
// of a budget code with the box ticked, 固定资产 with its side for 13 and 14.
AccountForm AccountFormOf(const AccountFields& stored);
// The account the form describes (trimmed texts), stored in JcKm2SNew as well.
AccountFields CollectAccountForm(const AccountForm& form);
// The caption of a category item: 权益 reads 结余 in a set of government accounting.
std::string AccountCategoryCaption(int item, int zdLX);

// The checks of a form, in the editor's order; the first refusal shows its message and
// gives false. A new level-1 account whose first digit differs from the first account of
// its category asks whether to go on (No refuses). ZdLX 1: a set of government accounting.
bool ValidateAccountForm(db::RecordSet& chart, const AccountForm& form, int zdLX);

// What the save asks in windows of the editor's own.
struct AccountEditorHooks {
    // A new child under a used parent: the explanation window, whose 确认 moves the
    // parent's data to the child and adds it; returns an AddNextKjdm result.
    std::function<int()> moveParentData;
    // A used account that gets its first attribute: which subject takes its bare rows.
    AuxSubjectChooser chooseAux;
    // Shown while the success message of a new account or code is up.
    std::function<void()> showCodeChangeHint;
};

// Adds the account of the form (JcKm2SMode 0). True after "增加成功！".
bool SaveAccountAdd(db::RecordSet& chart, const AccountForm& form, int zdLX,
                    const AccountEditorHooks& hooks);
// Stores the change of JcKm2SOld into the form's values (JcKm2SMode 2): in place, with
// the attribute change of a used account, or under a new code (the account and all below
// it are replaced by one account with the new code). True after "修改成功！".
bool SaveAccountModify(db::RecordSet& chart, const AccountForm& form, int zdLX, int beginYear,
                       int beginMonth, const AccountEditorHooks& hooks);
