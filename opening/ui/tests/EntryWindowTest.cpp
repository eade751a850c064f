// The opening-balance entry TfrmJcYe3 driven through its component names as an operator
// does: typing and pasting amounts, the totals and the hint, 全面检测, 保存 with its
// question, its transaction and the January rule, the keys of the grid, the calculator,
// the warning about duplicated rows and closing with unsaved rows.
#include <sqlite3.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <cmath>

#include "OpeningWindowFixture.h"
#include "opening/ui/EntryKit.h"
#include "opening/ui/MyJcYE_FrmXLS.h"
#include "opening/ui/MyJcYe3.h"
#include "opening/ui/MyJcYe3_fz.h"
#include "opening/ui/MyScNcYe2.h"
#include "opening/ui/MyXlsToGrd2YE.h"
#include "shell/ui/MyCalc.h"
#include "testsupport/TypedFigures.h"
#include "testsupport/ui/DropDownChoice.h"
#include "testsupport/ui/LayoutCheck.h"

namespace {

class EntryWindow : public OpeningWindowTest {
protected:
    static int rowOf(TfrmJcYe3& w, const std::string& code) {
        return OpeningRowOfCode(*w.StringGrid1, code);
    }
    // Puts the cursor on a cell as a click does (the grid has the focus, the editor opens).
    static void at(TfrmJcYe3& w, int col, int row) {
        w.StringGrid1->setFocus();
        ASSERT_TRUE(w.StringGrid1->setCurrent(col, row));
    }
    // Types the values of a row from column 6 on, Enter after each as the operator does.
    static void typeRow(TfrmJcYe3& w, const std::string& code,
                        const std::vector<std::string>& values) {
        at(w, ocol::YearStart, rowOf(w, code));
        for (const std::string& v : values) {
            vcl::typeText(w.StringGrid1, QString::fromStdString(v));
            keyInto(w.StringGrid1, vcl::VK_RETURN);
        }
    }
    // Pastes a text into a cell (the editor's change, as a paste makes it).
    static void paste(TfrmJcYe3& w, int col, const std::string& code, const std::string& text) {
        const int row = rowOf(w, code);
        w.StringGrid1->setEditText(col, row, QString::fromStdString(text));
        w.StringGrid1->setCell(ocol::Mark, row, "*");
    }
    static std::string cell(TfrmJcYe3& w, int col, const std::string& code) {
        return w.StringGrid1->cell(col, rowOf(w, code));
    }
    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Raises a database error for every store of Code into yeGL.
    static void failStoresOf(const db::Database& d, const std::string& code) {
        db::Database::close(d.path());
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(d.path().c_str(), &raw), SQLITE_OK);
        const std::string sql = "create trigger f before insert on yeGL when new.kjdm = '" + code +
                                "' begin select raise(abort, '磁盘已满'); end;";
        ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
};

TEST_F(EntryWindow, TypingShowsEachRowsDifferenceTheSidesTotalsAndTheHint) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    ASSERT_TRUE(w.Usable()) << "the only set is chosen at once";
    EXPECT_EQ(w.lblYM->text(), QStringLiteral("△启用年月：2024年3月"));
    typeRow(w, "1001", {"100", "30", "10", "120"});
    EXPECT_EQ(cell(w, ocol::Debits, "1001"), "30");
    EXPECT_EQ(cell(w, ocol::MonthStart, "1001"), "120");
    EXPECT_EQ(cell(w, ocol::Difference, "1001"), "");
    EXPECT_EQ(cell(w, ocol::Mark, "1001"), "*");
    EXPECT_EQ(w.StringGrid1->row(), rowOf(w, "1001") + 1)
        << "Enter in column 9 goes on to the next row";
    EXPECT_EQ(w.StringGrid1->col(), ocol::YearStart);
    typeRow(w, "3001", {"100", "30", "10", "80"});
    EXPECT_EQ(cell(w, ocol::Difference, "3001"), "");

    at(w, ocol::MonthStart, rowOf(w, "1001"));
    vcl::typeText(w.StringGrid1, QStringLiteral("100"));
    EXPECT_EQ(cell(w, ocol::Difference, "1001"), "20");
    EXPECT_EQ(w.CellBackground(ocol::Difference, rowOf(w, "1001")), QColor(Qt::red));
    EXPECT_EQ(w.CellBackground(ocol::Difference, rowOf(w, "3001")), ButtonFaceColour());

    // The sides' totals: credit 500 against debit 500, then 400.
    for (const char* code : {"1001", "3001"})
        for (int col : {ocol::Debits, ocol::Credits}) paste(w, col, code, "0");
    paste(w, ocol::YearStart, "3001", "500");
    paste(w, ocol::MonthStart, "3001", "500");
    paste(w, ocol::YearStart, "1001", "500");
    paste(w, ocol::MonthStart, "1001", "500");
    EXPECT_EQ(w.StringGrid1->cell(ocol::YearStart, kSetDifferenceRow), "");
    EXPECT_EQ(w.StringGrid1->cell(ocol::Difference, kSetDifferenceRow), "");
    EXPECT_TRUE(w.StringGrid1->toolTip().isEmpty());
    paste(w, ocol::YearStart, "1001", "400");
    EXPECT_EQ(w.StringGrid1->cell(ocol::YearStart, kDebitTotalRow), "400");
    EXPECT_EQ(w.StringGrid1->cell(ocol::YearStart, kCreditTotalRow), "500");
    EXPECT_EQ(w.StringGrid1->cell(ocol::YearStart, kSetDifferenceRow), "-100");
    EXPECT_EQ(w.StringGrid1->cell(ocol::Difference, kSetDifferenceRow), "不平");
    EXPECT_EQ(w.StringGrid1->toolTip(),
              QStringLiteral("目前不平，请点击下方 [全面检测] 查看原因！"));
    EXPECT_EQ(w.CellText(ocol::YearStart, kCreditTotalRow), QStringLiteral("500.00"));
    w.StringGrid1->setCell(ocol::Mark, rowOf(w, "1001"), "");
    w.StringGrid1->setCell(ocol::Mark, rowOf(w, "3001"), "");
}

TEST_F(EntryWindow, PastedAmountsAreTidiedAtEveryStartMonth) {
    chart(addSet({.mc = "三月账套", .beginMonth = 3}));
    chart(addSet({.mc = "一月账套", .beginMonth = 1}));
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    for (int index : {0, 1}) {
        w.cmbZT->setCurrentIndex(index);
        w.cmbZTSelect();
        paste(w, ocol::YearStart, "1001", "1,234.56");
        paste(w, ocol::MonthStart, "1001", "100\r\n");
        EXPECT_EQ(cell(w, ocol::YearStart, "1001"), "1234.56") << index;
        EXPECT_EQ(cell(w, ocol::MonthStart, "1001"), "100") << index;
        EXPECT_EQ(w.StringGrid1->cell(ocol::YearStart, kDebitTotalRow), "1234.56") << index;
        w.StringGrid1->setCell(ocol::Mark, rowOf(w, "1001"), "");
    }
}

TEST_F(EntryWindow, APasteMarksItsRowForTheSaveOrIsRefusedWhereTypingIs) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    opening(d, {.kjdm = "1403", .fzdm1 = 1, .kjsx = 4, .ncJE = 50, .JE = 50});
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    struct Case {
        const char* code;
        const char* message;
        const char* kept;
    };
    for (const Case& c :
         {Case{"1403",
               "本行科目：1403 原材料\r\r有属性，不能直接录入，请按 F5 或 "
               "双击，然后在弹出的窗口里录入！",
               "50"},
          Case{"1122",
               "本行科目：1122 应收账款\r\r不是末级科目，不能录入，系统将自动汇总（但不会显示）"
               "！\r\r只能录入到最后一级科目去！",
               ""}}) {
        pasteInto(w.StringGrid1, ocol::YearStart, rowOf(w, c.code), QStringLiteral("1,000"));
        EXPECT_EQ(rec.lastText(), c.message) << c.code;
        EXPECT_EQ(cell(w, ocol::YearStart, c.code), c.kept) << c.code;
        EXPECT_EQ(cell(w, ocol::Mark, c.code), "") << c.code;
        EXPECT_EQ(w.StringGrid1->cell(ocol::YearStart, kDebitTotalRow), "50") << c.code;
    }
    pasteInto(w.StringGrid1, ocol::YearStart, rowOf(w, "1001"), QStringLiteral("1,234.56"));
    pasteInto(w.StringGrid1, ocol::MonthStart, rowOf(w, "1001"), QStringLiteral("1234.56\n"));
    EXPECT_EQ(cell(w, ocol::Mark, "1001"), "*");
    click(w.btnSave);
    EXPECT_EQ(rec.lastText(), "保存完毕");
    EXPECT_EQ(stored(d, 2024, 3),
              (std::vector<std::string>{"1403|1|50|0|0|50|0|0", "1001|0|1234.56|0|0|1234.56|0|0"}));
}

TEST_F(EntryWindow, TheFullCheckAnswersWithTheFirstFaultOrThatAllIsRight) {
    chart(addSet({.mc = "甲账套", .beginMonth = 3}));
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    click(w.btnCheck);
    ASSERT_EQ(rec.shown.size(), 2u);
    EXPECT_EQ(rec.shown[0].text, "余额表为空！\r\r注：\r如果所有科目均无余额，则可以都不输入。");
    EXPECT_EQ(rec.shown[1].text, "数据正确！");
    typeRow(w, "1001", {"100", "30", "10", "100"});
    click(w.btnCheck);
    EXPECT_EQ(rec.lastText().rfind("第 1 行的科目：1001 库存现金 不平！", 0), 0u) << rec.lastText();
    paste(w, ocol::MonthStart, "1001", "120");
    paste(w, ocol::YearStart, "3001", "90");
    paste(w, ocol::MonthStart, "3001", "90");
    click(w.btnCheck);
    EXPECT_EQ(rec.lastText().rfind("所有科目的年初借方余额必须等于贷方余额！请见前两行！", 0), 0u)
        << rec.lastText();
    paste(w, ocol::YearStart, "3001", "100");
    paste(w, ocol::MonthStart, "3001", "120");
    paste(w, ocol::Credits, "3001", "20");
    rec.shown.clear();
    click(w.btnCheck);
    EXPECT_EQ(rec.lastText(), "数据正确！");
    EXPECT_EQ(rec.shown.size(), 1u);
    for (const char* code : {"1001", "3001"})
        w.StringGrid1->setCell(ocol::Mark, rowOf(w, code), "");
}

TEST_F(EntryWindow, SavingAsksOnceDeletesZerosKeepsQuantitiesAndReloads) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    opening(d, {.kjdm = "2001", .ncJE = 9, .JE = 9, .ncSL = 4, .SL = 4});
    opening(d, {.kjdm = "1001", .ncJE = 5, .JE = 5});
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    EXPECT_EQ(cell(w, ocol::YearStart, "2001"), "9");
    click(w.btnSave);
    EXPECT_EQ(rec.lastText(), "没有修改，不必保存！");
    typeRow(w, "2001", {"50", "0", "0", "40"});
    typeRow(w, "3001", {"100", "30", "10", "10"});
    typeRow(w, "1001", {"0", "0", "0", "0"});
    rec.shown.clear();
    click(w.btnSave);
    ASSERT_EQ(rec.shown.size(), 2u);
    EXPECT_EQ(rec.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(rec.shown[0].text.rfind("第 6 行的科目：2001 短期借款 不平！　必须满足以下等式：", 0),
              0u)
        << rec.shown[0].text;
    EXPECT_EQ(rec.shown[1].text, "保存完毕");
    EXPECT_EQ(stored(d, 2024, 3),
              (std::vector<std::string>{"2001|0|50|0|0|40|4|4", "3001|0|100|30|10|10|0|0"}));
    EXPECT_FALSE(AnyOpeningRowMarked(*w.StringGrid1)) << "reloaded, nothing marked";
    EXPECT_EQ(cell(w, ocol::Difference, "2001"), "10");
    EXPECT_EQ(cell(w, ocol::YearStart, "1001"), "");
}

TEST_F(EntryWindow, AFailureMidwayLeavesTheRowsAndTheMarksAsTheyWere) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    opening(d, {.kjdm = "1001", .ncJE = 5, .JE = 5});
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    typeRow(w, "1001", {"100", "0", "0", "100"});
    typeRow(w, "3001", {"100", "0", "0", "100"});
    failStoresOf(d, "3001");
    click(w.btnSave);
    EXPECT_NE(rec.lastText().find("●错误信息："), std::string::npos) << rec.lastText();
    EXPECT_FALSE(saw("保存完毕"));
    EXPECT_EQ(stored(d, 2024, 3), (std::vector<std::string>{"1001|0|5|0|0|5|0|0"}));
    EXPECT_EQ(cell(w, ocol::Mark, "1001"), "*");
    EXPECT_EQ(cell(w, ocol::YearStart, "1001"), "100");
    for (const char* code : {"1001", "3001"})
        w.StringGrid1->setCell(ocol::Mark, rowOf(w, code), "");
}

TEST_F(EntryWindow, AJanuaryStartShowsTheYearStartOnlyAndStoresItAsTheMonthStart) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 1});
    chart(d);
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    for (int col : {ocol::Debits, ocol::Credits, ocol::MonthStart})
        EXPECT_FALSE(w.StringGrid1->isColVisible(col)) << col;
    EXPECT_EQ(w.StringGrid1->cell(ocol::Name, kSetDifferenceRow), "年初借贷差");
    typeRow(w, "1001", {"300"});
    EXPECT_EQ(w.StringGrid1->row(), rowOf(w, "1001") + 1);
    EXPECT_EQ(w.StringGrid1->col(), ocol::YearStart);
    typeRow(w, "3001", {"200"});
    EXPECT_EQ(cell(w, ocol::Difference, "1001"), "");
    EXPECT_EQ(w.StringGrid1->cell(ocol::Difference, kSetDifferenceRow), "不平");
    click(w.btnSave);
    EXPECT_EQ(rec.lastText(), "保存完毕");
    EXPECT_EQ(stored(d, 2024, 1),
              (std::vector<std::string>{"1001|0|300|0|0|300|0|0", "3001|0|200|0|0|200|0|0"}));
}

// The month-start column follows each typed year start and movement at every start month,
// so the totals and the difference row say before 保存 what the full check and the save
// find. Figures worked out by hand: with a March start 4001 (credit side) 500000 − 20000 +
// 50000 = 530000, 1001 300000 + 80000 − 30000 = 350000, 1002 200000 + 10000 − 30000 =
// 180000, the debit side 530000 in all.
TEST_F(EntryWindow, TheMonthStartFollowsTheTypedYearStartAndMovements) {
    using Texts = std::vector<std::string>;
    struct Typed {
        std::string code;
        Texts cells;  // from the year start on, Enter after each
        std::string monthStart;
    };
    struct Case {
        int beginMonth;
        std::vector<Typed> rows;
        std::string debitTotal, creditTotal;
        Texts stored;
    } const cases[] = {
        {1,
         {{"4001", {"500000"}, "500000"},
          {"1001", {"300000"}, "300000"},
          {"1002", {"200000"}, "200000"}},
         "500000",
         "500000",
         {"1001|0|300000|0|0|300000|0|0", "1002|0|200000|0|0|200000|0|0",
          "4001|0|500000|0|0|500000|0|0"}},
        {3,
         {{"4001", {"500000", "20000", "50000"}, "530000"},
          {"1001", {"300000", "80000", "30000"}, "350000"},
          {"1002", {"200000", "10000", "30000"}, "180000"}},
         "530000",
         "530000",
         {"1001|0|300000|80000|30000|350000|0|0", "1002|0|200000|10000|30000|180000|0|0",
          "4001|0|500000|20000|50000|530000|0|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beginMonth);
        const std::string name = std::to_string(c.beginMonth) + "月账套";
        db::Database d = addSet({.mc = name, .beginMonth = c.beginMonth});
        account(d, "1001", "库存现金");
        account(d, "1002", "银行存款");
        account(d, "4001", "实收资本", 1);
        TfrmJcYe3 w;
        ASSERT_TRUE(showActive(w));
        w.cmbZT->setCurrentIndex(
            w.cmbZT->findText(QString::fromStdString(name), Qt::MatchContains));
        w.cmbZTSelect();
        ASSERT_EQ(w.Set.beginMonth, c.beginMonth);
        const Typed& first = c.rows.front();
        typeRow(w, first.code, first.cells);
        EXPECT_EQ(cell(w, ocol::MonthStart, first.code), first.monthStart);
        EXPECT_EQ(w.StringGrid1->cell(ocol::MonthStart, kCreditTotalRow), first.monthStart)
            << "the credit side's total adds the new row before the save";
        EXPECT_EQ(w.StringGrid1->cell(ocol::MonthStart, kDebitTotalRow), "0");
        EXPECT_EQ(w.StringGrid1->cell(ocol::MonthStart, kSetDifferenceRow), "-" + first.monthStart);
        for (size_t i = 1; i < c.rows.size(); ++i) {
            typeRow(w, c.rows[i].code, c.rows[i].cells);
            EXPECT_EQ(cell(w, ocol::MonthStart, c.rows[i].code), c.rows[i].monthStart);
        }
        EXPECT_EQ(w.StringGrid1->cell(ocol::MonthStart, kDebitTotalRow), c.debitTotal);
        EXPECT_EQ(w.StringGrid1->cell(ocol::MonthStart, kCreditTotalRow), c.creditTotal);
        EXPECT_EQ(w.StringGrid1->cell(ocol::MonthStart, kSetDifferenceRow), "");
        EXPECT_EQ(w.StringGrid1->cell(ocol::Difference, kSetDifferenceRow), "");
        rec.shown.clear();
        click(w.btnCheck);
        click(w.btnSave);
        EXPECT_EQ(rec.shown.size(), 2u) << rec.lastText();
        EXPECT_TRUE(saw(kDataCorrect));
        EXPECT_EQ(rec.lastText(), kSavedMessage);
        EXPECT_EQ(stored(d, 2024, c.beginMonth), c.stored);
        // Reloaded from what was stored, the totals read as they did while typing.
        EXPECT_EQ(w.StringGrid1->cell(ocol::MonthStart, kDebitTotalRow), c.debitTotal);
        EXPECT_EQ(w.StringGrid1->cell(ocol::MonthStart, kCreditTotalRow), c.creditTotal);
    }
}

TEST_F(EntryWindow, KeysOfTheGridKeepToTheirRows) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    opening(d, {.kjdm = "1002", .fzdm1 = 99, .kjsx = 2, .ncJE = 70, .JE = 70});
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    // Delete on a non-leaf row: its message, and the key becomes Enter.
    at(w, ocol::YearStart, rowOf(w, "1122"));
    int key = vcl::VK_DELETE;
    w.StringGrid1KeyDown(key, 0);
    EXPECT_EQ(key, vcl::VK_RETURN);
    EXPECT_EQ(
        rec.lastText(),
        "本行科目：1122 应收账款\r\r不是末级的科目，不能更改！系统将自动汇总（但不会显示）！");
    // On a row with an attribute, typed Delete and digits change nothing.
    at(w, ocol::YearStart, rowOf(w, "1002"));
    keyInto(w.StringGrid1, vcl::VK_DELETE);
    vcl::typeText(w.StringGrid1, QStringLiteral("5"));
    EXPECT_EQ(cell(w, ocol::YearStart, "1002"), "70");
    EXPECT_EQ(rec.lastText(),
              "本行科目：1002 银行存款\r\r有属性，不能直接录入，请按 F5 或 "
              "双击，然后在弹出的窗口里录入！");
    EXPECT_EQ(cell(w, ocol::Mark, "1002"), "");
    // Letters are dropped.
    at(w, ocol::YearStart, rowOf(w, "1001"));
    vcl::typeText(w.StringGrid1, QStringLiteral("1a2"));
    EXPECT_EQ(cell(w, ocol::YearStart, "1001"), "12");
    // F5 on a row without attribute explains; after an unsaved edit it refuses.
    keyInto(w.StringGrid1, vcl::VK_F5);
    EXPECT_EQ(rec.lastText().rfind("本行科目：1001 库存现金\r\r没有属性，可以直接录入。", 0), 0u);
    at(w, ocol::YearStart, rowOf(w, "1002"));
    keyInto(w.StringGrid1, vcl::VK_F5);
    EXPECT_EQ(
        rec.lastText(),
        "你已经录入了一些数据，请先保存，\r\r否则下面将调出的子窗口会冲掉目前已经录入的数据！");
    EXPECT_EQ(frmJcYe3_fz, nullptr);
    // The import asks nothing of marked rows: it opens, and a cancelled import keeps them.
    onModal([](QWidget* m) { m->close(); });
    rec.shown.clear();
    click(w.btnFrmXLS);
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    EXPECT_EQ(cell(w, ocol::Mark, "1001"), "*");
    w.StringGrid1->setCell(ocol::Mark, rowOf(w, "1001"), "");
    // F5 on an attribute whose category has no subject warns and opens the window anyway.
    bool opened = false;
    onModal([&](QWidget* m) {
        opened = m == frmJcYe3_fz;
        m->close();
    });
    keyInto(w.StringGrid1, vcl::VK_F5);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(saw(kNoAuxSubjectYet));
    EXPECT_EQ(AuxAccountCode, "1002");
    EXPECT_EQ(AuxAttr, 2);
    EXPECT_EQ(AuxDirection, "借");
}

// The grid reaches the window's handlers by their names alone: a click on a cell outside the
// amount columns is vetoed by StringGrid1SelectCell, and F5 reaches StringGrid1KeyDown.
TEST_F(EntryWindow, TheGridsVetoAndKeysReachTheWindowByName) {
    chart(addSet({.mc = "甲账套", .beginMonth = 3}));
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    ASSERT_TRUE(w.Usable());
    w.StringGrid1->setFocus();
    const int cash = rowOf(w, "1001"), receivables = rowOf(w, "1122");
    struct Case {
        int col, row;
        bool taken;
    };
    for (const Case& c : {Case{ocol::MonthStart, cash, true}, Case{ocol::Name, cash, false},
                          Case{ocol::Code, receivables, false}, Case{ocol::Side, cash, false},
                          Case{ocol::YearStart, receivables, true}}) {
        const int beforeCol = w.StringGrid1->col(), beforeRow = w.StringGrid1->row();
        QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {},
                          w.StringGrid1->cellRect(c.col, c.row).center());
        const bool moved = w.StringGrid1->col() == c.col && w.StringGrid1->row() == c.row;
        EXPECT_EQ(moved, c.taken) << c.col << "," << c.row;
        if (!c.taken) {
            EXPECT_EQ(w.StringGrid1->col(), beforeCol) << c.col << "," << c.row;
            EXPECT_EQ(w.StringGrid1->row(), beforeRow) << c.col << "," << c.row;
        }
    }
    // The cursor stands on the non-leaf 1122: F5 explains instead of opening a window.
    keyInto(w.StringGrid1, vcl::VK_F5);
    EXPECT_EQ(rec.lastText().rfind("本行科目：1122 应收账款", 0), 0u) << rec.lastText();
    EXPECT_EQ(frmJcYe3_fz, nullptr);
}

// A handler named after a control but taking what its event does not hand over would never
// run: the entry windows have none.
TEST_F(EntryWindow, EveryHandlerNamedAfterAControlFitsItsEvent) {
    addSet({.mc = "甲账套"});
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> windows = {
        {"TfrmJcYe3", [] { return new TfrmJcYe3; }},
        {"TfrmJcYe3_fz", [] { return new TfrmJcYe3_fz; }},
        {"TfrmScNcYe2", [] { return new TfrmScNcYe2; }},
    };
    for (const auto& [name, make] : windows) {
        std::unique_ptr<QWidget> w(make());
        EXPECT_EQ(vcl::handlerSignatureErrors(w.get()).join(QStringLiteral("; ")).toStdString(), "")
            << name;
    }
}

TEST_F(EntryWindow, TheCalculatorsTotalGoesIntoTheCellAndMarksTheRow) {
    chart(addSet({.mc = "甲账套", .beginMonth = 3}));
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    at(w, ocol::Debits, rowOf(w, "1001"));
    onModal([](QWidget* m) {
        ASSERT_EQ(m, frmCalc);
        EXPECT_EQ(CalcMode, CalcMode::CallerTakesResult);
        EXPECT_TRUE(frmCalc->btnSend->isVisibleTo(frmCalc));
        frmCalc->StringGrid1->setEditText(1, 1, QStringLiteral("12+30"));
        QTest::mouseClick(frmCalc->btnSend, Qt::LeftButton);
    });
    vcl::typeText(w.StringGrid1, QStringLiteral("="));
    EXPECT_EQ(cell(w, ocol::Debits, "1001"), "42");
    EXPECT_EQ(cell(w, ocol::Mark, "1001"), "*");
    EXPECT_EQ(cell(w, ocol::MonthStart, "1001"), "42") << "the edit is taken as typed";
    w.StringGrid1->setCell(ocol::Mark, rowOf(w, "1001"), "");
}

TEST_F(EntryWindow, TwoAttributeFreeRowsOfOneAccountWarnAtEveryChoiceOfTheSet) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    opening(d, {.kjdm = "2001", .ncJE = 1, .JE = 1});
    opening(d, {.kjdm = "2001", .ncJE = 2, .JE = 2});
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    w.cmbZTSelect();
    int warnings = 0;
    for (const auto& s : rec.shown)
        warnings += s.text.find("代码为 [2001] 的会计科目") != std::string::npos;
    EXPECT_EQ(warnings, 2);
    typeRow(w, "2001", {"8", "0", "0", "8"});
    click(w.btnSave);
    EXPECT_EQ(stored(d, 2024, 3),
              (std::vector<std::string>{"2001|0|8|0|0|8|0|0", "2001|0|2|0|0|2|0|0"}));
}

TEST_F(EntryWindow, ClosingWithUnsavedRowsAsksFirst) {
    chart(addSet({.mc = "甲账套", .beginMonth = 3}));
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    typeRow(w, "1001", {"5"});
    rec.answers = {MsgAnswer::Yes};
    click(w.btnClose);
    EXPECT_EQ(rec.lastText(), "你已经录入了数据，是否先保存？");
    EXPECT_TRUE(w.isVisible()) << "Yes keeps the window open to save";
    rec.answers = {MsgAnswer::No};
    click(w.btnClose);
    EXPECT_FALSE(w.isVisible());
}

// After their refusals the buttons open the workbook import, its format and the sheet-area
// picker by class name (this test registers none of them, so the registry's stand-in opens),
// with the hand-over values set, also while typed rows are unsaved. The buttons carry the
// captions of the window's design.
TEST_F(EntryWindow, TheImportButtonsRefuseThenOpenTheImportsByClassName) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    const std::pair<QPushButton*, const char*> captions[] = {{w.btnFrmGS, "查看导入格式"},
                                                             {w.btnFrmXLS, "从Excel导入"},
                                                             {w.btnFetchFrmXLS, "取 Excel 局部数"},
                                                             {w.btnToXLS, "导出到Excel"},
                                                             {w.btnDisp, "查看汇总表"},
                                                             {w.btnB_S, "查看负债表"},
                                                             {w.btnCheck, "全面检测"},
                                                             {w.btnSave, "保存&S"},
                                                             {w.btnClose, "退出&Z"}};
    for (const auto& [button, caption] : captions)
        EXPECT_EQ(button->text(), QString::fromUtf8(caption)) << caption;
    click(w.btnFrmXLS);
    EXPECT_EQ(rec.lastText(), "没有任何会计科目！无法导入！");
    click(w.btnFetchFrmXLS);
    EXPECT_EQ(rec.lastText(), "没有任何会计科目！无法操作！");
    chart(d);
    w.cmbZTSelect();
    typeRow(w, "1001", {"5"});
    const std::pair<QPushButton*, const char*> buttons[] = {{w.btnFrmGS, "WriteImportTemplates"},
                                                            {w.btnFrmXLS, "TfrmJcYE_FrmXLS"},
                                                            {w.btnFetchFrmXLS, "TfrmXlsToGrd2YE"}};
    for (const auto& [button, name] : buttons) {
        QString shown;
        onModal([&](QWidget* m) {
            if (auto* l = m->findChild<QLabel*>(QStringLiteral("lblNotYet"))) shown = l->text();
            EXPECT_EQ(m->objectName(), QString::fromLatin1(name));
            m->close();
        });
        rec.shown.clear();
        click(button);
        EXPECT_EQ(shown, QStringLiteral("此功能尚未提供")) << name;
        EXPECT_TRUE(rec.shown.empty()) << name << ": " << rec.lastText();
        EXPECT_EQ(cell(w, ocol::Mark, "1001"), "*") << name;
    }
    EXPECT_EQ(JcYeXlsDbName, dbName);
    EXPECT_EQ(JcYeXlsBeginMonth, 3);
    EXPECT_EQ(JcYeXlsCodeRule, "4222");
    EXPECT_EQ(XlsYeCaller, 1);
    EXPECT_FALSE(XlsYeJanuary);
    w.StringGrid1->setCell(ocol::Mark, rowOf(w, "1001"), "");
}

// Once the workbook import is there, its dialog is told the set it imports into through its
// request, not through its labels.
TEST_F(EntryWindow, TheImportDialogTakesItsSetThroughItsRequest) {
    struct ImportDialog : QDialog, OpeningImportWindow {
        using QDialog::QDialog;
        void SetImportTarget(const OpeningImportTarget& t) override { target = t; }
        OpeningImportTarget target;
    };
    ImportDialog* made = nullptr;
    vcl::registerWindowClass(QStringLiteral("TfrmJcYE_FrmXLS"), [&made](QWidget* owner) {
        made = new ImportDialog(owner);
        return made;
    });
    chart(addSet({.mc = "甲账套", .beginMonth = 3}));
    sys().exec("update ztGL set jzMonth = 5");
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    OpeningImportTarget seen;
    onModal([&](QWidget* m) {
        if (m == made) seen = made->target;
        m->close();
    });
    click(w.btnFrmXLS);
    // Later tests of this program get the stand-in again.
    vcl::registerWindowClass(QStringLiteral("TfrmJcYE_FrmXLS"), [](QWidget*) { return nullptr; });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(seen.setName, "甲账套");
    EXPECT_EQ(seen.beginYear, 2024);
    EXPECT_EQ(seen.beginMonth, 3);
    EXPECT_EQ(seen.jzYear, 2024);
    EXPECT_EQ(seen.jzMonth, 5);
    EXPECT_EQ(JcYeXlsDbName, dbName);
}

// With no set chosen, each button, a key of the grid's own and Enter in the search ask for a set; a
// Shift pressed and let go alone in the grid (as a user switches the input method) is no action,
// and asks nothing.
TEST_F(EntryWindow, WithoutAUsableSetEveryActionAsksForOne) {
    addSet({.mc = "甲账套"});
    addSet({.mc = "乙账套"});
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    EXPECT_FALSE(w.Usable()) << "two sets, none the default";
    for (QPushButton* b : {w.btnCheck, w.btnSave, w.btnDisp, w.btnFrmGS, w.btnFrmXLS,
                           w.btnFetchFrmXLS, w.btnToXLS}) {
        rec.shown.clear();
        click(b);
        EXPECT_EQ(rec.lastText(), "请先选择一个账套！") << b->objectName().toStdString();
    }
    w.StringGrid1->setFocus();
    keyInto(w.StringGrid1, vcl::VK_F5);
    EXPECT_EQ(rec.lastText(), "请先选择一个账套！");
    rec.shown.clear();
    KeyThroughTheWindow(&w, Qt::Key_Shift);
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    w.edtSearch->setFocus();
    w.edtSearch->insert(QStringLiteral("现金"));
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    KeyThroughTheWindow(&w, Qt::Key_Return);
    EXPECT_EQ(rec.lastText(), "请先选择一个有效账套！");
}

// With several sets and none chosen, a word typed into 查找内容 at a typist's pace stays there
// whole: users met a message at the first key and the keys behind it lost in its box. The search
// asks for a set where the user asks for the search, with Enter, once; the word stays.
TEST_F(EntryWindow, KeysTypedIntoTheSearchWithNoSetChosenAreNotLostBehindAMessage) {
    addSet({.mc = "甲账套"});
    addSet({.mc = "乙账套"});
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    ASSERT_FALSE(w.Usable());
    RealBoxes boxes;
    QTest::mouseClick(w.edtSearch, Qt::LeftButton);
    ASSERT_TRUE(KeyboardIn(w.edtSearch));
    QueueTextThroughTheWindow(&w, QStringLiteral("xianjin"));
    QTest::qWait(500);
    EXPECT_TRUE(boxes.texts.empty()) << testing::PrintToString(boxes.texts);
    EXPECT_EQ(w.edtSearch->text(), QStringLiteral("xianjin"));
    KeyThroughTheWindow(&w, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 5000));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"请先选择一个有效账套！"});
    EXPECT_EQ(w.edtSearch->text(), QStringLiteral("xianjin"));
}

}  // namespace

// Year-start and start-month balances typed into an account's row, Enter after each, then
// 保存 clicked: a figure beyond the bound of a stored figure is refused naming the row and
// the column, and nothing is written; the bound's ends are stored to the cent, a typed
// "-0" as 0.
TEST_F(EntryWindow, TypedBalancesBeyondTheBoundOfAStoredFigureAreRefusedNamingRowAndColumn) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    struct Case {
        std::string label;
        std::vector<std::string> keys;  // 年初余额, 月初借方累计, 月初贷方累计, 月初余额
        std::string refusedColumn;  // empty when accepted
        double yearStart, debits;   // stored when accepted
    };
    std::vector<Case> cases;
    for (const TypedFigure& f : TypedFigures())
        cases.push_back(
            {f.label, {f.keys, "0", "0", f.keys}, f.refused ? "年初余额" : "", f.stored, 0});
    cases.push_back({"beyond the bound in the debits",
                     {"100", "1000000000000000", "0", "100"},
                     "月初借方累计",
                     0,
                     0});
    cases.push_back({"-0", {"100", "-0", "0", "100"}, "", 100, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        d.exec("delete from yeGL");
        rec.shown.clear();
        TfrmJcYe3 w;
        ASSERT_TRUE(showActive(w));
        typeRow(w, "1001", c.keys);
        click(w.btnSave);
        const auto rows = stored(d, 2024, 3);
        if (!c.refusedColumn.empty()) {
            const size_t col = c.refusedColumn == "年初余额" ? 0 : 1;
            EXPECT_EQ(rec.lastText(), "第 1 行的科目：1001 库存现金 的" + c.refusedColumn +
                                          FigureRefusedWords(c.keys[col]) + "\r\r请改正后再保存！");
            EXPECT_TRUE(rows.empty()) << "nothing written";
            EXPECT_EQ(cell(w, ocol::Mark, "1001"), "*");
            w.StringGrid1->setCell(ocol::Mark, rowOf(w, "1001"), "");
            continue;
        }
        EXPECT_EQ(rec.lastText(), "保存完毕");
        ASSERT_EQ(rows.size(), 1u);
        const auto figure = [&](const char* column) {
            return d.scalar(std::string("select ") + column + " from yeGL where kjdm = '1001'")
                .asFloat();
        };
        EXPECT_EQ(figure("ncJE"), c.yearStart);
        EXPECT_EQ(figure("JE"), c.yearStart);
        EXPECT_EQ(figure("jfjeLJ"), c.debits);
        EXPECT_FALSE(std::signbit(figure("jfjeLJ"))) << "no negative zero";
    }
}

// The total rows' names "余额方向为借方的科目合计" and "余额方向为贷方的科目合计" (and the
// difference row's) show whole in the 名称 column, in the window's font, for a set started in
// January (its wide columns) and one started later (its narrow ones): what the grid draws there
// lies inside the cell.
TEST_F(EntryWindow, TheTotalRowsNamesShowWholeInTheNameColumn) {
    for (int beginMonth : {1, 3}) {
        SCOPED_TRACE(beginMonth);
        db::Database d =
            addSet({.mc = "账套" + std::to_string(beginMonth), .beginMonth = beginMonth});
        chart(d);
        TfrmJcYe3 w;
        ASSERT_TRUE(showActive(w));
        const QString name = QString::fromStdString("账套" + std::to_string(beginMonth));
        ASSERT_NO_FATAL_FAILURE(ChooseFromDropDown(w.cmbZT, w.cmbZT->findText(name)));
        ASSERT_EQ(w.StringGrid1->isColVisible(ocol::MonthStart), beginMonth != 1);
        std::vector<QString> seen;
        for (const GridTextDrawn& t : TextsDrawnInGrid(w.StringGrid1)) {
            if (t.col != ocol::Name || t.row < kDebitTotalRow || t.row > kSetDifferenceRow)
                continue;
            seen.push_back(t.text);
            const QRect cell = w.StringGrid1->cellRect(t.col, t.row);
            EXPECT_GE(t.ink.left(), cell.left()) << t.text.toStdString();
            EXPECT_LE(t.ink.right(), cell.right() + 1)
                << t.text.toStdString() << " needs " << t.ink.width() << " px of " << cell.width();
        }
        EXPECT_EQ(seen.size(), 3u);
    }
}
