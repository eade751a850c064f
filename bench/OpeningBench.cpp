// The opening-balance entry on the large account set of bench_queries (BenchAccountSet.h,
// 1,100 accounts, opening rows of January 2024):
//   - choosing the set in 录入初始余额 (TfrmJcYe3) until the grid's first paint: the chart
//     and the period's sums read, every account written into the grid, the totals taken,
//     the check for duplicated rows. Target 300 ms.
//   - 保存 with every leaf account without attribute marked (one transaction: each row
//     looked up among the period's rows, then edited or appended), the reload included.
//     Target 1 s.
// The floors: the chart and the sums read into memory through the database layer; the same
// rows written by one UPDATE per row in one transaction.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_opening [folder] [--runs N]
// The account set is made once as <folder>/cwBench.mdb (default: the system's temporary
// folder; bench_queries makes the same file); the installation the window needs is made
// beside it in <folder>/openingbench/.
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
#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "core/schema/Schema.h"
#include "opening/OpeningGrid.h"
#include "opening/ui/MyJcYe3.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StringGrid.h"

namespace {

namespace fs = std::filesystem;

void report(const char* what, const std::vector<double>& ms, const std::vector<double>& floor,
            const char* target) {
    const double m = median(ms), f = median(floor);
    std::printf("%-48s median %8.2f ms  (min %.2f)  floor %7.2f ms  ratio %5.1f  target %s\n", what,
                m, *std::min_element(ms.begin(), ms.end()), f, f > 0 ? m / f : 0.0, target);
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 11);
    const int runs = args.runs;
    try {
        const std::string dbPath = InstallBenchSet(args.folder, "openingbench");
        const db::Database d(dbPath);
        SilentSink sink;
        ScopedMessageSink scope(sink);
        vcl::ensureApplication();
        std::printf("account set: %lld accounts, %lld opening rows of 2024\n",
                    static_cast<long long>(d.scalar("select count(*) from kjkmGL").asInteger()),
                    static_cast<long long>(
                        d.scalar("select count(*) from yeGL where year = 2024").asInteger()));

        std::vector<double> choose, chooseFloor, save, saveFloor;
        TfrmJcYe3 w;
        w.resize(1000, 700);
        w.show();
        QApplication::processEvents();
        if (!w.Usable()) {
            std::fprintf(stderr, "bench_opening: the set did not open: %s\n", sink.last.c_str());
            return 1;
        }
        vcl::TStringGrid* g = w.StringGrid1;
        for (int i = 0; i < runs; ++i) {
            PaintWatch watch;
            g->viewport()->installEventFilter(&watch);
            const auto t0 = Clock::now();
            w.cmbZTSelect();
            while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
            choose.push_back(msSince(t0));
            g->viewport()->removeEventFilter(&watch);
        }
        for (int i = 0; i < runs; ++i) {
            const auto t0 = Clock::now();
            auto chart = d.query("select * from kjkmGL order by dm");
            auto sums = d.query(
                "select kjdm, sum(ncJE), sum(jfjeLJ), sum(dfjeLJ), sum(JE) from yeGL where year = "
                "? and month = ? group by kjdm",
                {2024, 1});
            chooseFloor.push_back(msSince(t0));
        }
        report("录入初始余额: choosing the set to paint", choose, chooseFloor, "300 ms");

        int marked = 0;
        for (int i = 0; i < runs; ++i) {
            marked = 0;
            for (int r = kFirstAccountRow; r < g->rowCount(); ++r) {
                if (KindOfOpeningRow(*g, r) != OpeningRowKind::Editable) continue;
                g->setCell(ocol::YearStart, r, std::to_string(100 + i + r));
                g->setCell(ocol::Mark, r, "*");
                ++marked;
            }
            const auto t0 = Clock::now();
            w.btnSaveClick();
            save.push_back(msSince(t0));
            if (sink.last != "保存完毕") {
                std::fprintf(stderr, "bench_opening: the save said %s\n", sink.last.c_str());
                return 1;
            }
        }
        auto ids = d.query("select ID from yeGL where year = 2024 and month = 1 limit ?", {marked});
        for (int i = 0; i < runs; ++i) {
            const auto t0 = Clock::now();
            db::Transaction t(d);
            for (ids->First(); !ids->Eof(); ids->Next())
                d.exec("update yeGL set ncJE = ?, JE = ? where ID = ?",
                       {double(i), double(i), ids->FieldByName("ID").AsInteger()});
            t.commit();
            saveFloor.push_back(msSince(t0));
        }
        std::printf("rows saved per run: %d\n", marked);
        report("录入初始余额: 保存 of every entered account", save, saveFloor, "1 s");
        w.StringGrid1->setCell(ocol::Mark, kFirstAccountRow, "");
        w.close();
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_opening: %s\n", e.what());
        return 1;
    }
    return 0;
}
