// The voucher window driven through its component names, as an operator would.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QRadioButton>

#include "VoucherWindowFixture.h"
#include "core/IniKeys.h"
#include "core/MyRights.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/UpDown.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MyZt_search.h"
#include "testsupport/ui/DropDownChoice.h"
#include "vouchers/ui/MyPzSr_2pzhs_chg.h"
#include "vouchers/ui/VoucherWindows.h"

namespace {

using Texts = std::vector<std::string>;

QString text(TfrmPzSr& w, const char* name) {
    if (auto* e = vcl::control<QLineEdit>(&w, QString::fromLatin1(name))) return e->text();
    if (auto* l = vcl::control<QLabel>(&w, QString::fromLatin1(name))) return l->text();
    return QStringLiteral("<none>");
}
void setText(TfrmPzSr& w, const char* name, const QString& value) {
    vcl::control<QLineEdit>(&w, QString::fromLatin1(name))->setText(value);
}
bool call(TfrmPzSr& w, const char* handler) {
    return vcl::callHandler(&w, QString::fromLatin1(handler));
}
bool enabled(TfrmPzSr& w, const char* name) {
    return vcl::findControl(&w, QString::fromLatin1(name))->isEnabled();
}
Texts column(TfrmPzSr& w, int col) {
    Texts out;
    for (int r = 1; r < w.StringGrid1->rowCount(); ++r) out.push_back(w.StringGrid1->cell(col, r));
    return out;
}

class PzSrWindow : public VoucherWindowTest {};

}  // namespace

TEST_F(PzSrWindow, OneSetOpensAtOnceAndADefaultOnlyWhenItIsNotFirst) {
    addSet({.mc = "甲账套"});
    {
        TfrmPzSr w;
        EXPECT_EQ(w.accountSetCount(), 1);
        EXPECT_EQ(text(w, "lblTitle"), QStringLiteral("记  账  凭  证"));
        w.FormShow();
        EXPECT_EQ(w.cmbZT->currentText(), QStringLiteral("甲账套"));
        EXPECT_FALSE(w.DbName.empty());
        EXPECT_FALSE(w.pnlZT_filter->isVisibleTo(&w));
    }
    addSet({.mc = "乙账套", .fax = "default"});
    {
        TfrmPzSr w;
        w.FormShow();
        EXPECT_EQ(w.cmbZT->currentText(), QStringLiteral("乙账套"));
        EXPECT_TRUE(enabled(w, "btnAdd1"));
    }
    sys().exec("update ztGL set fax = 'default' where mc = '甲账套'");
    sys().exec("update ztGL set fax = '_' where mc = '乙账套'");
    TfrmPzSr w;
    w.FormShow();
    EXPECT_EQ(w.cmbZT->currentIndex(), -1);
    EXPECT_TRUE(w.DbName.empty());
    // Nothing chosen: everything but the selector is disabled.
    EXPECT_TRUE(enabled(w, "cmbZT"));
    for (const char* name : {"edtY", "edtPzh", "btnFirst", "btnAdd1", "btnDel1", "btnSave"})
        EXPECT_FALSE(enabled(w, name)) << name;
    // The demonstration opens no set by itself.
    sys().exec("delete from ztGL where mc = '乙账套'");
    VoucherDemoActive = true;
    TfrmPzSr demo;
    demo.FormShow();
    EXPECT_EQ(demo.cmbZT->currentIndex(), -1);
}

TEST_F(PzSrWindow, BrowsingAMonthStepsThroughItsNumbers) {
    const db::Database d = addSet({.mc = "甲账套"});
    for (int k = 1; k <= 7; ++k) voucher(d, k, {{"1001", 10.0 * k, 0}, {"6001", 0, 10.0 * k}});
    TfrmPzSr w;
    w.FormShow();
    EXPECT_EQ(text(w, "lblJzYM"), QStringLiteral("[启用年月:2023.1;记账年月:2024.5]"));
    EXPECT_EQ(text(w, "edtY"), QStringLiteral("2024"));
    EXPECT_EQ(text(w, "edtM"), QStringLiteral("5"));
    EXPECT_EQ(text(w, "edtPzh"), QStringLiteral("7"));
    EXPECT_EQ(text(w, "edtD"), QStringLiteral("8"));
    EXPECT_EQ(column(w, vcol::Debit), (Texts{"70", "0"}));
    EXPECT_EQ(text(w, "Panel3"), QStringLiteral("       70.00"));
    EXPECT_EQ(text(w, "lblZD"), QStringLiteral("制单：张三"));
    EXPECT_EQ(text(w, "lblZG"), QStringLiteral("主管："));
    EXPECT_EQ(text(w, "lblModiZD"), QStringLiteral("『←修改本行』"));
    EXPECT_EQ(w.StringGrid1->cell(vcol::Summary, 0), "摘要");
    EXPECT_FALSE(w.StringGrid1->hasOption(vcl::goEditing));

    setText(w, "edtPzh", QStringLiteral("5"));
    call(w, "btnNextClick");
    EXPECT_EQ(text(w, "edtPzh"), QStringLiteral("6"));
    EXPECT_EQ(column(w, vcol::Debit), (Texts{"60", "0"}));
    call(w, "btnLastClick");
    EXPECT_EQ(text(w, "edtPzh"), QStringLiteral("7"));
    call(w, "btnLastClick");
    EXPECT_EQ(rec.lastText(), "7# 已经是2024年5月的最大凭证号！");
    call(w, "btnFirstClick");
    EXPECT_EQ(text(w, "edtPzh"), QStringLiteral("1"));
    setText(w, "edtPzh", QString());
    call(w, "btnPreClick");
    EXPECT_EQ(rec.lastText(), "凭证号为非法数值,请检查!");
    EXPECT_EQ(text(w, "edtPzh"), QString());

    // The month stepper loads at every step; the year stepper when the button is released.
    setText(w, "edtPzh", QStringLiteral("3"));
    w.UpDownM->step(true);
    EXPECT_EQ(text(w, "edtM"), QStringLiteral("6"));
    EXPECT_EQ(w.StringGrid1->rowCount(), 2);
    EXPECT_EQ(w.StringGrid1->cell(vcol::AccountCode, 1), "");
    w.UpDownM->step(false);
    EXPECT_EQ(column(w, vcol::Debit), (Texts{"30", "0"}));
    w.UpDownY->step(true);
    EXPECT_EQ(text(w, "edtY"), QStringLiteral("2025"));
    EXPECT_EQ(column(w, vcol::Debit), (Texts{"30", "0"}));
    w.UpDownY->step(false);
    EXPECT_EQ(text(w, "edtY"), QStringLiteral("2024"));
    emit w.UpDownY->mouseUp();
    EXPECT_EQ(column(w, vcol::Debit), (Texts{"30", "0"}));
    for (int i = 0; i < 10; ++i) w.UpDownM->step(true);
    EXPECT_EQ(text(w, "edtM"), QStringLiteral("12"));  // no wrapping
}

TEST_F(PzSrWindow, LeavingAHeaderFieldChecksItAndKeepsTheFocusOnFailure) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, {{"1001", 10, 0}, {"6001", 0, 10}}, 6);
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    ASSERT_FALSE(w.DbName.empty());
    w.edtY->setFocus();
    QApplication::processEvents();
    w.edtY->setText(QStringLiteral("24"));
    w.edtM->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(rec.lastText(), "年太短,请检查!");
    EXPECT_EQ(QApplication::focusWidget(), w.edtY);
    // Four digits that name no year.
    w.edtY->setText(QStringLiteral("0000"));
    w.edtM->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(rec.lastText(), "[年]越界，应大于：[1]！");
    EXPECT_EQ(QApplication::focusWidget(), w.edtY);
    w.edtY->setText(QStringLiteral("2024"));
    // Typing takes digits only; Enter moves on and the month is checked on leaving.
    w.edtM->setFocus();
    QApplication::processEvents();
    w.edtM->selectAll();
    vcl::typeText(w.edtM, QStringLiteral("1x3"));
    EXPECT_EQ(w.edtM->text(), QStringLiteral("13"));
    vcl::sendVirtualKey(w.edtM, vcl::VK_RETURN);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(rec.lastText(), "[月]越界，应在：[1]与[12]之间！");
    EXPECT_EQ(QApplication::focusWidget(), w.edtM);
    EXPECT_EQ(text(w, "Panel6"), QStringLiteral("回车移动到下一编辑框"));
    // A month that passes loads its voucher with the number in the field.
    w.edtM->setText(QStringLiteral("6"));
    w.edtPzh->setText(QStringLiteral("1"));
    vcl::sendVirtualKey(w.edtM, vcl::VK_RETURN);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.edtPzh);  // the day is closed while browsing
    EXPECT_EQ(column(w, vcol::Debit), (Texts{"10", "0"}));
    w.close();
}

TEST_F(PzSrWindow, LinesFollowPZOrderAndAGeneratedVoucherIsMarkedAndKept) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, {{"6001", 0, 100}, {"1001", 60, 0}, {"1002", 40, 0}}, 5, true, "系统");
    writeSetting(ini::runparams::Section, ini::runparams::PZOrder, "1");
    TfrmPzSr w;
    w.FormShow();
    EXPECT_EQ(column(w, vcol::Debit), (Texts{"40", "60", "0"}));
    EXPECT_EQ(column(w, vcol::Credit), (Texts{"0", "0", "100"}));
    EXPECT_TRUE(w.lblIsAuto->isVisibleTo(&w));
    EXPECT_EQ(text(w, "lblIsAuto"), QStringLiteral("【本笔由系统自动生成】"));
    call(w, "btnModiClick");
    EXPECT_EQ(rec.lastText().rfind("本号凭证为系统自动产生的，不能修改！", 0), 0u);
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Browsing);
    // Leaving the number field on a number without lines shows it empty, unmarked.
    setText(w, "edtPzh", QStringLiteral("2"));
    call(w, "edtPzhExit");
    EXPECT_EQ(w.StringGrid1->rowCount(), 2);
    EXPECT_FALSE(w.lblIsAuto->isVisibleTo(&w));
}

TEST_F(PzSrWindow, AddSaveModifyCancelDelete) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, {{"1001", 10, 0}, {"6001", 0, 10}});
    TfrmPzSr w;
    w.FormShow();
    call(w, "btnAdd1Click");
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Adding);
    EXPECT_EQ(text(w, "edtPzh"), QStringLiteral("2"));
    EXPECT_FALSE(enabled(w, "cmbZT"));
    // The search would choose a set and drop the voucher being entered.
    EXPECT_FALSE(enabled(w, "pnlZT_filter"));
    EXPECT_FALSE(enabled(w, "btnNext"));
    EXPECT_TRUE(enabled(w, "btnSave"));
    EXPECT_TRUE(enabled(w, "edtD"));
    EXPECT_TRUE(w.StringGrid1->hasOption(vcl::goEditing));
    fillLine(w, 1, "1002", "250.5", "0");
    call(w, "btnAdd2Click");
    EXPECT_EQ(w.StringGrid1->rowCount(), 3);
    EXPECT_EQ(text(w, "Panel6"),
              QStringLiteral("若需对各行排序，可用鼠标按住行号并拖动到需要的位置即可。"));
    fillLine(w, 2, "1122", "0", "250.5");
    w.StringGrid1->setCell(vcol::AuxName, 2, "甲公司");
    w.StringGrid1->setCell(vcol::AuxId, 2, "1");
    setText(w, "edtFjs", QStringLiteral("3"));
    call(w, "btnSaveClick");
    EXPECT_EQ(rec.lastText(), "保存成功！");
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Browsing);
    EXPECT_EQ(stored(d, 2), (Texts{"1002|250.5|0", "1122|0|250.5"}));
    EXPECT_EQ(text(w, "Panel4"), QStringLiteral("      250.50"));

    // Modify: a changed amount, then cancel; then a saved change.
    call(w, "btnModiClick");
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Modifying);
    EXPECT_TRUE(enabled(w, "btnDel1"));
    w.StringGrid1->setCell(vcol::Debit, 1, "99");
    w.StringGrid1->setCell(vcol::Changed, 1, "*");
    w.EntryModified = true;
    call(w, "btnCancelClick");
    EXPECT_TRUE(rec.saw("确实要放弃吗？"));
    EXPECT_EQ(column(w, vcol::Debit), (Texts{"250.5", "0"}));
    call(w, "btnModiClick");
    w.StringGrid1->setCurrent(vcol::Debit, 2);
    call(w, "btnDel2Click");
    fillLine(w, 2, "2202", "0", "250.5");
    call(w, "btnSaveClick");
    EXPECT_EQ(stored(d, 2), (Texts{"1002|250.5|0", "2202|0|250.5"}));

    // Delete it: a gap stays.
    call(w, "btnDel1Click");
    EXPECT_EQ(rec.lastText(), "删除完毕！");
    EXPECT_TRUE(stored(d, 2).empty());
    EXPECT_EQ(stored(d, 1).size(), 2u);
}

// An operator who may delete only his own vouchers, 李四's voucher shown, 新增一笔 and
// 删除本笔: the voucher being added is his own, so it is abandoned without a refusal, and
// 李四's voucher, plain or generated, stays stored without a word about it.
TEST_F(PzSrWindow, DeletingTheVoucherBeingAddedIsTheOperatorsOwnAndKeepsTheOneShownBefore) {
    const std::string othersRefused =
        "对不起！你没有【日常业务--删除别人输入的凭证(未结账月份)】的权限！";
    const db::Database d = addSet({.mc = "甲账套"});
    for (const bool generated : {false, true}) {
        SCOPED_TRACE(generated ? "a generated voucher shown" : "a typed voucher shown");
        d.exec("delete from pzGL");
        voucher(d, 1, {{"1001", 10, 0}, {"6001", 0, 10}}, 5, generated, "李四");
        // Logged in as 张三 with every right but deleting others' vouchers.
        if (RightCodes.empty()) InitRightsTable();
        OperatorRights.assign(RightCodes.size(), '1');
        OperatorRights[size_t(RightPosition(56) - 1)] = '0';
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        ASSERT_EQ(text(w, "lblZD"), QStringLiteral("制单：李四"));
        QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
        ASSERT_EQ(w.EntryMode, VoucherEntryMode::Adding);
        ASSERT_EQ(text(w, "edtPzh"), QStringLiteral("2"));
        rec.shown.clear();
        QTest::mouseClick(w.btnDel1, Qt::LeftButton);
        for (const auto& shown : rec.shown)
            EXPECT_EQ(shown.text.find(othersRefused), std::string::npos) << shown.text;
        ASSERT_FALSE(rec.shown.empty());
        EXPECT_EQ(rec.shown.front().text, "确实要删除本笔凭证（2024年5月 #2）吗？");
        EXPECT_EQ(rec.shown.size(), 1u) << rec.lastText();
        EXPECT_EQ(w.EntryMode, VoucherEntryMode::Browsing);
        EXPECT_EQ(stored(d, 1), (Texts{"1001|10|0", "6001|0|10"}));
        EXPECT_EQ(d.scalar("select count(*) from pzGL where zdRen = '李四'").asInteger(), 2);
        w.close();
        OperatorRights.clear();
    }
}

TEST_F(PzSrWindow, ClosingAfterAChangeAsksAndYesKeepsTheWindow) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, {{"1001", 10, 0}, {"6001", 0, 10}});
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    call(w, "btnAdd1Click");
    call(w, "btnCloseClick");  // adding without a change closes without asking
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(rec.saw("你可能修改了数据,要保存吗?"));

    TfrmPzSr again;
    ASSERT_TRUE(showActive(again));
    call(again, "btnModiClick");
    again.StringGrid1->setCell(vcol::Summary, 1, "改");
    again.EntryModified = true;
    call(again, "btnCloseClick");
    EXPECT_TRUE(rec.saw("你可能修改了数据,要保存吗?"));
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(again.EntryMode, VoucherEntryMode::Modifying);
    rec.questions = {MsgAnswer::No};
    call(again, "btnCloseClick");
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(stored(d, 1), (Texts{"1001|10|0", "6001|0|10"}));
}

TEST_F(PzSrWindow, TheSearchNarrowsTheSelectorAndOpensTheChosenSet) {
    for (const char* name : {"甲账套", "乙账套", "丙账套", "丁账套"}) addSet({.mc = name});
    {
        TfrmPzSr four;
        four.FormShow();
        EXPECT_FALSE(four.pnlZT_filter->isVisibleTo(&four));
    }
    addSet({.mc = "测试公司"});
    TfrmPzSr w;
    w.FormShow();
    EXPECT_TRUE(w.pnlZT_filter->isVisibleTo(&w));
    EXPECT_EQ(w.cmbZT->currentIndex(), -1);
    onModal([](QWidget* box) {
        auto* edit = vcl::control<QLineEdit>(box, QStringLiteral("edtZT_filter"));
        ASSERT_NE(edit, nullptr);
        edit->insert(QStringLiteral("公司"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    call(w, "pnlZT_filterClick");
    EXPECT_EQ(w.cmbZT->count(), 1);
    EXPECT_EQ(w.cmbZT->currentText(), QStringLiteral("测试公司"));
    EXPECT_EQ(w.Entry.set.name, "测试公司");
    EXPECT_EQ(frmZt_search, nullptr);
    // A text that matches no set leaves the selector empty and opens nothing.
    const std::string before = w.DbName;
    onModal([](QWidget* box) {
        auto* edit = vcl::control<QLineEdit>(box, QStringLiteral("edtZT_filter"));
        edit->insert(QStringLiteral("无此账套"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    call(w, "pnlZT_filterClick");
    EXPECT_EQ(w.cmbZT->count(), 0);
    EXPECT_FALSE(enabled(w, "btnAdd1"));
}

TEST_F(PzSrWindow, ANumberChangedOntoATakenOneAsksHowToSettleIt) {
    const db::Database d = addSet({.mc = "甲账套"});
    for (int k = 1; k <= 5; ++k) voucher(d, k, {{"1001", 10.0 * k, 0}, {"6001", 0, 10.0 * k}});
    TfrmPzSr w;
    w.FormShow();
    setText(w, "edtPzh", QStringLiteral("2"));
    call(w, "edtPzhExit");
    call(w, "btnModiClick");
    setText(w, "edtPzh", QStringLiteral("5"));
    QString caption;
    QStringList items;
    onModal([&](QWidget* dialog) {
        caption = vcl::control<QLabel>(dialog, QStringLiteral("Panel1"))->text();
        auto* group =
            dynamic_cast<TRadioGroup*>(vcl::findControl(dialog, QStringLiteral("rdoGrp")));
        for (int i = 0; i < group->count(); ++i) items << group->button(i)->text();
        vcl::control<QPushButton>(dialog, QStringLiteral("btnYes"))->click();  // nothing chosen
        group->setItemIndex(1);
        vcl::control<QPushButton>(dialog, QStringLiteral("btnYes"))->click();
    });
    call(w, "btnSaveClick");
    EXPECT_EQ(caption, QStringLiteral(
                           "你想把2024年5月的2号凭证改为5号，但5号凭证已经存在，请选择处理方式："));
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("两号互换"),
                           QStringLiteral("将2号插入5号之前，原5号及其后续凭证顺延["
                                          "处理后，2号将为空号；对空号[删除本笔]可消去空号]"),
                           QStringLiteral("将2号并入5号里")}));
    EXPECT_TRUE(rec.saw("请选择一个处理方式！"));
    EXPECT_EQ(stored(d, 5), (Texts{"1001|20|0", "6001|0|20"}));
    EXPECT_EQ(stored(d, 6), (Texts{"1001|50|0", "6001|0|50"}));
    EXPECT_TRUE(stored(d, 2).empty());
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Browsing);
    EXPECT_EQ(text(w, "edtPzh"), QStringLiteral("5"));
    EXPECT_EQ(frmPzSr_2pzhs_chg, nullptr);
}

TEST_F(PzSrWindow, LaterWindowsOpenByClassNameAndSayTheyAreNotYetProvided) {
    RegisterVoucherWindows();
    addSet({.mc = "甲账套", .zdLX = 1});
    TfrmPzSr w;
    call(w, "btnPrintClick");
    EXPECT_EQ(rec.lastText(), "请先选择一个账套！");
    w.FormShow();
    EXPECT_TRUE(w.pnl_zfkjzd->isVisibleTo(&w));
    // The budget buttons open the budget windows themselves; the print settings are
    // still to come.
    struct Case {
        const char* handler;
        QString className;
        QString notice;
    } cases[] = {
        {"btnPrintClick", QStringLiteral("TfrmPrintSet2"), QStringLiteral("此功能尚未提供")},
        {"btnGenPzh2Click", QStringLiteral("frmZfkjzd_genPzh2"), QString()},
        {"btnGenYsFLClick", QStringLiteral("frmZfkjzd_genYSFL"), QString()},
        {"btnSetYsFLClick", QStringLiteral("frmZfkjzd_setYSFL"), QString()},
    };
    for (const Case& c : cases) {
        QString opened, notice;
        onModal([&](QWidget* window) {
            opened = window->objectName();
            if (auto* l = vcl::control<QLabel>(window, QStringLiteral("lblNotYet")))
                notice = l->text();
            window->close();
        });
        call(w, c.handler);
        EXPECT_EQ(opened, c.className) << c.handler;
        EXPECT_EQ(notice, c.notice) << c.handler;
    }
}

// The print settings belong to the voucher window that opened them: shown over it, kept
// between presses, and gone with it whether it is closed or destroyed outright.
TEST_F(PzSrWindow, ThePrintSettingsWindowBelongsToTheVoucherWindow) {
    RegisterVoucherWindows();
    addSet({.mc = "甲账套"});
    for (const bool closeFirst : {true, false}) {
        auto* w = new TfrmPzSr;
        w->FormShow();
        QPointer<QWidget> settings;
        QWidget* owner = nullptr;
        onModal([&](QWidget* window) {
            settings = window;
            owner = window->parentWidget();
            window->close();
        });
        call(*w, "btnPrintClick");
        ASSERT_TRUE(settings) << closeFirst;
        EXPECT_EQ(settings->objectName(), QStringLiteral("TfrmPrintSet2"));
        EXPECT_EQ(owner, w) << closeFirst;
        QWidget* first = settings.data();
        onModal([&](QWidget* window) {
            settings = window;
            window->close();
        });
        call(*w, "btnPrintClick");
        EXPECT_EQ(settings.data(), first) << "kept while the voucher window lives";
        if (closeFirst) {
            w->show();
            call(*w, "btnCloseClick");
            EXPECT_FALSE(settings) << "closed with the voucher window";
        }
        delete w;
        EXPECT_FALSE(settings) << closeFirst;
    }
}

TEST_F(PzSrWindow, BudgetButtonsAndTheSignerLabelAskTheirRightsFirst) {
    addSet({.mc = "甲账套", .zdLX = 1});
    const auto refusal = [](const std::string& right) {
        return "对不起！你没有【日常业务--" + right +
               "】的权限！\r\r注：\r\r具有管理员身份的操作员可以在登录界面的 [操作员管理] "
               "处设置权限";
    };
    const std::string editing = "增加、修改凭证时不能操作该项！凭证保存后再操作。";
    const std::string signerHint =
        "先点击『修改本笔』，再点击『←修改本行』，才能修改制单人等信息！";
    struct Case {
        const char* handler;
        std::vector<int> denied;
        bool setChosen, adding;
        std::string message;
    } cases[] = {
        {"btnGenYsFLClick", {62}, true, true, refusal("生成平行分录(政府会计制度)")},
        {"btnSetYsFLClick", {63}, true, true, refusal("设置平行分录的匹配规则(政府会计制度)")},
        {"btnGenYsFLClick", {62}, true, false, refusal("生成平行分录(政府会计制度)")},
        {"btnGenYsFLClick", {}, true, true, editing},
        {"btnSetYsFLClick", {}, true, true, editing},
        {"btnGenPzh2Click", {62, 63}, true, true, editing},
        {"lblModiZDClick", {59}, false, false, refusal("修改自己输入的凭证(已结账月份)")},
        {"lblModiZDClick", {}, false, false, signerHint},
        {"lblModiZDClick", {}, true, false, signerHint},
    };
    for (const Case& c : cases) {
        if (RightCodes.empty()) InitRightsTable();
        OperatorRights.assign(RightCodes.size(), '1');
        for (int code : c.denied) OperatorRights[size_t(RightPosition(code) - 1)] = '0';
        TfrmPzSr w;
        if (c.setChosen) w.FormShow();
        if (c.adding) call(w, "btnAdd1Click");
        rec.shown.clear();
        call(w, c.handler);
        EXPECT_EQ(rec.lastText(), c.message) << c.handler;
        OperatorRights.clear();
    }
}

TEST_F(PzSrWindow, ASetWhoseDatabaseIsGoneClosesTheWindow) {
    addSet({.mc = "甲账套"});
    addSet({.mc = "乙账套"});
    std::filesystem::remove(SysDataDir + "cw2.mdb");
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    w.cmbZT->setCurrentIndex(1);
    call(w, "cmbZTSelect");
    EXPECT_TRUE(rec.shown.back().text.find("cw2.mdb") != std::string::npos);
    EXPECT_TRUE(w.DbName.empty());
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
}

// Two sets, 甲账套 sound and 乙账套 whose database cannot be read, chosen in the set box as a user
// chooses them: 甲 first, then 乙. The failure is said once, and nothing of 甲 stays under 乙's
// name: no period, no header, no lines, totals or signers. The buttons that act on a set are
// disabled, as with no set chosen, and those left enabled say that a set must be chosen. 甲 chosen
// again comes back whole.
TEST_F(PzSrWindow, ASetThatCannotBeReadChosenAfterAnotherShowsNothingOfTheOther) {
    const struct {
        const char* damage;
        void (*spoil)(const std::string& file);
        void (*choose)(QComboBox*, int);
    } cases[] = {
        {"the file overwritten with garbage",
         [](const std::string& file) {
             std::filesystem::remove(file);
             std::ofstream(file, std::ios::binary) << std::string(8192, 'Z');
         },
         ChooseFromDropDown},
        {"the voucher table missing",
         [](const std::string& file) { db::Database(file).exec("drop table pzGL"); },
         ChooseFromDropDownByKeys},
        {"the chart missing",
         [](const std::string& file) { db::Database(file).exec("drop table kjkmGL"); },
         ChooseFromDropDown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        sys().exec("delete from ztGL");
        voucher(addSet({.mc = "甲账套"}), 2, {{"1001", 20, 0}, {"6001", 0, 20}});
        addSet({.mc = "乙账套"});
        const std::string spoilt =
            SysDataDir + sys().scalar("select dbname from ztGL where mc = '乙账套'").asString();
        c.spoil(spoilt);
        rec.shown.clear();
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        ASSERT_EQ(w.cmbZT->currentIndex(), -1);
        ASSERT_NO_FATAL_FAILURE(c.choose(w.cmbZT, 0));
        ASSERT_EQ(text(w, "edtPzh"), QStringLiteral("2"));
        ASSERT_EQ(column(w, vcol::Debit), (Texts{"20", "0"}));
        ASSERT_TRUE(rec.shown.empty()) << rec.lastText();

        ASSERT_NO_FATAL_FAILURE(c.choose(w.cmbZT, 1));
        EXPECT_EQ(rec.shown.size(), 1u) << "the failure is said once";
        EXPECT_NE(rec.lastText().find(spoilt), std::string::npos) << rec.lastText();
        EXPECT_EQ(w.cmbZT->currentText(), QStringLiteral("乙账套"));
        ASSERT_EQ(column(w, vcol::AccountCode), (Texts{""})) << "甲's voucher stays on screen";
        for (const char* name : {"lblJzYM", "edtY", "edtM", "edtD", "edtPzh", "edtFjs", "Panel3",
                                 "Panel4", "lblZD", "lblModiZD"})
            EXPECT_EQ(text(w, name), QString()) << name;
        for (const char* name : {"edtY", "btnFirst", "btnLast", "btnAdd1", "btnModi", "btnDel1"})
            EXPECT_FALSE(enabled(w, name)) << name;
        for (QPushButton* button : {w.btnOther, w.btnPrint}) {
            rec.shown.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(rec.lastText(), "请先选择一个账套！") << button->objectName().toStdString();
        }

        rec.shown.clear();
        ASSERT_NO_FATAL_FAILURE(c.choose(w.cmbZT, 0));
        EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        EXPECT_EQ(text(w, "lblJzYM"), QStringLiteral("[启用年月:2023.1;记账年月:2024.5]"));
        EXPECT_EQ(text(w, "edtPzh"), QStringLiteral("2"));
        EXPECT_EQ(column(w, vcol::Debit), (Texts{"20", "0"}));
        EXPECT_TRUE(enabled(w, "btnModi"));
        w.close();
    }
}

TEST_F(PzSrWindow, TheTileOpensTheVoucherWindowByItsClassName) {
    RegisterVoucherWindows();
    addSet({.mc = "甲账套"});
    std::unique_ptr<QWidget> w(vcl::createWindow(QStringLiteral("TfrmPzSr")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(frmPzSr, w.get());
    EXPECT_EQ(dynamic_cast<AccountSetListed*>(w.get())->accountSetCount(), 1);
    w.reset();
    EXPECT_EQ(frmPzSr, nullptr);
}

TEST_F(PzSrWindow, OnANarrowScreenTheWindowOpensMaximised) {
    for (const auto& [width, maximised] : {std::pair{800, true}, std::pair{1024, false}}) {
        ComputeScreenFactors(width, 600);
        TfrmPzSr w;
        EXPECT_EQ(w.windowState().testFlag(Qt::WindowMaximized), maximised) << width;
    }
    ComputeScreenFactors(1024, 768);
}

// The totals row stands on the grid's own column edges at every window width (and after a
// column is dragged wider), and the grid's columns fill its width without a strip beside.
TEST_F(PzSrWindow, TotalsStandOnTheGridsColumnEdgesAndTheColumnsFillTheGrid) {
    addSet({.mc = "甲账套"});
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    vcl::TStringGrid* g = w.StringGrid1;
    const QWidget* view = g->viewport();
    // Window x of a column's left edge, and of where the next column would begin (the
    // grid's right edge for a column cut by it).
    auto left = [&](int col) { return view->mapTo(&w, g->cellRect(col, 0).topLeft()).x(); };
    auto next = [&](int col) {
        return std::min(
            view->mapTo(&w, g->cellRect(col, 0).topRight()).x() + 1 + g->gridLineWidth(),
            view->mapTo(&w, QPoint(view->width(), 0)).x());
    };
    struct Span {
        const char* panel;
        int first, last;
    } const spans[] = {{"Panel2", vcol::LineNo, vcol::Summary},
                       {"Panel9", vcol::AccountName, vcol::AuxName},
                       {"Panel3", vcol::Debit, vcol::Debit},
                       {"Panel4", vcol::Credit, vcol::Credit}};
    auto expectOnEdges = [&](const std::string& when) {
        for (const Span& s : spans) {
            const QWidget* p = vcl::findControl(&w, QString::fromLatin1(s.panel));
            ASSERT_NE(p, nullptr) << s.panel;
            const QRect r(p->mapTo(&w, QPoint(0, 0)), p->size());
            EXPECT_EQ(r.left(), left(s.first)) << s.panel << " " << when;
            EXPECT_EQ(r.right() + 1, next(s.last)) << s.panel << " " << when;
        }
    };
    for (int width : {1024, 1366, 1920}) {
        w.resize(width, 700);
        QApplication::processEvents();
        const std::string when = std::to_string(width) + " wide";
        expectOnEdges(when);
        EXPECT_EQ(
            view->mapTo(&w, g->cellRect(vcol::Credit, 0).topRight()).x() + 1 + g->gridLineWidth(),
            view->mapTo(&w, QPoint(view->width(), 0)).x())
            << when;
    }
    g->setColWidth(vcol::AuxName, g->colWidth(vcol::AuxName) + 40);
    QApplication::processEvents();
    expectOnEdges("after a column was widened");
}

TEST_F(PzSrWindow, AHeaderFieldEnteredByKeyboardIsSelectedAndAClickPlacesTheCaret) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, {{"1001", 10, 0}, {"6001", 0, 10}});
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    call(w, "btnAdd1Click");
    ASSERT_TRUE(w.edtD->isEnabled());
    w.edtD->setText(QStringLiteral("1"));
    // Enter in the month moves into the day, whose "1" the next digit replaces.
    w.edtM->setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w.edtD);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    EXPECT_EQ(w.edtD->text(), QStringLiteral("5"));
    // Ctrl+A selects the whole field, in every header field.
    for (QLineEdit* field : {w.edtY, w.edtM, w.edtD, w.edtPzh, w.edtFjs}) {
        field->setFocus();
        QApplication::processEvents();
        field->deselect();
        field->setCursorPosition(field->text().size());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(field->selectedText(), field->text()) << field->objectName().toStdString();
        EXPECT_FALSE(field->text().isEmpty()) << field->objectName().toStdString();
    }
    // A click into a field places the caret where it was clicked and selects nothing.
    w.edtY->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w.edtY->text(), QStringLiteral("2024"));
    QTest::mouseClick(w.edtD, Qt::LeftButton, {}, QPoint(2, w.edtD->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.edtD);
    EXPECT_FALSE(w.edtD->hasSelectedText());
    EXPECT_EQ(w.edtD->cursorPosition(), 0);
    // The Up key back into the month selects it too, so a typed month replaces it.
    QTest::keyClick(w.edtD, Qt::Key_Up);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w.edtM);
    QTest::keyClick(w.edtM, Qt::Key_6);
    EXPECT_EQ(w.edtM->text(), QStringLiteral("6"));
    w.EntryModified = false;
    w.close();
}

// Several sets and none chosen as the window opens: the first Down, sent to the window as the
// user presses it, chooses the first set in the empty set box, and the window loads it (its
// month, its last voucher).
TEST_F(PzSrWindow, TheFirstDownInTheEmptySetBoxChoosesTheFirstSet) {
    for (const auto& [name, month] : {std::pair{"甲账套", 3}, std::pair{"乙账套", 4}}) {
        const db::Database d = addSet({.mc = name, .jzMonth = month});
        voucher(d, 1, {{"1001", 100, 0}, {"6001", 0, 100}}, month);
        voucher(d, 2, {{"1002", 1, 0}, {"6001", 0, 1}}, month);
    }
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(w.cmbZT->currentIndex(), -1);
    EXPECT_EQ(KeyboardAt(), "cmbZT");
    KeyThroughTheWindow(&w, Qt::Key_Down);
    EXPECT_EQ(w.cmbZT->currentIndex(), 0);
    EXPECT_EQ(w.cmbZT->currentText(), QStringLiteral("甲账套"));
    EXPECT_EQ(text(w, "edtM"), QStringLiteral("3"));
    EXPECT_EQ(text(w, "edtPzh"), QStringLiteral("2"));
    EXPECT_EQ(KeyboardAt(), "cmbZT") << "a step leaves the keyboard in the set box";
    w.close();
}

// 录入凭证 with three sets kept to different months, none chosen on showing. The steps through
// the closed selector (Down, Down, the wheel, Home; StepThroughClosedSelector) open each set in
// turn at its bookkeeping month, and the keyboard stays in the selector for each next step (the
// year field, where a choice puts it, would take the next Down on to the month). A set chosen from
// the dropped list then, with a click on its item or with the keys and Enter, gives the year field
// the keyboard: Enter, Enter and a voucher number with Enter bring up that voucher of the set.
TEST_F(PzSrWindow, StepsInTheClosedSelectorOpenTheSetsAndKeepTheKeyboardThere) {
    const std::vector<std::string> months = {"3", "4", "5"};
    for (std::size_t k = 0; k < months.size(); ++k) {
        const int month = std::stoi(months[k]);
        const db::Database d = addSet({.mc = std::string(k == 0   ? "甲"
                                                         : k == 1 ? "乙"
                                                                  : "丙") +
                                             "账套",
                                       .jzMonth = month});
        const double amount = 100.0 * double(k + 1);
        voucher(d, 1, {{"1001", amount, 0}, {"6001", 0, amount}}, month);
        voucher(d, 2, {{"1002", 1, 0}, {"6001", 0, 1}}, month);
    }
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(w.cmbZT->currentIndex(), -1);
    ASSERT_NO_FATAL_FAILURE(StepThroughClosedSelector(
        w.cmbZT, [&w] { return text(w, "edtM").toStdString(); }, months));
    EXPECT_EQ(text(w, "edtPzh"), QStringLiteral("2")) << "a set opens at its month's last voucher";

    struct Choice {
        const char* way;
        void (*choose)(QComboBox*, int);
        int set;
        const char* debit;
    };
    for (const Choice& c : {Choice{"a click on the item", ChooseFromDropDown, 0, "100"},
                            Choice{"the keys and Enter", ChooseFromDropDownByKeys, 2, "300"}}) {
        SCOPED_TRACE(c.way);
        ASSERT_NO_FATAL_FAILURE(c.choose(w.cmbZT, c.set));
        EXPECT_EQ(text(w, "edtM").toStdString(), months[std::size_t(c.set)]);
        ASSERT_EQ(QApplication::focusWidget(), w.edtY);
        for (QLineEdit* next : {w.edtM, w.edtPzh}) {
            ASSERT_NO_FATAL_FAILURE(PressKey(QApplication::focusWidget(), Qt::Key_Return));
            ASSERT_EQ(QApplication::focusWidget(), next);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        ASSERT_NO_FATAL_FAILURE(PressKey(w.edtPzh, Qt::Key_Return));
        EXPECT_EQ(text(w, "edtPzh"), QStringLiteral("1"));
        EXPECT_EQ(column(w, vcol::Debit), (Texts{c.debit, "0"}));
    }
    w.close();
}

// Two sets, none chosen: 选择账套, which has the keyboard, dropped by F4 or Alt+Down highlights
// nothing. Enter then chooses no set; the first Down highlights the first set, which Enter takes,
// and so do Tab and Shift+Tab, leaving the keyboard in 年 where the choice puts it. Enter with
// nothing highlighted opened the first set, and the first Down went to the second; Tab went on
// from 年 to 月.
TEST_F(PzSrWindow, TheSetSelectorDroppedWithNothingChosenTakesOnlyTheSetTheUserHighlights) {
    addSet({.mc = "甲账套"});
    addSet({.mc = "乙账套"});
    const struct {
        const char* what;
        Qt::Key drop;
        Qt::KeyboardModifiers dropModifiers;
        std::vector<Qt::Key> keys;
        const char* chosen;
    } cases[] = {
        {"F4, Enter", Qt::Key_F4, {}, {Qt::Key_Return}, ""},
        {"Alt+Down, Enter", Qt::Key_Down, Qt::AltModifier, {Qt::Key_Return}, ""},
        {"F4, F4", Qt::Key_F4, {}, {Qt::Key_F4}, ""},
        {"F4, Down, Enter", Qt::Key_F4, {}, {Qt::Key_Down, Qt::Key_Return}, "甲账套"},
        {"F4, Down, Down, Enter",
         Qt::Key_F4,
         {},
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         "乙账套"},
        {"F4, Down, Tab", Qt::Key_F4, {}, {Qt::Key_Down, Qt::Key_Tab}, "甲账套"},
        {"F4, Down, Shift+Tab", Qt::Key_F4, {}, {Qt::Key_Down, Qt::Key_Backtab}, "甲账套"},
        {"F4, Down, Esc", Qt::Key_F4, {}, {Qt::Key_Down, Qt::Key_Escape}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        ASSERT_EQ(w.cmbZT->currentIndex(), -1);
        ASSERT_EQ(KeyboardAt(), "cmbZT");
        KeyThroughTheWindow(&w, c.drop, c.dropModifiers);
        ASSERT_TRUE(QTest::qWaitFor([&w] { return w.cmbZT->view()->isVisible(); }));
        for (Qt::Key k : c.keys)
            KeyThroughTheWindow(&w, k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
        EXPECT_FALSE(w.cmbZT->view()->isVisible());
        EXPECT_EQ(w.cmbZT->currentText(), QString::fromUtf8(c.chosen));
        EXPECT_EQ(w.DbName.empty(), *c.chosen == '\0');
        if (c.keys.back() == Qt::Key_Tab || c.keys.back() == Qt::Key_Backtab) {
            EXPECT_EQ(KeyboardAt(), "edtY") << "where choosing the set puts the keyboard";
            // The next key is the year's, not a second choice of set.
            KeyThroughTheWindow(&w, Qt::Key_Down);
            EXPECT_EQ(w.cmbZT->currentText(), QString::fromUtf8(c.chosen));
        } else if (*c.chosen == '\0') {
            EXPECT_EQ(KeyboardAt(), "cmbZT");
        }
    }
}
