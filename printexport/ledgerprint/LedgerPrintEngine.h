#pragma once
// The ledger print engine: the books of one account set drawn as ruled ledger pages, one
// page of one account at a time, on the program's printer or on the preview's canvas with
// the same code, so the preview shows what the printer gets. The job (which accounts or
// auxiliary subjects, of which kind) is the ledger-print state of books/LedgerPrint.h that
// the ledger windows fill; the settings are copied here by the print settings window.
//
// Kinds: 1 general ledger (Zbzz13; with ZZHz only its opening and total rows), 2 detail
// ledger (ZbmxA13), 3 auxiliary ledger (Zbmf14), 4 journal (Zbmf15). An account is read
// once, when its first page is asked for; a page then reaches its first row by record
// number, so paging back and forth opens no query. Year, months and subject ids reach the
// statement only as bound integers; a subject id that is no number selects no rows.
//
// Targets: 1 the preview (the canvas bound by BindLedgerPreview), 2 the program's printer
// (PrinterDevice.h). On a paper printer every page is a job of its own, with the pause
// message between pages when Pause is on; on "PDF 文件" a run is one file without pauses,
// "<set>_<book>_<year>年<m1>-<m2>月" (PrintAllLedgers), with "_<code>" for one account
// (PrintLedgerPages) and "_<code>_第<n>页" for one page (DrawLedgerPage). A run that would
// hold no page writes no file.
//
// Geometry (every position from the width and height of "汉" in the ledger font on the
// target): SetupLedgerDevice, ComputeLedgerColumns, LedgerLineY, DrawCellText and
// DrawLedgerGrid. Vertical places are line positions: position n lies at OriginY +
// (n - 1) x LineHeight; ledger row k of a page is centred on position 2k + 9.
#include <string>

#include "core/MyDBUtils.h"
#include "printexport/PrintCanvas.h"

inline constexpr int kLedgerMaxColumns = 15;

// The texts of the extra 累计 rows added up to December.
struct LedgerFillTexts {
    std::string jfje, dfje, yeje;
    std::string jfsl, dfsl, yesl;
    std::string jfdj, dfdj, yedj;
    std::string mark;
};

struct LedgerPrintState {
    // Settings (ApplyLedgerPrintSettings of the print settings window).
    std::string DbName, SetName, UnitName;
    int Kind = 0;
    int Year = 0, Month1 = 1, Month2 = 12;
    std::string LedgerFontName = "宋体";
    int FontSize = 9;
    int ScreenPpi = 96;
    int LeftMm = 15, TopMm = 15;
    bool CenterW = true, CenterH = false;
    bool Pause = true;
    int LnsPerPg = 25;
    int WidthZy = 20, WidthSl = 16, WidthDj = 16, WidthJe = 16;
    int DotSl = 2, DotDj = 4;
    int RowEnlarge = 0;
    bool ZZHz = true, AddTo12LJ = true;
    PrintCanvas* Canvas = nullptr;
    int PageWidth = 0, PageHeight = 0;

    // Per account and per target, kept between calls.
    int CurrentTarget = -1;  // 1 preview, 2 printer, 0 settings applied, -1 nothing drawn
    int CurrentAccountNo = -1;
    int AccountCount = -1;
    int LedgerLayout = 0;
    int ColumnCount = 0;
    int ColumnChars[kLedgerMaxColumns + 1] = {};  // 1-based
    DbQuery LedgerQuery;
    int RowCount = -1, FillRowCount = -1, TotalRowCount = -1, PageCount = -1;
    int LastDataMonth = 0;
    std::string AccountLineText, UnitOfMeasureText;
    LedgerFillTexts FillRowTexts;
    std::string MonthEndBalances[13];  // 1-based

    // Device fields.
    int CharWidth = 0, LineHeight = 0;
    int OriginX = 0, OriginY = 0;
    int ColumnWidths[kLedgerMaxColumns + 1] = {};
    int ColumnLefts[kLedgerMaxColumns + 1] = {};
    int TableWidth = 0, TableHeight = 0;
    int HeaderRightX = 0;
};
extern LedgerPrintState LedgerPrint;

// Every page of every account of the job (Target 2 for every caller).
void PrintAllLedgers(int Target);
// Every page of one account.
void PrintLedgerPages(int Target, int AccountNo);
// One page of one account (1-based); on the printer one document.
void DrawLedgerPage(int Target, int AccountNo, int PageNo);
void CloseLedgerPrintData();

// The preview binds its canvas and page size (Target 1).
void BindLedgerPreview(PrintCanvas* canvas, int pageWidth, int pageHeight);
// The file stem of a PDF run: AccountNo 0 the whole job; PageNo 0 every page.
std::string LedgerRunStem(int AccountNo = 0, int PageNo = 0);
// The layout title, exactly as printed (blanks included).
std::string LedgerLayoutTitle(int layout);
// The layout of an account of Kind with attribute Sx and subject flag F.
int ChooseLedgerLayout(int Kind, int Sx, int F);

// Inside the engine; public for its tests.
void CountLedgerAccounts();
void LoadLedgerAccount(int AccountNo);
bool OpenLedgerData(int AccountNo);
void DrawLedgerRow(int Target, int RowNo);
void SetupLedgerDevice(int Target);
void ComputeLedgerColumns();
int LedgerLineY(int N, bool DataRow, bool Exact);
// Align 0 left, 1 right, 2 centred; Size in points.
void DrawCellText(int Width, int X, int Y, int Align, const std::string& Text, int Size);
void DrawLedgerGrid(int PageNo);

// The message between sheets of a paper run.
extern const char* const LedgerPauseText;
