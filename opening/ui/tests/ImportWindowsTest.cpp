// The workbook import dialogs and the balance picker driven by their component names: the
// voucher import as the voucher window's shortcut hands it a set, the opening-balance
// import and the picker opened from the opening-balance entry, as a new user goes through
// them (format workbook, filled, imported, checked).
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "OpeningWindowFixture.h"
#include "accountsets/ChartImports.h"
#include "accountsets/ui/MyJcKjFz.h"
#include "opening/MyToXls2.h"
#include "opening/ui/MyJcYE_FrmXLS.h"
#include "opening/ui/MyJcYe3.h"
#include "opening/ui/MyPzSr_FrmXLS.h"
#include "opening/ui/MyXlsToGrd2YE.h"
#include "opening/ui/OpeningWindows.h"
#include "platform/vcl/Controls.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/ProducerFixtures.h"
#include "testsupport/ui/RealPointer.h"

namespace {

using Sheet = std::vector<std::vector<std::string>>;

class ImportWindows : public OpeningWindowTest {
protected:
    std::vector<std::vector<std::string>> launched;
    void SetUp() override {
        OpeningWindowTest::SetUp();
        RegisterOpeningWindows();
        RegisterChartImportCalls({[](int kind) { WriteImportTemplates(kind); },
                                  &ImportAuxSubjectsFromXls, &ImportAssetCardsFromXls});
        SetProgramLauncher([this](const std::vector<std::string>& argv, std::string*) {
            launched.push_back(argv);
            return true;
        });
    }
    void TearDown() override {
        SetProgramLauncher({});
        RegisterChartImportCalls({});
        OpeningWindowTest::TearDown();
    }
    // A set starting in March 2024 with the small chart, handed to the voucher import as the
    // voucher window hands it over.
    db::Database voucherImportSet() {
        db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
        chart(d);
        PzSrXlsDbName = dbName;
        PzSrXlsCodeRule = "4222";
        PzSrXlsBeginYear = 2024;
        PzSrXlsBeginMonth = 3;
        return d;
    }
    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
};

const std::vector<std::string> kVoucherHeader = {
    "年",       "月",           "日",           "凭证号",   "附件数",
    "摘要",     "会计科目代码", "辅助科目名称", "借方数量", "借方单价",
    "借方金额", "贷方数量",     "贷方单价",     "贷方金额", "制单人"};

TEST_F(ImportWindows, TheVoucherImportChecksItsFieldsRunsOnceAndHandsBackItsRange) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    TfrmPzSr_FrmXLS w;
    ShortcutToolRequest r;
    r.dbName = dbName;
    r.setName = "甲账套";
    r.periodLabel = "[启用年月:2024.3 记账年月:2024.3]";
    r.kjgs = "4222";
    r.beginYear = 2024;
    r.beginMonth = 3;
    w.SetShortcutRequest(r);
    ASSERT_TRUE(showActive(w));
    EXPECT_EQ(w.lblToZtMC->text(), QStringLiteral("甲账套"));
    EXPECT_EQ(w.lblYM->text(), QStringLiteral("[启用年月:2024.3 记账年月:2024.3]"));
    EXPECT_EQ(w.btnYES->text(), QStringLiteral("开始导入"));
    EXPECT_EQ(w.Memo1->toPlainText().split('\n').size(), 25);

    click(w.btnYES);
    EXPECT_EQ(rec.lastText(), "请选择一个 Excel 文件，以便导入。");
    const std::string file = workbook(
        "凭证.xlsx",
        {kVoucherHeader,
         {"2024", "4", "2", "1", "0", "提现", "1001", "", "", "", "50", "", "", "", "张会计"},
         {"2024", "4", "2", "1", "0", "提现", "112201", "", "", "", "", "", "", "50", "张会计"}});
    w.ChooseWorkbook(QString::fromStdString(file));
    click(w.btnYES);
    EXPECT_EQ(rec.lastText(), "请输入合适的年、起止月份。");
    // A pasted year of five digits meets the check the field makes when it is left.
    w.edtY->setText(QStringLiteral("20245"));
    w.edtM1->setText(QStringLiteral("4"));
    w.edtM2->setText(QStringLiteral("4"));
    click(w.btnYES);
    EXPECT_TRUE(sawContaining("[ 年 ]")) << rec.lastText();
    EXPECT_EQ(d.scalar("select count(*) from pzGL").asInteger(), 0);
    w.edtY->setText(QStringLiteral("2024"));
    click(w.btnYES);
    EXPECT_EQ(rec.lastText().rfind("导入完毕！共导入【1】份凭证", 0), 0u) << rec.lastText();
    EXPECT_FALSE(w.btnYES->isEnabled());
    EXPECT_EQ(w.prgBar1->value(), w.prgBar1->maximum());
    const ShortcutToolResult done = w.ShortcutResult();
    EXPECT_TRUE(done.done);
    EXPECT_EQ(done.year, "2024");
    EXPECT_EQ(done.month, "4");
    EXPECT_EQ(d.scalar("select count(*) from pzGL where year = 2024 and month = 4").asInteger(), 2);

    click(w.btnFrmGS);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_NE(launched[0].back().find("导入格式（凭证）.xlsx"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(ReportDir + "导入格式（凭证）.xlsx"));
}

TEST_F(ImportWindows, AFailedVoucherImportLeavesTheButtonOn) {
    voucherImportSet();
    TfrmPzSr_FrmXLS w;
    ASSERT_TRUE(showActive(w));
    w.ChooseWorkbook(
        QString::fromStdString(workbook("a.xlsx", {kVoucherHeader, {"2024"}, {"2024"}})));
    w.edtY->setText(QStringLiteral("2024"));
    w.edtM1->setText(QStringLiteral("4"));
    w.edtM2->setText(QStringLiteral("4"));
    click(w.btnYES);
    EXPECT_EQ(rec.lastText().rfind("以下几列的内容不能为空", 0), 0u) << rec.lastText();
    EXPECT_TRUE(w.btnYES->isEnabled());
    EXPECT_FALSE(w.ShortcutResult().done);
}

// The workbook chosen in the file dialog, the year and months typed, 开始导入: a line whose
// only amount is a division by zero is named by its cell, not taken for an empty amount;
// a picture named .xls is named as no Excel file. Nothing is written, the button stays on.
TEST_F(ImportWindows, TheVoucherImportNamesABadAmountAndAFileThatIsNoWorkbook) {
    db::Database d = voucherImportSet();
    TfrmPzSr_FrmXLS w;
    ASSERT_TRUE(showActive(w));
    auto choose = [&](const std::string& path) {
        chooseInFileDialog(w.btnExcel, path);
        EXPECT_EQ(w.lblXlsFile->text(), QString::fromStdString(path));
    };
    choose(workbook(
        "凭证.xlsx",
        {kVoucherHeader,
         {"2024", "4", "2", "1", "0", "提现", "1001", "", "", "", "=1/0", "", "", "", "张会计"},
         {"2024", "4", "2", "1", "0", "提现", "112201", "", "", "", "", "", "", "50", "张会计"}}));
    for (auto [edit, text] : {std::pair{w.edtY, "2024"}, {w.edtM1, "4"}, {w.edtM2, "4"}}) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    click(w.btnYES);
    EXPECT_EQ(rec.lastText(),
              "Excel 文件第 2 行【借方金额】列是错误值，无法导入！\r\r请检查：第 2 行");
    EXPECT_TRUE(w.btnYES->isEnabled());

    const std::string picture = root + "图片.xls";
    std::ofstream(picture, std::ios::binary)
        << std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);
    choose(picture);
    click(w.btnYES);
    EXPECT_EQ(rec.lastText(), picture + "不是 Excel 文件，无法接收！");
    EXPECT_TRUE(w.btnYES->isEnabled());
    EXPECT_FALSE(w.ShortcutResult().done);
    EXPECT_EQ(d.scalar("select count(*) from pzGL").asInteger(), 0);
    EXPECT_EQ(d.scalar("select count(*) from fzkmGL").asInteger(), 0);
}

// A sound sheet of two lines with one stray cell at XFD1048576, chosen in the file dialog as
// the user chose it: the box names the first empty row and the row count (it was a bare
// "std::bad_alloc" after the memory ran out), nothing is written, the button stays on. The
// balance picker's file refuses the sheet naming the cell that stretches it, and its grid
// keeps what it showed.
TEST_F(ImportWindows, AStrayCellAtTheSheetsLastCellIsNamedNotExhaustingTheMemory) {
    db::Database d = voucherImportSet();
    const std::string path = root + "凭证.xlsx";
    {
        auto book = wb::Workbook::create();
        wb::Worksheet& ws = book->sheet(1);
        const std::vector<std::vector<std::string>> rows = {
            kVoucherHeader,
            {"2024", "4", "2", "1", "0", "提现", "1001", "", "", "", "50", "", "", "", "张会计"},
            {"2024", "4", "2", "1", "0", "提现", "1002", "", "", "", "", "", "", "50", "张会计"}};
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].empty()) ws.setValue(int(r) + 1, int(c) + 1, rows[r][c]);
        ws.setValue(wb::MaxRows, wb::MaxColumns, "x");
        book->saveAs(path);
    }
    {
        TfrmPzSr_FrmXLS w;
        ASSERT_TRUE(showActive(w));
        chooseInFileDialog(w.btnExcel, path);
        for (auto [edit, text] : {std::pair{w.edtY, "2024"}, {w.edtM1, "4"}, {w.edtM2, "4"}}) {
            edit->setFocus();
            QTest::keyClicks(edit, text);
        }
        click(w.btnYES);
        EXPECT_EQ(rec.lastText(),
                  "以下几列的内容不能为空：年、月、凭证号、会计科目代码\r\r请检查：第 4 行\r\r"
                  "请注意：如果该行确实无数据，可将其整行删除，再导入！ \r\r"
                  "对于导入 Excel 文件的格式要求请看右侧的说明。\r\r注：系统检测出总行数＝1048576");
        EXPECT_TRUE(w.btnYES->isEnabled());
        EXPECT_EQ(d.scalar("select count(*) from pzGL").asInteger(), 0);
    }
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    onModal([&](QWidget* m) {
        auto* p = dynamic_cast<TfrmXlsToGrd2YE*>(m);
        ASSERT_NE(p, nullptr);
        const int rows = p->StringGrid1->rowCount();
        chooseInFileDialog(p->btnOpenXLS, path);
        EXPECT_TRUE(p->lblXLS->text().isEmpty());
        EXPECT_EQ(rec.lastText().rfind("Excel 文件：" + path +
                                           "\r\r第一张工作表的已用区域有 1048576 行、16384 列"
                                           "（延伸到单元格 XFD1048576），太大，无法列出！",
                                       0),
                  0u)
            << rec.lastText();
        EXPECT_EQ(p->StringGrid1->rowCount(), rows);
        p->close();
    });
    click(w.btnFetchFrmXLS);
}

// 从外部 Excel 文件导入固定资产 of the chart window's 其他快捷, as the user met it: nine cards,
// seven of them starting or bought in a month or year no card can hold. The box names the
// first of them by row and column, and no card is added or changed.
TEST_F(ImportWindows, CardsStartingInAMonthNoCardCanHoldAreRefusedFromTheChartWindow) {
    db::Database d = addSet({.mc = "甲账套"});
    chart(d);
    const int64_t kept = subject(d, 13, "车床");
    d.exec("update fzkmGL set f_y1 = 2023, f_m1 = 6, f_per_per = 100 where ID = ?", {kept});
    const std::string book = workbook(
        "固定资产.xlsx",
        {{"类别", "名称", "计量单位", "开始折旧年", "开始折旧月", "月折旧额", "购买年", "购买月"},
         {"固定资产", "车床", "台", "2024", "1", "100", "", ""},
         {"固定资产", "铣床", "台", "2024", "13", "100", "", ""},
         {"固定资产", "刨床", "台", "2024", "0", "100", "", ""},
         {"固定资产", "磨床", "台", "2024", "-1", "100", "", ""},
         {"固定资产", "钻床", "台", "202", "3", "100", "", ""},
         {"固定资产", "镗床", "台", "20244", "3", "100", "", ""},
         {"固定资产", "冲床", "台", "2024", "3", "100", "2023", "13"},
         {"固定资产", "锯床", "台", "2024", "3", "100", "", "0"},
         {"固定资产", "叉车", "台", "2024", "2", "100", "", ""}});
    auto cards = [&d] {
        std::vector<std::string> out;
        auto rs = d.query("select * from fzkmGL order by ID");
        for (rs->First(); !rs->Eof(); rs->Next()) {
            std::string row;
            for (const char* c : {"bh", "mc", "dwmc", "f_y1", "f_m1", "f_per_per", "f_buy_m"})
                row += (row.empty() ? "" : "|") + (*rs)[c].asString();
            out.push_back(row);
        }
        return out;
    };
    const std::vector<std::string> before = cards();

    TfrmJcKjFz chartWindow;
    chartWindow.setPinnedAccountSet(QStringLiteral("甲账套"));
    const std::shared_ptr<void> unpin(nullptr, [](void*) { JcKjFzSetName.clear(); });
    ASSERT_TRUE(showActive(chartWindow));
    onModalNamed(QStringLiteral("OpenDialog1"), [book](QWidget* w) {
        auto* dialog = static_cast<QFileDialog*>(w);
        dialog->selectFile(QString::fromStdString(book));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    RealBoxes boxes;
    QTest::mouseClick(chartWindow.btnOther, Qt::LeftButton);
    QMenu* menu = chartWindow.JcKjFzShortcutMenu;
    ASSERT_TRUE(menu && menu->isVisible());
    QAction* item = menu->actions().at(6);
    ASSERT_EQ(item->text(), QStringLiteral("从外部 Excel 文件导入固定资产"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{
                               "【开始折旧月】的内容有错！\r\r月份只能是 1 到 12，不能是：13\r\r"
                               "问题出现在：第 3 行"}));
    EXPECT_EQ(cards(), before);
}

// A path typed into the file chooser key by key: the completion list that drops under the field
// as the first "/" is typed takes the keys that follow and hands them on, so the path lands whole;
// Esc closes the list and leaves the chooser up; Enter takes the workbook.
TEST_F(ImportWindows, APathTypedIntoTheFileChooserLandsWhole) {
    voucherImportSet();
    TfrmPzSr_FrmXLS w;
    ASSERT_TRUE(showActive(w));
    const std::string path = workbook("typed.xlsx", {kVoucherHeader});
    const TypedPath typed = typeIntoFileDialog(w.btnExcel, QString::fromStdString(path));
    ASSERT_TRUE(typed.typedIn);
    EXPECT_TRUE(typed.listCameUp);
    EXPECT_TRUE(typed.listClosedByEsc);
    EXPECT_EQ(typed.field, QString::fromStdString(path));
    EXPECT_EQ(w.lblXlsFile->text(), QString::fromStdString(path));
}

// A user chooses the workbook with "...", then tabs on and types the period: Tab walks from "..."
// through 年, 起始月 and 终止月 to 开始导入, and Enter there imports.
TEST_F(ImportWindows, TabWalksFromTheWorkbookThroughThePeriodToTheImport) {
    db::Database d = voucherImportSet();
    TfrmPzSr_FrmXLS w;
    ASSERT_TRUE(showActive(w));
    const std::string path = workbook(
        "凭证.xlsx",
        {kVoucherHeader,
         {"2024", "4", "2", "1", "0", "提现", "1001", "", "", "", "50", "", "", "", "张会计"},
         {"2024", "4", "2", "1", "0", "提现", "112201", "", "", "", "", "", "", "50", "张会计"}});
    ASSERT_TRUE(typeIntoFileDialog(w.btnExcel, QString::fromStdString(path)).typedIn);
    ASSERT_EQ(w.lblXlsFile->text(), QString::fromStdString(path));
    ASSERT_EQ(KeyboardOf(&w), w.btnExcel);
    for (auto [field, text] : {std::pair{w.edtY, "2024"}, {w.edtM1, "4"}, {w.edtM2, "4"}}) {
        KeyThroughTheWindow(&w, Qt::Key_Tab);
        ASSERT_EQ(KeyboardOf(&w), field) << text;
        TypeThroughTheWindow(&w, QString::fromUtf8(text));
    }
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    ASSERT_EQ(KeyboardOf(&w), w.btnYES);
    KeyThroughTheWindow(&w, Qt::Key_Return);
    EXPECT_EQ(rec.lastText().rfind("导入完毕！共导入【1】份凭证", 0), 0u) << rec.lastText();
    EXPECT_EQ(d.scalar("select count(*) from pzGL where year = 2024 and month = 4").asInteger(), 2);
    EXPECT_EQ(d.scalar("select sum(jfJE) from pzGL where year = 2024 and month = 4").asFloat(),
              50.0);
}

namespace {

// The same with the real keyboard under an X server of its own (ctest -L xvfb).
class FileChooserRealKeys : public ImportWindows {
protected:
    void SetUp() override {
        ImportWindows::SetUp();
        REQUIRE_REAL_POINTER();
    }
};

}  // namespace

TEST_F(FileChooserRealKeys, APathTypedIntoTheFileChooserLandsWhole) {
    voucherImportSet();
    TfrmPzSr_FrmXLS w;
    ASSERT_TRUE(showActive(w));
    const std::string path = workbook("typed.xlsx", {kVoucherHeader});
    const TypedPath typed =
        typeIntoFileDialog(w.btnExcel, QString::fromStdString(path), KeysBy::RealKeyboard);
    ASSERT_TRUE(typed.typedIn);
    EXPECT_TRUE(typed.listCameUp);
    EXPECT_TRUE(typed.listClosedByEsc);
    EXPECT_EQ(typed.field, QString::fromStdString(path));
    EXPECT_EQ(w.lblXlsFile->text(), QString::fromStdString(path));
}

// A new user: 录入初始余额, 查看导入格式, the format filled in, 从Excel导入, 全面检测.
TEST_F(ImportWindows, ANewUserImportsTheOpeningBalancesFromTheFormatWorkbook) {
    db::Database d = addSet({.mc = "新公司", .beginMonth = 4});
    chart(d);
    std::unique_ptr<QWidget> window(vcl::createWindow(QStringLiteral("TfrmJcYe3")));
    auto* w = dynamic_cast<TfrmJcYe3*>(window.get());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(showActive(*w));
    click(w->btnFrmGS);
    const std::string format = ReportDir + "导入格式（初始余额，启用月不是1月份）.xlsx";
    ASSERT_TRUE(std::filesystem::exists(format));
    ASSERT_EQ(launched.size(), 1u);
    // The user keeps the format's header, deletes the sample and note rows and writes two
    // rows that balance.
    Sheet rows(1);
    {
        auto book = wb::Workbook::open(format);
        for (int c = 1; c <= 20; ++c) rows[0].push_back(book->sheet(1).value(1, c));
    }
    rows.push_back({"1001", "现金", "", "5000", "", "300", "100", "5200"});
    rows.push_back({"3001", "实收资本", "", "5000", "", "100", "300", "5200"});
    const std::string filled = workbook("我的余额.xlsx", rows);
    onModal([&](QWidget* m) {
        auto* dlg = dynamic_cast<TfrmJcYE_FrmXLS*>(m);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->lblToZtMC->text(), QStringLiteral("新公司"));
        EXPECT_EQ(dlg->lblYM->text(), QStringLiteral("[启用年月:2024.4 记账年月:2024.4]"));
        EXPECT_EQ(dlg->Memo1->toPlainText().split('\n').size(), 29);
        dlg->ChooseWorkbook(QString::fromStdString(filled));
        click(dlg->btnYES);
        EXPECT_FALSE(dlg->btnYES->isEnabled());
        EXPECT_TRUE(dlg->lblPrgBarMemo1->text().isEmpty());
        click(dlg->btnNO);
    });
    click(w->btnFrmXLS);
    EXPECT_TRUE(sawContaining("导入或更新完毕！共涉及【2】条记录。")) << rec.lastText();
    EXPECT_EQ(stored(d, 2024, 4), (std::vector<std::string>{"1001|0|5000|300|100|5200|0|0",
                                                            "3001|0|5000|100|300|5200|0|0"}));
    EXPECT_EQ(w->StringGrid1->cell(ocol::MonthStart, OpeningRowOfCode(*w->StringGrid1, "1001")),
              "5200");
    click(w->btnCheck);
    EXPECT_EQ(rec.lastText(), "数据正确！");
}

// 从Excel导入 of a workbook a script wrote, its balances given by formulas that carry no
// result: a formula the program cannot compute refuses the import naming its cell, with
// nothing stored; the others are stored as the figures they give.
TEST_F(ImportWindows, OpeningBalancesOfAScriptsWorkbookAreTheFiguresItsFormulasGive) {
    db::Database d = addSet({.mc = "新公司", .beginMonth = 4});
    chart(d);
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    const std::vector<std::string> header = {"会计科目代码",     "会计科目名称", "辅助科目名称",
                                             "年初余额",         "年初数量余额", "月初借方累计",
                                             "月初贷方累计",     "月初余额",     "月初借方数量累计",
                                             "月初贷方数量累计", "月初数量余额"};
    const std::string lookedUp = root + "查找.xlsx";
    producer::writeScript(lookedUp, {header,
                                     {"1001", "现金", "", "5000", "", "300", "100", "5200"},
                                     {"3001", "实收资本", "", "=VLOOKUP(A3,价目!A:B,2,0)", "",
                                      "100", "300", "5200"}});
    const std::string computed = root + "脚本.xlsx";
    producer::writeScript(computed,
                          {header,
                           {"1001", "现金", "", "=2000+3000", "", "=150*2", "=100", "=D2+F2-G2"},
                           {"3001", "实收资本", "", "=D2", "", "=G2", "=F2", "=D3-F3+G3"}});
    for (const std::string& file : {lookedUp, computed}) {
        onModal([&](QWidget* m) {
            auto* dlg = dynamic_cast<TfrmJcYE_FrmXLS*>(m);
            ASSERT_NE(dlg, nullptr);
            dlg->ChooseWorkbook(QString::fromStdString(file));
            click(dlg->btnYES);
            click(dlg->btnNO);
        });
        click(w.btnFrmXLS);
        if (file == lookedUp) {
            EXPECT_TRUE(
                saw("Excel 文件第 3 行【年初余额】列是公式 =VLOOKUP(A3,价目!A:B,2,0)，"
                    "文件中没有存下它的结果，本系统也算不出来，无法导入！\r\r"
                    "请用 Excel 或 WPS 打开该文件并保存一次（公式的结果随之存入文件），"
                    "再导入。\r\r请检查：第 3 行"))
                << rec.lastText();
            EXPECT_TRUE(stored(d, 2024, 4).empty());
        }
    }
    // 2000 + 3000 = 5000, 150 * 2 = 300, 5000 + 300 - 100 = 5200; the capital's side mirrors it.
    EXPECT_TRUE(sawContaining("导入或更新完毕！共涉及【2】条记录。")) << rec.lastText();
    EXPECT_EQ(stored(d, 2024, 4), (std::vector<std::string>{"1001|0|5000|300|100|5200|0|0",
                                                            "3001|0|5000|100|300|5200|0|0"}));
    EXPECT_EQ(w.StringGrid1->cell(ocol::MonthStart, OpeningRowOfCode(*w.StringGrid1, "1001")),
              "5200");
    click(w.btnCheck);
    EXPECT_EQ(rec.lastText(), "数据正确！");
}

// The picker from the entry window: 年初余额 and 月初余额 of a start in April, the marks of
// the selected rows, and a second click refused for a repeated code.
TEST_F(ImportWindows, ThePickerFillsYearAndMonthStartFromTheSelectedArea) {
    db::Database d = addSet({.mc = "新公司", .beginMonth = 4});
    chart(d);
    const std::string file = workbook("余额.xlsx", {{"代码", "年初", "月初"},
                                                    {"1001", "5000", "5200"},
                                                    {"1002", "1", "1"},
                                                    {"9999", "1", "1"},
                                                    {"1001", "7", "7"}});
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    onModal([&](QWidget* m) {
        auto* p = dynamic_cast<TfrmXlsToGrd2YE*>(m);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->grpLB->isVisible());
        EXPECT_FALSE(p->chkAutoAddFz->isVisible());
        EXPECT_EQ(p->chkKj_Fz->text(), QStringLiteral("会计科目代码"));
        ASSERT_TRUE(p->OpenWorkbook(QString::fromStdString(file)));
        EXPECT_TRUE(p->btnReXLS->isVisible());
        vcl::TStringGrid* g = p->StringGrid1;
        EXPECT_EQ(g->cell(1, 2), "1001");
        p->chkYC->setChecked(true);
        g->setSelection({1, 2, 3, 4});
        p->StringGrid1MouseUp();
        EXPECT_EQ(p->lbl_x_y->text(), QStringLiteral("(2,1),(4,3)"));
        const int marks = g->colCount() - 1;
        EXPECT_EQ(g->cell(marks, 2), "");
        EXPECT_EQ(g->cell(marks, 3), "**");
        EXPECT_EQ(g->cell(marks, 4), "*");
        click(p->btnYES);
        EXPECT_EQ(rec.lastText(), "填入成功！\r\r你可以继续操作以便填入，或者退出。");
        g->setSelection({1, 2, 3, 5});
        p->StringGrid1MouseUp();
        rec.shown.clear();
        click(p->btnYES);
        EXPECT_EQ(rec.lastText(), "所选区域的名称有重名！请检查：\r\r第2行与第5行均为：1001");
        // A box that must stay ticked says so.
        p->chkKj_Fz->setChecked(false);
        p->chkKj_FzClick();
        EXPECT_EQ(rec.lastText(), "会计科目代码 必须勾选！才能知道要填入的是哪个科目！");
        EXPECT_TRUE(p->chkKj_Fz->isChecked());
        p->close();
    });
    click(w.btnFetchFrmXLS);
    EXPECT_TRUE(XlsYeFilled);
    EXPECT_EQ(stored(d, 2024, 4), (std::vector<std::string>{"1001|0|5000|0|0|5200|0|0"}));
    EXPECT_EQ(w.StringGrid1->cell(ocol::YearStart, OpeningRowOfCode(*w.StringGrid1, "1001")),
              "5000");
}

}  // namespace
