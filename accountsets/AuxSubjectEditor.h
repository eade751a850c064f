#pragma once
// The rules of the auxiliary-subject editor (增加辅助科目 / 修改辅助科目) without its
// window: the checks of a form and the row it writes into fzkmGL.
//
// Promises: the checks run in the editor's order and the first refusal shows its message;
// a name is unique within its kind (partners 1/2, 3/4, 13/14 count as one kind), compared
// trimmed and without regard to ASCII case, so a stored "张三 " still blocks "张三";
// renaming a subject that voucher lines or balances name (a counterparty too: the old
// data show the new name) asks first. Values are written as typed, trimmed (a quote in a
// name stays a quote). A write that the database refuses shows its message and changes
// nothing.
#include <cstdint>
#include <string>

#include "platform/db/RecordSet.h"

// The editor's fields; -1 where nothing is chosen.
struct AuxSubjectForm {
    int kindIndex = -1;  // 户头, 实物, 项目, 部门, 单位, 固定资产, 摊销或预提 (0..6)
    std::string name, unit, address, bank, bankNo, contact, tel, fax, email, memo;
    int foreign = 1;  // 0 是, 1 否
    std::string currency;
};

// The kind's caption in the editor's list ("户头" ... "摊销或预提"); empty for no kind.
std::string AuxKindCaption(int kindIndex);

// The checks before a save, in order: a kind (adding), a name, no "*" or "%" in it, a
// currency name with 是 (with 否 the currency name is emptied in Form), the question
// before renaming a used subject, a name not yet taken in the kind. Mode 0 adding, 2
// modifying (Id and OldName, trimmed, of the subject).
bool ValidateAuxSubjectForm(const std::string& dbName, int mode, AuxSubjectForm& form, int64_t id,
                            const std::string& oldName);

// Appends a subject (adding) or changes the row with Id (modifying) through the chart
// window's open query of fzkmGL, and posts: the kind only for a new one, the texts
// trimmed, sx 1 with 是, the initials of the name. The query stands on the row written.
// False after the database's message; the row is then left as it was.
bool WriteAuxSubject(db::RecordSet& query, int mode, int64_t id, const AuxSubjectForm& form);
