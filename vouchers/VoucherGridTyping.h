#pragma once
// What typing, editing, drawing and dragging do in the voucher grid, without the window:
// the typing rules of each column, the change marks of a stored voucher being modified
// (against the line snapshot taken at each key or mouse press), how a cell is drawn (the
// amount format, alignment, the colours of budget lines), the note and marks after a line
// was dragged, and the one-time hints that teach the grid's keys (remembered in cw.ini).
#include <optional>
#include <string>

#include "vouchers/EntryContext.h"

// The snapshot of line Row (1 when Row is 0 or less): its summary, debit and credit texts.
void TakeLineSnapshot(EntryContext& ctx, int row);

// A character typed into cell (Col, Row) while adding or modifying, before it goes in:
// without a set it is dropped with "请选择账套"; any character but Enter marks the line
// changed; the auxiliary name takes only Backspace; in an amount cell a digit 1 to 9 empties
// the other side's amount, quantity and price, and only what makes a signed number with at
// most 2 decimals passes ("=" too is dropped: the window has opened the calculator for it).
// Text, SelStart and SelLength are the cell editor's, in GBK bytes. Key becomes 0 when
// dropped.
void GridKeyPress(EntryContext& ctx, int col, int row, char32_t& key, const std::string& text,
                  int selStart, int selLength);

// An edit of cell (Col, Row) to Text (typed, or sent by the calculator): the totals follow
// an amount edit in every mode; while modifying, outside program fills, an edit of the
// snapshot's line marks it changed when its summary (columns 1 and 2 compare with the
// summary), debit or credit now differs from the snapshot.
void GridEditText(EntryContext& ctx, int col, int row, const std::string& text);

// How a cell is drawn.
enum class LineShade {
    Plain,            // white
    GeneratedBudget,  // a budget line the budget rules generated ("ys_auto")
    TypedBudget,      // any other budget line (category 10 to 19)
};
LineShade ShadeOf(const IStringGrid& grid, int row);
struct CellLook {
    std::string text;  // trimmed; amounts with thousands separators and 2 decimals
    enum Align { Centre, Left, Right } align = Left;
    bool wrap = false;  // a name or summary longer than 32 GBK bytes wraps from the top
};
CellLook LookOf(const IStringGrid& grid, int col, int row);

// After a line was dragged: every line carries "*" (the new order is stored when the
// voucher is modified and saved); the changed flag stays as it was. While browsing the
// note below is shown.
extern const char* const kRowMovedNote;
void GridRowMoved(EntryContext& ctx);

// The one-time hint due for cell (Col, Row) in the entry mode, with the cw.ini key that
// records it was shown; none while the demonstration runs or once its key exists.
struct FirstUseHint {
    std::string section, key, value;
    std::string message;
};
std::optional<FirstUseHint> DueFirstUseHint(const EntryContext& ctx, int col, int row);
// Shows the due hint at once (called at the start of the grid's key-down and mouse-down
// handling, so that it comes before what the key opens), writes its key into cw.ini IniName
// and remembers it for the window's life. True when a hint was shown.
bool ShowFirstUseHint(EntryContext& ctx, int col, int row, const std::string& iniName);
