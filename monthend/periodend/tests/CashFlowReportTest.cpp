// The cash-flow statement of the month report on a set of 企业会计准则 made as a user makes
// one (the chart, the rules and the report definition copied from the system's template),
// read back from the filled workbook: its year column ends at the cash the balance sheet
// shows, also in the first year of a set started after January, whose flows cover only the
// months the books hold.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "PeriodEndFixture.h"
#include "accountsets/AccountSetCreation.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "reports/ReportTemplates.h"

namespace {

class CashFlowReport : public PeriodEndTest {
protected:
    void SetUp() override {
        PeriodEndTest::SetUp();
        loadTemplates();
        // The template the build makes of the system's text.
        std::ifstream in(sourceDir() + "/data/reports/bbdy_zd1.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        rpt::Template tpl;
        std::string error;
        ASSERT_TRUE(rpt::ParseTemplate(text.str(), tpl, error)) << error;
        rpt::BuildTemplateWorkbook(tpl)->saveAs(SysDataDir + "bbdy_zd1.xlsx");
    }

    int64_t createSet(const std::string& name, int beginMonth) {
        NewAccountSet n;
        n.name = name;
        n.beginYear = 2024;
        n.beginMonth = beginMonth;
        n.unitName = "某某有限公司";
        n.kjgs = "433333";
        n.zdbh = 1;
        n.systemEntry = "1";
        n.templateWorkbook = "bbdy_zd1.xls";
        return CreateAccountSet(n);
    }

    // The amount of the line labelled Label (its indentation aside) in the column headed
    // Heading, on the named sheet of a filled report; NaN when there is none.
    static double amount(const std::string& report, const std::string& sheetName,
                         const std::string& label, const std::string& heading) {
        auto book = wb::Workbook::open(report);
        const std::vector<std::string> names = book->sheetNames();
        const auto at = std::find(names.begin(), names.end(), sheetName);
        if (at == names.end()) return std::nan("");
        const wb::Worksheet& sheet = book->sheet(int(at - names.begin()) + 1);
        auto bare = [](std::string text) {
            while (text.rfind("　", 0) == 0) text.erase(0, std::string("　").size());
            return gbk::trim(text);
        };
        int row = 0, col = 0;
        for (int r = 1; r <= sheet.usedRowCount(); ++r)
            for (int c = 1; c <= sheet.usedColumnCount(); ++c) {
                if (!row && bare(sheet.value(r, c)) == label) row = r;
                if (!col && sheet.value(r, c) == heading) col = c;
            }
        if (!row || !col) return std::nan("");
        const std::string v = sheet.value(row, col);
        if (v.empty()) return 0;
        const auto n = num::parse(v);
        return n ? *n : std::nan("");
    }
};

struct Figures {
    double opening, increase, closing;
};

}  // namespace

TEST_F(CashFlowReport, TheYearColumnEndsAtTheCashOfTheBalanceSheet) {
    struct Opening {
        const char* kjdm;
        double ncJE, jfjeLJ, dfjeLJ, JE;
    };
    struct Voucher {
        int year, month;
        std::vector<Books::Posting> postings;
    };
    struct Run {
        int year, from, to;
    };
    struct Case {
        const char* name;
        int beginMonth, bookMonth;
        std::vector<Opening> openings;  // in the start month
        // Vouchers besides those of October to December 2024.
        std::vector<Voucher> vouchers;
        std::vector<Run> runs;
        int reportYear, reportMonth;
        Figures year, month;  // worked out by hand
        double balanceSheetCash;
    };
    // Cash on 1 January 2024: 3,000 + 480,000 + 2,000 = 485,000. January to September bring
    // in 92,180 (the receivables collected), so October opens at 577,180. October to
    // December: +56,500 sales, −30,000 wages, −45,000 a machine (the bank-to-cash 8,000
    // nets out), +100,000 a loan, −1,234.50 office costs = +80,265.50, of which December
    // +98,765.50 from 558,680: the year ends at 657,445.50.
    const std::vector<Opening> startedInOctober = {
        {"1001", 3000, 12500, 10320, 5180}, {"1002", 480000, 1250000, 1160000, 570000},
        {"1012001", 2000, 0, 0, 2000},      {"1122", 92180, 0, 92180, 0},
        {"4001", 577180, 0, 0, 577180},
    };
    const Case cases[] = {
        {"a set started in October, with January to September as accumulations",
         10,
         10,
         startedInOctober,
         {},
         {{2024, 10, 12}},
         2024,
         12,
         {577180, 80265.5, 657445.5},
         {558680, 98765.5, 657445.5},
         657445.5},
        {"a set started in January, with the receivables collected in March",
         1,
         10,
         {{"1001", 3000, 0, 0, 3000},
          {"1002", 480000, 0, 0, 480000},
          {"1012001", 2000, 0, 0, 2000},
          {"1122", 92180, 0, 0, 92180},
          {"4001", 577180, 0, 0, 577180}},
         {{2024, 3, {{"1002", 90000, 0}, {"1122", 0, 90000}}},
          {2024, 3, {{"1001", 2180, 0}, {"1122", 0, 2180}}}},
         {{2024, 10, 12}},
         2024,
         12,
         {485000, 172445.5, 657445.5},
         {558680, 98765.5, 657445.5},
         657445.5},
        {"the second year of the set started in October",
         10,
         10,
         startedInOctober,
         {{2025, 1, {{"1002", 20000, 0}, {"6001", 0, 20000}}}},
         {{2024, 10, 12}, {2025, 1, 1}},
         2025,
         1,
         {657445.5, 20000, 677445.5},
         {657445.5, 20000, 677445.5},
         677445.5},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t id = createSet("现金流量" + std::to_string(++n), c.beginMonth);
        ASSERT_GT(id, 0) << rec.lastText();
        sys().exec("update ztGL set jzMonth = ? where id = ?", {c.bookMonth, id});
        const Books books{setDb(id)};
        for (const Opening& o : c.openings)
            books.d.exec(
                "insert into yeGL (year, month, kjdm, ncJE, jfjeLJ, dfjeLJ, JE) "
                "values (2024, ?, ?, ?, ?, ?, ?)",
                {c.beginMonth, o.kjdm, o.ncJE, o.jfjeLJ, o.dfjeLJ, o.JE});
        books.voucher(2024, 10, 1, {{"1002", 56500, 0}, {"6001", 0, 56500}});
        books.voucher(2024, 10, 2, {{"2211001", 30000, 0}, {"1002", 0, 30000}});
        books.voucher(2024, 11, 1, {{"1001", 8000, 0}, {"1002", 0, 8000}});
        books.voucher(2024, 11, 2, {{"1601002", 45000, 0}, {"1002", 0, 45000}});
        books.voucher(2024, 12, 1, {{"1002", 100000, 0}, {"2001", 0, 100000}});
        books.voucher(2024, 12, 2, {{"6602005", 1234.5, 0}, {"1001", 0, 1234.5}});
        int pzh = 10;
        for (const Voucher& v : c.vouchers) books.voucher(v.year, v.month, ++pzh, v.postings);
        for (const Run& r : c.runs)
            ASSERT_EQ(r.from == r.to ? run({id}, r.year, r.from)
                                     : run({id}, r.year, r.from, r.year, r.to),
                      PeriodEndResult::Done)
                << rec.lastText();

        char stem[64];
        std::snprintf(stem, sizeof stem, "报表_帐套%lld_%04d%02d.xlsx", static_cast<long long>(id),
                      c.reportYear, c.reportMonth);
        const std::string report = ReportDir + stem;
        ASSERT_TRUE(std::filesystem::exists(report)) << report;
        const double cash = amount(report, "资产负债表", "货币资金", "期末余额");
        EXPECT_DOUBLE_EQ(cash, c.balanceSheetCash);
        for (const auto& [heading, expected] :
             {std::pair{"本年累计金额", c.year}, std::pair{"本月金额", c.month}}) {
            SCOPED_TRACE(heading);
            auto line = [&](const std::string& label) {
                return amount(report, "现金流量表", label, heading);
            };
            EXPECT_DOUBLE_EQ(line("加：期初现金及现金等价物余额"), expected.opening);
            EXPECT_DOUBLE_EQ(line("五、现金及现金等价物净增加额"), expected.increase);
            EXPECT_DOUBLE_EQ(line("六、期末现金及现金等价物余额"), expected.closing);
            EXPECT_DOUBLE_EQ(line("六、期末现金及现金等价物余额"), cash);
        }
    }
}
