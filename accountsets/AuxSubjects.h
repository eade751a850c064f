#pragma once
// Auxiliary subjects (fzkmGL) of one account set: their kinds, the rules every editor,
// picker and import keeps, the use test and the list from which the operator chooses the
// subject that takes a used account's rows when it gets its first attribute.
//
// Kinds (bh): 1 户头, 3 实物, 5 项目, 6 部门, 7 单位, 9 摊销或预提, 13 固定资产. 2, 4 and 14
// are partners of 1, 3 and 13: wherever a kind is selected, counted or moved, its partner
// goes with it. The chart window and the editors number the kinds 0 to 6 (户头, 实物, 项目,
// 部门, 单位, 固定资产, 摊销或预提).
//
// Promises: values reach SQL only as bound parameters; a database failure in the use test
// counts as used. Refuses nothing itself; the editors refuse what the rules forbid.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum AuxKind : int {
    AuxHolder = 1,
    AuxHolderPartner = 2,
    AuxGoods = 3,
    AuxGoodsPartner = 4,
    AuxProject = 5,
    AuxDepartment = 6,
    AuxUnit = 7,
    AuxItem = 9,
    AuxAsset = 13,
    AuxAssetPartner = 14,
};

// The kind a partner belongs to (2 → 1, 4 → 3, 14 → 13); every other value itself.
int AuxMainKind(int bh);
// The partner of a kind (1 ↔ 2, 3 ↔ 4, 13 ↔ 14); 0 for the single kinds.
int AuxPartnerKind(int bh);
// Whether two kinds are one kind (1 and 2, 3 and 4, 13 and 14 count as one).
bool SameAuxKind(int bh1, int bh2);
// Whether bh names a kind at all.
bool IsAuxKind(int bh);
// The kind's name: 户头, 实物, 项目, 部门, 单位, 摊销或预提, 固定资产; empty otherwise.
std::string AuxKindName(int bh);

// The editors' and the chart window's numbering: kind → 0..6, -1 for no kind.
int AuxKindIndex(int bh);
// Index 0..6 → the kind stored for new subjects (1, 3, 5, 6, 7, 13, 9); -1 otherwise.
int AuxKindAtIndex(int index);
// The condition on bh of the chart window's kind list for an index, partner included
// (" ((bh = 1) or (bh = 2)) ", " (bh = 5) " ...); for no index one that selects nothing.
std::string AuxKindFilterSql(int index);

// An fzkmGL row's data the chart and its windows read (the card columns are the card
// windows').
struct AuxSubject {
    int64_t id = 0;
    int bh = 0;
    std::string mc{};
    int sx = 0;  // 1: kept in the foreign currency wbMC
    std::string wbMC{}, py{}, wb{}, flMc{}, dwmc{}, address{}, bankdetail{}, bankNo{}, Ren{}, tel{},
        fax{}, eMail{}, bz{};
};

// Whether another subject of the same kind (partners included) has the name; ExceptId
// is the subject being renamed (0 for a new one). The name is compared trimmed.
bool AuxNameTaken(const std::string& dbName, int bh, std::string_view name, int64_t exceptId);
// Whether a subject in foreign currency names its currency (sx 1 needs a non-blank wbMC).
bool AuxCurrencyComplete(const AuxSubject& s);

// The first use of a subject: a voucher line that names it (fzdm1, or fzdm2 as a
// counterparty) or a balance row (fzdm1). UseText: year年month月number号凭证 for a line,
// then "\r" + year年初余额 for a balance row. True when used; a database failure shows the
// database's message and counts as used.
bool FindFirstAuxUse(const std::string& dbName, int64_t id, std::string& useText);
// Whether a voucher line (fzdm1, not as a counterparty) or a balance row names the subject:
// the data whose shown name a rename changes. A database failure shows the database's
// message and counts as named.
bool AuxNamedByLinesOrBalances(const std::string& dbName, int64_t id);

// The subjects an account of attribute Attr may take, ordered by name (the choice list of
// a used account that gets its first attribute). A list that cannot be read shows the
// database's message and is empty.
struct AuxChoice {
    int64_t id = 0;
    int bh = 0;
    std::string mc;
    int sx = 0;
};
std::vector<AuxChoice> AuxChoicesForAttribute(const std::string& dbName, int attr);
// The first subject of the list with that name; 0 for none (nothing chosen).
int64_t AuxChoiceByName(const std::vector<AuxChoice>& list, std::string_view name);
