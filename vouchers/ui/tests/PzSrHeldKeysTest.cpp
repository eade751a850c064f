// A key held down in the voucher window: the desktop sends its repeats where the keyboard is, so
// a held Tab walks on through the header as far as as many presses of Tab would, and stops
// nowhere on the way. Offscreen the window system's keys are given to the window's own window
// (press, repeats, release); under an X server of its own the real keyboard is held.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <string>

#include "VoucherWindowFixture.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/UserInput.h"

namespace {

class PzSrHeldKeys : public VoucherWindowTest {
protected:
    void SetUp() override {
        VoucherWindowTest::SetUp();
        addSet({.mc = "甲账套"});
        allHintsShown();
    }
    // 新增一笔, then a click into 年, as a user starts on the header.
    static void addingFromTheYear(TfrmPzSr& w) {
        ASSERT_TRUE(showActive(w));
        QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
        ASSERT_EQ(w.EntryMode, VoucherEntryMode::Adding);
        QTest::mouseClick(w.edtY, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w.edtY);
    }
    // Where Presses presses of Tab, each let go before the next, take the keyboard from 年: At.
    static void afterTabs(int presses, std::string& at) {
        TfrmPzSr w;
        ASSERT_NO_FATAL_FAILURE(addingFromTheYear(w));
        for (int i = 0; i < presses; ++i) KeyThroughTheWindow(&w, Qt::Key_Tab);
        at = KeyboardAt();
    }
};

}  // namespace

TEST_F(PzSrHeldKeys, ATabHeldInTheHeaderWalksAsFarAsAsManyPresses) {
    std::string afterOne;
    ASSERT_NO_FATAL_FAILURE(afterTabs(1, afterOne));
    EXPECT_EQ(afterOne, "edtM");
    for (const int repeats : {1, 3}) {
        SCOPED_TRACE(repeats);
        std::string expected;
        ASSERT_NO_FATAL_FAILURE(afterTabs(repeats + 1, expected));
        ASSERT_NE(expected, afterOne) << "presses of Tab walk on";
        TfrmPzSr w;
        ASSERT_NO_FATAL_FAILURE(addingFromTheYear(w));
        HoldKeyThroughTheWindow(&w, Qt::Key_Tab, repeats);
        EXPECT_EQ(KeyboardAt(), expected);
        EXPECT_EQ(w.EntryMode, VoucherEntryMode::Adding);
    }
}

namespace {

// The same with the real keyboard under an X server of its own (ctest -L xvfb).
class PzSrRealKeys : public PzSrHeldKeys {
protected:
    void SetUp() override {
        PzSrHeldKeys::SetUp();
        REQUIRE_REAL_POINTER();
    }
};

}  // namespace

TEST_F(PzSrRealKeys, ATabHeldInTheHeaderWalksAsFarAsAsManyPresses) {
    TfrmPzSr w;
    ASSERT_NO_FATAL_FAILURE(addingFromTheYear(w));
    // Held long enough for the server to repeat it a few times, not so long that it walks off
    // the header.
    int presses = 0;
    ASSERT_TRUE(RealHoldKey(Qt::Key_Tab, 550, presses, 300, 100));
    ASSERT_GE(presses, 2) << "the server repeated the held key";
    const std::string walked = KeyboardAt();
    w.close();
    std::string expected;
    ASSERT_NO_FATAL_FAILURE(afterTabs(presses, expected));
    EXPECT_EQ(walked, expected);
}
