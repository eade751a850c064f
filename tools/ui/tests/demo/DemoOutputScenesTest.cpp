// The scenes that only look: scene 17 (the eight output windows, the ledger print settings
// and their previews) and scene 34 (the balance table alone). The demo set is made by the
// building scenes 11 to 13; its four vouchers are saved through the voucher entry logic as the
// voucher window saves them, so these scenes do not wait on the voucher scene. What the
// scripts did is read from the steps' record (which handler ran at which tick) and from what
// the windows showed at the moment the ledger previews were up.
#include <QtCore/QDir>
#include <QtWidgets/QLabel>
#include <map>
#include <set>

#include "DemoFixture.h"
#include "books/ui/BooksWindows.h"
#include "books/ui/MyScMxAndFz.h"
#include "books/ui/MyScRjz2.h"
#include "books/ui/MyScZz2.h"
#include "core/MyToXls.h"
#include "core/MyZtList.h"
#include "platform/print/Printer.h"
#include "platform/text/StringGrid.h"
#include "platform/vcl/Controls.h"
#include "platform/workbook/Workbook.h"
#include "printexport/ui/MyPreviewZB.h"
#include "printexport/ui/PrintExportWindows.h"
#include "reports/ui/ReportWindows.h"
#include "testsupport/RecordingSink.h"
#include "vouchers/EntryContext.h"
#include "vouchers/VoucherEntryActions.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherLoad.h"
#include "vouchers/VoucherSave.h"

namespace {

struct GiveUp : RenumberChooser {
    RenumberChoice ChooseRenumbering(const std::string&, const std::string&, int, int) override {
        return RenumberChoice::GiveUp;
    }
};

// What a ledger window showed while its preview was up.
struct PreviewSeen {
    QString window;
    QStringList tickedAccounts, tickedItems;
    std::string account;  // the account whose ledger the window shows
    int gridRows = 0;
    bool pageDrawn = false;
};

QStringList ticked(const vcl::TCheckListBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->checked(i)) out << list->item(i)->text().trimmed();
    return out;
}

class DemoOutputScenes : public DemoRun {
protected:
    std::vector<std::vector<std::string>> launched;
    std::vector<QString> opened;  // output windows in the order they were first seen
    std::vector<PreviewSeen> previews;
    QStringList ledgerAccounts;  // the general ledger's account list as last seen
    DemoTimes times;
    // Notes every output and print window as it is shown, and the ledger window behind a
    // preview as the preview goes: a window up for a tick or two is not missed between polls.
    struct ShowWatch : QObject {
        std::vector<QString>* opened;
        std::function<void()> previewGoes;
        bool eventFilter(QObject* o, QEvent* e) override {
            static const QStringList watched{
                "TfrmScPz1",     "TfrmScPz4",  "TfrmScJd2", "TfrmScJdy2",     "TfrmScZz2",
                "TfrmScMxAndFz", "TfrmScRjz2", "TfrmScBb",  "TfrmPrintZBSet", "TfrmPreviewZB_top"};
            auto* w = qobject_cast<QWidget*>(o);
            const QString name = o->metaObject()->className();
            if (e->type() == QEvent::Show && w && w->isWindow() && watched.contains(name))
                opened->push_back(name);
            if (e->type() == QEvent::Close && name == QLatin1String("TfrmPreviewZB_top"))
                previewGoes();
            return false;
        }
    } showWatch;

    void SetUp() override {
        DemoRun::SetUp();
        RegisterBooksWindows();
        RegisterReportWindows();
        RegisterPrintExportWindows();
        prn::overrideSystemPrinters({});
        prn::selectPrinter(QString::fromUtf8(prn::PdfPrinterName));
        prn::setPdfFolder(QString::fromStdString(dir.dir() + "pdf"));
        SetProgramLauncher([this](const std::vector<std::string>& argv, std::string*) {
            launched.push_back(argv);
            return true;
        });
        DemoSpreadsheetProbe = [] { return true; };
        everyPoll.push_back([this] { watchWindows(); });
        showWatch.opened = &opened;
        showWatch.previewGoes = [this] { notePreview(); };
        qApp->installEventFilter(&showWatch);
    }
    void TearDown() override {
        qApp->removeEventFilter(&showWatch);
        DemoTiming = nullptr;
        DemoRun::TearDown();
        SetProgramLauncher({});
        prn::clearSystemPrintersOverride();
    }

    void buildDemoSet() {
        ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
        ASSERT_TRUE(play(&TfrmDemo::sTxtJc2KmsClick));
        ASSERT_TRUE(play(&TfrmDemo::sTxtJcYEClick));
        ASSERT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
    }

    int64_t auxId(const std::string& name) {
        return set().scalar("select id from fzkmGL where trim(mc) = ?", {name}).asInteger();
    }

    // Saves lines (voucher numbers from 1) into 2024.3 through the voucher entry logic.
    void saveVouchers(const std::vector<DemoVoucherLine>& lines) {
        RecordingSink quiet;
        ScopedMessageSink scope(quiet);
        PlainStringGrid grid{kVoucherGridCols, 2, 1, 1};
        PlainVoucherHeader header;
        EntryView view;
        EntryContext ctx(grid, header, &view);
        DbQuery sets;
        ASSERT_TRUE(OpenAccountSetList(sets, false));
        const auto chosen = FindChosenSet(sets, std::nullopt, DemoAccountSetName);
        ASSERT_TRUE(chosen);
        ASSERT_EQ(OpenAccountSetForEntry(ctx, *chosen), SetOpening::Opened);
        ctx.settings.autoAddPZ = false;
        ctx.settings.multiJDHint = false;
        GiveUp chooser;
        std::set<int> numbers;
        for (const DemoVoucherLine& l : lines) numbers.insert(l.voucher);
        for (int voucher : numbers) {
            ASSERT_TRUE(StartAddingVoucher(ctx));
            ctx.SetHead(HeaderField::Number, std::to_string(voucher));
            ctx.SetHead(HeaderField::Day, "5");
            int row = 0;
            for (const DemoVoucherLine& l : lines) {
                if (l.voucher != voucher) continue;
                ++row;
                if (row > grid.rowCount() - 1) grid.setRowCount(row + 1);
                const AccountEntry* a = ctx.lists.Account(l.account);
                ASSERT_TRUE(a) << l.account;
                const double qty = std::stod(l.quantity);
                const double amount = std::stod(l.amount);
                const std::string price = qty > 0 ? std::to_string(amount / qty) : "0";
                std::vector<std::string> c(kVoucherGridCols, "0");
                c[vcol::LineNo] = std::to_string(row);
                c[vcol::Summary] = l.summary;
                c[vcol::AccountName] = a->mc;
                c[vcol::AccountCode] = l.account;
                c[vcol::AccountAttr] = c[vcol::StoredAccountAttr] = std::to_string(a->sx);
                c[vcol::Category] = std::to_string(a->lb);
                c[vcol::Side] = std::to_string(a->fx);
                c[vcol::AuxName] = l.auxName;
                if (*l.auxName) {
                    const int64_t id = auxId(l.auxName);
                    ASSERT_GT(id, 0) << l.auxName;
                    c[vcol::AuxId] = std::to_string(id);
                    const AuxEntry* aux = ctx.lists.Aux(id);
                    c[vcol::AuxAttr] = c[vcol::StoredAuxAttr] = std::to_string(aux ? aux->sx : 0);
                }
                c[vcol::CounterName] = c[vcol::Mark] = c[vcol::LineId] = "";
                c[l.side == 0 ? vcol::Debit : vcol::Credit] = l.amount;
                c[l.side == 0 ? vcol::DebitQty : vcol::CreditQty] = l.quantity;
                c[l.side == 0 ? vcol::DebitPrice : vcol::CreditPrice] = price;
                c[vcol::Changed] = "*";
                grid.setRowCells(row, c);
                ctx.EntryModified = true;
            }
            ASSERT_TRUE(SaveVoucher(ctx, chooser))
                << voucher << ": " << (quiet.shown.empty() ? "" : quiet.lastText());
        }
    }

    // The general ledger's list as last seen.
    void watchWindows() {
        if (auto* zz = qobject_cast<TfrmScZz2*>(vcl::findWindow(QStringLiteral("TfrmScZz2")))) {
            ledgerAccounts.clear();
            for (int i = 0; i < zz->chkLstKjdm->count(); ++i)
                ledgerAccounts << zz->chkLstKjdm->item(i)->text().trimmed();
        }
    }

    void notePreview() {
        if (!frmPreviewZB_body) return;
        PreviewSeen seen;
        if (auto* zz = qobject_cast<TfrmScZz2*>(vcl::findWindow(QStringLiteral("TfrmScZz2")))) {
            seen.window = QStringLiteral("TfrmScZz2");
            seen.tickedAccounts = ticked(zz->chkLstKjdm);
            seen.account = zz->CurrentCode;
        } else if (auto* mx = qobject_cast<TfrmScMxAndFz*>(
                       vcl::findWindow(QStringLiteral("TfrmScMxAndFz")))) {
            seen.window = QStringLiteral("TfrmScMxAndFz");
            seen.tickedAccounts = ticked(mx->chkLstKjdm);
            seen.tickedItems = ticked(mx->chkLstFzdm);
            seen.account = mx->CurrentCode;
        } else if (auto* rj =
                       qobject_cast<TfrmScRjz2*>(vcl::findWindow(QStringLiteral("TfrmScRjz2")))) {
            seen.window = QStringLiteral("TfrmScRjz2");
            seen.tickedItems = ticked(rj->chkLstFzdm);
            seen.account = rj->SubjectCode;
            seen.gridRows = rj->StringGrid1->rowCount();
        }
        seen.pageDrawn = !frmPreviewZB_body->PageImage().isNull();
        previews.push_back(seen);
    }

    // Handler calls the script made at a part's tick.
    int callsAt(int scene, int part, int tick) const {
        int n = 0;
        for (const DemoTimes::Step& s : times.handlerAt)
            n += s.scene == scene && s.part == part && s.tick == tick;
        return n;
    }

    // The top-level windows still up besides the main window and the demonstration's.
    QStringList leftOpen() const {
        QStringList out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != main.get() && w != demo.data() && w != demo->memo())
                out << QString::fromLatin1(w->metaObject()->className());
        return out;
    }

    std::string demoSetId() const {
        return std::to_string(
            sys()
                .scalar("select id from ztGL where mc = ?", {std::string(DemoAccountSetName)})
                .asInteger());
    }
};

const QStringList kEightWindows{"TfrmScPz1", "TfrmScPz4",     "TfrmScJd2",  "TfrmScJdy2",
                                "TfrmScZz2", "TfrmScMxAndFz", "TfrmScRjz2", "TfrmScBb"};

// The output windows in the order they came up, leaving out the print windows.
QStringList outputsOnly(const std::vector<QString>& opened) {
    QStringList out;
    for (const QString& o : opened)
        if (!o.startsWith(QLatin1String("TfrmP"))) out << o;
    return out;
}

TEST_F(DemoOutputScenes, SceneSeventeenWalksTheEightWindowsAndPreviewsEachLedger) {
    buildDemoSet();
    saveVouchers(DemoVoucherLines());
    // The month's report workbook, as the period end names it, for the last part to open.
    const std::string report = ReportDir + "报表_帐套" + demoSetId() + "_202403.xlsx";
    wb::Workbook::create()->saveAs(report);
    boxes.asked.clear();
    opened.clear();
    demo->TrackBar1->setValue(10);
    DemoTiming = &times;
    ASSERT_TRUE(play(&TfrmDemo::sTxtScTotalClick));
    DemoTiming = nullptr;

    EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
    EXPECT_EQ(DemoPart, 9);
    EXPECT_FALSE(demo->compact());
    EXPECT_EQ(outputsOnly(opened), kEightWindows);
    // Each ledger window opened its print settings, and those their preview.
    QStringList ledgerSteps;
    for (const QString& o : opened)
        if (o.startsWith(QLatin1String("TfrmP")) || o == QLatin1String("TfrmScZz2") ||
            o == QLatin1String("TfrmScMxAndFz") || o == QLatin1String("TfrmScRjz2"))
            ledgerSteps << o;
    EXPECT_EQ(ledgerSteps, (QStringList{"TfrmScZz2", "TfrmPrintZBSet", "TfrmPreviewZB_top",
                                        "TfrmScMxAndFz", "TfrmPrintZBSet", "TfrmPreviewZB_top",
                                        "TfrmScRjz2", "TfrmPrintZBSet", "TfrmPreviewZB_top"}));
    EXPECT_TRUE(leftOpen().isEmpty()) << leftOpen().join('|').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The general ledger showed every account of its list once, one a tick, then ticked the
    // last one and previewed it. The vouchers post to these eight level-1 accounts.
    for (const char* code : {"1001", "1002", "1122", "1405", "2202", "2221", "5001", "5602"}) {
        const bool listed = std::any_of(ledgerAccounts.begin(), ledgerAccounts.end(),
                                        [&](const QString& t) { return t.startsWith(code); });
        EXPECT_TRUE(listed) << code << " in " << ledgerAccounts.join('|').toStdString();
    }
    EXPECT_EQ(callsAt(17, 5, 8), ledgerAccounts.size());
    QStringList previewed;
    for (const PreviewSeen& p : previews) previewed << p.window;
    ASSERT_EQ(previews.size(), 3u) << previewed.join('|').toStdString();
    EXPECT_EQ(previews[0].window, QStringLiteral("TfrmScZz2"));
    EXPECT_EQ(previews[0].tickedAccounts, QStringList{ledgerAccounts.last()});
    // The detail ledger found the goods account and ticked its first item for the quantity
    // ledger; nothing else was ticked.
    EXPECT_EQ(previews[1].window, QStringLiteral("TfrmScMxAndFz"));
    EXPECT_EQ(previews[1].account, "1405");
    EXPECT_TRUE(previews[1].tickedAccounts.isEmpty());
    ASSERT_EQ(previews[1].tickedItems.size(), 1);
    EXPECT_TRUE(previews[1].tickedItems[0].contains(QStringLiteral("茅台酒")) ||
                previews[1].tickedItems[0].contains(QStringLiteral("五粮液")))
        << previews[1].tickedItems[0].toStdString();
    // The journal previewed the cash holder: 1001 has an opening balance and two lines
    // (30000 in, 5600 out), more than three grid rows.
    EXPECT_EQ(previews[2].window, QStringLiteral("TfrmScRjz2"));
    EXPECT_EQ(previews[2].account, "1001");
    ASSERT_EQ(previews[2].tickedItems.size(), 1);
    EXPECT_TRUE(previews[2].tickedItems[0].startsWith(QStringLiteral("现金库")))
        << previews[2].tickedItems[0].toStdString();
    EXPECT_GT(previews[2].gridRows, 3);
    for (const PreviewSeen& p : previews) EXPECT_TRUE(p.pageDrawn) << p.window.toStdString();

    // The report window opened the month's workbook, a viewing copy, in the spreadsheet
    // program; the preview printed nothing.
    ASSERT_EQ(launched.size(), 1u)
        << QDir(QString::fromStdString(ReportDir)).entryList(QDir::Files).join('|').toStdString();
    const std::string shown = launched[0].back();
    EXPECT_NE(shown.find("报表_帐套" + demoSetId() + "_202403"), std::string::npos) << shown;
    EXPECT_TRUE(QDir(QString::fromStdString(dir.dir() + "pdf")).entryList(QDir::Files).isEmpty());
}

TEST_F(DemoOutputScenes, WithoutAReportAPrinterOrASpreadsheetTheSceneStillEndsWithNothingOpen) {
    buildDemoSet();
    saveVouchers(DemoVoucherLines());
    const QString noPrinter = QStringLiteral("需要安装打印机才能预览及打印！");
    const QString noSpreadsheet = QStringLiteral("电脑中没有Excel或Wps，无法演示！");
    struct Case {
        const char* name;
        bool printer, spreadsheet;
        QStringList messages;
        int previews;
    };
    const Case cases[] = {
        {"no report workbook yet", true, true, {}, 3},
        {"no printer: each ledger part tells, the settings close",
         false,
         true,
         {noPrinter, noPrinter, noPrinter},
         0},
        {"no spreadsheet program", true, false, {noSpreadsheet}, 3},
    };
    answerPrefixes << noPrinter << noSpreadsheet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answered.clear();
        opened.clear();
        launched.clear();
        prn::overrideSystemPrinters({}, c.printer);
        DemoSpreadsheetProbe = c.spreadsheet ? +[] { return true; } : +[] { return false; };
        ASSERT_TRUE(play(&TfrmDemo::sTxtScTotalClick));
        EXPECT_EQ(answered, c.messages);
        EXPECT_EQ(DemoPart, 9);
        EXPECT_EQ(outputsOnly(opened), kEightWindows);
        EXPECT_EQ(std::count(opened.begin(), opened.end(), QStringLiteral("TfrmPrintZBSet")), 3);
        EXPECT_EQ(std::count(opened.begin(), opened.end(), QStringLiteral("TfrmPreviewZB_top")),
                  c.previews);
        EXPECT_TRUE(launched.empty());
        EXPECT_TRUE(QTest::qWaitFor([this] { return leftOpen().isEmpty(); }, 5000))
            << leftOpen().join('|').toStdString();
        EXPECT_FALSE(demo->compact());
    }
}

TEST_F(DemoOutputScenes, SceneThirtyFourShowsTheThreeLevelsAndClosesTheTable) {
    buildDemoSet();
    saveVouchers(DemoVoucherLines());
    DemoTiming = &times;
    ASSERT_TRUE(play(&TfrmDemo::sTxtJdy2Click));
    DemoTiming = nullptr;
    EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
    EXPECT_EQ(outputsOnly(opened), QStringList{"TfrmScJdy2"});
    // One table per level, then the close.
    for (int tick : {8, 10, 12, 16}) EXPECT_EQ(callsAt(34, 1, tick), 1) << tick;
    EXPECT_EQ(DemoSceneTick, 17);
    EXPECT_TRUE(QTest::qWaitFor([this] { return leftOpen().isEmpty(); }, 5000))
        << leftOpen().join('|').toStdString();
}

TEST_F(DemoOutputScenes, SceneThirtyFourStopsAtASmallTableAndLeavesItOpen) {
    // The set just created: no account has auxiliary subjects, so the last table (of the
    // auxiliary subjects) has no body rows.
    ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
    saveVouchers({{1, 1, "1001", "", "", "", 0, "0", "100", "提现"},
                  {1, 2, "1002", "", "", "", 1, "0", "100", "提现"}});
    // The table stays open in its modal loop once the scene has stopped: what it shows then
    // is noted and the window closed as the user would.
    int rowsLeft = -1, stoppedAt = 0;
    bool wasCompact = true;
    everyPoll.push_back([&] {
        QWidget* table = vcl::findWindow(QStringLiteral("TfrmScJdy2"));
        if (!table || !demo || demo->Timer1->enabled()) return;
        rowsLeft =
            static_cast<vcl::TStringGrid*>(vcl::findControl(table, QStringLiteral("StringGrid1")))
                ->rowCount();
        stoppedAt = DemoSceneTick;
        wasCompact = demo->compact();
        table->close();
    });
    ASSERT_TRUE(play(&TfrmDemo::sTxtJdy2Click));
    EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
    EXPECT_EQ(stoppedAt, 22);
    EXPECT_GE(rowsLeft, 0);
    EXPECT_LE(rowsLeft, 3);
    EXPECT_FALSE(wasCompact);
}

}  // namespace
