// Voucher numbers past 32767 as the operator met them in the voucher window: a month holding
// voucher 32767, where 新增一笔 proposed 32768 and "insert before" showed the database's text
// about the column, and 40000 typed into the number field, which the window showed and the save
// refused as no number. Each is refused where it is typed or proposed, naming the range, and
// nothing is stored.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include "OtherMenu.h"
#include "VoucherWindowFixture.h"
#include "platform/vcl/TRadioGroup.h"
#include "testsupport/ui/UserInput.h"
#include "vouchers/ui/MyPzSr_FrmOther.h"

namespace {

using Texts = std::vector<std::string>;

const std::string kRange = "凭证号必须在 1～32767 之间！";

class PzSrNumberRange : public VoucherWindowTest {
protected:
    db::Database d;
    void SetUp() override {
        VoucherWindowTest::SetUp();
        allHintsShown();
        d = addSet({.mc = "甲账套"});
        // May, the bookkeeping month: vouchers 1 to 3 and 32767.
        for (int k = 1; k <= 3; ++k) voucher(d, k, {{"1001", 10.0 * k, 0}, {"6001", 0, 10.0 * k}});
        voucher(d, 32767, {{"1002", 9, 0}, {"6001", 0, 9}});
    }
    // Every line of the set as "month:pzh:debit:credit" in id order.
    Texts lines() {
        Texts out;
        auto q = d.query("select month, pzh, jfJE, dfJE from pzGL order by ID");
        for (q->First(); !q->Eof(); q->Next())
            out.push_back(q->AsString("month") + ":" + q->AsString("pzh") + ":" +
                          q->AsString("jfJE") + ":" + q->AsString("dfJE"));
        return out;
    }
    bool databaseTextShown() const {
        return rec.anyContains("CHECK") || rec.anyContains("constraint") ||
               rec.anyContains("错误信息");
    }
    // The number typed and the field left with Enter, as the operator browses to it.
    void browseTo(TfrmPzSr& w, const QString& number) {
        typeNumber(w, number);
        PressKey(w.edtPzh, Qt::Key_Return);
        QApplication::processEvents();
    }
};

}  // namespace

TEST_F(PzSrNumberRange, NewVoucherAfter32767IsRefusedWhereItIsProposed) {
    const Texts before = lines();
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(w.edtPzh->text(), QStringLiteral("32767"));  // the month's last is shown
    QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), kRange +
                                  "\n\n2024年5月第 32767 号之后已没有凭证号，无法新增凭证。\n\n"
                                  "可先输入本月未用的凭证号，再点击【新增一笔】。");
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Browsing);
    EXPECT_EQ(w.edtPzh->text(), QStringLiteral("32767"));
    EXPECT_EQ(w.StringGrid1->cell(vcol::AccountCode, 1), "1002");  // still showing 32767
    EXPECT_FALSE(databaseTextShown());
    EXPECT_EQ(lines(), before);
    w.close();
}

TEST_F(PzSrNumberRange, InsertingBeforeAVoucherOfAFullMonthMovesNoNumber) {
    const Texts before = lines();
    const std::string noRoom =
        kRange +
        "\n\n2024年5月已有第 32767 号凭证，其后的凭证号无法再后移一位。\n\n凭证号没有被移动！";
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    browseTo(w, QStringLiteral("3"));
    ASSERT_EQ(w.StringGrid1->cell(vcol::Debit, 1), "30");
    // 新增一笔 on voucher 3, and Yes to putting the new voucher before it.
    rec.shown.clear();
    QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
    ASSERT_GE(rec.shown.size(), 2u);
    EXPECT_NE(rec.shown[0].text.find("在当前号：3号前插入新凭证"), std::string::npos);
    EXPECT_EQ(rec.lastText(), noRoom);
    EXPECT_EQ(lines(), before);
    // The window adds with the shown number for the operator to change; saved as it is, the
    // number is taken, and Yes to inserting before it is refused the same way.
    ASSERT_EQ(w.EntryMode, VoucherEntryMode::Adding);
    EXPECT_EQ(w.edtPzh->text(), QStringLiteral("3"));
    w.edtD->setText(QStringLiteral("9"));
    fillLine(w, 1, "1002", "7", "0");
    fillLine(w, 2, "6001", "0", "7");
    rec.shown.clear();
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_TRUE(rec.anyContains("该凭证号（2024.5#3）已经存在！")) << rec.lastText();
    EXPECT_EQ(rec.lastText(), noRoom);
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Adding);
    EXPECT_FALSE(databaseTextShown());
    EXPECT_EQ(lines(), before);
    // A free number typed instead is saved.
    rec.questions = {MsgAnswer::Yes};
    typeNumber(w, QStringLiteral("4"));
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "保存成功！");
    EXPECT_EQ(lines().size(), before.size() + 2);
    EXPECT_EQ(d.scalar("select count(*) from pzGL where pzh = 4 and jfJE = 7").asInteger(), 1);
    w.close();
}

TEST_F(PzSrNumberRange, ANumberPast32767TypedIsRefusedWhereItIsTyped) {
    const Texts before = lines();
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    browseTo(w, QStringLiteral("2"));
    ASSERT_EQ(w.StringGrid1->cell(vcol::Debit, 1), "20");
    // Browsing: Enter leaves the field, which refuses 40000 and keeps the keyboard; voucher 2
    // stays shown.
    rec.shown.clear();
    browseTo(w, QStringLiteral("40000"));
    EXPECT_EQ(rec.lastText(), kRange);
    EXPECT_EQ(QApplication::focusWidget(), w.edtPzh);
    EXPECT_EQ(w.StringGrid1->cell(vcol::Debit, 1), "20");
    // 32767 itself is a number: the voucher is shown.
    w.edtPzh->selectAll();
    TypeWhereTheKeyboardIs(&w, QStringLiteral("32767"));
    PressKey(w.edtPzh, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w.StringGrid1->cell(vcol::AccountCode, 1), "1002");

    // Adding: 40000 typed, then 保存 clicked: the field refuses it as the click leaves it (and
    // the save, should the click still reach it, refuses it alike), and nothing is stored.
    browseTo(w, QStringLiteral("3"));
    rec.questions = {MsgAnswer::No};  // not before 3: the operator types the number
    QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
    ASSERT_EQ(w.EntryMode, VoucherEntryMode::Adding);
    w.edtD->setText(QStringLiteral("9"));
    fillLine(w, 1, "1002", "7", "0");
    fillLine(w, 2, "6001", "0", "7");
    typeNumber(w, QStringLiteral("40000"));
    rec.shown.clear();
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_FALSE(rec.shown.empty());
    for (const auto& box : rec.shown) EXPECT_EQ(box.text, kRange);
    EXPECT_EQ(QApplication::focusWidget(), w.edtPzh);
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Adding);
    EXPECT_FALSE(databaseTextShown());
    EXPECT_EQ(lines(), before);
    w.close();
}

// The copy dialog hands its target period back when it closes, as the import does: a year
// typed half after the copy is no period, and the voucher window keeps its own.
TEST_F(PzSrNumberRange, TheCopyDialogHandsBackOnlyAPeriodTheWindowShows) {
    struct Case {
        const char* typed;  // into 年 of the target after the copy; none: left as it was
        QString year, month, number;
    };
    for (const Case& c :
         {Case{"12", QStringLiteral("2024"), QStringLiteral("5"), QStringLiteral("2")},
          Case{"0000", QStringLiteral("2024"), QStringLiteral("5"), QStringLiteral("2")},
          Case{nullptr, QStringLiteral("2024"), QStringLiteral("6"), QStringLiteral("1")}}) {
        SCOPED_TRACE(c.typed ? c.typed : "as copied");
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        browseTo(w, QStringLiteral("2"));
        fromOtherMenu(w, QStringLiteral("从本账套中批量复制、移动凭证"), [&](QWidget* tool) {
            auto* o = qobject_cast<TfrmPzSr_FrmOther*>(tool);
            ASSERT_NE(o, nullptr);
            for (auto [field, text] : {std::pair{o->edtY_frm, "2024"},
                                       {o->edtM_frm, "5"},
                                       {o->edtPzh1_frm, "1"},
                                       {o->edtPzh2_frm, "1"},
                                       {o->edtY_to, "2024"},
                                       {o->edtM_to, "6"}}) {
                QTest::mouseClick(field, Qt::LeftButton);
                field->selectAll();
                TypeWhereTheKeyboardIs(o, QString::fromUtf8(text));
            }
            QTest::mouseClick(o->btnYES, Qt::LeftButton);
            ASSERT_TRUE(o->Copied()) << rec.lastText();
            if (c.typed) {
                QTest::mouseClick(o->edtY_to, Qt::LeftButton);
                o->edtY_to->selectAll();
                TypeWhereTheKeyboardIs(o, QString::fromUtf8(c.typed));
            }
            QTest::mouseClick(o->btnNO, Qt::LeftButton);
        });
        EXPECT_EQ(d.scalar("select count(*) from pzGL where month = 6").asInteger(), 2);
        EXPECT_EQ(w.edtY->text(), c.year);
        EXPECT_EQ(w.edtM->text(), c.month);
        EXPECT_EQ(w.edtPzh->text(), c.number);
        EXPECT_EQ(w.StringGrid1->cell(vcol::Debit, 1),
                  c.number == QStringLiteral("2") ? "20" : "10");
        w.close();
        d.exec("delete from pzGL where month = 6");
    }
}
