// The windows the chart window's shortcut menu opens for its open set, driven through
// their controls: subjects from another set, dedicating subjects to one account, and the
// batch attributes of leaf accounts; and how the chart window's grids follow them.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <functional>
#include <utility>

#include "ChartWindowFixture.h"
#include "accountsets/ui/AccountSetWindows.h"
#include "accountsets/ui/MyJcFz2FrmQtZT.h"
#include "accountsets/ui/MyJcKjFzFilt.h"
#include "accountsets/ui/MyJcKm2S_set_sx.h"
#include "platform/vcl/Controls.h"
#include "shell/PickerQueries.h"
#include "testsupport/ui/UserInput.h"

namespace {

// Most tests here book their sets first, open the chart window on one of them, register what to do
// with the modal window, then run the shortcut by its number. What the shortcut changed is read
// back from the set's database and from the chart window's grids.
class ShortcutWindows : public ChartWindow {
protected:
    void SetUp() override {
        ChartWindow::SetUp();
        RegisterAccountSetWindows();
    }
    // Opens the chart window on the set named Name.
    void openOn(const QString& name) {
        // The window has to exist before a set can be chosen in it. Showing it already opens a
        // set, so with several sets booked the choice afterwards settles which one the test works
        // on.
        open();
        choose(name);
    }
    // Sets the index and nothing more, so callers run the box's select handler themselves
    // afterwards. A missing text is a fatal failure, but that ends just this helper and the caller
    // runs on.
    static void chooseItem(QComboBox* box, const QString& text) {
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        box->setCurrentIndex(at);
    }
    // Goes by the item's data because the visible text also carries the account's name and kind.
    // Gives -1 when no item has the code, which the caller has to check before using the index.
    static int comboIndexOfCode(QComboBox* box, const QString& code) {
        for (int i = 0; i < box->count(); ++i)
            if (box->itemData(i).toString() == code) return i;
        return -1;
    }
    // The picker's list of unit subjects for an account.
    std::string offeredFor(const std::string& code) {
        // Runs the picker's own query on the set made last (setId), for subjects of kind 7. Each
        // name is followed by a comma, so two subjects read as "李四,张三," and an empty list as an
        // empty string.
        DbQuery q;
        EXPECT_TRUE(OpenPickerQuery(q, "cw" + std::to_string(setId) + ".mdb",
                                    "SELECT * FROM fzkmGL_sx_1bh1kj", "7", code));
        std::string out;
        for (q->First(); !q->Eof(); q->Next()) out += q->AsString("mc") + ",";
        CloseDbQuery(q, true);
        return out;
    }
};

// Has the window's own draw handler paint one cell into a small image and returns the pixel near
// its top left corner, where the background shows rather than the text. Painting is ended before
// the pixel is read.
QColor drawn(TfrmJcKm2S_set_sx* w, int col, int row) {
    QImage image(60, 30, QImage::Format_RGB32);
    QPainter p(&image);
    w->StringGrid1DrawCell(p, col, row, QRect(0, 0, 60, 30));
    p.end();
    return image.pixelColor(1, 1);
}

}  // namespace

// 甲账套 already holds 张三 under kind 5 and "张三 " with a trailing blank under kind 7. Neither counts
// as the source's 张三 of kind 7, so both source subjects are imported and the grid ends with three
// names.
TEST_F(ShortcutWindows, SubjectsComeFromAnotherSetAndTheRightGridShowsThem) {
    makeSet("源账套");
    subject(7, "张三");
    subject(7, "李四");
    makeSet("甲账套");
    subject(5, "张三");
    subject(7, "张三 ");
    openOn(QStringLiteral("甲账套"));
    // Index 2 is not the kind being imported, so finding index 4 after the shortcut proves that
    // the import moved the right half.
    window->rdoGrpFzLb->setItemIndex(2, true);

    // The handler is registered before the shortcut runs, because the window is modal and control
    // comes back here once it has closed.
    onModalNamed(QStringLiteral("frmJcFz2FrmQtZT"), [this](QWidget* modal) {
        auto* w = static_cast<TfrmJcFz2FrmQtZT*>(modal);
        EXPECT_EQ(w->lblToZTMC->text(), QStringLiteral("甲账套"));
        EXPECT_TRUE(w->chkHaveYE_frm->isChecked());
        // The same button is pressed at each stage, so the refusals show the order of the checks:
        // a set must be chosen, it must not be the open one, and then come the year and month.
        w->btnYESClick();
        EXPECT_EQ(rec.lastText(), "请先选择一个有效的账套！");
        chooseItem(w->cmbZT_frm, QStringLiteral("甲账套"));
        w->cmbZT_frmSelect();
        w->btnYESClick();
        EXPECT_EQ(rec.lastText(), "不能选择自身账套！");
        chooseItem(w->cmbZT_frm, QStringLiteral("源账套"));
        w->cmbZT_frmSelect();
        w->btnYESClick();
        EXPECT_EQ(rec.lastText(), "请输入年、月");
        // With the box unticked the year and month are no longer asked for, and the same press now
        // imports.
        w->chkHaveYE_frm->setChecked(false);
        w->btnYESClick();
        EXPECT_EQ(rec.lastText(), "导入完毕！ 共导入 [ 2 ] 个辅助科目");
        EXPECT_FALSE(w->btnYES->isEnabled()) << "one run per showing";
        w->btnNOClick();
    });
    window->RunChartShortcut(3);
    EXPECT_EQ(frmJcFz2FrmQtZT, nullptr) << "freed after its use";
    // Kind 7 sits at index 4 of the group, so the number of a kind and its place in the group must
    // not be mixed up.
    EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), 4);
    EXPECT_EQ(
        column(window->StrGrd_fz, 1),
        (QStringList{QStringLiteral("李四"), QStringLiteral("张三"), QStringLiteral("张三 ")}));
}

// The code of the account a subject is dedicated to is kept in the subject's flMc. The test
// follows 张三 through being free, dedicated to 1122001, hidden from 1122002 and free again, while
// 李四 stays free as the control.
TEST_F(ShortcutWindows, DedicatedSubjectsAreOfferedOnlyForTheirAccount) {
    makeSet("甲账套");
    account("1122", "应收账款", false);
    account("1122001", "甲公司", true, 7);
    account("1122002", "乙公司", true, 7);
    account("1001", "库存现金", true);
    subject(7, "张三");
    subject(7, "李四");
    subject(5, "项目甲");
    openOn(QStringLiteral("甲账套"));
    window->rdoGrpFzLb->setItemIndex(2, true);

    // Chooses the account in the window as it comes up, then hands the window to act. What act
    // does must end with the window closed, or the shortcut does not return.
    auto dedicate = [this](const QString& code, std::function<void(TfrmJcKjFzFilt*)> act) {
        onModalNamed(QStringLiteral("frmJcKjFzFilt"), [code, act](QWidget* modal) {
            auto* w = static_cast<TfrmJcKjFzFilt*>(modal);
            const int at = comboIndexOfCode(w->cmbKjkm, code);
            ASSERT_GE(at, 0);
            w->cmbKjkm->setCurrentIndex(at);
            w->cmbKjkmSelect();
            act(w);
        });
        window->RunChartShortcut(14);
    };
    QStringList listed;
    dedicate(QStringLiteral("1122001"), [&listed](TfrmJcKjFzFilt* w) {
        // 1122001 and 1122002 carry kind 7. 1001 and the parent 1122 were booked with attribute 0
        // and are left out.
        EXPECT_EQ(w->cmbKjkm->count(), 2) << "accounts with an attribute only";
        // The item's text is the code, the name, 100 blanks and then the kind, so a comparison by
        // text needs the whole string.
        EXPECT_EQ(w->cmbKjkm->currentText(), QStringLiteral("1122001             甲公司") +
                                                 QString(100, ' ') + QStringLiteral("7"));
        EXPECT_EQ(w->lblFzLB->text(), QStringLiteral("单位"));
        w->btnYESClick();  // nothing changed: closes, the grid stays
    });
    EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), 2);
    dedicate(QStringLiteral("1122001"), [&listed](TfrmJcKjFzFilt* w) {
        // A tick mark is added to the names already checked, so the plain names expected below
        // also prove that nothing was dedicated beforehand.
        for (int i = 0; i < w->chkLstFzkm->count(); ++i)
            listed << w->chkLstFzkm->item(i)->text() + (w->chkLstFzkm->checked(i) ? "√" : "");
        w->chkLstFzkm->setChecked(1, true);  // 张三
        w->btnYESClick();
    });
    EXPECT_EQ(listed, (QStringList{QStringLiteral("李四"), QStringLiteral("张三")}));
    EXPECT_EQ(value("select flMc from fzkmGL where mc = '张三'"), "1122001");
    EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), 4) << "the kind of the attribute is shown";
    // A dedicated subject joins the free ones for its own account: 1122001 is offered both names,
    // while 1122002 keeps 李四 alone.
    EXPECT_EQ(offeredFor("1122001"), "李四,张三,");
    EXPECT_EQ(offeredFor("1122002"), "李四,");

    listed.clear();
    dedicate(QStringLiteral("1122002"), [&listed](TfrmJcKjFzFilt* w) {
        for (int i = 0; i < w->chkLstFzkm->count(); ++i) listed << w->chkLstFzkm->item(i)->text();
        // Ticking all and then reversing must end with nothing ticked. Leaving through btnNO
        // afterwards saves none of it.
        w->btnALLYesClick();
        w->btnReverseClick();
        EXPECT_FALSE(w->chkLstFzkm->checked(0));
        w->btnNOClick();
    });
    EXPECT_EQ(listed, QStringList{QStringLiteral("李四")}) << "dedicated elsewhere: not listed";
    EXPECT_NE(frmJcKjFzFilt, nullptr) << "kept for the next use when nothing was saved";
    // Shown again, the kept window offers no account until one is chosen.
    onModalNamed(QStringLiteral("frmJcKjFzFilt"), [](QWidget* modal) {
        // This showing is handled without dedicate, which would choose an account at once and hide
        // the state the window starts in.
        auto* w = static_cast<TfrmJcKjFzFilt*>(modal);
        EXPECT_EQ(w->cmbKjkm->count(), 2);
        EXPECT_EQ(w->cmbKjkm->currentIndex(), -1);
        EXPECT_EQ(w->lblFzLB->text(), QString());
        EXPECT_EQ(w->chkLstFzkm->count(), 0);
        w->btnYESClick();  // no account: nothing happens, the window stays
        EXPECT_TRUE(w->isVisible());
        w->btnNOClick();
    });
    window->RunChartShortcut(14);

    dedicate(QStringLiteral("1122001"), [](TfrmJcKjFzFilt* w) {
        // 张三 comes up ticked for its own account, read back from what the earlier showing saved.
        // Clearing all ticks and saving frees it.
        EXPECT_TRUE(w->chkLstFzkm->checked(1));
        w->btnALLNoClick();
        w->btnYESClick();
    });
    EXPECT_EQ(value("select flMc from fzkmGL where mc = '张三'"), "");
    // One row still counts as not null although 张三 now reads as empty and both names are offered
    // to 1122002, so null alone is not the sign of a free subject.
    EXPECT_EQ(value("select count(*) from fzkmGL where flMc is not null"), "1");
    EXPECT_EQ(offeredFor("1122002"), "李四,张三,");
}

// The five accounts take rows 1 to 5 in code order: 1001, 1122, 1122001, 1122002 and 2202. The
// voucher line makes 1122001 used, which leaves 1122002 and 2202 as unused leaves without an
// attribute.
TEST_F(ShortcutWindows, BatchAttributesOfUnusedLeaves) {
    makeSet("甲账套");
    account("1001", "库存现金", true, 2);
    account("1122", "应收账款", false);
    account("1122001", "甲公司", true, 7);
    account("1122002", "乙公司", true);
    account("2202", "应付账款", true, 0, 1, 1);
    voucherLine("1122001");
    openOn(QStringLiteral("甲账套"));

    onModalNamed(QStringLiteral("frmJcKm2S_set_sx"), [this](QWidget* modal) {
        auto* w = static_cast<TfrmJcKm2S_set_sx*>(modal);
        EXPECT_FALSE(w->cmbZT->isEnabled());
        EXPECT_EQ(w->cmbZT->currentText(), QStringLiteral("甲账套"));
        EXPECT_EQ(w->lblYM->text(), QStringLiteral("△启用年月：2012年3月"));
        vcl::TStringGrid* g = w->StringGrid1;
        // Five accounts and the heading row.
        ASSERT_EQ(g->rowCount(), 6);
        EXPECT_EQ(g->cellText(2, 3), QStringLiteral("    甲公司"));
        // The column is not the attribute's number: attribute 2 is marked in column 7, column 10
        // is saved as 5 and column 13 as 13. Moving a column means changing that mapping too.
        EXPECT_EQ(g->cellText(6 + 1, 1), QStringLiteral("√")) << "1001 is a journal (日记账)";
        EXPECT_EQ(g->cellText(3, 5), QStringLiteral("贷"));
        EXPECT_EQ(g->cellText(4, 2), QStringLiteral("否"));
        EXPECT_EQ(g->cellText(18, 2), QStringLiteral("*")) << "a parent of a used account is used";
        EXPECT_EQ(g->cellText(18, 3), QStringLiteral("*"));
        // Row 3 is the used account and its code cell is grey, while column 12 of the same row has
        // a colour of its own. Row 4, unused, is not grey.
        EXPECT_EQ(drawn(w, 1, 3), QColor(192, 192, 192));
        EXPECT_EQ(drawn(w, 12, 3), QColor(166, 202, 240));
        EXPECT_NE(drawn(w, 1, 4), QColor(192, 192, 192));
        // Typing is enough to colour the matches, with no button pressed. 1122 matches rows 2 and
        // 4 by code, and 1001 in row 1 stays as it was.
        typeInto(w->edtSearch, QStringLiteral("1122"));
        EXPECT_EQ(drawn(w, 1, 4), QColor(192, 220, 192));
        EXPECT_EQ(drawn(w, 2, 2), QColor(192, 220, 192));
        EXPECT_NE(drawn(w, 1, 1), QColor(192, 220, 192));

        // Row 2 is a parent and also counts as used, yet the message is the one about leaves, so
        // that check comes before the one for use.
        struct Click {
            int col, row;
            const char* message;
        } refused[] = {{10, 3, "已经用过的科目不能使用批量设置，可按正常途径设置！"},
                       {10, 2, "只能对末级科目设置属性！"}};
        for (const Click& c : refused) {
            // The double-click handler works on the current cell, so the cell is set before it is
            // called.
            g->setCurrent(c.col, c.row);
            w->StringGrid1DblClick();
            EXPECT_EQ(rec.lastText(), c.message);
        }
        w->btnSaveClick();
        // This also proves that the two refused double-clicks left no mark behind.
        EXPECT_EQ(rec.lastText(), "没有修改，不必保存！");
        g->setCurrent(10, 4);  // 项目 for 乙公司
        w->StringGrid1DblClick();
        g->setCurrent(13, 5);  // 折旧 for 应付账款
        w->StringGrid1DblClick();
        EXPECT_EQ(g->cellText(10, 4), QStringLiteral("√"));
        EXPECT_EQ(g->cellText(5, 4), QString());
        // Column 16 carries a star on the row that was double-clicked, as the mark moves to the
        // chosen column and column 5 is empty.
        EXPECT_EQ(g->cellText(16, 4), QStringLiteral("*"));
        w->btnSaveClick();
        EXPECT_EQ(value("select sx from kjkmGL where dm = '1122002'"), "5");
        EXPECT_EQ(value("select sx from kjkmGL where dm = '2202'"), "13");
        // Saving has to leave no marks, otherwise the questions asked on closing below would come
        // from the rows already saved.
        EXPECT_FALSE(w->HasMarks()) << "the grid is read again";

        // Closing with marks asks first, whichever way the operator closes: Yes keeps the
        // window, No closes it unsaved.
        g->setCurrent(5, 4);
        w->StringGrid1DblClick();
        const std::pair<const char*, std::function<void()>> ways[] = {
            {"退出&Z", [w] { w->btnCloseClick(); }},
            {"title bar", [w] { w->close(); }},
            {"Escape",
             [w] {
                 // The key is sent to the window itself, so the result does not depend on which
                 // control has the keyboard.
                 QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                 QApplication::sendEvent(w, &escape);
             }},
        };
        for (const auto& [way, closeBy] : ways) {
            // The record and the answer are set afresh for each way, so the question found
            // afterwards was asked by this way of closing.
            rec.shown.clear();
            rec.answers = {MsgAnswer::Yes};
            closeBy();
            EXPECT_EQ(rec.lastText(), "你已经更改了属性，是否先保存？") << way;
            EXPECT_TRUE(w->isVisible()) << way;
        }
        // The third mark, set in column 5, is dropped here: the attribute stays 5 as saved before.
        rec.answers = {MsgAnswer::No};
        w->btnCloseClick();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(value("select sx from kjkmGL where dm = '1122002'"), "5");
    });
    window->RunChartShortcut(13);
    EXPECT_EQ(value("select sx from kjkmGL where dm = '1122002'"), "5");
    // The chart shows the new attributes and no current cell.
    const int row = rowOf(window->StrGrd_kj, 1, QStringLiteral("1122002"));
    ASSERT_GT(row, 0);
    // Column 3 of the chart shows the attribute saved as 5 by its name, so the chart was read
    // again after the window closed.
    EXPECT_EQ(window->StrGrd_kj->cellText(3, row), QStringLiteral("项目"));
    EXPECT_FALSE(window->StrGrd_kj->hasCurrentCell());
}

// The pinned name belongs to no set. The selector must then stay enabled with nothing chosen, and
// saving or marking has to ask for a set first.
TEST_F(ShortcutWindows, ASetNotInTheSelectorLeavesItOpenToChoose) {
    makeSet("甲账套");
    // Built directly, without the chart window, so that a name no set has can be pinned before the
    // window is shown.
    TfrmJcKm2S_set_sx w;
    w.setPinnedAccountSet(QStringLiteral("不存在的账套"));
    w.show();
    EXPECT_TRUE(w.cmbZT->isEnabled());
    EXPECT_EQ(w.cmbZT->currentIndex(), -1);
    w.btnSaveClick();
    EXPECT_EQ(rec.lastText(), "请先选择一个账套！");
    w.StringGrid1->setCurrent(6, 1);
    w.StringGrid1DblClick();
    EXPECT_EQ(rec.lastText(), "请先选择一个账套！");
    // 甲账套 is the one set made here, so it is item 0, and it has no accounts. The two rows are the
    // heading and a blank one.
    w.cmbZT->setCurrentIndex(0);
    w.cmbZTSelect();
    EXPECT_EQ(w.StringGrid1->rowCount(), 2) << "an empty chart leaves one empty row";
}

// 从其他账套导入辅助科目 with a year too short and the month 13. 确定 clicked from the month leaves
// the month, which is refused, once, and the click goes no further: nothing is imported, nothing
// more is said. Clicked from the list of sets, 确定 checks both fields itself and says one thing,
// of the year, putting the keyboard there. Users met the month's message, then the year's from
// 确定.
TEST_F(ShortcutWindows, ImportingWithAWrongYearAndMonthSaysOneThing) {
    makeSet("源账套");
    subject(7, "张三");
    makeSet("甲账套");
    openOn(QStringLiteral("甲账套"));
    window->rdoGrpFzLb->setItemIndex(2, true);
    struct Case {
        const char* from;
        bool fromTheMonth;
        const char* refused;
    } const cases[] = {
        {"确定 clicked from the month", true, "[ 月 ]"},
        {"确定 clicked from the list of sets", false, "[ 年 ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // The checks sit in a handler that runs when the window comes up. The flag makes the test
        // fail if it never did.
        bool opened = false;
        onModalNamed(QStringLiteral("frmJcFz2FrmQtZT"), [&](QWidget* modal) {
            opened = true;
            auto* w = static_cast<TfrmJcFz2FrmQtZT*>(modal);
            // The window must really be active, because the month is checked when the keyboard
            // leaves it.
            ASSERT_TRUE(showActive(*w));
            chooseItem(w->cmbZT_frm, QStringLiteral("源账套"));
            w->cmbZT_frmSelect();
            // The keyboard starts on the list of sets, so the year's text is put in without the
            // year being entered or left.
            w->cmbZT_frm->setFocus();
            w->edtY->setText(QStringLiteral("202"));  // as it stands pasted, not yet left
            if (c.fromTheMonth) {
                // A real click and typed keys put the keyboard in the month, and the later click
                // on 确定 therefore leaves it. In the other case the text is set from outside and
                // the keyboard stays on the list.
                QTest::mouseClick(w->edtM, Qt::LeftButton);
                TypeThroughTheWindow(w, QStringLiteral("13"));
            } else {
                w->edtM->setText(QStringLiteral("13"));
            }
            rec.shown.clear();
            QTest::mouseClick(w->btnYES, Qt::LeftButton);
            QTest::qWait(1000);  // as a user waits to see whether another box comes
            EXPECT_EQ(rec.shown.size(), 1u) << "the last: " << rec.lastText();
            EXPECT_TRUE(rec.anyContains(c.refused)) << rec.lastText();
            // The keyboard must end in the field that was refused, so that the operator can
            // correct it straight away.
            EXPECT_EQ(QApplication::focusWidget(), c.fromTheMonth ? w->edtM : w->edtY)
                << KeyboardAt();
            EXPECT_TRUE(w->btnYES->isEnabled()) << "nothing was imported";
            EXPECT_FALSE(w->subjectsStored());
            // Closing lets the shortcut return, and the next case starts with a new showing.
            w->close();
        });
        window->RunChartShortcut(3);
        EXPECT_TRUE(opened);
    }
}
