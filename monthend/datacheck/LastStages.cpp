// The last stages of a set: its own posting restrictions, the business logic of cost
// transfers, the renumbering of the checked months and the newest voucher of the set.
#include <map>

#include "core/MyRenumber.h"
#include "core/VoucherNumbers.h"
#include "monthend/datacheck/DataCheck.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "vouchers/BudgetNumbers.h"

// Each stored check yields at most one finding, the first offending line in the order of
// C.Lines(), so one mistake repeated over many vouchers does not flood the log.
void RunCustomChecks(CheckContext& C) {
    auto checks = C.Db.query("select kjdm, op_limitMode, op_memo from pzCheckGL order by xh, kjdm");
    const auto& lines = C.Lines();
    for (checks->First(); !checks->Eof(); checks->Next()) {
        const std::string code = checks->AsString("kjdm");
        // An empty code would count as the beginning of every account code and apply the check to
        // the whole chart.
        if (code.empty()) continue;
        const int64_t mode = checks->FieldByName("op_limitMode").AsInteger();
        // The code covers itself and every code it begins; compared as text, so "%" or "_"
        // in a stored code stands for itself.
        for (const RangeLine& l : lines) {
            // A code of 1001 matches 1001 and 100101 but not 100, since a shorter account code
            // compares unequal. Automatic lines are exempt.
            if (l.isAuto || l.kjdm.compare(0, code.size(), code) != 0) continue;
            // Modes 0 and 1 forbid any amount on the debit or credit side, modes 2 and 3 only a
            // negative one. Any other mode finds nothing.
            const bool bad = (mode == 0 && l.jfJE != 0) || (mode == 1 && l.dfJE != 0) ||
                             (mode == 2 && l.jfJE < 0) || (mode == 3 && l.dfJE < 0);
            if (!bad) continue;
            C.Log("　　△自定义检查：" + std::to_string(l.year) + "." + std::to_string(l.month) +
                  "." + std::to_string(l.pzh) + " " + l.zy + " " + code + " " +
                  checks->AsString("op_memo"));
            break;
        }
    }
    C.Step();
}

void CheckBusinessLogic(CheckContext& C) {
    if (C.Option(ini::runparams::CheckPzLogic) == "1") return;
    std::map<std::string, int> category;
    auto chart = C.Db.query("select dm, lb from kjkmGL");
    for (chart->First(); !chart->Eof(); chart->Next())
        category[chart->AsString("dm")] = int(chart->FieldByName("lb").AsInteger());
    bool equity = false, cost = false, expense = false;
    double debit = 0, credit = 0;
    int year = 0, month = 0, pzh = 0;
    bool firstLine = true;
    for (const RangeLine& l : C.Lines()) {
        // Voucher changes are noticed only between neighbouring lines, so the lines of one voucher
        // must stand together. firstLine keeps the initial zeros from passing for a real voucher.
        const bool same = !firstLine && l.year == year && l.month == month && l.pzh == pzh;
        if (!same) {
            equity = cost = expense = false;
            debit = credit = 0;
            year = l.year, month = l.month, pzh = l.pzh;
        }
        firstLine = false;
        const auto it = category.find(l.kjdm);
        // An account that is not in the chart gets -1, which matches none of the categories below.
        const int lb = it == category.end() ? -1 : it->second;
        if (lb == 4) cost = true, credit = l.dfJE;
        if (lb == 2) equity = true, debit = l.jfJE;
        if (lb == 5) expense = true, debit = l.jfJE;
        if (!same) continue;
        // Example: a category 5 line with debit 500 followed by a category 4 line with credit 500
        // in the same voucher is reported as cost moved straight to expense.
        if ((equity || expense) && debit > 0 && cost && credit > 0)
            C.Log({"", "　△提示：" + VoucherRef(year, month, pzh) + " 号凭证可能有错：",
                   std::string("　　成本类科目直接转入") + (expense ? "费用类科目" : "权益类科目") +
                       "，请到[凭证输入]处检查。"});
    }
    C.Step();
}

void RenumberCheckedMonths(CheckContext& C) {
    for (int m = C.MonthFrom; m <= C.MonthTo; ++m) {
        try {
            if (RenumberMonthVouchers(C.DbName, C.Year, m, false)) {
                C.Log("　☆" + std::to_string(m) + "月份的凭证号已经重排。");
                // Anything the context read earlier may still carry the old voucher numbers.
                C.Forget();
            }
        } catch (const VoucherNumbersFull& full) {
            // Caught inside the loop, so a month that runs out of numbers is reported and the
            // later months are still handled, without undoing the set.
            C.Log({"", "　▲错误：" + full.Detail(), std::string("　　") + kVoucherNumberRange});
        }
        // Runs for each checked month of such a set, whether or not its vouchers were renumbered.
        if (C.SetKind == 1) NumberBudgetVouchersOfMonthIn(C.Db, C.Year, m);
    }
    C.Step();
}

void ReportLastVoucher(CheckContext& C) {
    auto rs = C.Db.query(
        "select year, month, pzh from pzGL ORDER BY year DESC, month DESC, pzh DESC LIMIT 1");
    // A set without vouchers logs nothing but still takes its progress step.
    if (!rs->Eof())
        C.Log({"", "　☆本账套中年、月、凭证号最大的凭证是: " +
                       VoucherRef(int(rs->FieldByName("year").AsInteger()),
                                  int(rs->FieldByName("month").AsInteger()),
                                  int(rs->FieldByName("pzh").AsInteger()))});
    C.Step();
}
