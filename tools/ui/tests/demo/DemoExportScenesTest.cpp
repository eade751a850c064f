// The full export, the quick-report design and the easily missed places, played on the set
// the building scenes leave. Where a scene needs vouchers, the start month's four are saved
// through the voucher logic as the entry window would; what the scenes leave is read back
// from the files they write, cell by cell through the workbook layer.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "DemoFixture.h"
#include "core/IniKeys.h"
#include "core/MyIniFile.h"
#include "core/MyToXls.h"
#include "core/ui/MyIme.h"
#include "platform/text/StringGrid.h"
#include "platform/vcl/Controls.h"
#include "platform/workbook/Workbook.h"
#include "printexport/ui/PrintExportWindows.h"
#include "reports/QuickReports.h"
#include "reports/ui/ReportWindows.h"
#include "shell/ui/WindowServices.h"
#include "testsupport/RecordingSink.h"
#include "tools/DemoFiles.h"
#include "vouchers/EntryContext.h"
#include "vouchers/VoucherEntryActions.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherLoad.h"
#include "vouchers/VoucherSave.h"

namespace fs = std::filesystem;

namespace {

// Answers any renumbering question with GiveUp, so a save that has to ask never gets a new number
// from the test. putVouchers sets the numbers 1 to 4 itself and asserts that each save succeeds.
struct GiveUp : RenumberChooser {
    RenumberChoice ChooseRenumbering(const std::string&, const std::string&, int, int) override {
        return RenumberChoice::GiveUp;
    }
};

// Common ground for the scenes here. SetUp builds the account set by playing three scenes,
// putVouchers adds the vouchers where a test wants them, and the tests then play one scene and
// compare what it leaves. Since a scene runs inside play(), its middle can only be seen through
// callbacks in everyPoll, which note values while windows, menus or boxes are up. The launcher,
// the spreadsheet probe and the folder variables outlive a test, so whatever a test changes there
// has to be put back.
class DemoExportScenes : public DemoRun {
protected:
    // One entry per program start asked for, holding its argument list. Tests clear it before the
    // action whose starts they count.
    std::vector<std::vector<std::string>> launched;

    void SetUp() override {
        DemoRun::SetUp();
        RegisterShellWindows();
        RegisterReportWindows();
        RegisterPrintExportWindows();
        // The spreadsheet program is a recorder: what would be shown is noted, nothing starts.
        SetProgramLauncher([this](const std::vector<std::string>& argv, std::string*) {
            launched.push_back(argv);
            return true;
        });
        // The order matters: these scenes leave the set that every test builds on. An unexpected
        // answered box fails here, before a test body runs, and the boxes asked so far are dropped
        // so that a test sees only its own.
        ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
        ASSERT_TRUE(play(&TfrmDemo::sTxtJc2KmsClick));
        ASSERT_TRUE(play(&TfrmDemo::sTxtJcYEClick));
        ASSERT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
        boxes.asked.clear();
    }
    void TearDown() override {
        // The recorder holds a pointer to this fixture, so it is replaced before the fixture goes
        // away. The probe is set back as well, because some tests make it report that no
        // spreadsheet program exists.
        SetProgramLauncher([](const std::vector<std::string>&, std::string*) { return true; });
        DemoSpreadsheetProbe = [] { return true; };
        DemoRun::TearDown();
    }

    // Vouchers 1 to 4 of the start month, line by line as the demonstration's script types
    // them, saved as the entry window's 保存 does.
    void putVouchers() {
        // Messages raised while the vouchers are built land in this sink, and its last text
        // explains a failed start or save in the assertion output.
        RecordingSink quiet;
        ScopedMessageSink scope(quiet);
        PlainStringGrid grid{kVoucherGridCols, 2, 1, 1};
        PlainVoucherHeader header;
        EntryView view;
        EntryContext ctx(grid, header, &view);
        GiveUp chooser;
        // The set is found by name in the list and opened for entry first. The account and
        // auxiliary lookups below go through ctx.lists and need an opened set.
        DbQuery sets;
        ASSERT_TRUE(OpenAccountSetList(sets, false));
        const auto chosen = FindChosenSet(sets, std::nullopt, DemoAccountSetName);
        ASSERT_TRUE(chosen);
        ASSERT_EQ(OpenAccountSetForEntry(ctx, *chosen), SetOpening::Opened);
        ctx.settings.autoAddPZ = false;
        ctx.settings.multiJDHint = false;
        // One complete round for each voucher: start it, set number and day, fill its lines, save.
        // The save has to come before the next start, since all four share one grid and one
        // header.
        for (int voucher = 1; voucher <= 4; ++voucher) {
            ASSERT_TRUE(StartAddingVoucher(ctx)) << quiet.lastText();
            ctx.SetHead(HeaderField::Number, std::to_string(voucher));
            ctx.SetHead(HeaderField::Day, "10");
            for (const DemoVoucherLine& l : DemoVoucherLines()) {
                if (l.voucher != voucher) continue;
                // Row 0 is the header, so the last usable row is rowCount - 1. The grid begins
                // with two rows: a line for row 3 finds 3 > 1 and grows it to four, while a line
                // for row 1 fits already.
                if (l.row > grid.rowCount() - 1) grid.setRowCount(l.row + 1);
                const AccountEntry* a = ctx.lists.Account(l.account);
                ASSERT_TRUE(a) << l.account;
                // Each cell starts as "0", so the numeric columns a line does not use, such as the
                // opposite side's amount, still hold a number. The text columns are overwritten
                // below, with an empty string where there is nothing to say.
                std::vector<std::string> c(kVoucherGridCols, "0");
                c[vcol::LineNo] = std::to_string(l.row);
                c[vcol::Summary] = l.summary;
                c[vcol::AccountName] = a->mc;
                c[vcol::AccountCode] = l.account;
                // The attribute and its stored twin get the same value, so the line shows no
                // difference between the account as chosen and as recorded.
                c[vcol::AccountAttr] = c[vcol::StoredAccountAttr] = std::to_string(a->sx);
                c[vcol::Category] = std::to_string(a->lb);
                c[vcol::Side] = std::to_string(a->fx);
                c[vcol::AuxName] = l.auxName;
                c[vcol::CounterName] = c[vcol::Mark] = c[vcol::LineId] = "";
                // Only lines with an auxiliary name look up its id. For the others AuxId and both
                // auxiliary attributes keep the "0" from the fill.
                if (*l.auxName) {
                    const int64_t id = set()
                                           .scalar("select id from fzkmGL where trim(mc) = ?",
                                                   {std::string(l.auxName)})
                                           .asInteger();
                    // A name missing from fzkmGL must stop the test here, otherwise the line would
                    // be saved without its auxiliary subject.
                    ASSERT_GT(id, 0) << l.auxName;
                    c[vcol::AuxId] = std::to_string(id);
                    const AuxEntry* aux = ctx.lists.Aux(id);
                    c[vcol::AuxAttr] = c[vcol::StoredAuxAttr] = std::to_string(aux ? aux->sx : 0);
                }
                const std::string amount = l.amount;
                const double qty = std::stod(l.quantity);
                // The unit price is derived from amount and quantity: 1000 over 4 gives
                // "250.000000". A quantity of 0 gives "0" and avoids the division.
                const std::string price = qty > 0 ? std::to_string(std::stod(amount) / qty) : "0";
                // Side 0 is debit and any other value credit. Amount, quantity and price must go
                // to the same side, so the three lines use the same test.
                c[l.side == 0 ? vcol::Debit : vcol::Credit] = amount;
                c[l.side == 0 ? vcol::DebitQty : vcol::CreditQty] = l.quantity;
                c[l.side == 0 ? vcol::DebitPrice : vcol::CreditPrice] = price;
                // The line is marked as changed and the context as modified by hand, because cells
                // written straight into the grid pass no editing event that could do it.
                c[vcol::Changed] = "*";
                grid.setRowCells(l.row, c);
                ctx.EntryModified = true;
            }
            ASSERT_TRUE(SaveVoucher(ctx, chooser)) << quiet.lastText();
        }
        // Counts lines, not vouchers: the four vouchers together have 13 rows in pzGL for March
        // 2024.
        ASSERT_EQ(
            set().scalar("select count(*) from pzGL where year = 2024 and month = 3").asInteger(),
            13);
    }

    // What a window shows in the named controls while a message box beginning with prefix
    // is up (the first time only).
    void watchAtMessage(const char* window, const QString& prefix, std::vector<const char*> names,
                        QStringList& seen) {
        // The callback copies window, prefix and names but holds seen by reference, so seen must
        // live until everyPoll is cleared. The texts arrive in the order of names, and a name that
        // is neither a line edit nor a label adds nothing. A non-empty seen keeps later polls from
        // adding the texts again.
        everyPoll.push_back([=, &seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QWidget* w = vcl::findWindow(QString::fromLatin1(window));
            if (!box || !w || !box->text().startsWith(prefix) || !seen.isEmpty()) return;
            for (const char* n : names) {
                QWidget* c = vcl::findControl(w, QString::fromLatin1(n));
                if (auto* e = qobject_cast<QLineEdit*>(c)) seen << e->text();
                if (auto* l = qobject_cast<QLabel*>(c)) seen << l->text();
            }
        });
    }

    static std::set<std::string> filesIn(const std::string& folder) {
        std::set<std::string> names;
        // With the error code a folder that is absent or cannot be read gives an empty set instead
        // of an exception. Tests use this to show that nothing was written.
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            names.insert(it->path().filename().string());
        return names;
    }
    static void writeWorkbook(const std::string& path) {
        auto book = wb::Workbook::create();
        // The word in A1 is the mark by which a test later recognises that its own file was not
        // replaced.
        book->sheet(1).setValue(1, 1, "mine");
        book->saveAs(path);
    }
    static bool noWindowLeft() {
        // Only visible modal windows and popups count, so the main window may stay open without
        // failing the check.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (w->isModal() || w->windowType() == Qt::Popup)) return false;
        return true;
    }
};

// ----- The full export ------------------------------------------------------------------------

TEST_F(DemoExportScenes, TheExportWritesIntoItsOwnFolderTwiceAndLeavesOtherFilesAlone) {
    putVouchers();
    // The month's report as the period end leaves it: 报表 ticked, the export copies it.
    const std::string monthReport = "报表_帐套" +
                                    std::to_string(sys()
                                                       .scalar("select id from ztGL where mc = ?",
                                                               {std::string(DemoAccountSetName)})
                                                       .asInteger()) +
                                    "_202403.xlsx";
    writeWorkbook(ReportDir + monthReport);
    const std::string folder = DemoExportFolder();
    ASSERT_FALSE(fs::exists(folder));  // made by the scene
    // The folder is created ahead of the scene so that a file of the user's can already lie in it.
    fs::create_directories(folder);
    // Three files try the limits of the clearing: one inside the export folder whose name is not
    // an export's, and two with a report-like name outside that folder. All three must survive
    // both runs.
    writeWorkbook(folder + "我的账本.xlsx");
    writeWorkbook(OtherDir + "报表_x.xlsx");
    writeWorkbook(dir.file("报表_x.xlsx"));
    // Opens the files anew on each call, so the comparison sees what is on disk after that run.
    const auto foreign = [&] {
        return std::vector<std::string>{
            wb::Workbook::open(folder + "我的账本.xlsx")->sheet(1).value(1, 1),
            wb::Workbook::open(OtherDir + "报表_x.xlsx")->sheet(1).value(1, 1),
            wb::Workbook::open(dir.file("报表_x.xlsx"))->sheet(1).value(1, 1)};
    };

    std::set<std::string> first;
    // The second run meets the first one's output, which shows that exporting over existing files
    // gives the same set of names again.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        QStringList seen;
        watchAtMessage("TfrmQtExp2", QStringLiteral("导出完毕"),
                       {"edtY", "edtM1", "edtM2", "lblDir"}, seen);
        boxes.asked.clear();
        ASSERT_TRUE(play(&TfrmDemo::sTxtQtExpClick));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return !vcl::findWindow(QStringLiteral("TfrmQtExp2")); }, 5000));
        // The watcher refers to this round's seen, so it has to go before the round ends.
        everyPoll.clear();
        EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
        // The list was cleared just before the scene, so equality means the closing message was
        // the only box in this run.
        EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("导出完毕！")});
        EXPECT_EQ(seen, (QStringList{"2024", "3", "3", QString::fromStdString(folder)}));
        EXPECT_EQ(DemoSceneTick, 27);
        std::set<std::string> made = filesIn(folder);
        // The user's file is taken out first, since the name check below applies to the exports
        // alone.
        made.erase("我的账本.xlsx");
        for (const std::string& name : made) EXPECT_TRUE(IsDemoExportFileName(name)) << name;
        const std::string prefix = std::string(DemoAccountSetName) + "_";
        EXPECT_TRUE(made.count(monthReport)) << monthReport;
        for (const char* kind : {"凭证", "总账", "日记账"}) {
            const bool found = std::any_of(made.begin(), made.end(), [&](const std::string& n) {
                // rfind with position 0 is a starts-with test. A voucher export, for example, must
                // begin with the set's name and an underscore and contain "_凭证.xlsx".
                return n.rfind(prefix, 0) == 0 && n.size() > 5 &&
                       n.find(std::string("_") + kind + ".xlsx") != std::string::npos;
            });
            EXPECT_TRUE(found) << kind;
        }
        if (run == 1) {
            first = made;
            // A stale copy under an export's name: the second run must clear it and write anew.
            std::ofstream(folder + *first.begin(), std::ios::trunc) << "stale";
        } else {
            // Equal names alone would also hold if the stale file had been left lying. Opening it
            // as a workbook proves that it was written again, because the plain text "stale" is no
            // workbook.
            EXPECT_EQ(made, first);
            EXPECT_NO_THROW(wb::Workbook::open(folder + *first.begin()));
        }
        EXPECT_EQ(foreign(), (std::vector<std::string>{"mine", "mine", "mine"}));
        EXPECT_TRUE(noWindowLeft());
    }
}

TEST_F(DemoExportScenes, WithoutASpreadsheetProgramTheExportTellsAndClosesWithoutWriting) {
    putVouchers();
    // Boxes beginning with this text are expected and get answered. The full wording is compared
    // after the scene.
    answerPrefixes << QStringLiteral("电脑中没有Excel或Wps");
    DemoSpreadsheetProbe = [] { return false; };
    ASSERT_TRUE(play(&TfrmDemo::sTxtQtExpClick, 10000));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return !vcl::findWindow(QStringLiteral("TfrmQtExp2")); }, 5000));
    EXPECT_EQ(answered, QStringList{QStringLiteral("电脑中没有Excel或Wps，无法演示！")});
    // Every box that was asked is the one that was answered, so no closing message of the export
    // followed.
    EXPECT_EQ(boxes.asked, answered);
    // Here the test does not create the folder, so its absence shows that the scene stopped before
    // making it.
    EXPECT_FALSE(fs::exists(DemoExportFolder()));
    EXPECT_TRUE(noWindowLeft());
}

// ----- The quick-report design ----------------------------------------------------------------

TEST_F(DemoExportScenes, TheQuickReportIsBuiltItemByItemAndGeneratedForTheStartMonth) {
    putVouchers();
    // The two names differ only in the case of the K. With an empty shelf the scene makes its own
    // workbook; with the lower-case one present it must take that one and not add a second beside
    // it.
    struct Case {
        const char* present;  // a workbook on the shelf before the scene, or none
        const char* used;     // the one the scene designs
    } cases[] = {
        {nullptr, "快捷表_Korvel财务自演示报表.xlsx"},
        {"快捷表_korvel财务自演示报表.xlsx", "快捷表_korvel财务自演示报表.xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        // Each case starts from an empty shelf, otherwise the workbook of the first would be found
        // by the second.
        for (const std::string& n : filesIn(QuickReportDir)) fs::remove(QuickReportDir + n);
        if (c.present) writeWorkbook(QuickReportDir + c.present);
        launched.clear();
        boxes.asked.clear();
        QStringList listedAtDesign;
        // Notes the list once, at tick 12: first all entries, then the current one. The "(none)"
        // for a missing selection also makes the list non-empty, which stops further polls. A
        // single selected workbook therefore gives its name twice.
        everyPoll.push_back([&] {
            QWidget* w = vcl::findWindow(QStringLiteral("TfrmQtBB"));
            if (!w || DemoSceneTick != 12 || !listedAtDesign.isEmpty()) return;
            auto* list = static_cast<QListWidget*>(vcl::findControl(w, QStringLiteral("lstBB")));
            for (int i = 0; i < list->count(); ++i) listedAtDesign << list->item(i)->text();
            listedAtDesign << (list->currentItem() ? list->currentItem()->text() : "(none)");
        });
        // The introduction as saved before the first item (tick 28 runs after the save).
        std::vector<std::string> intro;
        // The introduction is gone from the finished workbook, so column B, rows 1 to 10, is read
        // from disk while the scene is still running. Empty rows are kept as empty strings, which
        // fixes the position of each text as well.
        everyPoll.push_back([&] {
            if (DemoSceneTick != 28 || !intro.empty()) return;
            auto saved = wb::Workbook::open(QuickReportDir + c.used);
            for (int row = 1; row <= 10; ++row) intro.push_back(saved->sheet(1).value(row, 2));
        });
        ASSERT_TRUE(play(&TfrmDemo::sTxtBBClick));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return !vcl::findWindow(QStringLiteral("TfrmQtBB")); }, 5000));
        // Both watchers refer to variables of this round, so they are removed before it ends.
        everyPoll.clear();
        EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
        EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
        // The scene must stop at tick 51 with step 9, one step for each of the nine items.
        EXPECT_EQ(DemoSceneTick, 51);
        EXPECT_EQ(DemoStepValue, 9);
        // Listed and selected; the one found is used, no second made.
        EXPECT_EQ(listedAtDesign, (QStringList{c.used, c.used}));
        EXPECT_EQ(filesIn(QuickReportDir), std::set<std::string>{c.used});
        // Nothing shown for 设计; every 生成并查看 shows its report.
        EXPECT_EQ(launched.size(), 9u);
        EXPECT_EQ(intro, (std::vector<std::string>{
                             "", "做报表有两种方法：",
                             "一种是在[基础设置－报表设计]中设计，在[日常业务－期末处理]里生成，在["
                             "数据输出－会计报表]里查看",
                             "另一种就是这里：可以边设计，边马上查看结果", "",
                             "这两种方法产生结果是一样的，区别在于：",
                             "前者在生成时会先进行结转、结账等，而后者没有；这里比较灵活！", "",
                             "下面将真正开始演示！", ""}));

        auto design = wb::Workbook::open(QuickReportDir + c.used);
        wb::Worksheet& d = design->sheet(1);
        EXPECT_DOUBLE_EQ(d.columnWidth(1), 2);
        for (int col = 2; col <= 5; ++col) EXPECT_DOUBLE_EQ(d.columnWidth(col), 25) << col;
        for (int row = 2; row <= 18; ++row) EXPECT_DOUBLE_EQ(d.rowHeight(row), 18) << row;
        // Every cell of rows 1-20, columns 1-18: the nine items, nothing else (the
        // introduction was cleared by item 1; item 7 wrote over item 6's explanation).
        const std::map<std::pair<int, int>, std::string> expected = {
            {{2, 2}, "取年月："},
            {{2, 3}, "?年月()"},
            {{2, 4}, "←这个年月就是上一个界面选择的年、月"},
            {{3, 2}, "取银行存款余额："},
            {{3, 3}, "?cw(1002,6)"},
            {{3, 4}, "←1002：表示银行存款，6：表示余额；请见[财务公式一览表]"},
            {{4, 2}, "取银行存款本月贷方："},
            {{4, 3}, "?cw(1002,3)"},
            {{4, 4}, "←3：表示取贷方发生额"},
            {{5, 2}, "取现金、银行存款余额："},
            {{5, 3}, "?cw(1001,6)+cw(1002,6)"},
            {{5, 4}, "←公式可以加减"},
            {{6, 2}, "取现金、银行存款余额："},
            {{6, 3}, "?cw(100,6)"},
            {{6, 4}, "←100 表示以 100 开头的所有会计科目"},
            {{7, 2}, "取单位名称："},
            {{7, 3}, "?辅助科目名称序列(单位)"},
            {{7, 4}, "?辅助科目金额序列(1122,6)"},
            {{7, 5}, "←取出会计代码为 1122 下的辅助科目的余额，会有多行"},
            {{12, 2}, "客户名称"},
            {{12, 3}, "应收账款"},
            {{12, 4}, "应付账款"},
            {{13, 2}, "?辅助科目名称序列(单位)"},
            {{13, 3}, "?辅助科目金额序列(1122,6)"},
            {{13, 4}, "?辅助科目金额序列(2202,6)"},
        };
        // Walks all 360 cells rather than only the expected ones, so a leftover or misplaced text
        // fails too. A cell without an entry in the map must be empty.
        for (int row = 1; row <= 20; ++row)
            for (int col = 1; col <= 18; ++col) {
                const auto it = expected.find({row, col});
                EXPECT_EQ(d.value(row, col), it == expected.end() ? "" : it->second)
                    << row << "," << col;
            }

        // The report generated from it for 2024.3: the bank's balance 5000000 − 30000 −
        // 1000000, its credits 30000 + 1000000, cash 30000 − 5600 added; the 单位 subjects in
        // use in pinyin order with their receivables and payables.
        auto report = wb::Workbook::open(GeneratedQuickReportPath(c.used));
        wb::Worksheet& r = report->sheet(1);
        // C5 adds accounts 1001 and 1002 while C6 takes everything beginning with 100; both give
        // 3970000 + 24400 = 3994400. The series formulas of rows 7 and 13 run downwards, filling
        // rows 7 to 9 and 13 to 15 with one subject each. Cells not listed here, such as D8, are
        // not compared.
        const std::map<std::string, std::string> figures = {
            {"C3", "3970000"},  {"C4", "1030000"},  {"C5", "3994400"}, {"C6", "3994400"},
            {"C7", "丙公司"},   {"C8", "甲公司"},   {"C9", "乙公司"},  {"D7", "1008500"},
            {"D9", "1000000"},  {"B13", "丙公司"},  {"B14", "甲公司"}, {"B15", "乙公司"},
            {"C13", "1008500"}, {"C15", "1000000"}, {"D14", "250000"},
        };
        for (const auto& [address, value] : figures) {
            // The address is turned into row and column: "C3" becomes row 3, column 3.
            const auto ref = wb::parseRange(address);
            EXPECT_EQ(r.value(ref->row1, ref->col1), value) << address;
        }
        EXPECT_EQ(r.value(10, 3), "");  // 张三 is not in use: three names only
        // The second series starts at row 13 and has three names, so row 16 is the first one that
        // must be empty.
        EXPECT_EQ(r.value(16, 2), "");
        EXPECT_TRUE(noWindowLeft());
    }
}

TEST_F(DemoExportScenes, ANewUserGeneratesTheDemoReportAfterWatchingItsDesign) {
    putVouchers();
    // Playing the scene first leaves the designed workbook on the shelf, which the steps below
    // pick as a user would.
    ASSERT_TRUE(play(&TfrmDemo::sTxtBBClick));
    ASSERT_TRUE(QTest::qWaitFor([] { return !vcl::findWindow(QStringLiteral("TfrmQtBB")); }, 5000));
    const std::string report = GeneratedQuickReportPath(DemoQuickReportFile);
    // remove returns true only if the file was there, so this also proves that the scene had
    // generated the report. Once it is gone, a report found later can only come from the click
    // below.
    ASSERT_TRUE(fs::remove(report));
    launched.clear();
    bool opened = false;
    vcl::sendHover(main->groupLabels[4], true);
    // Registered before the tile is launched, because the window is modal and its steps have to
    // run while it is open. The flag shows afterwards that the window really came up.
    onModal([&](QWidget* w) {
        opened = true;
        auto* list = vcl::control<QListWidget>(w, QStringLiteral("lstBB"));
        const auto found =
            list->findItems(QString::fromUtf8(DemoQuickReportFile), Qt::MatchExactly);
        if (!found.isEmpty()) list->setCurrentItem(found.front());
        auto* combo = vcl::control<QComboBox>(w, QStringLiteral("cmbZT"));
        combo->setCurrentIndex(combo->findText(QString::fromUtf8(DemoAccountSetName)));
        // The set is chosen by code and not by a user's click, so the select handler is called by
        // name to let the window react to the choice.
        vcl::callHandler(w, QStringLiteral("cmbZTSelect"));
        vcl::control<QLineEdit>(w, QStringLiteral("edtY"))->setText(QStringLiteral("2024"));
        vcl::control<QLineEdit>(w, QStringLiteral("edtM"))->setText(QStringLiteral("3"));
        vcl::control<QPushButton>(w, QStringLiteral("btnRun"))->click();
        // Closing the window ends its modal loop and lets LaunchTile return.
        w->close();
    });
    main->LaunchTile(7);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
    ASSERT_TRUE(fs::exists(report));
    // C5 again, cash plus bank: the same figure as in the report the scene generates.
    EXPECT_EQ(wb::Workbook::open(report)->sheet(1).value(5, 3), "3994400");
    EXPECT_EQ(launched.size(), 1u);
}

TEST_F(DemoExportScenes, AQuickReportShelfThatCannotTakeTheWorkbookEndsTheScene) {
    putVouchers();
    // The shelf's folder is a file: nothing is listed and nothing can be saved there.
    const std::string kept = QuickReportDir;
    fs::remove_all(QuickReportDir);
    // A plain file stands where the path expects a folder, so listing fails and no workbook can be
    // created beneath it.
    std::ofstream(dir.file("blocked")) << "x";
    QuickReportDir = dir.file("blocked/");
    // The window stays open for the user after the failure (its modal loop holds the test's
    // wait): what its shelf shows is noted, then it is closed as the user would.
    int listedAfter = -1;
    everyPoll.push_back([&] {
        QWidget* w = vcl::findWindow(QStringLiteral("TfrmQtBB"));
        // Waits until a box has been answered and the window itself is the active modal one again.
        // Closing it earlier would cut into the message that is still up.
        if (!w || answered.isEmpty() || QApplication::activeModalWidget() != w) return;
        listedAfter =
            static_cast<QListWidget*>(vcl::findControl(w, QStringLiteral("lstBB")))->count();
        w->close();
    });
    const bool stopped = play(&TfrmDemo::sTxtBBClick, 10000);
    ASSERT_TRUE(QTest::qWaitFor([] { return !vcl::findWindow(QStringLiteral("TfrmQtBB")); }, 5000));
    QuickReportDir = kept;
    // The result of play is checked only here, after the window has gone and QuickReportDir has
    // its old value back.
    ASSERT_TRUE(stopped);
    EXPECT_EQ(answered.size(), 1);
    EXPECT_TRUE(wasShown(QStringLiteral("演示过程中出现意外！")));
    // A full run ends at tick 51; stopping at 4 shows that the scene gave up at the failure and
    // did not go on through the items.
    EXPECT_EQ(DemoSceneTick, 4);
    EXPECT_EQ(listedAfter, 0);
    EXPECT_TRUE(launched.empty());
    // The original folder must not have received the workbook either.
    EXPECT_FALSE(fs::exists(kept + DemoQuickReportFile));
}

TEST_F(DemoExportScenes, WithoutASpreadsheetProgramTheQuickReportTellsAndClosesUntouched) {
    putVouchers();
    answerPrefixes << QStringLiteral("电脑中没有Excel或Wps");
    DemoSpreadsheetProbe = [] { return false; };
    ASSERT_TRUE(play(&TfrmDemo::sTxtBBClick, 10000));
    ASSERT_TRUE(QTest::qWaitFor([] { return !vcl::findWindow(QStringLiteral("TfrmQtBB")); }, 5000));
    EXPECT_EQ(answered, QStringList{QStringLiteral("电脑中没有Excel或Wps，无法演示！")});
    EXPECT_EQ(boxes.asked, answered);
    // Neither a new workbook nor a generated start: the scene closed before touching the shelf.
    EXPECT_TRUE(filesIn(QuickReportDir).empty());
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(noWindowLeft());
}

// ----- The easily missed places ---------------------------------------------------------------

TEST_F(DemoExportScenes, TheShortcutMenusAreShownAndClosedAndTheLastInputMethodIsSaved) {
    // The set has no vouchers: this scene does not need them.
    struct Case {
        bool shelfHasWorkbook;
        QString selectedAtTick34;
    } cases[] = {{true, QStringLiteral("财务实用小表格.xlsx")}, {false, QStringLiteral("(none)")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shelfHasWorkbook);
        // Removing a file that does not exist is no error, so this line serves both cases.
        fs::remove(OtherDir + "财务实用小表格.xlsx");
        if (c.shelfHasWorkbook) writeWorkbook(OtherDir + "财务实用小表格.xlsx");
        // A second workbook is always on the shelf. In the case without the wanted one the list is
        // therefore not empty, and the scene must select nothing rather than some other entry.
        writeWorkbook(OtherDir + "账簿封面.xlsx");
        // Put back to a fixed value for each case; otherwise the number saved in the first case
        // would let the second pass without any save.
        IniWriteString(GetIniFileName(), "RunParams", ini::runparams::ImeChn, "7");
        std::map<QString, std::set<int>> shownAt;
        QString selected;
        // Collects, for each menu's object name, the ticks at which it was visible. A menu that
        // stays open too long shows up as an extra tick in its set.
        everyPoll.push_back([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
                    shownAt[m->objectName()].insert(DemoSceneTick);
            QWidget* shelf = vcl::findWindow(QStringLiteral("TfrmQtXls"));
            if (shelf && DemoSceneTick == 34 && selected.isEmpty()) {
                auto* l =
                    static_cast<QListWidget*>(vcl::findControl(shelf, QStringLiteral("lstXls")));
                // A current item need not be selected, so both are asked for. Either one missing
                // is noted as "(none)".
                selected = l->currentItem() && l->currentItem()->isSelected()
                               ? l->currentItem()->text()
                               : QStringLiteral("(none)");
            }
        });
        boxes.asked.clear();
        ASSERT_TRUE(play(&TfrmDemo::sTxtOtherClick));
        ASSERT_TRUE(QTest::qWaitFor([] { return noWindowLeft(); }, 5000));
        everyPoll.clear();
        EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
        EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
        EXPECT_EQ(DemoSceneTick, 36);
        // Each menu up from the tick that showed it until the tick that closed it, no longer.
        EXPECT_EQ(shownAt[QStringLiteral("PzSrOtherMenu")], (std::set<int>{6, 7}));
        EXPECT_EQ(shownAt[QStringLiteral("JcKjFzShortcutMenu")], (std::set<int>{16, 17}));
        // The lookups above insert a name that is absent, so the size alone would not prove that
        // the two menus appeared; it proves that no third menu did.
        EXPECT_EQ(shownAt.size(), 2u);
        EXPECT_EQ(selected, c.selectedAtTick34);
        // Layouts are numbered from 0, so the last one is the count less one: a list of three
        // would be saved as "2".
        EXPECT_EQ(IniReadString(GetIniFileName(), "RunParams", ini::runparams::ImeChn, "none"),
                  std::to_string(int(KeyboardLayoutNames.size()) - 1));
        // The wait above looks only at modal windows and popups, so each window the scene may have
        // opened is also checked by name.
        for (const char* window : {"TfrmPzSr", "TfrmJcKjFz", "TfrmParams", "TfrmQtXls"})
            EXPECT_FALSE(vcl::findWindow(QString::fromLatin1(window))) << window;
    }
}

}  // namespace
