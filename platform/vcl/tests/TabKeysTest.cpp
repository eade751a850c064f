// The way out of a control that takes Tab itself (a grid with Tab between its cells, a memo that
// wants tabs): Ctrl+Tab and Ctrl+Shift+Tab, and Tab past the grid's last cell; Ctrl+Tab stays a
// tab widget's page key everywhere else. Shift+Tab passes on wherever Tab does, the grid's key
// handlers hearing of neither. Keys go to the window system's window, which hands them to the
// control that has the keyboard, as the user's keys do; Shift+Tab comes as Qt's tests send it
// (Tab with Shift), as an X server does (Backtab with Shift), and as Backtab alone, the Shift flag
// lost on the way (the grid hears it as Shift+Tab all the same).
#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TestMain.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"

using namespace vcl;

namespace {

using Cell = std::pair<int, int>;

struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
const Key kTab{"Tab", Qt::Key_Tab, {}};
const Key kShiftTab{"Shift+Tab", Qt::Key_Tab, Qt::ShiftModifier};
const Key kBacktab{"Backtab", Qt::Key_Backtab, Qt::ShiftModifier};
const Key kBareBacktab{"Backtab without Shift", Qt::Key_Backtab, {}};
const Key kCtrlTab{"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier};
const Key kCtrlShiftTab{"Ctrl+Shift+Tab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier};
const Key kCtrlBacktab{"Ctrl+Backtab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier};

void press(QWidget* window, const Key& k) { KeyThroughTheWindow(window, k.key, k.modifiers); }

// A field, a grid of three columns and two rows to enter, a field after it. The window refuses
// the cells of the columns in Refused. The grid's key handlers note what they hear.
class TfrmTabGrid : public QDialog {
public:
    QLineEdit* edtBefore;
    TStringGrid* grid;
    QLineEdit* edtAfter;
    std::set<int> refused;
    std::vector<std::string> heard;

    TfrmTabGrid() {
        auto* layout = new QVBoxLayout(this);
        edtBefore = kit::edit(this, "edtBefore", 0);
        grid = new TStringGrid(this);
        grid->setObjectName(QStringLiteral("grid"));
        grid->setColCount(4);
        grid->setRowCount(3);
        edtAfter = kit::edit(this, "edtAfter", 0);
        for (QWidget* w : {static_cast<QWidget*>(edtBefore), static_cast<QWidget*>(grid),
                           static_cast<QWidget*>(edtAfter)})
            layout->addWidget(w);
        grid->onSelectCell = [this](int col, int, bool& can) { can = !refused.count(col); };
        grid->onKeyDown = [this](int& key, ShiftState shift) {
            heard.push_back("down " + std::to_string(key) + " " + std::to_string(shift));
        };
        grid->onKeyUp = [this](int& key, ShiftState shift) {
            heard.push_back("up " + std::to_string(key) + " " + std::to_string(shift));
        };
        resize(400, 300);
    }
    // A click on a body cell, as the user puts the cursor there.
    void clickCell(Cell c) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->cellRect(c.first, c.second).center());
        QApplication::processEvents();
    }
};

}  // namespace

// A grid with Tab between its cells keeps it (a refused cell is passed over), and lets the
// keyboard out: Ctrl+Tab and Ctrl+Shift+Tab from any cell, Tab from the last cell and Shift+Tab
// from the first, Tab where every cell after it is refused or where there is no cell at all;
// with its cell editor open as with the grid itself, and from a list laid over a cell.
TEST(TabKeys, AGridTakingTabLetsTheKeyboardOutWithCtrlTabAndPastItsEnds) {
    ensureApplication();
    struct Case {
        const char* what;
        Cell from;
        Key key;
        std::set<int> refused;
        const char* keyboard;  // where the keyboard is afterwards
        Cell at;               // the grid's cell afterwards
    } cases[] = {
        {"Tab passes over the refused column", {1, 1}, kTab, {2}, "grid", {3, 1}},
        {"Tab at the end of a row", {3, 1}, kTab, {2}, "grid", {1, 2}},
        {"Shift+Tab at the start of a row", {1, 2}, kShiftTab, {2}, "grid", {3, 1}},
        {"Tab on the last cell", {3, 2}, kTab, {}, "edtAfter", {3, 2}},
        {"Tab where the cells after it are refused", {1, 2}, kTab, {2, 3}, "edtAfter", {1, 2}},
        {"Shift+Tab on the first cell", {1, 1}, kShiftTab, {}, "edtBefore", {1, 1}},
        {"Backtab on the first cell", {1, 1}, kBacktab, {}, "edtBefore", {1, 1}},
        {"Backtab without Shift goes back a cell", {2, 2}, kBareBacktab, {}, "grid", {1, 2}},
        {"Backtab without Shift on the first cell", {1, 1}, kBareBacktab, {}, "edtBefore", {1, 1}},
        {"Ctrl+Tab", {2, 1}, kCtrlTab, {}, "edtAfter", {2, 1}},
        {"Ctrl+Shift+Tab", {2, 1}, kCtrlShiftTab, {}, "edtBefore", {2, 1}},
        {"Ctrl+Backtab", {2, 2}, kCtrlBacktab, {}, "edtBefore", {2, 2}},
    };
    for (const bool editor : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(editor ? "editor open: " : "on the grid: ") + c.what);
            TfrmTabGrid w;
            w.grid->setOptions(kDefaultGridOptions | goTabs |
                               (editor ? goEditing | goAlwaysShowEditor : 0));
            ASSERT_TRUE(showActive(w));
            w.clickCell(c.from);
            ASSERT_EQ(Cell(w.grid->col(), w.grid->row()), c.from);
            ASSERT_EQ(QApplication::focusWidget(),
                      editor ? static_cast<QWidget*>(w.grid->editor()) : w.grid);
            w.refused = c.refused;
            press(&w, c.key);
            EXPECT_EQ(KeyboardAt(),
                      std::string(c.keyboard) == "grid" && editor ? "InplaceEditor" : c.keyboard);
            EXPECT_EQ(Cell(w.grid->col(), w.grid->row()), c.at);
        }
    // A list laid over a cell, with the keyboard, is let out by Ctrl+Tab too.
    {
        TfrmTabGrid w;
        w.grid->setOptions(kDefaultGridOptions | goTabs);
        auto* list = new QComboBox;
        list->setObjectName(QStringLiteral("cmbOverCell"));
        list->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
        w.grid->onSelectCell = [&w, list](int col, int row, bool&) {
            if (col == 2) w.grid->placeOverCell(list, col, row);
        };
        ASSERT_TRUE(showActive(w));
        w.clickCell({2, 1});
        list->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(KeyboardAt(), "cmbOverCell");
        press(&w, kCtrlTab);
        EXPECT_EQ(KeyboardAt(), "edtAfter");
    }
    // A grid with no row to enter passes Tab on.
    TfrmTabGrid w;
    w.grid->setOptions(kDefaultGridOptions | goTabs);
    w.grid->setRowCount(1);
    ASSERT_TRUE(showActive(w));
    w.grid->setFocus(Qt::MouseFocusReason);
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    EXPECT_EQ(KeyboardAt(), "edtAfter");
}

// A grid that leaves Tab to the window is left by Ctrl+Tab and Ctrl+Shift+Tab too, as a user who
// leaves other grids by them expects: from the grid itself, from its cell editor and from a list
// laid over a cell, to where Tab and Shift+Tab go, also where the window's key step takes every
// key (a window that only browses); the grid's handlers hear nothing of the keys.
TEST(TabKeys, AGridLeavingTabToTheWindowIsLeftByCtrlTabToo) {
    ensureApplication();
    const GridOptions editing = goEditing | goAlwaysShowEditor;
    const struct {
        const char* where;
        GridOptions options;
        bool list;
        bool takesEveryKey;
    } places[] = {
        {"the grid", 0, false, false},
        {"its cell editor", editing, false, false},
        {"a list laid over the cell", 0, true, false},
        {"the grid whose key step takes every key", 0, false, true},
        {"its cell editor, the key step taking every key", editing, false, true},
    };
    const struct {
        Key key;
        const char* keyboard;
    } keys[] = {{kCtrlTab, "edtAfter"}, {kCtrlShiftTab, "edtBefore"}, {kCtrlBacktab, "edtBefore"}};
    for (const auto& p : places)
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(p.where) + ": " + k.key.name);
            TfrmTabGrid w;
            w.grid->setOptions(kDefaultGridOptions | p.options);
            if (p.takesEveryKey)
                w.grid->onKeyDown = [&w](int& key, ShiftState shift) {
                    w.heard.push_back("down " + std::to_string(key) + " " + std::to_string(shift));
                    key = 0;
                };
            auto* list = new QComboBox;
            list->setObjectName(QStringLiteral("cmbOverCell"));
            list->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
            list->hide();
            if (p.list)
                w.grid->onSelectCell = [&w, list](int col, int row, bool&) {
                    if (col == 2) w.grid->placeOverCell(list, col, row);
                };
            ASSERT_TRUE(showActive(w));
            w.clickCell({2, 1});
            if (p.list) list->setFocus(Qt::MouseFocusReason);
            ASSERT_EQ(KeyboardAt(), p.list                    ? "cmbOverCell"
                                    : (p.options & goEditing) ? "InplaceEditor"
                                                              : "grid");
            w.heard.clear();
            press(&w, k.key);
            EXPECT_EQ(KeyboardAt(), k.keyboard);
            EXPECT_EQ(w.heard, std::vector<std::string>{});
            if (!p.list) delete list;
        }
}

// A memo that wants tabs types Tab into itself; Ctrl+Tab and Ctrl+Shift+Tab leave it.
TEST(TabKeys, AMemoThatWantsTabsLetsTheKeyboardOutWithCtrlTab) {
    ensureApplication();
    QDialog w;
    auto* layout = new QVBoxLayout(&w);
    auto* before = kit::edit(&w, "edtBefore", 0);
    auto* memo = new QPlainTextEdit(&w);
    memo->setObjectName(QStringLiteral("Memo1"));
    wantTabs(memo);
    auto* after = kit::edit(&w, "edtAfter", 0);
    for (QWidget* c :
         {static_cast<QWidget*>(before), static_cast<QWidget*>(memo), static_cast<QWidget*>(after)})
        layout->addWidget(c);
    ASSERT_TRUE(showActive(w));
    const struct {
        Key key;
        const char* keyboard;
    } cases[] = {{kTab, "Memo1"},
                 {kCtrlTab, "edtAfter"},
                 {kCtrlShiftTab, "edtBefore"},
                 {kCtrlBacktab, "edtBefore"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.name);
        memo->setFocus(Qt::MouseFocusReason);
        memo->clear();
        press(&w, c.key);
        EXPECT_EQ(KeyboardAt(), c.keyboard);
        EXPECT_EQ(memo->toPlainText(), c.key.modifiers ? QString() : QStringLiteral("\t"));
    }
}

// In a tab widget Ctrl+Tab turns the page from the page's fields and from a grid that leaves Tab
// to the window, and the next page's first field takes the keyboard; a grid with Tab between its
// cells and a memo that wants tabs are let out to the next stop instead, on the same page.
TEST(TabKeys, CtrlTabTurnsATabWidgetsPageFromAnyControlThatLeavesTabToTheWindow) {
    ensureApplication();
    QDialog w;
    auto* tabs = new QTabWidget(&w);
    (new QVBoxLayout(&w))->addWidget(tabs);
    auto* page1 = new QWidget;
    page1->setObjectName(QStringLiteral("page1"));
    auto* page2 = new QWidget;
    page2->setObjectName(QStringLiteral("page2"));
    auto* layout = new QVBoxLayout(page1);
    auto* edtA = kit::edit(page1, "edtA", 0);
    auto* plainGrid = new TStringGrid(page1);
    plainGrid->setObjectName(QStringLiteral("plainGrid"));
    auto* tabGrid = new TStringGrid(page1);
    tabGrid->setObjectName(QStringLiteral("tabGrid"));
    tabGrid->setOptions(kDefaultGridOptions | goTabs);
    auto* memo = new QPlainTextEdit(page1);
    memo->setObjectName(QStringLiteral("Memo1"));
    wantTabs(memo);
    auto* edtB = kit::edit(page1, "edtB", 0);
    for (QWidget* c :
         {static_cast<QWidget*>(edtA), static_cast<QWidget*>(plainGrid),
          static_cast<QWidget*>(tabGrid), static_cast<QWidget*>(memo), static_cast<QWidget*>(edtB)})
        layout->addWidget(c);
    (new QVBoxLayout(page2))->addWidget(kit::edit(page2, "edtC", 0));
    tabs->addTab(page1, QStringLiteral("第一页"));
    tabs->addTab(page2, QStringLiteral("第二页"));
    w.resize(400, 500);
    ASSERT_TRUE(showActive(w));
    const struct {
        QWidget* from;
        int page;              // the page shown afterwards
        const char* keyboard;  // where the keyboard is afterwards
    } cases[] = {
        {edtA, 1, "edtC"},
        {plainGrid, 1, "edtC"},
        {tabGrid, 0, "Memo1"},
        {memo, 0, "edtB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ControlName(c.from));
        tabs->setCurrentIndex(0);
        c.from->setFocus(Qt::MouseFocusReason);
        KeyThroughTheWindow(&w, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(tabs->currentIndex(), c.page);
        EXPECT_EQ(KeyboardAt(), c.keyboard);
    }
}

// Shift+Tab is Tab's mirror for the grid's key handlers: where Tab passes on to the next control
// without reaching them (the grid itself has the keyboard and leaves Tab to the window), Shift+Tab
// passes on to the previous one and they hear nothing, not even the Shift key; where Tab reaches
// them (its cell editor is open, or Tab moves between cells) they hear Shift and Tab; Backtab that
// comes without the Shift flag is heard as Shift+Tab too. A Shift pressed and let go alone reaches
// them as the key it is.
TEST(ShiftTab, PassesOnWhereverTabDoesAndTheGridsHandlersHearTheSameOfBoth) {
    ensureApplication();
    const std::string shiftDown = "down 16 1", shiftUp = "up 16 0", tabDown = "down 9 0",
                      backDown = "down 9 1";
    struct Case {
        const char* what;
        GridOptions options;
        Key key;
        const char* keyboard;
        std::vector<std::string> heard;
    } cases[] = {
        {"the grid leaving Tab: Tab", 0, kTab, "edtAfter", {}},
        {"the grid leaving Tab: Shift+Tab", 0, kShiftTab, "edtBefore", {}},
        {"the grid leaving Tab: Backtab", 0, kBacktab, "edtBefore", {}},
        {"its editor open: Tab", goEditing | goAlwaysShowEditor, kTab, "edtAfter", {}},
        {"its editor open: Shift+Tab", goEditing | goAlwaysShowEditor, kShiftTab, "edtBefore", {}},
        {"its editor open: Backtab", goEditing | goAlwaysShowEditor, kBacktab, "edtBefore", {}},
        {"its editor open: Backtab without Shift",
         goEditing | goAlwaysShowEditor,
         kBareBacktab,
         "edtBefore",
         {}},
        {"Tab between cells: Tab", goTabs, kTab, "grid", {tabDown, "up 9 0"}},
        {"Tab between cells: Backtab",
         goTabs,
         kBacktab,
         "grid",
         {shiftDown, backDown, "up 9 1", shiftUp}},
        {"Tab between cells: Backtab without Shift",
         goTabs,
         kBareBacktab,
         "grid",
         {backDown, "up 9 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmTabGrid w;
        w.grid->setOptions(kDefaultGridOptions | c.options);
        ASSERT_TRUE(showActive(w));
        w.clickCell({2, 1});
        w.heard.clear();
        press(&w, c.key);
        EXPECT_EQ(KeyboardAt(),
                  std::string(c.keyboard) == "grid" && (c.options & goAlwaysShowEditor)
                      ? "InplaceEditor"
                      : c.keyboard);
        // The releases come to the control the keyboard went to and act nowhere.
        EXPECT_EQ(w.heard, c.heard);
    }
    // A Shift pressed and let go alone on the grid.
    TfrmTabGrid w;
    ASSERT_TRUE(showActive(w));
    w.clickCell({2, 1});
    w.heard.clear();
    KeyThroughTheWindow(&w, Qt::Key_Shift);
    EXPECT_EQ(w.heard, (std::vector<std::string>{shiftDown, "up 16 1"}));
}
