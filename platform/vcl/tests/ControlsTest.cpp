// The check list's tick event, which only the operator's own tick raises; a list's click
// event, which every gesture of the operator that chooses an item raises once (a click, a
// press slid to another item, the keys, an initial) and code and the focus do not.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "TestMain.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

using namespace vcl;

// A check list wired by name: its tick handler and its click handler.
class TfrmTicks : public QWidget {
    Q_OBJECT
public:
    TfrmTicks() {
        auto* layout = new QVBoxLayout(this);
        chkLst = new TCheckListBox(this);
        chkLst->setObjectName(QStringLiteral("chkLst"));
        for (const char* text : {"1001  库存现金", "1002  银行存款", "1122  应收账款"})
            chkLst->addCheckItem(QString::fromUtf8(text));
        layout->addWidget(chkLst);
        resize(300, 200);
        connectHandlers(this);
    }
    TCheckListBox* chkLst;
    std::vector<int> ticked;  // the index each tick handler call saw
    int clicks = 0;
public slots:
    void chkLstClickCheck(int index) { ticked.push_back(index); }
    void chkLstClick() { ++clicks; }
};

TEST(CheckList, OnlyTheOperatorsOwnTickCallsTheTickHandler) {
    ensureApplication();
    TfrmTicks w;
    ASSERT_TRUE(showActive(w));
    TCheckListBox* l = w.chkLst;
    auto clickBox = [l](int row) {
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->checkBoxRect(row).center());
    };
    auto clickText = [l](int row) {
        const QRect r = l->visualItemRect(l->item(row));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                          QPoint(r.right() - 10, r.center().y()));
    };

    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<int> ticked;  // the handler's calls
        std::vector<bool> after;  // the ticks of the three items afterwards
        int clicks;               // the click handler's calls
        int current;              // the current item afterwards
    } cases[] = {
        {"the box of item 1 clicked", [&] { clickBox(1); }, {1}, {false, true, false}, 1, 1},
        {"clicked again: unticked", [&] { clickBox(1); }, {1}, {false, false, false}, 1, 1},
        {"Space on the current item 2",
         [&] {
             l->setCurrentRow(2);
             l->setFocus();
             QTest::keyClick(l, Qt::Key_Space);
         },
         {2},
         {false, false, true},
         0,
         2},
        {"the text of item 0 clicked", [&] { clickText(0); }, {}, {false, false, true}, 1, 0},
        {"ticks set by code",
         [&] { l->setChecked(0, true), l->setChecked(2, false); },
         {},
         {true, false, false},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.ticked.clear();
        w.clicks = 0;
        c.act();
        EXPECT_EQ(w.ticked, c.ticked);
        EXPECT_EQ(w.clicks, c.clicks);
        EXPECT_EQ(l->currentRow(), c.current);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(l->checked(i), c.after[size_t(i)]) << i;
    }
}

// A list box and a check list wired by name, each click handler noting the item chosen when
// it ran, with a field in front of them that Tab leaves for the list.
class TfrmLists : public QWidget {
    Q_OBJECT
public:
    TfrmLists() {
        auto* layout = new QVBoxLayout(this);
        edtBefore = new QLineEdit(this);
        edtBefore->setObjectName(QStringLiteral("edtBefore"));
        lstKm = new TListBox(this);
        lstKm->setObjectName(QStringLiteral("lstKm"));
        chkLstKm = new TCheckListBox(this);
        chkLstKm->setObjectName(QStringLiteral("chkLstKm"));
        plain = new QListWidget(this);
        plain->setObjectName(QStringLiteral("plain"));
        layout->addWidget(edtBefore);
        layout->addWidget(lstKm);
        layout->addWidget(chkLstKm);
        layout->addWidget(plain);
        resize(300, 600);
        fill();
        connectHandlers(this);
    }
    void fill() {
        for (QListWidget* l :
             {static_cast<QListWidget*>(lstKm), static_cast<QListWidget*>(chkLstKm)})
            l->clear();
        for (const char* text :
             {"xj  库存现金", "yh  银行存款", "ys  应收账款", "kc  库存商品", "yf  应付账款"}) {
            lstKm->addItem(QString::fromUtf8(text));
            chkLstKm->addCheckItem(QString::fromUtf8(text));
        }
    }
    QLineEdit* edtBefore;
    TListBox* lstKm;
    TCheckListBox* chkLstKm;
    QListWidget* plain;
    std::vector<int> seen;  // the chosen row each click handler call saw
public slots:
    void lstKmClick() { seen.push_back(lstKm->chosenRow()); }
    void chkLstKmClick() { seen.push_back(chkLstKm->chosenRow()); }
    void plainClick() { seen.push_back(-2); }
};

TEST(Lists, TheClickHandlerRunsOnceForEveryChoiceTheOperatorMakesAndTheChosenItemIsTheHighlight) {
    ensureApplication();
    TfrmLists w;
    ASSERT_TRUE(showActive(w));
    for (TListBox* l : {w.lstKm, static_cast<TListBox*>(w.chkLstKm)}) {
        SCOPED_TRACE(l->objectName().toStdString());
        w.fill();
        // The rest of the window is laid out as a user meets it: the field, then this list.
        w.lstKm->setVisible(l == w.lstKm);
        w.chkLstKm->setVisible(l == w.chkLstKm);
        QWidget::setTabOrder(w.edtBefore, l);
        QApplication::processEvents();
        auto at = [l](int row) {
            const QRect r = l->visualItemRect(l->item(row));
            return QPoint(r.right() - 10, r.center().y());
        };
        auto press = [l](QPoint p, Qt::MouseButton b = Qt::LeftButton,
                         Qt::KeyboardModifiers m = {}) {
            QTest::mousePress(l->viewport(), b, m, p);
        };
        auto release = [l](QPoint p, Qt::MouseButton b = Qt::LeftButton,
                           Qt::KeyboardModifiers m = {}) {
            QTest::mouseRelease(l->viewport(), b, m, p);
        };
        auto slip = [&](int from, int to) {
            press(at(from));
            QTest::mouseMove(l->viewport(), at(from) + QPoint(0, 3));
            QTest::mouseMove(l->viewport(), at(to));
            release(at(to));
        };
        auto key = [l](Qt::Key k) { QTest::keyClick(l, k); };
        struct Case {
            const char* what;
            std::function<void()> act;
            std::vector<int> seen;  // the chosen row at each handler run
            int chosen;             // the highlighted row afterwards
        } cases[] = {
            {"Tab from the field into the list with nothing chosen",
             [&] {
                 w.edtBefore->setFocus();
                 QTest::keyClick(w.edtBefore, Qt::Key_Tab);
                 ASSERT_EQ(QApplication::focusWidget(), l);
             },
             {},
             -1},
            {"Down then chooses the first item", [&] { key(Qt::Key_Down); }, {0}, 0},
            {"a click on row 2",
             [&] { QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(2)); },
             {2},
             2},
            {"a click on the same row again",
             [&] { QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(2)); },
             {2},
             2},
            {"a slipped click: pressed on row 3, let go on row 4", [&] { slip(3, 4); }, {4}, 4},
            {"pressed on row 1 and slid back onto row 0", [&] { slip(1, 0); }, {0}, 0},
            {"Down", [&] { key(Qt::Key_Down); }, {1}, 1},
            {"Up", [&] { key(Qt::Key_Up); }, {0}, 0},
            {"Up on the first row moves nothing", [&] { key(Qt::Key_Up); }, {}, 0},
            {"End", [&] { key(Qt::Key_End); }, {4}, 4},
            {"Down on the last row moves nothing", [&] { key(Qt::Key_Down); }, {}, 4},
            {"Home", [&] { key(Qt::Key_Home); }, {0}, 0},
            {"Page Down", [&] { key(Qt::Key_PageDown); }, {4}, 4},
            {"Page Up", [&] { key(Qt::Key_PageUp); }, {0}, 0},
            {"an initial typed", [&] { QTest::keyClicks(l, QStringLiteral("k")); }, {3}, 3},
            {"a press below the items keeps the choice",
             [&] {
                 const QPoint below(at(4).x(), l->visualItemRect(l->item(4)).bottom() + 20);
                 ASSERT_FALSE(l->indexAt(below).isValid());
                 QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, below);
             },
             {},
             3},
            {"a right click chooses nothing",
             [&] { QTest::mouseClick(l->viewport(), Qt::RightButton, {}, at(1)); },
             {},
             3},
            {"Ctrl and a click on the chosen row keeps it chosen",
             [&] {
                 press(at(3), Qt::LeftButton, Qt::ControlModifier);
                 release(at(3), Qt::LeftButton, Qt::ControlModifier);
             },
             {3},
             3},
            {"Ctrl+Space keeps the chosen row",
             [&] { QTest::keyClick(l, Qt::Key_Space, Qt::ControlModifier); },
             {},
             3},
            {"another item taken out by code keeps the chosen one",
             [&] { delete l->takeItem(0); },
             {},
             2},
            {"the chosen item taken out by code leaves none chosen",
             [&] { delete l->takeItem(2); },
             {},
             -1},
            {"rows set by code", [&] { l->setCurrentRow(1), l->setCurrentRow(2); }, {}, 2},
            {"a list refilled by code", [&] { w.fill(); }, {}, -1},
            {"the focus taken again after the fill highlights nothing",
             [&] {
                 w.edtBefore->setFocus();
                 QTest::keyClick(w.edtBefore, Qt::Key_Tab);
             },
             {},
             -1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            w.seen.clear();
            c.act();
            EXPECT_EQ(w.seen, c.seen);
            EXPECT_EQ(l->chosenRow(), c.chosen);
            EXPECT_EQ(chosenRow(l), c.chosen);
            // What is highlighted is what is chosen: one selected item at most, the chosen one.
            const QList<QListWidgetItem*> highlighted = l->selectedItems();
            EXPECT_EQ(highlighted.size(), c.chosen < 0 ? 0 : 1);
            if (c.chosen >= 0 && !highlighted.isEmpty()) {
                EXPECT_EQ(l->row(highlighted.front()), c.chosen);
            }
        }
    }
}

// Space on the chosen item clicks it again, as a click on it with the mouse does (a window asks
// for a click on the set already chosen to show it anew); in a check list Space ticks instead. A
// blank is no initial to search for: the chosen item stays chosen beside one whose text starts
// with blanks, as the list of charts offers "( 不选择 )". A held Space clicks, or ticks, once.
TEST(Lists, SpaceOnTheChosenItemIsTheKeyboardsClickOnceButTicksACheckList) {
    ensureApplication();
    TfrmLists w;
    const QString none = QStringLiteral("     ( 不选择 )");
    w.lstKm->insertItem(0, none);
    auto* blank = new QListWidgetItem(none);
    blank->setFlags(blank->flags() | Qt::ItemIsUserCheckable);
    blank->setCheckState(Qt::Unchecked);
    w.chkLstKm->insertItem(0, blank);
    ASSERT_TRUE(showActive(w));
    const struct {
        TListBox* list;
        std::vector<int> seenBySpace;
        bool ticked;
    } cases[] = {{w.lstKm, {2}, false}, {w.chkLstKm, {}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list->objectName().toStdString());
        c.list->setFocus();
        for (int i = 0; i < 3; ++i) KeyThroughTheWindow(&w, Qt::Key_Down);
        ASSERT_EQ(c.list->chosenRow(), 2);
        w.seen.clear();
        KeyThroughTheWindow(&w, Qt::Key_Space);
        EXPECT_EQ(w.seen, c.seenBySpace);
        EXPECT_EQ(c.list->chosenRow(), 2);
        EXPECT_EQ(c.list->item(2)->checkState() == Qt::Checked, c.ticked);
        // Held with five repeats: one click, or the tick taken off once.
        w.seen.clear();
        HoldKeyThroughTheWindow(&w, Qt::Key_Space, 5);
        EXPECT_EQ(w.seen, c.seenBySpace);
        EXPECT_EQ(c.list->chosenRow(), 2);
        EXPECT_EQ(c.list->item(2)->checkState(), Qt::Unchecked);
    }
}

// A list entered by Tab with nothing chosen frames its first item, and Space acts on the item
// framed: it chooses it in a list (the click handler sees it chosen), ticks it in a check list,
// as a click would; the next Down goes on from it to the second item.
TEST(Lists, SpaceOnTheFramedFirstItemWithNothingChosenActsOnIt) {
    ensureApplication();
    const struct {
        const char* list;
        std::vector<int> seenBySpace;
        bool ticked;
    } cases[] = {{"lstKm", {0}, false}, {"chkLstKm", {}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        TfrmLists w;
        auto* l = w.findChild<TListBox*>(QString::fromLatin1(c.list));
        ASSERT_NE(l, nullptr);
        w.lstKm->setVisible(l == w.lstKm);
        w.chkLstKm->setVisible(l == w.chkLstKm);
        QWidget::setTabOrder(w.edtBefore, l);
        ASSERT_TRUE(showActive(w));
        w.edtBefore->setFocus();
        KeyThroughTheWindow(&w, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), l);
        ASSERT_EQ(l->chosenRow(), -1);
        w.seen.clear();
        KeyThroughTheWindow(&w, Qt::Key_Space);
        EXPECT_EQ(w.seen, c.seenBySpace);
        EXPECT_EQ(l->item(0)->checkState() == Qt::Checked, c.ticked);
        EXPECT_EQ(l->currentRow(), 0);
        EXPECT_EQ(l->chosenRow(), c.ticked ? -1 : 0);
        KeyThroughTheWindow(&w, Qt::Key_Down);
        EXPECT_EQ(l->chosenRow(), 1);
    }
}

TEST(Lists, AListWithTheKeyboardAndNothingChosenFramesItsFirstItemWithoutHighlightingIt) {
    ensureApplication();
    TfrmLists w;
    w.chkLstKm->hide();
    ASSERT_TRUE(showActive(w));
    TListBox* l = w.lstKm;
    const QRect first = l->visualItemRect(l->item(0));
    auto seen = [&] {
        QApplication::processEvents();
        return l->viewport()->grab(first).toImage();
    };
    w.edtBefore->setFocus();
    const QImage without = seen();
    QTest::keyClick(w.edtBefore, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), l);
    const QImage framed = seen();
    EXPECT_NE(framed, without) << "no focus frame on the first item";
    EXPECT_EQ(l->chosenRow(), -1);
    w.edtBefore->setFocus();  // the frame goes with the keyboard
    EXPECT_EQ(seen(), without);
}

TEST(Lists, APlainListsClickHandlerIsNamedAsUnconnected) {
    ensureApplication();
    TfrmLists w;
    EXPECT_EQ(handlerSignatureErrors(&w),
              QStringList{QStringLiteral("plainClick: the list must be a vcl::TListBox")});
}

#include "ControlsTest.moc"

// A drop-down list standing on its own, as every list of the program is made (the application
// gives it its rules): dropped with F4 with nothing chosen, it highlights nothing; Enter, F4 and
// Alt+Up then close it choosing nothing; the first Down (Up, Home, Page Up, Page Down) highlights
// the first item, End the last (Home did nothing, End took the first); Tab and
// Shift+Tab close it keeping only an item the user highlighted and go on to the next control or
// the one before; Esc keeps what was chosen before. The window hears of a choice only when one is
// made. Enter, F4 and Alt+Down took the first item unseen, and Tab did nothing.
TEST(DroppedLists, AListOnItsOwnChoosesOnlyAnItemTheUserHighlighted) {
    ensureApplication();
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* before = new QLineEdit(&w);
    before->setObjectName(QStringLiteral("edtBefore"));
    auto* list = new QComboBox(&w);
    list->setObjectName(QStringLiteral("cmbMode"));
    list->addItems({QStringLiteral("01) 0----月末余额"), QStringLiteral("02) 1----本月发生"),
                    QStringLiteral("03) 2----本年累计")});
    auto* after = new QLineEdit(&w);
    after->setObjectName(QStringLiteral("edtAfter"));
    for (QWidget* x : std::initializer_list<QWidget*>{before, list, after}) layout->addWidget(x);
    int heard = 0;
    QObject::connect(list, &QComboBox::activated, list, [&heard] { ++heard; });
    const Qt::KeyboardModifiers none = {};
    const struct {
        const char* what;
        int chosenBefore;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        int chosen;
        const char* keyboard;
    } cases[] = {
        {"Enter", -1, {{Qt::Key_Return, none}}, -1, "cmbMode"},
        {"F4", -1, {{Qt::Key_F4, none}}, -1, "cmbMode"},
        {"Alt+Up", -1, {{Qt::Key_Up, Qt::AltModifier}}, -1, "cmbMode"},
        {"Alt+Down", -1, {{Qt::Key_Down, Qt::AltModifier}}, -1, "cmbMode"},
        {"Down, Enter", -1, {{Qt::Key_Down, none}, {Qt::Key_Return, none}}, 0, "cmbMode"},
        {"Up, Enter", -1, {{Qt::Key_Up, none}, {Qt::Key_Return, none}}, 0, "cmbMode"},
        {"Home, Enter", -1, {{Qt::Key_Home, none}, {Qt::Key_Return, none}}, 0, "cmbMode"},
        {"Page Up, Enter", -1, {{Qt::Key_PageUp, none}, {Qt::Key_Return, none}}, 0, "cmbMode"},
        {"End, Enter", -1, {{Qt::Key_End, none}, {Qt::Key_Return, none}}, 2, "cmbMode"},
        {"Page Down, Enter", -1, {{Qt::Key_PageDown, none}, {Qt::Key_Return, none}}, 0, "cmbMode"},
        {"Down, Down, Enter",
         -1,
         {{Qt::Key_Down, none}, {Qt::Key_Down, none}, {Qt::Key_Return, none}},
         1,
         "cmbMode"},
        {"Tab", -1, {{Qt::Key_Tab, none}}, -1, "edtAfter"},
        {"Down, Tab", -1, {{Qt::Key_Down, none}, {Qt::Key_Tab, none}}, 0, "edtAfter"},
        {"Down, Shift+Tab",
         -1,
         {{Qt::Key_Down, none}, {Qt::Key_Backtab, Qt::ShiftModifier}},
         0,
         "edtBefore"},
        {"Down, Esc", -1, {{Qt::Key_Down, none}, {Qt::Key_Escape, none}}, -1, "cmbMode"},
        {"chosen before: Down, Esc", 2, {{Qt::Key_Up, none}, {Qt::Key_Escape, none}}, 2, "cmbMode"},
        {"chosen before: Tab", 2, {{Qt::Key_Tab, none}}, 2, "edtAfter"},
        {"chosen before: Up, Tab", 2, {{Qt::Key_Up, none}, {Qt::Key_Tab, none}}, 1, "edtAfter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list->setCurrentIndex(c.chosenBefore);
        heard = 0;
        ASSERT_TRUE(showActive(w));
        list->setFocus();
        KeyThroughTheWindow(&w, Qt::Key_F4);
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->view()->isVisible(); }));
        for (const auto& [key, modifiers] : c.keys) KeyThroughTheWindow(&w, key, modifiers);
        QApplication::processEvents();
        EXPECT_FALSE(list->view()->isVisible());
        EXPECT_EQ(list->currentIndex(), c.chosen);
        EXPECT_EQ(heard, c.chosen != c.chosenBefore ? 1 : 0);
        EXPECT_EQ(KeyboardAt(), c.keyboard);
    }
}

// A window whose choice puts the keyboard somewhere (the set selector's choice puts it in the grid,
// or in the year field): Down, Tab takes the first item and leaves the keyboard where the choice
// put it. Going on from there took it a stop further, or round to the list itself, where the next
// Down chose another item. Where the choice moves no keyboard, Tab goes on from the list.
TEST(DroppedLists, TabOutOfAListLeavesTheKeyboardWhereTheWindowsChoicePutsIt) {
    ensureApplication();
    const Qt::KeyboardModifiers none = {};
    const struct {
        const char* what;
        const char* choicePutsItOn;  // nullptr: the choice moves no keyboard
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* keyboard;
    } cases[] = {
        {"Tab, the choice moves nothing", nullptr, Qt::Key_Tab, none, "edtYear"},
        {"Shift+Tab, the choice moves nothing", nullptr, Qt::Key_Backtab, Qt::ShiftModifier,
         "edtFind"},
        {"Tab, the choice puts it in the year", "edtYear", Qt::Key_Tab, none, "edtYear"},
        {"Tab, the choice puts it in the grid", "grdLines", Qt::Key_Tab, none, "grdLines"},
        {"Shift+Tab, the choice puts it in the grid", "grdLines", Qt::Key_Backtab,
         Qt::ShiftModifier, "grdLines"},
        {"Tab, the choice puts it before the list", "edtFind", Qt::Key_Tab, none, "edtFind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* find = new QLineEdit(&w);
        find->setObjectName(QStringLiteral("edtFind"));
        auto* list = new QComboBox(&w);
        list->setObjectName(QStringLiteral("cmbZT"));
        list->addItems({QStringLiteral("甲公司"), QStringLiteral("乙公司")});
        list->setCurrentIndex(-1);
        auto* year = new QLineEdit(&w);
        year->setObjectName(QStringLiteral("edtYear"));
        auto* month = new QLineEdit(&w);
        month->setObjectName(QStringLiteral("edtMonth"));
        auto* grid = new QLineEdit(&w);
        grid->setObjectName(QStringLiteral("grdLines"));
        for (QWidget* x : std::initializer_list<QWidget*>{find, list, year, month, grid})
            layout->addWidget(x);
        if (c.choicePutsItOn)
            QObject::connect(list, &QComboBox::activated, &w, [&w, name = c.choicePutsItOn] {
                w.findChild<QWidget*>(QString::fromLatin1(name))->setFocus();
            });
        ASSERT_TRUE(showActive(w));
        list->setFocus();
        KeyThroughTheWindow(&w, Qt::Key_F4);
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->view()->isVisible(); }));
        KeyThroughTheWindow(&w, Qt::Key_Down);
        KeyThroughTheWindow(&w, c.key, c.modifiers);
        QApplication::processEvents();
        EXPECT_FALSE(list->view()->isVisible());
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_EQ(KeyboardAt(), c.keyboard);
        // The next Down is the place's own, not a new choice of the list.
        KeyThroughTheWindow(&w, Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(list->currentIndex(), 0);
    }
}
