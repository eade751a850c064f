#pragma once
// The exchange-difference voucher: the gain/loss account (kjkmGL.dj = 1) and the accounts
// whose foreign-currency subjects are revalued (dj = 2) are chosen and kept in the chart;
// the lines revalue each subject's foreign balance at the stored month-end rate
// (ExchangeRates.h) and carry the net difference to the gain/loss account, written into
// the voucher grid being added (not saved).
//
// A subject without a currency name is not revalued. A ticked subject whose currency has
// no rate for the month stops the run before any line is written.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vouchers/EntryContext.h"

struct ExchangeAccountItem {
    std::string code;
    std::string text;  // "%-20s" code, "【attribute】" when it has one, the name
};
struct ExchangeAccountLists {
    std::vector<ExchangeAccountItem> gainLoss;  // leaf accounts of category 4 or more
    std::vector<ExchangeAccountItem>
        revalued;                  // leaf accounts with attribute > 0, not 3, 4, 13, 14
    std::string chosenGainLoss;    // the account marked 1, empty when none
    std::set<std::string> ticked;  // the accounts marked 2
};

std::string ExchangeItemText(const std::string& code, int sx, const std::string& mc);
// The code of an item text: its first 20 characters, trimmed.
std::string ExchangeItemCode(const std::string& text);

// Both lists in code order, with the stored choice (FillExchangeAccountLists and
// RestoreExchangeAccountChoice of the window). Nullopt after the database's message.
std::optional<ExchangeAccountLists> ReadExchangeAccountLists(const std::string& dbName);

// Stores the choice as dj marks in one transaction: every mark cleared, 1 on the chosen
// gain/loss account, 2 on each ticked account (an account both chosen and ticked ends at 2).
bool SaveExchangeAccountChoice(const std::string& dbName, const std::string& gainLossCode,
                               const std::set<std::string>& ticked);

enum class ExchangeDiffResult { NoBalances, NoDifference, MissingRate, Written, Failed };
// Step 3: writes one line per difference from the grid's first body row on, then the
// balancing line on the gain/loss account; sets the changed flag when lines were written.
ExchangeDiffResult GenerateExchangeDiffLines(EntryContext& ctx, const std::string& dbName,
                                             const std::string& year, const std::string& month,
                                             const std::string& gainLossCode,
                                             const std::set<std::string>& ticked);
