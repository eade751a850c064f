// 凭证一览表 (TfrmScPz1) on the large account set of bench_queries (BenchAccountSet.h): the
// whole of 2024 (months 0 to 12, 200,000 voucher lines) listed and scrolled.
//   - 查询: the list opened through A5, totalled and shown until the grid's first paint,
//     against the same statement read into memory alone.
//   - Scrolling: a jump to a random place of the list and the repaint of the page, against
//     the same jump in a table view of as many rows whose model answers constant texts (what
//     any view of that size costs). Target: one frame, 16 ms.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_voucher_list [folder] [--runs N]
// The account set is made once as <folder>/cwBench.mdb (default: the system's temporary
// folder; bench_queries makes the same file); the installation the window needs is made
// beside it in <folder>/voucherlistbench/.
#include <time.h>

#include <QtCore/QAbstractTableModel>
#include <QtCore/QEvent>
#include <QtCore/QRandomGenerator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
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
#include "books/ui/DbGrid.h"
#include "books/ui/MyScPz1.h"
#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "core/schema/Schema.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/vcl/Application.h"

namespace {

namespace fs = std::filesystem;

// As many rows and columns as the list, every cell a constant text.
class ConstModel : public QAbstractTableModel {
public:
    ConstModel(int rows, int cols) : rows_(rows), cols_(cols) {}
    int rowCount(const QModelIndex& = QModelIndex()) const override { return rows_; }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return cols_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole) return QStringLiteral("1234.5");
        if (role == Qt::BackgroundRole) return QColor(index.row() % 2 ? Qt::white : Qt::cyan);
        return {};
    }

private:
    int rows_, cols_;
};

// Jumps to random places of the view and repaints the page; the milliseconds of each.
std::vector<double> scrollRuns(QTableView& view, int runs) {
    std::vector<double> ms;
    QRandomGenerator random(7);
    QScrollBar* bar = view.verticalScrollBar();
    for (int i = 0; i < runs; ++i) {
        const int to = random.bounded(bar->maximum() + 1);
        const auto t0 = Clock::now();
        bar->setValue(to);
        view.viewport()->repaint();
        ms.push_back(msSince(t0));
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 5);
    const int runs = args.runs;
    try {
        const std::string dbPath = InstallBenchSet(args.folder, "voucherlistbench");
        const db::Database d(dbPath);
        SilentSink sink;
        ScopedMessageSink scope(sink);
        vcl::ensureApplication();
        std::printf("account set: %lld lines; load average %s\n",
                    static_cast<long long>(d.scalar("select count(*) from pzGL").asInteger()),
                    loadAverage().c_str());

        TfrmScPz1 w;
        w.resize(1018, 700);
        w.show();
        QApplication::processEvents();
        std::vector<double> query, queryFloor;
        for (int i = 0; i < runs; ++i) {
            const auto f0 = Clock::now();
            auto rs = d.query(
                "select * from A5 where ((month >= ?) and (month <= ?)) order by "
                "year,month,pzh, XhInPzh,id ",
                {"0", "z", 2024, 0, 12});
            queryFloor.push_back(msSince(f0));
            rs.reset();
            PaintWatch watch;
            w.DBGrid1->viewport()->installEventFilter(&watch);
            const auto t0 = Clock::now();
            w.btnQueryClick();
            while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
            query.push_back(msSince(t0));
            w.DBGrid1->viewport()->removeEventFilter(&watch);
        }
        const int rows = w.DBGrid1->model()->rowCount();
        // The list shows the year's lines (the set's, whatever its size).
        if (rows < d.scalar("select count(*) from pzGL where year = 2024").asInteger()) {
            std::fprintf(stderr, "bench_voucher_list: the list is not shown: %s\n",
                         sink.last.c_str());
            return 1;
        }
        std::printf("查询, %d lines: median %8.2f ms  floor %8.2f ms  ratio %4.1f\n", rows,
                    median(query), median(queryFloor), median(query) / median(queryFloor));

        const std::vector<double> scroll = scrollRuns(*w.DBGrid1, runs * 20);
        QTableView plain;
        ConstModel model(rows, w.DBGrid1->ColumnCount());
        plain.setModel(&model);
        plain.resize(w.DBGrid1->size());
        plain.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        plain.verticalHeader()->setDefaultSectionSize(30);
        plain.show();
        QApplication::processEvents();
        const std::vector<double> floor = scrollRuns(plain, runs * 20);
        std::printf(
            "scroll to a random place and repaint: median %6.2f ms (max %6.2f)  floor %6.2f ms  "
            "target 16 ms\n",
            median(scroll), *std::max_element(scroll.begin(), scroll.end()), median(floor));
        std::printf("load average after: %s\n", loadAverage().c_str());
        w.close();
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_voucher_list: %s\n", e.what());
        return 1;
    }
    return 0;
}
