/*
 * Proposes a starting number for the amortisation and accrual vouchers due in a month and has them
 * generated on confirmation. SetShortcutRequest must come before the window is shown, because
 * FormShow uses the stored set and month to count the vouchers due and to suggest the number. Each
 * change of the number goes through ShowAmortNumberRange, which keeps the first and last numbers
 * and the preview in step. The result passes through globals, and a generated count of 0 tells the
 * caller that nothing was written.
 */
#include "vouchers/ui/MyPzSr_dtyt.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyCheckInput.h"
#include "core/VoucherNumbers.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/UpDown.h"
#include "vouchers/Amortisation.h"
#include "vouchers/ui/ToolWindowKit.h"

std::string AmortDbName;
std::string AmortSetName;
std::string AmortYear;
std::string AmortMonth;
int AmortGeneratedCount = 0;
int AmortFirstPzh = 0;
TfrmPzSr_dtyt* frmPzSr_dtyt = nullptr;

using kit::q;
using kit::s;

TfrmPzSr_dtyt::TfrmPzSr_dtyt(QWidget* owner) : QDialog(owner) {
    frmPzSr_dtyt = this;
    setObjectName(QStringLiteral("frmPzSr_dtyt"));
    setWindowTitle(QStringLiteral("自动生成摊销、预提凭证"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("自动生成摊销、预提凭证"));
    kit::titleFont(lblTitle, 18);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    lblZtmc = kit::label(this, "lblZtmc", {});
    lblZtmc->setStyleSheet(QStringLiteral("color: grey"));
    root->addWidget(lblZtmc);
    auto* number = new QHBoxLayout;
    lblYM = kit::label(this, "lblYM", {});
    edtPzh1 = kit::edit(this, "edtPzh1", 9);
    // Digits only, as the key filter of number fields takes them.
    edtPzh1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtPzh1));
    UpDownPzh1 = new TUpDown(this);
    UpDownPzh1->setObjectName(QStringLiteral("UpDownPzh1"));
    UpDownPzh1->setAssociate(edtPzh1);
    // This range belongs to the up-down control; the exit check of the field sets no limit of 500
    // on a typed number.
    UpDownPzh1->setRange(1, 500);
    number->addWidget(lblYM);
    number->addWidget(edtPzh1);
    number->addWidget(UpDownPzh1);
    number->addStretch();
    root->addLayout(number);
    mem_pzh = new QPlainTextEdit(this);
    mem_pzh->setObjectName(QStringLiteral("mem_pzh"));
    mem_pzh->setReadOnly(true);
    mem_pzh->setStyleSheet(QStringLiteral("color: blue"));
    mem_pzh->setMaximumHeight(80);
    root->addWidget(mem_pzh);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    root->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnYES = kit::button(this, "btnYES", QStringLiteral("确定&S"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("取消&Z"));
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    root->addLayout(buttons);
    // Checked when left for another control of the window, never as the window goes (Esc, its
    // close box, 取消).
    vcl::setExitCheck(edtPzh1, [this] { return edtPzh1Exit(); });
    vcl::setClosesWindow(btnNO);
    vcl::connectHandlers(this);
    resize(620, 560);
    FitFormToScreen(this);
}

TfrmPzSr_dtyt::~TfrmPzSr_dtyt() {
    if (frmPzSr_dtyt == this) frmPzSr_dtyt = nullptr;
}

// Only stores the request. Nothing on the window changes until FormShow reads these values.
void TfrmPzSr_dtyt::SetShortcutRequest(const ShortcutToolRequest& request) {
    AmortDbName = request.dbName;
    AmortSetName = request.setName;
    AmortYear = request.year;
    AmortMonth = request.month;
    currentNumber_ = request.number;
}

ShortcutToolResult TfrmPzSr_dtyt::ShortcutResult() const {
    ShortcutToolResult r;
    // Success is derived from the count alone, so each path that writes nothing has to leave
    // AmortGeneratedCount at 0.
    r.done = AmortGeneratedCount > 0;
    r.count = AmortGeneratedCount;
    r.year = AmortYear;
    r.month = AmortMonth;
    r.number = std::to_string(AmortFirstPzh);
    return r;
}

void TfrmPzSr_dtyt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmPzSr_dtyt::FormShow() {
    AmortGeneratedCount = 0;
    // The window is reused, and an earlier month with nothing due may have left the button
    // disabled.
    btnYES->setEnabled(true);
    lblZtmc->setText(q("账套名称：" + AmortSetName));
    lblYM->setText(q("生成期间：" + AmortYear + "年" + AmortMonth + "月，请录入起始凭证号："));
    kit::setLines(
        Memo1, {"", "1)自动摊销或预提的完整使用流程请参照：", "",
                "　[基础设置]－[会计科目设置]界面上的[如何启用固定资产功能？]", "",
                "2)自动摊销或预提有两种方法：", "　（前提是满足属性设置、以及具备一些信息的条件）",
                "", "", "　[手动法]，即本处点击 [确定]，可以马上看到结果", "",
                "　[自动法]，先在 [基础设置]－[自动生成凭证的设置]里点击 [增加]，",
                "　　　　　　选择 [摊销或预提类]，[保存] 即可，",
                "　　　　　　以后每月在 [期末处理]时自动生成折旧凭证。", "", "",
                "　可根据自己的情况任选一种即可。"});
    // A negative answer is treated like 0: the hints for checking the setup replace the
    // instructions and the button is disabled.
    AmortVoucherCount = std::max(0, AmortVouchersDue(AmortDbName, AmortYear, AmortMonth));
    if (AmortVoucherCount == 0) {
        kit::setLines(mem_pzh, {"", "本期没有可以摊销或预提的凭证！", ""});
        kit::setLines(
            Memo1, {"", "", "", "　请按以下提示自查：", "",
                    "　1)在会计科目设置中，必须对某些科目设置 [摊销或预提] 属性", "",
                    "　2)[基础设置－会计科目设置－其他快捷－摊销或预提基本信息]必须完整", "",
                    "　3)对于摊销类科目，必须先发生（如：待摊费用科目必须先有数据才能摊销）", ""});
        btnYES->setEnabled(false);
        return;
    }
    // An empty or unreadable number in the voucher window proposes 1.
    const int current = int(WholeNumber(currentNumber_).value_or(0));
    // The proposal is the number after the voucher window's own: "12" gives 13. The max keeps a
    // negative number from proposing anything below 1.
    edtPzh1->setText(QString::number(std::max(0, current) + 1));
    if (const auto n = WholeNumber(s(edtPzh1->text())))
        UpDownPzh1->setPosition(int(std::min<int64_t>(*n, 500)));
    // Called directly because a QLineEdit signals no change when it is given the text it already
    // holds. On a second showing with the same number, the preview would otherwise keep the lines
    // of the previous month.
    ShowAmortNumberRange();
}

// Both ends count, hence the minus 1: starting at 13 with 3 vouchers, the last number is 15. An
// empty or unreadable field gives a first number of 0, which btnYESClick refuses.
void TfrmPzSr_dtyt::ShowAmortNumberRange() {
    AmortFirstPzh = int(WholeNumber(s(edtPzh1->text())).value_or(0));
    AmortLastPzh = AmortFirstPzh + AmortVoucherCount - 1;
    if (AmortVoucherCount > 0)
        kit::setLines(mem_pzh, AmortNumberRangeLines(AmortVoucherCount, AmortYear, AmortMonth,
                                                     s(edtPzh1->text())));
}

void TfrmPzSr_dtyt::edtPzh1Change() { ShowAmortNumberRange(); }

// A number of at least 1 with no upper bound of its own; one past the numbers a voucher can
// take (however many digits) is refused naming them.
bool TfrmPzSr_dtyt::edtPzh1Exit() {
    const std::string text = s(edtPzh1->text());
    if (!CheckFloatText("凭证号", text, 1, -1)) return false;
    // WholeNumber yields no value for text it cannot read as a number, so that case is tested
    // before the value is used.
    if (const auto n = WholeNumber(text); !n || !VoucherNumberFits(*n)) {
        ShowMsg(kVoucherNumberRange);
        return false;
    }
    return true;
}

void TfrmPzSr_dtyt::btnYESClick() {
    // The count is cleared first and the number read again from the field, so each early return
    // below reports nothing generated and the run uses what is on screen.
    AmortGeneratedCount = 0;
    ShowAmortNumberRange();
    if (AmortFirstPzh < 1) {
        // The exit check is run by hand here, and the keyboard goes back to the field when it
        // fails.
        if (!edtPzh1Exit()) vcl::sendKeyboardTo(edtPzh1);
        return;
    }
    EntryContext* e = toolkit::VoucherEntry();
    if (!e) return;
    // Any result other than Written leaves the window open with a count of 0, so the operator can
    // change the number and try again.
    if (GenerateAmortVouchers(e->set, AmortYear, AmortMonth, AmortFirstPzh, AmortVoucherCount) !=
        AmortResult::Written)
        return;
    // The planned count can serve as the result because it is the number the run was asked to
    // write, and it reported Written.
    AmortGeneratedCount = AmortVoucherCount;
    accept();
}

void TfrmPzSr_dtyt::btnNOClick() {
    AmortGeneratedCount = 0;
    reject();
}
