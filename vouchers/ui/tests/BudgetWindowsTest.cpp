// The budget windows of a government-accounting set driven through their component names:
// a rule written in the rule window with its pickers and amount-source dialog, the
// generation and budget-number windows opened from the voucher window's budget buttons,
// the groups panel, the copy and the industry switch.
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>

#include "BudgetWindowsFixture.h"
#include "platform/vcl/TRadioGroup.h"
#include "vouchers/ui/MyZfkjzd_genPzh2.h"
#include "vouchers/ui/MyZfkjzd_genYSFL.h"

TEST_F(BudgetWindows, ANewUserWritesARuleGeneratesTheMonthAndNumbersIt) {
    line(1, 1, "500102", 300, 0, office);
    line(1, 2, "100201", 0, 300);
    {
        auto w = ruleWindow();
        call(w.get(), "btnAddClick");
        EXPECT_TRUE(w->edtZY0->isEnabled());
        EXPECT_FALSE(w->btnAdd->isEnabled());
        w->edtZY0->setText(QStringLiteral("A01 支付办公费"));
        vcl::TStringGrid* g = w->StringGrid1;
        const int r1 = ysfl::FirstRow, r2 = ysfl::FirstRow + 1;
        direction(*w, ysfl::Jd, r1, QStringLiteral("借"));
        goTo(g, ysfl::Account, r1);
        choose("frmSelect2", 1, "500102");
        press(g, vcl::VK_F5);
        direction(*w, ysfl::Jd2, r1, QStringLiteral("借"));
        goTo(g, ysfl::Account2, r1);
        choose("frmSelectKm2", 1, "710101010201");
        press(g, vcl::VK_F5);
        direction(*w, ysfl::Jd, r2, QStringLiteral("贷"));
        goTo(g, ysfl::Account, r2);
        choose("frmSelect2", 1, "100201");
        press(g, vcl::VK_F5);
        direction(*w, ysfl::Jd2, r2, QStringLiteral("贷"));
        goTo(g, ysfl::Account2, r2);
        choose("frmSelectKm2", 1, "800102");
        press(g, vcl::VK_F5);
        // Saving without amount sources is refused; the dialog gives each side its own.
        call(w.get(), "btnSaveClick");
        EXPECT_EQ(rec.lastText().rfind("下方表格中，至少需要两行有完整的内容!", 0), 0u)
            << rec.lastText();
        goTo(g, ysfl::Source, r1);
        tickSources({0});
        press(g, vcl::VK_F5);
        goTo(g, ysfl::Source, r2);
        tickSources({1});
        press(g, vcl::VK_F5);
        EXPECT_EQ(g->cell(ysfl::Source, r1), "500102");
        EXPECT_EQ(g->cell(ysfl::Source, r2), "100201");
        rec.shown.clear();
        call(w.get(), "btnSaveClick");
        EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        EXPECT_EQ(SetYsflMode, 0);
        EXPECT_EQ(w->StrGrd_zy->cell(zycol::Summary, 1), "A01 支付办公费");
    }
    auto rs = set.query("select jd, kjdm, jd2, kjdm2, je2Calc from pz2pzDyGL order by xh");
    Texts lines;
    for (rs->First(); !rs->Eof(); rs->Next())
        lines.push_back(rs->AsString("jd") + rs->AsString("kjdm") + rs->AsString("jd2") +
                        rs->AsString("kjdm2") + "(" + rs->AsString("je2Calc") + ")");
    EXPECT_EQ(lines, (Texts{"借500102借710101010201(500102)", "贷100201贷800102(100201)"}));

    // 平行分录 生成 for the month from the voucher window.
    TfrmPzSr pz;
    pz.FormShow();
    onModalNamed(QStringLiteral("frmZfkjzd_genYSFL"), [](QWidget* w) {
        vcl::control<TRadioGroup>(w, QStringLiteral("rdoGrp1"))->setItemIndex(1);
        call(w, "btnYESClick");
    });
    call(&pz, "btnGenYsFLClick");
    EXPECT_TRUE(rec.saw("2024年5月共生成了预算分录数为：1"));
    EXPECT_EQ(pz.StringGrid1->cell(vcol::AccountCode, 3), "710101010201");
    EXPECT_EQ(pz.StringGrid1->cell(vcol::Debit, 3), "300");
    EXPECT_EQ(pz.StringGrid1->cell(vcol::AuxId, 3), std::to_string(office));
    EXPECT_EQ(pz.StringGrid1->cell(vcol::AccountCode, 4), "800102");
    EXPECT_EQ(pz.StringGrid1->cell(vcol::Credit, 4), "300");
    EXPECT_EQ(set.scalar("select count(*) from pzGL where pzh2 = 1").asInteger(), 4);

    // 预算号 生成 for the shown voucher.
    set.exec("update pzGL set pzh2 = 0");
    onModalNamed(QStringLiteral("frmZfkjzd_genPzh2"), [](QWidget* w) { call(w, "btnYESClick"); });
    call(&pz, "btnGenPzh2Click");
    EXPECT_EQ(pz.lblPzh2->text(), QStringLiteral("1"));
    EXPECT_TRUE(rec.anyContains("2024年5月1号凭证对应的预算号为：1号，已生成完毕！"));
}

TEST_F(BudgetWindows, TheGenerationWindowDeletesThenGeneratesInOneRun) {
    set.exec("insert into pz2pzMcGL (bh, zy0) values (1, 'A01 支付')");
    set.exec(
        "insert into pz2pzDyGL (bh, xh, jd, kjdm, jd2, kjdm2, je2Calc) values "
        "(1, 1, '借', '500102', '借', '710101010201', '500102'), "
        "(1, 2, '贷', '100201', '贷', '800102', '100201')");
    for (int pzh : {1, 2}) {
        line(pzh, 1, "500102", 50, 0);
        line(pzh, 2, "100201", 0, 50);
    }
    line(2, 3, "710101010201", 9, 0);  // typed
    TfrmZfkjzd_genYSFL w;
    EXPECT_FALSE(w.lblPrg->isVisibleTo(&w));
    EXPECT_EQ(w.rdoGrp1->itemIndex(), 0);
    EXPECT_EQ(w.rdoGrp2->itemIndex(), 2);
    w.SetVoucherKey("cw1.mdb", "2024", "5", "1");
    w.rdoGrp2->setItemIndex(0);
    call(&w, "btnYESClick");
    EXPECT_TRUE(w.VoucherChanged());
    EXPECT_EQ(rec.shown.size(), 2u);
    EXPECT_TRUE(rec.saw("2024年5月的预算分录（全部）删除完毕！"));
    EXPECT_EQ(rec.lastText(), "2024年5月1号凭证对应的预算分录已生成！");
    EXPECT_EQ(set.scalar("select count(*) from pzGL where pzh = 2").asInteger(), 2);
    EXPECT_EQ(set.scalar("select count(*) from pzGL where pzh = 1 and bz = 'ys_auto'").asInteger(),
              2);

    // "不生成" with "不删除" only renews the numbers and closes with OK.
    TfrmZfkjzd_genYSFL again;
    again.SetVoucherKey("cw1.mdb", "2024", "5", "1");
    set.exec("update pzGL set pzh2 = 0");
    again.rdoGrp1->setItemIndex(2);
    rec.shown.clear();
    call(&again, "btnYESClick");
    EXPECT_TRUE(again.VoucherChanged());
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_EQ(set.scalar("select count(*) from pzGL where pzh2 = 1").asInteger(), 4);
}

TEST_F(BudgetWindows, TheRuleWindowRefusesWhatItCannotSave) {
    set.exec(
        "insert into pz2pzMcGL (bh, zy0, addMode, py) values (1, 'A01 支付', 0, 'AZF'), "
        "(2, 'B01 收入', 1, 'BSR')");
    auto w = ruleWindow();
    EXPECT_EQ(w->StrGrd_zy->cell(zycol::Summary, 1), "A01 支付");
    struct Case {
        const char* handler;
        std::string message;
    } browsing[] = {{"btnModiClick", "请先点击选择左侧表格中要修改的项目！"},
                    {"pnl_zyClick", "只有点击[增加]、或[修改]后才能录入！"}};
    for (const Case& c : browsing) {
        w->edtZY0->clear();
        call(w.get(), c.handler);
        EXPECT_EQ(rec.lastText(), c.message) << c.handler;
    }
    goTo(w->StringGrid1, ysfl::Account, ysfl::FirstRow);
    press(w->StringGrid1, vcl::VK_F5);
    EXPECT_EQ(rec.lastText(), "只有点击[增加]、或[修改]后才能操作！");
    // Adding with a summary another rule has.
    call(w.get(), "btnAddClick");
    w->edtZY0->setText(QStringLiteral("a01 支付"));
    call(w.get(), "btnSaveClick");
    EXPECT_EQ(rec.lastText(), "[预算分录的摘要]内容与现有内容存在重复，请重新输入！");
    goTo(w->StringGrid1, ysfl::Account, ysfl::FirstRow);
    vcl::typeText(w->StringGrid1->editorMode() ? static_cast<QWidget*>(w->StringGrid1->editor())
                                               : static_cast<QWidget*>(w->StringGrid1),
                  QStringLiteral("5"));
    EXPECT_EQ(rec.lastText(), "按F5 或双击 或回车，均可弹出子窗口以便选择科目。");
    EXPECT_EQ(gbk::trim(w->StringGrid1->cell(ysfl::Account, ysfl::FirstRow)), "");
    goTo(w->StringGrid1, ysfl::AuxName, ysfl::FirstRow);
    press(w->StringGrid1, vcl::VK_F5);
    EXPECT_EQ(rec.lastText(), "预算分录对应行的会计科目必须已选择、且有属性才能选择[辅助科目]");
    call(w.get(), "StrGrd_zyClick");
    EXPECT_EQ(rec.lastText(), "增加、修改时不要点击它！");
    rec.questions.push_back(MsgAnswer::Yes);
    call(w.get(), "btnCancelClick");
    EXPECT_EQ(SetYsflMode, 0);
    // Pausing by double click; the search lists by initials.
    w->StrGrd_zy->setCurrent(zycol::Summary, 1);
    call(w.get(), "StrGrd_zyDblClick");
    EXPECT_EQ(set.scalar("select pause from pz2pzMcGL where bh = 1").asInteger(), 1);
    w->edtFilter->setText(QStringLiteral("sr"));
    EXPECT_EQ(w->StrGrd_zy->cell(zycol::Summary, 1), "B01 收入");
    EXPECT_EQ(w->StrGrd_zy->rowCount(), 2);
}

// A hurried hand presses on rule B01 and lets go on C01: C01 is shown and highlighted, and
// 修改 with a new summary typed writes C01. A slipped click on the list while modifying is
// refused and leaves C01 highlighted; A01 and B01 stay as stored.
TEST_F(BudgetWindows, ASlippedClickInTheRuleListModifiesTheRuleLetGoOn) {
    threeRules();
    const Texts before = storedRules();
    auto w = ruleWindow();
    ASSERT_TRUE(showActive(*w));
    vcl::TStringGrid* list = w->StrGrd_zy;
    ASSERT_EQ(list->cell(zycol::Summary, 2), "B01 收入");
    ASSERT_EQ(list->cell(zycol::Summary, 3), "C01 上缴");
    SlipGridClick(list, zycol::Summary, 2, zycol::Summary, 3);
    EXPECT_EQ(w->edtZY0->text(), QStringLiteral("C01 上缴"));
    EXPECT_EQ(w->StringGrid1->cell(ysfl::Bh, ysfl::FirstRow), "3");
    EXPECT_EQ(highlighted(list), std::vector<int>{3});

    QTest::mouseClick(w->btnModi, Qt::LeftButton);
    ASSERT_EQ(SetYsflMode, 3);
    SlipGridClick(list, zycol::Summary, 1, zycol::Summary, 2);
    EXPECT_EQ(rec.lastText(), "增加、修改时不要点击它！");
    EXPECT_EQ(highlighted(list), std::vector<int>{3});
    EXPECT_EQ(w->edtZY0->text(), QStringLiteral("C01 上缴"));

    typeInto(w->edtZY0, QStringLiteral("C01 上缴财政"));
    rec.shown.clear();
    QTest::mouseClick(w->btnSave, Qt::LeftButton);
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    EXPECT_EQ(SetYsflMode, 0);
    Texts expected = before;
    expected[2] = "3|C01 上缴财政||3|" + before[2].substr(before[2].rfind('|') + 1);
    EXPECT_EQ(storedRules(), expected);
    EXPECT_EQ(list->cell(zycol::Summary, 3), "C01 上缴财政");
    EXPECT_EQ(highlighted(list), std::vector<int>{3});
}

// The window fills its rule list again after a search and after a delete; the highlight then
// stays only on the rule the fields show, so 修改 works on that rule or on none.
TEST_F(BudgetWindows, AfterTheListIsFilledAgainOnlyTheRuleShownIsHighlighted) {
    struct Case {
        const char* what;
        std::function<void(TfrmZfkjzd_setYSFL&)> act;
        std::vector<int> highlighted;
        int modeAfterModify;
    } cases[] = {
        {"a search that leaves B01 out",
         [](TfrmZfkjzd_setYSFL& w) { typeInto(w.edtFilter, QStringLiteral("a")); },
         {},
         0},
        {"a search that keeps B01",
         [](TfrmZfkjzd_setYSFL& w) { typeInto(w.edtFilter, QStringLiteral("b")); },
         {1},
         3},
        {"B01 deleted",
         [](TfrmZfkjzd_setYSFL& w) { QTest::mouseClick(w.btnDel, Qt::LeftButton); },
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set.exec("delete from pz2pzMcGL");
        set.exec("delete from pz2pzDyGL");
        threeRules();
        auto w = ruleWindow();
        ASSERT_TRUE(showActive(*w));
        clickCell(w->StrGrd_zy, zycol::Summary, 2);
        ASSERT_EQ(w->edtZY0->text(), QStringLiteral("B01 收入"));
        c.act(*w);
        EXPECT_EQ(highlighted(w->StrGrd_zy), c.highlighted);
        rec.shown.clear();
        QTest::mouseClick(w->btnModi, Qt::LeftButton);
        EXPECT_EQ(SetYsflMode, c.modeAfterModify);
        if (c.modeAfterModify == 0)
            EXPECT_EQ(rec.lastText(), "请先点击选择左侧表格中要修改的项目！");
        else
            EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        SetYsflMode = 0;
    }
}

TEST_F(BudgetWindows, TheGroupsPanelRefusesAnAccountBesideItsSubAccount) {
    auto w = ruleWindow();
    EXPECT_FALSE(w->pnl_km->isVisibleTo(w.get()));
    w->chk_km->setChecked(true);
    call(w.get(), "chk_kmClick");
    EXPECT_TRUE(w->pnl_km->isVisibleTo(w.get()));
    EXPECT_EQ(w->StrGrd_km->cell(1, 1), "100101");
    goTo(w->StrGrd_km, 1, 4);
    press(w->StrGrd_km, vcl::VK_F5);
    EXPECT_EQ(rec.lastText(), "先点击[编辑]才可选择科目！");
    call(w.get(), "btn_km_editClick");
    EXPECT_TRUE(w->btn_km_yes->isEnabled());
    for (auto [col, code] : {std::pair{1, "1002"}, std::pair{2, "100201"}}) {
        goTo(w->StrGrd_km, col, 4);
        choose("frmSelect2", 1, code);
        press(w->StrGrd_km, vcl::VK_F5);
    }
    call(w.get(), "btn_km_yesClick");
    EXPECT_EQ(rec.lastText(),
              "对等科目不能有同一个科目（上下级也算同一个）！\n\n请见：第4行的：1002、100201");
    call(w.get(), "btn_km_noClick");
    EXPECT_EQ(w->StrGrd_km->cell(1, 4), "");
    EXPECT_FALSE(w->btn_km_yes->isEnabled());
    EXPECT_EQ(set.scalar("select count(*) from pz2pzKmGL").asInteger(), 3);
    w->StrGrd_km->setCurrent(1, 1);
    call(w.get(), "StrGrd_kmClick");
    EXPECT_EQ(w->chk_km->text(), QStringLiteral("对等科目表           [100101 本单位现金]"));
}

TEST_F(BudgetWindows, CopyAndSwitchReloadTheRuleList) {
    const db::Database other = addSet({.mc = "另一政府账套", .zdLX = 1});
    other.exec("insert into pz2pzMcGL (bh, zy0) values (4, 'C01 复制来的')");
    other.exec(
        "insert into pz2pzDyGL (bh, xh, jd, kjdm, jd2, kjdm2) values (4, 1, '借', '5001', '借', "
        "'7101010102')");
    addSet({.mc = "企业账套"});
    auto w = ruleWindow();
    onModalNamed(QStringLiteral("frmZfkjzd_copy"), [this](QWidget* d) {
        auto* combo = vcl::control<QComboBox>(d, QStringLiteral("cmbZT_frm"));
        const auto pick = [&](const QString& name) {
            combo->setCurrentIndex(combo->findText(name));
            call(d, "cmbZT_frmSelect");
            call(d, "btnYESClick");
        };
        pick(QStringLiteral("政府账套"));
        EXPECT_EQ(rec.lastText(), "不能复制给自己！");
        pick(QStringLiteral("企业账套"));
        EXPECT_EQ(rec.lastText(), "所选账套必须属于：政府会计制度！");
        pick(QStringLiteral("另一政府账套"));
    });
    call(w.get(), "btnCopyClick");
    EXPECT_EQ(rec.lastText(), "复制完毕！");
    EXPECT_EQ(w->StrGrd_zy->cell(zycol::Summary, 1), "C01 复制来的");

    onModalNamed(QStringLiteral("frmZfkjzd_change"), [](QWidget* d) { call(d, "btnYESClick"); });
    call(w.get(), "btnChangeClick");
    EXPECT_EQ(rec.lastText(), "切换完毕！");
    EXPECT_EQ(set.scalar("select kjdm2 || '/' || bz from pz2pzDyGL").asString(), "7201010102/7101");
}

// The copy window is kept by the rule window between showings: however it was left, the
// next showing still offers the sets and copies the one chosen.
TEST_F(BudgetWindows, TheCopyWindowLeftOnceStillCopiesWhenShownAgain) {
    const db::Database other = addSet({.mc = "另一政府账套", .zdLX = 1});
    other.exec("insert into pz2pzMcGL (bh, zy0) values (4, 'C01 复制来的')");
    other.exec(
        "insert into pz2pzDyGL (bh, xh, jd, kjdm, jd2, kjdm2) values (4, 1, '借', '5001', '借', "
        "'7101010102')");
    sys().exec("update ztGL set eMail = 'ZD=41    政府会计制度' where mc = '另一政府账套'");
    auto w = ruleWindow();
    QApplication::setActiveWindow(w.get());
    // The source chosen from the list with the keyboard, as the selector offers it; false
    // (the window left with 取消) when it is not offered.
    const auto chooseSource = [](QWidget* d) {
        QApplication::setActiveWindow(d);
        auto* combo = vcl::control<QComboBox>(d, QStringLiteral("cmbZT_frm"));
        combo->setFocus();
        const int wanted = combo->findText(QStringLiteral("另一政府账套"));
        if (wanted >= 0 && combo->currentIndex() == wanted) QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; wanted >= 0 && i < combo->count() && combo->currentIndex() != wanted; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        const bool chosen = wanted >= 0 && combo->currentIndex() == wanted;
        EXPECT_TRUE(chosen) << "the sets are no longer offered";
        EXPECT_EQ(vcl::control<QLabel>(d, QStringLiteral("lblKjzd_frm"))->text(),
                  QStringLiteral("ZD=41    政府会计制度"));
        if (!chosen) call(d, "btnNOClick");
        return chosen;
    };
    struct Leaving {
        const char* how;
        std::function<void(QWidget*)> leave;
    };
    const std::vector<Leaving> ways = {
        {"取消",
         [](QWidget* d) {
             QTest::mouseClick(vcl::control<QPushButton>(d, QStringLiteral("btnNO")),
                               Qt::LeftButton);
         }},
        {"Esc", [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"the window's close box", [](QWidget* d) { d->close(); }},
    };
    const auto copied = [this] {
        return set.scalar("select count(*) from pz2pzMcGL where zy0 = 'C01 复制来的'").asInteger();
    };
    int copies = 0;
    for (const Leaving& way : ways) {
        bool shown = false;
        onModalNamed(QStringLiteral("frmZfkjzd_copy"), [&](QWidget* d) {
            shown = true;
            if (chooseSource(d)) way.leave(d);
        });
        QTest::mouseClick(w->btnCopy, Qt::LeftButton);
        ASSERT_TRUE(shown) << way.how;
        EXPECT_EQ(copied(), copies) << way.how;
        // Shown again: the set is offered, its system shown, and 确定 copies it.
        onModalNamed(QStringLiteral("frmZfkjzd_copy"), [&](QWidget* d) {
            if (!chooseSource(d)) return;
            QTest::mouseClick(vcl::control<QPushButton>(d, QStringLiteral("btnYES")),
                              Qt::LeftButton);
            // 确定 that copies nothing leaves the window up: it is left so the test goes on.
            if (d->isVisible()) call(d, "btnNOClick");
        });
        QTest::mouseClick(w->btnCopy, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), "复制完毕！") << way.how;
        ++copies;
        EXPECT_EQ(copied(), copies) << way.how;
    }
}

// 平行分录匹配规则的设置 with the groups panel shown and being edited, a rule shown, and then while
// a rule is added: Ctrl+Tab takes the keyboard out of each of its grids to where Tab takes it, and
// Ctrl+Shift+Tab to where Shift+Tab takes it, as out of any grid of the program. Each grid is
// entered by a click on a cell, as a user enters it: the rule list, the line grid (on an account,
// where adding opens its cell editor, and on a direction, where adding drops its list over the
// cell) and the groups grid.
TEST_F(BudgetWindows, CtrlTabLeavesEachGridOfTheRuleWindowAsTabDoes) {
    threeRules();
    auto w = ruleWindow();
    ASSERT_TRUE(showActive(*w));
    QTest::mouseClick(w->chk_km, Qt::LeftButton, {}, QPoint(8, w->chk_km->height() / 2));
    ASSERT_TRUE(w->pnl_km->isVisible());
    QTest::mouseClick(w->btn_km_edit, Qt::LeftButton);
    clickCell(w->StrGrd_zy, zycol::Summary, 1);
    ASSERT_EQ(w->edtZY0->text(), QStringLiteral("A01 支付"));
    struct Place {
        vcl::TStringGrid* grid;
        int col, row;
    };
    const Place ruleList{w->StrGrd_zy, zycol::Summary, 2};
    const Place account{w->StringGrid1, ysfl::Account, ysfl::FirstRow};
    const Place direction{w->StringGrid1, ysfl::Jd, ysfl::FirstRow};
    const Place groups{w->StrGrd_km, 1, 2};
    const struct {
        Qt::KeyboardModifiers shift;
        const char* keys;
    } ways[] = {{{}, "Ctrl+Tab"}, {Qt::ShiftModifier, "Ctrl+Shift+Tab"}};
    const auto leaveEach = [&](const char* state, std::initializer_list<Place> places) {
        for (const Place& p : places)
            for (const auto& way : ways) {
                SCOPED_TRACE(std::string(state) + ", " + ControlName(p.grid) + " col " +
                             std::to_string(p.col) + ": " + way.keys);
                const Qt::Key key = way.shift ? Qt::Key_Backtab : Qt::Key_Tab;
                const auto into = [&] {
                    ASSERT_TRUE(showActive(*w));
                    clickCell(p.grid, p.col, p.row);
                    QApplication::processEvents();
                    ASSERT_TRUE(KeyboardIn(p.grid) || QApplication::activePopupWidget())
                        << "the click left the keyboard at " << KeyboardAt();
                };
                ASSERT_NO_FATAL_FAILURE(into());
                KeyThroughTheWindow(w.get(), key, way.shift);
                const std::string tabbedTo = KeyboardAt();
                ASSERT_FALSE(KeyboardIn(p.grid)) << "Tab keeps the keyboard in the grid";
                ASSERT_NO_FATAL_FAILURE(into());
                KeyThroughTheWindow(w.get(), key, way.shift | Qt::ControlModifier);
                EXPECT_EQ(KeyboardAt(), tabbedTo);
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a list stays dropped";
            }
    };
    leaveEach("browsing", {ruleList, account, groups});
    QTest::mouseClick(w->btnAdd, Qt::LeftButton);
    ASSERT_EQ(SetYsflMode, 1);
    rec.shown.clear();
    leaveEach("adding", {account, direction, groups});
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    EXPECT_EQ(storedRules().size(), 3u);
}
