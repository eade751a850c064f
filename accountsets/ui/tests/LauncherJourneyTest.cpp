/*
 * Takes one account set through its whole life from the main window's tiles: created, paused,
 * restored, moved to another start month and deleted. Each step goes through launch, which opens a
 * tile's modal window, lets a lambda work its controls and sees that it closes. Results are then
 * read from the last recorded message, the selector's entries, the ztGL row and the files on disk.
 * The steps share the one set, whose id is 1, so each depends on the state the step before it
 * left.
 */
#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

#include "WindowFixture.h"
#include "accountsets/ui/AccountSetWindows.h"
#include "accountsets/ui/MyScZt.h"
#include "accountsets/ui/MyZTModiYM.h"
#include "accountsets/ui/MyZtAdd.h"
#include "accountsets/ui/MyZtDel.h"
#include "core/ui/MyZtSelect.h"
#include "shell/ui/MyLogin.h"
#include "shell/ui/MyMain.h"
#include "testsupport/ui/UserInput.h"

namespace {

// A new user's first session: log in, then work through the tiles of 账套管理 and 其他功能.
class Journey : public WindowFolder {
protected:
    void SetUp() override {
        WindowFolder::SetUp();
        // The base fixture already sets OperatorCode to "1"; clearing it makes the check below
        // prove that the login itself set it.
        OperatorCode.clear();
        RegisterAccountSetWindows();
        TfrmLogin login;
        login.edtBH->setText(QStringLiteral("1"));
        login.btnOKClick();
        ASSERT_EQ(OperatorCode, "1");
    }
    // Opens tile K of group G and runs Act on its window; false when no window came up.
    bool launch(TfrmMain& main, int group, int tile, std::function<void(QWidget*)> act) {
        vcl::sendHover(main.groupLabels[size_t(group - 1)], true);
        bool opened = false;
        // The watch is armed before LaunchTile because a modal window holds that call until it
        // closes. Act therefore runs inside the call, and a window it leaves open is closed here
        // so that the call can return.
        const std::shared_ptr<bool> stop = onModal([&opened, act](QWidget* window) {
            opened = true;
            act(window);
            if (window->isVisible()) window->close();
        });
        main.LaunchTile(tile);
        QApplication::processEvents();
        // A tile that opened nothing must not leave its watch to take the next tile's window.
        *stop = true;
        return opened;
    }
    QStringList selector(bool includePaused) {
        DbQuery q;
        QComboBox combo;
        FillAccountSetCombo(q, &combo, includePaused);
        QStringList out;
        for (int i = 0; i < combo.count(); ++i) out << combo.itemText(i);
        return out;
    }
    // A name that is not listed clicks nothing and reports nothing; only the caller's later checks
    // show it.
    static void choose(QListWidget* list, const QString& name) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == name) ClickListItem(list, i);
    }
};

}  // namespace

TEST_F(Journey, CreatePauseRedateAndDeleteThroughTheMainWindow) {
    // No year is typed at creation, so the status text further down must show the current year
    // beside the typed month 3.
    const int year = QDate::currentDate().year();
    TfrmMain main;
    ASSERT_TRUE(launch(main, 1, 1, [](QWidget* window) {
        auto* w = qobject_cast<TfrmZtAdd*>(window);
        ASSERT_NE(w, nullptr);
        w->EditA1->setText(QStringLiteral("测试账套"));
        w->EditA3->setText(QStringLiteral("3"));
        w->EditB1->setText(QStringLiteral("某某科技有限公司"));
        w->lstZD->setCurrentRow(1);
        // Setting the row from code emits no click, so the click handler is called by hand.
        w->lstZDClick();
        w->ButtonD2Click();
    }));
    EXPECT_EQ(rec.lastText(), "创建完成！请按照系统的说明进行后续的建账工作。");
    EXPECT_EQ(selector(false), QStringList{QStringLiteral("测试账套")});
    EXPECT_TRUE(exists(SysDataDir + "cw1.mdb"));

    // Paused: it leaves the selectors of windows that change data, so the start-period
    // tile does not open, while the status window still lists it.
    ASSERT_TRUE(launch(main, 1, 3, [this](QWidget* window) {
        auto* w = qobject_cast<TfrmZtDel*>(window);
        ASSERT_NE(w, nullptr);
        choose(w->lstZT, QStringLiteral("测试账套"));
        w->rdoPause->setChecked(true);
        w->Button1Click();
    }));
    EXPECT_EQ(rec.lastText(), "该账套已暂停使用，但仍可查询或恢复。");
    // Emptied so that the message checked after the next launch can only come from that launch.
    rec.shown.clear();
    EXPECT_TRUE(selector(false).isEmpty());
    EXPECT_FALSE(launch(main, 1, 4, [](QWidget*) {}));
    EXPECT_EQ(rec.lastText().rfind("系统中没有账套  或 ", 0), 0u);
    QString status;
    ASSERT_TRUE(launch(main, 6, 1, [&status](QWidget* window) {
        auto* w = qobject_cast<TfrmScZt*>(window);
        ASSERT_NE(w, nullptr);
        ClickListItem(w->lstZT, 0);
        // Read while the window is still open, since launch closes it as soon as this lambda
        // returns.
        status = w->Memo1->toPlainText();
    }));
    EXPECT_TRUE(status.contains(QStringLiteral(" 账套状态：暂停")));
    EXPECT_TRUE(status.contains(QStringLiteral(" 启用年月：%1年3月").arg(year)));

    // Restored, then moved to January of its year.
    ASSERT_TRUE(launch(main, 1, 3, [this](QWidget* window) {
        auto* w = qobject_cast<TfrmZtDel*>(window);
        choose(w->lstZT, QStringLiteral("测试账套"));
        w->rdoReuse->setChecked(true);
        w->Button1Click();
    }));
    ASSERT_TRUE(launch(main, 1, 4, [](QWidget* window) {
        auto* w = qobject_cast<TfrmZTModiYM*>(window);
        ASSERT_NE(w, nullptr);
        w->cmbZT->setCurrentIndex(0);
        w->cmbZTSelect();
        w->edtNewM->setText(QStringLiteral("1"));
        // Armed before the click, because btnYESClick brings up the password prompt and waits in
        // it. The administrator's password is empty, hence the empty answer.
        answerPassword(QString());
        w->btnYESClick();
    }));
    EXPECT_EQ(rec.lastText(), "修改成功！");
    // Only the month was typed, yet the bookkeeping month moves from 3 to 1 together with the
    // start month.
    EXPECT_EQ(column(1, "beginMonth").asInteger(), 1);
    EXPECT_EQ(column(1, "jzMonth").asInteger(), 1);

    // Deleted, with its files.
    touch(ReportDir + "报表_帐套1_" + std::to_string(year) + "01.xlsx");
    ASSERT_TRUE(launch(main, 1, 3, [this](QWidget* window) {
        auto* w = qobject_cast<TfrmZtDel*>(window);
        choose(w->lstZT, QStringLiteral("测试账套"));
        w->rdoDel->setChecked(true);
        answerPassword(QString());
        w->Button1Click();
    }));
    EXPECT_EQ(rec.lastText(), "该账套已被彻底删除！");
    EXPECT_FALSE(exists(SysDataDir + "cw1.mdb"));
    EXPECT_FALSE(exists(ReportDir + "报表_帐套1_" + std::to_string(year) + "01.xlsx"));
    EXPECT_EQ(sys().scalar("select count(*) from ztGL").asInteger(), 0);
}
