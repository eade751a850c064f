// Voucher numbers end at 32767, the last a voucher line can carry: every place of voucher
// entry that makes a number refuses one past it with the message naming the range, before
// anything is written, and no database text about the column reaches the operator.
#include <gtest/gtest.h>

#include <functional>

#include "EntryFixture.h"
#include "vouchers/VoucherCopyReverse.h"
#include "vouchers/VoucherSave.h"

namespace {

using Texts = std::vector<std::string>;

const std::string kRange = "凭证号必须在 1～32767 之间！";
const std::string kNoRoomIn2024May =
    kRange + "\n\n2024年5月已有第 32767 号凭证，其后的凭证号无法再后移一位。\n\n凭证号没有被移动！";
const std::string kMonthFullForACopy =
    "\n\n2024年5月已有第 32767 "
    "号凭证，新凭证在该月无法编号。\n\n请输入新凭证的年、月和凭证号，再保存。";

class NumberRange : public EntryTest {
protected:
    void show(int pzh, int month = 5) {
        header.SetText(HeaderField::Month, std::to_string(month));
        header.SetText(HeaderField::Number, std::to_string(pzh));
        LoadHeaderVoucher(*ctx);
    }
    // A new voucher of two lines typed under Number, as the window holds it while adding.
    void typeNew(const std::string& number) {
        ctx->EntryMode = VoucherEntryMode::Adding;
        setHeader("2024", "5", "9", number);
        produce(1, {.kjdm = "1002", .jf = "7"});
        produce(2, {.kjdm = "6001", .df = "7"});
    }
    // The month's lines as "pzh|debit" in number and line order.
    Texts layout(int month = 5) {
        return rows(
            "select pzh, jfJE from pzGL where year = 2024 and month = ? and jfJE <> 0 "
            "order by pzh, XhinPzh, id",
            {month}, {"pzh", "jfJE"});
    }
    bool anyDatabaseText() const {
        return rec.anyContains("CHECK") || rec.anyContains("constraint") ||
               rec.anyContains("错误信息");
    }
};

}  // namespace

TEST_F(NumberRange, NoStepOfVoucherEntryMakesANumberPastTheLast) {
    // May holds vouchers 1 to 3 and 32767; June holds 1 and 2.
    vouchers(3);
    voucher(32767, {{"1001", 9, 0}, {"6001", 0, 9}});
    vouchers(2, 6);
    open();
    struct Case {
        const char* step;
        std::function<void()> act;
        std::string said;
        VoucherEntryMode modeAfter;
    };
    const Case cases[] = {
        {"新增一笔 on the month's last voucher",
         [&] {
             show(32767);
             EXPECT_FALSE(StartAddingVoucher(*ctx));
         },
         kRange + "\n\n2024年5月第 32767 号之后已没有凭证号，无法新增凭证。\n\n"
                  "可先输入本月未用的凭证号，再点击【新增一笔】。",
         VoucherEntryMode::Browsing},
        {"新增一笔 after a number past the month's last",
         [&] {
             show(32767, 6);
             EXPECT_FALSE(StartAddingVoucher(*ctx));
         },
         kRange + "\n\n2024年6月第 32767 号之后已没有凭证号，无法新增凭证。\n\n"
                  "可先输入本月未用的凭证号，再点击【新增一笔】。",
         VoucherEntryMode::Browsing},
        {"新增一笔 inserted before voucher 3 (Yes)",
         [&] {
             show(3);
             EXPECT_TRUE(StartAddingVoucher(*ctx));
             EXPECT_TRUE(rec.asked("在当前号：3号前插入新凭证"));
             EXPECT_EQ(head(HeaderField::Number), "3");
         },
         kNoRoomIn2024May, VoucherEntryMode::Adding},
        {"下笔 from 32767 in a month whose last is 2",
         [&] {
             show(32767, 6);
             EXPECT_FALSE(NavigateVouchers(*ctx, Navigation::Next));
             EXPECT_EQ(head(HeaderField::Number), "32767");
         },
         kRange, VoucherEntryMode::Browsing},
        {"保存 of a new voucher numbered 40000",
         [&] {
             typeNew("40000");
             EXPECT_FALSE(SaveVoucher(*ctx, chooser));
         },
         kRange, VoucherEntryMode::Adding},
        {"保存 of a new voucher inserted before the taken 3 (Yes)",
         [&] {
             typeNew("3");
             EXPECT_FALSE(SaveVoucher(*ctx, chooser));
             EXPECT_TRUE(rec.asked("该凭证号（2024.5#3）已经存在！"));
         },
         kNoRoomIn2024May, VoucherEntryMode::Adding},
        {"修改本笔 renumbered 1 -> 3, inserted before 3",
         [&] {
             show(1);
             ASSERT_TRUE(StartModifyingVoucher(*ctx));
             header.SetText(HeaderField::Number, "3");
             chooser.answer = RenumberChoice::InsertBefore;
             EXPECT_FALSE(SaveVoucher(*ctx, chooser));
             EXPECT_EQ(chooser.asked, 1);
         },
         kNoRoomIn2024May, VoucherEntryMode::Modifying},
        {"修改本笔 renumbered to 40000",
         [&] {
             show(2);
             ASSERT_TRUE(StartModifyingVoucher(*ctx));
             header.SetText(HeaderField::Number, "40000");
             EXPECT_FALSE(SaveVoucher(*ctx, chooser));
         },
         kRange, VoucherEntryMode::Modifying},
        // The copy starts all the same: its number is left for the operator to choose.
        {"复制出新凭证 into the bookkeeping month",
         [&] {
             show(2);
             EXPECT_TRUE(CopyCurrentVoucher(*ctx));
             EXPECT_EQ(head(HeaderField::Number), "");
         },
         kRange + kMonthFullForACopy, VoucherEntryMode::Adding},
        {"冲销出新凭证 into the bookkeeping month",
         [&] {
             show(2);
             EXPECT_TRUE(ReverseCurrentVoucher(*ctx));
             EXPECT_EQ(head(HeaderField::Number), "");
         },
         kRange + kMonthFullForACopy, VoucherEntryMode::Adding},
    };
    const Texts may = layout(5), june = layout(6);
    ASSERT_EQ(may, (Texts{"1|100", "2|200", "3|300", "32767|9"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ctx->EntryMode = VoucherEntryMode::Browsing;
        chooser.asked = 0;
        rec.shown.clear();
        c.act();
        EXPECT_EQ(rec.lastText(), c.said);
        EXPECT_FALSE(anyDatabaseText()) << rec.lastText();
        EXPECT_EQ(ctx->EntryMode, c.modeAfter);
        EXPECT_EQ(layout(5), may);
        EXPECT_EQ(layout(6), june);
    }
}

TEST_F(NumberRange, TheLastNumberIsAVouchersOwn) {
    // May: 1 to 3 and 32766.
    vouchers(3);
    voucher(32766, {{"1001", 9, 0}, {"6001", 0, 9}});
    open();
    // A voucher inserted before 3 moves 32766 up to the last number.
    typeNew("3");
    ASSERT_TRUE(SaveVoucher(*ctx, chooser)) << rec.lastText();
    EXPECT_EQ(layout(), (Texts{"1|100", "2|200", "3|7", "4|300", "32767|9"}));
    // Voucher 32767 inserted before 2: every voucher from 2 on moves up but 32767 itself,
    // which takes 2, so none passes the last number.
    show(32767);
    ASSERT_TRUE(StartModifyingVoucher(*ctx));
    header.SetText(HeaderField::Number, "2");
    chooser.answer = RenumberChoice::InsertBefore;
    ASSERT_TRUE(SaveVoucher(*ctx, chooser)) << rec.lastText();
    EXPECT_EQ(rec.lastText(), "凭证号移动成功！");
    EXPECT_EQ(layout(), (Texts{"1|100", "2|9", "3|200", "4|7", "5|300"}));
    EXPECT_FALSE(anyDatabaseText());
    // 下笔 reaches 32767 from 32766 and stops there.
    show(32766);
    ASSERT_TRUE(NavigateVouchers(*ctx, Navigation::Next));
    EXPECT_EQ(head(HeaderField::Number), "32767");
    // A new voucher saved as 32767 is stored; the operator is told as without AutoAddPZ,
    // since no voucher can follow it.
    ctx->settings.autoAddPZ = true;
    typeNew("32767");
    ASSERT_TRUE(SaveVoucher(*ctx, chooser)) << rec.lastText();
    EXPECT_EQ(rec.lastText(), "保存成功！");
    EXPECT_EQ(view.startedNew, 0);
    EXPECT_EQ(stored(32767), (Texts{"1002|7|0", "6001|0|7"}));
}

TEST_F(NumberRange, TheNumberFieldAndAHandedBackKeyAreHeldToWhatTheHeaderShows) {
    struct Case {
        std::string text;
        bool passes;
        std::string said;
    };
    for (const Case& c :
         {Case{"0", true, ""}, Case{"32767", true, ""}, Case{"32768", false, kRange},
          Case{"40000", false, kRange}, Case{"", false, "凭证号为非法数值,请检查!"}}) {
        rec.shown.clear();
        EXPECT_EQ(CheckHeaderNumber(c.text), c.passes) << c.text;
        EXPECT_EQ(rec.lastText(), c.said) << c.text;
        EXPECT_EQ(ShowableNumber(c.text), c.passes) << c.text;
    }
    struct Period {
        std::string year, month;
        bool shown;
    };
    for (const Period& p :
         {Period{"2024", "12", true}, Period{"2024", "1", true}, Period{"12", "3", false},
          Period{"20245", "3", false}, Period{"2024", "13", false}, Period{"2024", "0", false},
          Period{"2024", "", false}, Period{"-024", "3", false}, Period{"0000", "4", false},
          Period{"0001", "4", true}, Period{" 2024", "4", false}})
        EXPECT_EQ(ShowablePeriod(p.year, p.month), p.shown) << p.year << "." << p.month;
}
