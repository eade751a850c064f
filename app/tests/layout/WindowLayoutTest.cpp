// Every window the program can open, shown on the screen this run was given (CTest runs
// the program once per screen size: 1024×768, 1366×768 and 1920×1080), keeps its texts
// whole: no label, button, check box, radio button or group title is cut or runs into
// another, no help text scrolls sideways, and no window reaches past the screen's
// available area. Windows are made as the program makes them: every subsystem registered,
// an installation folder with one account set open.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "CheckSamples.h"
#include "EveryWindowFixture.h"
#include "RuleEditorMade.h"
#include "accountsets/AccountSetCreation.h"
#include "accountsets/AccountSetRegistry.h"
#include "accountsets/ui/AccountSetWindows.h"
#include "accountsets/ui/MyJcFz2DspKj.h"
#include "accountsets/ui/MyJcFz2S.h"
#include "accountsets/ui/MyJcFz2S_dsp_gdzc.h"
#include "accountsets/ui/MyJcKjFzHow.h"
#include "accountsets/ui/MyJcKm2S.h"
#include "analysis/ui/AnalysisWindows.h"
#include "app/CallPoints.h"
#include "app/EveryWindow.h"
#include "books/ui/BooksWindows.h"
#include "books/ui/MyKjkmFilt.h"
#include "core/IniKeys.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/ui/MyFit2Screen.h"
#include "monthend/ui/MonthEndWindows.h"
#include "opening/ui/MyJcYe3_fz.h"
#include "opening/ui/OpeningWindows.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/WindowKit.h"
#include "printexport/ui/PrintExportWindows.h"
#include "reports/ui/ReportWindows.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MyLogin.h"
#include "shell/ui/MyLoginAdm.h"
#include "shell/ui/MyLoginPwd.h"
#include "shell/ui/MyMain.h"
#include "shell/ui/MySelectKm2.h"
#include "shell/ui/WindowServices.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/DroppedListCheck.h"
#include "testsupport/ui/GridEntryCheck.h"
#include "testsupport/ui/InstallFolder.h"
#include "testsupport/ui/LayoutCheck.h"
#include "testsupport/ui/TabOrderCheck.h"
#include "testsupport/ui/UserSteps.h"
#include "testsupport/ui/WalkCheck.h"
#include "testsupport/ui/gestures/Gestures.h"
#include "tools/ui/MyDemo.h"
#include "tools/ui/MyDemoMemo.h"
#include "tools/ui/MyQtClrDB.h"
#include "tools/ui/ToolWindows.h"
#include "vouchers/ui/MyPzSr2.h"
#include "vouchers/ui/MyPzSr_FetchData.h"
#include "vouchers/ui/MyPzSr_hdsy.h"
#include "vouchers/ui/MyPzSr_kmfp.h"
#include "vouchers/ui/MyPzSr_modiPzh.h"
#include "vouchers/ui/VoucherWindows.h"

namespace {

class WindowLayout : public EveryWindowTest {
protected:
    // Shows every window the program can open, looks at each with the check Make gives for it
    // (by its name) and fails naming each offender and each window that closed at once.
    void lookAtEveryWindow(const std::function<Check(const QString& name)>& make);
};

// Each offender a check found in the window Name made, named after it.
void addOffendersOf(const QString& name, const std::vector<LayoutOffender>& found,
                    std::vector<LayoutOffender>& offenders) {
    for (const LayoutOffender& o : found)
        offenders.push_back(
            {name + QStringLiteral(" (") + o.window + QStringLiteral(")"), o.control, o.fault});
}

// A window a table names that the program does not have is an offender: the table would hold
// nothing to anything.
void addWindowsNotThere(const QStringList& named, const std::set<QString>& windows,
                        std::vector<LayoutOffender>& offenders) {
    for (const QString& name : named)
        if (!windows.count(name))
            offenders.push_back({name, QStringLiteral("window"), QStringLiteral("no such window")});
}

// The screen this run was given, as "1366x768".
QString screenName() {
    const QSize s = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

}  // namespace

namespace {

void WindowLayout::lookAtEveryWindow(const std::function<Check(const QString& name)>& make) {
    std::vector<LayoutOffender> offenders;
    QStringList notShown;
    for (const Made& m : everyWindow()) {
        bool shown = false;
        addOffendersOf(m.name, look(m.make(), shown, make(m.name)), offenders);
        if (!shown) notShown << m.name;
    }
    EXPECT_TRUE(offenders.empty())
        << "on " << screenName().toStdString() << ", " << offenders.size() << " offenders:\n"
        << DescribeOffenders(offenders);
    // A window that closes at once is not looked at: say which, so that none slips by.
    EXPECT_TRUE(notShown.isEmpty())
        << "not shown: " << notShown.join(QStringLiteral(", ")).toStdString();
}

}  // namespace

// The run is on the screen CTest asked for (its configuration file is named after the
// size); a run on another screen would pass unseen.
TEST_F(WindowLayout, RunsOnTheScreenItWasGiven) {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("screen-(\\d+x\\d+)\\.json")).match(platform);
    if (!m.hasMatch()) GTEST_SKIP() << "run outside CTest on " << screenName().toStdString();
    EXPECT_EQ(screenName(), m.captured(1));
}

TEST_F(WindowLayout, EveryWindowKeepsItsTextsWholeAndLiesOnTheScreen) {
    lookAtEveryWindow([](const QString&) { return Check(); });
}

namespace {

// The panels a window shows only in a state the user brings about, and the state, brought about
// as the user does (UserSteps.h), or by the setting that shows them (written before the window is
// made, as the settings window writes it, and put back once it is made). A window opens without
// them, so the look above never sees them.
struct ShownInAState {
    const char* window;
    std::vector<UserStep> steps;
    const char* setting = nullptr;  // a key of [RunParams] set to "1" while the window is made
    std::function<QWidget*()> make = {};  // as its opener makes it; none: as the program does
};
const std::vector<ShownInAState> kShownInAState = {
    // A rule being added: the header shows with a category, and the period's beginning and end
    // with the kind of validity that asks for both; the header over the panels of the first and
    // the last category.
    {"TfrmJcAutoPz_set",
     {ChooseItem("rdoGrpLB", 0), ChooseItem("cmb_period", 3)},
     nullptr,
     RuleEditorForANewRule},
    {"TfrmJcAutoPz_set",
     {ChooseItem("rdoGrpLB", 6), ChooseItem("cmb_period", 3)},
     nullptr,
     RuleEditorForANewRule},
    // The copy's own start month, with the copy chosen as a new set's beginning.
    {"TfrmZTCopy", {ClickOn("rdoCopy2")}},
    // The range of vouchers whose maker is changed, with that mode chosen.
    {"TfrmPzSr_modiZD", {ChooseItem("rdoGrpMode", 1)}},
    // The end of the months closed at once, with several months a run set.
    {"TfrmPzQm", {}, ini::runparams::QmMultiMon},
};

}  // namespace

// Each window of the table above, in the state that shows its panel, keeps its texts whole and
// its fields wide enough for their digits, and lies on the screen, as every window does as it
// opens.
TEST_F(WindowLayout, EveryPanelShownInAStateKeepsItsTextsWhole) {
    std::map<QString, std::function<QWidget*()>> makers;
    for (const Made& m : everyWindow()) makers.emplace(m.name, m.make);
    std::vector<LayoutOffender> offenders;
    std::set<QString> windows;
    QStringList named;
    for (const ShownInAState& row : kShownInAState) {
        const QString name = QString::fromLatin1(row.window);
        named << name;
        const auto maker = makers.find(name);
        if (maker == makers.end()) continue;
        windows.insert(name);
        const QString state = row.setting ? QStringLiteral("with %1 set").arg(row.setting)
                                          : DescribeUserSteps(row.steps);
        const std::function<QWidget*()>& make = row.make ? row.make : maker->second;
        QWidget* w = nullptr;
        if (row.setting) {
            IniWriteString(GetIniFileName(), ini::runparams::Section, row.setting, "1");
            w = make();
            IniWriteString(GetIniFileName(), ini::runparams::Section, row.setting, "0");
        } else {
            w = make();
        }
        bool shown = false;
        const std::vector<LayoutOffender> found = look(w, shown, [&](QWidget* window) {
            std::vector<LayoutOffender> out;
            if (const testing::AssertionResult taken = TakeUserSteps(window, row.steps, rec);
                !taken) {
                out.push_back({name, QStringLiteral("window"),
                               QString::fromUtf8(taken.message()) +
                                   QStringLiteral(": the state was not reached")});
                return out;
            }
            settle(20);
            out = CheckLayout(window);
            for (auto& o : CheckOnScreen(window)) out.push_back(o);
            return out;
        });
        addOffendersOf(name + QStringLiteral(", ") + state, found, offenders);
        if (!shown)
            offenders.push_back({name, QStringLiteral("window"), QStringLiteral("closed at once")});
    }
    addWindowsNotThere(named, windows, offenders);
    EXPECT_TRUE(offenders.empty())
        << "on " << screenName().toStdString() << ", " << offenders.size() << " offenders:\n"
        << DescribeOffenders(offenders);
}

namespace {

// Where a window's design orders Tab otherwise than its reading order: the control that leads,
// or the control that follows another.
std::vector<TabException> sequence(std::initializer_list<const char*> names) {
    std::vector<TabException> out;
    const char* previous = nullptr;
    for (const char* name : names) {
        if (previous) out.push_back({QString::fromLatin1(name), QString::fromLatin1(previous)});
        previous = name;
    }
    return out;
}
// A control of a sequence that the window checked here hides, and why.
std::vector<TabException> hiding(
    std::vector<TabException> exceptions,
    std::initializer_list<std::pair<const char*, const char*>> hidden) {
    for (const auto& [name, why] : hidden)
        for (TabException& e : exceptions)
            if (e.control == QLatin1String(name)) e.hiddenHere = QString::fromUtf8(why);
    return exceptions;
}
const std::map<QString, std::vector<TabException>> kTabExceptions = {
    // The result grid first, as their designs give it; the source grid first, where the
    // allocation opens with its cursor, so that its kind and direction above it come before
    // 分配.
    {"TfrmScPz4", {{"StringGrid1", {}}}},
    {"TfrmScJd2", {{"StringGrid1", {}}}},
    {"TfrmScJdy2", {{"StringGrid1", {}}}},
    {"TfrmScGdzc_pcb", {{"StringGrid1", {}}}},
    // Orders their designs give: the default box after the edits above which it stands; the
    // notes between 放弃 and the buttons beside them.
    {"TfrmZtModi",
     hiding(sequence({"Edit0", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7",
                      "Edit8", "Edit9", "Edit11", "Edit12", "Edit13", "Edit10", "chkSetDefault"}),
            {{"Edit9", "the government sets' field, and the set here is a company's"}})},
    {"TfrmJcFz2S",
     hiding(sequence({"rdoGrpLB", "edtMC", "edtDwmc", "edtAddress", "edtBankDetail", "edtBankNO",
                      "edtRen", "edtTel", "edtFax", "edtEMail", "edtMemo", "rdoGrpWB", "edtWB2",
                      "btnSave", "btnCancel", "Memo1", "btnAddMore", "btnAddExit"}),
            {{"edtWB2", "shown only for a subject kept in a foreign currency"},
             {"btnAddMore", "shown only while a subject is added from a picker"},
             {"btnAddExit", "shown only while a subject is added from a picker"}})},
    // Buttons standing above the grids they act on come after them, the job's first (the help
    // beside it after the job).
    {"TfrmPzSr_FetchData", sequence({"chkDspOnlySel", "StringGrid1", "btnWrite2PZ"})},
    {"TfrmPzSr_kmfp",
     [] {
         auto order = sequence({"StringGrid2", "btnCalc", "btnHelp", "btnToPZ", "btnClose"});
         order.insert(order.begin(), {QStringLiteral("StringGrid1"), QString()});
         return order;
     }()},
    {"TfrmXlsToGrd2PZ", sequence({"StringGrid1", "btnYES"})},
    {"TfrmXlsToGrd2Fz", sequence({"StringGrid1", "btnYES"})},
    {"TfrmXlsToGrd2YE", sequence({"StringGrid1", "btnYES"})},
    // Notes (and a run's log) standing between the last field and the button that does the
    // job are read after the buttons; 保存 follows the grid past the notes and 导出.
    {"TfrmJcBBCopy", sequence({"btnNO", "Memo1"})},
    {"TfrmZfkjzd_genPzh2", sequence({"btnNO", "Memo1"})},
    {"TfrmZfkjzd_genYSFL", sequence({"btnNO", "Memo1"})},
    {"TfrmPzQm", sequence({"btnClose", "Memo1"})},
    {"TfrmPzJc", sequence({"btnClose", "Memo1"})},
    {"TfrmJcFz2S_set_dtyt", sequence({"StringGrid1", "btnSave"})},
    {"TfrmJcFz2S_set_gdzc", sequence({"StringGrid1", "btnSave"})},
    // The reports' order is chosen above their list, right of the set list: read with the
    // reports, after the set.
    {"TfrmScBb", sequence({"lstZT", "chkOrder"})},
    // The total is sent before the lines are cleared: 送数 right after the total, 清空 after it,
    // though it stands first in their row.
    {"TfrmCalc", sequence({"btnSend", "btnClear"})},
};

// The fields buttons act on, each reached before its button from where the window opens; the
// button that does the window's job (JobNext) right after the last of them. Every window with a
// job's button is named here, with the fields the job acts on (a list or a set clicked to show
// the table stands for that button where a window has none); the other rows are buttons users
// found walked before their fields.
const std::multimap<QString, FieldsOfAButton> kFieldsOfButtons = {
    // Settings and maintenance.
    {"TfrmBackUp", {{"btnToDir"}, "btnStart"}},
    {"TfrmCalc", {{"StringGrid1", "edtJG"}, "btnSend"}},
    {"TfrmParams",
     {{"chkFit2Screen", "rdoGrpWhichMode", "chkFontBold", "chkFontAdd1", "cmbFontName", "cmbIME",
       "chkIME_force", "rdoGrpKJ_IME", "rdoGrpFZ_IME"},
      "btnConfirm"}},
    {"TfrmQtChk", {{}, "btnStart"}},
    {"TfrmQtClrDB", {{"CheckListBox1"}, "btnStart"}},
    {"TfrmQtXls", {{"lstXls", "chkDspSht"}, "btnOpen"}},
    {"TfrmQtBB", {{"lstBB", "cmbZT", "edtY", "edtM"}, "btnRun"}},
    {"TfrmLogin", {{"edtBH", "edtMM"}, "btnOK"}},
    {"TfrmLoginPwd", {{"edtMM1", "edtMM2"}, "btnSave"}},
    // Account sets, charts and opening balances.
    {"TfrmZtAdd", {{"EditA1", "EditA2", "EditA3"}, "ButtonA1"}},
    {"TfrmZTCopy",
     {{"rdoCopy2", "edtZtmc0", "cmbZT", "edtBeginY0", "edtBeginM0", "chkBase", "chkKjkm", "chkFzkm",
       "chkFzkm_NoYeNoCopy", "chkCsye", "chkQmpz", "chkBbsj"},
      "btnCopy"}},
    {"TfrmZtModi", {{"lstZT", "Edit0", "Edit10", "chkSetDefault"}, "btnSave"}},
    {"TfrmZTModiYM", {{"cmbZT"}, "btnYES"}},
    {"TfrmZtDel", {{"lstZT", "rdoPause"}, "Button1"}},
    {"TfrmZtDel2", {{"CheckListBox1"}, "btnSave"}},
    {"TfrmJcKm2S",
     {{"edtKjdm", "edtKmmc", "edtBZ", "rdoGrpLB", "rdoGrpFX", "rdoGrpHB", "rdoGrpSX"}, "btnSave"}},
    {"TfrmJcKm2S_set_sx", {{"cmbZT", "StringGrid1"}, "btnSave"}},
    {"TfrmJcFz2S", {{"rdoGrpLB", "edtMC", "edtMemo", "rdoGrpWB"}, "btnSave"}},
    {"TfrmJcFz2FrmQtZT", {{"cmbZT_frm", "chkHaveYE_frm", "edtY", "edtM"}, "btnYES"}},
    {"TfrmJcFz2S_set_gdzc", {{"cmbZT", "chkDspNoUse", "StringGrid1"}, "btnSave"}},
    {"TfrmJcFz2S_set_dtyt", {{"cmbZT", "StringGrid1"}, "btnSave"}},
    {"TfrmJcKjFzFilt", {{"cmbKjkm", "chkLstFzkm"}, "btnYES"}},
    {"TfrmKjkmFilt", {{"ChkLstKjkm"}, "btnYes"}},
    {"TfrmJcKjFz",
     {{"cmbZT", "chkKJ_use", "StrGrd_kj", "rdoGrpKJ_dsp", "edtFilter_kj", "chkFZ_use", "rdoGrpFzLb",
       "StrGrd_fz", "edtFilter_fz"},
      "btnClose",
      false}},
    {"TfrmJcYe3", {{"StringGrid1"}, "btnSave"}},
    {"TfrmJcYe3_fz", {{"StringGrid1"}, "btnSave"}},
    {"TfrmJcYE_FrmXLS", {{"btnExcel"}, "btnYES"}},
    {"TfrmXlsToGrd2Fz", {{"btnOpenXLS", "rdoGrpFzLB", "chkMcUnit", "StringGrid1"}, "btnYES"}},
    {"TfrmXlsToGrd2YE",
     {{"btnOpenXLS", "chkAutoAddFz", "chkKj_Fz", "chkNC", "chkJF", "chkDF", "chkYC", "StringGrid1"},
      "btnYES"}},
    {"TfrmXlsToGrd2PZ",
     {{"btnOpenXLS", "rdoGrpFX", "chkAutoAddFz", "chkSLDJ", "StringGrid1"}, "btnYES"}},
    // Vouchers and their tools. The voucher window opens on its year: the set chosen before it
    // is read last.
    {"TfrmPzSr", {{"edtY", "edtM", "edtPzh", "StringGrid1"}, "btnPrint", false}},
    {"TfrmPzSr2", {{}, "btnSave"}},
    {"TfrmPzSr_FrmXLS", {{"btnExcel", "edtY", "edtM1", "edtM2"}, "btnYES"}},
    {"TfrmPzSr_CopyReverse", {{"edtFilter", "StringGrid1", "rdoGrp1"}, "btnYES"}},
    {"TfrmPzSr_FrmOther",
     {{"edtY_frm", "edtM_frm", "edtPzh1_frm", "edtPzh2_frm", "edtY_to", "edtM_to", "rdoGrpEqu",
       "chkDelOld"},
      "btnYES"}},
    {"TfrmPzSr_modiZD", {{"rdoGrpMode"}, "btnYES"}},
    {"TfrmPzSr_modiPzh", {{"edtM", "StringGrid1"}, "btnYES"}},
    {"TfrmPzSr_SortPzh", {{"edtY", "edtM"}, "btnYes"}},
    {"TfrmPzSr_DelSome", {{"edtY", "edtM", "edtPzh1", "edtPzh2"}, "btnYES"}},
    {"TfrmPzSr_2pzhs_chg", {{"rdoGrp"}, "btnYes"}},
    {"TfrmPzSr_addFzkm", {{"edtMC", "edtBZ"}, "btnYES"}},
    {"TfrmPzSr_setQuick", {{"chkLst1"}, "btnYes"}},
    {"TfrmPzSr_zj", {{}, "btnYES"}},
    {"TfrmPzSr_FetchData",
     {{"edtY", "edtM", "cmbDataLB", "rdoGrpFX", "chkCalc", "chkDspOnlySel", "StringGrid1"},
      "btnWrite2PZ"}},
    {"TfrmPzSr_kmfp",
     {{"cmbJE_frm", "rdoGrpFX_frm", "StringGrid1", "rdoGrpMode", "cmbJE_to", "StringGrid2"},
      "btnCalc"}},
    {"TfrmSelect2", {{"txtInput", "StringGrid1"}, "btnConfirm"}},
    {"TfrmSelectKm2", {{"txtInput", "StringGrid1"}, "btnConfirm"}},
    {"TfrmZfkjzd_change", {{"edtDM_frm", "edtDM_to"}, "btnYES"}},
    {"TfrmZfkjzd_copy", {{"cmbZT_frm", "rdoGrpMode"}, "btnYES"}},
    {"TfrmZfkjzd_genPzh2", {{"rdoGrp1"}, "btnYES"}},
    {"TfrmZfkjzd_genYSFL", {{"rdoGrp1", "rdoGrp2"}, "btnYES"}},
    {"TfrmZfkjzd_setYSFL_je", {{"chkLstJE"}, "btnYES"}},
    // Books: the set list shows the table where no button does.
    {"TfrmScJd2", {{"edtY1", "edtM1", "edtM2", "rdoFZ", "chkDspALL"}, "lstZT"}},
    {"TfrmScJdy2", {{"edtY1", "edtM1", "GroupBox1", "chkDspALL", "chkSort"}, "lstZT"}},
    {"TfrmScJdy2", {{"edtFilter"}, "btnFilter", true, false}},
    {"TfrmScGdzc_pcb", {{"edtY", "edtM", "rdoGrpLX", "chkDspZero"}, "lstZT"}},
    {"TfrmScNcYe2", {{"edtY1", "rdoZZ"}, "lstZT"}},
    {"TfrmScNcYe2", {{"edtY1", "rdoZZ", "lstZT", "StringGrid1"}, "btnToXLS", false}},
    {"TfrmScZz2", {{"edtFilter_Kjkm"}, "btnFilter_Kjkm", true, false}},
    {"TfrmScZz2",
     {{"cmbZT", "edtY1", "edtM1", "edtM2", "chkDspYJLJ", "rdoGrpKjkmUse", "edtFilter_Kjkm",
       "chkLstKjdm", "StringGrid1", "edtSearch"},
      "btnPrint",
      false}},
    {"TfrmScMxAndFz", {{"edtFilter_Kjkm"}, "btnFilter_Kjkm", true, false}},
    {"TfrmScMxAndFz",
     {{"cmbZT", "edtY1", "edtM1", "edtM2", "chkDspYJLJ", "rdoGrpKjkmUse", "edtFilter_Kjkm",
       "chkLstKjdm", "StringGrid1", "edtSearch"},
      "btnPrint",
      false}},
    {"TfrmScMx3", {{"edtFilter_Kjkm"}, "btnFilter_Kjkm", true, false}},
    {"TfrmScMx3",
     {{"cmbZT", "edtY1", "edtM1", "edtM2", "rdoFX", "rdoSort", "rdoGrpKjkmUse", "edtFilter_Kjkm",
       "chkLstKjdm"},
      "btnPrint",
      false}},
    {"TfrmScRjz2",
     {{"cmbZT", "edtY1", "edtM1", "edtM2", "lstKjdm", "chkLstFzdm", "StringGrid1"},
      "btnPrint",
      false}},
    {"TfrmScGdzc_mx", {{"cmbZT", "edtY", "edtM1", "edtM2", "chkLstGdzc"}, "btnToXLS", false}},
    {"TfrmScPz1",
     {{"cmbZT", "edtY1", "edtM1", "edtM2", "edtPzh1", "edtPzh2", "edtZY", "edtKM", "edtFZ",
       "edtJF1", "edtJF2", "edtDF1", "edtDF2"},
      "btnQuery"}},
    {"TfrmScBb", {{"lstZT", "chkOrder", "ListBox1"}, "btnQuery"}},
    // Reports, analysis and the month's end.
    {"TfrmJcBb", {{"cmbZT"}, "btnDesign"}},
    {"TfrmJcBBCopy", {{"rdoFrmZD", "cmbFrmZD"}, "btnYES"}},
    {"TfrmSc12M", {{"cmbZT", "edtY", "edtM", "rdoGrp12LX", "rdoGrpY_M", "rdoGrpKj_Fz"}, "btnYes"}},
    {"TfrmScJxc", {{"cmbZT", "edtY", "edtM", "chkLstKm_sp", "chkLstKm_sr", "rdoGrpY_M"}, "btnYes"}},
    {"TfrmScTotal",
     {{"cmbZT", "edtY", "edtM1", "edtM2", "chkItem1", "chkItem7", "chkItem5_1j", "rdoGrpNum",
       "edtDJ4", "chkLastAsCol"},
      "btnConfirm"}},
    {"TfrmScAllMxz", {{"cmbZT", "edtY", "edtM1", "edtM2"}, "btnConfirm"}},
    {"TfrmScT_show", {{"cmbZT", "edtY", "edtM"}, "btnOK"}},
    {"TfrmJcAutoPz_set", {{"rdoGrpLB"}, "btnSave"}},
    {"TfrmJcAutoPz_copy", {{"rdoGrpFrm", "cmbZT_frm", "chkLstAutoMc_frm"}, "btnYES"}},
    {"TfrmPzJc_params", {{"chkCheckZT_dwmc", "chkCheck_Clean", "chkCheckFZ_SameLB"}, "btnConfirm"}},
    {"TfrmPzJc_zdy", {{"cmbZT", "StringGrid1"}, "btnYes"}},
    {"TfrmPzJc",
     {{"chkLst", "lstYM0", "lstYM1", "edtY", "edtM1", "edtM2", "chkSortPzh"}, "btnStart"}},
    {"TfrmPzQm",
     {{"chkLst", "edtY", "edtM", "rdoGrpYM", "chkSortPzh", "chkCloseExXlsWPS", "chkNotGenBB"},
      "btnStart"}},
    {"TfrmQtExp2",
     {{"chkLst", "edtY", "edtM1", "edtM2", "chkPZ", "rdoGrpMode", "chkZZ", "chkMX1", "chkRjz",
       "chkBB", "chkFM", "btnDir"},
      "btnStart"}},
    // Printing.
    {"TfrmPrintSet2", {{"edtPaper", "edtY", "edtM", "edtPzh1", "edtPzh2", "cmbZoom"}, "btnPrint"}},
    {"TfrmPrintZBSet", {{"edtPaper", "edtY", "edtM1", "edtM2", "cmbZoom"}, "btnOK"}},
};

// Where a window opens with the keyboard, when not on its first stop: where its design puts it.
const std::map<QString, QString> kOpensAt = {
    {"TfrmPzSr", "edtY"},
    {"TfrmPzSr_CopyReverse", "edtFilter"},
    {"TfrmPzSr_modiPzh", "edtM"},
    {"TfrmJcYe3", "StringGrid1"},
    {"TfrmJcYe3_fz", "StringGrid1"},
    {"TfrmPdfPreview", "PdfView1"},
    {"TfrmScPz1", "cmbZT"},
    {"TfrmZtAdd", "EditA1"},
    {"TfrmZfkjzd_genPzh2", "Memo1"},
    {"TfrmZfkjzd_genYSFL", "Memo1"},
};

// The windows that have no button doing their job: each of their buttons is a step of its own
// (a list of rules, of operators, a voucher), or they show what is chosen as it is chosen.
const std::set<QString> kWithoutAJobButton = {
    "TfrmDemo",      "TfrmDspMxAndFz",     "TfrmDspPz",
    "TfrmDspYE",     "TfrmFuns_List",      "TfrmHelp",
    "TfrmJcAutoPz",  "TfrmJcKjFz",         "TfrmPdfPreview",
    "TfrmProgress",  "TfrmPzModel",        "TfrmPzSr",
    "TfrmPzSr_dtyt", "TfrmPzSr_hdsy",      "TfrmScCrossTab",
    "TfrmScGdzc_mx", "TfrmScMx3",          "TfrmScMxAndFz",
    "TfrmScPz4",     "TfrmScRjz2",         "TfrmScZt",
    "TfrmScZz2",     "TfrmZfkjzd_setYSFL", "TfrmZt_search",
    "TfrmMain",      "TfrmLoginAdm",       "TfrmUserQX",
    "TfrmNotYet",    "TfrmJcFz2DspKj",     "TfrmJcFz2S_dsp_gdzc",
    "TfrmJcKjFzHow",
};

}  // namespace

// Every window is walked by Tab as its user reads it (TabOrderCheck.h), but where its design
// orders otherwise (the first table above); it opens with the keyboard on its first stop, or where
// the third table says, and Tab from there comes round the chain, Shift+Tab the same way back; and
// from there Tab reaches the fields a button acts on before the button, and the job's button right
// after the last of them (the second table, which names the job's button of every window that has
// one; the fourth names those that have none). With KORVEL_TAB_CHAINS set, every window's chain
// and round are printed.
TEST_F(WindowLayout, EveryWindowIsWalkedByTabAsItsUserReadsIt) {
    const bool print = !qEnvironmentVariableIsEmpty("KORVEL_TAB_CHAINS");
    lookAtEveryWindow([print](const QString& name) -> Check {
        return [print, name](QWidget* w) {
            std::vector<LayoutOffender> found;
            if (const testing::AssertionResult active = showActive(*w); !active) {
                found.push_back(
                    {name, QStringLiteral("window"),
                     QString::fromUtf8(active.message()) + QStringLiteral(": no key reaches it")});
                return found;
            }
            const auto exceptions = kTabExceptions.find(name);
            // The job's button stands where the job puts it, not where its row reads.
            const auto [from, to] = kFieldsOfButtons.equal_range(name);
            QStringList jobs;
            for (auto rule = from; rule != to; ++rule)
                if (rule->second.jobNext && rule->second.job) jobs << rule->second.button;
            const bool job = !jobs.isEmpty();
            const QString opensAt = kOpensAt.count(name) ? kOpensAt.at(name) : QString();
            const QList<QWidget*> chain = TabChain(w);
            found = CheckTabOrder(w,
                                  exceptions == kTabExceptions.end() ? std::vector<TabException>{}
                                                                     : exceptions->second,
                                  jobs);
            TabWalk walk;
            for (auto& o : CheckTabRound(w, opensAt, &walk)) found.push_back(o);
            const QList<QWidget*>& round = walk.stops;
            if (print)
                std::cout << name.toStdString() << " (opens at "
                          << (round.isEmpty() ? std::string("nothing")
                                              : OffenderControlName(round.front()).toStdString())
                          << "): " << DescribeTabChain(chain).toStdString()
                          << "\n  round: " << DescribeTabChain(round).toStdString()
                          << (walk.passedOver.isEmpty()
                                  ? std::string()
                                  : "\n  checks lifted: " +
                                        walk.passedOver.join(QStringLiteral(", ")).toStdString())
                          << "\n";
            for (auto rule = from; rule != to; ++rule)
                for (auto& o : CheckFieldsBeforeButton(w, rule->second, round)) found.push_back(o);
            // Last: it turns the window's pages.
            for (auto& o : CheckPagesTurned(w)) found.push_back(o);
            if (job == (kWithoutAJobButton.count(name) > 0))
                found.push_back(
                    {name, QStringLiteral("window"),
                     job ? QStringLiteral("named both with a job's button and without one")
                         : QStringLiteral("its job's button is not named (nor that it has none)")});
            return found;
        };
    });
}

// The full export's progress rows show only while it runs: their captions (the set's name,
// the stage, the sheet) are looked at then, each time the run lets the window repaint.
TEST_F(WindowLayout, TheFullExportKeepsItsProgressCaptionsWholeWhileItRuns) {
    QPointer<QWidget> w = vcl::createWindow(QStringLiteral("TfrmQtExp2"), nullptr);
    ASSERT_TRUE(w);
    w->show();
    settle();
    vcl::control<QPushButton>(w, QStringLiteral("btnALLYes"))->click();
    TempDir out;
    vcl::control<QLabel>(w, QStringLiteral("lblDir"))->setText(QString::fromStdString(out.dir()));
    for (const char* box : {"chkPZ", "chkZZ", "chkMX1", "chkRjz", "chkFM"})
        vcl::control<QCheckBox>(w, QString::fromLatin1(box))->setChecked(true);
    auto* bar = vcl::control<QWidget>(w, QStringLiteral("prgBar1"));
    ASSERT_TRUE(bar);
    std::map<QString, LayoutOffender> offenders;  // one line per control and fault kind
    int looks = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!w || !bar->isVisible()) return;
        ++looks;
        for (const LayoutOffender& o : CheckLayout(w))
            offenders.emplace(o.control + o.fault.section(QLatin1Char(' '), 0, 2), o);
    });
    look.start(0);
    vcl::control<QPushButton>(w, QStringLiteral("btnStart"))->click();
    look.stop();
    EXPECT_GT(looks, 0) << "the run never let the window repaint";
    std::vector<LayoutOffender> found;
    for (const auto& [key, o] : offenders) found.push_back(o);
    EXPECT_TRUE(found.empty()) << "on " << screenName().toStdString() << ":\n"
                               << DescribeOffenders(found);
    EXPECT_EQ(rec.lastText(), "导出完毕！") << rec.lastText();
    delete w.data();
    settle(5);
}

// A new user starts the overview tour from the main window and stops it: while the scene
// runs, the small window that keeps 停止演示 lies on the screen (just above the main window,
// or at the screen's top edge when the main window leaves no room), and the scene's
// subtitle goes when 停止演示 is clicked.
TEST_F(WindowLayout, TheDemonstrationsStopWindowLiesOnTheScreenAndTheSubtitleGoesWithTheScene) {
    auto main = std::make_unique<TfrmMain>(nullptr);
    main->show();
    settle();
    QTest::mouseClick(vcl::control<QWidget>(main.get(), QStringLiteral("lblDemo")), Qt::LeftButton);
    settle();
    QPointer<TfrmDemo> demo = frmDemo;
    ASSERT_TRUE(demo && demo->isVisible());
    QTest::mouseClick(demo->sTxtTotal1, Qt::LeftButton);
    settle();
    ASSERT_TRUE(demo->compact());
    std::vector<LayoutOffender> found = CheckOnScreen(demo);
    EXPECT_TRUE(found.empty()) << "on " << screenName().toStdString() << ":\n"
                               << DescribeOffenders(found);
    EXPECT_LE(demo->frameGeometry().bottom(),
              main->frameGeometry().top() + std::max(0, demo->frameGeometry().height()))
        << "the stop window strays from the main window";
    ASSERT_TRUE(frmDemoMemo && frmDemoMemo->isVisible()) << "the scene showed no subtitle";
    // The main window the scene activates covers the spot at the top of the screen: the stop
    // window asks the window manager to keep it above, and only while the scene runs.
    ASSERT_TRUE(demo->isVisible() && demo->windowHandle());
    EXPECT_TRUE(demo->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QTest::mouseClick(demo->sTxtStop, Qt::LeftButton);
    settle();
    EXPECT_FALSE(demo->compact());
    EXPECT_TRUE(demo->isVisible());
    EXPECT_FALSE(demo->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(frmDemoMemo && frmDemoMemo->isVisible()) << "the subtitle outlived the scene";
    found = CheckOnScreen(demo);
    EXPECT_TRUE(found.empty()) << DescribeOffenders(found);
    QTest::mouseClick(demo->sTxtStop, Qt::LeftButton);
    settle();
    EXPECT_TRUE(demo.isNull());
}

// A user moves the cleanup window aside, ticks the set and starts the cleanup; the run ends
// with the desktop's focus elsewhere (as a window manager may leave it after a long run):
// the box "清理完毕！" opens centred on the cleanup window all the same, not on the screen.
TEST_F(WindowLayout, TheCleanupDoneBoxOpensOnItsWindowWhenNoWindowIsActive) {
    QPointer<TfrmQtClrDB> w =
        qobject_cast<TfrmQtClrDB*>(vcl::createWindow(QStringLiteral("TfrmQtClrDB"), nullptr));
    ASSERT_TRUE(w);
    w->setWindowModality(Qt::ApplicationModal);  // as the launcher shows it
    w->show();
    settle();
    const QRect area = w->screen()->availableGeometry();
    w->move(area.topLeft() + QPoint(8, 8));
    settle();
    ASSERT_GT(w->CheckListBox1->count(), 0);
    w->CheckListBox1->setChecked(0, true);
    scope.reset();  // the boxes themselves, as the user sees them

    QString text;
    std::vector<LayoutOffender> found;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !text.isEmpty()) return;
        text = box->text();
        found = CheckMessageBoxPlace(box, w);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    watch.start(20);
    QApplication::setActiveWindow(nullptr);
    QTest::mouseClick(w->btnStart, Qt::LeftButton);
    watch.stop();
    EXPECT_TRUE(text.startsWith(QStringLiteral("清理完毕！"))) << text.toStdString();
    EXPECT_TRUE(found.empty()) << "on " << screenName().toStdString() << ":\n"
                               << DescribeOffenders(found);
    delete w.data();
    settle(5);
}

// 录入辅助科目的初始余额 shows the headings of its value columns in one of three choices ([显示]
// 数量外币列, 金额列, 都显示), offered only for an account whose subjects carry quantities or a
// foreign currency in a set started after January: the windows of the test above have neither,
// so these headings are looked at here. Each choice clicked keeps every heading whole.
TEST_F(WindowLayout, TheAuxiliaryOpeningsKeepTheirHeadingsWholeInEachColumnChoice) {
    const char* const setName = "乙账套";
    const int startMonth = 4;
    const int64_t id = createSet(setName, startMonth);
    ASSERT_GT(id, 0) << rec.lastText();
    const std::string dbName = "cw" + std::to_string(id) + ".mdb";
    db::Database set(SysDataDir + dbName);
    set.exec(
        "insert into fzkmGL (bh, mc, py, sx, dwmc, wbMC) values (1, '工行户', 'ghh', 0, null, "
        "null), "
        "(1, '美元户', 'myh', 1, null, '美元'), (3, '钢材', 'gc', 0, '吨', null)");
    const struct {
        const char* code;
        const char* name;
        const char* attrName;
        int attr;
    } accounts[] = {{"1002", "银行存款", "日记账", 2}, {"1403", "原材料", "实物加数量", 4}};
    std::vector<LayoutOffender> offenders;
    for (const auto& a : accounts) {
        TfrmJcYe3_fz w;
        w.Prepare(
            {"乙账套",
             {dbName, a.code, a.name, "借", a.attrName, std::to_string(a.attr), a.attr, 2024, 4}});
        w.show();
        settle();
        ASSERT_TRUE(w.rdoGrpDspSLJE->isVisible()) << a.name;
        for (int choice : {0, 1, 2}) {
            QTest::mouseClick(w.rdoGrpDspSLJE->button(choice), Qt::LeftButton);
            settle(5);
            ASSERT_EQ(w.rdoGrpDspSLJE->itemIndex(), choice);
            const QString what = QStringLiteral("%1, %2").arg(
                QString::fromUtf8(a.name), w.rdoGrpDspSLJE->button(choice)->text());
            for (const LayoutOffender& o : CheckLayout(&w))
                offenders.push_back({what + QStringLiteral(" (") + o.window + QStringLiteral(")"),
                                     o.control, o.fault});
        }
    }
    EXPECT_TRUE(offenders.empty()) << "on " << screenName().toStdString() << ":\n"
                                   << DescribeOffenders(offenders);
}

// Windows that do not place themselves open centred on the screen's available area, also
// those whose layouts make them larger than the size they set for themselves.
TEST_F(WindowLayout, WindowsThatDoNotPlaceThemselvesOpenCentred) {
    for (const char* cls : {"TfrmJcKjFz", "TfrmScBb", "TfrmQtBB", "TfrmPzQm"}) {
        SCOPED_TRACE(cls);
        QPointer<QWidget> w = vcl::createWindow(QString::fromLatin1(cls), nullptr);
        ASSERT_TRUE(w);
        ModalCloser closer(w);
        w->show();
        settle(400);
        ASSERT_TRUE(w && w->isVisible());
        const QRect area = w->screen()->availableGeometry();
        const QRect frame = w->frameGeometry();
        // A window as large as the area is pushed to keep its title bar on it instead.
        if (frame.width() < area.width()) {
            EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 4) << frame.x();
        }
        if (frame.height() < area.height()) {
            EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 4) << frame.y();
        }
        delete w;
        settle();
    }
}

namespace {

// A grid as the windows make theirs: a heading row and a row-number column that fit their
// texts, and a data column of the same width.
vcl::TStringGrid* sampleGrid(QWidget& window) {
    auto* g = new vcl::TStringGrid(&window);
    g->setObjectName(QStringLiteral("StringGrid1"));
    g->setGeometry(120, 140, 270, 90);
    g->setColCount(3);
    g->setRowCount(3);
    const QFontMetrics fm(g->font());
    g->setColWidth(0, fm.horizontalAdvance(QStringLiteral("行号")) + 8);
    g->setColWidth(1, 80);
    g->setColWidth(2, 80);
    g->setCellText(0, 0, QStringLiteral("行号"));
    g->setCellText(1, 0, QStringLiteral("科目代码"));
    g->setCellText(2, 0, QStringLiteral("会计科目"));
    g->setCellText(0, 1, QStringLiteral("1"));
    g->setCellText(2, 1, QStringLiteral("应交税费"));
    g->setDefaultDrawing(false);
    g->onDrawCell = [g](QPainter& p, int col, int row, const QRect& rect, vcl::GridDrawState) {
        p.fillRect(rect, row == 0 || col == 0 ? g->fixedColor() : g->cellColor());
        vcl::TStringGrid::drawCellText(p, rect, g->cellText(col, row),
                                       Qt::AlignHCenter | Qt::AlignVCenter);
    };
    return g;
}

}  // namespace

// The check itself: a sample window with one fault each finds that fault, on that control,
// and nothing else; the same window without the fault passes.
TEST(LayoutCheck, FindsEachFaultOnItsControlAndNothingElse) {
    vcl::ensureApplication();
    using Fault = std::function<void(QWidget & window)>;
    const struct {
        const char* what;
        const char* control;  // nullptr: no offender
        Fault make;
    } cases[] = {
        {"no fault", nullptr, [](QWidget&) {}},
        {"no fault, with a grid whose texts fit", nullptr,
         [](QWidget& w) { sampleGrid(w)->setProperty(kGridSizedByTextProperty, true); }},
        {"a label made too narrow", "lblNarrow",
         [](QWidget& w) {
             auto* l = new QLabel(QStringLiteral("摊销或预提"), &w);
             l->setObjectName(QStringLiteral("lblNarrow"));
             l->setGeometry(10, 150, l->sizeHint().width() - 10, 24);
         }},
        {"a check box too narrow for its indicator and text", "chkNarrow",
         [](QWidget& w) {
             auto* c = new QCheckBox(QStringLiteral("用过的科目着色"), &w);
             c->setObjectName(QStringLiteral("chkNarrow"));
             c->setGeometry(10, 150, QFontMetrics(c->font()).horizontalAdvance(c->text()), 24);
         }},
        {"a button whose text reaches its bevel", "btnNarrow",
         [](QWidget& w) {
             auto* b = new QPushButton(QStringLiteral("修改科目或设置属性"), &w);
             b->setObjectName(QStringLiteral("btnNarrow"));
             b->setGeometry(10, 150, QFontMetrics(b->font()).horizontalAdvance(b->text()), 30);
         }},
        {"a label running into a sibling label", "lblFits",
         [](QWidget& w) {
             auto* l = new QLabel(QStringLiteral("固定资产"), &w);
             l->setObjectName(QStringLiteral("lblOver"));
             l->setGeometry(12, 12, l->sizeHint().width(), 24);
         }},
        {"a label cut by its panel", "lblCut",
         [](QWidget& w) {
             auto* panel = new QWidget(&w);
             panel->setObjectName(QStringLiteral("pnlSmall"));
             panel->setGeometry(200, 140, 60, 40);
             auto* l = new QLabel(QStringLiteral("增加会计科目"), panel);
             l->setObjectName(QStringLiteral("lblCut"));
             l->setGeometry(30, 5, l->sizeHint().width(), 24);
         }},
        {"a help text that scrolls sideways", "Memo1",
         [](QWidget& w) {
             auto* m = new QPlainTextEdit(&w);
             m->setObjectName(QStringLiteral("Memo1"));
             m->setReadOnly(true);
             m->setLineWrapMode(QPlainTextEdit::NoWrap);
             m->setPlainText(
                 QStringLiteral("●【固定资产】属性对核算的影响与其他属性类似。其特殊之处是："));
             m->setGeometry(10, 150, 120, 60);
         }},
        // Three help lines in a memo without scroll bars, one line high: two are cut.
        {"a help text cut at its bottom", "Memo1",
         [](QWidget& w) {
             auto* m = new QPlainTextEdit(&w);
             m->setObjectName(QStringLiteral("Memo1"));
             m->setReadOnly(true);
             m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             m->setPlainText(QStringLiteral("1) 录入账套名称的一部分\n2) 回车即返回\n3) 清空"));
             m->setGeometry(10, 150, 200, QFontMetrics(m->font()).lineSpacing() + 8);
         }},
        // A table in columns of blanks, given a horizontal scroll bar by its window.
        {"a help text whose window gave it a horizontal scroll bar", nullptr,
         [](QWidget& w) {
             auto* m = new QPlainTextEdit(&w);
             m->setObjectName(QStringLiteral("Memo1"));
             m->setReadOnly(true);
             kit::scrollSideways(m);
             m->setPlainText(QStringLiteral("核算属性       户头  实物  项目  部门  单位"));
             m->setGeometry(10, 150, 120, 60);
         }},
        // The grid's heading "行号" centred in a column too narrow for it reads "亍号".
        {"a grid heading wider than its column", "StringGrid1",
         [](QWidget& w) {
             auto* g = sampleGrid(w);
             const QFontMetrics fm(g->font());
             g->setColWidth(0, fm.horizontalAdvance(QStringLiteral("行号")) -
                                   fm.horizontalAdvance(QStringLiteral("行")) / 2);
         }},
        // A figure in a fixed column cut on both sides, as a code centred in its column.
        {"a fixed column's text wider than its column", "StringGrid1",
         [](QWidget& w) {
             auto* g = sampleGrid(w);
             g->setCellText(0, 1, QStringLiteral("2221001001"));
         }},
        // Data cells are held to their texts only where the columns grow to them.
        {"a data cell wider than its column, in a grid sized by text", "StringGrid1",
         [](QWidget& w) {
             auto* g = sampleGrid(w);
             g->setProperty(kGridSizedByTextProperty, true);
             g->setCellText(2, 1, QStringLiteral("应交税费—应交增值税—销项税额"));
         }},
        {"a progress bar over its caption", "lblPrg1",
         [](QWidget& w) {
             auto* l = new QLabel(QStringLiteral("测试账套"), &w);
             l->setObjectName(QStringLiteral("lblPrg1"));
             l->setGeometry(10, 150, l->sizeHint().width(), 20);
             auto* bar = new QProgressBar(&w);
             bar->setObjectName(QStringLiteral("prgBar1"));
             bar->setGeometry(10 + l->sizeHint().width() / 4, 150, 200, 20);
         }},
        {"a panel wider than its window", "pnlWide",
         [](QWidget& w) {
             auto* panel = new QWidget(&w);
             panel->setObjectName(QStringLiteral("pnlWide"));
             panel->setGeometry(110, 140, 320, 40);
         }},
        // The T-account window's top panel, wider than the window: only scrolling the whole
        // window sideways shows its right end, and the T-accounts scroll away with it.
        {"a field lying over the field beside it", "edtY1",
         [](QWidget& w) {
             kit::edit(&w, "edtY1", 0)->setGeometry(150, 150, 60, 24);
             kit::edit(&w, "edtM1", 0)->setGeometry(190, 150, 40, 24);
         }},
        {"a scrolling window's top panel wider than its view", "pnl_set",
         [](QWidget& w) {
             auto* area = new QScrollArea(&w);
             area->setObjectName(QStringLiteral("ScrollBox"));
             area->setGeometry(120, 140, 260, 90);
             auto* content = new QWidget;
             auto* panel = new QWidget(content);
             panel->setObjectName(QStringLiteral("pnl_set"));
             panel->setGeometry(0, 0, 400, 40);
             content->resize(400, 60);
             area->setWidget(content);
         }},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.setObjectName(QStringLiteral("frmSample"));
        window.resize(400, 240);
        auto* fits = new QLabel(QStringLiteral("会计科目："), &window);
        fits->setObjectName(QStringLiteral("lblFits"));
        fits->setGeometry(10, 10, fits->sizeHint().width() + 4, 24);
        auto* button = new QPushButton(QStringLiteral("保存"), &window);
        button->setObjectName(QStringLiteral("btnSave"));
        button->setGeometry(10, 100, 90, 30);
        c.make(window);
        window.show();
        settle(20);
        const std::vector<LayoutOffender> found = CheckLayout(&window);
        if (!c.control) {
            EXPECT_TRUE(found.empty()) << c.what << ":\n" << DescribeOffenders(found);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << c.what << ":\n" << DescribeOffenders(found);
        EXPECT_EQ(found[0].window, QStringLiteral("frmSample")) << c.what;
        EXPECT_EQ(found[0].control, QString::fromLatin1(c.control)) << c.what;
    }
}

// The check of named controls seen whole, on a sample window of two panels side by side, a caption
// and a year's field in the first, a month's field in the second: as made, they pass. The second
// panel moved over the first's field, the first panel made too narrow for its field, the month's
// field too narrow for two digits and the month's field hidden are each found, on the control
// that offends, compared where the controls lie in the window.
TEST(LayoutCheck, FindsNamedControlsNotShownWhole) {
    vcl::ensureApplication();
    const struct {
        const char* what;
        std::function<void(QWidget& first, QWidget& second, QLineEdit& month)> spoil;
        const char* control;  // nullptr: no offender
        const char* fault;
    } cases[] = {
        {"as made", [](QWidget&, QWidget&, QLineEdit&) {}, nullptr, ""},
        {"the second panel over the first's field",
         [](QWidget&, QWidget& second, QLineEdit&) { second.move(second.x() - 30, second.y()); },
         "edtY", "overlaps edtM"},
        {"the first panel too narrow for its field",
         [](QWidget& first, QWidget&, QLineEdit&) { first.resize(first.width() - 30, 40); }, "edtY",
         "is cut by what holds it"},
        {"the month's field too narrow for two digits",
         [](QWidget&, QWidget&, QLineEdit& month) { month.setFixedWidth(12); }, "edtM", "needs"},
        {"the month's field hidden", [](QWidget&, QWidget&, QLineEdit& month) { month.hide(); },
         "edtM", "not shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setObjectName(QStringLiteral("frmSample"));
        window.resize(400, 120);
        auto* first = new QWidget(&window);
        first->setGeometry(10, 10, 200, 40);
        QLabel* caption = kit::label(first, "lblYM", QStringLiteral("开始年月："));
        caption->setGeometry(0, 8, caption->sizeHint().width(), 24);
        QLineEdit* year = kit::edit(first, "edtY", 4);
        year->setGeometry(120, 8, 70, 24);
        auto* second = new QWidget(&window);
        second->setGeometry(220, 10, 100, 40);
        QLineEdit* month = kit::edit(second, "edtM", 2);
        month->setGeometry(0, 8, 50, 24);
        window.show();
        settle(20);
        c.spoil(*first, *second, *month);
        settle(20);
        const std::vector<LayoutOffender> found = CheckShownWhole(&window, {caption, year, month});
        if (!c.control) {
            EXPECT_TRUE(found.empty()) << DescribeOffenders(found);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << DescribeOffenders(found);
        EXPECT_EQ(found[0].control, QString::fromLatin1(c.control));
        EXPECT_TRUE(found[0].fault.contains(QString::fromLatin1(c.fault)))
            << found[0].fault.toStdString();
    }
}

// The check of places: a window pushed above the screen (a sliver of its bottom in view) and a
// message box away from the window that asked are found; in place, neither is.
TEST(LayoutCheck, FindsWindowsAndMessageBoxesOutOfPlace) {
    vcl::ensureApplication();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setObjectName(QStringLiteral("frmSample"));
    window.resize(300, 40);
    window.show();
    settle(20);
    window.move(area.left() + 10, area.top() - window.frameGeometry().height() + 12);
    settle(20);
    const std::vector<LayoutOffender> above = CheckOnScreen(&window);
    ASSERT_EQ(above.size(), 1u) << DescribeOffenders(above);
    EXPECT_EQ(above[0].window, QStringLiteral("frmSample"));
    window.move(area.left() + 10, area.top() + 10);
    settle(20);
    EXPECT_TRUE(CheckOnScreen(&window).empty()) << DescribeOffenders(CheckOnScreen(&window));

    // The box of a window near the screen's corner: centred on the screen, it is away from
    // the window; centred on the window, it is pushed no further than onto the screen.
    QMessageBox box;
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setText(QStringLiteral("清理完毕！"));
    box.show();
    settle(20);
    QRect centred(QPoint(0, 0), box.frameGeometry().size());
    centred.moveCenter(area.center());
    box.move(centred.topLeft());
    settle(20);
    const std::vector<LayoutOffender> away = CheckMessageBoxPlace(&box, &window);
    ASSERT_EQ(away.size(), 1u) << DescribeOffenders(away);
    EXPECT_EQ(away[0].control, QStringLiteral("(message box)"));
    QRect onWindow(QPoint(0, 0), box.frameGeometry().size());
    onWindow.moveCenter(window.frameGeometry().center());
    box.move(std::max(area.left(), onWindow.left()), std::max(area.top(), onWindow.top()));
    settle(20);
    EXPECT_TRUE(CheckMessageBoxPlace(&box, &window).empty())
        << DescribeOffenders(CheckMessageBoxPlace(&box, &window));
}

// The Tab check's exceptions for controls a window hides as it opens: one hidden is held to
// nothing only where its exception says why (else nothing would hold it, and it is an offender),
// one said hidden but stopped at is an offender too, and a hidden control named as an anchor
// stands for the control it follows itself. A sample window of three fields in a column and a
// fourth hidden below them, Tab walking them as they read.
TEST(TabOrderCheck, AHiddenExceptionIsHeldOnlyWhereItSaysWhyAndItsAnchorStandsForItsOwn) {
    vcl::ensureApplication();
    const QString why = QStringLiteral("shown only for a foreign currency");
    const struct {
        const char* what;
        std::vector<TabException> exceptions;
        std::vector<std::pair<const char*, const char*>> found;  // control, part of the fault
    } cases[] = {
        {"hidden with a reason, and followed", {{"edtH", "edtA", why}, {"edtB", "edtH"}}, {}},
        {"hidden without a reason",
         {{"edtH", "edtA"}},
         {{"edtH", "Tab does not stop at it as the window opens: nothing holds it"}}},
        {"said hidden, but shown",
         {{"edtB", "edtA", why}},
         {{"edtB", "named as hidden here (shown only for a foreign currency), but Tab stops"}}},
        {"following a hidden anchor out of place",
         {{"edtH", "edtA", why}, {"edtC", "edtH"}},
         {{"edtC", "should follow edtA; follows edtB"}}},
        {"following an anchor hidden without a reason",
         {{"edtH", "edtA"}, {"edtB", "edtH"}},
         {{"edtH", "nothing holds it"}, {"edtH", "named as an anchor, but Tab does not stop"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setObjectName(QStringLiteral("frmSample"));
        auto* column = new QVBoxLayout(&window);
        for (const char* name : {"edtA", "edtB", "edtC", "edtH"}) {
            auto* field = new QLineEdit(&window);
            field->setObjectName(QString::fromLatin1(name));
            column->addWidget(field);
        }
        window.findChild<QLineEdit*>(QStringLiteral("edtH"))->hide();
        window.show();
        settle(20);
        const std::vector<LayoutOffender> found = CheckTabOrder(&window, c.exceptions);
        ASSERT_EQ(found.size(), c.found.size()) << DescribeOffenders(found);
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].control, QString::fromLatin1(c.found[i].first));
            EXPECT_TRUE(found[i].fault.contains(QString::fromUtf8(c.found[i].second)))
                << found[i].fault.toStdString();
        }
    }
}

// The checks of where the keyboard rests, on a sample window of three pages: a field and 下一步 on
// the first, 上一步, a field and 下一步 on the second, 上一步 and 确定 alone on the third. As the
// program makes it, it passes: it opens in its field, and each page turned leaves the keyboard in
// the page's field, or on the third page itself. Opened with the keyboard on its page, or turning
// to a page that puts the keyboard on a button or on a page that has a field, it is found, on that
// page.
TEST(LayoutCheck, FindsTheKeyboardRestingWhereItDoesNotShow) {
    vcl::ensureApplication();
    const struct {
        const char* what;
        const char* opensOn;  // where the window puts the keyboard as it opens; nullptr: its own
        int faultPage;        // the page whose turning puts the keyboard on Puts; -1: none
        const char* puts;
        const char* offender;  // nullptr: none
    } cases[] = {
        {"no fault", nullptr, -1, nullptr, nullptr},
        {"opens on its page", "page1", -1, nullptr, "page1"},
        {"the second page turned puts it on 上一步", nullptr, 1, "btnBack2", "page2"},
        {"the second page turned keeps it on the page", nullptr, 1, "page2", "page2"},
        {"the third page turned puts it on 确定", nullptr, 2, "btnOK", "page3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog w;
        w.setObjectName(QStringLiteral("frmSample"));
        auto* stack = new QStackedWidget(&w);
        (new QVBoxLayout(&w))->addWidget(stack);
        const auto page = [&](const char* name, std::initializer_list<QWidget*> controls) {
            auto* p = new QWidget(stack);
            p->setObjectName(QString::fromLatin1(name));
            auto* column = new QVBoxLayout(p);
            for (QWidget* control : controls) {
                control->setParent(p);
                column->addWidget(control);
            }
            stack->addWidget(p);
            return p;
        };
        QPushButton* next1 = kit::button(nullptr, "btnNext1", QStringLiteral("下一步"));
        QPushButton* back2 = kit::button(nullptr, "btnBack2", QStringLiteral("上一步"));
        QPushButton* next2 = kit::button(nullptr, "btnNext2", QStringLiteral("下一步"));
        QPushButton* back3 = kit::button(nullptr, "btnBack3", QStringLiteral("上一步"));
        page("page1", {kit::edit(nullptr, "edtA", 0), next1});
        page("page2", {back2, kit::edit(nullptr, "edtB", 0), next2});
        page("page3", {back3, kit::button(nullptr, "btnOK", QStringLiteral("确定"))});
        QObject::connect(next1, &QPushButton::clicked, stack,
                         [stack] { stack->setCurrentIndex(1); });
        QObject::connect(next2, &QPushButton::clicked, stack,
                         [stack] { stack->setCurrentIndex(2); });
        QObject::connect(back2, &QPushButton::clicked, stack,
                         [stack] { stack->setCurrentIndex(0); });
        QObject::connect(back3, &QPushButton::clicked, stack,
                         [stack] { stack->setCurrentIndex(1); });
        QObject::connect(stack, &QStackedWidget::currentChanged, &w, [&w, &c](int index) {
            if (index == c.faultPage)
                w.findChild<QWidget*>(QString::fromLatin1(c.puts))->setFocus();
        });
        ASSERT_TRUE(showActive(w));
        if (c.opensOn) w.findChild<QWidget*>(QString::fromLatin1(c.opensOn))->setFocus();
        settle(20);
        std::vector<LayoutOffender> found = CheckTabRound(&w, QString());
        for (auto& o : CheckPagesTurned(&w)) found.push_back(o);
        if (!c.offender) {
            EXPECT_TRUE(found.empty()) << DescribeOffenders(found);
            continue;
        }
        ASSERT_FALSE(found.empty());
        for (const LayoutOffender& o : found) {
            EXPECT_EQ(o.window, QStringLiteral("frmSample"));
            EXPECT_EQ(o.control, QString::fromLatin1(c.offender)) << DescribeOffenders(found);
        }
        if (c.opensOn) {
            EXPECT_TRUE(found.front().fault.contains(QStringLiteral("page or panel")))
                << found.front().fault.toStdString();
        }
    }
}

// Not a check: with KORVEL_SCREENSHOTS set to a folder, the chart, voucher and opening
// windows are shown with the fixture's set and saved there as pictures
// (scripts/screenshots runs it on a 1366 × 768 screen).
TEST_F(WindowLayout, Screenshots) {
    const QString folder = qEnvironmentVariable("KORVEL_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "KORVEL_SCREENSHOTS names no folder";
    const struct {
        const char* window;
        const char* file;
        const char* press;  // a button pressed once the window is up; nullptr for none
    } shots[] = {
        {"TfrmJcKjFz", "chart-1366x768.png", nullptr},
        {"TfrmPzSr", "voucher-1366x768.png", "btnAdd1"},
        {"TfrmJcYe3", "opening-1366x768.png", nullptr},
    };
    for (const auto& shot : shots) {
        QPointer<QWidget> w = vcl::createWindow(QString::fromLatin1(shot.window), nullptr);
        ASSERT_FALSE(w.isNull()) << shot.window;
        {
            ModalCloser closer(w);
            w->show();
            settle(200);
            if (shot.press)
                if (auto* b = vcl::control<QPushButton>(w, QString::fromLatin1(shot.press)))
                    b->click();
            settle(200);
        }
        ASSERT_TRUE(w && w->isVisible()) << shot.window;
        const QString path = folder + QStringLiteral("/") + QString::fromLatin1(shot.file);
        EXPECT_TRUE(w->grab().save(path)) << path.toStdString();
        delete w.data();
        RunLaunchCleanups();
    }
}

namespace {

// The step a user takes before a window's editable grid takes typing, made with the user's own
// events on each window the check opens (the ways in are then checked as the step leaves it). A
// window with several such grids, each brought about by its own step, has a row for each.
const std::multimap<QString, std::vector<UserStep>> kGridEntrySteps = {
    {"TfrmPzSr", {ClickOn("btnAdd1")}},
    {"TfrmPzJc_zdy", {ChooseItem("cmbZT", 0)}},
    {"TfrmJcAutoPz_set", {ChooseItem("rdoGrpLB", 0)}},
    {"TfrmPzSr_hdsy", {ChooseItem("rdoGrp_step", 2)}},
    {"TfrmPzSr_kmfp",
     {ChooseItem("rdoGrpMode", 2), DoubleClickCellUnder("StringGrid2", "会计科目", 1),
      ClickCellUnder("StringGrid2", "录入", 1)}},
    {"TfrmPzSr_FetchData",
     {ClickOn("chkCalc"), DoubleClickCellUnder("StringGrid1", "会计科目", 1),
      ClickCellUnder("StringGrid1", "算式", 1)}},
    {"TfrmZfkjzd_setYSFL", {ClickOn("btnAdd"), ClickCellUnder("StringGrid1", "分录", 2)}},
};

// A voucher window's tool as the voucher window hands it the fixture's set and its first month.
template <class Tool, class Request>
QWidget* handedTheVoucherMonth(void (Tool::*take)(const Request&)) {
    const AccountSetRecord set = ReadAllAccountSets().front();
    Request request;
    request.dbName = set.dbname;
    request.setName = set.mc;
    request.year = std::to_string(set.beginYear);
    request.month = std::to_string(set.beginMonth);
    auto* tool = new Tool(nullptr);
    (tool->*take)(request);
    return tool;
}

// The windows the program opens only with what their opener hands over, made here as their opener
// makes them: 录入辅助科目的初始余额 for the fixture set's 机器设备, whose asset card is its row;
// the voucher window's tools for its set and month.
const std::map<QString, std::function<QWidget*()>> kMadeAsTheirOpenerMakesThem = {
    {"TfrmPzSr_modiPzh", [] { return handedTheVoucherMonth(&TfrmPzSr_modiPzh::Prepare); }},
    {"TfrmPzSr_FetchData",
     [] { return handedTheVoucherMonth(&TfrmPzSr_FetchData::SetShortcutRequest); }},
    {"TfrmPzSr_kmfp", [] { return handedTheVoucherMonth(&TfrmPzSr_kmfp::SetShortcutRequest); }},
    {"TfrmPzSr_hdsy", [] { return handedTheVoucherMonth(&TfrmPzSr_hdsy::SetShortcutRequest); }},
    {"TfrmJcYe3_fz",
     [] {
         const AccountSetRecord set = ReadAllAccountSets().front();
         auto* w = new TfrmJcYe3_fz;
         w->Prepare({set.mc,
                     {set.dbname, "1601002", "机器设备", "借", "固定资产", "14", 14, set.beginYear,
                      set.beginMonth}});
         return w;
     }},
};

// The editable grids that take no typing in any state the fixture reaches (none is typed into by
// any way in: a step does not bring it about, or every way is refused with a word), and why.
const std::map<QString, std::map<QString, QString>> kGridsTakingNoTyping = {
    {"TfrmZfkjzd_setYSFL",
     {{"StrGrd_km",
       "its codes are only chosen with the account picker (F5, a double click, Enter "
       "on an empty cell); a key typed is dropped"},
      {"StringGrid1",
       "a line's cells are chosen, never typed: its directions from the list laid over their "
       "column, its accounts, auxiliary subject and amount source with the pickers (F5, a "
       "double click, Enter on an empty cell); a key typed there is refused with that hint"}}},
};

}  // namespace

// Every way into a grid that takes typing types into its cursor's cell (GridEntryCheck.h): each
// entry grid of every window, entered each way on the window as it opens (or as the step of the
// first table above leaves it), takes a digit typed through the window, or the window says why it
// refuses it. Every editable grid of every window is so checked, or named in the last table with
// the reason it takes no typing here: a window added later is covered too. With
// KORVEL_GRID_ENTRY set, every grid and way is printed with what the digit did.
TEST_F(WindowLayout, EveryWayIntoAnEntryGridTypesIntoItsCell) {
    const bool print = !qEnvironmentVariableIsEmpty("KORVEL_GRID_ENTRY");
    // A subject kept in a foreign currency, so that the exchange window's rates have a line.
    db::Database(SysDataDir + ReadAllAccountSets().front().dbname)
        .exec("insert into fzkmGL (bh, mc, py, sx, wbMC) values (1, '美元户', 'myh', 0, '美元')");
    std::vector<LayoutOffender> offenders;
    std::set<QString> windows;
    int grids = 0, typedIn = 0;
    for (const Made& m : everyWindow()) {
        windows.insert(m.name);
        std::vector<std::vector<UserStep>> steps;
        const auto [from, to] = kGridEntrySteps.equal_range(m.name);
        for (auto row = from; row != to; ++row) steps.push_back(row->second);
        const auto made = kMadeAsTheirOpenerMakesThem.find(m.name);
        const std::function<QWidget*()> make =
            made == kMadeAsTheirOpenerMakesThem.end() ? m.make : made->second;
        const auto noTyping = kGridsTakingNoTyping.find(m.name);
        const WindowGridEntries checked = CheckEveryGridOfAWindow(
            afresh(make), steps,
            noTyping == kGridsTakingNoTyping.end() ? std::map<QString, QString>{}
                                                   : noTyping->second,
            rec);
        addOffendersOf(m.name, checked.offenders, offenders);
        grids += checked.grids;
        typedIn += checked.typedIn;
        if (print)
            for (const QString& way : checked.ways)
                std::cout << m.name.toStdString() << " / " << way.toStdString() << "\n";
    }
    // The tables name only windows there are.
    QStringList named;
    for (const auto& [name, row] : kGridEntrySteps) named << name;
    for (const auto& [name, make] : kMadeAsTheirOpenerMakesThem) named << name;
    for (const auto& [name, row] : kGridsTakingNoTyping) named << name;
    addWindowsNotThere(named, windows, offenders);
    EXPECT_GT(grids, 0) << "no entry grid found in any window";
    EXPECT_GT(typedIn, 0);
    EXPECT_TRUE(offenders.empty())
        << "on " << screenName().toStdString() << ", " << offenders.size() << " offenders:\n"
        << DescribeOffenders(offenders);
}

namespace {

// The windows a walk looks at made as their opener makes them, beside those above: the card
// windows as the chart window opens them while it has no set chosen, pinned to none (a window that
// chose a set before pins the next one to it), so that the set is chosen in them.
QWidget* pinnedToNoSet(const char* window) {
    QWidget* w = vcl::createWindow(QString::fromLatin1(window), nullptr);
    if (auto* pinned = dynamic_cast<PinnedAccountSet*>(w)) pinned->setPinnedAccountSet(QString());
    return w;
}
const std::map<QString, std::function<QWidget*()>> kWalkedAsTheirOpenerMakesThem = {
    {"TfrmJcFz2S_set_dtyt", [] { return pinnedToNoSet("TfrmJcFz2S_set_dtyt"); }},
    {"TfrmJcFz2S_set_gdzc", [] { return pinnedToNoSet("TfrmJcFz2S_set_gdzc"); }},
};

// The steps after which a walk starts, beside those of the grid entry check: the set chosen in the
// card windows, whose grids then show its rows (the asset card, and the item to amortise the test
// adds); a rule being added, as 增加 leaves it, and a click on a line's 方向 cell of it, which
// drops its list over the empty cell (the grid leaves Tab to the window, so no Tab round drops it);
// a tax rule (计提税费类), with its grid of sub-entries, and a new entry of it (增加分录, whose
// message says how to go on), which shows its option lists with nothing chosen and its page
// control beside them.
const std::multimap<QString, std::vector<UserStep>> kWalkSteps = {
    {"TfrmJcFz2S_set_dtyt", {ChooseItem("cmbZT", 0)}},
    {"TfrmJcFz2S_set_gdzc", {ChooseItem("cmbZT", 0)}},
    {"TfrmZfkjzd_setYSFL", {ClickOn("btnAdd")}},
    {"TfrmZfkjzd_setYSFL", {ClickOn("btnAdd"), ClickCellUnder("StringGrid1", "方向", 2)}},
    {"TfrmJcAutoPz_set", {ChooseItem("rdoGrpLB", 6)}},
    {"TfrmJcAutoPz_set",
     {ChooseItem("rdoGrpLB", 6), ClickOnAndRead("btn_6_add", "请按以下４个步骤")}},
};

// What windows write on closing though nothing was changed, and why (a place remembered): none
// does today; a window that comes to is named here with its reason, or is an offender.
const std::map<QString, std::vector<WrittenOnClose>> kWrittenOnClose = {};

// What a walk of a grid by its keys meets on purpose, and why. A key that moves a grid's cursor is
// a click on the cell it moves to, and these windows' click steps (or key steps) say or do this at
// every key, as their designs have them; an entry no walk meets is an offender too. Each names the
// window, the control and how the change the check reports begins.
struct DoneByGridKeys {
    QString window, control, fault, why;
};
const std::vector<DoneByGridKeys> kDoneByGridKeys = {
    {"TfrmPzSr", "StringGrid1", "says '若要查询一笔",
     "every key in the grid of a voucher being browsed, the arrows too, shows the guidance"},
    {"TfrmPzSr", "StringGrid1", "row 1 col ",
     "the column hint a move shows first turns the empty figure cells of the cursor's line into 0, "
     "as every reader of a line does (they show no figure)"},
    {"TfrmPzSr", "StringGrid1", "and ", "the same, for the line's other figure cells"},
    {"TfrmPzSr", "StringGrid1", "says '如果需要在摘要处",
     "a one-time hint, at the first key in a new voucher's grid"},
    {"TfrmPzSr", "StringGrid1", "says '在借贷方处",
     "a one-time hint, at the first key in an amount cell"},
    {"TfrmPzSr", "cw.ini [First] First_pz_use_calc", "", "the one-time hint is noted as shown"},
    {"TfrmPzSr", "cw.ini [RunParams] IME_chn", "", "the one-time hint is noted as shown"},
    {"TfrmScGdzc_pcb", "StringGrid1", "says '录入年月、然后点击一个账套名称才能显示数据！'",
     "a click on the grid with no month shown says how to show one"},
    {"TfrmScJd2", "StringGrid1", "says '录入年月、然后点击一个账套名称才能显示数据！'",
     "a click on the grid with no month shown says how to show one"},
    {"TfrmZfkjzd_setYSFL", "StrGrd_zy", "says '增加、修改时不要点击它！'",
     "a click on a rule is refused while a rule is being added or modified"},
};

// The offenders of Window without what its grids' keys do on purpose; Met counts the table's
// entries met.
std::vector<LayoutOffender> withoutWhatGridKeysDoOnPurpose(const QString& window,
                                                           const std::vector<LayoutOffender>& found,
                                                           std::set<size_t>& met) {
    std::vector<LayoutOffender> kept;
    for (const LayoutOffender& o : found) {
        bool onPurpose = false;
        for (size_t i = 0; i < kDoneByGridKeys.size(); ++i) {
            const DoneByGridKeys& d = kDoneByGridKeys[i];
            if (d.window == window && o.control == d.control && o.fault.startsWith(d.fault) &&
                o.fault.contains(QStringLiteral("a walk of "))) {
                onPurpose = true;
                met.insert(i);
            }
        }
        if (!onPurpose) kept.push_back(o);
    }
    return kept;
}

// The states a walk starts from beside the window as it opens: the steps of the grid entry check
// and of the walk's own table.
std::vector<std::vector<UserStep>> walkStepsOf(const QString& window) {
    std::vector<std::vector<UserStep>> steps;
    for (const auto* table : {&kGridEntrySteps, &kWalkSteps}) {
        const auto [from, to] = table->equal_range(window);
        for (auto row = from; row != to; ++row) steps.push_back(row->second);
    }
    return steps;
}

// The window as a walk makes it: as its opener makes it where a table names it.
std::function<QWidget*()> walkMakerOf(const Made& m) {
    if (const auto made = kWalkedAsTheirOpenerMakesThem.find(m.name);
        made != kWalkedAsTheirOpenerMakesThem.end())
        return made->second;
    if (const auto made = kMadeAsTheirOpenerMakesThem.find(m.name);
        made != kMadeAsTheirOpenerMakesThem.end())
        return made->second;
    return m.make;
}

}  // namespace

// Walking any window by Tab and closing it changes nothing (WalkCheck.h): every window, made as
// its opener makes it where the tables name it, as it opens and as each step of the grid entry
// check and of the table above leaves it, is walked by a Tab round and by a Shift+Tab round,
// through the cells of its grids and the lists dropped over them, and then closed by its title
// bar: no field, list or cell changes, no message or window comes up, and nothing is written. With
// KORVEL_WALKS set, every window's rounds are printed.
TEST_F(WindowLayout, WalkingAWindowByTabAndClosingItChangesNothing) {
    const bool print = !qEnvironmentVariableIsEmpty("KORVEL_WALKS");
    // An item to amortise in the fixture's set, so that 录入摊销或预提的基本信息 shows its row.
    db::Database(SysDataDir + ReadAllAccountSets().front().dbname)
        .exec("insert into fzkmGL (bh, mc, py, sx) values (9, '预付房租', 'yffz', 0)");
    std::vector<LayoutOffender> offenders;
    std::set<QString> windows;
    std::set<size_t> met;
    for (const Made& m : everyWindow()) {
        windows.insert(m.name);
        const auto writes = kWrittenOnClose.find(m.name);
        const WindowWalks walked = CheckWalksOfAWindow(
            afresh(walkMakerOf(m)), walkStepsOf(m.name),
            writes == kWrittenOnClose.end() ? std::vector<WrittenOnClose>{} : writes->second, root,
            rec);
        addOffendersOf(m.name, withoutWhatGridKeysDoOnPurpose(m.name, walked.offenders, met),
                       offenders);
        if (print)
            for (const QString& round : walked.rounds)
                std::cout << m.name.toStdString() << " / " << round.toStdString() << "\n";
    }
    for (size_t i = 0; i < kDoneByGridKeys.size(); ++i)
        if (!met.count(i))
            offenders.push_back({kDoneByGridKeys[i].window, kDoneByGridKeys[i].control,
                                 QStringLiteral("named as done by its grid's keys on purpose, "
                                                "which no walk met: ") +
                                     kDoneByGridKeys[i].fault});
    // The tables name only windows there are.
    QStringList named;
    for (const auto& [name, make] : kWalkedAsTheirOpenerMakesThem) named << name;
    for (const auto& [name, row] : kWalkSteps) named << name;
    for (const auto& [name, row] : kWrittenOnClose) named << name;
    for (const DoneByGridKeys& d : kDoneByGridKeys) named << d.window;
    addWindowsNotThere(named, windows, offenders);
    EXPECT_TRUE(offenders.empty())
        << "on " << screenName().toStdString() << ", " << offenders.size() << " offenders:\n"
        << DescribeOffenders(offenders);
}

// Every drop-down list showing nothing chosen chooses only what the user takes
// (DroppedListCheck.h): each list a Tab round meets with nothing chosen, on every window made and
// stepped as the walk makes it, dropped with the keyboard and left by Enter chooses nothing and
// changes nothing, and dropped, Down, Enter takes its first item. The fixture has a second set,
// so that a set selector's second item is not its first. With KORVEL_DROPS set, every list
// checked is printed with what each way did.
TEST_F(WindowLayout, EveryListDroppedWithNothingChosenTakesOnlyWhatTheUserTakes) {
    const bool print = !qEnvironmentVariableIsEmpty("KORVEL_DROPS");
    ASSERT_GT(createSet("乙账套", 1), 0) << rec.lastText();
    std::vector<LayoutOffender> offenders;
    int lists = 0;
    for (const Made& m : everyWindow()) {
        const WindowDrops dropped = CheckListsDroppedWithNothingChosen(
            afresh(walkMakerOf(m)), walkStepsOf(m.name), root, rec);
        addOffendersOf(m.name, dropped.offenders, offenders);
        lists += int(dropped.lists.size());
        if (print)
            for (const QString& list : dropped.lists)
                std::cout << m.name.toStdString() << " / " << list.toStdString() << "\n";
    }
    EXPECT_GT(lists, 0) << "no list with nothing chosen met in any window";
    EXPECT_TRUE(offenders.empty())
        << "on " << screenName().toStdString() << ", " << offenders.size() << " offenders:\n"
        << DescribeOffenders(offenders);
}
