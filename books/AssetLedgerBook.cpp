/*
 * Exports fixed-asset ledgers to an .xlsx workbook, one sheet for each ticked asset with enough
 * rows. AssetLedgerBookPath settles the target path or refuses it; ExportAssetLedgers then refills
 * one grid per asset, hands it to WriteAssetLedgerSheet and remembers the sheet names.
 * WriteAssetListSheet comes last, because it finds the asset sheets by those names and reads each
 * asset name back from B3, so the prefix written there and the one stripped there must stay equal.
 * A null progress pointer only leaves out the bar calls.
 */
#include "books/AssetLedgerBook.h"

#include <filesystem>
#include <functional>

#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "core/ProgressWindow.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/workbook/Workbook.h"

namespace fs = std::filesystem;

namespace {

// The folder with one trailing '/', "." and ".." resolved, symbolic links followed.
std::string normalFolder(const std::string& folder) {
    // weakly_canonical also accepts a path whose last parts do not exist yet. When it fails, the
    // folder is taken as given, and a comparison then works on the plain text.
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::path(folder), ec);
    std::string s = ec ? folder : p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    // The slash lets the result serve as the front of a file path too: "/data/out//" and
    // "/data/out" both give "/data/out/".
    return s + "/";
}

// A page-setup step the spreadsheet may refuse: the next one is tried all the same.
void tryStep(const char* what, const std::function<void()>& step) {
    try {
        step();
    } catch (const wb::WorkbookError& e) {
        LogPassedOver(lcWorkbook(), std::string("page setup ") + what + ": " + e.what());
    }
}

constexpr int kLedgerSheetCols = 16;  // grid columns 0..15; the key columns stay out

}  // namespace

std::string AssetLedgerBookName(const std::string& setName, const std::string& year) {
    std::string safe;
    // Trimmed before it is made safe, so blanks around the set's name do not reach the file name.
    MakeSafeName(gbk::trim(setName), safe);
    return safe + "_" + gbk::trim(year) + "年_固定资产明细账.xlsx";
}

std::optional<std::string> AssetLedgerBookPath(const std::string& folder,
                                               const std::string& setName,
                                               const std::string& year) {
    const std::string dir = normalFolder(folder);
    // Both sides go through normalFolder, so another spelling of the system folder, such as
    // "/data/sys/../sys", still compares equal. With SysDataDir empty there is nothing to compare
    // against.
    if (!SysDataDir.empty() && dir == normalFolder(SysDataDir)) {
        ShowMsg(ExportSystemFolderMessage);
        return std::nullopt;
    }
    const std::string path = dir + AssetLedgerBookName(setName, year);
    std::error_code ec;
    // Tested here because ExportAssetLedgers calls saveAs on the path without looking again.
    if (fs::exists(path, ec)) {
        ShowMsg(path + "\n\n" + kAssetBookExistsText);
        return std::nullopt;
    }
    return path;
}

void WriteAssetLedgerSheet(wb::Worksheet& sheet, const IStringGrid& grid,
                           const std::string& assetName, const std::string& year,
                           const std::string& firstMonth, const std::string& lastMonth,
                           ProgressWindow* progress) {
    const int rows = grid.rowCount();
    // Grid row r goes to sheet row r + 4 and grid column c to sheet column c + 2. A grid of 5 rows
    // fills sheet rows 4 to 8, so last is 8; columns 0 to 15 become B to Q.
    const int last = rows + 3;
    if (progress) progress->setBar(2, 1, rows + 2, 1, 0, true);
    // The formats of whole rows and columns first: the cells written afterwards take them
    // as they are made, instead of every cell being restyled once per format.
    sheet.rows(1, last).setVerticalAlignment(wb::VAlign::Center);
    sheet.columns(1, 17).setFontName("宋体").setFontSize(9);
    sheet.setValue(1, 9, "固定资产明细账");
    sheet.cells(1, 9).setBold();
    sheet.setValue(3, 2, "资产名称：" + assetName);
    sheet.setValue(3, 9, "日期：" + year + "年" + firstMonth + "至" + lastMonth + "月");
    for (int c = 0; c < kLedgerSheetCols; ++c) {
        for (int r = 0; r < rows; ++r) {
            sheet.setValue(r + 4, c + 2, grid.cell(c, r));
            if (progress) progress->stepIt(2);
        }
    }
    sheet.range(4, 8, last, 8).setWrapText();
    const double widths[] = {1, 2.5, 3.5, 2.75, 2.75, 4.5, 3.13, 22.5, 7};
    for (int c = 1; c <= 9; ++c) sheet.setColumnWidth(c, widths[c - 1]);
    for (int c = 10; c <= 17; ++c) sheet.setColumnWidth(c, 11.25);
    sheet.range("B4:G4").setWrapText();
    // The common height first, then the two exceptions: in the other order the loop would
    // overwrite them.
    for (int r = 1; r <= last; ++r) sheet.setRowHeight(r, 22.5);
    sheet.setRowHeight(1, 32.5);
    sheet.setRowHeight(2, 14.25);

    // Sheet row 5 is the second heading row. Its cells are emptied where a merge with row 4
    // follows, since a merged area shows its top left cell.
    for (int c = 1; c <= 7; ++c) sheet.clearValue(5, c);
    sheet.setValue(4, 2, "行号");
    sheet.setValue(4, 6, "凭证号");
    sheet.setValue(4, 7, "附件数");
    // The group headings move from L4 and O4 to K4 and N4, the top left cells of the merges K4:M4
    // and N4:P4.
    sheet.clearValue(4, 12);
    sheet.setValue(4, 11, "原值");
    sheet.clearValue(4, 15);
    sheet.setValue(4, 14, "折旧");
    for (const char* a : {"B4:B5", "C4:C5", "D4:D5", "E4:E5", "F4:F5", "G4:G5", "H4:H5", "I4:I5",
                          "J4:J5", "K4:M4", "N4:P4", "Q4:Q5"})
        sheet.range(a).merge();

    sheet.range(4, 2, last, 17).setBorders(wb::LineStyle::Thin);
    sheet.range(4, 2, 5, 17).setHorizontalAlignment(wb::HAlign::Center);
    // Ledger rows start at sheet row 6, below the two heading rows. A grid with headings only
    // gives last = 5, and the ranges below would run backwards.
    if (last >= 6) {
        sheet.range(6, 2, last, 7).setHorizontalAlignment(wb::HAlign::Center);
        sheet.range(6, 9, last, 17)
            .setHorizontalAlignment(wb::HAlign::Right)
            .setNumberFormat("#,##0.00");
    }
    // Set on the cell itself after the 9 point format of the columns, so the title keeps its own
    // size.
    sheet.cells(1, 9).setFontSize(16);

    wb::PageSetup page = sheet.pageSetup();
    // Rows 1 to 5 hold the title, the asset and period line and both heading rows; they repeat on
    // each printed page.
    tryStep("print title rows", [&] { page.setPrintTitleRows("$1:$5"); });
    tryStep("paper size", [&] { page.setPaperSize(wb::paper::A3); });
    tryStep("orientation", [&] { page.setOrientation(wb::Orientation::Landscape); });
    tryStep("centring", [&] { page.setCenterHorizontally(true); });
    if (progress) progress->setPosition(2, rows + 2);
}

void WriteAssetListSheet(wb::Workbook& book, const std::vector<std::string>& writtenSheets,
                         const std::string& setName) {
    if (writtenSheets.empty()) return;
    // The names are read back from the sheets, as the list has always been made.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& name : writtenSheets) {
        // The names must be those the sheets still bear; one that is not found is left out of the
        // list.
        wb::Worksheet* s = book.findSheet(name);
        if (!s) continue;
        // A sheet without a value in B3, or with nothing after the prefix, gets no entry, so
        // entries can be shorter than writtenSheets.
        std::string b3 = gbk::trim(s->tryValue(3, 2).value_or(""));
        const std::string prefix = "资产名称：";
        if (b3.rfind(prefix, 0) == 0) b3 = b3.substr(prefix.size());
        b3 = gbk::trim(b3);
        if (!b3.empty()) entries.emplace_back(b3, s->name());
    }
    // addSheet is given no position, and the list belongs in front: sheet 1 has to be activated
    // right before the add.
    book.activate(1);
    wb::Worksheet& list = book.addSheet();
    // Row 5 holds the headings and entries start at row 6: three entries fill rows 6 to 8, and
    // last is 8. Borders, fonts and the advice block are all placed from it.
    const int last = 5 + int(entries.size());
    list.setValue(2, 3, kAssetListSheetTitle);
    list.cells(2, 3).setFontSize(16);
    list.setRowHeight(2, 22.5);
    list.setValue(4, 2, "账套：" + setName);
    list.setValue(5, 2, "序号");
    list.setValue(5, 3, "资产名称");
    list.setValue(5, 4, "对应sheet");
    list.setRowHeight(5, 18);
    list.setColumnWidth(3, 30);
    list.columns(2, 2).setHorizontalAlignment(wb::HAlign::Center);
    // Overrides the centring just given to the whole of column B, so it has to come after it.
    list.cells(4, 2).setHorizontalAlignment(wb::HAlign::Left);
    int row = 6;
    for (const auto& [name, sheetName] : entries) {
        list.setValue(row, 2, std::to_string(row - 5));
        list.setText(row, 3, name);
        list.setText(row, 4, sheetName);
        list.setRowHeight(row, 18);
        ++row;
    }
    list.range(5, 2, last, 4).setBorders(wb::LineStyle::Thin);
    list.range(4, 2, last, 4).setFontSize(9);
    const int L = last;
    // Offsets are counted from the last list row: with last = 8 the first line stands in row 12.
    // Gaps in the offsets (8, 13, 15) are blank lines, and the largest must stay within the L + 18
    // formatted below.
    const std::pair<int, const char*> advice[] = {
        {4, "▲设置纸张类型、并全部打印的方法："},
        {5, "　注：1)WPS可能没有该功能、而不同版本的Excel在操作上可能略有不同"},
        {6, "　　　2)固定资产明细账需要A3纸张方可完整打印，故系统默认为适应A3。"},
        {7, "　　　　若打印机不支持A3，想让其适应A4的话，可按下述方法设置："},
        {9, "─→右键点击最下方任一个sheet"},
        {10, "─→选择：选定全部工作表"},
        {11, "─→选择最上方菜单的“文件”"},
        {12, "─→页面设置─→页面─→缩放比例：80％或其他"},
        {14, "─→还可以设置任何其他需要的选项"},
        {16, "　注：实际打印前，可将这些说明性文字删除。"},
    };
    for (const auto& [offset, text] : advice) list.setText(L + offset, 3, text);
    list.range(L + 3, 2, L + 18, 5).setFontSize(9).setFontColor(wb::Rgb{0, 128, 0});
    list.rows(1, L + 18).setVerticalAlignment(wb::VAlign::Center);
    wb::PageSetup page = list.pageSetup();
    tryStep("print title rows", [&] { page.setPrintTitleRows("$1:$5"); });
}

bool ExportAssetLedgers(const std::string& path, AssetLedger& ledger,
                        const std::vector<AssetExportLine>& lines, const std::string& setName,
                        const std::string& year, const std::string& firstMonth,
                        const std::string& lastMonth, ProgressWindow* progress) {
    int ticked = 0;
    for (const AssetExportLine& l : lines) ticked += l.ticked ? 1 : 0;
    try {
        std::unique_ptr<wb::Workbook> book = wb::Workbook::create();
        // Saving at once brings out a path that cannot be written before any ledger is filled.
        book->saveAs(path);
        if (progress) progress->setBar(1, 1, ticked + 2, 1, 0, true);
        std::vector<std::string> written;
        PlainStringGrid grid(kAssetLedgerCols, 3, 2);
        InitAssetLedgerGrid(grid);
        for (const AssetExportLine& l : lines) {
            // One grid serves all assets, so it is emptied each time; otherwise rows of the asset
            // before could remain. The headings are set up only once, by InitAssetLedgerGrid.
            ClearAssetLedgerGrid(grid);
            if (!l.ticked) continue;
            FillAssetLedger(grid, ledger, l.id);
            // Two of the rows are headings, so 3 means one ledger row at most. From 4 on, with two
            // ledger rows, the asset gets a sheet.
            if (grid.rowCount() <= 3) continue;
            wb::Worksheet& sheet = book->addSheet();
            WriteAssetLedgerSheet(sheet, grid, l.name, year, firstMonth, lastMonth, progress);
            written.push_back(sheet.name());
            if (progress) progress->stepIt(1);
        }
        // Adds nothing when no asset was written; the book is saved and true returned all the
        // same.
        WriteAssetListSheet(*book, written, setName);
        if (progress) progress->stepIt(1);
        book->save();
        return true;
    } catch (const wb::WorkbookError& e) {
        // Only workbook errors end in the message and false; any other exception passes on to the
        // caller.
        ShowMsg(std::string(ExportFailedMessage) + "\n\n" + e.what());
        return false;
    }
}
