#pragma once
// Dynamic T-accounts of one account set and one month: a small four-column table per
// first-level account (voucher number and amount on the debit side, amount and voucher
// number on the credit side) with the year-start and month-start balances, the month's
// voucher lines, the month's and the year's totals and the month-end balance, laid out
// like cards in rows or packed columns, and written into a workbook as on the screen.
//
// One T-account stands for one first-level code in that account's own direction: a
// sub-account booked the other way adds its balances negated, so the code is never
// listed twice. Everything here is pure but the reads: building, metrics, arrangement and
// the sheet take what they need as arguments, so they are tested without a window.
#include <array>
#include <string>
#include <vector>

namespace wb {
class Worksheet;
}

extern const char* const TAccountNoDataTail;  // "本年月没有数据！请重选！"

struct TAccountBalance {
    std::string kjdm, mc;
    int kjfx = 0;
    double ncYE0 = 0, ncYE1 = 0, jfYJ = 0, dfYJ = 0, jfLJ = 0, dfLJ = 0, YE = 0;
};

struct TAccountLine {
    int pzh = 0;
    std::string kjdm;
    double jfje = 0, dfje = 0;
};

// What the three reads of a build hold; the period is the built one.
struct TAccountData {
    int Year = 0, Month = 0;
    int BeginYear = 0, BeginMonth = 0;
    std::vector<TAccountBalance> Balances, Previous;
    std::vector<TAccountLine> Lines;
};

// Which lines a T-account shows (chkNC, chkYC, chkPZ, chkYJ, chkLJ, chkYM).
struct TAccountContent {
    bool nc = false, yc = true, pz = true, yj = true, lj = false, ym = true;
};

using TAccountCells = std::vector<std::array<std::string, 4>>;  // line 0 is the title

// Reads the month's balances (one per first-level code), the previous month's (when the
// month-start rule needs them) and the month's voucher lines. False after the database's
// message; Balances may be empty (the month has no data).
bool LoadTAccountQueries(const std::string& dbName, int year, int month, int beginYear,
                         int beginMonth, TAccountData& data);
std::vector<TAccountCells> BuildTAccounts(const TAccountData& data, const TAccountContent& content);

struct TAccountMetrics {
    int leftMargin = 10;
    int firstTop = 10;
    int zoom = 100;
    int hGap = 20, vGap = 20;
    int fontSize = 9;
    std::array<int, 4> colWidths{40, 100, 100, 40};
    int rowHeight = 20;
    int count = 0;
    int across = 3;
    int width() const { return colWidths[0] + colWidths[1] + colWidths[2] + colWidths[3] + 3; }
};

// Scales the unscaled metrics by ZoomText (a percent); the number across is KmsText or,
// with FitToScreen, as many as the client width holds. A zoom or count that is no whole
// number above 0 keeps Last's value.
TAccountMetrics ComputeTAccountMetrics(const TAccountMetrics& last, const std::string& zoomText,
                                       const std::string& kmsText, bool fitToScreen,
                                       int clientWidth, int count, int firstTop);

struct TAccountPlace {
    int left = 0, top = 0;
};
// Places T-accounts of the given heights (pixels): in aligned rows, or packed into the
// column whose top is smallest.
std::vector<TAccountPlace> ArrangeTAccounts(const TAccountMetrics& m,
                                            const std::vector<int>& heights, bool alignedRows);

// Marks a cell of a T-account: the voucher number sought, an amount within the bounds.
bool TAccountVoucherMarked(const std::string& cell, const std::string& pzhText);
// False when either bound is no number.
bool TAccountAmountMarked(const std::string& cell, const std::string& je1, const std::string& je2);
// The voucher number of a cell "#n", or "" when the cell is no voucher number.
std::string TAccountVoucherOf(const std::string& cell);

// setName + year + "年" + month + "月_丁字账.xls"
std::string TAccountSheetTitle(const std::string& setName, int year, int month);
// Writes the T-accounts at their places: columns 5 apart from column 2, rows by the
// screen's rows below the settings panel (PanelBottom).
void WriteTAccountSheet(const std::vector<TAccountCells>& accounts,
                        const std::vector<TAccountPlace>& places, const TAccountMetrics& m,
                        int panelBottom, wb::Worksheet& sheet);
