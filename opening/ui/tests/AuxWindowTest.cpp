// The auxiliary entry TfrmJcYe3_fz: its columns for quantities, currencies or amounts only,
// what a row that is off shows, the refusal of the currency column of a row without
// currency, the January pair, and the save with the entry window reloading afterwards.
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <cmath>

#include "OpeningWindowFixture.h"
#include "opening/ui/MyJcYe3.h"
#include "opening/ui/MyJcYe3_fz.h"
#include "opening/ui/MyXlsToGrd2YE.h"
#include "platform/vcl/TRadioGroup.h"
#include "testsupport/TypedFigures.h"

namespace {

class AuxWindow : public OpeningWindowTest {
protected:
    // Hands an account over as the entry window does.
    void handOver(const std::string& code, const std::string& name, int attr, int month,
                  const std::string& direction = "借") {
        AuxDbName = dbName;
        AuxAccountCode = code;
        AuxAccountName = name;
        AuxDirection = direction;
        AuxAttrName = attr == 4 ? "实物加数量" : "日记账";
        AuxAttrText = std::to_string(attr);
        AuxAttr = attr;
        AuxBeginYear = 2024;
        AuxBeginMonth = month;
        AuxSaved = 0;
    }
    static int rowOf(TfrmJcYe3_fz& w, const std::string& name) {
        for (int r = kFirstSubjectRow; r < w.StringGrid1->rowCount(); ++r)
            if (w.StringGrid1->cell(acol::Name, r) == name) return r;
        return -1;
    }
    static std::vector<int> shownValueColumns(TfrmJcYe3_fz& w) {
        std::vector<int> out;
        for (int c = acol::YearStartQty; c <= acol::MonthStart; ++c)
            if (w.StringGrid1->isColVisible(c)) out.push_back(c);
        return out;
    }
    static void type(TfrmJcYe3_fz& w, int col, int row, const std::string& text) {
        w.StringGrid1->setFocus();
        ASSERT_TRUE(w.StringGrid1->setCurrent(col, row));
        vcl::typeText(w.StringGrid1, QString::fromStdString(text));
    }
};

TEST_F(AuxWindow, QuantitiesArePairedAndARowOffOnlyByQuantityShowsIt) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 4});
    chart(d);
    const int64_t steel = subject(d, 3, "钢材", 0, "吨");
    subject(d, 3, "木材", 0, "方");
    opening(d, {.month = 4,
                .kjdm = "1403",
                .fzdm1 = steel,
                .kjsx = 4,
                .ncJE = 100,
                .jfjeLJ = 20,
                .JE = 120,
                .ncSL = 10,
                .jfslLJ = 2,
                .SL = 9});
    handOver("1403", "原材料", 4, 4);
    TfrmJcYe3_fz w;
    ASSERT_TRUE(showActive(w));
    EXPECT_EQ(w.lblTitle->text(), QStringLiteral("1403 原材料（属性＝实物加数量；余额方向＝借)"));
    EXPECT_EQ(shownValueColumns(w), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(w.rdoGrpDspSLJE->isVisibleTo(&w));
    EXPECT_EQ(w.StringGrid1->cell(acol::Unit, rowOf(w, "钢材")), "吨");
    EXPECT_EQ(w.StringGrid1->cell(acol::Difference, rowOf(w, "钢材")), "3(数量)");
    EXPECT_EQ(w.CellText(acol::YearStartQty, rowOf(w, "钢材")), QStringLiteral("10.0000"));
    // Only the second values, then only the amounts.
    w.rdoGrpDspSLJE->setItemIndex(0, true);
    EXPECT_EQ(shownValueColumns(w), (std::vector<int>{3, 5, 7, 9}));
    w.rdoGrpDspSLJE->setItemIndex(1, true);
    EXPECT_EQ(shownValueColumns(w), (std::vector<int>{4, 6, 8, 10}));
    EXPECT_EQ(w.StringGrid1->cell(acol::MonthStart, 0), "            月初余额");
    w.rdoGrpDspSLJE->setItemIndex(2, true);
    // Typing a quantity keeps 4 decimals and says what is off.
    type(w, acol::MonthStartQty, rowOf(w, "钢材"), "12.34567");
    EXPECT_EQ(w.StringGrid1->cell(acol::MonthStartQty, rowOf(w, "钢材")), "12.3456");
    EXPECT_EQ(w.StringGrid1->cell(acol::Difference, rowOf(w, "钢材")), "-0.3456(数量)");
    EXPECT_EQ(w.StringGrid1->cell(acol::Mark, rowOf(w, "钢材")), "*");
    w.StringGrid1->setCell(acol::Mark, rowOf(w, "钢材"), "");
}

// The picker opens whether or not typed rows are unsaved; a cancelled pick keeps them.
TEST_F(AuxWindow, ThePickerOpensWithRowsUnsavedAndSaysItIsNotProvidedYet) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 4});
    chart(d);
    subject(d, 3, "钢材", 0, "吨");
    handOver("1403", "原材料", 4, 4);
    TfrmJcYe3_fz w;
    ASSERT_TRUE(showActive(w));
    const std::pair<QPushButton*, const char*> captions[] = {{w.btnFetchFrmXLS, "取 Excel 局部数"},
                                                             {w.btnToXLS, "导出到Excel"},
                                                             {w.btnCheck, "全面检测"},
                                                             {w.btnSave, "保存&S"},
                                                             {w.btnClose, "退出&Z"}};
    for (const auto& [button, caption] : captions)
        EXPECT_EQ(button->text(), QString::fromUtf8(caption)) << caption;
    type(w, acol::YearStart, kFirstSubjectRow, "5");
    QString shown;
    onModal([&](QWidget* m) {
        if (auto* l = m->findChild<QLabel*>(QStringLiteral("lblNotYet"))) shown = l->text();
        m->close();
    });
    rec.shown.clear();
    QTest::mouseClick(w.btnFetchFrmXLS, Qt::LeftButton);
    EXPECT_EQ(shown, QStringLiteral("此功能尚未提供"));
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    EXPECT_EQ(w.StringGrid1->cell(acol::Mark, kFirstSubjectRow), "*");
    w.StringGrid1->setCell(acol::Mark, kFirstSubjectRow, "");
    EXPECT_EQ(XlsYeCaller, 2);
    EXPECT_EQ(XlsYeAccountCode, "1403");
    EXPECT_EQ(XlsYeAccountAttr, 4);
    EXPECT_TRUE(XlsYeWithQty);
}

TEST_F(AuxWindow, SubjectsWithoutCurrencyLeaveAmountsOnly) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 4});
    chart(d);
    subject(d, 1, "工行基本户");
    subject(d, 2, "建行一般户");
    handOver("1002", "银行存款", 2, 4);
    TfrmJcYe3_fz w;
    ASSERT_TRUE(showActive(w));
    EXPECT_EQ(shownValueColumns(w), (std::vector<int>{4, 6, 8, 10}));
    EXPECT_FALSE(w.rdoGrpDspSLJE->isVisibleTo(&w));
    EXPECT_FALSE(w.StringGrid1->isColVisible(acol::Unit));
    EXPECT_EQ(w.StringGrid1->rowCount(), kFirstSubjectRow + 2);
    // Enter moves two columns on with amounts only.
    type(w, acol::YearStart, kFirstSubjectRow, "5");
    vcl::sendVirtualKey(w.StringGrid1->editor(), vcl::VK_RETURN);
    EXPECT_EQ(w.StringGrid1->col(), acol::Debits);
    w.StringGrid1->setCell(acol::Mark, kFirstSubjectRow, "");
}

TEST_F(AuxWindow, TheCurrencyColumnOfARowWithoutCurrencyTakesNothing) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 4});
    chart(d);
    subject(d, 1, "美元户", 1, "", "美元");
    const int64_t cny = subject(d, 1, "人民币户");
    opening(d, {.month = 4,
                .kjdm = "1002",
                .fzdm1 = cny,
                .kjsx = 2,
                .ncJE = 9,
                .JE = 9,
                .ncSL = 2,
                .SL = 2});
    handOver("1002", "银行存款", 2, 4);
    TfrmJcYe3_fz w;
    ASSERT_TRUE(showActive(w));
    EXPECT_EQ(w.StringGrid1->cell(acol::Unit, 0), "外币");
    EXPECT_EQ(w.StringGrid1->cell(acol::Unit, rowOf(w, "美元户")), "美元");
    const int row = rowOf(w, "人民币户");
    type(w, acol::YearStartQty, row, "7");
    EXPECT_EQ(rec.lastText(), "该行无外币，不能在外币列录入！");
    EXPECT_EQ(w.StringGrid1->cell(acol::YearStartQty, row), "2");
    EXPECT_EQ(w.CellTextColour(acol::YearStartQty, row), w.CellBackground(acol::YearStartQty, row))
        << "nothing shows in it";
    type(w, acol::YearStart, row, "30");
    type(w, acol::MonthStart, row, "30");
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "保存完毕");
    EXPECT_EQ(AuxSaved, 1);
    EXPECT_EQ(stored(d, 2024, 4),
              (std::vector<std::string>{"1002|" + std::to_string(cny) + "|30|0|0|30|2|2"}))
        << "its quantity columns stay as they were";
}

// A bank account whose first subject by name, 工行户, has no foreign currency: the cursor stands
// on its 外币 cell when the window shows and again after 保存 (by its key, the keyboard staying
// in the grid) reloads the grid. Nothing shows there and no cell editor opens (the stored 0
// included); a digit typed there is refused with its message, and Right goes on to its 总金额,
// where the editor opens as ever.
TEST_F(AuxWindow, TheCurrencyCellOfASubjectWithoutCurrencyNeverShowsAnEditor) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 4});
    chart(d);
    const int64_t plain = subject(d, 1, "工行户");
    subject(d, 1, "美元户", 1, "", "美元");
    opening(d, {.month = 4, .kjdm = "1002", .fzdm1 = plain, .kjsx = 2, .ncJE = 9, .JE = 9});
    handOver("1002", "银行存款", 2, 4);
    TfrmJcYe3_fz w;
    ASSERT_TRUE(showActive(w));
    vcl::TStringGrid* g = w.StringGrid1;
    const int row = rowOf(w, "工行户");
    ASSERT_EQ(row, kFirstSubjectRow);
    const auto onItsCurrencyCell = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(int(acol::YearStartQty), row));
        EXPECT_FALSE(g->editorMode());
        EXPECT_FALSE(g->editor() && g->editor()->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), g);
        EXPECT_TRUE(w.CellText(acol::YearStartQty, row).isEmpty()) << "nothing shows";
    };
    onItsCurrencyCell("shown");
    // The row's year-start amount typed where the user clicks, and 保存 by its key, the keyboard
    // staying in the grid (the row left off balance is saved on the answer Yes).
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, acol::YearStart, row));
    ASSERT_TRUE(g->editorMode());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("30"));
    PressKey(g->editor(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return rec.lastText() == "保存完毕"; })) << rec.lastText();
    ASSERT_EQ(g->cell(acol::YearStartQty, row), "0") << "the stored figure is loaded";
    onItsCurrencyCell("after 保存");
    rec.shown.clear();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    EXPECT_EQ(rec.lastText(), "该行无外币，不能在外币列录入！");
    EXPECT_EQ(g->cell(acol::YearStartQty, row), "0");
    EXPECT_FALSE(g->editorMode());
    g->setCell(acol::Mark, row, "");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(g->col(), acol::YearStart);
    ASSERT_TRUE(g->editorMode());
    EXPECT_EQ(g->editor()->text(), QStringLiteral("30"));
    EXPECT_EQ(QApplication::focusWidget(), g->editor());
}

TEST_F(AuxWindow, APasteMarksItsRowForTheSaveOrIsNotTakenInACurrencyCellWithoutCurrency) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 4});
    chart(d);
    const int64_t usd = subject(d, 1, "美元户", 1, "", "美元");
    const int64_t cny = subject(d, 1, "人民币户");
    opening(d, {.month = 4, .kjdm = "1002", .fzdm1 = cny, .kjsx = 2, .ncSL = 2, .SL = 2});
    handOver("1002", "银行存款", 2, 4);
    TfrmJcYe3_fz w;
    ASSERT_TRUE(showActive(w));
    const int plain = rowOf(w, "人民币户");
    // The currency cell of the row without currency opens no editor to paste into: Ctrl+V there
    // writes nothing (and the key is dropped without a word).
    QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {},
                      cellCentre(w.StringGrid1, acol::YearStartQty, plain));
    ASSERT_EQ(std::make_pair(w.StringGrid1->col(), w.StringGrid1->row()),
              std::make_pair(int(acol::YearStartQty), plain));
    ASSERT_FALSE(w.StringGrid1->editorMode());
    QGuiApplication::clipboard()->setText(QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(w.StringGrid1->editorMode());
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    EXPECT_EQ(w.StringGrid1->cell(acol::YearStartQty, plain), "2");
    EXPECT_EQ(w.StringGrid1->cell(acol::Mark, plain), "");
    EXPECT_EQ(w.StringGrid1->cell(acol::YearStartQty, kAuxTotalRow), "2");
    const int dollars = rowOf(w, "美元户");
    for (int col : {acol::YearStartQty, acol::MonthStartQty})
        pasteInto(w.StringGrid1, col, dollars, QStringLiteral("1,000"));
    for (int col : {acol::YearStart, acol::MonthStart})
        pasteInto(w.StringGrid1, col, dollars, QStringLiteral("7,000"));
    EXPECT_EQ(w.StringGrid1->cell(acol::Mark, dollars), "*");
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "保存完毕");
    EXPECT_EQ(stored(d, 2024, 4), (std::vector<std::string>{
                                      "1002|" + std::to_string(cny) + "|0|0|0|0|2|2",
                                      "1002|" + std::to_string(usd) + "|7000|0|0|7000|1000|1000"}));
}

TEST_F(AuxWindow, AJanuaryStartHasTheYearStartPairOnly) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 1});
    chart(d);
    const int64_t steel = subject(d, 3, "钢材", 0, "吨");
    handOver("1403", "原材料", 4, 1);
    TfrmJcYe3_fz w;
    ASSERT_TRUE(showActive(w));
    EXPECT_EQ(shownValueColumns(w), (std::vector<int>{3, 4}));
    EXPECT_FALSE(w.StringGrid1->isColVisible(acol::Difference));
    EXPECT_FALSE(w.rdoGrpDspSLJE->isVisibleTo(&w));
    type(w, acol::YearStartQty, rowOf(w, "钢材"), "12.5");
    vcl::sendVirtualKey(w.StringGrid1->editor(), vcl::VK_RETURN);
    type(w, acol::YearStart, rowOf(w, "钢材"), "300");
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_EQ(stored(d, 2024, 1), (std::vector<std::string>{"1403|" + std::to_string(steel) +
                                                            "|300|0|0|300|12.5|12.5"}));
}

// From the entry window: F5 on the account, a row cleared and saved, and the entry window
// back on the same account.
// A subject's year-start quantity and amount typed with a January start, then 保存
// clicked: a figure beyond the bound of a stored figure, in either column, is refused naming
// the row and the column, and nothing is written; the bound's ends are stored exactly, a
// typed "-0" as 0.
TEST_F(AuxWindow, TypedFiguresBeyondTheBoundOfAStoredFigureAreRefusedNamingRowAndColumn) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 1});
    chart(d);
    const int64_t steel = subject(d, 3, "钢材", 0, "吨");
    struct Case {
        std::string label, quantity, amount;
        std::string refusedColumn, refusedText;  // empty when accepted
        double storedQuantity, storedAmount;
    };
    std::vector<Case> cases;
    for (const TypedFigure& f : TypedFigures()) {
        cases.push_back({std::string(f.label) + " as the amount", "1", f.keys,
                         f.refused ? "年初余额的总金额" : "", f.keys, 1, f.stored});
        cases.push_back({std::string(f.label) + " as the quantity", f.keys, "1",
                         f.refused ? "年初余额的数量" : "", f.keys, f.stored, 1});
    }
    cases.push_back({"-0 as the quantity", "-0", "5", "", "", 0, 5});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        d.exec("delete from yeGL");
        rec.shown.clear();
        handOver("1403", "原材料", 4, 1);
        TfrmJcYe3_fz w;
        ASSERT_TRUE(showActive(w));
        const int row = rowOf(w, "钢材");
        type(w, acol::YearStartQty, row, c.quantity);
        type(w, acol::YearStart, row, c.amount);
        QTest::mouseClick(w.btnSave, Qt::LeftButton);
        if (!c.refusedColumn.empty()) {
            EXPECT_EQ(rec.lastText(), "第 1 行的科目：钢材 吨 的" + c.refusedColumn +
                                          FigureRefusedWords(c.refusedText) +
                                          "\r\r请改正后再保存！");
            EXPECT_TRUE(stored(d, 2024, 1).empty()) << "nothing written";
            w.StringGrid1->setCell(acol::Mark, row, "");
            continue;
        }
        EXPECT_EQ(rec.lastText(), "保存完毕");
        const auto figure = [&](const char* column) {
            return d.scalar(std::string("select ") + column + " from yeGL where fzdm1 = ?", {steel})
                .asFloat();
        };
        EXPECT_EQ(figure("ncSL"), c.storedQuantity);
        EXPECT_EQ(figure("SL"), c.storedQuantity);
        EXPECT_EQ(figure("ncJE"), c.storedAmount);
        EXPECT_EQ(figure("JE"), c.storedAmount);
        EXPECT_EQ(std::signbit(figure("ncSL")), c.storedQuantity < 0) << "no negative zero";
    }
}

TEST_F(AuxWindow, ClearingARowDeletesItAndTheEntryWindowReloadsOnTheAccount) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 4});
    chart(d);
    const int64_t steel = subject(d, 3, "钢材", 0, "吨");
    const int64_t wood = subject(d, 3, "木材", 0, "方");
    opening(d, {.month = 4, .kjdm = "1403", .fzdm1 = steel, .kjsx = 4, .ncJE = 100, .JE = 100});
    opening(d, {.month = 4, .kjdm = "1403", .fzdm1 = wood, .kjsx = 4, .ncJE = 50, .JE = 50});
    TfrmJcYe3 entry;
    ASSERT_TRUE(showActive(entry));
    const int row = OpeningRowOfCode(*entry.StringGrid1, "1403");
    EXPECT_EQ(entry.StringGrid1->cell(ocol::YearStart, row), "150");
    entry.StringGrid1->setFocus();
    ASSERT_TRUE(entry.StringGrid1->setCurrent(ocol::YearStart, row));
    onModal([this](QWidget* m) {
        auto* w = dynamic_cast<TfrmJcYe3_fz*>(m);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->lblZT->text(), QStringLiteral("账套名称：甲账套"));
        EXPECT_EQ(w->lblYM->text(), QStringLiteral("△启用年月：2024年4月"));
        const int steelRow = rowOf(*w, "钢材");
        for (int c = acol::YearStartQty; c <= acol::MonthStart; ++c)
            w->StringGrid1->setEditText(c, steelRow, QString());
        w->StringGrid1->setCell(acol::Mark, steelRow, "*");
        QTest::mouseClick(w->btnSave, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), "保存完毕");
        QTest::mouseClick(w->btnClose, Qt::LeftButton);
    });
    entry.StringGrid1DblClick();
    EXPECT_EQ(stored(d, 2024, 4),
              (std::vector<std::string>{"1403|" + std::to_string(wood) + "|50|0|0|50|0|0"}));
    EXPECT_EQ(entry.StringGrid1->cell(ocol::YearStart, row), "50");
    EXPECT_EQ(entry.StringGrid1->row(), row);
    EXPECT_EQ(entry.StringGrid1->col(), ocol::Attribute);
}

// 录入辅助科目的初始余额 saved and closed leaves the entry window's cursor on the account's 属性,
// where no figure goes. The user then searches an account in 查找内容 and goes into the grid with
// Tab: the cursor comes onto the first figure column of the row found (of its own row, where the
// search shows it), the figures typed land there, and 保存 stores them; on the account with an
// attribute itself a figure typed is refused with the window's word for such a row.
TEST_F(AuxWindow, AfterTheAuxiliarySaveASearchedRowTakesTheFiguresTypedOnTab) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 1});
    chart(d);
    const std::string bankSubject = std::to_string(subject(d, 1, "工行基本户"));
    const struct {
        const char* search;
        const char* code;
        const char* figures;
        std::string saved;   // what 保存 says
        std::string stored;  // kjdm|fzdm1|ncJE|jfjeLJ|dfjeLJ|JE|ncSL|SL
    } cases[] = {
        {"1001", "1001", "500", "保存完毕", "1001|0|500|0|0|500|0|0"},
        {"短期", "2001", "80", "保存完毕", "2001|0|80|0|0|80|0|0"},
        {"银行", "1002", "5", "没有修改，不必保存！", "1002|" + bankSubject + "|300|0|0|300|0|0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        TfrmJcYe3 entry;
        ASSERT_TRUE(showActive(entry));
        vcl::TStringGrid* g = entry.StringGrid1;
        const int bank = OpeningRowOfCode(*g, "1002");
        ASSERT_GT(bank, 0);
        onModal([this](QWidget* m) {
            auto* aux = dynamic_cast<TfrmJcYe3_fz*>(m);
            ASSERT_NE(aux, nullptr);
            vcl::TStringGrid* ag = aux->StringGrid1;
            QTest::mouseClick(ag->viewport(), Qt::LeftButton, {},
                              cellCentre(ag, acol::YearStart, kFirstSubjectRow));
            ASSERT_TRUE(ag->editorMode());
            TypeThroughTheWindow(aux, QStringLiteral("300"));
            QTest::mouseClick(aux->btnSave, Qt::LeftButton);
            EXPECT_EQ(rec.lastText(), "保存完毕");
            QTest::mouseClick(aux->btnClose, Qt::LeftButton);
        });
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, ocol::YearStart, bank));
        ASSERT_EQ(g->row(), bank);
        KeyThroughTheWindow(&entry, Qt::Key_F5);
        ASSERT_EQ(AuxSaved, 1) << rec.lastText();
        ASSERT_EQ(g->row(), bank);
        ASSERT_EQ(g->col(), ocol::Attribute) << "the auxiliary save puts the cursor on 属性";

        // The window behind the closed one is the active one again, as the desktop makes it.
        ASSERT_TRUE(showActive(entry));
        QTest::mouseClick(entry.edtSearch, Qt::LeftButton);
        ASSERT_TRUE(KeyboardIn(entry.edtSearch));
        TypeThroughTheWindow(&entry, QString::fromUtf8(c.search));
        KeyThroughTheWindow(&entry, Qt::Key_Tab);
        ASSERT_TRUE(KeyboardIn(g));
        const int row = OpeningRowOfCode(*g, c.code);
        EXPECT_EQ(g->row(), row);
        EXPECT_EQ(g->col(), ocol::YearStart);
        rec.shown.clear();
        TypeThroughTheWindow(&entry, QString::fromLatin1(c.figures));
        if (row == bank) {
            EXPECT_EQ(rec.lastText(),
                      "本行科目：1002 银行存款\r\r" + std::string(kAttributeRowUseF5));
        } else {
            EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
            EXPECT_EQ(g->cell(ocol::YearStart, row), c.figures);
        }
        QTest::mouseClick(entry.btnSave, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), c.saved);
        std::string storedRow;
        for (const std::string& r : stored(d, 2024, 1))
            if (r.rfind(std::string(c.code) + "|", 0) == 0) storedRow = r;
        EXPECT_EQ(storedRow, c.stored);
    }
}

}  // namespace
