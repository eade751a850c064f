// Two users on one set: the voucher window shows a voucher, and before its operator acts on it
// another user changes the month. Every write of the window on the voucher shown acts on the
// lines it read and finds, in its transaction, whether they still are that voucher. A tester
// met it so: B showed #3 of a month holding #1, #3 and #4; A closed the gap at #2; B saved a
// change to #3 and "保存成功！" came, but the voucher that was #4 was gone and B's voucher stood
// twice (#2 unchanged, #3 B's copy).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "EntryFixture.h"
#include "vouchers/VoucherCopyReverse.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherSave.h"

namespace {

using Texts = std::vector<std::string>;

// What the other user did, committed at once as another process's write is.
enum class Race { GapClosed, InsertedBefore, LineEdited, LineAdded, LineDeleted, Deleted };

// What the operator of the window does with the voucher shown.
enum class Act {
    Save,           // 修改本笔 on #3, a summary changed, then the other user, then 保存
    Delete,         // #3 shown, the other user, 删除本笔
    GapClose,       // the empty #2 shown, the other user, 删除本笔 and Yes to closing the gap
    Reverse,        // #3 shown, the other user, 冲销 and 保存
    ReversalSaved,  // #3 shown, 冲销, the other user, 保存
    Renumber,       // 修改本笔 on #3, number 1 typed, the other user, 保存 and 两号互换
    InsertBefore,   // #3 shown, the other user, 新增一笔 and Yes to inserting before #3
};

// "2024年5月 #3 已被其他用户…": what the other user did to #3, as the window says it.
std::string did(Race race) {
    switch (race) {
        case Race::GapClosed:
            return "2024年5月 #3 已被其他用户改为 2024年5月 #2";
        case Race::InsertedBefore:
            return "2024年5月 #3 已被其他用户改为 2024年5月 #4";
        case Race::Deleted:
            return "2024年5月 #3 已被其他用户删除";
        default:
            return "2024年5月 #3 已被其他用户修改";
    }
}
const std::string kNotSaved =
    "，本次保存没有写入任何内容！\n\n你录入的内容仍在屏幕上，可先记下或复制；再点【放弃】，"
    "重新找到该凭证后修改。";
const std::string kNotDeleted = "，没有删除！\n\n请重新找到该凭证，看过后再删除。";
const std::string kNotReversed = "，没有冲销！\n\n请重新找到该凭证，看过后再冲销。";
const std::string kReversalNotSaved =
    "，本次保存没有写入任何内容！\n\n请点【放弃】，重新找到原凭证后再冲销。";
const std::string kNotRenumbered =
    "，凭证号没有被移动！\n\n你录入的内容仍在屏幕上；请点【放弃】，重新找到该凭证后再改号。";
const std::string kNotMoved = "，凭证号没有被移动！";

class OtherUsers : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        ctx->settings.multiJDHint = false;
    }
    // May 2024 holds #1 (100), #3 (300) and #4 (400): cash against income, two lines each.
    void fill() {
        d_.exec("delete from pzGL");
        for (int k : {1, 3, 4}) voucher(k, {{"1001", 100.0 * k, 0}, {"6001", 0, 100.0 * k}});
    }
    void show(int pzh) {
        header.SetText(HeaderField::Number, std::to_string(pzh));
        LoadHeaderVoucher(*ctx);
    }
    // #1 as it stays in every case, then More.
    static Texts with1(std::initializer_list<std::string> more) {
        Texts t = {"1|100", "1|100"};
        t.insert(t.end(), more);
        return t;
    }
    // Every line of May as "number|amount" in number and line order.
    Texts layout() {
        return rows(
            "select pzh, jfJE + dfJE as a from pzGL where year = 2024 and month = 5 "
            "order by pzh, XhinPzh, id",
            {}, {"pzh", "a"});
    }
    void committed(const std::function<void()>& writes) {
        db::Transaction t(d_);
        writes();
        t.commit();
    }
    void race(Race r) {
        const auto line = [this](int xh) {
            return d_
                .scalar("select id from pzGL where month = 5 and pzh = 3 and XhinPzh = ?", {xh})
                .asInteger();
        };
        switch (r) {
            case Race::GapClosed:
                committed([&] { ASSERT_TRUE(CloseNumberGapIn(d_, 2024, 5, 2)); });
                break;
            case Race::InsertedBefore:
                committed([&] {
                    ASSERT_TRUE(ShiftNumbersUpIn(d_, 2024, 5, 3));
                    voucher(3, {{"1002", 7, 0}, {"6001", 0, 7}}, 5, "甲");
                });
                break;
            case Race::LineEdited:
                d_.exec("update pzGL set jfJE = 350 where id = ?", {line(1)});
                d_.exec("update pzGL set dfJE = 350 where id = ?", {line(2)});
                break;
            case Race::LineAdded:
                d_.exec(
                    "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, jfJE, dfJE, "
                    "zdRen) "
                    "values (2024, 5, 3, 3, 3, '甲加', '1002', 5, 0, '甲')");
                break;
            case Race::LineDeleted:
                d_.exec("delete from pzGL where id = ?", {line(2)});
                break;
            case Race::Deleted:
                d_.exec("delete from pzGL where month = 5 and pzh = 3");
                break;
        }
    }
    // The operator's act with the other user's race at its place; true when it went through.
    bool act(Act a, Race r) {
        switch (a) {
            case Act::Save:
                show(3);
                if (!StartModifyingVoucher(*ctx)) return false;
                grid.setCell(vcol::Summary, 1, "乙改");
                grid.setCell(vcol::Changed, 1, "*");
                race(r);
                return SaveVoucher(*ctx, chooser);
            case Act::Delete:
                show(3);
                race(r);
                return DeleteShownVoucher(*ctx) && rec.lastText() == "删除完毕！";
            case Act::GapClose:
                show(2);
                race(r);
                return DeleteShownVoucher(*ctx) && rec.lastText() == "凭证号移动成功！";
            case Act::Reverse:
                show(3);
                race(r);
                return ReverseCurrentVoucher(*ctx) && SaveVoucher(*ctx, chooser);
            case Act::ReversalSaved:
                show(3);
                if (!ReverseCurrentVoucher(*ctx)) return false;
                race(r);
                return SaveVoucher(*ctx, chooser);
            case Act::Renumber:
                show(3);
                if (!StartModifyingVoucher(*ctx)) return false;
                header.SetText(HeaderField::Number, "1");
                chooser.answer = RenumberChoice::Swap;
                race(r);
                return SaveVoucher(*ctx, chooser);
            case Act::InsertBefore:
                show(3);
                race(r);
                return StartAddingVoucher(*ctx) && rec.lastText() == "凭证号移动成功！";
        }
        return false;
    }
};

}  // namespace

// One line per race and act: whether the act went through, the question that named the voucher
// (where it was asked), what was said last, and May afterwards (none: as the other user left it,
// the operator's act wrote nothing).
TEST_F(OtherUsers, TheWindowsWritesActOnTheVoucherItReadOrWriteNothing) {
    struct Case {
        Act act;
        Race race;
        bool done;
        std::string asked;  // a question asked, "" for none looked for
        std::string said;   // the last message
        std::optional<Texts> may;
    };
    const std::string moved = "凭证号移动成功！";
    const Case cases[] = {
        // The save of a modification: refused whatever the other user did to the voucher.
        {Act::Save, Race::GapClosed, false, "", did(Race::GapClosed) + kNotSaved, std::nullopt},
        {Act::Save, Race::InsertedBefore, false, "", did(Race::InsertedBefore) + kNotSaved, {}},
        {Act::Save, Race::LineEdited, false, "", did(Race::LineEdited) + kNotSaved, {}},
        {Act::Save, Race::LineAdded, false, "", did(Race::LineAdded) + kNotSaved, {}},
        {Act::Save, Race::LineDeleted, false, "", did(Race::LineDeleted) + kNotSaved, {}},
        {Act::Save, Race::Deleted, false, "", did(Race::Deleted) + kNotSaved, {}},
        // 删除本笔: the voucher is asked about and deleted where it stands, its lines alone.
        {Act::Delete, Race::GapClosed, true, "确实要删除本笔凭证（2024年5月 #2）吗？", "删除完毕！",
         with1({"3|400", "3|400"})},
        {Act::Delete, Race::InsertedBefore, true, "确实要删除本笔凭证（2024年5月 #4）吗？",
         "删除完毕！", with1({"3|7", "3|7", "5|400", "5|400"})},
        {Act::Delete, Race::LineEdited, true, "确实要删除本笔凭证（2024年5月 #3）吗？",
         "删除完毕！", with1({"4|400", "4|400"})},
        {Act::Delete, Race::LineAdded, false, "", did(Race::LineAdded) + kNotDeleted, {}},
        {Act::Delete, Race::LineDeleted, false, "", did(Race::LineDeleted) + kNotDeleted, {}},
        {Act::Delete, Race::Deleted, false, "", did(Race::Deleted) + "。", {}},
        // Closing the gap at #2: only while #2 is empty when the move runs.
        {Act::GapClose,
         Race::GapClosed,
         false,
         "当前凭证号 2024年5月 #2 为空",
         "2024年5月 #2 已有凭证，不是空号，其后的凭证号不能前移。\n\n凭证号没有被移动！",
         {}},
        {Act::GapClose, Race::InsertedBefore, true, "当前凭证号 2024年5月 #2 为空", moved,
         with1({"2|7", "2|7", "3|300", "3|300", "4|400", "4|400"})},
        {Act::GapClose, Race::LineEdited, true, "", moved,
         with1({"2|350", "2|350", "3|400", "3|400"})},
        {Act::GapClose, Race::LineAdded, true, "", moved,
         with1({"2|300", "2|300", "2|5", "3|400", "3|400"})},
        {Act::GapClose, Race::LineDeleted, true, "", moved, with1({"2|300", "3|400", "3|400"})},
        {Act::GapClose, Race::Deleted, true, "", moved, with1({"3|400", "3|400"})},
        // 冲销 names the voucher where it stands and reverses it only as it was shown; the new
        // voucher follows the month's last.
        {Act::Reverse, Race::GapClosed, true, "是否冲销当前凭证（2024.5#2）？", "保存成功！",
         with1({"2|300", "2|300", "3|400", "3|400", "4|-300", "4|-300"})},
        {Act::Reverse, Race::InsertedBefore, true, "是否冲销当前凭证（2024.5#4）？", "保存成功！",
         with1({"3|7", "3|7", "4|300", "4|300", "5|400", "5|400", "6|-300", "6|-300"})},
        {Act::Reverse, Race::LineEdited, false, "", did(Race::LineEdited) + kNotReversed, {}},
        {Act::Reverse, Race::LineAdded, false, "", did(Race::LineAdded) + kNotReversed, {}},
        {Act::Reverse, Race::LineDeleted, false, "", did(Race::LineDeleted) + kNotReversed, {}},
        {Act::Reverse, Race::Deleted, false, "", did(Race::Deleted) + kNotReversed, {}},
        // A reversal begun, then the voucher it names changed: its save writes nothing.
        {Act::ReversalSaved,
         Race::GapClosed,
         false,
         "",
         "冲销的原凭证 " + did(Race::GapClosed) + kReversalNotSaved,
         {}},
        {Act::ReversalSaved,
         Race::InsertedBefore,
         false,
         "",
         "冲销的原凭证 " + did(Race::InsertedBefore) + kReversalNotSaved,
         {}},
        {Act::ReversalSaved,
         Race::LineEdited,
         false,
         "",
         "冲销的原凭证 " + did(Race::LineEdited) + kReversalNotSaved,
         {}},
        {Act::ReversalSaved,
         Race::LineAdded,
         false,
         "",
         "冲销的原凭证 " + did(Race::LineAdded) + kReversalNotSaved,
         {}},
        {Act::ReversalSaved,
         Race::LineDeleted,
         false,
         "",
         "冲销的原凭证 " + did(Race::LineDeleted) + kReversalNotSaved,
         {}},
        {Act::ReversalSaved,
         Race::Deleted,
         false,
         "",
         "冲销的原凭证 " + did(Race::Deleted) + kReversalNotSaved,
         {}},
        // The number change of a modification moves the voucher read, or nothing. A line edited
        // by the other user does not make it another voucher: the two change places.
        {Act::Renumber, Race::GapClosed, false, "", did(Race::GapClosed) + kNotRenumbered, {}},
        {Act::Renumber,
         Race::InsertedBefore,
         false,
         "",
         did(Race::InsertedBefore) + kNotRenumbered,
         {}},
        {Act::Renumber, Race::LineEdited, true, "", "",
         Texts{"1|350", "1|350", "3|100", "3|100", "4|400", "4|400"}},
        {Act::Renumber, Race::LineAdded, false, "", did(Race::LineAdded) + kNotRenumbered, {}},
        {Act::Renumber, Race::LineDeleted, false, "", did(Race::LineDeleted) + kNotRenumbered, {}},
        {Act::Renumber, Race::Deleted, false, "", did(Race::Deleted) + kNotRenumbered, {}},
        // 新增一笔 before the voucher shown moves the later numbers up only while it is there.
        // (With the gap closed #3 is the month's last: the next number is proposed, nothing
        // is asked and nothing moves.)
        {Act::InsertBefore, Race::GapClosed, false, "", "", {}},
        {Act::InsertBefore,
         Race::InsertedBefore,
         false,
         "",
         did(Race::InsertedBefore) + kNotMoved,
         {}},
        {Act::InsertBefore, Race::LineEdited, true, "", moved,
         with1({"4|350", "4|350", "5|400", "5|400"})},
        {Act::InsertBefore, Race::LineAdded, false, "", did(Race::LineAdded) + kNotMoved, {}},
        {Act::InsertBefore, Race::LineDeleted, false, "", did(Race::LineDeleted) + kNotMoved, {}},
        {Act::InsertBefore, Race::Deleted, false, "", did(Race::Deleted) + kNotMoved, {}},
    };
    std::map<Race, Texts> afterRace;
    for (const Case& c : cases) {
        SCOPED_TRACE("act " + std::to_string(int(c.act)) + ", race " + std::to_string(int(c.race)));
        fill();
        // May as the other user leaves it, for the acts that must write nothing.
        if (!afterRace.count(c.race)) {
            race(c.race);
            afterRace[c.race] = layout();
            fill();
        }
        open();
        rec.shown.clear();
        rec.questions.clear();
        chooser.answer = RenumberChoice::GiveUp;
        EXPECT_EQ(act(c.act, c.race), c.done) << rec.lastText();
        if (!c.asked.empty()) {
            EXPECT_TRUE(rec.asked(c.asked)) << ::testing::PrintToString(rec.texts());
        }
        if (!c.said.empty()) {
            EXPECT_EQ(rec.lastText(), c.said);
        }
        EXPECT_EQ(layout(), c.may.value_or(afterRace[c.race]));
        if (c.done) continue;
        // Refused: the window keeps what it showed and the operator typed, in its mode.
        if (c.act == Act::Save) {
            EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Modifying);
            EXPECT_EQ(cell(vcol::Summary, 1), "乙改");
            EXPECT_EQ(head(HeaderField::Number), "3");
        }
        if (c.act == Act::Renumber) {
            EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Modifying);
            EXPECT_EQ(head(HeaderField::Number), "1");
        }
        if (c.act == Act::Delete || c.act == Act::Reverse) {
            EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Browsing);
            EXPECT_EQ(head(HeaderField::Number), "3");
            EXPECT_EQ(cell(vcol::Debit, 1), "300");
        }
        if (c.act == Act::ReversalSaved) {
            EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Adding);
            EXPECT_EQ(cell(vcol::Summary, 1), "冲销2024年5月3号凭证");
        }
    }
}

// The tester's way, to the end: the refused modification given up (放弃) shows what #3 holds
// now, the voucher A's move made #3; B finds its own at #2 and modifies it there.
TEST_F(OtherUsers, AfterTheRefusalTheModificationIsMadeWhereTheVoucherNowStands) {
    fill();
    open();
    show(3);
    ASSERT_TRUE(StartModifyingVoucher(*ctx));
    grid.setCell(vcol::Debit, 1, "310");
    grid.setCell(vcol::Credit, 2, "310");
    grid.setCell(vcol::Changed, 1, "*");
    grid.setCell(vcol::Changed, 2, "*");
    race(Race::GapClosed);
    EXPECT_FALSE(SaveVoucher(*ctx, chooser));
    EXPECT_EQ(rec.lastText(), did(Race::GapClosed) + kNotSaved);
    EXPECT_EQ(layout(), with1({"2|300", "2|300", "3|400", "3|400"}));
    EXPECT_EQ(cell(vcol::Debit, 1), "310");
    ASSERT_TRUE(CancelEntry(*ctx));
    EXPECT_EQ(head(HeaderField::Number), "3");
    EXPECT_EQ(cell(vcol::Debit, 1), "400");
    show(2);
    ASSERT_TRUE(StartModifyingVoucher(*ctx));
    grid.setCell(vcol::Debit, 1, "310");
    grid.setCell(vcol::Credit, 2, "310");
    grid.setCell(vcol::Changed, 1, "*");
    grid.setCell(vcol::Changed, 2, "*");
    ASSERT_TRUE(SaveVoucher(*ctx, chooser)) << rec.lastText();
    EXPECT_EQ(layout(), with1({"2|310", "2|310", "3|400", "3|400"}));
}

// A modification saved without another user between: written by the ids read, read back whole,
// and read again for the next save; a new number moves every line and keeps its id.
TEST_F(OtherUsers, AModificationWithNoOneBetweenSavesOnItsOwnLines) {
    fill();
    open();
    show(3);
    const Texts ids = rows("select id from pzGL where pzh = 3 order by id", {}, {"id"});
    ASSERT_TRUE(StartModifyingVoucher(*ctx));
    grid.setCell(vcol::Summary, 1, "乙改");
    grid.setCell(vcol::Changed, 1, "*");
    ASSERT_TRUE(SaveVoucher(*ctx, chooser)) << rec.lastText();
    EXPECT_EQ(rec.lastText(), "保存成功！");
    ASSERT_TRUE(StartModifyingVoucher(*ctx));
    header.SetText(HeaderField::Number, "9");
    ASSERT_TRUE(SaveVoucher(*ctx, chooser)) << rec.lastText();
    EXPECT_EQ(rows("select id from pzGL where pzh = 9 order by id", {}, {"id"}), ids);
    EXPECT_EQ(rows("select zy from pzGL where pzh = 9 order by XhinPzh", {}, {"zy"}),
              (Texts{"乙改", "摘要"}));
    EXPECT_EQ(layout(), with1({"4|400", "4|400", "9|300", "9|300"}));
}
