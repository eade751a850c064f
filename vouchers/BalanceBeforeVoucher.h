#pragma once
// The balance of the current line's account (with its auxiliary subject) at the end of the
// previous month and just before the shown voucher, so that the operator sees what the
// line will change. Only vouchers of the same month numbered below the shown one count;
// the shown voucher's own lines never do.
//
// Two aggregates are read for the line's account alone, once per (database, year, month,
// number) and account: the previous month's balances of the account and its subjects (the
// stored query JDY_YM_Kmfz5 over that one code, as the whole chart "0" to "z" gives them)
// and the debit and credit sums of the account's lines in the month's earlier vouchers.
// Moving back to a line of an account read before only looks them up. The previous
// month's balances do not depend on the voucher's number, so moving to another voucher of
// the same month reads only the sums. Year, month, number and code reach the database as
// bound values; a header that holds no whole numbers shows nothing. A read that fails
// shows the database's message and leaves the figures at 0; the next line entered reads
// again.
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "vouchers/EntryContext.h"

// What the three labels under the grid show.
struct BalanceLabels {
    std::string title;     // lblYE1: code, "　", the subject's (else the account's) name, "："
    std::string previous;  // lblYE2: "上　月　余额：" and the amount
    std::string before;    // lblYE3: "至本笔前余额：" and the amount
    // A monetary account's negative amount is shown in red; otherwise the labels keep the
    // current-line label's colour.
    bool previousRed = false, beforeRed = false;
};

class BalanceBeforeVoucher {
public:
    // Figures of grid line Row into ctx.lineBalance (all 0 first) and the labels' texts
    // (all empty when nothing is shown: no account, an account with an attribute but no
    // subject chosen yet, an account that is not in the window's list).
    BalanceLabels Show(EntryContext& ctx, int row);
    // Forgets the aggregates, so the next line reads them again (after the window wrote
    // vouchers).
    void Forget();
    // How many times each aggregate was read (for one account each time).
    int BalanceReads() const { return balanceReads_; }
    int SumReads() const { return sumReads_; }

private:
    struct Key {
        std::string db, year, month, number;
        bool operator==(const Key&) const = default;
        bool sameMonth(const Key& o) const {
            return db == o.db && year == o.year && month == o.month;
        }
    };
    struct Previous {
        double sl = 0, je = 0, slYE = 0, jeYE = 0;
    };
    struct Earlier {
        double jfSL = 0, jfJE = 0, dfSL = 0, dfJE = 0;
    };
    bool loadBalances(EntryContext& ctx, int year, int month, const std::string& kjdm);
    bool loadSums(EntryContext& ctx, int year, int month, int number, const std::string& kjdm);

    std::optional<Key> balancesKey_;  // number unused
    std::optional<Key> sumsKey_;
    // The accounts whose figures are in previous_ and earlier_.
    std::unordered_set<std::string> balanceAccounts_, sumAccounts_;
    bool startMonth_ = false;  // the voucher lies in the set's start month
    std::unordered_map<std::string, Previous> previous_;
    std::unordered_map<std::string, Earlier> earlier_;
    int balanceReads_ = 0, sumReads_ = 0;
};

// The six figures for an account's line: the previous month's (its start-of-use balance
// in the start month) and, after the earlier vouchers' movements in the account's own
// direction, the figures before this voucher; quantities to 4 decimals, amounts to 2,
// prices amount / quantity to 4 (0 without quantity). Apart for the tests.
LineBalance BalanceFromFigures(double quantity, double amount, bool creditNormal, double debitQty,
                               double debitAmount, double creditQty, double creditAmount);
