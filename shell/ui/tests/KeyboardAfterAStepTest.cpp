// Where the keyboard is once a button of the subject upkeep, the operator administration or the
// rights editor has turned itself off by its own step (disabled, or hidden with the entry it
// belonged to): at the first field of the entry the step opened, or with the window, where no
// control takes keys; never on the next control along the chain, where a typed name filtered the
// list and the next Enter pressed 设置操作员权限 or closed the window. Each step is pressed as the
// user presses it, its box comes up for real, and what the user types next goes where the
// keyboard is.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "ShellWindowFixture.h"
#include "core/MyRights.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StringGrid.h"
#include "shell/ui/MyLoginAdm.h"
#include "shell/ui/MyPzSr_addFzkm.h"
#include "testsupport/ui/AfterAStep.h"
#include "testsupport/ui/UserInput.h"

namespace {

class KeyboardAfterAStep : public ShellWindows {
protected:
    void SetUp() override {
        ShellWindows::SetUp();
        subject(1, "张三", "zs");
        subject(1, "ABC贸易", "abcmy");
        AddFzkmDbName = "cw001.mdb";
        AddFzkmKind = "1";
        AddFzkmMode = 1;
    }
    static QStringList listed(const TfrmPzSr_addFzkm& w) {
        QStringList out;
        for (int r = 1; r < w.StringGrid1->rowCount(); ++r)
            if (!w.StringGrid1->cell(1, r).empty()) out << w.StringGrid1->cellText(1, r);
        return out;
    }
    static int rowOf(const TfrmPzSr_addFzkm& w, const QString& name) {
        for (int r = 1; r < w.StringGrid1->rowCount(); ++r)
            if (w.StringGrid1->cellText(1, r) == name) return r;
        return -1;
    }
    std::string storedName(int64_t id) {
        return set.scalar("select mc from fzkmGL where id = ?", {id}).asString();
    }
    int64_t idOf(const std::string& name) {
        return set.scalar("select id from fzkmGL where bh = 1 and mc = ?", {name}).asInteger();
    }
};

}  // namespace

// 增加 and 修改 open the entry and turn themselves off: the name typed next is the subject's
// name, not a filter of the list.
TEST_F(KeyboardAfterAStep, UpkeepAddAndChangeOpenTheEntryWithTheKeyboardInTheName) {
    int n = 0;
    for (const Press how : {Press::Click, Press::Enter, Press::Space}) {
        SCOPED_TRACE(pressName(how));
        ++n;
        const QString added = QStringLiteral("Acme%1").arg(n);
        const QString renamed = QStringLiteral("Beta%1").arg(n);
        AddFzkmMode = 1;
        TfrmPzSr_addFzkm w;
        ASSERT_TRUE(showActive(w));
        PressButton(w.btnNO, Press::Click);  // 不保存: the list shows
        ASSERT_EQ(w.mode(), 0);
        const int before = int(listed(w).size());

        PressButton(w.btnAdd, how);
        EXPECT_EQ(w.mode(), 1);
        EXPECT_EQ(KeyboardAt(), "edtMC");
        TypeWhereTheKeyboardIs(&w, added);
        EXPECT_EQ(w.edtMC->text().toStdString(), added.toStdString());
        EXPECT_EQ(w.edtFilter->text().toStdString(), "");
        EXPECT_EQ(int(listed(w).size()), before) << "the list is not filtered";
        QTest::mouseClick(w.btnYES, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), "保存完毕！");
        const int64_t id = idOf(added.toStdString());
        ASSERT_GT(id, 0) << "saved under the name typed";

        // The saved subject chosen in the list and changed: its name, selected whole, is
        // replaced by the one typed.
        const int row = rowOf(w, added);
        ASSERT_GT(row, 0);
        QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {},
                          cellCentre(w.StringGrid1, 1, row));
        PressButton(w.btnModi, how);
        EXPECT_EQ(w.mode(), 3);
        EXPECT_EQ(KeyboardAt(), "edtMC");
        TypeWhereTheKeyboardIs(&w, renamed);
        EXPECT_EQ(w.edtMC->text().toStdString(), renamed.toStdString());
        EXPECT_EQ(w.edtFilter->text().toStdString(), "");
        QTest::mouseClick(w.btnYES, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), "保存完毕！");
        EXPECT_EQ(storedName(id), renamed.toStdString());
    }
    EXPECT_EQ(set.scalar("select count(*) from fzkmGL where bh = 1").asInteger(), 2 + 3);
}

// 保存 (with its box) and 不保存 hide the entry with their buttons: the keyboard stays with the
// window, and Enter pressed twice after them neither closes it through 退出&Z nor presses
// anything else.
TEST_F(KeyboardAfterAStep, UpkeepSaveOrNotLeavesTheKeyboardWithTheWindow) {
    const SaveOrNotCase cases[] = {
        {"保存 by Enter", Press::Enter, true},
        {"保存 by a click", Press::Click, true},
        {"不保存 by Space", Press::Space, false},
        {"不保存 by Enter", Press::Enter, false},
    };
    int saved = 0, n = 0;
    for (const SaveOrNotCase& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        AddFzkmMode = 1;
        TfrmPzSr_addFzkm w;
        ASSERT_TRUE(showActive(w));
        ASSERT_EQ(KeyboardAt(), "edtMC") << "the entry opens at its name";
        TypeWhereTheKeyboardIs(&w, QStringLiteral("Acme%1").arg(n));
        {
            RealBoxes boxes;
            PressButton(c.save ? w.btnYES : w.btnNO, c.how);
            EXPECT_EQ(boxes.texts,
                      c.save ? std::vector<std::string>{"保存完毕！"} : std::vector<std::string>{});
        }
        EXPECT_EQ(w.mode(), 0);
        EXPECT_TRUE(NothingDone(EnterWhereTheKeyboardIs(&w)));
        if (c.save) ++saved;
        EXPECT_EQ(set.scalar("select count(*) from fzkmGL where bh = 1").asInteger(), 2 + saved);
    }
}

// 保存 and 放弃 of an operator's entry hide themselves: the next Enters open no rights editor
// through 设置操作员权限 and leave the window as it is.
TEST_F(KeyboardAfterAStep, OperatorSaveOrGiveUpPressesNoButtonAfterIt) {
    const SaveOrNotCase cases[] = {
        {"保存 by Enter", Press::Enter, true},
        {"保存 by Space", Press::Space, true},
        {"放弃 by a click", Press::Click, false},
        {"放弃 by Enter", Press::Enter, false},
    };
    int code = 5;
    for (const SaveOrNotCase& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmLoginAdm adm;
        ASSERT_TRUE(showActive(adm));
        PressButton(adm.btnAdd, Press::Click);
        ASSERT_EQ(KeyboardAt(), "edtBH") << "增加 opens at the code";
        const std::string bh = std::to_string(code++);
        TypeWhereTheKeyboardIs(&adm, QString::fromStdString(bh));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(KeyboardAt(), "edtMC");
        TypeWhereTheKeyboardIs(&adm, QStringLiteral("clerk") + QString::fromStdString(bh));
        PressButton(c.save ? adm.btnSave : adm.btnCancel, c.how);
        EXPECT_EQ(adm.EditMode, 0);
        EXPECT_TRUE(NothingDone(EnterWhereTheKeyboardIs(&adm)));
        EXPECT_EQ(sys().scalar("select count(*) from urGL where bh = ?", {bh}).asInteger(),
                  c.save ? 1 : 0);
    }
}

// The rights editor's 保存 turns itself off and says so: the window stays open for the next
// operator however often Enter is pressed after the box.
TEST_F(KeyboardAfterAStep, RightsSavedLeaveTheEditorOpen) {
    for (const Press how : {Press::Enter, Press::Click}) {
        SCOPED_TRACE(pressName(how));
        TfrmUserQX qx;
        ASSERT_TRUE(showActive(qx));
        const QList<QListWidgetItem*> admin =
            qx.lstUser->findItems(QStringLiteral("1     管理员"), Qt::MatchExactly);
        ASSERT_EQ(admin.size(), 1);
        ClickListItem(qx.lstUser, qx.lstUser->row(admin.front()));
        const int box = RightPosition(51) - 1;
        const bool wasTicked = qx.chkLstQX->checked(box);
        ClickListBox(qx.chkLstQX, box);
        ASSERT_TRUE(qx.btnSave->isEnabled());
        {
            RealBoxes boxes;
            PressButton(qx.btnSave, how);
            EXPECT_EQ(boxes.texts, std::vector<std::string>{"保存完毕！"});
        }
        EXPECT_FALSE(qx.btnSave->isEnabled());
        EXPECT_TRUE(NothingDone(EnterWhereTheKeyboardIs(&qx)));
        const std::string stored = sys().scalar("select qx from urGL where bh = '1'").asString();
        ASSERT_EQ(stored.size(), 120u);
        EXPECT_EQ(stored[size_t(box)], wasTicked ? '0' : '1');
    }
}
