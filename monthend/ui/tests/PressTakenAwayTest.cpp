// The rule editor's 自定义类 grid and the custom checks' grid when a press drops their picker:
// the picker's list takes the release, as on any desktop, and the grid must not go on following
// the bare pointer. After the choice the pointer is moved with no button held over rows never
// clicked and keys are typed where the keyboard is: they change no cell but the one pressed on,
// and a figure typed after a click lands in the cell clicked.
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <memory>

#include "RuleWindowFixture.h"
#include "monthend/ui/MonthEndWindows.h"
#include "monthend/ui/MyJcAutoPz.h"
#include "monthend/ui/MyJcAutoPz_set.h"
#include "monthend/ui/MyPzJc_zdy.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "testsupport/ui/UserInput.h"

namespace {

// Every cell of the grid but one, as text.
QStringList cellsBut(const vcl::TStringGrid* g, int skipCol, int skipRow) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->colCount(); ++c)
            if (c != skipCol || r != skipRow) out << g->cellText(c, r);
    return out;
}

// The press that drops Picker over a cell, the release on its open list, then a click on the
// item of that text.
void pressAndChoose(vcl::TStringGrid* g, int col, int row, QComboBox* picker, const QString& text) {
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, cellCentre(g, col, row));
    QApplication::processEvents();
    ASSERT_TRUE(picker->isVisible());
    QAbstractItemView* items = picker->view();
    ASSERT_TRUE(items->isVisible());
    const int index = picker->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    items->scrollTo(picker->model()->index(index, 0));
    const QPoint at = items->visualRect(picker->model()->index(index, 0)).center();
    QTest::mouseRelease(items->viewport(), Qt::LeftButton, {}, at);
    if (items->isVisible()) QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// Pressed on a cell whose picker drops, the item Text chosen from its list, then the bare
// pointer over Moves and Typed typed where the keyboard is: the cell pressed on holds the choice,
// the grid follows the pointer no more, and no other cell has changed.
void chooseThenMoveBareAndType(QWidget* window, vcl::TStringGrid* g, int col, int row,
                               QComboBox* picker, const QString& text,
                               std::initializer_list<std::pair<int, int>> moves,
                               const QString& typed) {
    const QStringList before = cellsBut(g, col, row);
    pressAndChoose(g, col, row, picker, text);
    EXPECT_EQ(g->cellText(col, row), text);
    BareMovesOver(g, moves);
    EXPECT_FALSE(g->inMouseMode());
    EXPECT_EQ(g->selection(), (vcl::GridRect{col, row, col, row}));
    TypeWhereTheKeyboardIs(window, typed);
    EXPECT_EQ(cellsBut(g, col, row), before);
}

class PickerPressTaken : public RuleWindows {};

}  // namespace

TEST_F(PickerPressTaken, TheRuleEditorsAccountListTakesTheReleaseAndTheBarePointerMovesNothing) {
    createSet("测试账套");
    TfrmJcAutoPz list;
    list.show();
    bool opened = false;
    onModalNamedThenClosed(QStringLiteral("frmJcAutoPz_set"), [&](QWidget* w) {
        opened = true;
        auto& e = *static_cast<TfrmJcAutoPz_set*>(w);
        e.rdoGrpLB->button(0)->click();
        vcl::TStringGrid* g = e.StrGrd_0_dy;
        const QString wages = e.cmbKjkm->itemText(e.cmbKjkm->findData(QStringLiteral("5602001")));
        chooseThenMoveBareAndType(&e, g, 2, 1, e.cmbKjkm, wages,
                                  {{3, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}}, QStringLiteral("100"));

        // Clicked on the first line's debit formula, the figure goes there.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 4, 1));
        TypeWhereTheKeyboardIs(&e, QStringLiteral("100"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(g->cellText(4, 1), QStringLiteral("100"));
        EXPECT_EQ(g->cellText(4, 5), QString());
        e.btnCancel->click();
    });
    list.btnAdd->click();
    ASSERT_TRUE(opened);
}

TEST_F(PickerPressTaken, TheCustomChecksAccountListTakesTheReleaseAndTheBarePointerMovesNothing) {
    db::Database set = createSet("测试账套");
    std::unique_ptr<QWidget> window;
    ASSERT_NO_FATAL_FAILURE(customChecksOnTheFirstSet(window));
    auto& z = *static_cast<TfrmPzJc_zdy*>(window.get());
    vcl::TStringGrid* g = z.StringGrid1;
    chooseThenMoveBareAndType(&z, g, 1, 1, z.cmbKjkm, z.cmbKjkm->itemText(1),
                              {{2, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}, QStringLiteral("xyz"));

    // Clicked on the first row's message, the text goes there and is what is saved.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 3, 1));
    TypeWhereTheKeyboardIs(&z, QStringLiteral("xyz"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    pressAndChoose(g, 2, 1, z.cmbLimit, z.cmbLimit->itemText(0));
    QTest::mouseClick(z.btnYes, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    EXPECT_EQ(
        set.scalar("select group_concat(xh || ' ' || op_memo, ';') from pzCheckGL").asString(),
        "1 xyz");
}
