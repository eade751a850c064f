#pragma once
// The voucher workbook of the full export ("<set>_<year>_凭证.xlsx"): every voucher of the
// year and months on one sheet, as blocks that print like voucher forms (title, number,
// unit, date, attachments, column heads, up to LnsPerSht_PZ lines, the total and the
// signatures), ShtsPerPg_PZ blocks to a printed page.
//
// Promises: the workbook is written once, complete, or not at all; without vouchers the
// no-data message is shown and no file is made. Failures leave as exceptions for the run.
#include "printexport/fullexport/ExportState.h"

namespace wb {
class Worksheet;
}

void ExportVouchers(ExportWindow& Window);

// One voucher line as the block writes it.
struct ExportVoucherLine {
    int year = 0, month = 0, day = 0, pzh = 0, pzh2 = 0, fjs = 0;
    std::string zgRen, jzRen, shRen, zdRen, zy, kjdm, kjkmmc, fzkmmc;
    double jfsl = 0, dfsl = 0, jfje = 0, dfje = 0;
};

// The voucher a block belongs to: its lines and the totals of the voucher list.
struct ExportVoucher {
    std::vector<ExportVoucherLine> lines;
    double jfHJ = 0, dfHJ = 0;
};

// Writes the block of Voucher that begins at its line First (0-based) at sheet row FirstRow;
// returns the index of the line after the block.
size_t WriteVoucherBlock(ExportWindow& Window, wb::Worksheet& Sheet, const ExportVoucher& Voucher,
                         size_t First, int FirstRow);
