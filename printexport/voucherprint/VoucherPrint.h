#pragma once
// The voucher print engine: the vouchers of one month and one range of numbers of an
// account set, drawn as voucher forms. A line is one printed line of a voucher (one pzGL
// row, or one merged group with MERGE); a sheet is one voucher form of up to LnsPerSht
// lines, its position k of n after the voucher number; a page is one sheet of paper of up
// to ShtsPerPg sheets one below the other. Every position derives from the width and
// height of "汉" in the voucher font on the bound canvas, so the same settings give the
// same layout at any resolution. A table wider than the printer's page is never cut
// silently: before a printer run the user is asked whether to print it all the same.
//
// The state is one set of fields (VoucherPrint), filled by the print settings window and
// read and extended here. Targets: 1 the preview (the canvas and page bound by the
// preview), 2 the program's printer (PrinterDevice.h): on a paper printer every page is a
// job of its own, with the pause message between pages when Pause is on; a PDF run is one
// file of all its pages, "<set>_凭证_<year>年<month>月_<from>-<to>号.pdf", and a single
// page printed from the preview adds "_第<n>页".
//
// Year, month and numbers reach the statements only as bound integers. With MERGE the
// heads are grouped by the same keys as the printed lines, so a voucher's line count is
// the count of lines printed. A voucher's first line is found through an index.
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "printexport/PrintCanvas.h"

struct VoucherPrintState {
    // Settings (the print settings window).
    int PrintTarget = 0;  // 0 data not prepared, 1 last drawn on the preview, 2 on the printer
    int PrintYear = 0, PrintMonth = 0;
    int PzhFrom = 0, PzhTo = 0;
    std::string DbName, UnitName, SetName;
    int ZdLX = 0;
    std::string FontName_PZ = "宋体";
    int VoucherFontSize = 9;
    int Left = 15, Top = 15;
    bool Center_W = false, Center_H = false;
    int ShtsPerPg = 1, LnsPerSht = 5;
    int ColWidth_ZY_PZ = 20, ColWidth_kjdm_PZ = 16, ColWidth_kjmc_PZ = 22, ColWidth_fzmc_PZ = 18,
        ColWidth_SLWB_PZ = 16, ColWidth_JE_PZ = 16;
    int DotSL_PZ = 2;
    int RowHeight_enlarge = 30;
    bool GridLine = true, Pzh2 = false, Kjdm = false, Fzkm = true, SLWB = false, MERGE = false,
         Pause = true;
    int PreviewPPI = 96;

    // The target binding.
    PrintCanvas* Canvas = nullptr;
    int PageW = 0, PageH = 0;

    // Layout (index 1..7 as the columns are numbered; 0 unused).
    int ColMode = 0, ColCount = 0;
    std::string ColCaption[8];
    int ColChars[8] = {};
    int VoucherCount = 0, SheetCount = 0, VoucherPageCount = 0;
    int CharW = 0, RowH = 0, TableW = 0, SheetH = 0, SheetBodyH = 0;
    int ColW[8] = {}, ColX[8] = {};
    int TableLeft = 0, TopOffset = 0, TitleX = 0, NumberX = 0, AttachX = 0;
    int SignX[5] = {};

    DbQuery VoucherHeadQuery, VoucherLineQuery;
};
extern VoucherPrintState VoucherPrint;

// Every page of the range on Target (2 printer, 1 preview).
void PrintVouchers(int Target);
// One page; on the printer one document (a run of its own when no run is open).
void DrawVoucherPage(int Target, int PageNo);
void CloseVoucherPrintData();

// The preview binds its canvas and page (Target 1).
void BindVoucherPreview(PrintCanvas* canvas, int pageW, int pageH);
// The file stem of a PDF run of the range (PageNo 0: the whole range).
std::string VoucherRunStem(int PageNo = 0);

// Inside the engine; public for its tests.
bool QueryVoucherHeads();
bool QueryVoucherLines();
void LayoutVoucherColumns();
void ScaleVoucherLayout();
void LocateVoucherSheet(int PageNo, int SheetNo, int& First, int& Last, bool& Done);
void DrawVoucherSheets(int PageNo, int SheetNo);
void DrawVoucherLines(int SheetNo, int LineNo);
void DrawVoucherRuling(int SheetNo);
// Align 0 left, 1 right, 2 centre; Size 9 stands for VoucherFontSize.
void DrawVoucherCell(int Width, int X, int Y, int Align, const std::string& Text, int Size);
int VoucherRowY(int SheetNo, int Row, bool LineRow, bool OnRule);
// The message between pages of a paper run.
extern const char* const VoucherPauseText;
// Whether the table as last laid out lies within the bound page's width; and the question
// asked before a printer run whose table does not (No prints nothing).
bool VoucherFitsPage();
extern const char* const VoucherTooWideText;
