// The position of one fixed asset at the end of a month, as F6 in the card grid shows it.
#include <optional>
#include <string>
#include <vector>

#include "CardFixture.h"
#include "accountsets/AssetPosition.h"

namespace {

// Cards are built from their balances on 1601 and 1602 alone, since the position is worked out
// from those accounts and not from the fields of the card.
class AssetPositionTest : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        account("1601", "固定资产", 1, true, 0, 14);
        account("1602", "累计折旧", 1, true, 1, 13);
    }
    // A card with its opening quantity, cost and accumulated depreciation.
    int64_t card(const std::string& name, double units, double cost, double depreciation) {
        const int64_t id = named(13, name, "");
        // Zero figures get no balance row at all, so card(name, 0, 0, 0) is a card without any
        // entry in the books.
        if (units != 0 || cost != 0)
            opening({.kjdm = "1601",
                     .fzdm1 = id,
                     .kjsx = 14,
                     .ncJE = cost,
                     .JE = cost,
                     .ncSL = units,
                     .SL = units});
        if (depreciation != 0)
            opening({.kjdm = "1602",
                     .fzdm1 = id,
                     .kjsx = 13,
                     .ncJE = depreciation,
                     .JE = depreciation});
        return id;
    }
    std::vector<std::string> shown(int64_t id, const std::string& month = "5") {
        std::optional<AssetPosition> position;
        // Having nothing to show is not a failed read: the call still returns true, and the
        // explanation lines come from a position left empty.
        EXPECT_TRUE(ReadAssetPosition("cw001.mdb", "2024", month, std::to_string(id), position));
        return AssetPositionLines(position);
    }
    // A figure as the view shows it: right-aligned in twelve places.
    static std::string figure(const std::string& label, const std::string& text) {
        // For example 10,000.00 has nine characters and gets three spaces before it.
        return label + std::string(12 - text.size(), ' ') + text;
    }
    static std::vector<std::string> figures(const std::vector<std::string>& texts) {
        const char* const labels[5] = {"● 数　　量 ＝", "● 单　　价 ＝", "● 总　原值 ＝",
                                       "● 累计折旧 ＝", "● 净　　值 ＝"};
        std::vector<std::string> out;
        for (size_t i = 0; i < 5; ++i) {
            // An empty line goes between two figures but not before the first, so five figures
            // make nine lines.
            if (i) out.emplace_back();
            out.push_back(figure(labels[i], texts[i]));
        }
        return out;
    }
};

}  // namespace

// The unit price is the cost divided by the quantity, before depreciation: 10000 / 2 = 5000
// although 3000 is written off. A price that does not come out even is rounded, 1000 / 3 to
// 333.33. The net value is the cost less the depreciation.
TEST_F(AssetPositionTest, TheFiguresOfACardAtTheMonth) {
    EXPECT_EQ(AssetPositionCaption("2024", "5", "1号机床"),
              "截至2024年5月，[ 1号机床 ]的信息如下：");
    struct Case {
        double units, cost, depreciation;
        std::vector<std::string> texts;
    } cases[] = {
        {2, 10000, 3000, {"2.00", "5,000.00", "10,000.00", "3,000.00", "7,000.00"}},
        {1, 10000, 0, {"1.00", "10,000.00", "10,000.00", "0.00", "10,000.00"}},
        {3, 1000, 0, {"3.00", "333.33", "1,000.00", "0.00", "1,000.00"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const int64_t id = card("机床" + std::to_string(++n), c.units, c.cost, c.depreciation);
        EXPECT_EQ(shown(id), figures(c.texts)) << n;
    }
}

// Four ways to have no position: the cost is written off in full, there are no entries, the cost
// is below zero, or the purchase comes after the month asked for.
TEST_F(AssetPositionTest, WithoutAnythingToDepreciateTheViewSaysWhereFiguresComeFrom) {
    const std::vector<std::string> explanation = {
        " 该固定资产尚未发生业务、或尚未录入初始余额、或已折旧完毕",
        "",
        "●账套启用时，初始数量应在[基础设置-初始余额输入]中录入，",
        "",
        "●平时数量的增减，应在输入凭证时录入，",
        "",
        "●计提折旧时，折旧额＝",
        "",
        "　截至计提折旧年月时的盘存数量×每计量单位的月折旧额"};
    const int64_t worn = card("旧车", 1, 5000, 5000);
    const int64_t bare = card("新车", 0, 0, 0);
    const int64_t negative = card("退货", 0, 0, 0);
    // A credit of 100 with no cost before it leaves the balance at −100.
    line({.month = 2, .pzh = 1, .kjdm = "1601", .fzdm1 = negative, .dfJE = 100, .kjsx = 14});
    // Bought in June: nothing at May, figures at June.
    const int64_t june = card("六月购入", 0, 0, 0);
    line({.month = 6, .pzh = 2, .kjdm = "1601", .fzdm1 = june, .jfJE = 800, .jfSL = 2, .kjsx = 14});
    for (int64_t id : {worn, bare, negative, june}) EXPECT_EQ(shown(id), explanation) << id;
    // The same card at the end of June takes in that month's entry: 800 for 2 units, 400 each.
    EXPECT_EQ(shown(june, "6"), figures({"2.00", "400.00", "800.00", "0.00", "800.00"}));
}
