// A new user exports the demonstration's set through the main window: 输出：基本 -
// 导出全套凭证账簿报表, every item, a folder, 开始; the folder then holds the vouchers, the
// general ledger (index first), the detail ledgers, the journals, the month report and the
// five covers, with 1002's figures as worked out by hand.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "accountsets/AccountSetCreation.h"
#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/workbook/Workbook.h"
#include "printexport/fullexport/CoverForms.h"
#include "printexport/fullexport/ExportCopies.h"
#include "printexport/ui/MyQtExp2.h"
#include "printexport/ui/PrintExportWindows.h"
#include "shell/ui/MyMain.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/InstallFolder.h"

namespace {

// Folder that holds data/covers. An unset or empty variable gives the current directory, so the
// test must then be started from the source root.
std::string source() {
    const char* s = std::getenv("KORVEL_SOURCE_DIR");
    return s && *s ? s : ".";
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no error.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the demonstration's set in a temporary install folder. SetUp() leaves the set's id, the
// export folder and the message recorder for the test, and TearDown() puts the program's globals
// back.
class FullExportJourney : public ::testing::Test {
protected:
    TempDir dir;
    std::string root, out;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;
    int64_t id = 0;

    void SetUp() override {
        root = dir.dir();
        std::string error;
        // A fatal failure in SetUp() skips the test body, but TearDown() still runs, so it has to
        // cope with a half-built fixture.
        ASSERT_TRUE(InstallTestFolder(root, {.formDb = true}, error)) << error;
        out = root + "导出/";
        std::filesystem::create_directories(out);
        // The operator is held in globals of the program, which TearDown() resets so that a later
        // test does not inherit an administrator.
        OperatorName = "管理员";
        OperatorCode = "1";
        OperatorRights.clear();
        OperatorIsAdmin = true;
        scope = std::make_unique<ScopedMessageSink>(rec);
        RegisterPrintExportWindows();
        // The demonstration's set (小企业会计准则, from March 2024) with its opening and its
        // four vouchers.
        NewAccountSet n;
        n.name = "演示账套";
        n.beginYear = 2024;
        n.beginMonth = 3;
        n.unitName = "某某科技有限公司";
        n.kjgs = "433333";
        n.zdbh = 51;
        n.systemEntry = "51    小企业会计准则(小规模、一般)";
        id = CreateAccountSet(n);
        ASSERT_GT(id, 0) << rec.lastText();
        // The set's own database is named after its id: id 1 is cw1.mdb.
        db::Database set(SysDataDir + "cw" + std::to_string(id) + ".mdb");
        // The voucher lines below repeat these numbers as their sx (1002 has 2 in both places), so
        // change the two together.
        for (const auto& [code, sx] : std::vector<std::pair<std::string, int>>{
                 {"1001", 1}, {"1002", 2}, {"1122", 7}, {"2202", 7}, {"1405", 4}, {"5001", 4}})
            set.exec("update kjkmGL set sx = ? where dm = ?", {sx, code});
        std::map<std::string, int64_t> subjects;
        for (const auto& [name, bh] :
             std::vector<std::pair<std::string, int>>{{"现金库", 1},
                                                      {"茅台酒", 3},
                                                      {"五粮液", 3},
                                                      {"甲公司", 7},
                                                      {"乙公司", 7},
                                                      {"工行鹭江分理处", 1}}) {
            set.exec("insert into fzkmGL (bh, mc, sx, py) values (?, ?, 0, ?)", {bh, name, name});
            // Keeps the row id under the name, as the balances and voucher lines refer to a
            // subject by its id in fzdm1.
            subjects[name] = set.lastInsertId();
        }
        // The opening puts 5,000,000 on 1002, under its bank subject, and the same amount on 3001.
        // The ledger figures checked at the end start from it.
        set.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE) values (2024, 3, "
            "'1002', ?, 2, 5000000, 5000000), (2024, 3, '3001', 0, 0, 5000000, 5000000)",
            {subjects["工行鹭江分理处"]});
        // One voucher line. The credit flag decides whether quantity and amount go to the jf or
        // the df columns; the other pair gets 0.
        struct L {
            int pzh;
            const char* kjdm;
            const char* subject;
            int sx;
            bool credit;
            double qty, amount;
        };
        // Each voucher balances: number 2 has debits of 550,000 + 700,000 and credits of 250,000 +
        // 1,000,000, both 1,250,000. The two credits on 1002, 30,000 and 1,000,000, make the
        // 1,030,000 expected in the ledger.
        const L lines[] = {
            {1, "1001", "现金库", 1, false, 0, 30000},
            {1, "1002", "工行鹭江分理处", 2, true, 0, 30000},
            {2, "1405", "茅台酒", 4, false, 1000, 550000},
            {2, "1405", "五粮液", 4, false, 2000, 700000},
            {2, "2202", "甲公司", 7, true, 0, 250000},
            {2, "1002", "工行鹭江分理处", 2, true, 0, 1000000},
            {3, "1122", "乙公司", 7, false, 0, 1000000},
            {3, "5001", "茅台酒", 4, true, 800, 1000000},
            {4, "5602006", "", 0, false, 0, 5600},
            {4, "1001", "现金库", 1, true, 0, 5600},
        };
        int xh = 0, last = 0;
        for (const L& l : lines) {
            // Numbers the lines within a voucher: the four lines of voucher 2 get 1 to 4, and
            // voucher 3 starts again at 1. This needs a voucher's lines to stand together in the
            // table.
            xh = l.pzh == last ? xh + 1 : 1;
            last = l.pzh;
            // An empty subject is stored as 0. The first 茅台酒 line, a debit, becomes jfJE 550000,
            // dfJE 0, jfSL 1000, dfSL 0.
            set.exec(
                "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, kjsx, jfJE, "
                "dfJE, jfSL, dfSL) values (2024, 3, 5, ?, ?, '演示', ?, ?, ?, ?, ?, ?, ?)",
                {l.pzh, xh, l.kjdm, *l.subject ? subjects[l.subject] : 0, l.sx,
                 l.credit ? 0 : l.amount, l.credit ? l.amount : 0, l.credit ? 0 : l.qty,
                 l.credit ? l.qty : 0});
        }
        // March's report as period end leaves it, and the shipped cover forms.
        std::filesystem::create_directories(ReportDir);
        // The name carries the set's id and the month, and the test looks for the same name in the
        // export folder.
        MakeCoverWorkbook("sheet 资产负债表\ntext B2 | 资产负债表\n")
            ->saveAs(ReportDir + "报表_帐套" + std::to_string(id) + "_202403.xlsx");
        // Each form is built from the text file named by the first nine bytes of its template
        // name. The cut counts bytes, and a Chinese character takes three of them in UTF-8.
        for (const CoverTemplate& c : CoverTemplates())
            MakeCoverWorkbook(slurp(source() + "/data/covers/" +
                                    std::string(c.templateName).substr(0, 9) + ".txt"))
                ->saveAs(SysDataDir + c.templateName);
    }
    void TearDown() override {
        SetFolderBrowser({});
        // Ends the recording of messages before rec itself is destroyed with the fixture.
        scope.reset();
        OperatorName.clear();
        OperatorCode.clear();
        OperatorIsAdmin = false;
        LeaveTestFolder();
    }
};

TEST_F(FullExportJourney, EveryItemOfTheDemonstrationSetIntoAFolder) {
    TfrmMain main;
    vcl::sendHover(main.groupLabels[3], true);
    // Answers the folder button without a dialog.
    SetFolderBrowser([this](const std::string&) { return out; });
    bool ran = false;
    // Set before LaunchTile(), because the window is modal and the handler has to work it from
    // inside. Its last step closes the window so that the launch can return.
    onModalNamed(QStringLiteral("frmQtExp2"), [&](QWidget* win) {
        auto& w = *static_cast<TfrmQtExp2*>(win);
        EXPECT_TRUE(w.chkLst->checked(0));
        EXPECT_EQ(w.edtY->text(), QStringLiteral("2024"));
        for (QCheckBox* c : {w.chkPZ, w.chkZZ, w.chkMX1, w.chkMx2, w.chkRjz, w.chkBB, w.chkFM})
            c->setChecked(true);
        w.btnDir->click();
        w.btnStart->click();
        ran = true;
        w.btnClose->click();
    });
    main.LaunchTile(12);
    // Had the window not opened, the checks in the handler would have been skipped without a word;
    // ran shows that they were reached.
    ASSERT_TRUE(ran);
    EXPECT_EQ(rec.lastText(), "导出完毕！");
    for (const char* name :
         {"演示账套_2024_凭证.xlsx", "演示账套_2024_总账.xlsx", "演示账套_2024_明细账（三栏）.xlsx",
          "演示账套_2024_明细账（数量外币）.xlsx", "演示账套_2024_日记账.xlsx", "_报表_封面.xlsx",
          "_凭证_封面.xlsx", "_凭证_封底.xlsx", "_账簿_封面.xlsx", "_账簿_启用页.xlsx"})
        EXPECT_TRUE(std::filesystem::exists(out + name)) << name;
    EXPECT_TRUE(std::filesystem::exists(out + "报表_帐套" + std::to_string(id) + "_202403.xlsx"));

    // The general ledger: the index first; 1002 opens March at 5,000,000 and pays out
    // 30,000 and 1,000,000: every cumulative row to December reads 0, 1,030,000, 3,970,000.
    auto ledger = wb::Workbook::open(out + "演示账套_2024_总账.xlsx");
    wb::Worksheet& index = ledger->sheet(1);
    EXPECT_EQ(index.value(2, 3), "本表导出的科目清单");
    int sheet = 0;
    // Index entries start on row 5. The space after 1002 keeps out longer codes that begin with
    // the same digits. Entry n is on sheet n + 1, as the index itself takes sheet 1: entry 2 is
    // sheet 3.
    for (int r = 5; r < 30 && !sheet; ++r)
        if (index.value(r, 3).rfind("1002 ", 0) == 0) sheet = std::stoi(index.value(r, 2)) + 1;
    ASSERT_GT(sheet, 0);
    wb::Worksheet& bank = ledger->sheet(sheet);
    // Entry n stands on row n + 4, which is sheet + 3: sheet 3 is listed on row 6.
    EXPECT_EQ(bank.name(), index.value(sheet + 3, 4));
    // Row 5 is the opening row; the walk goes down until column 2 of the next row is empty, which
    // leaves the last row of the year.
    int lastRow = 5;
    while (!bank.value(lastRow + 1, 2).empty()) ++lastRow;
    EXPECT_EQ(bank.value(5, 7), "上月结转");
    EXPECT_EQ(bank.value(5, 10), "5000000");
    EXPECT_EQ(bank.value(lastRow, 3), "12");
    EXPECT_EQ(bank.value(lastRow, 7), "累    计");
    // Columns 8, 9 and 10 are debit, credit and balance: 5,000,000 + 0 - 1,030,000 = 3,970,000.
    EXPECT_EQ(bank.value(lastRow, 8), "0");
    EXPECT_EQ(bank.value(lastRow, 9), "1030000");
    EXPECT_EQ(bank.value(lastRow, 10), "3970000");
}

}  // namespace
