// The voucher window's shortcut commands driven through their component names: the 其他快捷
// menu and the quick buttons, the signer label, and the windows of the voucher tools.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <functional>

#include "VoucherWindowFixture.h"
#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyRights.h"
#include "core/MyToXls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/MouseControls.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/UpDown.h"
#include "vouchers/VoucherFreeRenumber.h"
#include "vouchers/VoucherShortcuts.h"
#include "vouchers/ui/MyPzSr_CopyReverse.h"
#include "vouchers/ui/MyPzSr_DelSome.h"
#include "vouchers/ui/MyPzSr_FrmOther.h"
#include "vouchers/ui/MyPzSr_SortPzh.h"
#include "vouchers/ui/MyPzSr_modiPzh.h"
#include "vouchers/ui/MyPzSr_modiZD.h"
#include "vouchers/ui/MyPzSr_setQuick.h"
#include "vouchers/ui/VoucherWindows.h"

namespace {

using Texts = std::vector<std::string>;

QString text(QWidget& w, const char* name) {
    if (auto* e = vcl::control<QLineEdit>(&w, QString::fromLatin1(name))) return e->text();
    if (auto* l = vcl::control<QLabel>(&w, QString::fromLatin1(name))) return l->text();
    if (auto* b = vcl::control<QPushButton>(&w, QString::fromLatin1(name))) return b->text();
    return QStringLiteral("<none>");
}
// The lookup is not checked, so the name must be that of an existing line edit. Setting the text
// from code moves no keyboard focus; a test that needs the effect of leaving the field runs the
// field's exit handler itself afterwards.
void setText(QWidget& w, const char* name, const QString& value) {
    vcl::control<QLineEdit>(&w, QString::fromLatin1(name))->setText(value);
}
// Runs one of the window's handlers by its name in text form. The tests do not look at the
// returned value: what a handler did is checked through the window's controls, the recorded
// messages or the database.
bool call(QWidget& w, const char* handler) {
    return vcl::callHandler(&w, QString::fromLatin1(handler));
}
// isVisibleTo asks whether the control would show once the window does, so the answer holds for
// tests that never put the window on the screen. The name must exist, since the found control is
// used unchecked.
bool shown(QWidget& w, const char* name) {
    return vcl::findControl(&w, QString::fromLatin1(name))->isVisibleTo(&w);
}
// Row 0 is the heading row, so reading starts at 1 and the result has rowCount - 1 texts: a grid
// of three rows gives two. Empty cells come back as "", which lets an expected list also check the
// number of lines.
Texts column(vcl::TStringGrid* g, int col) {
    Texts out;
    for (int r = 1; r < g->rowCount(); ++r) out.push_back(g->cell(col, r));
    return out;
}

// What the menu looked like while it was shown.
struct MenuSeen {
    // Stays false if no menu was up when the timer fired. The counts below would then be zero for
    // want of a menu, not because a menu was empty.
    bool held = false;
    int entries = 0, separators = 0;
    QString item17;
};

// Gives each test one set, 甲账套, with its database in d. A test first writes its vouchers, then
// builds a window on them, registers with onModal what is to be done in the next dialog, and
// starts the command; results are read from the window, from rec and from the tables.
class PzSrShortcuts : public VoucherWindowTest {
protected:
    // Handle on the first set's database, filled in SetUp. It keeps the file in use, so the test
    // that renames the file has to let go of this handle first.
    db::Database d;
    void SetUp() override {
        VoucherWindowTest::SetUp();
        d = addSet({.mc = "甲账套"});
    }
    // Picks the menu's entry Index once the menu is shown (-1: closes it without a choice).
    void fromMenu(TfrmPzSr& w, int index, MenuSeen* seen = nullptr) {
        // Queued before btnOtherClick because that call does not return while the menu is up: the
        // lambda runs from the event loop that the menu keeps going. Queued after the call, it
        // would come too late and nobody would close the menu.
        QTimer::singleShot(0, [index, seen] {
            QMenu* menu = PzSrOtherMenu;
            // Without a chosen set the click brings a message and no menu, so the pointer is null
            // here and there is nothing to pick or close.
            if (!menu) return;
            if (seen) {
                seen->held = true;
                seen->entries = int(menu->actions().size());
                // Separators are actions of the menu like the commands. They count in the total
                // and take up a position, so an index given to fromMenu has to count them too;
                // index 1, for instance, is a separator.
                for (QAction* a : menu->actions()) seen->separators += a->isSeparator() ? 1 : 0;
                seen->item17 = menu->actions().at(17)->text();
            }
            if (index >= 0) menu->actions().at(index)->trigger();
            menu->close();
        });
        w.btnOtherClick();
    }
    // Reads cw.ini itself rather than the panel, so a test can tell what was stored from what is
    // shown. The value is a run of short names, each followed by "/", or "0" when nothing was
    // ticked.
    std::string custom() {
        return IniReadSetting(root + "cw.ini", {ini::pzsr::Section, ini::pzsr::Custom});
    }
    // A voucher has one row per line in pzGL, so distinct is needed to get each number once: three
    // vouchers of two lines give three texts, not six. The year is fixed at 2024 and the month
    // defaults to 5, the bookkeeping month of the tests.
    Texts numbers(int month = 5) {
        Texts out;
        auto q = d.query(
            "select distinct pzh from pzGL where year = 2024 and month = ? order by pzh", {month});
        for (q->First(); !q->Eof(); q->Next()) out.push_back(q->AsString("pzh"));
        return out;
    }
    // Rebuilds the whole rights string: one '1' for every known code, then '0' for the given ones.
    // A second call therefore lifts what an earlier one denied.
    void deny(std::initializer_list<int> codes) {
        if (RightCodes.empty()) InitRightsTable();
        OperatorRights.assign(RightCodes.size(), '1');
        // RightPosition counts from 1 and the string from 0, hence the subtraction.
        for (int code : codes) OperatorRights[size_t(RightPosition(code) - 1)] = '0';
    }
};

}  // namespace

TEST_F(PzSrShortcuts, TheMenuRunsTheChosenCommandOnlyAfterItClosed) {
    sys().exec("update ztGL set fax = '_'");
    addSet({.mc = "乙账套"});
    // A window on which no set is chosen. Both the menu button and a quick button must stop at the
    // same request to choose one.
    TfrmPzSr none;
    none.FormShow();
    fromMenu(none, -1);
    EXPECT_EQ(rec.lastText(), "请先选择一个账套！");
    none.btn1Click();
    EXPECT_EQ(rec.lastText(), "请先选择一个账套！");

    // Each voucher has its own amount, 10, 20 and 30, so the debit column tells which one was
    // loaded or copied. Later tests use the same device.
    for (int k = 1; k <= 3; ++k) voucher(d, k, {{"1001", 10.0 * k, 0}, {"6001", 0, 10.0 * k}});
    TfrmPzSr w;
    w.cmbZT->setCurrentIndex(0);
    // Choosing an entry from code does not stand for the user's selection, so the select handler
    // is run by hand to load the set.
    w.cmbZTSelect();
    MenuSeen seen;
    rec.shown.clear();
    fromMenu(w, -1, &seen);
    EXPECT_TRUE(seen.held);
    // The total includes the separators, so the number of real commands is kShortcutCount less the
    // 7 counted next.
    EXPECT_EQ(seen.entries, kShortcutCount);
    EXPECT_EQ(seen.separators, 7);
    EXPECT_EQ(seen.item17, QStringLiteral("复制当前凭证、并生成一笔新凭证"));
    // The global pointer is reset once the menu is gone. fromMenu relies on this, as it takes a
    // non-null pointer to mean that a menu is up.
    EXPECT_EQ(PzSrOtherMenu, nullptr);
    EXPECT_TRUE(rec.shown.empty());  // closed from code: nothing ran
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Browsing);

    fromMenu(w, 17);
    EXPECT_TRUE(
        rec.saw("是否复制当前凭证（2024.5#3）？\n\n选择 Yes，系统将复制该凭证从而产生一笔新凭证，\n"
                "然后你只要修改年、月、凭证号并保存即可。"));
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Adding);
    // The copy takes the number after the highest of the month, 3 + 1 = 4, while the debit column
    // still shows voucher 3's amount of 30.
    EXPECT_EQ(text(w, "edtPzh"), QStringLiteral("4"));
    EXPECT_EQ(column(w.StringGrid1, vcol::Debit), (Texts{"30", "0"}));
    // A separator runs nothing.
    rec.shown.clear();
    fromMenu(w, 1);
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(PzSrShortcuts, QuickButtonsRunTheirCommandsByShortName) {
    // Has to be stored before FormShow, which fills the panel from it. Two names give two buttons
    // in the stored order, and btn3 stays hidden.
    writeSetting(ini::pzsr::Section, ini::pzsr::Custom, "存为模板/调出模板/");
    TfrmPzSr w;
    w.FormShow();
    EXPECT_TRUE(shown(w, "pnl_custom"));
    EXPECT_EQ(text(w, "btn1"), QStringLiteral("存为模板"));
    EXPECT_EQ(text(w, "btn2"), QStringLiteral("调出模板"));
    EXPECT_TRUE(shown(w, "btn2"));
    EXPECT_FALSE(shown(w, "btn3"));
    // Adding a voucher is the state in which saving a template is refused, so the message proves
    // that btn1 reached that command by its name.
    call(w, "btnAdd1Click");
    call(w, "btn1Click");
    EXPECT_EQ(rec.lastText(),
              "在录入、修改凭证时，无法进行该操作！\n\n（保存后、处于查询状态时方可）");

    // Two names that match no command in full. XYZ is answered with the message about an irregular
    // name; 设, a mere beginning of 设置, is passed over without a message.
    writeSetting(ini::pzsr::Section, ini::pzsr::Custom, "XYZ/设/");
    // The window must leave the adding state first, or the refusal seen above could come instead
    // of the answer to the name.
    call(w, "btnCancelClick");
    w.FormShow();
    call(w, "btn1Click");
    EXPECT_EQ(rec.lastText(), "XYZ  名称不规范，无法运行！请在[其他快捷——设置]里重新进行设置。 ");
    // Cleared so that the empty list afterwards speaks for btn2 alone and not for the message btn1
    // has just given.
    rec.shown.clear();
    call(w, "btn2Click");
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(PzSrShortcuts, TheSettingsKeepSixTickedCommandsAndNoneHidesThePanel) {
    TfrmPzSr w;
    w.FormShow();
    EXPECT_FALSE(shown(w, "pnl_custom"));
    // Registered before the command is started, because fromMenu does not come back until the
    // dialog has closed.
    onModal([](QWidget* window) {
        auto* s = qobject_cast<TfrmPzSr_setQuick*>(window);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->chkLst1->count(), 21);
        // Ticks one item more than the six allowed. The first six in list order are stored and the
        // seventh is dropped with a message; the dialog is still accepted.
        for (int i = 0; i < 7; ++i) s->chkLst1->setChecked(i, true);
        s->btnYesClick();
    });
    fromMenu(w, shortcut::Settings);
    EXPECT_TRUE(rec.saw("最多只能勾选6个，超过的部分无效！"));
    EXPECT_EQ(custom(), "设置/保存摘要/存为模板/调出模板/导到XLS/从XLS导入/");
    EXPECT_TRUE(shown(w, "pnl_custom"));
    EXPECT_TRUE(shown(w, "btn6"));
    EXPECT_EQ(text(w, "btn6"), QStringLiteral("从XLS导入"));

    // Shown again, the stored ones are ticked; untick all and none is stored.
    onModal([](QWidget* window) {
        auto* s = qobject_cast<TfrmPzSr_setQuick*>(window);
        EXPECT_TRUE(s->chkLst1->checked(5));
        for (int i = 0; i < s->chkLst1->count(); ++i) s->chkLst1->setChecked(i, false);
        s->btnYesClick();
    });
    // 设置 comes first in the stored string, so it sits on btn1. The same dialog is thus reached
    // without the menu, and the second onModal serves it.
    call(w, "btn1Click");  // 设置 from its own button
    // Nothing ticked is stored as "0", not as an empty value, and the panel is hidden again at
    // once without another FormShow.
    EXPECT_EQ(custom(), "0");
    EXPECT_FALSE(shown(w, "pnl_custom"));
}

TEST_F(PzSrShortcuts, ACommandChecksItsRightsForTheBookkeepingMonth) {
    voucher(d, 1, {{"1001", 10, 0}, {"6001", 0, 10}});
    // Every right but 53 stays on, so the refusal can come from this one alone. The voucher is
    // there so that the command does not fail for want of something to copy.
    deny({53});
    TfrmPzSr w;
    w.FormShow();
    fromMenu(w, shortcut::CopyCurrent);
    EXPECT_EQ(rec.lastText(),
              "对不起！你没有【日常业务--输入凭证(已结账月份)】的权限！\r\r注：\r\r"
              "具有管理员身份的操作员可以在登录界面的 [操作员管理] 处设置权限");
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Browsing);
}

TEST_F(PzSrShortcuts, SignersOfTheModifiedVoucherOrOfARange) {
    // Twelve vouchers signed by 王五 leave two, 11 and 12, outside the range 1 to 10. The two-digit
    // bound also shows that the numbers are compared as numbers and not as text.
    for (int k = 1; k <= 12; ++k)
        voucher(d, k, {{"1001", 10, 0}, {"6001", 0, 10}}, 5, false, "王五");
    TfrmPzSr w;
    w.FormShow();
    w.lblModiZDClick();
    EXPECT_EQ(rec.lastText(), "先点击『修改本笔』，再点击『←修改本行』，才能修改制单人等信息！");

    setText(w, "edtPzh", QStringLiteral("12"));
    // Goes to the first voucher whatever the number field says, so voucher 1 is the one being
    // modified. It lies inside the range 1 to 10, which is why its label has to change with the
    // update.
    call(w, "btnFirstClick");
    call(w, "btnModiClick");
    ASSERT_EQ(w.EntryMode, VoucherEntryMode::Modifying);
    onModal([](QWidget* window) {
        auto* z = qobject_cast<TfrmPzSr_modiZD*>(window);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->lblNewZD->text(),
                  QStringLiteral("主管甲、记账乙、审核丙；　　当前操作员为：〖张三〗"));
        EXPECT_EQ(z->edtPzh1->text(), QStringLiteral("0"));
        // The range fields belong to the second mode: Panel1 is hidden in mode 0 and appears when
        // mode 1 is chosen.
        EXPECT_FALSE(z->Panel1->isVisibleTo(z));
        z->rdoGrpMode->setItemIndex(1, true);
        EXPECT_TRUE(z->Panel1->isVisibleTo(z));
        z->edtPzh1->setText(QStringLiteral("1"));
        z->edtPzh2->setText(QStringLiteral("10"));
        z->btnYESClick();
    });
    w.lblModiZDClick();
    EXPECT_EQ(rec.lastText(), "批量修改完成！");
    // The range update writes straight to the table, so the window gives up modifying and goes
    // back to browsing without a save.
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Browsing);
    EXPECT_EQ(text(w, "lblZD"), QStringLiteral("制单：张三"));
    auto makers = d.query("select distinct pzh, zdRen, zgRen from pzGL order by pzh");
    // One text per voucher, provided its lines carry the same names, as distinct folds them
    // together. Voucher k is then at index k - 1: seen[9] is number 10, the last one updated, and
    // seen[10] is number 11, the first left alone. A voucher signed on one line only would shift
    // the rest.
    Texts seen;
    for (makers->First(); !makers->Eof(); makers->Next())
        seen.push_back(makers->AsString("pzh") + makers->AsString("zdRen") +
                       makers->AsString("zgRen"));
    EXPECT_EQ(seen[9], "10张三主管甲");
    EXPECT_EQ(seen[10], "11王五");
    EXPECT_EQ(seen[11], "12王五");
    EXPECT_EQ(w.Entry.ModiZDOK, 0);
    EXPECT_FALSE(w.Entry.EntryModified);  // all written: closing asks nothing

    // The current voucher only: the labels change now, the save writes the names.
    // Voucher 12 shown by leaving its number in the field (the grid still held voucher 1).
    setText(w, "edtPzh", QStringLiteral("12"));
    call(w, "edtPzhExit");
    call(w, "btnModiClick");
    onModal([](QWidget* window) {
        auto* z = qobject_cast<TfrmPzSr_modiZD*>(window);
        EXPECT_EQ(z->rdoGrpMode->itemIndex(), 1);  // the dialog kept its choice
        z->rdoGrpMode->setItemIndex(0, true);
        z->btnYESClick();
    });
    w.lblModiZDClick();
    // The colon differs from the one expected after the range update: names set by the dialog and
    // not yet saved come with a plain ":", names read back from the table with the wide one. The
    // expectation thus tells a pending change from a loaded voucher.
    EXPECT_EQ(text(w, "lblZD"), QStringLiteral("制单:张三"));
    EXPECT_EQ(text(w, "lblSH"), QStringLiteral("审核:审核丙"));
    // The dialog marks both lines as changed, although no amount or account was touched, and the
    // save that follows writes the names to them.
    EXPECT_EQ(column(w.StringGrid1, vcol::Changed), (Texts{"*", "*"}));
    call(w, "btnSaveClick");
    // Looks at the second line of the voucher, which shows that the save signed more than the
    // first line.
    EXPECT_EQ(d.scalar("select zdRen || shRen from pzGL where pzh = 12 and XhinPzh = 2").asString(),
              "张三审核丙");
}

// The range update opened while a voucher is modified, after another number was typed
// into the number field: the update is written and the window reads back the voucher that
// was being modified, under its own number; the typed number is no voucher of its.
TEST_F(PzSrShortcuts, TheRangeUpdateReadsBackTheVoucherBeingModifiedNotATypedNumber) {
    // The three vouchers differ in accounts and amounts. Were the typed number 2 taken for the
    // voucher shown, the grid would hold 1002 and 20 instead of 1001 and 10.
    voucher(d, 1, {{"1001", 10, 0}, {"6001", 0, 10}}, 5, false, "王五");
    voucher(d, 2, {{"1002", 20, 0}, {"6001", 0, 20}}, 5, false, "王五");
    voucher(d, 3, {{"6602", 30, 0}, {"1001", 0, 30}}, 5, false, "王五");
    TfrmPzSr w;
    // Real clicks and keys depend on focus, so the window has to be shown and active before they
    // are sent.
    ASSERT_TRUE(showActive(w));
    QTest::mouseClick(w.btnFirst, Qt::LeftButton);
    ASSERT_EQ(w.edtPzh->text(), QStringLiteral("1"));
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    ASSERT_EQ(w.EntryMode, VoucherEntryMode::Modifying);
    // From here the field says 2 while the lines in the grid are still voucher 1's. The update has
    // to go by the voucher being modified and not by this field.
    typeNumber(w, QStringLiteral("2"));

    // A failed ASSERT inside the lambda leaves the lambda and not the test. This flag stays false
    // in that case, or if the dialog stayed open after the click, and the check after the click
    // then ends the test.
    bool confirmed = false;
    onModal([&](QWidget* window) {
        auto* z = qobject_cast<TfrmPzSr_modiZD*>(window);
        ASSERT_NE(z, nullptr);
        // On the button's mark: the button is wider than its text.
        QRadioButton* range = z->rdoGrpMode->button(1);
        QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(6, range->height() / 2));
        ASSERT_EQ(z->rdoGrpMode->itemIndex(), 1);
        // Each field gets focus by a click and has its text selected, so the typed digit replaces
        // what was there instead of being added to it: over a 0, for instance, "3" would otherwise
        // become "03" or "30".
        for (auto [field, typed] : {std::pair{z->edtPzh1, "1"}, std::pair{z->edtPzh2, "3"}}) {
            QTest::mouseClick(field, Qt::LeftButton);
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(typed));
        }
        QTest::mouseClick(z->btnYES, Qt::LeftButton);
        confirmed = !z->isVisible();
    });
    QTest::mouseClick(w.lblModiZD, Qt::LeftButton);
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(rec.lastText(), "批量修改完成！");

    // The window shows voucher 1 again, browsing, with the names the update wrote.
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Browsing);
    EXPECT_EQ(w.edtPzh->text(), QStringLiteral("1"));
    EXPECT_EQ(column(w.StringGrid1, vcol::AccountCode), (Texts{"1001", "6001"}));
    EXPECT_EQ(column(w.StringGrid1, vcol::Debit), (Texts{"10", "0"}));
    EXPECT_EQ(text(w, "lblZD"), QStringLiteral("制单：张三"));
    EXPECT_EQ(text(w, "lblZG"), QStringLiteral("主管：主管甲"));
    EXPECT_FALSE(w.Entry.EntryModified);
    // Stored: every voucher of the range under its own number, signed anew.
    auto rs = d.query("select pzh, kjdm, zdRen, zgRen from pzGL order by pzh, XhinPzh");
    // Sorted by number and then by line, so the order of the lines inside a voucher is checked as
    // well: voucher 3 must give 6602 before 1001.
    Texts signedLines;
    for (rs->First(); !rs->Eof(); rs->Next())
        signedLines.push_back(rs->AsString("pzh") + "|" + rs->AsString("kjdm") + "|" +
                              rs->AsString("zdRen") + "|" + rs->AsString("zgRen"));
    EXPECT_EQ(signedLines,
              (Texts{"1|1001|张三|主管甲", "1|6001|张三|主管甲", "2|1002|张三|主管甲",
                     "2|6001|张三|主管甲", "3|6602|张三|主管甲", "3|1001|张三|主管甲"}));

    // 修改本笔 then works on voucher 1, as shown: given number 5 and saved, it moves there.
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    ASSERT_EQ(w.EntryMode, VoucherEntryMode::Modifying);
    // Number 5 is free, so the save moves the voucher there. May then holds 2, 3 and 5, with no 1
    // left behind.
    typeNumber(w, QStringLiteral("5"));
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "保存成功！");
    EXPECT_EQ(numbers(), (Texts{"2", "3", "5"}));
    EXPECT_EQ(stored(d, 5), (Texts{"1001|10|0", "6001|0|10"}));
    // Voucher 2 keeps its lines. Had the window remembered the typed 2 as the number being
    // modified, this is the voucher the save would have replaced.
    EXPECT_EQ(stored(d, 2), (Texts{"1002|20|0", "6001|0|20"}));
}

TEST_F(PzSrShortcuts, DeletingARangeLeavesAGap) {
    for (int k = 1; k <= 7; ++k) voucher(d, k, {{"1001", 10, 0}, {"6001", 0, 10}});
    TfrmPzSr w;
    w.FormShow();
    onModal([](QWidget* window) {
        auto* del = qobject_cast<TfrmPzSr_DelSome*>(window);
        ASSERT_NE(del, nullptr);
        EXPECT_EQ(del->lblZtmc->text(), QStringLiteral("甲账套"));
        EXPECT_EQ(del->lblYM->text(), QStringLiteral("[启用年月:2023.1 记账年月:2024.5]"));
        EXPECT_EQ(del->edtY->text(), QStringLiteral("2024"));
        // Both ends belong to the range: 3 to 5 removes three vouchers, and 1, 2, 6 and 7 keep
        // their numbers.
        del->edtPzh1->setText(QStringLiteral("3"));
        del->edtPzh2->setText(QStringLiteral("5"));
        del->btnYESClick();
    });
    fromMenu(w, shortcut::DeleteRange);
    EXPECT_TRUE(rec.saw("删除后不可恢复！\n\n确实要删除吗？"));
    EXPECT_EQ(rec.lastText(), "删除完成！");
    EXPECT_EQ(numbers(), (Texts{"1", "2", "6", "7"}));
    // This dialog is gone after use and its global pointer is null again, so the next opening
    // starts with fresh fields. The copy and reverse window is treated differently and stays.
    EXPECT_EQ(frmPzSr_DelSome, nullptr);

    rec.shown.clear();
    // Confirms with the fields as they open, 0 to 0. No voucher has that number, so nothing is
    // deleted, yet the command still ends with its usual message.
    onModal([](QWidget* window) { qobject_cast<TfrmPzSr_DelSome*>(window)->btnYESClick(); });
    fromMenu(w, shortcut::DeleteRange);  // 0 to 0
    EXPECT_EQ(rec.lastText(), "删除完成！");
    EXPECT_EQ(numbers(), (Texts{"1", "2", "6", "7"}));

    // A field pasted wrong is caught again at 确认.
    rec.shown.clear();
    onModal([](QWidget* window) {
        auto* del = qobject_cast<TfrmPzSr_DelSome*>(window);
        // Put in from code, the value passes by any check made while typing. Month 13 lies outside
        // 0 to 12, so confirming refuses it and leaves the dialog open.
        del->edtM->setText(QStringLiteral("13"));
        del->btnYESClick();
        EXPECT_TRUE(del->isVisible());
        // The refused dialog must be closed here, or fromMenu would not return.
        del->btnNOClick();
    });
    fromMenu(w, shortcut::DeleteRange);
    EXPECT_EQ(rec.lastText(), "[ 月 ]越界，应在：[0]与[12]之间！");
    EXPECT_EQ(numbers(), (Texts{"1", "2", "6", "7"}));
}

TEST_F(PzSrShortcuts, RenumberingByDateAndFreely) {
    for (int k = 1; k <= 3; ++k) voucher(d, k, {{"1001", 10.0 * k, 0}, {"6001", 0, 10.0 * k}});
    // Moves voucher 1 behind the other two. Sorting by date then gives the amounts 20, 30, 10 the
    // numbers 1, 2, 3, so the voucher with 10 ends as number 3.
    d.exec("update pzGL set day = 20 where pzh = 1");
    TfrmPzSr w;
    w.FormShow();
    onModal([](QWidget* window) {
        auto* sort = qobject_cast<TfrmPzSr_SortPzh*>(window);
        ASSERT_NE(sort, nullptr);
        EXPECT_EQ(sort->edtM->text(), QStringLiteral("5"));
        sort->btnYesClick();
    });
    fromMenu(w, shortcut::RenumberByDate);
    EXPECT_EQ(rec.lastText(), "2024年5月份的凭证号已经重排。");
    // Numbers change in this test and amounts do not, so each voucher is looked up by its debit
    // amount.
    EXPECT_EQ(d.scalar("select pzh from pzGL where jfJE = 10").asInteger(), 3);
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Browsing);
    EXPECT_EQ(column(w.StringGrid1, vcol::Debit), (Texts{"10", "0"}));  // voucher 3 reloaded

    onModal([](QWidget* window) {
        auto* m = qobject_cast<TfrmPzSr_modiPzh*>(window);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->lblZTmc->text(), QStringLiteral("甲账套"));
        EXPECT_EQ(m->lblJzYM->text(), QStringLiteral("[启用年月:2023.1;记账年月:2024.5]"));
        EXPECT_EQ(column(m->StringGrid1, rncol::OldNumber), (Texts{"1", "2", "3"}));
        // A swap: rows 1 and 2 each take a number the other still holds. It works only if the new
        // numbers are judged and written together, since written one after the other the first
        // would run into the second. Row 3 is left as it was filled.
        m->StringGrid1->setCell(rncol::NewNumber, 1, "2");
        m->StringGrid1->setCell(rncol::NewNumber, 2, "1");
        m->btnYESClick();
    });
    fromMenu(w, shortcut::FreeRenumber);
    EXPECT_EQ(rec.lastText(), "修改完毕！");
    // By date 20 had become 1 and 30 had become 2; the swap gives them back.
    EXPECT_EQ(d.scalar("select pzh from pzGL where jfJE = 20").asInteger(), 2);
    EXPECT_EQ(d.scalar("select pzh from pzGL where jfJE = 30").asInteger(), 1);
}

TEST_F(PzSrShortcuts, AFoundVoucherComesIntoTheNewVoucherCopiedOrReversed) {
    // The two vouchers lie in different months, 3 and 4, so the month column can tell them apart
    // when the list is filtered.
    voucher(d, 1, {{"1001", 10, 0}, {"6001", 0, 10}}, 3);
    voucher(d, 2, {{"1002", 5000, 0}, {"1122", 0, 5000}}, 4);
    d.exec("update pzGL set zy = '收到货款' where pzh = 2");
    TfrmPzSr w;
    w.FormShow();
    // The command brings a voucher into the one being added, so while browsing it asks for a new
    // voucher first and opens no window.
    fromMenu(w, shortcut::CopyOrReverseFound);
    EXPECT_EQ(rec.lastText(), "请先点击[新增一笔]，并输入年、月、凭证号。");
    call(w, "btnAdd1Click");
    onModal([](QWidget* window) {
        auto* c = qobject_cast<TfrmPzSr_CopyReverse*>(window);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->cmbZT->currentText(), QStringLiteral("甲账套"));
        EXPECT_EQ(c->edtY->text(), QStringLiteral("2024"));
        // Columns 2, 3 and 4 of this grid hold month, number and summary. Both months are listed
        // although the bookkeeping month is 5.
        EXPECT_EQ(column(c->StringGrid1, 3), (Texts{"1", "2"}));
        EXPECT_EQ(column(c->StringGrid1, 4), (Texts{"摘要", "收到货款"}));
        // insert puts the text in at the cursor as typing would. The filter looks inside the
        // summary: 货款 finds 收到货款, which leaves the one voucher of month 4.
        c->edtFilter->insert(QStringLiteral("货款"));
        c->btnFilterClick();
        EXPECT_EQ(column(c->StringGrid1, 2), (Texts{"4"}));
        c->edtFilter->clear();
        c->btnFilterClick();
        // An empty filter brings the full list back: two vouchers and the heading row make 3.
        EXPECT_EQ(c->StringGrid1->rowCount(), 3);
        // Column 1, row 2: the second voucher, 2024.4#2. The row of the cursor is the choice that
        // confirming takes.
        c->StringGrid1->setCurrent(1, 2);
        c->rdoGrp1->setItemIndex(1);
        c->btnYESClick();
    });
    fromMenu(w, shortcut::CopyOrReverseFound);
    EXPECT_EQ(rec.lastText(), "冲销成功！");
    // Reversing keeps each amount on its side and changes the sign, 5000 to -5000, instead of
    // swapping debit and credit. The summaries are replaced by a note naming the source voucher's
    // year, month and number.
    EXPECT_EQ(column(w.StringGrid1, vcol::Debit), (Texts{"-5000", "0"}));
    EXPECT_EQ(column(w.StringGrid1, vcol::Summary),
              (Texts{"冲销2024年4月2号凭证", "冲销2024年4月2号凭证"}));
    EXPECT_EQ(column(w.StringGrid1, vcol::AuxName), (Texts{"", ""}));
    EXPECT_EQ(text(w, "Panel3"), QStringLiteral("   -5,000.00"));
    ASSERT_NE(frmPzSr_CopyReverse, nullptr);  // kept for the next use
}

TEST_F(PzSrShortcuts, VouchersMoveWithinTheSetAndComeFromAnotherInstallation) {
    for (int k = 1; k <= 5; ++k) voucher(d, k, {{"1001", 10.0 * k, 0}, {"6001", 0, 10.0 * k}});
    TfrmPzSr w;
    w.FormShow();
    onModal([](QWidget* window) {
        auto* o = qobject_cast<TfrmPzSr_FrmOther*>(window);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->lblTitle->text(), QStringLiteral("从本账套中复制、移动凭证"));
        // Inside one set there is neither a folder nor a set to choose, so both panels are hidden.
        // The choice to delete the old vouchers is offered here, which makes the copy a move.
        EXPECT_FALSE(o->pnlDir_frm->isVisibleTo(o));
        EXPECT_FALSE(o->pnlZT_frm->isVisibleTo(o));
        EXPECT_TRUE(o->pnlDel_Old->isVisibleTo(o));
        EXPECT_EQ(o->lblZtmc_to->text(), QStringLiteral("甲账套"));
        EXPECT_EQ(o->rdoGrpEqu->itemIndex(), 0);
        o->edtY_frm->setText(QStringLiteral("2024"));
        o->edtM_frm->setText(QStringLiteral("5"));
        o->edtPzh1_frm->setText(QStringLiteral("3"));
        o->edtPzh2_frm->setText(QStringLiteral("5"));
        // The target is the same month, so the numbers 3, 4 and 5 are all taken. With this choice
        // the copies go behind the highest number, 5, and become 6, 7 and 8; chkDelOld then
        // removes 3 to 5, leaving 1, 2, 6, 7, 8.
        o->rdoGrpEqu->setItemIndex(2);
        o->chkDelOld->setChecked(true);
        o->btnYESClick();
        // The bar must end at its maximum when the copy is finished. The dialog stays open after a
        // copy and is closed separately.
        EXPECT_EQ(o->prgBar1->value(), o->prgBar1->maximum());
        o->btnNOClick();
    });
    fromMenu(w, shortcut::CopyWithinSet);
    EXPECT_EQ(rec.lastText(), "复制完毕！共复制【3】份凭证。");
    EXPECT_EQ(numbers(), (Texts{"1", "2", "6", "7", "8"}));
    EXPECT_EQ(text(w, "edtPzh"), QStringLiteral("3"));  // the first source number, now empty

    // Another installation: this one is refused, another one lists its sets and is copied
    // from without a change to its files.
    const std::string other = dir.dir() + "别处/";
    std::filesystem::create_directories(other + "sysdata");
    schema::CreateDatabase(schema::DbKind::Sys, other + "sysdata/cwSys.mdb");
    db::Database(other + "sysdata/cwSys.mdb")
        .exec(
            "insert into ztGL (mc, dbname, kjgs, dwmc) values ('分公司', 'cw3.mdb', '4222', '某')");
    ASSERT_TRUE(db::Database::copyFile(SysDataDir + "cw1.mdb", other + "sysdata/cw3.mdb", false));
    // Shifts the copied vouchers to September. What arrives in month 9 can then only have come
    // from the other installation, as the current set has its vouchers in May.
    db::Database(other + "sysdata/cw3.mdb").exec("update pzGL set month = 9");
    // The connections are closed before the file is read as bytes, so the picture taken next is
    // that of a file no longer in use.
    db::Database::closeAll();
    const std::string before = dir.read("别处/sysdata/cw3.mdb");
    std::string folder = root;
    // The answer is held by reference, so the test changes folder between two clicks and the same
    // browser returns something else: first this installation's own root, which is refused, then
    // the other one.
    SetFolderBrowser([&folder](const std::string& prompt) {
        EXPECT_EQ(prompt, "请选择：");
        return folder;
    });
    onModal([&](QWidget* window) {
        auto* o = qobject_cast<TfrmPzSr_FrmOther*>(window);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->lblTitle->text(), QStringLiteral("从另一处的Korvel财务中复制凭证"));
        o->btnDir_frmClick();
        EXPECT_EQ(rec.lastText(), "不能从当前的Korvel系统中复制！");
        EXPECT_TRUE(o->lblDir_frm->text().isEmpty());
        folder = other;
        o->btnDir_frmClick();
        EXPECT_EQ(o->lblDir_frm->text(), QString::fromStdString(other));
        ASSERT_EQ(o->cmbZT_frm->count(), 1);
        o->cmbZT_frm->setCurrentIndex(0);
        o->cmbZT_frmSelect();
        o->edtY_frm->setText(QStringLiteral("2024"));
        o->edtM_frm->setText(QStringLiteral("9"));
        o->edtPzh1_frm->setText(QStringLiteral("1"));
        // The range 1 to 9 may reach beyond what exists. Five vouchers are found, 1, 2, 6, 7 and
        // 8, and since September is empty in the target they keep their numbers, gap included.
        o->edtPzh2_frm->setText(QStringLiteral("9"));
        o->edtM_to->setText(QStringLiteral("9"));
        o->btnYESClick();
        o->btnNOClick();
    });
    fromMenu(w, shortcut::CopyFromInstallation);
    // The installed browser refers to a local variable of this test, so it has to be taken out
    // before the test ends.
    SetFolderBrowser({});
    EXPECT_EQ(rec.lastText(), "复制完毕！共复制【5】份凭证。");
    EXPECT_EQ(numbers(9), (Texts{"1", "2", "6", "7", "8"}));
    EXPECT_EQ(text(w, "edtM"), QStringLiteral("9"));
    EXPECT_EQ(text(w, "edtPzh"), QStringLiteral("1"));
    EXPECT_EQ(column(w.StringGrid1, vcol::Debit), (Texts{"10", "0"}));
    // Compared byte for byte with the picture taken before, so even a write that left the data
    // equal in meaning would show.
    EXPECT_EQ(dir.read("别处/sysdata/cw3.mdb"), before);
}

TEST_F(PzSrShortcuts, VouchersComeFromAnotherSetWithItsSubjectsOrAreRefusedForAMissingAccount) {
    for (int k = 1; k <= 2; ++k) voucher(d, k, {{"1001", 10, 0}, {"6001", 0, 10}});
    db::Database other = addSet({.mc = "乙账套"});
    other.exec("insert into fzkmGL (bh, mc, sx) values (1, '乙公司', 0)");
    // The id of the subject just added; it must be fetched before another insert. Voucher lines
    // refer to a subject by this id, which holds within its own set alone, so a copy into another
    // set cannot simply carry it over.
    const int64_t holder = other.lastInsertId();
    for (int k = 1; k <= 2; ++k)
        other.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, kjsx, fzdm1, jfJE, zdRen) "
            "values (2024, 5, 31, ?, 1, '别处的', '1122', 1, ?, ?, '李四')",
            {k, holder, 7.0 * k});
    // Account 6603 is added to the source set alone, and the June voucher uses it. This is the
    // case in which the copy must be refused.
    other.exec("insert into kjkmGL (dm, mc, jc, mj) values ('6603', '财务费用', 1, 1)");
    other.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, jfJE) values (2024, 6, 1, 1, "
        "1, '利息', '6603', 3)");
    TfrmPzSr w;
    w.FormShow();
    // With two sets present the target is chosen explicitly, by name and not by its position in
    // the list.
    w.cmbZT->setCurrentIndex(w.cmbZT->findText(QStringLiteral("甲账套")));
    w.cmbZTSelect();
    onModal([&](QWidget* window) {
        auto* o = qobject_cast<TfrmPzSr_FrmOther*>(window);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->lblTitle->text(), QStringLiteral("从本处的另一账套中复制凭证"));
        EXPECT_FALSE(o->pnlDir_frm->isVisibleTo(o));
        EXPECT_TRUE(o->pnlZT_frm->isVisibleTo(o));
        EXPECT_FALSE(o->pnlDel_Old->isVisibleTo(o));
        ASSERT_EQ(o->cmbZT_frm->count(), 2);
        EXPECT_EQ(o->cmbZT_frm->currentIndex(), -1);
        EXPECT_EQ(o->edtY_to->text(), QStringLiteral("2024"));
        EXPECT_EQ(o->edtM_to->text(), QStringLiteral("5"));
        // Nothing chosen yet.
        o->btnYESClick();
        EXPECT_EQ(rec.lastText(), "请选择一个正确的源账套！");
        o->cmbZT_frm->setCurrentIndex(o->cmbZT_frm->findText(QStringLiteral("乙账套")));
        o->cmbZT_frmSelect();
        o->edtY_frm->setText(QStringLiteral("2024"));
        o->edtM_frm->setText(QStringLiteral("6"));
        o->edtPzh1_frm->setText(QStringLiteral("1"));
        o->edtPzh2_frm->setText(QStringLiteral("1"));
        o->edtM_to->setText(QStringLiteral("6"));
        o->btnYESClick();
        // One account unknown to the target stops the copy, and the message names the account and
        // the set that lacks it. The dialog stays open, so the fields can be changed and the copy
        // tried again.
        EXPECT_EQ(rec.lastText(),
                  "要复制的凭证里面会计科目代码：6603\r在目标账套里面不存在该科目！\r"
                  "请先在【甲账套】里面补充该科目后再复制。");
        o->edtM_frm->setText(QStringLiteral("5"));
        o->edtPzh2_frm->setText(QStringLiteral("2"));
        // Target month April for vouchers dated May 31, so the day has to be brought down to a
        // date that exists.
        o->edtM_to->setText(QStringLiteral("4"));
        o->rdoGrpEqu->setItemIndex(2);
        o->btnYESClick();
        EXPECT_EQ(rec.lastText(), "复制完毕！共复制【2】份凭证。");
        o->btnNOClick();
    });
    fromMenu(w, shortcut::CopyFromSet);
    // April has no voucher: the numbers stay; day 31 becomes 30; the subject came along.
    EXPECT_EQ(numbers(4), (Texts{"1", "2"}));
    EXPECT_EQ(d.scalar("select max(day) from pzGL where month = 4").asInteger(), 30);
    // Found by name and number, because the subject may have another id in this set than in the
    // source. Both copied lines must point to the id found here.
    const int64_t added =
        d.scalar("select id from fzkmGL where mc = '乙公司' and bh = 1").asInteger();
    EXPECT_GT(added, 0);
    EXPECT_EQ(
        d.scalar("select count(*) from pzGL where month = 4 and fzdm1 = ?", {added}).asInteger(),
        2);
    EXPECT_EQ(numbers(5), (Texts{"1", "2"}));
    // The window shows the target month at the first source number.
    EXPECT_EQ(text(w, "edtM"), QStringLiteral("4"));
    EXPECT_EQ(text(w, "edtPzh"), QStringLiteral("1"));
    EXPECT_EQ(column(w.StringGrid1, vcol::AuxName), (Texts{"乙公司"}));
    // Opened again, it starts with no source: the last copy's set is not taken unseen.
    onModal([&](QWidget* window) {
        auto* o = qobject_cast<TfrmPzSr_FrmOther*>(window);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->cmbZT_frm->currentIndex(), -1);
        o->edtY_frm->setText(QStringLiteral("2024"));
        o->edtM_frm->setText(QStringLiteral("5"));
        o->edtPzh1_frm->setText(QStringLiteral("1"));
        o->edtPzh2_frm->setText(QStringLiteral("2"));
        // All the number fields are filled in this time, so the refusal can be due to nothing but
        // the source set not being chosen.
        o->btnYESClick();
        EXPECT_EQ(rec.lastText(), "请选择一个正确的源账套！");
        o->btnNOClick();
    });
    fromMenu(w, shortcut::CopyFromSet);
    EXPECT_EQ(numbers(4), (Texts{"1", "2"}));
}

TEST_F(PzSrShortcuts, ToolsOpenByClassName) {
    // The tools are opened by class name through a registry, so they must be registered before the
    // first command is run.
    RegisterVoucherWindows();
    voucher(d, 1, {{"1001", 10, 0}, {"6001", 0, 10}});
    TfrmPzSr w;
    w.FormShow();
    struct Case {
        int command;
        // True for commands that need a voucher being added. Those cases stand last in the table:
        // the first of them starts the voucher, and the window stays in that state for the rest.
        bool adding;
        QString className;
    } const cases[] = {
        {shortcut::SaveTemplate, false, QStringLiteral("TfrmPzModel")},
        {shortcut::ImportXls, false, QStringLiteral("TfrmPzSr_FrmXLS")},
        {shortcut::Amortisation, false, QStringLiteral("TfrmPzSr_dtyt")},
        {shortcut::LoadTemplate, true, QStringLiteral("TfrmPzModel")},
        {shortcut::ExchangeDifference, true, QStringLiteral("TfrmPzSr_hdsy")},
        {shortcut::Depreciation, true, QStringLiteral("TfrmPzSr_zj")},
        {shortcut::SheetArea, true, QStringLiteral("TfrmXlsToGrd2PZ")},
        {shortcut::BatchFetch, true, QStringLiteral("TfrmPzSr_FetchData")},
        {shortcut::Allocation, true, QStringLiteral("TfrmPzSr_kmfp")},
    };
    for (const Case& c : cases) {
        if (c.adding && w.EntryMode == VoucherEntryMode::Browsing) {
            call(w, "btnAdd1Click");
            fillLine(w, 1, "1122", "5", "0");  // an account with an attribute, for the sheet area
        }
        QString opened, notice;
        // Fresh for each case. If no window opens, opened stays empty and the comparison below
        // fails.
        onModal([&](QWidget* window) {
            opened = window->objectName();
            if (auto* l = vcl::control<QLabel>(window, QStringLiteral("lblNotYet")))
                notice = l->text();
            window->close();
        });
        fromMenu(w, c.command);
        // A built window carries its instance name (frmXxx), the stand-in the class name.
        EXPECT_EQ(opened, c.command == shortcut::ImportXls ? c.className : c.className.mid(1))
            << c.command;
        // The workbook import is registered by the opening balances' windows, a layer this
        // test program does not link: the registry's stand-in opens under its class name.
        EXPECT_EQ(notice,
                  c.command == shortcut::ImportXls ? QStringLiteral("此功能尚未提供") : QString())
            << c.command;
    }
    // The period vouchers want a voucher being added.
    call(w, "btnCancelClick");
    fromMenu(w, shortcut::Depreciation);
    EXPECT_EQ(rec.lastText(), "请先点击[新增一笔]，并输入年、月、凭证号，\n\n再生成折旧凭证。");
    fromMenu(w, shortcut::ExportXls);
    EXPECT_EQ(
        rec.lastText(),
        "请在【数据输出－－凭证一览表】中导出凭证，\r\r其导出后的 Excel文件符合在这里导入的格式。");
    // A sheet area needs a line with an attribute, and nothing below it.
    call(w, "btnAdd1Click");
    // 1001 has no attribute, so the sheet area is refused for the line itself, before the lines
    // below matter.
    fillLine(w, 1, "1001", "5", "0");
    fromMenu(w, shortcut::SheetArea);
    EXPECT_EQ(rec.lastText(), "必须先选择一个有属性的会计科目，并让光标处在该行，才能使用本功能！");
    fillLine(w, 1, "1122", "5", "0");
    fillLine(w, 2, "6001", "0", "5");
    w.StringGrid1->setCurrent(vcol::Summary, 1);
    fromMenu(w, shortcut::SheetArea);
    EXPECT_EQ(rec.lastText(), "所选科目下方的行不能有数据，否则其数据将被冲掉！");
}

TEST_F(PzSrShortcuts, ANewUserPutsTwoCommandsOnThePanelCopiesAVoucherAndDeletesItByRange) {
    for (int k = 1; k <= 3; ++k) voucher(d, k, {{"1001", 10.0 * k, 0}, {"6001", 0, 10.0 * k}});
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    onModal([](QWidget* window) {
        auto* s = qobject_cast<TfrmPzSr_setQuick*>(window);
        // The items are found by how their text begins, as the list shows more than the short name
        // that the panel puts on its buttons.
        for (int i = 0; i < s->chkLst1->count(); ++i) {
            const QString item = s->chkLst1->item(i)->text();
            if (item.startsWith(QStringLiteral("复制出新凭证1")) ||
                item.startsWith(QStringLiteral("批量删凭证")))
                s->chkLst1->setChecked(i, true);
        }
        s->btnYesClick();
    });
    fromMenu(w, shortcut::Settings);
    // The buttons follow the order of the list: the deletion stands before the copy there, so it
    // gets btn1.
    EXPECT_EQ(text(w, "btn1"), QStringLiteral("批量删凭证"));
    EXPECT_EQ(text(w, "btn2"), QStringLiteral("复制出新凭证1"));

    setText(w, "edtPzh", QStringLiteral("3"));
    // The first voucher and two steps on lead to number 3. Writing 3 into the field alone would
    // not have loaded that voucher.
    call(w, "btnFirstClick");
    call(w, "btnNextClick");
    call(w, "btnNextClick");
    ASSERT_EQ(text(w, "edtPzh"), QStringLiteral("3"));
    call(w, "btn2Click");
    ASSERT_EQ(w.EntryMode, VoucherEntryMode::Adding);
    EXPECT_EQ(text(w, "edtPzh"), QStringLiteral("4"));
    call(w, "btnSaveClick");
    EXPECT_EQ(rec.lastText(), "保存成功！");
    EXPECT_EQ(stored(d, 4), (Texts{"1001|30|0", "6001|0|30"}));

    onModal([](QWidget* window) {
        auto* del = qobject_cast<TfrmPzSr_DelSome*>(window);
        // The same number at both ends deletes a single voucher: the copy goes, and voucher 3,
        // from which it was made, keeps its two lines.
        del->edtPzh1->setText(QStringLiteral("4"));
        del->edtPzh2->setText(QStringLiteral("4"));
        del->btnYESClick();
    });
    call(w, "btn1Click");
    EXPECT_EQ(rec.lastText(), "删除完成！");
    EXPECT_TRUE(stored(d, 4).empty());
    EXPECT_EQ(stored(d, 3).size(), 2u);
}

TEST_F(PzSrShortcuts, AToolWindowRestoredFromTheTaskBarKeepsWhatTheOperatorDid) {
    voucher(d, 1, {{"1001", 10, 0}, {"6001", 0, 10}});
    voucher(d, 2, {{"1002", 20, 0}, {"6001", 0, 20}});
    TfrmPzSr w;
    w.FormShow();
    // 设置 alone on the panel: its item starts ticked.
    IniWriteString(root + "cw.ini", ini::pzsr::Section, ini::pzsr::Custom, "设置/");
    // Each case has three steps: work changes something in the window without confirming it, check
    // looks whether the change is still there after minimizing and restoring, and close gives the
    // window up so that nothing is carried out.
    struct Case {
        const char* name;
        int command;
        std::function<void(QWidget*)> work, check, close;
    } const cases[] = {
        {"settings: an untick not yet confirmed", shortcut::Settings,
         [](QWidget* window) {
             qobject_cast<TfrmPzSr_setQuick*>(window)->chkLst1->setChecked(0, false);
         },
         [](QWidget* window) {
             EXPECT_FALSE(qobject_cast<TfrmPzSr_setQuick*>(window)->chkLst1->checked(0));
         },
         [](QWidget* window) { qobject_cast<TfrmPzSr_setQuick*>(window)->reject(); }},
        {"free renumbering: a typed number", shortcut::FreeRenumber,
         [](QWidget* window) {
             qobject_cast<TfrmPzSr_modiPzh*>(window)->StringGrid1->setCell(rncol::NewNumber, 1,
                                                                           "2");
         },
         [](QWidget* window) {
             EXPECT_EQ(
                 qobject_cast<TfrmPzSr_modiPzh*>(window)->StringGrid1->cell(rncol::NewNumber, 1),
                 "2");
         },
         [](QWidget* window) { qobject_cast<TfrmPzSr_modiPzh*>(window)->btnNOClick(); }},
        {"copy within the set: the chosen policy", shortcut::CopyWithinSet,
         [](QWidget* window) {
             qobject_cast<TfrmPzSr_FrmOther*>(window)->rdoGrpEqu->setItemIndex(2);
         },
         [](QWidget* window) {
             EXPECT_EQ(qobject_cast<TfrmPzSr_FrmOther*>(window)->rdoGrpEqu->itemIndex(), 2);
         },
         [](QWidget* window) { qobject_cast<TfrmPzSr_FrmOther*>(window)->btnNOClick(); }},
        // Last: it needs a voucher being added.
        {"a found voucher: the chosen row", shortcut::CopyOrReverseFound,
         [](QWidget* window) {
             qobject_cast<TfrmPzSr_CopyReverse*>(window)->StringGrid1->setCurrent(1, 2);
         },
         [](QWidget* window) {
             EXPECT_EQ(qobject_cast<TfrmPzSr_CopyReverse*>(window)->StringGrid1->row(), 2);
         },
         [](QWidget* window) { qobject_cast<TfrmPzSr_CopyReverse*>(window)->btnNOClick(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier commands run while browsing; this one wants a voucher being added. That is
        // why its case stands last.
        if (c.command == shortcut::CopyOrReverseFound) call(w, "btnAdd1Click");
        // Shows that the dialog did open. Without it a command that opened nothing would pass,
        // since the checks are made inside the lambda.
        bool ran = false;
        onModal([&](QWidget* window) {
            ran = true;
            c.work(window);
            // Minimizing and restoring shows the window anew. If it filled its controls on every
            // showing and not just on opening, the operator's unconfirmed work would be lost here.
            window->setWindowState(Qt::WindowMinimized);
            window->setWindowState(Qt::WindowNoState);
            c.check(window);
            c.close(window);
        });
        fromMenu(w, c.command);
        EXPECT_TRUE(ran);
    }
}

TEST_F(PzSrShortcuts, AFoundVoucherWindowWhoseSetIsGoneSaysSoAndCloses) {
    voucher(d, 1, {{"1001", 10, 0}, {"6001", 0, 10}});
    TfrmPzSr w;
    w.FormShow();
    call(w, "btnAdd1Click");
    const int rows = w.StringGrid1->rowCount();
    // The set's file goes away while the voucher window shows the set.
    const std::string path = d.path();
    d = db::Database();
    db::Database::close(path);
    std::filesystem::rename(path, path + ".away");
    fromMenu(w, shortcut::CopyOrReverseFound);  // returns: the window closed itself
    EXPECT_TRUE(rec.anyContains("账套所对应的数据库不存在!"));
    ASSERT_NE(frmPzSr_CopyReverse, nullptr);
    EXPECT_FALSE(frmPzSr_CopyReverse->isVisible());
    // The failed command must leave the voucher being added as it was, without an extra line.
    EXPECT_EQ(w.StringGrid1->rowCount(), rows);
    std::filesystem::rename(path + ".away", path);
}

// 按凭证日期重排凭证号 and 批量删除凭证 opened with the year empty, the user in a second wrong
// field (the month typed 13, the first number emptied), 确认 by Alt+S: 确认 checks its fields again
// and says one thing, of the year, and the keyboard goes into the year. Users met two messages, the
// year's and then the other field's, with the keyboard left in the other field.
TEST_F(PzSrShortcuts, ConfirmingWithTheYearEmptySaysOneThingAndLeavesTheKeyboardInTheYear) {
    voucher(d, 1, {{"1001", 10, 0}, {"6001", 0, 10}});
    TfrmPzSr_SortPzh sort;
    // The empty text is the year and "5" the month, so the year is wrong from the start without
    // anyone having typed in it.
    sort.Prepare({d.path(), "甲账套", "[启用年月:2023.1 记账年月:2024.5]", "", "5"});
    TfrmPzSr_DelSome del;
    del.Prepare({"甲账套", "[启用年月:2023.1 记账年月:2024.5]", "", "5"});
    struct Case {
        const char* window;
        QDialog* dialog;
        QLineEdit* year;
        QLineEdit* wrong;  // where the user is, made wrong by what is typed
        QString typed;
    } const cases[] = {
        {"按凭证日期重排凭证号", &sort, sort.edtY, sort.edtM, QStringLiteral("13")},
        {"批量删除凭证", &del, del.edtY, del.edtPzh1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        rec.shown.clear();
        // Set before the dialog is shown, so the keyboard starts in the field that is to be made
        // wrong and not in the year.
        c.wrong->setFocus();  // the dialog opens with the keyboard there
        ASSERT_TRUE(showActive(*c.dialog));
        ASSERT_EQ(QApplication::focusWidget(), c.wrong);
        // Selects the old text, so that what follows replaces it: the month goes from 5 to 13, the
        // first number to nothing.
        KeyThroughTheWindow(c.dialog, Qt::Key_A, Qt::ControlModifier);
        if (c.typed.isEmpty())
            KeyThroughTheWindow(c.dialog, Qt::Key_Backspace);
        else
            TypeThroughTheWindow(c.dialog, c.typed);
        ASSERT_EQ(c.wrong->text(), c.typed);
        // Typing must not bring a message of its own. The single message counted after the
        // confirmation would otherwise prove nothing.
        ASSERT_TRUE(rec.shown.empty());
        KeyThroughTheWindow(c.dialog, Qt::Key_S, Qt::AltModifier);
        QTest::qWait(1000);  // as a user waits to see whether another box comes
        ASSERT_EQ(rec.shown.size(), 1u) << "the last: " << rec.lastText();
        EXPECT_TRUE(rec.anyContains("年")) << rec.lastText();
        EXPECT_EQ(QApplication::focusWidget(), c.year) << KeyboardAt();
        EXPECT_TRUE(c.dialog->isVisible());
        c.dialog->close();
    }
    // Both dialogs were closed without being accepted, so neither may report its job as confirmed,
    // and the one voucher is still there.
    EXPECT_FALSE(sort.Done());
    EXPECT_FALSE(del.Confirmed());
    EXPECT_EQ(numbers(), (Texts{"1"}));
}

// 任意修改凭证号 and 按凭证日期重排凭证号 started from 凭证号 by 其他快捷's letter (Alt+K), their
// job done, give the keyboard back to 凭证号 as they close, its text selected, as the voucher
// import does: a number typed goes there. Started by a click on 其他快捷, the grid takes the
// keyboard with the voucher shown.
TEST_F(PzSrShortcuts, ARenumberingStartedFromAFieldGivesTheKeyboardBackToIt) {
    struct Case {
        const char* what;
        int command;
        bool byLetter;
        std::function<void(QWidget* tool)> act;
        std::string said;
    };
    const Case cases[] = {
        {"任意修改凭证号 by Alt+K", shortcut::FreeRenumber, true,
         [](QWidget* t) {
             auto* m = qobject_cast<TfrmPzSr_modiPzh*>(t);
             ASSERT_NE(m, nullptr);
             // Return in the month field leads to the grid, so the 9 typed next lands in a cell
             // there and is the number to be given.
             PressKey(m->edtM, Qt::Key_Return);
             ASSERT_TRUE(KeyboardIn(m->StringGrid1));
             TypeWhereTheKeyboardIs(m, QStringLiteral("9"));
             QTest::mouseClick(m->btnYES, Qt::LeftButton);
         },
         "修改完毕！"},
        {"按凭证日期重排凭证号 by Alt+K", shortcut::RenumberByDate, true,
         [](QWidget* t) {
             auto* sort = qobject_cast<TfrmPzSr_SortPzh*>(t);
             ASSERT_NE(sort, nullptr);
             QTest::mouseClick(sort->btnYes, Qt::LeftButton);
         },
         "2024年5月份的凭证号已经重排。"},
        {"任意修改凭证号 by a click on 其他快捷", shortcut::FreeRenumber, false,
         [](QWidget* t) {
             auto* m = qobject_cast<TfrmPzSr_modiPzh*>(t);
             ASSERT_NE(m, nullptr);
             PressKey(m->edtM, Qt::Key_Return);
             TypeWhereTheKeyboardIs(m, QStringLiteral("9"));
             QTest::mouseClick(m->btnYES, Qt::LeftButton);
         },
         "修改完毕！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database and each changes numbers in it, so every case starts again
        // from vouchers 1 to 3.
        d.exec("delete from pzGL");
        for (int k = 1; k <= 3; ++k) voucher(d, k, {{"1001", 10.0 * k, 0}, {"6001", 0, 10.0 * k}});
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        // Puts the keyboard into the number field first. It is the field the keyboard must return
        // to when the command is started by letter.
        QTest::mouseClick(w.edtPzh, Qt::LeftButton);
        ASSERT_EQ(KeyboardOf(&w), w.edtPzh);
        bool opened = false;
        onModal([&](QWidget* t) {
            ASSERT_TRUE(showActive(*t));
            opened = true;
            c.act(t);
            // If the case's step broke off early the dialog is still open. Closing it lets the
            // waiting command return and the failure be reported instead of the test hanging.
            if (t->isVisible()) t->close();
        });
        // Waits for the popup and clicks the entry where it is drawn, so the command is chosen as
        // a user would do it and not by a trigger from code. It has to be set up before the key or
        // click that opens the menu.
        onceUp([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
               [&c](QWidget* popup) {
                   auto* menu = static_cast<QMenu*>(popup);
                   QAction* item = menu->actions().at(c.command);
                   QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
               });
        rec.shown.clear();
        if (c.byLetter)
            KeyThroughTheWindow(&w, Qt::Key_K, Qt::AltModifier);
        else
            QTest::mouseClick(w.btnOther, Qt::LeftButton);
        // Waits until the tool has been opened and no modal window is left. Testing for the second
        // alone would be true already before the tool came up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened && !QApplication::activeModalWidget(); }));
        ASSERT_TRUE(rec.saw(c.said)) << rec.lastText();
        if (c.byLetter) {
            EXPECT_EQ(KeyboardOf(&w), w.edtPzh);
            // The whole text is selected, so the 2 typed next replaces the number shown and is not
            // added to it.
            EXPECT_EQ(w.edtPzh->selectedText(), w.edtPzh->text());
            TypeWhereTheKeyboardIs(&w, QStringLiteral("2"));
            EXPECT_EQ(w.edtPzh->text(), QStringLiteral("2"));
        } else {
            QWidget* keyboard = KeyboardOf(&w);
            // A grid may give the keyboard to a cell editor inside it, so a child of the grid
            // counts as the grid having it.
            EXPECT_TRUE(keyboard == w.StringGrid1 || w.StringGrid1->isAncestorOf(keyboard))
                << (keyboard ? keyboard->objectName().toStdString() : "nowhere");
        }
        w.close();
    }
}
