// The account-set search over a window's selector and the hidden lists kept with it.
#include <gtest/gtest.h>

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>

#include "LauncherFixture.h"
#include "core/ui/MyZtSelect.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Keys.h"
#include "shell/ui/MyZt_search.h"
#include "testsupport/ui/UserInput.h"

namespace {

// A function window with a drop-down selector and its two period lists.
class ComboHost : public QWidget, public ZtSearchHost {
public:
    // The member initialisers build the three controls before the constructor body fills them. The
    // host is their Qt parent and deletes them with itself.
    QComboBox* cmbZT = new QComboBox(this);
    QListWidget* lstYM0 = new QListWidget(this);
    QListWidget* lstYM1 = new QListWidget(this);
    ComboHost() {
        // One row is one set: its name, its entry in lstYM0 and its entry in lstYM1. The names
        // with 公司 are the first and the third, so a filter on it has to skip a row in between, and
        // ABC贸易 is there for matching Latin letters.
        const char* const sets[][3] = {{"北京公司", "2024.01", "2024.05"},
                                       {"演示账套", "2023.01", "2023.12"},
                                       {"上海分公司", "2024.03", "2024.04"},
                                       {"ABC贸易", "2022.01", "2024.02"}};
        // The ids count from 1 in row order, so 上海分公司 carries 3. A test reads that back as item
        // data to see that the id moves with its name.
        int id = 1;
        for (const auto& s : sets) {
            cmbZT->addItem(QString::fromUtf8(s[0]), id++);
            lstYM0->addItem(QString::fromUtf8(s[1]));
            lstYM1->addItem(QString::fromUtf8(s[2]));
        }
    }
    QWidget* ZtSelector() override { return cmbZT; }
    // Number 0 gives the first period list and any other number the second. A row in either
    // belongs to the set at the same row of the selector.
    QListWidget* ZtParallelList(int which) override { return which == 0 ? lstYM0 : lstYM1; }
};

// A host whose selector is a check list and which does not override ZtParallelList. Both sets
// start ticked, so a tick lost through filtering can be seen.
class CheckListHost : public QWidget, public ZtSearchHost {
public:
    vcl::TCheckListBox* chkLstZT = new vcl::TCheckListBox(this);
    CheckListHost() {
        chkLstZT->addCheckItem(QStringLiteral("北京公司"), true);
        chkLstZT->addCheckItem(QStringLiteral("演示账套"), true);
    }
    QWidget* ZtSelector() override { return chkLstZT; }
};

QStringList items(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}
QStringList items(QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

class SetSearch : public LauncherFolder {
protected:
    // The hosts are locals of the test bodies and are already destroyed here, so ZtSearchCaller
    // would be left pointing at a dead widget if it were not emptied. Deleting the box is harmless
    // for a test that never opened one, since the pointer is then null.
    void TearDown() override {
        delete frmZt_search;
        ZtSearchCaller = nullptr;
        LauncherFolder::TearDown();
    }
    // Names the caller first and then shows the box. A second call within one test reuses the
    // existing box and only switches the caller.
    TfrmZt_search* open(QWidget* caller) {
        ZtSearchCaller = caller;
        // The result of new is dropped because the box is reached through the global frmZt_search,
        // which has to be set by the time the next line dereferences it.
        if (!frmZt_search) new TfrmZt_search(nullptr);
        EXPECT_TRUE(showActive(*frmZt_search));
        return frmZt_search;
    }
};

TEST_F(SetSearch, TypingNarrowsTheSelectorAndItsPeriodListsInStep) {
    ComboHost host;
    TfrmZt_search* box = open(&host);
    EXPECT_EQ(box->Memo1->toPlainText(),
              QStringLiteral(
                  "1) 录入账套名称的一部分\n2) 回车,双击,ESC,↑↓即返回\n3) 清空即显示全部账套"));
    EXPECT_TRUE(box->edtZT_filter->hasFocus());
    vcl::typeText(box->edtZT_filter, QStringLiteral("公司"));
    // Rows 1 and 3 of the four stay. The period lists must drop the same rows by position, as
    // their own texts do not contain the filter: 2024.01 and 2024.03 remain in the first, 2024.05
    // and 2024.04 in the second.
    EXPECT_EQ(items(host.cmbZT), (QStringList{"北京公司", "上海分公司"}));
    EXPECT_EQ(host.cmbZT->currentIndex(), 0);
    EXPECT_EQ(host.cmbZT->itemData(1).toInt(), 3);  // the set's id goes along
    EXPECT_EQ(items(host.lstYM0), (QStringList{"2024.01", "2024.03"}));
    EXPECT_EQ(items(host.lstYM1), (QStringList{"2024.05", "2024.04"}));
    // Lower-case abc finds ABC贸易, so the match ignores case.
    box->edtZT_filter->setText(QStringLiteral("abc"));
    EXPECT_EQ(items(host.cmbZT), QStringList{"ABC贸易"});
    box->edtZT_filter->setText(QStringLiteral("无此账套"));
    EXPECT_TRUE(items(host.cmbZT).isEmpty());
    EXPECT_EQ(host.cmbZT->currentIndex(), -1);
    // The selector is empty at this point, so the full list cannot be read back from it. The sets
    // must return in their first order, with the first one current again.
    box->edtZT_filter->clear();
    EXPECT_EQ(items(host.cmbZT), (QStringList{"北京公司", "演示账套", "上海分公司", "ABC贸易"}));
    EXPECT_EQ(items(host.lstYM1).size(), 4);
    EXPECT_EQ(host.cmbZT->currentIndex(), 0);
    EXPECT_EQ(host.lstYM0->currentRow(), 0);
    // ↓ closes the box at once.
    vcl::sendVirtualKey(box->edtZT_filter, vcl::VK_DOWN);
    EXPECT_FALSE(box->isVisible());
}

// The box brought up over a window's selector shows its three help lines whole, each on a line of
// its own and all of them inside the memo, which has no scroll bars.
TEST_F(SetSearch, TheHelpLinesShowWhole) {
    ComboHost host;
    host.show();
    TfrmZt_search* box = open(&host);
    QPlainTextEdit* memo = box->Memo1;
    QTextDocument* doc = memo->document();
    ASSERT_EQ(doc->blockCount(), 3);
    // Adds up the height the text needs, beginning with the margin above the first line, to
    // compare it with the visible height of the memo.
    qreal bottom = doc->documentMargin();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        SCOPED_TRACE(b.text().toStdString());
        EXPECT_EQ(b.layout()->lineCount(), 1) << "the line wraps";
        // The width the line would take unwrapped. It has to fit the viewport less the document
        // margin on both sides.
        const qreal natural = b.layout()->lineAt(0).naturalTextWidth();
        EXPECT_LE(natural, memo->viewport()->width() - 2 * doc->documentMargin());
        bottom += doc->documentLayout()->blockBoundingRect(b).height();
    }
    EXPECT_LE(bottom, memo->viewport()->height()) << "the last line is cut";
    // The memo's geometry is relative to GroupBox1, so it is shifted by the group's position
    // before it is compared with the box.
    EXPECT_TRUE(box->rect().contains(memo->geometry().translated(box->GroupBox1->pos())));
    EXPECT_TRUE(box->GroupBox1->rect().contains(memo->geometry()));
}

TEST_F(SetSearch, ACheckListLosesItsTicksAndAWindowWithoutSelectorIsLeftAlone) {
    CheckListHost host;
    TfrmZt_search* box = open(&host);
    box->edtZT_filter->setText(QStringLiteral("北京"));
    ASSERT_EQ(host.chkLstZT->count(), 1);
    EXPECT_FALSE(host.chkLstZT->checked(0));
    // Unlike the drop-down selector, which makes its first remaining set current, the check list
    // is left with no current row.
    EXPECT_EQ(host.chkLstZT->currentRow(), -1);
    vcl::sendVirtualKey(box->edtZT_filter, vcl::VK_ESCAPE);
    EXPECT_FALSE(box->isVisible());

    // A plain widget is no ZtSearchHost, so there is nothing to narrow. Typing must neither fail
    // nor close the box.
    QWidget plain;
    box = open(&plain);
    box->edtZT_filter->setText(QStringLiteral("北京"));
    EXPECT_TRUE(box->isVisible());
    box->edtZT_filter->setText(QString());
    box->Memo1DblClick();  // a ↓ for the box
    EXPECT_FALSE(box->isVisible());
}

// While the text narrows a drop-down selector, the selector is dropped down with the sets
// left, and the operator types on in the box.
TEST_F(SetSearch, ADropDownSelectorIsDroppedDownWhileTheTextFiltersIt) {
    ComboHost host;
    host.show();
    TfrmZt_search* box = open(&host);
    ASSERT_EQ(QApplication::focusWidget(), box->edtZT_filter);
    auto rows = [](QListView* list) {
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            out << list->model()->index(r, 0).data().toString();
        return out;
    };
    vcl::typeText(QApplication::focusWidget(), QStringLiteral("公"));
    QListView* dropped = AccountSetDropDown(box);
    ASSERT_NE(dropped, nullptr);
    EXPECT_TRUE(dropped->isVisible());
    EXPECT_EQ(rows(dropped), (QStringList{"北京公司", "上海分公司"}));
    EXPECT_EQ(dropped->currentIndex().row(), 0);
    EXPECT_TRUE(dropped->selectionModel()->isRowSelected(0, {}));
    // The list hangs directly below the selector: the point (0, height) is its lower left corner,
    // here in screen coordinates.
    EXPECT_EQ(dropped->geometry().topLeft(),
              host.cmbZT->mapToGlobal(QPoint(0, host.cmbZT->height())));
    // The keys still reach the box.
    EXPECT_EQ(QApplication::focusWidget(), box->edtZT_filter);
    // The text becomes 公司上, which no set contains. The list stays down with no rows, and it is
    // still the same list object.
    vcl::typeText(QApplication::focusWidget(), QStringLiteral("司上"));
    EXPECT_EQ(box->edtZT_filter->text(), QStringLiteral("公司上"));
    EXPECT_EQ(AccountSetDropDown(box), dropped);
    EXPECT_TRUE(rows(dropped).isEmpty()) << "dropped down empty";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(rows(dropped), (QStringList{"北京公司", "上海分公司"}));
    // A click on a set in the list selects it.
    QTest::mouseClick(dropped->viewport(), Qt::LeftButton, {},
                      dropped->visualRect(dropped->model()->index(1, 0)).center());
    EXPECT_EQ(host.cmbZT->currentText(), QStringLiteral("上海分公司"));
    // An object given to deleteLater goes only when its DeferredDelete event is delivered.
    // Delivering these events now lets the next line find the list gone without an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AccountSetDropDown(box), nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), box->edtZT_filter);
    // Dropped again by the next change; it closes up with the box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    ASSERT_NE(AccountSetDropDown(box), nullptr);
    // The text is 公 again, which matches the same two names as 公司.
    EXPECT_EQ(rows(AccountSetDropDown(box)), (QStringList{"北京公司", "上海分公司"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(AccountSetDropDown(box), nullptr);
}

}  // namespace
