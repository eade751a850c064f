/*
 * Gives each test a fresh account set that can be filled by direct inserts, so a case fixes its
 * rules and vouchers without going through the code that normally saves them. The base SetUp must
 * run first, because the data folder and database it prepares are used by the steps after it. The
 * helpers write rule heads to pz2pzMcGL, rule lines to pz2pzDyGL and voucher lines to pzGL, and
 * the readers turn rows back into texts to compare.
 */
#pragma once
// A government-accounting account set cw001.mdb with the shipped chart of 政府会计制度
// (system 41) and the three shipped equivalent-account groups, no rules; helpers to book
// rules, rule lines and voucher lines. Messages are recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MyPubStatus.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TemplateChart.h"

class BudgetTest : public AccountSetTest {
protected:
    RecordingSink rec;
    // Declared after rec and reset before the base teardown, so the sink never outlives the
    // recorder it points to.
    std::unique_ptr<ScopedMessageSink> scope;

    void SetUp() override {
        AccountSetTest::SetUp();
        SysDataDir = dir_.string() + "/";
        OperatorName = "张三";
        scope = std::make_unique<ScopedMessageSink>(rec);
        std::string error;
        // A fatal failure here keeps the test body from running on an empty chart.
        ASSERT_GT(BookTemplateChart(d_, 41, error), 0) << error;
    }
    void TearDown() override {
        scope.reset();
        OperatorName.clear();
        AccountSetTest::TearDown();
    }

    struct RuleLine {
        // The first pair is what a voucher must hold, the second the budget line to write. The
        // defaults allow a line such as {"贷", "1218"}, which only takes part in matching.
        std::string jd, kjdm, jd2{}, kjdm2{}, je2Calc{};
        int64_t fzdm1_2 = 0;
    };
    // A rule with its lines numbered 1..n.
    void rule(int bh, const std::string& zy0, const std::vector<RuleLine>& lines, int addMode = 0,
              const std::string& key = "", bool pause = false) {
        d_.exec(
            "insert into pz2pzMcGL (bh, xh, addMode, pause, zy0, zy_yes1) values (?, ?, ?, ?, ?, "
            "?)",
            {bh, bh, addMode, pause, zy0, key});
        int xh = 0;
        for (const RuleLine& l : lines)
            d_.exec(
                "insert into pz2pzDyGL (bh, xh, jd, kjdm, jd2, kjdm2, fzdm1_2, je2Calc) values "
                "(?, ?, ?, ?, ?, ?, ?, ?)",
                {bh, ++xh, l.jd, l.kjdm, l.jd2, l.kjdm2, l.fzdm1_2, l.je2Calc});
    }
    // A voucher line of 2024.3.
    void booked(int pzh, int xh, const std::string& kjdm, double jf, double df, int64_t fz = 0,
                const std::string& zy = "摘要", const std::string& bz = "") {
        d_.exec(
            "insert into pzGL (year, month, day, pzh, XhInPzh, zy, kjdm, fzdm1, jfJE, dfJE, fjs, "
            "shRen, bz) values (2024, 3, 15, ?, ?, ?, ?, ?, ?, ?, 2, '李四', ?)",
            {pzh, xh, zy, kjdm, fz, jf, df, bz});
    }
    // "kjdm|jfJE|dfJE|fzdm1|XhInPzh|bz" of the voucher's lines in id order from line From.
    std::vector<std::string> linesOf(int pzh, int from = 0) {
        auto all = rows(
            "select kjdm, jfJE, dfJE, fzdm1, XhInPzh, bz from pzGL where year = 2024 and month = 3 "
            "and pzh = ? order by id",
            {pzh}, {"kjdm", "jfJE", "dfJE", "fzdm1", "XhInPzh", "bz"});
        // Clamped, so a start beyond the last line gives an empty list.
        return std::vector<std::string>(all.begin() + std::min<long>(from, long(all.size())),
                                        all.end());
    }
    int64_t count(const std::string& sql, const db::Params& p = {}) {
        return d_.scalar(sql, p).asInteger();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& s : rec.shown) out.push_back(s.text);
        return out;
    }
};
