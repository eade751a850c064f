#pragma once
// Moving an account set's start period (启用年月) to another month: the registry's start and
// bookkeeping periods become the new month, and the start-of-use balance rows (yeGL) move
// with it. A new start in January keeps only the year-start balances; a later year drops
// the balance rows of the years up to the new one, an earlier year those of the new year.
// A later start is refused while vouchers exist before it.
//
// Promises: the registry is written in one transaction, the balances in another that also
// deletes the dropped years' rows; when the balances cannot be written the registry gets
// its old periods back, so a failure leaves the set as it was. Periods are integers and
// every value is bound.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct StartPeriodMove {
    int oldYear = 0, oldMonth = 0;      // the start period as read
    int oldJzYear = 0, oldJzMonth = 0;  // the bookkeeping period as read
    int newYear = 0, newMonth = 0;

    bool unchanged() const { return newYear == oldYear && newMonth == oldMonth; }
    bool movesLater() const {
        return newYear > oldYear || (newYear == oldYear && newMonth > oldMonth);
    }
    bool toJanuary() const { return newMonth == 1; }
};

// "旧启用年月 [2012.3]" and "新启用年月 [2012.5]" (numbers without leading zeros).
std::string OldPeriodText(const StartPeriodMove& move);
std::string NewPeriodText(const StartPeriodMove& move);

// The explanation beside the fields, line by line: Mode 10 the general text, 11 the
// effects of the move, 21 what to do after it succeeded. Modes 11 and 21 need the move;
// without one (the new fields hold no number) and for an unchanged period they give only
// the leading blank line.
std::vector<std::string> StartMonthChangeText(int mode, const std::optional<StartPeriodMove>& move);

// Whether the set's database holds a voucher line before (Year, Month). A database that
// cannot be read shows its message and counts as holding one.
bool VouchersBefore(const std::string& dbName, int year, int month);

// The refusal of a later start while vouchers exist before it.
std::string VouchersBeforeMessage(const StartPeriodMove& move);

// Moves the set's start period: registry, then balances. Says "修改成功！" or "修改失败！"
// (after the database's message) and returns whether the move is complete.
bool ChangeStartPeriod(int64_t setId, const std::string& dbName, const StartPeriodMove& move);
