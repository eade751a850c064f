// 凭证输入 beside another user of the same set, as a tester met it: B shows #3 of a month holding
// #1, #3 and #4 and modifies it; meanwhile A (here through the logic, as A's own window does)
// closes the gap at #2, or saves a new voucher numbered 3 and inserts it before. B's 保存 said
// "保存成功！" and wrote B's lines over the voucher that had become #3: the former #4 was gone and
// B's voucher stood twice. Now nothing is written, the message names B's voucher and where it
// went, and the window keeps what B typed, still modifying.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include "VoucherWindowFixture.h"
#include "testsupport/ui/UserInput.h"
#include "testsupport/ui/gestures/Gestures.h"
#include "vouchers/VoucherEntryActions.h"
#include "vouchers/VoucherLoad.h"
#include "vouchers/VoucherSave.h"

namespace {

using Texts = std::vector<std::string>;

const std::string kNotSaved =
    "，本次保存没有写入任何内容！\n\n你录入的内容仍在屏幕上，可先记下或复制；再点【放弃】，"
    "重新找到该凭证后修改。";

// The other user: the voucher window's logic on a grid and header of its own, on the same set.
struct OtherUser {
    PlainStringGrid grid{kVoucherGridCols, 2, 1, 1};
    PlainVoucherHeader header;
    EntryView view;
    EntryContext ctx{grid, header, &view};
    struct NoChoice : RenumberChooser {
        RenumberChoice ChooseRenumbering(const std::string&, const std::string&, int,
                                         int) override {
            return RenumberChoice::GiveUp;
        }
    } chooser;

    explicit OtherUser(const ChosenAccountSet& set) {
        EXPECT_EQ(OpenAccountSetForEntry(ctx, set), SetOpening::Opened);
        ctx.settings.autoAddPZ = false;
        ctx.settings.multiJDHint = false;
    }
    void show(int number) {
        ctx.SetHead(HeaderField::Number, std::to_string(number));
        LoadHeaderVoucher(ctx);
    }
    // The empty number shown and 删除本笔: both questions answered Yes.
    void closeGapAt(int number) {
        show(number);
        EXPECT_TRUE(DeleteShownVoucher(ctx));
    }
    // A new voucher of cash 7 against income, typed under Number and saved; asked about the taken
    // number, the user inserts it before.
    void saveNewVoucherAt(int number) {
        ASSERT_TRUE(StartAddingVoucher(ctx));
        ctx.SetHead(HeaderField::Number, std::to_string(number));
        line(1, "1002", "7", "0");
        line(2, "6001", "0", "7");
        EXPECT_TRUE(SaveVoucher(ctx, chooser));
    }
    void line(int row, const std::string& code, const std::string& debit,
              const std::string& credit) {
        if (row > grid.rowCount() - 1) grid.setRowCount(row + 1);
        const AccountEntry* a = ctx.lists.Account(code);
        ASSERT_NE(a, nullptr);
        std::vector<std::string> c(kVoucherGridCols, "0");
        c[vcol::LineNo] = std::to_string(row);
        c[vcol::Summary] = "甲的凭证";
        c[vcol::AccountName] = a->mc;
        c[vcol::AccountCode] = code;
        c[vcol::AccountAttr] = c[vcol::StoredAccountAttr] = std::to_string(a->sx);
        c[vcol::Category] = std::to_string(a->lb);
        c[vcol::Side] = std::to_string(a->fx);
        c[vcol::AuxName] = c[vcol::CounterName] = c[vcol::Mark] = c[vcol::LineId] = "";
        c[vcol::Debit] = debit;
        c[vcol::Credit] = credit;
        c[vcol::Changed] = "*";
        grid.setRowCells(row, c);
        ctx.EntryModified = true;
    }
};

// A set kept in January 2024 whose January holds #1 (10), #3 (30) and #4 (40), each cash against
// income.
class PzSrOtherUser : public VoucherWindowTest {
protected:
    db::Database d;
    void SetUp() override {
        VoucherWindowTest::SetUp();
        allHintsShown();
        d = addSet({.mc = "甲账套", .jzMonth = 1});
        for (int k : {1, 3, 4}) voucher(d, k, {{"1001", 10.0 * k, 0}, {"6001", 0, 10.0 * k}}, 1);
    }
    // January's lines as "number:amount" in number and line order.
    Texts january() {
        auto q = d.query(
            "select pzh, jfJE + dfJE as a from pzGL where year = 2024 and month = 1 "
            "order by pzh, XhinPzh, id");
        Texts out;
        for (q->First(); !q->Eof(); q->Next())
            out.push_back(q->AsString("pzh") + ":" + q->AsString("a"));
        return out;
    }
    static void browseTo(TfrmPzSr& w, const QString& number) {
        typeNumber(w, number);
        PressKey(w.edtPzh, Qt::Key_Return);
        QApplication::processEvents();
    }
    // A click on a cell of the grid and an amount typed into it, as the user changes it.
    static void typeIntoCell(TfrmPzSr& w, int col, int row, const QString& text) {
        QApplication::setActiveWindow(&w);
        QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {},
                          w.StringGrid1->cellRect(col, row).center());
        ASSERT_EQ(w.StringGrid1->col(), col);
        ASSERT_EQ(w.StringGrid1->row(), row);
        TypeThroughTheWindow(&w, text);
        ASSERT_EQ(w.StringGrid1->cell(col, row), text.toStdString());
    }
    // B: #3 browsed to, 修改本笔 by Alt+M, its two amounts typed 35.
    static void modifyThree(TfrmPzSr& w) {
        browseTo(w, QStringLiteral("3"));
        ASSERT_EQ(w.StringGrid1->cell(vcol::Debit, 1), "30");
        KeyThroughTheWindow(&w, Qt::Key_M, Qt::AltModifier);
        ASSERT_EQ(w.EntryMode, VoucherEntryMode::Modifying);
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(w, vcol::Debit, 1, QStringLiteral("35")));
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(w, vcol::Credit, 2, QStringLiteral("35")));
    }
    // What B sees after a refused save: still modifying #3, the amounts as typed.
    static void stillAsTyped(TfrmPzSr& w) {
        EXPECT_EQ(w.EntryMode, VoucherEntryMode::Modifying);
        EXPECT_EQ(w.edtPzh->text(), QStringLiteral("3"));
        EXPECT_EQ(w.StringGrid1->cell(vcol::Debit, 1), "35");
        EXPECT_EQ(w.StringGrid1->cell(vcol::Credit, 2), "35");
        EXPECT_EQ(w.StringGrid1->cell(vcol::AccountCode, 1), "1001");
        EXPECT_EQ(w.StringGrid1->cell(vcol::AccountCode, 2), "6001");
    }
};

}  // namespace

// A closes the gap at #2 while B modifies #3; B's Alt+S writes nothing and says where B's voucher
// went.
TEST_F(PzSrOtherUser, AGapClosedWhileModifyingLeavesBothVouchersAndWhatWasTyped) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    ASSERT_NO_FATAL_FAILURE(modifyThree(w));
    {
        OtherUser a(w.Entry.set);
        a.closeGapAt(2);
    }
    ASSERT_EQ(january(), (Texts{"1:10", "1:10", "2:30", "2:30", "3:40", "3:40"}));
    rec.shown.clear();
    KeyThroughTheWindow(&w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(rec.lastText(), "2024年1月 #3 已被其他用户改为 2024年1月 #2" + kNotSaved);
    EXPECT_FALSE(rec.saw("保存成功！"));
    EXPECT_EQ(january(), (Texts{"1:10", "1:10", "2:30", "2:30", "3:40", "3:40"}));
    stillAsTyped(w);
    w.close();
}

// A saves a new voucher numbered 3 and inserts it before, while B modifies #3: B's Alt+S brings up
// the box for real, naming #3 and #4, and the keyboard comes back to the grid B typed in.
TEST_F(PzSrOtherUser, AVoucherInsertedBeforeWhileModifyingIsLeftAloneAndTheBoxSaysSo) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    ASSERT_NO_FATAL_FAILURE(modifyThree(w));
    {
        OtherUser a(w.Entry.set);
        a.saveNewVoucherAt(3);
    }
    ASSERT_EQ(january(), (Texts{"1:10", "1:10", "3:7", "3:7", "4:30", "4:30", "5:40", "5:40"}));
    {
        RealBoxes boxes;
        KeyThroughTheWindow(&w, Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }));
        EXPECT_EQ(
            boxes.texts,
            (std::vector<std::string>{"2024年1月 #3 已被其他用户改为 2024年1月 #4" + kNotSaved}));
    }
    EXPECT_EQ(january(), (Texts{"1:10", "1:10", "3:7", "3:7", "4:30", "4:30", "5:40", "5:40"}));
    stillAsTyped(w);
    QWidget* keyboard = KeyboardOf(&w);
    EXPECT_TRUE(keyboard == w.StringGrid1 || w.StringGrid1->isAncestorOf(keyboard))
        << ControlName(keyboard);
    w.close();
}

// B shows #3, A closes the gap at #2, B presses 删除本笔 (Alt+E): the question names B's voucher
// where it now stands, #2, and only its lines go; the voucher A's move made #3 stays whole.
TEST_F(PzSrOtherUser, DeleteAfterAnotherUsersMoveNamesAndDeletesTheVoucherWhereItStands) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    browseTo(w, QStringLiteral("3"));
    {
        OtherUser a(w.Entry.set);
        a.closeGapAt(2);
    }
    rec.shown.clear();
    KeyThroughTheWindow(&w, Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(rec.shown.size(), 2u) << rec.lastText();
    EXPECT_EQ(rec.shown[0].text, "确实要删除本笔凭证（2024年1月 #2）吗？");
    EXPECT_EQ(rec.shown[1].text, "删除完毕！");
    EXPECT_EQ(january(), (Texts{"1:10", "1:10", "3:40", "3:40"}));
    EXPECT_EQ(w.edtPzh->text(), QStringLiteral("2"));
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Browsing);
    w.close();
}
