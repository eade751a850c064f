#pragma once
// The workbook imports: voucher lines, opening balances, fixed-asset cards and auxiliary
// subjects from the first sheet of a workbook the user hands in, and the five format
// workbooks that show each import's columns.
//
// A run reads sheet 1 once into memory, finds its columns by the names in row 1, checks
// every row in the order the import's rules give and only then writes, all of it in one
// transaction: a refused row, a fault or a row the database will not store leaves the
// account set as it was (missing auxiliary subjects are added with the rows, never
// before). Every refusal names the sheet row; cells the database could not hold (a text
// longer than its column, a whole number beyond a 16-bit column, a day its month lacks,
// an amount that is no number such as "12元" or has more than 13 digits before the point
// once rounded as it is stored, an error value) are refused after the import's own checks,
// naming row and column; a voucher line's amounts are examined so before they are tested
// for being both 0. A voucher line is held to what the voucher window saves: its number
// from 1 to 32767 (checked with the year and month, so -1 never reaches the database), its
// attachments from 0, its year of four digits; an auxiliary subject the voucher import adds
// has no "*" or "%" in its name, as the subject editor refuses them. A card's years and
// months are held to what the card window takes, after the card import's own checks: empty,
// or a year 1000 to 9999, a month 1 to 12 (a 0 written is refused). Empty cells read 0. A
// file whose bytes are no workbook (a picture named .xls) is refused as no Excel file before
// it is read.
//
// Workbooks are .xlsx, or .xls (in any letter case) converted by the workbook layer; the
// path is never changed. Only the opening-balance import writes into the user's file: the
// "√" of its 是否导入 column, saved after the rows are committed.
#include <array>
#include <functional>
#include <string>

// ----- The context of the account set an import dialog works on -----------------------

extern std::string ImportCodeRule;
extern int ImportCodeLengthMax;
extern std::array<int, 9> ImportLevelLengths;  // [1..8]; 0 beyond the rule's last level
extern std::array<int, 9> ImportCodeLengths;   // [1..8]; cumulative
extern int ImportBeginYear, ImportBeginMonth;
extern int ImportYear, ImportMonthFrom, ImportMonthTo;
// False at the start of every voucher or opening-balance run, true once one reached its end.
extern bool ImportDone;

// Fills the rule variables from a coding rule such as "4333" (digits beyond the eighth and
// characters that are no digit count as 0).
void SetImportCodeRule(const std::string& rule);
// The code's length is a level's cumulative length and no longer than the last level's.
bool CodeLengthFitsRule(const std::string& Code);

// ----- Format workbooks -----------------------------------------------------------------

// The file name of a kind (11, 12, 21, 22, 31) in ReportDir; "" for another kind.
std::string ImportTemplateFileName(int Kind);
// Writes rows 1 to 15, columns A to T of the kind's workbook in ReportDir (made when
// missing; the user's cells outside the block stay) and shows it in the desktop's
// spreadsheet program. An unreadable or unwritable file: "创建导入格式表失败！" and the
// reason, the file untouched. False when the workbook was not written.
bool WriteImportTemplates(int Kind);
// The same without showing the workbook (the part the tests check).
bool WriteImportTemplateFile(int Kind);

// ----- Imports --------------------------------------------------------------------------

// What a dialog shows of a running import: the stage (1..20 of the first bar, with its
// text) and the row pass (position and end of the second bar, the row's text).
struct ImportProgress {
    std::function<void(int step, const std::string& stage)> stage;
    std::function<void(int position, int end, const std::string& row)> row;
};
// The progress display of the next runs (empty: none).
void SetImportProgress(ImportProgress progress);

// Each takes the workbook's path and the account set's database file (bare name); true
// when the run reached its final message.
bool ImportVouchersFromXls(const std::string& FileName, const std::string& DbName);
bool ImportOpeningBalancesFromXls(const std::string& FileName, const std::string& DbName);
bool ImportAssetCardsFromXls(const std::string& FileName, const std::string& DbName);
bool ImportAuxSubjectsFromXls(const std::string& FileName, const std::string& DbName);
