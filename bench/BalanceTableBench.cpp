// 科目借贷余一览表 (TfrmScJdy2) on the large account set of bench_queries (BenchAccountSet.h):
// a click on the set for 2024, month 12, until the grid's first paint, at each level
// (总帐科目 JDY_YM_Kmzz2, 明细科目 JDY_YM_Kmmx2, 辅助科目 JDY_YM_Kmfz6): the table opened
// through its stored query, the eight totals summed, the grid filled and painted. Target
// 200 ms at each level.
//
// "cold" clicks each follow a write (a row updated to itself, as after a voucher is saved),
// so the connection keeps no computed balance; "warm" clicks repeat with nothing written
// between. The floor is the window's statement on the stored query read into memory through
// the database layer alone, cold (the least any window can do to show that table).
//
// Usage: QT_QPA_PLATFORM=offscreen bench_balance_table [folder] [--runs N]
// The account set is made once as <folder>/cwBench.mdb (default: the system's temporary
// folder; bench_queries makes the same file); the installation the window needs is made
// beside it in <folder>/balancebench/.
#include <time.h>

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>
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
#include "books/ui/MyScJdy2.h"
#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "core/schema/Schema.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StringGrid.h"

namespace {

namespace fs = std::filesystem;

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Notes the first paint of a widget after it was armed.
void touch(const db::Database& d) { d.exec("update fzkmGL set bz = bz where ID = 1"); }

struct Timing {
    double wall = 0, cpu = 0;
};

// Clicks the set and waits until the grid has painted; the milliseconds.
Timing clickToPaint(TfrmScJdy2& w) {
    w.StringGrid1->invalidateGrid();
    QApplication::processEvents();
    PaintWatch watch;
    w.StringGrid1->viewport()->installEventFilter(&watch);
    w.lstZT->setCurrentRow(0);
    const auto t0 = Clock::now();
    const double c0 = threadCpuMs();
    w.lstZTClick();
    while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
    const Timing t{msSince(t0), threadCpuMs() - c0};
    w.StringGrid1->viewport()->removeEventFilter(&watch);
    return t;
}

// Medians of wall and thread CPU time (steadier while other work shares the machine),
// each against the floor's.
void report(const std::string& what, const std::vector<Timing>& runs, const Timing& floor) {
    std::vector<double> wall, cpu;
    for (const Timing& t : runs) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    const double w = median(wall), c = median(cpu);
    std::printf(
        "%s\n    wall %8.2f ms (floor %7.2f, ratio %4.1f)   cpu %8.2f ms (floor %7.2f, "
        "ratio %4.1f)   target 200 ms\n",
        what.c_str(), w, floor.wall, floor.wall > 0 ? w / floor.wall : 0.0, c, floor.cpu,
        floor.cpu > 0 ? c / floor.cpu : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 11);
    const int runs = args.runs;
    try {
        const std::string dbPath = InstallBenchSet(args.folder, "balancebench");
        const db::Database d(dbPath);
        SilentSink sink;
        ScopedMessageSink scope(sink);
        vcl::ensureApplication();
        std::printf("account set: %lld lines; load average %s\n",
                    static_cast<long long>(d.scalar("select count(*) from pzGL").asInteger()),
                    loadAverage().c_str());

        TfrmScJdy2 w;
        w.resize(1018, 700);
        w.show();
        QApplication::processEvents();
        w.edtY1->setText(QStringLiteral("2024"));
        w.edtM1->setText(QStringLiteral("12"));
        // The floor runs the window's own statement.
        struct Level {
            const char* what;
            QRadioButton* button;
            const char* statement;
        } const levels[] = {{"总帐科目 (JDY_YM_Kmzz2)", w.rdoZZ, "select * from JDY_YM_kmzz2"},
                            {"明细科目 (JDY_YM_Kmmx2)", w.rdoMX, "select * from JDY_YM_kmmx2"},
                            {"辅助科目 (JDY_YM_Kmfz6)", w.rdoFZ,
                             "select * from JDY_YM_kmfz6 order by kjdm,fzkmmc"}};
        for (const Level& l : levels) {
            l.button->click();
            // Floor and window runs take turns, so that other work on the machine weighs on
            // both alike.
            std::vector<Timing> cold, warm;
            std::vector<double> floorWall, floorCpu;
            for (int i = 0; i < runs; ++i) {
                touch(d);
                const auto t0 = Clock::now();
                const double c0 = threadCpuMs();
                auto rs = d.query(l.statement, {"0", "z", 2024, 12});
                floorCpu.push_back(threadCpuMs() - c0);
                floorWall.push_back(msSince(t0));
                rs.reset();
                touch(d);
                cold.push_back(clickToPaint(w));
                warm.push_back(clickToPaint(w));
            }
            if (w.StringGrid1->rowCount() < 20) {
                std::fprintf(stderr, "bench_balance_table: the table is not shown: %s\n",
                             sink.last.c_str());
                return 1;
            }
            const int rows = w.StringGrid1->rowCount() - 1;
            const Timing floor{median(floorWall), median(floorCpu)};
            const std::string label = std::string(l.what) + ", " + std::to_string(rows) + " rows";
            report(label + ", cold", cold, floor);
            report(label + ", warm", warm, floor);
        }
        w.close();
        std::printf("load average after: %s\n", loadAverage().c_str());
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_balance_table: %s\n", e.what());
        return 1;
    }
    return 0;
}
