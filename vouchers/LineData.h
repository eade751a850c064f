#pragma once
// The line data dialog without its window: the values it exchanges with a voucher grid
// line (quantity and price or foreign amount and rate of the side it was opened from,
// counterparty, bill type and number, the adjustment mark), which panels and captions a
// line's kind gets, the recalculation of amount, quantity and price when a number field is
// left, the balance line, and the bill types it offers. The dialog writes no database.
//
// The exchange works on whichever button closed the dialog: a value the operator did not
// save comes back as it was handed in, so abandoning leaves the line's values as they were
// (the line is still marked changed).
#include <cstdint>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "vouchers/EntryContext.h"

struct LineDataValues {
    std::string accountAttr = "0";  // column 7
    std::string auxAttr = "0";      // column 9
    int direction = 0;              // column 24: 0 debit-natured, 1 credit-natured
    int side = 0;                   // 0 opened from the debit cell, 1 from the credit cell
    double quantity = 0, price = 0, amount = 0;
    int64_t counterId = 0;  // column 10
    std::string counterName, billType, billNo;
    bool adjustment = false;  // column 17 is "1"
    std::string title;        // column 2, a blank, column 3
    std::string dbName;
    std::string category;               // column 23
    int beginYear = 0, beginMonth = 0;  // the set's start month
    std::string year, month, number;    // the header
    std::string kjdm;                   // column 6
    int64_t auxId = 0;                  // column 8
    int row = 0;                        // the grid line
    LineBalance balance;                // the line's balance as last computed
};

// The values of line Row for the dialog opened from column Col (4 or 5). The line's empty
// cells are normalised first; an empty direction, id or category cell reads as 0.
LineDataValues LineDataFromLine(EntryContext& ctx, int col, int row);
// Writes the values back into line Row: the mark ("1" or empty), counterparty id and name,
// bill type and number, and the side's quantity, price and amount as shortest decimal
// texts (a non-zero amount sets the other side's amount, quantity and price to "0"); the
// line is marked changed.
void LineDataToLine(EntryContext& ctx, int row, const LineDataValues& values);

// The kinds of line the dialog serves and what each shows.
bool StockLine(const LineDataValues& v);    // account attribute "4" or "14"
bool ForeignLine(const LineDataValues& v);  // auxiliary attribute "1"
bool JournalLine(const LineDataValues& v);  // account attribute "2"
struct LineDataLayout {
    bool numbers = false;        // Panel1: quantity, price, amount
    bool journal = false;        // Panel2: counterparty, bill type, bill number
    bool journalOnTop = false;   // Panel2 stands where Panel1 would
    bool adjustmentBox = false;  // chkQmth
    std::string adjustmentCaption;
    std::string quantityCaption, priceCaption, amountCaption;
    int quantityDecimals = 2;  // typed into the quantity field
    std::string balanceText;   // lblBYSLYE; empty for a journal line in the set's currency
    bool balanceRed = false;   // the balance before this voucher is below 0
};
LineDataLayout LayoutFor(const LineDataValues& v);

// Whether the balance line turns red once the quantity field holds Quantity: the balance
// after the line, in the account's own direction, is below 0.
bool BalanceAfterLineNegative(const LineDataValues& v, double quantity);

// The three number fields as texts; the trigger is the field just left.
struct LineFields {
    std::string quantity, price, amount;
};
enum class RecalcTrigger { Amount = 1, Quantity = 2, Price = 3 };
// Empty fields become "0"; with the adjustment box ticked nothing else changes. Otherwise
// the amount is the master figure: it is computed (quantity x price) only when it is 0;
// leaving the amount or the quantity recomputes the price; leaving the price recomputes the
// quantity (4 decimals on a stock line, 2 for a foreign amount) when it no longer fits
// within 0.01. The fields are written back as shortest decimal texts, unless one holds a
// figure beyond the bound of a stored figure: then all three stay as typed.
void RecalcLineAmount(LineFields& fields, RecalcTrigger trigger, bool adjustment, bool stockLine);

// The last unit price and exchange rate saved in this run of the program (F7 in the price
// field offers them); they start at 0 and are never reset.
extern double LastUnitPrice;
extern double LastExchangeRate;
// The dialog's save: the fields' texts read as numbers (a text that is no number keeps the
// value handed in), quantity and price rounded to 4 decimals, amount to 2; the price is
// remembered as the last rate (foreign line) or unit price. A shown figure beyond the bound
// of a stored figure (kFigureBound) refuses the save with its message naming the line and
// the field: the values stay as handed in, and the field refused is returned for the focus.
enum class LineField { None, Quantity, Price, Amount };
LineField SaveLineFields(LineDataValues& v, const LineFields& fields);
// The price F7 offers for the line.
double LastPriceFor(const LineDataValues& v);

// The bill type names of billGL (cwSys.mdb), in the order the table gives them; the query
// stays open for the caller. False, with the list empty, after the data layer's message.
bool ReadBillTypes(DbQuery& query, std::vector<std::string>& names);
