/*
 * Runs the quick-report window: a list of workbooks on the left, and on the right the account set,
 * year and month to fill one with. The constructor builds and wires the widgets, and a show by the
 * program rereads the list through FormShow. The button handlers ask the operator, leave the file
 * work to the quick-report functions and change the list once those succeed, so list and files
 * stay in step. Selector hands a choice to takeChosenSet, which sets the SelectedSet that
 * btnRunClick needs. Design and generation share the handle QuickReportApp, which FormClose closes
 * along with the account set query.
 */
#include "reports/ui/MyQtBB.h"

#include <QtCore/QDate>
#include <QtGui/QShowEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/MyCheckInput.h"
#include "core/MyPubStatus.h"
#include "core/MyZtList.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"
#include "reports/QuickReports.h"
#include "reports/ui/ReportWindowKit.h"

// The window made last, or null: the constructor sets it, and the destructor clears it if it still
// points at the window being destroyed.
TfrmQtBB* frmQtBB = nullptr;
bool QuickReportDesignUnshown = false;

using kit::q;
using kit::s;

namespace {

// Shown by both btnDesignClick and btnRunClick when the list is empty, before they look for a
// chosen row.
const char* const kNothingToDesign = "目前没有任何可设计的表，请先点击【新增一张表】增加表。";

const std::vector<std::string> kDesignLines = {"",
                                               "  设计时可以利用本系统的任何财务公式。",
                                               "",
                                               "  请参见【基础设置－－报表设计－－财务公式一览表】",
                                               "          并可将之导出到 Excel 以方便随时查阅。",
                                               ""};

const std::vector<std::string> kNoteLines = {
    " 说明：",
    " 1) 操作顺序为：点击[设计]，然后利用财务公式设计任意的表，",
    "    设计后，即可随时点击[生成并查看]随时生成、查看结果。",
    " 2) 为了加快处理速度，对每个表只会处理第一张sheet。",
    " 3) 每一张表都可以对不同的账套进行生成，",
    "    但因为不同账套科目代码可能是不同的，将影响生成的结果。",
    " 4) 在这里设计并生成的表，和利用[基础设置－－报表设计]来设计，",
    "    并通过[期末处理]生成的表，两者结果完全一样，区别在于：",
    "    这里的表生成时不会先进行结转、结账等，也不影响任何其他地方。",
    "    所以，可以在这里练习财务公式的使用，也可设计并生成任意的表。"};

// Inserts a name where the shelf's ascending order puts it.
void insertSorted(QListWidget* list, const QString& name) {
    // Walks past the names that sort before the new one, ignoring case, so the list must already
    // be ascending. With A and C listed, B passes A, stops at C and goes in at row 1; a name after
    // the last one stops at count() and is appended.
    int row = 0;
    while (row < list->count() && gbk::compareNoCase(s(list->item(row)->text()), s(name)) < 0)
        ++row;
    list->insertItem(row, name);
}

// Default for OpenDialog1; getOpenFileName gives an empty string when the operator cancels, which
// btnAddClick takes as nothing to add.
QString chooseWorkbook(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QStringLiteral("Excel 文件(*.xls *.xlsx *.XLS *.XLSX)"));
}

}  // namespace

// The chooser is held as a replaceable function, so btnAddClick does not depend on this particular
// dialog.
TfrmQtBB::TfrmQtBB(QWidget* owner) : QDialog(owner), OpenDialog1(chooseWorkbook) {
    frmQtBB = this;
    setObjectName(QStringLiteral("frmQtBB"));
    setWindowTitle(QStringLiteral("快捷会计报表"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QString());
    kit::titleFont(lblTitle, 23);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);

    auto* body = new QHBoxLayout;
    // Left: the shelf and its buttons.
    auto* shelf = new QVBoxLayout;
    pnlBB = kit::label(this, "pnlBB", QString());
    pnlBB->setAlignment(Qt::AlignCenter);
    pnlBB->setMinimumHeight(30);
    lstBB = new vcl::TListBox(this);
    lstBB->setObjectName(QStringLiteral("lstBB"));
    shelf->addWidget(pnlBB);
    shelf->addWidget(lstBB, 1);
    auto* shelfButtons = new QGridLayout;
    btnCreate = kit::button(this, "btnCreate", QStringLiteral("新建表"));
    btnAdd = kit::button(this, "btnAdd", QStringLiteral("从外部加入表"));
    btnRename = kit::button(this, "btnRename", QStringLiteral("更改表名"));
    btnDel = kit::button(this, "btnDel", QStringLiteral("删除表"));
    shelfButtons->addWidget(btnCreate, 0, 0);
    shelfButtons->addWidget(btnAdd, 0, 1);
    shelfButtons->addWidget(btnRename, 1, 0);
    shelfButtons->addWidget(btnDel, 1, 1);
    shelf->addLayout(shelfButtons);
    body->addLayout(shelf, 1);

    // Right: design, then the set, period and generation.
    auto* right = new QVBoxLayout;
    auto* design = new QHBoxLayout;
    btnDesign = kit::button(this, "btnDesign", QStringLiteral("设计"));
    btnDesign->setMinimumSize(105, 60);
    memDesign = new QPlainTextEdit(this);
    memDesign->setObjectName(QStringLiteral("memDesign"));
    memDesign->setReadOnly(true);
    memDesign->setMaximumHeight(110);
    design->addWidget(btnDesign);
    design->addWidget(memDesign, 1);
    right->addLayout(design);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* run = new QGridLayout(Panel1);
    cmbZT = new QComboBox(Panel1);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    pnlZT_filter = kit::button(Panel1, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(21, 21);
    lblBeginYM = kit::label(Panel1, "lblBeginYM", QString());
    lblJzYM = kit::label(Panel1, "lblJzYM", QString());
    edtY = kit::edit(Panel1, "edtY", 4);
    edtM = kit::edit(Panel1, "edtM", 2);
    for (QLineEdit* e : {edtY, edtM}) vcl::setLatinOnly(e);
    UpDownY = new TUpDown(Panel1);
    UpDownY->setObjectName(QStringLiteral("UpDownY"));
    UpDownM = new TUpDown(Panel1);
    UpDownM->setObjectName(QStringLiteral("UpDownM"));
    btnRun = kit::button(Panel1, "btnRun", QStringLiteral("生成并查看"));
    btnRun->setMinimumSize(105, 41);
    run->addWidget(new QLabel(QStringLiteral("账套："), Panel1), 0, 0);
    run->addWidget(cmbZT, 0, 1, 1, 5);
    run->addWidget(pnlZT_filter, 0, 6);
    run->addWidget(lblBeginYM, 1, 1, 1, 3);
    run->addWidget(lblJzYM, 1, 4, 1, 3);
    run->addWidget(new QLabel(QStringLiteral("年月："), Panel1), 2, 0);
    run->addWidget(edtY, 2, 1);
    run->addWidget(UpDownY, 2, 2);
    run->addWidget(edtM, 2, 3);
    run->addWidget(UpDownM, 2, 4);
    run->addWidget(btnRun, 2, 5, 1, 2);
    right->addWidget(Panel1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    right->addWidget(Memo1, 1);
    prgBar1 = new vcl::TProgressBar(this);
    prgBar1->setObjectName(QStringLiteral("prgBar1"));
    lblPrgBar2 = kit::label(this, "lblPrgBar2", QString());
    prgBar2 = new vcl::TProgressBar(this);
    prgBar2->setObjectName(QStringLiteral("prgBar2"));
    right->addWidget(prgBar1);
    right->addWidget(lblPrgBar2);
    right->addWidget(prgBar2);
    body->addLayout(right, 2);
    root->addLayout(body, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnClose = kit::button(this, "btnClose", QStringLiteral("退出&Z"));
    btnClose->setMinimumSize(105, 41);
    bottom->addWidget(btnClose);
    root->addLayout(bottom);

    // Called once the widgets exist and carry their object names. The close, the exit checks and
    // the mouse release of the two spin controls are connected separately below.
    vcl::connectHandlers(this);
    // The finished signal covers accept, reject and close, so the query and the workbook are
    // released whichever way the dialog ends.
    connect(this, &QDialog::finished, this, &TfrmQtBB::FormClose);
    vcl::setExitCheck(edtY, [this] { return yearOk(); });
    vcl::setExitCheck(edtM, [this] { return monthOk(); });
    connect(UpDownY, &TUpDown::mouseUp, this, [this] { UpDownYMouseUp(); });
    connect(UpDownM, &TUpDown::mouseUp, this, [this] { UpDownMMouseUp(); });
    resize(840, 560);

    // FormCreate.
    lblTitle->setText(QStringLiteral("快捷会计报表"));
    kit::setLines(memDesign, kDesignLines);
    kit::setLines(Memo1, kNoteLines);
    prgBar2->hide();
    const QDate today = QDate::currentDate();
    // The edit is attached and the limits are set before the position, so today's year goes into a
    // control that already knows both. The month below follows the same order, with the limits 1
    // to 12 that monthOk also checks.
    UpDownY->setAssociate(edtY);
    UpDownY->setRange(1972, 3000);
    UpDownY->setPosition(today.year());
    UpDownM->setAssociate(edtM);
    UpDownM->setRange(1, 12);
    UpDownM->setPosition(today.month());
    Selector = std::make_unique<AccountSetSelector>(this, cmbZT, pnlZT_filter, AccountSetQuery);
    // Set before Fill, so a choice made while the list is being filled already reaches
    // takeChosenSet; the labels that method writes to exist by now.
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { takeChosenSet(set); };
    Selector->Fill(true);
    FitFormToScreen(this);
}

TfrmQtBB::~TfrmQtBB() {
    // Covers a window destroyed without having been closed. After a normal close FormClose runs
    // here a second time, so whatever is added to it must bear being repeated.
    FormClose();
    // A later window may have taken the global over; its pointer must not be cleared by the older
    // one.
    if (frmQtBB == this) frmQtBB = nullptr;
}

int TfrmQtBB::accountSetCount() const {
    // The handle is tested before it is used, so a null or inactive query counts as 0 sets.
    return AccountSetQuery && AccountSetQuery->Active() ? AccountSetQuery->RecordCount() : 0;
}

void TfrmQtBB::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

// Takes the names from the list and not from the disk, in the order shown; creation and renaming
// pass them on to have the new name checked against them.
std::vector<std::string> TfrmQtBB::listed() const {
    std::vector<std::string> names;
    for (int i = 0; i < lstBB->count(); ++i) names.push_back(s(lstBB->item(i)->text()));
    return names;
}

void TfrmQtBB::showCount(bool afterChange) {
    // The two texts differ only in the space before the closing bracket: FormShow uses the one
    // with the space, and a later change to the list the one without.
    pnlBB->setText(afterChange ? QStringLiteral("现有表( 共 %1 张)").arg(lstBB->count())
                               : QStringLiteral("现有表( 共 %1 张 )").arg(lstBB->count()));
}

void TfrmQtBB::FormShow() {
    lstBB->clear();
    // The names are added in the order ListQuickReports gives them, with no sorting here;
    // insertSorted relies on that order being ascending.
    for (const std::string& name : ListQuickReports()) lstBB->addItem(q(name));
    showCount(false);
}

void TfrmQtBB::FormClose() {
    // Runs from the finished signal and again from the destructor.
    CloseDbQuery(AccountSetQuery, true);
    CloseSpreadsheetApp(QuickReportApp);
}

void TfrmQtBB::btnCloseClick() { close(); }

bool TfrmQtBB::CheckQuickReportName(const std::string& name) {
    // The leading :: reaches the free function that this member's name hides; without it the call
    // would look only at the member. A true result means the name is refused, and btnCreateClick
    // stops on it.
    return ::CheckQuickReportName(name, listed());
}

void TfrmQtBB::btnCreateClick() {
    QString typed = q(QuickReportPrefix);
    if (!vcl::inputQuery(this, QStringLiteral("请输入文件名　"), QString(), typed))
        typed = q(QuickReportPrefix);  // a cancelled box gives the preset
    // The typed text is turned into a file name first, and the check and the creation both work on
    // that result. An empty name ends the action without a message from here.
    const std::string name = QuickReportFileName(s(typed));
    if (name.empty()) return;
    if (CheckQuickReportName(name)) return;
    if (!CreateQuickReport(name)) return;
    // Closes a workbook left open by an earlier design or generation, once the new file has been
    // made.
    CloseSpreadsheetApp(QuickReportApp);
    insertSorted(lstBB, q(name));
    showCount(true);
}

void TfrmQtBB::btnAddClick() {
    // An unset function is treated like a cancelled dialog, since calling an empty std::function
    // would throw.
    const QString chosen = OpenDialog1 ? OpenDialog1(this) : QString();
    if (chosen.isEmpty()) return;
    std::string name;
    // AddQuickReport fills in the name under which the workbook is to be listed, so the row shows
    // that name and not the chosen path.
    if (!AddQuickReport(s(chosen), name)) return;
    insertSorted(lstBB, q(name));
    showCount(true);
}

void TfrmQtBB::btnRenameClick() {
    QListWidgetItem* item = vcl::chosenItem(lstBB);
    if (!item) {
        ShowMsg("请先选择一张要更名的表。");
        return;
    }
    // Copied, because it serves both as the text offered for editing and as the name to rename
    // from; a cancelled box falls back to it.
    const QString old = item->text();
    QString typed = old;
    if (!vcl::inputQuery(this, QStringLiteral("请输入新文件名　"),
                         QStringLiteral("请输入新文件名："), typed))
        typed = old;
    std::string renamed;
    // Needs both a success and a non-empty resulting name before the list is touched; otherwise
    // the old row stays.
    if (!RenameQuickReport(s(old), s(typed), listed(), renamed) || renamed.empty()) return;
    // takeItem only detaches the row and passes its ownership to the caller, hence the delete. The
    // new name is inserted afresh because it may sort elsewhere, and the count label stays as it
    // is: one row goes and one comes.
    delete lstBB->takeItem(lstBB->row(item));
    insertSorted(lstBB, q(renamed));
}

void TfrmQtBB::btnDelClick() {
    QListWidgetItem* item = vcl::chosenItem(lstBB);
    if (!item) {
        ShowMsg("请先选择一张要删除的报表。");
        return;
    }
    if (!AskYesNo("确实要删除当前所选中的表吗？")) return;
    // The file goes first and the row after it, so a failed deletion leaves the report listed.
    if (!DeleteQuickReport(s(item->text()))) return;
    delete lstBB->takeItem(lstBB->row(item));
    showCount(true);
}

void TfrmQtBB::btnDesignClick() {
    if (lstBB->count() == 0) {
        ShowMsg(kNothingToDesign);
        return;
    }
    QListWidgetItem* item = vcl::chosenItem(lstBB);
    if (!item) {
        ShowMsg("请先选择一张表以便设计它。");
        return;
    }
    // The folder and the name are joined with no separator added, so QuickReportDir has to end
    // with one.
    const std::string path = QuickReportDir + s(item->text());
    // On this path the workbook is opened straight into QuickReportApp and the handle stays open
    // for whoever set the flag. If opening throws, the message is shown and the application
    // closed, so no handle without its workbook is left behind.
    if (QuickReportDesignUnshown) {
        if (!CreateSpreadsheetApp(QuickReportApp, true, true, false)) return;
        try {
            QuickReportApp->openWorkbook(path);
        } catch (const wb::WorkbookError& e) {
            ShowMsg(e.what());
            CloseSpreadsheetApp(QuickReportApp);
        }
        return;
    }
    // Design passes true as the last argument, while btnRunClick passes false for a finished
    // report.
    ShowReportWorkbook(QuickReportApp, path, true);
}

void TfrmQtBB::ListQuickReport(const std::string& name) {
    insertSorted(lstBB, q(name));
    showCount(true);
}

// Works from DbName, so the result depends on the set that takeChosenSet took last.
void TfrmQtBB::GetMonetaryAccounts() { MonetaryAccounts = ::GetMonetaryAccounts(DbName); }

void TfrmQtBB::btnRunClick() {
    if (lstBB->count() == 0) {
        ShowMsg(kNothingToDesign);
        return;
    }
    QListWidgetItem* item = vcl::chosenItem(lstBB);
    if (!item) {
        ShowMsg("请先选择一张表以便生成它。");
        return;
    }
    // Tests the set itself as well as the row, because takeChosenSet can leave SelectedSet empty
    // while a row is current; the dereference below relies on this test.
    if (cmbZT->currentIndex() < 0 || !SelectedSet) {
        ShowMsg("请先选择一个账套，以便从中取数。");
        return;
    }
    // The previous workbook is closed before generation starts, as the result is opened through
    // the same handle.
    CloseSpreadsheetApp(QuickReportApp);
    ScanProgressBars progress(prgBar1, prgBar2, lblPrgBar2);
    // The year and month go over as the text in the edits. When the outcome is neither a success
    // nor an unfinished workbook, nothing is opened.
    const QuickReportOutcome outcome = GenerateQuickReport(
        {s(item->text()), *SelectedSet, s(edtY->text()), s(edtM->text())}, &progress);
    // Whether the evaluation succeeded or not, the workbook is shown: filled, or as far as
    // it got.
    if (outcome.succeeded())
        ShowReportWorkbook(QuickReportApp, outcome.report, false);
    else if (outcome.unfinished)
        ShowReportWorkbook(QuickReportApp, *outcome.unfinished);
}

void TfrmQtBB::cmbZTSelect() { Selector->ItemChosen(); }

// Clears the old set first, so each early return leaves no labels, no set and no database name
// from the previous choice.
void TfrmQtBB::takeChosenSet(const std::optional<ChosenAccountSet>& set) {
    lblBeginYM->clear();
    lblJzYM->clear();
    SelectedSet.reset();
    DbName.clear();
    if (cmbZT->currentIndex() < 0) return;
    SelectedSet = set;
    if (!SelectedSet) return;
    DbName = SelectedSet->dbName;
    // The numbers are not padded: year 2024 and month 3 show as 2024.3.
    lblBeginYM->setText(QStringLiteral("启用年月：%1.%2；")
                            .arg(SelectedSet->beginYear)
                            .arg(SelectedSet->beginMonth));
    lblJzYM->setText(
        QStringLiteral("记账年月：%1.%2").arg(SelectedSet->jzYear).arg(SelectedSet->jzMonth));
    // Only the database name is emptied when the file is missing; the labels and SelectedSet keep
    // the choice.
    if (!AccountSetDbExists(DbName, true)) DbName.clear();
}

void TfrmQtBB::pnlZT_filterClick() {
    // The name is dropped before the search; takeChosenSet fills it again when a set is chosen.
    DbName.clear();
    Selector->Search(true);
    cmbZT->setFocus();
}

void TfrmQtBB::edtYKeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }

void TfrmQtBB::edtYKeyUp(int& key, vcl::ShiftState) {
    // Enter or Down goes on to the month, and Up in the month comes back here.
    if (key == vcl::VK_RETURN || key == vcl::VK_DOWN) edtM->setFocus();
}

void TfrmQtBB::edtMKeyPress(char32_t& key) {
    // The filter gets the selection as well as the text, since a typed digit replaces what is
    // selected.
    const vcl::EditState st = vcl::editStateOf(edtM);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

void TfrmQtBB::edtMKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_UP) edtY->setFocus();
}

// Shared by the exit check set in the constructor and by edtYExit, so both apply one rule; monthOk
// serves the month in the same way.
bool TfrmQtBB::yearOk() { return CheckTextLengthRange("年", s(edtY->text()), 4, 4, "-1", "-1"); }

bool TfrmQtBB::monthOk() { return CheckFloatText("月", s(edtM->text()), 1, 12); }

void TfrmQtBB::edtYExit() {
    if (!yearOk()) edtY->setFocus();
}

void TfrmQtBB::edtMExit() {
    if (!monthOk()) edtM->setFocus();
}

// A click on the spin buttons can change the year without the operator leaving the edit, so
// releasing the mouse runs the same check as leaving it.
void TfrmQtBB::UpDownYMouseUp() { edtYExit(); }

void TfrmQtBB::UpDownMMouseUp() { edtMExit(); }
