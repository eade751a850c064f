/*
 * Shows a question, a list of items to tick and a fixed explanatory note, and hands the answer
 * back in two parts: the global flag SetYsflJeOK says whether the operator confirmed, and
 * TickedItems gives the chosen texts. Prepare has to run before each showing, because it loads the
 * items and clears the flag left by the showing before. The constructor builds the controls and
 * publishes the window in a global pointer, which the destructor withdraws.
 */
#include "vouchers/ui/MyZfkjzd_setYSFL_je.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowKit.h"
#include "vouchers/ui/BudgetWindowKit.h"

// Lives outside the dialog, so the answer can still be read after the window is destroyed. There
// is one flag for all instances: a later Prepare wipes an earlier answer.
bool SetYsflJeOK = false;
TfrmZfkjzd_setYSFL_je* frmZfkjzd_setYSFL_je = nullptr;

TfrmZfkjzd_setYSFL_je::TfrmZfkjzd_setYSFL_je(QWidget* owner) : QDialog(owner) {
    frmZfkjzd_setYSFL_je = this;
    setObjectName(QStringLiteral("frmZfkjzd_setYSFL_je"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    lblYsFL1 = kit::label(this, "lblYsFL1", QString());
    lblYsFL1->setWordWrap(true);
    left->addWidget(lblYsFL1);
    chkLstJE = new vcl::TCheckListBox(this);
    chkLstJE->setObjectName(QStringLiteral("chkLstJE"));
    left->addWidget(chkLstJE, 1);
    btnYES = kit::button(this, "btnYES", QStringLiteral("确定&S"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("取消&Z"));
    ysflkit::addButtons(left, btnYES, btnNO);
    root->addLayout(left, 1);
    Memo1 = ysflkit::noteMemo(this, "Memo1");
    root->addWidget(Memo1, 1);
    vcl::connectHandlers(this);
    // Runs after the controls are built, since it writes the note into Memo1.
    FormCreate();
}

TfrmZfkjzd_setYSFL_je::~TfrmZfkjzd_setYSFL_je() {
    // If a newer dialog has taken the pointer over, destroying the older one must not clear it.
    if (frmZfkjzd_setYSFL_je == this) frmZfkjzd_setYSFL_je = nullptr;
}

void TfrmZfkjzd_setYSFL_je::FormCreate() {
    // In the second example 8001 is a credit line fed by 1218 (credit 5000) and 1001 (debit 1000):
    // the same direction counts as plus and the opposite as minus, so 5000 - 1000 gives the 4000
    // shown.
    kit::setLines(Memo1, {"",
                          "●总原则：",
                          "　财务科目与预算科目方向相同者取原数；",
                          "　相反者，软件取出原数后自动乘以负一再填入。",
                          "",
                          "●举例１：",
                          "　财务分录：借：5001业务活动费 5000",
                          "　　　　　　贷：1218其他应收款 5000",
                          "",
                          "　预算分录：借：7201事业支出　 [金额来源]5001→生成　5000",
                          "　　　　　　贷：8001资金结存　 [金额来源]1218→生成　5000",
                          "",
                          "　预算分录：借：7201事业支出　 [金额来源]5001→生成　 5000",
                          "　　　　　　贷：8001资金结存　 [金额来源]5001→生成　-5000",
                          "",
                          "●举例２：",
                          "　财务分录：借：5001业务活动费 4000",
                          "　　　　　　借：1001库存现金　 1000",
                          "　　　　　　贷：1218其他应收款 5000",
                          "",
                          "　预算分录：借：7201事业支出　 [金额来源]5001→→→→生成　4000",
                          "　　　　　　贷：8001资金结存　 [金额来源]1218，1001→生成　4000",
                          "",
                          "　预算分录：借：7201事业支出　 [金额来源]5001→→→→生成　 4000",
                          "　　　　　　贷：8001资金结存　 [金额来源]5001→→→→生成　-4000",
                          ""});
    resize(857, 444);
    FitFormToScreen(this);
}

void TfrmZfkjzd_setYSFL_je::Prepare(const std::string& question,
                                    const std::vector<std::string>& items) {
    // Closing with Esc or the title bar runs neither button handler, so this false is what makes
    // such a close count as a cancel.
    SetYsflJeOK = false;
    lblYsFL1->setText(QString::fromStdString(question));
    chkLstJE->clear();
    for (const std::string& item : items) chkLstJE->addCheckItem(QString::fromStdString(item));
}

// Returns whole item texts, not bare codes, and an empty vector when nothing is ticked;
// btnYESClick accepts that case too.
std::vector<std::string> TfrmZfkjzd_setYSFL_je::TickedItems() const {
    std::vector<std::string> out;
    for (int i = 0; i < chkLstJE->count(); ++i)
        if (chkLstJE->checked(i)) out.push_back(chkLstJE->item(i)->text().toStdString());
    return out;
}

void TfrmZfkjzd_setYSFL_je::btnYESClick() {
    // Set before accept(), so that code reacting to the dialog's end already sees the new value.
    SetYsflJeOK = true;
    accept();
}

void TfrmZfkjzd_setYSFL_je::btnNOClick() {
    SetYsflJeOK = false;
    reject();
}
