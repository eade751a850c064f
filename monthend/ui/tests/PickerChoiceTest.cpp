// The lists laid over a grid cell in 自定义检查 and in the rule editor's 自定义类, chosen from as a
// user chooses: a click on the item, a press on the cell slid onto the item, Down and Enter in
// the dropped list, the arrows in the closed one. Keys typed after the choice change no cell a list
// fills, and what 保存 stores is what was chosen, read back from the set's database.
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <functional>
#include <memory>

#include "RuleWindowFixture.h"
#include "monthend/ui/MonthEndWindows.h"
#include "monthend/ui/MyJcAutoPz.h"
#include "monthend/ui/MyJcAutoPz_set.h"
#include "monthend/ui/MyPzJc_zdy.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "testsupport/ui/ListOverCell.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/UserInput.h"

namespace {

// A "9" typed while the list stands over the cell (no item begins with it), then Enter, which
// leaves the list for the grid, and a "9" typed there: the cell keeps Text each time.
void typeAfterTheChoice(QWidget* window, vcl::TStringGrid* g, int col, int row, QComboBox* list,
                        const QString& text) {
    TypeWhereTheKeyboardIs(window, QStringLiteral("9"));
    EXPECT_EQ(keyboard(), list);
    EXPECT_EQ(g->cellText(col, row), text);
    PressKey(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(keyboard(), static_cast<QWidget*>(g));
    TypeWhereTheKeyboardIs(window, QStringLiteral("9"));
    EXPECT_EQ(g->cellText(col, row), text);
}

class PickerChoice : public RuleWindows {};

}  // namespace

// 自定义检查: four restrictions, each account and limit chosen another way and a "9" typed after
// every choice, in the list and in the grid; the cells keep what was chosen and 保存 stores the
// code and the mode's digit.
TEST_F(PickerChoice, TheCustomChecksStoreTheLimitChosenWhateverIsTypedAfter) {
    db::Database set = createSet("测试账套");
    std::unique_ptr<QWidget> window;
    ASSERT_NO_FATAL_FAILURE(customChecksOnTheFirstSet(window));
    auto& z = *static_cast<TfrmPzJc_zdy*>(window.get());
    vcl::TStringGrid* g = z.StringGrid1;
    const auto code = [&](int item) {
        return z.cmbKjkm->itemText(item).left(20).trimmed().toStdString();
    };
    struct Case {
        Way way;
        int account, limit;
    } cases[] = {
        {Way::Click, 2, 1},
        {Way::Slide, 3, 3},
        {Way::KeysInDroppedList, 4, 2},
        {Way::ArrowsInClosedList, 1, 0},
    };
    std::string expected;
    int row = 0;
    for (const Case& c : cases) {
        ++row;
        SCOPED_TRACE(nameOf(c.way));
        ASSERT_NO_FATAL_FAILURE(chooseFrom(g, 1, row, z.cmbKjkm, c.account, c.way));
        typeAfterTheChoice(&z, g, 1, row, z.cmbKjkm, z.cmbKjkm->itemText(c.account));
        ASSERT_NO_FATAL_FAILURE(chooseFrom(g, 2, row, z.cmbLimit, c.limit, c.way));
        typeAfterTheChoice(&z, g, 2, row, z.cmbLimit, z.cmbLimit->itemText(c.limit));
        expected += (expected.empty() ? "" : ";") + std::to_string(row) + " " + code(c.account) +
                    " " + std::to_string(c.limit);
    }
    QTest::mouseClick(z.btnYes, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    EXPECT_EQ(set.scalar("select group_concat(xh || ' ' || kjdm || ' ' || op_limitMode, ';') "
                         "from (select * from pzCheckGL order by xh)")
                  .asString(),
              expected);
}

// 自定义检查 by the keyboard alone, with each list dropped as the cursor reaches its cell:
// Shift+Tab from the message back onto 限制 drops its list over the empty cell, the first Down
// highlights the first mode and Tab closes the list keeping it and goes on to the message;
// Shift+Tab twice reaches 会计科目, whose list drops on its empty entry, Down twice highlights the
// second account and Shift+Tab keeps it and goes on out of the grid, as from its first cell; Tab
// comes back in and on to 限制, whose list drops, and Ctrl+Tab leaves the grid for 保存, where
// Enter stores the account and the mode chosen. No box comes up.
TEST_F(PickerChoice, TabKeysPassThroughADroppedListKeepingTheItemItHighlights) {
    db::Database set = createSet("测试账套");
    std::unique_ptr<QWidget> window;
    ASSERT_NO_FATAL_FAILURE(customChecksOnTheFirstSet(window));
    auto& z = *static_cast<TfrmPzJc_zdy*>(window.get());
    vcl::TStringGrid* g = z.StringGrid1;
    ASSERT_TRUE(KeyboardIn(g));
    ASSERT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(3, 1));
    const auto dropped = [](QComboBox* list) {
        return QTest::qWaitFor([list] { return list->view()->isVisible(); }, 3000);
    };
    UnexpectedModal noBox;

    KeyThroughTheWindow(&z, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(dropped(z.cmbLimit));
    KeyThroughTheWindow(&z, Qt::Key_Down);
    const int mode = z.cmbLimit->view()->currentIndex().row();
    ASSERT_EQ(mode, 0) << "the first Down takes the first mode";
    KeyThroughTheWindow(&z, Qt::Key_Tab);
    EXPECT_FALSE(z.cmbLimit->isVisible());
    EXPECT_EQ(g->cellText(2, 1), z.cmbLimit->itemText(mode));
    EXPECT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(3, 1));
    EXPECT_TRUE(KeyboardIn(g));

    KeyThroughTheWindow(&z, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(dropped(z.cmbLimit));
    KeyThroughTheWindow(&z, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(dropped(z.cmbKjkm));
    EXPECT_EQ(g->cellText(2, 1), z.cmbLimit->itemText(mode)) << "passed through, kept";
    KeyThroughTheWindow(&z, Qt::Key_Down);
    KeyThroughTheWindow(&z, Qt::Key_Down);
    const int account = z.cmbKjkm->view()->currentIndex().row();
    ASSERT_EQ(account, 2);
    KeyThroughTheWindow(&z, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(z.cmbKjkm->isVisible());
    EXPECT_EQ(g->cellText(1, 1), z.cmbKjkm->itemText(account));
    EXPECT_FALSE(KeyboardIn(g)) << "Shift+Tab from the first cell goes on out of the grid";

    KeyThroughTheWindow(&z, Qt::Key_Tab);
    EXPECT_TRUE(KeyboardIn(g)) << KeyboardAt();
    KeyThroughTheWindow(&z, Qt::Key_Tab);
    ASSERT_TRUE(dropped(z.cmbLimit));
    KeyThroughTheWindow(&z, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(z.cmbLimit->isVisible());
    EXPECT_EQ(KeyboardAt(), "btnYes");
    EXPECT_EQ(g->cellText(1, 1), z.cmbKjkm->itemText(account));
    EXPECT_EQ(g->cellText(2, 1), z.cmbLimit->itemText(mode));
    KeyThroughTheWindow(&z, Qt::Key_Return);
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    EXPECT_FALSE(noBox.seen()) << noBox.text().toStdString();
    EXPECT_EQ(
        set.scalar("select kjdm || ' ' || op_limitMode from pzCheckGL where xh = 1").asString(),
        z.cmbKjkm->itemText(account).left(20).trimmed().toStdString() + " " + std::to_string(mode));
}

// 自定义检查 passed through with nothing chosen: an account clicked in row 1, then Tab drops 限制
// over its empty cell and Tab again goes on to the message with the cell still empty; a message
// typed; Shift+Tab drops 限制 again and Shift+Tab passes it back to 会计科目, and Esc there leaves
// the account as it was. 保存 stores nothing, the row lacking its mode. Then Shift+Tab from the
// message drops 限制 and the first Down highlights the first mode, which Tab writes, and 保存
// stores that mode, read back.
TEST_F(PickerChoice, PassingThroughAnEmptyLimitChoosesNothingAndSaveStoresOnlyWhatWasChosen) {
    db::Database set = createSet("测试账套");
    std::unique_ptr<QWidget> window;
    ASSERT_NO_FATAL_FAILURE(customChecksOnTheFirstSet(window));
    auto& z = *static_cast<TfrmPzJc_zdy*>(window.get());
    vcl::TStringGrid* g = z.StringGrid1;
    const auto dropped = [](QComboBox* list) {
        return QTest::qWaitFor([list] { return list->view()->isVisible(); }, 3000);
    };
    const auto cursor = [g] { return std::make_pair(g->col(), g->row()); };
    UnexpectedModal noBox;
    ASSERT_NO_FATAL_FAILURE(chooseFrom(g, 1, 1, z.cmbKjkm, 1, Way::Click));
    const QString account = z.cmbKjkm->itemText(1);
    ASSERT_EQ(g->cellText(1, 1), account);

    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab}) KeyThroughTheWindow(&z, key);
    EXPECT_EQ(cursor(), std::make_pair(3, 1));
    EXPECT_EQ(g->cellText(2, 1), QString()) << "Tab through the dropped list";
    TypeWhereTheKeyboardIs(&z, QStringLiteral("no cash out"));
    KeyThroughTheWindow(&z, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(dropped(z.cmbLimit));
    KeyThroughTheWindow(&z, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(dropped(z.cmbKjkm));
    EXPECT_EQ(g->cellText(2, 1), QString()) << "Shift+Tab through the dropped list";
    KeyThroughTheWindow(&z, Qt::Key_Escape);
    KeyThroughTheWindow(&z, Qt::Key_Return);
    EXPECT_FALSE(z.cmbKjkm->isVisible());
    EXPECT_EQ(g->cellText(1, 1), account);
    QTest::mouseClick(z.btnYes, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    EXPECT_EQ(set.scalar("select count(*) from pzCheckGL").asInteger(), 0)
        << "a row without its mode is no check";

    // 保存 reloads the grid: the row is as it was left.
    ASSERT_EQ(g->cellText(3, 1), QString());
    ASSERT_EQ(g->cellText(2, 1), QString());
    ASSERT_NO_FATAL_FAILURE(chooseFrom(g, 1, 1, z.cmbKjkm, 1, Way::Click));
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab}) KeyThroughTheWindow(&z, key);
    TypeWhereTheKeyboardIs(&z, QStringLiteral("no cash out"));
    KeyThroughTheWindow(&z, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(dropped(z.cmbLimit));
    KeyThroughTheWindow(&z, Qt::Key_Down);
    KeyThroughTheWindow(&z, Qt::Key_Tab);
    EXPECT_EQ(g->cellText(2, 1), z.cmbLimit->itemText(0));
    EXPECT_EQ(cursor(), std::make_pair(3, 1));
    QTest::mouseClick(z.btnYes, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    EXPECT_FALSE(noBox.seen()) << noBox.text().toStdString();
    EXPECT_EQ(set.scalar("select group_concat(xh || ' ' || kjdm || ' ' || op_limitMode || ' ' || "
                         "op_memo, ';') from pzCheckGL")
                  .asString(),
              "1 " + account.left(20).trimmed().toStdString() + " 0 no cash out");
}

// 自定义类: each line's account chosen another way and a "9" typed after the choice, in the list
// and in the grid; the account cells keep the account chosen and 保存 stores its code.
TEST_F(PickerChoice, TheCustomRuleStoresTheAccountsChosenWhateverIsTypedAfter) {
    db::Database set = createSet("测试账套");
    TfrmJcAutoPz list;
    ASSERT_TRUE(showActive(list));
    bool opened = false;
    std::vector<std::string> codes;
    onModalNamedThenClosed(QStringLiteral("frmJcAutoPz_set"), [&](QWidget* w) {
        opened = true;
        auto& e = *static_cast<TfrmJcAutoPz_set*>(w);
        e.rdoGrpLB->button(0)->click();
        typeInto(e.edtZY0, QStringLiteral("计提工会经费"));
        vcl::TStringGrid* g = e.StrGrd_0_dy;
        const int wages = e.cmbKjkm->findData(QStringLiteral("5602001"));
        const int fee = e.cmbKjkm->findData(QStringLiteral("2211006"));
        ASSERT_GT(wages, 1);
        const struct {
            Way way;
            int account;
            const char* formula;
        } lines[] = {
            {Way::Click, wages, "?cw(5602001,2)*0.02"},
            {Way::Slide, fee, "?cw(2211006,2)"},
            {Way::KeysInDroppedList, wages + 1, "1"},
            {Way::ArrowsInClosedList, 1, "2"},
        };
        int row = 0;
        for (const auto& l : lines) {
            ++row;
            SCOPED_TRACE(nameOf(l.way));
            ASSERT_NO_FATAL_FAILURE(chooseFrom(g, 2, row, e.cmbKjkm, l.account, l.way));
            typeAfterTheChoice(&e, g, 2, row, e.cmbKjkm, e.cmbKjkm->itemText(l.account));
            codes.push_back(e.cmbKjkm->itemData(l.account).toString().toStdString());
            // The formula typed where the user clicks for it.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 4, row));
            TypeWhereTheKeyboardIs(&e, QString::fromUtf8(l.formula));
            PressKey(keyboard(), Qt::Key_Return);
        }
        QTest::mouseClick(e.btnSave, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), "保存成功！");
    });
    list.btnAdd->click();
    ASSERT_TRUE(opened);
    auto rs = set.query(
        "select zdy_Kjdm from pzAutoDyGL2 where bh = (select bh from pzAutoMcGL2 where zy0 = "
        "'计提工会经费') order by zdy_XhInBH");
    std::vector<std::string> stored;
    for (rs->First(); !rs->Eof(); rs->Next()) stored.push_back(rs->AsString("zdy_Kjdm"));
    EXPECT_EQ(stored, codes);
}

// ----- Under Xvfb, with the real pointer -------------------------------------------------------

namespace {

class PickerChoiceRealPointer : public PickerChoice {
protected:
    void SetUp() override {
        PickerChoice::SetUp();
        REQUIRE_REAL_POINTER();
    }
};

// A press on a cell held about a second, let go where it was pressed; returns once the program
// has the release.
void holdAndLetGo(vcl::TStringGrid* g, int col, int row, QComboBox* list) {
    ASSERT_TRUE(RealHoldAndLetGo(g->viewport(), cellCentre(g, col, row),
                                 [list] { return list->view()->isVisible(); }));
}

}  // namespace

// 自定义类: a press held about a second on 会计科目 and let go there leaves the account list
// dropped over the cell with nothing chosen; a click on an item chooses, a "9" typed goes to the
// list and chooses nothing, and a click on the formula cell leaves the list. 保存 stores the
// accounts chosen.
TEST_F(PickerChoiceRealPointer, APressHeldOnTheAccountCellLeavesItsListStanding) {
    db::Database set = createSet("测试账套");
    TfrmJcAutoPz list;
    ASSERT_TRUE(showActive(list));
    bool opened = false;
    onModalNamedThenClosed(QStringLiteral("frmJcAutoPz_set"), [&](QWidget* w) {
        opened = true;
        auto& e = *static_cast<TfrmJcAutoPz_set*>(w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
        e.rdoGrpLB->button(0)->click();
        typeInto(e.edtZY0, QStringLiteral("计提工会经费"));
        vcl::TStringGrid* g = e.StrGrd_0_dy;
        QComboBox* accounts = e.cmbKjkm;
        const int wages = accounts->findData(QStringLiteral("5602001"));
        const int fee = accounts->findData(QStringLiteral("2211006"));

        for (int row : {1, 2}) {
            SCOPED_TRACE(row);
            ASSERT_NO_FATAL_FAILURE(holdAndLetGo(g, 2, row, accounts));
            EXPECT_TRUE(accounts->isVisible()) << "the list stays over the cell";
            ASSERT_TRUE(accounts->view()->isVisible()) << "the drop-down stays open";
            EXPECT_EQ(g->cellText(2, row), QString());
            const int item = row == 1 ? wages : fee;
            accounts->view()->scrollTo(accounts->model()->index(item, 0));
            ASSERT_TRUE(RealClick(accounts->view()->viewport(), itemPoint(accounts, item)));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !accounts->view()->isVisible(); }));
            TypeWhereTheKeyboardIs(&e, QStringLiteral("9"));
            ASSERT_TRUE(RealClick(g->viewport(), cellCentre(g, 4, row)));
            EXPECT_FALSE(accounts->isVisible());
            EXPECT_EQ(g->cellText(2, row), accounts->itemText(item));
            TypeWhereTheKeyboardIs(&e, QString::fromLatin1(row == 1 ? "1" : "2"));
            PressKey(keyboard(), Qt::Key_Return);
        }
        ASSERT_TRUE(RealClick(e.btnSave, e.btnSave->rect().center()));
        EXPECT_EQ(rec.lastText(), "保存成功！");
    });
    list.btnAdd->click();
    ASSERT_TRUE(opened);
    EXPECT_EQ(set.scalar("select group_concat(zdy_Kjdm || ':' || zdy_jfje, ',') from (select * "
                         "from pzAutoDyGL2 where bh = (select bh from pzAutoMcGL2 where zy0 = "
                         "'计提工会经费') order by zdy_XhInBH)")
                  .asString(),
              "5602001:1,2211006:2");
}

// 自定义检查: a press held on row 1's empty 限制方式 and let go there chooses no limit (the first
// one lay under the pointer): the list stays dropped, the cell empty; Esc twice leaves it so, and
// 保存 stores no restriction for the row, whose account has no limit, rather than one with a
// limit the user never chose.
TEST_F(PickerChoiceRealPointer, APressHeldOnAnEmptyLimitCellChoosesNoLimit) {
    db::Database set = createSet("测试账套");
    RegisterMonthEndWindows();
    std::unique_ptr<QWidget> window(vcl::createWindow(QStringLiteral("TfrmPzJc_zdy")));
    auto& z = *static_cast<TfrmPzJc_zdy*>(window.get());
    ASSERT_TRUE(showActive(z));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&z));
    z.cmbZT->setCurrentIndex(0);
    z.cmbZTSelect();
    vcl::TStringGrid* g = z.StringGrid1;
    ASSERT_TRUE(RealClick(g->viewport(), cellCentre(g, 1, 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return z.cmbKjkm->view()->isVisible(); }));
    ASSERT_TRUE(RealClick(z.cmbKjkm->view()->viewport(), itemPoint(z.cmbKjkm, 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !z.cmbKjkm->view()->isVisible(); }));

    ASSERT_NO_FATAL_FAILURE(holdAndLetGo(g, 2, 1, z.cmbLimit));
    EXPECT_TRUE(z.cmbLimit->view()->isVisible()) << "the drop-down stays open";
    EXPECT_EQ(g->cellText(2, 1), QString());
    PressKey(keyboard(), Qt::Key_Escape);
    PressKey(z.cmbLimit, Qt::Key_Escape);
    EXPECT_FALSE(z.cmbLimit->isVisible());
    EXPECT_EQ(g->cellText(1, 1), z.cmbKjkm->itemText(1));
    EXPECT_EQ(g->cellText(2, 1), QString());
    ASSERT_TRUE(RealClick(z.btnYes, z.btnYes->rect().center()));
    EXPECT_EQ(set.scalar("select count(*) from pzCheckGL").asInteger(), 0);
}
