#pragma once
// The position of one fixed asset at the end of a month, as F6 in the card grid shows it:
// quantity, unit price, acquisition cost, accumulated depreciation and net value, read
// from the stored query gdzc_pcb of the account-set database (the opening rows of the
// year and its voucher lines up to the month). An asset with nothing to depreciate (net
// value 0, no cost yet, or a negative cost) has no position; the view then explains
// where the figures come from.
//
// Nothing is written; the year, month and id are bound as values.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AssetPosition {
    double quantity = 0, unitPrice = 0, cost = 0, depreciation = 0, netValue = 0;
};

// Reads the asset's row of "select * from gdzc_pcb where (gdzcJE>0) and (netValue>0)"
// for the year and month (texts as the window holds them; offset 0). False after the
// data layer's message; otherwise Position is empty when the asset has no such row.
bool ReadAssetPosition(const std::string& dbName, const std::string& year, const std::string& month,
                       const std::string& assetId, std::optional<AssetPosition>& position);

// "截至" year "年" month "月，[ " name " ]的信息如下：".
std::string AssetPositionCaption(const std::string& year, const std::string& month,
                                 const std::string& name);
// The lines of the view's memo: the five figures (each rounded to 2 decimals,
// "%12.2n") with an empty line between them, or the explanation without a position.
std::vector<std::string> AssetPositionLines(const std::optional<AssetPosition>& position);
