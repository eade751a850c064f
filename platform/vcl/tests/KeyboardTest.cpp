// Where the keyboard goes when the control that has it is disabled or hidden, and where a key's
// release and repeats act: driven by the user's keys (spontaneous events, as the window system
// delivers them) and by boxes that really come up.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtTest/QSpontaneKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AskingWindow.h"
#include "TestMain.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"

using namespace vcl;

namespace {

// A window of the program's kind: a field, 保存 and 放弃 that end an entry, 操作说明 after them in
// the chain, a filter field and a panel with a field of its own. Each control counts the times
// the keyboard came to it (its Enter step) and each button its presses.
class TfrmEntry : public QDialog {
public:
    QLineEdit* edtName;
    QPushButton* btnSave;
    QPushButton* btnHelp;
    QLineEdit* edtFilter;
    QWidget* pnlMore;
    QLineEdit* edtMore;
    std::map<std::string, int> entered;
    std::map<std::string, int> presses;
    std::function<void()> onSave;

    TfrmEntry() {
        auto* layout = new QVBoxLayout(this);
        edtName = kit::edit(this, "edtName", 0);
        btnSave = kit::button(this, "btnSave", QStringLiteral("保存"));
        btnHelp = kit::button(this, "btnHelp", QStringLiteral("操作说明"));
        edtFilter = kit::edit(this, "edtFilter", 0);
        pnlMore = new QWidget(this);
        pnlMore->setObjectName(QStringLiteral("pnlMore"));
        auto* inner = new QVBoxLayout(pnlMore);
        edtMore = kit::edit(pnlMore, "edtMore", 0);
        inner->addWidget(edtMore);
        for (QWidget* w :
             {static_cast<QWidget*>(edtName), static_cast<QWidget*>(btnSave),
              static_cast<QWidget*>(btnHelp), static_cast<QWidget*>(edtFilter), pnlMore})
            layout->addWidget(w);
        for (QWidget* w : {static_cast<QWidget*>(edtName), static_cast<QWidget*>(btnSave),
                           static_cast<QWidget*>(btnHelp), static_cast<QWidget*>(edtFilter),
                           static_cast<QWidget*>(edtMore)})
            kit::onFocusIn(w, [this, w] { ++entered[ControlName(w)]; });
        for (QPushButton* b : {btnSave, btnHelp})
            QObject::connect(b, &QAbstractButton::clicked, this,
                             [this, b] { ++presses[ControlName(b)]; });
        QObject::connect(btnSave, &QAbstractButton::clicked, this, [this] {
            if (onSave) onSave();
        });
    }
    void focusOn(QWidget* w) {
        w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        entered.clear();
    }
};

// A box as the program shows it, closed a moment later by Enter typed into it; with PressOnly
// the box gets the key's press alone (its release comes where the keyboard is then).
void boxClosedByEnter(QWidget* over, bool pressOnly = false) {
    QTimer::singleShot(20, [pressOnly] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        // The box is the active window, as the window manager makes it.
        ASSERT_TRUE(showActiveOrClose(*box));
        QWidget* focus = QApplication::focusWidget();
        QWidget* to = focus && box->isAncestorOf(focus) ? focus : box;
        if (pressOnly)
            QTest::keyPress(to, Qt::Key_Return);
        else
            QTest::keyClick(to, Qt::Key_Return);
    });
    messageBox(over, QStringLiteral("T"), QStringLiteral("保存成功！"), MsgButtons::Ok);
}

// The window active again once the box is gone, as the window manager makes it.
void backTo(QWidget& w) {
    ASSERT_TRUE(showActive(w));
    ASSERT_TRUE(QTest::qWaitFor([&w] { return w.isActiveWindow(); }));
}

}  // namespace

TEST(KeyboardOwner, AControlDisabledOrHiddenWithTheKeyboardLeavesItWithTheWindowNotTheNextControl) {
    ensureApplication();
    struct Case {
        const char* what;
        std::function<void(TfrmEntry&)> arrange;  // sets the window up and puts the keyboard
        std::function<void(TfrmEntry&)> act;      // what the user does
    } cases[] = {
        {"保存 disables itself when pressed",
         [](TfrmEntry& w) {
             w.onSave = [&w] { w.btnSave->setEnabled(false); };
             w.focusOn(w.btnSave);
         },
         [](TfrmEntry&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }},
        {"保存 disables itself, then says so in a box closed with Enter",
         [](TfrmEntry& w) {
             w.onSave = [&w] {
                 w.btnSave->setEnabled(false);
                 ASSERT_NO_FATAL_FAILURE(boxClosedByEnter(&w));
             };
             w.focusOn(w.btnSave);
         },
         [](TfrmEntry& w) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
             ASSERT_NO_FATAL_FAILURE(backTo(w));
         }},
        {"保存 says so in a box closed with Enter, then disables itself",
         [](TfrmEntry& w) {
             w.onSave = [&w] {
                 ASSERT_NO_FATAL_FAILURE(boxClosedByEnter(&w));
                 w.btnSave->setEnabled(false);
             };
             w.focusOn(w.btnSave);
         },
         [](TfrmEntry& w) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
             ASSERT_NO_FATAL_FAILURE(backTo(w));
         }},
        {"a field hidden while it has the keyboard",
         [](TfrmEntry& w) {
             setOnKeyDown(w.edtName, [&w](int& key, ShiftState) {
                 if (key == VK_F3) w.edtName->hide();
             });
             w.focusOn(w.edtName);
         },
         [](TfrmEntry&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3); }},
        {"a panel hidden with the field that has the keyboard",
         [](TfrmEntry& w) {
             setOnKeyDown(w.edtMore, [&w](int& key, ShiftState) {
                 if (key == VK_F3) w.pnlMore->hide();
             });
             w.focusOn(w.edtMore);
         },
         [](TfrmEntry&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3); }},
        {"a field hidden while a box is up",
         [](TfrmEntry& w) {
             w.onSave = [&w] {
                 QTimer::singleShot(0, &w, [&w] { w.edtFilter->hide(); });
                 ASSERT_NO_FATAL_FAILURE(boxClosedByEnter(&w));
             };
             w.focusOn(w.edtFilter);
         },
         [](TfrmEntry& w) {
             w.btnSave->click();
             ASSERT_NO_FATAL_FAILURE(backTo(w));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmEntry w;
        ASSERT_TRUE(showActive(w));
        c.arrange(w);
        c.act(w);
        QApplication::processEvents();
        // No control heard of the keyboard; it is the window's, and the next Enter presses
        // nothing.
        EXPECT_EQ(KeyboardAt(), "window");
        EXPECT_TRUE(w.entered.empty()) << w.entered.begin()->first;
        const int saves = w.presses["btnSave"];
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(w.presses["btnHelp"], 0);
        EXPECT_EQ(w.presses["btnSave"], saves);
        EXPECT_TRUE(w.isVisible());
    }
}

TEST(KeyboardOwner, AWindowThatPutsTheKeyboardItselfKeepsItThere) {
    ensureApplication();
    // 增加 opens an entry: the window sends the keyboard to its first field, before or after
    // turning the button off.
    for (const bool firstTheField : {true, false}) {
        SCOPED_TRACE(firstTheField ? "the field first" : "the button off first");
        TfrmEntry w;
        ASSERT_TRUE(showActive(w));
        w.onSave = [&] {
            if (firstTheField) w.edtName->setFocus();
            w.btnSave->setEnabled(false);
            if (!firstTheField) w.edtName->setFocus();
        };
        w.focusOn(w.btnSave);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(KeyboardAt(), "edtName");
        EXPECT_EQ(w.entered, (std::map<std::string, int>{{"edtName", 1}}));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        EXPECT_EQ(w.edtName->text(), QStringLiteral("abc"));
        EXPECT_EQ(w.edtFilter->text(), QString());
    }
}

TEST(KeyboardOwner, TabStillMovesAlongTheChain) {
    ensureApplication();
    TfrmEntry w;
    ASSERT_TRUE(showActive(w));
    w.focusOn(w.edtName);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(KeyboardAt(), "btnSave");
    EXPECT_EQ(w.entered, (std::map<std::string, int>{{"btnSave", 1}}));
}

namespace {

// A key event as the window system delivers it, repeats included.
void spontaneousKey(QWidget* to, QEvent::Type type, Qt::Key key, bool repeat = false) {
    QKeyEvent e(type, key, Qt::NoModifier, QString(), repeat);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(to, &e);
}

}  // namespace

TEST(KeyWhereItWasPressed, AReleaseActsOnlyOnTheControlThatHadThePressARepeatWhereTheKeyboardIs) {
    ensureApplication();
    TfrmEntry w;
    std::map<std::string, int> ups, downs;
    for (QLineEdit* e : {w.edtName, w.edtFilter}) {
        setOnKeyUp(e, [&, e](int& key, ShiftState) { ups[ControlName(e)] += key == VK_RETURN; });
        setOnKeyDown(e,
                     [&, e](int& key, ShiftState) { downs[ControlName(e)] += key == VK_RETURN; });
    }
    ASSERT_TRUE(showActive(w));
    struct Case {
        const char* what;
        std::function<void()> act;
        std::map<std::string, int> downs, ups;
    } cases[] = {
        {"pressed and let go in one field",
         [&] { QTest::keyClick(w.edtName, Qt::Key_Return); },
         {{"edtName", 1}},
         {{"edtName", 1}}},
        {"pressed in one field, let go in another",
         [&] {
             QTest::keyPress(w.edtName, Qt::Key_Return);
             w.edtFilter->setFocus();
             QTest::keyRelease(w.edtFilter, Qt::Key_Return);
         },
         {{"edtName", 1}},
         {}},
        {"held in one field, its repeats coming to another where the keyboard went",
         [&] {
             QTest::keyPress(w.edtName, Qt::Key_Return);
             w.edtFilter->setFocus();
             for (int i = 0; i < 3; ++i) {
                 spontaneousKey(w.edtFilter, QEvent::KeyRelease, Qt::Key_Return, true);
                 spontaneousKey(w.edtFilter, QEvent::KeyPress, Qt::Key_Return, true);
             }
             QTest::keyRelease(w.edtFilter, Qt::Key_Return);
         },
         {{"edtName", 1}, {"edtFilter", 3}},
         {}},
        {"held in one field, its repeats there too",
         [&] {
             QTest::keyPress(w.edtName, Qt::Key_Return);
             spontaneousKey(w.edtName, QEvent::KeyPress, Qt::Key_Return, true);
             QTest::keyRelease(w.edtName, Qt::Key_Return);
         },
         {{"edtName", 2}},
         {{"edtName", 1}}},
        {"let go with no press that the program saw",
         [&] { QTest::keyRelease(w.edtFilter, Qt::Key_Return); },
         {},
         {}},
        {"keys sent by code go where they are sent",
         [&] {
             QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
             QApplication::sendEvent(w.edtFilter, &up);
         },
         {},
         {{"edtFilter", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ups.clear();
        downs.clear();
        w.edtName->setFocus();
        c.act();
        EXPECT_EQ(downs, c.downs);
        EXPECT_EQ(ups, c.ups);
    }
}

TEST(KeyWhereItWasPressed, ADialogOrBoxAKeyBroughtUpTakesNothingFromThatKeysRelease) {
    ensureApplication();
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* grid = new TStringGrid(&w);
    grid->setObjectName(QStringLiteral("StringGrid1"));
    layout->addWidget(grid);
    grid->setColCount(3);
    grid->setRowCount(3);
    grid->setOptions(grid->options() | goEditing);
    std::vector<int> gridUps;
    grid->onKeyUp = [&](int& key, ShiftState) { gridUps.push_back(key); };
    int dialogUps = 0;
    int dialogsOpened = 0;
    // F5 opens a dialog on its press, as the line dialog does; its field acts on F5's release,
    // as the counterparty field opens its picker.
    grid->onKeyDown = [&](int& key, ShiftState) {
        if (key == VK_F5) {
            QDialog dlg(&w);
            ++dialogsOpened;
            auto* field = kit::edit(&dlg, "edtFzmc2", 0);
            (new QVBoxLayout(&dlg))->addWidget(field);
            setOnKeyUp(field, [&](int& k, ShiftState) { dialogUps += k == VK_F5; });
            QTimer::singleShot(20, &dlg, [&dlg, field] {
                field->setFocus();
                QTest::keyRelease(field, Qt::Key_F5);  // the release of the F5 that opened it
                dlg.accept();
            });
            dlg.exec();
        }
        if (key == VK_F6) {
            boxClosedByEnter(&w, true);  // the box takes Enter's press; its release comes here
            QTest::keyRelease(grid, Qt::Key_Return);
        }
    };
    ASSERT_TRUE(showActive(w));
    grid->setFocus();
    grid->setCurrent(1, 1);
    QTest::keyPress(grid, Qt::Key_F5);
    ASSERT_NO_FATAL_FAILURE(backTo(w));
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_EQ(dialogsOpened, 1);
    EXPECT_EQ(dialogUps, 0);
    EXPECT_EQ(gridUps, std::vector<int>{});  // F5's release came to the dialog, not the grid
    QTest::keyClick(grid, Qt::Key_F6);
    EXPECT_EQ(gridUps, std::vector<int>{VK_F6});  // Enter's release spent on nothing
    ASSERT_NO_FATAL_FAILURE(backTo(w));

    // A character typed on a cell opens the editor, which gets the key's release: one control.
    gridUps.clear();
    QTest::keyPress(grid, Qt::Key_7, Qt::NoModifier);
    ASSERT_TRUE(grid->editorMode());
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_7);
    EXPECT_EQ(gridUps, std::vector<int>{'7'});
    EXPECT_EQ(grid->cell(1, 1), "7");
}

// Enter in a dropped list: the window system offers the keystroke around as a possible shortcut
// first, to the list, which takes it there (chooses, closes, and its window sends the keyboard on),
// and only then presses it, where the keyboard has gone. That press and its release are the list's.
TEST(KeyWhereItWasPressed, AKeystrokeAListTookAsItWasOfferedActsNowhereElse) {
    ensureApplication();
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* list = new QComboBox(&w);
    list->addItems({QStringLiteral("甲账套"), QStringLiteral("乙账套")});
    auto* next = kit::edit(&w, "edtNext", 0);
    layout->addWidget(list);
    layout->addWidget(next);
    int downs = 0, ups = 0, chosen = -1;
    setOnKeyDown(next, [&](int& key, ShiftState) { downs += key == VK_RETURN; });
    setOnKeyUp(next, [&](int& key, ShiftState) { ups += key == VK_RETURN; });
    QObject::connect(list, &QComboBox::activated, next, [&](int index) {
        chosen = index;
        next->setFocus();
    });
    ASSERT_TRUE(showActive(w));
    list->setFocus();
    list->showPopup();
    QAbstractItemView* items = list->view();
    ASSERT_TRUE(QTest::qWaitFor([items] { return items->isVisible(); }));
    items->setCurrentIndex(list->model()->index(1, 0));
    QKeyEvent offer(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QSpontaneKeyEvent::setSpontaneous(&offer);
    QApplication::instance()->notify(items, &offer);
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(items->isVisible());
    ASSERT_NO_FATAL_FAILURE(backTo(w));
    ASSERT_EQ(QApplication::focusWidget(), next);
    spontaneousKey(next, QEvent::KeyPress, Qt::Key_Return);
    spontaneousKey(next, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(ups, 0);
    // A keystroke offered and pressed where the keyboard is acts there, as ever.
    QTest::keyClick(next, Qt::Key_Return);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

// A completion list that drops under a field while a path is typed takes each key Qt gives it
// and hands it to the field: every key typed while it stands lands, and Esc closes it.
TEST(KeysToPopups, KeysTypedWhileACompletionListStandsReachTheField) {
    ensureApplication();
    QDialog w;
    auto* layout = new QVBoxLayout(&w);
    auto* path = kit::edit(&w, "edtPath", 0);
    auto* next = kit::edit(&w, "edtNext", 0);
    layout->addWidget(path);
    layout->addWidget(next);
    auto* completer =
        new QCompleter(QStringList{QStringLiteral("/tmp/a.xlsx"), QStringLiteral("/tmp/ab.xlsx"),
                                   QStringLiteral("/tmp/abc.xlsx")},
                       &w);
    path->setCompleter(completer);
    ASSERT_TRUE(showActive(w));
    path->setFocus();
    TypeThroughTheWindow(&w, QStringLiteral("/tmp/a"));
    QAbstractItemView* list = completer->popup();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
    TypeThroughTheWindow(&w, QStringLiteral("bc.x"));
    EXPECT_EQ(path->text(), QStringLiteral("/tmp/abc.x"));
    KeyThroughTheWindow(&w, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(w.isVisible());
    TypeThroughTheWindow(&w, QStringLiteral("lsx"));
    EXPECT_EQ(path->text(), QStringLiteral("/tmp/abc.xlsx"));
    EXPECT_EQ(QApplication::focusWidget(), path);

    // An editable list completes what is typed into it from its items, in a list of its own.
    auto* kind = new QComboBox(&w);
    kind->setEditable(true);
    kind->addItems({QStringLiteral("alpha"), QStringLiteral("alps"), QStringLiteral("beta")});
    kind->setEditText({});
    layout->addWidget(kind);
    kind->show();
    if (list->isVisible()) KeyThroughTheWindow(&w, Qt::Key_Escape);
    kind->setFocus();
    TypeThroughTheWindow(&w, QStringLiteral("al"));
    TypeThroughTheWindow(&w, QStringLiteral("ps"));
    EXPECT_EQ(kind->currentText(), QStringLiteral("alps"));
}

// The popups the windows show, each driven by keys sent to the window that has the keyboard, as
// the window system sends them: a dropped list (plain and editable) and a menu.
TEST(KeysToPopups, DroppedListsAndMenusTakeTheirKeys) {
    ensureApplication();
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "editable" : "plain");
        QDialog w;
        auto* layout = new QVBoxLayout(&w);
        auto* list = new QComboBox(&w);
        list->setEditable(editable);
        list->addItems(
            {QStringLiteral("甲账套"), QStringLiteral("乙账套"), QStringLiteral("丙账套")});
        layout->addWidget(list);
        int chosen = -1;
        QObject::connect(list, &QComboBox::activated, &w, [&](int index) { chosen = index; });
        ASSERT_TRUE(showActive(w));
        list->setFocus();
        KeyThroughTheWindow(&w, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->view()->isVisible(); }));
        KeyThroughTheWindow(&w, Qt::Key_Down);
        KeyThroughTheWindow(&w, Qt::Key_Down);
        KeyThroughTheWindow(&w, Qt::Key_Return);
        EXPECT_FALSE(list->view()->isVisible());
        EXPECT_EQ(chosen, 2);
        EXPECT_EQ(list->currentIndex(), 2);
    }
    QDialog w;
    auto* layout = new QVBoxLayout(&w);
    auto* button = kit::button(&w, "btnOther", QStringLiteral("其他快捷"));
    layout->addWidget(button);
    QMenu menu(&w);
    QString chosen;
    for (const char* text : {"保存当前行摘要", "复制当前凭证"})
        QObject::connect(menu.addAction(QString::fromUtf8(text)), &QAction::triggered, &w,
                         [&chosen, text] { chosen = QString::fromUtf8(text); });
    QObject::connect(button, &QPushButton::clicked, &w,
                     [&] { menu.popup(button->mapToGlobal(QPoint(0, button->height()))); });
    ASSERT_TRUE(showActive(w));
    button->setFocus();
    KeyThroughTheWindow(&w, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&menu] { return menu.isVisible(); }));
    KeyThroughTheWindow(&w, Qt::Key_Down);
    KeyThroughTheWindow(&w, Qt::Key_Down);
    KeyThroughTheWindow(&w, Qt::Key_Return);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(chosen, QStringLiteral("复制当前凭证"));
}

// An Alt key with no enabled control for its letter types nothing: neither into the field that
// has the keyboard nor into a grid's cell, whose key-down handler still hears the key and whose
// key-press handler hears no character. With the control enabled, Alt and its letter press it, as
// ever. The keys come with the text the keyboard gives them ("z" with Alt+Z).
TEST(AltKeys, AnAltKeyWithNoEnabledControlForItsLetterTypesNothing) {
    ensureApplication();
    QDialog w;
    auto* layout = new QVBoxLayout(&w);
    auto* name = kit::edit(&w, "edtName", 0);
    auto* grid = new TStringGrid(&w);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setOptions(kDefaultGridOptions | goEditing | goAlwaysShowEditor);
    auto* exit = kit::button(&w, "btnExit", QStringLiteral("退出&Z"));
    exit->setEnabled(false);
    for (QWidget* c :
         {static_cast<QWidget*>(name), static_cast<QWidget*>(grid), static_cast<QWidget*>(exit)})
        layout->addWidget(c);
    int exits = 0;
    QObject::connect(exit, &QPushButton::clicked, &w, [&exits] { ++exits; });
    std::vector<std::string> heard;
    grid->onKeyDown = [&heard](int& key, ShiftState shift) {
        heard.push_back("down " + std::to_string(key) + " " + std::to_string(shift));
    };
    grid->onKeyPress = [&heard](char32_t& ch) { heard.push_back("press " + std::to_string(ch)); };
    ASSERT_TRUE(showActive(w));

    name->setFocus();
    KeyThroughTheWindow(&w, Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(name->text(), QString());
    grid->setFocus();
    ASSERT_TRUE(grid->editorMode());
    KeyThroughTheWindow(&w, Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(grid->editor()->text(), QString());
    EXPECT_EQ(heard, (std::vector<std::string>{"down 18 2", "down 90 2"}));
    EXPECT_EQ(exits, 0);

    exit->setEnabled(true);
    name->setFocus();
    KeyThroughTheWindow(&w, Qt::Key_Z, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&exits] { return exits == 1; }));
    EXPECT_EQ(name->text(), QString());
}

// A button's key clicks it at once and leaves the keyboard where it was (a check box takes it), so
// keys typed right after it, with no pause for the event loop, land where the click leaves the
// keyboard: the field it hands the keyboard to, or the field that had it. A greyed button's key
// clicks nothing and types nothing. The button never holds the keyboard on the way.
TEST(AltKeys, AButtonsKeyClicksItAtOnceAndKeysTypedRightAfterLandWhereTheClickLeavesTheKeyboard) {
    ensureApplication();
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* control;  // what the key clicks
        bool enabled;
        std::string name, day;  // the fields' texts after the key and "15"
        int clicks;
        const char* keyboard;  // where the keyboard is afterwards
    } cases[] = {
        {"a button handing the keyboard on", Qt::Key_A, Qt::AltModifier, "btnAdd", true, "", "15",
         1, "edtDay"},
        {"a button leaving the keyboard", Qt::Key_J, Qt::AltModifier, "btnSum", true, "15", "", 1,
         "edtName"},
        {"a button's own key", Qt::Key_F5, {}, "btnSum5", true, "15", "", 1, "edtName"},
        {"a greyed button", Qt::Key_J, Qt::AltModifier, "btnSum", false, "15", "", 0, "edtName"},
        {"a check box", Qt::Key_H, Qt::AltModifier, "chkAll", true, "", "", 1, "chkAll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog w;
        auto* layout = new QVBoxLayout(&w);
        auto* name = kit::edit(&w, "edtName", 0);
        auto* day = kit::edit(&w, "edtDay", 0);
        auto* add = kit::button(&w, "btnAdd", QStringLiteral("新增&A"));
        auto* sum = kit::button(&w, "btnSum", QStringLiteral("合计&J"));
        auto* sum5 = kit::button(&w, "btnSum5", QStringLiteral("合计"));
        sum5->setShortcut(Qt::Key_F5);
        auto* all = new QCheckBox(QStringLiteral("全部&H"), &w);
        all->setObjectName(QStringLiteral("chkAll"));
        for (QWidget* x : std::initializer_list<QWidget*>{name, day, add, sum, sum5, all})
            layout->addWidget(x);
        int clicks = 0;
        bool buttonHadTheKeyboard = false;
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{add, sum, sum5, all}) {
            QObject::connect(b, &QAbstractButton::clicked, &w, [&clicks] { ++clicks; });
            if (b->objectName() == QLatin1String(c.control)) b->setEnabled(c.enabled);
            kit::onFocusIn(b, [&buttonHadTheKeyboard, b] {
                if (!b->isCheckable()) buttonHadTheKeyboard = true;
            });
        }
        QObject::connect(add, &QPushButton::clicked, day, [day] { day->setFocus(); });
        ASSERT_TRUE(showActive(w));
        name->setFocus();
        KeyThroughTheWindow(&w, c.key, c.modifiers);
        EXPECT_EQ(clicks, c.clicks) << "clicked at once";
        if (std::string(c.control) != "chkAll") TypeThroughTheWindow(&w, QStringLiteral("15"));
        EXPECT_EQ(name->text().toStdString(), c.name);
        EXPECT_EQ(day->text().toStdString(), c.day);
        EXPECT_EQ(KeyboardAt(), c.keyboard);
        EXPECT_FALSE(buttonHadTheKeyboard);
        if (std::string(c.control) == "chkAll") {
            EXPECT_TRUE(all->isChecked());
        }
        // Nothing comes later of the key: no button stands pressed, waiting to click.
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{add, sum, sum5, all})
            EXPECT_FALSE(b->isDown()) << b->objectName().toStdString();
    }
}

namespace {

// A key pressed (Down) or let go as the window system sends it to the window that has the
// keyboard, with the modifiers held as it comes; Repeat for the repeats of a key held down.
struct KeyEvent {
    bool down;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool repeat = false;
};

void sendKeys(QWidget* window, std::initializer_list<KeyEvent> keys) {
    for (const KeyEvent& k : keys) {
        QTest::simulateEvent(window->windowHandle(), k.down, k.key, k.modifiers, QString(),
                             k.repeat);
        QApplication::processEvents();
    }
}

// A window of a grid that tells each key its handlers hear ("down 36 2": the key, the shift
// state), and a button 退出&Z that counts its clicks.
struct GridHearingKeys {
    QDialog window;
    TStringGrid* grid = new TStringGrid(&window);
    std::vector<std::string> heard;
    int exits = 0;

    explicit GridHearingKeys(GridOptions options) {
        auto* layout = new QVBoxLayout(&window);
        grid->setObjectName(QStringLiteral("grid"));
        auto* exit = kit::button(&window, "btnExit", QStringLiteral("退出&Z"));
        layout->addWidget(grid);
        layout->addWidget(exit);
        QObject::connect(exit, &QPushButton::clicked, &window, [this] { ++exits; });
        grid->onKeyDown = [this](int& key, ShiftState shift) {
            heard.push_back("down " + std::to_string(key) + " " + std::to_string(shift));
        };
        grid->onKeyUp = [this](int& key, ShiftState shift) {
            heard.push_back("up " + std::to_string(key) + " " + std::to_string(shift));
        };
        grid->setOptions(kDefaultGridOptions | options);
    }
};

}  // namespace

// A modifier pressed on a grid reaches its key-down handler only together with a key that reaches
// the grid (or let go there alone): Alt+Z that 退出&Z takes is the button's, Alt and all, and its
// Alt is told neither then, nor as it is let go, nor with the next key. A modifier the next key
// comes without was let go where the grid did not hear it, and is forgotten. Every modifier held
// for a key is told with it (Ctrl and Shift both), each once, however many keys hold it (both
// Shift keys) and however often the desktop repeats it; a press told for a key with it stays told
// until it is let go, and one told before the keyboard went to another window is forgotten there:
// neither is told again when a shortcut takes the next Alt key. The cell editor, opened by a key
// or open already, hears them as the grid does.
TEST(ModifierKeys, AModifierReachesTheGridsHandlersOnlyWithAKeyThatReachesThem) {
    ensureApplication();
    // Shift held down for Home and End, the desktop repeating it between them.
    const Qt::KeyboardModifiers none, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    const auto shiftRepeatingOverHomeAndEnd = [=](QWidget* w) {
        sendKeys(w, {{true, Qt::Key_Shift, none},
                     {true, Qt::Key_Home, shift},
                     {false, Qt::Key_Home, shift},
                     {false, Qt::Key_Shift, shift, true},
                     {true, Qt::Key_Shift, none, true},
                     {false, Qt::Key_Shift, shift, true},
                     {true, Qt::Key_Shift, none, true},
                     {true, Qt::Key_End, shift},
                     {false, Qt::Key_End, shift},
                     {false, Qt::Key_Shift, shift}});
    };
    struct Case {
        const char* what;
        std::function<void(QWidget*)> keys;
        std::vector<std::string> heard;
        int exits;
        GridOptions options = 0;
    } cases[] = {
        {"Alt+Z taken by 退出&Z, then Right",
         [](QWidget* w) {
             KeyThroughTheWindow(w, Qt::Key_Z, Qt::AltModifier);
             KeyThroughTheWindow(w, Qt::Key_Right);
         },
         {"down 39 0", "up 39 0"},
         1},
        {"Alt pressed and let go alone",
         [](QWidget* w) { KeyThroughTheWindow(w, Qt::Key_Alt); },
         {"down 18 2", "up 18 2"},
         0},
        {"Ctrl+Home, which the grid takes",
         [](QWidget* w) { KeyThroughTheWindow(w, Qt::Key_Home, Qt::ControlModifier); },
         {"down 17 4", "down 36 4", "up 36 4", "up 17 0"},
         0},
        {"Alt pressed, let go unheard, then Right",
         [](QWidget* w) {
             QTest::simulateEvent(w->windowHandle(), true, Qt::Key_Alt, Qt::NoModifier, QString(),
                                  false);
             KeyThroughTheWindow(w, Qt::Key_Right);
         },
         {"down 39 0", "up 39 0"},
         0},
        {"Ctrl+Shift+Home, which the grid takes",
         [](QWidget* w) {
             KeyThroughTheWindow(w, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
         },
         {"down 16 1", "down 17 5", "down 36 5", "up 36 5", "up 17 1", "up 16 0"},
         0},
        {"both Shift keys held, then Home",
         [=](QWidget* w) {
             sendKeys(w, {{true, Qt::Key_Shift, none},
                          {true, Qt::Key_Shift, shift},
                          {true, Qt::Key_Home, shift},
                          {false, Qt::Key_Home, shift},
                          {false, Qt::Key_Shift, shift},
                          {false, Qt::Key_Shift, shift}});
         },
         {"down 16 1", "down 36 1", "up 36 1", "up 16 0"},
         0},
        {"both Alt keys rolled over Home and End, then Alt+Z taken by 退出&Z",
         [=](QWidget* w) {
             sendKeys(w, {{true, Qt::Key_Alt, none},
                          {true, Qt::Key_Home, alt},
                          {false, Qt::Key_Home, alt},
                          {true, Qt::Key_Alt, alt},
                          {true, Qt::Key_End, alt},
                          {false, Qt::Key_End, alt},
                          {false, Qt::Key_Alt, alt},
                          {false, Qt::Key_Alt, alt}});
             KeyThroughTheWindow(w, Qt::Key_Z, Qt::AltModifier);
         },
         {"down 18 2", "down 36 2", "up 36 2", "down 18 0", "down 35 2", "up 35 2", "up 18 0"},
         1},
        {"Shift held over Home and End, repeating between them",
         shiftRepeatingOverHomeAndEnd,
         {"down 16 1", "down 36 1", "up 36 1", "down 35 1", "up 35 1", "up 16 0"},
         0},
        {"the same in the cell editor",
         shiftRepeatingOverHomeAndEnd,
         {"down 16 1", "down 36 1", "up 36 1", "down 35 1", "up 35 1", "up 16 0"},
         0,
         goEditing | goAlwaysShowEditor},
        {"Shift+A opening the cell editor",
         [](QWidget* w) { KeyThroughTheWindow(w, Qt::Key_A, Qt::ShiftModifier); },
         {"down 16 1", "down 65 1", "up 65 1", "up 16 0"},
         0,
         goEditing},
        {"Alt+Z taken by 退出&Z in the cell editor, then Right",
         [](QWidget* w) {
             KeyThroughTheWindow(w, Qt::Key_Z, Qt::AltModifier);
             KeyThroughTheWindow(w, Qt::Key_Right);
         },
         {"down 39 0", "up 39 0"},
         1,
         goEditing | goAlwaysShowEditor},
        {"Alt+Home, Alt let go in another window made the active one, then Alt+Z taken by 退出&Z",
         [=](QWidget* w) {
             sendKeys(w, {{true, Qt::Key_Alt, none},
                          {true, Qt::Key_Home, alt},
                          {false, Qt::Key_Home, alt}});
             QWidget other;
             ASSERT_TRUE(showActive(other));
             sendKeys(&other, {{false, Qt::Key_Alt, alt}});
             ASSERT_TRUE(showActive(*w));
             KeyThroughTheWindow(w, Qt::Key_Z, Qt::AltModifier);
         },
         {"down 18 2", "down 36 2", "up 36 2"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridHearingKeys keysHeard(c.options);
        QDialog& w = keysHeard.window;
        const std::vector<std::string>& heard = keysHeard.heard;
        const int& exits = keysHeard.exits;
        ASSERT_TRUE(showActive(w));
        keysHeard.grid->setFocus();
        c.keys(&w);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(exits, c.exits);
    }
}

// The desktop sends a held key's repeats to the control that has the keyboard then: a held Tab
// walks on as far as as many presses of Tab would take it.
TEST(KeyWhereItWasPressed, AHeldTabWalksAsFarAsAsManyPresses) {
    ensureApplication();
    for (const int repeats : {0, 1, 2}) {
        SCOPED_TRACE(repeats);
        TfrmEntry pressed;
        ASSERT_TRUE(showActive(pressed));
        pressed.focusOn(pressed.edtName);
        for (int i = 0; i <= repeats; ++i) KeyThroughTheWindow(&pressed, Qt::Key_Tab);
        const std::string walked = KeyboardAt();
        TfrmEntry held;
        ASSERT_TRUE(showActive(held));
        held.focusOn(held.edtName);
        HoldKeyThroughTheWindow(&held, Qt::Key_Tab, repeats);
        EXPECT_EQ(KeyboardAt(), walked);
        EXPECT_NE(walked, "edtName");
    }
}

// A press on a cell holds the grid until its release; a box, a popup or another window that comes
// up meanwhile takes the release away, but the keyboard moving inside the grid's own window (the
// window's step on the press puts it in a field, or in a list it lays over the cell) does not:
// the release still tells the window of the cell pressed.
TEST(KeyboardInsideTheWindow, AHopOfTheKeyboardDuringAPressTakesNothingFromItsRelease) {
    ensureApplication();
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* grid = new TStringGrid(&w);
    grid->setColCount(3);
    grid->setRowCount(4);
    auto* field = kit::edit(&w, "edtNote", 0);
    layout->addWidget(grid);
    layout->addWidget(field);
    int clicks = 0;
    grid->onClick = [&] { ++clicks; };
    grid->onMouseDown = [&](Qt::MouseButton, ShiftState, int, int) { field->setFocus(); };
    ASSERT_TRUE(showActive(w));
    grid->setFocus();
    const QPoint at = grid->cellRect(2, 2).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(std::make_pair(grid->col(), grid->row()), std::make_pair(2, 2));
}

// A key two buttons of a window share (保存&S and 设置&S) is left to Qt, as on the desktop: each
// press of it moves the keyboard to the next of them, round again, and none is clicked, then or
// later. The field the keyboard left keeps its text; the key types nothing anywhere.
TEST(AltKeys, AKeyTwoButtonsShareClicksNeitherAndMovesTheKeyboardAmongThem) {
    ensureApplication();
    QDialog w;
    auto* layout = new QVBoxLayout(&w);
    auto* name = kit::edit(&w, "edtName", 0);
    auto* save = kit::button(&w, "btnSave", QStringLiteral("保存&S"));
    auto* setUp = kit::button(&w, "btnSetUp", QStringLiteral("设置&S"));
    auto* add = kit::button(&w, "btnAdd", QStringLiteral("新增&A"));
    for (QWidget* x : std::initializer_list<QWidget*>{name, save, setUp, add}) layout->addWidget(x);
    std::map<std::string, int> clicks;
    for (QPushButton* b : {save, setUp, add})
        QObject::connect(b, &QAbstractButton::clicked, &w,
                         [&clicks, b] { ++clicks[ControlName(b)]; });
    ASSERT_TRUE(showActive(w));
    name->setFocus();
    TypeThroughTheWindow(&w, QStringLiteral("15"));

    std::vector<std::string> keyboard;
    for (int i = 0; i < 3; ++i) {
        KeyThroughTheWindow(&w, Qt::Key_S, Qt::AltModifier);
        keyboard.push_back(KeyboardAt());
    }
    EXPECT_EQ(clicks, (std::map<std::string, int>{}));
    ASSERT_EQ(keyboard.size(), 3u);
    EXPECT_TRUE(keyboard[0] == "btnSave" || keyboard[0] == "btnSetUp") << keyboard[0];
    EXPECT_TRUE(keyboard[1] == "btnSave" || keyboard[1] == "btnSetUp") << keyboard[1];
    EXPECT_NE(keyboard[0], keyboard[1]);
    EXPECT_EQ(keyboard[2], keyboard[0]);
    EXPECT_EQ(name->text(), QStringLiteral("15"));
    // Nothing comes later of the key: no button stands pressed, waiting to click.
    for (QPushButton* b : {save, setUp}) EXPECT_FALSE(b->isDown()) << ControlName(b);

    // A key of one button alone still clicks it at once.
    KeyThroughTheWindow(&w, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"btnAdd", 1}}));
}

namespace {

// The window the window system has given the keyboard, where a user's next key goes; none when
// no window on show has it.
QWidget* windowWithTheKeyboard() {
    const QWindow* keyboard = QGuiApplication::focusWindow();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (keyboard && w->windowHandle() == keyboard && w->isVisible()) return w;
    return nullptr;
}

}  // namespace

// A question 放弃&Q asks, answered as a user answers it (a letter, Enter on its default button,
// a click on 否): as the box closes, the window it asked for is given the keyboard back, so
// that "15" typed right after, sent to whichever window has the keyboard then, lands in the field
// it had before the question, with nothing between to give the window the keyboard by hand
// (offscreen, no window manager does).
TEST(KeyboardAfterABox, TheKeysTypedRightAfterTheAnswerReachTheWindowItAskedFor) {
    ensureApplication();
    const struct {
        const char* what;
        std::function<void(QWidget* box)> answer;
        MsgAnswer answered;
    } cases[] = {
        {"Y", [](QWidget* box) { KeyThroughTheWindow(box, Qt::Key_Y); }, MsgAnswer::Yes},
        {"Enter", [](QWidget* box) { KeyThroughTheWindow(box, Qt::Key_Return); }, MsgAnswer::Yes},
        {"N", [](QWidget* box) { KeyThroughTheWindow(box, Qt::Key_N); }, MsgAnswer::No},
        {"a click on 否",
         [](QWidget* box) {
             auto* no = box->findChild<QPushButton*>(QStringLiteral("btnNo"));
             ASSERT_NE(no, nullptr);
             QTest::mouseClick(no, Qt::LeftButton);
         },
         MsgAnswer::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AskingWindow asking;
        QDialog& w = asking.window;
        ASSERT_TRUE(showActive(w));
        asking.day->setFocus();
        const bool answered = AnswerTheQuestion(asking, c.answer);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(answered);
        EXPECT_EQ(asking.answer, c.answered);
        QWidget* keyboard = windowWithTheKeyboard();
        if (keyboard != &w) {
            ADD_FAILURE() << "the keyboard is in " << WindowName(keyboard) << ", not the window";
            continue;
        }
        TypeThroughTheWindow(keyboard, QStringLiteral("15"));
        EXPECT_EQ(asking.day->text(), QStringLiteral("15"));
        EXPECT_EQ(KeyboardAt(), "edtD");
    }
}

// A modifier whose press went with a key a shortcut took (Alt with the Z that 退出&Z takes) is
// spent there: held on for the next key, or let go and pressed again for it, it is told with that
// key once, as pressed for it, and never again for the key the shortcut took; the same with the
// shortcut taking its key twice first, and in the cell editor. The keys come as the window system
// sends them, each press and release with the modifiers held then.
TEST(ModifierKeys, AModifierAShortcutTookWithItsKeyIsNotToldAgainWithTheNextKey) {
    ensureApplication();
    const Qt::KeyboardModifiers none, alt = Qt::AltModifier;
    const std::vector<KeyEvent> altDown = {{true, Qt::Key_Alt, none}};
    const std::vector<KeyEvent> altUp = {{false, Qt::Key_Alt, alt}};
    const std::vector<KeyEvent> altZTaken = {{true, Qt::Key_Z, alt}, {false, Qt::Key_Z, alt}};
    const std::vector<KeyEvent> altHome = {{true, Qt::Key_Home, alt}, {false, Qt::Key_Home, alt}};
    // The presses and releases of the parts, one after another.
    const auto keys = [](std::initializer_list<std::vector<KeyEvent>> parts) {
        std::vector<KeyEvent> all;
        for (const std::vector<KeyEvent>& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        const char* what;
        std::vector<KeyEvent> keys;
        std::vector<std::string> heard;
        int exits;
        GridOptions options = 0;
    } cases[] = {
        {"Alt held over Alt+Z taken by 退出&Z and on to Home",
         keys({altDown, altZTaken, altHome, altUp}),
         {"down 36 2", "up 36 2"},
         1},
        {"Alt held over Alt+Z taken twice and on to Home",
         keys({altDown, altZTaken, altZTaken, altHome, altUp}),
         {"down 36 2", "up 36 2"},
         2},
        {"Alt let go after Alt+Z taken, and pressed again for Home",
         keys({altDown, altZTaken, altUp, altDown, altHome, altUp}),
         {"down 18 2", "down 36 2", "up 36 2", "up 18 0"},
         1},
        {"Alt held over Alt+Z taken and on to Home, in the cell editor",
         keys({altDown, altZTaken, altHome, altUp}),
         {"down 36 2", "up 36 2"},
         1,
         goEditing | goAlwaysShowEditor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridHearingKeys keysHeard(c.options);
        QDialog& w = keysHeard.window;
        const std::vector<std::string>& heard = keysHeard.heard;
        const int& exits = keysHeard.exits;
        ASSERT_TRUE(showActive(w));
        keysHeard.grid->setFocus();
        for (const KeyEvent& k : c.keys) sendKeys(&w, {k});
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(exits, c.exits);
        EXPECT_TRUE(QApplication::focusWidget() == keysHeard.grid ||
                    keysHeard.grid->isAncestorOf(QApplication::focusWidget()));
    }
}
