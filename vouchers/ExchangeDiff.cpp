/*
 * Revalues foreign-currency balances at the month-end rate and writes the differences into the
 * entry grid as voucher lines, closed by one line on the gain or loss account.
 * ReadExchangeAccountLists offers the accounts to choose from, and SaveExchangeAccountChoice keeps
 * the choice in the dj column of kjkmGL, from which the next read restores it.
 * GenerateExchangeDiffLines takes the choice as arguments and does not look at dj. It reads
 * balances, names and rates before writing its first line, so a failed read or a missing rate
 * leaves the grid untouched.
 */
#include "vouchers/ExchangeDiff.h"

#include <map>

#include "core/MyPeriods.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "vouchers/ExchangeRates.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherGridLine.h"

// Pads the code to 20 characters so that ExchangeItemCode can cut it out again: "1002" gets 16
// blanks, then the attribute label if sx is not 0, then the name. The two functions must agree on
// this width, and a code longer than 20 characters would not come back whole.
std::string ExchangeItemText(const std::string& code, int sx, const std::string& mc) {
    std::string text = code;
    if (text.size() < 20) text += std::string(20 - text.size(), ' ');
    if (sx != 0) text += "【" + AttributeName(sx, false) + "】";
    return text + mc;
}

std::string ExchangeItemCode(const std::string& text) { return gbk::trim(text.substr(0, 20)); }

std::optional<ExchangeAccountLists> ReadExchangeAccountLists(const std::string& dbName) {
    const db::Database d = EntryDatabase(dbName);
    ExchangeAccountLists out;
    try {
        auto rs = d.query("select dm, mc, mj, lb, sx, dj from kjkmGL order by dm");
        for (rs->First(); !rs->Eof(); rs->Next()) {
            const std::string dm = rs->AsString("dm");
            const int sx = int(rs->FieldByName("sx").AsInteger());
            const int lb = int(rs->FieldByName("lb").AsInteger());
            const int dj = int(rs->FieldByName("dj").AsInteger());
            // An account can enter both lists or neither: with mj true, lb 5 and sx 1 goes into
            // both, lb 1 and sx 13 into neither.
            if (rs->FieldByName("mj").AsBoolean()) {
                const ExchangeAccountItem item{dm, ExchangeItemText(dm, sx, rs->AsString("mc"))};
                if (lb >= 4) out.gainLoss.push_back(item);
                if (sx > 0 && sx != 3 && sx != 4 && sx != 13 && sx != 14)
                    out.revalued.push_back(item);
            }
            // Read outside the mj test, so a saved choice comes back even for an account that is
            // in neither list. Should several rows hold 1, the last in code order is taken.
            if (dj == 1) out.chosenGainLoss = dm;
            if (dj == 2) out.ticked.insert(dm);
        }
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return std::nullopt;
    }
    return out;
}

bool SaveExchangeAccountChoice(const std::string& dbName, const std::string& gainLossCode,
                               const std::set<std::string>& ticked) {
    const db::Database d = EntryDatabase(dbName);
    try {
        db::Transaction t(d);
        // Clears the earlier choice first; without this an account no longer chosen would keep its
        // old mark and be read back as chosen. The reset and the new marks share one transaction,
        // so they take effect together at the commit.
        d.exec("update kjkmGL set dj = 0 where dj <> 0");
        if (!gainLossCode.empty()) d.exec("update kjkmGL set dj = 1 where dm = ?", {gainLossCode});
        for (const std::string& code : ticked)
            d.exec("update kjkmGL set dj = 2 where dm = ?", {code});
        t.commit();
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return false;
    }
    return true;
}

namespace {

// The zero defaults matter: looking up an unknown code with [] creates such a row, and its line
// then shows a blank name and zeros.
struct AccountRow {
    std::string mc;
    int lb = 0, fx = 0, sx = 0;
};

void putLine(IStringGrid& g, int row, const std::vector<std::pair<int, std::string>>& cells) {
    if (row >= g.rowCount()) g.setRowCount(row + 1);
    for (const auto& [col, text] : cells) g.setCell(col, row, text);
}

}  // namespace

ExchangeDiffResult GenerateExchangeDiffLines(EntryContext& ctx, const std::string& dbName,
                                             const std::string& year, const std::string& month,
                                             const std::string& gainLossCode,
                                             const std::set<std::string>& ticked) {
    const db::Database d = EntryDatabase(dbName);
    // A month that is not a whole number becomes 0 and is passed to the rate lookup as such.
    const int m = int(WholeNumber(month).value_or(0));
    struct Item {
        std::string kjdm, fzdm1, wbMC;
        int kjlb, kjfx, kjsx;
        double slYE, jeYE;
    };
    std::vector<Item> items;
    std::map<std::string, AccountRow> accounts;
    std::map<int64_t, std::string> auxNames;
    std::map<std::string, double> rates;
    try {
        DbQuery work;
        if (!OpenDbQuery(work, dbName, "select * from wb_ye_mc", false, "0", "z", year, month))
            return ExchangeDiffResult::Failed;
        for (work->First(); !work->Eof(); work->Next())
            items.push_back({work->AsString("kjdm"), work->AsString("fzdm1"),
                             work->AsString("wbMC"), int(work->FieldByName("kjlb").AsInteger()),
                             int(work->FieldByName("kjfx").AsInteger()),
                             int(work->FieldByName("kjsx").AsInteger()),
                             work->FieldByName("slYE").AsFloat(),
                             work->FieldByName("jeYE").AsFloat()});
        CloseDbQuery(work);
        if (items.empty()) return ExchangeDiffResult::NoBalances;
        auto chart = d.query("select dm, mc, lb, fx, sx from kjkmGL");
        for (chart->First(); !chart->Eof(); chart->Next())
            accounts[chart->AsString("dm")] = {chart->AsString("mc"),
                                               int(chart->FieldByName("lb").AsInteger()),
                                               int(chart->FieldByName("fx").AsInteger()),
                                               int(chart->FieldByName("sx").AsInteger())};
        auto subjects = d.query("select id, mc from fzkmGL where sx > 0");
        for (subjects->First(); !subjects->Eof(); subjects->Next())
            auxNames[subjects->FieldByName("id").AsInteger()] = subjects->AsString("mc");
        // The rates of the ticked subjects' currencies, all present before any line.
        for (const Item& it : items) {
            // Skips currencies already looked up, so each is fetched once and a missing rate is
            // reported for the first one met. Accounts that are not ticked cannot cause a refusal.
            if (!ticked.count(it.kjdm) || gbk::trim(it.wbMC).empty() || rates.count(it.wbMC))
                continue;
            const std::optional<double> rate = StoredRate(it.wbMC, m);
            if (!rate || *rate == 0) {
                ShowMsg("外币 [" + it.wbMC + "] 没有" + std::to_string(m) +
                        "月的期末汇率，无法生成汇兑损益凭证！\n\n请在 [第二步：输入期末汇率] "
                        "中输入并保存。");
                return ExchangeDiffResult::MissingRate;
            }
            rates[it.wbMC] = *rate;
        }
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return ExchangeDiffResult::Failed;
    }

    IStringGrid& g = ctx.grid;
    double total = 0;
    int written = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        // Must stay the same filter as in the rate loop above. An item let through only here would
        // find no rate, and rates[] would silently supply 0 and revalue its balance to nothing.
        if (!ticked.count(it.kjdm) || gbk::trim(it.wbMC).empty()) continue;
        const double v = it.slYE * rates[it.wbMC];
        // Compared at two decimals, so 7000.001 against a book amount of 7000.00 counts as no
        // difference and gets no line.
        if (VerRoundTo(v, 2) == VerRoundTo(it.jeYE, 2)) continue;
        // A rise goes to the account's own side, a fall to the other. For 1000 units at 7.1 booked
        // at 7000, v is 7100: with kjfx 0 the line debits 100, with another kjfx it credits 100.
        double debit = 0, credit = 0;
        if (it.kjfx == 0)
            (v >= it.jeYE ? debit : credit) = v >= it.jeYE ? v - it.jeYE : it.jeYE - v;
        else
            (v >= it.jeYE ? credit : debit) = v >= it.jeYE ? v - it.jeYE : it.jeYE - v;
        debit = VerRoundTo(debit, 2);
        credit = VerRoundTo(credit, 2);
        // Holds credits minus debits so far, which is the debit that balances the voucher.
        // Rounding at each step keeps binary fractions from building up.
        total = VerRoundTo(total + credit - debit, 2);
        ++written;
        const std::string kjsx = std::to_string(it.kjsx);
        // A blank or non-numeric fzdm1 is looked up as id 0; when no subject is found, the name
        // stays blank while the id cell keeps the text as read.
        const auto aux = auxNames.find(int64_t(LenientNumber(it.fzdm1)));
        putLine(g, written,
                {{vcol::Summary, "期末自动调汇"},
                 {vcol::AccountName, accounts[it.kjdm].mc},
                 {vcol::AuxName, aux == auxNames.end() ? std::string() : aux->second},
                 {vcol::Debit, num::text15(debit)},
                 {vcol::Credit, num::text15(credit)},
                 {vcol::AccountCode, it.kjdm},
                 {vcol::AccountAttr, kjsx},
                 {vcol::AuxId, it.fzdm1},
                 {vcol::AuxAttr, "1"},
                 {vcol::CounterId, "0"},
                 {vcol::BillType, "0"},
                 {vcol::BillNo, "0"},
                 {vcol::DebitQty, "0.0"},
                 {vcol::DebitPrice, "0.0"},
                 {vcol::CreditQty, "0.0"},
                 {vcol::CreditPrice, "0.0"},
                 {vcol::Mark, "1"},
                 {vcol::LineId, ""},
                 {vcol::Changed, "*"},
                 {vcol::CounterName, ""},
                 {vcol::StoredAccountAttr, kjsx},
                 {vcol::StoredAuxAttr, "1"},
                 {vcol::Category, std::to_string(it.kjlb)},
                 {vcol::Side, std::to_string(it.kjfx)}});
        // Adds a row for a possible next line before it is known whether one follows; if the
        // remaining items are all skipped, this row is left over and the check at the end removes
        // it.
        if (i + 1 < items.size()) g.setRowCount(g.rowCount() + 1);
    }
    // Lines are put into the grid only together with the count, so on this way out the grid and
    // EntryModified are unchanged.
    if (written == 0) {
        ShowMsg("没有汇兑差，故本次没有生成汇兑损益凭证。");
        return ExchangeDiffResult::NoDifference;
    }
    const AccountRow& gl = accounts[gainLossCode];
    g.setRowCount(g.rowCount() + 1);
    // The total always goes on the debit side, negative for a gain: after a single debit of 100 it
    // is -100, so the debits sum to 0 and match the credits of 0.
    putLine(g, written + 1,
            {{vcol::Summary, "期末自动调汇"},
             {vcol::AccountName, gl.mc},
             {vcol::AuxName, ""},
             {vcol::Debit, num::text15(total)},
             {vcol::Credit, "0.00"},
             {vcol::AccountCode, gainLossCode},
             {vcol::AccountAttr, std::to_string(gl.sx)},
             {vcol::AuxId, "0"},
             {vcol::AuxAttr, "0"},
             {vcol::CounterId, "0"},
             {vcol::BillType, "0"},
             {vcol::BillNo, "0"},
             {vcol::DebitQty, "0.0"},
             {vcol::DebitPrice, "0.0"},
             {vcol::CreditQty, "0.0"},
             {vcol::CreditPrice, "0.0"},
             {vcol::Mark, ""},
             {vcol::LineId, ""},
             {vcol::Changed, "*"},
             {vcol::CounterName, ""},
             {vcol::StoredAccountAttr, std::to_string(gl.sx)},
             {vcol::StoredAuxAttr, "0"},
             {vcol::Category, std::to_string(gl.lb)},
             {vcol::Side, std::to_string(gl.fx)}});
    // Takes off the one spare row. Starting from 2 rows with three items, the last of them
    // skipped, the grid grows to 5 while lines fill rows 1 to 3; row 4 is blank and the count
    // returns to 4.
    if (g.rowCount() > 2 && g.cell(vcol::Summary, g.rowCount() - 1).empty())
        g.setRowCount(g.rowCount() - 1);
    ctx.EntryModified = true;
    return ExchangeDiffResult::Written;
}
