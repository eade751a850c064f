/*
 * Builds the window that pauses, resumes or deletes an account set, and carries out the choice.
 * The selector fills the list from AccountSetQuery and reports a chosen set through a callback,
 * which shows that set's registry row in the memo. Confirming checks the radio choice, the rights
 * and the highlighted set, then either changes the pause flag or goes through the separate
 * deletion steps. A successful change refills the list and empties the memo, so neither keeps
 * showing the earlier state. F8 leads, after a right and a password check, to a second window held
 * in frmZtDel2.
 */
#include "accountsets/ui/MyZtDel.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>
#include <filesystem>

#include "accountsets/AccountSetStatus.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "accountsets/ui/MyZtDel2.h"
#include "core/MyPubStatus.h"
#include "core/MyRights.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

TfrmZtDel* frmZtDel = nullptr;

using kit::q;

namespace {

const char* const kNotAdmin =
    "对不起，您不是管理员身份，无法删除账套！\n\n注：是否具有管理员身份，可由具有管理员身份的操作员"
    "\n\n"
    "　　进入登录界面的【操作员管理】处查看。\n\n　　系统会确保至少有一个操作员具有管理员身份，\n\n"
    "　　当前操作员不是管理员身份，\n\n　　但系统中肯定还有至少一个操作员，其具有管理员身份。";

}  // namespace

TfrmZtDel::TfrmZtDel(QWidget* owner) : QDialog(owner) {
    frmZtDel = this;
    setObjectName(QStringLiteral("frmZtDel"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    Label1 = kit::label(this, "Label1", QStringLiteral("账套暂停(恢复)、删除"));
    kit::titleFont(Label1, 21);
    Label1->setAlignment(Qt::AlignCenter);
    root->addWidget(Label1);

    auto* body = new QGridLayout;
    Label2 = kit::label(this, "Label2", QString());
    lstZT = new vcl::TListBox(this);
    lstZT->setObjectName(QStringLiteral("lstZT"));
    Label3 = kit::label(this, "Label3", QStringLiteral("所选账套的相关信息："));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    body->addWidget(Label2, 0, 0);
    // The list spans rows 1 and 2, so it stands beside both the memo and the row of radio buttons
    // under it.
    body->addWidget(lstZT, 1, 0, 2, 1);
    body->addWidget(Label3, 0, 1);
    body->addWidget(Memo1, 1, 1);
    auto* choices = new QHBoxLayout;
    rdoPause = new QRadioButton(QStringLiteral("暂停(仍可查询；可恢复)"), this);
    rdoPause->setObjectName(QStringLiteral("rdoPause"));
    rdoReuse = new QRadioButton(QStringLiteral("恢复"), this);
    rdoReuse->setObjectName(QStringLiteral("rdoReuse"));
    rdoDel = new QRadioButton(QStringLiteral("完全删除(不可恢复)"), this);
    rdoDel->setObjectName(QStringLiteral("rdoDel"));
    for (QRadioButton* r : {rdoPause, rdoReuse, rdoDel}) choices->addWidget(r);
    choices->addStretch();
    body->addLayout(choices, 2, 1);
    body->setColumnStretch(1, 2);
    root->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = kit::button(this, "Button1", QStringLiteral("确认"));
    Button2 = kit::button(this, "Button2", QStringLiteral("退出&Z"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    root->addLayout(buttons);
    vcl::connectHandlers(this);
    connect(this, &QDialog::finished, this, &TfrmZtDel::FormClose);
    kit::keyPreview(this, [this](int key, vcl::ShiftState shift) {
        // FormKeyDown zeroes a key it has handled, so a changed value means the key was consumed:
        // F8 comes back as 0 and gives true, while any other key comes back unchanged and gives
        // false.
        const int pressed = key;
        FormKeyDown(key, shift);
        return key != pressed;
    });
    resize(681, 491);

    // FormCreate.
    Selector = std::make_unique<AccountSetSelector>(this, lstZT, nullptr, AccountSetQuery);
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { takeChosenSet(set); };
    Selector->Fill(true);
    Label2->setText(QStringLiteral("选择账套( 共 %1 个)").arg(lstZT->count()));
    Memo1->clear();
    rdoPause->setToolTip(
        QStringLiteral("暂停后若要恢复，则：\n如果暂停时间没有跨过本年度，则直接恢复即可；\n如果跨"
                       "年度，则须在[日常业务--期末处理]中，\n"
                       "对该账套补做上年度12月份的这个功能，以产生新年度年初余额。"));
    rdoReuse->setToolTip(QStringLiteral("(请参见[暂停]的说明)"));
    FitFormToScreen(this);
}

// Closing is repeated here because a dialog can be destroyed without emitting finished. The global
// is cleared only if it still points to this window, since a later instance may have taken it
// over.
TfrmZtDel::~TfrmZtDel() {
    FormClose();
    if (frmZtDel == this) frmZtDel = nullptr;
}

// Gives 0 for a query that is missing or not active, so callers need no check of their own before
// asking for the count.
int TfrmZtDel::accountSetCount() const {
    return AccountSetQuery && AccountSetQuery->Active() ? AccountSetQuery->RecordCount() : 0;
}

// Can run twice, from finished and again from the destructor. Resetting frmZtDel2 to null makes
// the second delete harmless.
void TfrmZtDel::FormClose() {
    CloseDbQuery(AccountSetQuery, true);
    delete frmZtDel2;
    frmZtDel2 = nullptr;
}

void TfrmZtDel::Button2Click() { close(); }

void TfrmZtDel::refill() {
    Selector->Fill(true);
    Memo1->clear();
}

// Leaves no action chosen, so the next confirmation needs a fresh choice and a deletion just made
// cannot carry over to another set.
void TfrmZtDel::clearChoices() {
    // Radio buttons of one group cannot all be cleared while they exclude each other.
    for (QRadioButton* r : {rdoPause, rdoReuse, rdoDel}) {
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
}

void TfrmZtDel::lstZTClick() {
    // A click that leaves no item chosen is ignored, and the memo keeps what it showed.
    if (lstZT->count() == 0 || !vcl::chosenItem(lstZT)) return;
    Selector->ItemChosen();
}

// The memo is emptied first, so an empty choice, or an id with no row in the query, leaves it
// blank instead of showing the previous set.
void TfrmZtDel::takeChosenSet(const std::optional<ChosenAccountSet>& set) {
    Memo1->clear();
    // The summary lists the whole registry row of the chosen set.
    if (!set) return;
    if (const std::optional<AccountSetRecord> row = kit::RecordOfItem(AccountSetQuery, set->id))
        kit::setLines(Memo1, AccountSetSummaryLines(*row));
}

void TfrmZtDel::Button1Click() {
    if (!rdoPause->isChecked() && !rdoReuse->isChecked() && !rdoDel->isChecked()) {
        ShowMsg("请选择：暂停、恢复、或删除。");
        return;
    }
    if (rdoDel->isChecked() && !HasRight(10, 16)) return;
    if (rdoPause->isChecked() && !HasRight(10, 17)) return;
    if (accountSetCount() == 0) return;
    // The set is the highlighted one, read now: the memo beside the list shows what the
    // operator's last choice told the window, and only the highlight is sure to be what the
    // operator sees chosen.
    const std::optional<ChosenAccountSet> chosen = Selector->Current();
    // The row is held in a local variable, so it stays usable while deleteSet refills the list.
    const std::optional<AccountSetRecord> row =
        chosen ? kit::RecordOfItem(AccountSetQuery, chosen->id) : std::nullopt;
    if (!row) {
        ShowMsg("请先选择一个账套。");
        return;
    }
    // Deletion needs administrator status on top of the right checked above; pausing and resuming
    // do not ask for it.
    if (rdoDel->isChecked() && !OperatorIsAdmin) {
        ShowMsg(kNotAdmin);
        return;
    }
    if (rdoPause->isChecked()) {
        // Only an actual change refills the list and is confirmed; with any other result this
        // branch does nothing, and the radio choice is still cleared below.
        if (SetAccountSetPaused(row->id, true) == FlagChange::Changed) {
            refill();
            ShowMsg("该账套已暂停使用，但仍可查询或恢复。");
        }
    } else if (rdoReuse->isChecked()) {
        if (SetAccountSetPaused(row->id, false) == FlagChange::Changed) {
            refill();
            ShowMsg("该账套已恢复，可以使用。");
        }
    } else {
        deleteSet(*row);
        // deleteSet clears the radio buttons itself, but not when the operator backs out, so the
        // shared clearing below must be skipped.
        return;
    }
    clearChoices();
}

// Whether the database file exists decides the path: with a file, the operator must confirm and
// give the login password; without one, the deletion starts at once. A refusal, a cancel or a
// wrong password returns early with the radio choice kept, ready for another try.
void TfrmZtDel::deleteSet(const AccountSetRecord& set) {
    const std::string dbPath = AccountSetDbPath(set.dbname);
    std::error_code ec;
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    // The result is taken before the deletion because the success message depends on it
    // afterwards.
    const bool hasFile = !dbPath.empty() && std::filesystem::is_regular_file(dbPath, ec);
    if (hasFile) {
        if (!AskYesNo("确实要删除该账套吗？")) return;
        switch (kit::AskLoginPassword(
            this,
            QStringLiteral(
                "请输入你进入本软件时在【操作员登录】界面的密码（是密码，不是代号！）：\r"),
            kit::PasswordSpan::FirstTen)) {
            case kit::PasswordAnswer::Cancelled:
                return;
            case kit::PasswordAnswer::Wrong:
                ShowMsg("密码不符，不能删除！");
                return;
            case kit::PasswordAnswer::Right:
                break;
        }
    }
    switch (DeleteAccountSet(set)) {
        case SetDeletion::Deleted:
            // Refilling comes before the message, so the list behind it no longer offers the
            // deleted set.
            refill();
            ShowMsg(hasFile ? "该账套已被彻底删除！" : "该账套已删除！");
            break;
        case SetDeletion::FileInUse:
            ShowMsg(SetInUseMessage(set));
            break;
        case SetDeletion::FileKept:
            ShowMsg("该账套的数据库文件无法删除！\n\n文件：" + dbPath + "\n\n该账套未被删除。");
            break;
        case SetDeletion::Failed:
            break;  // the database's message has been shown
    }
    clearChoices();
}

void TfrmZtDel::FormKeyDown(int& key, vcl::ShiftState) {
    if (key != vcl::VK_F8) return;
    // The key is consumed before the checks, so F8 goes no further even when the right is missing
    // or the password is cancelled.
    key = 0;
    if (!HasRight(10, 18)) return;
    switch (kit::AskLoginPassword(this, QStringLiteral("请输入你的登陆密码mm："),
                                  kit::PasswordSpan::Whole)) {
        case kit::PasswordAnswer::Cancelled:
            return;
        case kit::PasswordAnswer::Wrong:
            ShowMsg("密码不符！");
            return;
        case kit::PasswordAnswer::Right:
            break;
    }
    if (!frmZtDel2) frmZtDel2 = new TfrmZtDel2(this);
    frmZtDel2->exec();
    delete frmZtDel2;
    frmZtDel2 = nullptr;
    // Runs after the modal window has closed, so the list is read again whatever was done there.
    refill();
}
