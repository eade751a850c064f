// The ledger windows on the large account set of bench_queries (BenchAccountSet.h):
//   - 明细分类账 (TfrmScMxAndFz), months 1 to 12: a click on the leaf account with the most
//     voucher lines of 2024 until the grid's first paint (the ledger opened through the
//     stored query ZbmxA13, the month-end balances taken, the grid filled, the auxiliary
//     list of the account read). Target 50 ms.
//   - 总分类账 (TfrmScZz2) for the year: a click on the level-1 account with the most lines
//     until the grid's first paint (Zbzz13 over its sub-accounts). Target 300 ms.
// The floor is the same stored query read into memory through the database layer (the
// least work any window can do to show that ledger), nothing else.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_books [folder] [--runs N]
// The account set is made once as <folder>/cwBench.mdb (default: the system's temporary
// folder; bench_queries makes the same file); the installation the windows need is made
// beside it in <folder>/booksbench/.
#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchAccountSet.h"
#include "bench/BenchInstall.h"
#include "books/ui/MyScMxAndFz.h"
#include "books/ui/MyScZz2.h"
#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "core/schema/Schema.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StringGrid.h"

namespace {

namespace fs = std::filesystem;

void report(const char* what, const std::vector<double>& ms, const std::vector<double>& floor,
            const char* target) {
    const double m = median(ms), f = median(floor);
    std::printf("%-52s median %8.2f ms  (min %.2f)  floor %7.2f ms  ratio %5.1f  target %s\n", what,
                m, *std::min_element(ms.begin(), ms.end()), f, f > 0 ? m / f : 0.0, target);
}

// Notes the first paint of a widget after it was armed.
// Clicks the list entry of Code and waits until the grid has painted; the milliseconds.
template <class Window>
double clickToPaint(Window& w, const std::string& code) {
    int index = -1;
    for (int i = 0; i < w.chkLstKjdm->count(); ++i)
        if (w.chkLstKjdm->item(i)->data(Qt::UserRole).toString().toStdString() == code) index = i;
    if (index < 0) {
        std::fprintf(stderr, "bench_books: %s is not listed\n", code.c_str());
        std::exit(1);
    }
    // Another entry first, so that every run opens its ledger anew.
    w.chkLstKjdm->setCurrentRow(index == 0 ? 1 : 0);
    QApplication::processEvents();
    PaintWatch watch;
    w.StringGrid1->viewport()->installEventFilter(&watch);
    w.chkLstKjdm->setCurrentRow(index);
    const auto t0 = Clock::now();
    w.chkLstKjdmClick();
    while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = msSince(t0);
    w.StringGrid1->viewport()->removeEventFilter(&watch);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 11);
    const int runs = args.runs;
    try {
        const std::string dbPath = InstallBenchSet(args.folder, "booksbench");
        const db::Database d(dbPath);
        SilentSink sink;
        ScopedMessageSink scope(sink);
        vcl::ensureApplication();

        const std::string leaf = d.scalar(
                                      "select kjdm from pzGL where year = 2024 group by kjdm "
                                      "order by count(*) desc, kjdm limit 1")
                                     .asString();
        const std::string level1 =
            d.scalar(
                 "select substr(kjdm, 1, 4) as l1 from pzGL where year = 2024 "
                 "group by l1 order by count(*) desc, l1 limit 1")
                .asString();
        std::printf(
            "account set: %lld lines; busiest leaf %s (%lld lines), busiest level-1 %s "
            "(%lld lines)\n",
            static_cast<long long>(d.scalar("select count(*) from pzGL").asInteger()), leaf.c_str(),
            static_cast<long long>(
                d.scalar("select count(*) from pzGL where kjdm = ?", {leaf}).asInteger()),
            level1.c_str(),
            static_cast<long long>(
                d.scalar("select count(*) from pzGL where kjdm like ?", {level1 + "%"})
                    .asInteger()));

        // 1. The detail ledger of the busiest leaf.
        std::vector<double> detail, detailFloor;
        {
            TfrmScMxAndFz w;
            w.resize(1018, 700);
            w.show();
            QApplication::processEvents();
            if (!w.DataReady()) {
                std::fprintf(stderr, "bench_books: the set did not open: %s\n", sink.last.c_str());
                return 1;
            }
            for (int i = 0; i < runs; ++i) detail.push_back(clickToPaint(w, leaf));
            if (w.StringGrid1->rowCount() < 20) {
                std::fprintf(stderr, "bench_books: the detail ledger is not shown\n");
                return 1;
            }
            w.close();
        }
        for (int i = 0; i < runs; ++i) {
            const auto t0 = Clock::now();
            auto rs = d.query("select * from zbmxA13 where (month >= ?) and (month <= ?)",
                              {leaf, leaf, 2024, 1, 12});
            detailFloor.push_back(msSince(t0));
        }
        report("明细分类账: click on the busiest leaf to paint", detail, detailFloor, "50 ms");

        // 2. The general ledger of the busiest level-1 account.
        std::vector<double> general, generalFloor;
        {
            TfrmScZz2 w;
            w.setLedgerNames(QStringLiteral("zbzz13"), QStringLiteral("kjkmGL"));
            w.resize(1018, 700);
            w.show();
            QApplication::processEvents();
            for (int i = 0; i < runs; ++i) general.push_back(clickToPaint(w, level1));
            if (w.StringGrid1->rowCount() < 20) {
                std::fprintf(stderr, "bench_books: the general ledger is not shown\n");
                return 1;
            }
            w.close();
        }
        for (int i = 0; i < runs; ++i) {
            const auto t0 = Clock::now();
            auto rs = d.query("select * from zbzz13 where (month >= ?) and (month <= ?)",
                              {level1, level1 + "z", 2024, 1, 12});
            generalFloor.push_back(msSince(t0));
        }
        report("总分类账: click on the busiest level-1 account to paint", general, generalFloor,
               "300 ms");
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_books: %s\n", e.what());
        return 1;
    }
    return 0;
}
