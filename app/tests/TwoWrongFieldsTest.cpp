// Two neighbouring fields checked as the user leaves them, both wrong as the window opens them, in
// the windows where users met them refusing each other in turn for ever: a message, Enter, the
// other field's message, Enter, the first again, until the program was killed. Leaving one of them
// by Tab, Shift+Tab or a click on the other says one thing, of the field left, and puts the
// keyboard back there; the other is refused when the user leaves it in turn; the window's way out
// closes it whatever the fields hold. In the ledger windows the same trap blamed 终止月, a field
// the user did not touch, for the 13 typed in 起始月.
//
// Each window is opened as its user opens it, on an installation with one set: the voucher
// window's tools handed its set and bookkeeping month, the chart window's import its set, the
// rule editor by 增加 in the rule list once a category and a period of two months are chosen.
// Offscreen the messages are recorded; under X with a window manager
// (TwoWrongFieldsUnderAWindowManager) they are the program's own boxes, answered on the real
// keyboard by Enter or Esc, or by a click on the close button of the title bar the window manager
// drew.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accountsets/AccountSetRegistry.h"
#include "accountsets/ui/ChartShortcutWindows.h"
#include "layout/EveryWindowFixture.h"
#include "opening/ui/MyPzSr_FrmXLS.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/TwoWrongFields.h"
#include "testsupport/ui/UserSteps.h"
#include "vouchers/ui/LaterWindows.h"
#include "vouchers/ui/MyPzSr_FrmOther.h"

namespace {

// A window users named, as its user opens it (Open runs Act on it once it is up, then closes it),
// its two checked fields and its way out, and the ways of leaving that a user can take there (a
// window that opens with the keyboard in the first field is left from there alone).
struct NamedWindow {
    const char* what;
    OpenWindowAfresh open;
    TwoCheckedFields fields;
    std::vector<LeftBy> ways;
    bool underX = true;             // one of the ledger windows stands for all under X
    const char* opensIn = nullptr;  // the field the window opens with the keyboard in, if any
};

const std::vector<LeftBy> kEveryWay = {LeftBy::Tab, LeftBy::ShiftTab, LeftBy::ClickOnTheOther,
                                       LeftBy::ClickOnTheWayOut};
// Where the window opens with the keyboard in the first field, or only the first is wrong.
const std::vector<LeftBy> kFromTheFirst = {LeftBy::Tab, LeftBy::ClickOnTheOther,
                                           LeftBy::ClickOnTheWayOut};

class TwoWrongFields : public EveryWindowTest {
protected:
    KeysBy by = KeysBy::Window;

    // The window Make makes, shown as its launcher shows it and made the active one.
    OpenWindowAfresh shown(const std::function<QWidget*()>& make) {
        const OpenWindowAfresh open = afresh(make);
        return [this, open](const std::function<void(QWidget*)>& act) {
            return open([&](QWidget* w) {
                const testing::AssertionResult active =
                    by == KeysBy::RealKeyboard ? ShowActiveAsAUserWould(*w) : showActive(*w);
                ASSERT_TRUE(active);
                act(w);
            });
        };
    }

    static QWidget* copyOfKind(int kind) {
        const ShortcutToolRequest here = voucherMonth();
        auto* w = new TfrmPzSr_FrmOther(nullptr);
        w->Prepare({kind, here.dbName, here.setName, here.kjgs, here.beginYear, here.beginMonth,
                    here.jzYear, here.jzMonth});
        return w;
    }

    // The rule editor as 增加 in the rule list opens it, the set chosen there, with the first
    // category and a period from one month to another chosen: four fields shown holding 0.
    OpenWindowAfresh ruleEditor() {
        return [this](const std::function<void(QWidget*)>& act) {
            std::unique_ptr<QWidget> list(
                vcl::createWindow(QStringLiteral("TfrmJcAutoPz"), nullptr));
            if (!list) return false;
            list->show();
            settle();
            EXPECT_TRUE(showActive(*list));
            EXPECT_TRUE(TakeUserSteps(list.get(), {ChooseItem("cmbZT", 0)}, rec));
            bool opened = false;
            onModal([&](QWidget* editor) {
                opened = true;
                QPointer<QWidget> guard = editor;
                const testing::AssertionResult active = by == KeysBy::RealKeyboard
                                                            ? ShowActiveAsAUserWould(*editor)
                                                            : showActive(*editor);
                EXPECT_TRUE(active);
                EXPECT_TRUE(TakeUserSteps(
                    editor, {ChooseItem("rdoGrpLB", 0), ChooseItem("cmb_period", 3)}, rec));
                if (active && !HasFatalFailure()) act(editor);
                if (guard && guard->isVisible()) guard->close();
            });
            QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("btnAdd")),
                              Qt::LeftButton);
            return opened;
        };
    }

    std::vector<NamedWindow> namedWindows() {
        const CheckedField year{"edtY", "[ 年 ]", std::nullopt, "2024"};
        std::vector<NamedWindow> windows = {
            {"从外部 Excel 文件导入凭证",
             shown([] {
                 auto* w = new TfrmPzSr_FrmXLS(nullptr);
                 w->SetShortcutRequest(voucherMonth());
                 return w;
             }),
             {year, {"edtM1", "[ 起始月 ]", std::nullopt, "1"}, "btnNO"},
             kEveryWay},
            {"从本处的另一账套中复制凭证",
             shown([] { return copyOfKind(2); }),
             {{"edtY_frm", "[ 年 ]", std::nullopt, "2024"},
              {"edtM_frm", "[ 月 ]", std::nullopt, "1"},
              "btnNO"},
             kEveryWay},
            {"从本账套中批量复制、移动凭证",
             shown([] { return copyOfKind(3); }),
             {{"edtY_frm", "[ 年 ]", std::nullopt, "2024"},
              {"edtM_frm", "[ 月 ]", std::nullopt, "1"},
              "btnNO"},
             kFromTheFirst,
             true,
             "edtY_frm"},
            {"从其他账套导入辅助科目",
             shown([] {
                 QWidget* w = vcl::createWindow(QStringLiteral("TfrmJcFz2FrmQtZT"), nullptr);
                 const AccountSetRecord set = ReadAllAccountSets().front();
                 if (auto* into = dynamic_cast<AuxSubjectsIntoSet*>(w))
                     into->setTargetAccountSet(QString::fromStdString(set.dbname),
                                               QString::fromStdString(set.mc));
                 return w;
             }),
             {year, {"edtM", "[ 月 ]", std::nullopt, "1"}, "btnNO"},
             kEveryWay},
            {"期末自动生成凭证的设置【增加】的有效区间",
             ruleEditor(),
             {{"edt_Y1", "开始年", std::nullopt, "2024"},
              {"edt_M1", "开始月", std::nullopt, "1"},
              "btnCancel"},
             kEveryWay},
            {"复制账套",
             shown([] { return vcl::createWindow(QStringLiteral("TfrmZTCopy"), nullptr); }),
             {{"edtBeginY0", "新账套的启用年", std::nullopt, "2024"},
              {"edtBeginM0", "新账套的启用月", std::nullopt, "1"},
              "btnClose"},
             kEveryWay},
        };
        // The ledger windows: 13 typed in 起始月, 终止月 holding 12 as they open; put right, 起始月
        // holds 1 again (the columnar ledger takes no other).
        bool first = true;
        for (const char* ledger :
             {"TfrmScJd2", "TfrmScZz2", "TfrmScMxAndFz", "TfrmScMx3", "TfrmScRjz2"}) {
            windows.push_back({ledger,
                               shown([ledger] {
                                   return vcl::createWindow(QString::fromLatin1(ledger), nullptr);
                               }),
                               {{"edtM1", "起始月", QStringLiteral("13"), "1"},
                                {"edtM2", "终止月"},
                                "btnClose",
                                false},
                               kFromTheFirst,
                               first});
            first = false;
        }
        return windows;
    }
};

// The same under an X server with a window manager (openbox), the program's own boxes answered on
// the real keyboard and pointer.
class TwoWrongFieldsUnderAWindowManager : public TwoWrongFields {
protected:
    void SetUp() override {
        TwoWrongFields::SetUp();
        if (HasFatalFailure()) return;
        REQUIRE_REAL_POINTER();
        by = KeysBy::RealKeyboard;
    }

    // In each window (one ledger window standing for its kin), the first field left by Tab, the
    // box that refuses it answered by Answer: one box, the keyboard back in the field, its text
    // selected, and no second box within a second.
    void leaveEachWindowsFirstFieldAnswering(BoxAnswer answer) {
        for (const NamedWindow& w : namedWindows()) {
            if (!w.underX) continue;
            SCOPED_TRACE(w.what);
            BoxesAnsweredBy boxes(answer);
            ToldTexts told(boxes);
            bool done = false;
            const bool opened = w.open([&](QWidget* window) {
                const ScopedMessageSink shownHere(told);
                EXPECT_TRUE(
                    LeaveOneOfTwoWrongFields(window, w.fields, LeftBy::Tab, by, told, false));
                done = true;
            });
            EXPECT_TRUE(opened && done) << "the window did not come up";
            EXPECT_TRUE(boxes.leftStanding.empty())
                << "a box " << DescribeBoxAnswer(answer).toStdString()
                << " did not answer: " << boxes.leftStanding.front();
            EXPECT_TRUE(boxes.answerFailures.empty()) << boxes.answerFailures.front();
        }
    }
};

}  // namespace

// Each window users named, each way of leaving a wrong field beside another wrong one: one message,
// of the field left, the keyboard back in it with its text selected, nothing more a second later;
// the field put right, the other is refused as the user leaves it (in the ledger windows, where
// 终止月 holds 12, nothing is said). And with the field wrong, a click on the way out closes the
// window without a word.
TEST_F(TwoWrongFields, LeavingOneRefusesItOnceAndTheOtherWhenTheUserLeavesIt) {
    for (const NamedWindow& w : namedWindows()) {
        for (const LeftBy way : w.ways) {
            SCOPED_TRACE(std::string(w.what) + ", " + DescribeLeftBy(way).toStdString());
            ToldTexts told(rec);
            bool done = false;
            const bool opened = w.open([&](QWidget* window) {
                const ScopedMessageSink shownHere(told);
                if (w.opensIn) {
                    EXPECT_EQ(KeyboardAt(), w.opensIn) << "where the window opens";
                }
                EXPECT_TRUE(LeaveOneOfTwoWrongFields(window, w.fields, way, by, told, true));
                done = true;
            });
            EXPECT_TRUE(opened && done) << "the window did not come up";
        }
    }
}

TEST_F(TwoWrongFieldsUnderAWindowManager, ARefusalAnsweredByEnterBringsNoSecondBox) {
    leaveEachWindowsFirstFieldAnswering(BoxAnswer::Enter);
}

TEST_F(TwoWrongFieldsUnderAWindowManager, ARefusalAnsweredByEscBringsNoSecondBox) {
    leaveEachWindowsFirstFieldAnswering(BoxAnswer::Escape);
}

TEST_F(TwoWrongFieldsUnderAWindowManager, ARefusalClosedByItsTitleBarBringsNoSecondBox) {
    leaveEachWindowsFirstFieldAnswering(BoxAnswer::CloseButton);
}
