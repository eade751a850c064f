#pragma once
// A set with fixed assets: 1601 固定资产 (attribute 14), 1602 累计折旧 (attribute 13, credit
// side) and the asset 1号机床 — 2 units, January opening 10000 with 3000 depreciated,
// residual 100 a unit, depreciation from 2024.1, 1602 credited 400 in every month.
#include <string>

#include "BooksFixture.h"

class AssetBooksTest : public BooksTest {
protected:
    int64_t lathe = 0;
    void SetUp() override {
        BooksTest::SetUp();
        account("1601", "固定资产", 1, true, 0, 14);
        account("1602", "累计折旧", 1, true, 1, 13);
        account("6602", "管理费用", 1, true, 0);
        lathe = asset("1号机床", 2, 10000, 3000, 100, "1");
        for (int m = 1; m <= 12; ++m) depreciate(lathe, m, 400, 50 + m, 1);
    }
    // An asset card with its January opening balances.
    int64_t asset(const std::string& mc, double units, double value, double depreciated,
                  double residual, const std::string& startMonth) {
        const int64_t id = subject(14, mc);
        d_.exec(
            "update fzkmGL set f_resi_v = ?, f_y1 = 2024, f_m1 = ?, f_per_per = 200 where ID = ?",
            {residual, startMonth.empty() ? db::Value() : db::Value(startMonth), id});
        opening({.kjdm = "1601",
                 .fzdm1 = id,
                 .kjsx = 14,
                 .ncJE = value,
                 .JE = value,
                 .ncSL = units,
                 .SL = units});
        opening({.kjdm = "1602", .fzdm1 = id, .kjsx = 13, .ncJE = depreciated, .JE = depreciated});
        return id;
    }
    void depreciate(int64_t id, int month, double amount, int pzh, int xh) {
        line({.month = month,
              .day = 28,
              .pzh = pzh,
              .xh = xh,
              .zy = "计提折旧",
              .kjdm = "1602",
              .fzdm1 = id,
              .dfJE = amount,
              .kjsx = 13});
    }
};
