// The chart window as a new user meets it through the main window, and its shortcut menu
// 其他快捷: the exports, the rights, and the functions of later work opened by class name.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <filesystem>

#include "ChartWindowFixture.h"
#include "accountsets/ChartImports.h"
#include "accountsets/ui/AccountSetWindows.h"
#include "accountsets/ui/ChartShortcutWindows.h"
#include "accountsets/ui/MyZtAdd.h"
#include "core/MyRights.h"
#include "core/MyToXls.h"
#include "platform/vcl/Controls.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MyLogin.h"
#include "shell/ui/MyMain.h"

namespace {

// Fixture for an operator who has just logged in and works through the main window. The windows
// here are modal, so the call that opens one does not return until it closes. Both helpers
// therefore arm a handler first, which acts on the window from inside its event loop.
class NewUser : public ChartWindow {
protected:
    void SetUp() override {
        ChartWindow::SetUp();
        // Emptied first, so that the check at the end proves the login set the code and not an
        // earlier test.
        OperatorCode.clear();
        RegisterAccountSetWindows();
        TfrmLogin login;
        login.edtBH->setText(QStringLiteral("1"));
        login.btnOKClick();
        ASSERT_EQ(OperatorCode, "1");
    }
    // Opens a tile the way a user does: hovering the group's label comes first, then the tile is
    // launched. Groups count from 1 while the labels are indexed from 0, so group 2 is
    // groupLabels[1]. The result is false when no modal window came up.
    bool launch(TfrmMain& main, int group, int tile, std::function<void(QWidget*)> act) {
        vcl::sendHover(main.groupLabels[size_t(group - 1)], true);
        bool opened = false;
        onModal([&opened, act](QWidget* w) {
            opened = true;
            act(w);
            // The action may have closed the window itself, as the chart steps do with
            // btnCloseClick. One left open would keep LaunchTile from returning.
            if (w->isVisible()) w->close();
        });
        main.LaunchTile(tile);
        QApplication::processEvents();
        return opened;
    }
    // Only arms the handler and returns at once, so it has to stand before the click or trigger
    // that opens the editor. It goes by object name because the chart window is itself open at
    // that moment.
    static void inEditor(const QString& name, std::function<void(QWidget*)> act) {
        onModalNamed(name, [act](QWidget* w) {
            act(w);
            if (w->isVisible()) w->close();
        });
    }
};

}  // namespace

TEST_F(NewUser, SetsUpBankAccountsAndCustomersOfASmallEnterprise) {
    TfrmMain main;
    ASSERT_TRUE(launch(main, 1, 1, [](QWidget* w) {
        auto* add = qobject_cast<TfrmZtAdd*>(w);
        // A failed ASSERT in a lambda leaves only the lambda. launch would still return true, and
        // the check of the last message is what then stops the test.
        ASSERT_NE(add, nullptr);
        add->EditA1->setText(QStringLiteral("测试账套"));
        add->EditA3->setText(QStringLiteral("3"));
        add->EditB1->setText(QStringLiteral("某某科技有限公司"));
        add->lstZD->setCurrentRow(1);
        add->lstZDClick();
        add->ButtonD2Click();
    }));
    ASSERT_EQ(rec.lastText(), "创建完成！请按照系统的说明进行后续的建账工作。");
    // The set came from the window and not from the fixture's makeSet, so its number is entered by
    // hand before the database is queried.
    setId = 1;

    std::vector<std::string> said;
    // lastText keeps only the newest message, so each save is noted right after its click. The
    // list at the end then shows the saves in order.
    auto note = [&] { said.push_back(rec.lastText()); };
    // The launcher frees the window it opened.
    bool opened = launch(main, 2, 1, [&](QWidget* w) {
        auto* chart = qobject_cast<TfrmJcKjFz*>(w);
        ASSERT_NE(chart, nullptr);
        // The fixture's helpers work on this member, so it has to point at the launched chart
        // before the first clickCode.
        window = chart;
        EXPECT_EQ(chart->cmbZT->currentText(), QStringLiteral("测试账套")) << "the only set";
        EXPECT_EQ(chart->lblKjgs->text(), QStringLiteral("( 编码规则：433333 )"));

        // 1002001 工商银行 under 银行存款.
        clickCode(QStringLiteral("1002"), Qt::RightButton);
        inEditor(QStringLiteral("frmJcKm2S"), [&](QWidget* e) {
            auto* editor = static_cast<TfrmJcKm2S*>(e);
            // The rule 433333 gives four digits to the first level and three to the next, so the
            // first account below 1002 is proposed as 1002 + 001.
            EXPECT_EQ(editor->edtKjdm->text(), QStringLiteral("1002001"));
            typeInto(editor->edtKmmc, QStringLiteral("工商银行"));
            editor->btnSave->click();
            note();
        });
        chart->popKj->actions().at(1)->trigger();
        // The cursor is expected on the new row, and the name is indented by four blanks because
        // the account lies one level below the top.
        EXPECT_EQ(chart->StrGrd_kj->cellText(2, chart->StrGrd_kj->row()),
                  QStringLiteral("    工商银行"));

        // 应收账款 gets the attribute 单位.
        clickCode(QStringLiteral("1122"));
        inEditor(QStringLiteral("frmJcKm2S"), [&](QWidget* e) {
            auto* editor = static_cast<TfrmJcKm2S*>(e);
            editor->rdoGrpSX->button(7)->click();
            EXPECT_TRUE(editor->Memo1->toPlainText().contains(
                QStringLiteral("●“单位”可以是公司、个人、或任何其他实体；")));
            editor->btnSave->click();
            note();
        });
        chart->btnModi_kjClick();
        // The row is looked up again by its code, since the new 1002001 stands among the accounts
        // and row numbers from before may no longer fit.
        EXPECT_EQ(chart->StrGrd_kj->cellText(3, rowOf(chart->StrGrd_kj, 1, QStringLiteral("1122"))),
                  QStringLiteral("单位"));

        // 甲公司 and 乙公司 under 单位.
        inEditor(QStringLiteral("frmJcFz2S"), [&](QWidget* e) {
            auto* editor = static_cast<TfrmJcFz2S*>(e);
            // 单位 is button 4 in this group but button 7 among the attributes of the account
            // editor, and its rows are stored with bh = 7. The two indexes must not be mixed up.
            editor->rdoGrpLB->button(4)->click();
            EXPECT_TRUE(editor->Memo1->toPlainText().startsWith(QStringLiteral(
                "●如果你在[会计科目]中对某些会计科目设置了\n　【单位】的核算属性，")));
            typeInto(editor->edtMC, QStringLiteral("甲公司"));
            editor->btnSave->click();
            note();
            // The editor stays open between the two names, so one armed handler covers both saves.
            // btnAddExit then ends it.
            editor->btnAddMore->click();
            typeInto(editor->edtMC, QStringLiteral("乙公司"));
            editor->btnSave->click();
            note();
            editor->btnAddExit->click();
        });
        chart->btnAdd_fzClick();

        // Selecting the account again makes the right side follow its new attribute: the label
        // names 单位 and the grid lists both companies in the order they were entered.
        clickCode(QStringLiteral("1122"));
        EXPECT_EQ(chart->lblFz2->text(),
                  QStringLiteral("　　　　故可以使用以下【单位】中的所有名称"));
        EXPECT_EQ(column(chart->StrGrd_fz, 1),
                  (QStringList{QStringLiteral("甲公司"), QStringLiteral("乙公司")}));
        chart->btnCloseClick();
    });
    // The launcher has freed the chart by now, so the pointer must not be left for later helpers
    // to use.
    window = nullptr;
    ASSERT_TRUE(opened);
    // Four saves in order: the bank account, the attribute, and the two companies. The hint about
    // importing many entries comes only with the second company.
    EXPECT_EQ(said,
              (std::vector<std::string>{
                  "增加成功！",
                  "修改成功！\r\n\r\n你设置了 [单位] 属性，\r\n现在可去右侧的 【辅助科目】 处点击 "
                  "[增加]，\r\n\n然后在 [单位] 类别里增加实际的名称，以便今后使用。",
                  "保存成功！",
                  "保存成功！\n\n如果需要录入的数据较多，\n可以通过上一界面的 "
                  "[其他快捷－－从外部Excel文件导入]"}));
    EXPECT_EQ(value("select mc from kjkmGL where dm = '1002001'"), "工商银行");
    // With 1002001 below it, 1002 must carry mj 0.
    EXPECT_EQ(value("select mj from kjkmGL where dm = '1002'"), "0");
    EXPECT_EQ(value("select count(*) from fzkmGL where bh = 7 and mc in ('甲公司', '乙公司')"),
              "2");

    // Later, with vouchers: a used subject is renamed after the question, a used account
    // cannot go.
    const int64_t jia = set().scalar("select ID from fzkmGL where mc = '甲公司'").asInteger();
    voucherLine("1122", jia, 0, 12);
    // Cleared so that entry 0 is the rename question and not a message from the first visit.
    rec.shown.clear();
    opened = launch(main, 2, 1, [&](QWidget* w) {
        auto* chart = qobject_cast<TfrmJcKjFz*>(w);
        window = chart;
        clickCode(QStringLiteral("1122"));
        click(chart->StrGrd_fz, rowOf(chart->StrGrd_fz, 1, QStringLiteral("甲公司")));
        inEditor(QStringLiteral("frmJcFz2S"), [&](QWidget* e) {
            auto* editor = static_cast<TfrmJcFz2S*>(e);
            typeInto(editor->edtMC, QStringLiteral("甲有限公司"));
            editor->btnSave->click();
        });
        chart->btnModi_fzClick();
        EXPECT_EQ(rec.shown.at(0).text,
                  "将【甲公司】改为【甲有限公司】\n\n以前用过的这个旧名称也将全部变成改后的名称，确"
                  "定吗？");
        EXPECT_EQ(rec.lastText(), "保存成功！");
        clickCode(QStringLiteral("1122"));
        chart->btnDel_kjClick();
        // The refusal names the account and gives an example voucher that uses it. The count after
        // the window closes confirms that the row is still there.
        EXPECT_EQ(rec.lastText(),
                  "非法：[1122 应收账款] 或其下级已经使用过，不能删除！\r\r如：2024年3月12号凭证");
        chart->btnCloseClick();
    });
    window = nullptr;
    ASSERT_TRUE(opened);
    EXPECT_EQ(value("select mc from fzkmGL where ID = ?", {jia}), "甲有限公司");
    EXPECT_EQ(value("select count(*) from kjkmGL where dm = '1122'"), "1");
}

namespace {

// A window of later work as it will answer the chart window: it brings one subject into
// the set it is given, or tells which set it was pinned to.
class FakeSubjectsFromElsewhere : public QDialog, public AuxSubjectsIntoSet {
public:
    // Static, because the chart window makes and runs the dialog itself and the test never holds a
    // pointer to it. The values stay readable after the dialog is gone.
    static QString target, targetName;
    FakeSubjectsFromElsewhere() { setObjectName(QStringLiteral("frmFake")); }
    void setTargetAccountSet(const QString& dbName, const QString& setName) override {
        target = dbName;
        targetName = setName;
    }
    // Answers that rows were stored; the test then expects the right grid to show 单位 with the new
    // name.
    bool subjectsStored() const override { return true; }
};
QString FakeSubjectsFromElsewhere::target;
QString FakeSubjectsFromElsewhere::targetName;

class FakePinned : public QDialog, public PinnedAccountSet {
public:
    static QString pinned;
    FakePinned() { setObjectName(QStringLiteral("frmFake")); }
    void setPinnedAccountSet(const QString& name) override { pinned = name; }
};
QString FakePinned::pinned;

class FakeDedication : public QDialog, public DedicationWindow {
public:
    static bool changed;
    // A copy of the list, so it can be read after the caller's vector is gone.
    static std::vector<AttributedAccount> offered;
    FakeDedication() { setObjectName(QStringLiteral("frmFake")); }
    void offerAccounts(const std::vector<AttributedAccount>& accounts) override {
        offered = accounts;
    }
    // Reports no change, and changedAuxKind goes with it by giving -1 in place of a kind.
    bool dedicationChanged() const override { return changed; }
    int changedAuxKind() const override { return -1; }
};
bool FakeDedication::changed = false;
std::vector<AttributedAccount> FakeDedication::offered;

class ShortcutMenu : public ChartWindow {
protected:
    // The set and its one account, 1122 with attribute 7, must exist before open shows the chart
    // on them.
    void SetUp() override {
        ChartWindow::SetUp();
        makeSet("甲账套");
        account("1122", "应收账款", true, 7);
        open();
    }
    // Window classes, import calls, the folder browser and the rights outlive a test, so they are
    // put back here. The import calls matter most: they hold references to a test's local
    // variables, which are gone by now.
    void TearDown() override {
        for (const char* cls : {"TfrmJcFz2FrmQtZT", "TfrmXlsToGrd2Fz", "TfrmJcKm2S_set_sx",
                                "TfrmJcKjFzFilt", "TfrmJcFz2S_set_gdzc", "TfrmJcFz2S_set_dtyt"}) {
            const QString name = QString::fromLatin1(cls);
            // The name is captured by value because the factory runs long after this loop step has
            // ended.
            vcl::registerWindowClass(name,
                                     [name](QWidget*) { return new TfrmNotYet(name, QString()); });
        }
        RegisterChartImportCalls({});
        SetFolderBrowser({});
        OperatorRights.clear();
        ChartWindow::TearDown();
    }
    // Separators are returned as "-" and keep their place, so an index in this list is also the
    // position RunChartShortcut takes. Counting from 0, the import from another set is 3, since
    // the first separator is 2.
    QStringList menuItems() {
        window->btnOtherClick();
        QStringList out;
        for (QAction* a : window->JcKjFzShortcutMenu->actions())
            out << (a->isSeparator() ? "-" : a->text());
        window->JcKjFzShortcutMenu->close();
        return out;
    }
    // Runs an item and reports the text of the not-provided window it opened, if any (the
    // watch ends with the item, so a refused item leaves nothing waiting).
    QString run(int position) {
        QString said;
        QTimer watch;
        // RunChartShortcut blocks while a window is open, so the timer looks for that window from
        // within its event loop. Any modal window is closed, with or without the label, or the
        // call would not come back.
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&said] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) return;
            if (auto* l = vcl::control<QLabel>(w, QStringLiteral("lblNotYet"))) said = l->text();
            w->close();
        });
        watch.start();
        window->RunChartShortcut(position);
        watch.stop();
        return said;
    }
};

}  // namespace

TEST_F(ShortcutMenu, TheMenuListsItsItemsAndExportsTheGrids) {
    EXPECT_EQ(menuItems(),
              (QStringList{QStringLiteral("将会计科目导出到外部 Excel 文件"),
                           QStringLiteral("将辅助科目导出到外部 Excel 文件"), "-",
                           QStringLiteral("从其他账套导入辅助科目"),
                           QStringLiteral("从外部 Excel 文件导入辅助科目"),
                           QStringLiteral(".............................的格式说明"),
                           QStringLiteral("从外部 Excel 文件导入固定资产"),
                           QStringLiteral(".............................的格式说明"),
                           QStringLiteral("从外部 Excel 选取局部数据填入辅助科目"), "-",
                           QStringLiteral("批量录入固定资产的基本信息"),
                           QStringLiteral("批量录入摊销或预提项目的基本信息"), "-",
                           QStringLiteral("批量设置会计科目属性"),
                           QStringLiteral("设置、或解除某些辅助科目只能被一个会计科目专用")}));
    window->btnOtherClick();
    EXPECT_FALSE(window->JcKjFzShortcutMenu->actions().at(0)->isEnabled()) << "a single account";
    EXPECT_TRUE(window->JcKjFzShortcutMenu->actions().at(1)->isEnabled());
    window->JcKjFzShortcutMenu->close();

    // The empty subject grid: the export's own refusal.
    window->RunChartShortcut(1);
    // Position 1 is enabled in the menu although its grid is empty, so the refusal comes from the
    // export and not from a greyed item.
    EXPECT_EQ(rec.lastText(), ExportTooFewRowsMessage);

    account("1123", "预付账款", true, 0);
    // The set is chosen again so that the chart reads the second account, which was written behind
    // its back.
    choose(QStringLiteral("甲账套"));
    window->btnOtherClick();
    EXPECT_TRUE(window->JcKjFzShortcutMenu->actions().at(0)->isEnabled());
    const std::string folder = root + "导出/";
    std::filesystem::create_directories(folder);
    // Stands in for the folder dialog. The path ends in a slash, and the file name is made of the
    // set's name and _会计科目.xlsx.
    SetFolderBrowser([folder](const std::string&) { return folder; });
    // Triggered through the menu action and not by position, which also tests the link from the
    // item to its function.
    window->JcKjFzShortcutMenu->actions().at(0)->trigger();
    EXPECT_EQ(rec.lastText(), ExportDoneMessage);
    EXPECT_TRUE(exists(folder + "甲账套_会计科目.xlsx"));
}

TEST_F(ShortcutMenu, LaterFunctionsSayTheyAreNotProvidedAndTheRightGridFollows) {
    struct Case {
        int position;
        int kindAfter;  // -2: unchanged
    } cases[] = {{3, 4}, {5, -2}, {7, -2}, {8, -2}, {10, 5}, {11, 4}, {13, -2}, {14, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // A click on a disabled button does nothing, so the group is enabled before each case.
        window->rdoGrpFzLb->setEnabled(true);
        // Each case starts from index 2, which no case expects as a new kind. Position 10 must
        // move it to 5, while position 5 must leave it at 2.
        window->rdoGrpFzLb->button(2)->click();
        EXPECT_EQ(run(c.position), QStringLiteral("此功能尚未提供"));
        EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), c.kindAfter == -2 ? 2 : c.kindAfter);
    }
}

TEST_F(ShortcutMenu, WithoutRight35TheImportsAndBatchEntriesAreRefused) {
    // The table is set up before the string is built, because the string takes its length from
    // RightCodes.
    InitRightsTable();
    OperatorRights = std::string(RightCodes.size(), '1');
    // RightPosition counts from 1 and the string from 0. Every other right stays granted, so a
    // refusal can only come from right 35.
    OperatorRights[size_t(RightPosition(35) - 1)] = '0';
    for (int position : {3, 4, 5, 6, 7, 8, 10, 11}) {
        rec.shown.clear();
        EXPECT_EQ(run(position), QString()) << position;
        // rfind with start 0 tests only the beginning of the text, so the rest of the message is
        // left open.
        EXPECT_EQ(rec.lastText().rfind("对不起！你没有", 0), 0u) << position;
    }
    rec.shown.clear();
    // Positions 13 and 14 do not depend on right 35: they reach their window, and no message is
    // shown.
    EXPECT_EQ(run(13), QStringLiteral("此功能尚未提供"));
    EXPECT_EQ(run(14), QStringLiteral("此功能尚未提供"));
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(ShortcutMenu, ImportsGoThroughTheCallPointsWithTheChosenWorkbook) {
    std::vector<std::string> calls;
    ChartImportCalls installed;
    installed.ImportAuxSubjectsFromXls = [&](const std::string& file, const std::string& db) {
        // Only the file name is kept, so the expected text does not depend on the test folder.
        calls.push_back("aux " + std::filesystem::path(file).filename().string() + " " + db);
        return true;
    };
    installed.WriteImportTemplates = [&](int kind) {
        calls.push_back("format " + std::to_string(kind));
    };
    RegisterChartImportCalls(installed);
    // The extension is in capitals, so the import must accept it regardless of case.
    const std::string book = root + "客户.XLSX";
    touch(book);
    onModalNamed(QStringLiteral("OpenDialog1"), [book](QWidget* w) {
        auto* dialog = static_cast<QFileDialog*>(w);
        dialog->selectFile(QString::fromStdString(book));
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    window->RunChartShortcut(4);
    // The second round cancels the dialog and must add no call. Three runs therefore leave two
    // entries, the import and the format request with kind 11.
    onModalNamed(QStringLiteral("OpenDialog1"),
                 [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    window->RunChartShortcut(4);
    window->RunChartShortcut(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"aux 客户.XLSX cw" + std::to_string(setId) + ".mdb",
                                               "format 11"}));
    EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), 4) << "单位 after an import, cancelled too";
}

TEST_F(ShortcutMenu, LaterWindowsAreHandedTheOpenSet) {
    vcl::registerWindowClass(QStringLiteral("TfrmJcFz2FrmQtZT"), [this](QWidget*) {
        // The factory writes the subject itself in place of a real import. The chart can list it
        // only if it reads the grid again after the window closes.
        subject(7, "从别处来的公司");
        return new FakeSubjectsFromElsewhere;
    });
    vcl::registerWindowClass(QStringLiteral("TfrmJcKm2S_set_sx"),
                             [](QWidget*) { return new FakePinned; });
    vcl::registerWindowClass(QStringLiteral("TfrmJcKjFzFilt"),
                             [](QWidget*) { return new FakeDedication; });

    onModal([](QWidget* w) { w->close(); });
    window->RunChartShortcut(3);
    // This window gets the set's database file name and its display name separately, while the
    // pinned window below gets the display name alone.
    EXPECT_EQ(FakeSubjectsFromElsewhere::target,
              QString::fromStdString("cw" + std::to_string(setId) + ".mdb"));
    EXPECT_EQ(FakeSubjectsFromElsewhere::targetName, QStringLiteral("甲账套"));
    EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), 4);
    EXPECT_EQ(column(window->StrGrd_fz, 1), (QStringList{QStringLiteral("从别处来的公司")}));

    onModal([](QWidget* w) { w->close(); });
    window->RunChartShortcut(13);
    EXPECT_EQ(FakePinned::pinned, QStringLiteral("甲账套"));

    // The accounts with an attribute are offered before the window shows; the window lists
    // each as its entry with the code as item data.
    QStringList entries, codes;
    // Cleared so that the entries read inside the window can only come from this run.
    FakeDedication::offered.clear();
    onModal([&](QWidget* w) {
        for (const AttributedAccount& a : FakeDedication::offered) {
            entries << QString::fromStdString(DedicationListEntry(a.dm, a.mc, a.sx));
            codes << QString::fromStdString(a.dm);
        }
        w->close();
    });
    window->RunChartShortcut(14);
    EXPECT_EQ(codes, (QStringList{QStringLiteral("1122")}));
    // The entry holds the code padded with blanks, then the name, then 100 blanks and the
    // attribute number 7.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("1122                应收账款") +
                                    QString(100, ' ') + QStringLiteral("7")}));
}
