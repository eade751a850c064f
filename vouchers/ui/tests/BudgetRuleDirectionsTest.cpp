// 平行分录匹配规则的设置 as its user fills a rule's directions: the lists laid over the 方向
// cells, an item chosen by a click, by a press slid onto it, by Down and Enter in the dropped
// list and by the arrow keys in the closed one; the list left by a click on another cell, by Tab
// and by Enter. The choice is written into the cell the list stood over and marks its row, keys
// typed meanwhile or afterwards never become a direction, and 保存 stores what was chosen. The
// keyboard after 增加, 修改, 保存 and 放弃 is where the user goes on typing.
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <cstdlib>
#include <functional>

#include "BudgetWindowsFixture.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/XTestInput.h"

namespace {

class BudgetRuleDirections : public BudgetWindows {
protected:
    std::unique_ptr<TfrmZfkjzd_setYSFL> w;
    vcl::TStringGrid* g = nullptr;

    // Rule A01 clicked in the list and 修改 clicked: its two lines stand in rows 2 and 3.
    void modifyFirstRule() {
        threeRules();
        w = ruleWindow();
        ASSERT_TRUE(showActive(*w));
        g = w->StringGrid1;
        clickCell(w->StrGrd_zy, zycol::Summary, 1);
        ASSERT_EQ(w->edtZY0->text(), QStringLiteral("A01 支付"));
        QTest::mouseClick(w->btnModi, Qt::LeftButton);
        ASSERT_EQ(SetYsflMode, 3);
    }
    // A new rule (增加), the keyboard brought by Tab from 关键摘要 into the line grid.
    void newRuleWithTheKeyboardInTheLineGrid() {
        w = ruleWindow();
        ASSERT_TRUE(showActive(*w));
        g = w->StringGrid1;
        QTest::mouseClick(w->btnAdd, Qt::LeftButton);
        ASSERT_EQ(SetYsflMode, 1);
        QTest::mouseClick(w->edtZy_yes1, Qt::LeftButton);
        PressKey(w->edtZy_yes1, Qt::Key_Tab);
        ASSERT_TRUE(inGrid(keyboard()));
    }
    // The grid itself or its cell editor: the keyboard left a list for the grid.
    bool inGrid(QWidget* k) const { return k == g || k == g->editor(); }
    QComboBox* listOf(int col) const { return col == ysfl::Jd ? w->cmbFX : w->cmbFX2; }
    // The direction cells of the line rows, top to bottom, as "jd/jd2" each.
    Texts directions() const {
        Texts out;
        for (int r = ysfl::FirstRow; r < ysfl::FirstRow + 4; ++r)
            out.push_back(g->cell(ysfl::Jd, r) + "/" + g->cell(ysfl::Jd2, r));
        return out;
    }
    // Rule Bh's lines as stored: direction, account, budget direction, budget account.
    Texts storedLines(int bh) const {
        Texts out;
        auto rs =
            set.query("select jd, kjdm, jd2, kjdm2 from pz2pzDyGL where bh = ? order by xh", {bh});
        for (rs->First(); !rs->Eof(); rs->Next())
            out.push_back(rs->AsString("jd") + " " + rs->AsString("kjdm") + " " +
                          rs->AsString("jd2") + " " + rs->AsString("kjdm2"));
        return out;
    }
};

struct Leaving {
    const char* how;
    std::function<void(TfrmZfkjzd_setYSFL&, int row)> leave;
    // The keyboard stays in the grid; Tab goes on as from the cell, and this grid leaves Tab to
    // the window: out of it.
    bool inGrid = true;
};

const Leaving kLeaving[] = {
    {"a click on another cell",
     [](TfrmZfkjzd_setYSFL& w, int row) { clickCell(w.StringGrid1, ysfl::Account, row); }},
    {"Tab", [](TfrmZfkjzd_setYSFL&, int) { PressKey(keyboard(), Qt::Key_Tab); }, false},
    {"Enter", [](TfrmZfkjzd_setYSFL&, int) { PressKey(keyboard(), Qt::Key_Return); }},
};

}  // namespace

// Each way of choosing, each way of leaving: the cell pressed on shows the choice once the list
// is left, its row is marked, a "5" typed while the list stands or after it is left for the grid
// changes no direction (Tab goes on out of the grid, as from the cell), and 保存 stores the four
// directions chosen.
TEST_F(BudgetRuleDirections, EachWayOfChoosingAndLeavingWritesTheCellPressedOnAndSavesIt) {
    ASSERT_NO_FATAL_FAILURE(modifyFirstRule());
    ASSERT_EQ(directions(), (Texts{"借/借", "贷/贷", "/", "/"}));
    struct Case {
        Way way;
        const Leaving& leaving;
        int col, row;
        QString text;
        Texts after;
    } cases[] = {
        {Way::Click, kLeaving[0], ysfl::Jd, 2, QStringLiteral("贷"), {"贷/借", "贷/贷", "/", "/"}},
        {Way::Slide, kLeaving[1], ysfl::Jd2, 2, QStringLiteral("贷"), {"贷/贷", "贷/贷", "/", "/"}},
        {Way::KeysInDroppedList,
         kLeaving[2],
         ysfl::Jd,
         3,
         QStringLiteral("借或贷"),
         {"贷/贷", "借或贷/贷", "/", "/"}},
        {Way::ArrowsInClosedList,
         kLeaving[0],
         ysfl::Jd2,
         3,
         QStringLiteral("借"),
         {"贷/贷", "借或贷/借", "/", "/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.way)) + ", left by " + c.leaving.how);
        QComboBox* list = listOf(c.col);
        g->setCell(ysfl::Mark, c.row, "");
        ASSERT_NO_FATAL_FAILURE(chooseFrom(g, c.col, c.row, list, c.text, c.way));
        // The list stands over the cell with the keyboard, the choice already in the cell; a
        // key typed goes to the list.
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(keyboard(), list);
        EXPECT_EQ(list->currentText(), c.text);
        EXPECT_EQ(directions(), c.after);
        TypeWhereTheKeyboardIs(w.get(), QStringLiteral("5"));
        EXPECT_EQ(directions(), c.after);
        c.leaving.leave(*w, c.row);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(inGrid(keyboard()), c.leaving.inGrid) << c.leaving.how;
        EXPECT_EQ(directions(), c.after);
        EXPECT_EQ(g->cell(ysfl::Mark, c.row), "*");
        if (!c.leaving.inGrid) continue;
        TypeWhereTheKeyboardIs(w.get(), QStringLiteral("5"));
        EXPECT_EQ(directions(), c.after);
    }
    rec.shown.clear();
    QTest::mouseClick(w->btnSave, Qt::LeftButton);
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    EXPECT_EQ(SetYsflMode, 0);
    // The rule saved stays shown with its lines.
    EXPECT_EQ(directions(), (Texts{"贷/贷", "借或贷/借", "/", "/"}));
    EXPECT_EQ(storedLines(1), (Texts{"贷 500102 贷 710101010201", "借或贷 100201 借 800102"}));
    EXPECT_EQ(storedLines(2), (Texts{"借 500102 借 710101010201", "贷 100201 贷 800102"}));
}

// A click on another direction cell while a list stands: the choice goes into the row the list
// stood over, and the list comes up over the cell clicked, which keeps its text until an item is
// chosen there.
TEST_F(BudgetRuleDirections, AClickOnTheNextRowsDirectionMovesTheListAndKeepsTheChoiceAbove) {
    ASSERT_NO_FATAL_FAILURE(modifyFirstRule());
    clickCell(g, ysfl::Jd, 3);
    ASSERT_NO_FATAL_FAILURE(clickItem(w->cmbFX, QStringLiteral("借")));
    clickCell(g, ysfl::Jd, 4);
    EXPECT_EQ(directions(), (Texts{"借/借", "借/贷", "/", "/"}));
    EXPECT_EQ(g->cell(ysfl::Mark, 3), "*");
    EXPECT_TRUE(w->cmbFX->view()->isVisible()) << "the list dropped over row 4";
    EXPECT_EQ(w->cmbFX->geometry().topLeft(), g->cellRect(ysfl::Jd, 4).topLeft());
    EXPECT_EQ(w->cmbFX->height(), g->cellRect(ysfl::Jd, 4).height());
    PressKey(keyboard(), Qt::Key_Escape);
    PressKey(w->cmbFX, Qt::Key_Escape);
    EXPECT_FALSE(w->cmbFX->isVisible());
    EXPECT_EQ(directions(), (Texts{"借/借", "借/贷", "/", "/"}));
    EXPECT_EQ(g->cell(ysfl::Mark, 4), "");
}

// 保存 pressed by its key while the list stands over the cell it was chosen in: the choice is
// saved, and no list is left over the rule then shown, whose cells a later click leaves as they
// were read back.
TEST_F(BudgetRuleDirections, SaveByItsKeyWhileTheListStandsStoresTheChoice) {
    ASSERT_NO_FATAL_FAILURE(modifyFirstRule());
    clickCell(g, ysfl::Jd, 3);
    ASSERT_NO_FATAL_FAILURE(waitDropped(w->cmbFX));
    ASSERT_NO_FATAL_FAILURE(clickItem(w->cmbFX, QStringLiteral("借或贷")));
    QApplication::setActiveWindow(w.get());
    PressKey(w->cmbFX, Qt::Key_S, Qt::AltModifier);
    // The button's key presses it a moment later, as a click does.
    ASSERT_TRUE(QTest::qWaitFor([] { return SetYsflMode == 0; })) << rec.lastText();
    EXPECT_FALSE(w->cmbFX->isVisible());
    EXPECT_EQ(storedLines(1), (Texts{"借 500102 借 710101010201", "借或贷 100201 贷 800102"}));
    clickCell(g, ysfl::Account, 2);
    EXPECT_EQ(directions(), (Texts{"借/借", "借或贷/贷", "/", "/"}));
}

// A third line with a financial side and a 预算方向 but no budget account, the direction chosen
// from its list, and 保存 pressed by its key while the list stands over that cell: the grid then
// shows the rule as stored and read back (a direction without its budget account is not shown),
// the same as after the rule is clicked again.
TEST_F(BudgetRuleDirections, SaveByItsKeyOverALineWithoutBudgetAccountShowsTheRuleAsStored) {
    ASSERT_NO_FATAL_FAILURE(modifyFirstRule());
    const int row = ysfl::FirstRow + 2;
    ASSERT_NO_FATAL_FAILURE(direction(*w, ysfl::Jd, row, QStringLiteral("借")));
    goTo(g, ysfl::Account, row);
    choose("frmSelect2", 1, "500102");
    press(g, vcl::VK_F5);
    ASSERT_EQ(g->cell(ysfl::Kjdm, row), "500102");
    ASSERT_NO_FATAL_FAILURE(
        chooseFrom(g, ysfl::Jd2, row, w->cmbFX2, QStringLiteral("借"), Way::Click));
    ASSERT_EQ(directions(), (Texts{"借/借", "贷/贷", "借/借", "/"}));
    QApplication::setActiveWindow(w.get());
    rec.shown.clear();
    PressKey(w->cmbFX2, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return SetYsflMode == 0; })) << rec.lastText();
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    EXPECT_FALSE(w->cmbFX2->isVisible());
    EXPECT_EQ(storedLines(1),
              (Texts{"借 500102 借 710101010201", "贷 100201 贷 800102", "借 500102 借 "}));
    const Texts shown = directions();
    EXPECT_EQ(shown, (Texts{"借/借", "贷/贷", "借/", "/"}));
    clickCell(w->StrGrd_zy, zycol::Summary, 1);
    EXPECT_EQ(directions(), shown) << "the rule read back";
}

// A new rule: the keyboard brought by Tab from 关键摘要 into the line grid, whose cursor stands on
// row 2's direction before any list was brought up there: a key typed is never written as a
// direction, and Down brings up the next row's list.
TEST_F(BudgetRuleDirections, AKeyTypedInADirectionCellReachedByTabIsNeverADirection) {
    ASSERT_NO_FATAL_FAILURE(newRuleWithTheKeyboardInTheLineGrid());
    ASSERT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(ysfl::Jd, ysfl::FirstRow));
    TypeWhereTheKeyboardIs(w.get(), QStringLiteral("5"));
    EXPECT_EQ(directions(), (Texts{"/", "/", "/", "/"}));
    PressKey(keyboard(), Qt::Key_Down);
    EXPECT_TRUE(w->cmbFX->view()->isVisible());
    EXPECT_EQ(w->cmbFX->geometry().topLeft(), g->cellRect(ysfl::Jd, 3).topLeft());
}

// A new rule, the keyboard brought by Tab into the line grid: End takes the cursor to the line's
// last column, the grid scrolling sideways, and Home back to its direction, where the window lays
// its list: the list lies over line 1's direction cell, on show, and drops under it; Esc leaves
// the line as it was. Laid from where the cell stood before the grid scrolled back, it dropped at
// the screen's corner (offscreen not at all), and Down and Tab still wrote 借 into line 1.
TEST_F(BudgetRuleDirections, EndAndHomeLayTheDirectionListOverTheCellTheCursorComesBackTo) {
    ASSERT_NO_FATAL_FAILURE(newRuleWithTheKeyboardInTheLineGrid());
    PressKey(keyboard(), Qt::Key_End);
    ASSERT_GT(g->leftCol(), ysfl::Jd) << "the grid scrolled sideways to the line's last column";
    PressKey(keyboard(), Qt::Key_Home);
    ASSERT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(ysfl::Jd, ysfl::FirstRow));
    ASSERT_TRUE(QTest::qWaitFor([this] { return w->cmbFX->view()->isVisible(); }));
    EXPECT_TRUE(w->cmbFX->isVisible());
    EXPECT_EQ(w->cmbFX->geometry().topLeft(), g->cellRect(ysfl::Jd, ysfl::FirstRow).topLeft());
    const QRect dropped = w->cmbFX->view()->window()->geometry();
    const QPoint under = w->cmbFX->mapToGlobal(QPoint(0, 0));
    EXPECT_LE(std::abs(dropped.left() - under.x()), 4) << "the list drops under itself";
    EXPECT_GE(dropped.top(), under.y());
    PressKey(keyboard(), Qt::Key_Escape);
    EXPECT_EQ(directions(), (Texts{"/", "/", "/", "/"}));
    EXPECT_EQ(g->cell(ysfl::Mark, ysfl::FirstRow), "");
}

// 增加 and 修改 put the keyboard in 预算分录的摘要, where the summary is typed; after 保存 and
// 放弃 no button has it, so the next Enter presses nothing.
TEST_F(BudgetRuleDirections, TheKeysGoOnInTheSummaryAndEnterPressesNoOtherButton) {
    threeRules();
    w = ruleWindow();
    ASSERT_TRUE(showActive(*w));
    const auto enterPressesNothing = [&](const char* after) {
        SCOPED_TRACE(after);
        QWidget* k = keyboard();
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(qobject_cast<QPushButton*>(k), nullptr) << k->objectName().toStdString();
        const int mode = SetYsflMode;
        rec.shown.clear();
        UnexpectedModal guard;
        PressKey(k, Qt::Key_Return);
        EXPECT_FALSE(guard.seen()) << guard.title().toStdString();
        EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        EXPECT_EQ(SetYsflMode, mode);
    };

    QTest::mouseClick(w->btnAdd, Qt::LeftButton);
    ASSERT_EQ(keyboard(), w->edtZY0);
    TypeWhereTheKeyboardIs(w.get(), QStringLiteral("D01 new"));
    EXPECT_EQ(w->edtZY0->text(), QStringLiteral("D01 new"));
    rec.questions.push_back(MsgAnswer::Yes);
    QTest::mouseClick(w->btnCancel, Qt::LeftButton);
    ASSERT_EQ(SetYsflMode, 0);
    enterPressesNothing("放弃");

    clickCell(w->StrGrd_zy, zycol::Summary, 2);
    QTest::mouseClick(w->btnModi, Qt::LeftButton);
    ASSERT_EQ(SetYsflMode, 3);
    ASSERT_EQ(keyboard(), w->edtZY0);
    PressKey(w->edtZY0, Qt::Key_End);
    TypeWhereTheKeyboardIs(w.get(), QStringLiteral("x"));
    QTest::mouseClick(w->btnSave, Qt::LeftButton);
    ASSERT_EQ(SetYsflMode, 0) << rec.lastText();
    EXPECT_EQ(set.scalar("select zy0 from pz2pzMcGL where bh = 2").asString(), "B01 收入x");
    enterPressesNothing("保存");
}

// ----- The same under Xvfb, with the real pointer ---------------------------------------------

namespace {

class BudgetRuleDirectionsRealPointer : public BudgetRuleDirections {
protected:
    void SetUp() override {
        BudgetRuleDirections::SetUp();
        REQUIRE_REAL_POINTER();
    }
    static QPoint onScreen(QWidget* widget, QPoint pos) {
        const QPoint p = widget->mapToGlobal(pos);
        const qreal ratio = widget->devicePixelRatioF();
        return QPoint(qRound(p.x() * ratio), qRound(p.y() * ratio));
    }
    // Pressed on a direction cell, the pointer slid in one stroke with the button held onto the
    // item Text of the list the press dropped, and let go there.
    static void slideOnto(vcl::TStringGrid* g, int col, int row, QComboBox* list,
                          const QString& text) {
        const QPoint start = onScreen(g->viewport(), cellCentre(g, col, row));
        XTestMovePointer(start.x(), start.y());
        XTestLeftButton(true);
        QAbstractItemView* items = list->view();
        ASSERT_TRUE(QTest::qWaitFor([items] { return items->isVisible(); }));
        const QPoint end = onScreen(items->viewport(), itemPoint(list, text));
        for (int i = 1; i <= 12; ++i) {
            const QPoint p = start + (end - start) * i / 12;
            XTestMovePointer(p.x(), p.y());
            QTest::qWait(40);  // the hand's pace
        }
        XTestLeftButton(false);
        ASSERT_TRUE(QTest::qWaitFor([items] { return !items->isVisible(); }));
    }
    // A press on a direction cell held about a second, let go where it was pressed; returns
    // once the program has the release.
    static void holdAndLetGo(vcl::TStringGrid* g, int col, int row, QComboBox* list) {
        ASSERT_TRUE(RealHoldAndLetGo(g->viewport(), cellCentre(g, col, row),
                                     [list] { return list->view()->isVisible(); }));
    }
};

}  // namespace

// A new user's rule: each direction chosen with the real pointer (a click on the cell and one on
// the item, a stroke from the cell onto the item, a press held on the cell), or with the keys
// in the list the click dropped; the list left by a real click on another cell. 保存 stores the
// directions chosen, read back from the database.
TEST_F(BudgetRuleDirectionsRealPointer, DirectionsChosenWithTheRealPointerAreSaved) {
    ASSERT_NO_FATAL_FAILURE(modifyFirstRule());
    QComboBox* fx = w->cmbFX;
    QComboBox* fx2 = w->cmbFX2;

    // Row 2's direction: a click on the cell, one on the item, one on the next cell.
    ASSERT_TRUE(RealClick(g->viewport(), cellCentre(g, ysfl::Jd, 2)));
    ASSERT_TRUE(QTest::qWaitFor([fx] { return fx->view()->isVisible(); }));
    ASSERT_TRUE(RealClick(fx->view()->viewport(), itemPoint(fx, QStringLiteral("贷"))));
    ASSERT_TRUE(QTest::qWaitFor([fx] { return !fx->view()->isVisible(); }));
    EXPECT_EQ(keyboard(), fx);
    TypeWhereTheKeyboardIs(w.get(), QStringLiteral("5"));
    ASSERT_TRUE(RealClick(g->viewport(), cellCentre(g, ysfl::Account, 2)));
    EXPECT_FALSE(fx->isVisible());
    EXPECT_EQ(directions(), (Texts{"贷/借", "贷/贷", "/", "/"}));

    // Row 2's budget direction: one stroke from the cell onto the item.
    ASSERT_NO_FATAL_FAILURE(slideOnto(g, ysfl::Jd2, 2, fx2, QStringLiteral("贷")));
    EXPECT_EQ(keyboard(), fx2);
    ASSERT_TRUE(RealClick(g->viewport(), cellCentre(g, ysfl::Account, 3)));
    EXPECT_EQ(directions(), (Texts{"贷/贷", "贷/贷", "/", "/"}));

    // A press held on row 4's empty direction and let go there chooses nothing: the list stays
    // dropped over the cell, which stays empty and unmarked; Esc twice leaves it so.
    ASSERT_NO_FATAL_FAILURE(holdAndLetGo(g, ysfl::Jd, 4, fx));
    EXPECT_TRUE(fx->view()->isVisible()) << "the drop-down stays open";
    EXPECT_EQ(directions(), (Texts{"贷/贷", "贷/贷", "/", "/"}));
    EXPECT_EQ(g->cell(ysfl::Mark, 4), "");
    PressKey(keyboard(), Qt::Key_Escape);
    PressKey(fx, Qt::Key_Escape);
    EXPECT_FALSE(fx->isVisible());
    EXPECT_EQ(directions(), (Texts{"贷/贷", "贷/贷", "/", "/"}));
    EXPECT_EQ(g->cell(ysfl::Mark, 4), "");

    // Row 3's direction: the same held press on it, then the keys choose in the list it left
    // dropped.
    ASSERT_NO_FATAL_FAILURE(holdAndLetGo(g, ysfl::Jd, 3, fx));
    ASSERT_TRUE(fx->view()->isVisible());
    EXPECT_EQ(directions(), (Texts{"贷/贷", "贷/贷", "/", "/"}));
    arrowTo(fx, QStringLiteral("借或贷"));
    PressKey(keyboard(), Qt::Key_Return);
    ASSERT_TRUE(RealClick(g->viewport(), cellCentre(g, ysfl::Jd2, 3)));
    ASSERT_TRUE(QTest::qWaitFor([fx2] { return fx2->view()->isVisible(); }));
    EXPECT_EQ(directions(), (Texts{"贷/贷", "借或贷/贷", "/", "/"}));

    // Row 3's budget direction: Up in the dropped list, Enter; the list left by a click.
    arrowTo(fx2, QStringLiteral("借"));
    PressKey(keyboard(), Qt::Key_Return);
    ASSERT_TRUE(RealClick(g->viewport(), cellCentre(g, ysfl::Account, 3)));
    EXPECT_EQ(directions(), (Texts{"贷/贷", "借或贷/借", "/", "/"}));

    rec.shown.clear();
    ASSERT_TRUE(RealClick(w->btnSave, w->btnSave->rect().center()));
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    EXPECT_EQ(SetYsflMode, 0);
    // The rule saved stays shown with its lines.
    EXPECT_EQ(directions(), (Texts{"贷/贷", "借或贷/借", "/", "/"}));
    EXPECT_EQ(storedLines(1), (Texts{"贷 500102 贷 710101010201", "借或贷 100201 借 800102"}));
}
