// Operator administration and the rights editor act on the operator their list highlights,
// however the operator came to highlight it: a slipped click (pressed on one name, let go on
// another) or a Tab into the list with nobody chosen. The operators' rows are read back from
// cwSys.mdb.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "LauncherFixture.h"
#include "core/MyOperators.h"
#include "platform/db/RecordSet.h"
#include "platform/vcl/Controls.h"
#include "shell/ui/MyLoginAdm.h"
#include "testsupport/ui/UserInput.h"

namespace {

void press(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

int rowOf(const QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text) return i;
    ADD_FAILURE() << "no line " << text.toStdString();
    return 0;
}

QString highlighted(const QListWidget* list) {
    const QListWidgetItem* item = vcl::chosenItem(list);
    return item ? item->text() : QString();
}

// The shipped administrator 1 and three clerks aaa (2), bbb (3) and ccc (4) with rights
// strings of their own: aaa denied everything, bbb granted everything (no string), ccc
// denied the first 30 rights.
class OperatorLists : public LauncherFolder {
protected:
    void SetUp() override {
        LauncherFolder::SetUp();
        ASSERT_TRUE(AddOperator("2", "aaa", "", false));
        ASSERT_TRUE(AddOperator("3", "bbb", "", false));
        ASSERT_TRUE(AddOperator("4", "ccc", "", false));
        sys().exec("update urGL set qx = ? where bh = '2'", {std::string(72, '0')});
        sys().exec("update urGL set qx = ? where bh = '4'", {std::string(30, '0')});
    }
    std::vector<std::string> codes() {
        std::vector<std::string> out;
        auto q = sys().query("select bh from urGL order by bh");
        for (q->First(); !q->Eof(); q->Next()) out.push_back(q->AsString("bh"));
        return out;
    }
    std::string rights(const char* code) {
        return sys().scalar("select qx from urGL where bh = ?", {std::string(code)}).asString();
    }
};

}  // namespace

TEST_F(OperatorLists, ASlippedClickDeletesTheOperatorLetGoOnAndNoOther) {
    TfrmLoginAdm adm;
    ASSERT_EQ(adm.lstUsers->count(), 4);
    ClickListItem(adm.lstUsers, rowOf(adm.lstUsers, QStringLiteral("aaa")));
    ASSERT_EQ(adm.edtMC->text(), QStringLiteral("aaa"));

    SlipListClick(adm.lstUsers, rowOf(adm.lstUsers, QStringLiteral("bbb")),
                  rowOf(adm.lstUsers, QStringLiteral("ccc")));
    EXPECT_EQ(highlighted(adm.lstUsers), QStringLiteral("ccc"));
    EXPECT_EQ(adm.edtBH->text(), QStringLiteral("4")) << "the fields show the highlighted one";
    EXPECT_EQ(adm.edtMC->text(), QStringLiteral("ccc"));

    rec.shown.clear();
    press(adm.btnDel);
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    EXPECT_EQ(codes(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(adm.lstUsers->count(), 3);

    // Nobody is chosen now; a Tab into the list chooses nobody.
    adm.btnClose->setFocus();
    TabInto(adm.lstUsers);
    EXPECT_EQ(vcl::chosenRow(adm.lstUsers), -1);
    for (QPushButton* b : {adm.btnDel, adm.btnModi}) {
        SCOPED_TRACE(b->objectName().toStdString());
        rec.shown.clear();
        press(b);
        EXPECT_EQ(rec.lastText(), "请选择一个操作员。");
        EXPECT_EQ(adm.EditMode, 0);
    }
    EXPECT_EQ(codes(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(OperatorLists, TheRightsEditorShowsAndSavesTheRightsOfTheOperatorLetGoOn) {
    TfrmUserQX qx;
    ClickListItem(qx.lstUser, rowOf(qx.lstUser, QStringLiteral("2     aaa")));
    ASSERT_EQ(qx.lblQX->text(), QStringLiteral("请设置：2     aaa"));
    ASSERT_FALSE(qx.chkLstQX->checked(40));

    SlipListClick(qx.lstUser, rowOf(qx.lstUser, QStringLiteral("3     bbb")),
                  rowOf(qx.lstUser, QStringLiteral("4     ccc")));
    EXPECT_EQ(highlighted(qx.lstUser), QStringLiteral("4     ccc"));
    EXPECT_EQ(qx.lblQX->text(), QStringLiteral("请设置：4     ccc"));
    for (int i = 0; i < 72; ++i) EXPECT_EQ(qx.chkLstQX->checked(i), i >= 30) << "box " << i;

    // The first right ticked with the mouse, then saved.
    qx.chkLstQX->scrollToItem(qx.chkLstQX->item(0));
    QTest::mouseClick(qx.chkLstQX->viewport(), Qt::LeftButton, {},
                      qx.chkLstQX->checkBoxRect(0).center());
    ASSERT_TRUE(qx.chkLstQX->checked(0));
    ASSERT_TRUE(qx.btnSave->isEnabled());
    press(qx.btnSave);
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    EXPECT_EQ(rights("4"), "1" + std::string(29, '0') + std::string(90, '1'));
    EXPECT_EQ(rights("2"), std::string(72, '0'));
    EXPECT_EQ(rights("3"), "");
}
