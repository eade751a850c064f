#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "WindowFixture.h"
#include "accountsets/ui/MyScZt.h"
#include "accountsets/ui/MyZtModi.h"
#include "platform/vcl/Forms.h"
#include "testsupport/ui/UserInput.h"

namespace {

QStringList names(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

void choose(QListWidget* list, const QString& name) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == name) {
            ClickListItem(list, i);
            return;
        }
    FAIL() << "no item " << name.toStdString();
}

class ZtModi : public WindowFolder {
protected:
    void TearDown() override {
        TfrmZtModi::OrderChanged = false;
        TfrmZtModi::OrderByIdAscending = true;
        WindowFolder::TearDown();
    }
    std::vector<std::string> faxes() {
        std::vector<std::string> out;
        auto q = sys().query("select fax from ztGL order by id");
        for (q->First(); !q->Eof(); q->Next()) out.push_back(q->AsString("fax"));
        return out;
    }
};

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(ZtModi, SavingWritesTheFieldsAndLeavesExactlyOneDefault) {
    addSet({.mc = "甲账套", .fax = "default"});
    addSet({.mc = "乙账套"});
    addSet({.mc = "丙账套", .pause = true});
    TfrmZtModi w;
    w.FormShow();
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("甲账套"), QStringLiteral("乙账套")}));
    EXPECT_EQ(w.pnlZT->text(), QStringLiteral("选择账套( 共 2 个)"));
    EXPECT_FALSE(w.pnlZT_filter->isVisibleTo(&w));
    EXPECT_FALSE(w.Edit9->isVisibleTo(&w));
    // The default set is chosen at opening and drawn light green.
    EXPECT_EQ(w.lstZT->currentRow(), 0);
    EXPECT_TRUE(w.chkSetDefault->isChecked());
    EXPECT_EQ(w.Edit0->text(), QStringLiteral("甲账套"));
    EXPECT_EQ(w.Edit9->text(), QStringLiteral("default"));
    EXPECT_EQ(w.lstZT->item(0)->background().color(), QColor(144, 238, 144));

    choose(w.lstZT, QStringLiteral("乙账套"));
    EXPECT_FALSE(w.chkSetDefault->isChecked());
    w.Edit2->setFocus();
    w.Edit0->setText(QStringLiteral(" 测试账套 "));
    w.Edit10->setText(QStringLiteral("91110000"));
    w.chkSetDefault->setChecked(true);
    ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("btnSaveClick")));
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    EXPECT_EQ(column(2, "mc").asString(), "测试账套");
    EXPECT_EQ(column(2, "TID").asString(), "91110000");
    EXPECT_EQ(faxes(), (Texts{"_", "default", "_"}));
    // The list now holds the paused set too, the saved one chosen and green.
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("甲账套"), QStringLiteral("测试账套"),
                                           QStringLiteral("丙账套")}));
    EXPECT_EQ(w.lstZT->currentRow(), 1);
    EXPECT_EQ(w.lstZT->item(1)->background().color(), QColor(144, 238, 144));

    w.chkSetDefault->setChecked(false);
    w.btnSaveClick();
    EXPECT_EQ(faxes(), (Texts{"_", "_", "_"}));

    struct Case {
        QString name, unit;
        std::string message;
    } refused[] = {
        {QStringLiteral("甲"), QStringLiteral("某某科技有限公司"), "账套名称太短,请检查!"},
        {QStringLiteral("测试账套"), QStringLiteral("某公司"), "单位名称太短,请检查!"},
        {QStringLiteral("甲账套"), QStringLiteral("某某科技有限公司"),
         "已经存在同名账套！请更换账套名称。"}};
    for (const Case& c : refused) {
        w.Edit0->setText(c.name);
        w.Edit1->setText(c.unit);
        w.btnSaveClick();
        EXPECT_EQ(rec.lastText(), c.message);
    }
    EXPECT_EQ(column(2, "mc").asString(), "测试账套");
}

TEST_F(ZtModi, ADropChangesPlacesAndTheNextSaveWritesOnlyTheOrder) {
    addSet({.mc = "甲账套"});
    addSet({.mc = "乙账套"});
    addSet({.mc = "丙账套"});
    TfrmZtModi w;
    w.FormShow();
    w.btnSaveClick();
    EXPECT_EQ(rec.lastText(), "请选择一个账套");
    choose(w.lstZT, QStringLiteral("甲账套"));
    w.Edit1->setText(QStringLiteral("改过的单位名称有限公司"));
    w.lstZTDragDrop(2);
    EXPECT_TRUE(TfrmZtModi::OrderChanged);
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("丙账套"), QStringLiteral("乙账套"),
                                           QStringLiteral("甲账套")}));
    EXPECT_EQ(w.lstZT->currentRow(), 2);
    w.btnSaveClick();
    EXPECT_EQ(rec.lastText(), "排序完毕");
    EXPECT_EQ(column(3, "xh").asString(), "00000000");
    EXPECT_EQ(column(1, "xh").asString(), "00000002");
    EXPECT_EQ(column(1, "dwmc").asString(), "某某科技有限公司");
    EXPECT_FALSE(TfrmZtModi::OrderChanged);
    EXPECT_EQ(w.lstZT->currentRow(), -1);
    w.btnSaveClick();  // the second save writes the fields
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    EXPECT_EQ(column(1, "dwmc").asString(), "改过的单位名称有限公司");
}

TEST_F(ZtModi, SortingByCreationAlternatesAndByPinyinFollowsTheInitials) {
    addSet({.mc = "乙账套"});
    addSet({.mc = "甲账套"});
    addSet({.mc = "Abc"});
    TfrmZtModi w;
    ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("btnOrder1Click")));
    EXPECT_EQ(rec.lastText(), "排序完毕！");
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("乙账套"), QStringLiteral("甲账套"),
                                           QStringLiteral("Abc")}));
    w.btnOrder2Click();
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("Abc"), QStringLiteral("甲账套"),
                                           QStringLiteral("乙账套")}));
    w.btnOrder1Click();  // the second sort by creation runs backwards
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("Abc"), QStringLiteral("甲账套"),
                                           QStringLiteral("乙账套")}));
    EXPECT_EQ(column(1, "xh").asString(), "00999998");
    // The direction is kept across openings.
    TfrmZtModi again;
    again.btnOrder1Click();
    EXPECT_EQ(names(again.lstZT), (QStringList{QStringLiteral("乙账套"), QStringLiteral("甲账套"),
                                               QStringLiteral("Abc")}));
}

TEST_F(ZtModi, TheStatusWindowShowsTheDefaultSetAndListsPausedButNotHiddenSets) {
    addSet({.mc = "甲账套"});
    addSet({.mc = "乙账套", .pause = true, .fax = "default"});
    addSet({.mc = "丙账套", .hidden = true});
    addSet({.mc = "丁账套"});
    {
        TfrmScZt w;
        EXPECT_EQ(w.accountSetCount(), 3);
        EXPECT_EQ(w.pnlZT->text(), QStringLiteral("现有账套( 共 3 个)"));
        EXPECT_FALSE(w.pnlZT_filter->isVisibleTo(&w));
        EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
        w.FormShow();
        EXPECT_EQ(w.lstZT->currentRow(), 1);
        const QStringList lines = w.Memo1->toPlainText().split(QChar('\n'));
        ASSERT_EQ(lines.size(), 27);
        EXPECT_EQ(lines[1], QStringLiteral(" 账套名称：乙账套"));
        EXPECT_EQ(lines[6], QStringLiteral(" 所用制度：【51    小企业会计准则(小规模、一般)】"));
        EXPECT_EQ(lines[11], QStringLiteral(" 账套状态：暂停"));
        EXPECT_EQ(lines[23], QStringLiteral(" 传    真：default"));
        choose(w.lstZT, QStringLiteral("丁账套"));
        EXPECT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral(" 账套名称：丁账套")));
        // The search first relists every set with nothing chosen, then narrows the list
        // to the typed part of a name; the list stays narrowed when the box closes.
        QStringList relisted;
        QString typedInto;
        onModal([&](QWidget* box) {
            relisted = names(w.lstZT);
            auto* edit = vcl::control<QLineEdit>(box, QStringLiteral("edtZT_filter"));
            ASSERT_NE(edit, nullptr);
            typedInto = box->objectName();
            EXPECT_EQ(w.lstZT->currentRow(), -1);
            edit->insert(QStringLiteral("丁"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        w.pnlZT_filterClick();
        EXPECT_EQ(typedInto, QStringLiteral("frmZt_search"));
        EXPECT_EQ(relisted.size(), 3);
        EXPECT_EQ(names(w.lstZT), QStringList{QStringLiteral("丁账套")});
        EXPECT_EQ(frmZt_search, nullptr);
        EXPECT_EQ(w.focusWidget(), w.lstZT);
    }
    addSet({.mc = "戊账套"});
    addSet({.mc = "己账套"});
    TfrmScZt five;
    EXPECT_TRUE(five.pnlZT_filter->isVisibleTo(&five));
    sys().exec("update ztGL set fax = null");
    TfrmScZt none;
    none.FormShow();
    EXPECT_EQ(none.lstZT->currentRow(), -1);
    EXPECT_TRUE(none.Memo1->toPlainText().isEmpty());
}
