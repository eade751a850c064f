// 录入固定资产信息 (TfrmJcFz2S_set_gdzc) and its position view, driven through their
// component names as the operator drives them.
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <cmath>
#include <filesystem>

#include "CardWindowFixture.h"
#include "accountsets/AssetCards.h"
#include "core/MyToXls.h"
#include "testsupport/TypedFigures.h"

namespace {

class AssetCardsWindow : public CardWindows {
protected:
    void SetUp() override {
        CardWindows::SetUp();
        lathe = subject(13, "1号机床");
        mill = subject(13, "铣床");
        workshop = subject(6, "一车间");
    }
    TfrmJcFz2S_set_gdzc* open() { return openCards<TfrmJcFz2S_set_gdzc>(); }
    int64_t lathe = 0, mill = 0, workshop = 0;
};

}  // namespace

TEST_F(AssetCardsWindow, OpensOnTheCallersSetWithItsColumnsAndNotes) {
    TfrmJcFz2S_set_gdzc* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("录入固定资产信息"));
    EXPECT_EQ(w->cmbZT->currentText(), QStringLiteral("甲账套"));
    EXPECT_FALSE(w->cmbZT->isEnabled());
    EXPECT_EQ(w->lblYM->text(), QStringLiteral("[2024.1～2024.5]"));
    EXPECT_EQ(AssetCardsSetName, "甲账套");
    const vcl::TStringGrid* g = w->StringGrid1;
    EXPECT_EQ(g->colCount(), 24);
    EXPECT_EQ(g->fixedRows(), 2);
    EXPECT_EQ(g->fixedCols(), 7);
    EXPECT_EQ(g->cellText(14, 0) + g->cellText(15, 0), QStringLiteral("折旧费计入的科目"));
    EXPECT_EQ(g->cellText(13, 1), QStringLiteral("月折旧额"));
    for (int col : {1, 2, 3, 4, 5, 6, 16, 23}) EXPECT_FALSE(g->isColVisible(col)) << col;
    EXPECT_EQ(g->rowCount(), 4);
    EXPECT_EQ(g->cellText(7, 2), QStringLiteral("1号机床"));
    EXPECT_EQ(g->cellText(0, 3), QStringLiteral("2"));
    EXPECT_TRUE(w->Memo1->toPlainText().startsWith(
        QStringLiteral("●若需自动折旧，则：开始折旧年月、月折旧额、折旧费计入科目")));
    EXPECT_EQ(w->lblF5->text(),
              QStringLiteral("▲按 F5 或双击可以选择：折旧费计入的会计科目、辅助科目"));

    w->chkLockToMC->click();
    EXPECT_EQ(g->fixedCols(), 8);
    w->chkLockToMC->click();
    EXPECT_EQ(g->fixedCols(), 7);
    w->chkDspNoUse->click();
    for (int col = 16; col <= 23; ++col) EXPECT_TRUE(g->isColVisible(col)) << col;
    EXPECT_EQ(g->cellText(7, 2), QStringLiteral("1号机床")) << "the data stay";

    // A larger window: the panels and the grid take its width, the grid its height, the
    // buttons stay at the right end.
    const QSize design = w->size();
    w->resize(design.width() + 200, design.height() + 100);
    QApplication::processEvents();
    EXPECT_EQ(w->StringGrid1->width(), w->width() - 10);
    EXPECT_EQ(w->Panel2->geometry().bottom() + 1, w->height() - 18);
    EXPECT_EQ(w->pnl_memo->geometry().bottom() + 1, w->Panel2->y());
    EXPECT_GT(w->StringGrid1->height(), 380);
    EXPECT_EQ(w->btnCancel->geometry().right() + 1 + 8, w->Panel2->width());
    EXPECT_LT(w->btnSave->x(), w->btnCancel->x());

    // The name column is never the cursor's.
    goTo(w->StringGrid1, 8, 2);
    EXPECT_FALSE(w->StringGrid1->setCurrent(7, 2));
    press(w->StringGrid1, vcl::VK_LEFT);
    EXPECT_EQ(g->col(), 8);
}

TEST_F(AssetCardsWindow, ANameThatIsNotListedLeavesTheSelectorFree) {
    TfrmJcFz2S_set_gdzc* w = openCards<TfrmJcFz2S_set_gdzc>(QStringLiteral("别的账套"));
    EXPECT_TRUE(w->cmbZT->isEnabled());
    EXPECT_EQ(w->cmbZT->currentIndex(), -1);
    EXPECT_EQ(w->StringGrid1->rowCount(), 3);
    EXPECT_EQ(w->StringGrid1->cellText(7, 2), QString());
    w->btnSaveClick();
    EXPECT_EQ(rec.lastText(), "请先选择一个账套！");
    QTest::mouseClick(w->StringGrid1->viewport(), Qt::LeftButton, {},
                      w->StringGrid1->cellRect(8, 2).center());
    EXPECT_EQ(rec.lastText(), "请先选择一个账套！");
    // Chosen by hand, the set loads.
    w->cmbZT->setCurrentIndex(w->cmbZT->findText(QStringLiteral("甲账套")));
    w->cmbZTSelect();
    EXPECT_EQ(w->StringGrid1->cellText(7, 2), QStringLiteral("1号机床"));
}

TEST_F(AssetCardsWindow, AnAccountAndSubjectArePickedWithF5AndTheCardIsSaved) {
    TfrmJcFz2S_set_gdzc* w = open();
    vcl::TStringGrid* g = w->StringGrid1;
    const int row = gridRow(g, 7, QStringLiteral("1号机床"));

    // The subject column needs an account first.
    goTo(g, 15, row);
    press(g, vcl::VK_F5);
    EXPECT_EQ(rec.lastText(), "先选会计科目，才能选择辅助科目。");
    // A typed key in an empty pair of picker columns says how to pick; it is not taken.
    type(g, QStringLiteral("a"));
    EXPECT_EQ(rec.lastText(), "按F5 或双击 或回车，均可弹出子窗口以便选择一个科目。");
    EXPECT_EQ(g->cellText(15, row), QString());

    goTo(g, 14, row);
    auto offered = chooseAccount(QStringLiteral("6602002"));
    press(g, vcl::VK_F5);
    ASSERT_TRUE(offered->shown);
    EXPECT_TRUE(offered->codes.contains(QStringLiteral("1601"))) << "all leaves are offered";
    EXPECT_EQ(g->cellText(14, row), QStringLiteral("6602002  管理费用  办公费"));
    EXPECT_EQ(g->cellText(2, row), QStringLiteral("*"));
    goTo(g, 15, row);
    press(g, vcl::VK_F5);
    EXPECT_EQ(rec.lastText(), "对应的会计科目没有属性，所以无法（也不必）选择辅助科目。");

    // Enter on the empty account cell opens the picker too; an account of 部门 then takes
    // a department with F5.
    goTo(g, 14, row);
    press(g, vcl::VK_DELETE);
    EXPECT_EQ(g->cellText(14, row), QString());
    EXPECT_EQ(g->cellText(3, row), QString());
    offered = chooseAccount(QStringLiteral("6602001"));
    press(g, vcl::VK_RETURN);
    ASSERT_TRUE(offered->shown);
    EXPECT_EQ(g->cellText(5, row), QStringLiteral("6"));
    goTo(g, 15, row);
    auto subjects = chooseSubject(QStringLiteral("一车间"));
    press(g, vcl::VK_F5);
    ASSERT_TRUE(subjects->shown);
    EXPECT_EQ(subjects->codes, QStringList{QStringLiteral("一车间")});
    EXPECT_EQ(g->cellText(15, row), QStringLiteral("一车间"));
    EXPECT_EQ(g->cellText(4, row), QString::number(workshop));
    // Choosing another account empties the subject again.
    goTo(g, 14, row);
    offered = chooseAccount(QStringLiteral("6602001"));
    w->StringGrid1DblClick();
    EXPECT_EQ(g->cellText(15, row), QString());
    goTo(g, 15, row);
    subjects = chooseSubject(QStringLiteral("一车间"));
    press(g, vcl::VK_RETURN);
    ASSERT_TRUE(subjects->shown) << "Enter on an empty subject cell picks too";
    // 确认 on a picker that lists nothing chooses no account: the row stays as it was.
    goTo(g, 14, row);
    const QString account = g->cellText(14, row);
    auto none = confirmNothingListed();
    press(g, vcl::VK_F5);
    ASSERT_TRUE(none->shown);
    EXPECT_TRUE(none->codes.isEmpty());
    EXPECT_EQ(SelectKm2OK, 1);
    EXPECT_EQ(g->cellText(14, row), account);
    EXPECT_EQ(g->cellText(5, row), QStringLiteral("6"));
    EXPECT_EQ(g->cellText(15, row), QStringLiteral("一车间"));

    // Start month, residual value and monthly amount, typed; Enter moves right.
    goTo(g, 10, row);
    type(g, QStringLiteral("20x24"));
    press(g, vcl::VK_RETURN);
    EXPECT_EQ(g->col(), 11);
    type(g, QStringLiteral("3"));
    press(g, vcl::VK_RETURN);
    type(g, QStringLiteral("1-00.5"));
    press(g, vcl::VK_RETURN);
    EXPECT_EQ(g->col(), 13);
    type(g, QStringLiteral("200.555"));
    EXPECT_EQ(g->cellText(10, row), QStringLiteral("2024"));
    EXPECT_EQ(g->cellText(12, row), QStringLiteral("100.5"));
    EXPECT_EQ(g->cellText(13, row), QStringLiteral("200.55"));
    // A filled picker cell moves the cursor down without a picker.
    goTo(g, 14, row);
    press(g, vcl::VK_RETURN);
    EXPECT_EQ(g->row(), row + 1);
    EXPECT_EQ(g->col(), 14);

    rec.shown.clear();
    w->btnSave->click();
    EXPECT_EQ(rec.lastText(),
              "保存完毕！\n\n注：\n折旧计入的科目没有选择！[如：第 2 行]\n"
              "可以不选择，但这样的资产将不予折旧");
    EXPECT_EQ(value("select f_y1 || '/' || f_m1 || ' ' || f_resi_v || ' ' || f_per_per || ' ' || "
                    "f_kjdm || ' ' || f_fzdm1 from fzkmGL where ID = ?",
                    {lathe}),
              "2024/3 100.5 200.55 6602001 " + std::to_string(workshop));
    EXPECT_EQ(g->cellText(2, row), QString()) << "the mark is cleared";
}

TEST_F(AssetCardsWindow, TheCheckRefusesWhatTheDepreciationCannotUse) {
    // A card whose saved subject was deleted.
    const int64_t gone = subject(6, "撤销的部门");
    set().exec("update fzkmGL set f_kjdm = '6602001', f_fzdm1 = ? where ID = ?", {gone, mill});
    set().exec("delete from fzkmGL where ID = ?", {gone});
    TfrmJcFz2S_set_gdzc* w = open();
    w->btnSaveClick();
    EXPECT_NE(rec.lastText().find("第 2 行的会计科目：6602001  管理费用  折旧费\n"
                                  "有属性，但辅助科目列却没有内容！不对！请选择。"),
              std::string::npos)
        << rec.lastText();
    // The fixed-asset cost account as expense account.
    vcl::TStringGrid* g = w->StringGrid1;
    goTo(g, 14, gridRow(g, 7, QStringLiteral("铣床")));
    chooseAccount(QStringLiteral("1601"));
    press(g, vcl::VK_F5);
    goTo(g, 15, g->row());
    chooseSubject(QStringLiteral("1号机床"));
    press(g, vcl::VK_F5);
    w->btnSaveClick();
    EXPECT_EQ(rec.lastText().rfind("[折旧计入的会计科目]有误！", 0), 0u) << rec.lastText();
    EXPECT_EQ(value("select f_kjdm from fzkmGL where ID = ?", {mill}), "6602001")
        << "nothing written";
}

TEST_F(AssetCardsWindow, CellsTakeWhatTheirColumnsHold) {
    TfrmJcFz2S_set_gdzc* w = open();
    vcl::TStringGrid* g = w->StringGrid1;
    goTo(g, 9, 2);
    const QString memo = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    g->editor()->insert(memo + QStringLiteral("多"));  // as pasted or composed
    EXPECT_EQ(g->cellText(9, 2), memo);
    type(g, QStringLiteral("x"));
    EXPECT_EQ(g->cellText(9, 2), memo);
    // Four digits at most (the start year here: a month of four digits is refused on saving).
    goTo(g, 10, 2);
    type(g, QStringLiteral("123456"));
    EXPECT_EQ(g->cellText(10, 2), QStringLiteral("1234"));
    goTo(g, 8, 2);
    g->editor()->insert(QString(60, QChar('m')));
    EXPECT_EQ(g->cellText(8, 2).size(), 50);
    // A lone sign saves as 0.
    goTo(g, 13, 2);
    type(g, QStringLiteral("-"));
    w->btnSaveClick();
    EXPECT_EQ(value("select f_y1 || ' ' || f_per_per || ' ' || length(dwmc) || ' ' || bz from "
                    "fzkmGL where ID = ?",
                    {lathe}),
              "1234 0.0 50 " + memo.toStdString());
}

TEST_F(AssetCardsWindow, LeavingWithChangesAsksAndNoSaveWritesNothing) {
    TfrmJcFz2S_set_gdzc* w = open();
    w->btnCancelClick();
    EXPECT_FALSE(w->isVisible()) << "nothing changed: closes at once";
    EXPECT_TRUE(rec.shown.empty());
    delete cards;

    w = open();
    vcl::TStringGrid* g = w->StringGrid1;
    goTo(g, 13, 2);
    type(g, QStringLiteral("5"));
    rec.answers = {MsgAnswer::Yes};
    w->btnCancelClick();
    EXPECT_EQ(rec.lastText(), "你修改了内容，要保存吗？");
    EXPECT_TRUE(w->isVisible()) << "Yes keeps the window for saving";
    rec.answers = {MsgAnswer::No};
    w->btnCancelClick();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(value("select f_per_per from fzkmGL where ID = ?", {lathe}), "0");
}

TEST_F(AssetCardsWindow, ASetWithoutAssetsSavesNothingAndSaysNothing) {
    set().exec("delete from fzkmGL");
    TfrmJcFz2S_set_gdzc* w = open();
    EXPECT_EQ(w->StringGrid1->rowCount(), 3);
    goTo(w->StringGrid1, 9, 2);
    type(w->StringGrid1, QStringLiteral("x"));
    rec.shown.clear();
    w->btnSaveClick();
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(AssetCardsWindow, TheSearchColoursMatchingCellsAndStopsEditing) {
    TfrmJcFz2S_set_gdzc* w = open();
    vcl::TStringGrid* g = w->StringGrid1;
    const QColor plain = cellColour(g, 9, 3);
    w->edtSearch->setFocus();
    typeInto(w->edtSearch, QStringLiteral("铣"));
    EXPECT_FALSE(g->hasCurrentCell());
    EXPECT_FALSE(g->hasOption(vcl::goEditing));
    EXPECT_EQ(cellColour(g, 7, gridRow(g, 7, QStringLiteral("铣床"))), QColor(192, 220, 192));
    EXPECT_EQ(cellColour(g, 7, gridRow(g, 7, QStringLiteral("1号机床"))), plain);
    EXPECT_EQ(cellColour(g, 9, 3), plain);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(9, 2).center());
    EXPECT_TRUE(g->hasOption(vcl::goEditing));
    EXPECT_TRUE(g->editorMode());
}

TEST_F(AssetCardsWindow, F6ShowsThePositionAtTheBookkeepingMonth) {
    set().exec(
        "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE, ncSL, SL) values "
        "(2024, 1, '1601', ?, 14, 10000, 10000, 2, 2)",
        {lathe});
    set().exec(
        "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE) values "
        "(2024, 1, '1602', ?, 13, 3000, 3000)",
        {lathe});
    TfrmJcFz2S_set_gdzc* w = open();
    vcl::TStringGrid* g = w->StringGrid1;
    QString caption, memo;
    auto readView = [&caption, &memo](QWidget* v) {
        auto* view = static_cast<TfrmJcFz2S_dsp_gdzc*>(v);
        caption = view->lblGdzc_mc_ym->text();
        memo = view->Memo1->toPlainText();
        vcl::sendVirtualKey(view, vcl::VK_ESCAPE);
    };
    onModalNamed(QStringLiteral("frmJcFz2S_dsp_gdzc"), readView);
    goTo(g, 9, gridRow(g, 7, QStringLiteral("1号机床")));
    press(g, vcl::VK_F6);
    EXPECT_EQ(caption, QStringLiteral("截至2024年5月，[ 1号机床 ]的信息如下："));
    EXPECT_EQ(memo, QStringLiteral("● 数　　量 ＝        2.00\n\n● 单　　价 ＝    5,000.00\n\n"
                                   "● 总　原值 ＝   10,000.00\n\n● 累计折旧 ＝    3,000.00\n\n"
                                   "● 净　　值 ＝    7,000.00"));
    ASSERT_NE(frmJcFz2S_dsp_gdzc, nullptr) << "kept for the next F6";
    onModalNamed(QStringLiteral("frmJcFz2S_dsp_gdzc"), readView);
    goTo(g, 9, gridRow(g, 7, QStringLiteral("铣床")));
    press(g, vcl::VK_F6);
    EXPECT_EQ(caption, QStringLiteral("截至2024年5月，[ 铣床 ]的信息如下："));
    EXPECT_TRUE(memo.startsWith(
        QStringLiteral(" 该固定资产尚未发生业务、或尚未录入初始余额、或已折旧完毕")));
    w->close();
    EXPECT_EQ(frmJcFz2S_dsp_gdzc, nullptr) << "freed with the card window";
}

TEST_F(AssetCardsWindow, TheExportWritesTheShownColumnsUnderTheSetsName) {
    TfrmJcFz2S_set_gdzc* w = open();
    const std::string folder = root + "导出/";
    std::filesystem::create_directories(folder);
    SetFolderBrowser([folder](const std::string&) { return folder; });
    w->btnToXLS->click();
    SetFolderBrowser({});
    EXPECT_EQ(rec.lastText(), ExportDoneMessage);
    EXPECT_TRUE(exists(folder + "甲账套_固定资产信息表.xlsx"));
}

// A residual value or monthly depreciation typed into a card, then 保存 clicked: a figure
// beyond the bound of a stored figure is refused naming the row and the column, and
// nothing is written; the bound's ends are stored to the cent, a typed "-0" as 0.
TEST_F(AssetCardsWindow, TypedFiguresBeyondTheBoundOfAStoredFigureAreRefusedNamingRowAndColumn) {
    std::vector<TypedCardFigure> cases;
    for (const TypedFigure& f : TypedFigures())
        cases.push_back(
            {f.label, AssetResidual, "f_resi_v", "每计量单位残值", f.keys, f.refused, f.stored});
    cases.push_back(
        {"1E15 per month", AssetMonthly, "f_per_per", "月折旧额", "1000000000000000", true, 0});
    cases.push_back({"-0 per month", AssetMonthly, "f_per_per", "月折旧额", "-0", false, 0});
    checkTypedCardFigures<TfrmJcFz2S_set_gdzc>(lathe, AssetName, QStringLiteral("1号机床"),
                                               AssetMark, cases);
}

// A start or purchase month or year typed into a card as the user types it (a click on the
// card's 月 or 年 cell, the digits through the window, or Backspace over the month held), then
// 保存 pressed (clicked, or Alt+S): a month outside 1 to 12, a typed 0 too, would leave the card
// never due (a month 13, 0) or tell of no month, and a year of fewer than four digits (24 for
// 2024) would make it due at once, so each is refused naming the row and nothing is written; a
// month within, or none, is stored (none as 0).
TEST_F(AssetCardsWindow, AMonthOrYearOutOfRangeIsRefusedNamingItsRow) {
    const struct {
        const char* asset;
        int col;
        const char* keys;  // empty: Backspace over what the cell holds
        bool altS;
        std::string said;    // the message, or the start of it
        std::string stored;  // f_y1 f_m1 f_buy_m read back
    } cases[] = {
        {"1号机床", AssetMonth, "13", false,
         "开始折旧的月份有错！\n\n月份只能是 1 到 12，不能是：13\n\n请见：第 1 行", "2024 5 3"},
        {"铣床", AssetMonth, "0", true,
         "开始折旧的月份有错！\n\n月份只能是 1 到 12，不能是：0\n\n请见：第 2 行", "0 0 0"},
        {"1号机床", AssetBuyMonth, "13", true,
         "购买的月份有错！\n\n月份只能是 1 到 12，不能是：13\n\n请见：第 1 行", "2024 5 3"},
        {"1号机床", AssetMonth, "12", false, "保存完毕！", "2024 12 3"},
        {"1号机床", AssetMonth, "", true, "保存完毕！", "2024 0 3"},
        {"铣床", AssetBuyMonth, "12", false, "保存完毕！", "0 0 12"},
        {"1号机床", AssetYear, "24", false,
         "开始折旧的年份有错！\n\n年份只能是 1000 到 9999，不能是：24\n\n请见：第 1 行",
         "2024 5 3"},
        {"铣床", AssetYear, "0", true,
         "开始折旧的年份有错！\n\n年份只能是 1000 到 9999，不能是：0\n\n请见：第 2 行", "0 0 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asset) + " " + std::to_string(c.col) + " " + c.keys);
        set().exec("update fzkmGL set f_y1 = 2024, f_m1 = 5, f_buy_m = 3 where ID = ?", {lathe});
        set().exec("update fzkmGL set f_y1 = 0, f_m1 = 0, f_buy_m = 0 where ID = ?", {mill});
        rec.shown.clear();
        TfrmJcFz2S_set_gdzc* w = open();
        vcl::TStringGrid* g = w->StringGrid1;
        const int row = gridRow(g, AssetName, QString::fromUtf8(c.asset));
        ASSERT_GT(row, 0);
        const int64_t id = g->cellText(AssetId, row).toLongLong();
        if (c.col == AssetBuyMonth) {
            // The descriptive columns shown, the purchase month is reached by Tab along the row.
            QTest::mouseClick(w->chkDspNoUse, Qt::LeftButton);
            ASSERT_TRUE(g->isColVisible(c.col));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, AssetMonthly, row));
            for (int col = AssetMonthly; col < c.col; ++col) KeyThroughTheWindow(w, Qt::Key_Tab);
        } else {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, c.col, row));
        }
        ASSERT_TRUE(KeyboardIn(g));
        ASSERT_EQ(g->col(), c.col);
        if (*c.keys)
            TypeThroughTheWindow(w, QString::fromLatin1(c.keys));
        else
            KeyThroughTheWindow(w, Qt::Key_Backspace);
        ASSERT_EQ(g->editor()->text(), QString::fromLatin1(c.keys));
        if (c.altS)
            KeyThroughTheWindow(w, Qt::Key_S, Qt::AltModifier);
        else
            QTest::mouseClick(w->btnSave, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.shown.empty(); }, 5000)) << "nothing said";
        EXPECT_EQ(rec.lastText().rfind(c.said, 0), 0u) << rec.lastText();
        EXPECT_EQ(
            value("select f_y1 || ' ' || f_m1 || ' ' || f_buy_m from fzkmGL where ID = ?", {id}),
            c.stored);
        ClearCardMarks(*g, AssetMark);
        delete cards;
        cards = nullptr;
    }
}

// A card whose purchase month was stored as 13 (before months were checked), its descriptive
// columns switched off as the window opens: the user types a start month and saves with Alt+S.
// The month 13 is refused naming its row; the descriptive columns come into sight with the
// cursor and the keyboard on the month, so the 11 the user then types lands there, and 保存
// stores it with the start month.
TEST_F(AssetCardsWindow, AStoredMonthRefusedInAHiddenColumnIsBroughtIntoSight) {
    set().exec("update fzkmGL set f_y1 = 2024, f_buy_m = 13 where ID = ?", {lathe});
    TfrmJcFz2S_set_gdzc* w = open();
    vcl::TStringGrid* g = w->StringGrid1;
    const int row = gridRow(g, AssetName, QStringLiteral("1号机床"));
    ASSERT_GT(row, 0);
    ASSERT_FALSE(g->isColVisible(AssetBuyMonth));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, AssetMonth, row));
    TypeThroughTheWindow(w, QStringLiteral("6"));
    rec.shown.clear();
    KeyThroughTheWindow(w, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.shown.empty(); }, 5000)) << "nothing said";
    EXPECT_EQ(rec.lastText(),
              "购买的月份有错！\n\n月份只能是 1 到 12，不能是：13\n\n请见：第 1 行");
    EXPECT_EQ(value("select f_m1 || ' ' || f_buy_m from fzkmGL where ID = ?", {lathe}), "0 13");
    EXPECT_TRUE(w->chkDspNoUse->isChecked());
    EXPECT_TRUE(g->isColVisible(AssetBuyMonth));
    EXPECT_FALSE(g->cellRect(AssetBuyMonth, row).isEmpty()) << "scrolled into sight";
    EXPECT_EQ(g->col(), int(AssetBuyMonth));
    EXPECT_EQ(g->row(), row);
    EXPECT_TRUE(KeyboardIn(g));

    TypeThroughTheWindow(w, QStringLiteral("11"));
    EXPECT_EQ(g->cellText(AssetBuyMonth, row), QStringLiteral("11"));
    rec.shown.clear();
    KeyThroughTheWindow(w, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.shown.empty(); }, 5000)) << "nothing said";
    EXPECT_EQ(rec.lastText().rfind("保存完毕！", 0), 0u) << rec.lastText();
    EXPECT_EQ(
        value("select f_y1 || ' ' || f_m1 || ' ' || f_buy_m from fzkmGL where ID = ?", {lathe}),
        "2024 6 11");
}
