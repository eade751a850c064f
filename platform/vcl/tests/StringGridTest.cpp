#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QImage>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TestMain.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"
#include "testsupport/RecordingSink.h"

using namespace vcl;

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        grid = new TStringGrid(window.get());
        grid->setObjectName(QStringLiteral("StringGrid1"));
        layout->addWidget(grid);
        window->resize(600, 400);
        grid->setColCount(6);
        grid->setRowCount(4);
        for (int c = 0; c < 6; ++c) grid->setCell(c, 0, "H" + std::to_string(c));
        for (int r = 1; r < 4; ++r) grid->setCell(0, r, std::to_string(r));
        ASSERT_TRUE(showActive(*window));
        grid->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override { window.reset(); }

    // The list of directions a window lays over column 2's cell as the cursor comes onto it,
    // dropped, on the item the cell holds (none for an empty cell).
    QComboBox* directionsOverColumn2() {
        auto* list = new QComboBox(grid->viewport());
        list->setObjectName(QStringLiteral("cmbFX"));
        list->addItems({QStringLiteral("借"), QStringLiteral("贷"), QStringLiteral("借或贷")});
        list->hide();
        grid->onSelectCell = [this, list](int c, int r, bool&) {
            if (c != 2) return;
            grid->placeOverCell(list, c, r);
            list->setCurrentIndex(list->findText(grid->cellText(c, r)));
            list->setFocus();
            list->showPopup();
        };
        return list;
    }

    // The same list, hidden as it is left (the keyboard going to another control) and writing the
    // item chosen into row 1's cell then; Chosen counts the choices the window hears of.
    QComboBox* directionsWrittenAsLeft(int& chosen);

    // A list of directions in the grid that is not on show, nothing chosen, on the window shown
    // active with the keyboard in the editing grid; Chosen counts the choices the window hears of.
    QComboBox* directionsNotOnShow(int& chosen);

    // Where the keyboard goes now: the editor when it is open, else the grid.
    QWidget* keyTarget() const {
        QWidget* f = QApplication::focusWidget();
        return f ? f : grid;
    }
    void key(int vk, ShiftState s = 0) { sendVirtualKey(keyTarget(), vk, s); }
    void type(const QString& text) { typeText(keyTarget(), text); }
    QPoint centre(int col, int row) const { return grid->cellRect(col, row).center(); }
    void sendMouse(QEvent::Type type, QPoint pos, Qt::MouseButton button,
                   Qt::MouseButtons buttons) {
        QMouseEvent ev(type, QPointF(pos), grid->viewport()->mapToGlobal(QPointF(pos)), button,
                       buttons, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &ev);
    }

    // A mouse gesture and what it must do: the cells offered to the select handler, in order,
    // the current cell at each Click, and the current cell afterwards.
    using Cell = std::pair<int, int>;
    struct Gesture {
        const char* what;
        std::function<void()> act;
        std::vector<Cell> selects;
        std::vector<Cell> clicks;
        Cell current;
    };
    // Makes the gesture with both records emptied first, and checks them.
    void expectGesture(const Gesture& g, std::vector<Cell>& selects, std::vector<Cell>& clicks) {
        SCOPED_TRACE(g.what);
        selects.clear();
        clicks.clear();
        g.act();
        EXPECT_EQ(selects, g.selects);
        EXPECT_EQ(clicks, g.clicks);
        EXPECT_EQ(std::make_pair(grid->col(), grid->row()), g.current);
    }

    std::unique_ptr<QWidget> window;
    TStringGrid* grid = nullptr;
};

// A signed-decimal key filter with two decimals, as amount cells use: it looks at the
// cell text and the editor's caret and selection.
void amountFilter(TStringGrid* grid, char32_t& key) {
    if (key == 8 || key == 27) return;
    const bool digit = key >= '0' && key <= '9';
    if (!digit && key != '-' && key != '.') {
        key = 0;
        return;
    }
    const std::string text = grid->editorMode() ? grid->editor()->text().toStdString()
                                                : grid->cell(grid->col(), grid->row());
    const int selStart = grid->editorSelStart();
    const int selLength = grid->editorSelLength();
    if (key == '-' && (selStart > 0 || (text.find('-') != std::string::npos && selLength == 0)))
        key = 0;
    if (key == '.' && (selStart == 0 || (text.find('.') != std::string::npos && selLength == 0)))
        key = 0;
    const auto point = text.find('.');
    if (key != 0 && selLength == 0 && point != std::string::npos && selStart > int(point) &&
        int(text.size() - point - 1) >= 2)
        key = 0;
}

// A window's step on leaving a list laid over a cell, as the windows wire theirs: run when the
// list, standing and closed, loses the keyboard to another control (not to its own drop-down, nor
// to another window).
struct ListExitStep : QObject {
    std::function<void()> step;
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* combo = static_cast<QComboBox*>(o);
        if (e->type() == QEvent::FocusOut && combo->isVisible() &&
            static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
            static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason &&
            !combo->view()->isVisible())
            step();
        return false;
    }
};

QComboBox* GridTest::directionsNotOnShow(int& chosen) {
    grid->setOptions(grid->options() | goEditing);
    auto* list = new QComboBox(grid->viewport());
    list->addItems({QStringLiteral("借"), QStringLiteral("贷")});
    list->setCurrentIndex(-1);
    list->hide();
    QObject::connect(list, &QComboBox::activated, list, [&chosen] { ++chosen; });
    EXPECT_TRUE(showActive(*window));
    grid->setFocus();
    return list;
}

QComboBox* GridTest::directionsWrittenAsLeft(int& chosen) {
    QComboBox* list = directionsOverColumn2();
    QObject::connect(list, &QComboBox::activated, list, [&chosen] { ++chosen; });
    auto* exitStep = new ListExitStep;
    exitStep->setParent(list);
    exitStep->step = [this, list] {
        list->hide();
        if (list->currentIndex() >= 0) grid->setCell(2, 1, list->currentText().toStdString());
    };
    list->installEventFilter(exitStep);
    return list;
}

}  // namespace

TEST_F(GridTest, TypingThroughANumericKeyFilterKeepsOnlyAWellFormedAmount) {
    grid->setOptions(grid->options() | goEditing);
    grid->onKeyPress = [this](char32_t& k) { amountFilter(grid, k); };
    ASSERT_TRUE(grid->setCurrent(4, 1));
    type(QStringLiteral("1a2.3x45"));
    EXPECT_TRUE(grid->editorMode());
    EXPECT_EQ(grid->cell(4, 1), "12.34");  // the letters and the third decimal are swallowed
    // A sign only at the start: the caret is at the end, so "-" is refused.
    type(QStringLiteral("-"));
    EXPECT_EQ(grid->cell(4, 1), "12.34");
    // Replacing the whole text (selected) accepts a sign and a point again.
    grid->editor()->selectAll();
    type(QStringLiteral("-.5"));
    EXPECT_EQ(grid->cell(4, 1), "-.5");
    key(VK_BACK);
    EXPECT_EQ(grid->cell(4, 1), "-.");
}

TEST_F(GridTest, KeyHandlersRunInTheClassicOrderAlsoInsideTheEditor) {
    grid->setOptions(grid->options() | goEditing);
    std::vector<std::string> log;
    grid->onKeyDown = [&](int& k, ShiftState s) {
        log.push_back("down " + std::to_string(k) + (s & ssCtrl ? "^" : ""));
    };
    grid->onKeyPress = [&](char32_t& k) {
        log.push_back("press " + std::to_string(unsigned(k)));
        if (k == 'x') k = 'y';  // a handler may change the character
    };
    grid->onKeyUp = [&](int& k, ShiftState) { log.push_back("up " + std::to_string(k)); };
    grid->setCurrent(1, 1);
    type(QStringLiteral("x"));  // on the grid: opens the editor, which receives the key
    ASSERT_TRUE(grid->editorMode());
    EXPECT_EQ(grid->cell(1, 1), "y");
    key(VK_DELETE, ssCtrl);  // Ctrl+Delete typed into the editor reaches the key-down handler
    EXPECT_EQ(log,
              (std::vector<std::string>{"down 88", "press 120", "up 88", "down 46^", "up 46"}));

    // Text an input method composed comes as the processed key, pressed before the text lands
    // and let go after; so does a character sent with no key code of its own.
    log.clear();
    grid->onKeyDown = [&](int& k, ShiftState) {
        log.push_back("down " + std::to_string(k) + " " + grid->cell(1, 1));
    };
    grid->onKeyUp = [&](int& k, ShiftState) {
        log.push_back("up " + std::to_string(k) + " " + grid->cell(1, 1));
    };
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("现金"));
    QApplication::sendEvent(grid->editor(), &composed);
    type(QStringLiteral("款"));
    EXPECT_EQ(grid->cell(1, 1), "y现金款");
    EXPECT_EQ(log,
              (std::vector<std::string>{"down 229 y", "press 29616", "press 37329", "up 229 y现金",
                                        "down 229 y现金", "press 27454", "up 229 y现金款"}));
}

TEST_F(GridTest, AKeyTheEditorDoesNotUseReachesTheHandlerOnceAndThenTheWindow) {
    grid->setOptions(grid->options() | goEditing | goAlwaysShowEditor);
    int downs = 0, ups = 0, around = 0;
    grid->onKeyDown = [&](int& k, ShiftState) { downs += k == VK_F5; };
    grid->onKeyUp = [&](int& k, ShiftState) { ups += k == VK_F5; };
    struct Seen : QObject {
        int* count;
        explicit Seen(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5)
                ++*count;
            return false;
        }
    } seen(&around);
    window->installEventFilter(&seen);
    grid->setCurrent(1, 1);
    grid->setEditorMode(true);
    ASSERT_TRUE(grid->editorMode());
    // Into the editor, and into the grid whose editor is open.
    sendVirtualKey(grid->editor(), VK_F5);
    sendVirtualKey(grid, VK_F5);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(around, 2);
    EXPECT_TRUE(grid->editorMode());
}

TEST_F(GridTest, AKeyTheKeyDownHandlerSwallowsOrTurnsIsNotTheEditorsAnyMore) {
    grid->setOptions(grid->options() | goEditing | goAlwaysShowEditor);
    grid->setCell(2, 1, "70");
    grid->onKeyDown = [](int& k, ShiftState) {
        if (k == VK_DELETE) k = VK_RETURN;  // the window refuses Delete on this row
        if (k == VK_LEFT) k = 0;
    };
    ASSERT_TRUE(grid->setCurrent(2, 1));
    ASSERT_TRUE(grid->editorMode());
    grid->editor()->setCursorPosition(0);
    key(VK_DELETE);
    EXPECT_EQ(grid->cell(2, 1), "70");
    grid->editor()->setCursorPosition(1);
    key(VK_LEFT);
    EXPECT_EQ(grid->editor()->cursorPosition(), 1);
    // A key the handler leaves alone is still the editor's.
    grid->onKeyDown = {};
    grid->editor()->setCursorPosition(0);
    key(VK_DELETE);
    EXPECT_EQ(grid->cell(2, 1), "0");
}

// An editing grid whose window keeps column 3 read only (its key-press handler drops every
// character there but Backspace, Enter and Esc) and refuses "!" anywhere with a word: a dropped
// character typed on a closed cell opens no editor, leaves the cell as it was and the keyboard
// with the grid, where Left then moves the cursor; a character let through opens the editor.
TEST_F(GridTest, ACharacterTheKeyPressHandlerDropsOpensNoEditor) {
    RecordingSink rec;
    ScopedMessageSink scope{rec};
    grid->setOptions(grid->options() | goEditing);
    grid->setCell(3, 1, "500");
    grid->setCell(2, 1, "70");
    grid->onKeyPress = [this](char32_t& k) {
        if (k == 8 || k == 13 || k == 27) return;
        if (k == '!') {
            k = 0;
            ShowMsg("请先选中该行");
        } else if (grid->col() == 3) {
            k = 0;
        }
    };
    const struct {
        const char* what;
        int col;
        QString typed;
        const char* said;
    } dropped[] = {
        {"a digit on the read-only column", 3, QStringLiteral("5"), ""},
        {"a letter and a blank on the read-only column", 3, QStringLiteral("a "), ""},
        {"a character refused with a word", 2, QStringLiteral("!"), "请先选中该行"},
    };
    for (const auto& c : dropped) {
        SCOPED_TRACE(c.what);
        rec.shown.clear();
        ASSERT_TRUE(grid->setCurrent(c.col, 1));
        ASSERT_EQ(QApplication::focusWidget(), grid);
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        EXPECT_FALSE(grid->editorMode());
        EXPECT_FALSE(grid->editor() && grid->editor()->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(grid->cell(3, 1), "500");
        EXPECT_EQ(grid->cell(2, 1), "70");
        EXPECT_EQ(rec.lastText(), c.said);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        EXPECT_EQ(grid->col(), c.col - 1) << "Left moves the cursor, not an editor's caret";
    }
    ASSERT_TRUE(grid->setCurrent(2, 1));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8"));
    EXPECT_TRUE(grid->editorMode());
    EXPECT_EQ(grid->cell(2, 1), "8");
}

TEST_F(GridTest, EnterMovesOnToTheNextCellAndRow) {
    grid->setOptions(grid->options() | goEditing | goAlwaysShowEditor);
    grid->setEnterAction(EnterAction::NextCell);
    grid->setColWidth(3, -1);  // hidden columns are skipped
    grid->setCurrent(2, 1);
    type(QStringLiteral("5"));
    key(VK_RETURN);
    EXPECT_EQ(grid->cell(2, 1), "5");
    EXPECT_EQ(grid->col(), 4);
    key(VK_RETURN);
    key(VK_RETURN);
    EXPECT_EQ(grid->col(), 1);  // past the last column: first body column of the next row
    EXPECT_EQ(grid->row(), 2);
    EXPECT_TRUE(grid->editorMode());
    EXPECT_EQ(grid->editor()->text(), QString());
    // Moving into a cell with text selects it all: typing replaces it.
    grid->setCell(2, 2, "100.00");
    key(VK_LEFT);
    key(VK_RIGHT);
    EXPECT_EQ(grid->col(), 2);
    EXPECT_EQ(grid->editorSelStart(), 0);
    EXPECT_EQ(grid->editorSelLength(), 6);
    type(QStringLiteral("7"));
    EXPECT_EQ(grid->cell(2, 2), "7");
}

TEST_F(GridTest, AVetoedCellCannotBeEnteredByKeyOrMouse) {
    std::vector<std::pair<int, int>> asked;
    grid->onSelectCell = [&](int c, int r, bool& can) {
        asked.emplace_back(c, r);
        if (c == 2) can = false;
    };
    int clicks = 0;
    grid->onClick = [&] { ++clicks; };
    grid->setCurrent(1, 1);
    key(VK_RIGHT);
    EXPECT_EQ(grid->col(), 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(2, 2));
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(grid->row(), 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(3, 2));
    EXPECT_EQ(grid->col(), 3);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(asked.back(), std::make_pair(3, 2));
    EXPECT_EQ(clicks, 2);  // the refused click still counts as a click
}

TEST_F(GridTest, AClickIsToldWhenTheButtonIsLetGoForTheCellItWasLetGoOn) {
    std::vector<Cell> selects, clicks;
    int doubles = 0;
    grid->onSelectCell = [&](int c, int r, bool&) { selects.emplace_back(c, r); };
    grid->onClick = [&] { clicks.emplace_back(grid->col(), grid->row()); };
    grid->onDblClick = [&] { ++doubles; };
    auto press = [&](Cell at) {
        sendMouse(QEvent::MouseButtonPress, centre(at.first, at.second), Qt::LeftButton,
                  Qt::LeftButton);
    };
    auto move = [&](Cell at) {
        sendMouse(QEvent::MouseMove, centre(at.first, at.second), Qt::NoButton, Qt::LeftButton);
    };
    auto release = [&](Cell at) {
        sendMouse(QEvent::MouseButtonRelease, centre(at.first, at.second), Qt::LeftButton,
                  Qt::NoButton);
    };
    const Gesture cases[] = {
        {"a click on 1,2",
         [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(1, 2)); },
         {{1, 2}},
         {{1, 2}},
         {1, 2}},
        {"pressed on 1,1 and held: the cell is entered, no click yet",
         [&] {
             press({1, 1});
         },
         {{1, 1}},
         {},
         {1, 1}},
        {"moved with the button held over 1,2 onto 1,3",
         [&] {
             move({1, 2}), move({1, 3});
         },
         {{1, 2}, {1, 3}},
         {},
         {1, 3}},
        {"let go there: one click, for the cell let go on",
         [&] {
             release({1, 3});
         },
         {},
         {{1, 3}},
         {1, 3}},
        {"a slipped click onto the header row ends on the last body cell reached",
         [&] {
             press({2, 2}), move({2, 0}), release({2, 0});
         },
         {{2, 2}},
         {{2, 2}},
         {2, 2}},
        {"Up", [&] { key(VK_UP); }, {{2, 1}}, {{2, 1}}, {2, 1}},
        {"Right", [&] { key(VK_RIGHT); }, {{3, 1}}, {{3, 1}}, {3, 1}},
        {"a cell set by code", [&] { grid->setCurrent(4, 3); }, {{4, 3}}, {{4, 3}}, {4, 3}},
        {"a right click moves nothing",
         [&] { QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, centre(1, 1)); },
         {},
         {},
         {4, 3}},
        {"a double click, as the mouse sends it: one click and the double click",
         [&] {
             const QPoint p = centre(5, 2);
             sendMouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
             sendMouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
             sendMouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
             sendMouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
         },
         {{5, 2}},
         {{5, 2}},
         {5, 2}},
    };
    for (const Gesture& c : cases) expectGesture(c, selects, clicks);
    EXPECT_EQ(doubles, 1);
}

// The cursor moved by code tells the window as a move by the user does: once, for another cell.
// The same cell, a cell the window refuses, a selection set, the cursor taken away and a
// cursor that follows removed rows tell nothing; the user's own moves still tell once each;
// a click handler that moves the cursor on is heard once more, for the cell it moved to.
TEST_F(GridTest, ACursorSetByCodeRunsTheClickOnceForAnotherCellOnly) {
    grid->setRowCount(6);
    std::vector<Cell> selects, clicks;
    grid->onSelectCell = [&](int c, int r, bool& can) {
        selects.emplace_back(c, r);
        can = c != 2;
    };
    grid->onClick = [&] {
        clicks.emplace_back(grid->col(), grid->row());
        // Column 5 is passed over to column 4 by the window's code.
        if (grid->col() == 5) grid->setCol(4);
    };
    auto wheel = [&](int delta) {
        const QPoint at = centre(1, 1);
        QWheelEvent ev(QPointF(at), grid->viewport()->mapToGlobal(QPointF(at)), QPoint(),
                       QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &ev);
    };
    grid->setCurrent(1, 1);
    const Gesture cases[] = {
        {"another cell", [&] { grid->setCurrent(3, 2); }, {{3, 2}}, {{3, 2}}, {3, 2}},
        {"the same cell", [&] { grid->setCurrent(3, 2); }, {{3, 2}}, {}, {3, 2}},
        {"another row", [&] { grid->setRow(4); }, {{3, 4}}, {{3, 4}}, {3, 4}},
        {"another column", [&] { grid->setCol(1); }, {{1, 4}}, {{1, 4}}, {1, 4}},
        {"the row it is on", [&] { grid->setRow(4); }, {{1, 4}}, {}, {1, 4}},
        {"a cell the window refuses", [&] { grid->setCurrent(2, 3); }, {{2, 3}}, {}, {1, 4}},
        {"a selection set by code",
         [&] {
             grid->setSelection({3, 1, 4, 2});
         },
         {{3, 1}},
         {},
         {3, 1}},
        {"the cursor taken away", [&] { grid->clearCurrentCell(); }, {}, {}, {-1, -1}},
        {"a row set with no cursor", [&] { grid->setRow(5); }, {{1, 5}}, {{1, 5}}, {1, 5}},
        {"the rows under the cursor removed", [&] { grid->setRowCount(4); }, {}, {}, {1, 3}},
        {"the key Down", [&] { key(VK_DOWN); }, {}, {}, {1, 3}},
        {"the key Up", [&] { key(VK_UP); }, {{1, 2}}, {{1, 2}}, {1, 2}},
        {"the wheel", [&] { wheel(-120); }, {{1, 3}}, {{1, 3}}, {1, 3}},
        {"a click",
         [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(3, 1)); },
         {{3, 1}},
         {{3, 1}},
         {3, 1}},
        {"the key End onto the column the window passes over",
         [&] { key(VK_END); },
         {{5, 1}, {4, 1}},
         {{5, 1}, {4, 1}},
         {4, 1}},
    };
    for (const Gesture& c : cases) expectGesture(c, selects, clicks);
}

// A press whose handler brings up a box or a list: the box takes the release, as on any
// desktop, and the grid must be as if the press had been cancelled. Moves that come back with
// no button held, and a release that comes late, move nothing and tell nothing.
TEST_F(GridTest, APressWhoseReleaseABoxOrAListTookLeavesTheBarePointerMovingNothing) {
    grid->setRowCount(6);
    grid->setOptions(grid->options() | goColSizing | goRowMoving);
    for (int r = 1; r < 6; ++r) grid->setCell(1, r, "row" + std::to_string(r));
    std::vector<Cell> selects, clicks;
    std::vector<std::pair<int, int>> rowMoves;
    grid->onSelectCell = [&](int c, int r, bool&) { selects.emplace_back(c, r); };
    grid->onClick = [&] { clicks.emplace_back(grid->col(), grid->row()); };
    grid->onRowMoved = [&](int from, int to) { rowMoves.emplace_back(from, to); };

    // The box is a real one: it comes up modal over the window, the release the user makes
    // goes to it and it is closed a moment later.
    QString boxText;
    auto releaseIntoTheBoxAndCloseIt = [&] {
        QTimer::singleShot(50, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            boxText = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            QTest::mouseRelease(box, Qt::LeftButton, {}, box->rect().center());
            QTest::keyClick(box, Qt::Key_Return);
        });
    };
    // Moves as the system sends them once the button is up: through the window, the button
    // state that of the pointer.
    auto bareMovesOver = [&](std::initializer_list<Cell> cells) {
        for (const Cell& at : cells)
            QTest::mouseMove(grid->viewport(), centre(at.first, at.second));
        for (const Cell& at : cells)
            sendMouse(QEvent::MouseMove, centre(at.first, at.second), Qt::NoButton, Qt::NoButton);
    };
    auto lateRelease = [&](Cell at) {
        sendMouse(QEvent::MouseButtonRelease, centre(at.first, at.second), Qt::LeftButton,
                  Qt::NoButton);
    };

    const Gesture cases[] = {
        {"a box shown by the press handler; then bare moves over other cells",
         [&] {
             grid->onMouseDown = [&](Qt::MouseButton, ShiftState, int, int) {
                 grid->onMouseDown = nullptr;
                 releaseIntoTheBoxAndCloseIt();
                 messageBox(grid->window(), QStringLiteral("T"), QStringLiteral("按 F5 选择"),
                            MsgButtons::Ok);
             };
             QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre(2, 2));
             bareMovesOver({{3, 3}, {4, 4}, {5, 5}});
         },
         {{2, 2}},
         {},
         {2, 2}},
        {"the same box, and a release that reaches the grid late",
         [&] {
             grid->onMouseDown = [&](Qt::MouseButton, ShiftState, int, int) {
                 grid->onMouseDown = nullptr;
                 releaseIntoTheBoxAndCloseIt();
                 messageBox(grid->window(), QStringLiteral("T"), QStringLiteral("按 F5 选择"),
                            MsgButtons::Ok);
             };
             QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre(3, 1));
             lateRelease({3, 1});
             bareMovesOver({{1, 4}});
         },
         {{3, 1}},
         {},
         {3, 1}},
        {"a list dropped over the cell the press entered; the item chosen with the mouse",
         [&] {
             // As the windows drop their pickers: laid over the cell, focused, opened.
             auto* list = new QComboBox(grid->window());
             list->addItems({QStringLiteral("摊销类"), QStringLiteral("预提类")});
             QObject::connect(list, &QComboBox::activated, grid, [&, list](int i) {
                 grid->setCellText(4, 1, list->itemText(i));
                 list->hide();
             });
             grid->onSelectCell = [&, list](int c, int r, bool&) {
                 selects.emplace_back(c, r);
                 if (c != 4) return;
                 grid->placeOverCell(list, c, r);
                 list->setCurrentIndex(-1);
                 list->show();
                 list->setFocus();
                 list->showPopup();
             };
             QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre(4, 1));
             QAbstractItemView* items = list->view();
             const QPoint second = items->visualRect(list->model()->index(1, 0)).center();
             // The release lands on the open list, then the item is clicked.
             QTest::mouseRelease(items->viewport(), Qt::LeftButton, {}, second);
             EXPECT_TRUE(items->isVisible());
             if (items->isVisible())
                 QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, second);
             QApplication::processEvents();
             grid->onSelectCell = [&](int c, int r, bool&) { selects.emplace_back(c, r); };
             bareMovesOver({{4, 2}, {4, 3}, {2, 5}});
         },
         {{4, 1}},
         {},
         {4, 1}},
        {"a press slid with the button held, its release lost, then bare moves",
         [&] {
             sendMouse(QEvent::MouseButtonPress, centre(1, 1), Qt::LeftButton, Qt::LeftButton);
             sendMouse(QEvent::MouseMove, centre(1, 2), Qt::NoButton, Qt::LeftButton);
             bareMovesOver({{2, 3}, {3, 4}});
             lateRelease({3, 4});
         },
         {{1, 1}, {1, 2}},
         {},
         {1, 2}},
        {"the next click still chooses the cell it is let go on",
         [&] {
             sendMouse(QEvent::MouseButtonPress, centre(2, 3), Qt::LeftButton, Qt::LeftButton);
             sendMouse(QEvent::MouseMove, centre(3, 3), Qt::NoButton, Qt::LeftButton);
             sendMouse(QEvent::MouseButtonRelease, centre(3, 3), Qt::LeftButton, Qt::NoButton);
         },
         {{2, 3}, {3, 3}},
         {{3, 3}},
         {3, 3}},
    };
    for (const Gesture& c : cases) {
        expectGesture(c, selects, clicks);
        EXPECT_FALSE(grid->inMouseMode()) << c.what;
    }
    EXPECT_EQ(boxText, QStringLiteral("按 F5 选择"));
    EXPECT_EQ(grid->cell(4, 1), "预提类");  // the list's choice is written all the same

    // Sizing and moving end the same way: what the lost release would have done is undone.
    const QRect h = grid->cellRect(2, 0);
    const QPoint edge(h.right() + 1, h.center().y());
    const int width = grid->colWidth(2);
    sendMouse(QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, edge + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(grid->colWidth(2), width + 30);
    bareMovesOver({{4, 3}});
    EXPECT_EQ(grid->colWidth(2), width);
    sendMouse(QEvent::MouseButtonPress, centre(0, 4), Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, centre(0, 2), Qt::NoButton, Qt::LeftButton);
    bareMovesOver({{0, 1}});
    lateRelease({0, 1});
    EXPECT_TRUE(rowMoves.empty());
    EXPECT_EQ(grid->cell(1, 4), "row4");
    EXPECT_FALSE(grid->inMouseMode());
}

TEST_F(GridTest, DraggingARowByItsNumberMovesItsData) {
    grid->setOptions(grid->options() | goRowMoving);
    for (int r = 1; r < 4; ++r) grid->setCell(1, r, "row" + std::to_string(r));
    grid->setCellObject(1, 3, 42);
    grid->setRowHeight(3, 30);
    std::pair<int, int> moved{-1, -1};
    grid->onRowMoved = [&](int from, int to) { moved = {from, to}; };
    const QPoint from = centre(0, 3), to = centre(0, 1);
    sendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, from - QPoint(0, 10), Qt::NoButton, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(moved, std::make_pair(3, 1));
    EXPECT_EQ(grid->cell(1, 1), "row3");
    EXPECT_EQ(grid->cell(1, 2), "row1");
    EXPECT_EQ(grid->cell(1, 3), "row2");
    EXPECT_EQ(grid->cellObject(1, 1).toInt(), 42);
    EXPECT_EQ(grid->rowHeight(1), 30);
}

TEST_F(GridTest, KeepingRowsClosesThemUpWithTheirDataAndHeights) {
    grid->setRowCount(7);
    for (int r = 1; r < 7; ++r) {
        grid->setCell(1, r, "row" + std::to_string(r));
        grid->setRowHeight(r, 20 + r);
    }
    grid->setCellObject(1, 5, 55);
    ASSERT_TRUE(grid->setCurrent(1, 6));
    grid->keepRows({true, false, true, false, false, true});  // row 6 lies past the end
    ASSERT_EQ(grid->rowCount(), 4);
    const std::vector<std::string> texts = {grid->cell(1, 1), grid->cell(1, 2), grid->cell(1, 3)};
    EXPECT_EQ(texts, (std::vector<std::string>{"row2", "row5", "row6"}));
    EXPECT_EQ(grid->cell(0, 0), "H0");
    EXPECT_EQ((std::vector<int>{grid->rowHeight(1), grid->rowHeight(2), grid->rowHeight(3)}),
              (std::vector<int>{22, 25, 26}));
    EXPECT_EQ(grid->cellObject(1, 2).toInt(), 55);
    EXPECT_EQ(grid->row(), 3);  // the current row stays on the grid
    grid->keepRows({true});
    EXPECT_EQ(grid->rowCount(), 4);  // a short list keeps the rest
}

TEST_F(GridTest, HeaderClickSortsAndHeaderDragMovesColumns) {
    grid->setOptions(grid->options() | goColMoving);
    grid->setCell(2, 1, "b");
    grid->setCell(2, 2, "B");
    grid->setCell(2, 3, "a");
    grid->onFixedCellClick = [this](int c, int r) {
        if (r == 0) grid->sortByColumn(c);
    };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(2, 0));
    EXPECT_EQ(grid->cell(2, 1), "B");  // plain GBK byte order: upper case first
    EXPECT_EQ(grid->cell(2, 2), "a");
    EXPECT_EQ(grid->cell(2, 3), "b");
    EXPECT_EQ(grid->cell(0, 1), "2");  // whole rows moved

    const QPoint from = centre(2, 0), to = centre(4, 0);
    sendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(grid->cell(4, 0), "H2");
    EXPECT_EQ(grid->cell(4, 1), "B");
    EXPECT_EQ(grid->cell(2, 0), "H3");
}

TEST_F(GridTest, SetEditTextFromCodeUpdatesCellEditorAndHandler) {
    grid->setOptions(grid->options() | goEditing);
    std::vector<std::string> seen;
    grid->onSetEditText = [&](int c, int r, const QString& v) {
        seen.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v.toStdString());
    };
    grid->setCurrent(4, 2);
    grid->setEditorMode(true);
    grid->setEditText(4, 2, QStringLiteral("88.5"));
    EXPECT_EQ(grid->editor()->text(), QStringLiteral("88.5"));
    type(QStringLiteral("0"));
    EXPECT_EQ(grid->cell(4, 2), "88.50");
    EXPECT_EQ(seen, (std::vector<std::string>{"4,2=88.5", "4,2=88.50"}));
    // Esc gives the text back that the cell had when the editor opened.
    key(VK_ESCAPE);
    EXPECT_FALSE(grid->editorMode());
    EXPECT_EQ(grid->cell(4, 2), "");
}

TEST_F(GridTest, ADoubleClickOnTheOpenEditorIsTheGridsDoubleClick) {
    grid->setOptions(grid->options() | goEditing | goAlwaysShowEditor);
    int doubleClicks = 0;
    grid->onDblClick = [&] { ++doubleClicks; };
    grid->setCurrent(2, 1);
    grid->setCell(2, 1, "一个 词");
    grid->setEditorMode(true);
    ASSERT_TRUE(grid->editorMode());
    QTest::mouseDClick(grid->editor(), Qt::LeftButton);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_TRUE(grid->editorMode());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre(3, 2));
    EXPECT_EQ(doubleClicks, 2);
}

TEST_F(GridTest, AKeyTheEditorAndHandlersLeaveGoesOnToTheWindowOnce) {
    // The window sees what its controls leave (a key preview of function keys).
    struct Counter : QObject {
        int f5 = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5)
                ++f5;
            return false;
        }
    } window_;
    window->installEventFilter(&window_);
    grid->setOptions(grid->options() | goEditing | goAlwaysShowEditor);
    int downs = 0, ups = 0;
    grid->onKeyDown = [&](int& k, ShiftState) { downs += k == VK_F5; };
    grid->onKeyUp = [&](int& k, ShiftState) { ups += k == VK_F5; };
    grid->setCurrent(2, 1);
    grid->setEditorMode(true);
    ASSERT_TRUE(grid->editor()->hasFocus());
    key(VK_F5);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(window_.f5, 1);
    // Sent to the grid itself, the key still belongs to the open editor.
    sendVirtualKey(grid, VK_F5);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(window_.f5, 2);
    window->removeEventFilter(&window_);
}

TEST_F(GridTest, AComboDroppedOverACellWritesTheChoice) {
    std::string written;
    grid->onSetEditText = [&](int, int, const QString& v) { written = v.toStdString(); };
    grid->setCurrent(3, 1);
    QComboBox* combo = grid->dropComboOverCell(3, 1, {QStringLiteral("借"), QStringLiteral("贷")});
    ASSERT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->geometry().topLeft(), grid->cellRect(3, 1).topLeft());
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_EQ(grid->cell(3, 1), "贷");
    EXPECT_EQ(written, "贷");
    EXPECT_FALSE(combo->isVisible());
}

TEST_F(GridTest, NoCurrentCellUntilTheFirstMoveAndRangeSelection) {
    grid->setOptions(grid->options() | goRangeSelect);
    grid->clearCurrentCell();
    EXPECT_EQ(grid->selection(), GridRect{});
    key(VK_DOWN);
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(grid->col(), 1);
    key(VK_DOWN, ssShift);
    key(VK_RIGHT, ssShift);
    EXPECT_EQ(grid->selection(), (GridRect{1, 1, 2, 2}));
    key(VK_LEFT);
    EXPECT_EQ(grid->selection(), (GridRect{1, 2, 1, 2}));
}

TEST_F(GridTest, FixedRowsStayWhileLongGridsScroll) {
    grid->setRowCount(5001);
    grid->setDefaultRowHeight(20);
    grid->setCurrent(1, 1);
    const QRect header = grid->cellRect(2, 0);
    key(VK_END, ssCtrl);
    EXPECT_EQ(grid->row(), 5000);
    EXPECT_GT(grid->topRow(), 4900);
    EXPECT_FALSE(grid->cellRect(1, 5000).isEmpty());
    EXPECT_TRUE(grid->cellRect(1, 1).isEmpty());
    EXPECT_EQ(grid->cellRect(2, 0), header);
    key(VK_PRIOR);
    EXPECT_LT(grid->row(), 5000);
    // The fixed-column count can change while the grid is in use.
    grid->setFixedCols(2);
    EXPECT_GE(grid->col(), 2);
    grid->setRowHeight(4999, 0);  // hidden row: skipped by the arrows
    grid->setCurrent(1 + 1, 5000);
    key(VK_UP);
    EXPECT_EQ(grid->row(), 4998);
}

TEST_F(GridTest, ServesTheStringGridInterface) {
    IStringGrid& g = *grid;
    g.setRowCells(2, {"a", "b"});
    EXPECT_EQ(g.rowCells(2).size(), 6u);
    EXPECT_EQ(g.cell(1, 2), "b");
    EXPECT_EQ(g.cell(5, 2), "");
    EXPECT_EQ(g.cell(9, 9), "");
    g.setRowCount(2);
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.colWidth(0), 64);
    grid->setColWidth(0, -1);
    EXPECT_EQ(g.colWidth(0), -1);
}

TEST_F(GridTest, AMovedRowIsTakenOverAsASetOneWouldBe) {
    // Short rows are filled up, long ones cut to the columns, rows outside ignored, and
    // an editor open on the row shows the new text.
    grid->setRowCount(4);
    grid->setOptions(grid->options() | goEditing);
    grid->setCurrent(1, 3);
    grid->setEditorMode(true);
    ASSERT_TRUE(grid->editorMode());
    struct Case {
        int row;
        std::vector<std::string> cells;
        std::vector<std::string> row1, row3;
    } const cases[] = {
        {1, {"a", "b"}, {"a", "b", "", "", "", ""}, {}},
        {1, {"1", "2", "3", "4", "5", "6", "7"}, {"1", "2", "3", "4", "5", "6"}, {}},
        {3, {"x", "y"}, {"1", "2", "3", "4", "5", "6"}, {"x", "y", "", "", "", ""}},
        {9, {"z"}, {"1", "2", "3", "4", "5", "6"}, {"x", "y", "", "", "", ""}},
        {-1, {"z"}, {"1", "2", "3", "4", "5", "6"}, {"x", "y", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> cells = c.cells;
        grid->moveRowCells(c.row, std::move(cells));
        EXPECT_EQ(grid->rowCells(1), c.row1) << c.row;
        if (!c.row3.empty()) {
            EXPECT_EQ(grid->rowCells(3), c.row3) << c.row;
        }
    }
    EXPECT_EQ(grid->editor()->text().toStdString(), "y");
    EXPECT_EQ(grid->rowCount(), 4);
}

TEST_F(GridTest, TakenRowsHandOverTheirCellsAndStayBlank) {
    // The widget and the plain grid alike: the cells of the rows from the one asked for
    // on, each row's as held (a short row as short), the rows kept, blank; rows before
    // untouched; an editor open on a taken row blank too.
    grid->setRowCount(4);
    grid->setOptions(grid->options() | goEditing);
    PlainStringGrid plain(6, 4);
    for (IStringGrid* g : {static_cast<IStringGrid*>(grid), static_cast<IStringGrid*>(&plain)})
        for (int r = 0; r < 4; ++r) g->setRowCells(r, {"r" + std::to_string(r), "b"});
    grid->setCurrent(1, 3);
    grid->setEditorMode(true);
    ASSERT_TRUE(grid->editorMode());
    const std::vector<std::string> full = {"r2", "b", "", "", "", ""};
    struct Case {
        int from;
        size_t taken;
        std::string firstTaken;
    } const cases[] = {{2, 2, "r2"}, {9, 0, ""}, {-3, 4, "r0"}};
    for (const Case& c : cases)
        for (IStringGrid* g :
             {static_cast<IStringGrid*>(grid), static_cast<IStringGrid*>(&plain)}) {
            const auto taken = g->takeRowCells(c.from);
            ASSERT_EQ(taken.size(), c.taken) << c.from;
            if (c.taken) {
                EXPECT_EQ(taken[0].at(0), c.firstTaken) << c.from;
            }
            if (c.from == 2) {
                EXPECT_EQ(taken[0], full);
                EXPECT_EQ(g->cell(0, 1), "r1");
            }
            EXPECT_EQ(g->rowCount(), 4);
            for (int r = std::max(c.from, 0); r < 4; ++r)
                for (int col = 0; col < 6; ++col) EXPECT_EQ(g->cell(col, r), "") << r;
            // Refilled: the rows are as good as new.
            g->moveRowCells(3, {"n", "m"});
            EXPECT_EQ(g->rowCells(3), std::vector<std::string>({"n", "m", "", "", "", ""}));
        }
    EXPECT_EQ(grid->editor()->text().toStdString(), "m");
    grid->takeRowCells(3);
    EXPECT_EQ(grid->editor()->text().toStdString(), "");
}

namespace {

// The pointer as the user moves it over a grid: pressed on one cell, slid with the button held
// over the cells between, let go on the last.
void slide(TStringGrid* grid, std::initializer_list<std::pair<int, int>> cells) {
    auto at = [grid](std::pair<int, int> c) { return grid->cellRect(c.first, c.second).center(); };
    const auto first = *cells.begin();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at(first));
    std::pair<int, int> last = first;
    for (const auto& c : cells) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at(c)),
                         grid->viewport()->mapToGlobal(QPointF(at(c))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        last = c;
    }
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at(last));
}

}  // namespace

TEST_F(GridTest, AnEditingGridHearsEveryClickAndItsEditorsKeyboardComesBackToItAlone) {
    // Fields before and after the grid in the chain, as a voucher's header and buttons stand.
    auto* edtHead = kit::edit(window.get(), "edtHead", 0);
    auto* edtNext = kit::edit(window.get(), "edtNext", 0);
    auto* layout = static_cast<QVBoxLayout*>(window->layout());
    layout->insertWidget(0, edtHead);
    layout->addWidget(edtNext);
    std::map<std::string, int> entered;
    for (QLineEdit* e : {edtHead, edtNext})
        kit::onFocusIn(e, [&, e] { ++entered[e->objectName().toStdString()]; });
    int enters = 0, exits = 0;
    std::vector<Cell> clicks;
    grid->onEnter = [&] { ++enters; };
    grid->onExit = [&] { ++exits; };
    grid->onClick = [&] { clicks.emplace_back(grid->col(), grid->row()); };
    for (const GridOptions extra : {GridOptions(0), GridOptions(goTabs)}) {
        SCOPED_TRACE(extra ? "Tab moves between cells" : "Tab leaves the grid");
        grid->setOptions(kDefaultGridOptions | goEditing | goAlwaysShowEditor | extra);
        grid->clearCells(1, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(2, 1));
        ASSERT_TRUE(grid->editorMode());
        enters = exits = 0;
        entered.clear();
        clicks.clear();
        struct Step {
            const char* what;
            std::function<void()> act;
            std::vector<Cell> clicks;
            Cell current;
        } steps[] = {
            {"a click on another line",
             [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(3, 2)); },
             {{3, 2}},
             {3, 2}},
            {"a click back on the first",
             [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(2, 1)); },
             {{2, 1}},
             {2, 1}},
            {"a press slid over two cells and let go on a third",
             [&] {
                 slide(grid, {{1, 1}, {1, 2}, {4, 3}});
             },
             {{4, 3}},
             {4, 3}},
            {"the arrow keys", [&] { QTest::keyClick(keyTarget(), Qt::Key_Up); }, {{4, 2}}, {4, 2}},
        };
        for (const Step& st : steps) {
            SCOPED_TRACE(st.what);
            clicks.clear();
            st.act();
            QApplication::processEvents();
            EXPECT_EQ(clicks, st.clicks);
            EXPECT_EQ(Cell(grid->col(), grid->row()), st.current);
            EXPECT_TRUE(grid->editorMode());
            EXPECT_EQ(QApplication::focusWidget(), grid->editor());
        }
        // The figure typed next lands where the cursor is; no other control heard of the
        // keyboard, and the grid was never left.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("58"));
        EXPECT_EQ(grid->cell(4, 2), "58");
        EXPECT_TRUE(entered.empty()) << entered.begin()->first;
        EXPECT_EQ(enters, 0);
        EXPECT_EQ(exits, 0);
        edtNext->setFocus(Qt::MouseFocusReason);
        entered.clear();
    }
}

// A window that takes typing away from its grid and gives it back from its click step, as the
// cursor moves by the keys onto a stored figure: the editor opens with the figure selected, as it
// does on any move, and the digit typed replaces it rather than joining it.
TEST_F(GridTest, EditingSwitchedOnAsTheCursorMovesTakesTheFigureShownAsSelected) {
    grid->setOptions(kDefaultGridOptions | goAlwaysShowEditor);
    grid->setCell(1, 2, "5000");
    ASSERT_TRUE(grid->setCurrent(1, 1));
    grid->onClick = [this] { grid->setOptions(grid->options() | goEditing); };
    ASSERT_TRUE(grid->hasFocus());
    ASSERT_FALSE(grid->editorMode());
    KeyThroughTheWindow(window.get(), Qt::Key_Down);
    ASSERT_EQ(std::make_pair(grid->col(), grid->row()), std::make_pair(1, 2));
    ASSERT_TRUE(grid->editorMode());
    TypeThroughTheWindow(window.get(), QStringLiteral("4"));
    EXPECT_EQ(grid->cell(1, 2), "4");
}

TEST_F(GridTest, AListLaidOverACellKeepsTheKeyboardUntilItIsLeftAndWritesItsChoiceThen) {
    // As a window lays its direction list: over the cell selected, its own width, preset to the
    // cell's text, focused and dropped; left, it is hidden and writes the item chosen.
    auto* cmbFX = new QComboBox(grid->viewport());
    cmbFX->setObjectName(QStringLiteral("cmbFX"));
    cmbFX->addItems({QStringLiteral("借"), QStringLiteral("贷"), QStringLiteral("借或贷")});
    cmbFX->resize(90, 20);
    cmbFX->hide();
    int exits = 0;
    ListExitStep exitStep;
    exitStep.step = [&] {
        ++exits;
        cmbFX->hide();
        if (cmbFX->currentIndex() >= 0)
            grid->setCell(grid->col(), grid->row(), cmbFX->currentText().toStdString());
    };
    cmbFX->installEventFilter(&exitStep);
    grid->onSelectCell = [&](int c, int r, bool&) {
        if (c != 3) return;
        grid->placeOverCell(cmbFX, c, r, true);
        cmbFX->setCurrentIndex(cmbFX->findText(grid->cellText(c, r)));
        cmbFX->raise();
        cmbFX->setFocus();
        cmbFX->showPopup();
    };
    grid->setOptions(kDefaultGridOptions | goEditing | goAlwaysShowEditor);
    auto chooseByClick = [&](int item) {
        QAbstractItemView* items = cmbFX->view();
        ASSERT_TRUE(items->isVisible());
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                          items->visualRect(cmbFX->model()->index(item, 0)).center());
        // The window behind the closed list is the active one again, as the window manager
        // makes it (offscreen, none does).
        ASSERT_TRUE(showActive(*window));
    };
    struct Leave {
        const char* what;
        std::function<void()> act;
        Cell current;
    } leaves[] = {
        {"a click on another cell",
         [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(1, 2)); },
         {1, 2}},
        {"Tab", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }, {3, 1}},
        {"Enter", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, {3, 1}},
        {"Esc", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, {3, 1}},
    };
    int item = 0;
    for (const Leave& l : leaves) {
        SCOPED_TRACE(l.what);
        item = (item + 1) % 3;
        grid->setCell(3, 1, "");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(1, 1));
        exits = 0;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(3, 1));
        ASSERT_NO_FATAL_FAILURE(chooseByClick(item));
        // The list has the keyboard; nothing typed reaches the cell beneath it.
        EXPECT_EQ(QApplication::focusWidget(), cmbFX);
        EXPECT_FALSE(grid->editorMode());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        EXPECT_EQ(grid->cell(3, 1), "");
        l.act();
        QApplication::processEvents();
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(grid->cellText(3, 1), cmbFX->itemText(item));
        EXPECT_FALSE(cmbFX->isVisible());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(Cell(grid->col(), grid->row()), l.current);
        EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == grid);
        // On the list's column the keys type nothing: its cells come from the list.
        if (grid->col() == 3) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
            EXPECT_EQ(grid->cellText(3, 1), cmbFX->itemText(item));
            EXPECT_FALSE(grid->editorMode());
        }
    }
    // Elsewhere the grid's editor still takes the keys.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(2, 2));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    EXPECT_EQ(grid->cell(2, 2), "7");
}

// A list dropped over a cell as the cursor reaches it passes every Tab key on: the list closes,
// the item it highlights written into the cell (the window hearing of the choice only when it is
// another than the one chosen before), and the key goes on as pressed on the cell: Tab and
// Shift+Tab to the next and previous cell of a grid with Tab between cells, Ctrl+Tab out of it,
// and Tab out of a grid that leaves Tab to the window. Keys come through the window, so Qt hands
// them to the dropped list first.
// A Tab key in a list dropped over a cell closes it keeping the item the user highlighted, and goes
// on as pressed on the cell. Passed through, the list writes nothing: the item the cell held stays,
// and over an empty cell nothing is written (the toolkit makes the first row current unseen, and
// that is no item taken). The first Down with nothing highlighted takes the first item.
TEST_F(GridTest, ATabKeyInAListDroppedOverACellClosesItKeepingItsItemAndGoesOnAsFromTheCell) {
    auto* after = kit::edit(window.get(), "edtAfter", 0);
    window->layout()->addWidget(after);
    int chosen = 0;
    QComboBox* list = directionsWrittenAsLeft(chosen);
    const Qt::KeyboardModifiers none = {};
    struct Case {
        const char* what;
        GridOptions options;
        std::string before;  // the cell's text as the list drops over it
        int downs;           // Down presses in the dropped list before the key
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string cell;
        int chosen;
        Cell cursor;
        const char* keyboard;
    } cases[] = {
        {"Tab, another item highlighted",
         goTabs,
         "贷",
         1,
         Qt::Key_Tab,
         none,
         "借或贷",
         1,
         {3, 1},
         "grid"},
        {"Tab through, the item kept", goTabs, "贷", 0, Qt::Key_Tab, none, "贷", 0, {3, 1}, "grid"},
        {"Shift+Tab",
         goTabs,
         "贷",
         1,
         Qt::Key_Backtab,
         Qt::ShiftModifier,
         "借或贷",
         1,
         {1, 1},
         "grid"},
        {"Ctrl+Tab",
         goTabs,
         "贷",
         1,
         Qt::Key_Tab,
         Qt::ControlModifier,
         "借或贷",
         1,
         {2, 1},
         "edtAfter"},
        {"Tab, the grid leaving Tab to the window",
         0,
         "贷",
         1,
         Qt::Key_Tab,
         none,
         "借或贷",
         1,
         {2, 1},
         "edtAfter"},
        {"Tab through an empty cell", goTabs, "", 0, Qt::Key_Tab, none, "", 0, {3, 1}, "grid"},
        {"Shift+Tab through an empty cell",
         goTabs,
         "",
         0,
         Qt::Key_Backtab,
         Qt::ShiftModifier,
         "",
         0,
         {1, 1},
         "grid"},
        {"Ctrl+Tab through an empty cell",
         goTabs,
         "",
         0,
         Qt::Key_Tab,
         Qt::ControlModifier,
         "",
         0,
         {2, 1},
         "edtAfter"},
        {"Ctrl+Shift+Tab through an empty cell",
         goTabs,
         "",
         0,
         Qt::Key_Backtab,
         Qt::ControlModifier | Qt::ShiftModifier,
         "",
         0,
         {2, 1},
         "edtAfter"},
        {"Tab through an empty cell, the grid leaving Tab to the window",
         0,
         "",
         0,
         Qt::Key_Tab,
         none,
         "",
         0,
         {2, 1},
         "edtAfter"},
        {"the first Down over an empty cell, then Tab",
         goTabs,
         "",
         1,
         Qt::Key_Tab,
         none,
         "借",
         1,
         {3, 1},
         "grid"},
        {"two Downs over an empty cell, then Shift+Tab",
         goTabs,
         "",
         2,
         Qt::Key_Backtab,
         Qt::ShiftModifier,
         "贷",
         1,
         {1, 1},
         "grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->setOptions(kDefaultGridOptions | c.options);
        grid->setCell(2, 1, c.before);
        grid->setFocus();
        grid->setCurrent(1, 1);
        ASSERT_TRUE(showActive(*window));
        KeyThroughTheWindow(window.get(), Qt::Key_Right);
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->view()->isVisible(); }, 3000));
        chosen = 0;
        for (int i = 0; i < c.downs; ++i) KeyThroughTheWindow(window.get(), Qt::Key_Down);
        KeyThroughTheWindow(window.get(), c.key, c.modifiers);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(grid->cell(2, 1), c.cell);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(Cell(grid->col(), grid->row()), c.cursor);
        EXPECT_EQ(KeyboardAt(), std::string(c.keyboard) == "grid" ? "StringGrid1" : c.keyboard);
    }
}

// A list dropped over an empty cell with nothing highlighted: Enter, F4 and Alt+Up close it
// choosing nothing (the toolkit chose the first row it had made current unseen); an item the
// pointer highlights, or one a key highlights, is what they choose.
TEST_F(GridTest, AListDroppedOverAnEmptyCellChoosesOnlyAnItemTheUserHighlighted) {
    QComboBox* list = directionsOverColumn2();
    QObject::connect(list, &QComboBox::activated, list, [&](int i) {
        list->hide();
        grid->setCell(2, 1, list->itemText(i).toStdString());
        grid->setFocus();
    });
    const auto hover = [list](int row) {
        QAbstractItemView* view = list->view();
        QTest::mouseMove(view->viewport(), view->visualRect(view->model()->index(row, 0)).center());
    };
    const struct {
        const char* what;
        std::function<void()> highlight;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string cell;
    } cases[] = {
        {"Enter", [] {}, Qt::Key_Return, {}, ""},
        {"F4", [] {}, Qt::Key_F4, {}, ""},
        {"Alt+Up", [] {}, Qt::Key_Up, Qt::AltModifier, ""},
        {"Enter on the item the pointer highlights",
         [&] { hover(2); },
         Qt::Key_Return,
         {},
         "借或贷"},
        {"Enter after Up",
         [&] { KeyThroughTheWindow(window.get(), Qt::Key_Up); },
         Qt::Key_Return,
         {},
         "借"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grid->setCell(2, 1, "");
        grid->setFocus();
        grid->setCurrent(1, 1);
        ASSERT_TRUE(showActive(*window));
        KeyThroughTheWindow(window.get(), Qt::Key_Right);
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->view()->isVisible(); }, 3000));
        c.highlight();
        KeyThroughTheWindow(window.get(), c.key, c.modifiers);
        EXPECT_FALSE(list->view()->isVisible());
        EXPECT_EQ(grid->cell(2, 1), c.cell);
        if (list->isVisible()) {
            // Left as a user leaves it, so the next case starts from the grid.
            KeyThroughTheWindow(window.get(), Qt::Key_Escape);
            list->hide();
        }
    }
}

// The cursor's row hidden while the keyboard is elsewhere (a search showing only what matches):
// Tab into the grid brings the cursor to the nearest row shown below it that the window lets it
// onto (above it where none is below), without a click the window would hear of, and a digit typed
// lands there. A cursor on a row shown
// stays where it is.
TEST_F(GridTest, TheKeyboardComingInBringsACursorOnAHiddenRowToTheNearestRowShown) {
    auto* before = kit::edit(window.get(), "edtBefore", 0);
    static_cast<QBoxLayout*>(window->layout())->insertWidget(0, before);
    grid->setOptions(kDefaultGridOptions | goEditing | goAlwaysShowEditor);
    struct Case {
        const char* what;
        std::vector<int> hidden;
        Cell cursor, after;
    } cases[] = {
        {"hidden, a row shown below", {1}, {2, 1}, {2, 2}},
        {"hidden, the row below refused", {2}, {2, 2}, {2, 1}},
        {"hidden, none shown below", {3}, {2, 3}, {2, 2}},
        {"shown", {2}, {2, 1}, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int r = 1; r < 4; ++r) {
            grid->setRowHeight(r, grid->defaultRowHeight());
            grid->setCell(2, r, "");
        }
        grid->onSelectCell = nullptr;
        grid->setFocus();
        ASSERT_TRUE(grid->setCurrent(c.cursor.first, c.cursor.second));
        grid->onSelectCell = [](int, int row, bool& can) { can = row != 3; };
        before->setFocus();
        for (int r : c.hidden) grid->setRowHeight(r, 0);
        ASSERT_TRUE(showActive(*window));
        int clicks = 0;
        grid->onClick = [&clicks] { ++clicks; };
        KeyThroughTheWindow(window.get(), Qt::Key_Tab);
        grid->onClick = nullptr;
        ASSERT_TRUE(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(Cell(grid->col(), grid->row()), c.after);
        EXPECT_EQ(clicks, 0) << "the keyboard coming in is no click";
        TypeThroughTheWindow(window.get(), QStringLiteral("7"));
        EXPECT_EQ(grid->cell(c.after.first, c.after.second), "7");
    }
}

// The cursor's row hidden while the keyboard is elsewhere, and the grid scrolled up away from it
// and from the nearest row shown below it: a click on a cell shown puts the cursor on that cell and
// a digit typed lands there. Brought into sight as the click brings the keyboard in, the cursor
// scrolled the grid under the pointer and the press chose another cell. A click on a cell the
// window refuses chooses none: the cursor comes into sight as a key would bring it.
TEST_F(GridTest, AClickWhileTheCursorsRowIsHiddenPutsTheCursorOnTheCellClicked) {
    auto* before = kit::edit(window.get(), "edtBefore", 0);
    static_cast<QBoxLayout*>(window->layout())->insertWidget(0, before);
    grid->setOptions(kDefaultGridOptions | goEditing | goAlwaysShowEditor);
    grid->setRowCount(60);
    const struct {
        const char* what;
        Cell clicked, after;
    } cases[] = {
        {"a cell shown", {2, 3}, {2, 3}},
        {"a cell refused", {1, 3}, {2, 31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int r = 1; r < grid->rowCount(); ++r) {
            grid->setRowHeight(r, grid->defaultRowHeight());
            grid->setCell(2, r, "");
        }
        grid->onSelectCell = nullptr;
        grid->setFocus();
        ASSERT_TRUE(grid->setCurrent(2, 30));
        before->setFocus();
        grid->setRowHeight(30, 0);
        grid->onSelectCell = [](int col, int, bool& can) { can = col != 1; };
        grid->setTopRow(1);
        ASSERT_TRUE(showActive(*window));
        ASSERT_TRUE(grid->cellRect(2, 31).isEmpty()) << "the row below the cursor's is in sight";
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(c.clicked.first, 3));
        QApplication::processEvents();  // the user's next step comes once the click is handled
        EXPECT_EQ(Cell(grid->col(), grid->row()), c.after);
        TypeThroughTheWindow(window.get(), QStringLiteral("7"));
        EXPECT_EQ(grid->cell(c.after.first, c.after.second), "7");
    }
    grid->onSelectCell = nullptr;
}

TEST_F(GridTest, AGridItsWindowDrawsStillShowsItsCurrentCellWhileItHasTheKeyboard) {
    grid->setDefaultDrawing(false);
    grid->onDrawCell = [](QPainter& canvas, int, int, const QRect& rect, GridDrawState) {
        canvas.fillRect(rect, Qt::white);
    };
    auto* other = kit::edit(window.get(), "edtOther", 0);
    window->layout()->addWidget(other);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(2, 2));
    // Dark dots along the edge of the current cell, and on no other.
    auto darkDotsOnEdge = [&](int col, int row) {
        const QImage shot = grid->viewport()->grab().toImage();
        const QRect r = grid->cellRect(col, row);
        int dark = 0;
        for (int y = r.top() + 1; y < r.bottom(); ++y) dark += qGray(shot.pixel(r.left(), y)) < 128;
        return dark;
    };
    EXPECT_GT(darkDotsOnEdge(2, 2), 2);
    EXPECT_EQ(darkDotsOnEdge(3, 2), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(darkDotsOnEdge(2, 2), 0);
    EXPECT_GT(darkDotsOnEdge(3, 2), 2);
    other->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(darkDotsOnEdge(3, 2), 0);
}

TEST_F(GridTest, OnlyCellsOnScreenAreDrawnWithTheirStates) {
    grid->setRowCount(10001);
    grid->setCurrent(2, 3);
    int calls = 0;
    GridDrawState currentState = 0, headerState = 0;
    grid->onDrawCell = [&](QPainter&, int c, int r, const QRect&, GridDrawState st) {
        ++calls;
        if (c == 2 && r == 3) currentState = st;
        if (c == 2 && r == 0) headerState = st;
    };
    grid->viewport()->repaint();
    EXPECT_GT(calls, 0);
    EXPECT_LT(calls, 6 * 40);  // only what fits in 600 x 400
    EXPECT_TRUE(headerState & gdFixed);
    EXPECT_TRUE(currentState & gdFocused);
    EXPECT_FALSE(currentState & gdSelected);
    grid->setOptions(grid->options() | goDrawFocusSelected);
    grid->viewport()->repaint();
    EXPECT_TRUE(currentState & gdSelected);
}

TEST_F(GridTest, EnterAndExitOnceForGridAndEditorTogetherAndTabRules) {
    auto* other = new QLineEdit(window.get());
    window->layout()->addWidget(other);
    other->setFocus();
    QApplication::processEvents();
    int enters = 0, exits = 0;
    grid->onEnter = [&] { ++enters; };
    grid->onExit = [&] { ++exits; };
    grid->setOptions(grid->options() | goEditing | goAlwaysShowEditor | goTabs);
    grid->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(grid->editorMode());  // the editor took the focus inside the grid
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    key(VK_TAB);  // with Tab among the grid's keys it moves to the next cell
    EXPECT_EQ(grid->col(), 2);
    grid->setOptions(grid->options() & ~unsigned(goTabs));
    key(VK_TAB);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(enters, 1);
}

// A window whose search takes the grid's typing away (editing off while it has the keyboard) and
// whose click step gives it back asks the grid to run the click step as the keyboard comes in:
// after the Enter step, by Tab from the search and by Shift+Tab from the button after the grid, so
// that a figure typed next lands in the cursor's cell. The window made the active one again, the
// keyboard still in the grid, runs neither step. Unasked, the keyboard comes back by Tab to a
// grid that types nothing.
TEST_F(GridTest, TheKeyboardComingInRunsTheClickStepWhereTheWindowAsksForIt) {
    auto* search = kit::edit(window.get(), "edtSearch", 0);
    auto* save = kit::button(window.get(), "btnSave", QStringLiteral("保存"));
    auto* layout = static_cast<QVBoxLayout*>(window->layout());
    layout->insertWidget(0, search);
    layout->addWidget(save);
    const GridOptions entry = kDefaultGridOptions | goEditing | goAlwaysShowEditor;
    kit::onFocusIn(search,
                   [&] { grid->setOptions(entry & ~unsigned(goEditing | goAlwaysShowEditor)); });
    std::vector<std::string> steps;
    grid->onEnter = [&] { steps.push_back("enter"); };
    grid->onClick = [&] {
        steps.push_back("click");
        grid->setOptions(entry);
    };
    QWidget other;
    const struct {
        const char* what;
        bool asks;
        std::function<void()> in;
        std::vector<std::string> steps;
        bool typed;
    } cases[] = {
        {"Tab from the search",
         true,
         [&] {
             search->setFocus();
             KeyThroughTheWindow(window.get(), Qt::Key_Tab);
         },
         {"enter", "click"},
         true},
        {"Shift+Tab from 保存 after the search",
         true,
         [&] {
             search->setFocus();
             save->setFocus();
             KeyThroughTheWindow(window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
         },
         {"enter", "click"},
         true},
        {"the window made the active one again",
         true,
         [&] {
             ASSERT_TRUE(showActive(other));
             ASSERT_TRUE(showActive(*window));
         },
         {},
         true},
        {"Tab from the search, unasked",
         false,
         [&] {
             search->setFocus();
             KeyThroughTheWindow(window.get(), Qt::Key_Tab);
         },
         {"enter"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grid->setEnterRunsClick(c.asks);
        grid->setOptions(entry);
        grid->setCell(2, 1, "5000");
        grid->setCurrent(2, 1);
        grid->setFocus();
        QApplication::processEvents();
        steps.clear();
        c.in();
        if (HasFatalFailure()) return;
        EXPECT_EQ(steps, c.steps);
        ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == grid);
        TypeThroughTheWindow(window.get(), QStringLiteral("7"));
        const QString shown = grid->editorMode() ? grid->editor()->text() : grid->cellText(2, 1);
        EXPECT_EQ(shown, c.typed ? QStringLiteral("7") : QStringLiteral("5000"));
    }
}

TEST_F(GridTest, RightClickLeavesTheCellAndHeaderEdgesResizeColumns) {
    grid->setOptions(grid->options() | goColSizing);
    grid->setCurrent(1, 1);
    Qt::MouseButton seen = Qt::NoButton;
    int sx = -1;
    grid->onMouseDown = [&](Qt::MouseButton b, ShiftState, int x, int) {
        seen = b;
        sx = x;
    };
    const QPoint p = centre(3, 2);
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, p);
    EXPECT_EQ(seen, Qt::RightButton);
    EXPECT_EQ(sx, p.x());
    EXPECT_EQ(grid->col(), 1);
    int c, r;
    ASSERT_TRUE(grid->mouseToCell(p, c, r));
    EXPECT_EQ(std::make_pair(c, r), std::make_pair(3, 2));

    const QRect h = grid->cellRect(2, 0);
    const QPoint edge(h.right() + 1, h.center().y());
    sendMouse(QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, edge + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, edge + QPoint(30, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(grid->colWidth(2), 94);
}

// ---------------------------------------------------------------- pastes

namespace {

// A cell filter of whole numbers as the windows write them: digits pass ("0" with a
// hint), a thousands separator is left out without a word, a letter is refused with a
// message, and keys below 32 (Ctrl+V among them) are the editor's. Like the windows, it
// marks its row in column 5 on every key, refused ones too.
void digitsFilter(TStringGrid* grid, char32_t& key) {
    grid->setCell(5, grid->row(), "*");
    if (key < 32) return;
    if (key == '0') ShowMsg("零也算一位");
    if (key >= '0' && key <= '9') return;
    if (key >= 'a' && key <= 'z') ShowMsg("只能录入数字");
    key = 0;
}

class GridPasteTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        grid->setOptions(grid->options() | goEditing | goAlwaysShowEditor);
        grid->onSetEditText = [this](int c, int r, const QString& v) {
            told.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v.toStdString());
        };
    }
    // The cell (2, 1) holding Text, its row unmarked, the editor open on it with all of it
    // selected, nothing told or shown yet.
    void startAt(const std::string& text) {
        grid->setCell(2, 1, text);
        grid->setCell(5, 1, "");
        ASSERT_TRUE(grid->setCurrent(2, 1));
        ASSERT_TRUE(grid->editorMode());
        grid->editor()->selectAll();
        told.clear();
        rec.shown.clear();
    }
    std::vector<std::string> said() const {
        std::vector<std::string> out;
        for (const auto& s : rec.shown) out.push_back(s.text);
        return out;
    }

    RecordingSink rec;
    ScopedMessageSink scope{rec};
    std::vector<std::string> told;
};

// Every way a text gets into the editor without being typed: the operator's routes and
// code working on the editor directly, as a test or a menu item does.
struct Way {
    const char* name;
    std::function<void(QLineEdit*, const QString&)> paste;
    bool landsAfterText;  // a drop, at the end of the text; the others replace the selection
    bool typesAKey;       // Ctrl+V, whose own character the filter sees (and marks) first
};
std::vector<Way> pasteWays() {
    std::vector<Way> ways;
    for (auto [route, name] : {std::pair{PasteRoute::Menu, "menu"},
                               {PasteRoute::CtrlV, "Ctrl+V"},
                               {PasteRoute::ShiftInsert, "Shift+Insert"},
                               {PasteRoute::Drop, "drop"}})
        ways.push_back({name, [route](QLineEdit* e, const QString& t) { pasteText(e, t, route); },
                        route == PasteRoute::Drop, route == PasteRoute::CtrlV});
    ways.push_back({"paste() from code",
                    [](QLineEdit* e, const QString& t) {
                        QGuiApplication::clipboard()->setText(t);
                        e->paste();
                    },
                    false, false});
    ways.push_back(
        {"insert() from code", [](QLineEdit* e, const QString& t) { e->insert(t); }, false, false});
    return ways;
}

}  // namespace

TEST_F(GridPasteTest, EveryWayOfPastingIsTypedThroughTheKeyFilter) {
    grid->onKeyPress = [this](char32_t& k) { digitsFilter(grid, k); };
    struct Case {
        const char* pasted;
        const char* typed;  // what typing it leaves; empty: refused, the cell keeps "9"
        std::vector<std::string> said;
    } cases[] = {
        {"1,234", "1234", {}},                        // the separator left out
        {"12\r\n34", "12", {}},                       // one line only
        {"120300", "120300", {"零也算一位"}},         // a hint once, not per "0"
        {"12a3b", "", {"只能录入数字"}},              // refused whole, said once
        {"10a", "", {"零也算一位", "只能录入数字"}},  // what was said on the way stays
        {",,", "9", {}},                              // nothing kept: nothing changes
    };
    for (const Way& way : pasteWays())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + " " + c.pasted);
            startAt("9");
            way.paste(grid->editor(), QString::fromUtf8(c.pasted));
            const std::string typed = c.typed;
            const bool refused = typed.empty();
            const bool changed = !refused && typed != "9";
            const std::string cell = !changed ? "9" : way.landsAfterText ? "9" + typed : typed;
            EXPECT_EQ(grid->cell(2, 1), cell);
            EXPECT_EQ(grid->editor()->text().toStdString(), cell);
            EXPECT_EQ(said(), c.said);
            // Told once of a change, as typing tells; a refused paste leaves the row's
            // mark as it found it (Ctrl+V's own character has marked it, as a key).
            EXPECT_EQ(told, changed ? std::vector<std::string>{"2,1=" + cell}
                                    : std::vector<std::string>{});
            EXPECT_EQ(grid->cell(5, 1), refused && !way.typesAKey ? "" : "*");
            EXPECT_TRUE(grid->editorMode());
        }
}

TEST_F(GridPasteTest, TheFilterSeesTheCaretAndSelectionTypingWouldLeave) {
    grid->onKeyPress = [this](char32_t& k) { amountFilter(grid, k); };
    struct Case {
        PasteRoute route;
        const char* pasted;
        const char* cell;
    } cases[] = {
        // Over the selected "9": a sign at the start, two decimals.
        {PasteRoute::ShiftInsert, "-1,234.567", "-1234.56"},
        {PasteRoute::Menu, "-1,234.567", "-1234.56"},
        // Dropped after "9": no sign in the middle.
        {PasteRoute::Drop, "-1.5", "91.5"},
        // The filter swallows Ctrl+V's character (22): the key pastes nothing, as in typing.
        {PasteRoute::CtrlV, "1", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        startAt("9");
        pasteText(grid->editor(), QString::fromLatin1(c.pasted), c.route);
        EXPECT_EQ(grid->cell(2, 1), c.cell);
    }
    // A key-down handler that keeps Shift+Insert for itself stops its paste too.
    grid->onKeyDown = [](int& k, ShiftState) {
        if (k == VK_INSERT) k = 0;
    };
    startAt("9");
    pasteText(grid->editor(), QStringLiteral("1"), PasteRoute::ShiftInsert);
    EXPECT_EQ(grid->cell(2, 1), "9");
}

TEST_F(GridPasteTest, AGridWithoutKeyFilterTakesThePasteWhole) {
    startAt("9");
    pasteText(grid->editor(), QStringLiteral("甲 乙,丙\n第二行"), PasteRoute::Menu);
    EXPECT_EQ(grid->cell(2, 1), "甲 乙,丙");
    EXPECT_EQ(told, (std::vector<std::string>{"2,1=甲 乙,丙"}));
}

TEST_F(GridPasteTest, ACutOrDeleteNoKeyMadeIsTheDeleteKeys) {
    bool refuse = false;
    grid->onKeyDown = [&](int& k, ShiftState) {
        if (k == VK_DELETE && refuse) {
            ShowMsg("本行不能修改");
            k = VK_RETURN;
        }
    };
    struct Case {
        const char* name;
        std::function<void(QLineEdit*)> remove;
    } ways[] = {{"cut", [](QLineEdit* e) { e->cut(); }}, {"del", [](QLineEdit* e) { e->del(); }}};
    for (const Case& w : ways)
        for (bool refused : {true, false}) {
            SCOPED_TRACE(std::string(w.name) + (refused ? " refused" : " allowed"));
            refuse = refused;
            startAt("70");
            w.remove(grid->editor());
            EXPECT_EQ(grid->cell(2, 1), refused ? "70" : "");
            EXPECT_EQ(grid->editor()->text(), refused ? QStringLiteral("70") : QString());
            EXPECT_EQ(said(), refused ? std::vector<std::string>{"本行不能修改"}
                                      : std::vector<std::string>{});
            EXPECT_EQ(told,
                      refused ? std::vector<std::string>{} : std::vector<std::string>{"2,1="});
        }
}

TEST_F(GridPasteTest, ComposedTextIsTypedOneCharacterAfterAnother) {
    // Three characters at most, counted in the editor as it stands: a composed word sees
    // each of its characters before the next.
    std::vector<std::string> seen;
    grid->onKeyPress = [&](char32_t& k) {
        const QString now = grid->editor()->text();
        seen.push_back(now.toStdString());
        if (k == U'错') {  // refused with a word, and only that character
            ShowMsg("不收这个字");
            k = 0;
        } else if (now.size() - grid->editor()->selectedText().size() >= 3) {
            k = 0;
        }
    };
    startAt("");
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("一错二三四"));
    QApplication::sendEvent(grid->editor(), &composed);
    EXPECT_EQ(grid->cell(2, 1), "一二三");
    EXPECT_EQ(seen, (std::vector<std::string>{"", "一", "一", "一二", "一二三"}));
    EXPECT_EQ(said(), (std::vector<std::string>{"不收这个字"}));
    EXPECT_EQ(told, (std::vector<std::string>{"2,1=一二三"}));
}

// Ctrl+A in a cell being typed in selects its text, as in every field, whatever the cell's filter
// takes: the next digit replaces the figure (an amount filter swallowed Ctrl+A's character, and
// "55", Ctrl+A, "7" gave "557"). A key-down handler that keeps the key for itself keeps it.
TEST_F(GridTest, CtrlASelectsTheTextOfTheCellBeingTypedInWhateverItsFilterTakes) {
    grid->setOptions(grid->options() | goEditing);
    const struct {
        const char* what;
        std::function<void(char32_t&)> filter;
        bool keptByKeyDown;
        std::string cell;
    } cases[] = {
        {"no filter", nullptr, false, "7"},
        {"an amount filter", [this](char32_t& k) { amountFilter(grid, k); }, false, "7"},
        {"a key-down handler keeping Ctrl+A", [this](char32_t& k) { amountFilter(grid, k); }, true,
         "557"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grid->onKeyPress = c.filter;
        grid->onKeyDown = [&c](int& k, ShiftState shift) {
            if (c.keptByKeyDown && k == 'A' && (shift & ssCtrl)) k = 0;
        };
        grid->setCell(2, 1, "");
        ASSERT_TRUE(grid->setCurrent(2, 1));
        ASSERT_TRUE(showActive(*window));
        TypeThroughTheWindow(window.get(), QStringLiteral("55"));
        ASSERT_TRUE(grid->editorMode());
        KeyThroughTheWindow(window.get(), Qt::Key_A, Qt::ControlModifier);
        TypeThroughTheWindow(window.get(), QStringLiteral("7"));
        EXPECT_EQ(grid->cell(2, 1), c.cell);
        KeyThroughTheWindow(window.get(), Qt::Key_Escape);
        grid->onKeyDown = nullptr;
    }
    grid->onKeyPress = nullptr;
}

// A grid scrolled sideways to its last column, then Home: the list the window lays over the first
// column's cell as the cursor comes onto it lies over that cell, on show, and drops under it. It
// was laid from where the cell stood before the grid scrolled back, off the screen: hidden, its
// drop-down stood at the screen's corner, and the keys typed into it still wrote its item.
TEST_F(GridTest, AListLaidAsTheCursorComesBackFromAColumnScrolledAwayLiesOverItsCell) {
    for (int c = 1; c < 6; ++c) grid->setColWidth(c, 220);
    grid->setOptions(grid->options() | goEditing);
    auto* list = new QComboBox(grid->viewport());
    list->setObjectName(QStringLiteral("cmbFX"));
    list->addItems({QStringLiteral("借"), QStringLiteral("贷")});
    list->hide();
    ASSERT_TRUE(grid->setCurrent(2, 1));
    grid->onSelectCell = [this, list](int c, int r, bool&) {
        if (c != 1) return;
        grid->placeOverCell(list, c, r, true);
        list->setCurrentIndex(list->findText(grid->cellText(c, r)));
        list->setFocus();
        list->showPopup();
    };
    ASSERT_TRUE(showActive(*window));
    grid->setFocus();
    KeyThroughTheWindow(window.get(), Qt::Key_End);
    ASSERT_EQ(grid->col(), 5);
    ASSERT_GT(grid->leftCol(), 1) << "the grid scrolled sideways";
    KeyThroughTheWindow(window.get(), Qt::Key_Home);
    ASSERT_EQ(grid->col(), 1);
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->view()->isVisible(); }));
    EXPECT_TRUE(list->isVisible());
    const QRect cell = grid->cellRect(1, 1);
    EXPECT_FALSE(cell.isEmpty());
    EXPECT_EQ(list->geometry().topLeft(), cell.topLeft());
    const QRect dropped = list->view()->window()->geometry();
    const QPoint under = list->mapToGlobal(QPoint(0, 0));
    EXPECT_LE(std::abs(dropped.left() - under.x()), 4) << "the drop-down stands under the list";
    EXPECT_GE(dropped.top(), under.y());
    KeyThroughTheWindow(window.get(), Qt::Key_Escape);
}

// A list that is not on show (hidden by its window, its cell scrolled away) drops nothing when its
// window asks it to: a drop-down would stand away from it and take the keys. The keys go where the
// keyboard is.
TEST_F(GridTest, AListNotOnShowDropsNothingAndTakesNoKey) {
    int chosen = 0;
    QComboBox* list = directionsNotOnShow(chosen);
    list->showPopup();
    QTest::qWait(50);
    EXPECT_FALSE(list->view()->isVisible());
    // The window is the active one again, as the desktop leaves it (offscreen, a drop-down shown
    // and hidden at once leaves none active).
    ASSERT_TRUE(showActive(*window));
    EXPECT_EQ(QApplication::focusWidget(), grid) << "the keyboard is where it was";
    KeyThroughTheWindow(window.get(), Qt::Key_Down);
    KeyThroughTheWindow(window.get(), Qt::Key_Return);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(grid->row(), 2) << "Down moved the grid's cursor";
}

// A key typed ahead, come before the drop-down of a list not on show is closed, goes where the
// keyboard is too: Enter with nothing highlighted takes nothing, though the toolkit offers it to
// the drop-down as a shortcut first.
TEST_F(GridTest, AKeyTypedBeforeAListNotOnShowClosesTakesNothing) {
    int chosen = 0;
    QComboBox* list = directionsNotOnShow(chosen);
    list->showPopup();
    KeyThroughTheWindow(window.get(), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_FALSE(list->view()->isVisible());
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(list->currentIndex(), -1);
    ASSERT_TRUE(showActive(*window));
    QWidget* keyboard = QApplication::focusWidget();
    EXPECT_TRUE(keyboard == grid || grid->isAncestorOf(keyboard))
        << "the keyboard is in the grid, where it was: " << KeyboardAt();
}

// Esc in a list dropped over a cell closes its drop-down taking nothing: an item highlighted
// there (by Down, or by the pointer resting on it) is no choice. The window hears of none, the
// list still shows the item chosen before (or none), and the cell keeps what it held, also once
// the list is left for the grid. The same for a list the window lays over the cell as the
// cursor reaches it, and for one the grid drops over a cell itself. Keys come through the
// window, so Qt hands them to the drop-down first.
TEST_F(GridTest, EscInAListDroppedOverACellTakesNothingAndTheCellKeepsWhatItHeld) {
    const auto hover = [](QComboBox* list, int item) {
        QAbstractItemView* view = list->view();
        QTest::mouseMove(view->viewport(),
                         view->visualRect(view->model()->index(item, 0)).center());
    };
    const auto down = [this](QComboBox*) { KeyThroughTheWindow(window.get(), Qt::Key_Down); };
    const struct {
        const char* what;
        std::string before;  // the cell's text as the list drops over it
        std::function<void(QComboBox*)> highlight;
    } cases[] = {
        {"Down over 贷", "贷", down},
        {"the pointer on 借或贷 over 贷", "贷", [&](QComboBox* l) { hover(l, 2); }},
        {"the first Down over an empty cell", "", down},
        {"the pointer on 借 over an empty cell", "", [&](QComboBox* l) { hover(l, 0); }},
    };

    int chosen = 0;
    QComboBox* list = directionsWrittenAsLeft(chosen);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("laid by the window, ") + c.what);
        grid->setCell(2, 1, c.before);
        grid->setFocus();
        grid->setCurrent(1, 1);
        ASSERT_TRUE(showActive(*window));
        KeyThroughTheWindow(window.get(), Qt::Key_Right);
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->view()->isVisible(); }, 3000));
        chosen = 0;
        c.highlight(list);
        KeyThroughTheWindow(window.get(), Qt::Key_Escape);
        EXPECT_FALSE(list->view()->isVisible());
        EXPECT_EQ(chosen, 0);
        EXPECT_EQ(list->currentText().toStdString(), c.before);
        EXPECT_EQ(grid->cell(2, 1), c.before);
        // Left for the grid as a user leaves it, by Esc again: its leaving step writes the item
        // it shows.
        KeyThroughTheWindow(window.get(), Qt::Key_Escape);
        EXPECT_EQ(KeyboardAt(), "StringGrid1");
        EXPECT_EQ(grid->cell(2, 1), c.before);
        EXPECT_EQ(chosen, 0);
    }

    grid->onSelectCell = nullptr;
    std::vector<std::string> heard;
    grid->onSetEditText = [&heard](int col, int row, const QString& text) {
        heard.push_back(std::to_string(col) + "," + std::to_string(row) + "=" + text.toStdString());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("dropped by the grid, ") + c.what);
        grid->setCell(3, 1, c.before);
        grid->setFocus();
        grid->setCurrent(3, 1);
        ASSERT_TRUE(showActive(*window));
        heard.clear();
        QComboBox* combo = grid->dropComboOverCell(
            3, 1, {QStringLiteral("借"), QStringLiteral("贷"), QStringLiteral("借或贷")});
        ASSERT_EQ(KeyboardAt(), "CellCombo");
        KeyThroughTheWindow(window.get(), Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([combo] { return combo->view()->isVisible(); }, 3000));
        c.highlight(combo);
        KeyThroughTheWindow(window.get(), Qt::Key_Escape);
        EXPECT_FALSE(combo->view()->isVisible());
        EXPECT_EQ(combo->currentText().toStdString(), c.before);
        EXPECT_EQ(grid->cell(3, 1), c.before);
        EXPECT_EQ(heard, std::vector<std::string>{});
        combo->hide();
    }
}
