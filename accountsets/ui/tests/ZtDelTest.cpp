/*
 * Drives the window that pauses, restores, deletes and hides account sets, and checks each action
 * by the messages recorded in rec, the rows of ztGL and the files on disk. Sets are added before
 * the window is built, since the tests expect its list to be filled from the start. Answers to a
 * password prompt or a modal window are set up before the click or key that opens it, because that
 * call returns only after the window has closed. The tests also count on ids following the order
 * of adding: the first set is row 1 and owns cw1.mdb.
 */
#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

#include "WindowFixture.h"
#include "accountsets/ui/MyZtDel.h"
#include "accountsets/ui/MyZtDel2.h"
#include "core/MyOperators.h"
#include "core/MyRights.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Keys.h"
#include "testsupport/ui/UserInput.h"

namespace {

class ZtDel : public WindowFolder {
protected:
    // Selects by a click on the row, so the window reacts as it does to a user. FAIL needs a void
    // function and leaves only this helper: the test goes on after a missing name.
    static void choose(TfrmZtDel& w, const QString& name) {
        auto* list = vcl::control<QListWidget>(&w, QStringLiteral("lstZT"));
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == name) {
                ClickListItem(list, i);
                return;
            }
        FAIL() << "no item " << name.toStdString();
    }
    static QStringList names(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    // True when none of the three actions is ticked, the state expected after an action has run to
    // its end.
    static bool noChoice(const TfrmZtDel& w) {
        return !w.rdoPause->isChecked() && !w.rdoReuse->isChecked() && !w.rdoDel->isChecked();
    }
};

}  // namespace

TEST_F(ZtDel, PausingAndRestoringChangeTheStateOnceAndClearTheChoice) {
    addSet({.mc = "甲"});
    addSet({.mc = "乙", .pause = true});
    addSet({.mc = "丙", .hidden = true});
    TfrmZtDel w;
    // The hidden set 丙 is neither counted nor listed, while the paused 乙 is.
    EXPECT_EQ(w.accountSetCount(), 2);
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_EQ(w.Label2->text(), QStringLiteral("选择账套( 共 2 个)"));

    // The action is checked before the set: with neither given the message asks for an action, and
    // with only the action given it asks for a set.
    w.Button1Click();
    EXPECT_EQ(rec.lastText(), "请选择：暂停、恢复、或删除。");
    w.rdoPause->setChecked(true);
    w.Button1Click();
    EXPECT_EQ(rec.lastText(), "请先选择一个账套。");

    choose(w, QStringLiteral("乙"));
    EXPECT_TRUE(w.Memo1->toPlainText().endsWith(QStringLiteral("账套状态：暂停")));
    rec.shown.clear();
    // Pause is still ticked from the refused click above, so this click really asks to pause 乙.
    w.Button1Click();  // already paused: nothing changes, nothing is said
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_TRUE(noChoice(w));

    choose(w, QStringLiteral("甲"));
    w.rdoPause->setChecked(true);
    ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("Button1Click")));
    EXPECT_EQ(rec.lastText(), "该账套已暂停使用，但仍可查询或恢复。");
    EXPECT_EQ(column(1, "pause").asInteger(), 1);
    // A finished action also drops the selection, so a set has to be chosen again before the next
    // one.
    EXPECT_EQ(w.lstZT->currentRow(), -1);
    EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(noChoice(w));

    choose(w, QStringLiteral("乙"));
    w.rdoReuse->setChecked(true);
    w.Button1Click();
    EXPECT_EQ(rec.lastText(), "该账套已恢复，可以使用。");
    EXPECT_EQ(column(2, "pause").asInteger(), 0);

    // Pausing needs its right.
    InitRightsTable();
    OperatorRights = std::string(72, '1');
    // Rights are one character each, '1' for granted. RightPosition counts from one, hence the
    // minus 1 for the string index; only right 17 is taken away.
    OperatorRights[size_t(RightPosition(17) - 1)] = '0';
    choose(w, QStringLiteral("乙"));
    w.rdoPause->setChecked(true);
    w.Button1Click();
    EXPECT_NE(rec.lastText().find("的权限！"), std::string::npos);
    // 乙 was restored above, so a pause that got through would show here as 1.
    EXPECT_EQ(column(2, "pause").asInteger(), 0);
}

TEST_F(ZtDel, DeletingAsksAdministratorConfirmationAndPasswordThenRemovesTheFiles) {
    const int64_t id = addSet({.mc = "甲"});
    touch(SysDataDir + "报表定义_帐套1.xlsx");
    touch(ReportDir + "报表_帐套1_202401.xlsx");
    ASSERT_TRUE(AddOperator("2", "li", "Secret", false));
    TfrmZtDel w;

    // Not an administrator.
    OperatorIsAdmin = false;
    choose(w, QStringLiteral("甲"));
    w.rdoDel->setChecked(true);
    w.Button1Click();
    // Only the start of the message is compared, so text may follow it.
    EXPECT_EQ(rec.lastText().rfind("对不起，您不是管理员身份，无法删除账套！", 0), 0u);
    OperatorIsAdmin = true;

    // No at the confirmation; then a cancelled prompt; then a wrong password.
    rec.answers = {MsgAnswer::No};
    rec.shown.clear();
    // The set and the delete choice were made once, above: each refusal leaves both in place, and
    // the following clicks reuse them.
    w.Button1Click();
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].text, "确实要删除该账套吗？");
    EXPECT_EQ(rec.shown[0].buttons, MsgButtons::YesNo);
    // Only one No was queued. From here the confirmation has no queued answer, and the deletion
    // still goes on to the password prompt.
    auto cancelled = answerPassword({}, true);
    w.Button1Click();
    EXPECT_TRUE(cancelled->seen);
    // The confirmation is still the last message, so cancelling the prompt says nothing more.
    EXPECT_EQ(rec.lastText(), "确实要删除该账套吗？");
    OperatorCode = "2";  // operator li, password "secret"
    // One letter short of the password, so a matching beginning is not enough.
    auto wrong = answerPassword(QStringLiteral("secre"));
    w.Button1Click();
    EXPECT_EQ(wrong->title, QStringLiteral("密码确认"));
    EXPECT_TRUE(wrong->masked);
    EXPECT_EQ(rec.lastText(), "密码不符，不能删除！");
    EXPECT_TRUE(exists(SysDataDir + "cw1.mdb"));
    EXPECT_EQ(sys().scalar("select count(*) from ztGL").asInteger(), 1);

    // Spaces around the answer and its letter case do not count: " SECRET " matches the stored
    // "Secret".
    auto right = answerPassword(QStringLiteral(" SECRET "));
    w.Button1Click();
    EXPECT_TRUE(right->seen);
    EXPECT_EQ(rec.lastText(), "该账套已被彻底删除！");
    EXPECT_FALSE(exists(SysDataDir + "cw1.mdb"));
    EXPECT_FALSE(exists(SysDataDir + "报表定义_帐套1.xlsx"));
    EXPECT_FALSE(exists(ReportDir + "报表_帐套1_202401.xlsx"));
    // Null here means that the row itself is gone, as the set was added with a name.
    EXPECT_TRUE(column(id, "mc").isNull());
    EXPECT_EQ(w.lstZT->count(), 0);
    EXPECT_TRUE(noChoice(w));
}

TEST_F(ZtDel, ASetWithoutItsDatabaseGoesWithoutQuestionsAndABusyOneStays) {
    addSet({.mc = "甲"});
    addSet({.mc = "乙"});
    std::filesystem::remove(SysDataDir + "cw1.mdb");
    touch(SysDataDir + "报表定义_帐套1.xlsx");
    touch(ReportDir + "报表_帐套1_202401.xlsx");
    TfrmZtDel w;
    choose(w, QStringLiteral("甲"));
    w.rdoDel->setChecked(true);
    rec.shown.clear();
    w.Button1Click();
    // A single message, the result itself, shows that no confirmation came before it.
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.lastText(), "该账套已删除！");
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("乙")}));
    // The row went alone: no other file was touched.
    EXPECT_TRUE(exists(SysDataDir + "报表定义_帐套1.xlsx"));
    EXPECT_TRUE(exists(ReportDir + "报表_帐套1_202401.xlsx"));

    // A write in progress holds the database: the set is kept whole and the user told.
    db::Transaction busy(db::Database(SysDataDir + "cw2.mdb"));
    // The transaction object lives to the end of the test, so cw2.mdb stays held while the
    // deletion is tried.
    choose(w, QStringLiteral("乙"));
    w.rdoDel->setChecked(true);
    answerPassword(QString());
    w.Button1Click();
    EXPECT_EQ(rec.lastText(), "该账套的数据库文件无法删除！\n\n文件：" + SysDataDir +
                                  "cw2.mdb\n\n该账套未被删除。");
    EXPECT_TRUE(exists(SysDataDir + "cw2.mdb"));
    EXPECT_EQ(column(2, "mc").asString(), "乙");
}

TEST_F(ZtDel, F8HidesSetsAfterThePasswordAndTheyLeaveTheList) {
    addSet({.mc = "甲"});
    addSet({.mc = "乙", .pause = true, .hidden = true});
    addSet({.mc = "丙"});
    TfrmZtDel w;
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("甲"), QStringLiteral("丙")}));

    auto wrong = answerPassword(QStringLiteral("x"));
    vcl::sendVirtualKey(w.lstZT, vcl::VK_F8);
    EXPECT_TRUE(wrong->masked);
    EXPECT_EQ(rec.lastText(), "密码不符！");

    // Filled inside the callback and compared after F8 returns, when the hide window no longer
    // exists.
    QStringList listed;
    QList<bool> ticks;
    answerPassword(QString());
    onModal([&](QWidget* modal) {  // the hide window after the prompt
        auto* hide = qobject_cast<TfrmZtDel2*>(modal);
        if (!hide) {
            ADD_FAILURE() << "not the hide window";
            // The modal window must be closed even on failure, or the key call below would not
            // return.
            modal->close();
            return;
        }
        for (int i = 0; i < hide->CheckListBox1->count(); ++i) {
            listed << hide->CheckListBox1->item(i)->text();
            ticks << hide->CheckListBox1->checked(i);
        }
        // Reversing turns the ticks from no, yes, no into yes, no, yes, so after saving only 乙
        // remains listed.
        hide->btnAllReverseClick();
        hide->btnSaveClick();
    });
    vcl::sendVirtualKey(w.lstZT, vcl::VK_F8);
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
    EXPECT_EQ(ticks, (QList<bool>{false, true, false}));
    EXPECT_EQ(rec.lastText(), "保存成功！");
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("乙")}));
    EXPECT_EQ(frmZtDel2, nullptr);
}

// The deletion's password counts the answer's first ten characters, in lower case (the
// login field holds ten); F8's prompt counts the whole answer.
TEST_F(ZtDel, TheDeletionPasswordCountsTheFirstTenCharactersAndF8TheWholeAnswer) {
    ASSERT_TRUE(AddOperator("2", "li", "Abcdefghij", false));
    OperatorCode = "2";
    // The stored password is exactly ten characters long. "abcdefghijKLM" is cut to "abcdefghij"
    // and matches; "Xabcdefghij" is cut to "xabcdefghi" and does not; "abcdefghiX" differs in its
    // tenth character.
    struct Case {
        const char* typed;
        bool deletes;
    } deletions[] = {
        {"abcdefghij", true},   {"ABCDEFGHIJ", true}, {"abcdefghijKLM", true},
        {"abcdefghij 1", true}, {"abcdefghi", false}, {"abcdefghiX", false},
        {"Xabcdefghij", false}, {"", false},
    };
    int n = 0;
    for (const Case& c : deletions) {
        SCOPED_TRACE(c.typed);
        // Sets whose deletion is refused stay listed for the later rounds, so each round needs a
        // new name for choose to find its own set.
        const QString name = QStringLiteral("甲%1").arg(++n);
        const int64_t id = addSet({.mc = name.toStdString()});
        TfrmZtDel w;
        choose(w, name);
        w.rdoDel->setChecked(true);
        auto asked = answerPassword(QString::fromUtf8(c.typed));
        w.Button1Click();
        EXPECT_TRUE(asked->seen);
        EXPECT_EQ(rec.lastText(), c.deletes ? "该账套已被彻底删除！" : "密码不符，不能删除！");
        EXPECT_EQ(column(id, "mc").isNull(), c.deletes);
        EXPECT_EQ(exists(SysDataDir + "cw" + std::to_string(id) + ".mdb"), !c.deletes);
    }

    struct F8Case {
        const char* typed;
        bool opens;
    } hides[] = {{"abcdefghijKLM", false}, {"ABCDEFGHIJ", true}};
    TfrmZtDel w;
    for (const F8Case& c : hides) {
        SCOPED_TRACE(c.typed);
        rec.shown.clear();
        bool opened = false;
        answerPassword(QString::fromUtf8(c.typed));
        // The callback is set up only when the window should open, so a refused password leaves
        // none waiting for the next round.
        if (c.opens)
            onModal([&opened](QWidget* modal) {
                opened = qobject_cast<TfrmZtDel2*>(modal) != nullptr;
                modal->close();
            });
        vcl::sendVirtualKey(w.lstZT, vcl::VK_F8);
        EXPECT_EQ(opened, c.opens);
        // The messages were cleared at the start of the round, so an empty last text means that F8
        // opened the window without a word.
        EXPECT_EQ(rec.lastText(), c.opens ? "" : "密码不符！");
    }
}
