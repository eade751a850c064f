/*
 * Clears balances between two accounts, subject by subject, from one query that returns the rows
 * of both. Each row is paired with the other account's row of the same subject, the mode picks
 * which of the two moves, and a debit line and a credit line of equal amount are appended. Since a
 * subject can appear in two rows, the pass remembers the last subject it posted and skips its
 * second row. All pairs share one voucher number.
 */
#include "monthend/autovouchers/OffsetVouchers.h"

#include <optional>
#include <vector>

#include "core/MyVer.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

// One account's quantity (slYE) and amount (jeYE) for one subject; kjfx decides which side clears
// it.
struct Balance {
    std::string kjdm;
    int64_t fzdm1 = 0;
    int kjsx = 0, fzkmsx = 0, kjfx = 0;
    double slYE = 0, jeYE = 0;
};

}  // namespace

int GenerateOffsetVoucher(AutoVoucherRun& Window, int Year, int Month, int Day, int LastPzh,
                          int Fjs, const std::string& Zy0, const std::string& KmSp,
                          const std::string& ToKjdm, int ToKjfx) {
    const std::string& a = KmSp;
    const std::string& b = ToKjdm;
    // The balances of both accounts per subject, by subject, then code (as JDY_YM_Kmfz6 gives
    // them, its subject attribute included), computed only over the codes between the two.
    const bool aFirst = gbk::compareNoCase(a, b) <= 0;
    // The placeholders are filled by position: the first four go to the saved query (lower code,
    // higher code, year, month), the last two to the WHERE. The left join keeps balances whose
    // subject has no row in fzkmGL.
    auto rs = Window.Set.query(
        "SELECT c.kjdm, c.fzdm1, c.kjsx, d.sx AS fzkmsx, c.kjfx, c.slYE, c.jeYE "
        "FROM JDY_YM_Kmfz5 AS c LEFT JOIN fzkmGL AS d ON c.fzdm1 = d.id "
        "WHERE (c.kjdm = ?) OR (c.kjdm = ?) ORDER BY c.fzdm1, c.kjdm",
        {aFirst ? a : b, aFirst ? b : a, std::to_string(Window.Year), std::to_string(Window.Month),
         a, b});
    std::vector<Balance> rows;
    for (rs->First(); !rs->Eof(); rs->Next())
        rows.push_back({rs->AsString("kjdm"), rs->FieldByName("fzdm1").AsInteger(),
                        int(rs->FieldByName("kjsx").AsInteger()),
                        int(rs->FieldByName("fzkmsx").AsInteger()),
                        int(rs->FieldByName("kjfx").AsInteger()), rs->FieldByName("slYE").AsFloat(),
                        rs->FieldByName("jeYE").AsFloat()});
    if (rows.empty()) return LastPzh;
    auto find = [&](const std::string& code, int64_t subject) -> const Balance* {
        for (const Balance& r : rows)
            if (r.kjdm == code && r.fzdm1 == subject) return &r;
        return nullptr;
    };

    const int pzh = LastPzh + 1;
    int line = 0;
    bool written = false;
    std::optional<int64_t> done;  // the subject of the last row that produced lines
    for (const Balance& self : rows) {
        // Relies on the order by subject, which puts both rows of a subject together. A subject is
        // marked only after posting, so if its first row moved nothing the second is still tried,
        // which matters in the default mode.
        if (done && *done == self.fzdm1) continue;
        const std::string& partnerCode = self.kjdm == a ? b : a;
        const Balance* partner = find(partnerCode, self.fzdm1);
        // Stands in for a missing partner with zero balances, so the modes need no special case;
        // if it is chosen to move, the zero test below drops it.
        const Balance none{partnerCode, self.fzdm1, 0, 0, 0, 0, 0};
        const Balance& other = partner ? *partner : none;
        // References, not copies: the choice of the target below compares addresses.
        const Balance& left = self.kjdm == a ? self : other;
        const Balance& right = self.kjdm == a ? other : self;

        const Balance* moving = nullptr;
        switch (ToKjfx) {
            case 0:
                // With 100 and -30 the -30 moves; with 100 and 30 nothing does.
                if (self.jeYE < 0 || other.jeYE < 0)
                    moving = self.jeYE <= other.jeYE ? &self : &other;
                break;
            case 1:
                // With 100 and 30 the 30 moves. If the smaller one is 0, the subject is passed
                // over.
                moving = self.jeYE <= other.jeYE ? &self : &other;
                break;
            case 2:
                if (left.jeYE < 0) moving = &left;
                break;
            case 3:
                moving = &left;
                break;
            default:
                moving = &self;
                break;
        }
        if (!moving || moving->jeYE == 0) continue;
        const Balance& target = moving == &left ? right : left;
        const double quantity = moving->slYE, amount = moving->jeYE;
        // A quantity that rounds to 0 gives price 0 instead of a division; 8 pieces worth 100 give
        // 12.5.
        const double price = VerRoundTo(quantity, 4) != 0 ? VerRoundTo(amount / quantity, 4) : 0;
        // The moving balance is cleared on its own side; the other account takes it on the
        // moving account's usual side.
        const std::string& debitCode = moving->kjfx == 1 ? moving->kjdm : target.kjdm;
        // With kjfx 1 a balance of 30 is debited to the moving account and credited to the target;
        // with another value the two codes change places.
        const std::string& creditCode = moving->kjfx == 1 ? target.kjdm : moving->kjdm;
        AppendAutoVoucherLine(Window, Year, Month, Day, pzh, ++line, Fjs, self.fzdm1, self.fzkmsx,
                              self.kjsx, debitCode, Zy0, quantity, price, amount, 0, 0, 0, 0);
        AppendAutoVoucherLine(Window, Year, Month, Day, pzh, ++line, Fjs, self.fzdm1, self.fzkmsx,
                              self.kjsx, creditCode, Zy0, 0, 0, 0, quantity, price, amount, 0);
        written = true;
        done = self.fzdm1;
    }
    Window.Step();
    return written ? pzh : LastPzh;
}
