// Saving a new or modified voucher: the checks before, the writes in one transaction, and
// the window's state afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "EntryFixture.h"
#include "testsupport/KillPoints.h"
#include "vouchers/VoucherGridKeys.h"
#include "vouchers/VoucherSave.h"

namespace {

using Texts = std::vector<std::string>;

// Each test enters a voucher through grid and header, calls save(), and compares three things: the
// rows in pzGL, the messages recorded in rec, and the entry mode in ctx. Stored rows are compared
// as text with the columns joined by "|", so an expected line reads as account, debit and credit.
class Saving : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        ctx->settings.multiJDHint = false;
    }
    // Starts a new voucher in the shown month and fills two balanced lines.
    void newVoucher(const std::string& amount = "100") {
        // A failed ASSERT leaves just this helper, not the calling test, which would then run on
        // in whatever mode the context has.
        ASSERT_TRUE(StartAddingVoucher(*ctx));
        // The blanks around the summary are deliberate: the first test expects them trimmed in the
        // stored row.
        produce(1, {.kjdm = "1001", .jf = amount, .zy = " 提取现金 "});
        produce(2, {.kjdm = "2202", .df = amount});
    }
    // Year and month are taken as the header shows them, so a test that has moved to another month
    // sets it back before calling this.
    void modify(int pzh) {
        header.SetText(HeaderField::Number, std::to_string(pzh));
        LoadHeaderVoucher(*ctx);
        ASSERT_TRUE(StartModifyingVoucher(*ctx));
    }
    // The chooser comes from the fixture. Its answer field decides what happens when a
    // modification changes nothing but the number and that number is taken.
    bool save() { return SaveVoucher(*ctx, chooser); }
    // Runs SQL beside the data layer (a trigger that makes a write fail).
    void rawExec(const std::string& sql) { RawExec(d_, sql); }
    // The column name is joined into the SQL because a bound parameter can stand for a value but
    // not for a column. The id breaks ties, since two lines can share one XhinPzh after a
    // modification.
    Texts column(const std::string& col, int pzh) {
        return rows("select " + col +
                        " as v from pzGL where year = 2024 and month = 5 and pzh = ? "
                        "order by XhinPzh, id",
                    {pzh}, {"v"});
    }
};

}  // namespace

// Numbers 1 and 2 are stored, so the new voucher is offered 3. The test then follows it through
// trimming, cutting and stamping to the grid as it is read back.
TEST_F(Saving, ANewVoucherIsStoredLineByLineAndShownAsStored) {
    vouchers(2);
    open();
    newVoucher();
    EXPECT_EQ(head(HeaderField::Number), "3");
    // 45 characters of three UTF-8 bytes each make 135 bytes. The stored summary is expected to be
    // the first 40 characters, 120 bytes, so the cut counts characters and does not split one in
    // the middle.
    const std::string han45 = [] {
        std::string s;
        for (int i = 0; i < 45; ++i) s += "汉";
        return s;
    }();
    grid.setCell(vcol::Summary, 2, han45);
    // A blank attachment count does not stop the save; it is stored as 0, as the fjs column shows
    // below.
    header.SetText(HeaderField::Attachments, " ");
    ASSERT_TRUE(save()) << rec.lastText();
    EXPECT_EQ(rec.lastText(), "保存成功！");
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Browsing);
    EXPECT_FALSE(ctx->EntryModified);
    EXPECT_EQ(stored(3), (Texts{"1001|100|0", "2202|0|100"}));
    EXPECT_EQ(column("zy", 3), (Texts{"提取现金", han45.substr(0, 40 * 3)}));
    // The header values and the signers are repeated on each line of the voucher, so both rows
    // have to agree in every column except the order number.
    EXPECT_EQ(rows("select XhinPzh, fjs, day, pzh2, IsAuto, IsCheck, IsJZ, zdRen, shRen, jzRen, "
                   "zgRen, bz from pzGL where pzh = 3 order by XhinPzh",
                   {},
                   {"XhinPzh", "fjs", "day", "pzh2", "IsAuto", "IsCheck", "IsJZ", "zdRen", "shRen",
                    "jzRen", "zgRen", "bz"}),
              (Texts{"1|0|3|0|0|0|0|张三|审核丙|记账乙|主管甲|null",
                     "2|0|3|0|0|0|0|张三|审核丙|记账乙|主管甲|null"}));
    // Shown again as stored: the lines carry their ids and no change marks.
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_NE(cell(vcol::LineId, 1), "");
    EXPECT_EQ(cell(vcol::Changed, 1), "");
    EXPECT_EQ(view.head.zdRen, "张三");
}

TEST_F(Saving, TheHeaderAndThePeriodAreCheckedFirst) {
    // An empty message means that just the refusal is checked and not its text. The answers are
    // queued for the questions that save() asks; once the queue is empty, a question is answered
    // so that the save goes ahead, which is why the February and June cases are saved without
    // listing any. February 29 appears twice to show that the leap year counts: refused in 2023,
    // accepted in 2024.
    struct Case {
        std::string year, month, day, number;
        std::string message;  // "保存成功！" when saved
        std::vector<MsgAnswer> questions{};
    } cases[] = {
        {"2024", "4", "31", "9", "日 大于该月份的最大日期，非法！请修改！"},
        {"2023", "2", "29", "9", "日 大于该月份的最大日期，非法！请修改！"},
        {"2024", "2", "29", "9", "保存成功！"},
        {"2022", "12", "1", "9", "年月小于账套的启用年月，非法！请修改！"},
        {"2024", "5", " ", "9", "请注意：年、月、日、凭证号都不能为空！"},
        {"2024", "5", "1", "0", "非法凭证号，请更换！"},
        {"2024", "6", "1", "9", "保存成功！"},
        {"2024",
         "7",
         "1",
         "9",
         "你所输入的日期不是记账年月[即：默认输入凭证的年月]，保存吗？",
         {MsgAnswer::No}},
        {"2024", "3", "1", "9", "", {MsgAnswer::No}},
    };
    open();
    for (const Case& c : cases) {
        // Browsing an empty voucher of the bookkeeping month (a number left as 0 by the case
        // before is no place for a new voucher).
        setHeader("2024", "5", "1", "1");
        ASSERT_TRUE(StartAddingVoucher(*ctx));
        // The date and number of the case go in after the start, so it is save() that meets them
        // and not StartAddingVoucher.
        setHeader(c.year, c.month, c.day, c.number);
        produce(1, {.kjdm = "1001", .jf = "1"});
        produce(2, {.kjdm = "2202", .df = "1"});
        // Messages from starting the voucher are dropped, so the last text belongs to the save.
        rec.shown.clear();
        rec.questions = {c.questions.begin(), c.questions.end()};
        const bool saved = save();
        EXPECT_EQ(saved, c.message == "保存成功！") << c.year << "." << c.month << "." << c.day;
        // When the last thing shown is a question, its text goes on after the part given in the
        // case, so the comparison covers as many bytes as the expected message has.
        if (!c.message.empty() && c.message != "保存成功！" && !c.questions.empty()) {
            EXPECT_EQ(rec.shown.back().text.substr(0, c.message.size()), c.message);
        } else if (!c.message.empty()) {
            EXPECT_EQ(rec.lastText(), c.message);
        }
        if (saved) {
            // A closed month was asked about first.
            EXPECT_EQ(rec.asked("该凭证是已经结账"), c.month == "2");
            // Each period question is tied to its own month: February asks about the closed month
            // and not about the bookkeeping month, June the other way round.
            EXPECT_EQ(rec.asked("你所输入的日期不是记账年月"), c.month == "6");
            const int month = std::stoi(c.month);
            EXPECT_EQ(stored(9, month).size(), 2u);
            // The table is emptied after a saved case, which lets a refused case later in the list
            // expect a count of 0.
            d_.exec("delete from pzGL");
        } else {
            EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Adding);
            EXPECT_EQ(d_.scalar("select count(*) from pzGL").asInteger(), 0);
            // A refused save stays in adding mode. The mode is set back directly so that the next
            // case can start a voucher of its own.
            ctx->EntryMode = VoucherEntryMode::Browsing;
        }
    }
}

// Voucher n of the fixture carries the amount n * 100, which shows where each one went: inserting
// at 3 pushes 3, 4 and 5 to 4, 5 and 6, so number 4 then holds 300 and number 6 holds 500.
TEST_F(Saving, ANewVoucherOnATakenNumberIsInsertedBeforeIt) {
    vouchers(5);
    open();
    newVoucher("7");
    header.SetText(HeaderField::Number, "3");
    // The single No is used up by the first save. The entry and its number 3 stay as typed, so the
    // second save asks the same question and goes ahead.
    rec.questions = {MsgAnswer::No};
    EXPECT_FALSE(save());
    EXPECT_TRUE(rec.asked("该凭证号（2024.5#3）已经存在！你可以："));
    EXPECT_EQ(numbers(), (Texts{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Adding);

    ASSERT_TRUE(save());
    EXPECT_TRUE(shown("凭证号移动成功！"));
    EXPECT_EQ(numbers(), (Texts{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(stored(3), (Texts{"1001|7|0", "2202|0|7"}));
    EXPECT_EQ(stored(4), (Texts{"1001|300|0", "6001|0|300"}));
    EXPECT_EQ(stored(6), (Texts{"1001|500|0", "6001|0|500"}));
}

// The question about the taken number comes before the check of the lines, but the shifting has to
// wait for that check. Debit 7 against credit 8 is refused; had 3 to 5 been moved already, number
// 3 would be left as a gap.
TEST_F(Saving, InsertingBeforeMovesNoVoucherWhenTheLinesAreRefused) {
    vouchers(5);
    open();
    newVoucher("7");
    produce(2, {.kjdm = "2202", .df = "8"});  // the voucher does not balance
    header.SetText(HeaderField::Number, "3");
    EXPECT_FALSE(save());
    EXPECT_TRUE(rec.asked("该凭证号（2024.5#3）已经存在！你可以："));
    EXPECT_TRUE(shown("借贷方不平衡 ！"));
    EXPECT_FALSE(shown("凭证号移动成功！"));
    EXPECT_EQ(numbers(), (Texts{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(stored(3), (Texts{"1001|300|0", "6001|0|300"}));
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Adding);
}

// Number 3 is free when save() first looks. The question about the debit on income holds the save
// open long enough for another user to store number 3, so the number has to be checked again after
// the questions; a save relying on the first look would put two vouchers under one number.
TEST_F(Saving, ANumberAnotherUserTakesWhileTheVoucherIsCheckedIsAskedAboutAgain) {
    const Texts ours = {"6001|50|0", "1001|0|50"}, theirs = {"1002|9|0", "2202|0|9"};
    struct Case {
        const char* what;
        MsgAnswer answer;  // to the question about the taken number
        bool saved;
        Texts numbers, at3, at4;
    } cases[] = {
        {"the number is typed again", MsgAnswer::No, false, {"1", "2", "3"}, theirs, {}},
        {"the voucher goes before theirs",
         MsgAnswer::Yes,
         true,
         {"1", "2", "3", "4"},
         ours,
         theirs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d_.exec("delete from pzGL");
        vouchers(2);
        open();
        ASSERT_TRUE(StartAddingVoucher(*ctx));
        ASSERT_EQ(head(HeaderField::Number), "3");
        // A debit on income asks whether to save it; meanwhile another user stores number 3.
        produce(1, {.kjdm = "6001", .jf = "50"});
        produce(2, {.kjdm = "1001", .df = "50"});
        rec.shown.clear();
        // The order matters: the first answer accepts the debit on income, the second belongs to
        // the question about the taken number.
        rec.questions = {MsgAnswer::Yes, c.answer};
        rec.whileAsked = [this](const std::string& text) {
            // The callback also runs for the later question about the number. Without this test of
            // the text it would insert the other user's two lines a second time.
            if (text.find("仍然要保存吗") == std::string::npos) return;
            // Committed at once, as another process's save is: no transaction is open here.
            d_.exec(
                "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, jfJE, dfJE, zdRen) "
                "values (2024, 5, 4, 3, 1, '他人', '1002', 9, 0, '李四'), "
                "(2024, 5, 4, 3, 2, '他人', '2202', 0, 9, '李四')");
        };
        EXPECT_EQ(save(), c.saved) << rec.lastText();
        // Removed after the save, so that no later question inserts these rows again.
        rec.whileAsked = nullptr;
        EXPECT_TRUE(rec.asked("该凭证号（2024.5#3）已经存在！你可以："));
        EXPECT_EQ(shown("保存成功！"), c.saved);
        EXPECT_EQ(numbers(), c.numbers);
        EXPECT_EQ(stored(3), c.at3);
        EXPECT_EQ(stored(4), c.at4);
        EXPECT_EQ(ctx->EntryMode, c.saved ? VoucherEntryMode::Browsing : VoucherEntryMode::Adding);
    }
}

// The work is first run to its end to record the disk calls it passes, then repeated from the same
// starting file and killed at chosen calls. Whatever the moment, the month has to read as it was
// before or as it is after, with no state between, such as vouchers moved up without the new one
// in place.
TEST_F(Saving, AnInsertBeforeKilledAtEveryDiskCallLeavesTheMonthAsItWasOrDone) {
    vouchers(4);
    // Ids are left out, so two states are equal when the vouchers and their lines have the same
    // contents.
    const auto snapshot = [this] {
        return rows("select pzh, XhinPzh, kjdm, jfJE, dfJE from pzGL order by pzh, XhinPzh", {},
                    {"pzh", "XhinPzh", "kjdm", "jfJE", "dfJE"});
    };
    const Texts before = snapshot();
    const std::string path = d_.path(), pristine = path + ".pristine";
    // Connections are closed before the file is copied, so that the copy is not taken from under
    // an open database.
    db::Database::closeAll();
    std::filesystem::copy_file(path, pristine);
    const auto restore = [&] {
        db::Database::closeAll();
        // A killed run can leave its rollback journal behind. SQLite would play it back into the
        // restored file on the next opening and damage the starting state. Removing a file that
        // does not exist is no error here.
        std::filesystem::remove(path + "-journal");
        std::filesystem::copy_file(pristine, path,
                                   std::filesystem::copy_options::overwrite_existing);
    };
    // Entered afresh in every run: a new voucher typed onto number 2, inserted before it.
    const auto work = [this] {
        open();
        newVoucher("7");
        header.SetText(HeaderField::Number, "2");
        save();
    };
    const std::vector<std::string> points = FaultPointsPassed(work, KillAt::DiskCalls);
    ASSERT_TRUE(shown("保存成功！"));
    const Texts after = snapshot();
    // The insert adds two lines. Voucher 1 fills places 0 and 1 of the snapshot, so place 2 is the
    // first line of the new number 2.
    ASSERT_EQ(after.size(), before.size() + 2);
    EXPECT_EQ(after[2], "2|1|1001|7|0");
    // Guards against a run that passes hardly any disk call, in which case the loop below would
    // prove little.
    ASSERT_GE(points.size(), 4u);
    for (const int k : KillsWorthTrying(points)) {
        // Kill points are counted from 1 and the list of names from 0.
        SCOPED_TRACE(points[size_t(k) - 1]);
        restore();
        ASSERT_TRUE(KilledAtFaultPoint(k, work, KillAt::DiskCalls));
        // Reading the file opens it again, and this is when SQLite rolls back a transaction that
        // the kill cut off.
        const Texts found = snapshot();
        EXPECT_TRUE(found == before || found == after) << ::testing::PrintToString(found);
    }
}

TEST_F(Saving, AFailedWriteStoresNothingAndKeepsTheEntry) {
    vouchers(1);
    open();
    newVoucher();
    produce(3, {.kjdm = "1001", .jf = "1"});
    produce(4, {.kjdm = "2202", .df = "1"});
    rawExec(
        "CREATE TRIGGER refuse3 BEFORE INSERT ON pzGL WHEN NEW.XhinPzh = 3 "
        "BEGIN SELECT RAISE(ABORT, 'the disk refused'); END");
    EXPECT_FALSE(save());
    EXPECT_TRUE(rec.anyContains("●错误信息："));
    EXPECT_TRUE(rec.anyContains("the disk refused"));
    EXPECT_FALSE(rec.anyContains("保存成功！"));
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Adding);
    EXPECT_EQ(numbers(), (Texts{"1"}));
    EXPECT_EQ(ctx->LineCount(), 4);
    // The cursor is put on the line whose write failed.
    EXPECT_EQ(view.row, 3);
    // Mended, the same voucher saves whole.
    rawExec("DROP TRIGGER refuse3");
    ASSERT_TRUE(save()) << rec.lastText();
    EXPECT_EQ(stored(2).size(), 4u);

    // A modification that fails on its third line changes none of the lines before it.
    modify(2);
    header.SetText(HeaderField::Attachments, "5");
    rawExec(
        "CREATE TRIGGER refuseEdit BEFORE UPDATE ON pzGL WHEN NEW.XhinPzh = 3 "
        "BEGIN SELECT RAISE(ABORT, 'the disk refused'); END");
    EXPECT_FALSE(save());
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Modifying);
    EXPECT_EQ(column("fjs", 2), (Texts{"0", "0", "0", "0"}));
    rawExec("DROP TRIGGER refuseEdit");
    ASSERT_TRUE(save());
    EXPECT_EQ(column("fjs", 2), (Texts{"5", "5", "5", "5"}));
}

TEST_F(Saving, ANumberThatCannotBeCountedIsNotTakenAsFree) {
    open();
    newVoucher();
    // The table is taken away after the voucher is entered, so it is the query inside save() that
    // fails. Such a failure has to be reported as an error; read as "no rows found" it would mean
    // that the number is free.
    d_.exec("ALTER TABLE pzGL RENAME TO pzGL_away");
    EXPECT_FALSE(save());
    EXPECT_TRUE(rec.anyContains("●错误信息："));
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Adding);
    d_.exec("ALTER TABLE pzGL_away RENAME TO pzGL");
    EXPECT_EQ(d_.scalar("select count(*) from pzGL").asInteger(), 0);
}

TEST_F(Saving, AModificationRewritesWhatChanged) {
    // The stored maker differs from the operator of the test, so the zdRen column tells which
    // lines a save has stamped.
    voucher(1, {{"1001", 30, 0}, {"1002", 20, 0}, {"2202", 0, 50}}, 5, "李四");
    open();
    modify(1);
    // Nothing changed.
    EXPECT_FALSE(save());
    EXPECT_EQ(rec.lastText(), "没有修改，不必保存！");
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Modifying);
    // The ids are kept for comparison: a modification updates the stored rows in place and does
    // not delete and insert them.
    const Texts ids = column("ID", 1);

    // Only the attachments: every line is rewritten, with the current row order.
    header.SetText(HeaderField::Attachments, "4");
    ASSERT_TRUE(save()) << rec.lastText();
    EXPECT_EQ(column("fjs", 1), (Texts{"4", "4", "4"}));
    EXPECT_EQ(column("ID", 1), ids);
    EXPECT_EQ(column("zdRen", 1), (Texts{"张三", "张三", "张三"}));

    // The second line removed and a line appended by another operator: the stored second
    // line is deleted, the third keeps its order and maker, the new one is stamped.
    d_.exec("update pzGL set zdRen = '李四'");
    modify(1);
    OperatorName = "王五";
    EXPECT_EQ(RemoveVoucherLine(*ctx, 2), 2);
    // Save goes by this mark. With it cleared, the 2202 line is not written, and so keeps order 3
    // although it now stands in row 2.
    grid.setCell(vcol::Changed, 2, "");  // left as stored
    produce(3, {.kjdm = "1002", .jf = "20"});
    ASSERT_TRUE(save()) << rec.lastText();
    // The new line takes its grid row, 3, as its order, the same as the untouched 2202 line. The
    // two are told apart by id, and the older row comes first.
    EXPECT_EQ(rows("select kjdm, XhinPzh, zdRen, pzh2, IsAuto from pzGL order by XhinPzh, id", {},
                   {"kjdm", "XhinPzh", "zdRen", "pzh2", "IsAuto"}),
              (Texts{"1001|1|李四|0|0", "2202|3|李四|0|0", "1002|3|王五|0|0"}));
    EXPECT_EQ(stored(1), (Texts{"1001|30|0", "2202|0|50", "1002|20|0"}));

    // A changed line whose stored row another user deleted meanwhile: the voucher is no longer
    // the one read, and nothing is written (the line is neither skipped nor stored anew).
    modify(1);
    grid.setCell(vcol::Summary, 1, "改过");
    grid.setCell(vcol::Changed, 1, "*");
    // The marked line still carries the id of a row that is gone, so its update finds nothing to
    // change. That has to stop the whole save.
    d_.exec("delete from pzGL where kjdm = '1001'");
    EXPECT_FALSE(save());
    EXPECT_TRUE(
        rec.lastText().starts_with("2024年5月 #1 已被其他用户修改，本次保存没有写入任何内容！"))
        << rec.lastText();
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Modifying);
    EXPECT_EQ(column("zy", 1), (Texts{"摘要", "摘要"}));
    // 放弃 shows the voucher as the file holds it now.
    ASSERT_TRUE(CancelEntry(*ctx));
    EXPECT_EQ(ctx->LineCount(), 2);
    EXPECT_EQ(cell(vcol::AccountCode, 1), "2202");
}

TEST_F(Saving, EveryGridLineIsStoredAsItsOwnRowOrNothingIs) {
    // Credit 30 on cash, debit 30 on receivables without a holder; three holders picked on
    // the stored last line, 10 each.
    for (const char* mc : {"乙公司", "丙公司"}) {
        // The fixture knows one holder; two more are added and their new ids kept by name, for use
        // in the picks and in the expected rows.
        d_.exec("insert into fzkmGL (bh, mc, sx) values (1, ?, 0)", {mc});
        aux[mc] = d_.lastInsertId();
    }
    voucher(1, {{"1001", 0, 30}, {"1122", 30, 0}});
    open();
    modify(1);
    const std::vector<ChosenAux> holders = {
        {aux["甲公司"], 0, "甲公司"}, {aux["乙公司"], 0, "乙公司"}, {aux["丙公司"], 0, "丙公司"}};
    // The three picks fill rows 2 to 4. Row 2 continues the stored line and the other two are new;
    // if they carried its id too, all three would be written onto one row and 20 of the 30 would
    // be lost.
    ASSERT_EQ(ApplyChosenAuxes(*ctx, 2, holders), 3);
    for (int line = 2; line <= 4; ++line) grid.setCell(vcol::Debit, line, "10");
    ASSERT_TRUE(save()) << rec.lastText();
    EXPECT_EQ(stored(1), (Texts{"1001|0|30", "1122|10|0", "1122|10|0", "1122|10|0"}));
    EXPECT_EQ(rows("select fzdm1 from pzGL where kjdm = '1122' order by XhinPzh", {}, {"fzdm1"}),
              (Texts{std::to_string(aux["甲公司"]), std::to_string(aux["乙公司"]),
                     std::to_string(aux["丙公司"])}));
    const Texts ids = column("ID", 1);

    // Two lines naming one stored row: refused, nothing written.
    modify(1);
    // The amounts 5 and 15 with the untouched 10 still make 30 against the credit, so the voucher
    // balances and the refusal can come from the doubled id alone.
    grid.setCell(vcol::LineId, 4, cell(vcol::LineId, 3));
    grid.setCell(vcol::Debit, 3, "5");
    grid.setCell(vcol::Debit, 4, "15");
    grid.setCell(vcol::Changed, 3, "*");
    grid.setCell(vcol::Changed, 4, "*");
    EXPECT_FALSE(save());
    EXPECT_EQ(rec.lastText(),
              "第3行与第4行是同一条已保存的分录，不能保存！\n\n请删除其中一行后重新输入，再保存。");
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Modifying);
    EXPECT_EQ(view.row, 4);
    EXPECT_EQ(column("ID", 1), ids);
    EXPECT_EQ(stored(1), (Texts{"1001|0|30", "1122|10|0", "1122|10|0", "1122|10|0"}));

    // Written, but read back unlike the grid (something beside the program changes a row
    // as it is edited): rolled back whole.
    rawExec(
        "CREATE TRIGGER skew AFTER UPDATE ON pzGL WHEN NEW.XhinPzh = 2 "
        "BEGIN UPDATE pzGL SET jfJE = jfJE + 1 WHERE ID = NEW.ID; END");
    modify(1);
    grid.setCell(vcol::Summary, 1, "改过");
    grid.setCell(vcol::Changed, 1, "*");
    grid.setCell(vcol::Changed, 2, "*");
    EXPECT_FALSE(save());
    EXPECT_TRUE(rec.lastText().starts_with("保存后读回的凭证与录入的不一致")) << rec.lastText();
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Modifying);
    EXPECT_EQ(column("zy", 1), (Texts{"摘要", "摘要", "摘要", "摘要"}));
    EXPECT_EQ(stored(1), (Texts{"1001|0|30", "1122|10|0", "1122|10|0", "1122|10|0"}));
    rawExec("DROP TRIGGER skew");
    // The refused entry is still in the grid, so it can be saved as it stands once the trigger is
    // gone.
    ASSERT_TRUE(save()) << rec.lastText();
    EXPECT_EQ(column("zy", 1)[0], "改过");
}

TEST_F(Saving, TheSignerBatchChoiceKeepsEditedLinesButStampsNewOnes) {
    voucher(1, {{"1001", 30, 0}, {"2202", 0, 30}}, 5, "李四");
    open();
    modify(1);
    ctx->ModiZDOK = 1;
    ctx->signerChoice = SignerChoice::Batch;
    grid.setCell(vcol::Summary, 1, "改");
    grid.setCell(vcol::Changed, 1, "*");
    // The third line adds 1 to the debit of 30, and the credit is raised to 31 to match. This
    // gives two edited lines and one new line in the same save.
    produce(3, {.kjdm = "1001", .jf = "0"});
    grid.setCell(vcol::Debit, 3, "1");
    grid.setCell(vcol::Credit, 2, "31");
    grid.setCell(vcol::Changed, 2, "*");
    ASSERT_TRUE(save()) << rec.lastText();
    EXPECT_EQ(column("zdRen", 1), (Texts{"李四", "李四", "张三"}));
    // The voucher was stored without a checker, and the edited lines keep that null; the new line
    // gets the current signers.
    EXPECT_EQ(column("shRen", 1), (Texts{"null", "null", "审核丙"}));
    EXPECT_EQ(ctx->ModiZDOK, 0);
    // Confirmed for the current voucher only: every written line is stamped.
    modify(1);
    // The save before has reset this to 0, so the confirmation has to be given again for each
    // voucher.
    ctx->ModiZDOK = 1;
    ctx->signerChoice = SignerChoice::CurrentVoucher;
    // A changed day concerns the header and so makes all three lines due for writing, the unmarked
    // ones included.
    header.SetText(HeaderField::Day, "4");
    ASSERT_TRUE(save());
    EXPECT_EQ(column("zdRen", 1), (Texts{"张三", "张三", "张三"}));
}

// The outcome depends on what else was changed: a free number is simply taken, a taken one is
// refused if any other field differs, and the chooser is asked when the number alone differs.
TEST_F(Saving, ANumberChangedInAModificationMovesOrIsSettledByTheChoice) {
    vouchers(3);
    open();
    // To a free number: all lines move.
    modify(2);
    header.SetText(HeaderField::Number, "7");
    ASSERT_TRUE(save()) << rec.lastText();
    // The old number 2 stays empty; the vouchers after it do not move down.
    EXPECT_EQ(numbers(), (Texts{"1", "3", "7"}));
    EXPECT_EQ(stored(7), (Texts{"1001|200|0", "6001|0|200"}));

    // To a taken number with another change: refused.
    modify(7);
    header.SetText(HeaderField::Number, "3");
    header.SetText(HeaderField::Day, "5");
    EXPECT_FALSE(save());
    EXPECT_EQ(rec.lastText(),
              "你要将2024年5月7号凭证改为：3号，\r但目标凭证号已经存在，不允许更改！\r注：\r"
              "若要对两号凭证进行互换、或前插，则：\r只能更改凭证号，不能更改任何其他内容才行！");
    // To a taken number of another month: refused.
    voucher(1, {{"1001", 1, 0}, {"6001", 0, 1}}, 6);
    header.SetText(HeaderField::Day, "3");
    header.SetText(HeaderField::Month, "6");
    header.SetText(HeaderField::Number, "1");
    EXPECT_FALSE(save());
    EXPECT_EQ(rec.lastText(),
              "你要将2024年5月7号凭证改为：2024年6月1号，\r但目标凭证号已经存在，不允许更改！");
    // Neither refusal has offered the choice, since a swap or an insertion allows no other change.
    EXPECT_EQ(chooser.asked, 0);

    // Only the number, onto a taken one: the choice; giving up keeps the modification.
    header.SetText(HeaderField::Month, "5");
    header.SetText(HeaderField::Number, "3");
    chooser.answer = RenumberChoice::GiveUp;
    EXPECT_FALSE(save());
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(chooser.oldNumber, 7);
    EXPECT_EQ(chooser.newNumber, 3);
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Modifying);
    // Giving up leaves the typed number in the header, so the next save meets the same conflict
    // and asks again.
    EXPECT_EQ(head(HeaderField::Number), "3");
    chooser.answer = RenumberChoice::Swap;
    ASSERT_TRUE(save());
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Browsing);
    EXPECT_EQ(stored(3), (Texts{"1001|200|0", "6001|0|200"}));
    EXPECT_EQ(stored(7), (Texts{"1001|300|0", "6001|0|300"}));
    // The window follows the modified voucher to its new number: it shows the 200 now under 3, not
    // the 300 that went to 7.
    EXPECT_EQ(cell(vcol::Debit, 1), "200");
}

TEST_F(Saving, AOneLineVoucherWithoutAccountIsDroppedOrDeleted) {
    vouchers(2);
    open();
    ASSERT_TRUE(StartAddingVoucher(*ctx));
    grid.setCell(vcol::Summary, 1, "只有摘要");
    // The result is true although nothing is stored: the entry is finished and the window returns
    // to browsing.
    EXPECT_TRUE(save());
    EXPECT_EQ(rec.lastText(), "凭证不完整：只有一行，没有保存！");
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Browsing);
    EXPECT_EQ(numbers(), (Texts{"1", "2"}));

    // A stored voucher emptied down to one line: deleted only with the right and a Yes.
    auto emptyVoucher2 = [&] {
        modify(2);
        RemoveVoucherLine(*ctx, 1);
        RemoveVoucherLine(*ctx, 1);
    };
    emptyVoucher2();
    rec.questions = {MsgAnswer::No};
    EXPECT_FALSE(save());
    EXPECT_TRUE(rec.asked("确实要删除本笔凭证（2024年5月 #2）吗？"));
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Modifying);
    EXPECT_EQ(numbers(), (Texts{"1", "2"}));

    // Answering No keeps the modification open. The mode is set back directly so that the voucher
    // can be loaded and emptied again.
    ctx->EntryMode = VoucherEntryMode::Browsing;
    emptyVoucher2();
    deny({54});
    EXPECT_FALSE(save());
    EXPECT_TRUE(rec.lastText().find("的权限！") != std::string::npos);
    EXPECT_EQ(numbers(), (Texts{"1", "2"}));

    // Clearing the list lifts the denial. No answer is queued, so the deletion is confirmed.
    OperatorRights.clear();
    EXPECT_TRUE(save());
    EXPECT_EQ(numbers(), (Texts{"1"}));
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Browsing);
}

TEST_F(Saving, RightsFollowTheMonthAndTheMaker) {
    voucher(1, {{"1001", 30, 0}, {"2202", 0, 30}}, 5, "李四");
    open();
    // The pairs show which right counts where: without 53 a new voucher is still saved in May but
    // not in March, and a modification of another maker's voucher is refused without 60 but not
    // without 58 or 61.
    struct Case {
        int denied;
        VoucherEntryMode mode;
        std::string month;
        bool saved;
    } cases[] = {
        {52, VoucherEntryMode::Adding, "5", false},   {53, VoucherEntryMode::Adding, "5", true},
        {53, VoucherEntryMode::Adding, "3", false},   {60, VoucherEntryMode::Modifying, "5", false},
        {58, VoucherEntryMode::Modifying, "5", true}, {61, VoucherEntryMode::Modifying, "5", true},
    };
    for (const Case& c : cases) {
        OperatorRights.clear();
        if (c.mode == VoucherEntryMode::Adding) {
            header.SetText(HeaderField::Month, c.month);
            newVoucher();
        } else {
            header.SetText(HeaderField::Month, "5");
            modify(1);
            // The denied number serves as the attachment count because it differs in each case.
            // The same count twice would be no change, and the save would be refused for that
            // instead.
            header.SetText(HeaderField::Attachments, std::to_string(c.denied));
        }
        // The right is taken away after the entry has begun, so the refusal comes from save() and
        // not from starting.
        deny({c.denied});
        EXPECT_EQ(save(), c.saved) << c.denied;
        OperatorRights.clear();
        // Removes what the case added and keeps voucher 1 of May, which the modifying cases need.
        d_.exec("delete from pzGL where pzh <> 1 or month <> 5");
        ctx->EntryMode = VoucherEntryMode::Browsing;
        header.SetText(HeaderField::Number, "1");
    }
}

TEST_F(Saving, WithAutoAddTheNextVoucherStartsAtOnce) {
    vouchers(2);
    open();
    ctx->settings.autoAddPZ = true;
    newVoucher();
    ASSERT_TRUE(save());
    EXPECT_EQ(view.startedNew, 1);
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Adding);
    // The saved voucher took 3, so the one started after it is offered 4. The success message is
    // left out in this mode.
    EXPECT_EQ(head(HeaderField::Number), "4");
    EXPECT_FALSE(rec.anyContains("保存成功！"));
    // Not while the demonstration runs.
    view.demo = true;
    // These lines go into voucher 4, which the first save has already started.
    produce(1, {.kjdm = "1001", .jf = "1"});
    produce(2, {.kjdm = "2202", .df = "1"});
    ASSERT_TRUE(save());
    EXPECT_EQ(view.startedNew, 1);
    EXPECT_EQ(rec.lastText(), "保存成功！");
}

TEST_F(Saving, AmountsAreStoredAsTheValidationRoundedThem) {
    open();
    ASSERT_TRUE(StartAddingVoucher(*ctx));
    produce(1, {.kjdm = "1001", .jf = "1,234.564"});
    // The thousands separator in the line above is accepted. Both amounts round from 1234.564 to
    // 1234.56 and both 0.004 to 0, so the voucher balances before and after rounding, and the
    // lines that become 0 are still stored.
    produce(2, {.kjdm = "2202", .df = "1234.564"});
    produce(3, {.kjdm = "1001", .jf = "0.004"});
    produce(4, {.kjdm = "2202", .df = "0.004"});
    ASSERT_TRUE(save()) << rec.lastText();
    EXPECT_EQ(stored(1), (Texts{"1001|1234.56|0", "2202|0|1234.56", "1001|0|0", "2202|0|0"}));
}
