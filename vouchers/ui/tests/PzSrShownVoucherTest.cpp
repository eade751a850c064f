// The buttons of the voucher window act on the voucher on the screen, as users met them with a
// header field typed and not yet left: an Alt key clicks its button and leaves the field as it
// is, unchecked and unloaded. 删除本笔 on an empty number with 2 typed into 月 merged February's
// first two vouchers and left January's gap; with 1 typed into 凭证号 it numbered January's
// voucher 1 as 0. 修改本笔, 冲销 and 新增一笔 met the same typed fields.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include "OtherMenu.h"
#include "VoucherWindowFixture.h"
#include "testsupport/ui/UserInput.h"
#include "testsupport/ui/gestures/Gestures.h"

namespace {

using Texts = std::vector<std::string>;

const std::string kRange = "凭证号必须在 1～32767 之间！";

// A set kept in January 2024: January holds vouchers 1 and 3 (2 is a gap), February 1, 2 and 3.
// Each voucher is cash against income, its amount telling it apart: 10 and 30 in January, 11,
// 22 and 33 in February.
class PzSrShownVoucher : public VoucherWindowTest {
protected:
    db::Database d;
    void SetUp() override {
        VoucherWindowTest::SetUp();
        allHintsShown();
        d = addSet({.mc = "甲账套", .jzMonth = 1});
        fill();
    }
    void fill() {
        d.exec("delete from pzGL");
        for (const auto& [month, pzh, amount] :
             {std::tuple{1, 1, 10}, {1, 3, 30}, {2, 1, 11}, {2, 2, 22}, {2, 3, 33}})
            voucher(d, pzh, {{"1001", double(amount), 0}, {"6001", 0, double(amount)}}, month);
    }
    // The debit lines of a month as "pzh:amount" in number and line order.
    Texts month(int m) {
        Texts out;
        auto q = d.query(
            "select pzh, jfJE from pzGL where year = 2024 and month = ? and jfJE <> 0 "
            "order by pzh, XhinPzh, id",
            {m});
        for (q->First(); !q->Eof(); q->Next())
            out.push_back(q->AsString("pzh") + ":" + q->AsString("jfJE"));
        return out;
    }
    // The number typed and left with Enter, as the user browses to it.
    static void browseTo(TfrmPzSr& w, const QString& number) {
        typeNumber(w, number);
        PressKey(w.edtPzh, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Text typed into a header field after a click into it, the field not left.
    static void typeInto(TfrmPzSr& w, QLineEdit* field, const QString& text) {
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), field);
        field->selectAll();
        TypeThroughTheWindow(&w, text);
        ASSERT_EQ(field->text(), text);
    }
    static QString header(TfrmPzSr& w) {
        return w.edtY->text() + "." + w.edtM->text() + "#" + w.edtPzh->text();
    }
};

}  // namespace

// January's empty 2 shown, a field typed and not left, then Alt+E and Yes to both questions:
// the questions name January's 2, January's gap is closed (its 3 becomes 2 and is shown), and
// February stays as it was, whatever the field held.
TEST_F(PzSrShownVoucher, DeleteOnAGapClosesTheShownMonthsGapWhateverAFieldHoldsUnsaved) {
    struct Case {
        const char* typed;
        QLineEdit* TfrmPzSr::*field;  // none: nothing typed
        QString text;
    };
    for (const Case& c : {Case{"月 2", &TfrmPzSr::edtM, QStringLiteral("2")},
                          Case{"凭证号 1", &TfrmPzSr::edtPzh, QStringLiteral("1")},
                          Case{"凭证号 3", &TfrmPzSr::edtPzh, QStringLiteral("3")},
                          Case{"年 2023", &TfrmPzSr::edtY, QStringLiteral("2023")},
                          Case{"nothing", nullptr, QString()}}) {
        SCOPED_TRACE(c.typed);
        fill();
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        ASSERT_EQ(header(w), QStringLiteral("2024.1#3"));
        browseTo(w, QStringLiteral("2"));
        ASSERT_EQ(w.StringGrid1->cell(vcol::AccountCode, 1), "");
        if (c.field) {
            ASSERT_NO_FATAL_FAILURE(typeInto(w, w.*c.field, c.text));
        }
        rec.shown.clear();
        KeyThroughTheWindow(&w, Qt::Key_E, Qt::AltModifier);
        ASSERT_EQ(rec.shown.size(), 3u) << rec.lastText();
        EXPECT_EQ(rec.shown[0].text, "确实要删除本笔凭证（2024年1月 #2）吗？");
        EXPECT_EQ(rec.shown[1].text,
                  "当前凭证号 2024年1月 #2 为空 \n\n是否要将本号之后的所有凭证号都前移一位？");
        EXPECT_EQ(rec.shown[2].text, "凭证号移动成功！");
        EXPECT_EQ(month(1), (Texts{"1:10", "2:30"}));
        EXPECT_EQ(month(2), (Texts{"1:11", "2:22", "3:33"}));
        EXPECT_EQ(header(w), QStringLiteral("2024.1#2"));
        EXPECT_EQ(w.StringGrid1->cell(vcol::Debit, 1), "30");
        EXPECT_EQ(w.EntryMode, VoucherEntryMode::Browsing);
        w.close();
    }
}

// The same with the boxes on the screen, answered by Enter as a user answers them: the keyboard
// comes back to the field it was in, and a stored voucher of the shown month is deleted under
// its own key when 月 holds another month typed.
TEST_F(PzSrShownVoucher, TheQuestionsComeUpForRealAndNameTheShownVoucher) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    browseTo(w, QStringLiteral("2"));
    ASSERT_NO_FATAL_FAILURE(typeInto(w, w.edtM, QStringLiteral("2")));
    {
        RealBoxes boxes;
        KeyThroughTheWindow(&w, Qt::Key_E, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }));
        EXPECT_EQ(boxes.texts,
                  (std::vector<std::string>{
                      "确实要删除本笔凭证（2024年1月 #2）吗？",
                      "当前凭证号 2024年1月 #2 为空 \n\n是否要将本号之后的所有凭证号都前移一位？",
                      "凭证号移动成功！"}));
    }
    EXPECT_EQ(month(1), (Texts{"1:10", "2:30"}));
    EXPECT_EQ(month(2), (Texts{"1:11", "2:22", "3:33"}));
    EXPECT_EQ(header(w), QStringLiteral("2024.1#2"));
    EXPECT_EQ(KeyboardOf(&w), w.edtM);

    // January's 2 (the former 3) shown, 2 typed into 月 again: Alt+E deletes January's 2.
    ASSERT_NO_FATAL_FAILURE(typeInto(w, w.edtM, QStringLiteral("2")));
    {
        RealBoxes boxes;
        KeyThroughTheWindow(&w, Qt::Key_E, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }));
        EXPECT_EQ(boxes.texts, (std::vector<std::string>{"确实要删除本笔凭证（2024年1月 #2）吗？",
                                                         "删除完毕！"}));
    }
    EXPECT_EQ(month(1), (Texts{"1:10"}));
    EXPECT_EQ(month(2), (Texts{"1:11", "2:22", "3:33"}));
    EXPECT_EQ(header(w), QStringLiteral("2024.1#2"));
    w.close();
}

// 删除本笔 clicked while 月 holds 2 typed: the click leaves the field, which shows February's 2
// as any click elsewhere would, and the delete then asks of that voucher, the one on the screen.
TEST_F(PzSrShownVoucher, AClickLeavesTheFieldFirstAndDeletesTheVoucherItShows) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    browseTo(w, QStringLiteral("2"));
    ASSERT_NO_FATAL_FAILURE(typeInto(w, w.edtM, QStringLiteral("2")));
    rec.shown.clear();
    rec.questions = {MsgAnswer::No};
    QTest::mouseClick(w.btnDel1, Qt::LeftButton);
    ASSERT_EQ(rec.shown.size(), 1u) << rec.lastText();
    EXPECT_EQ(header(w), QStringLiteral("2024.2#2"));
    EXPECT_EQ(rec.shown[0].text, "确实要删除本笔凭证（2024年2月 #2）吗？");
    EXPECT_EQ(month(1), (Texts{"1:10", "3:30"}));
    EXPECT_EQ(month(2), (Texts{"1:11", "2:22", "3:33"}));
    w.close();
}

// 修改本笔 by Alt+M with 2 typed into 月: the voucher modified is January's 1, shown again under
// its own key, and its changed line is saved there; February's 1 is left alone.
TEST_F(PzSrShownVoucher, ModifyingTakesTheShownVoucherAndItsKey) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    browseTo(w, QStringLiteral("1"));
    ASSERT_EQ(w.StringGrid1->cell(vcol::Debit, 1), "10");
    ASSERT_NO_FATAL_FAILURE(typeInto(w, w.edtM, QStringLiteral("2")));
    KeyThroughTheWindow(&w, Qt::Key_M, Qt::AltModifier);
    ASSERT_EQ(w.EntryMode, VoucherEntryMode::Modifying);
    EXPECT_EQ(header(w), QStringLiteral("2024.1#1"));
    fillLine(w, 1, "1002", "10", "0");
    w.StringGrid1->setCell(
        vcol::LineId, 1,
        d.scalar("select min(id) from pzGL where month = 1 and pzh = 1").asString());
    rec.shown.clear();
    KeyThroughTheWindow(&w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(rec.lastText(), "保存成功！");
    EXPECT_EQ(stored(d, 1, 1), (Texts{"1002|10|0", "6001|0|10"}));
    EXPECT_EQ(stored(d, 1, 2), (Texts{"1001|11|0", "6001|0|11"}));
    w.close();
}

// 冲销 from 其他快捷 (Alt+K) with 2 typed into 月: the lines reversed are January's 1's, and
// their summary names January's 1.
TEST_F(PzSrShownVoucher, AReversalNamesTheShownVoucher) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    browseTo(w, QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(typeInto(w, w.edtM, QStringLiteral("2")));
    bool chosen = false;
    onceUp([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
           [&chosen](QWidget* popup) {
               auto* menu = static_cast<QMenu*>(popup);
               for (QAction* item : menu->actions())
                   if (item->text() == QStringLiteral("冲销当前凭证、并生成一笔新凭证")) {
                       chosen = true;
                       QTest::mouseClick(menu, Qt::LeftButton, {},
                                         menu->actionGeometry(item).center());
                       return;
                   }
               menu->close();
           });
    rec.shown.clear();
    KeyThroughTheWindow(&w, Qt::Key_K, Qt::AltModifier);
    ASSERT_TRUE(chosen);
    ASSERT_FALSE(rec.shown.empty());
    EXPECT_EQ(rec.shown[0].text.rfind("是否冲销当前凭证（2024.1#1）？", 0), 0u)
        << rec.shown[0].text;
    ASSERT_EQ(w.EntryMode, VoucherEntryMode::Adding);
    EXPECT_EQ(w.StringGrid1->cell(vcol::Summary, 1), "冲销2024年1月1号凭证");
    EXPECT_EQ(w.StringGrid1->cell(vcol::Debit, 1), "-10");
    w.close();
}

// 新增一笔 by Alt+A with a number typed into 凭证号 that no voucher can carry: the number is
// refused as the field refuses it, and nothing starts or moves. (99999 was refused as if it were
// a voucher of the month; 0 moved every voucher of the month up for a new voucher no save takes.)
TEST_F(PzSrShownVoucher, AddingRefusesATypedNumberNoVoucherCanCarry) {
    for (const QString& typed : {QStringLiteral("99999"), QStringLiteral("0")}) {
        SCOPED_TRACE(typed.toStdString());
        fill();
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        ASSERT_NO_FATAL_FAILURE(typeInto(w, w.edtPzh, typed));
        rec.shown.clear();
        KeyThroughTheWindow(&w, Qt::Key_A, Qt::AltModifier);
        ASSERT_EQ(rec.shown.size(), 1u) << rec.lastText();
        EXPECT_EQ(rec.shown[0].text, kRange);
        EXPECT_EQ(w.EntryMode, VoucherEntryMode::Browsing);
        EXPECT_EQ(month(1), (Texts{"1:10", "3:30"}));
        EXPECT_EQ(KeyboardOf(&w), w.edtPzh);
        w.close();
    }
}

// A bookkeeping month holding 32767: 复制 starts the new voucher all the same, with no number
// proposed and a message naming the range; the user picks another month and number and saves.
TEST_F(PzSrShownVoucher, ACopyFromAFullMonthGoesIntoTheMonthTheUserPicks) {
    voucher(d, 32767, {{"1002", 7, 0}, {"6001", 0, 7}}, 1);
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    browseTo(w, QStringLiteral("1"));
    rec.shown.clear();
    bool chosen = false;
    chooseFromOtherMenu(w, QStringLiteral("复制当前凭证、并生成一笔新凭证"), chosen);
    ASSERT_TRUE(chosen);
    ASSERT_EQ(w.EntryMode, VoucherEntryMode::Adding) << rec.lastText();
    QApplication::setActiveWindow(&w);  // as the window manager gives it back after the menu
    EXPECT_EQ(rec.lastText(), kRange +
                                  "\n\n2024年1月已有第 32767 号凭证，新凭证在该月无法编号。\n\n"
                                  "请输入新凭证的年、月和凭证号，再保存。");
    EXPECT_EQ(header(w), QStringLiteral("2024.1#"));
    EXPECT_EQ(w.StringGrid1->cell(vcol::Debit, 1), "10");
    ASSERT_NO_FATAL_FAILURE(typeInto(w, w.edtM, QStringLiteral("3")));
    PressKey(w.edtM, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w.edtD);
    TypeThroughTheWindow(&w, QStringLiteral("9"));
    PressKey(w.edtD, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w.edtPzh);
    TypeThroughTheWindow(&w, QStringLiteral("1"));
    rec.shown.clear();
    KeyThroughTheWindow(&w, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(rec.saw("保存成功！")) << rec.lastText();
    EXPECT_EQ(stored(d, 1, 3), (Texts{"1001|10|0", "6001|0|10"}));
    EXPECT_EQ(month(1), (Texts{"1:10", "3:30", "32767:7"}));
    w.close();
}
