#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <functional>
#include <string>
#include <vector>

#include "TestMain.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"

using namespace vcl;

namespace {

struct AppReady {
    AppReady() { ensureApplication(); }
};

struct Form {
    AppReady app;  // before any widget
    QWidget window;
    QLineEdit* edtY;
    QLineEdit* edtM;
    QPushButton* btnOK;
    testing::AssertionResult shown = testing::AssertionFailure();  // the window came up active
    Form() {
        ensureApplication();
        auto* l = new QVBoxLayout(&window);
        edtY = new QLineEdit(&window);
        edtM = new QLineEdit(&window);
        btnOK = new QPushButton(QStringLiteral("确定"), &window);
        edtY->setObjectName(QStringLiteral("edtY"));
        edtM->setObjectName(QStringLiteral("edtM"));
        l->addWidget(edtY);
        l->addWidget(edtM);
        l->addWidget(btnOK);
        shown = showActive(window);
    }
};

}  // namespace

TEST(Fields, KeyPressSeesCaretAndSelectionInGbkBytesAndCanSwallowOrChange) {
    Form f;
    ASSERT_TRUE(f.shown);
    f.edtY->setFocus();
    f.edtY->setText(QStringLiteral("账套1"));
    f.edtY->setCursorPosition(2);
    std::vector<EditState> seen;
    std::vector<std::string> order;
    setOnKeyDown(f.edtY, [&](int& k, ShiftState) { order.push_back("down" + std::to_string(k)); });
    setOnKeyUp(f.edtY, [&](int& k, ShiftState) { order.push_back("up" + std::to_string(k)); });
    setOnKeyPress(f.edtY, [&](char32_t& k) {
        seen.push_back(editStateOf(f.edtY));
        order.push_back("press");
        if (k == 'a')
            k = 0;  // swallowed
        else if (k == 'b')
            k = 'B';  // changed
    });
    typeText(f.edtY, QStringLiteral("ab"));
    EXPECT_EQ(f.edtY->text(), QStringLiteral("账套B1"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].selStart, 4);  // two Chinese characters before the caret: 4 bytes
    EXPECT_EQ(seen[0].selLength, 0);
    EXPECT_EQ(seen[0].text, "账套1");
    f.edtY->selectAll();
    EXPECT_EQ(editStateOf(f.edtY).selLength, 6);
    EXPECT_EQ(order,
              (std::vector<std::string>{"down65", "press", "up65", "down66", "press", "up66"}));
}

// Text an input method composed reaches the field with no key of its own, and a character
// sent as it stands has no key code: the handlers hear of both as a processed key, pressed
// before the text and let go once it stands in the field, so a filter box filters on it.
TEST(Fields, TextComposedOrTypedWithoutAKeyCodeIsToldAsAProcessedKey) {
    Form f;
    ASSERT_TRUE(f.shown);
    f.edtY->setFocus();
    std::vector<std::string> order;
    setOnKeyDown(f.edtY, [&](int& k, ShiftState) { order.push_back("down" + std::to_string(k)); });
    setOnKeyUp(f.edtY, [&](int& k, ShiftState) {
        order.push_back("up" + std::to_string(k) + ":" + f.edtY->text().toStdString());
    });
    setOnKeyPress(f.edtY, [&](char32_t& k) {
        order.push_back("press");
        if (k == U'金') k = 0;  // swallowed
    });
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("现金"));
    QApplication::sendEvent(f.edtY, &composed);
    EXPECT_EQ(f.edtY->text(), QStringLiteral("现"));
    EXPECT_EQ(order, (std::vector<std::string>{"down229", "press", "press", "up229:现"}));

    order.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key(0x91D1), Qt::NoModifier, QStringLiteral("款"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key(0x91D1), Qt::NoModifier, QStringLiteral("款"));
    QApplication::sendEvent(f.edtY, &press);
    QApplication::sendEvent(f.edtY, &release);
    EXPECT_EQ(f.edtY->text(), QStringLiteral("现款"));
    EXPECT_EQ(order, (std::vector<std::string>{"down229", "press", "up229:现款"}));

    // A character the keyboard map lent a spare key for one press: its release comes with
    // neither code nor text once the key is given back.
    order.clear();
    QKeyEvent lentPress(QEvent::KeyPress, Qt::Key(0x91D1), Qt::NoModifier, 200, 0, 0,
                        QStringLiteral("额"));
    QKeyEvent lentRelease(QEvent::KeyRelease, 0, Qt::NoModifier, 200, 0, 0, QString());
    QApplication::sendEvent(f.edtY, &lentPress);
    QApplication::sendEvent(f.edtY, &lentRelease);
    EXPECT_EQ(order, (std::vector<std::string>{"down229", "press", "up229:现款额"}));
    // Another key let go with neither code nor text is no key of the field's.
    order.clear();
    QKeyEvent stray(QEvent::KeyRelease, 0, Qt::NoModifier, 201, 0, 0, QString());
    QApplication::sendEvent(f.edtY, &stray);
    EXPECT_TRUE(order.empty());
}

TEST(Fields, ASwallowedClipboardShortcutDoesNotPaste) {
    Form f;
    ASSERT_TRUE(f.shown);
    f.edtY->setFocus();
    QApplication::clipboard();
    setOnKeyPress(f.edtY, [](char32_t& k) {
        if (k < '0' || k > '9') k = 0;
    });
    sendVirtualKey(f.edtY, 'V', ssCtrl);
    typeText(f.edtY, QStringLiteral("2x0"));
    EXPECT_EQ(f.edtY->text(), QStringLiteral("20"));
}

TEST(Fields, AFailedCheckOnLeavingKeepsTheFocusInTheField) {
    Form f;
    ASSERT_TRUE(f.shown);
    int checks = 0;
    setExitCheck(f.edtM, [&] {
        ++checks;
        return f.edtM->text() == QStringLiteral("12");
    });
    f.edtM->setFocus();
    QApplication::processEvents();
    f.edtM->setText(QStringLiteral("13"));
    sendVirtualKey(f.edtM, VK_TAB);
    QApplication::processEvents();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(QApplication::focusWidget(), f.edtM);
    EXPECT_EQ(f.edtM->selectedText(), QStringLiteral("13"));
    f.edtM->setText(QStringLiteral("12"));
    f.btnOK->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(QApplication::focusWidget(), f.btnOK);
}

// A dialog with a checked year, a month, 确定 and 退出 (which closes it), shown and active with
// 202 typed into the year, as a user leaves it half done.
struct YearDialog {
    AppReady app;
    QDialog window;
    QLineEdit* edtY;
    QLineEdit* edtM;
    QPushButton* btnOK;
    QPushButton* btnClose;
    int checks = 0;
    testing::AssertionResult shown = testing::AssertionFailure();  // the window came up active
    YearDialog() {
        auto* l = new QVBoxLayout(&window);
        edtY = new QLineEdit(&window);
        edtM = new QLineEdit(&window);
        btnOK = new QPushButton(QStringLiteral("确定"), &window);
        btnClose = new QPushButton(QStringLiteral("退出&Z"), &window);
        for (QWidget* w : std::initializer_list<QWidget*>{edtY, edtM, btnOK, btnClose})
            l->addWidget(w);
        btnOK->setAutoDefault(false);
        btnClose->setAutoDefault(false);
        QObject::connect(btnClose, &QPushButton::clicked, &window, &QDialog::close);
        setClosesWindow(btnClose);
        setExitCheck(edtY, [this] {
            ++checks;
            return edtY->text().size() == 4;
        });
        shown = showActive(window);
        if (!shown) return;
        QTest::mouseClick(edtY, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("202"));
    }
};

// However the window goes, a field's check does not run on the way out: Esc, the close box, a
// handler closing or hiding it, the shortcut of its 退出, a click on 退出 (the press takes the
// keyboard there before the click closes the window). Leaving the field for another control of
// the window checks it and puts the keyboard back when it fails, also when the press on 退出 was
// let go beside it and the user goes on to 确定 instead; coming back to the field checks nothing,
// nor does the window opened again after 退出 closed it.
TEST(Fields, AFieldIsCheckedWhenLeftForAnotherControlNeverAsItsWindowGoes) {
    struct Case {
        const char* way;
        std::function<void(YearDialog&)> act;
        bool windowStays;
        int checks;
    } const cases[] = {
        {"Esc", [](YearDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
         false, 0},
        {"the close box", [](YearDialog& d) { d.window.windowHandle()->close(); }, false, 0},
        {"closed by a handler", [](YearDialog& d) { d.window.close(); }, false, 0},
        {"hidden by a handler", [](YearDialog& d) { d.window.hide(); }, false, 0},
        {"Alt+Z of 退出",
         [](YearDialog& d) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::AltModifier);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !d.window.isVisible(); }, 5000));
         },
         false, 0},
        {"a click on 退出", [](YearDialog& d) { QTest::mouseClick(d.btnClose, Qt::LeftButton); },
         false, 0},
        {"a click on 确定", [](YearDialog& d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); }, true,
         1},
        {"Tab to the month",
         [](YearDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }, true, 1},
        {"a press on 退出 let go beside it, then a click on 确定",
         [](YearDialog& d) {
             QTest::mousePress(d.btnClose, Qt::LeftButton);
             QTest::mouseRelease(d.btnClose, Qt::LeftButton, {}, QPoint(-20, -20));
             ASSERT_TRUE(d.window.isVisible());
             ASSERT_EQ(d.checks, 0);
             QTest::mouseClick(d.btnOK, Qt::LeftButton);
         },
         true, 1},
        {"a press on 退出 let go beside it, then a click back in the year",
         [](YearDialog& d) {
             QTest::mousePress(d.btnClose, Qt::LeftButton);
             QTest::mouseRelease(d.btnClose, Qt::LeftButton, {}, QPoint(-20, -20));
             QTest::mouseClick(d.edtY, Qt::LeftButton);
         },
         true, 0},
        {"a click on 退出, the window opened again and a click on the month",
         [](YearDialog& d) {
             QTest::mouseClick(d.btnClose, Qt::LeftButton);
             ASSERT_FALSE(d.window.isVisible());
             ASSERT_TRUE(showActive(d.window));
             QTest::mouseClick(d.edtM, Qt::LeftButton);
         },
         true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        YearDialog d;
        ASSERT_TRUE(d.shown);
        ASSERT_EQ(d.edtY->text(), QStringLiteral("202"));
        ASSERT_EQ(QApplication::focusWidget(), d.edtY);
        ASSERT_NO_FATAL_FAILURE(c.act(d));
        QApplication::processEvents();
        EXPECT_EQ(d.window.isVisible(), c.windowStays);
        EXPECT_EQ(d.checks, c.checks);
        if (c.windowStays && c.checks > 0) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return QApplication::focusWidget() == d.edtY; }, 2000))
                << "the keyboard is back in the year";
        }
    }
}

TEST(Fields, InputMethodHints) {
    Form f;
    ASSERT_TRUE(f.shown);
    setLatinOnly(f.edtY);
    EXPECT_FALSE(f.edtY->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(f.edtY->inputMethodHints() & Qt::ImhLatinOnly);
    setChineseAllowed(f.edtY);
    EXPECT_TRUE(f.edtY->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_FALSE(f.edtY->inputMethodHints() & Qt::ImhLatinOnly);
}

TEST(Fields, AFieldEnteredByKeyboardOrCodeIsSelectedAClickOrAReturnPlacesTheCaret) {
    Form f;
    ASSERT_TRUE(f.shown);
    f.edtY->setText(QStringLiteral("2024"));
    f.edtM->setText(QStringLiteral("12"));
    f.edtY->setFocus();
    QApplication::processEvents();
    // Tab, and a move made by code after a key, select the field entered.
    QTest::keyClick(f.edtY, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.edtM);
    EXPECT_EQ(f.edtM->selectedText(), QStringLiteral("12"));
    setOnKeyUp(f.edtM, [&](int& k, ShiftState) {
        if (k == VK_RETURN) f.edtY->setFocus();
    });
    QTest::keyClick(f.edtM, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), f.edtY);
    QTest::keyClick(f.edtY, Qt::Key_5);
    EXPECT_EQ(f.edtY->text(), QStringLiteral("5"));
    // A click places the caret where it falls.
    f.edtM->deselect();
    QTest::mouseClick(f.edtM, Qt::LeftButton, {}, QPoint(2, f.edtM->height() / 2));
    EXPECT_EQ(QApplication::focusWidget(), f.edtM);
    EXPECT_FALSE(f.edtM->hasSelectedText());
    EXPECT_EQ(f.edtM->cursorPosition(), 0);
    // Back from another window: the caret stays where it was.
    f.edtM->setCursorPosition(1);
    {
        QWidget other;
        ASSERT_TRUE(showActive(other));
        ASSERT_NE(QApplication::focusWidget(), f.edtM);
        ASSERT_TRUE(showActive(f.window));
    }
    ASSERT_EQ(QApplication::focusWidget(), f.edtM);
    EXPECT_FALSE(f.edtM->hasSelectedText());
    EXPECT_EQ(f.edtM->cursorPosition(), 1);
    // A box that places its own caret is left alone.
    setAutoSelect(f.edtY, false);
    f.edtY->setCursorPosition(0);
    f.edtY->setFocus();
    EXPECT_FALSE(f.edtY->hasSelectedText());
}

TEST(Fields, CtrlASelectsAllInAFieldThatTakesOnlyDigits) {
    Form f;
    ASSERT_TRUE(f.shown);
    setOnKeyPress(f.edtY, [](char32_t& k) {
        if (k < '0' || k > '9') k = 0;
    });
    f.edtY->setText(QStringLiteral("2024"));
    f.edtY->setFocus(Qt::MouseFocusReason);
    f.edtY->setCursorPosition(4);
    QTest::keyClick(f.edtY, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.edtY->selectedText(), QStringLiteral("2024"));
    QTest::keyClick(f.edtY, Qt::Key_7);
    EXPECT_EQ(f.edtY->text(), QStringLiteral("7"));
}

namespace {

// A year (four digits) and a month (1 to 12), both checked as they are left and both wrong as a
// range dialog opens empty, then 确定 and 退出&Z, which only closes the window and is not marked so
// by the window: its caption says it. Each refusal is told through Tell, which a test makes a
// recorded message or a real box.
struct TwoCheckedFields {
    AppReady app;
    QDialog window;
    QLineEdit* edtY = new QLineEdit(&window);
    QLineEdit* edtM = new QLineEdit(&window);
    QPushButton* btnOK = new QPushButton(QStringLiteral("确定"), &window);
    QPushButton* btnClose = new QPushButton(QStringLiteral("退出&Z"), &window);
    std::vector<std::string> refused;  // the field each refusal named, in order
    std::function<void(const QString&)> tell = [](const QString&) {};
    testing::AssertionResult shown = testing::AssertionFailure();

    // The window opens with the keyboard in the year, or in the month when StartInMonth.
    explicit TwoCheckedFields(const QString& year = {}, const QString& month = {},
                              bool startInMonth = false) {
        auto* l = new QVBoxLayout(&window);
        edtY->setObjectName(QStringLiteral("edtY"));
        edtM->setObjectName(QStringLiteral("edtM"));
        for (QWidget* w : std::initializer_list<QWidget*>{edtY, edtM, btnOK, btnClose})
            l->addWidget(w);
        btnOK->setAutoDefault(false);
        btnClose->setAutoDefault(false);
        QObject::connect(btnClose, &QPushButton::clicked, &window, &QDialog::close);
        edtY->setText(year);
        edtM->setText(month);
        setExitCheck(edtY, [this] {
            if (edtY->text().size() == 4) return true;
            refused.push_back("年");
            tell(QStringLiteral("[ 年 ]太短,请检查!"));
            return false;
        });
        setExitCheck(edtM, [this] {
            const int m = edtM->text().toInt();
            if (m >= 1 && m <= 12) return true;
            refused.push_back("月");
            tell(QStringLiteral("[ 月 ]为非法数值,请检查!"));
            return false;
        });
        (startInMonth ? edtM : edtY)->setFocus();
        shown = showActive(window);
    }
    // Events handled for a second more, as a user waits to see whether another box comes.
    void aSecondLater() { QTest::qWait(1000); }
};

}  // namespace

// Two fields both wrong: leaving one by Tab, Shift+Tab or a click on the other refuses the field
// left, once, and puts the keyboard back in it with its text selected. The field the keyboard
// passed through was never left by the user: it is checked when the user leaves it later.
TEST(Fields, OfTwoWrongFieldsOnlyTheOneLeftIsRefusedOnceAndTheOtherWhenItIsLeft) {
    struct Case {
        const char* way;
        const char* from;
        std::function<void(TwoCheckedFields&)> leave;
    } const cases[] = {
        {"Tab from the year", "年",
         [](TwoCheckedFields&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
        {"Shift+Tab from the month", "月",
         [](TwoCheckedFields&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab); }},
        {"a click on the month from the year", "年",
         [](TwoCheckedFields& d) { QTest::mouseClick(d.edtM, Qt::LeftButton); }},
        {"a click on the year from the month", "月",
         [](TwoCheckedFields& d) { QTest::mouseClick(d.edtY, Qt::LeftButton); }},
        {"a click on 确定 from the year", "年",
         [](TwoCheckedFields& d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        const bool fromMonth = std::string(c.from) == "月";
        TwoCheckedFields d(QString(), QStringLiteral("13"), fromMonth);
        ASSERT_TRUE(d.shown);
        QLineEdit* left = fromMonth ? d.edtM : d.edtY;
        QLineEdit* other = fromMonth ? d.edtY : d.edtM;
        ASSERT_EQ(QApplication::focusWidget(), left);
        c.leave(d);
        d.aSecondLater();
        EXPECT_EQ(d.refused, std::vector<std::string>{c.from}) << "one refusal, of the field left";
        EXPECT_EQ(QApplication::focusWidget(), left) << "the keyboard is back in the field left";
        EXPECT_EQ(left->selectedText(), left->text());
        // The user puts it right and goes on: the other field, left in turn, is refused then.
        QTest::keyClicks(left, left == d.edtY ? QStringLiteral("2024") : QStringLiteral("7"));
        QTest::keyClick(left, left == d.edtY ? Qt::Key_Tab : Qt::Key_Backtab);
        ASSERT_EQ(QApplication::focusWidget(), other);
        QTest::keyClick(other, other == d.edtY ? Qt::Key_Tab : Qt::Key_Backtab);
        d.aSecondLater();
        const std::string otherName = other == d.edtY ? "年" : "月";
        EXPECT_EQ(d.refused, (std::vector<std::string>{c.from, otherName}));
        EXPECT_EQ(QApplication::focusWidget(), other);
    }
}

// The same with the refusal in a real box, answered by Enter, by Esc or by its close box: each
// answer closes it alike, and no second box follows.
TEST(Fields, ARefusalInARealBoxAnsweredAnyWayBringsNoOtherBox) {
    struct Case {
        const char* answer;
        std::function<void(QWidget* box)> act;
    } const cases[] = {
        {"Enter", [](QWidget* box) { KeyThroughTheWindow(box, Qt::Key_Return); }},
        {"Esc", [](QWidget* box) { KeyThroughTheWindow(box, Qt::Key_Escape); }},
        {"its close box", [](QWidget* box) { CloseBoxClicked(box); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        TwoCheckedFields d;
        ASSERT_TRUE(d.shown);
        int boxes = 0;
        d.tell = [&](const QString& text) {
            ++boxes;
            if (boxes > 5) return;  // the trap: stop it so that the test ends
            AnswerTheBoxOnceUp(c.answer, c.act);
            messageBox(&d.window, QStringLiteral("t"), text, MsgButtons::Ok);
        };
        QTest::mouseClick(d.edtY, Qt::LeftButton);
        KeyThroughTheWindow(&d.window, Qt::Key_Tab);
        d.aSecondLater();
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(d.refused, std::vector<std::string>{"年"});
        EXPECT_EQ(QApplication::focusWidget(), d.edtY);
        EXPECT_TRUE(d.window.isVisible());
    }
}

// A button captioned 退出, 关闭 or 取消 closes its window whatever a field holds, though its window
// did not mark it; one its window marks as doing more is checked as any control.
TEST(Fields, AButtonCaptionedToCloseClosesTheWindowWhateverAFieldHolds) {
    for (const QString& caption :
         {QStringLiteral("退出&Z"), QStringLiteral("关闭"), QStringLiteral("取消(&C)"),
          QStringLiteral("取消"), QStringLiteral("退　出&Z")}) {
        SCOPED_TRACE(caption.toStdString());
        TwoCheckedFields d;
        ASSERT_TRUE(d.shown);
        d.btnClose->setText(caption);
        QTest::mouseClick(d.edtY, Qt::LeftButton);
        QTest::mouseClick(d.btnClose, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(d.window.isVisible());
        EXPECT_TRUE(d.refused.empty());
    }
    TwoCheckedFields d;
    ASSERT_TRUE(d.shown);
    d.btnClose->setText(QStringLiteral("取消排序"));
    QTest::mouseClick(d.edtY, Qt::LeftButton);
    QTest::mouseClick(d.btnClose, Qt::LeftButton);
    d.aSecondLater();
    EXPECT_EQ(d.refused, std::vector<std::string>{"年"});
    TwoCheckedFields marked;
    ASSERT_TRUE(marked.shown);
    setClosesWindow(marked.btnClose, false);
    QTest::mouseClick(marked.edtY, Qt::LeftButton);
    QTest::mouseClick(marked.btnClose, Qt::LeftButton);
    marked.aSecondLater();
    EXPECT_EQ(marked.refused, std::vector<std::string>{"年"});
}

namespace {

// The messages told, noted in order; each handed on to a real box when Boxes is set, a box Enter
// answers as soon as it is up.
class ToldHere : public MessageSink {
public:
    std::vector<std::string> texts;
    bool boxes = false;
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override {
        texts.push_back(text);
        if (!boxes || texts.size() > 5) return MsgAnswer::Ok;  // past five: a trap, let it end
        AnswerTheBoxOnceUp(text, [](QWidget* box) { KeyThroughTheWindow(box, Qt::Key_Return); });
        return messageBox(nullptr, QString::fromStdString(title), QString::fromStdString(text),
                          buttons);
    }
    // The messages that name Part.
    bool onlyOne(const std::string& part) const {
        return texts.size() == 1 && texts.front().find(part) != std::string::npos;
    }
};

// How a window's check of the year refuses: by its answer, or as windows built on the design's
// exit events do, putting the keyboard back into the field itself after its message and answering
// that all is well (批量取数, 自动摊提).
enum class YearRefusal { Answered, KeyboardPutBack };

// A window of two pages. On the first, a checked year (four digits) and month (1 to 12), a
// drop-down list, a tick box that greys the year as 页面水平居中 greys the left margin, 确认&S,
// which checks both fields again as an action does (the year first) and sends the keyboard into
// the field it refuses, a radio group of sides and a grid whose cells can be edited; the second
// page holds a note. Refusals are told through the message sink.
struct ActionWindow {
    AppReady app;
    ToldHere told;
    ScopedMessageSink scope{told};
    QWidget window;
    QTabWidget* pages = new QTabWidget(&window);
    QWidget* first = new QWidget;
    QLineEdit* edtY = new QLineEdit(first);
    QLineEdit* edtM = new QLineEdit(first);
    QComboBox* cmbKind = new QComboBox(first);
    QCheckBox* chkCenter = new QCheckBox(QStringLiteral("页面水平居中"), first);
    QPushButton* btnYes = new QPushButton(QStringLiteral("确认&S"), first);
    TRadioGroup* rdoSide = new TRadioGroup(QStringLiteral("填入凭证的方向："), first);
    TStringGrid* grid = new TStringGrid(first);
    YearRefusal refusal = YearRefusal::Answered;
    // How 确认 sends the keyboard to the field it refuses.
    std::function<void(QWidget*)> sendTo = [](QWidget* f) { sendKeyboardTo(f); };
    int confirmed = 0;
    testing::AssertionResult shown = testing::AssertionFailure();

    ActionWindow(const QString& year, const QString& month, QLineEdit* ActionWindow::*startIn) {
        auto* l = new QVBoxLayout(first);
        edtY->setObjectName(QStringLiteral("edtY"));
        edtM->setObjectName(QStringLiteral("edtM"));
        cmbKind->addItems({QStringLiteral("记"), QStringLiteral("收"), QStringLiteral("付")});
        rdoSide->setItems({QStringLiteral("借方"), QStringLiteral("贷方")}, 2);
        rdoSide->setItemIndex(1);
        grid->setColCount(3);
        grid->setRowCount(4);
        grid->setFixedRows(1);
        grid->setFixedCols(1);
        grid->setOption(goEditing, true);
        grid->setCurrent(1, 1);
        for (QWidget* w :
             std::initializer_list<QWidget*>{edtY, edtM, cmbKind, chkCenter, btnYes, rdoSide, grid})
            l->addWidget(w);
        btnYes->setAutoDefault(false);
        pages->addTab(first, QStringLiteral("设置汇总的条件"));
        pages->addTab(new QLabel(QStringLiteral("结果")), QStringLiteral("输出汇总结果"));
        (new QVBoxLayout(&window))->addWidget(pages);
        QObject::connect(chkCenter, &QCheckBox::toggled, edtY,
                         [this](bool on) { edtY->setEnabled(!on); });
        QObject::connect(btnYes, &QPushButton::clicked, &window, [this] {
            if (!yearRight()) return sendTo(edtY);
            if (!monthRight()) return sendTo(edtM);
            ++confirmed;
        });
        edtY->setText(year);
        edtM->setText(month);
        setExitCheck(edtY, [this] {
            if (refusal == YearRefusal::Answered) return yearRight();
            if (!yearRight()) edtY->setFocus();
            return true;
        });
        setExitCheck(edtM, [this] { return monthRight(); });
        (this->*startIn)->setFocus();
        shown = showActive(window);
    }
    bool yearRight() {
        if (edtY->text().size() == 4) return true;
        ShowMsg("[ 年 ]太短,请检查!");
        return false;
    }
    bool monthRight() {
        const int m = edtM->text().toInt();
        if (m >= 1 && m <= 12) return true;
        ShowMsg("[ 月 ]为非法数值,请检查!");
        return false;
    }
    // Events handled for a second more, as a user waits to see whether another box comes.
    static void aSecondLater() { QTest::qWait(1000); }
};

}  // namespace

// An action that checks its fields itself (确认 by its key, the keyboard in a wrong month, the year
// empty) says one thing, of the year, and leaves the keyboard there with its text selected: the
// keyboard it sends there leaves the month without checking it, whether the action sends it by
// sendKeyboardTo or by a plain setFocus after its message. Users met both messages, and the
// keyboard in the month that the first message did not name.
TEST(Fields, AnActionsOwnCheckSaysOneThingAndLeavesTheKeyboardInTheFieldItNames) {
    struct Case {
        const char* way;
        std::function<void(QWidget*)> sendTo;
    } const cases[] = {
        {"sendKeyboardTo", [](QWidget* f) { sendKeyboardTo(f); }},
        {"setFocus after the message", [](QWidget* f) { f->setFocus(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        ActionWindow w(QString(), QStringLiteral("13"), &ActionWindow::edtM);
        ASSERT_TRUE(w.shown);
        w.sendTo = c.sendTo;
        ASSERT_EQ(QApplication::focusWidget(), w.edtM);
        KeyThroughTheWindow(&w.window, Qt::Key_S, Qt::AltModifier);
        w.aSecondLater();
        EXPECT_TRUE(w.told.onlyOne("年")) << testing::PrintToString(w.told.texts);
        EXPECT_EQ(QApplication::focusWidget(), w.edtY) << KeyboardAt();
        EXPECT_EQ(w.confirmed, 0);
        // Put right, the year is left for the month, which is refused as the user leaves it.
        QTest::keyClicks(w.edtY, QStringLiteral("2024"));
        KeyThroughTheWindow(&w.window, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w.edtM);
        KeyThroughTheWindow(&w.window, Qt::Key_Backtab, Qt::ShiftModifier);
        w.aSecondLater();
        EXPECT_EQ(w.told.texts.size(), 2u);
        EXPECT_EQ(QApplication::focusWidget(), w.edtM);
        EXPECT_EQ(w.edtM->selectedText(), QStringLiteral("13"));
    }
}

// A key handler moving on with no word (Enter in the year going to the month, as window code does
// with setFocus) is the user leaving the field: a wrong year is refused there, once; a right one
// lets the keyboard on without a word.
TEST(Fields, EnterMovingOnByCodeIsTheUserLeavingTheField) {
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "a right year" : "a wrong year");
        ActionWindow w(right ? QStringLiteral("2024") : QStringLiteral("202"), QStringLiteral("13"),
                       &ActionWindow::edtY);
        ASSERT_TRUE(w.shown);
        setOnKeyUp(w.edtY, [&](int& k, ShiftState) {
            if (k == VK_RETURN) w.edtM->setFocus();
        });
        KeyThroughTheWindow(&w.window, Qt::Key_Return);
        w.aSecondLater();
        EXPECT_EQ(w.told.texts.size(), right ? 0u : 1u);
        EXPECT_EQ(QApplication::focusWidget(), right ? w.edtM : w.edtY) << KeyboardAt();
    }
}

// A modal window's events are all handled inside the click that opened it: a message the window
// told earlier in its life (a refusal answered long before) does not make a later Enter moving on
// the program's move. The wrong year is still refused as the user leaves it.
TEST(Fields, AMessageToldEarlierInAModalWindowsLifeLeavesLaterFieldsChecked) {
    ActionWindow w(QStringLiteral("202"), QStringLiteral("13"), &ActionWindow::edtY);
    ASSERT_TRUE(w.shown);
    setOnKeyUp(w.edtY, [&](int& k, ShiftState) {
        if (k == VK_RETURN) w.edtM->setFocus();
    });
    bool ran = false;
    // The window's life, run inside the handling of one event as a modal window's loop is.
    QTimer::singleShot(0, &w.window, [&] {
        ShowMsg("凭证号已存在");
        QTest::qWait(50);
        KeyThroughTheWindow(&w.window, Qt::Key_Return);
        w.aSecondLater();
        ran = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, 10000));
    ASSERT_EQ(w.told.texts.size(), 2u) << testing::PrintToString(w.told.texts);
    EXPECT_NE(w.told.texts[1].find("年"), std::string::npos);
    EXPECT_EQ(QApplication::focusWidget(), w.edtY) << KeyboardAt();
}

// A check that refuses and names another field (the wrong end of a range sending the user to its
// start) sends the keyboard there, once the check is done, with its text selected; the field the
// user's click reached on the way (a wrong year) is not checked, and the click does nothing else.
TEST(Fields, ACheckNamingAnotherFieldSendsTheKeyboardThereAndChecksNoOther) {
    ActionWindow w(QString(), QStringLiteral("5"), &ActionWindow::edtM);
    ASSERT_TRUE(w.shown);
    auto* edtM2 = new QLineEdit(w.first);
    w.first->layout()->addWidget(edtM2);
    edtM2->show();
    setExitCheck(edtM2, [&] {
        if (edtM2->text().toInt() >= w.edtM->text().toInt()) return true;
        ShowMsg("[ 终止月 ]越界");
        sendKeyboardTo(w.edtM);
        return false;
    });
    QTest::mouseClick(edtM2, Qt::LeftButton);
    QTest::keyClicks(edtM2, QStringLiteral("3"));
    ASSERT_TRUE(w.told.texts.empty());
    QTest::mouseClick(w.edtY, Qt::LeftButton);
    w.aSecondLater();
    EXPECT_TRUE(w.told.onlyOne("终止月")) << testing::PrintToString(w.told.texts);
    EXPECT_EQ(QApplication::focusWidget(), w.edtM) << KeyboardAt();
    EXPECT_EQ(w.edtM->selectedText(), QStringLiteral("5"));
}

namespace {

// A control a click goes to, what it did when the click went on, and how it is put back.
struct ClickedControl {
    const char* kind;
    std::function<void(ActionWindow&)> click;
    std::function<bool(ActionWindow&)> acted;
};

// On the mark of a tick box or a radio button, where a click takes whatever the width its layout
// gave it.
QPoint onItsMark(const QWidget* button) { return QPoint(8, button->height() / 2); }

const std::vector<ClickedControl>& everyKindOfControl() {
    static const std::vector<ClickedControl> kinds = {
        {"a drop-down list", [](ActionWindow& w) { QTest::mouseClick(w.cmbKind, Qt::LeftButton); },
         [](ActionWindow& w) {
             const bool dropped = w.cmbKind->view()->isVisible();
             if (dropped) w.cmbKind->hidePopup();
             return dropped;
         }},
        {"a page tab",
         [](ActionWindow& w) {
             QTabBar* bar = w.pages->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
         },
         [](ActionWindow& w) { return w.pages->currentIndex() != 0; }},
        {"a tick box",
         [](ActionWindow& w) {
             QTest::mouseClick(w.chkCenter, Qt::LeftButton, {}, onItsMark(w.chkCenter));
         },
         [](ActionWindow& w) { return w.chkCenter->isChecked(); }},
        {"a push button", [](ActionWindow& w) { QTest::mouseClick(w.btnYes, Qt::LeftButton); },
         [](ActionWindow& w) { return w.confirmed > 0; }},
        {"a radio button",
         [](ActionWindow& w) {
             QTest::mouseClick(w.rdoSide->button(0), Qt::LeftButton, {},
                               onItsMark(w.rdoSide->button(0)));
         },
         [](ActionWindow& w) { return w.rdoSide->itemIndex() != 1; }},
        {"another cell of a grid",
         [](ActionWindow& w) {
             QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {},
                               w.grid->cellRect(2, 2).center());
         },
         [](ActionWindow& w) { return w.grid->col() != 1 || w.grid->row() != 1; }},
        {"the current cell of a grid",
         [](ActionWindow& w) {
             QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {},
                               w.grid->cellRect(1, 1).center());
         },
         [](ActionWindow& w) { return w.grid->editor() && w.grid->editor()->isVisible(); }},
        // The keyboard coming to the grid opens its editor on the cursor's cell: the refused
        // click brings it in on its way back to the field.
        {"a cell of a grid that keeps its editor open",
         [](ActionWindow& w) {
             w.grid->setOption(goAlwaysShowEditor, true);
             QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {},
                               w.grid->cellRect(2, 2).center());
         },
         [](ActionWindow& w) { return w.grid->editor() && w.grid->editor()->isVisible(); }},
        {"the wheel over a drop-down list",
         [](ActionWindow& w) {
             WheelThroughTheWindow(w.cmbKind, w.cmbKind->rect().center(), -120);
         },
         [](ActionWindow& w) { return w.cmbKind->currentIndex() != 0; }},
        {"the wheel over the page tabs",
         [](ActionWindow& w) {
             QTabBar* bar = w.pages->tabBar();
             WheelThroughTheWindow(bar, bar->tabRect(0).center(), -120);
         },
         [](ActionWindow& w) { return w.pages->currentIndex() != 0; }},
    };
    return kinds;
}

// The year made wrong by the user (a click into it, 202 typed), then Kind clicked: one message, of
// the year, nothing else done, the keyboard back in the year with its text selected. Put right, the
// same click acts (the test sees it act).
void clickLeavingAWrongYear(const ClickedControl& kind, bool boxes,
                            YearRefusal refusal = YearRefusal::Answered) {
    ActionWindow w(QStringLiteral("2024"), QStringLiteral("5"), &ActionWindow::edtM);
    ASSERT_TRUE(w.shown);
    w.told.boxes = boxes;
    w.refusal = refusal;
    QTest::mouseClick(w.edtY, Qt::LeftButton);
    w.edtY->selectAll();
    QTest::keyClicks(w.edtY, QStringLiteral("202"));
    kind.click(w);
    w.aSecondLater();
    EXPECT_TRUE(w.told.onlyOne("年")) << testing::PrintToString(w.told.texts);
    EXPECT_FALSE(kind.acted(w)) << "the click went on after the message";
    EXPECT_TRUE(w.edtY->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w.edtY) << KeyboardAt();
    EXPECT_EQ(w.edtY->selectedText(), QStringLiteral("202"));
    QTest::keyClicks(w.edtY, QStringLiteral("2025"));
    kind.click(w);
    QApplication::processEvents();
    EXPECT_EQ(w.told.texts.size(), 1u);
    EXPECT_TRUE(kind.acted(w)) << "the year put right, the click acts";
}

}  // namespace

// A click that leaves a refused field does nothing else: no list drops, no page turns, no box is
// ticked (one that greys the field would keep the keyboard from going back), no button is clicked.
TEST(Fields, AClickThatLeavesARefusedFieldDoesNothingElse) {
    for (const ClickedControl& kind : everyKindOfControl()) {
        SCOPED_TRACE(kind.kind);
        clickLeavingAWrongYear(kind, false);
    }
}

// The same with the refusal in a real box, up while the press is under way and answered by Enter.
TEST(Fields, AClickThatLeavesARefusedFieldDoesNothingElseWithTheMessageInARealBox) {
    for (const ClickedControl& kind : everyKindOfControl()) {
        SCOPED_TRACE(kind.kind);
        clickLeavingAWrongYear(kind, true);
    }
}

// A check that puts the keyboard back into its field itself after its message and answers that all
// is well, as windows built on the design's exit events do, has refused all the same: the click or
// the wheel turn that left the field does nothing else, with the message recorded and in a real
// box. Users met the tick ticked, the list dropped, a second message from the button clicked.
TEST(Fields, ACheckThatPutsTheKeyboardBackItselfHasRefused) {
    for (const bool boxes : {false, true})
        for (const ClickedControl& kind : everyKindOfControl()) {
            SCOPED_TRACE(std::string(kind.kind) + (boxes ? ", in a real box" : ""));
            clickLeavingAWrongYear(kind, boxes, YearRefusal::KeyboardPutBack);
        }
}
