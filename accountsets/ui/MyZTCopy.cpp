/*
 * Makes a new account set out of an existing one, or takes over sets from another installation's
 * folder, each on its own tab. For a copy, a choice in cmbZT reaches takeSource, which keeps the
 * full record in ZTCopySource; btnCopyClick then validates the form, packs the boxes into a
 * CopyChoice and runs CopyAccountSet. For receiving, btnOtherDirClick first has to find an
 * installation and fill ZTCopyOtherSets, from which btnAcceptClick picks the ticked entries. Both
 * selectors work on ZTCopySetQuery, which FormClose closes.
 */
#include "accountsets/ui/MyZTCopy.h"

#include <QtCore/QDate>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "accountsets/AccountSetCopy.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyCheckInput.h"
#include "core/MyFiles.h"
#include "core/MyPubStatus.h"
#include "core/MyRights.h"
#include "core/MyToXls.h"
#include "core/MyZtList.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabOrder.h"
#include "shell/ui/MyHelp.h"

TfrmZTCopy* frmZTCopy = nullptr;

DbQuery ZTCopySetQuery;
// The full record of the chosen source, empty until there is one. Its dbname is emptied when the
// database is missing, and ValidateCopyForm refuses such a source.
std::optional<AccountSetRecord> ZTCopySource;
// Written by btnCopyClick after a successful copy; a refused or failed one leaves the former
// value.
int64_t ZTCopyNewId = 0;
// This folder and the data folder below belong to the installation found last, the one
// ZTCopyOtherSets was read from. The three have to change together, since btnAcceptClick hands
// them on as one.
std::string ZTCopyOtherRoot;
std::string ZTCopyOtherDataDir;
// The entries of chkLstOtherZT store positions in this vector, so it must not be reordered while
// the list shows it.
std::vector<OtherAccountSet> ZTCopyOtherSets;

using kit::q;
using kit::s;

namespace {

// Boxes made here start ticked, so a partial copy begins with everything selected and the operator
// takes away what is not wanted.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(true);
    return c;
}

vcl::TProgressBar* progressBar(QWidget* parent, const char* name) {
    auto* bar = new vcl::TProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setTextVisible(false);
    bar->hide();
    return bar;
}

// Sets the value back together with the range, so a bar can serve one table after another.
void setUp(vcl::TProgressBar* bar, int maximum, int step) {
    bar->setRange(0, maximum);
    bar->setValue(0);
    bar->setStep(step);
}

int thisYear() { return QDate::currentDate().year(); }

}  // namespace

TfrmZTCopy::TfrmZTCopy(QWidget* owner) : QDialog(owner) {
    frmZTCopy = this;
    setObjectName(QStringLiteral("frmZTCopy"));
    setWindowTitle(QStringLiteral("复制与接收账套"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1);

    // ----- 复制账套 -----
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("复制账套"));
    auto* copy = new QVBoxLayout(TabSheet1);
    Label1 = kit::label(TabSheet1, "Label1", QStringLiteral("从现有账套中复制出一个新账套"));
    kit::titleFont(Label1, 19);
    Label1->setAlignment(Qt::AlignCenter);
    copy->addWidget(Label1);

    auto* fields = new QGridLayout;
    lblMode = kit::label(TabSheet1, "lblMode", QStringLiteral("选择复制模式："));
    GroupBox1 = new QGroupBox(TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* modes = new QVBoxLayout(GroupBox1);
    rdoCopy1 = new QRadioButton(QStringLiteral("完全复制( 除账套名称外其它完全一样，含凭证等 )"),
                                GroupBox1);
    rdoCopy1->setObjectName(QStringLiteral("rdoCopy1"));
    rdoCopy2 = new QRadioButton(QStringLiteral("部分复制"), GroupBox1);
    rdoCopy2->setObjectName(QStringLiteral("rdoCopy2"));
    modes->addWidget(rdoCopy1);
    modes->addWidget(rdoCopy2);
    lblNewZT = kit::label(TabSheet1, "lblNewZT", QStringLiteral("新账套的名称："));
    edtZtmc0 = kit::edit(TabSheet1, "edtZtmc0", 40);
    vcl::setChineseAllowed(edtZtmc0);
    lblFromZT = kit::label(TabSheet1, "lblFromZT", QStringLiteral("从哪个账套来："));
    cmbZT = new QComboBox(TabSheet1);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setMinimumWidth(260);
    lblBeginYM1 = kit::label(TabSheet1, "lblBeginYM1", QStringLiteral("启用年月："));
    lblJzYM1 = kit::label(TabSheet1, "lblJzYM1", QStringLiteral("记账年月："));
    fields->addWidget(lblMode, 0, 0, Qt::AlignTop);
    fields->addWidget(GroupBox1, 0, 1, 1, 2);
    fields->addWidget(lblNewZT, 1, 0);
    fields->addWidget(edtZtmc0, 1, 1, 1, 2);
    fields->addWidget(lblFromZT, 2, 0);
    fields->addWidget(cmbZT, 2, 1, 1, 2);
    fields->addWidget(lblBeginYM1, 3, 1);
    fields->addWidget(lblJzYM1, 3, 2);
    copy->addLayout(fields);

    Panel2 = new QWidget(TabSheet1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* start = new QHBoxLayout(Panel2);
    Label9 = kit::label(Panel2, "Label9", QStringLiteral("启用年月："));
    edtBeginY0 = kit::edit(Panel2, "edtBeginY0", 4);
    edtBeginM0 = kit::edit(Panel2, "edtBeginM0", 2);
    for (QLineEdit* e : {edtBeginY0, edtBeginM0}) {
        vcl::setLatinOnly(e);
        e->setMaximumWidth(60);
    }
    start->addWidget(Label9);
    start->addWidget(edtBeginY0);
    start->addWidget(kit::label(Panel2, "", QStringLiteral("年")));
    start->addWidget(edtBeginM0);
    start->addWidget(kit::label(Panel2, "", QStringLiteral("月")));
    start->addStretch();
    copy->addWidget(Panel2);

    Panel1 = new QWidget(TabSheet1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    kit::paint(Panel1, kit::kPanelGrey);
    auto* content = new QGridLayout(Panel1);
    Label5 = kit::label(Panel1, "Label5", QStringLiteral("勾选要复制的内容："));
    chkBase = checkBox(Panel1, "chkBase",
                       QStringLiteral("基本信息( 如：单位名称、审核人等；可在 [ 修改帐套信息 ] "
                                      "中更改 )"));
    chkKjkm = checkBox(Panel1, "chkKjkm", QStringLiteral("会计科目( 必选 )"));
    chkFzkm = checkBox(Panel1, "chkFzkm", QStringLiteral("辅助科目　→"));
    chkFzkm_NoYeNoCopy =
        checkBox(Panel1, "chkFzkm_NoYeNoCopy",
                 QStringLiteral("没有余额的辅助科目不复制（必须勾选下方的 [初始余额] 才有效）"));
    chkCsye = checkBox(Panel1, "chkCsye", QStringLiteral("初始余额　→"));
    Label8 = kit::label(Panel1, "Label8",
                        QStringLiteral("新账套初始数据取得规则，请查看本处的操作说明"));
    chkQmpz = checkBox(Panel1, "chkQmpz", QStringLiteral("期末结转凭证设置"));
    chkBbsj = checkBox(Panel1, "chkBbsj",
                       QStringLiteral("报表设计　→　今后产生报表所必需的 ，建议选中它"));
    content->addWidget(Label5, 0, 0, 1, 2);
    content->addWidget(chkBase, 1, 0, 1, 2);
    content->addWidget(chkKjkm, 2, 0, 1, 2);
    content->addWidget(chkFzkm, 3, 0);
    content->addWidget(chkFzkm_NoYeNoCopy, 3, 1);
    content->addWidget(chkCsye, 4, 0);
    content->addWidget(Label8, 4, 1);
    content->addWidget(chkQmpz, 5, 0, 1, 2);
    content->addWidget(chkBbsj, 6, 0, 1, 2);
    copy->addWidget(Panel1);

    prgBar1 = progressBar(TabSheet1, "prgBar1");
    prgBar2 = progressBar(TabSheet1, "prgBar2");
    copy->addWidget(prgBar1);
    copy->addWidget(prgBar2);
    copy->addStretch();
    auto* copyButtons = new QHBoxLayout;
    btnHelp = kit::button(TabSheet1, "btnHelp", QStringLiteral("操作说明"));
    btnCopy = kit::button(TabSheet1, "btnCopy", QStringLiteral("开始复制"));
    btnClose = kit::button(TabSheet1, "btnClose", QStringLiteral("退　出&Z"));
    // Only closes the window: the way out checks no field, though its spaced caption is not the
    // plain 退出 the platform knows by itself (Fields.h).
    vcl::setClosesWindow(btnClose);
    copyButtons->addWidget(btnHelp);
    copyButtons->addStretch();
    copyButtons->addWidget(btnCopy);
    copyButtons->addWidget(btnClose);
    copy->addLayout(copyButtons);

    // ----- 接收账套 -----
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("接收账套"));
    auto* receive = new QVBoxLayout(TabSheet2);
    Label2 = kit::label(TabSheet2, "Label2", QStringLiteral("从另一Korvel财务系统中接收帐套"));
    kit::titleFont(Label2, 19);
    Label2->setAlignment(Qt::AlignCenter);
    receive->addWidget(Label2);
    auto* current = new QHBoxLayout;
    Label3 = kit::label(TabSheet2, "Label3", QStringLiteral("当前Korvel系统所在的文件夹："));
    lblCurDir = kit::label(TabSheet2, "lblCurDir", QString());
    current->addWidget(Label3);
    current->addWidget(lblCurDir, 1);
    receive->addLayout(current);
    auto* lists = new QHBoxLayout;
    lstCurZT = new vcl::TListBox(TabSheet2);
    lstCurZT->setObjectName(QStringLiteral("lstCurZT"));
    lists->addWidget(lstCurZT, 1);
    auto* other = new QVBoxLayout;
    auto* chooser = new QHBoxLayout;
    Label6 = kit::label(TabSheet2, "Label6",
                        QStringLiteral("请选择要接收的另一Korvel系统所在的文件夹："));
    btnOtherDir = kit::button(TabSheet2, "btnOtherDir", QStringLiteral("..."));
    chooser->addWidget(Label6, 1);
    chooser->addWidget(btnOtherDir);
    other->addLayout(chooser);
    Panel3 = new QWidget(TabSheet2);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* found = new QVBoxLayout(Panel3);
    lblOtherDir = kit::label(Panel3, "lblOtherDir", QString());
    Label7 = kit::label(Panel3, "Label7", QStringLiteral("请勾选要接收的帐套："));
    chkLstOtherZT = new vcl::TCheckListBox(Panel3);
    chkLstOtherZT->setObjectName(QStringLiteral("chkLstOtherZT"));
    auto* all = new QHBoxLayout;
    btnAllYes = kit::button(Panel3, "btnAllYes", QStringLiteral("全选"));
    btnAllNo = kit::button(Panel3, "btnAllNo", QStringLiteral("全不选"));
    all->addWidget(btnAllYes);
    all->addWidget(btnAllNo);
    all->addStretch();
    found->addWidget(lblOtherDir);
    found->addWidget(Label7);
    found->addWidget(chkLstOtherZT, 1);
    found->addLayout(all);
    other->addWidget(Panel3, 1);
    lists->addLayout(other, 2);
    receive->addLayout(lists, 1);
    auto* receiveButtons = new QHBoxLayout;
    btnAccept = kit::button(TabSheet2, "btnAccept", QStringLiteral("开始接收"));
    btnClose2 = kit::button(TabSheet2, "btnClose2", QStringLiteral("退出"));
    receiveButtons->addStretch();
    receiveButtons->addWidget(btnAccept);
    receiveButtons->addWidget(btnClose2);
    receive->addLayout(receiveButtons);

    // From the last part to copy Tab goes to 开始复制, not to the help beside it; on the other page
    // from the sets to receive to 开始接收.
    vcl::tabJob(btnCopy);
    // Each tab page has its own main button, so both are registered.
    vcl::tabJob(btnAccept);

    vcl::connectHandlers(this);
    connect(this, &QDialog::finished, this, &TfrmZTCopy::FormClose);
    vcl::setExitCheck(edtBeginY0, [this] { return checkBeginYear(); });
    vcl::setExitCheck(edtBeginM0, [this] { return checkBeginMonth(); });
    resize(786, 562);

    // FormCreate.
    rdoCopy2->setChecked(true);
    prgBar1->hide();
    prgBar2->hide();
    Panel3->hide();
    // These globals may still hold the values of an earlier window; without the reset an old
    // source could pass for a chosen one.
    ZTCopySource.reset();
    ZTCopyOtherSets.clear();
    Selector = std::make_unique<AccountSetSelector>(this, cmbZT, nullptr, ZTCopySetQuery);
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { takeSource(set); };
    // This list only shows the sets already present: it has no onChosen, so picking an entry loads
    // nothing.
    CurrentSets = std::make_unique<AccountSetSelector>(this, lstCurZT, nullptr, ZTCopySetQuery);
    // The second list is filled only when the first could be, since both depend on the same query.
    if (Selector->Fill(true)) CurrentSets->Fill(true);
    lblCurDir->setText(q(DataRootDir));
}

TfrmZTCopy::~TfrmZTCopy() {
    FormClose();
    if (frmZTCopy == this) frmZTCopy = nullptr;
}

void TfrmZTCopy::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmZTCopy::FormShow() {
    PageControl1->setCurrentIndex(0);
    FitFormToScreen(this);
}

// Called when the dialog finishes, from the destructor and by btnAcceptClick before its last
// message, so it has to bear being repeated.
void TfrmZTCopy::FormClose() {
    CloseDbQuery(ZTCopySetQuery, true);
    ZTCopyOtherSets.clear();
}

void TfrmZTCopy::btnCloseClick() { close(); }
void TfrmZTCopy::btnClose2Click() { close(); }

void TfrmZTCopy::btnHelpClick() { ShowHelpTopic(0, true); }

// ----- Copy tab ---------------------------------------------------------------------------

void TfrmZTCopy::rdoCopy1Click() {
    // A whole copy uses neither the list of contents nor a start period, so both panels go.
    // ValidateCopyForm skips the period in this mode for the same reason.
    if (!rdoCopy1->isChecked()) return;
    Panel1->hide();
    Panel2->hide();
}

void TfrmZTCopy::rdoCopy2Click() {
    if (!rdoCopy2->isChecked()) return;
    Panel1->show();
    Panel2->show();
}

// The chart of accounts is always copied: unticking is undone at once, and btnCopyClick passes no
// flag for it.
void TfrmZTCopy::chkKjkmClick() {
    if (!chkKjkm->isChecked()) chkKjkm->setChecked(true);
}

// Opening balances need the auxiliary subjects they are kept for. Unticking chkFzkm afterwards is
// not stopped here; btnCopyClick and ValidateCopyForm set it again before the copy.
void TfrmZTCopy::chkCsyeClick() {
    if (chkCsye->isChecked()) chkFzkm->setChecked(true);
}

// Leaving out subjects without a balance needs both the subjects and the balances, so ticking this
// box ticks the other two. Unticking it changes nothing else.
void TfrmZTCopy::chkFzkm_NoYeNoCopyClick() {
    if (!chkFzkm_NoYeNoCopy->isChecked()) return;
    chkCsye->setChecked(true);
    chkFzkm->setChecked(true);
}

// The filter gets the text with its selection, because a typed digit replaces what is selected.
// The key is passed by reference, so the filter can change it before the box sees it.
void TfrmZTCopy::edtBeginY0KeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtBeginY0);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

void TfrmZTCopy::edtBeginM0KeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtBeginM0);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

// The limits lie a hundred years on either side of the present year: in 2030 they are 1930 and
// 2130.
bool TfrmZTCopy::checkBeginYear() {
    return CheckFloatText("新账套的启用年", s(edtBeginY0->text()), thisYear() - 100,
                          thisYear() + 100);
}

bool TfrmZTCopy::checkBeginMonth() {
    return CheckFloatText("新账套的启用月", s(edtBeginM0->text()), 1, 12);
}

// A refused year brings the keyboard back to the box.
void TfrmZTCopy::edtBeginY0Exit() {
    if (!checkBeginYear()) edtBeginY0->setFocus();
}

void TfrmZTCopy::edtBeginM0Exit() {
    if (!checkBeginMonth()) edtBeginM0->setFocus();
}

void TfrmZTCopy::cmbZTSelect() {
    if (cmbZT->currentIndex() < 0) return;
    Selector->ItemChosen();
}

void TfrmZTCopy::takeSource(const std::optional<ChosenAccountSet>& set) {
    // The selector's data serves only for its id; the full record is looked up because the copy
    // needs it. When nothing is chosen or found, the former source is dropped too, so it cannot be
    // copied by mistake.
    ZTCopySource = set ? kit::RecordOfItem(ZTCopySetQuery, set->id) : std::nullopt;
    if (!ZTCopySource) return;
    ZTCopySource->dbname = gbk::trim(ZTCopySource->dbname);
    // Only the name is emptied, not the whole record, so the periods of the set can still be shown
    // below.
    if (!AccountSetDbExists(ZTCopySource->dbname, true)) ZTCopySource->dbname.clear();
    lblBeginYM1->setText(QStringLiteral("启用年月：%1年%2月")
                             .arg(ZTCopySource->beginYear)
                             .arg(ZTCopySource->beginMonth));
    lblJzYM1->setText(
        QStringLiteral("记账年月：%1年%2月").arg(ZTCopySource->jzYear).arg(ZTCopySource->jzMonth));
    // Name and start period are proposed together, and only when CopyNameReplaceable lets the
    // present name go; otherwise all three boxes keep their contents. The period comes from the
    // booking month, not from the source's own start: a set started in January 2022 and booked to
    // May 2024 proposes 2024 and 5.
    if (CopyNameReplaceable(s(edtZtmc0->text()))) {
        edtZtmc0->setText(q(CopyNameProposal(gbk::trim(s(cmbZT->currentText())))));
        edtBeginY0->setText(QString::number(ZTCopySource->jzYear));
        edtBeginM0->setText(QString::number(ZTCopySource->jzMonth));
    }
}

// Stops at the first refusal. A true result means that the name is free, a partial copy has a
// valid start period, and ZTCopySource names a database that exists.
bool TfrmZTCopy::ValidateCopyForm() {
    if (chkCsye->isChecked()) chkFzkm->setChecked(true);
    const std::string name = gbk::trim(s(edtZtmc0->text()));
    // The trimmed name goes back into the box because btnCopyClick reads it from there again.
    edtZtmc0->setText(q(name));
    if (!CheckAlnumText("新账套的名称", name, CharClass::Any, 2, 20, "-1", "-1")) {
        vcl::sendKeyboardTo(edtZtmc0);
        return false;
    }
    // Two results have to be kept apart: failed means that the names could not be compared, clash
    // that the name is taken. A failure ends the check without a message from here.
    bool failed = false;
    const bool clash = AccountSetNameClash(name, failed);
    if (failed) return false;
    if (clash) {
        ShowMsg(CopyNameClashMessage);
        vcl::sendKeyboardTo(edtZtmc0);
        return false;
    }
    if (rdoCopy2->isChecked()) {
        // Empty boxes get a message of their own before the range checks run.
        if (edtBeginY0->text().trimmed().isEmpty() || edtBeginM0->text().trimmed().isEmpty()) {
            ShowMsg("请输入新账套的启用年月！");
            return false;
        }
        // The boxes are checked when left; a copy never starts from a period they refuse.
        if (!checkBeginYear()) {
            vcl::sendKeyboardTo(edtBeginY0);
            return false;
        }
        if (!checkBeginMonth()) {
            vcl::sendKeyboardTo(edtBeginM0);
            return false;
        }
    }
    // Both are tested: the box can show a set whose record was not found.
    if (cmbZT->currentIndex() < 0 || !ZTCopySource) {
        ShowMsg("请选择一个源账套！");
        return false;
    }
    // The database is looked for again, since it may have gone after the set was chosen.
    if (ZTCopySource->dbname.empty() || !AccountSetDbExists(ZTCopySource->dbname, false)) {
        ShowMsg("源账套所对应的数据库不存在，无法复制！");
        return false;
    }
    return true;
}

void TfrmZTCopy::btnCopyClick() {
    if (chkCsye->isChecked()) chkFzkm->setChecked(true);
    // The right is tested before the form, so an operator without it is not led through the field
    // checks first.
    if (!HasRight(10, 13)) return;
    if (!ValidateCopyForm()) return;

    CopyChoice choice;
    choice.whole = rdoCopy1->isChecked();
    // Already trimmed by ValidateCopyForm, which wrote the name back.
    choice.newName = s(edtZtmc0->text());
    // toInt gives 0 for text that is no number. For a partial copy the validation has ruled that
    // out; for a whole copy these boxes are not checked, and choice.whole tells the copy which
    // mode applies.
    choice.beginYear = edtBeginY0->text().trimmed().toInt();
    choice.beginMonth = edtBeginM0->text().trimmed().toInt();
    choice.baseInfo = chkBase->isChecked();
    choice.auxSubjects = chkFzkm->isChecked();
    choice.auxOnlyWithBalance = chkFzkm_NoYeNoCopy->isChecked();
    choice.openingBalances = chkCsye->isChecked();
    choice.periodEndRules = chkQmpz->isChecked();
    choice.reportDesign = chkBbsj->isChecked();

    // The upper bar counts stages in steps of 10, so ten stages fill it; the lower one counts the
    // rows of the current stage.
    setUp(prgBar1, 100, 10);
    setUp(prgBar2, 100, 1);
    prgBar1->show();
    prgBar2->show();
    CopyProgress progress;
    progress.stageDone = [this] {
        prgBar1->stepBy(prgBar1->step());
        // repaint() draws at once instead of waiting for the event loop.
        prgBar1->repaint();
    };
    // The range is at least 100: a table of 30 rows takes the bar to 30 of 100, while one of 450
    // rows gets a range of 450 and fills it.
    progress.rowsBegin = [this](int rows) { setUp(prgBar2, std::max(100, rows), 1); };
    progress.rowDone = [this] { prgBar2->stepBy(1); };
    // The callbacks point to this window and to its bars, so the window has to live until the call
    // returns.
    const int64_t id = CopyAccountSet(*ZTCopySource, choice, progress);
    // An id of 0 means that no set was made. The window stays open with its entries, so the
    // operator can correct them and try again.
    if (id == 0) {
        prgBar1->hide();
        prgBar2->hide();
        return;
    }
    ZTCopyNewId = id;
    // Shows the upper bar full whatever number of stages was reported.
    prgBar1->setValue(prgBar1->maximum());
    ShowMsg("复制完毕！");
    close();
}

// ----- Receive tab ------------------------------------------------------------------------

void TfrmZTCopy::btnOtherDirClick() {
    // Emptied before the folder is asked for, so cancelling leaves an empty list, which
    // btnAcceptClick refuses.
    chkLstOtherZT->clear();
    const std::string chosen = BrowseForFolder("请选择");
    if (chosen.empty()) return;
    // The folder is trimmed and given its closing slash before it is shown and searched.
    const std::string folder = WithSlash(gbk::trim(chosen));
    lblOtherDir->setText(q(folder));
    OtherInstallation other;
    // Only Found goes on. The other two results explain themselves and clear the folder shown,
    // leaving the list empty.
    switch (LocateOtherInstallation(folder, other)) {
        case OtherFolder::ThisInstallation:
            ShowMsg(ThisInstallationMessage);
            lblOtherDir->clear();
            return;
        case OtherFolder::NoSystem:
            ShowMsg(NoOtherSystemMessage(folder));
            lblOtherDir->clear();
            return;
        case OtherFolder::Found:
            break;
    }
    // Stored only once an installation has been found, just before its sets are read.
    ZTCopyOtherRoot = other.root;
    ZTCopyOtherDataDir = other.dataDir;
    // Data that cannot be read ends the whole dialog, not just this attempt.
    if (!ReadOtherAccountSets(other, ZTCopyOtherSets)) {
        ShowMsg(OtherDataWrongMessage);
        close();
        return;
    }
    // Each entry carries its position in ZTCopyOtherSets, so btnAcceptClick finds the right set
    // even when two have the same name. The entries start unticked.
    for (size_t i = 0; i < ZTCopyOtherSets.size(); ++i)
        chkLstOtherZT->addCheckItem(q(ZTCopyOtherSets[i].mc), false)
            ->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(qlonglong(i)));
    // Hidden since the constructor; the list and its buttons appear with the first installation
    // that could be read.
    Panel3->show();
}

void TfrmZTCopy::btnAllYesClick() {
    for (int i = 0; i < chkLstOtherZT->count(); ++i) chkLstOtherZT->setChecked(i, true);
}

void TfrmZTCopy::btnAllNoClick() {
    for (int i = 0; i < chkLstOtherZT->count(); ++i) chkLstOtherZT->setChecked(i, false);
}

void TfrmZTCopy::btnAcceptClick() {
    if (!HasRight(10, 14)) return;
    // The list is empty until a folder has been read successfully, so this also catches a start
    // without any folder chosen.
    if (chkLstOtherZT->count() == 0) {
        ShowMsg("另一Korvel系统里没有账套，请重新选择！");
        return;
    }
    std::vector<OtherAccountSet> chosen;
    for (int i = 0; i < chkLstOtherZT->count(); ++i) {
        if (!chkLstOtherZT->checked(i)) continue;
        const qlonglong at = chkLstOtherZT->item(i)->data(Qt::UserRole).toLongLong();
        // The position is checked because FormClose empties the vector while the entries of the
        // list keep their numbers.
        if (at >= 0 && size_t(at) < ZTCopyOtherSets.size())
            chosen.push_back(ZTCopyOtherSets[size_t(at)]);
    }
    if (chosen.empty()) {
        ShowMsg("请勾选要接收的账套！");
        return;
    }
    // When receiving fails the window stays open with the ticks in place.
    if (!ReceiveAccountSets({ZTCopyOtherRoot, ZTCopyOtherDataDir}, chosen)) return;
    // Closes the query and drops the list before the message, so that neither is held while it
    // waits for the operator. close() brings FormClose round once more through the finished
    // signal.
    FormClose();
    ShowMsg("接收完毕！");
    close();
}
