// Period end of December 2024 on the large account set of bench_queries (1,000 leaf accounts,
// 2,000 auxiliary subjects, 200,000 voucher lines of 2024): the month's automatic vouchers
// from rules of categories 0, 2, 4 and 6 (a custom rule of five formula lines, a tax rule of
// eight entries, an offset of receivables and advances per customer, every 6xxx leaf carried
// into 410301 and that on into 410401), next year's opening rows and a month report of 500
// formulas, timed over several runs; the target is 2 s. Each run regenerates the same month
// (the old automatic lines deleted first), as a user running the month again.
//
// The copy's pairs with two opening rows keep only the later one, as the data check leaves
// them. The floor is the work period end cannot do without, done once the simplest way: the
// month's data read into the formula engine, the report's 500 formulas evaluated, and next
// year's opening rows read. After the runs the next year's rows are held against the year's
// closing balances (every non-zero 2024.12 balance, no 6xxx leaf).
//
// Usage: bench_period_end [folder] [--runs N]
// The set is <folder>/cwBench.mdb (default folder: the system's temporary folder), made
// when missing (BenchAccountSet.h); the runs work on a copy of it, cwPeriodEnd.mdb,
// registered in a cwSys.mdb of that folder made afresh (the month's bookkeeping month is
// written there in the month's own commit).
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchSet.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "core/schema/Schema.h"
#include "monthend/periodend/PeriodEndRun.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/workbook/Workbook.h"
#include "reports/FormulaEngine.h"

using namespace benchset;

namespace {

// The window as the run sees it: the log kept for the errors it may hold.
class Host : public PeriodEndHost {
public:
    std::vector<std::string> errors;
    int lines = 0;
    void LogLine(const std::string& line) override {
        ++lines;
        if (line.find("▲") != std::string::npos) errors.push_back(line);
    }
    std::optional<std::string> AskPassword(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

void addRules(const db::Database& d) {
    db::Transaction t(d);
    d.exec("delete from pzAutoMcGL2");
    d.exec("delete from pzAutoDyGL2");
    d.exec("delete from pzAutoMcGL2_1");
    auto rule = [&](int bh, const char* lb, const char* zy0, const char* kmSp, const char* toKjdm,
                    int toKjfx) {
        d.exec(
            "insert into pzAutoMcGL2 (xh, bh, LB, zy0, iWhere, iWhen, km_sp, toKjdm, toKjfx, "
            "toUseYe, bz) values (?, ?, ?, ?, 0, 0, ?, ?, ?, 0, '0')",
            {bh, bh, lb, zy0, kmSp, toKjdm, toKjfx});
    };
    // A custom rule of five formula lines and a balancing line.
    rule(1, "0", "计提费用", "", "", 0);
    const char* const custom[][3] = {
        {"660201", "?cw(6001,3)*0.01", ""},  {"660202", "?cw(6051,3)*0.02", ""},
        {"660203", "?cw(1002,6)*0.001", ""}, {"660204", "?(cw(6601,2)+cw(6602,2))*0.005", ""},
        {"660205", "?流入(6001)*0.001", ""}, {"224101", "", "平衡数"}};
    int xh = 0;
    for (const auto& l : custom)
        d.exec(
            "insert into pzAutoDyGL2 (bh, zdy_XhInBH, zdy_Kjdm, zdy_jfje, zdy_dfje) "
            "values (1, ?, ?, ?, ?)",
            {++xh, l[0], l[1], l[2]});
    // A tax rule of eight entries.
    rule(2, "6", "计提税费", "", "", 0);
    for (int e = 1; e <= 8; ++e) {
        const std::string credit = "22210" + std::to_string(e % 10 == 0 ? 1 : e);
        d.exec(
            "insert into pzAutoMcGL2_1 (bh, xh, zy1, condi_if, num_kjdmStr, num_fetchMode, "
            "num_neg_is_0, num_calcMode, num_p1, num_p2, num_r1, num_r2, num_roundTo, jf_Kjdm, "
            "df_Kjdm) values (2, ?, ?, ?, ?, ?, 2, ?, ?, ?, ?, ?, ?, '640301', ?)",
            {e, "税" + std::to_string(e), e % 3 == 0 ? 1 : 0,
             e % 2 ? "6001,6051,6301," : "600101,600102,605101,", e % 4, e % 2 ? 3 : 11,
             e % 2 ? 7.0 : 300000.0, 0.0, e % 2 ? 100.0 : 5.0, 10.0, e % 3 - 1, credit});
    }
    d.exec(
        "update pzAutoMcGL2_1 set condi_kjdmStr = '6001,', condi_fetchMode = 3, "
        "condi_calcMode = 1 where condi_if = 1");
    // Receivables against advances, per customer.
    rule(3, "4", "往来对冲", "112201", "220301", 0);
    // Every 6xxx leaf into 410301, and 410301 on into 410401.
    rule(4, "2", "结转损益", "", "410301", 1);
    auto leaves = d.query("select dm from kjkmGL where mj <> 0 and dm like '6%' order by dm");
    for (leaves->First(); !leaves->Eof(); leaves->Next())
        d.exec("insert into pzAutoDyGL2 (bh, fromKjdm) values (4, ?)", {leaves->AsString("dm")});
    rule(5, "2", "结转利润", "", "410401", 1);
    d.exec("insert into pzAutoDyGL2 (bh, fromKjdm) values (5, '410301')");
    t.commit();
}

void writeReport(const db::Database& d, const std::string& path) {
    auto book = wb::Workbook::create();
    const std::vector<std::string> list = formulas(d);
    for (size_t i = 0; i < list.size(); ++i)
        book->sheet(1).setValue(int(i / 10) + 1, int(i % 10) + 1, "?" + list[i]);
    book->saveAs(path);
}

// Next year's rows against the year's closing balances; the number of differences.
int checkNextYear(const db::Database& d) {
    std::map<std::pair<std::string, int64_t>, std::pair<double, double>> closing, opened;
    auto rs = d.query("select * from JDY_YM_Kmfz5", {"0", "z", "2024", "12"});
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const double je = std::round(rs->FieldByName("jeYE").AsFloat() * 100) / 100;
        const double sl = std::round(rs->FieldByName("slYE").AsFloat() * 1e4) / 1e4;
        if (je != 0 || sl != 0)
            closing[{rs->AsString("kjdm"), rs->FieldByName("fzdm1").AsInteger()}] = {je, sl};
    }
    rs = d.query("select * from yeGL where year = 2025 and month = 1");
    int sixes = 0;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        opened[{rs->AsString("kjdm"), rs->FieldByName("fzdm1").AsInteger()}] = {
            rs->FieldByName("JE").AsFloat(), rs->FieldByName("SL").AsFloat()};
        sixes += rs->AsString("kjdm").rfind("6", 0) == 0;
    }
    int differences = sixes;
    for (const auto& [key, v] : closing) {
        auto it = opened.find(key);
        if (it == opened.end() || std::fabs(it->second.first - v.first) > 0.005 ||
            std::fabs(it->second.second - v.second) > 0.00005)
            ++differences;
    }
    differences += int(opened.size() > closing.size() ? opened.size() - closing.size() : 0);
    std::printf(
        "next year: %zu opening rows, %zu non-zero closing balances, %d of them 6xxx, "
        "%d differences\n",
        opened.size(), closing.size(), sixes, differences);
    return differences;
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    fs::path dir = fs::temp_directory_path();
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            dir = a;
    }
    const fs::path source = dir / "cwBench.mdb";
    if (!makeSet(dir)) {
        std::fprintf(stderr, "bench_period_end: could not make %s\n", source.c_str());
        return 1;
    }
    const fs::path copy = dir / "cwPeriodEnd.mdb";
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    SysDataDir = ReportDir = dir.string() + "/";
    OperatorName = "基准";
    const db::Database d(copy.string());
    d.open();
    d.exec("update kjkmGL set hb = 1 where dm like '1001%' or dm like '1002%'");
    // The generator's random subjects give a few pairs two opening rows, which every balance
    // then counts twice; the data check leaves only the row with the highest id, and so does
    // this copy.
    d.exec(
        "delete from yeGL where exists (select 1 from yeGL as b where b.year = yeGL.year and "
        "b.kjdm = yeGL.kjdm and b.fzdm1 = yeGL.fzdm1 and b.ID > yeGL.ID)");
    addRules(d);

    // The registry the month's commit moves the bookkeeping month in, with the set's row.
    const fs::path registry = dir / "cwSys.mdb";
    fs::remove(registry);
    schema::CreateDatabase(schema::DbKind::Sys, registry.string());
    db::Database(registry.string())
        .exec(
            "insert into ztGL (id, mc, dwmc, dbname, kjgs, beginYear, beginMonth, jzYear, "
            "jzMonth, bbMode) values (1, '基准账套', '基准单位', ?, '4222', 2024, 1, 2024, 12, 82)",
            {copy.filename().string()});

    // The state a run of the window leaves for the month.
    PeriodEndSetId = 1;
    PeriodEndDbName = copy.filename().string();
    PeriodEndSetName = "基准账套";
    PeriodEndUnitName = "基准单位";
    PeriodEndBeginYear = 2024;
    PeriodEndBeginMonth = 1;
    RangeStartYear = RangeEndYear = PeriodEndYear = 2024;
    RangeStartMonth = RangeEndMonth = PeriodEndMonth = 12;
    PeriodEndYearText = "2024";
    PeriodEndMonthText = "12";
    ReportDefPath = (dir / "报表定义_帐套1.xlsx").string();
    writeReport(d, ReportDefPath);

    std::vector<double> totalMs;
    Host host;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = Clock::now();
        if (ProcessPeriodEndMonth(host, {}) == MonthOutcome::RolledBack) {
            std::fprintf(stderr, "bench_period_end: the month failed\n");
            for (const auto& e : host.errors) std::fprintf(stderr, "%s\n", e.c_str());
            return 1;
        }
        totalMs.push_back(msSince(t0));
    }
    const long long autoLines =
        static_cast<long long>(d.scalar("select count(*) from pzGL where IsAuto <> 0").asInteger());
    const long long vouchers = static_cast<long long>(
        d.scalar("select count(distinct pzh) from pzGL where IsAuto <> 0").asInteger());

    // The floor: the month read once into the engine, the report's formulas, the next
    // year's rows read.
    std::vector<double> floorMs;
    const std::vector<std::string> list = formulas(d);
    for (int r = 0; r < runs; ++r) {
        FormulaEngine engine;
        FormulaContext c;
        c.DbName = PeriodEndDbName;
        c.ReportYear = 2024;
        c.ReportMonth = 12;
        c.RangeLastMonth = 12;
        c.SetStartYear = 2024;
        c.SetStartMonth = 1;
        c.MonetaryAccounts = MonetaryAccounts;
        const auto t0 = Clock::now();
        engine.Prepare(c);
        for (const std::string& f : list) {
            std::string value, error;
            engine.EvalFormula(f, value, error);
        }
        d.query("select * from NC6", {"2024"});
        floorMs.push_back(msSince(t0));
    }
    const int differences = checkNextYear(d);
    db::Database::closeAll();

    const double total = median(totalMs), floor = median(floorMs);
    std::printf("December 2024 of %s: %lld automatic lines in %lld vouchers, %zu error lines%s%s\n",
                source.filename().c_str(), autoLines, vouchers, host.errors.size(),
                host.errors.empty() ? "" : ": ", host.errors.empty() ? "" : host.errors[0].c_str());
    std::printf("period end of the month      median %8.1f ms  (min %.1f)  target 2000 ms\n", total,
                *std::min_element(totalMs.begin(), totalMs.end()));
    std::printf("floor: read, report, openings median %8.1f ms  ratio %.2f\n", floor,
                total / floor);
    return differences == 0 ? 0 : 2;
}
