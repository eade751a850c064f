// The full export window and its format window, driven through their component names: the
// set list with its periods, the mode switch, the field checks, the folder choice, the
// format window's defaults, save and cancel, and a run from 开始 read back from its files.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/workbook/Workbook.h"
#include "printexport/fullexport/ExpAllSettings.h"
#include "printexport/fullexport/ExportState.h"
#include "printexport/ui/MyExpFormat2.h"
#include "printexport/ui/MyQtExp2.h"
#include "printexport/ui/PrintExportWindows.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/InstallFolder.h"
#include "testsupport/ui/LayoutCheck.h"
#include "testsupport/ui/UserInput.h"

namespace {

// Gives each test an install folder of its own with no account sets in it. A test adds the sets it
// needs before it creates the window, so that they are in the lists when it opens, and reads the
// program's messages from rec.
class FullExportWindow : public ::testing::Test {
protected:
    TempDir dir;
    std::string root, out;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;

    void SetUp() override {
        root = dir.dir();
        std::string error;
        ASSERT_TRUE(InstallTestFolder(root, {}, error)) << error;
        // The closing slash matters: file names are appended to out directly, and the folder test
        // compares the window's label with it.
        out = root + "导出/";
        std::filesystem::create_directories(out);
        OperatorIsAdmin = true;
        scope = std::make_unique<ScopedMessageSink>(rec);
        RegisterPrintExportWindows();
    }
    void TearDown() override {
        SetFolderBrowser({});
        scope.reset();
        // Another global of the program; cleared so that the next test does not go on with this
        // folder's ini file.
        ExportIniFileName.clear();
        LeaveTestFolder();
    }
    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }
    // Adds a set that begins in 2023.1 and is kept up to 2024 and the given month, and returns its
    // id.
    int64_t addSet(const std::string& name, int jzMonth = 5) {
        sys().exec(
            "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc) "
            "values (?, 'tmp.mdb', '4222', 2023, 1, 2024, ?, '某某公司')",
            {name, jzMonth});
        const int64_t id = sys().lastInsertId();
        const std::string file = "cw" + std::to_string(id) + ".mdb";
        sys().exec("update ztGL set dbname = ? where id = ?", {file, id});
        // The set's database starts as a copy of cwWrk.mdb. copy_file() throws if the target
        // already exists.
        std::filesystem::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + file);
        return id;
    }
    // Set Name with one voucher of February 2024: 报销 88 from 1001 to 6602.
    int64_t bookedSet(const std::string& name) {
        const int64_t id = addSet(name);
        db::Database set(SysDataDir + "cw" + std::to_string(id) + ".mdb");
        set.exec("insert into kjkmGL (dm, mc, jc, mj, fx) values ('1001', '库存现金', 1, 1, 0)");
        set.exec("insert into kjkmGL (dm, mc, jc, mj, fx) values ('6602', '管理费用', 1, 1, 0)");
        // Both lines belong to voucher 1 and balance at 88, debit on 6602 and credit on 1001.
        set.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, jfJE, dfJE) values "
            "(2024, 2, 3, 1, 1, '报销', '6602', 88, 0), (2024, 2, 3, 1, 2, '报销', '1001', 0, "
            "88)");
        return id;
    }
    // Collects the rows in their order, so that a list is compared as a whole, its length
    // included.
    static QStringList texts(QListWidget* l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
        return r;
    }
    // The raw bytes of cw.ini, so that a comparison shows any change to the file, not just a
    // changed value.
    std::string iniText() const {
        std::ifstream in(root + "cw.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(FullExportWindow, ListsModesAndFieldChecks) {
    // The four sets differ in their month, 1 to 4, so the second period list shows whether its
    // rows are in the order of the sets. The first list reads 2023.1 for all of them.
    for (int i = 1; i <= 4; ++i) addSet("账套" + std::to_string(i), i);
    TfrmQtExp2 w;
    w.show();
    EXPECT_EQ(w.pnlZT->text(), QStringLiteral("选择账套( 共 4 个)"));
    EXPECT_EQ(texts(w.lstYM0), QStringList(4, QStringLiteral("2023.1")));
    EXPECT_EQ(texts(w.lstYM1), (QStringList{"2024.1", "2024.2", "2024.3", "2024.4"}));
    EXPECT_FALSE(w.pnlZT_filter->isVisible());
    EXPECT_FALSE(w.prgBar1->isVisible());
    EXPECT_EQ(w.edtM1->text(), QStringLiteral("1"));
    EXPECT_EQ(w.edtM2->text(), QStringLiteral("12"));
    EXPECT_TRUE(w.chkZZ_YN->isChecked());

    // The modes: 模式4 at first, then each one's captions and hidden boxes.
    struct Case {
        // What a mode must show: the caption of the first detail ledger box and whether the other
        // two boxes are visible.
        int mode;
        const char* mx1;
        bool mx2, mx3;
    };
    EXPECT_EQ(w.rdoGrpMode->itemIndex(), 3);
    EXPECT_EQ(w.chkMx2->text(), QStringLiteral("明细账（数外）--->　　　辅助科目、数量外币"));
    w.chkMx3->setChecked(true);
    for (const Case& c :
         std::vector<Case>{{1, "明细账----------->会计科目、三栏", true, false},
                           {2, "明细账----------->会计科目、三栏", true, true},
                           {3, "明细账----------->会计及辅助科目、三栏、数量外币", false, false},
                           {4, "明细账（三栏）--->会计及辅助科目、三栏", true, false}}) {
        // Ticked again before each switch, so that mode 3, which hides the box, is seen to untick
        // it as well. A hidden box left ticked would ask for a ledger the user cannot see.
        w.chkMx2->setChecked(true);
        // Buttons count from 0, so mode 4 is button 3, the item index found at the start.
        w.rdoGrpMode->button(c.mode - 1)->click();
        EXPECT_EQ(w.chkMX1->text(), QString::fromUtf8(c.mx1)) << c.mode;
        EXPECT_EQ(w.chkMx2->isVisible(), c.mx2) << c.mode;
        EXPECT_EQ(w.chkMx3->isVisible(), c.mx3) << c.mode;
        if (!c.mx2) {
            EXPECT_FALSE(w.chkMx2->isChecked()) << c.mode;
        }
    }

    // Ticking a set proposes its bookkeeping year; the row is selected in the three lists.
    w.edtY->setText(QStringLiteral("1999"));
    // Setting the row in code is not a click, so the click handler is called by hand to carry the
    // row to the other two lists.
    w.lstYM0->setCurrentRow(2);
    w.lstYM0Click();
    EXPECT_EQ(w.chkLst->currentRow(), 2);
    EXPECT_EQ(w.lstYM1->currentRow(), 2);
    // The tick has to replace the 1999 typed above with the set's jzYear.
    w.chkLst->setChecked(2, true);
    EXPECT_EQ(w.edtY->text(), QStringLiteral("2024"));
    w.btnALLYes->click();
    // Request() is what a run would be started with, so the two buttons are judged by the sets it
    // holds: all four, then none.
    EXPECT_EQ(w.Request().sets.size(), 4u);
    w.btnALLNot->click();
    EXPECT_TRUE(w.Request().sets.empty());

    // Field checks.
    w.edtM1->setText(QStringLiteral("5"));
    // With 5 as the first month, the last may be 5 to 12. The check runs when the field is left,
    // so 4 is accepted while typing and refused by edtM2Exit().
    w.edtM2->setText(QStringLiteral("4"));
    EXPECT_FALSE(w.edtM2Exit());
    EXPECT_EQ(rec.lastText(), "[终止月]越界，应在：[5]与[12]之间！");
    w.edtY->setText(QStringLiteral("24"));
    // A year of two digits is refused too.
    EXPECT_FALSE(w.edtYExit());
    w.close();
}

TEST_F(FullExportWindow, OneSetIsTickedAndTheFolderRefusesTheSystemFolder) {
    addSet("唯一", 7);
    TfrmQtExp2 w;
    w.show();
    // With a single set there is nothing to choose, so the window ticks it and proposes its year
    // without a click.
    EXPECT_TRUE(w.chkLst->checked(0));
    EXPECT_EQ(w.edtY->text(), QStringLiteral("2024"));

    // Returns the system folder in capitals, to show that the refusal does not depend on letter
    // case. Only a to z are changed, so the bytes of Chinese characters in the path stay whole.
    SetFolderBrowser([this](const std::string&) {
        std::string upper = SysDataDir;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        return upper;
    });
    w.btnDir->click();
    EXPECT_EQ(rec.lastText(), "请不要将数据导出到系统文件夹！");
    // The refused folder must not be left in the label, which is where the run takes its folder
    // from.
    EXPECT_TRUE(w.lblDir->text().isEmpty());
    // The browser's answer has no closing slash here, and the label must have gained one.
    SetFolderBrowser([this](const std::string&) { return out.substr(0, out.size() - 1); });
    w.btnDir->click();
    EXPECT_EQ(w.lblDir->text(), QString::fromStdString(out));
    // An empty answer stands for a cancelled dialog: the folder chosen before stays.
    SetFolderBrowser([](const std::string&) { return std::string(); });
    w.btnDir->click();
    EXPECT_EQ(w.lblDir->text(), QString::fromStdString(out));
    w.close();
}

TEST_F(FullExportWindow, StartExportsTheTickedSetAndShowsTheTime) {
    bookedSet("甲");
    TfrmQtExp2 w;
    w.show();
    w.edtY->setText(QStringLiteral("2024"));
    w.chkPZ->setChecked(true);
    w.chkZZ->setChecked(true);
    w.btnStart->click();
    // Set and items are ticked, so the missing folder is the one thing that stops this start.
    EXPECT_EQ(rec.lastText(), "请选择导出所在的文件夹");
    // Filled in directly, as the folder button has a test of its own.
    w.lblDir->setText(QString::fromStdString(out));
    w.btnStart->click();
    EXPECT_EQ(rec.lastText(), "导出完毕！");
    EXPECT_EQ(w.LastResult(), FullExportResult::Done);
    // Only the fixed beginning is compared, since the time taken differs from run to run.
    EXPECT_TRUE(w.Panel3->text().startsWith(QStringLiteral("---------- 本次导出共耗时：")));
    EXPECT_FALSE(w.prgBar1->isVisible());
    auto vouchers = wb::Workbook::open(out + "甲_2024_凭证.xlsx");
    EXPECT_EQ(vouchers->sheet(1).value(6, 2), "报销");
    auto ledger = wb::Workbook::open(out + "甲_2024_总账.xlsx");
    EXPECT_EQ(ledger->sheet(1).value(2, 3), "本表导出的科目清单");
    // Sheet 1 is the index, so the first account, 1001, is on sheet 2.
    EXPECT_EQ(ledger->sheet(2).value(3, 2), "会计科目：1001 库存现金");

    // A second start meets the old files.
    w.btnStart->click();
    // The export stops at a file that is already there instead of writing over it. The message
    // goes on with the file's name, so just its fixed part is looked for.
    EXPECT_NE(rec.lastText().find("存在一个旧的同名文件："), std::string::npos);
    w.close();
}

// 甲 (kept to 2023) clicked, then a slipped click pressed on 甲 and let go on 乙: 乙 is
// highlighted with its periods, the space bar ticks it and proposes its year, and 开始 writes
// 乙's vouchers and nothing of 甲's.
TEST_F(FullExportWindow, TheSetASlippedClickLetsGoOnIsTheOneTickedAndWritten) {
    bookedSet("甲");
    bookedSet("乙");
    // Gives the two sets different years, so the year field tells which set was ticked: 2023 would
    // be 甲, 2024 is 乙.
    sys().exec("update ztGL set jzYear = 2023 where mc = '甲'");
    TfrmQtExp2 w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(texts(w.lstYM1), (QStringList{"2023.5", "2024.5"}));
    ClickListItem(w.chkLst, 0);
    // Pressed on row 0 and released on row 1: the highlight and both period lists must follow the
    // release.
    SlipListClick(w.chkLst, 0, 1);
    EXPECT_EQ(vcl::chosenRow(w.chkLst), 1);
    EXPECT_EQ(vcl::chosenRow(w.lstYM0), 1);
    EXPECT_EQ(vcl::chosenRow(w.lstYM1), 1);
    // The space bar acts on the list's current row, so this fails if that row stayed on 甲 while
    // the highlight moved to 乙.
    PressKey(w.chkLst, Qt::Key_Space);
    EXPECT_TRUE(w.chkLst->checked(1));
    EXPECT_FALSE(w.chkLst->checked(0));
    EXPECT_EQ(w.edtY->text(), QStringLiteral("2024"));

    SetFolderBrowser([this](const std::string&) { return out; });
    QTest::mouseClick(w.btnDir, Qt::LeftButton);
    w.chkPZ->setChecked(true);
    QTest::mouseClick(w.btnStart, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "导出完毕！");
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(out))
        files.push_back(e.path().filename().string());
    // The whole folder is compared, so a stray file of 甲 would fail the test. With one file
    // expected, the order in which the directory is read does not matter.
    EXPECT_EQ(files, std::vector<std::string>{"乙_2024_凭证.xlsx"});
    auto vouchers = wb::Workbook::open(out + "乙_2024_凭证.xlsx");
    ASSERT_TRUE(vouchers);
    EXPECT_EQ(vouchers->sheet(1).value(6, 2), "报销");
    w.close();
}

TEST_F(FullExportWindow, FormatWindowDefaultsSaveAndCancel) {
    addSet("甲");
    TfrmQtExp2 w;
    w.show();
    // Change a value and leave with 退出: nothing is saved, the run reads cw.ini again.
    const std::string before = iniText();
    // Installed before the click on btnSetFormat, which does not return until the modal window is
    // closed; the handler therefore has to end with a button that closes it.
    onModal([](QWidget* f) {
        auto* fmt = static_cast<TfrmExpFormat2*>(f);
        EXPECT_EQ(f->objectName(), QStringLiteral("frmExpFormat2"));
        EXPECT_EQ(vcl::control<QLineEdit>(f, QStringLiteral("edtLnsPerSht_PZ"))->text(),
                  QStringLiteral("5"));
        EXPECT_EQ(vcl::control<QLineEdit>(f, QStringLiteral("edtColWidth_SL_PZ"))->text(),
                  QStringLiteral("10.25"));
        EXPECT_TRUE(vcl::control<QCheckBox>(f, QStringLiteral("chkPageOrient_MX_SL"))->isChecked());
        EXPECT_EQ(vcl::control<QComboBox>(f, QStringLiteral("cmbPaper_PZ"))->count(), 3);
        // The window has no such field, and findControl() reports that with null.
        EXPECT_EQ(vcl::findControl(f, QStringLiteral("edtDotDJ_ZZ")), nullptr);
        // The merge note shows only while both boxes are ticked.
        EXPECT_FALSE(fmt->lblMergeMemo->isVisibleTo(f));
        // The second box is already ticked at this point, so ticking the first brings the note up.
        // The next click unticks the second and the note goes.
        fmt->chkMerge_PZ->click();
        EXPECT_TRUE(fmt->lblMergeMemo->isVisibleTo(f));
        fmt->chkFzCol_PZ->click();
        EXPECT_FALSE(fmt->lblMergeMemo->isVisibleTo(f));
        vcl::control<QLineEdit>(f, QStringLiteral("edtLnsPerSht_PZ"))->setText(QStringLiteral("9"));
        fmt->btnNO->click();
    });
    w.btnSetFormat->click();
    // The global pointer must be empty once the window has closed, or later code could reach a
    // window that is gone.
    EXPECT_EQ(frmExpFormat2, nullptr);
    EXPECT_EQ(iniText(), before);
    EXPECT_EQ(ExpAll.LnsPerSht_PZ, 9);  // taken into the state whichever button closed it
    ReadExpAllSettings();
    EXPECT_EQ(ExpAll.LnsPerSht_PZ, 5);  // a run reads the saved settings

    // 恢复默认, then 确定: the defaults are saved with Pzh2 "0".
    onModal([](QWidget* f) {
        auto* fmt = static_cast<TfrmExpFormat2*>(f);
        vcl::control<QLineEdit>(f, QStringLiteral("edtRowHeight_ZZ"))
            ->setText(QStringLiteral("30"));
        fmt->btnDefault->click();
        EXPECT_EQ(vcl::control<QLineEdit>(f, QStringLiteral("edtRowHeight_ZZ"))->text(),
                  QStringLiteral("22.5"));
        EXPECT_FALSE(fmt->chkPzh2->isChecked());
        fmt->btnYES->click();
    });
    w.btnSetFormat->click();
    // Searched among all messages, because the one about saving comes after it.
    EXPECT_TRUE(rec.anyContains("已经恢复到默认设置了。\r\r若需要生效，需再点击[保存设置]！"));
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    const std::string ini = GetIniFileName();
    // The fallback "x" is no value the window writes, so a key missing from the file cannot pass
    // for a saved one.
    EXPECT_EQ(IniReadString(ini, "ExpALL", "Pzh2", "x"), "0");
    EXPECT_EQ(IniReadString(ini, "ExpALL", "PageOrient_MX_SL", "x"), "1");
    EXPECT_EQ(IniReadString(ini, "ExpALL", "ColWidth_ZY_rjz", "x"), "22.5");
    EXPECT_EQ(IniReadString(ini, "ExpALL", "Merge_PZ", "x"), "0");
    ReadExpAllSettings();
    EXPECT_FALSE(ExpAll.Pzh2);
    w.close();
}

// A hand-edited cw.ini: the window still opens from the launcher's registry, the values
// that are no figure it can hold fall back to their defaults, and 开始 exports.
TEST_F(FullExportWindow, OddExpAllValuesFallBackAndTheExportRuns) {
    bookedSet("甲");
    SetFolderBrowser([this](const std::string&) { return out; });
    // The values cover numbers too large for a 32-bit int (9999999999, 12345678901234), a large
    // negative one, small negatives, letters and an empty text. By the last round all seven are in
    // the ini file together.
    struct Case {
        const char *key, *value;
    } cases[] = {{"FontSize_PZ", "9999999999"},
                 {"LnsPerSht_PZ", "-3"},
                 {"TopHeightPerSht_PZ", "-12"},
                 {"RowHeight_PZ", "abc"},
                 {"ColWidth_ZY_PZ", ""},
                 {"ShtsPerPg_PZ", "12345678901234"},
                 {"ColWidth_kjmc_PZ", "-99999999999"}};
    // Each case adds its value to those before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // The folder is emptied for each round, as the vouchers file of the round before would
        // stop the export.
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        ASSERT_TRUE(IniWriteString(GetIniFileName(), "ExpALL", c.key, c.value));
        // Forgets the last round's messages; its 导出完毕！ would otherwise hide a run that said
        // nothing.
        rec.shown.clear();
        // Created by class name through the registry, then checked to be the right type and to
        // have set the global pointer.
        std::unique_ptr<QWidget> made(vcl::createWindow(QStringLiteral("TfrmQtExp2")));
        auto* w = dynamic_cast<TfrmQtExp2*>(made.get());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(frmQtExp2, w);
        w->show();
        // On the box itself: the check box is wider than its box and caption.
        QTest::mouseClick(w->chkPZ, Qt::LeftButton, {}, QPoint(4, w->chkPZ->height() / 2));
        ASSERT_TRUE(w->chkPZ->isChecked());
        // No set is clicked, since the only one is ticked by the window itself. The button takes
        // the folder from the browser set above.
        QTest::mouseClick(w->btnDir, Qt::LeftButton);
        QTest::mouseClick(w->btnStart, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), "导出完毕！");
        auto vouchers = wb::Workbook::open(out + "甲_2024_凭证.xlsx");
        wb::Worksheet& ws = vouchers->sheet(1);
        // The defaults: 5 lines a block (the total on row 11), the title 9 + 7 points, the
        // top row 50 high, the rows 24, the summary 19.5 wide.
        EXPECT_EQ(ws.value(6, 2), "报销");
        // The block's first line is on row 6, so five lines take rows 6 to 10 and the total
        // follows on 11. With the -3 from the file in force, the total could not stand there.
        EXPECT_EQ(ws.value(11, 2), "  合        计");
        EXPECT_EQ(ws.font(2, 4).size, 16);
        EXPECT_EQ(ws.rowHeight(1), 50);
        EXPECT_EQ(ws.rowHeight(6), 24);
        EXPECT_EQ(ws.columnWidth(2), 19.5);
        EXPECT_EQ(ws.columnWidth(4), 19.5);
        // Destroys the window now, so that the global is seen to be cleared before the next round
        // creates another.
        made.reset();
        EXPECT_EQ(frmQtExp2, nullptr);
    }
}

TEST_F(FullExportWindow, TenDigitsTypedInTheFormatWindowFallBackToTheDefault) {
    addSet("甲");
    TfrmQtExp2 w;
    w.show();
    onModal([](QWidget* f) {
        auto* size = vcl::control<QLineEdit>(f, QStringLiteral("edtFontSize_PZ"));
        size->setFocus();
        // Selected first, so that the typed digits replace the old value instead of being added to
        // it.
        size->selectAll();
        // Sent as key presses, so they pass through whatever limits the field puts on typing,
        // which setText() could bypass.
        QTest::keyClicks(size, QStringLiteral("9999999999"));
        // Escape has to close the window, or the click on btnSetFormat would not return.
        QTest::keyClick(size, Qt::Key_Escape);
    });
    w.btnSetFormat->click();
    EXPECT_EQ(frmExpFormat2, nullptr);
    // An overflow in std::stoi throws an exception whose text commonly names the function, so the
    // word in a message would mean that the error had reached the user.
    EXPECT_FALSE(rec.anyContains("stoi"));
    // The value falls back to the default 9 as the window closes, without the settings being read
    // again.
    EXPECT_EQ(ExpAll.FontSize_PZ, 9);
    w.close();
}

TEST_F(FullExportWindow, OpensFromTheRegistryAndFitsSmallScreens) {
    addSet("甲");
    ASSERT_TRUE(vcl::isWindowClassRegistered(QStringLiteral("TfrmQtExp2")));
    std::unique_ptr<QWidget> w(vcl::createWindow(QStringLiteral("TfrmQtExp2")));
    ASSERT_NE(dynamic_cast<TfrmQtExp2*>(w.get()), nullptr);
    // The window made by the registry must also offer the AccountSetListed interface, through
    // which its one set is counted.
    EXPECT_EQ(dynamic_cast<AccountSetListed*>(w.get())->accountSetCount(), 1);
    w->show();
    // The layout is checked after show(), when the controls have their final places. The offenders
    // are described only if the check fails.
    EXPECT_TRUE(CheckLayout(w.get()).empty()) << DescribeOffenders(CheckLayout(w.get()));
    // The format window is made directly here, without a handler or a modal loop, because only its
    // layout is of interest.
    TfrmExpFormat2 f;
    f.show();
    EXPECT_TRUE(CheckLayout(&f).empty()) << DescribeOffenders(CheckLayout(&f));
}

}  // namespace
