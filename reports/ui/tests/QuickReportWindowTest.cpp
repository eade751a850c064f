// The quick-report window driven through its controls as a new user would: creating,
// designing, generating, renaming, deleting and adding workbooks on the shelf.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "ReportWindowFixture.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/UpDown.h"
#include "platform/workbook/Convert.h"
#include "reports/ui/MyQtBB.h"
#include "reports/ui/ReportWindowKit.h"
#include "reports/ui/ReportWindows.h"
#include "testsupport/TemplateChart.h"
#include "testsupport/ui/UserInput.h"

namespace {

class QuickReportWindow : public ReportWindowFolder {
protected:
    void SetUp() override {
        ReportWindowFolder::SetUp();
        db::Database d = addSet(1, "红星商贸");
        std::string error;
        ASSERT_GT(BookTemplateChart(d, 51, error), 0) << error;
        d.exec(
            "insert into yeGL (year, month, kjdm, ncJE, JE) values (2024, 1, '1002', 5000, 5000)");
        d.exec(
            "insert into pzGL (year, month, day, pzh, XhInPzh, zy, kjdm, jfJE, dfJE) values "
            "(2024, 3, 5, 1, 1, '提现', '1001', 300, 0), (2024, 3, 5, 1, 2, '提现', '1002', 0, "
            "300)");
    }

    static void choose(QListWidget* list, const QString& name) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == name) {
                list->setCurrentRow(i);
                return;
            }
        FAIL() << "no item " << name.toStdString();
    }
    // A click on a workbook of the list, as the user makes it.
    static void clickItem(QListWidget* list, const QString& name) {
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->scrollToItem(found[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found[0]).center());
        ASSERT_EQ(list->currentItem(), found[0]);
    }
    // The set chosen with the arrow key, the period typed.
    static void choosePeriod(TfrmQtBB& w, const QString& year, const QString& month) {
        w.cmbZT->setFocus();
        QTest::keyClick(w.cmbZT, Qt::Key_Down);
        w.edtY->setFocus();
        w.edtY->selectAll();
        QTest::keyClicks(w.edtY, year);
        w.edtM->setFocus();
        w.edtM->selectAll();
        QTest::keyClicks(w.edtM, month);
    }
    static QStringList items(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    // What the user designs in the spreadsheet program.
    void design(const std::string& name) {
        auto book = wb::Workbook::open(QuickReportDir + name);
        book->sheet(1).setText(1, 1, "?单位()");
        book->sheet(1).setText(2, 1, "银行存款");
        book->sheet(1).setText(2, 2, "?cw(1002,6)");
        book->sheet(1).setText(3, 1, "库存现金");
        book->sheet(1).setText(3, 2, "?cw(1001,6)");
        book->sheet(2).setText(1, 1, "?cw(1001,6)");  // only the first sheet is generated
        book->save();
    }
    // As a user readies a generation: 快捷表_x made with 新建表 and designed, clicked in the
    // list, the set chosen and March 2024 typed.
    void readyDesignedReport(TfrmQtBB& w) {
        answerPrompt(QStringLiteral("快捷表_x"));
        QTest::mouseClick(w.btnCreate, Qt::LeftButton);
        design("快捷表_x.xlsx");
        clickItem(w.lstBB, QStringLiteral("快捷表_x.xlsx"));
        choosePeriod(w, QStringLiteral("2024"), QStringLiteral("3"));
    }
    std::string lastShown() const {
        return launched.empty() ? std::string() : launched.back().back();
    }
};

}  // namespace

TEST_F(QuickReportWindow, ANewUserCreatesDesignsAndGeneratesAQuickReport) {
    TfrmQtBB w;
    w.FormShow();
    EXPECT_EQ(w.lblTitle->text(), QStringLiteral("快捷会计报表"));
    EXPECT_EQ(w.pnlBB->text(), QStringLiteral("现有表( 共 0 张 )"));
    EXPECT_EQ(w.Memo1->toPlainText().split('\n').size(), 10);
    EXPECT_EQ(w.cmbZT->currentIndex(), -1);  // no set preselected
    EXPECT_FALSE(w.prgBar2->isVisibleTo(&w));

    // The preset name and a cancelled box create nothing.
    auto prompt = answerPrompt(QString(), true);
    w.btnCreateClick();
    EXPECT_TRUE(prompt->seen);
    EXPECT_EQ(prompt->title, QStringLiteral("请输入文件名　"));
    EXPECT_EQ(prompt->preset, QStringLiteral("快捷表_"));
    EXPECT_TRUE(rec.shown.empty());

    answerPrompt(QStringLiteral("快捷表_Cash"));
    w.btnCreateClick();
    EXPECT_TRUE(exists(QuickReportDir + "快捷表_cash.xlsx"));
    EXPECT_EQ(items(w.lstBB), QStringList{QStringLiteral("快捷表_cash.xlsx")});
    EXPECT_EQ(w.pnlBB->text(), QStringLiteral("现有表( 共 1 张)"));

    // A name without the prefix, a name that leaves the folder, a name that is taken.
    answerPrompt(QStringLiteral("abc"));
    w.btnCreateClick();
    EXPECT_EQ(rec.lastText(),
              "你所起的文件名字不符合要求！\r\r文件名必须以    快捷表_    几个字开头！");
    EXPECT_FALSE(exists(QuickReportDir + "abc.xlsx"));
    answerPrompt(QStringLiteral("快捷表_../x"));
    w.btnCreateClick();
    EXPECT_EQ(rec.lastText(), "文件名中不能含有 /、\\ 或 ..，\r请另起文件名！");
    EXPECT_FALSE(exists(root + "x.xlsx"));
    EXPECT_FALSE(exists(root + "快捷表_../x.xlsx"));
    answerPrompt(QStringLiteral("快捷表_CASH.xlsx"));
    w.btnCreateClick();
    EXPECT_EQ(rec.lastText(), "文件夹中已经存在同名文件，不能重名！\r请另起文件名！");
    EXPECT_EQ(w.lstBB->count(), 1);

    // Design opens the workbook itself in the spreadsheet program.
    w.btnDesignClick();
    EXPECT_EQ(rec.lastText(), "请先选择一张表以便设计它。");
    choose(w.lstBB, QStringLiteral("快捷表_cash.xlsx"));
    w.btnDesignClick();
    EXPECT_EQ(lastShown(), QuickReportDir + "快捷表_cash.xlsx");
    design("快捷表_cash.xlsx");

    // Generating needs a set; then writes the report and shows a copy of it.
    w.btnRunClick();
    EXPECT_EQ(rec.lastText(), "请先选择一个账套，以便从中取数。");
    w.cmbZT->setCurrentIndex(0);
    ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("cmbZTSelect")));
    EXPECT_EQ(w.lblBeginYM->text(), QStringLiteral("启用年月：2024.1；"));
    EXPECT_EQ(w.lblJzYM->text(), QStringLiteral("记账年月：2024.3"));
    w.edtY->setText(QStringLiteral("2024"));
    w.edtM->setText(QStringLiteral("3"));
    const size_t before = launched.size();
    ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("btnRunClick")));
    const std::string report = ReportDir + "快捷表_cash.xlsx";
    ASSERT_TRUE(exists(report)) << rec.lastText();
    auto filled = wb::Workbook::open(report);
    EXPECT_EQ(filled->sheet(1).value(1, 1), "红星商贸有限公司");
    EXPECT_EQ(filled->sheet(1).value(2, 2), "4700");
    EXPECT_EQ(filled->sheet(1).value(3, 2), "300");
    EXPECT_EQ(filled->sheet(2).value(1, 1), "?cw(1001,6)");
    ASSERT_EQ(launched.size(), before + 1);
    EXPECT_EQ(std::filesystem::path(lastShown()).filename().string(), "快捷表_cash.xlsx");
    EXPECT_NE(lastShown(), report);  // a copy for viewing
    EXPECT_EQ(wb::Workbook::open(QuickReportDir + "快捷表_cash.xlsx")->sheet(1).value(2, 2),
              "?cw(1002,6)");
    EXPECT_EQ(w.prgBar1->value(), w.prgBar1->maximum());
}

TEST_F(QuickReportWindow, RenamingAndDeletingTakeTheGeneratedCopyAlong) {
    TfrmQtBB w;
    w.FormShow();
    w.btnRenameClick();
    EXPECT_EQ(rec.lastText(), "请先选择一张要更名的表。");
    w.btnDelClick();
    EXPECT_EQ(rec.lastText(), "请先选择一张要删除的报表。");

    answerPrompt(QStringLiteral("快捷表_a"));
    w.btnCreateClick();
    answerPrompt(QStringLiteral("快捷表_c"));
    w.btnCreateClick();
    std::ofstream(ReportDir + "快捷表_a.xlsx") << "generated";
    choose(w.lstBB, QStringLiteral("快捷表_a.xlsx"));
    answerPrompt(QStringLiteral("快捷表_B"));
    w.btnRenameClick();
    EXPECT_EQ(rec.lastText(), "更名成功！");
    EXPECT_EQ(items(w.lstBB),
              (QStringList{QStringLiteral("快捷表_b.xlsx"), QStringLiteral("快捷表_c.xlsx")}));
    EXPECT_TRUE(exists(QuickReportDir + "快捷表_b.xlsx"));
    EXPECT_TRUE(exists(ReportDir + "快捷表_b.xlsx"));
    EXPECT_FALSE(exists(ReportDir + "快捷表_a.xlsx"));

    // The same name in other letter case changes nothing; a taken name is refused.
    choose(w.lstBB, QStringLiteral("快捷表_b.xlsx"));
    rec.shown.clear();
    answerPrompt(QStringLiteral("快捷表_B.xlsx"));
    w.btnRenameClick();
    EXPECT_TRUE(rec.shown.empty());
    answerPrompt(QStringLiteral("快捷表_c"));
    w.btnRenameClick();
    EXPECT_EQ(rec.lastText(), "文件夹中已经存在同名文件，不能重名！\r请另起文件名！");

    rec.answers = {MsgAnswer::No};
    w.btnDelClick();
    EXPECT_EQ(rec.lastText(), "确实要删除当前所选中的表吗？");
    EXPECT_TRUE(exists(QuickReportDir + "快捷表_b.xlsx"));
    w.btnDelClick();
    EXPECT_EQ(rec.lastText(), "删除成功！");
    EXPECT_FALSE(exists(QuickReportDir + "快捷表_b.xlsx"));
    EXPECT_FALSE(exists(ReportDir + "快捷表_b.xlsx"));
    EXPECT_EQ(w.pnlBB->text(), QStringLiteral("现有表( 共 1 张)"));
}

// 快捷会计报表 opens with the keyboard on its shelf and no workbook chosen: each button that
// acts on a workbook asks for one and nothing on disk changes. A workbook deleted or renamed
// leaves none chosen, so a second press does not take its neighbour.
TEST_F(QuickReportWindow, WithNoWorkbookChosenTheShelfButtonsAskForOne) {
    const QStringList names = {QStringLiteral("快捷表_a.xlsx"), QStringLiteral("快捷表_b.xlsx"),
                               QStringLiteral("快捷表_c.xlsx")};
    for (const QString& name : names) {
        wb::Workbook::create()->saveAs(QuickReportDir + name.toStdString());
        std::ofstream(ReportDir + name.toStdString()) << "generated";
    }
    const auto onDisk = [](const std::string& folder) {
        QStringList found;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename().string().find("快捷表_") != std::string::npos)
                found << QString::fromStdString(e.path().filename().string());
        found.sort();
        return found;
    };
    TfrmQtBB w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(items(w.lstBB), names);
    ASSERT_EQ(QApplication::focusWidget(), w.lstBB);
    struct Case {
        QPushButton* button;
        const char* message;
    } cases[] = {
        {w.btnDel, "请先选择一张要删除的报表。"},
        {w.btnRename, "请先选择一张要更名的表。"},
        {w.btnDesign, "请先选择一张表以便设计它。"},
        {w.btnRun, "请先选择一张表以便生成它。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        UnexpectedModal prompt;
        rec.shown.clear();
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), c.message);
        EXPECT_EQ(rec.shown.size(), 1u);
        EXPECT_FALSE(prompt.seen()) << prompt.title().toStdString();
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(onDisk(QuickReportDir), names);
    EXPECT_EQ(onDisk(ReportDir), names);

    // 快捷表_a chosen and deleted, then 删除 again.
    clickItem(w.lstBB, names[0]);
    QTest::mouseClick(w.btnDel, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "删除成功！");
    QTest::mouseClick(w.btnDel, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "请先选择一张要删除的报表。");
    // 快捷表_b chosen and renamed 快捷表_d, then 设计.
    clickItem(w.lstBB, names[1]);
    answerPrompt(QStringLiteral("快捷表_d"));
    QTest::mouseClick(w.btnRename, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "更名成功！");
    QTest::mouseClick(w.btnDesign, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "请先选择一张表以便设计它。");
    EXPECT_TRUE(launched.empty());
    const QStringList left = {names[2], QStringLiteral("快捷表_d.xlsx")};
    EXPECT_EQ(items(w.lstBB), left);
    EXPECT_EQ(onDisk(QuickReportDir), left);
    EXPECT_EQ(onDisk(ReportDir), left);
}

TEST_F(QuickReportWindow, AddingCopiesAWorkbookFromElsewhereUnderThePrefix) {
    dir.mkdir("外部");
    wb::Workbook::create()->saveAs(root + "外部/Balance.xlsx");
    TfrmQtBB w;
    w.FormShow();
    QString chosen = QString::fromStdString(root + "外部/Balance.xlsx");
    w.OpenDialog1 = [&](QWidget*) { return chosen; };
    w.btnAddClick();
    EXPECT_EQ(rec.lastText(), "加入完毕！");
    EXPECT_TRUE(exists(QuickReportDir + "快捷表_balance.xlsx"));
    EXPECT_EQ(w.pnlBB->text(), QStringLiteral("现有表( 共 1 张)"));
    w.btnAddClick();
    EXPECT_EQ(rec.lastText(), "本系统中已存在同名文件，无法加入！");
    chosen = QString::fromStdString(QuickReportDir + "快捷表_balance.xlsx");
    w.btnAddClick();
    EXPECT_EQ(rec.lastText(), "不能从本处选择！");
    chosen.clear();  // cancelled
    rec.shown.clear();
    w.btnAddClick();
    EXPECT_TRUE(rec.shown.empty());

    // A legacy workbook is converted on the way in.
    if (!wb::libreOfficeAvailable()) return;
    std::string xls, error;
    ASSERT_TRUE(wb::convertXlsxToXls(root + "外部/Balance.xlsx", root + "外部/Old.XLS", &error))
        << error;
    chosen = QString::fromStdString(root + "外部/Old.XLS");
    w.btnAddClick();
    EXPECT_EQ(rec.lastText(), "加入完毕！");
    EXPECT_NO_THROW(wb::Workbook::open(QuickReportDir + "快捷表_old.xlsx"));
}

TEST_F(QuickReportWindow, AFailedGenerationWritesAndShowsNothing) {
    addSet(2, "丢失数据库的账套", false);
    answerPrompt(QStringLiteral("快捷表_x"));
    TfrmQtBB w;
    w.FormShow();
    w.btnCreateClick();
    choose(w.lstBB, QStringLiteral("快捷表_x.xlsx"));

    // A set without its database is refused when chosen and when generated.
    w.cmbZT->setCurrentIndex(w.cmbZT->findText(QStringLiteral("丢失数据库的账套")));
    w.cmbZTSelect();
    EXPECT_NE(rec.lastText().find("账套所对应的数据库不存在"), std::string::npos);
    EXPECT_TRUE(w.DbName.empty());
    rec.shown.clear();
    w.btnRunClick();
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_NE(rec.lastText().find("cw2.mdb"), std::string::npos);
    EXPECT_FALSE(exists(ReportDir + "快捷表_x.xlsx"));

    // A workbook that cannot be read: its reason, no report, nothing shown.
    w.cmbZT->setCurrentIndex(w.cmbZT->findText(QStringLiteral("红星商贸")));
    w.cmbZTSelect();
    std::ofstream(QuickReportDir + "快捷表_x.xlsx", std::ios::trunc) << "not a workbook";
    rec.shown.clear();
    w.btnRunClick();
    EXPECT_FALSE(rec.shown.empty());
    EXPECT_FALSE(exists(ReportDir + "快捷表_x.xlsx"));
    EXPECT_TRUE(launched.empty());
}

// Whether the generation succeeds or its evaluation fails, the workbook is shown: filled and
// written, or as far as it got (here unfilled: the set's data cannot be read) with the
// earlier report left as it was.
TEST_F(QuickReportWindow, TheWorkbookIsShownWhetherTheEvaluationFailsOrNot) {
    answerPrompt(QStringLiteral("快捷表_x"));
    TfrmQtBB w;
    w.FormShow();
    w.btnCreateClick();
    design("快捷表_x.xlsx");
    choose(w.lstBB, QStringLiteral("快捷表_x.xlsx"));
    w.cmbZT->setCurrentIndex(w.cmbZT->findText(QStringLiteral("红星商贸")));
    w.cmbZTSelect();
    w.edtY->setText(QStringLiteral("2024"));
    w.edtM->setText(QStringLiteral("3"));
    const std::string report = ReportDir + "快捷表_x.xlsx";
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* message;   // the last message, "" for none
        const char* bankCell;  // B2 of the workbook shown
        const char* onDisk;    // the report file afterwards, "" for the filled one
    } cases[] = {
        {"a good run", [] {}, "", "4700", ""},
        {"the set's subjects cannot be read",
         [] {
             std::ofstream(ReportDir + "快捷表_x.xlsx", std::ios::trunc) << "the earlier report";
             db::Database(SysDataDir + "cw1.mdb").exec("drop table fzkmGL");
         },
         "▲错误：生成报表时产生错。", "?cw(1002,6)", "the earlier report"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        rec.shown.clear();
        const size_t before = launched.size();
        w.btnRunClick();
        EXPECT_EQ(rec.lastText(), c.message);
        ASSERT_EQ(launched.size(), before + 1);
        // A copy for viewing, named after the report ("快捷表_x(2).xlsx" the second time).
        EXPECT_EQ(std::filesystem::path(lastShown()).filename().string().rfind("快捷表_x", 0), 0u);
        EXPECT_NE(lastShown(), report);
        EXPECT_EQ(wb::Workbook::open(lastShown())->sheet(1).value(2, 2), c.bankCell);
        if (*c.onDisk) {
            std::ifstream in(report);
            std::string text;
            std::getline(in, text);
            EXPECT_EQ(text, c.onDisk);
        } else {
            EXPECT_EQ(wb::Workbook::open(report)->sheet(1).value(2, 2), c.bankCell);
        }
    }
}

// A workbook an older installation left on the shelf as .xls keeps its name: a new quick
// report, a new name or an added workbook of that name in the other ending is refused, since
// both would be generated into the one report 报表/快捷表_a.xlsx.
TEST_F(QuickReportWindow, ANameIsTakenByAWorkbookOfEitherEnding) {
    std::ofstream(QuickReportDir + "快捷表_a.xls") << "an older workbook";
    std::ofstream(ReportDir + "快捷表_a.xlsx") << "the older workbook's report";
    dir.mkdir("外部");
    wb::Workbook::create()->saveAs(root + "外部/A.xlsx");
    TfrmQtBB w;
    w.show();
    ASSERT_EQ(items(w.lstBB), QStringList{QStringLiteral("快捷表_a.xls")});
    const char* const taken = "文件夹中已经存在同名文件，不能重名！\r请另起文件名！";

    for (const QString& typed : {QStringLiteral("快捷表_a"), QStringLiteral("快捷表_A.xlsx"),
                                 QStringLiteral("快捷表_a.xls")}) {
        SCOPED_TRACE(typed.toStdString());
        rec.shown.clear();
        answerPrompt(typed);
        QTest::mouseClick(w.btnCreate, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), taken);
    }
    EXPECT_FALSE(exists(QuickReportDir + "快捷表_a.xlsx"));

    // Another workbook may not take the name either.
    answerPrompt(QStringLiteral("快捷表_b"));
    QTest::mouseClick(w.btnCreate, Qt::LeftButton);
    ASSERT_TRUE(exists(QuickReportDir + "快捷表_b.xlsx"));
    clickItem(w.lstBB, QStringLiteral("快捷表_b.xlsx"));
    answerPrompt(QStringLiteral("快捷表_a"));
    QTest::mouseClick(w.btnRename, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), taken);
    EXPECT_TRUE(exists(QuickReportDir + "快捷表_b.xlsx"));

    w.OpenDialog1 = [&](QWidget*) { return QString::fromStdString(root + "外部/A.xlsx"); };
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "本系统中已存在同名文件，无法加入！");

    EXPECT_EQ(items(w.lstBB),
              (QStringList{QStringLiteral("快捷表_a.xls"), QStringLiteral("快捷表_b.xlsx")}));
    std::ifstream in(ReportDir + "快捷表_a.xlsx");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "the older workbook's report");
    // The Part's own example still holds: 快捷表_Cash is made as 快捷表_cash.
    answerPrompt(QStringLiteral("快捷表_Cash"));
    QTest::mouseClick(w.btnCreate, Qt::LeftButton);
    EXPECT_TRUE(exists(QuickReportDir + "快捷表_cash.xlsx"));
}

// A user puts a factor below 0.0001 into a quick report and generates it: each cell holds its
// figure, read back from the report workbook (March 2024: the bank 5000 - 300 = 4700).
TEST_F(QuickReportWindow, AFactorBelowATenThousandthGivesItsFigure) {
    TfrmQtBB w;
    w.show();
    answerPrompt(QStringLiteral("快捷表_small"));
    QTest::mouseClick(w.btnCreate, Qt::LeftButton);
    {
        auto book = wb::Workbook::open(QuickReportDir + "快捷表_small.xlsx");
        wb::Worksheet& sheet = book->sheet(1);
        sheet.setText(1, 1, "?cw(1002,6)*(5/100000)");
        sheet.setText(2, 1, "?(1/20000)*cw(1002,6)");
        sheet.setText(3, 1, "?1/20000");
        sheet.setText(4, 1, "?cw(1002,6)*(1/1000000000000)");
        sheet.setText(5, 1, "?cw(1002,6)");
        book->save();
    }
    clickItem(w.lstBB, QStringLiteral("快捷表_small.xlsx"));
    choosePeriod(w, QStringLiteral("2024"), QStringLiteral("3"));
    ASSERT_EQ(w.cmbZT->currentText(), QStringLiteral("红星商贸"));
    rec.shown.clear();
    QTest::mouseClick(w.btnRun, Qt::LeftButton);
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();

    auto report = wb::Workbook::open(ReportDir + "快捷表_small.xlsx");
    const wb::Worksheet& sheet = report->sheet(1);
    // 4700 * 0.00005 = 0.235; 4700 * 10^-12 to eight decimals is 0.00000000 (0: empty).
    const char* const expected[] = {"0.235", "0.235", "0.00005", "", "4700"};
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(sheet.value(r, 1), expected[r - 1]) << "row " << r;
}

// A set with an amount that is no number (text another program stored): the report is not
// generated, the message names the row, and neither a report nor a view is made.
TEST_F(QuickReportWindow, ADamagedAmountIsNamedAndNothingIsWritten) {
    db::Database d(SysDataDir + "cw1.mdb");
    d.exec("PRAGMA ignore_check_constraints=ON");
    d.exec(
        "insert into pzGL (year, month, day, pzh, XhInPzh, zy, kjdm, jfJE, dfJE) values "
        "(2024, 3, 6, 2, 1, '坏行', '1001', 'abc', 0)");
    const int64_t bad = d.lastInsertId();
    d.exec("PRAGMA ignore_check_constraints=OFF");
    std::ofstream(ReportDir + "快捷表_x.xlsx") << "the earlier report";

    TfrmQtBB w;
    w.show();
    readyDesignedReport(w);
    rec.shown.clear();
    const size_t before = launched.size();
    QTest::mouseClick(w.btnRun, Qt::LeftButton);
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.lastText(),
              "▲错误：账套数据中有一行已损坏，报表没有生成。\r\r凭证表 pzGL 中 ID 为 " +
                  std::to_string(bad) +
                  " 的一行（2024年3月 第2号凭证），借方金额 jfJE 的值是“abc”，"
                  "不是数值。\r把它当作 0（或无穷大）计算，生成的报表就是错的。"
                  "\r\r处理方法：\r请从最近一次的备份中恢复该账套，或修正这一行后，"
                  "再生成本表。");
    EXPECT_EQ(launched.size(), before);
    std::ifstream in(ReportDir + "快捷表_x.xlsx");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "the earlier report");

    // Mended, the report is made.
    d.exec("update pzGL set jfJE = 0 where id = ?", {bad});
    rec.shown.clear();
    QTest::mouseClick(w.btnRun, Qt::LeftButton);
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    EXPECT_EQ(wb::Workbook::open(ReportDir + "快捷表_x.xlsx")->sheet(1).value(2, 2), "4700");
}

// Generating twice while the first result is still open in the spreadsheet program: the
// program's lock lies beside the result (LibreOffice's ".~lock.<name>#", another program's
// "~$<name>"), so the run stops at the copy with the close-all message, shows nothing and
// leaves the first result as it was, since the program would write it back at its next
// save. Closed, the result is generated anew.
TEST_F(QuickReportWindow, AResultStillOpenInTheSpreadsheetProgramIsNotGeneratedOver) {
    TfrmQtBB w;
    w.show();
    readyDesignedReport(w);
    QTest::mouseClick(w.btnRun, Qt::LeftButton);
    const std::string report = ReportDir + "快捷表_x.xlsx";
    ASSERT_EQ(wb::Workbook::open(report)->sheet(1).value(2, 2), "4700") << rec.lastText();
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string first = bytes(report);
    // Another 200 paid from the bank: a new result would say 4500.
    db::Database(SysDataDir + "cw1.mdb")
        .exec(
            "insert into pzGL (year, month, day, pzh, XhInPzh, zy, kjdm, jfJE, dfJE) values "
            "(2024, 3, 9, 2, 1, '付款', '6602', 200, 0), (2024, 3, 9, 2, 2, '付款', '1002', 0, "
            "200)");

    for (const std::string lock : {".~lock.快捷表_x.xlsx#", "~$快捷表_x.xlsx"}) {
        SCOPED_TRACE(lock);
        std::ofstream(ReportDir + lock) << "held by the spreadsheet program";
        rec.shown.clear();
        const size_t before = launched.size();
        QTest::mouseClick(w.btnRun, Qt::LeftButton);
        EXPECT_EQ(rec.shown.size(), 1u);
        EXPECT_EQ(rec.lastText(), "▲产生错误！\r\r  请先手工关闭所有的 Excel 文件再运行这里。");
        EXPECT_EQ(launched.size(), before);
        EXPECT_EQ(bytes(report), first);
        std::filesystem::remove(ReportDir + lock);
    }

    rec.shown.clear();
    QTest::mouseClick(w.btnRun, Qt::LeftButton);
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    EXPECT_EQ(wb::Workbook::open(report)->sheet(1).value(2, 2), "4500");
}

TEST_F(QuickReportWindow, YearAndMonthStayInTheirRanges) {
    TfrmQtBB w;
    EXPECT_EQ(w.edtY->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(w.edtM->text(), QString::number(QDate::currentDate().month()));
    w.edtM->setText(QStringLiteral("12"));
    w.UpDownM->step(true);
    EXPECT_EQ(w.edtM->text(), QStringLiteral("12"));
    w.edtY->setText(QStringLiteral("3000"));
    w.UpDownY->step(true);
    EXPECT_EQ(w.edtY->text(), QStringLiteral("3000"));
    w.UpDownY->step(false);
    EXPECT_EQ(w.edtY->text(), QStringLiteral("2999"));

    w.edtY->setText(QStringLiteral("202"));
    rec.shown.clear();
    w.edtYExit();
    ASSERT_EQ(rec.shown.size(), 1u);
    w.edtM->setText(QStringLiteral("13"));
    rec.shown.clear();
    w.UpDownMMouseUp();
    ASSERT_EQ(rec.shown.size(), 1u);

    // Only digits reach the year; Enter moves on to the month.
    char32_t key = U'x';
    w.edtYKeyPress(key);
    EXPECT_EQ(key, U'\0');
    key = U'7';
    w.edtYKeyPress(key);
    EXPECT_EQ(key, U'7');
}

TEST(ReportWindowRegistry, TheTilesOpenTheWindowsByClassName) {
    vcl::ensureApplication();
    RegisterReportWindows();
    for (const char* name : {"TfrmQtBB", "TfrmScBb"})
        EXPECT_TRUE(vcl::isWindowClassRegistered(QString::fromLatin1(name))) << name;
}
