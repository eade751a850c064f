#pragma once
// The cash and bank journals: for one leaf account of attribute 1 (户头) or 2 (日记账) and
// one account holder (an auxiliary subject of category 1 or 2), every voucher line of the
// chosen months with its counterparty and bill, the running balance and, for a holder kept
// in a foreign currency, the foreign amounts and rates. The rows are those of the ledger
// query Zbmf15; the grid has 19 columns. The holder id, the code, the year and the months
// are bound values.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "books/SubjectLists.h"
#include "core/MyDBUtils.h"
#include "platform/text/StringGrid.h"

// The journal accounts' condition and the ledger query the journal reads.
extern const char* const JournalSubjectFilter;  // "((sx =1) or (sx =2))"
extern const char* const JournalQueryName;      // "zbmf15"

// The journal accounts: the leaf accounts of attribute 1 or 2 with their full names, by
// code.
bool OpenJournalSubjects(DbQuery& query, const std::string& dbName);
// Each entry: the code padded with blanks and cut to CodeWidth, then the name.
std::vector<ListEntry> JournalSubjectEntries(db::RecordSet& subjects, int codeWidth);
// Every holder of category 1 or 2 by pinyin initials (columns py, wb, mc, id, sx).
bool OpenJournalHolders(DbQuery& query, const std::string& dbName);
// Each entry: the holder's name, 30 blanks and its id.
std::vector<ListEntry> JournalHolderEntries(db::RecordSet& holders);

// Opens the journal of one account and holder for a month range.
bool QueryJournal(DbQuery& query, const std::string& dbName, const std::string& code, int year,
                  int firstMonth, int lastMonth, int64_t holderId);

// Columns of the journal grid.
namespace jcol {
enum : int {
    LineNo = 0,
    Year = 1,
    Month = 2,
    Day = 3,
    Pzh = 4,
    Fjs = 5,
    Summary = 6,
    Counterparty = 7,
    BillType = 8,
    BillNo = 9,
    Debit = 10,
    Credit = 11,
    Balance = 12,
    DebitForeign = 13,
    DebitRate = 14,
    CreditForeign = 15,
    CreditRate = 16,
    BalanceForeign = 17,
    BalanceRate = 18,
};
}
inline constexpr int kJournalCols = 19;
extern const char* const kJournalHeadings[13];  // columns 0 to 12
extern const int kJournalWidths[13];
extern const char* const kJournalForeignHeadings[6];  // columns 13 to 18

// One grid row per result row: the date, voucher columns on voucher lines, the summary,
// the counterparty and the bill on every row; debit and its foreign amount and rate where
// the debit is not 0, the same for the credit; the balance with its foreign amount and
// rate on opening and voucher lines, also when 0.
void FillJournal(IStringGrid& grid, db::RecordSet& journal);

// Which optional columns the journal shows: the counterparty and bill columns (7 to 9) for
// an account of attribute 2, the foreign-currency columns (13 to 18) for a holder kept in a
// foreign currency while the box to show them is ticked.
struct JournalColumns {
    bool counterparty = false;
    bool foreign = false;
    bool foreignHeadings = false;  // the holder keeps a foreign currency
};
JournalColumns JournalColumnsFor(int subjectAttr, int holderAttr, bool showForeign);

// The message when a set has no journal account.
extern const char* const kNoJournalMessage;
