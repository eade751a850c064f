// The report templates of the twenty accounting systems, each on a set of its own chart:
// every report formula passes the syntax check and names only codes of the chart; on a set
// with opening balances on every balance-sheet account (one part of each under an
// auxiliary subject with the opposite sign, so every account split by sign must be split
// both ways), a month of vouchers touching every account and the closing entries (income
// leaves debited, expenses leave credited, as the carry-forward rules make them), no cell
// shows "(公式错误)" or "?", the balance sheet balances in both columns, the income
// statement's result is the net credit of the surplus accounts for the month and the
// year, and the cash flow's net increase is the change of the monetary balances; in a set
// started after January the cash flow's closing cash is the cash the books hold, in the
// year column too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "EngineFixture.h"
#include "core/TemplateData.h"
#include "platform/text/Number.h"
#include "reports/ReportTemplates.h"
#include "reports/ReportWorkbooks.h"
#include "testsupport/TemplateChart.h"

namespace {

// Reads the file byte for byte, so line ends reach the parser as they are stored. A file that
// can't be opened gives an empty string rather than an error here; what follows is up to the
// parser and the assertion around it.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An unset and an empty variable both mean the current directory, so the tests run from the source
// root without any setting.
std::string sourceDir() {
    const char* s = std::getenv("KORVEL_SOURCE_DIR");
    return s && *s ? s : ".";
}

// Loaded on the first call and shared by the tests of this process. A load error is therefore
// reported once, as a failure of whichever test calls first, and later callers get the data as
// that load left it. Callers get a const reference, so a test that wants to alter an account has
// to copy it.
const tpl::TemplateData& templateData() {
    static tpl::TemplateData data = [] {
        tpl::TemplateData d;
        std::string error;
        if (!tpl::LoadTemplateData(sourceDir() + "/data/templates", d, error))
            ADD_FAILURE() << error;
        return d;
    }();
    return data;
}

// The shipped systems, in the order of their list. Named here rather than read from the
// data folder: the test runner lists the cases where the folder cannot be found, and a
// list read from it there would leave every case out.
const int kSystems[] = {51, 1, 55, 41, 6, 7, 31, 9, 10, 14, 12, 16, 18, 19, 27, 24, 25, 28, 20, 22};
// Those whose statements hold a cash-flow statement.
const int kCashFlowSystems[] = {51, 1, 41, 6, 10, 14, 12, 16, 18, 19, 20};

// An empty cell counts as 0, because the scan leaves a cell empty when its formula gives "0". Text
// that is no number becomes NaN, and since comparisons with NaN are false, EXPECT_NEAR and
// EXPECT_GT on such a figure fail instead of taking it for zero.
double numberOf(const std::string& text) {
    if (text.empty()) return 0;
    const auto v = num::parse(text);
    return v ? *v : std::nan("");
}

// The figures of a filled report's tagged cells, by tag and period.
using Tagged = std::map<std::string, std::map<rpt::Period, double>>;
// Joins the two views of a template: the layout knows the tag, period and position of a cell, the
// filled workbook its value. Both must come from the same template, or the positions point at
// other cells. Should two cells carry the same tag and period, the later one in layout order wins.
Tagged taggedFigures(const std::vector<rpt::Cell>& cells, wb::Workbook& filled) {
    Tagged tagged;
    for (const rpt::Cell& c : cells)
        if (!c.tag.empty())
            tagged[c.tag][c.period] = numberOf(filled.sheet(c.sheet).value(c.row, c.col));
    return tagged;
}

// Books a set by rule for the system given as parameter, fills that system's template on it, and
// offers sums taken straight from the vouchers to compare the report with. The usual order is
// book(), then fillMarch(), then taggedFigures(). SysDataDir is global, so its old value waits in
// saved_ and TearDown puts it back; otherwise later tests would look in this test's folder.
class SystemTemplate : public AccountSetTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        saved_ = SysDataDir;
        SysDataDir = dir_.string() + "/";
    }
    void TearDown() override {
        SysDataDir = saved_;
        AccountSetTest::TearDown();
    }

    // What book() leaves for the checks. The leaves are copies whose lb may have been changed to 5
    // for cost accounts closed with the expenses, so they can differ from the template data.
    struct Booked {
        std::vector<tpl::TemplateAccount> leaves;
        std::vector<std::string> monetary;  // every hb code (for the context)
    };

    // One voucher of two lines (debit, credit) of an amount.
    void post(int month, int& pzh, const std::string& debit, const std::string& credit,
              double amount) {
        // The counter belongs to the caller and is raised before use, so each call gets a new
        // voucher number within the month, and the closing vouchers written by hand in book() can
        // go on from it.
        ++pzh;
        line({.year = 2024, .month = month, .pzh = pzh, .xh = 1, .kjdm = debit, .jfJE = amount});
        line({.year = 2024, .month = month, .pzh = pzh, .xh = 2, .kjdm = credit, .dfJE = amount});
    }

    // Tpl's report of March 2024 filled as period end fills it, on the set of system Zdbh started
    // in StartMonth 2024 whose cash accounts are Monetary, into Filled.
    void fillMarch(const rpt::Template& tpl, int zdbh, int startMonth,
                   const std::vector<std::string>& monetary,
                   std::unique_ptr<wb::Workbook>& filled) {
        // The ASSERTs below only leave this function, not the test that calls it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE; without that they would go on with a null workbook.
        const std::string source = temp_.file("bbdy.xlsx"), report = temp_.file("report.xlsx");
        rpt::BuildTemplateWorkbook(tpl)->saveAs(source);
        FormulaEngine engine;
        FormulaContext context;
        context.DbName = "cw001.mdb";
        context.UnitName = "测试单位";
        context.ReportYear = 2024;
        context.ReportMonth = 3;
        context.RangeFirstMonth = 1;
        context.RangeLastMonth = 3;
        context.SetStartYear = 2024;
        context.SetStartMonth = startMonth;
        context.MonetaryAccounts = monetary;
        context.SystemKind = zdbh == 41 ? 1 : 0;
        ASSERT_TRUE(engine.Prepare(context));
        std::string error;
        ASSERT_EQ(FillReportCopy(engine, source, report, ScanSheets::All, nullptr, error),
                  ReportCopyResult::Done)
            << error;
        // Opened again from disk, so the checks see what was saved.
        filled = wb::Workbook::open(report);
    }

    // The chart, the opening balances, two months of vouchers and their closing entries.
    Booked book(int zdbh, const std::vector<std::string>& surplusCodes,
                const std::map<std::string, std::string>& closedInto = {},
                const std::vector<std::string>& closedCosts = {}) {
        // The list must not be empty. Closing entries go to a leaf under its first code, while
        // isSurplus() covers the accounts under any of its codes.
        const std::string& surplusCode = surplusCodes.front();
        auto isSurplus = [&](const std::string& code) {
            // rfind with position 0 matches only at the start, so this is a prefix test: the code
            // 3103 covers 3103 itself and 310301, but not 13103.
            return std::any_of(surplusCodes.begin(), surplusCodes.end(),
                               [&](const std::string& s) { return code.rfind(s, 0) == 0; });
        };
        Booked b;
        std::string error;
        EXPECT_GT(BookTemplateChart(d_, zdbh, error), 0) << error;
        const int64_t subject = this->subject(1, "对方单位");
        const auto& chart = templateData().accounts.at(zdbh);
        // Taken by value because lb may be rewritten below, while the chart itself is shared by
        // all tests.
        for (auto a : chart) {
            // Noted before the test for leaves, so monetary also holds parent accounts marked hb.
            // moneyChange() relies on exact codes for that reason.
            if (a.hb) b.monetary.push_back(a.dm);
            // A cost account closed with the expenses counts as one.
            for (const std::string& c : closedCosts)
                if (a.dm.rfind(c, 0) == 0) a.lb = 5;
            if (a.mj) b.leaves.push_back(a);
        }
        // Gives the first leaf in chart order whose code starts with the given one; a code that is
        // a leaf finds itself if no longer one stands before it. An empty string means there is
        // none.
        auto leafUnder = [&](const std::string& code) -> std::string {
            for (const auto& a : b.leaves)
                if (a.dm.rfind(code, 0) == 0) return a.dm;
            return std::string();
        };
        const std::string surplus = leafUnder(surplusCode);
        EXPECT_FALSE(surplus.empty()) << "no leaf under " << surplusCode;
        std::vector<std::string> money;
        for (const auto& a : b.leaves)
            if (a.hb) money.push_back(a.dm);
        EXPECT_GE(money.size(), 2u);
        // Cash is the counter side of nearly every ordinary voucher below. Bank gets its opening
        // balance and the monthly transfer, nothing else.
        const std::string cash = money[0], bank = money[1];
        std::string plug, budgetMoney, budgetBalance;
        for (const auto& a : b.leaves) {
            // The account that makes the opening balances even. It must not be the surplus leaf,
            // and with lb 2 it is sure to be among the openings written below, so the difference
            // does get booked.
            if (plug.empty() && a.lb == 2 && a.fx == 1 && a.dm != surplus) plug = a.dm;
            if (budgetMoney.empty() && a.lb == 12 && a.fx == 0) budgetMoney = a.dm;
            if (budgetBalance.empty() && a.lb == 12 && a.fx == 1) budgetBalance = a.dm;
        }
        EXPECT_FALSE(plug.empty());

        db::Transaction t(d_);
        // Openings of every balance-sheet account (one row per account and subject): a part
        // on its own side and a smaller part with the opposite sign under a subject; the
        // capital takes the difference.
        std::vector<std::pair<std::string, double>> own;
        // Totals of the openings by the side of their account, both parts included.
        double debitSide = 0, creditSide = 0;
        int i = 0;
        for (const auto& a : b.leaves) {
            if (!(a.lb <= 2 || a.lb == 4)) continue;
            ++i;
            // Every account gets its own amounts, so one that is missing from a statement or
            // stands on the wrong side shifts the total. The first gets 1010 and -101, net 909;
            // the second 1020 and -102, net 918.
            const double amount = 1000 + 10 * i, other = -(100 + i);
            // The part without a subject is only collected here, because the amount of the
            // balancing account is known once all accounts are added up. The subject's part can be
            // written at once.
            own.push_back({a.dm, amount});
            opening({.kjdm = a.dm, .fzdm1 = subject, .ncJE = other, .JE = other});
            (a.fx == 0 ? debitSide : creditSide) += amount + other;
        }
        // Example with two debit accounts and the balancing one third: the debit side is 909 + 918
        // = 1827, the credit side 1030 - 103 = 927. The balancing account's own part grows by 900
        // to 1930, and with its -103 the credit side is 1827 too.
        for (auto& [code, amount] : own) {
            if (code == plug) amount += debitSide - creditSide;
            opening({.kjdm = code, .ncJE = amount, .JE = amount});
        }

        // Two months, so that the month column (March) and the year column (February and March)
        // must show different figures. A formula that takes the wrong period would otherwise pass.
        for (int month = 2; month <= 3; ++month) {
            int pzh = 0;
            double income = 0, expense = 0;
            std::vector<std::pair<std::string, double>> incomes, expenses;
            int k = 0;
            for (const auto& a : b.leaves) {
                // k counts monetary leaves too, as it is raised before they are skipped. An
                // account thus keeps its place in both months, and its March amount is one more
                // than its February amount: 55 and 56 for the first leaf.
                const double amount = 50 + 3 * (++k) + month;
                if (a.hb) continue;
                // Every voucher here has a monetary or budget money account on its other side, so
                // the cash flow statement has to account for each ordinary movement. Values of lb
                // without a case get no voucher of their own.
                switch (a.lb) {
                    case 3:  // income, received in cash
                        post(month, pzh, cash, a.dm, amount);
                        incomes.push_back({a.dm, amount});
                        income += amount;
                        break;
                    case 5:  // expenses, paid in cash
                        post(month, pzh, a.dm, cash, amount);
                        expenses.push_back({a.dm, amount});
                        expense += amount;
                        break;
                    // Moves the account on its own side: a debit account is paid for from cash, a
                    // credit account brings cash in.
                    case 0:
                    case 4:
                        if (a.fx == 0)
                            post(month, pzh, a.dm, cash, amount);
                        else
                            post(month, pzh, cash, a.dm, amount);
                        break;
                    case 1:
                    case 2:
                        // The surplus accounts get closing entries only. A direct voucher would
                        // raise their net credit without passing through income or expenses, and
                        // the income statement's result could no longer equal it.
                        if (!isSurplus(a.dm)) post(month, pzh, cash, a.dm, amount);
                        break;
                    case 13:  // budget income and expenses, on the budget's own money
                        if (!budgetMoney.empty()) post(month, pzh, budgetMoney, a.dm, amount);
                        break;
                    case 15:
                        if (!budgetMoney.empty()) post(month, pzh, a.dm, budgetMoney, amount);
                        break;
                }
            }
            // The transfer adds 77 to one monetary account and takes 77 from another, so the net
            // change of cash stays the same. A cash flow formula that counted only one of the two
            // lines would be off by 77.
            post(month, pzh, bank, cash, 77);  // money from one monetary account to another
            // Accounts closed elsewhere than into the surplus.
            for (auto* list : {&incomes, &expenses})
                for (auto it = list->begin(); it != list->end();) {
                    // closedInto maps a code prefix to the account that takes the closing instead
                    // of the surplus. Such an account is closed by a voucher of its own, its
                    // amount leaves the month's total, and its entry leaves the list, so the
                    // general closing vouchers neither close it twice nor carry its amount to the
                    // surplus.
                    const auto into = std::find_if(
                        closedInto.begin(), closedInto.end(),
                        [&](const auto& c) { return it->first.rfind(c.first, 0) == 0; });
                    if (into == closedInto.end()) {
                        // The iterator moves on here only for entries that stay; for the others
                        // erase() returns the next one. An increment in the loop head would skip
                        // the entry after each erased one.
                        ++it;
                        continue;
                    }
                    const std::string target = leafUnder(into->second);
                    if (list == &incomes) {
                        post(month, pzh, it->first, target, it->second);
                        income -= it->second;
                    } else {
                        post(month, pzh, target, it->first, it->second);
                        expense -= it->second;
                    }
                    it = list->erase(it);
                }
            // Closing: income leaves debited, expenses leave credited.
            ++pzh;
            // The income voucher debits every income account left in the list and credits the
            // surplus once with their total. As income was reduced along with the list, the two
            // sides agree. The expense voucher after it mirrors this, so the surplus ends the
            // month with a net credit of income minus expense.
            int xh = 0;
            for (const auto& [code, amount] : incomes)
                line({.year = 2024,
                      .month = month,
                      .pzh = pzh,
                      .xh = ++xh,
                      .kjdm = code,
                      .jfJE = amount});
            line({.year = 2024,
                  .month = month,
                  .pzh = pzh,
                  .xh = ++xh,
                  .kjdm = surplus,
                  .dfJE = income});
            ++pzh;
            xh = 0;
            line({.year = 2024,
                  .month = month,
                  .pzh = pzh,
                  .xh = ++xh,
                  .kjdm = surplus,
                  .jfJE = expense});
            for (const auto& [code, amount] : expenses)
                line({.year = 2024,
                      .month = month,
                      .pzh = pzh,
                      .xh = ++xh,
                      .kjdm = code,
                      .dfJE = amount});
            // The budget accounts have a closing of their own, apart from the surplus. The net is
            // read back from the vouchers just posted for this month, and its sign picks the
            // direction: a net credit is debited away, a net debit credited away, and an account
            // with no net movement gets no voucher.
            if (!budgetBalance.empty()) {
                for (const auto& a : b.leaves) {
                    if (a.lb != 13 && a.lb != 15) continue;
                    const double net = d_.scalar(
                                             "select sum(dfJE) - sum(jfJE) from pzGL where "
                                             "kjdm = ? and year = 2024 and month = ?",
                                             {a.dm, month})
                                           .asFloat();
                    if (net > 0)
                        post(month, pzh, a.dm, budgetBalance, net);
                    else if (net < 0)
                        post(month, pzh, budgetBalance, a.dm, -net);
                }
            }
        }
        t.commit();
        return b;
    }

    // The expected result of the income statement, taken from the vouchers alone: month 3 as start
    // gives the month, month 1 the year. Codes match as prefixes, so the list must not hold both
    // an account and its parent, or the child's vouchers count twice. With no vouchers at all,
    // SQL's sum is null, which coalesce turns into 0.
    double netCredit(const std::vector<std::string>& codes, int fromMonth) {
        double v = 0;
        for (const std::string& c : codes)
            v += d_.scalar(
                       "select coalesce(sum(dfJE) - sum(jfJE), 0) from pzGL where year = 2024 "
                       "and month >= ? and month <= 3 and substr(kjdm, 1, length(?)) = ?",
                       {fromMonth, c, c})
                     .asFloat();
        return v;
    }
    // Codes match exactly here, unlike in netCredit(), because the list also names parent
    // accounts. Vouchers are booked on leaves only, so a parent adds 0; a prefix match would count
    // its leaves again. The set drops repeated codes for the same reason. Debit minus credit is
    // the increase of cash.
    double moneyChange(const std::vector<std::string>& monetary, int fromMonth) {
        double v = 0;
        std::set<std::string> leaves;
        for (const std::string& c : monetary) leaves.insert(c);
        for (const std::string& c : leaves)
            v += d_.scalar(
                       "select coalesce(sum(jfJE) - sum(dfJE), 0) from pzGL where year = 2024 "
                       "and month >= ? and month <= 3 and kjdm = ?",
                       {fromMonth, c})
                     .asFloat();
        return v;
    }

    std::string saved_;
};

}  // namespace

TEST_P(SystemTemplate, FormulasNameItsChartAndTheStatementsAgree) {
    const int zdbh = GetParam();
    const std::string path = sourceDir() + "/data/reports/bbdy_zd" + std::to_string(zdbh) + ".txt";
    rpt::Template tpl;
    std::string error;
    ASSERT_TRUE(rpt::ParseTemplate(slurp(path), tpl, error)) << path << ": " << error;
    EXPECT_EQ(tpl.zdbh, zdbh);
    // book() takes the first surplus code, so an empty list has to stop the test here.
    ASSERT_FALSE(tpl.surplus.empty());
    // The system's row names the workbook the build makes of this text.
    for (const auto& s : templateData().systems) {
        if (s.zdbh == zdbh) {
            EXPECT_EQ(s.bbXls, "bbdy_zd" + std::to_string(zdbh) + ".xls");
        }
    }

    // Every report formula passes the check and names codes of the chart.
    std::set<std::string> codes;
    // Parent accounts are included: a formula may name an account that has no vouchers itself.
    for (const auto& a : templateData().accounts.at(zdbh)) codes.insert(a.dm);
    std::vector<rpt::Cell> cells;
    ASSERT_TRUE(rpt::LayOutTemplate(tpl, cells, error)) << error;
    for (const rpt::Cell& c : cells) {
        // Only text with the "?" mark is a formula of the report engine. Headings and amounts are
        // passed over, and so are the "=" sums, which are the spreadsheet's own.
        if (c.text.empty() || c.text[0] != '?') continue;
        std::string message;
        EXPECT_TRUE(CheckFormulaSyntax(NormalizeFormula(c.text.substr(1)), message))
            << c.text << ": " << message;
        for (const std::string& code : rpt::FormulaAccountCodes(c.text.substr(1)))
            EXPECT_TRUE(codes.count(code)) << "sheet " << c.sheet << " row " << c.row << ": "
                                           << code << " is not an account of system " << zdbh;
    }
    for (const std::string& code : tpl.surplus) EXPECT_TRUE(codes.count(code)) << code;

    // The statements on a set of the system.
    const Booked booked = book(zdbh, tpl.surplus, tpl.closedInto, tpl.closedCosts);
    std::unique_ptr<wb::Workbook> filled;
    // Started in January, so the year column covers every voucher of the set, and the openings are
    // those of the year.
    ASSERT_NO_FATAL_FAILURE(fillMarch(tpl, zdbh, 1, booked.monetary, filled));
    ASSERT_EQ(filled->sheetCount(), int(tpl.sheets.size()));
    for (int s = 1; s <= filled->sheetCount(); ++s) {
        wb::Worksheet& sheet = filled->sheet(s);
        for (int r = 1; r <= sheet.usedRowCount(); ++r)
            for (int c = 1; c <= sheet.usedColumnCount(); ++c) {
                // An empty result means the cell holds an error value, as a broken "=" sum would
                // leave. The ASSERT has to come first because the checks below read the value.
                const auto v = sheet.tryValue(r, c);
                ASSERT_TRUE(v) << "an error value at sheet " << s << " " << wb::cellAddress(r, c);
                std::string formula;
                // Text that still reads as a formula means the scan did not fill this cell.
                EXPECT_FALSE(ReportFormulaOf(*v, formula))
                    << "sheet " << s << " " << wb::cellAddress(r, c) << ": " << *v;
                EXPECT_NE(*v, "(公式错误)") << "sheet " << s << " " << wb::cellAddress(r, c);
            }
    }

    // The tagged lines.
    Tagged tagged = taggedFigures(cells, *filled);
    ASSERT_TRUE(tagged.count("assets") && tagged.count("claims")) << "no balance sheet totals";
    for (rpt::Period p : {rpt::Period::End, rpt::Period::Start}) {
        ASSERT_TRUE(tagged["assets"].count(p));
        EXPECT_NEAR(tagged["assets"][p], tagged["claims"][p], 0.005)
            << "balance sheet, " << (p == rpt::Period::End ? "end" : "start");
        // Two columns that stayed empty would both read as 0 and count as balanced; this rules
        // that out.
        EXPECT_GT(tagged["assets"][p], 0);
    }
    ASSERT_TRUE(tagged.count("result")) << "no income statement result";
    EXPECT_NEAR(tagged["result"][rpt::Period::Month], netCredit(tpl.surplus, 3), 0.005);
    EXPECT_NEAR(tagged["result"][rpt::Period::Year], netCredit(tpl.surplus, 1), 0.005);
    // Guards the two comparisons above in the same way: with a result of 0, an empty cell would
    // agree with the vouchers.
    EXPECT_NE(netCredit(tpl.surplus, 3), 0);
    // Not every system has a cash flow statement. That none of them loses its statement unnoticed
    // is checked by EveryShippedSystemIsChecked.
    if (tagged.count("cashnet")) {
        EXPECT_NEAR(tagged["cashnet"][rpt::Period::Month], moneyChange(booked.monetary, 3), 0.005);
        EXPECT_NEAR(tagged["cashnet"][rpt::Period::Year], moneyChange(booked.monetary, 1), 0.005);
    }
}

// The same books as a set started in March that brought January and February in as
// accumulations of its opening balances: February's vouchers become the cumulative debits
// and credits of the March opening rows, and the year's cash flows come from March's
// vouchers alone. The year column still ends at the cash the books hold.
class SystemCashFlow : public SystemTemplate {};

// Books the same two months as the other test, then rewrites February from vouchers into opening
// accumulations. The test of the base fixture is not run again for this class; only this one is.
TEST_P(SystemCashFlow, AFirstYearStartedAfterJanuaryEndsAtTheCash) {
    const int zdbh = GetParam();
    const std::string path = sourceDir() + "/data/reports/bbdy_zd" + std::to_string(zdbh) + ".txt";
    rpt::Template tpl;
    std::string error;
    ASSERT_TRUE(rpt::ParseTemplate(slurp(path), tpl, error)) << path << ": " << error;
    std::vector<rpt::Cell> cells;
    ASSERT_TRUE(rpt::LayOutTemplate(tpl, cells, error)) << error;

    const Booked booked = book(zdbh, tpl.surplus, tpl.closedInto, tpl.closedCosts);
    {
        db::Transaction t(d_);
        for (const auto& a : booked.leaves) {
            auto february = d_.query(
                "select coalesce(sum(jfJE), 0) as d, coalesce(sum(dfJE), 0) as c from pzGL "
                "where year = 2024 and month = 2 and kjdm = ?",
                {a.dm});
            const double debit = february->FieldByName("d").AsFloat(),
                         credit = february->FieldByName("c").AsFloat();
            // Accounts that February did not touch keep their opening rows as they are, apart from
            // the month set below.
            if (debit == 0 && credit == 0) continue;
            // Balances are kept on the account's own side, so a credit account grows by credit
            // minus debit.
            const double net = a.fx == 0 ? debit - credit : credit - debit;
            // Income and expense accounts got no opening in book(), and the update below would
            // find no row of theirs to change. They get one first.
            if (d_.scalar("select count(*) from yeGL where kjdm = ? and fzdm1 = 0", {a.dm})
                    .asInteger() == 0)
                opening({.kjdm = a.dm});
            // ncJE stays the balance at the start of the year, while JE becomes the balance at the
            // start of March. An account opened at 1050 with 67 booked on its own side in February
            // keeps ncJE 1050 and gets JE 1117. The subject's rows stay untouched, since the
            // update takes only rows without one.
            d_.exec(
                "update yeGL set jfjeLJ = ?, dfjeLJ = ?, JE = ncJE + ? where kjdm = ? and "
                "fzdm1 = 0",
                {debit, credit, net, a.dm});
        }
        d_.exec("update yeGL set month = 3");
        // Must come after the loop, which still sums these vouchers. Left in place, February would
        // count twice, once as accumulation and once as vouchers.
        d_.exec("delete from pzGL where month = 2");
        t.commit();
    }
    // The cash by hand: every monetary account is a debit-side one.
    double start = 0, end = 0, yearStart = 0;
    for (const auto& a : booked.leaves) {
        if (!a.hb) continue;
        // The sums below add debits and subtract credits, which gives the balance of a debit-side
        // account only.
        ASSERT_EQ(a.fx, 0) << a.dm;
        yearStart +=
            d_.scalar("select coalesce(sum(ncJE), 0) from yeGL where kjdm = ?", {a.dm}).asFloat();
        // Cash at the start of March: the opening of the year plus what February accumulated. Rows
        // with and without a subject are added together.
        start +=
            d_.scalar("select coalesce(sum(ncJE + jfjeLJ - dfjeLJ), 0) from yeGL where kjdm = ?",
                      {a.dm})
                .asFloat();
        end += d_.scalar(
                     "select coalesce(sum(jfJE - dfJE), 0) from pzGL where year = 2024 and "
                     "kjdm = ?",
                     {a.dm})
                   .asFloat();
    }
    end += start;
    // If February left cash unchanged, both starting points would give the same closing figure,
    // and a year column that begins at the wrong one would pass.
    ASSERT_GT(std::abs(start - yearStart), 1) << "February moved no cash";

    std::unique_ptr<wb::Workbook> filled;
    ASSERT_NO_FATAL_FAILURE(fillMarch(tpl, zdbh, 3, booked.monetary, filled));
    Tagged tagged = taggedFigures(cells, *filled);
    ASSERT_TRUE(tagged.count("cashend")) << "no closing cash line";
    for (rpt::Period p : {rpt::Period::Month, rpt::Period::Year}) {
        SCOPED_TRACE(p == rpt::Period::Month ? "month" : "year");
        // Both columns are compared with March alone, because the February vouchers are gone and
        // only vouchers can be split into kinds of cash flow.
        EXPECT_NEAR(tagged["cashnet"][p], moneyChange(booked.monetary, 3), 0.005);
        // The year column must not start from the opening of the year: the cash flows of March
        // added to that would miss February's movement.
        EXPECT_NEAR(tagged["cashend"][p], end, 0.005);
    }
}

// Named by system number, so a failing case reads as System51 rather than by its place in the
// list.
INSTANTIATE_TEST_SUITE_P(EverySystem, SystemTemplate, ::testing::ValuesIn(kSystems),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "System" + std::to_string(info.param);
                         });
INSTANTIATE_TEST_SUITE_P(EverySystem, SystemCashFlow, ::testing::ValuesIn(kCashFlowSystems),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "System" + std::to_string(info.param);
                         });

// Ties the two fixed lists above to the shipped data, order included. A system added to the data,
// or a cash flow statement added or dropped, fails here until the lists follow; otherwise the
// suites would just not cover it.
TEST(ReportTemplateText, EveryShippedSystemIsChecked) {
    std::vector<int> shipped, cashFlows;
    for (const auto& s : templateData().systems) {
        shipped.push_back(s.zdbh);
        const std::string path =
            sourceDir() + "/data/reports/bbdy_zd" + std::to_string(s.zdbh) + ".txt";
        rpt::Template tpl;
        std::vector<rpt::Cell> cells;
        std::string error;
        ASSERT_TRUE(rpt::ParseTemplate(slurp(path), tpl, error)) << path << ": " << error;
        ASSERT_TRUE(rpt::LayOutTemplate(tpl, cells, error)) << error;
        // A system counts as having a cash flow statement when some cell of its layout carries the
        // cashnet tag, the same tag the statement checks look for.
        if (std::any_of(cells.begin(), cells.end(),
                        [](const rpt::Cell& c) { return c.tag == "cashnet"; }))
            cashFlows.push_back(s.zdbh);
    }
    EXPECT_EQ(shipped, std::vector<int>(std::begin(kSystems), std::end(kSystems)));
    EXPECT_EQ(cashFlows,
              std::vector<int>(std::begin(kCashFlowSystems), std::end(kCashFlowSystems)));
}

// A bare code reads a balance, item 6 at the end and item 1 at the start; ">" adds 100 to the item
// and "<" adds 300, so "1122>" at the end becomes 106. The letters c and d take the credits and
// debits of the month or the year, and are refused for balance columns.
TEST(ReportTemplateText, ExpressionsBecomeTheFormulasOfEachPeriod) {
    // The year form of b works back from the closing balance: item 6 less item 34 plus item 35,
    // the debits and credits of the report range. With a balance of 1000, debits of 300 and
    // credits of 100, that gives 800, the balance before the range. A minus before the term turns
    // all three signs, as the case "1002-b1001" shows.
    struct Case {
        const char* expression;
        rpt::Period period;
        const char* formula;  // nullptr: refused
    } cases[] = {
        {"1001+1002-1602", rpt::Period::End, "cw(1001,6)+cw(1002,6)-cw(1602,6)"},
        {"1001+1002-1602", rpt::Period::Start, "cw(1001,1)+cw(1002,1)-cw(1602,1)"},
        {"1122> + 2203<", rpt::Period::End, "cw(1122,106)+cw(2203,306)"},
        {"1122>", rpt::Period::Start, "cw(1122,101)"},
        {"-4201", rpt::Period::End, "-cw(4201,6)"},
        {"c5001+c5051-d5401", rpt::Period::Month, "cw(5001,3)+cw(5051,3)-cw(5401,2)"},
        {"c5001-d5401", rpt::Period::Year, "cw(5001,5)-cw(5401,4)"},
        {"o1001+o1002", rpt::Period::Month, "cw(1001,13)+cw(1002,13)"},
        {"o1001", rpt::Period::Year, "cw(1001,1)"},
        {"b1001+b1002", rpt::Period::Month, "cw(1001,13)+cw(1002,13)"},
        {"b1001+b1002", rpt::Period::Year,
         "cw(1001,6)-cw(1001,34)+cw(1001,35)+cw(1002,6)-cw(1002,34)+cw(1002,35)"},
        {"1002-b1001", rpt::Period::Year, "cw(1002,6)-cw(1001,6)+cw(1001,34)-cw(1001,35)"},
        {"-inrest", rpt::Period::Month, "-本年本月流入()+本年本月流入()"},
        {"in(5001,1122)-out()", rpt::Period::Month, "本年本月流入(5001,1122)-本年本月流出()"},
        {"in(5001)", rpt::Period::Year, "本年累计流入(5001)"},
        {"c5001", rpt::Period::End, nullptr},
        {"in(5001)", rpt::Period::Start, nullptr},
        {"b1001", rpt::Period::End, nullptr},
        {"b1001", rpt::Period::Start, nullptr},
        {"b1001>", rpt::Period::Year, nullptr},
        {"#1+#2", rpt::Period::End, nullptr},
        {"1001 1002", rpt::Period::End, nullptr},
        {"d1122>", rpt::Period::Month, nullptr},
        {"in(1001;1002)", rpt::Period::Month, nullptr},
        {"x1001", rpt::Period::End, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        std::string formula, error;
        const bool ok = rpt::AmountFormula(c.expression, c.period, formula, error);
        // A refused expression is judged by the return value alone; the wording of the error is
        // left open.
        EXPECT_EQ(ok, c.formula != nullptr) << formula;
        if (c.formula) {
            EXPECT_EQ(formula, c.formula);
        }
    }
    // The codes come back in the order they stand, repeats included (5001 twice). The item number
    // of cw() is not taken for an account, and an empty argument is passed over.
    EXPECT_EQ(rpt::FormulaAccountCodes("cw(1001,6)+本年累计流入(5001,,1122)-科目流动(3103,5001)"),
              (std::vector<std::string>{"1001", "5001", "1122", "3103", "5001"}));
}

// The left side takes columns A to D and the right side E to H, with the headings in row 4 and the
// lines from row 5. The amounts of each side therefore stand in its third and fourth columns.
TEST(ReportTemplateText, TotalsReferToTheLinesOfTheirColumn) {
    const char* text =
        "system 99 测试\n"
        "surplus 3103\n"
        "sheet 表\n"
        "code 测01表\n"
        "side 资产 | 行次 | 期末=end | 年初=start\n"
        "side 负债 | 行次 | 期末=end | 年初=start\n"
        "row 流动资产： || 流动负债：\n"
        "row 货币资金 | 1 | 1001 || 借款 | 3 | 2001\n"
        "row 存货 | 2 | 1405 || 合计 | 4 | #3-#1 !claims\n"
        "row 合计 | 5 | #1+#2 !assets\n"
        "note 注：测试。\n";
    rpt::Template tpl;
    std::string error;
    ASSERT_TRUE(rpt::ParseTemplate(text, tpl, error)) << error;
    std::vector<rpt::Cell> cells;
    ASSERT_TRUE(rpt::LayOutTemplate(tpl, cells, error)) << error;
    // Keyed by address; an address the layout did not produce reads as an empty string, so its
    // comparison fails rather than throws.
    std::map<std::string, std::string> at;
    for (const auto& c : cells) at[wb::cellAddress(c.row, c.col)] = c.text;
    EXPECT_EQ(at["A1"], "表");
    EXPECT_EQ(at["H2"], "测01表");
    EXPECT_EQ(at["A3"], "?单位2()");
    EXPECT_EQ(at["D3"], "?年月()");
    EXPECT_EQ(at["H3"], "单位：元");
    EXPECT_EQ(at["C4"], "期末");
    EXPECT_EQ(at["C6"], "?cw(1001,6)");
    EXPECT_EQ(at["D6"], "?cw(1001,1)");
    EXPECT_EQ(at["G7"], "=G6-C6");
    EXPECT_EQ(at["H7"], "=H6-D6");
    EXPECT_EQ(at["C8"], "=C6+C7");
    EXPECT_EQ(at["A10"], "注：测试。");

    for (const char* bad : {"row 合计 | 9 | #1+#8\n", "row 合计 | 9 | #1+1001\n",
                            "row 甲 | 1 | 1001\nrow 乙 | 1 | 1002\n"}) {
        SCOPED_TRACE(bad);
        rpt::Template t;
        ASSERT_TRUE(rpt::ParseTemplate(
            std::string("system 9 x\nsurplus 1\nsheet s\nside a | b | c=end\n") + bad, t, error));
        EXPECT_FALSE(rpt::LayOutTemplate(t, cells, error));
    }
    // These fail already in parsing: a sheet with no system, a row outside a sheet or a side, an
    // unknown period word, and a line of no known kind.
    for (const char* bad : {"sheet s\n", "system 9 x\nrow a\n", "system 9 x\nsheet s\nrow a\n",
                            "system 9 x\nsheet s\nside a | b | c=later\n",
                            "system 9 x\nsheet s\nside a | b | c=end\nwhat\n"}) {
        SCOPED_TRACE(bad);
        rpt::Template t;
        EXPECT_FALSE(rpt::ParseTemplate(bad, t, error));
    }
}

namespace {

// The demonstration's set: the chart of 小企业会计准则 with the attributes and auxiliary
// subjects its scenes give, bank and capital opening at 5,000,000 in the start month, the
// four vouchers entered there, and the closing of 5001 and 5602006 into 3103.
class DemonstrationSet : public SystemTemplate {};

}  // namespace

// A plain TEST_F, so there is no parameter to read; the system number 51 is written out wherever
// it is needed. The figures at the end can be worked out by hand from the table of lines.
TEST_F(DemonstrationSet, TheStatementsOfTheDemonstrationData) {
    std::string error;
    ASSERT_GT(BookTemplateChart(d_, 51, error), 0) << error;
    // These values agree with the sx column of the voucher lines below, which is passed on as
    // kjsx.
    for (const auto& [code, sx] : std::vector<std::pair<std::string, int>>{{"1001", 1},
                                                                           {"1002", 1},
                                                                           {"1122", 7},
                                                                           {"1221", 7},
                                                                           {"2202", 7},
                                                                           {"2241", 7},
                                                                           {"1405", 4},
                                                                           {"5001", 4}})
        d_.exec("update kjkmGL set sx = ? where dm = ?", {sx, code});
    std::map<std::string, int64_t> id;
    for (const auto& [name, bh] : std::vector<std::pair<std::string, int>>{{"现金库", 1},
                                                                           {"张三", 7},
                                                                           {"茅台酒", 3},
                                                                           {"农行湖滨支行", 1},
                                                                           {"中华烟", 3},
                                                                           {"甲公司", 7},
                                                                           {"五粮液", 3},
                                                                           {"乙公司", 7},
                                                                           {"工行鹭江分理处", 1},
                                                                           {"丙公司", 7}})
        id[name] = subject(bh, name);
    opening({.year = 2024,
             .month = 3,
             .kjdm = "1002",
             .fzdm1 = id["现金库"],
             .kjsx = 1,
             .ncJE = 5000000,
             .JE = 5000000});
    opening({.year = 2024, .month = 3, .kjdm = "3001", .ncJE = 5000000, .JE = 5000000});
    // credit decides which pair of columns, debit or credit, takes both the quantity and the
    // amount; the other pair stays 0.
    struct L {
        int pzh;
        const char* kjdm;
        const char* subject;  // "" for none
        int sx;
        bool credit;
        double qty, amount;
    };
    // Each voucher balances. The sale, for example, debits 1,000,000 + 1,008,500 and credits
    // 1,000,000 + 950,000 + 58,500, both 2,008,500. No cost of the goods sold is booked, so the
    // purchase of 1,250,000 stays in 1405 in full.
    const L lines[] = {
        {1, "1001", "现金库", 1, false, 0, 30000},
        {1, "1002", "工行鹭江分理处", 1, true, 0, 30000},
        {2, "1405", "茅台酒", 4, false, 1000, 550000},
        {2, "1405", "五粮液", 4, false, 2000, 700000},
        {2, "2202", "甲公司", 7, true, 0, 250000},
        {2, "1002", "工行鹭江分理处", 1, true, 0, 1000000},
        {3, "1122", "乙公司", 7, false, 0, 1000000},
        {3, "1122", "丙公司", 7, false, 0, 1008500},
        {3, "5001", "茅台酒", 4, true, 800, 1000000},
        {3, "5001", "五粮液", 4, true, 1000, 950000},
        {3, "2221001001", "", 0, true, 0, 58500},
        {4, "5602006", "", 0, false, 0, 5600},
        {4, "1001", "现金库", 1, true, 0, 5600},
        // Closing entries: income leaves debited, expenses leave credited.
        {5, "5001", "茅台酒", 4, false, 0, 1000000},
        {5, "5001", "五粮液", 4, false, 0, 950000},
        {5, "3103", "", 0, true, 0, 1950000},
        {6, "3103", "", 0, false, 0, 5600},
        {6, "5602006", "", 0, true, 0, 5600},
    };
    int xh = 0, last = 0;
    for (const L& l : lines) {
        // Numbers the lines within their voucher, starting again at 1 when pzh changes. The lines
        // of one voucher must therefore stand together in the table.
        xh = l.pzh == last ? xh + 1 : 1;
        last = l.pzh;
        // Subject 0 stands for none. A name missing from the list above would also give 0, since
        // the map creates the entry.
        const int64_t fz = *l.subject ? id[l.subject] : 0;
        line({.year = 2024,
              .month = 3,
              .pzh = l.pzh,
              .xh = xh,
              .kjdm = l.kjdm,
              .fzdm1 = fz,
              .jfJE = l.credit ? 0 : l.amount,
              .dfJE = l.credit ? l.amount : 0,
              .jfSL = l.credit ? 0 : l.qty,
              .dfSL = l.credit ? l.qty : 0,
              .kjsx = l.sx});
    }

    rpt::Template tpl;
    ASSERT_TRUE(rpt::ParseTemplate(slurp(sourceDir() + "/data/reports/bbdy_zd51.txt"), tpl, error))
        << error;
    std::vector<std::string> monetary;
    for (const auto& a : templateData().accounts.at(51))
        if (a.hb) monetary.push_back(a.dm);
    std::unique_ptr<wb::Workbook> filled;
    ASSERT_NO_FATAL_FAILURE(fillMarch(tpl, 51, 3, monetary, filled));
    std::vector<rpt::Cell> cells;
    ASSERT_TRUE(rpt::LayOutTemplate(tpl, cells, error));
    Tagged v = taggedFigures(cells, *filled);
    // Assets are 24,400 in 1001, 3,970,000 in 1002, 2,008,500 in 1122 and 1,250,000 in 1405.
    // Against them stand 250,000 in 2202 and 58,500 of tax, and the capital of 5,000,000 plus the
    // result of 1,950,000 - 5,600 = 1,944,400.
    EXPECT_DOUBLE_EQ(v["assets"][rpt::Period::End], 7252900);
    EXPECT_DOUBLE_EQ(v["liabilities"][rpt::Period::End], 308500);
    EXPECT_DOUBLE_EQ(v["equity"][rpt::Period::End], 6944400);
    EXPECT_DOUBLE_EQ(v["claims"][rpt::Period::End], 7252900);
    EXPECT_DOUBLE_EQ(v["assets"][rpt::Period::Start], 5000000);
    EXPECT_DOUBLE_EQ(v["result"][rpt::Period::Month], 1944400);
    // Equal to the month, because the set starts in March and its openings bring no accumulations.
    EXPECT_DOUBLE_EQ(v["result"][rpt::Period::Year], 1944400);
    // Cash falls by the 1,000,000 paid for goods and the 5,600 of expenses. The 30,000 moved from
    // 1002 to 1001 stays within the monetary accounts and must not show.
    EXPECT_DOUBLE_EQ(v["cashnet"][rpt::Period::Month], -1005600);
    EXPECT_DOUBLE_EQ(v["cashnet"][rpt::Period::Year], -1005600);
}
