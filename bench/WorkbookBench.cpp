// Workbook model timings:
//  1. fill 3,000 formula cells into a 10-sheet workbook in place and save it
//     (the month report of period-end processing);
//  2. build a 50-sheet formatted export of 100,000 cells and save it (the full export).
// Target: each under 1 s. Run: bench_workbook [folder]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/workbook/Workbook.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A report definition: 10 sheets, each with a label column, "?" formula cells to be
// filled and the user's own totals over them.
void makeDefinition(const std::string& path) {
    auto book = wb::Workbook::create();
    while (book->sheetCount() < 10) book->addSheetAt(book->sheetCount() + 1);
    for (int s = 1; s <= 10; ++s) {
        wb::Worksheet& ws = book->sheet(s);
        ws.setValue(1, 1, "资产负债表");
        ws.range("A1:D1").merge().setFontSize(16).setBold();
        for (int r = 3; r <= 77; ++r) {
            ws.setValue(r, 1, "项目" + std::to_string(r));
            for (int c = 2; c <= 5; ++c) ws.setValue(r, c, "?cw(1001," + std::to_string(c) + ")");
        }
        ws.setValue(78, 1, "合计");
        for (int c = 2; c <= 5; ++c)
            ws.setValue(78, c,
                        "=SUM(" + wb::columnLetters(c) + "3:" + wb::columnLetters(c) + "77)");
        ws.range("A3:E78").setBorders(wb::LineStyle::Thin).setNumberFormat("#,##0.00");
    }
    book->saveAs(path);
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string dir = argc > 1 ? argv[1] : fs::temp_directory_path().string();
    std::string def = dir + "/bench-definition.xlsx";
    makeDefinition(def);

    // 1. Fill in place: every "?" cell (300 per sheet, 3,000 in all) gets a formula.
    auto t1 = std::chrono::steady_clock::now();
    {
        auto book = wb::Workbook::open(def);
        int filled = 0;
        for (int s = 1; s <= book->sheetCount(); ++s) {
            wb::Worksheet& ws = book->sheet(s);
            int rows = ws.usedRowCount() + 15, cols = ws.usedColumnCount() + 10;
            for (int c = 1; c <= cols; ++c)
                for (int r = 1; r <= rows; ++r) {
                    auto v = ws.tryValue(r, c);
                    if (!v || v->empty() || (*v)[0] != '?') continue;
                    ws.setValue(r, c, "=" + std::to_string(r * 10 + c) + "*1.5+B2");
                    ++filled;
                }
        }
        book->save();
        std::printf("fill %d formula cells into %d sheets and save: %.3f s\n", filled,
                    book->sheetCount(), seconds(t1));
    }

    // 2. A 50-sheet formatted export of 100,000 cells.
    auto t2 = std::chrono::steady_clock::now();
    {
        auto book = wb::Workbook::create();
        int cells = 0;
        for (int s = 0; s < 50; ++s) {
            wb::Worksheet& ws =
                s < 3 ? book->sheet(s + 1) : book->addSheetAt(book->sheetCount() + 1);
            ws.setValue(1, 9, "明细分类账");
            ws.cells(1, 9).setFontSize(16).setBold();
            ws.setValue(3, 2, "会计科目：1001 现金" + std::to_string(s));
            for (int r = 6; r < 6 + 200; ++r)
                for (int c = 2; c <= 11; ++c) {
                    if (c == 8)
                        ws.setValue(r, c, "摘要第" + std::to_string(r) + "行");
                    else
                        ws.setValue(r, c, std::to_string(r * 100 + c) + ".25");
                    ++cells;
                }
            ws.range("B4:K205").setBorders(wb::LineStyle::Thin);
            ws.range("I6:K205")
                .setHorizontalAlignment(wb::HAlign::Right)
                .setNumberFormat("#,##0.00");
            ws.range("B4:K5").setHorizontalAlignment(wb::HAlign::Center);
            ws.columns(1, 11).setFontName("宋体").setFontSize(9);
            ws.rows(1, 205).setRowHeight(22.5);
            ws.setColumnWidth(8, 22.5);
            ws.range("B4:B5").merge();
            ws.pageSetup().setPrintTitleRows("1:5");
            ws.pageSetup().setPaperSize(wb::paper::A4);
            ws.pageSetup().setOrientation(wb::Orientation::Landscape);
        }
        book->saveAs(dir + "/bench-export.xlsx");
        std::printf("build a %d-sheet formatted export of %d cells and save: %.3f s\n",
                    book->sheetCount(), cells, seconds(t2));
    }
    fs::remove(def);
    fs::remove(dir + "/bench-export.xlsx");
    return 0;
}
