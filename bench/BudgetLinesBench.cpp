// 生成平行分录 (TfrmZfkjzd_genYSFL) on the large account set of bench_queries
// (BenchAccountSet.h) made a government-accounting set: budget leaves under 7101 and 8001,
// and 222 matching rules written here. 221 rules are met by their first line on nearly
// every voucher and fail on their second (an account no voucher books), so each voucher
// tries them all, line by line, before the one rule that matches it, tried last. 确定 for
// 2024.12 with "仅删除本月自动生成的部分" and the whole month: the deletion, the matching in
// memory, the generated lines and the month's budget numbers, in one transaction. Target:
// at most 5 times the floor and under 400 ms. Floor: December's lines read into a record
// set and as many lines as the run generates inserted by one prepared statement, in one
// transaction. The window and its floor take turns, so both meet the same load; what the
// floor writes is deleted afterwards (not timed).
//
// Usage: QT_QPA_PLATFORM=offscreen bench_budget_lines [folder] [--runs N]
// The account set is made once as <folder>/cwBench.mdb (default: the system's temporary
// folder; bench_queries makes the same file); the installation is made beside it in
// <folder>/budgetlinesbench/.
#include <time.h>

#include <QtWidgets/QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchInstall.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TRadioGroup.h"
#include "vouchers/ui/MyZfkjzd_genYSFL.h"

namespace {

int64_t count(const db::Database& d, const std::string& sql) { return d.scalar(sql).asInteger(); }

// The thread's CPU time, steadier than the wall clock while other work shares the machine.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Budget leaves and the 222 rules, written once into the installed copy of the set.
void makeGovernment(const db::Database& d) {
    db::Transaction t(d);
    d.exec(
        "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx) values ('7101', '行政支出', 1, 0, 15, 0, "
        "0)");
    d.exec(
        "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx) values ('8001', '资金结存', 1, 0, 12, 0, "
        "0)");
    for (int i = 1; i <= 10; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "7101%02d", i);
        d.exec("insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx) values (?, ?, 2, 1, 15, 0, 0)",
               {code, "支出明细" + std::to_string(i)});
        std::snprintf(code, sizeof code, "8001%02d", i);
        d.exec("insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx) values (?, ?, 2, 1, 12, 0, 0)",
               {code, "结存明细" + std::to_string(i)});
    }
    const auto rule = [&](int bh, const std::string& second) {
        d.exec("insert into pz2pzMcGL (bh, xh, addMode, zy0) values (?, ?, 0, ?)",
               {bh, bh, "R" + std::to_string(1000 + bh) + " 规则"});
        d.exec(
            "insert into pz2pzDyGL (bh, xh, jd, kjdm, jd2, kjdm2, je2Calc) values "
            "(?, 1, '借或贷', '1', '借', ?, '1')",
            {bh, "7101" + std::string(bh % 10 < 9 ? "0" : "") + std::to_string(bh % 10 + 1)});
        d.exec(
            "insert into pz2pzDyGL (bh, xh, jd, kjdm, jd2, kjdm2, je2Calc) values "
            "(?, 2, '借或贷', ?, '贷', '800101', ?)",
            {bh, second, second});
    };
    for (int bh = 1; bh <= 221; ++bh) rule(bh, "9999");
    rule(222, "1");  // the one that matches, tried last
    t.commit();
}

void report(const char* what, const std::vector<double>& ms, const std::vector<double>& floor,
            const char* target) {
    const double m = median(ms), f = median(floor);
    std::printf("%-44s median %8.2f ms  (min %.2f)  floor %7.2f ms  ratio %5.1f  target %s\n", what,
                m, *std::min_element(ms.begin(), ms.end()), f, f > 0 ? m / f : 0.0, target);
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 11);
    try {
        const std::string dbPath = InstallBenchSet(args.folder, "budgetlinesbench");
        const db::Database d(dbPath);
        makeGovernment(d);
        OperatorName = "张三";
        SilentSink sink;
        ScopedMessageSink scope(sink);
        vcl::ensureApplication();
        const std::string dbName = std::filesystem::path(dbPath).filename().string();
        std::printf(
            "account set: %lld lines; 2024.12: %lld vouchers, %lld lines; load average %s\n",
            static_cast<long long>(count(d, "select count(*) from pzGL")),
            static_cast<long long>(
                count(d, "select count(distinct pzh) from pzGL where year = 2024 and month = 12")),
            static_cast<long long>(
                count(d, "select count(*) from pzGL where year = 2024 and month = 12")),
            loadAverage().c_str());

        std::vector<double> run, floor, runCpu, floorCpu;
        int64_t generated = 0;
        for (int i = 0; i < args.runs; ++i) {
            TfrmZfkjzd_genYSFL w;
            w.SetVoucherKey(dbName, "2024", "12", "1");
            w.rdoGrp1->setItemIndex(1);
            w.rdoGrp2->setItemIndex(1);
            const auto t0 = Clock::now();
            const double c0 = threadCpuMs();
            w.btnYESClick();
            runCpu.push_back(threadCpuMs() - c0);
            run.push_back(msSince(t0));
            if (!w.VoucherChanged()) {
                std::fprintf(stderr, "bench_budget_lines: the run failed: %s\n", sink.last.c_str());
                return 1;
            }
            generated = count(d, "select count(*) from pzGL where bz = 'ys_auto'");

            const auto f0 = Clock::now();
            const double fc0 = threadCpuMs();
            {
                db::Transaction t(d);
                auto rs = d.query(
                    "select id,year,month,day,pzh,fjs,zy,kjdm,fzdm1,jfJE,dfJE,shRen,jzRen,zgRen "
                    "from pzGL where (year=?) and (month=?) order by pzh, id",
                    {2024, 12});
                rs->First();
                for (int64_t k = 0; k < generated; ++k)
                    d.exec(
                        "insert into pzGL (year, month, day, pzh, XhInPzh, fjs, zy, kjdm, kjsx, "
                        "fzdm1, jfJE, dfJE, shRen, jzRen, zgRen, zdRen, bz) values (?, ?, ?, ?, "
                        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {2024, 12, 1, int(k % 1000) + 1, 11, 1, "R1222 规则", "710101", 0, 0, 1.0,
                         0.0, "", "", "", "张三", "floor"});
                t.commit();
            }
            floorCpu.push_back(threadCpuMs() - fc0);
            floor.push_back(msSince(f0));
            d.exec("delete from pzGL where bz = 'floor'");
        }
        std::printf("generated: %lld budget lines; budget vouchers numbered: %lld\n",
                    static_cast<long long>(generated),
                    static_cast<long long>(count(
                        d,
                        "select count(distinct pzh) from pzGL where year = 2024 and month = 12 "
                        "and pzh2 > 0")));
        report("生成平行分录 确定: 2024.12, delete mode 1", run, floor, "<= 5x floor, < 400 ms");
        report("  the same, thread CPU time", runCpu, floorCpu, "");
        std::printf("load average after: %s\n", loadAverage().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_budget_lines: %s\n", e.what());
        return 1;
    }
    return 0;
}
