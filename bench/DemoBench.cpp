// The full run of the guided demonstration (scene 2) as far as its scripts go today: the demo
// account set created, its accounts' attributes set, its auxiliary subjects added and its
// opening balances entered, all through the real windows, at a tick of 10 ms, in an
// installation that also holds the large account set '大账套' (200,000 voucher lines).
//
// Timed: each tick's own work (a tick that opens a modal window leaves out the ticks that run
// inside it) and, as the floor, the handler calls the script makes, each timed the same way:
// the windows' own work, which the demonstration only adds its pointing, subtitles and look-ups
// to. Printed: the slowest tick (it should stay under 200 ms), the median tick, the ticks'
// total and the floor with their ratio (it should stay within 1.5), over the runs.
//
// Then scene 17 (queries and printing) on a copy of the large set itself, registered under the
// demo set's name, at 10 ms a tick: each tick of the ledger walks (the general ledger's
// accounts, the detail ledger's accounts, the journal's holders, one a tick) must stay under
// 200 ms, the interval of the fastest speed position. The floor is the same list handlers, as
// the script called them in the run, timed the same way. Printed: the walk ticks' count,
// median and slowest, and the floor's median and slowest, from one run (the walks alone give a
// tick for every account and holder the year used).
//
// Usage: QT_QPA_PLATFORM=offscreen bench_demo [folder] [--runs N]
// The large set is made in <folder> on first use (cwBench.mdb) and kept; each run installs
// afresh in <folder>/demo_bench, and scene 17 in <folder>/demo_outputs_bench (removed at the
// end). cwFrm.mdb and the report templates come from the build's ready installation
// (install/sysdata beside the program's folder).
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <cstdio>
#include <filesystem>
#include <numeric>

#include "accountsets/ui/AccountSetWindows.h"
#include "accountsets/ui/MyZtAdd.h"
#include "bench/BenchInstall.h"
#include "books/ui/BooksWindows.h"
#include "core/MyPubStatus.h"
#include "core/MyRights.h"
#include "core/schema/ComputedQueries.h"
#include "monthend/ui/MonthEndWindows.h"
#include "opening/ui/OpeningWindows.h"
#include "platform/db/Database.h"
#include "platform/print/Printer.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "printexport/ui/PrintExportWindows.h"
#include "reports/ui/ReportWindows.h"
#include "shell/ui/MyMain.h"
#include "tools/DemoScript.h"
#include "tools/ui/MyDemo.h"
#include "tools/ui/ToolWindows.h"
#include "vouchers/ui/VoucherWindows.h"

namespace fs = std::filesystem;

namespace {

struct RunFigures {
    double slowestTick = 0, medianTick = 0, ticksTotal = 0, floorTotal = 0;
    size_t ticks = 0;
    bool completed = false;
};

bool install(const BenchArgs& args, const fs::path& shipped) {
    const fs::path root = args.folder / "demo_bench";
    // Each run starts without the demo set of the run before (its database file included).
    db::Database::closeAll();
    fs::remove_all(root);
    InstallBenchSet(args.folder, "demo_bench");
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "cwSys.mdb")
            fs::copy_file(entry.path(), root / "sysdata" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    for (const char* sub : {"报表", "快捷报表", "其他"}) {
        fs::remove_all(root / sub);
        fs::create_directories(root / sub);
    }
    ReportDir = (root / "报表").string() + "/";
    QuickReportDir = (root / "快捷报表").string() + "/";
    OtherDir = (root / "其他").string() + "/";
    return true;
}

RunFigures playOnce() {
    RunFigures out;
    DemoTimes times;
    TfrmMain main;
    main.show();
    main.lblDemoClick();
    QPointer<TfrmDemo> demo = frmDemo;
    if (!demo) return out;
    DemoTickMs = 10;
    demo->TrackBar1->setValue(1);  // 10 ms a tick
    DemoTiming = &times;
    // A failure's message would wait for someone to answer it: the run answers and ends.
    bool failed = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w);
                box && box->isVisible() &&
                box->text().startsWith(QStringLiteral("演示过程中出现意外"))) {
                failed = true;
                box->defaultButton()->click();
            }
    });
    answer.start(20);
    demo->sTxtTotal2Click();
    out.completed = QTest::qWaitFor([&] { return !demo || !demo->Timer1->enabled(); }, 600000);
    DemoTiming = nullptr;
    answer.stop();
    out.completed = out.completed && !failed && DemoPart == 16 && !demo->compact();
    demo->close();
    QApplication::processEvents();
    if (times.tickMs.empty()) return out;
    out.ticks = times.tickMs.size();
    out.slowestTick = *std::max_element(times.tickMs.begin(), times.tickMs.end());
    out.medianTick = median(times.tickMs);
    out.ticksTotal = std::accumulate(times.tickMs.begin(), times.tickMs.end(), 0.0);
    out.floorTotal = std::accumulate(times.handlerMs.begin(), times.handlerMs.end(), 0.0);
    return out;
}

// Scene 17 on the large set under the demo set's name: the ledger walks' ticks and the list
// handlers they called.
struct WalkFigures {
    std::vector<double> ticks, handlers;
    bool completed = false;
};

bool installOutputs(const BenchArgs& args, const fs::path& shipped) {
    const fs::path root = args.folder / "demo_outputs_bench";
    db::Database::closeAll();
    fs::remove_all(root);
    InstallBenchSet(args.folder, "demo_outputs_bench");
    db::Database(SysDataDir + "cwSys.mdb")
        .exec("update ztGL set mc = ? where mc = '大账套'", {std::string(DemoAccountSetName)});
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "cwSys.mdb")
            fs::copy_file(entry.path(), root / "sysdata" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    for (const char* sub : {"报表", "快捷报表", "其他"}) fs::create_directories(root / sub);
    ReportDir = (root / "报表").string() + "/";
    QuickReportDir = (root / "快捷报表").string() + "/";
    OtherDir = (root / "其他").string() + "/";
    return true;
}

WalkFigures playOutputsOnce() {
    WalkFigures out;
    DemoTimes times;
    TfrmMain main;
    main.show();
    main.lblDemoClick();
    QPointer<TfrmDemo> demo = frmDemo;
    if (!demo) return out;
    // The tick's own work is timed, not the wait between ticks: 10 ms a tick keeps the run
    // short, and the limit is the interval of the fastest position, 200 ms.
    DemoTickMs = 10;
    demo->TrackBar1->setValue(1);
    DemoTiming = &times;
    bool failed = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                failed |= box->text().startsWith(QStringLiteral("演示过程中出现意外"));
                box->defaultButton()->click();
            }
    });
    answer.start(20);
    demo->sTxtScTotalClick();
    out.completed = QTest::qWaitFor([&] { return !demo || !demo->Timer1->enabled(); }, 3600000);
    DemoTiming = nullptr;
    answer.stop();
    out.completed = out.completed && !failed && DemoPart == 9 && !demo->compact();
    demo->close();
    QApplication::processEvents();
    auto walk = [](const DemoTimes::Step& s) {
        return s.scene == 17 && s.part >= 5 && s.part <= 7 && s.tick == 8;
    };
    for (size_t i = 0; i < times.tickMs.size(); ++i)
        if (walk(times.tickAt[i])) out.ticks.push_back(times.tickMs[i]);
    for (size_t i = 0; i < times.handlerMs.size(); ++i)
        if (walk(times.handlerAt[i])) out.handlers.push_back(times.handlerMs[i]);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArgs args = ReadBenchArgs(argc, argv, 3);
    const fs::path shipped =
        fs::absolute(argv[0]).parent_path().parent_path() / "install" / "sysdata";
    if (!fs::exists(shipped / "cwFrm.mdb")) {
        std::fprintf(stderr, "bench_demo: %s has no cwFrm.mdb (build the program first)\n",
                     shipped.c_str());
        return 1;
    }
    schema::RegisterComputedQueries();
    vcl::ensureApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    vcl::QtMessageSink boxes;
    ScopedMessageSink scope(boxes);
    InitRightsTable();
    OperatorName = "管理员";
    OperatorCode = "1";
    OperatorIsAdmin = true;
    RegisterAccountSetWindows();
    RegisterOpeningWindows();
    RegisterToolWindows();
    RegisterVoucherWindows();
    RegisterMonthEndWindows();
    RegisterBooksWindows();
    RegisterReportWindows();
    RegisterPrintExportWindows();
    // The ledger previews need a printer: the PDF printer, which prints nothing by itself.
    prn::selectPrinter(QString::fromUtf8(prn::PdfPrinterName));
    TfrmZtAdd::today = [] { return QDate(2024, 3, 15); };

    std::vector<RunFigures> runs;
    for (int i = 0; i < args.runs; ++i) {
        install(args, shipped);
        runs.push_back(playOnce());
        if (!runs.back().completed) {
            std::printf("demo run %d did not complete (part %d, tick %d)\n", i + 1, DemoPart,
                        DemoSceneTick);
            return 1;
        }
    }
    auto pick = [&](double RunFigures::*f) {
        std::vector<double> v;
        for (const RunFigures& r : runs) v.push_back(r.*f);
        return median(v);
    };
    const double slowest = pick(&RunFigures::slowestTick);
    const double ticks = pick(&RunFigures::ticksTotal);
    const double floor = pick(&RunFigures::floorTotal);
    std::printf(
        "demo scene 2 parts 1-15 at 10 ms a tick beside 大账套, %d run(s), medians over runs\n",
        args.runs);
    std::printf("  ticks per run          %zu\n", runs.front().ticks);
    std::printf("  slowest tick's work    %8.1f ms  (limit 200 ms)%s\n", slowest,
                slowest < 200 ? "" : "  OVER");
    std::printf("  median tick's work     %8.2f ms\n", pick(&RunFigures::medianTick));
    std::printf("  all ticks' work        %8.1f ms\n", ticks);
    std::printf("  floor: handler calls   %8.1f ms\n", floor);
    std::printf("  ratio to the floor     %8.2f      (limit 1.5)%s\n", ticks / floor,
                ticks / floor <= 1.5 ? "" : "  OVER");
    std::printf("  machine load           %s\n", loadAverage().c_str());

    // One run of scene 17: its walks alone give a tick for every account and holder used.
    installOutputs(args, shipped);
    const WalkFigures walk = playOutputsOnce();
    if (!walk.completed || walk.ticks.empty()) {
        std::printf("demo scene 17 did not complete (part %d, tick %d)\n", DemoPart, DemoSceneTick);
        return 1;
    }
    const std::vector<double>& walkTicks = walk.ticks;
    const std::vector<double>& walkHandlers = walk.handlers;
    db::Database::closeAll();
    fs::remove_all(args.folder / "demo_outputs_bench");
    const double slowestWalk = *std::max_element(walkTicks.begin(), walkTicks.end());
    std::printf("demo scene 17 on 大账套 as the demo set, 1 run, ledger-walk ticks\n");
    std::printf("  walk ticks             %zu\n", walkTicks.size());
    std::printf("  median walk tick       %8.2f ms\n", median(walkTicks));
    std::printf("  slowest walk tick      %8.1f ms  (limit 200 ms)%s\n", slowestWalk,
                slowestWalk < 200 ? "" : "  OVER");
    std::printf("  floor: list handlers   %8.2f ms median, %8.1f ms slowest\n",
                median(walkHandlers), *std::max_element(walkHandlers.begin(), walkHandlers.end()));
    std::printf("  machine load           %s\n", loadAverage().c_str());
    return 0;
}
