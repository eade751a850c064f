/*
 * Renews budget numbers for one voucher or for its whole month. SetVoucherKey stores the voucher's
 * key as text in globals and clears GenPzh2OK; 确定 parses the text and calls NumberBudgetMonth or
 * NumberBudgetVoucher; VoucherChanged then hands the flag to the caller. The key has to be set
 * before each showing, since that is also what removes the flag of an earlier run.
 */
#include "vouchers/ui/MyZfkjzd_genPzh2.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"
#include "vouchers/BudgetNumbers.h"
#include "vouchers/EntryContext.h"
#include "vouchers/ui/BudgetWindowKit.h"

std::string GenPzh2DbName, GenPzh2Year, GenPzh2Month, GenPzh2Pzh;
bool GenPzh2OK = false;
TfrmZfkjzd_genPzh2* frmZfkjzd_genPzh2 = nullptr;

TfrmZfkjzd_genPzh2::TfrmZfkjzd_genPzh2(QWidget* owner) : QDialog(owner) {
    frmZfkjzd_genPzh2 = this;
    setObjectName(QStringLiteral("frmZfkjzd_genPzh2"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    rdoGrp1 = new TRadioGroup(QString(), this);
    rdoGrp1->setObjectName(QStringLiteral("rdoGrp1"));
    root->addWidget(rdoGrp1);
    Memo1 = ysflkit::noteMemo(this, "Memo1");
    root->addWidget(Memo1, 1);
    btnYES = kit::button(this, "btnYES", QStringLiteral("确定&S"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("取消&Z"));
    ysflkit::addButtons(root, btnYES, btnNO);
    // The notes stand between the choice and 确定; Tab goes from the choice to 确定 and reads
    // the notes last.
    vcl::tabSequence({btnNO, Memo1});
    vcl::connectHandlers(this);
    FormCreate();
    // The window opens with the keyboard on its notes; Tab goes on from them to the choice.
    Memo1->setFocus();
}

TfrmZfkjzd_genPzh2::~TfrmZfkjzd_genPzh2() {
    if (frmZfkjzd_genPzh2 == this) frmZfkjzd_genPzh2 = nullptr;
}

void TfrmZfkjzd_genPzh2::FormCreate() {
    rdoGrp1->setItems({QStringLiteral("仅生成当前凭证对应的预算号"),
                       QStringLiteral("一次性生成全月凭证对应的预算号")},
                      1);
    // Starts on the narrower choice; btnYESClick takes index 1 as the month and any other index as
    // the single voucher.
    rdoGrp1->setItemIndex(0);
    kit::setLines(Memo1, {"１、本系统采用双编号，即：每份凭证的正常的凭证号与预算号同时存在。",
                          "２、预算号会随主号、凭证内容而改变，期末处理时会自动再次全面生成，",
                          "　　故建议全月凭证完成后再打印凭证。"});
    resize(458, 204);
    FitFormToScreen(this);
}

void TfrmZfkjzd_genPzh2::SetVoucherKey(const std::string& dbName, const std::string& year,
                                       const std::string& month, const std::string& number) {
    GenPzh2DbName = dbName;
    GenPzh2Year = year;
    GenPzh2Month = month;
    GenPzh2Pzh = number;
    // Needed because a dialog closed by Esc runs neither button's slot and would otherwise still
    // report the previous voucher's success.
    GenPzh2OK = false;
}

bool TfrmZfkjzd_genPzh2::VoucherChanged() const { return GenPzh2OK; }

void TfrmZfkjzd_genPzh2::btnYESClick() {
    // The key is parsed only now, so text that is no whole number makes 确定 do nothing. Year and
    // month are needed for both choices.
    const auto year = WholeNumber(GenPzh2Year), month = WholeNumber(GenPzh2Month);
    if (GenPzh2DbName.empty() || !year || !month) return;
    if (rdoGrp1->itemIndex() == 1) {
        // A month without budget vouchers is no failure: every line now carries 0.
        if (NumberBudgetMonth(GenPzh2DbName, int(*year), int(*month), true) ==
            BudgetMonthNumbering::Failed)
            return;
    } else {
        // Only the single voucher needs its number. With year "2024", month "5" and a number that
        // does not parse, the month choice still runs for 2024 and 5, while this one returns.
        const auto pzh = WholeNumber(GenPzh2Pzh);
        if (!pzh) return;
        if (!NumberBudgetVoucher(GenPzh2DbName, int(*year), int(*month), int(*pzh), true)) return;
    }
    GenPzh2OK = true;
    accept();
}

void TfrmZfkjzd_genPzh2::btnNOClick() {
    GenPzh2OK = false;
    reject();
}
