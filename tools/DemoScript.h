#pragma once
// What the guided demonstration knows without a window: the data its scenes type in (the
// accounts whose attribute is set, the auxiliary subjects added, the voucher lines), the
// state its scene scripts share from tick to tick, the look-ups of the demo account set in
// the registry and in its own database, the wipe of its vouchers, the subtitles chosen by
// attribute and category, the timing texts of the scene links and the subtitle's size.
//
// The look-ups bind every value they are given; names typed by the scripts never become
// statement text. They refuse nothing and report a missing set or file as "not found".
#include <string>
#include <vector>

// ----- Script data (read by index from 1, as the scene scripts count) ---------------------

inline constexpr const char* DemoAccountSetName = "Korvel财务自演示账套";
inline constexpr const char* DemoDefaultUnitName = "Korvel财务自演示单位";
inline constexpr const char* DemoQuickReportFile = "快捷表_Korvel财务自演示报表.xlsx";

struct DemoAccount {
    const char* code;
    int attribute;  // the account attribute sx it is given
};
struct DemoAux {
    const char* name;
    int category;  // position in the category choice of the auxiliary-subject window
};
struct DemoVoucherLine {
    int voucher;
    int row;
    const char* account;
    const char* key;      // typed into the account picker
    const char* auxName;  // empty: none
    const char* auxKey;   // typed into the auxiliary picker (empty in every row)
    int side;             // 0 debit, 1 credit
    const char* quantity;
    const char* amount;
    const char* summary;
};

const std::vector<DemoAccount>& DemoAccounts();          // 8 rows
const std::vector<DemoAux>& DemoAuxSubjects();           // 10 rows
const std::vector<DemoVoucherLine>& DemoVoucherLines();  // 13 rows
// The I-th row (from 1) of each table; I outside the table is a failure of the script.
const DemoAccount& DemoAccountAt(int i);
const DemoAux& DemoAuxAt(int i);

// ----- State the scene scripts share (unit variables of the demonstration) ---------------

extern int DemoScene;
extern int DemoPart;
extern int DemoSceneTick;
extern int DemoItemIndex;
extern int DemoStepValue;
extern int DemoRowIndex;
extern bool DemoStepFlag;
extern int DemoVoucherNo;
extern int DemoLineIndex;
extern std::string DemoRowAttribute;
extern bool DemoSetFound;
extern std::string DemoDbName;
extern int DemoStartYear;
extern int DemoStartMonth;
extern int DemoBookMonth;
extern bool DemoVouchersFound;
extern bool DemoSpreadsheetOk;
// The unit name scene 11 types: the default, or the found set's own (kept untrimmed).
extern std::string DemoUnitName;
extern bool DemoShowSubtitles;

// Clears the step values a scene or a part begins with (item, value, row, flag, voucher,
// line); the scene and part numbers are the caller's.
void ResetDemoStepValues();

// ----- The demo account set -----------------------------------------------------------------

// Looks the set up by its name in cwSys.mdb and fills DemoSetFound, DemoDbName, the unit
// name, the start period and the bookkeeping month. cw.ini [RunParams] ShowMultiJD "0" or
// missing becomes "1" first (the demonstration's vouchers carry several lines per side).
void FindDemoAccountSet(const std::string& name);
// DemoVouchersFound := the found set has a voucher line in its start month.
void DemoSetHasVouchers();
// Deletes every voucher line of the found set in one statement; false when no set was
// found or the statement failed (the database's message has been shown).
bool WipeDemoVouchers();
// Auxiliary subjects of the found set with that trimmed name in the category (0..5 as the
// category choice orders them); 0 for another category.
int DemoAuxSubjectCount(const std::string& name, int category);
// The attribute sx of the found set's account Code; -1 when the chart has no such account.
int DemoAccountAttribute(const std::string& code);

// ----- Texts ----------------------------------------------------------------------------

// The subtitle lines for giving an account that attribute (empty for others).
std::vector<std::string> DemoAttributeSubtitle(int attribute);
// The subtitle lines for adding auxiliary subjects of that category (empty for others).
std::vector<std::string> DemoAuxCategorySubtitle(int category);

// A scene's length at a speed position: seconds = position × factor, shown as
// " 1 分  0 秒" or " 4 秒", each number right-aligned in two characters.
std::string SceneLengthText(int position, int factor);

// The subtitle window's text area for a showing.
struct SubtitleMetrics {
    int lineHeight;    // height of "汉" + 3
    int charWidth;     // width of "汉" + 2
    int defaultWidth;  // the text area's design width
};
struct SubtitleArea {
    int width;
    int height;
};
// Width: WidthChars character widths, or the default when 0. Height: Lines line heights, or,
// when 0, enough lines for the text: each line counts half its GBK bytes rounded up, an empty
// line nothing, and the sum is spread over as many characters as one line holds.
SubtitleArea ComputeSubtitleArea(const std::vector<std::string>& lines, int widthChars,
                                 int lineCount, const SubtitleMetrics& metrics);
