/*
 * Works out an account's balance at the end of the previous month and just before the voucher
 * being entered, for the line the cursor is on. Show is the entry: it checks the line, fills two
 * caches as needed, and passes their figures to BalanceFromFigures. One cache holds the previous
 * balances and depends on the set and month; the other holds the sums of earlier vouchers and
 * depends on the voucher number as well. Both are filled account by account, and a list of
 * accounts already read goes with each.
 */
#include "vouchers/BalanceBeforeVoucher.h"

#include "core/MyPeriods.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherGridLine.h"

namespace {

// The lookup key of an account and subject: the code, a separator no code holds, the id.
std::string pairKey(std::string_view kjdm, int64_t fzdm1) {
    // Without the separator, code 1002 with id 1 and code 100 with id 21 would both give 10021.
    std::string k(kjdm);
    k += '\x1f';
    k += std::to_string(fzdm1);
    return k;
}

double fieldNumber(db::RecordSet& q, int field) {
    const db::Field f = q.Fields(field);
    // A null figure counts as zero; a sum over nothing but nulls is null in SQL.
    return f.IsNull() ? 0.0 : f.AsFloat();
}

std::string amountText(double value) { return gbk::trim(num::formatN(value, 2, 12)); }

double priceOf(double amount, double quantity) {
    // A quantity of zero gives price 0 and avoids the division.
    return quantity != 0 ? VerRoundTo(amount / quantity, 4) : 0.0;
}

}  // namespace

LineBalance BalanceFromFigures(double quantity, double amount, bool creditNormal, double debitQty,
                               double debitAmount, double creditQty, double creditAmount) {
    LineBalance b;
    b.previousQuantity = VerRoundTo(quantity, 4);
    b.previousAmount = VerRoundTo(amount, 2);
    b.previousPrice = priceOf(b.previousAmount, b.previousQuantity);
    // Debits raise a debit balance and lower a credit balance. From 1000.00 with debits of 200 and
    // credits of 500, a credit account comes to 1300.00 and a debit account to 700.00. Prices are
    // taken from the rounded figures, so they agree with the amounts beside them.
    const double sign = creditNormal ? -1.0 : 1.0;
    b.beforeQuantity = VerRoundTo(b.previousQuantity + sign * (debitQty - creditQty), 4);
    b.beforeAmount = VerRoundTo(b.previousAmount + sign * (debitAmount - creditAmount), 2);
    b.beforePrice = priceOf(b.beforeAmount, b.beforeQuantity);
    return b;
}

// Keys, figures and account lists must go together. An account left in a list after its figures
// were cleared would count as read and show a zero balance.
void BalanceBeforeVoucher::Forget() {
    balancesKey_.reset();
    sumsKey_.reset();
    previous_.clear();
    earlier_.clear();
    balanceAccounts_.clear();
    sumAccounts_.clear();
}

bool BalanceBeforeVoucher::loadBalances(EntryContext& ctx, int year, int month,
                                        const std::string& kjdm) {
    int prevYear = year, prevMonth = month;
    PreviousPeriod(ctx.set.beginYear, ctx.set.beginMonth, year, month, prevYear, prevMonth, true);
    // The set's first month has no month before it, so Show takes the SL and JE columns then and
    // slYE and jeYE otherwise. This is set before the early return below, which also counts as a
    // successful read.
    startMonth_ = year == ctx.set.beginYear && month == ctx.set.beginMonth;
    // The figures the whole chart "0" to "z" gives: a code outside it has none.
    if (gbk::compareNoCase(kjdm, "0") < 0 || gbk::compareNoCase(kjdm, "z") > 0) return true;
    ++balanceReads_;
    const db::Database d = EntryDatabase(ctx.set.dbName);
    try {
        auto balances = d.query("SELECT kjdm,fzdm1,SL,JE,slYE,jeYE FROM jdy_ym_kmfz5",
                                {kjdm, kjdm, prevYear, prevMonth});
        db::RecordSet& b = *balances;
        // From here kjdm is a column index that hides the account code of the same name. The query
        // above has already used the code.
        const int kjdm = b.FieldIndex("kjdm"), fzdm1 = b.FieldIndex("fzdm1"),
                  sl = b.FieldIndex("SL"), je = b.FieldIndex("JE"), slYE = b.FieldIndex("slYE"),
                  jeYE = b.FieldIndex("jeYE");
        // Rows of accounts read earlier stay in the map, so the room is added to its present size.
        previous_.reserve(previous_.size() + size_t(b.RecordCount()));
        // The first row of a pair is the one a filter would stand on.
        for (b.First(); !b.Eof(); b.Next())
            previous_.try_emplace(pairKey(b.Fields(kjdm).AsString(), b.Fields(fzdm1).AsInteger()),
                                  Previous{fieldNumber(b, sl), fieldNumber(b, je),
                                           fieldNumber(b, slYE), fieldNumber(b, jeYE)});
    } catch (const db::Error& err) {
        // The caller does not list the account as read after false.
        ShowDbError(err, d.path());
        return false;
    }
    return true;
}

bool BalanceBeforeVoucher::loadSums(EntryContext& ctx, int year, int month, int number,
                                    const std::string& kjdm) {
    ++sumReads_;
    const db::Database d = EntryDatabase(ctx.set.dbName);
    try {
        // The comparison with the number is strict, so the voucher being entered does not count
        // itself. Grouping leaves one row for each subject of the account.
        auto sums = d.query(
            "SELECT kjdm,fzdm1, sum(jfSL) AS jfSL1, sum(jfJE) AS jfJE1, sum(dfSL) AS dfSL1, "
            "sum(dfJE) AS dfJE1 FROM pzGL WHERE year = ? and month = ? and pzh < ? and kjdm = ? "
            "GROUP BY kjdm,fzdm1",
            {year, month, number, kjdm});
        db::RecordSet& e = *sums;
        const int kjdm = e.FieldIndex("kjdm"), fzdm1 = e.FieldIndex("fzdm1"),
                  jfSL = e.FieldIndex("jfSL1"), jfJE = e.FieldIndex("jfJE1"),
                  dfSL = e.FieldIndex("dfSL1"), dfJE = e.FieldIndex("dfJE1");
        earlier_.reserve(earlier_.size() + size_t(e.RecordCount()));
        for (e.First(); !e.Eof(); e.Next())
            earlier_.try_emplace(pairKey(e.Fields(kjdm).AsString(), e.Fields(fzdm1).AsInteger()),
                                 Earlier{fieldNumber(e, jfSL), fieldNumber(e, jfJE),
                                         fieldNumber(e, dfSL), fieldNumber(e, dfJE)});
    } catch (const db::Error& err) {
        ShowDbError(err, d.path());
        return false;
    }
    return true;
}

BalanceLabels BalanceBeforeVoucher::Show(EntryContext& ctx, int row) {
    // Cleared first, so an early return below leaves no figures from the line shown before.
    ctx.lineBalance = {};
    BalanceLabels labels;
    const IStringGrid& g = ctx.grid;
    if (!ctx.set.IsOpen() || row < 1 || row > ctx.LineCount()) return labels;
    const std::string kjdm = Trimmed(g.cell(vcol::AccountCode, row));
    if (kjdm.empty()) return labels;
    // A line without a readable subject id counts as id 0, which an account with a nonzero sx does
    // not accept.
    const int64_t fzdm1 = WholeNumber(g.cell(vcol::AuxId, row)).value_or(0);
    const AccountEntry* account = ctx.lists.Account(kjdm);
    if (!account) return labels;
    if (account->sx != 0 && fzdm1 == 0) return labels;

    const Key key{ctx.set.dbName, ctx.Head(HeaderField::Year), ctx.Head(HeaderField::Month),
                  ctx.Head(HeaderField::Number)};
    const auto year = WholeNumber(key.year), month = WholeNumber(key.month),
               number = WholeNumber(key.number);
    if (!year || !month || !number || *month < 1 || *month > 12) return labels;
    // A change of set or month drops everything, including sumsKey_, so the next check starts the
    // sums afresh too. Going from voucher 12 to 13 in the same month keeps the previous balances
    // and rereads just the sums.
    if (!balancesKey_ || !balancesKey_->sameMonth(key)) {
        Forget();
        balancesKey_ = key;
    }
    if (sumsKey_ != key) {
        earlier_.clear();
        sumAccounts_.clear();
        sumsKey_ = key;
    }
    // The account's figures, read once; a failed read is tried again on the next line.
    if (!balanceAccounts_.count(kjdm)) {
        if (!loadBalances(ctx, int(*year), int(*month), kjdm)) return labels;
        balanceAccounts_.insert(kjdm);
    }
    if (!sumAccounts_.count(kjdm)) {
        if (!loadSums(ctx, int(*year), int(*month), int(*number), kjdm)) return labels;
        sumAccounts_.insert(kjdm);
    }

    const std::string pair = pairKey(kjdm, fzdm1);
    double quantity = 0, amount = 0;
    if (auto it = previous_.find(pair); it != previous_.end()) {
        // startMonth_ comes from the latest read, but holds for every cached account, since a new
        // month empties the cache.
        quantity = startMonth_ ? it->second.sl : it->second.slYE;
        amount = startMonth_ ? it->second.je : it->second.jeYE;
    }
    // A pair without earlier vouchers has no row and keeps the default figures.
    Earlier moved;
    if (auto it = earlier_.find(pair); it != earlier_.end()) moved = it->second;
    ctx.lineBalance = BalanceFromFigures(quantity, amount, account->fx != 0, moved.jfSL, moved.jfJE,
                                         moved.dfSL, moved.dfJE);

    const std::string name =
        fzdm1 != 0 ? g.cell(vcol::AuxName, row) : g.cell(vcol::AccountName, row);
    labels.title = kjdm + "　" + name + "：";
    labels.previous = "上　月　余额：" + amountText(ctx.lineBalance.previousAmount);
    labels.before = "至本笔前余额：" + amountText(ctx.lineBalance.beforeAmount);
    // Red needs both a nonzero hb and an amount below zero; an exact zero stays plain.
    labels.previousRed = account->hb && ctx.lineBalance.previousAmount < 0;
    labels.beforeRed = account->hb && ctx.lineBalance.beforeAmount < 0;
    return labels;
}
