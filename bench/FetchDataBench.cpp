// 批量提取 (TfrmPzSr_FetchData) on the large account set of bench_queries (BenchAccountSet.h):
// the window shown for 2024.12, from its creation until the grid's first paint, with every
// account and auxiliary subject of the set and its month-end balance. The floor is the same
// statement (JDY_YM_Kmfz6 for 2024.12) read into memory alone. Target: 300 ms.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_fetch_data [folder] [--runs N]
// The account set is made once as <folder>/cwBench.mdb (default: the system's temporary
// folder; bench_queries makes the same file); the installation the window needs is made
// beside it in <folder>/fetchdatabench/.
#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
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
#include "core/MyDBUtils.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "core/schema/Schema.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StringGrid.h"
#include "vouchers/ui/MyPzSr_FetchData.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 5);
    const int runs = args.runs;
    try {
        const std::string dbPath = InstallBenchSet(args.folder, "fetchdatabench");
        const db::Database d(dbPath);
        SilentSink sink;
        ScopedMessageSink scope(sink);
        vcl::ensureApplication();
        std::printf("account set: %lld lines; load average %s\n",
                    static_cast<long long>(d.scalar("select count(*) from pzGL").asInteger()),
                    loadAverage().c_str());

        ShortcutToolRequest request;
        request.dbName = "cwBench.mdb";
        request.setName = "大账套";
        request.year = "2024";
        request.month = "12";
        std::vector<double> shown, floor;
        int rows = 0;
        for (int i = 0; i < runs; ++i) {
            const auto f0 = Clock::now();
            DbQuery q;
            if (!OpenDbQuery(q, "cwBench.mdb", "select * from jdy_ym_kmfz6", false, "0", "z",
                             "2024", "12"))
                throw std::runtime_error(sink.last);
            floor.push_back(msSince(f0));
            CloseDbQuery(q);

            const auto t0 = Clock::now();
            TfrmPzSr_FetchData w;
            w.SetShortcutRequest(request);
            w.resize(1000, 640);
            PaintWatch watch;
            w.StringGrid1->viewport()->installEventFilter(&watch);
            w.show();
            while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
            shown.push_back(msSince(t0));
            w.StringGrid1->viewport()->removeEventFilter(&watch);
            rows = w.StringGrid1->rowCount() - 1;
            w.close();
        }
        if (rows < 100) {
            std::fprintf(stderr, "bench_fetch_data: the figures are not shown: %s\n",
                         sink.last.c_str());
            return 1;
        }
        std::printf(
            "批量提取 shown for 2024.12, %d rows: median %8.2f ms  floor %8.2f ms  ratio %4.1f  "
            "target 300 ms\n",
            rows, median(shown), median(floor), median(shown) / median(floor));
        std::printf("load average after: %s\n", loadAverage().c_str());
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_fetch_data: %s\n", e.what());
        return 1;
    }
    return 0;
}
