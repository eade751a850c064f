#pragma once
// The ledger-print state: what a ledger window hands to ledger printing before it opens
// the print settings window TfrmPrintZBSet (which printing provides and registers by class
// name; until then the stand-in that says "此功能尚未提供" opens). Printing reads these
// globals and prints or previews every listed ledger over the months.
//
// Kinds: 1 general ledger (Zbzz13), 2 detail ledger (ZbmxA13), 3 auxiliary ledger
// (Zbmf14), 4 journal (Zbmf15). Kinds 1 and 2 list n accounts (their attributes 0) and one
// empty auxiliary entry; kinds 3 and 4 list one account (code, name, attribute) and n
// auxiliary subjects (id as text, name, sx, unit of measure — empty for journals). The
// lists keep the order of the window's list.
#include <string>
#include <vector>

extern std::string LedgerDbName;    // ztGL.dbname of the chosen set
extern std::string LedgerSetName;   // ztGL.mc
extern std::string LedgerUnitName;  // ztGL.dwmc, printed after "单位："
extern int LedgerKind;
extern std::vector<std::string> LedgerAccountCodes;
extern std::vector<std::string> LedgerAccountNames;
extern std::vector<int> LedgerAccountAttrs;
extern std::vector<std::string> LedgerAuxIds;
extern std::vector<std::string> LedgerAuxNames;
extern std::vector<int> LedgerAuxAttrs;
extern std::vector<std::string> LedgerAuxUnits;
// The year and months the window shows; the settings window's edtY, edtM1 and edtM2 start
// with them.
extern std::string LedgerYear;
extern std::string LedgerMonth1;
extern std::string LedgerMonth2;

enum class LedgerPrintKind { General = 1, Detail = 2, Auxiliary = 3, Journal = 4 };

struct LedgerPrintAccount {
    std::string code, name;
    int attr = 0;
};
struct LedgerPrintAux {
    std::string id, name;
    int attr = 0;
    std::string unit;
};
struct LedgerPrintJob {
    LedgerPrintKind kind = LedgerPrintKind::General;
    std::string dbName, setName, unitName;
    std::string year, month1, month2;
    std::vector<LedgerPrintAccount> accounts;  // kinds 1, 2: every ticked account
    LedgerPrintAccount account;                // kinds 3, 4: the one account
    std::vector<LedgerPrintAux> aux;           // kinds 3, 4: every ticked subject
};

// Fills the globals from a job as the kinds say.
void SetLedgerPrintState(const LedgerPrintJob& job);
// Empties the globals (kind 0).
void ClearLedgerPrintState();

// The print buttons' refusals.
extern const char* const kLedgerChooseSetFirst;      // "请先选择一个账套!"
extern const char* const kTickAccountsToPrint;       // general ledger and journal
extern const char* const kTickDetailToPrint;         // detail ledger, nothing ticked
extern const char* const kTickedBothLists;           // detail ledger, ticks in both lists
extern const char* const kLedgerChooseAccountFirst;  // journal, no account clicked
// The export buttons' refusals while entries are ticked.
extern const char* const kOneTickedAtExport;
extern const char* const kSeveralTickedAtExport;
