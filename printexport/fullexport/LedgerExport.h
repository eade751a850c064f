#pragma once
// The ledger workbooks of the full export: the general ledger ("<set>_<year>_总账.xlsx", a
// sheet per first-level account with data), the detail ledgers (a sheet per leaf account or
// per account and auxiliary subject, by mode and box; quantity and foreign-currency pairs
// on their own sheet kind) and the account index sheet in front of each.
//
// Promises: sheets stand in ascending code order (and, within an account, ascending pinyin
// initials of the subjects) before the sheets a new workbook brings; each workbook is saved
// once, complete, index included. Whether an account or a pair gets a sheet is decided by
// the used pairs of the set (hash look-ups, built once per stage). A detail-ledger workbook
// stops adding pair sheets beyond 3000 sheets and names the pairs left out (ExportLeftOut).
#include <string>
#include <unordered_set>
#include <vector>

#include "printexport/fullexport/ExportState.h"

namespace wb {
class Worksheet;
}

// One row of the ledger queries (Zbzz13, ZbmxA13, Zbmf14, Zbmf15).
struct ExportLedgerRow {
    int flag = 0, year = 0, month = 0, day = 0, pzh = 0, fjs = 0;
    std::string zy;
    double jfje = 0, dfje = 0, yeje = 0;
    double jfsl = 0, jfdj = 0, dfsl = 0, dfdj = 0, yesl = 0, yedj = 0;
    std::string fzkmmc2, qtxx1, qtxx2;  // journals only
};

// The rows of a ledger query from its first row (the columns it has).
std::vector<ExportLedgerRow> ReadLedgerRows(db::RecordSet& rs);

// The account (and subject) a sheet is written for.
struct ExportSheetAccount {
    std::string dm, mc;
    int fx = 0;        // 0 debit balance
    std::string fzmc;  // the auxiliary subject's name, for pair sheets
    std::string fzdw;  // its unit of measure (dwmc)
};

void ExportGeneralLedger(ExportWindow& Window);
void WriteGeneralLedgerSheet(ExportWindow& Window, wb::Worksheet& Sheet,
                             const ExportSheetAccount& Account,
                             const std::vector<ExportLedgerRow>& Rows);

void ExportDetailLedgers(ExportWindow& Window, int Mode, int Which);
// Which 0: a general-ledger sheet with every row; 1 an account sheet; 2 a pair sheet.
void WriteDetailLedgerSheet(ExportWindow& Window, wb::Worksheet& Sheet, int Which,
                            const ExportSheetAccount& Account,
                            const std::vector<ExportLedgerRow>& Rows);
// Which 1: the quantity ledger; 2: the foreign-currency ledger.
void WriteQuantityLedgerSheet(ExportWindow& Window, wb::Worksheet& Sheet, int Which,
                              const ExportSheetAccount& Account,
                              const std::vector<ExportLedgerRow>& Rows);

// The index sheet "本表导出的科目清单" in front of the active workbook's sheets (when it holds
// more than three).
void WriteAccountIndexSheet(wb::Workbook& Book);

// Whether the used pairs hold Code / the pair; built from ExportUsedPairsQuery.
class UsedPairs {
public:
    void Load();
    bool HasAccount(const std::string& kjdm) const;
    bool HasPair(const std::string& kjdm, const std::string& fzdm1) const;
    // Some used code begins with the first Prefix bytes (a first-level code).
    bool HasPrefix(const std::string& prefix) const;
    bool Empty() const { return accounts_.empty(); }

private:
    std::vector<std::string> sortedCodes_;
    std::unordered_set<std::string> accounts_;
    std::unordered_set<std::string> pairs_;
};
