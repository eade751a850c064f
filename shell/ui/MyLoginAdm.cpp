/*
 * Maintains the operators and their rights in two modal windows, each working on its own copy of
 * the operator table and writing through the operators unit. In the first, EditMode steers
 * everything: 0 browses, 1 adds, 3 modifies, and SetOperatorEditMode makes the controls match.
 * Saving checks the boxes, writes the row, then rereads the table and returns to browsing;
 * deleting rereads it too. The second window turns the stored rights string into ticks and back.
 * In both, a list line carries the operator's stored code, and rows are found again by that code
 * rather than by position in the list.
 */
#include "shell/ui/MyLoginAdm.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/MyRights.h"
#include "core/MyVer.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowKit.h"

TfrmUserQX* frmUserQX = nullptr;

namespace {

using kit::q;

// Trims blanks and lowers ASCII letters: " Ab " becomes "ab". Codes, names and passwords are saved
// in this form, and the login window folds what is typed for code and password likewise.
std::string lowTrim(const QString& s) { return gbk::asciiLower(gbk::trim(s.toStdString())); }

// A list line that carries the operator's stored code for later use.
void addOperatorItem(QListWidget* list, const std::string& text, const std::string& code) {
    auto* item = new QListWidgetItem(q(text), list);
    // The visible text may be a name or a padded line; the code kept beside it is what codeOf
    // hands back.
    item->setData(Qt::UserRole, q(code));
}

// The first Count characters of Text followed by Count blanks: characters, not GBK bytes,
// so a code of four Chinese characters is shown whole.
std::string padChars(const std::string& text, int count) {
    // With "01" and a count of 6 the padded text is 8 long, six steps are taken, and "01" with
    // four blanks comes back. The added blanks guarantee that there are enough characters to step
    // over.
    const std::string padded = text + std::string(size_t(count), ' ');
    size_t pos = 0;
    for (int n = 0; n < count && pos < padded.size(); ++n) gbk::next(padded, pos);
    return padded.substr(0, pos);
}

std::string codeOf(const QListWidgetItem* item) {
    // No line gives an empty code, which callers treat as nobody chosen.
    return item ? item->data(Qt::UserRole).toString().toStdString() : std::string();
}

const OperatorRow* withCode(const std::vector<OperatorRow>& rows, const std::string& code) {
    // The codes must match exactly, without folding. The result points into rows and is dead as
    // soon as that vector is filled again.
    for (const OperatorRow& r : rows)
        if (r.code == code) return &r;
    return nullptr;
}

}  // namespace

// ----- Operator administration ----------------------------------------------------------

TfrmLoginAdm::TfrmLoginAdm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmLoginAdm"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    auto* root = new QVBoxLayout(this);
    lblTitle = new QLabel(QStringLiteral("操作员管理"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    {
        QFont f = lblTitle->font();
        f.setPixelSize(20);
        f.setBold(true);
        lblTitle->setFont(f);
    }
    root->addWidget(lblTitle);

    auto* body = new QGridLayout;
    Panel1 = new QLabel(QStringLiteral("所有操作员"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel2 = new QLabel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    for (auto* p : {Panel1, Panel2}) {
        p->setAlignment(Qt::AlignCenter);
        p->setMinimumHeight(24);
    }
    lstUsers = new vcl::TListBox(this);
    lstUsers->setObjectName(QStringLiteral("lstUsers"));
    lstUsers->setMaximumWidth(150);
    body->addWidget(Panel1, 0, 0);
    body->addWidget(Panel2, 0, 1);
    body->addWidget(lstUsers, 1, 0);

    auto* panel3 = new QWidget(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    auto* fields = new QGridLayout(panel3);
    auto field = [panel3](const char* name, int maxLength) {
        auto* e = new QLineEdit(panel3);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        return e;
    };
    // The login window accepts the same 4 characters of code and 10 of password; a longer limit
    // here would allow entries that cannot be typed there.
    edtBH = field("edtBH", 4);
    edtBH->setInputMethodHints(Qt::ImhLatinOnly);
    edtMC = field("edtMC", 8);
    edtMM1 = field("edtMM1", 10);
    edtMM2 = field("edtMM2", 10);
    for (auto* e : {edtMM1, edtMM2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    }
    lblMM1 = new QLabel(QStringLiteral("密　　码"), panel3);
    lblMM2 = new QLabel(QStringLiteral("二次输入"), panel3);
    chkIsAdm = new QCheckBox(QStringLiteral("设为管理员"), panel3);
    chkIsAdm->setObjectName(QStringLiteral("chkIsAdm"));
    lblMemo = new QLabel(panel3);
    lblMemo->setObjectName(QStringLiteral("lblMemo"));
    lblMemo2 = new QLabel(panel3);
    lblMemo2->setObjectName(QStringLiteral("lblMemo2"));
    for (auto* l : {lblMemo, lblMemo2}) l->setWordWrap(true);
    fields->addWidget(new QLabel(QStringLiteral("代　　号"), panel3), 0, 0);
    fields->addWidget(edtBH, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("名　　称"), panel3), 1, 0);
    fields->addWidget(edtMC, 1, 1);
    fields->addWidget(lblMemo, 1, 2);
    fields->addWidget(lblMM1, 2, 0);
    fields->addWidget(edtMM1, 2, 1);
    fields->addWidget(lblMM2, 3, 0);
    fields->addWidget(edtMM2, 3, 1);
    fields->addWidget(chkIsAdm, 4, 1);
    fields->addWidget(lblMemo2, 4, 2);
    btnSave = kit::button(panel3, "btnSave", QStringLiteral("保  存"));
    btnCancel = kit::button(panel3, "btnCancel", QStringLiteral("放  弃"));
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(btnSave);
    saveRow->addWidget(btnCancel);
    saveRow->addStretch();
    fields->addLayout(saveRow, 5, 1, 1, 2);
    fields->setColumnStretch(2, 1);
    // The password rows and the save buttons come and go with the mode; they keep their
    // places meanwhile, so that the fields around them stay where they are.
    for (QWidget* w : {static_cast<QWidget*>(edtMM1), static_cast<QWidget*>(edtMM2),
                       static_cast<QWidget*>(lblMM1), static_cast<QWidget*>(lblMM2),
                       static_cast<QWidget*>(btnSave), static_cast<QWidget*>(btnCancel)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    body->addWidget(panel3, 1, 1);
    root->addLayout(body);

    Panel4 =
        new QLabel(QStringLiteral("第一个操作员将自动为管理员(必须始终保持至少一个管理员)"), this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setAlignment(Qt::AlignCenter);
    Panel4->setMinimumHeight(24);
    root->addWidget(Panel4);
    auto* buttons = new QHBoxLayout;
    btnQX = kit::button(this, "btnQX", QStringLiteral("设置操作员权限"));
    btnAdd = kit::button(this, "btnAdd", QStringLiteral("增加"));
    btnDel = kit::button(this, "btnDel", QStringLiteral("删除"));
    btnModi = kit::button(this, "btnModi", QStringLiteral("修改"));
    btnClose = kit::button(this, "btnClose", QStringLiteral("退出"));
    btnClose->setShortcut(QKeySequence(QStringLiteral("Alt+Z")));
    for (auto* b : {btnQX, btnAdd, btnDel, btnModi, btnClose}) buttons->addWidget(b);
    root->addLayout(buttons);

    vcl::connectHandlers(this);
    // FormClose runs when the dialog finishes and again from the destructor. The second run finds
    // an empty vector and a null pointer and does nothing.
    connect(this, &QDialog::finished, this, &TfrmLoginAdm::FormClose);
    resize(620, 400);

    // FormCreate.
    lblMemo->setText(QStringLiteral("←以某操作员登陆并填制凭证，则该操作员即为凭证制单人"));
    lblMemo2->setText(
        QStringLiteral("←设为管理员的操作员，才具有删除账套、设置他人操作权限等功能"));
    for (auto* p : {Panel1, Panel2, Panel4}) kit::paint(p, kit::kPanelGrey);
    // The mode is set before the list is filled: the fields start out locked and the save buttons
    // hidden.
    SetOperatorEditMode(0);
    reopen();
    FillOperatorList();
    FitFormToScreen(this);
    CenterFormOnScreen(this);
}

TfrmLoginAdm::~TfrmLoginAdm() { FormClose(); }

// Replaces all rows, so every OperatorRow pointer obtained earlier from locateSelected becomes
// invalid.
void TfrmLoginAdm::reopen() { qryUsers = ReadOperators(OperatorOrder::ByCode); }

void TfrmLoginAdm::FormClose() {
    qryUsers.clear();
    // Deleting a null pointer is harmless, so this holds whether or not the rights editor is open.
    // The pointer is emptied at once to keep btnQXClick from using a window that is gone.
    delete frmUserQX;
    frmUserQX = nullptr;
}

// Adjusts the controls only and leaves EditMode alone; callers set both together, or the handlers
// would act on another mode than the one shown.
void TfrmLoginAdm::SetOperatorEditMode(int mode) {
    const bool browse = mode == 0;
    Panel2->setText(mode == 0   ? QStringLiteral("操作员信息")
                    : mode == 1 ? QStringLiteral("增加操作员")
                                : QStringLiteral("修改操作员信息"));
    // While an operator is added or modified the list is locked, so the selection cannot move away
    // from the row being edited.
    lstUsers->setEnabled(browse);
    for (QWidget* w : {static_cast<QWidget*>(edtMM1), static_cast<QWidget*>(edtMM2),
                       static_cast<QWidget*>(lblMM1), static_cast<QWidget*>(lblMM2)})
        w->setVisible(mode == 1);
    if (mode != 0) {
        edtMM1->clear();
        edtMM2->clear();
    }
    btnSave->setVisible(!browse);
    btnCancel->setVisible(!browse);
    edtBH->setEnabled(!browse);
    edtMC->setEnabled(!browse);
    chkIsAdm->setEnabled(!browse);
    // A new operator starts without the role. When modifying, the box keeps what the chosen row
    // put there.
    if (mode == 1) chkIsAdm->setChecked(false);
    btnAdd->setEnabled(browse);
    btnDel->setEnabled(browse);
    btnModi->setEnabled(browse);
}

void TfrmLoginAdm::FillOperatorList() {
    // Clearing and refilling would otherwise send selection signals while the list is half built.
    const QSignalBlocker block(lstUsers);
    lstUsers->clear();
    // The new lines have no selection, so the code of the previous one must not linger.
    selectedCode_.clear();
    for (const OperatorRow& row : qryUsers) addOperatorItem(lstUsers, row.name, row.code);
}

const OperatorRow* TfrmLoginAdm::locateSelected() const {
    const QListWidgetItem* chosen = vcl::chosenItem(lstUsers);
    if (!chosen) return nullptr;
    // Searched afresh at each call instead of keeping a pointer, since reopen replaces the rows.
    // Null means that no line is chosen or that its code is no longer among the rows.
    return withCode(qryUsers, codeOf(chosen));
}

void TfrmLoginAdm::lstUsersClick() {
    // During an edit the boxes hold unsaved input, which a click must not overwrite.
    if (EditMode != 0) return;
    const OperatorRow* row = locateSelected();
    if (!row) {
        selectedCode_.clear();
        return;
    }
    selectedCode_ = row->code;
    edtBH->setText(q(row->code));
    edtMC->setText(q(row->name));
    chkIsAdm->setChecked(row->isAdmin);
}

void TfrmLoginAdm::btnAddClick() {
    EditMode = 1;
    SetOperatorEditMode(1);
    edtBH->clear();
    edtMC->clear();
    edtMM1->clear();
    edtMM2->clear();
    edtBH->setFocus();
}

void TfrmLoginAdm::btnModiClick() {
    const OperatorRow* row = locateSelected();
    if (!row) {
        ShowMsg("请选择一个操作员。");
        return;
    }
    // The list stays disabled while the operator is modified: the highlighted operator is
    // the one saved.
    selectedCode_ = row->code;
    EditMode = 3;
    SetOperatorEditMode(3);
    edtBH->setFocus();
}

void TfrmLoginAdm::btnCancelClick() {
    EditMode = 0;
    SetOperatorEditMode(0);
}

void TfrmLoginAdm::btnDelClick() {
    // A first check against the list shown; DeleteOperator reports the same condition by its own
    // result, handled below.
    if (lstUsers->count() == 1) {
        ShowMsg("只剩下一个操作员，不能再删除了。");
        return;
    }
    // The highlighted operator, read now, is the one deleted.
    const OperatorRow* row = locateSelected();
    if (!row) {
        ShowMsg("请选择一个操作员。");
        return;
    }
    // The row pointer is used only up to here, because reopen below replaces the vector it points
    // into.
    switch (DeleteOperator(row->code)) {
        case OperatorDeletion::Deleted:
            break;
        case OperatorDeletion::LastOperator:
            ShowMsg("只剩下一个操作员，不能再删除了。");
            // Both refusals leave the table as it was, so list, selection and fields are kept.
            return;
        case OperatorDeletion::LastAdministrator:
            ShowMsg("该操作员是唯一的管理员，不能删除。\r\r（必须始终保持至少一个管理员）");
            return;
        case OperatorDeletion::Failed:
            // Gone already, or the database's message has been shown: the list shows the
            // table as it is.
            break;
    }
    reopen();
    FillOperatorList();
    // Nobody is selected now: the fields no longer show the operator who has gone.
    edtBH->clear();
    edtMC->clear();
    chkIsAdm->setChecked(false);
}

// Despite its name it writes nothing: it checks the boxes and reports the first problem, and
// btnSaveClick does the writing. The boxes are read again there, with the same folding.
bool TfrmLoginAdm::SaveOperatorRow(int mode) {
    const std::string code = lowTrim(edtBH->text());
    const std::string name = lowTrim(edtMC->text());
    const std::string pw1 = lowTrim(edtMM1->text());
    const std::string pw2 = lowTrim(edtMM2->text());
    if (code.empty() || name.empty()) {
        ShowMsg("代号与名称必须输入");
        return false;
    }
    // When modifying, the password boxes are hidden and empty, so only adding compares them.
    if (mode == 1 && pw1 != pw2) {
        ShowMsg("两次密码不符");
        return false;
    }
    // When modifying, the row's own code goes along, so that keeping the code or name unchanged is
    // not taken for a clash with itself. When adding there is no such row; an empty code is passed
    // even if selectedCode_ still holds an earlier choice.
    if (OperatorClashes(qryUsers, code, name, mode == 3 ? selectedCode_ : std::string())) {
        ShowMsg("代号和名称不能与现有操作员重复！");
        return false;
    }
    return true;
}

void TfrmLoginAdm::btnSaveClick() {
    if (!SaveOperatorRow(EditMode)) return;
    int admins = 0;
    bool rowIsAdmin = false;
    const int rows = int(qryUsers.size());
    for (const OperatorRow& row : qryUsers) {
        if (row.isAdmin) ++admins;
        // The row is recognised by its stored code, not by the code box, which may already hold a
        // new one.
        if (row.isAdmin && row.code == selectedCode_) rowIsAdmin = true;
    }
    const std::string code = lowTrim(edtBH->text());
    const std::string name = lowTrim(edtMC->text());
    // The first operator is always an administrator; the only one keeps the role. The
    // operators unit holds to both; the box shows it.
    if (rows == 0) chkIsAdm->setChecked(true);
    // With one administrator, who is the row being modified, a removed tick is put back before it
    // is read below. With two, admins is 2 and the tick may go.
    if (EditMode == 3 && admins < 2 && rowIsAdmin) chkIsAdm->setChecked(true);
    const bool isAdmin = chkIsAdm->isChecked();
    bool ok = false;
    if (EditMode == 1)
        ok = AddOperator(code, name, lowTrim(edtMM1->text()), isAdmin);
    else if (EditMode == 3)
        ok = ChangeOperator(selectedCode_, {.code = code, .name = name, .isAdmin = isAdmin});
    if (!ok) return;  // the user has been told why; the window stays in its mode
    // The table is reread before the mode returns to 0, so the unlocked list already shows the
    // saved row in its place by code.
    reopen();
    FillOperatorList();
    EditMode = 0;
    SetOperatorEditMode(0);
}

void TfrmLoginAdm::btnQXClick() {
    // The editor reads the operators in its constructor. Creating and deleting it for each opening
    // lets it see operators added or changed here in the meantime.
    if (!frmUserQX) frmUserQX = new TfrmUserQX(nullptr);
    frmUserQX->exec();
    delete frmUserQX;
    frmUserQX = nullptr;
}

void TfrmLoginAdm::btnCloseClick() { close(); }

// ----- Rights editor --------------------------------------------------------------------

TfrmUserQX::TfrmUserQX(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmUserQX"));
    setWindowTitle(QStringLiteral("操作员权限设置"));
    auto* root = new QGridLayout(this);
    root->addWidget(new QLabel(QStringLiteral("现有操作员如下："), this), 0, 0);
    lblQX = new QLabel(QStringLiteral("请设置："), this);
    lblQX->setObjectName(QStringLiteral("lblQX"));
    root->addWidget(lblQX, 0, 1);
    lstUser = new vcl::TListBox(this);
    lstUser->setObjectName(QStringLiteral("lstUser"));
    lstUser->setMaximumWidth(200);
    {
        QFont f = vcl::designFont(QStringLiteral("宋体"), 14);
        lstUser->setFont(f);
    }
    chkLstQX = new vcl::TCheckListBox(this);
    chkLstQX->setObjectName(QStringLiteral("chkLstQX"));
    root->addWidget(lstUser, 1, 0);
    root->addWidget(chkLstQX, 1, 1);
    auto* buttons = new QHBoxLayout;
    btnSave = kit::button(this, "btnSave", QStringLiteral("保存"));
    btnClose = kit::button(this, "btnClose", QStringLiteral("退出"));
    btnClose->setShortcut(QKeySequence(QStringLiteral("Alt+Z")));
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    root->addLayout(buttons, 2, 0, 1, 2);
    vcl::connectHandlers(this);
    // A tick set by the operator, not one the window sets while it fills the list.
    connect(chkLstQX, &QListWidget::itemChanged, this, [this] {
        // itemChanged also fires when the window itself adds lines or sets ticks. Without the
        // flag, merely choosing an operator would enable saving.
        if (!filling_) chkLstQXClickCheck();
    });
    resize(620, 560);

    // FormCreate.
    qryUserRights = ReadOperators(OperatorOrder::ByName);
    {
        // Filling the list must not count as choosing an operator.
        const QSignalBlocker block(lstUser);
        lstUser->clear();
        for (const OperatorRow& row : qryUserRights)
            addOperatorItem(lstUser, padChars(row.code, 6) + row.name, row.code);
    }
    FillRightsCheckList();
    // Nothing can be saved until an operator is chosen and a tick is changed.
    btnSave->setEnabled(false);
    FitFormToScreen(this);
    CenterFormOnScreen(this);
}

TfrmUserQX::~TfrmUserQX() { FormClose(); }

void TfrmUserQX::FormClose() { qryUserRights.clear(); }

void TfrmUserQX::FillRightsCheckList() {
    filling_ = true;
    chkLstQX->clear();
    // The names are set up here if nothing has done so yet; otherwise the list would stay empty.
    if (RightNames.empty()) InitRightsTable();
    for (const auto& name : RightNames) chkLstQX->addCheckItem(q(name));
    filling_ = false;
}

// One character per right, '1' for ticked. A stored string that is too short is filled up with
// '1': "01" gives an unticked first box and 71 ticked ones.
void TfrmUserQX::ExtractRightStates() { states_ = VerLeftStr(rights_ + std::string(120, '1'), 72); }

void TfrmUserQX::ShowRightStates() {
    filling_ = true;
    // Bounded by both the list and the 72 states, whichever is shorter. ExtractRightStates must
    // have run before, as the index relies on states_ being filled.
    for (int i = 0; i < chkLstQX->count() && i < 72; ++i)
        chkLstQX->setChecked(i, states_[size_t(i)] == '1');
    filling_ = false;
}

std::string TfrmUserQX::MergeRightStates(const std::string& states) const {
    // Builds the full string of 120: the first 72 come from the boxes, the remaining 48 are
    // written as '1'. With 70 boxes, positions 70 and 71 are filled with '1' as well.
    std::string merged(120, '1');
    const std::string first = VerLeftStr(states + std::string(72, '1'), 72);
    merged.replace(0, 72, first);
    return merged;
}

void TfrmUserQX::lstUserClick() {
    QListWidgetItem* item = vcl::chosenItem(lstUser);
    if (!item) return;
    lblQX->setText(QStringLiteral("请设置：") + item->text());
    // The code travels with the line: a code cut back out of padded text could be wrong.
    code_ = codeOf(item);
    const OperatorRow* row = withCode(qryUserRights, code_);
    if (!row) return;
    name_ = row->name;
    // Brought to exactly 120 characters, so a row with an empty rights string shows every box
    // ticked.
    rights_ = VerLeftStr(row->rights + std::string(120, '1'), 120);
    ExtractRightStates();
    ShowRightStates();
    // The boxes now equal what is stored, so there is nothing to save until one is changed.
    btnSave->setEnabled(false);
}

void TfrmUserQX::chkLstQXClickCheck() {
    // Ticking boxes before any operator is chosen leaves saving disabled, as there is no row the
    // ticks could belong to.
    if (vcl::chosenItem(lstUser) && !code_.empty()) btnSave->setEnabled(true);
}

void TfrmUserQX::btnSaveClick() {
    // The boxes hold the rights of the operator last chosen; they are saved only for the
    // highlighted one, and only while that is the same operator.
    const std::string highlighted = codeOf(vcl::chosenItem(lstUser));
    if (code_.empty() || highlighted != code_) return;
    std::string states;
    for (int i = 0; i < 72 && i < chkLstQX->count(); ++i)
        states += chkLstQX->checked(i) ? '1' : '0';
    const std::string merged = MergeRightStates(states);
    // A save that wrote nothing has been explained; it never says it saved.
    if (!ChangeOperator(code_, {.rights = merged})) return;
    // Without this, choosing the operator again would bring back the ticks from before the save.
    qryUserRights = ReadOperators(OperatorOrder::ByName);
    btnSave->setEnabled(false);
    ShowMsg("保存完毕！");
}

void TfrmUserQX::btnCloseClick() { close(); }
