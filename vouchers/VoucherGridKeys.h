#pragma once
// What the keys of the voucher grid do to its lines, without the window: the guidance
// while there is nothing to work on, Space in an amount cell, the quick account entry, the
// automatic balancing of an empty line, the clearing of auxiliary data whose account lost
// its attribute, taking what a picker chose into a line (one subject, or several on the
// last line), Enter moving on, and what F7 hands the detail-ledger view. The window's key
// handlers decide which of these a key runs and open the pickers and dialogs; the line
// data dialog's exchange with a line is in LineData.h.
//
// Marking a line changed always means column 19 := "*" and EntryModified := true.
#include <cstdint>
#include <string>
#include <vector>

#include "vouchers/EntryContext.h"

// Column 19 := "*", EntryModified := true.
void MarkLineChanged(EntryContext& ctx, int row);

// The six lines of guidance shown while browsing a voucher of at most one line.
extern const char* const kGridGuidance;
// The refusal when no account set is chosen.
extern const char* const kChooseSetFirst;
// Whether a key or click on the grid may go on: false after "请先选择一个账套！" (no set) or
// the guidance (browsing with at most one line).
bool GridMayAct(EntryContext& ctx);

// Space in column Col (4 or 5) of line Row: an amount alone on one side moves to the other
// with its quantity and price; a line without amounts takes the balancing amount from the
// totals last computed (on the typed side, possibly negative or 0); the totals are shown
// anew afterwards, since the cells change without an edit. Returns the column the
// cursor goes to (the other amount column after a move, Col after filling), or -1 when the
// line was left alone.
int SpaceInAmountCell(EntryContext& ctx, int col, int row);

// The quick account entry of column 2: the first 20 GBK bytes of the cell, trimmed and in
// lower case, compared exactly with the code, pinyin and wubi initials of the listed
// accounts in code order. Skipped when the text is empty or begins with a Chinese
// character. On a hit the line takes the account (as ApplyChosenAccount) and true comes
// back; on a miss the cell is emptied and false comes back (the picker follows).
enum class QuickEntry { Skipped, Found, NotFound };
QuickEntry QuickAccountEntry(EntryContext& ctx, int row);

// What the account picker's chosen row gives a line.
struct ChosenAccount {
    std::string dm, mc;
    int sx = 0, lb = 0, fx = 0;
};
// Columns 2 to 17 and 20 to 24 emptied, then the account's code, attribute (7 and 21),
// category, side and full name; the summary, the stored id and the change mark stay. The
// line is marked changed.
void ApplyChosenAccount(EntryContext& ctx, int row, const ChosenAccount& account);

// The account lost its attribute since the line was written (column 21 above "0", column 7
// "0" or empty): the auxiliary data goes (8 and 9 "0", 3 and 17 empty, 13 to 16 "0") and the
// line is marked changed. True when it cleared.
bool ClearAttributeDrift(EntryContext& ctx, int row);

// F5 in column 3: whether the auxiliary picker may open. Without an account, or for an
// account without attribute, the message that says why is shown and false comes back.
extern const char* const kChooseAccountFirst;
extern const char* const kAccountHasNoAttribute;
bool AuxPickerMayOpen(EntryContext& ctx, int row);
// The category the auxiliary picker lists for an account attribute: "2" gives "1", "4"
// gives "3", "14" gives "13", any other the attribute itself (trimmed).
std::string AuxCategoryFor(const std::string& accountAttr);

// What the auxiliary picker's chosen rows give lines.
struct ChosenAux {
    int64_t id = 0;
    int sx = 0;
    std::string mc;
};
// One subject into line Row: id, attribute (9 and 22), name; counterparty, bill type and
// number, mark and counterparty name emptied; marked changed.
void ApplyChosenAux(EntryContext& ctx, int row, const ChosenAux& aux);
// Several subjects chosen on the last line: the grid grows by one line per further subject,
// each a copy of line Row without its stored id (a new line), and line Row + i takes
// subject i. Lines are renumbered; the cursor goes back to line Row, column 4. On any
// other line only the first subject is taken. Returns the number of lines that took a
// subject.
int ApplyChosenAuxes(EntryContext& ctx, int row, const std::vector<ChosenAux>& chosen);

// Fills the balancing amount into an empty line (both amounts empty or a zero text), on
// its natural side for income (category 3) and expense (category 5) lines, with a negative
// amount where that side is the wrong one. Nothing while the demonstration runs, when the
// AutoBalance setting is off, when the voucher balances, and on a line that already has an
// account attribute and a subject (a line is balanced right after its account is chosen).
void AutoBalanceLine(EntryContext& ctx, int row);

// Enter released in cell (Col, Row), the cell complete: where the cursor goes. A move to
// the next line carries the summary into it when its summary is empty; on the last line's
// credit cell an unbalanced voucher gets a new line (AddLine), a balanced one nothing.
struct EnterMove {
    enum Kind { Stay, MoveTo, AddLine } kind = Stay;
    int col = -1, row = -1;
};
EnterMove EnterReleased(EntryContext& ctx, int col, int row);

// What F7 hands the detail-ledger view for line Row: kind 1 (account) or 2 (account and
// auxiliary subject, when the subject's name is not empty). Empty attribute cells read as 0.
struct LedgerViewRequest {
    std::string year, month, dbName, setName;
    int kind = 1;
    std::string kjdm, kjmc, fzId, fzmc;
    int kjsx = 0, fzsx = 0;
    // The box "显示数量及外币(以☆表示)" is shown: kind 2 with a foreign-currency subject or a
    // quantity account (attribute 4 or 14).
    bool quantityBoxShown = false;
    std::string setCaption;      // lblZtmc
    std::string accountCaption;  // lblKjFzmc
};
LedgerViewRequest LedgerRequestForLine(EntryContext& ctx, int row);
