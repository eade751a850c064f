/*
 * Lists the generated reports of a chosen account set and opens or deletes the selected one. A
 * choice in lstZT goes through Selector to listReports, which loads the names into the hidden
 * ListBox2; copyInOrder then copies them to the visible ListBox1, forwards or backwards as
 * chkOrder says. Opening and deleting work from the row chosen in ListBox1, and a deletion must
 * remove the name from both lists. The opened workbook belongs to ReportApp, which FormClose
 * closes with the account set query and a calculator owned by this window.
 */
#include "reports/ui/MyScBb.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/MyPubStatus.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"
#include "reports/GeneratedReports.h"
#include "reports/ui/ReportWindowKit.h"
#include "shell/ui/MyCalc.h"
#include "shell/ui/MyHelp.h"

TfrmScBb* frmScBb = nullptr;

namespace {

// Used by both opening and deleting when no report row is chosen.
const char* const kChooseReport = "请先选择一个账套与具体的报表。";

}  // namespace

TfrmScBb::TfrmScBb(QWidget* owner) : QDialog(owner) {
    frmScBb = this;
    setObjectName(QStringLiteral("frmScBb"));
    setWindowTitle(QStringLiteral("报表输出"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("报表输出"));
    kit::titleFont(lblTitle, 23);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    Panel3 = kit::label(this, "Panel3", QString());
    Panel3->setWordWrap(true);
    root->addWidget(Panel3);

    auto* grid = new QGridLayout;
    auto* heading = new QHBoxLayout;
    pnlZT = kit::label(this, "pnlZT", QString());
    pnlZT->setAlignment(Qt::AlignCenter);
    pnlZT->setMinimumHeight(30);
    pnlZT_filter = kit::button(this, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(21, 21);
    heading->addWidget(pnlZT, 1);
    heading->addWidget(pnlZT_filter);
    lstZT = new vcl::TListBox(this);
    lstZT->setObjectName(QStringLiteral("lstZT"));
    auto* reportsHeading = new QHBoxLayout;
    Panel2 = kit::label(this, "Panel2", QString());
    Panel2->setAlignment(Qt::AlignCenter);
    chkOrder = new QCheckBox(QStringLiteral("倒序排序"), this);
    chkOrder->setObjectName(QStringLiteral("chkOrder"));
    reportsHeading->addWidget(Panel2, 1);
    reportsHeading->addWidget(chkOrder);
    ListBox1 = new vcl::TListBox(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Never placed in the grid and hidden below: it keeps the names in the order they were read,
    // so that the sort order can be switched without reading them again.
    ListBox2 = new vcl::TListBox(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    grid->addLayout(heading, 0, 0);
    grid->addLayout(reportsHeading, 0, 1);
    grid->addWidget(lstZT, 1, 0);
    grid->addWidget(ListBox1, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    root->addLayout(grid, 1);

    auto* buttons = new QHBoxLayout;
    btnHelp = kit::button(this, "btnHelp", QStringLiteral("报表的各种问题的处理方法"));
    btnDel = kit::button(this, "btnDel", QStringLiteral("删除选中的报表"));
    btnQuery = kit::button(this, "btnQuery", QStringLiteral("确定"));
    btnClose = kit::button(this, "btnClose", QStringLiteral("退出&Z"));
    buttons->addWidget(btnHelp);
    buttons->addWidget(btnDel);
    buttons->addStretch();
    buttons->addWidget(btnQuery);
    buttons->addWidget(btnClose);
    for (QPushButton* b : {btnHelp, btnDel, btnQuery, btnClose}) b->setMinimumHeight(41);
    root->addLayout(buttons);

    // The order of the reports is chosen above their list, after the set: Tab goes from the set
    // to it and the reports, and then to 确定, ahead of the help and the deletion.
    vcl::tabSequence({lstZT, chkOrder});
    vcl::tabJob(btnQuery);

    vcl::connectHandlers(this);
    // The keyboard starts on the set list, where a set is chosen before anything else.
    lstZT->setFocus();
    connect(this, &QDialog::finished, this, &TfrmScBb::FormClose);
    resize(760, 520);

    // FormCreate.
    ActivateFirstLayout();
    // FormKeyDown marks a key as used by setting it to 0. The lambda has its own copy of the key,
    // so the returned comparison is what tells the caller.
    previewKeys(this, [this](int key, vcl::ShiftState shift) {
        FormKeyDown(key, shift);
        return key == 0;
    });
    setToolTip(QStringLiteral("[无汉字输入法时]按等号调出计算器"));
    ListBox1->setToolTip(QStringLiteral("双击所选的报表名称即可直接打开该报表"));
    ListBox2->hide();
    // Reports are listed in reverse order until the operator clears the box.
    chkOrder->setChecked(true);
    Selector = std::make_unique<AccountSetSelector>(this, lstZT, pnlZT_filter, AccountSetQuery);
    Selector->setSearchTopFrom(pnlZT);
    // Connected before Fill, so a choice made during the filling is not missed.
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { listReports(set); };
    Selector->Fill(true);
    {
        // Takes the selection off without telling the list's listeners. The block ends the silence
        // right after, so the choice made in FormShow is signalled normally.
        const QSignalBlocker quiet(lstZT);
        lstZT->setCurrentRow(-1);
    }
    pnlZT->setText(QStringLiteral("选择账套( 共 %1 个)").arg(lstZT->count()));
    kit::setTextColour(Panel3, QColor(128, 128, 0));
    Panel3->setText(QStringLiteral(
        "①[日常业务－期末处理]时会生成报表，生成后的报表出现在这里；②关于报表的生成原理，"
        "请见[基础设置－报表设计]界面上的说明"));
    FitFormToScreen(this);
}

TfrmScBb::~TfrmScBb() {
    // Also covers a window destroyed without being closed; after a normal close this is the second
    // run of FormClose.
    FormClose();
    if (frmScBb == this) frmScBb = nullptr;
}

int TfrmScBb::accountSetCount() const {
    return AccountSetQuery && AccountSetQuery->Active() ? AccountSetQuery->RecordCount() : 0;
}

void TfrmScBb::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

// The constructor leaves no set selected; the starting choice is made here, each time the program
// shows the window.
void TfrmScBb::FormShow() { Selector->ChooseOnShow(DefaultSetPosition::Any); }

void TfrmScBb::FormClose() {
    CloseDbQuery(AccountSetQuery, true);
    CloseSpreadsheetApp(ReportApp);
    // A calculator that belongs to another window is left alone. The pointer is set to null after
    // the delete, so the second run from the destructor skips it and no one is left with a
    // dangling global.
    if (frmCalc && frmCalc->parent() == this) {
        delete frmCalc;
        frmCalc = nullptr;
    }
}

void TfrmScBb::btnCloseClick() { close(); }

void TfrmScBb::copyInOrder() {
    ListBox1->clear();
    const int n = ListBox2->count();
    // Backwards, row i takes item n - 1 - i: with three names, rows 0, 1 and 2 take items 2, 1 and
    // 0. Clearing first also drops the selection, so a report has to be chosen again after the
    // order changes.
    for (int i = 0; i < n; ++i)
        ListBox1->addItem(ListBox2->item(chkOrder->isChecked() ? n - 1 - i : i)->text());
}

void TfrmScBb::lstZTClick() { Selector->ItemChosen(); }

void TfrmScBb::listReports(const std::optional<ChosenAccountSet>& chosen) {
    // With no row or no set the method leaves both lists and SelectedId untouched.
    if (!vcl::chosenItem(lstZT) || !chosen) return;
    SelectedId = chosen->id;
    ListBox2->clear();
    for (const std::string& name : GeneratedReportNames(SelectedId))
        ListBox2->addItem(QString::fromStdString(name));
    // Runs after ListBox2 is complete, since the reversed copy depends on its final count.
    copyInOrder();
    Panel2->setText(QStringLiteral("(共有 %1 个，每个可能有多张报表)").arg(ListBox2->count()));
}

void TfrmScBb::chkOrderClick() { copyInOrder(); }

void TfrmScBb::btnQueryClick() {
    QListWidgetItem* item = vcl::chosenItem(ListBox1);
    if (!item) {
        ShowMsg(kChooseReport);
        return;
    }
    // The name is appended to ReportDir with no separator added, so the folder string must end
    // with one.
    ShowReportWorkbook(ReportApp, ReportDir + item->text().toStdString(), false);
}

void TfrmScBb::ListBox1DblClick() { btnQueryClick(); }

void TfrmScBb::btnDelClick() {
    QListWidgetItem* item = vcl::chosenItem(ListBox1);
    if (!item) {
        ShowMsg(kChooseReport);
        return;
    }
    if (!AskYesNo("确实要删除当前所选中的报表吗？")) return;
    // A copy of the text, because the row is deleted before the name is looked up in ListBox2.
    const QString name = item->text();
    if (!DeleteGeneratedReport(name.toStdString())) {
        ShowMsg("删除失败！");
        return;
    }
    delete ListBox1->takeItem(ListBox1->row(item));
    // The name must leave the hidden list too, or the next click on chkOrder would bring the
    // deleted report back. It is searched by text because the row numbers differ when the order is
    // reversed; the loop stops at the match, as removing a row shifts those after it.
    for (int i = 0; i < ListBox2->count(); ++i)
        if (ListBox2->item(i)->text() == name) {
            delete ListBox2->takeItem(i);
            break;
        }
    ShowMsg("删除成功！");
}

void TfrmScBb::btnHelpClick() { ShowHelpTopic(411, true); }

void TfrmScBb::FormKeyDown(int& key, vcl::ShiftState) {
    if (key != vcl::VK_OEM_PLUS) return;
    // Marks the key as used, which makes the preview set up in the constructor return true.
    key = 0;
    ShowViewingCalculator(this);
}

void TfrmScBb::pnlZT_filterClick() {
    Selector->Search(true, false);
    // Puts the keyboard back on the set list after the search.
    lstZT->setFocus();
}
