// 固定资产盘存表 (TfrmScGdzc_pcb) and 固定资产明细账 (TfrmScGdzc_mx) on the large account set of
// bench_queries (BenchAccountSet.h: 300 fixed assets on 1601xx/1602xx), 2024.12:
//  - a click on the set under 明细 until the grid's first paint; floor: gdzc_JDY_YM_51 and
//    the month's depreciation rows read into record sets through the database layer;
//    target 1.5 × the floor;
//  - the first asset click of the ledger (its rows read) until the first paint; floor: the
//    year's gdzc_mx1 read; target 1.5 × the floor; a later click on another asset, target
//    under 10 ms;
//  - every asset ticked and exported into one workbook; floor: the same cells written into
//    a plain workbook of as many sheets and saved; target 2 × the floor.
// Each click follows a write (a row updated to itself), so no computed balance is kept.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_asset_books [folder] [--runs N]
// The account set is made once as <folder>/cwBench.mdb (bench_queries makes the same file);
// the installation is made beside it in <folder>/assetbench/.
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchInstall.h"
#include "books/AssetLedger.h"
#include "books/AssetLedgerBook.h"
#include "books/ui/MyScGdzc_mx.h"
#include "books/ui/MyScGdzc_pcb.h"
#include "core/schema/ComputedQueries.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StringGrid.h"
#include "platform/workbook/Workbook.h"

namespace {

namespace fs = std::filesystem;

void touch(const db::Database& d) { d.exec("update fzkmGL set bz = bz where ID = 1"); }

// Runs Act and waits until Grid has painted; the milliseconds.
template <class Act>
double toPaint(vcl::TStringGrid* grid, Act act) {
    grid->invalidateGrid();
    return msToFirstPaint(grid->viewport(), act);
}

void report(const char* what, const std::vector<double>& runs, double floor, double target) {
    const double m = median(runs);
    std::printf("%s\n    median %9.2f ms   floor %9.2f ms   ratio %5.2f   target %.1f x floor\n",
                what, m, floor, floor > 0 ? m / floor : 0.0, target);
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 5);
    const int runs = args.runs;
    try {
        const std::string dbPath = InstallBenchSet(args.folder, "assetbench");
        const db::Database d(dbPath);
        SilentSink sink;
        ScopedMessageSink scope(sink);
        vcl::ensureApplication();
        std::printf("account set: %lld lines, %lld assets; load average %s\n",
                    static_cast<long long>(d.scalar("select count(*) from pzGL").asInteger()),
                    static_cast<long long>(
                        d.scalar("select count(*) from fzkmGL where bh=13 or bh=14").asInteger()),
                    loadAverage().c_str());

        // ----- The inventory --------------------------------------------------------------
        {
            TfrmScGdzc_pcb w;
            w.show();
            QApplication::processEvents();
            w.edtY1->setText(QStringLiteral("2024"));
            w.edtM->setText(QStringLiteral("12"));
            std::vector<double> window, floor;
            for (int i = 0; i < runs; ++i) {
                touch(d);
                const auto t0 = Clock::now();
                auto rs = d.query("select * from gdzc_JDY_YM_51 ", {"0", "z", 2024, 12});
                auto dep = d.query(
                    "SELECT [year], [month], [kjdm],[kjsx], [fzdm1], sum([jfJE]) AS jf, "
                    "sum([dfJE]) AS df FROM pzGL WHERE ([year]=?) and ([month]=?) and "
                    "([kjsx]=13) GROUP BY [year],[month],[kjdm],[kjsx],[fzdm1] ",
                    {2024, 12});
                floor.push_back(msSince(t0));
                rs.reset();
                dep.reset();
                touch(d);
                window.push_back(toPaint(w.StringGrid1, [&] {
                    w.lstZT->setCurrentRow(0);
                    w.lstZTClick();
                }));
            }
            std::printf("inventory: %d grid rows\n", w.StringGrid1->rowCount());
            if (w.StringGrid1->rowCount() < 3) {
                std::fprintf(stderr, "bench_asset_books: no inventory shown: %s\n",
                             sink.last.c_str());
                return 1;
            }
            report("固定资产盘存表, 明细, click on the set to first paint", window, median(floor),
                   1.5);
        }

        // ----- The ledger -----------------------------------------------------------------
        TfrmScGdzc_mx w;
        w.show();
        QApplication::processEvents();
        w.cmbZT->setCurrentIndex(0);
        w.cmbZTSelect();
        w.edtY1->setText(QStringLiteral("2024"));
        if (w.chkLstGdzc->count() < 2) {
            std::fprintf(stderr, "bench_asset_books: no assets listed: %s\n", sink.last.c_str());
            return 1;
        }
        std::vector<double> first, later, floor;
        for (int i = 0; i < runs; ++i) {
            touch(d);
            const auto t0 = Clock::now();
            auto rs = d.query("select * from gdzc_mx1 where (month<=?)",
                              {w.Ledger.RangeStart, w.Ledger.RangeEnd, 2024, 12});
            floor.push_back(msSince(t0));
            rs.reset();
            touch(d);
            w.Requery = true;
            first.push_back(toPaint(w.StringGrid1, [&] {
                w.chkLstGdzc->setCurrentRow(i % w.chkLstGdzc->count());
                w.chkLstGdzcClick();
            }));
            later.push_back(toPaint(w.StringGrid1, [&] {
                w.chkLstGdzc->setCurrentRow((i + 1) % w.chkLstGdzc->count());
                w.chkLstGdzcClick();
            }));
        }
        std::printf("ledger: %d rows read, %d grid rows for the last asset\n",
                    w.Ledger.Ledger ? w.Ledger.Ledger->RecordCount() : 0,
                    w.StringGrid1->rowCount());
        report("固定资产明细账, first asset click to first paint", first, median(floor), 1.5);
        std::printf(
            "固定资产明细账, later asset click to first paint\n    median %9.2f ms   target 10 "
            "ms\n",
            median(later));

        // ----- The workbook ---------------------------------------------------------------
        std::vector<AssetExportLine> lines;
        for (int i = 0; i < w.chkLstGdzc->count(); ++i)
            lines.push_back(
                {std::stoll(w.chkLstGdzc->item(i)->data(Qt::UserRole).toString().toStdString()),
                 w.chkLstGdzc->item(i)->text().toStdString(), true});
        const fs::path out = args.folder / "assetbench" / "export";
        std::vector<double> exportRuns, exportFloor;
        const int exportTimes = std::max(1, std::min(runs, 3));
        for (int i = 0; i < exportTimes; ++i) {
            fs::remove_all(out);
            fs::create_directories(out);
            // The floor: the same grids' cells into plain sheets, saved.
            const auto f0 = Clock::now();
            {
                auto book = wb::Workbook::create();
                PlainStringGrid grid(kAssetLedgerCols, 3, 2);
                InitAssetLedgerGrid(grid);
                for (const AssetExportLine& l : lines) {
                    FillAssetLedger(grid, w.Ledger, l.id);
                    if (grid.rowCount() <= 3) continue;
                    wb::Worksheet& s = book->addSheet();
                    for (int c = 0; c < 16; ++c)
                        for (int r = 0; r < grid.rowCount(); ++r)
                            s.setValue(r + 4, c + 2, grid.cell(c, r));
                }
                book->saveAs((out / "floor.xlsx").string());
            }
            exportFloor.push_back(msSince(f0));
            const auto t0 = Clock::now();
            const std::string path = (out / AssetLedgerBookName("大账套", "2024")).string();
            if (!ExportAssetLedgers(path, w.Ledger, lines, "大账套", "2024", "1", "12")) {
                std::fprintf(stderr, "bench_asset_books: export failed: %s\n", sink.last.c_str());
                return 1;
            }
            exportRuns.push_back(msSince(t0));
        }
        std::printf("workbook: %zu assets ticked\n", lines.size());
        report("固定资产明细账, every asset exported", exportRuns, median(exportFloor), 2.0);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_asset_books: %s\n", e.what());
        return 1;
    }
}
