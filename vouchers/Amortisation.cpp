/*
 * Turns the amortisation and accrual items due in a month into vouchers in pzGL. The count of due
 * vouchers feeds the text that proposes a range of numbers, and both count and first number come
 * back to the generating step, which reads the due items again. There the due vouchers, debit
 * lines and credit lines are read separately and joined in memory by kjdm_yz and f_lb. All reading
 * and number checks come before the transaction, so a refusal has nothing to undo.
 */
#include "vouchers/Amortisation.h"

#include <algorithm>
#include <map>
#include <vector>

#include "core/MyPubStatus.h"
#include "core/MyVer.h"
#include "core/VoucherNumbers.h"
#include "platform/base/MessageSink.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherLineTable.h"

int AmortVouchersDue(const std::string& dbName, const std::string& year, const std::string& month) {
    DbQuery q;
    // -1 stands for a failed read, which callers must tell apart from 0, a month with nothing due.
    if (!OpenDbQuery(q, dbName, "select * from dtyt_pzh", false, "0", "z", year, month)) return -1;
    const int n = q->RecordCount();
    CloseDbQuery(q);
    return n;
}

std::vector<std::string> AmortNumberRangeLines(int count, const std::string& year,
                                               const std::string& month, const std::string& first) {
    std::vector<std::string> lines{
        "", "本期可以摊销或预提的凭证数有：" + std::to_string(count) + " 份"};
    const auto n = WholeNumber(first);
    if (!n) return lines;
    // The range ends at first + count - 1: first 5 with three vouchers gives 5～7号. A count of 0 or
    // 1 shows the single number.
    const std::string suffix = count <= 1 ? "号" : "～" + std::to_string(*n + count - 1) + "号";
    lines.push_back("将占用凭证号：" + year + "年" + month + "月" + first + suffix);
    // Said where the numbers are proposed, before 确定 refuses them.
    if (!VoucherNumberFits(*n) || !VoucherNumberFits(*n + std::max(count, 1) - 1))
        lines.push_back(kVoucherNumberRange);
    return lines;
}

std::string AmortSummary(const std::string& kind, const std::string& accountName) {
    // The text 预提类 alone gives 预提; any other kind is worded as 摊销.
    return CutSummary("期末自动" + std::string(kind == "预提类" ? "预提" : "摊销") + accountName +
                      "项目");
}

AmortResult GenerateAmortVouchers(const ChosenAccountSet& set, const std::string& year,
                                  const std::string& month, int first, int count) {
    const int y = int(WholeNumber(year).value_or(0));
    const int m = int(WholeNumber(month).value_or(0));
    const db::Database d = EntryDatabase(set.dbName);
    struct Row {
        std::string yz, lb, kjdm;
        int64_t fzdm;
        double amount;
    };
    try {
        std::map<std::string, std::pair<std::string, int>> leaves;  // dm -> full name, sx
        auto acc = d.query("select * from kjkmEndALL ");
        for (acc->First(); !acc->Eof(); acc->Next())
            leaves[acc->AsString("dm")] = {acc->AsString("mc"),
                                           int(acc->FieldByName("sx").AsInteger())};
        // Reads one of the month's queries into rows, taking the names of the columns that differ.
        // A query that cannot be opened throws, so it ends in the same handler as a failed insert.
        auto read = [&](const char* sql, const char* kjdm, const char* fzdm, const char* je) {
            DbQuery q;
            std::vector<Row> out;
            if (!OpenDbQuery(q, set.dbName, sql, false, "0", "z", year, month))
                throw db::Error("打不开：" + std::string(sql));
            for (q->First(); !q->Eof(); q->Next())
                out.push_back({q->AsString("kjdm_yz"), q->AsString("f_lb"), q->AsString(kjdm),
                               q->FieldByName(fzdm).AsInteger(), q->FieldByName(je).AsFloat()});
            return out;
        };
        // Just yz and lb of these rows are used later, so kjdm_yz merely fills the other column
        // arguments.
        const std::vector<Row> due =
            read("select * from dtyt_pzh", "kjdm_yz", "kjdm_yz", "kjdm_yz");
        const std::vector<Row> debits = read("select * from dtyt_jf", "kjdm_jf", "fzdm_jf", "jfJE");
        const std::vector<Row> credits =
            read("select * from dtyt_df", "kjdm_df", "fzdm_df", "dfJE");
        // Every number this run writes is checked, also when more vouchers are due now than
        // when the range was shown: a taken number would merge two vouchers into one.
        const int64_t last = int64_t(first) + std::max(count, int(due.size())) - 1;
        // With first 10, a count of 3 and five vouchers due now, last is 14. The sum is made in 64
        // bits, so a very large first number reaches this check without overflowing.
        if (!VoucherNumberFits(first) || !VoucherNumberFits(last)) {
            const std::string upTo = last > first ? "～" + std::to_string(last) : std::string();
            ShowMsg(std::string(kVoucherNumberRange) + "\r\r将占用的凭证号：" + year + "年" +
                    month + "月" + std::to_string(first) + upTo +
                    "号，无法生成！\r\r请重新输入起始凭证号");
            return AmortResult::OutOfRange;
        }
        // The cast back to int loses nothing, because last has passed the range check.
        for (int n = first; n <= int(last); ++n)
            if (d.scalar("select count(*) from pzGL where year = ? and month = ? and pzh = ?",
                         {y, m, n})
                    .asInteger() > 0) {
                ShowMsg(year + "年" + month + "月" + std::to_string(n) +
                        "号凭证已经被占用，无法生成！\r\r请重新输入起始凭证号");
                return AmortResult::NumberTaken;
            }

        // Nothing is stored until the commit after the last voucher. An insert that throws leaves
        // this block before the commit.
        db::Transaction t(d);
        int p = first - 1;
        for (const Row& v : due) {
            ++p;
            int xh = 0;
            double j = 0, c = 0;
            const auto item = leaves.find(v.yz);
            const std::string zy =
                AmortSummary(v.lb, item == leaves.end() ? std::string() : item->second.first);
            // Writes one line of the current voucher. xh goes up with each call, so debits and
            // credits share one numbering from 1, debits first. An account missing from leaves is
            // written with kjsx 0.
            auto write = [&](const Row& r, double jf, double df) {
                const auto leaf = leaves.find(r.kjdm);
                d.exec(
                    "insert into pzGL (IsAuto, zdRen, shRen, jzRen, zgRen, year, month, day, pzh, "
                    "XhInPzh, fjs, zy, kjdm, fzdm1, kjsx, fzsx, jfSL, jfDJ, dfSL, dfDJ, jfJE, "
                    "dfJE) "
                    "values (0, ?, ?, ?, ?, ?, ?, 1, ?, ?, 0, ?, ?, ?, ?, 0, 0, 0, 0, 0, ?, ?)",
                    {OperatorName, set.auditor, set.bookkeeper, set.supervisor, y, m, p, ++xh, zy,
                     r.kjdm, r.fzdm, leaf == leaves.end() ? 0 : leaf->second.second,
                     VerRoundTo(jf, 2), VerRoundTo(df, 2)});
            };
            for (const Row& r : debits) {
                if (r.yz != v.yz || r.lb != v.lb) continue;
                const double a = VerRoundTo(r.amount, 2);
                j += a;
                write(r, a, 0);
            }
            // The credits are collected first, because the last one has to be known before its
            // amount is set.
            std::vector<const Row*> mine;
            for (const Row& r : credits)
                if (r.yz == v.yz && r.lb == v.lb) mine.push_back(&r);
            for (size_t i = 0; i < mine.size(); ++i) {
                // The last credit takes what is left of the debit total, so rounding cannot
                // unbalance the voucher. With a debit of 100.00 and three credits of 33.333, the
                // lines become 33.33, 33.33 and 33.34.
                const double a = i + 1 == mine.size() ? j - c : VerRoundTo(mine[i]->amount, 2);
                c += a;
                write(*mine[i], 0, a);
            }
        }
        t.commit();
    } catch (const db::Error& e) {
        // Failed reads, number checks and inserts all arrive here.
        ShowDbError(e, d.path());
        return AmortResult::Failed;
    }
    return AmortResult::Written;
}
