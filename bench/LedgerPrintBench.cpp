// Ledger printing on the large account set of the benchmarks (BenchAccountSet.h): the
// detail ledgers (kind 2) of all its 1,000 leaf accounts for 2024, 25 rows a page, printed
// to "PDF 文件", and the preview of the busiest leaf.
//   - The PDF run (PrintAllLedgers on the program's printer: one query per account, rows,
//     layout, every page drawn, the file written and renamed), against its floor: the same
//     run's drawing, recorded beforehand, replayed into a PDF file (what writing those
//     pages costs at least). Target: under 1.3 x the floor.
//   - 预览及打印 of the settings window for the busiest leaf: from the click until its first
//     page is in the preview's image (target 100 ms); 下页 from the click until the next
//     page is there (target 20 ms).
//
// Usage: QT_QPA_PLATFORM=offscreen bench_ledger_print [folder] [--runs N]
// The account set is made once as <folder>/cwBench.mdb; the installation is made beside it
// in <folder>/ledgerprintbench/, the PDF files in its pdf/ folder.
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchInstall.h"
#include "bench/BenchRecordingPrinter.h"
#include "books/LedgerPrint.h"
#include "core/schema/ComputedQueries.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/print/Printer.h"
#include "platform/vcl/Application.h"
#include "printexport/ledgerprint/LedgerPrintEngine.h"
#include "printexport/ui/MyPreviewZB.h"
#include "printexport/ui/MyPrintZBSet.h"
#include "printexport/ui/PainterCanvas.h"

namespace {

namespace fs = std::filesystem;

void settings(const std::string& dbName) {
    LedgerPrint = LedgerPrintState{};
    LedgerPrint.DbName = dbName;
    LedgerPrint.SetName = "大账套";
    LedgerPrint.UnitName = "大单位";
    LedgerPrint.Kind = 2;
    LedgerPrint.Year = 2024;
    LedgerPrint.Pause = false;
    LedgerPrint.CurrentTarget = 0;
}

LedgerPrintJob job(const std::string& dbName, const std::vector<LedgerPrintAccount>& accounts) {
    LedgerPrintJob j;
    j.kind = LedgerPrintKind::Detail;
    j.dbName = dbName;
    j.setName = "大账套";
    j.unitName = "大单位";
    j.year = "2024";
    j.month1 = "1";
    j.month2 = "12";
    j.accounts = accounts;
    return j;
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 3);
    try {
        const std::string dbPath = InstallBenchSet(args.folder, "ledgerprintbench");
        const std::string dbName = fs::path(dbPath).filename().string();
        const fs::path pdfDir = args.folder / "ledgerprintbench" / "pdf";
        SilentSink sink;
        ScopedMessageSink scope(sink);
        vcl::ensureApplication();
        prn::overrideSystemPrinters({});
        prn::selectPrinter(QString::fromUtf8(prn::PdfPrinterName));
        prn::setPdfFolder(QString::fromStdString(pdfDir.string()));
        InstallQtPrinterDevice();
        QtPrinterDevice& printer = *static_cast<QtPrinterDevice*>(ThePrinter());

        const db::Database d(dbPath);
        std::vector<LedgerPrintAccount> leaves;
        {
            auto rs = d.query("select dm, mc from kjkmGL where mj = 1 order by dm");
            for (rs->First(); !rs->Eof(); rs->Next())
                leaves.push_back({rs->AsString("dm"), rs->AsString("mc"), 0});
        }
        const auto busy = d.query(
            "select kjdm, count(*) as n from pzGL where year = 2024 group by kjdm order by n desc "
            "limit 1");
        const std::string busiest = busy->IsEmpty() ? std::string() : busy->AsString("kjdm");
        std::string busiestName;
        for (const auto& leaf : leaves)
            if (leaf.code == busiest) busiestName = leaf.name;
        std::printf(
            "account set: %lld lines, %zu leaves, busiest %s (%lld lines); load average %s\n",
            static_cast<long long>(d.scalar("select count(*) from pzGL").asInteger()),
            leaves.size(), busiest.c_str(),
            static_cast<long long>(busy->IsEmpty() ? 0 : busy->FieldByName("n").AsInteger()),
            loadAverage().c_str());
        SetLedgerPrintState(job(dbName, leaves));

        // The floor's recording: the run drawn once into memory.
        RecordingPrinter recorder(printer);
        SetPrinterDevice([&recorder] { return &recorder; });
        settings(dbName);
        PrintAllLedgers(2);
        CloseLedgerPrintData();
        const int pages = recorder.canvas.Count(RecordingCanvas::Kind::BeginDoc);
        InstallQtPrinterDevice();
        if (pages < 1) {
            std::fprintf(stderr, "bench_ledger_print: no page (%s)\n", sink.last.c_str());
            return 1;
        }

        std::vector<double> run, floor;
        for (int i = 0; i < args.runs; ++i) {
            const auto f0 = Clock::now();
            printer.BeginRun("floor");
            recorder.canvas.Replay(printer.Canvas());
            printer.EndRun(true);
            floor.push_back(msSince(f0));

            settings(dbName);
            const auto t0 = Clock::now();
            PrintAllLedgers(2);
            run.push_back(msSince(t0));
            CloseLedgerPrintData();
        }
        // Where the run's time beyond the floor goes: reading every account, and the run
        // recorded without writing.
        std::vector<double> reading, recording;
        SetPrinterDevice([&recorder] { return &recorder; });
        for (int i = 0; i < args.runs; ++i) {
            settings(dbName);
            CountLedgerAccounts();
            const auto r0 = Clock::now();
            for (int a = 1; a <= LedgerPrint.AccountCount; ++a) LoadLedgerAccount(a);
            reading.push_back(msSince(r0));
            CloseLedgerPrintData();
            settings(dbName);
            recorder.canvas.Clear();
            const auto c0 = Clock::now();
            PrintAllLedgers(2);
            recording.push_back(msSince(c0));
            CloseLedgerPrintData();
        }
        InstallQtPrinterDevice();
        std::printf("  of which: reading every account %8.1f ms, the run recorded %8.1f ms\n",
                    median(reading), median(recording));
        const fs::path file = pdfDir / (LedgerRunStem() + ".pdf");
        if (!fs::exists(file)) {
            std::fprintf(stderr, "bench_ledger_print: no file %s (%s)\n", file.c_str(),
                         sink.last.c_str());
            return 1;
        }
        std::printf(
            "print to PDF, %d pages (%lld KB): median %9.1f ms  floor (replay) %9.1f ms  ratio "
            "%4.2f  target 1.30\n",
            pages, static_cast<long long>(fs::file_size(file) / 1024), median(run), median(floor),
            median(run) / median(floor));

        // 预览及打印 of the busiest leaf up to its first page, then 下页.
        SetLedgerPrintState(job(dbName, {{busiest, busiestName, 0}}));
        auto* w = new TfrmPrintZBSet;
        w->SetLedgerPeriod("2024", "1", "12");
        w->show();
        QApplication::processEvents();
        std::vector<double> first, next;
        for (int i = 0; i < args.runs * 3; ++i) {
            const auto t0 = Clock::now();
            w->btnOK->click();
            first.push_back(msSince(t0));
            QApplication::processEvents();
            for (int k = 0; k < 5 && PreviewPageNo < PreviewPageCount; ++k) {
                const auto n0 = Clock::now();
                frmPreviewZB_top->btnNextPg->click();
                next.push_back(msSince(n0));
                QApplication::processEvents();
            }
        }
        std::printf("预览及打印 to the first page (of %d): median %7.1f ms  target 100 ms\n",
                    PreviewPageCount, median(first));
        std::printf("下页: median %7.1f ms  target 20 ms\n", next.empty() ? 0.0 : median(next));
        std::printf("load average after: %s\n", loadAverage().c_str());
        delete w;
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_ledger_print: %s\n", e.what());
        return 1;
    }
    return 0;
}
