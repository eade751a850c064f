// The card windows 录入固定资产信息 and 录入摊销或预提的基本信息 under the user's mouse and keys:
// each click puts the cursor on the cell clicked, a press slid over another cell puts it, and
// the next figure typed, on the cell let go on, and the keyboard passes through no other
// control of the window on the way (where it would run that control's Enter and Exit steps).
// 录入摊销或预提的基本信息's kind list, laid over its cell, keeps the keyboard until the user
// leaves it and follows its cell as the grid scrolls; the hint box a press on an empty account
// cell brings up, closed with Enter, leaves the account the user then picks on the row pressed
// on. What is saved is read back from the set's file.
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CardWindowFixture.h"
#include "accountsets/AmortItems.h"
#include "accountsets/AssetCards.h"
#include "platform/vcl/Dialogs.h"
#include "testsupport/ui/GridUnderThePointer.h"
#include "testsupport/ui/UserInput.h"

namespace {

using Cell = GridCell;

class CardGridsUnderThePointer : public CardWindows {
protected:
    void SetUp() override {
        CardWindows::SetUp();
        lathe = subject(13, "1号车床");
        mill = subject(13, "2号铣床");
        // Listed by value account, then name: 利息 before 装修费; neither has an account yet.
        interest = subject(9, "利息");
        decor = subject(9, "装修费");
    }
    int64_t lathe = 0, mill = 0, interest = 0, decor = 0;
};

}  // namespace

// Each card window shown on its two cards (rows A and B): a click on B's cell, then on A's, puts
// the cursor there; a press on A's cell slid over B's and let go on another of B's puts the
// cursor and the figure typed there; the cells pressed and passed over keep what they held. Then
// the user clicks into 查找 (the grid takes no typing while the search has the keyboard) and slides
// back into the grid: the grid's click step gives it its typing back on the cell let go on, and
// the figure typed lands there. Last, Delete on A's account (6602002 办公费) takes it away, the
// window giving the cell its editor afresh. On the way the keyboard came to no control but 查找.
// 保存 stores both figures and the emptied account on their cards.
TEST_F(CardGridsUnderThePointer, ClicksAndSlidPressesPutTheCursorAndTheFigureWhereTheyEnd) {
    struct Case {
        const char* window;
        std::function<CardGridWindow*()> open;
        int nameCol;
        QString a, b;  // the cards' names
        int64_t idA = 0, idB = 0;
        int colA, colB;             // clicked on row B, then on row A
        Cell pressed, over, letGo;  // columns; rows 0 for A, 1 for B
        QString figure;
        Cell pressed2, over2, letGo2;
        QString figure2;
        int account;  // A's account column, where Delete empties the account
        // The stored figure of B's let-go column and of A's second let-go column.
        const char* columnB;
        const char* columnA;
        std::string storedB, storedA;
    };
    const std::vector<Case> cases = {
        {"录入固定资产信息",
         [this] { return openCards<TfrmJcFz2S_set_gdzc>(); },
         AssetName,
         QStringLiteral("1号车床"),
         QStringLiteral("2号铣床"),
         lathe,
         mill,
         AssetMonth,
         AssetYear,
         {AssetResidual, 0},
         {AssetResidual, 1},
         {AssetMonthly, 1},
         QStringLiteral("25"),
         {AssetYear, 1},
         {AssetMonth, 1},
         {AssetMonth, 0},
         QStringLiteral("6"),
         AssetAccount,
         "f_per_per",
         "f_m1",
         "25",
         "6"},
        {"录入摊销或预提的基本信息",
         [this] { return openCards<TfrmJcFz2S_set_dtyt>(); },
         AmortName,
         QStringLiteral("利息"),
         QStringLiteral("装修费"),
         interest,
         decor,
         AmortMonth,
         AmortYear,
         {AmortMonthly, 0},
         {AmortMonthly, 1},
         {AmortYear, 1},
         QStringLiteral("2025"),
         {AmortYear, 1},
         {AmortMonth, 1},
         {AmortMonth, 0},
         QStringLiteral("4"),
         AmortDebit,
         "f_y1",
         "f_m1",
         "2025",
         "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        set().exec("update fzkmGL set f_kjdm = '6602002' where ID = ?", {c.idA});
        CardGridWindow* w = c.open();
        ASSERT_TRUE(showActive(*w));
        vcl::TStringGrid* g = w->StringGrid1;
        const int rows[2] = {gridRow(g, c.nameCol, c.a), gridRow(g, c.nameCol, c.b)};
        ASSERT_GT(rows[0], 0);
        ASSERT_GT(rows[1], 0);
        auto on = [&rows](Cell at) { return Cell{at.first, rows[at.second]}; };
        KeyboardPassersBy passers(g);

        for (const Cell& at : {Cell{c.colB, rows[1]}, Cell{c.colA, rows[0]}}) {
            clickCell(g, at);
            EXPECT_EQ(cursorOf(g), at);
        }
        const QString pressedHeld = g->cellText(on(c.pressed).first, on(c.pressed).second);
        const QString overHeld = g->cellText(on(c.over).first, on(c.over).second);
        slideOverCells(g, on(c.pressed), on(c.over), on(c.letGo));
        EXPECT_FALSE(g->inMouseMode());
        EXPECT_EQ(cursorOf(g), on(c.letGo));
        TypeWhereTheKeyboardIs(w, c.figure);
        EXPECT_EQ(g->cellText(on(c.letGo).first, on(c.letGo).second), c.figure);
        EXPECT_EQ(g->cellText(on(c.pressed).first, on(c.pressed).second), pressedHeld);
        EXPECT_EQ(g->cellText(on(c.over).first, on(c.over).second), overHeld);
        EXPECT_EQ(passers.seen(), std::vector<std::string>{});

        QTest::mouseClick(w->edtSearch, Qt::LeftButton);
        ASSERT_TRUE(w->edtSearch->hasFocus());
        slideOverCells(g, on(c.pressed2), on(c.over2), on(c.letGo2));
        EXPECT_EQ(cursorOf(g), on(c.letGo2));
        TypeWhereTheKeyboardIs(w, c.figure2);
        EXPECT_EQ(g->cellText(on(c.letGo2).first, on(c.letGo2).second), c.figure2);
        EXPECT_EQ(passers.seen(), std::vector<std::string>{"edtSearch QLineEdit"});

        // Delete on A's account takes the account away and gives the cell its editor afresh.
        clickCell(g, {c.account, rows[0]});
        ASSERT_TRUE(g->cellText(c.account, rows[0]).startsWith(QStringLiteral("6602002")));
        PressKey(QApplication::focusWidget(), Qt::Key_Delete);
        EXPECT_EQ(g->cellText(c.account, rows[0]), QString());
        EXPECT_EQ(cursorOf(g), Cell(c.account, rows[0]));
        EXPECT_EQ(passers.seen(), std::vector<std::string>{"edtSearch QLineEdit"});

        rec.shown.clear();
        QTest::mouseClick(w->btnSave, Qt::LeftButton);
        EXPECT_TRUE(rec.lastText().starts_with("保存完毕！")) << rec.lastText();
        EXPECT_EQ(value(std::string("select ") + c.columnB + " from fzkmGL where ID = ?", {c.idB}),
                  c.storedB);
        EXPECT_EQ(value(std::string("select ") + c.columnA + " from fzkmGL where ID = ?", {c.idA}),
                  c.storedA);
        EXPECT_EQ(value("select ifnull(f_kjdm, '') from fzkmGL where ID = ?", {c.idA}), "");
        delete cards;
        cards = nullptr;
    }
}

// 录入摊销或预提的基本信息: pressed on 利息's 借方会计科目, on a row without any account, the hint
// "按 F5 可以弹出子窗口以便选择一个科目。" comes up as a real box over the window and takes the
// press's release. Closed by Enter's press, the release of that Enter comes to the window after
// the box has gone: it moves nothing (as the grid's Enter it moved the cursor a row down, onto
// 装修费, where the pick then landed and was saved). F5 then opens the picker for the row pressed
// on and 6602002 办公费 picked there stands on 利息's row, and 保存 stores it there; the same
// when the box is closed by a click on its button.
TEST_F(CardGridsUnderThePointer, TheHintBoxOfAPressLeavesTheAccountPickedOnTheRowPressedOn) {
    struct Case {
        const char* closedBy;
        bool byEnter;
    };
    for (const Case& c : {Case{"Enter's press", true}, Case{"a click on its button", false}}) {
        SCOPED_TRACE(c.closedBy);
        set().exec("update fzkmGL set f_kjdm = null where bh = 9");
        auto* w = openCards<TfrmJcFz2S_set_dtyt>();
        ASSERT_TRUE(showActive(*w));
        vcl::TStringGrid* g = w->StringGrid1;
        const int onInterest = gridRow(g, AmortName, QStringLiteral("利息"));
        const int onDecor = gridRow(g, AmortName, QStringLiteral("装修费"));
        ASSERT_EQ(onDecor, onInterest + 1);
        const QPoint pressAt = cellCentre(g, AmortDebit, onInterest);
        std::vector<std::string> said;
        if (c.byEnter) {
            RealBoxes boxes(true, true);
            QTest::mousePress(g->viewport(), Qt::LeftButton, {}, pressAt);
            said = boxes.texts;
            ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 3000));
            LetGoWhereTheKeyboardIs(w, Qt::Key_Return);
        } else {
            vcl::QtMessageSink real;
            ScopedMessageSink scope(real);
            onModal([&said](QWidget* m) {
                auto* box = qobject_cast<QMessageBox*>(m);
                ASSERT_NE(box, nullptr);
                said.push_back(box->text().toStdString());
                QTest::mouseRelease(box, Qt::LeftButton, {}, box->rect().center());
                ASSERT_FALSE(box->buttons().isEmpty());
                QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
            });
            QTest::mousePress(g->viewport(), Qt::LeftButton, {}, pressAt);
            QApplication::setActiveWindow(w);
        }
        EXPECT_EQ(said, std::vector<std::string>{"按 F5 可以弹出子窗口以便选择一个科目。"});
        EXPECT_EQ(cursorOf(g), std::make_pair(int(AmortDebit), onInterest));

        const auto offered = chooseAccount(QStringLiteral("6602002"));
        PressKey(QApplication::focusWidget(), Qt::Key_F5);
        EXPECT_TRUE(offered->shown);
        EXPECT_TRUE(g->cellText(AmortDebit, onInterest).startsWith(QStringLiteral("6602002")))
            << g->cellText(AmortDebit, onInterest).toStdString();
        EXPECT_EQ(g->cellText(AmortDebit, onDecor), QString());
        QApplication::setActiveWindow(w);
        QTest::mouseClick(w->btnSave, Qt::LeftButton);
        EXPECT_TRUE(rec.lastText().starts_with("保存完毕！")) << rec.lastText();
        EXPECT_EQ(value("select ifnull(f_kjdm, '') from fzkmGL where ID = ?", {interest}),
                  "6602002");
        EXPECT_EQ(value("select ifnull(f_kjdm, '') from fzkmGL where ID = ?", {decor}), "");
        delete cards;
        cards = nullptr;
    }
}

namespace {

class KindList : public CardGridsUnderThePointer {
protected:
    // 录入摊销或预提的基本信息 shown, 装修费's 类别 clicked and 预提类 chosen in the list that
    // drops there with Down and Enter: the list stands over the cell with the keyboard.
    TfrmJcFz2S_set_dtyt* chooseAccrual() {
        auto* w = openCards<TfrmJcFz2S_set_dtyt>();
        const testing::AssertionResult active = showActive(*w);
        EXPECT_TRUE(active);
        if (!active) return nullptr;
        vcl::TStringGrid* g = w->StringGrid1;
        row = gridRow(g, AmortName, QStringLiteral("装修费"));
        EXPECT_GT(row, 0);
        clickCell(g, {AmortKind, row});
        EXPECT_TRUE(QTest::qWaitFor([w] { return w->cmbLB->view()->isVisible(); }, 3000));
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Return})
            PressKey(QApplication::focusWidget(), key);
        EXPECT_TRUE(QTest::qWaitFor([w] { return !w->cmbLB->view()->isVisible(); }, 3000));
        EXPECT_EQ(QApplication::focusWidget(), w->cmbLB);
        EXPECT_EQ(w->cmbLB->currentText(), QStringLiteral("预提类"));
        return w;
    }
    std::string stored() {
        return value("select ifnull(f_lb, '-') || ' ' || ifnull(f_y1, 0) from fzkmGL where ID = ?",
                     {decor});
    }
    int row = -1;
};

}  // namespace

// The kind list keeps the keyboard while it stands over 装修费's 类别: a letter typed there types
// nothing into the grid. Enter, Tab, Esc or a click on the grid leave it: it is gone, the kind
// chosen stands in the cell and the grid has the keyboard, with the cursor on the kind (on the
// cell clicked; on 年, the next cell, after Tab, which goes on as from the cell). The cursor is
// then taken to 年 (Right, where it stood on the kind) and 2026 is typed: 保存 stores 预提类 and
// the year 2026 on 装修费's card.
TEST_F(KindList, TheListKeepsTheKeyboardUntilEnterTabEscOrAClickOnTheGridLeavesIt) {
    struct Case {
        const char* leftBy;
        std::function<void(vcl::TStringGrid*, int row)> leave;
        int cursorCol;
    };
    const auto key = [](Qt::Key k) {
        return [k](vcl::TStringGrid* g, int) { PressKey(g->window()->focusWidget(), k); };
    };
    const std::vector<Case> cases = {
        {"Enter", key(Qt::Key_Return), AmortKind},
        {"Tab", key(Qt::Key_Tab), AmortYear},
        {"Esc", key(Qt::Key_Escape), AmortKind},
        {"a click on 年",
         [](vcl::TStringGrid* g, int row) {
             clickCell(g, {AmortYear, row});
         },
         AmortYear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftBy);
        set().exec("update fzkmGL set f_lb = null, f_y1 = null where bh = 9");
        TfrmJcFz2S_set_dtyt* w = chooseAccrual();
        ASSERT_NE(w, nullptr);
        vcl::TStringGrid* g = w->StringGrid1;
        KeyboardPassersBy passers(g);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        EXPECT_EQ(QApplication::focusWidget(), w->cmbLB);
        EXPECT_EQ(g->cellText(AmortKind, row), QStringLiteral("摊销类"));

        c.leave(g, row);
        EXPECT_FALSE(w->cmbLB->isVisible());
        EXPECT_EQ(g->cellText(AmortKind, row), QStringLiteral("预提类"));
        EXPECT_EQ(cursorOf(g), std::make_pair(c.cursorCol, row));
        QWidget* keys = QApplication::focusWidget();
        EXPECT_TRUE(keys == g || keys == g->editor());
        EXPECT_TRUE(w->isVisible());
        if (c.cursorCol == AmortKind) PressKey(keys, Qt::Key_Right);
        EXPECT_EQ(cursorOf(g), std::make_pair(int(AmortYear), row));
        TypeWhereTheKeyboardIs(w, QStringLiteral("2026"));
        EXPECT_EQ(g->cellText(AmortYear, row), QStringLiteral("2026"));
        EXPECT_EQ(passers.seen(), std::vector<std::string>{});

        QTest::mouseClick(w->btnSave, Qt::LeftButton);
        EXPECT_TRUE(rec.lastText().starts_with("保存完毕！")) << rec.lastText();
        EXPECT_EQ(stored(), "预提类 2026");
        delete cards;
        cards = nullptr;
    }
}

// The grid scrolled sideways while the kind list stands over 装修费's 类别 with the keyboard (a
// sideways swipe over 利息's cells, which takes no keyboard): the list moves with its cell;
// swiped on until the kind column is out of sight, the list is gone, the kind chosen stands in
// the cell and the grid has the keyboard. 保存 stores the kind.
TEST_F(KindList, TheListFollowsItsCellAsTheGridScrollsSideways) {
    TfrmJcFz2S_set_dtyt* w = chooseAccrual();
    ASSERT_NE(w, nullptr);
    vcl::TStringGrid* g = w->StringGrid1;
    const int onInterest = gridRow(g, AmortName, QStringLiteral("利息"));
    // A third of a wheel's notch sideways: one column on.
    auto swipe = [g, onInterest] {
        const QPoint at = cellCentre(g, AmortMonthly, onInterest);
        QWheelEvent wheel(QPointF(at), QPointF(g->viewport()->mapToGlobal(at)), QPoint(),
                          QPoint(-40, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(g->viewport(), &wheel);
    };
    const int left = g->leftCol();
    const QRect before = w->cmbLB->geometry();
    swipe();
    ASSERT_EQ(g->leftCol(), left + 1);
    const QRect cell = g->cellRect(AmortKind, row);
    ASSERT_FALSE(cell.isEmpty());
    ASSERT_NE(cell.x(), before.x());
    EXPECT_EQ(QApplication::focusWidget(), w->cmbLB);
    EXPECT_TRUE(w->cmbLB->isVisible());
    EXPECT_EQ(w->cmbLB->geometry().topLeft(), cell.topLeft());
    EXPECT_EQ(w->cmbLB->width(), cell.width());

    for (int i = 0; i < 10 && !g->cellRect(AmortKind, row).isEmpty(); ++i) swipe();
    ASSERT_TRUE(g->cellRect(AmortKind, row).isEmpty());
    EXPECT_FALSE(w->cmbLB->isVisible());
    EXPECT_EQ(g->cellText(AmortKind, row), QStringLiteral("预提类"));
    QWidget* keys = QApplication::focusWidget();
    EXPECT_TRUE(keys == g || keys == g->editor());
    QTest::mouseClick(w->btnSave, Qt::LeftButton);
    EXPECT_TRUE(rec.lastText().starts_with("保存完毕！")) << rec.lastText();
    EXPECT_EQ(stored(), "预提类 0");
}

// Each card window walked by Tab along a card's row from its name, as a user moves along it
// without typing: through 会计科目 and 辅助科目 (and 录入摊销或预提的基本信息's kind, whose list
// drops as the cursor reaches it and is passed through), past the last cell out of the grid, back
// in with Shift+Tab, out again with Ctrl+Tab and back with Shift+Tab. No hint or check comes
// up, nothing is marked changed, and 退出 closes the window without asking to save.
// A set without amortisation items shows one empty row. Walked by Tab from where the window opens
// through every cell of that row and on out of the grid, the kind list drops over the empty 类别
// and Tab passes it by: the cell stays empty, no row is marked, and 退出 asks nothing and closes.
// Shift+Tab back through the row from its monthly amount the same. With the first Down in the
// dropped list, Tab writes the first kind, 摊销类, and marks the row, and 退出 asks whether to keep
// it.
TEST_F(CardGridsUnderThePointer,
       TabThroughTheKindListOfAnEmptyRowWritesNothingSoLeavingAsksNothing) {
    set().exec("delete from fzkmGL where bh = 9");
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool down;  // the first Down in the dropped list
    } cases[] = {
        {"Tab", Qt::Key_Tab, {}, false},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false},
        {"Tab, with the first Down", Qt::Key_Tab, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* w = openCards<TfrmJcFz2S_set_dtyt>();
        vcl::TStringGrid* g = w->StringGrid1;
        ASSERT_EQ(g->rowCount(), kCardFirstRow + 1) << "one empty row";
        ASSERT_EQ(g->cellText(AmortName, kCardFirstRow), QString());
        // Into the row at its first cell by Tab from where the window opens, or by a click on its
        // monthly amount, for the walk back.
        if (c.key == Qt::Key_Tab)
            for (int i = 0; i < 20 && !KeyboardIn(g); ++i) KeyThroughTheWindow(w, Qt::Key_Tab);
        else
            clickCell(g, {AmortMonthly, kCardFirstRow});
        ASSERT_TRUE(KeyboardIn(g)) << "never reached the grid";
        bool dropped = false;
        const auto inTheGrid = [w, g] {
            return KeyboardIn(g) || w->cmbLB->hasFocus() || w->cmbLB->view()->isVisible();
        };
        for (int i = 0; i <= g->colCount() && inTheGrid(); ++i) {
            if (w->cmbLB->view()->isVisible()) {
                dropped = true;
                if (c.down) KeyThroughTheWindow(w, Qt::Key_Down);
            }
            KeyThroughTheWindow(w, c.key, c.modifiers);
            QApplication::processEvents();  // the list drops once the cursor stands on its cell
        }
        EXPECT_TRUE(dropped) << "the walk passed no kind list";
        EXPECT_FALSE(KeyboardIn(g)) << "the walk stayed in the grid";
        EXPECT_EQ(g->cellText(AmortKind, kCardFirstRow),
                  c.down ? QStringLiteral("摊销类") : QString());
        EXPECT_EQ(g->cellText(AmortMark, kCardFirstRow), c.down ? QStringLiteral("*") : QString());
        EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        rec.answers = {MsgAnswer::No};
        QTest::mouseClick(w->btnCancel, Qt::LeftButton);
        EXPECT_EQ(rec.anyContains("你修改了内容，要保存吗？"), c.down) << rec.lastText();
        EXPECT_FALSE(w->isVisible());
        rec.answers.clear();
        delete cards;
        cards = nullptr;
        rec.shown.clear();
    }
}

TEST_F(CardGridsUnderThePointer, TabAlongARowTypesNothingSoLeavingAsksNothing) {
    struct Case {
        const char* window;
        std::function<CardGridWindow*()> open;
        int nameCol;
        QString name;
    };
    const std::vector<Case> cases = {
        {"录入固定资产信息", [this] { return openCards<TfrmJcFz2S_set_gdzc>(); }, AssetName,
         QStringLiteral("1号车床")},
        {"录入摊销或预提的基本信息", [this] { return openCards<TfrmJcFz2S_set_dtyt>(); }, AmortName,
         QStringLiteral("装修费")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        CardGridWindow* w = c.open();
        ASSERT_NE(w, nullptr);
        vcl::TStringGrid* g = w->StringGrid1;
        const int row = gridRow(g, c.nameCol, c.name);
        ASSERT_GT(row, 0);
        clickCell(g, {c.nameCol, row});
        ASSERT_TRUE(KeyboardIn(g));
        int tabs = 0;
        while (KeyboardIn(g) && tabs < g->colCount()) {
            KeyThroughTheWindow(w, Qt::Key_Tab);
            ++tabs;
            if (QApplication::activePopupWidget()) KeyThroughTheWindow(w, Qt::Key_Tab);
        }
        EXPECT_FALSE(KeyboardIn(g)) << "Tab past the row's last cell leaves the grid";
        KeyThroughTheWindow(w, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(KeyboardIn(g));
        KeyThroughTheWindow(w, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_FALSE(KeyboardIn(g));
        KeyThroughTheWindow(w, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(KeyboardIn(g));
        EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        QTest::mouseClick(w->btnCancel, Qt::LeftButton);
        EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        EXPECT_FALSE(w->isVisible()) << "nothing changed: closes at once";
        delete cards;
        cards = nullptr;
        rec.shown.clear();
    }
}

// Enter on a card's cell types nothing: pressed on a card's first year, it leaves the cell as it
// was and the card unmarked, opens nothing, and 退出 asks nothing and closes.
TEST_F(CardGridsUnderThePointer, EnterAlongACardTypesNothingSoLeavingAsksNothing) {
    struct Case {
        const char* window;
        std::function<CardGridWindow*()> open;
        int nameCol, enterCol, markCol;
        QString name;
    };
    const std::vector<Case> cases = {
        {"录入固定资产信息", [this] { return openCards<TfrmJcFz2S_set_gdzc>(); }, AssetName,
         AssetYear, AssetMark, QStringLiteral("1号车床")},
        {"录入摊销或预提的基本信息", [this] { return openCards<TfrmJcFz2S_set_dtyt>(); }, AmortName,
         AmortYear, AmortMark, QStringLiteral("装修费")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        CardGridWindow* w = c.open();
        ASSERT_NE(w, nullptr);
        vcl::TStringGrid* g = w->StringGrid1;
        const int row = gridRow(g, c.nameCol, c.name);
        ASSERT_GT(row, 0);
        clickCell(g, {c.enterCol, row});
        ASSERT_EQ(cursorOf(g), Cell(c.enterCol, row));
        ASSERT_TRUE(KeyboardIn(g));
        ASSERT_TRUE(g->editorMode());
        const QString held = g->cellText(c.enterCol, row);
        {
            const UnexpectedModal none;
            KeyThroughTheWindow(w, Qt::Key_Return);
            EXPECT_FALSE(none.seen()) << none.title().toStdString();
        }
        EXPECT_EQ(g->cellText(c.enterCol, row), held);
        EXPECT_EQ(g->cellText(c.markCol, row), QString());
        EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        QTest::mouseClick(w->btnCancel, Qt::LeftButton);
        EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        EXPECT_FALSE(w->isVisible()) << "nothing changed: closes at once";
        delete cards;
        cards = nullptr;
        rec.shown.clear();
    }
}

// What changes nothing marks no card, so 退出 asks nothing and closes the window: keys the cell
// refuses, typed through the window (a "." and a letter in a year or month, a letter in an
// amount, a letter in an account cell, which only a pick fills), and in 录入摊销或预提的基本信息
// the kind list dropped over a card's 类别 left with Enter on the kind it already shows, then
// Enter out of the list and a letter on the kind cell there. Each is looked at by itself (the
// card's mark is read after it). What changes a card still asks: a figure typed, another kind
// chosen (Down, Enter) in the list.
TEST_F(CardGridsUnderThePointer, KeysAndChoicesThatChangeNothingLeaveTheCardUnmarked) {
    using Step = std::function<void(CardGridWindow*, int row)>;
    // Keys typed into a cell clicked on; Refused: the cell keeps what it held.
    const auto typed = [](int col, const char* keys, bool refused = true) -> Step {
        return [col, keys, refused](CardGridWindow* w, int row) {
            vcl::TStringGrid* g = w->StringGrid1;
            clickCell(g, {col, row});
            ASSERT_EQ(cursorOf(g), Cell(col, row));
            const QString held = g->cellText(col, row);
            TypeThroughTheWindow(w, QString::fromLatin1(keys));
            if (refused) {
                EXPECT_EQ(g->cellText(col, row), held) << col << " took " << keys;
            }
        };
    };
    // Keys typed on the cell the cursor stands on, which keeps what it held.
    const auto typedHere = [](const char* keys) -> Step {
        return [keys](CardGridWindow* w, int row) {
            vcl::TStringGrid* g = w->StringGrid1;
            ASSERT_TRUE(KeyboardIn(g));
            const QString held = g->cellText(g->col(), row);
            TypeThroughTheWindow(w, QString::fromLatin1(keys));
            EXPECT_EQ(g->cellText(g->col(), row), held) << g->col() << " took " << keys;
        };
    };
    // The list dropped over the kind cell, Down pressed Downs times and Enter, then Enter out of
    // it.
    const auto kind = [](int downs) -> Step {
        return [downs](CardGridWindow* cw, int row) {
            auto* w = static_cast<TfrmJcFz2S_set_dtyt*>(cw);
            clickCell(w->StringGrid1, {AmortKind, row});
            ASSERT_TRUE(QTest::qWaitFor([w] { return w->cmbLB->view()->isVisible(); }, 3000));
            for (int i = 0; i < downs; ++i) KeyThroughTheWindow(w, Qt::Key_Down);
            KeyThroughTheWindow(w, Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([w] { return !w->cmbLB->view()->isVisible(); }, 3000));
            ASSERT_EQ(QApplication::focusWidget(), w->cmbLB);
            KeyThroughTheWindow(w, Qt::Key_Return);
            EXPECT_FALSE(w->cmbLB->isVisible());
            EXPECT_TRUE(KeyboardIn(w->StringGrid1));
            EXPECT_EQ(cursorOf(w->StringGrid1), Cell(AmortKind, row));
        };
    };
    struct Case {
        const char* window;
        std::function<CardGridWindow*()> open;
        int nameCol, markCol;
        QString name;
        std::vector<std::pair<const char*, Step>> nothing;  // one after the other
        std::vector<Step> changes;                          // each on a window opened afresh
    };
    const std::vector<Case> cases = {
        {"录入固定资产信息",
         [this] { return openCards<TfrmJcFz2S_set_gdzc>(); },
         AssetName,
         AssetMark,
         QStringLiteral("1号车床"),
         {{". in 年", typed(AssetYear, ".")},
          {"x in 年", typed(AssetYear, "x")},
          {"- in 月", typed(AssetMonth, "-")},
          {"x in 月折旧额", typed(AssetMonthly, "x")},
          {"a in 会计科目", typed(AssetAccount, "a")}},
         {typed(AssetMonthly, "5", false)}},
        {"录入摊销或预提的基本信息",
         [this] { return openCards<TfrmJcFz2S_set_dtyt>(); },
         AmortName,
         AmortMark,
         QStringLiteral("装修费"),
         {{"Enter on the kind shown", kind(0)},
          {"x on 类别, the list left", typedHere("x")},
          {". in 年", typed(AmortYear, ".")},
          {"x in 月", typed(AmortMonth, "x")},
          {"x in 每月摊提额", typed(AmortMonthly, "x")},
          {"a in 借方会计科目", typed(AmortDebit, "a")}},
         {typed(AmortMonthly, "5", false), kind(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        CardGridWindow* w = c.open();
        ASSERT_NE(w, nullptr);
        vcl::TStringGrid* g = w->StringGrid1;
        const int row = gridRow(g, c.nameCol, c.name);
        ASSERT_GT(row, 0);
        for (const auto& [what, step] : c.nothing) {
            SCOPED_TRACE(what);
            step(w, row);
            EXPECT_EQ(g->cellText(c.markCol, row), QString()) << "marked changed";
            ClearCardMarks(*g, c.markCol);  // each step is judged by itself
        }
        rec.answers = {MsgAnswer::No};
        QTest::mouseClick(w->btnCancel, Qt::LeftButton);
        EXPECT_FALSE(rec.anyContains("你修改了内容，要保存吗？")) << rec.lastText();
        EXPECT_FALSE(w->isVisible()) << "nothing changed: closes at once";
        delete cards;
        cards = nullptr;
        rec.shown.clear();

        for (const Step& change : c.changes) {
            w = c.open();
            change(w, gridRow(w->StringGrid1, c.nameCol, c.name));
            rec.answers = {MsgAnswer::No};
            QTest::mouseClick(w->btnCancel, Qt::LeftButton);
            EXPECT_TRUE(rec.anyContains("你修改了内容，要保存吗？"));
            EXPECT_FALSE(w->isVisible()) << "No closes the window";
            delete cards;
            cards = nullptr;
            rec.shown.clear();
            rec.answers.clear();
        }
    }
}
