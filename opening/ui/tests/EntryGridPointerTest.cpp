// 录入初始余额 and 录入辅助科目的初始余额 under the user's mouse and keys: each click puts the
// cursor on the cell clicked, a press slid over another cell puts it, and the next figure typed,
// on the cell let go on, and the keyboard passes through no other control of the window on the
// way (where it would run that control's Enter and Exit steps). After a click into 查找, which
// takes the grid's typing away, the grid's click step gives it back on the cell let go on; Tab
// from 查找 gives it back as well, and a figure typed over a stored one replaces it; where the
// search hid the cursor's row, on the first figure of the row sought (the code or name typed, else
// the first row the search shows), while a click keeps the cell it chose. Enter ends each figure,
// also where it moves nowhere. A key that types nothing leaves its row unchanged for 保存. What is
// saved is read back from the set's file.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <functional>
#include <string>
#include <vector>

#include "OpeningWindowFixture.h"
#include "opening/AuxBalances.h"
#include "opening/OpeningGrid.h"
#include "opening/ui/EntryKit.h"
#include "opening/ui/MyJcYe3.h"
#include "opening/ui/MyJcYe3_fz.h"
#include "testsupport/TemplateChart.h"
#include "testsupport/ui/GridUnderThePointer.h"

namespace {

class EntryGridsUnderThePointer : public OpeningWindowTest {};

// A window of the case, its grid, 查找 and 保存: what the gestures work on.
struct Shown {
    QWidget* window;
    vcl::TStringGrid* grid;
    QLineEdit* search;
    QPushButton* save;
};
using Gestures = std::function<void(const Shown&)>;

// 录入初始余额 shown, and the gestures run on it.
void inEntry(const Gestures& gestures) {
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    gestures({&w, w.StringGrid1, w.edtSearch, w.btnSave});
}

// 录入辅助科目的初始余额 opened by F5 on 1002 银行存款 of 录入初始余额, and the gestures run on it.
void inAux(const Gestures& gestures) {
    TfrmJcYe3 entry;
    ASSERT_TRUE(showActive(entry));
    vcl::TStringGrid* g = entry.StringGrid1;
    clickCell(g, {ocol::YearStart, OpeningRowOfCode(*g, "1002")});
    bool opened = false;
    onModal([&](QWidget* m) {
        auto* w = dynamic_cast<TfrmJcYe3_fz*>(m);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(showActive(*w));
        opened = true;
        gestures({w, w->StringGrid1, w->edtSearch, w->btnSave});
        QTest::mouseClick(w->btnClose, Qt::LeftButton);
    });
    PressKey(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_TRUE(opened);
}

// The row of an account's code in 录入初始余额, of a subject's name in the auxiliary window.
int entryRow(const vcl::TStringGrid* g, const std::string& code) {
    return OpeningRowOfCode(*g, code);
}
int subjectRow(const vcl::TStringGrid* g, const std::string& name) {
    for (int r = kFirstSubjectRow; r < g->rowCount(); ++r)
        if (g->cell(acol::Name, r) == name) return r;
    return -1;
}

}  // namespace

// A set started in March: 录入初始余额 on its chart, and 录入辅助科目的初始余额 opened by F5 on
// 1002 银行存款 (a 户头 account) with its two bank accounts. On rows A and B: a click on B's cell,
// then on A's, puts the cursor there; a press on A's cell slid over B's and let go on another of
// B's puts the cursor and the figure typed there, and the cells pressed and passed over keep what
// they held. Then a click into 查找 and a slide back into the grid: the figure typed lands on the
// cell let go on. The keyboard came to no control but 查找 on the way. 保存 stores both figures.
TEST_F(EntryGridsUnderThePointer, ClicksAndSlidPressesPutTheCursorAndTheFigureWhereTheyEnd) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    const int64_t icbc = subject(d, 1, "工行基本户");
    const int64_t ccb = subject(d, 1, "建行一般户");
    const std::string icbcId = std::to_string(icbc), ccbId = std::to_string(ccb);

    struct Case {
        const char* window;
        // Opens the window and runs the gestures on it.
        std::function<void(const Gestures&)> run;
        std::function<int(const vcl::TStringGrid*, const std::string&)> rowOf;
        std::string a, b;               // the rows' code or name
        int colA, colB;                 // clicked on row B, then on row A
        GridCell pressed, over, letGo;  // columns; rows 0 for A, 1 for B
        QString figure;
        GridCell pressed2, over2, letGo2;
        QString figure2;
        std::vector<std::string> stored;  // yeGL of March
    };
    const std::vector<Case> cases = {
        {"录入初始余额",
         inEntry,
         entryRow,
         "1001",
         "112201",
         ocol::Debits,
         ocol::YearStart,
         {ocol::YearStart, 0},
         {ocol::YearStart, 1},
         {ocol::Debits, 1},
         QStringLiteral("300"),
         {ocol::Debits, 0},
         {ocol::Credits, 0},
         {ocol::Credits, 0},
         QStringLiteral("45"),
         {"1001|0|0|0|45|-45|0|0", "112201|0|0|300|0|300|0|0"}},
        {"录入辅助科目的初始余额",
         inAux,
         subjectRow,
         "工行基本户",
         "建行一般户",
         acol::Debits,
         acol::YearStart,
         {acol::YearStart, 0},
         {acol::YearStart, 1},
         {acol::Credits, 1},
         QStringLiteral("40"),
         {acol::Credits, 1},
         {acol::Debits, 1},
         {acol::Debits, 0},
         QStringLiteral("15"),
         {"1002|" + icbcId + "|0|15|0|0|0|0", "1002|" + ccbId + "|0|0|40|0|0|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        d.exec("delete from yeGL");
        c.run([&](const Shown& s) {
            vcl::TStringGrid* g = s.grid;
            const int rows[2] = {c.rowOf(g, c.a), c.rowOf(g, c.b)};
            ASSERT_GT(rows[0], 0);
            ASSERT_GT(rows[1], 0);
            auto on = [&rows](GridCell at) { return GridCell{at.first, rows[at.second]}; };
            auto text = [g](GridCell at) { return g->cellText(at.first, at.second); };
            KeyboardPassersBy passers(g);

            for (const GridCell& at : {GridCell{c.colB, rows[1]}, GridCell{c.colA, rows[0]}}) {
                clickCell(g, at);
                EXPECT_EQ(cursorOf(g), at);
            }
            const QString pressedHeld = text(on(c.pressed)), overHeld = text(on(c.over));
            slideOverCells(g, on(c.pressed), on(c.over), on(c.letGo));
            EXPECT_FALSE(g->inMouseMode());
            EXPECT_EQ(cursorOf(g), on(c.letGo));
            TypeWhereTheKeyboardIs(s.window, c.figure);
            EXPECT_EQ(text(on(c.letGo)), c.figure);
            EXPECT_EQ(text(on(c.pressed)), pressedHeld);
            EXPECT_EQ(text(on(c.over)), overHeld);
            EXPECT_EQ(passers.seen(), std::vector<std::string>{});

            QTest::mouseClick(s.search, Qt::LeftButton);
            ASSERT_TRUE(s.search->hasFocus());
            slideOverCells(g, on(c.pressed2), on(c.over2), on(c.letGo2));
            EXPECT_EQ(cursorOf(g), on(c.letGo2));
            TypeWhereTheKeyboardIs(s.window, c.figure2);
            EXPECT_EQ(text(on(c.letGo2)), c.figure2);
            EXPECT_EQ(passers.seen(), std::vector<std::string>{"edtSearch QLineEdit"});

            rec.shown.clear();
            QTest::mouseClick(s.save, Qt::LeftButton);
            EXPECT_EQ(rec.lastText(), "保存完毕");
        });
        EXPECT_EQ(stored(d, 2024, 3), c.stored);
    }
}

// In each window a figure typed on row B, then a click into 查找, which takes the grid's typing
// and its cell editor away, and 保存: the window reloads and puts its cursor back on its first
// entry cell itself, from another column of the first row (where emptying the rows left it) or
// from that very cell. The grid takes typing there again, with the editor shown on the cell as
// the entry grid shows it, and the figure typed on B is stored.
TEST_F(EntryGridsUnderThePointer, TheCursorPutBackAfterASaveTakesTypingAgain) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    subject(d, 1, "工行基本户");
    const int64_t ccb = subject(d, 1, "建行一般户");
    const std::string entryB = "select ncJE + jfjeLJ from yeGL where kjdm = '112201'";
    const std::string auxB = "select ncJE + jfjeLJ from yeGL where fzdm1 = " + std::to_string(ccb);
    const struct {
        const char* window;
        std::function<void(const Gestures&)> run;
        int bCol;
        std::string bKey;  // the row's code or name
        std::function<int(const vcl::TStringGrid*, const std::string&)> rowOf;
        std::string bStored;  // reads back B's figure
    } cases[] = {
        {"录入初始余额, from another column", inEntry, ocol::Debits, "112201", entryRow, entryB},
        {"录入初始余额, on the same cell", inEntry, ocol::YearStart, "112201", entryRow, entryB},
        {"录入辅助科目的初始余额, from another column", inAux, acol::Debits, "建行一般户",
         subjectRow, auxB},
        {"录入辅助科目的初始余额, on the same cell", inAux, acol::YearStart, "建行一般户",
         subjectRow, auxB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        d.exec("delete from yeGL");
        c.run([&](const Shown& s) {
            vcl::TStringGrid* g = s.grid;
            const GridCell first = cursorOf(g);
            const GridCell b{c.bCol, c.rowOf(g, c.bKey)};
            ASSERT_GT(b.second, 0);
            clickCell(g, b);
            TypeWhereTheKeyboardIs(s.window, QStringLiteral("300"));
            ASSERT_EQ(g->cellText(b.first, b.second), QStringLiteral("300"));
            QTest::mouseClick(s.search, Qt::LeftButton);
            ASSERT_EQ(g->options(), SearchingGridOptions()) << "查找 takes the grid's typing away";

            rec.shown.clear();
            QTest::mouseClick(s.save, Qt::LeftButton);
            ASSERT_EQ(rec.lastText(), "保存完毕");
            EXPECT_EQ(cursorOf(g), first);
            EXPECT_EQ(g->options(), EntryGridOptions());
        });
        EXPECT_EQ(d.scalar(c.bStored).asString(), "300");
    }
}

namespace {

// 保存 by the keys: Ctrl+Tab out of the grid, Tab on to 保存 and Enter on it.
void saveByKeys(QWidget* window) {
    KeyThroughTheWindow(window, Qt::Key_Tab, Qt::ControlModifier);
    for (int i = 0; i < 30 && KeyboardAt() != "btnSave"; ++i)
        KeyThroughTheWindow(window, Qt::Key_Tab);
    ASSERT_EQ(KeyboardAt(), "btnSave");
    KeyThroughTheWindow(window, Qt::Key_Return);
}

// Tab from 查找内容 into Grid: the keyboard comes in on At (the row named by LabelCol where not).
void tabIntoGrid(QWidget* window, vcl::TStringGrid* grid, GridCell at, int labelCol) {
    KeyThroughTheWindow(window, Qt::Key_Tab);
    ASSERT_TRUE(KeyboardIn(grid)) << "Tab from 查找内容 went to " << KeyboardAt();
    EXPECT_EQ(cursorOf(grid), at) << "on " << grid->cell(labelCol, grid->row());
}

// "55" typed where the keyboard is (and Enter after it, where Enter): it stands in At, and 保存 by
// the keys says it is done.
void fiftyFiveSaved(QWidget* window, vcl::TStringGrid* grid, GridCell at, bool enter,
                    RecordingSink& rec) {
    TypeThroughTheWindow(window, QStringLiteral("55"));
    if (enter) KeyThroughTheWindow(window, Qt::Key_Return);
    EXPECT_EQ(grid->cell(at.first, at.second), "55");
    rec.shown.clear();
    ASSERT_NO_FATAL_FAILURE(saveByKeys(window));
    EXPECT_EQ(rec.lastText(), "保存完毕");
}

}  // namespace

// In each window a click into 查找内容, which takes the grid's typing away, then Tab into the grid
// (its cursor on the first entry cell, empty or showing a stored 3000), "5000" typed where the
// keyboard is and 保存 by the keys: the cell shows 5000, 保存 says it is done, and the set's file
// holds 5000 in place of what was stored.
TEST_F(EntryGridsUnderThePointer, AFigureTypedAfterTabFromSearchReplacesTheCellsAndIsStored) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    const int64_t icbc = subject(d, 1, "工行基本户");
    subject(d, 1, "建行一般户");
    const struct {
        const char* window;
        std::function<void(const Gestures&)> run;
        Opening before;
        std::string read;  // the first entry cell's year-start figure as stored
    } windows[] = {
        {"录入初始余额",
         inEntry,
         {.kjdm = "1001", .ncJE = 3000, .JE = 3000},
         "select ncJE from yeGL where kjdm = '1001'"},
        {"录入辅助科目的初始余额",
         inAux,
         {.kjdm = "1002", .fzdm1 = icbc, .kjsx = 2, .ncJE = 3000, .JE = 3000},
         "select ncJE from yeGL where fzdm1 = " + std::to_string(icbc)},
    };
    for (const auto& w : windows)
        for (const bool storedBefore : {false, true}) {
            SCOPED_TRACE(std::string(w.window) + (storedBefore ? ", over 3000" : ", empty"));
            d.exec("delete from yeGL");
            if (storedBefore) opening(d, w.before);
            w.run([&](const Shown& s) {
                vcl::TStringGrid* g = s.grid;
                const GridCell first = cursorOf(g);
                ASSERT_EQ(g->cellText(first.first, first.second),
                          storedBefore ? QStringLiteral("3000") : QString());
                QTest::mouseClick(s.search, Qt::LeftButton);
                ASSERT_TRUE(s.search->hasFocus());
                KeyThroughTheWindow(s.window, Qt::Key_Tab);
                ASSERT_TRUE(KeyboardIn(g)) << "Tab from 查找内容 went to " << KeyboardAt();
                ASSERT_EQ(cursorOf(g), first);
                TypeThroughTheWindow(s.window, QStringLiteral("5000"));
                EXPECT_EQ(g->cellText(first.first, first.second), QStringLiteral("5000"));
                rec.shown.clear();
                ASSERT_NO_FATAL_FAILURE(saveByKeys(s.window));
                EXPECT_EQ(rec.lastText(), "保存完毕");
                EXPECT_EQ(g->cellText(first.first, first.second), QStringLiteral("5000"));
            });
            EXPECT_EQ(d.scalar(w.read).asString(), "5000");
        }
}

// A key the grid hears but the cell does not take ("." before any digit, which the amount's filter
// drops without a word) changes nothing: 保存 then has nothing to store and says so, rather than
// that it is done.
TEST_F(EntryGridsUnderThePointer, AKeyThatTypesNothingLeavesNothingForTheSave) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    subject(d, 1, "工行基本户");
    const struct {
        const char* window;
        std::function<void(const Gestures&)> run;
    } windows[] = {{"录入初始余额", inEntry}, {"录入辅助科目的初始余额", inAux}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        w.run([&](const Shown& s) {
            vcl::TStringGrid* g = s.grid;
            const GridCell first = cursorOf(g);
            ASSERT_TRUE(KeyboardIn(g));
            TypeThroughTheWindow(s.window, QStringLiteral("."));
            ASSERT_EQ(g->cellText(first.first, first.second), QString());
            rec.shown.clear();
            ASSERT_NO_FATAL_FAILURE(saveByKeys(s.window));
            EXPECT_EQ(rec.lastText(), "没有修改，不必保存！");
        });
        EXPECT_EQ(stored(d, 2024, 3), std::vector<std::string>{});
    }
}

// In each window, what is searched for in 查找内容 hides the row the cursor stands on (the first
// entry row); Tab from there into the grid brings the cursor to the first row the search shows, and
// "5000" typed lands there, as the user sees, and is what 保存 stores.
TEST_F(EntryGridsUnderThePointer, AFigureTypedAfterASearchHidTheCursorsRowLandsOnARowShown) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    subject(d, 1, "工行基本户");
    const int64_t ccb = subject(d, 1, "建行一般户");
    const struct {
        const char* window;
        const char* search;
        std::function<int(const vcl::TStringGrid*)> shownRow;
        std::string read;
    } windows[] = {
        {"录入初始余额", "2001", [](const vcl::TStringGrid* g) { return entryRow(g, "2001"); },
         "select ncJE from yeGL where kjdm = '2001'"},
        {"录入辅助科目的初始余额", "建行",
         [](const vcl::TStringGrid* g) { return subjectRow(g, "建行一般户"); },
         "select ncJE from yeGL where fzdm1 = " + std::to_string(ccb)},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        d.exec("delete from yeGL");
        const auto gestures = [&](const Shown& s) {
            vcl::TStringGrid* g = s.grid;
            const GridCell first = cursorOf(g);
            QTest::mouseClick(s.search, Qt::LeftButton);
            TypeThroughTheWindow(s.window, QString::fromUtf8(w.search));
            ASSERT_FALSE(g->isRowVisible(first.second)) << "the search hides the cursor's row";
            KeyThroughTheWindow(s.window, Qt::Key_Tab);
            ASSERT_TRUE(KeyboardIn(g)) << "Tab from 查找内容 went to " << KeyboardAt();
            EXPECT_EQ(cursorOf(g), GridCell(first.first, w.shownRow(g)));
            TypeThroughTheWindow(s.window, QStringLiteral("5000"));
            EXPECT_EQ(g->cellText(first.first, w.shownRow(g)), QStringLiteral("5000"));
            rec.shown.clear();
            ASSERT_NO_FATAL_FAILURE(saveByKeys(s.window));
            EXPECT_EQ(rec.lastText(), "保存完毕");
        };
        if (std::string(w.window) == "录入初始余额")
            inEntry(gestures);
        else
            inAux(gestures);
        EXPECT_EQ(d.scalar(w.read).asString(), "5000");
    }
}

// 录入初始余额 over the chart the program ships (小企业会计准则), started in January: the cursor
// brought down onto an account's 年初余额 with the keys, an account searched for in 查找内容, Tab
// into the grid, "55" and Enter. Where the search hid the cursor's account, 55 lands on the first
// account the search shows, in sight, not on the nearest one shown below the cursor (1101002 债券
// for 1002, 1621001 for 1001 from further down, where 1001 was scrolled away); where the search
// shows the cursor's account, the cursor stays. 保存 by the keys stores 55 on that account.
TEST_F(EntryGridsUnderThePointer, AFigureTypedAfterASearchAndTabLandsOnTheFirstAccountShown) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 1});
    std::string error;
    ASSERT_GT(BookTemplateChart(d, 51, error), 0) << error;
    const struct {
        const char* cursor;  // the account the cursor is brought onto
        const char* search;
        const char* lands;  // the account the figure lands on
    } cases[] = {
        {"1101001", "1002", "1002"},
        {"1605002", "1001", "1001"},
        {"1101002", "1002", "1101002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cursor) + ", searched " + c.search);
        d.exec("delete from yeGL");
        TfrmJcYe3 w;
        ASSERT_TRUE(showActive(w));
        vcl::TStringGrid* g = w.StringGrid1;
        ASSERT_TRUE(KeyboardIn(g));
        const int from = entryRow(g, c.cursor), to = entryRow(g, c.lands);
        ASSERT_GT(from, 0);
        ASSERT_GT(to, 0);
        for (int i = 0; i < 100 && g->row() < from; ++i) KeyThroughTheWindow(&w, Qt::Key_Down);
        ASSERT_EQ(cursorOf(g), GridCell(ocol::YearStart, from));
        QTest::mouseClick(w.edtSearch, Qt::LeftButton);
        TypeThroughTheWindow(&w, QString::fromLatin1(c.search));
        ASSERT_EQ(g->isRowVisible(from), from == to);
        ASSERT_NO_FATAL_FAILURE(tabIntoGrid(&w, g, GridCell(ocol::YearStart, to), ocol::Code));
        EXPECT_FALSE(g->cellRect(ocol::YearStart, to).isEmpty()) << c.lands << " is out of sight";
        ASSERT_NO_FATAL_FAILURE(fiftyFiveSaved(&w, g, GridCell(ocol::YearStart, to), true, rec));
        EXPECT_EQ(stored(d, 2024, 1),
                  std::vector<std::string>{std::string(c.lands) + "|0|55|0|0|55|0|0"});
    }
}

// The same in 录入辅助科目的初始余额 (F5 on 1002 银行存款): its subjects in name order 工行基本户,
// 建行一般户, 农行工资户, the cursor clicked onto one, "工" searched, Tab, "55" and Enter. From
// 建行一般户, which the search hides, 55 lands on 工行基本户, the first subject shown, not on
// 农行工资户 below; 农行工资户, which the search shows, keeps the cursor. 保存 stores 55 there.
TEST_F(EntryGridsUnderThePointer, AFigureTypedAfterASearchAndTabLandsOnTheFirstSubjectShown) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 1});
    chart(d);
    const int64_t icbc = subject(d, 1, "工行基本户");
    subject(d, 1, "建行一般户");
    const int64_t abc = subject(d, 1, "农行工资户");
    const struct {
        const char* cursor;
        const char* lands;
        int64_t landsId;
    } cases[] = {{"建行一般户", "工行基本户", icbc}, {"农行工资户", "农行工资户", abc}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        d.exec("delete from yeGL");
        inAux([&](const Shown& s) {
            vcl::TStringGrid* g = s.grid;
            const int from = subjectRow(g, c.cursor), to = subjectRow(g, c.lands);
            ASSERT_GT(from, 0);
            ASSERT_GT(to, 0);
            clickCell(g, {acol::YearStart, from});
            QTest::mouseClick(s.search, Qt::LeftButton);
            TypeThroughTheWindow(s.window, QStringLiteral("工"));
            ASSERT_EQ(g->isRowVisible(from), from == to);
            ASSERT_NO_FATAL_FAILURE(
                tabIntoGrid(s.window, g, GridCell(acol::YearStart, to), acol::Name));
            ASSERT_NO_FATAL_FAILURE(
                fiftyFiveSaved(s.window, g, GridCell(acol::YearStart, to), true, rec));
        });
        EXPECT_EQ(stored(d, 2024, 1),
                  std::vector<std::string>{"1002|" + std::to_string(c.landsId) + "|55|0|0|55|0|0"});
    }
}

// 录入初始余额 over the shipped chart, started in March: Enter along 1001's row brings the cursor
// to its 月初余额, where an account's figures end; then an account is searched for in 查找内容
// (the search keeps every account whose code or name holds the text), Tab into the grid and "55".
// The search hid the cursor's account: 55 lands in 年初余额 of the account whose code was typed
// whole ("3001" shows 1403001 原料及主要材料 first), else of the first whose code begins with it
// ("300"), else of the first account shown ("银行"), in sight. 保存 by the keys stores it there,
// with the 月初余额 that follows it.
TEST_F(EntryGridsUnderThePointer,
       AFigureTypedAfterASearchAndTabLandsInTheYearStartOfTheCodeSought) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    std::string error;
    ASSERT_GT(BookTemplateChart(d, 51, error), 0) << error;
    const struct {
        const char* search;
        const char* lands;
    } cases[] = {{"3001", "3001"}, {"300", "3001"}, {"银行", "1002"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        d.exec("delete from yeGL");
        inEntry([&](const Shown& s) {
            vcl::TStringGrid* g = s.grid;
            ASSERT_TRUE(KeyboardIn(g));
            const int from = g->row(), to = entryRow(g, c.lands);
            ASSERT_GT(to, 0);
            for (int i = 0; i < 3; ++i) KeyThroughTheWindow(s.window, Qt::Key_Return);
            ASSERT_EQ(cursorOf(g), GridCell(ocol::MonthStart, from));
            QTest::mouseClick(s.search, Qt::LeftButton);
            TypeThroughTheWindow(s.window, QString::fromUtf8(c.search));
            ASSERT_FALSE(g->isRowVisible(from));
            ASSERT_NO_FATAL_FAILURE(
                tabIntoGrid(s.window, g, GridCell(ocol::YearStart, to), ocol::Code));
            EXPECT_FALSE(g->cellRect(ocol::YearStart, to).isEmpty())
                << c.lands << " is out of sight";
            ASSERT_NO_FATAL_FAILURE(
                fiftyFiveSaved(s.window, g, GridCell(ocol::YearStart, to), false, rec));
        });
        EXPECT_EQ(stored(d, 2024, 3),
                  std::vector<std::string>{std::string(c.lands) + "|0|55|0|0|55|0|0"});
    }
}

// The same in 录入辅助科目的初始余额 by name (F5 on 1002 银行存款, started in March, amounts only):
// its subjects in name order 工行基本户, 基本户, 农行工资户; the cursor clicked onto the last
// figure of one, a subject searched for, Tab, "55". 55 lands in 年初余额 of the subject whose name
// was typed whole ("基本户", which 工行基本户 holds too), else of the first whose name begins with
// it
// ("基本"), else of the first subject shown ("行", from 基本户, which it hides).
TEST_F(EntryGridsUnderThePointer,
       AFigureTypedAfterASearchAndTabLandsInTheYearStartOfTheNameSought) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    const int64_t icbc = subject(d, 1, "工行基本户");
    const int64_t basic = subject(d, 1, "基本户");
    subject(d, 1, "农行工资户");
    const struct {
        const char* cursor;
        const char* search;
        const char* lands;
        int64_t landsId;
    } cases[] = {{"农行工资户", "基本户", "基本户", basic},
                 {"农行工资户", "基本", "基本户", basic},
                 {"基本户", "行", "工行基本户", icbc}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        d.exec("delete from yeGL");
        inAux([&](const Shown& s) {
            vcl::TStringGrid* g = s.grid;
            const int from = subjectRow(g, c.cursor), to = subjectRow(g, c.lands);
            ASSERT_GT(from, 0);
            ASSERT_GT(to, 0);
            clickCell(g, {acol::MonthStart, from});
            QTest::mouseClick(s.search, Qt::LeftButton);
            TypeThroughTheWindow(s.window, QString::fromUtf8(c.search));
            ASSERT_FALSE(g->isRowVisible(from));
            ASSERT_NO_FATAL_FAILURE(
                tabIntoGrid(s.window, g, GridCell(acol::YearStart, to), acol::Name));
            ASSERT_NO_FATAL_FAILURE(
                fiftyFiveSaved(s.window, g, GridCell(acol::YearStart, to), false, rec));
        });
        EXPECT_EQ(stored(d, 2024, 3),
                  std::vector<std::string>{"1002|" + std::to_string(c.landsId) + "|55|0|0|0|0|0"});
    }
}

// Figures typed each followed by Enter after a search and Tab: Enter goes on over the rows the
// search shows (the next shown row's first figure with a January start; the next figure of the
// row, then the next shown row, otherwise), and where no row below is shown the figure stays
// entered and the next one typed takes its place, never joining it (8000 Enter 80000 gave
// "800080000" in 月初余额). Each window's cells read as typed and 保存 stores them.
TEST_F(EntryGridsUnderThePointer, EnterEndsEachFigureTypedOverASearch) {
    struct Landed {
        std::string row;  // the account's code or the subject's name
        int col;
        const char* text;
    };
    struct Case {
        const char* what;
        int beginMonth;
        bool aux;
        const char* search;
        std::vector<const char*> figures;  // each typed and followed by Enter
        std::vector<Landed> cells;
        std::vector<std::string> stored;  // yeGL of the start month; "@" for the subject's id
    };
    const std::vector<Case> cases = {
        {"录入初始余额 from January, four accounts shown",
         1,
         false,
         "3001",
         {"11", "22", "33", "44"},
         {{"3001", ocol::YearStart, "11"},
          {"5403001", ocol::YearStart, "22"},
          {"5603001", ocol::YearStart, "44"}},
         {"3001|0|11|0|0|11|0|0", "5403001|0|22|0|0|22|0|0", "5603001|0|44|0|0|44|0|0"}},
        {"录入初始余额 from March, one account shown",
         3,
         false,
         "实收资本",
         {"100000", "30000", "10000", "8000", "80000"},
         {{"3001", ocol::YearStart, "100000"},
          {"3001", ocol::Debits, "30000"},
          {"3001", ocol::Credits, "10000"},
          {"3001", ocol::MonthStart, "80000"}},
         {"3001|0|100000|30000|10000|80000|0|0"}},
        {"录入辅助科目的初始余额 from March, one subject shown",
         3,
         true,
         "农行",
         {"1000", "300", "100", "120", "1200"},
         {{"农行工资户", acol::YearStart, "1000"},
          {"农行工资户", acol::Debits, "300"},
          {"农行工资户", acol::Credits, "100"},
          {"农行工资户", acol::MonthStart, "1200"}},
         {"1002|@|1000|300|100|1200|0|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sys().exec("delete from ztGL");
        db::Database d = addSet({.mc = "甲账套", .beginMonth = c.beginMonth});
        int64_t abc = 0;
        if (c.aux) {
            chart(d);
            subject(d, 1, "工行基本户");
            abc = subject(d, 1, "农行工资户");
        } else {
            std::string error;
            ASSERT_GT(BookTemplateChart(d, 51, error), 0) << error;
        }
        const auto gestures = [&](const Shown& s) {
            vcl::TStringGrid* g = s.grid;
            QTest::mouseClick(s.search, Qt::LeftButton);
            TypeThroughTheWindow(s.window, QString::fromUtf8(c.search));
            KeyThroughTheWindow(s.window, Qt::Key_Tab);
            ASSERT_TRUE(KeyboardIn(g)) << "Tab from 查找内容 went to " << KeyboardAt();
            for (const char* figure : c.figures) {
                TypeThroughTheWindow(s.window, QString::fromLatin1(figure));
                KeyThroughTheWindow(s.window, Qt::Key_Return);
            }
            for (const Landed& l : c.cells) {
                const int row = c.aux ? subjectRow(g, l.row) : entryRow(g, l.row);
                ASSERT_GT(row, 0) << l.row;
                EXPECT_EQ(g->cell(l.col, row), l.text) << l.row << " column " << l.col;
            }
            rec.shown.clear();
            ASSERT_NO_FATAL_FAILURE(saveByKeys(s.window));
            EXPECT_EQ(rec.lastText(), "保存完毕");
        };
        if (c.aux)
            inAux(gestures);
        else
            inEntry(gestures);
        std::vector<std::string> expected;
        for (std::string row : c.stored) {
            if (const size_t at = row.find('@'); at != std::string::npos)
                row.replace(at, 1, std::to_string(abc));
            expected.push_back(row);
        }
        EXPECT_EQ(stored(d, 2024, c.beginMonth), expected);
    }
}

// 录入初始余额 over the shipped chart: "2202" searched and Tab bring the cursor onto 2202
// 应付账款; the search emptied again, the user scrolls the grid with its scroll bar to the top or
// the bottom, and "1" searched hides 2202 and shows most of the chart. A click on the 年初余额 of
// an account in sight puts the cursor there and "77" typed lands there, though the account a key
// would bring the keyboard to (1001, the first code beginning with "1") and the nearest one the
// grid shows below 2202 may be out of sight: brought there as the click brought the keyboard in,
// the cursor scrolled the grid under the pointer and the click chose another account.
TEST_F(EntryGridsUnderThePointer, AClickWhileTheSearchHidesTheCursorsRowKeepsTheCellClicked) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 1});
    std::string error;
    ASSERT_GT(BookTemplateChart(d, 51, error), 0) << error;
    for (const bool nearTheBottom : {false, true}) {
        SCOPED_TRACE(nearTheBottom ? "near the bottom" : "near the top");
        inEntry([&](const Shown& s) {
            vcl::TStringGrid* g = s.grid;
            const auto search = [&s](const QString& text) {
                QTest::mouseClick(s.search, Qt::LeftButton);
                KeyThroughTheWindow(s.window, Qt::Key_A, Qt::ControlModifier);
                if (text.isEmpty())
                    KeyThroughTheWindow(s.window, Qt::Key_Backspace);
                else
                    TypeThroughTheWindow(s.window, text);
            };
            search(QStringLiteral("2202"));
            KeyThroughTheWindow(s.window, Qt::Key_Tab);
            const int hidden = entryRow(g, "2202");
            ASSERT_EQ(cursorOf(g), GridCell(ocol::YearStart, hidden));
            search(QString());
            // A click on the bar beside its handle turns a page, as far as the end wanted.
            QScrollBar* bar = g->verticalScrollBar();
            const QPoint pageUp(bar->width() / 2, bar->width() + 4);
            const QPoint pageDown(bar->width() / 2, bar->height() - bar->width() - 4);
            for (int i = 0; i < 50 && (nearTheBottom ? bar->value() < bar->maximum()
                                                     : bar->value() > bar->minimum());
                 ++i)
                QTest::mouseClick(bar, Qt::LeftButton, {}, nearTheBottom ? pageDown : pageUp);
            ASSERT_EQ(cursorOf(g), GridCell(ocol::YearStart, hidden));
            search(QStringLiteral("1"));
            ASSERT_FALSE(g->isRowVisible(hidden));
            ASSERT_TRUE(bar->isVisible()) << "the accounts shown fit in the grid";
            // The last account wholly in sight that takes a figure.
            int clicked = -1;
            for (int r = g->rowCount() - 1; r >= kFirstAccountRow && clicked < 0; --r) {
                const QRect cell = g->cellRect(ocol::YearStart, r);
                if (g->isRowVisible(r) && !cell.isEmpty() && g->viewport()->rect().contains(cell) &&
                    KindOfOpeningRow(*g, r) == OpeningRowKind::Editable)
                    clicked = r;
            }
            ASSERT_GT(clicked, 0);
            const std::string code = g->cell(ocol::Code, clicked);
            clickCell(g, {ocol::YearStart, clicked});
            ASSERT_TRUE(KeyboardIn(g));
            TypeThroughTheWindow(s.window, QStringLiteral("77"));
            EXPECT_EQ(cursorOf(g), GridCell(ocol::YearStart, clicked))
                << "clicked " << code << ", on " << g->cell(ocol::Code, g->row());
            EXPECT_EQ(g->cell(ocol::YearStart, clicked), "77") << code;
        });
    }
}

// Keys that land in no cell change no row, so that 保存 has nothing to store and says so, rather
// than that it is done: Enter pressed along the entry cells (it moves on and types nothing), and a
// figure and Delete typed while the grid has the keyboard with no cell open (查找 matched nothing
// and hid every row, the cursor's too: no editor opens on a row not shown). The row stays unmarked
// in each window, and the set's file gets nothing.
TEST_F(EntryGridsUnderThePointer, KeysThatLandInNoCellLeaveNothingForTheSave) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    subject(d, 1, "工行基本户");
    const struct {
        const char* window;
        std::function<void(const Gestures&)> run;
        int markCol;
    } windows[] = {{"录入初始余额", inEntry, ocol::Mark},
                   {"录入辅助科目的初始余额", inAux, acol::Mark}};
    const struct {
        const char* what;
        std::function<void(const Shown&)> keys;
    } ways[] = {
        {"Enter along the entry cells",
         [](const Shown& s) {
             ASSERT_TRUE(KeyboardIn(s.grid));
             ASSERT_TRUE(s.grid->editorMode());
             for (int i = 0; i < 3; ++i) KeyThroughTheWindow(s.window, Qt::Key_Return);
             ASSERT_TRUE(KeyboardIn(s.grid));
         }},
        {"5000 and Delete with no cell open",
         [](const Shown& s) {
             QTest::mouseClick(s.search, Qt::LeftButton);
             TypeThroughTheWindow(s.window, QStringLiteral("zzzz"));
             KeyThroughTheWindow(s.window, Qt::Key_Tab);
             ASSERT_TRUE(KeyboardIn(s.grid)) << "Tab from 查找内容 went to " << KeyboardAt();
             ASSERT_FALSE(s.grid->isRowVisible(s.grid->row()));
             ASSERT_FALSE(s.grid->editorMode());
             TypeThroughTheWindow(s.window, QStringLiteral("5000"));
             KeyThroughTheWindow(s.window, Qt::Key_Delete);
             ASSERT_TRUE(KeyboardIn(s.grid));
         }},
    };
    for (const auto& w : windows)
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(w.window) + ", " + way.what);
            d.exec("delete from yeGL");
            w.run([&](const Shown& s) {
                const int row = s.grid->row();
                ASSERT_NO_FATAL_FAILURE(way.keys(s));
                EXPECT_EQ(s.grid->cellText(w.markCol, row), QString());
                rec.shown.clear();
                ASSERT_NO_FATAL_FAILURE(saveByKeys(s.window));
                EXPECT_EQ(rec.lastText(), "没有修改，不必保存！");
            });
            EXPECT_EQ(stored(d, 2024, 3), std::vector<std::string>{});
        }
}
