// 多栏明细账 (TfrmScMx3) on the large account set (BenchAccountSet.h): a click on the
// busiest level-1 account (the one with the most voucher lines in its subtree) for 2024,
// months 1 to 12, until the grid's first paint: the subtree's ZbmxA13 lines read once and
// summed per voucher, summary and child, the children's list opened, the analysis columns
// named, the rows matched, the balance and cumulative rows recomputed and the grid
// painted. Target 300 ms and at most twice the floor.
//
// The floor is that subtree's ZbmxA13 rows read once into a record set through the
// database layer (the least any window can do to show that ledger). Floor and window runs
// take turns, each after a write, so the connection keeps no computed ledger.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_multi_column [folder] [--runs N]
#include <time.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchInstall.h"
#include "books/ui/MyScMx3.h"
#include "core/schema/ComputedQueries.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StringGrid.h"

namespace {

void touch(const db::Database& d) { d.exec("update fzkmGL set bz = bz where ID = 1"); }

double clickToPaint(TfrmScMx3& w, int item) {
    w.StringGrid1->invalidateGrid();
    QApplication::processEvents();
    w.chkLstKjdm->setCurrentRow(item);
    return msToFirstPaint(w.StringGrid1->viewport(), [&] { w.chkLstKjdmClick(); });
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 11);
    try {
        const std::string dbPath = InstallBenchSet(args.folder, "multicolumnbench");
        const db::Database d(dbPath);
        SilentSink sink;
        ScopedMessageSink scope(sink);
        vcl::ensureApplication();
        const std::string code =
            d.scalar(
                 "select substr(kjdm, 1, 4) as c from pzGL where year = 2024 group by c "
                 "order by count(*) desc, c limit 1")
                .asString();
        std::printf("account set: %lld lines; busiest level-1 account %s; load average %s\n",
                    static_cast<long long>(d.scalar("select count(*) from pzGL").asInteger()),
                    code.c_str(), loadAverage().c_str());

        TfrmScMx3 w;
        w.resize(1018, 700);
        w.show();
        QApplication::processEvents();
        w.edtY1->setText(QStringLiteral("2024"));
        int item = -1;
        for (int i = 0; i < w.chkLstKjdm->count(); ++i)
            if (w.chkLstKjdm->item(i)->data(Qt::UserRole).toString().toStdString() == code)
                item = i;
        if (item < 0) {
            std::fprintf(stderr, "bench_multi_column: %s is not listed: %s\n", code.c_str(),
                         sink.last.c_str());
            return 1;
        }
        std::vector<double> window, floor;
        for (int i = 0; i < args.runs; ++i) {
            touch(d);
            const auto t0 = Clock::now();
            auto rs = d.query("select * from ZbmxA13", {code, code + "z", 2024});
            floor.push_back(msSince(t0));
            rs.reset();
            touch(d);
            window.push_back(clickToPaint(w, item));
        }
        if (w.StringGrid1->rowCount() < 20) {
            std::fprintf(stderr, "bench_multi_column: the ledger is not shown: %s\n",
                         sink.last.c_str());
            return 1;
        }
        const double m = median(window), f = median(floor);
        std::printf(
            "click on %s to first paint, %d rows, %d columns\n    window %8.2f ms (floor %7.2f, "
            "ratio %4.2f)   target 300 ms, ratio 2\n",
            code.c_str(), w.StringGrid1->rowCount() - 1, w.StringGrid1->colCount(), m, f,
            f > 0 ? m / f : 0.0);
        w.close();
        std::printf("load average after: %s\n", loadAverage().c_str());
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_multi_column: %s\n", e.what());
        return 1;
    }
    return 0;
}
