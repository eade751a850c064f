/*
 * Looks up one asset's quantity, price, cost, depreciation and net value for a month and words
 * them for display. The optional position links the two steps: left empty by the read, it makes
 * the lines explain why there are no figures.
 */
#include "accountsets/AssetPosition.h"

#include "core/MyDBUtils.h"
#include "core/MyVer.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

// False means the query did not open; an asset without a row gives true and an empty position. The
// reset comes first so that a failed read cannot leave another asset's figures.
bool ReadAssetPosition(const std::string& dbName, const std::string& year, const std::string& month,
                       const std::string& assetId, std::optional<AssetPosition>& position) {
    position.reset();
    DbQuery query;
    // A card whose net value has reached zero is filtered out, and so reads as not found.
    if (!OpenDbQuery(query, dbName, "select * from gdzc_pcb where (gdzcJE>0) and (netValue>0)",
                     false, gbk::trim(year), gbk::trim(month), "0"))
        return false;
    const std::string id = gbk::trim(assetId);
    for (query->First(); !query->Eof(); query->Next()) {
        // Ids are compared as text, so "07" would not match "7".
        if (query->AsString("ID") != id) continue;
        position = AssetPosition{
            query->FieldByName("gdzcSL").AsFloat(), query->FieldByName("gdzcDJ").AsFloat(),
            query->FieldByName("gdzcJE").AsFloat(), query->FieldByName("ljzjJE").AsFloat(),
            query->FieldByName("netValue").AsFloat()};
        break;
    }
    CloseDbQuery(query, true);
    return true;
}

// Year and month are inserted as given, untrimmed, unlike in the read.
std::string AssetPositionCaption(const std::string& year, const std::string& month,
                                 const std::string& name) {
    return "截至" + year + "年" + month + "月，[ " + name + " ]的信息如下：";
}

std::vector<std::string> AssetPositionLines(const std::optional<AssetPosition>& position) {
    if (!position)
        return {" 该固定资产尚未发生业务、或尚未录入初始余额、或已折旧完毕",
                "",
                "●账套启用时，初始数量应在[基础设置-初始余额输入]中录入，",
                "",
                "●平时数量的增减，应在输入凭证时录入，",
                "",
                "●计提折旧时，折旧额＝",
                "",
                "　截至计提折旧年月时的盘存数量×每计量单位的月折旧额"};
    const std::pair<const char*, double> figures[] = {{"● 数　　量 ＝", position->quantity},
                                                      {"● 单　　价 ＝", position->unitPrice},
                                                      {"● 总　原值 ＝", position->cost},
                                                      {"● 累计折旧 ＝", position->depreciation},
                                                      {"● 净　　值 ＝", position->netValue}};
    std::vector<std::string> lines;
    for (const auto& [label, value] : figures) {
        // An empty line goes between figures but not before the first: five figures make nine
        // lines, as many as the explanation above.
        if (!lines.empty()) lines.emplace_back();
        lines.push_back(std::string(label) + num::formatN(VerRoundTo(value, 2), 2, 12));
    }
    return lines;
}
