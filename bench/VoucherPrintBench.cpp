// Voucher printing on the large account set of the benchmarks (BenchAccountSet.h): month
// 12 of 2024 (about 1,667 vouchers of 10 lines, 3,334 pages at one sheet a page) printed
// to "PDF 文件", and 打印预览 up to its first page.
//   - The PDF run (PrintVouchers on the program's printer: queries, layout, every page
//     drawn, the file written and renamed), against its floor: the same run's drawing,
//     recorded beforehand, replayed into a PDF file (what writing those pages costs at
//     least). Target: under 1.3 x the floor.
//   - 打印预览 of the settings window: from the click until the first page is in the
//     preview's image. Target: 150 ms.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_voucher_print [folder] [--runs N]
// The account set is made once as <folder>/cwBench.mdb; the installation is made beside it
// in <folder>/voucherprintbench/, the PDF files in its pdf/ folder.
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchInstall.h"
#include "bench/BenchRecordingPrinter.h"
#include "core/schema/ComputedQueries.h"
#include "platform/db/Database.h"
#include "platform/print/Printer.h"
#include "platform/vcl/Application.h"
#include "printexport/ui/MyPrintSet2.h"
#include "printexport/ui/MyPzPreview.h"
#include "printexport/ui/PainterCanvas.h"
#include "printexport/voucherprint/VoucherPrint.h"

namespace {

namespace fs = std::filesystem;

void settings(const std::string& dbName) {
    VoucherPrint = VoucherPrintState{};
    VoucherPrint.DbName = dbName;
    VoucherPrint.SetName = "大账套";
    VoucherPrint.UnitName = "大单位";
    VoucherPrint.PrintYear = 2024;
    VoucherPrint.PrintMonth = 12;
    VoucherPrint.PzhFrom = 1;
    VoucherPrint.PzhTo = 99999;
    VoucherPrint.Pause = false;
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 3);
    try {
        const std::string dbPath = InstallBenchSet(args.folder, "voucherprintbench");
        const std::string dbName = fs::path(dbPath).filename().string();
        const fs::path pdfDir = args.folder / "voucherprintbench" / "pdf";
        SilentSink sink;
        ScopedMessageSink scope(sink);
        vcl::ensureApplication();
        prn::overrideSystemPrinters({});
        prn::selectPrinter(QString::fromUtf8(prn::PdfPrinterName));
        prn::setPdfFolder(QString::fromStdString(pdfDir.string()));
        InstallQtPrinterDevice();
        QtPrinterDevice& printer = *static_cast<QtPrinterDevice*>(ThePrinter());
        const db::Database d(dbPath);
        std::printf(
            "account set: %lld lines, month 12: %lld lines; load average %s\n",
            static_cast<long long>(d.scalar("select count(*) from pzGL").asInteger()),
            static_cast<long long>(
                d.scalar("select count(*) from pzGL where year = 2024 and month = 12").asInteger()),
            loadAverage().c_str());

        // The floor's recording: the run drawn once into memory.
        RecordingPrinter recorder(printer);
        SetPrinterDevice([&recorder] { return &recorder; });
        settings(dbName);
        PrintVouchers(2);
        CloseVoucherPrintData();
        const int pages = VoucherPrint.VoucherPageCount;
        InstallQtPrinterDevice();
        if (pages < 1) {
            std::fprintf(stderr, "bench_voucher_print: no voucher in month 12 (%s)\n",
                         sink.last.c_str());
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
            PrintVouchers(2);
            run.push_back(msSince(t0));
            CloseVoucherPrintData();
        }
        // Where the run's time beyond the floor goes: reading the month, and laying out and
        // measuring every page (the run recorded without writing).
        std::vector<double> reading, recording;
        SetPrinterDevice([&recorder] { return &recorder; });
        for (int i = 0; i < args.runs; ++i) {
            settings(dbName);
            const auto r0 = Clock::now();
            QueryVoucherHeads();
            QueryVoucherLines();
            reading.push_back(msSince(r0));
            settings(dbName);
            recorder.canvas.Clear();
            const auto c0 = Clock::now();
            PrintVouchers(2);
            recording.push_back(msSince(c0));
            CloseVoucherPrintData();
        }
        InstallQtPrinterDevice();
        std::printf("  of which: reading the month %8.1f ms, the run recorded %8.1f ms\n",
                    median(reading), median(recording));
        const fs::path file = pdfDir / (VoucherRunStem() + ".pdf");
        if (!fs::exists(file)) {
            std::fprintf(stderr, "bench_voucher_print: no file %s (%s)\n", file.c_str(),
                         sink.last.c_str());
            return 1;
        }
        std::printf(
            "print to PDF, %d pages (%lld KB): median %9.1f ms  floor (replay) %9.1f ms  ratio "
            "%4.2f  target 1.30\n",
            pages, static_cast<long long>(fs::file_size(file) / 1024), median(run), median(floor),
            median(run) / median(floor));

        // 打印预览 up to its first page.
        std::vector<double> preview;
        auto* w = new TfrmPrintSet2;
        w->SetPrintRequest({.zdLX = 0,
                            .dbName = dbName,
                            .unitName = "大单位",
                            .setName = "大账套",
                            .year = "2024",
                            .month = "12",
                            .firstNumber = "1",
                            .lastNumber = "99999"});
        w->show();
        QApplication::processEvents();
        for (int i = 0; i < args.runs * 3; ++i) {
            const auto t0 = Clock::now();
            w->btnPreview->click();
            preview.push_back(msSince(t0));
            QApplication::processEvents();
        }
        std::printf("打印预览 to its first page (%s): median %7.1f ms  target 150 ms\n",
                    frmPreview_top ? frmPreview_top->lblPgNO->text().toStdString().c_str() : "?",
                    median(preview));
        std::printf("load average after: %s\n", loadAverage().c_str());
        delete w;
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_voucher_print: %s\n", e.what());
        return 1;
    }
    return 0;
}
