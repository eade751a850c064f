/*
 * Generates budget lines for a voucher or its month, deletes old ones, or does both, in one call
 * of RunBudgetLineGeneration. The caller hands over the key with SetVoucherKey first and may then
 * add the lines it shows with SetShownVoucher. 确定 turns the two radio groups into a generating and
 * a deleting scope; success sets GenYsflOK, which VoucherChanged returns. A failed run leaves the
 * dialog open and the flag unset.
 */
#include "vouchers/ui/MyZfkjzd_genYSFL.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"
#include "vouchers/BudgetLines.h"
#include "vouchers/EntryContext.h"
#include "vouchers/ui/BudgetWindowKit.h"

std::string GenYsflDbName, GenYsflYear, GenYsflMonth, GenYsflPzh;
bool GenYsflOK = false;
TfrmZfkjzd_genYSFL* frmZfkjzd_genYSFL = nullptr;

TfrmZfkjzd_genYSFL::TfrmZfkjzd_genYSFL(QWidget* owner) : QDialog(owner) {
    frmZfkjzd_genYSFL = this;
    setObjectName(QStringLiteral("frmZfkjzd_genYSFL"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    Panel1 = kit::label(this, "Panel1", QStringLiteral("生成平行分录"));
    kit::titleFont(Panel1, 18);
    Panel1->setAlignment(Qt::AlignCenter);
    root->addWidget(Panel1);
    rdoGrp1 = new TRadioGroup(QString(), this);
    rdoGrp1->setObjectName(QStringLiteral("rdoGrp1"));
    root->addWidget(rdoGrp1);
    rdoGrp2 = new TRadioGroup(QString(), this);
    rdoGrp2->setObjectName(QStringLiteral("rdoGrp2"));
    root->addWidget(rdoGrp2);
    Memo1 = ysflkit::noteMemo(this, "Memo1");
    root->addWidget(Memo1, 1);
    lblPrg = kit::label(this, "lblPrg", QStringLiteral("正在生成、、、"));
    kit::setTextColour(lblPrg, QColor(128, 0, 0));
    root->addWidget(lblPrg);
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

TfrmZfkjzd_genYSFL::~TfrmZfkjzd_genYSFL() {
    if (frmZfkjzd_genYSFL == this) frmZfkjzd_genYSFL = nullptr;
}

void TfrmZfkjzd_genYSFL::FormCreate() {
    // The indexes 0, 1 and 2 are turned into scopes one by one in btnYESClick, so a change of the
    // order here must be made there too.
    rdoGrp1->setItems({QStringLiteral("仅生成当前凭证对应的预算分录"),
                       QStringLiteral("一次性生成全月凭证对应的预算分录"),
                       QStringLiteral("不生成（此项与下方选项配合、可以是只删除不生成）")},
                      1);
    rdoGrp1->setItemIndex(0);
    rdoGrp2->setItems({QStringLiteral("生成前先删除原来的预算分录（本月全部删除）"),
                       QStringLiteral("生成前先删除原来的预算分录（仅删除本月自动生成的部分）"),
                       QStringLiteral("不删除")},
                      1);
    // Deleting nothing is preselected, so old lines go only after a deliberate choice.
    rdoGrp2->setItemIndex(2);
    kit::setLines(Memo1,
                  {"", "　说明：",
                   "　1)生成后的预算分录将与原凭证处在同一凭证号里，同时还有预算号，即：双编号",
                   "　2)生成后，预算号也将自动更新",
                   "　3)凭证中，预算科目所在行将着色(自动生成者为绿色；手工录入者为蓝色)"});
    lblPrg->setVisible(false);
    resize(555, 364);
    FitFormToScreen(this);
}

void TfrmZfkjzd_genYSFL::SetVoucherKey(const std::string& dbName, const std::string& year,
                                       const std::string& month, const std::string& number) {
    GenYsflDbName = dbName;
    GenYsflYear = year;
    GenYsflMonth = month;
    GenYsflPzh = number;
    GenYsflOK = false;
    // The stored lines belong to the previous key. SetShownVoucher must therefore come after this
    // call; lines handed over earlier are dropped here.
    shown_.reset();
}

void TfrmZfkjzd_genYSFL::SetShownVoucher(const LoadedVoucher& shown) { shown_ = shown; }

bool TfrmZfkjzd_genYSFL::VoucherChanged() const { return GenYsflOK; }

void TfrmZfkjzd_genYSFL::btnYESClick() {
    const auto year = WholeNumber(GenYsflYear), month = WholeNumber(GenYsflMonth);
    if (GenYsflDbName.empty() || !year || !month) return;
    // A number that does not parse does not stop the run but is passed as 0, because the month
    // choice and the choice to delete only are open without one.
    const auto pzh = WholeNumber(GenYsflPzh);
    const int generate = rdoGrp1->itemIndex(), remove = rdoGrp2->itemIndex();
    lblPrg->setVisible(generate == 1);
    // Paints the label at once. The generation below keeps this thread busy until it returns, so
    // an ordinary update would wait until the work is over.
    lblPrg->repaint();
    // The third choice in each group means None. Indexes 2 and 1, for example, generate nothing
    // and delete only the automatically generated lines; 0 and 2 generate for the voucher and
    // delete nothing. The last argument is null when no lines were handed over.
    const bool done =
        RunBudgetLineGeneration(GenYsflDbName, int(*year), int(*month), pzh ? int(*pzh) : 0,
                                generate == 0   ? BudgetGenerateScope::Voucher
                                : generate == 1 ? BudgetGenerateScope::Month
                                                : BudgetGenerateScope::None,
                                remove == 0   ? BudgetDeleteScope::All
                                : remove == 1 ? BudgetDeleteScope::GeneratedOnly
                                              : BudgetDeleteScope::None,
                                shown_ ? &*shown_ : nullptr);
    // Hidden before the result is tested, because the dialog remains open after a failure.
    lblPrg->setVisible(false);
    if (!done) return;
    GenYsflOK = true;
    accept();
}

void TfrmZfkjzd_genYSFL::btnNOClick() {
    GenYsflOK = false;
    reject();
}
