// The chart window on screen: opening a set, both grids, the filters, which kind of
// subject an account may use, the used colouring, the pop-up menus and the refusals
// without a usable set.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <filesystem>

#include "ChartWindowFixture.h"
#include "accountsets/ui/MyJcKjFzHow.h"
#include "shell/ui/MyHelp.h"

namespace {

// Nine accounts under the rule 4333 with different attributes: journal accounts at two levels,
// units on both the debit and the credit side, goods, and three accounts without any. Tests that
// book further sets move setId, so later bookings go into the newest set.
class ChartScreen : public ChartWindow {
protected:
    void SetUp() override {
        ChartWindow::SetUp();
        makeSet("甲账套");
        account("1001", "库存现金", true, 0, 0, 0, true);
        account("1002", "银行存款", false, 0, 0, 0, true);
        account("1002001", "工商银行", false, 2, 0, 0, true);
        account("1002001001", "基本户", true, 2, 0, 0, true);
        account("1002002", "农业银行", true, 2, 0, 0, true);
        account("1122", "应收账款", true, 7);
        account("1405", "库存商品", true, 4);
        account("2202", "应付账款", true, 7, 1, 1);
        account("5001", "生产成本", true, 0, 4);
        set().exec("update kjkmGL set py = 'yhck' where dm = '1002'");
        set().exec("update kjkmGL set py = 'gsyh' where dm = '1002001'");
    }
};

// Compared both with the colour the window names for a cell and with a pixel of the painted grid.
const QColor kUsed(173, 216, 230);

}  // namespace

// With one set there is nothing to choose, so showing the window already opens it, and the search
// panel for long lists stays hidden.
TEST_F(ChartScreen, ASingleSetOpensWithItsRuleLevelsAndIndentedNames) {
    open();
    EXPECT_EQ(window->cmbZT->currentText(), QStringLiteral("甲账套"));
    EXPECT_TRUE(window->cmbZT->isEnabled());
    EXPECT_FALSE(window->pnlZT_filter->isVisible());
    EXPECT_EQ(window->lblKjgs->text(), QStringLiteral("( 编码规则：4333 )"));
    // The rule 4333 gives level lengths 4, 3, 3, 3 and running totals 4, 7, 10, 13. Levels the
    // rule does not have are 0, and the last total, 13, is the longest code.
    EXPECT_EQ(JcKjFzCumLen, (std::array<int, 8>{4, 7, 10, 13, 0, 0, 0, 0}));
    EXPECT_EQ(JcKjFzLevelLen, (std::array<int, 8>{4, 3, 3, 3, 0, 0, 0, 0}));
    EXPECT_EQ(JcKjFzCodeLength, 13);
    EXPECT_EQ(JcKjFzDbName, "cw" + std::to_string(setId) + ".mdb");
    // The set was made with a name alone, so the starting year and month are those the fixture
    // gives every set by default.
    EXPECT_EQ(JcKjFzBeginYear, 2012);
    EXPECT_EQ(JcKjFzBeginMonth, 3);
    const vcl::TStringGrid* g = window->StrGrd_kj;
    EXPECT_EQ(g->rowCount(), 10);
    EXPECT_EQ(g->cellText(0, 0), QStringLiteral("行号"));
    EXPECT_EQ(g->cellText(2, 0), QStringLiteral("科目名称"));
    const int basic = rowOf(g, 1, QStringLiteral("1002001001"));
    // Names are indented by four blanks for each level below the first, so this third-level
    // account has eight. A search by name has to trim them first.
    EXPECT_EQ(g->cellText(2, basic), QStringLiteral("        基本户"));
    EXPECT_EQ(g->cellText(3, basic), QStringLiteral("日记账"));
    EXPECT_EQ(g->cellText(0, basic), QString::number(basic));
    // 2202 was booked with fx 1, which the grid shows as the credit side.
    EXPECT_EQ(g->cellText(5, rowOf(g, 1, QStringLiteral("2202"))), QStringLiteral("贷方"));
    EXPECT_EQ(g->cellText(6, 1), QStringLiteral("是"));
    EXPECT_FALSE(g->hasCurrentCell()) << "nothing highlighted after opening";
    EXPECT_EQ(window->lblKj1->text(),
              QStringLiteral("△将一个或多个会计科目的属性设置为【单位】，"));
    EXPECT_EQ(window->lblFz1->text(),
              QStringLiteral("△点击左侧某个会计科目，可显示该科目可用的辅助科目"));
    // No account has been clicked yet, so no kind is chosen and the arrow stays away.
    EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), -1);
    EXPECT_FALSE(window->lblArrow->isVisible());
    EXPECT_EQ(window->StrGrd_kj->toolTip(), QStringLiteral("右键点击即可增、删、改科目"));
    EXPECT_EQ(window->sTxtMemo->text(), QStringLiteral("\r增加明细科目的方法"));
}

// The display option and the filter box are two ways to narrow the same grid and never add up:
// using one puts the other back.
TEST_F(ChartScreen, TheQuickFilterAndTheDisplayOptionEachResetTheOther) {
    open();
    window->rdoGrpKJ_dsp->button(1)->click();
    // Option 1 keeps the six accounts that have an attribute, option 2 below the three that have
    // none.
    EXPECT_EQ(column(window->StrGrd_kj, 1),
              (QStringList{"1002001", "1002001001", "1002002", "1122", "1405", "2202"}));
    // The letters are looked for anywhere in py: "yh" is found in yhck of 1002 and gsyh of
    // 1002001. 1002002 was given no py and stays out, although it is a bank too.
    QTest::keyClicks(window->edtFilter_kj, "yh");
    EXPECT_EQ(window->rdoGrpKJ_dsp->itemIndex(), 0) << "back to 显示全部";
    EXPECT_EQ(column(window->StrGrd_kj, 1), (QStringList{"1002", "1002001"}));
    window->rdoGrpKJ_dsp->button(2)->click();
    EXPECT_EQ(window->edtFilter_kj->text(), QString());
    EXPECT_EQ(column(window->StrGrd_kj, 1), (QStringList{"1001", "1002", "5001"}));
    // 过滤 and Enter apply the box's text again, trimmed.
    window->edtFilter_kj->setText(QStringLiteral("  200 "));
    window->btnFilter_kjClick();
    EXPECT_EQ(window->edtFilter_kj->text(), QStringLiteral("200"));
    // Codes are matched anywhere as well: 1002001 contains 200 after its first three digits, while
    // 1002 and 2202 do not.
    EXPECT_EQ(column(window->StrGrd_kj, 1), (QStringList{"1002001", "1002001001", "1002002"}));
    // A lone quote would end a text inside an SQL statement, so it has to be searched for as an
    // ordinary character. The blank name is the one empty row a grid keeps when nothing is found.
    typeInto(window->edtFilter_kj, QStringLiteral("'"));
    EXPECT_EQ(column(window->StrGrd_kj, 1), (QStringList{""})) << "a quote finds nothing, quietly";
    EXPECT_TRUE(rec.shown.empty());

    subject(7, "甲公司");
    subject(7, "乙公司");
    window->rdoGrpFzLb->button(4)->click();
    typeInto(window->edtFilter_fz, QStringLiteral("甲"));
    EXPECT_EQ(column(window->StrGrd_fz, 1), (QStringList{"甲公司"}));
    // The count follows the filter, one of two while 甲 stands in the box and both again once it is
    // cleared.
    EXPECT_EQ(window->pnl_fz3->text(), QStringLiteral(" 共 1 条记录"));
    window->edtFilter_fz->clear();
    EXPECT_EQ(window->pnl_fz3->text(), QStringLiteral(" 共 2 条记录"));
}

// The right half depends on the attribute of the clicked account: it picks the kind, fills the
// list, chooses the columns worth showing and words the hint.
TEST_F(ChartScreen, AnAccountClickShowsTheKindItMayUse) {
    // Kinds 1 and 2 are both 户头, so they appear together under index 0. 美元户 is booked with sx 1
    // and no currency name, to bring out the note checked below.
    const int64_t holder = subject(1, "工行基本户");
    subject(2, "农行户");
    subject(1, "美元户", 1);
    subject(7, "甲公司");
    open();
    clickCode(QStringLiteral("1002001001"));
    EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), 0);
    // The attribute decides the kind, so the operator cannot choose another one while this account
    // is current.
    EXPECT_FALSE(window->rdoGrpFzLb->isEnabled());
    EXPECT_EQ(JcKjFzAuxKind, 0);
    // The order is not that of booking: 美元户 was booked last and comes second. Rows are therefore
    // better found by name or id than by number.
    EXPECT_EQ(column(window->StrGrd_fz, 1),
              (QStringList{QStringLiteral("工行基本户"), QStringLiteral("美元户"),
                           QStringLiteral("农行户")}));
    EXPECT_EQ(window->StrGrd_fz->cellText(3, rowOf(window->StrGrd_fz, 1, QStringLiteral("美元户"))),
              QStringLiteral("(缺外币名称)"));
    EXPECT_EQ(window->StrGrd_fz->cellText(kAuxIdCol, 1), QString::number(holder));
    EXPECT_EQ(window->StrGrd_fz->colWidth(6), 120) << "户头 shows its bank";
    EXPECT_EQ(window->lblFz1->text(), QStringLiteral("△[1002001001 基本户]的属性为：【日记账】"));
    EXPECT_EQ(window->lblFz2->text(), QStringLiteral("　　　　故可以使用以下【户头】中的所有名称"));
    EXPECT_TRUE(window->lblArrow->isVisible());
    EXPECT_TRUE(window->lblCanUse->isVisible());

    // Another account of the same kind does not read the list again.
    subject(1, "新户头");
    clickCode(QStringLiteral("1002002"));
    // 1002002 has the same attribute as the account before it, so the list on screen is kept and
    // the subject booked in between is missing from it.
    EXPECT_EQ(rowOf(window->StrGrd_fz, 1, QStringLiteral("新户头")), -1);

    clickCode(QStringLiteral("5001"));
    EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), -1);
    // An account without an attribute may use no subjects, so the list is emptied instead of
    // keeping the previous kind's names.
    EXPECT_EQ(column(window->StrGrd_fz, 1), (QStringList{""}));
    EXPECT_EQ(window->lblFz1->text(), QStringLiteral("△[5001 生产成本]未设置任何属性，"));
    EXPECT_FALSE(window->lblArrow->isVisible());

    clickCode(QStringLiteral("1405"));
    EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), 1);
    EXPECT_EQ(window->StrGrd_fz->colWidth(4), 60) << "实物 shows its unit of measure";
    // A width of -1 hides the currency column, which this kind does not need. The unit of measure
    // in column 4 is shown instead.
    EXPECT_EQ(window->StrGrd_fz->colWidth(3), -1);
}

// Use is worked out from voucher lines: for an account also from those of the accounts below it,
// for a subject from either of the two subject fields of a line.
TEST_F(ChartScreen, UsedAccountsAndSubjectsAreColouredWhenAsked) {
    const int64_t unit = subject(7, "甲公司");
    const int64_t counterparty = subject(7, "乙公司");
    const int64_t idle = subject(7, "丙公司");
    // Booked on the lowest account alone. 1002 and 1002001 have no line of their own, yet they
    // must be coloured below, while their neighbour 1002002 must not.
    voucherLine("1002001001");
    voucherLine("1122", unit, counterparty);
    open();
    const vcl::TStringGrid* g = window->StrGrd_kj;
    const int bank = rowOf(g, 1, QStringLiteral("1002"));
    EXPECT_NE(window->ChartCellBackground(1, bank), kUsed) << "not ticked";
    // Ticking the box is enough. The rows are not filled anew in another order, so the row number
    // taken before still fits.
    window->chkKJ_use->click();
    for (const char* code : {"1002", "1002001", "1002001001", "1122"})
        EXPECT_EQ(window->ChartCellBackground(2, rowOf(g, 1, QString::fromUtf8(code))), kUsed)
            << code;
    for (const char* code : {"1001", "1002002", "2202"})
        EXPECT_NE(window->ChartCellBackground(1, rowOf(g, 1, QString::fromUtf8(code))), kUsed)
            << code;
    EXPECT_NE(window->ChartCellBackground(3, bank), kUsed) << "only code and name";
    // As painted: the code cell's left edge.
    QApplication::processEvents();
    // The pixel can be read just when the cell is in view, so an empty rectangle stops the test
    // before a wrong place is looked at.
    const QRect r = window->StrGrd_kj->cellRect(1, bank);
    ASSERT_FALSE(r.isEmpty());
    const QImage shot = window->StrGrd_kj->viewport()->grab().toImage();
    // One pixel in from the left edge and halfway down lies inside the cell, clear of its border
    // and its text.
    EXPECT_EQ(shot.pixelColor(r.left() + 1, r.center().y()), kUsed);

    window->chkFZ_use->click();
    window->rdoGrpFzLb->button(4)->click();
    const vcl::TStringGrid* f = window->StrGrd_fz;
    // Subjects are found by their id in kAuxIdCol, which does not depend on how the list is
    // sorted.
    EXPECT_EQ(window->AuxCellBackground(1, rowOf(f, kAuxIdCol, QString::number(unit))), kUsed);
    EXPECT_EQ(window->AuxCellBackground(1, rowOf(f, kAuxIdCol, QString::number(counterparty))),
              kUsed)
        << "used only as a counterparty";
    EXPECT_NE(window->AuxCellBackground(1, rowOf(f, kAuxIdCol, QString::number(idle))), kUsed);
    window->chkKJ_use->click();
    EXPECT_NE(window->ChartCellBackground(1, bank), kUsed);
}

// Of three sets the second is pinned and the third is marked as default. The first showing must
// follow the pin and the second the default, and the first set in the list gets neither.
TEST_F(ChartScreen, ThePinnedSetKeepsTheSelectorAndTheDefaultSetOpensFirst) {
    const int64_t first = setId;
    makeSet("乙账套");
    account("1001", "现金", true);
    makeSet("丙账套");
    // The default set is the one with the word default in its fax field. setId is that of 丙账套
    // here, as it was made last.
    sys().exec("update ztGL set fax = 'default' where id = ?", {setId});
    open(QStringLiteral("乙账套"));
    EXPECT_EQ(window->cmbZT->currentText(), QStringLiteral("乙账套"));
    EXPECT_FALSE(window->cmbZT->isEnabled());
    EXPECT_EQ(column(window->StrGrd_kj, 2), (QStringList{QStringLiteral("现金")}));
    // The shared name is empty again once the window has opened, so the next window, opened
    // without a pin, has its selector enabled.
    EXPECT_TRUE(JcKjFzSetName.empty());
    delete window;
    window = nullptr;
    open();
    EXPECT_TRUE(window->cmbZT->isEnabled());
    EXPECT_EQ(window->cmbZT->currentText(), QStringLiteral("丙账套")) << "the default set";
    EXPECT_EQ(window->accountSetCount(), 3);
    (void)first;
}

// A set can be listed while its database file is gone. Choosing it has to clear what the earlier
// set left on screen, and the buttons and filters must then refuse with a message.
TEST_F(ChartScreen, ASetWithoutItsDatabaseFileLeavesNothingUsable) {
    makeSet("乙账套");
    open();
    // A good set is opened first, so the blank grids found later were really emptied and not just
    // never filled.
    choose(QStringLiteral("甲账套"));
    EXPECT_EQ(window->StrGrd_kj->rowCount(), 10);
    // Connections are closed before the file is removed, since Windows does not delete a file that
    // is still open.
    db::Database::closeAll();
    std::filesystem::remove(SysDataDir + "cw" + std::to_string(setId) + ".mdb");
    choose(QStringLiteral("乙账套"));
    // Just the start of the message is compared, so the text that follows it is left open.
    EXPECT_EQ(rec.lastText().rfind("账套所对应的数据库不存在!", 0), 0u);
    EXPECT_TRUE(JcKjFzDbName.empty());
    EXPECT_EQ(column(window->StrGrd_kj, 1), (QStringList{""}));
    EXPECT_EQ(column(window->StrGrd_fz, 1), (QStringList{""}));
    struct Case {
        const char* handler;
        const char* message;
    } refusals[] = {
        {"btnAdd_kjClick", "请先选择一个账套！"},      {"btnModi_kjClick", "请先选择一个账套！"},
        {"btnDel_kjClick", "请先选择一个账套！"},      {"btnAdd_fzClick", "请先选择一个有效账套！"},
        {"btnModi_fzClick", "请先选择一个有效账套！"}, {"btnDel_fzClick", "请先选择一个有效账套！"},
        {"btnOtherClick", "请先选择一个账套！"},
    };
    for (const Case& c : refusals) {
        rec.shown.clear();
        // The handlers are called by name, and a name the window does not know stops the test
        // instead of passing unnoticed.
        ASSERT_TRUE(vcl::callHandler(window, QString::fromLatin1(c.handler))) << c.handler;
        EXPECT_EQ(rec.lastText(), c.message) << c.handler;
    }
    // The filters say so where the user asks for a filter (Enter, 过滤), not at each key typed, so
    // that no key typed behind the message is lost in its box.
    for (auto [box, button] : {std::pair{window->edtFilter_kj, window->btnFilter_kj},
                               std::pair{window->edtFilter_fz, window->btnFilter_fz}}) {
        SCOPED_TRACE(box->objectName().toStdString());
        rec.shown.clear();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, "1001");
        EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        EXPECT_EQ(box->text(), QStringLiteral("1001"));
        QTest::keyClick(box, Qt::Key_Return);
        // The record is not cleared between Enter and the button, so the count goes from 1 to 2
        // and shows one message for each request.
        EXPECT_EQ(rec.shown.size(), 1u);
        EXPECT_EQ(rec.lastText(), "请先选择一个有效账套！");
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(rec.shown.size(), 2u);
        EXPECT_EQ(rec.lastText(), "请先选择一个有效账套！");
    }
}

// The menus are built for the row under the mouse, with its code and name in the captions, so a
// right-click must first make that row the current one.
TEST_F(ChartScreen, RightClicksOfferTheRowsActions) {
    subject(7, "甲公司");
    open();
    const vcl::TStringGrid* g = window->StrGrd_kj;
    clickCode(QStringLiteral("1002001"), Qt::RightButton);
    ASSERT_NE(window->popKj, nullptr);
    QStringList items;
    for (QAction* a : window->popKj->actions()) items << a->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("增加 [1002001 工商银行] 的同级科目"),
                                  QStringLiteral("增加 [1002001 工商银行] 的下级科目"),
                                  QStringLiteral("删除 [1002001 工商银行] "),
                                  QStringLiteral("修改 [1002001 工商银行] 或 设置其属性")}));
    EXPECT_EQ(g->row(), rowOf(g, 1, QStringLiteral("1002001")));
    EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), 0) << "as a click on the row";
    // The menu is closed before going on, so that the next clicks reach the window.
    window->popKj->close();

    // An empty row offers nothing.
    window->rdoGrpKJ_dsp->button(1)->click();
    typeInto(window->edtFilter_kj, QStringLiteral("没有这个"));
    // The old menu is removed and its pointer cleared, so a pointer still null after the click
    // proves that no new menu was made.
    delete window->popKj;
    window->popKj = nullptr;
    click(window->StrGrd_kj, 1, Qt::RightButton);
    EXPECT_EQ(window->popKj, nullptr);

    // The click on 1002001 chose the kind and locked the group. It is unlocked by hand here,
    // because a disabled button does not react to a click.
    window->rdoGrpFzLb->setEnabled(true);
    window->rdoGrpFzLb->button(4)->click();
    click(window->StrGrd_fz, 1, Qt::RightButton);
    ASSERT_NE(window->popFz, nullptr);
    items.clear();
    for (QAction* a : window->popFz->actions()) items << a->text();
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("增加新的辅助科目"), QStringLiteral("删除 [甲公司]"),
                           QStringLiteral("修改 [甲公司]")}));
    window->popFz->close();
}

// Kind 13 is at index 5 and kind 9 at index 6. Both need details entered elsewhere, so a key
// pressed in their list brings a message naming the shortcut to use.
TEST_F(ChartScreen, CardKindsPointToTheBatchWindowsOnAnyKey) {
    subject(13, "机床");
    subject(9, "房租");
    open();
    window->rdoGrpFzLb->button(5)->click();
    EXPECT_EQ(window->StrGrd_fz->cellText(3, 0), QStringLiteral("开始折旧年月"));
    click(window->StrGrd_fz, 1);
    QTest::keyClick(window->StrGrd_fz, Qt::Key_Down);
    EXPECT_EQ(rec.lastText(),
              "请在本界面下方的 [其他快捷－－批量录入固定资产信息] "
              "里\r补充录入重要资料，以便能够自动折旧");
    window->rdoGrpFzLb->button(6)->click();
    click(window->StrGrd_fz, 1);
    QTest::keyClick(window->StrGrd_fz, Qt::Key_Space);
    EXPECT_EQ(
        rec.lastText(),
        "请在本界面下方的 [其他快捷－－批量录入摊销或预提信息] 里\r补充录入重要资料，以便能够自动摊"
        "销或预提");
    rec.shown.clear();
    // The units at index 4 are an ordinary kind, and the same key must stay silent there.
    window->rdoGrpFzLb->button(4)->click();
    QTest::keyClick(window->StrGrd_fz, Qt::Key_Down);
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(ChartScreen, TheHowToPageSitsOnTheWindowsLowerLeftCorner) {
    open();
    QRect placed;
    onModalNamed(QStringLiteral("frmJcKjFzHow"), [&placed](QWidget* how) {
        // The place is noted before the page closes, because the page is freed by the time the
        // click handler returns.
        placed = how->frameGeometry();
        how->close();
    });
    window->sTxtMemoClick();
    EXPECT_EQ(placed.left(), window->frameGeometry().left());
    EXPECT_EQ(placed.bottom(), window->frameGeometry().bottom());
    EXPECT_EQ(frmJcKjFzHow, nullptr);
}

// Six sets exist in all, 甲 to 己, and the last is paused. That leaves five in the selector at
// first, enough for the search panel to appear.
TEST_F(ChartScreen, TheSearchNarrowsTheSelectorAndOpensTheSetLeftChosen) {
    for (const char* name : {"乙账套", "丙账套", "丁账套"}) makeSet(name);
    makeSet("戊账套");
    account("1001", "现金", true);
    makeSet("己账套");
    sys().exec("update ztGL set pause = 1 where mc = '己账套'");
    open();
    EXPECT_TRUE(window->pnlZT_filter->isVisible()) << "five sets listed";
    QStringList relisted;
    onModalNamed(QStringLiteral("frmZt_search"), [&](QWidget* box) {
        // Counted while the search box is up, since the selector is filled again for the search
        // and this time includes the paused set.
        for (int i = 0; i < window->cmbZT->count(); ++i) relisted << window->cmbZT->itemText(i);
        auto* edit = vcl::control<QLineEdit>(box, QStringLiteral("edtZT_filter"));
        ASSERT_NE(edit, nullptr);
        edit->insert(QStringLiteral("戊"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    window->pnlZT_filterClick();
    EXPECT_EQ(relisted.size(), 6) << "paused sets too";
    EXPECT_EQ(window->cmbZT->currentText(), QStringLiteral("戊账套"));
    EXPECT_EQ(column(window->StrGrd_kj, 2), (QStringList{QStringLiteral("现金")}));
    // setId belongs to 己账套, made last, so the set before it, 戊账套, has the id one lower.
    EXPECT_EQ(JcKjFzDbName, "cw" + std::to_string(setId - 1) + ".mdb");
}

TEST_F(ChartScreen, TheHelpLinksOpenTheirTopicsInTheSharedHelpWindow) {
    open();
    std::vector<int> topics;
    // Both links run through the same steps, with a handler registered before each call because
    // the help window is modal.
    for (auto link : {&TfrmJcKjFz::sTxtMemo2Click, &TfrmJcKjFz::sTxtMemo3Click}) {
        onModal([&topics](QWidget* help) {
            // The topic is read while the window is up, and the order of the numbers below is that
            // of the links.
            topics.push_back(HelpTopic);
            help->close();
        });
        (window->*link)();
    }
    EXPECT_EQ(topics, (std::vector<int>{201, 2}));
    EXPECT_NE(frmHelp, nullptr) << "kept while the window is open";
    // The help window outlives each showing and is freed when the chart window is closed through
    // its button.
    window->btnCloseClick();
    EXPECT_EQ(frmHelp, nullptr);
}
