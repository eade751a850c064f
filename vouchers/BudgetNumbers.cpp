/*
 * Numbers the budget vouchers of a month in pzGL, either all of them or a single one. The vouchers
 * are listed by ys_pzh_pzh2, and a voucher's place in that list gives its number. The two
 * functions whose names end in In do the SQL work on a connection the caller holds. The forms that
 * take a database name open it, wrap that work in a transaction, turn exceptions into a message
 * and report success only after the commit.
 */
#include "vouchers/BudgetNumbers.h"

#include <exception>
#include <vector>

#include "core/MyDBUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "vouchers/EntryContext.h"
#include "vouchers/VoucherData.h"

namespace {

const char* const kLaterNote =
    "注：由于预算号会随主号、凭证内容实时改变，且期末处理时会自动再次全面生成，\n"
    "\xE3\x80\x80\xE3\x80\x80故平时可以不用管、让其在期末处理时自动生成。";

// Copies the voucher numbers into a vector before the caller writes, so that updating pzh2 cannot
// disturb the reading. Both callers turn a position into a number and so depend on the rows
// arriving in ascending pzh.
std::vector<int> budgetVoucherRows(const db::Database& d, int year, int month) {
    auto rs = d.query("select * from ys_pzh_pzh2", {year, month});
    std::vector<int> out;
    for (rs->First(); !rs->Eof(); rs->Next())
        out.push_back(int(rs->FieldByName("pzh").AsInteger()));
    return out;
}

}  // namespace

bool NumberBudgetVouchersOfMonthIn(const db::Database& d, int year, int month) {
    // Each budget voucher once (a voucher whose lines carry two numbers is listed twice),
    // in ascending number; only lines whose number changes are written, so numbering a
    // month again writes nothing.
    std::vector<int> vouchers;
    // Comparing with the last entry alone is enough because equal numbers stand next to each
    // other: rows 3, 7, 7, 9 give 3, 7, 9, which are then numbered 1, 2, 3.
    for (const int pzh : budgetVoucherRows(d, year, month))
        if (vouchers.empty() || vouchers.back() != pzh) vouchers.push_back(pzh);
    // Vouchers without a budget line are not in the list, so the loop below would leave an old
    // number standing on them; this statement resets it to 0.
    d.exec(
        "UPDATE pzGL SET [pzh2]=0 WHERE ([year]=?) and ([month]=?) and ([pzh2]<>0) and NOT "
        "EXISTS (SELECT 1 FROM pzGL AS p INNER JOIN kjkmGL AS k ON k.dm = p.kjdm WHERE "
        "p.year = pzGL.year and p.month = pzGL.month and p.pzh = pzGL.pzh and k.lb >= 10 and "
        "k.lb <= 19)",
        {year, month});
    int n = 0;
    for (const int pzh : vouchers) {
        ++n;
        d.exec(
            "UPDATE pzGL SET [pzh2]=? WHERE ([year]=?) and ([month]=?) and ([pzh]=?) and "
            "(([pzh2]<>?) or ([pzh2] is null))",
            {n, year, month, pzh, n});
    }
    return !vouchers.empty();
}

int NumberBudgetVoucherIn(const db::Database& d, int year, int month, int pzh) {
    const std::vector<int> rows = budgetVoucherRows(d, year, month);
    int number = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == pzh) number = int(i) + 1;
    // Also writes 0 when the voucher was not found, which clears a number left from earlier budget
    // lines. The other vouchers of the month keep theirs.
    d.exec(
        "UPDATE pzGL SET [pzh2]=? WHERE ([year]=?) and ([month]=?) and ([pzh]=?) and "
        "(([pzh2]<>?) or ([pzh2] is null))",
        {number, year, month, pzh, number});
    return number;
}

std::optional<int> NumberBudgetVoucher(const std::string& dbName, int year, int month, int pzh,
                                       bool showMessage) {
    const db::Database d = EntryDatabase(dbName);
    int number = 0;
    try {
        db::Transaction t(d);
        number = NumberBudgetVoucherIn(d, year, month, pzh);
        t.commit();
    } catch (const std::exception& e) {
        ShowDbError(e, d.path().empty() ? dbName : d.path());
        return std::nullopt;
    }
    // The try block has ended here, so the transaction is closed before the message is shown.
    if (showMessage)
        ShowMsg(std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(pzh) +
                "号凭证对应的预算号为：" + std::to_string(number) + "号，已生成完毕！\n\n" +
                kLaterNote);
    return number;
}

BudgetMonthNumbering NumberBudgetMonth(const std::string& dbName, int year, int month,
                                       bool showMessage) {
    const db::Database d = EntryDatabase(dbName);
    bool any = false;
    try {
        db::Transaction t(d);
        any = NumberBudgetVouchersOfMonthIn(d, year, month);
        t.commit();
    } catch (const std::exception& e) {
        ShowDbError(e, d.path().empty() ? dbName : d.path());
        return BudgetMonthNumbering::Failed;
    }
    if (any && showMessage)
        ShowMsg(std::to_string(year) + "年" + std::to_string(month) + "月的预算号生成完毕！\n\n" +
                kLaterNote);
    return any ? BudgetMonthNumbering::Numbered : BudgetMonthNumbering::NoBudgetVoucher;
}

bool NumberBudgetVouchersOfMonth(const std::string& dbName, int year, int month, bool showMessage) {
    return NumberBudgetMonth(dbName, year, month, showMessage) == BudgetMonthNumbering::Numbered;
}

bool NumberBudgetVouchersOfMonth(const std::string& dbName, const std::string& year,
                                 const std::string& month, bool showMessage) {
    const auto y = WholeNumber(year);
    const auto m = WholeNumber(month);
    if (!y || !m) return false;
    return NumberBudgetVouchersOfMonth(dbName, int(*y), int(*m), showMessage);
}
