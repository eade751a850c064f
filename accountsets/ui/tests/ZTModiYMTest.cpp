/*
 * Drives the window that moves an account set's first month, checking what it tells the user and
 * what it leaves in the data. A test picks the set that starts in 2012.3, enters a new year and
 * month and runs the confirming click. The result is read back from the registry row and from the
 * set's own database. A password answer has to be arranged before that click, because the click
 * itself asks for it.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "WindowFixture.h"
#include "accountsets/ui/MyZTModiYM.h"
#include "core/MyOperators.h"
#include "testsupport/ui/gestures/Gestures.h"

namespace {

class ZTModiYM : public WindowFolder {
protected:
    // The order of the two addSet calls matters: the second set becomes registry row 2, with
    // cw2.mdb as its database, and periods() reads that row by number.
    void SetUp() override {
        WindowFolder::SetUp();
        addSet({.mc = "暂停账套", .pause = true});
        addSet({.mc = "测试账套", .beginYear = 2012, .beginMonth = 3});
        set = db::Database(SysDataDir + "cw2.mdb");
        // The amounts tell a real move to January from a mere change of month: JE must go from 150
        // to 100, which is 150 less the 50 in jfjeLJ and equals ncJE, and jfjeLJ must go to 0.
        set.exec(
            "insert into yeGL (year, month, kjdm, ncJE, JE, jfjeLJ) values (2012, 3, '1001', 100, "
            "150, 50)");
    }
    static void choose(TfrmZTModiYM& w, const QString& name) {
        // findText gives -1 for a name not in the list. A failed ASSERT below leaves only this
        // helper, and the calling test goes on.
        w.cmbZT->setCurrentIndex(w.cmbZT->findText(name));
        ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("cmbZTSelect")));
    }
    static void request(TfrmZTModiYM& w, const QString& year, const QString& month) {
        w.edtNewY->setText(year);
        w.edtNewM->setText(month);
    }
    // Joins the start period and the jz period, as in "2012.3 2012.3", so that one comparison
    // shows whether both moved.
    std::string periods() {
        return column(2, "beginYear").asString() + "." + column(2, "beginMonth").asString() + " " +
               column(2, "jzYear").asString() + "." + column(2, "jzMonth").asString();
    }
    static bool locked(const TfrmZTModiYM& w) {
        return !w.cmbZT->isEnabled() && !w.edtNewY->isEnabled() && !w.edtNewM->isEnabled() &&
               !w.btnYES->isEnabled();
    }
    db::Database set;
};

}  // namespace

TEST_F(ZTModiYM, ToJanuaryMovesRegistryAndBalancesAfterThePassword) {
    TfrmZTModiYM w;
    EXPECT_EQ(w.cmbZT->count(), 1);  // the paused set cannot be changed
    EXPECT_FALSE(w.edtNewY->isEnabled());
    EXPECT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral("　此外，不影响其他数据。")));
    w.btnYESClick();
    EXPECT_EQ(rec.lastText(), "请选择一个账套");

    choose(w, QStringLiteral("测试账套"));
    EXPECT_EQ(w.edtOldY->text(), QStringLiteral("2012"));
    EXPECT_EQ(w.edtOldM->text(), QStringLiteral("3"));
    EXPECT_FALSE(w.edtOldY->isEnabled());
    EXPECT_TRUE(w.edtNewY->isEnabled());
    w.btnYESClick();
    EXPECT_EQ(rec.lastText(), "新启用年月和原来一样，没有改变。");
    EXPECT_TRUE(w.btnYES->isEnabled());

    request(w, QStringLiteral("2012"), QStringLiteral("1"));
    w.DescribeStartMonthChange(11);
    EXPECT_TRUE(w.Memo1->toPlainText().contains(
        QStringLiteral("原来输入的旧启用年月 [2012.3]的月初余额将被清零！")));
    auto prompt = answerPassword(QString());
    ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("btnYESClick")));
    EXPECT_TRUE(prompt->masked);
    EXPECT_EQ(prompt->title, QStringLiteral("密码确认"));
    EXPECT_TRUE(shown("确实要修改吗？"));
    EXPECT_EQ(rec.lastText(), "修改成功！");
    EXPECT_EQ(periods(), "2012.1 2012.1");
    EXPECT_EQ(set.scalar("select month || '|' || JE || '|' || jfjeLJ from yeGL").asString(),
              "1|100.0|0.0");
    EXPECT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral("●修改成功后还需要做哪些事？")));
    EXPECT_TRUE(locked(w));
}

TEST_F(ZTModiYM, ALaterStartWithEarlierVouchersAWrongPasswordAndBadFieldsChangeNothing) {
    // A voucher in 2012.2 lies before 2012.5 and so blocks that start, but it lies after 2011.12,
    // so the second window gets as far as the password.
    set.exec(
        "insert into pzGL (year, month, day, pzh, kjdm, jfJE) values (2012, 2, 1, 1, '1001', 5)");
    {
        TfrmZTModiYM w;
        choose(w, QStringLiteral("测试账套"));
        request(w, QStringLiteral("2012"), QStringLiteral("5"));
        w.btnYESClick();
        EXPECT_EQ(rec.lastText(),
                  "新启用年月 [2012.5]以前的月份不能有凭证，\n\n需要先删除那些凭证才能改启用年月");
        EXPECT_TRUE(locked(w));
    }
    {
        TfrmZTModiYM w;
        choose(w, QStringLiteral("测试账套"));
        request(w, QStringLiteral("2011"), QStringLiteral("12"));
        answerPassword(QStringLiteral("x"));
        w.btnYESClick();
        EXPECT_EQ(rec.lastText(), "密码不符，不能修改！");
    }
    struct Case {
        QString year, month;
        std::string message;
    } bad[] = {
        {QStringLiteral("201"), QStringLiteral("1"), "[ 新启用年 ]太短,请检查!"},
        {QStringLiteral("2012"), QStringLiteral("13"), "[ 新启用月 ]越界，应在：[1]与[12]之间！"},
        {QStringLiteral("2012"), QString(), "[ 新启用月 ]为非法数值,请检查!"}};
    for (const Case& c : bad) {
        TfrmZTModiYM w;
        choose(w, QStringLiteral("测试账套"));
        request(w, c.year, c.month);
        w.btnYESClick();
        EXPECT_EQ(rec.lastText(), c.message);
        EXPECT_TRUE(w.btnYES->isEnabled());
    }
    // Read once after all five attempts, so a write by any of them would show here.
    EXPECT_EQ(periods(), "2012.3 2012.3");
    EXPECT_EQ(set.scalar("select count(*) from yeGL where year = 2012 and month = 3").asInteger(),
              1);
}

// The new month typed 13 as a user types it, then the mouse wheel turned over the set list: the
// month's own message, once, in brackets of its own ("[[ 新启用月 ]]" was read), the keyboard
// back in the month, and the set left as it was. Users met the wheel changing the set behind the
// message.
TEST_F(ZTModiYM, AWrongMonthLeftByTheWheelOverTheSetsSaysOneThingAndKeepsTheSet) {
    // The paused set is not listed, so without this one the list would have a single entry and the
    // wheel nothing to move to.
    addSet({.mc = "丙账套", .beginYear = 2013, .beginMonth = 5});
    TfrmZTModiYM w;
    ASSERT_TRUE(showActive(w));
    ASSERT_GE(w.cmbZT->count(), 2);
    choose(w, QStringLiteral("测试账套"));
    QTest::mouseClick(w.edtNewM, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), w.edtNewM);
    w.edtNewM->selectAll();
    QTest::keyClicks(w.edtNewM, "13");
    rec.shown.clear();
    const int set = w.cmbZT->currentIndex();
    // One notch each way: if the chosen set is at one end of the list, one of the two turns still
    // has a neighbour to move to.
    for (const int turn : {-120, 120}) {
        WheelThroughTheWindow(w.cmbZT, w.cmbZT->rect().center(), turn);
        QTest::qWait(100);
    }
    ASSERT_EQ(rec.shown.size(), 2u) << "one message for each turn";
    for (const auto& said : rec.shown)
        EXPECT_EQ(said.text, "[ 新启用月 ]越界，应在：[1]与[12]之间！");
    EXPECT_EQ(w.cmbZT->currentIndex(), set);
    EXPECT_EQ(w.edtOldY->text(), QStringLiteral("2012"));
    EXPECT_EQ(QApplication::focusWidget(), w.edtNewM) << KeyboardAt();
    EXPECT_EQ(w.edtNewM->selectedText(), QStringLiteral("13"));
}

// As for the deletion, the password counts the answer's first ten characters.
TEST_F(ZTModiYM, ThePasswordCountsItsFirstTenCharacters) {
    // The password has exactly ten characters. Nine typed characters are refused; of the longer
    // answer the first ten match regardless of case, and the rest is ignored.
    ASSERT_TRUE(AddOperator("2", "li", "Abcdefghij", false));
    OperatorCode = "2";
    struct Case {
        const char* typed;
        std::string message;
        std::string periods;
    } cases[] = {
        {"abcdefghi", "密码不符，不能修改！", "2012.3 2012.3"},
        {"ABCDEFGHIJ and more", "修改成功！", "2012.1 2012.1"},
    };
    // The refused answer has to come first: the accepted one moves the start to 2012.1, after
    // which the same request would change nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TfrmZTModiYM w;
        choose(w, QStringLiteral("测试账套"));
        request(w, QStringLiteral("2012"), QStringLiteral("1"));
        answerPassword(QString::fromUtf8(c.typed));
        w.btnYESClick();
        EXPECT_EQ(rec.lastText(), c.message);
        EXPECT_EQ(periods(), c.periods);
    }
}
