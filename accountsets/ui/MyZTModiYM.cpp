/*
 * Moves the start period of an account set the operator picks from the selector. A choice reaches
 * takeChosenSet, which stores the set's id, database name and old period in members and opens the
 * two new fields. RequestedMove joins those stored values with what is typed, and both the
 * explanation in Memo1 and the final change are built from it. btnYESClick repeats the field
 * checks, looks for vouchers in the way, asks for consent and the password, and only then calls
 * ChangeStartPeriod. An empty AccountSetDbName is the shared sign that no usable set is chosen.
 */
#include "accountsets/ui/MyZTModiYM.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyCheckInput.h"
#include "core/MyZtList.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"

TfrmZTModiYM* frmZTModiYM = nullptr;

using kit::q;

namespace {

// A field's whole number, none for anything else.
std::optional<int> wholeNumber(const QLineEdit* field) {
    bool ok = false;
    const QString text = field->text().trimmed();
    // Digits are tested one by one because toInt alone would also take a sign, so "-5" and "+5"
    // both give none.
    for (QChar c : text)
        if (!c.isDigit()) return std::nullopt;
    const int value = text.toInt(&ok);
    // Empty text passes the loop above and fails here, as does a number too large for int.
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

TfrmZTModiYM::TfrmZTModiYM(QWidget* owner) : QDialog(owner) {
    frmZTModiYM = this;
    setObjectName(QStringLiteral("frmZTModiYM"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    setWindowFlag(Qt::Tool, true);
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("修改账套启用年月"));
    kit::titleFont(lblTitle, 24, false);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);

    auto* body = new QHBoxLayout;
    auto* fields = new QGridLayout;
    cmbZT = new QComboBox(this);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    edtOldY = kit::edit(this, "edtOldY", 4);
    edtOldM = kit::edit(this, "edtOldM", 2);
    edtNewY = kit::edit(this, "edtNewY", 4);
    edtNewM = kit::edit(this, "edtNewM", 2);
    for (QLineEdit* e : {edtOldY, edtOldM, edtNewY, edtNewM}) vcl::setLatinOnly(e);
    fields->addWidget(new QLabel(QStringLiteral("选择账套："), this), 0, 0);
    fields->addWidget(cmbZT, 0, 1, 1, 4);
    fields->addWidget(new QLabel(QStringLiteral("原启用年月："), this), 1, 0);
    fields->addWidget(edtOldY, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("年"), this), 1, 2);
    fields->addWidget(edtOldM, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("月"), this), 1, 4);
    fields->addWidget(new QLabel(QStringLiteral("→改为："), this), 2, 0);
    fields->addWidget(edtNewY, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("年"), this), 2, 2);
    fields->addWidget(edtNewM, 2, 3);
    fields->addWidget(new QLabel(QStringLiteral("月"), this), 2, 4);
    btnYES = kit::button(this, "btnYES", QStringLiteral("确定"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("退出&Z"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    fields->addLayout(buttons, 3, 1, 1, 4);
    fields->setRowStretch(4, 1);
    body->addLayout(fields, 1);
    auto* explanation = new QVBoxLayout;
    explanation->addWidget(new QLabel(QStringLiteral("说明："), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    explanation->addWidget(Memo1);
    body->addLayout(explanation, 1);
    root->addLayout(body, 1);
    vcl::connectHandlers(this);
    // QDialog emits finished however the dialog ends, by button or by the title bar, so the query
    // is closed on each of these ways out.
    connect(this, &QDialog::finished, this, &TfrmZTModiYM::FormClose);
    // The explanation is rewritten only for an accepted year, so it never describes a move to a
    // year that has just been refused.
    vcl::setExitCheck(edtNewY, [this] {
        const bool ok = checkNewYear();
        if (ok) DescribeStartMonthChange(11);
        return ok;
    });
    vcl::setExitCheck(edtNewM, [this] {
        const bool ok = checkNewMonth();
        if (ok) DescribeStartMonthChange(11);
        return ok;
    });
    resize(688, 472);

    // FormCreate.
    DescribeStartMonthChange(10);
    // The new pair is opened by takeChosenSet once a usable set is chosen. The old pair stays
    // disabled, as it only shows the present period.
    for (QLineEdit* e : {edtOldY, edtOldM, edtNewY, edtNewM}) e->setEnabled(false);
    AccountSetDbName.clear();
    Selector = std::make_unique<AccountSetSelector>(this, cmbZT, nullptr, AccountSetQuery);
    // The callback is in place before Fill runs, so a choice reported during filling would reach
    // takeChosenSet too.
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { takeChosenSet(set); };
    Selector->Fill(false);
}

TfrmZTModiYM::~TfrmZTModiYM() {
    // FormClose may already have run through finished, so it has to bear a second call.
    FormClose();
    // The global is cleared only while it still points here: a window built later has put its own
    // address there.
    if (frmZTModiYM == this) frmZTModiYM = nullptr;
}

int TfrmZTModiYM::accountSetCount() const {
    // A query that is absent or not active counts as no sets, and RecordCount is not called on it.
    return AccountSetQuery && AccountSetQuery->Active() ? AccountSetQuery->RecordCount() : 0;
}

void TfrmZTModiYM::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmZTModiYM::FormShow() { FitFormToScreen(this); }

void TfrmZTModiYM::FormClose() { CloseDbQuery(AccountSetQuery, true); }

void TfrmZTModiYM::btnNOClick() { close(); }

std::optional<StartPeriodMove> TfrmZTModiYM::RequestedMove() const {
    // Only the form of the numbers is tested here, not their range: month 13 still yields a move.
    // The old values come from the members, not from the edtOld fields.
    const std::optional<int> year = wholeNumber(edtNewY), month = wholeNumber(edtNewM);
    if (!year || !month) return std::nullopt;
    return StartPeriodMove{OldBeginYear, OldBeginMonth, OldJzYear, OldJzMonth, *year, *month};
}

void TfrmZTModiYM::DescribeStartMonthChange(int mode) {
    // Mode 10 passes no move even when the fields hold one, since its text is about no particular
    // set.
    kit::setLines(Memo1, StartMonthChangeText(mode, mode == 10 ? std::nullopt : RequestedMove()));
}

void TfrmZTModiYM::cmbZTSelect() {
    // The general text comes back first, so the effects described for the previous set do not
    // remain if the new one turns out to be unusable.
    DescribeStartMonthChange(10);
    Selector->ItemChosen();
}

void TfrmZTModiYM::takeChosenSet(const std::optional<ChosenAccountSet>& set) {
    if (!set) return;
    AccountSetDbName = set->dbName;
    AccountSetId = set->id;
    OldBeginYear = set->beginYear;
    OldBeginMonth = set->beginMonth;
    OldJzYear = set->jzYear;
    OldJzMonth = set->jzMonth;
    // The members already hold the new set at this point; clearing the name is what makes
    // btnYESClick refuse it.
    if (!AccountSetDbExists(AccountSetDbName, true)) {
        AccountSetDbName.clear();
        return;
    }
    edtOldY->setText(QString::number(OldBeginYear));
    edtOldM->setText(QString::number(OldBeginMonth));
    // The new fields start out equal to the old period, so 确定 without any typing ends in the "no
    // change" message.
    edtNewY->setText(QString::number(OldBeginYear));
    edtNewM->setText(QString::number(OldBeginMonth));
    edtNewY->setEnabled(true);
    edtNewM->setEnabled(true);
}

void TfrmZTModiYM::edtNewYKeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }

void TfrmZTModiYM::edtNewMKeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtNewM);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

bool TfrmZTModiYM::checkNewYear() {
    const std::string text = kit::s(edtNewY->text());
    // The length is tested before the value: "24" fails here, while "0999" has four digits and
    // fails only the range below.
    if (!CheckTextLengthRange("[ 新启用年 ]", text, 4, 4, "-1", "-1")) return false;
    return CheckNumberText("[ 新启用年 ]", text, NumericMode::Digits, 0, 1000, 9999);
}

bool TfrmZTModiYM::checkNewMonth() {
    return CheckNumberText("[ 新启用月 ]", kit::s(edtNewM->text()), NumericMode::Digits, 0, 1, 12);
}

void TfrmZTModiYM::edtNewYExit() {
    if (!checkNewYear()) {
        edtNewY->setFocus();
        return;
    }
    DescribeStartMonthChange(11);
}

void TfrmZTModiYM::edtNewMExit() {
    if (!checkNewMonth()) {
        edtNewM->setFocus();
        return;
    }
    DescribeStartMonthChange(11);
}

void TfrmZTModiYM::btnYESClick() {
    // A row can be selected while the name is empty, namely when takeChosenSet did not find the
    // set's database.
    if (cmbZT->currentIndex() < 0 || AccountSetDbName.empty()) {
        ShowMsg("请选择一个账套");
        return;
    }
    // Nothing is read from a field that holds no whole number of its range.
    if (!checkNewYear()) {
        vcl::sendKeyboardTo(edtNewY);
        return;
    }
    if (!checkNewMonth()) {
        vcl::sendKeyboardTo(edtNewM);
        return;
    }
    DescribeStartMonthChange(11);
    // The dereference relies on the two checks above, which let only whole numbers through.
    // Removing either could leave RequestedMove empty.
    const StartPeriodMove move = *RequestedMove();
    if (move.unchanged()) {
        ShowMsg("新启用年月和原来一样，没有改变。");
        return;
    }
    // This comes after the test for an unchanged period, so that case leaves the fields open for
    // another try. btnNO is left out of the list and remains the way to leave.
    for (QWidget* w : std::initializer_list<QWidget*>{cmbZT, edtNewY, edtNewM, btnYES})
        w->setEnabled(false);
    // Only a later start can leave vouchers in front of it: going from month 1 to month 4 would
    // strand one of month 2, going back cannot. For an earlier start the voucher query is not even
    // run.
    if (move.movesLater() && VouchersBefore(AccountSetDbName, move.newYear, move.newMonth)) {
        ShowMsg(VouchersBeforeMessage(move));
        return;
    }
    if (!AskYesNo("确实要修改吗？")) return;
    switch (kit::AskLoginPassword(
        this,
        QStringLiteral("请输入你进入本软件时在【操作员登录】界面的密码（是密码，不是代号！）："),
        kit::PasswordSpan::FirstTen)) {
        case kit::PasswordAnswer::Cancelled:
            return;
        case kit::PasswordAnswer::Wrong:
            ShowMsg("密码不符，不能修改！");
            return;
        case kit::PasswordAnswer::Right:
            break;
    }
    // After a failed change Memo1 keeps the effects of the requested move instead of the follow-up
    // advice.
    if (ChangeStartPeriod(AccountSetId, AccountSetDbName, move)) DescribeStartMonthChange(21);
}
