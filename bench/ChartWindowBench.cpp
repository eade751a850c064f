// Opening the chart window 会计科目与辅助科目设置 on a large account set with both colourings
// ticked: a chart of 4,000 accounts (100 level-1 accounts with 39 children each), 10,000
// auxiliary subjects (6,000 of them 单位) and 200,000 voucher lines (BenchLinesPerYear())
// with 2,000 opening rows. Timed: from creating the window to the first paint of its chart grid
// (the set opened, the chart and the used lists read, the grid filled), and choosing the kind 单位
// with its 6,000 subjects up to the paint of that grid. The floor is the same reads done
// with plain SQLite statements into vectors, nothing else.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_chart_window [folder] [--runs N]
// The installation folder is made in <folder>/chart_window_bench (default: the system's
// temporary folder) on the first run and kept.
#include <sqlite3.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "accountsets/ui/MyJcKjFz.h"
#include "bench/BenchAccountSet.h"
#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Works on a copy, so the runs keep their order. Needs at least one value, which the lower limit
// of 1 on the number of runs ensures; with the default 7 runs it returns the fourth smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Notes the first paint of a widget after it was armed.
class PaintWatch : public QObject {
public:
    // Never set back to false, so each measurement needs a watch of its own.
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        // The event is passed on, so the widget still paints. The flag is raised just before that
        // painting, but waitForPaint looks at it only after processEvents returns, so the painting
        // itself is timed too.
        return false;
    }
};

// There is no time limit: the watched widget must be visible and have a paint coming, or the loop
// goes on forever. The 5 ms bound how long one round keeps taking new events before the flag is
// looked at again.
void waitForPaint(PaintWatch& watch) {
    while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Fills a new database at path. The seed is fixed and the draws are made in a fixed order, so the
// set comes out the same each time; an extra draw anywhere shifts all the later ones. The inserts
// share one batch, committed at the end.
void makeSet(const std::string& path) {
    schema::CreateDatabase(schema::DbKind::Wrk, path);
    db::Database d(path);
    db::BatchScope batch(d);
    std::mt19937 random(42);
    std::vector<std::string> leaves;
    std::vector<int> leafAttr;
    for (int i = 0; i < 100; ++i) {
        // Codes run from 1001 in steps of 50 to 5951, so they stay four digits long and the
        // children's codes seven, 1001001 to 1001039 for the first.
        const std::string top = std::to_string(1001 + i * 50);
        const int lb = i < 40 ? 0 : i < 60 ? 1 : i < 70 ? 2 : i < 80 ? 3 : i < 85 ? 4 : 5;
        const int fx = (lb == 1 || lb == 2 || lb == 3) ? 1 : 0;
        // For a leaf this is also the kind of auxiliary subject its lines carry, used below as the
        // index into ids. The children of every fourth account get 0, no subject; the level-1
        // account itself is stored with 0.
        const int sx = i % 4 == 0 ? 7 : i % 4 == 1 ? 5 : i % 4 == 2 ? 6 : 0;
        d.exec(
            "insert into kjkmGL (dm, mc, py, jc, mj, lb, fx, sx) values (?, ?, ?, 1, 0, ?, ?, 0)",
            {top, "一级科目" + std::to_string(i), "yjkm", lb, fx});
        for (int c = 1; c <= 39; ++c) {
            char code[16];
            std::snprintf(code, sizeof code, "%s%03d", top.c_str(), c);
            d.exec(
                "insert into kjkmGL (dm, mc, py, jc, mj, lb, fx, sx) values (?, ?, ?, 2, 1, ?, ?, "
                "?)",
                {std::string(code), "明细科目" + std::to_string(c), "mxkm", lb, fx, sx});
            // leaves and leafAttr run in parallel: the same index gives a leaf's code and its
            // subject kind.
            leaves.emplace_back(code);
            leafAttr.push_back(sx);
        }
    }
    // Indexed directly by kind, hence eight slots for a highest kind of 7. Only 1, 5, 6 and 7 are
    // filled, 10,000 subjects together, so a leaf may carry no other kind than these or 0.
    std::vector<int64_t> ids[8];
    const std::pair<int, int> kinds[] = {{7, 6000}, {1, 1000}, {5, 1500}, {6, 1500}};
    for (const auto& [bh, count] : kinds)
        for (int n = 0; n < count; ++n) {
            d.exec("insert into fzkmGL (bh, mc, py, sx) values (?, ?, ?, 0)",
                   {bh, "辅助科目" + std::to_string(bh) + "-" + std::to_string(n), "fzkm"});
            ids[bh].push_back(d.lastInsertId());
        }
    // A random subject of the leaf's kind. For kind 0 it returns 0 without drawing a number; the
    // used lists skip that value with their > 0 conditions.
    auto subjectFor = [&](int sx) -> int64_t {
        if (sx == 0) return 0;
        const auto& list = ids[sx];
        return list[random() % list.size()];
    };
    const int lines = BenchLinesPerYear();
    for (int n = 0; n < lines; ++n) {
        // The first 1,950 of the 3,900 leaves, that is the children of the level-1 accounts 1001
        // to 3451.
        const size_t a = random() % (leaves.size() / 2);  // half the leaves are ever used
        // Every fifth line also gets a second subject, of kind 7 whatever the account's own kind
        // is.
        const int64_t counterparty = n % 5 == 0 ? ids[7][random() % ids[7].size()] : 0;
        // The month changes with each line and the voucher number after every twelve: n = 25 gives
        // month 2, number 3. After 6,000 lines the pairs start again, so later lines join the
        // vouchers already there.
        d.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, fzdm2, jfJE, kjsx) "
            "values (2024, ?, 1, ?, 1, '摘要', ?, ?, ?, 100, ?)",
            {int(1 + n % 12), int(1 + n / 12 % 500), leaves[a], subjectFor(leafAttr[a]),
             counterparty, leafAttr[a]});
    }
    for (int n = 0; n < 2000; ++n) {
        // Opening rows draw from all the leaves, so accounts without a voucher line can count as
        // used as well.
        const size_t a = random() % leaves.size();
        d.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE) values (2024, 1, ?, ?, ?, "
            "5, 5)",
            {leaves[a], subjectFor(leafAttr[a]), leafAttr[a]});
    }
    batch.commit();
}

// Reads every column of every row into strings, null as an empty one, and returns the
// milliseconds. Opening the connection and registering the collation come before the clock starts,
// and closing comes after it is read.
double plainReads(const std::string& path, const std::vector<std::string>& statements) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // The text columns name this collation, which a plain connection does not know; without it,
    // preparing a statement that sorts or compares them fails. The lengths are passed along
    // because SQLite does not promise terminated text here.
    sqlite3_create_collation_v2(
        raw, "GBK", SQLITE_UTF8, nullptr,
        [](void*, int n1, const void* a, int n2, const void* b) {
            return gbk::compareNoCase(std::string_view(static_cast<const char*>(a), size_t(n1)),
                                      std::string_view(static_cast<const char*>(b), size_t(n2)));
        },
        nullptr);
    const auto t0 = Clock::now();
    std::vector<std::vector<std::string>> rows;
    for (const std::string& sql : statements) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(raw));
            // A floor with a read left out would be too low and spoil the ratio, so the program
            // ends instead.
            std::exit(1);
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char* t = sqlite3_column_text(st, c);
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
    }
    const double ms = msSince(t0);
    sqlite3_close(raw);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    fs::path dir = fs::temp_directory_path();
    int runs = 7;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            dir = a;
    }
    vcl::ensureApplication();
    const fs::path root = dir / "chart_window_bench";
    // Ends in a slash because the folder settings below are joined to file names as plain strings.
    const std::string r = root.string() + "/";
    // The set file alone decides whether the folder is kept. After a change to makeSet the folder
    // has to be deleted, or the old set is measured again.
    const bool fresh = !fs::exists(root / "sysdata" / "cw1.mdb");
    if (fresh) {
        fs::remove_all(root);
        fs::create_directories(root / "sysdata");
        std::ofstream(r + "cw.ini", std::ios::binary) << DefaultIniText();
    }
    // The window's constructor takes no path, so the installation is set through these globals
    // before the first window is created.
    SetProgramFilePath(r + "Zanfeld");
    ExeDir = DataRootDir = r;
    SysDataDir = r + "sysdata/";
    ReportDir = QuickReportDir = OtherDir = r;
    const std::string setPath = SysDataDir + "cw1.mdb";
    try {
        if (fresh) {
            std::printf("making the set in %s ...\n", setPath.c_str());
            std::fflush(stdout);
            schema::CreateDatabase(schema::DbKind::Sys, SysDataDir + "cwSys.mdb");
            // The dbname entered here must be the file name in setPath.
            db::Database(SysDataDir + "cwSys.mdb")
                .exec(
                    "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, "
                    "dwmc, pause, IsSelect, bbMode) values ('大账套', 'cw1.mdb', '433333', 2024, "
                    "1, "
                    "2024, 1, '某某有限公司', 0, 0, 94)");
            makeSet(setPath);
        }
        db::Database d(setPath);
        std::printf(
            "%lld accounts, %lld subjects (%lld 单位), %lld voucher lines, %lld opening rows\n",
            static_cast<long long>(d.scalar("select count(*) from kjkmGL").asInteger()),
            static_cast<long long>(d.scalar("select count(*) from fzkmGL").asInteger()),
            static_cast<long long>(
                d.scalar("select count(*) from fzkmGL where bh = 7").asInteger()),
            static_cast<long long>(d.scalar("select count(*) from pzGL").asInteger()),
            static_cast<long long>(d.scalar("select count(*) from yeGL").asInteger()));
        // Closed here and after each run, so that every window has to open the set itself within
        // its timing.
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_chart_window: %s\n", e.what());
        return 1;
    }

    std::vector<double> opening, kind;
    for (int run = 0; run < runs; ++run) {
        const auto t0 = Clock::now();
        auto* w = new TfrmJcKjFz;
        w->chkKJ_use->setChecked(true);
        w->chkFZ_use->setChecked(true);
        PaintWatch chartPaint;
        // Installed before the window is shown; otherwise the first paint could pass unnoticed.
        w->StrGrd_kj->viewport()->installEventFilter(&chartPaint);
        w->show();
        waitForPaint(chartPaint);
        opening.push_back(msSince(t0));
        // One heading row, 100 level-1 accounts and 100 times 39 children. The check keeps the
        // paint of an empty or half-filled grid from counting as a result.
        if (w->StrGrd_kj->rowCount() != 4001) {
            std::fprintf(stderr, "bench_chart_window: the chart shows %d rows\n",
                         w->StrGrd_kj->rowCount() - 1);
            return 1;
        }
        PaintWatch auxPaint;
        w->StrGrd_fz->viewport()->installEventFilter(&auxPaint);
        const auto t1 = Clock::now();
        w->rdoGrpFzLb->setItemIndex(4, true);
        // Asks for a repaint in any case, so the wait below ends even if the choice alone did not
        // cause one.
        w->StrGrd_fz->update();
        waitForPaint(auxPaint);
        kind.push_back(msSince(t1));
        // The heading and the 6,000 subjects of kind 7, which also confirms that entry 4 of the
        // group is the kind the floor reads with bh = 7.
        if (w->StrGrd_fz->rowCount() != 6001) {
            std::fprintf(stderr, "bench_chart_window: 单位 shows %d rows\n",
                         w->StrGrd_fz->rowCount() - 1);
            return 1;
        }
        // The window goes before the databases are closed and before the two watches leave scope,
        // so the next run starts with neither a window nor an open set.
        delete w;
        db::Database::closeAll();
    }

    // The floor: the window's reads of the set (the chart and the used codes; the subjects
    // of the kind and the used subjects), the same statements, plain.
    const std::vector<std::string> chartReads = {
        "select * from kjkmGL order by dm",
        "with recursive usedYears(y) as (select min(year) from pzGL union all select (select "
        "min(year) from pzGL where year > usedYears.y) from usedYears where usedYears.y is not "
        "null), usedCodes(y, k) as (select y, (select min(kjdm) from pzGL where year = "
        "usedYears.y) from usedYears where usedYears.y is not null union all select y, (select "
        "min(kjdm) from pzGL where year = usedCodes.y and kjdm > usedCodes.k) from usedCodes "
        "where usedCodes.k is not null) select k from usedCodes where k is not null union select "
        "kjdm from pzGL where year is null union select kjdm from yeGL"};
    const std::vector<std::string> kindReads = {"select * from fzkmGL where bh = 7 order by mc",
                                                "select distinct fzdm1 from yeGL where fzdm1 > 0",
                                                "select distinct fzdm1 from pzGL where fzdm1 > 0",
                                                "select distinct fzdm2 from pzGL where fzdm2 > 0"};
    std::vector<double> chartFloor, kindFloor;
    for (int run = 0; run < runs; ++run) {
        chartFloor.push_back(plainReads(setPath, chartReads));
        kindFloor.push_back(plainReads(setPath, kindReads));
    }
    std::printf("window opened, chart grid painted     median %8.2f ms  target 200 ms\n",
                median(opening));
    // Median over median, not a median of the single ratios, since the window and its floor ran in
    // separate loops: 180 ms over 60 ms prints 3.00.
    std::printf("floor (its reads, plain SQLite)       median %8.2f ms  ratio %.2f\n",
                median(chartFloor), median(opening) / median(chartFloor));
    std::printf("kind 单位 chosen, subject grid painted median %8.2f ms\n", median(kind));
    std::printf("floor (its reads, plain SQLite)       median %8.2f ms  ratio %.2f\n",
                median(kindFloor), median(kind) / median(kindFloor));
    return 0;
}
