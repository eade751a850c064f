// The application's event dispatch, where an exception that escapes a handler ends, where
// Enter on a focused button presses it and where an arrow in a radio group chooses.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "AskingWindow.h"
#include "TestMain.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/WindowKit.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

using namespace vcl;

// A window whose handlers fail as a fault in the books would: one throws a standard
// exception, one something else; one works.
class TfrmFaulty : public QWidget {
    Q_OBJECT
public:
    TfrmFaulty() {
        setObjectName(QStringLiteral("frmFaulty"));
        auto* layout = new QVBoxLayout(this);
        for (const char* name : {"btnBoom", "btnFine"}) {
            auto* b = new QPushButton(QString::fromLatin1(name), this);
            b->setObjectName(QString::fromLatin1(name));
            layout->addWidget(b);
        }
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("edtCode"));
        layout->addWidget(e);
        connectHandlers(this);
    }
    int fine = 0;
public slots:
    void btnBoomClick() { throw std::runtime_error("Field 'jfsl' not found"); }
    void btnFineClick() { ++fine; }
    void edtCodeKeyPress(char32_t& key) {
        if (key == U'x') throw 42;
    }
};

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(EventDispatch, AnExceptionLeavingAHandlerIsLoggedShownAndTheProgramGoesOn) {
    ensureApplication();
    TempDir tmp;
    const std::string log = tmp.file(LogFileName);
    InstallLogFile(log);
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    TfrmFaulty w;
    ASSERT_TRUE(showActive(w));

    struct Case {
        const char* control;
        bool click;  // a mouse click, else the key "x"
        std::string shown;
        std::string logged;
    } cases[] = {
        {"btnBoom", true, "Field 'jfsl' not found",
         "an event handler failed: window frmFaulty (TfrmFaulty), control btnBoom (QPushButton), "
         "handler btnBoomClick, event MouseButtonRelease: Field 'jfsl' not found"},
        {"edtCode", false, "未知错误",
         "an event handler failed: window frmFaulty (TfrmFaulty), control edtCode (QLineEdit), "
         "handler edtCodeKeyPress, event KeyPress: 未知错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        rec.shown.clear();
        QWidget* control = findControl(&w, QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        if (c.click)
            QTest::mouseClick(control, Qt::LeftButton);
        else
            QTest::keyClick(control, Qt::Key_X);
        ASSERT_EQ(rec.shown.size(), 1u);
        EXPECT_EQ(rec.lastText(), c.shown);
        EXPECT_EQ(rec.shown[0].title, AppTitle);
        const std::string text = fileText(log);
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
    }

    // The window still works: the next click reaches its handler, and nothing more is said.
    rec.shown.clear();
    QTest::mouseClick(findControl(&w, QStringLiteral("btnFine")), Qt::LeftButton);
    EXPECT_EQ(w.fine, 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(rec.shown.empty());
    InstallLogFile("");
}

// A window of the program's kind: fields whose Enter moves on when the key is let go (the
// last one to a button), a button that turns to the next field as a page would, a button
// that asks a question, one whose own key handler takes Enter, and the other kinds of button.
class TfrmEnterKeys : public QDialog {
public:
    QLineEdit* edtName;
    QLineEdit* edtNext;
    QLineEdit* edtAfter;
    QPushButton* btnGo;
    QPushButton* btnAsk;
    QPushButton* btnTaken;
    QPushButton* btnOff;
    QToolButton* tool;
    QCheckBox* chk;
    QRadioButton* rdo;
    std::map<std::string, int> presses;  // clicks by button
    int enterSeenByNext = 0;             // Enter key-downs edtNext's handler saw
    int enterTakenByButton = 0;          // Enters btnTaken's own key handler took
    MsgAnswer answer = MsgAnswer::Cancel;

    TfrmEnterKeys() {
        auto* layout = new QVBoxLayout(this);
        edtName = kit::edit(this, "edtName", 0);
        btnGo = kit::button(this, "btnGo", QStringLiteral("下一步"));
        edtNext = kit::edit(this, "edtNext", 0);
        edtAfter = kit::edit(this, "edtAfter", 0);
        btnAsk = kit::button(this, "btnAsk", QStringLiteral("删除"));
        btnTaken = kit::button(this, "btnTaken", QStringLiteral("过滤"));
        btnOff = kit::button(this, "btnOff", QStringLiteral("保存"));
        btnOff->setEnabled(false);
        tool = new QToolButton(this);
        tool->setObjectName(QStringLiteral("tool"));
        tool->setFocusPolicy(Qt::StrongFocus);
        chk = new QCheckBox(QStringLiteral("选项"), this);
        chk->setObjectName(QStringLiteral("chk"));
        rdo = new QRadioButton(QStringLiteral("单选"), this);
        rdo->setObjectName(QStringLiteral("rdo"));
        for (QWidget* w : std::initializer_list<QWidget*>{edtName, btnGo, edtNext, edtAfter, btnAsk,
                                                          btnTaken, btnOff, tool, chk, rdo})
            layout->addWidget(w);
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{btnGo, btnAsk, btnTaken,
                                                                          btnOff, tool, chk, rdo})
            QObject::connect(b, &QAbstractButton::clicked, this,
                             [this, b] { ++presses[b->objectName().toStdString()]; });
        QObject::connect(btnGo, &QAbstractButton::clicked, this, [this] { edtNext->setFocus(); });
        QObject::connect(btnAsk, &QAbstractButton::clicked, this, [this] {
            answer = messageBox(this, QStringLiteral("t"), QStringLiteral("删除吗？"),
                                MsgButtons::YesNo);
        });
        setOnKeyUp(edtName, [this](int& key, ShiftState) {
            if (key == VK_RETURN) btnGo->setFocus();
        });
        setOnKeyDown(edtNext,
                     [this](int& key, ShiftState) { enterSeenByNext += key == VK_RETURN; });
        setOnKeyUp(edtNext, [this](int& key, ShiftState) {
            if (key == VK_RETURN) edtAfter->setFocus();
        });
        setOnKeyPress(btnTaken, [this](char32_t& key) {
            if (key != 13) return;
            ++enterTakenByButton;
            key = 0;
        });
    }
    QWidget* focusOn(const char* name) {
        QWidget* w = findControl(this, QString::fromLatin1(name));
        w->setFocus();
        QApplication::processEvents();
        return w;
    }
};

namespace {

// One half of a held key's repeats, sent where the keyboard is.
void repeatEnter(QEvent::Type type) {
    QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(QApplication::focusWidget(), &e);
}

}  // namespace

TEST(EnterOnAButton, PressesTheFocusedPushButtonOnceAndLeavesOtherControlsAndKeysAsTheyWere) {
    ensureApplication();
    struct Case {
        const char* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::map<std::string, int> presses;
        const char* focusAfter;
    } cases[] = {
        // The page turns, and the release of the key does not move on from its first field.
        {"btnGo", Qt::Key_Return, {}, {{"btnGo", 1}}, "edtNext"},
        {"btnGo", Qt::Key_Enter, Qt::KeypadModifier, {{"btnGo", 1}}, "edtNext"},
        {"btnGo", Qt::Key_Space, {}, {{"btnGo", 1}}, "edtNext"},
        {"btnGo", Qt::Key_Return, Qt::ShiftModifier, {}, "btnGo"},
        {"btnGo", Qt::Key_Return, Qt::ControlModifier, {}, "btnGo"},
        {"tool", Qt::Key_Return, {}, {{"tool", 1}}, "tool"},
        {"chk", Qt::Key_Return, {}, {}, "chk"},
        {"rdo", Qt::Key_Return, {}, {}, "rdo"},
        // The button's own key handler takes Enter first: no press.
        {"btnTaken", Qt::Key_Return, {}, {}, "btnTaken"},
        // Enter in the field moves to the button and presses nothing.
        {"edtName", Qt::Key_Return, {}, {}, "btnGo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " key " + std::to_string(c.key) + " modifiers " +
                     std::to_string(c.modifiers.toInt()));
        TfrmEnterKeys w;
        ASSERT_TRUE(showActive(w));
        ASSERT_EQ(w.focusOn(c.focus)->objectName().toStdString(), c.focus);
        KeyThroughTheWindow(&w, c.key, c.modifiers);
        EXPECT_EQ(w.presses, c.presses);
        EXPECT_EQ(KeyboardAt(), c.focusAfter);
        EXPECT_FALSE(w.chk->isChecked());
        EXPECT_FALSE(w.rdo->isChecked());
        EXPECT_EQ(w.enterTakenByButton, std::string(c.focus) == "btnTaken" ? 1 : 0);
    }

    // A disabled button does nothing, whatever reaches it.
    TfrmEnterKeys w;
    ASSERT_TRUE(showActive(w));
    QTest::keyClick(w.btnOff, Qt::Key_Return);
    EXPECT_TRUE(w.presses.empty());
}

TEST(EnterOnAButton, AHeldEnterPressesOnceAndThenNothingUntilItIsLetGo) {
    ensureApplication();
    TfrmEnterKeys w;
    ASSERT_TRUE(showActive(w));
    w.focusOn("edtName");
    KeyThroughTheWindow(&w, Qt::Key_Return);
    ASSERT_EQ(KeyboardAt(), "btnGo");
    QTest::keyPress(w.btnGo, Qt::Key_Return);
    EXPECT_EQ(w.presses, (std::map<std::string, int>{{"btnGo", 1}}));
    ASSERT_EQ(KeyboardAt(), "edtNext");
    for (int i = 0; i < 3; ++i) {
        repeatEnter(QEvent::KeyRelease);
        repeatEnter(QEvent::KeyPress);
    }
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w.enterSeenByNext, 0);
    EXPECT_EQ(KeyboardAt(), "edtNext");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    EXPECT_EQ(w.edtNext->text(), QStringLiteral("abc"));

    // The next Enter is the field's again.
    KeyThroughTheWindow(&w, Qt::Key_Return);
    EXPECT_EQ(w.enterSeenByNext, 1);
    EXPECT_EQ(KeyboardAt(), "edtAfter");

    // A repeat of a key held since before the focus came to a button presses nothing.
    w.focusOn("btnGo");
    repeatEnter(QEvent::KeyPress);
    QApplication::processEvents();
    EXPECT_EQ(w.presses, (std::map<std::string, int>{{"btnGo", 1}}));
}

TEST(EnterOnAButton, TheQuestionTheButtonAsksIsAnsweredByTheNextEnterNotByTheHeldOne) {
    ensureApplication();
    struct Case {
        bool toNo;  // Tab to 否 before Enter
        MsgAnswer answer;
    } cases[] = {{false, MsgAnswer::Yes}, {true, MsgAnswer::No}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toNo ? "to No" : "default");
        TfrmEnterKeys w;
        ASSERT_TRUE(showActive(w));
        w.focusOn("btnAsk");
        bool stillOpenAfterRepeats = false;
        QTimer::singleShot(0, &w, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(showActiveOrClose(*box));
            if (!box->isAncestorOf(QApplication::focusWidget())) {
                box->close();
                FAIL() << "the keyboard is at " << KeyboardAt() << ", not in the box";
            }
            for (int i = 0; i < 3; ++i) {
                repeatEnter(QEvent::KeyRelease);
                repeatEnter(QEvent::KeyPress);
            }
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
            stillOpenAfterRepeats = box->isVisible();
            if (c.toNo) KeyThroughTheWindow(box, Qt::Key_Tab);
            KeyThroughTheWindow(box, Qt::Key_Return);
            if (box->isVisible()) box->close();
        });
        QTest::keyPress(w.btnAsk, Qt::Key_Return);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(stillOpenAfterRepeats);
        EXPECT_EQ(w.answer, c.answer);
        EXPECT_EQ(w.presses, (std::map<std::string, int>{{"btnAsk", 1}}));
    }
}

// A question a button's key asked, answered by a letter (Y alone, N with Alt): the box closes with
// that answer as the key is read, not a moment later, so that the keys typed right after it reach
// the window beneath: Alt+A clicks 新增 there, which gives 日 the keyboard, where "15" lands.
TEST(ButtonLetters, ALetterAnswersABoxAtOnceAndTheKeysTypedAfterReachTheWindowBeneath) {
    ensureApplication();
    const struct {
        Qt::Key letter;
        Qt::KeyboardModifiers modifiers;
        MsgAnswer answer;
    } cases[] = {{Qt::Key_Y, {}, MsgAnswer::Yes}, {Qt::Key_N, Qt::AltModifier, MsgAnswer::No}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == MsgAnswer::Yes ? "Y" : "Alt+N");
        AskingWindow asking;
        QDialog& w = asking.window;
        QLineEdit* day = asking.day;
        auto* add = kit::button(&w, "btnAdd", QStringLiteral("新增&A"));
        asking.layout->addWidget(add);
        QObject::connect(add, &QPushButton::clicked, day, [day] { day->setFocus(); });
        ASSERT_TRUE(showActive(w));
        asking.quit->setFocus();
        const bool closedAtOnce = AnswerTheQuestion(
            asking, [&c](QWidget* box) { KeyThroughTheWindow(box, c.letter, c.modifiers); });
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(closedAtOnce);
        EXPECT_EQ(asking.answer, c.answer);
        // The window beneath is given the keyboard back, as the desktop gives it.
        ASSERT_TRUE(showActive(w));
        KeyThroughTheWindow(&w, Qt::Key_A, Qt::AltModifier);
        TypeThroughTheWindow(&w, QStringLiteral("15"));
        EXPECT_EQ(day->text(), QStringLiteral("15"));
        EXPECT_EQ(KeyboardAt(), "edtD");
    }
}

TEST(EnterOnAButton, ADialogsDefaultButtonTakesEnterFromAFieldButNotFromAnotherButton) {
    ensureApplication();
    for (const bool onOther : {false, true}) {
        SCOPED_TRACE(onOther ? "on the other button" : "in the field");
        QDialog dlg;
        auto* layout = new QVBoxLayout(&dlg);
        auto* edit = new QLineEdit(&dlg);
        auto* ok = new QPushButton(QStringLiteral("确定"), &dlg);
        ok->setDefault(true);
        QPushButton* other = kit::button(&dlg, "btnOther", QStringLiteral("浏览"));
        for (QWidget* w : std::initializer_list<QWidget*>{edit, ok, other}) layout->addWidget(w);
        int okPresses = 0, otherPresses = 0;
        QObject::connect(ok, &QAbstractButton::clicked, [&] { ++okPresses; });
        QObject::connect(other, &QAbstractButton::clicked, [&] { ++otherPresses; });
        ASSERT_TRUE(showActive(dlg));
        (onOther ? static_cast<QWidget*>(other) : edit)->setFocus();
        QApplication::processEvents();
        KeyThroughTheWindow(&dlg, Qt::Key_Return);
        EXPECT_EQ(okPresses, onOther ? 0 : 1);
        EXPECT_EQ(otherPresses, onOther ? 1 : 0);
    }
}

namespace {

enum class RadioKind { RadioGroup, Neighbours, ButtonGroup };

// Count items of Kind as one radio group added to Layout, laid in Columns columns row by row: a
// TRadioGroup's, radio buttons of one panel made in their order, or those of an exclusive button
// group added in their order (made the other way round with MadeBackwards). Heard notes the item
// chosen each time the window hears of a click.
std::vector<QRadioButton*> radioItems(RadioKind kind, QDialog& w, QBoxLayout* layout, int count,
                                      int columns, bool madeBackwards, std::vector<int>& heard) {
    std::vector<QRadioButton*> items(size_t(count), nullptr);
    if (kind == RadioKind::RadioGroup) {
        auto* group = new TRadioGroup(QStringLiteral("类别"), &w);
        QStringList texts;
        for (int i = 0; i < count; ++i) texts << QStringLiteral("项") + QString::number(i);
        group->setItems(texts, columns);
        group->setMinimumHeight(40 * ((count + columns - 1) / columns));
        group->onClick = [&heard, group] { heard.push_back(group->itemIndex()); };
        layout->addWidget(group);
        for (int i = 0; i < count; ++i) items[size_t(i)] = group->button(i);
        return items;
    }
    auto* panel = new QWidget(&w);
    auto* grid = new QGridLayout(panel);
    auto* buttons = kind == RadioKind::ButtonGroup ? new QButtonGroup(&w) : nullptr;
    for (int n = 0; n < count; ++n) {
        const int i = madeBackwards ? count - 1 - n : n;
        auto* b = new QRadioButton(QStringLiteral("项") + QString::number(i), panel);
        b->setObjectName(QStringLiteral("rdo") + QString::number(i));
        grid->addWidget(b, i / columns, i % columns);
        QObject::connect(b, &QAbstractButton::clicked, &w,
                         [&heard, b, i] { heard.push_back(b->isChecked() ? i : -1); });
        items[size_t(i)] = b;
    }
    if (buttons)
        for (QRadioButton* b : items) buttons->addButton(b);
    layout->addWidget(panel);
    return items;
}

// Where the arrows went: for each, the item that then has the keyboard and is chosen, and what
// the window heard.
void expectArrows(QDialog& w, const std::vector<QRadioButton*>& items, std::vector<int>& heard,
                  std::initializer_list<std::pair<Qt::Key, int>> steps) {
    for (const auto& [key, item] : steps) {
        SCOPED_TRACE(item);
        heard.clear();
        KeyThroughTheWindow(&w, key);
        EXPECT_EQ(QApplication::focusWidget(), items[size_t(item)]);
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i]->isChecked(), int(i) == item) << i;
        EXPECT_EQ(heard, std::vector<int>{item});
    }
}

const RadioKind kRadioKinds[] = {RadioKind::RadioGroup, RadioKind::Neighbours,
                                 RadioKind::ButtonGroup};

}  // namespace

// An arrow in a radio group chooses the item it lands on, as a click does: a radio group
// (TRadioGroup), exclusive radio buttons side by side in a panel, and the buttons of an exclusive
// button group, each with a field before it that Tab leaves for the group. While nothing is
// chosen, the first arrow, Down or Up alike, chooses the first item, as on the desktop (Down chose
// the second, Up the last). Each group's click handler notes the item chosen when it ran, once for
// each arrow.
TEST(ArrowsInARadioGroup, ChooseTheItemTheyLandOnAndTheWindowHearsOfItAsOfAClick) {
    ensureApplication();
    for (const RadioKind kind : kRadioKinds)
        for (const Qt::Key first : {Qt::Key_Down, Qt::Key_Up}) {
            SCOPED_TRACE(int(kind));
            SCOPED_TRACE(first == Qt::Key_Down ? "Down first" : "Up first");
            QDialog w;
            auto* layout = new QVBoxLayout(&w);
            auto* before = kit::edit(&w, "edtBefore", 0);
            layout->addWidget(before);
            std::vector<int> heard;
            const std::vector<QRadioButton*> items =
                radioItems(kind, w, layout, 3, 1, false, heard);
            layout->addWidget(kit::edit(&w, "edtAfter", 0));
            ASSERT_TRUE(showActive(w));
            before->setFocus();
            KeyThroughTheWindow(&w, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), items[0]);
            for (QRadioButton* b : items) ASSERT_FALSE(b->isChecked());
            expectArrows(w, items, heard,
                         {{first, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}});
        }
}

// The arrows go in the items' order and come round, whatever the items' places: five items laid
// in two columns row by row (the second item right of the first, the third below it), the third
// greyed out and the fifth hidden. A radio group's items by index; radio buttons of one panel in
// the order they were made; an exclusive button group's in the order they were added, made the
// other way round. Each arrow chooses the item it lands on, and the window hears of it once.
TEST(ArrowsInARadioGroup, GoInTheItemsOrderAndComeRoundPastItemsGreyedOrHidden) {
    ensureApplication();
    for (const RadioKind kind : kRadioKinds) {
        SCOPED_TRACE(int(kind));
        QDialog w;
        auto* layout = new QVBoxLayout(&w);
        std::vector<int> heard;
        const std::vector<QRadioButton*> items =
            radioItems(kind, w, layout, 5, 2, kind == RadioKind::ButtonGroup, heard);
        items[2]->setEnabled(false);
        items[4]->hide();
        ASSERT_TRUE(showActive(w));
        items[0]->setChecked(true);
        items[0]->setFocus();
        expectArrows(w, items, heard,
                     {{Qt::Key_Down, 1},
                      {Qt::Key_Right, 3},
                      {Qt::Key_Down, 0},
                      {Qt::Key_Up, 3},
                      {Qt::Key_Left, 1},
                      {Qt::Key_Left, 0}});
    }
}

#include "ApplicationTest.moc"
