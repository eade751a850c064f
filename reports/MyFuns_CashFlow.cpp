/*
 * Works out how much cash the vouchers of a period moved for a set of accounts.
 * PrepareCashFlowData brings the shared run tables up to date and notes for each row whether its
 * account is monetary; calc then splits the account list, turns CashPeriodCode into a year and
 * months, and has SumCashFlow add up the vouchers. The context and the run data must be set before
 * the prepare, and without a successful prepare the sums are 0. The monetary marks are matched to
 * rows by position, so they have to follow a row added to a table.
 */
#include "reports/MyFuns_CashFlow.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "core/MyVer.h"
#include "platform/text/Gbk.h"

namespace {

constexpr size_t kMaxTargets = 100;

}  // namespace

// Whole-number division does it: month 8 gives 7 / 3 * 3 + 1 = 7.
int QuarterFirstMonth(int month) { return (month - 1) / 3 * 3 + 1; }

// Codes 21 to 25 read the same months as 11 to 15, but from last year. INT_MIN and INT_MAX leave
// an end open. In month 8, code 14 gives months 7 to 8.
bool PeriodRowsOf(int code, int M, int S, int E, PeriodRows& rows) {
    const int q = QuarterFirstMonth(M);
    rows.lastYear = code >= 21;
    switch (code) {
        case 11:
        case 21:
            rows.firstMonth = M, rows.lastMonth = M;
            return true;
        case 12:
        case 22:
            rows.firstMonth = S, rows.lastMonth = E;
            return true;
        case 13:
        case 23:
            rows.firstMonth = INT_MIN, rows.lastMonth = M;
            return true;
        case 14:
        case 24:
            rows.firstMonth = q, rows.lastMonth = M;
            return true;
        case 15:
        case 25:
            rows.firstMonth = INT_MIN, rows.lastMonth = INT_MAX;
            return true;
        case 16:
            // The month before: May gives April, and January gives December of last year, which
            // overrides the lastYear set above.
            rows.lastYear = M == 1;
            rows.firstMonth = rows.lastMonth = M == 1 ? 12 : M - 1;
            return true;
        default:
            return false;
    }
}

void CashFlowFunctions::SetContext(const FormulaContext& c) {
    DbName = c.DbName;
    ReportYear = c.ReportYear;
    ReportMonth = c.ReportMonth;
    RangeFirstMonth = c.RangeFirstMonth;
    RangeLastMonth = c.RangeLastMonth;
    SystemKind = c.SystemKind;
    MonetaryAccounts = c.MonetaryAccounts;
}

// The static empty table gives callers a valid reference before the prepare.
const VoucherAccountTable& CashFlowFunctions::ThisYear() const {
    static const VoucherAccountTable none;
    return prepared_ ? run_->ThisYear : none;
}

const VoucherAccountTable& CashFlowFunctions::LastYear() const {
    static const VoucherAccountTable none;
    return prepared_ ? run_->LastYear : none;
}

bool CashFlowFunctions::PrepareCashFlowData() {
    FreeCashFlowData();
    // The old marks are already dropped, so a failed read leaves the object unprepared rather than
    // with stale marks.
    if (!run_ || !run_->Freshen(seen_, DbName, ReportYear, ReportMonth)) return false;
    TrimMonetaryAccounts();
    std::unordered_set<std::string> monetary;
    for (const auto& m : MonetaryAccounts) monetary.insert(gbk::asciiLower(m));
    // Pushes one flag per row in row order; SumCashFlow relies on a row and its flag having the
    // same index.
    auto mark = [&](const VoucherAccountTable& table, std::vector<char>& flags) {
        flags.clear();
        for (const VoucherAccount& r : table.rows()) flags.push_back(isMonetary(monetary, r));
    };
    mark(run_->ThisYear, monetaryThis_);
    mark(run_->LastYear, monetaryLast_);
    prepared_ = true;
    return true;
}

bool CashFlowFunctions::isMonetary(const std::unordered_set<std::string>& monetary,
                                   const VoucherAccount& row) {
    // The whole code must match, letter case aside; targets are matched by prefix instead.
    const std::string code = TrimBlanks(row.kjdm);
    return !code.empty() && monetary.count(gbk::asciiLower(code)) != 0;
}

void CashFlowFunctions::RowAdded(bool lastYear, size_t row) {
    if (!prepared_) return;
    std::unordered_set<std::string> monetary;
    for (const auto& m : MonetaryAccounts) monetary.insert(gbk::asciiLower(m));
    std::vector<char>& flags = lastYear ? monetaryLast_ : monetaryThis_;
    const VoucherAccountTable& table = lastYear ? run_->LastYear : run_->ThisYear;
    // row may equal the number of flags, which appends. The row must already be in the table,
    // since its code is read from there. Marks from that place on move up by one.
    if (row > flags.size() || row >= table.rows().size()) return;
    flags.insert(flags.begin() + long(row), isMonetary(monetary, table.rows()[row]));
}

void CashFlowFunctions::FreeCashFlowData() {
    prepared_ = false;
    monetaryThis_.clear();
    monetaryLast_.clear();
}

void CashFlowFunctions::TrimMonetaryAccounts() {
    for (size_t i = 0; i < MonetaryAccounts.size(); ++i) {
        MonetaryAccounts[i] = TrimBlanks(MonetaryAccounts[i]);
        if (MonetaryAccounts[i].empty()) {
            // The list ends at its first blank entry: 1001, blank, 1002 leaves just 1001.
            MonetaryAccounts.resize(i);
            break;
        }
    }
}

void CashFlowFunctions::SplitCashTargets(const std::string& Accounts) {
    CashTargets.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = Accounts.find(',', start);
        // Without another comma, npos - start still covers the rest of the text, so substr takes
        // all of it. An empty list gives one empty entry.
        CashTargets.push_back(Accounts.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

bool CashFlowFunctions::MatchCashAccount(MatchKind kind, const std::string& Code) const {
    const std::string code = TrimBlanks(Code);
    if (code.empty()) return false;
    if (kind == MatchKind::Monetary) {
        for (const auto& m : MonetaryAccounts) {
            if (m.empty()) break;
            if (gbk::asciiLower(m) == gbk::asciiLower(code)) return true;
        }
        return false;
    }
    for (std::string_view t : CashTargets) {
        // 1001* and 1001 mean the same, since targets are prefixes anyway.
        if (t.ends_with('*')) t.remove_suffix(1);
        if (std::string_view(code).starts_with(t)) return true;
    }
    return false;
}

double CashFlowFunctions::calc(int direction, const std::string& accounts) {
    const int code = CashPeriodCode;
    // A range of 0 to 0 counts as no range, so the two range codes give 0 at once.
    if ((code == 12 || code == 22) && RangeFirstMonth == 0 && RangeLastMonth == 0) return 0;
    SplitCashTargets(accounts);
    if (CashTargets.size() > kMaxTargets)
        throw FormulaEvalError("more than 100 accounts in a cash-flow call");
    PeriodRows period;
    if (!PeriodRowsOf(code, ReportMonth, RangeFirstMonth, RangeLastMonth, period)) return 0;
    return VerRoundTo(SumCashFlow(direction, period.lastYear ? LastYear() : ThisYear()), 2);
}

double CashFlowFunctions::SumCashFlow(int Direction, const VoucherAccountTable& data) {
    PeriodRows period;
    if (!prepared_ || !data.Loaded() ||
        !PeriodRowsOf(CashPeriodCode, ReportMonth, RangeFirstMonth, RangeLastMonth, period))
        return 0;
    // Views into CashTargets, which must stay unchanged until the sum is done.
    std::vector<std::string_view> targets;
    bool everyAccount = false;
    for (std::string_view t : CashTargets) {
        if (t.ends_with('*')) t.remove_suffix(1);
        if (t.empty()) everyAccount = true;  // an empty entry names every account
        targets.push_back(t);
    }
    auto isTarget = [&](const std::string& code) {
        if (code.empty()) return false;
        for (std::string_view t : targets)
            if (std::string_view(code).starts_with(t)) return true;
        return false;
    };
    // The marks are chosen by the table's address, so data has to be the run's own table and not a
    // copy.
    const std::vector<char>& monetary = &data == &run_->LastYear ? monetaryLast_ : monetaryThis_;
    const auto& rows = data.rows();

    // One voucher: its cash apportioned to the targets.
    auto voucherFlow = [&](size_t first, size_t last) {
        // Example: 1001 debit 100, 6001 credit 80, 2221 credit 20. With 1001 monetary and 6001 the
        // target, the inflow is 100 * 80 / 100 = 80.
        double totD = 0, totC = 0, monD = 0, monC = 0, tgtD = 0, tgtC = 0;
        bool money = false, target = false;
        for (size_t i = first; i < last; ++i) {
            const VoucherAccount& r = rows[i];
            if (!TakesPart(r, SystemKind)) continue;
            // A red amount counts on the other side.
            const double d = std::max(r.debit, 0.0) + std::max(-r.credit, 0.0);
            const double c = std::max(r.credit, 0.0) + std::max(-r.debit, 0.0);
            totD += d;
            totC += c;
            if (monetary[i]) {
                monD += d;
                monC += c;
                money = true;
            }
            if (isTarget(r.kjdm)) {
                tgtD += d;
                tgtC += c;
                target = true;
            }
        }
        // A voucher lacking a monetary row or a target row contributes nothing.
        if (!money || !target) return 0.0;
        if (Direction == 1) return totC != 0 ? monD * tgtC / totC : 0.0;
        return totD != 0 ? monC * tgtD / totD : 0.0;
    };

    auto [lo, hi] = data.Months(period.firstMonth, period.lastMonth);
    double result = 0;
    if (everyAccount) {
        for (size_t i = lo; i < hi;) {
            // The second value is the row after the voucher's last, so the walk jumps from voucher
            // to voucher.
            const size_t last = data.VoucherOf(i).second;
            result += voucherFlow(i, last);
            i = last;
        }
        return result;
    }
    // Only the vouchers that name a target can contribute; they are taken in voucher order.
    std::vector<size_t> firsts;
    for (std::string_view t : targets)
        for (size_t r : data.RowsWithPrefix(t))
            if (r >= lo && r < hi) firsts.push_back(data.VoucherOf(r).first);
    // A voucher turns up once per matching row, and again for overlapping targets such as 10 and
    // 1001; without this it would be added several times. unique drops only neighbours, hence the
    // sort first.
    std::sort(firsts.begin(), firsts.end());
    firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
    for (size_t first : firsts) result += voucherFlow(first, data.VoucherOf(first).second);
    return result;
}
