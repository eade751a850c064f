/*
 * Asks how to renumber a voucher when its new number is already taken, and hands the answer back
 * as a RenumberChoice. ChooseRenumbering fills the globals, the constructor words its question and
 * options from them, and the buttons leave the answer in PzhsChgChoice, which outlives the window.
 * Because that state is shared, only one question can be open at a time, and the globals must be
 * set before the window is created.
 */
#include "vouchers/ui/MyPzSr_2pzhs_chg.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"

std::string PzhsChgYear;
std::string PzhsChgMonth;
int PzhsChgOld = 0;
int PzhsChgNew = 0;
int PzhsChgChoice = 9;
TfrmPzSr_2pzhs_chg* frmPzSr_2pzhs_chg = nullptr;

using kit::q;

TfrmPzSr_2pzhs_chg::TfrmPzSr_2pzhs_chg(QWidget* owner) : QDialog(owner) {
    frmPzSr_2pzhs_chg = this;
    setObjectName(QStringLiteral("frmPzSr_2pzhs_chg"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    // The global still holds the previous answer, so it is reset here; closing the window without
    // either button then counts as giving up.
    PzhsChgChoice = 9;
    const int o = PzhsChgOld, t = PzhsChgNew;
    // The number left empty by an insertion. Moving 3 before 7 empties 3. Moving 7 before 3 pushes
    // 3 and everything after it up by one, the old 7 included, so the empty number is 8.
    const int gap = t >= o ? o : o + 1;
    auto* root = new QVBoxLayout(this);
    Panel1 = kit::label(this, "Panel1",
                        q("你想把" + PzhsChgYear + "年" + PzhsChgMonth + "月的" +
                          std::to_string(o) + "号凭证改为" + std::to_string(t) + "号，" + "但" +
                          std::to_string(t) + "号凭证已经存在，请选择处理方式："));
    Panel1->setWordWrap(true);
    kit::paint(Panel1, kit::kPanelGrey);
    Panel1->setMinimumHeight(48);
    root->addWidget(Panel1);
    rdoGrp = new TRadioGroup(QString(), this);
    rdoGrp->setObjectName(QStringLiteral("rdoGrp"));
    // The order of these items is the answer itself: btnYesClick stores the index and
    // ChooseRenumbering maps 0, 1 and 2 back, so reordering them means changing that switch too.
    rdoGrp->setItems({QStringLiteral("两号互换"),
                      q("将" + std::to_string(o) + "号插入" + std::to_string(t) + "号之前，原" +
                        std::to_string(t) + "号及其后续凭证顺延" + "[处理后，" +
                        std::to_string(gap) + "号将为空号；对空号[删除本笔]可消去空号]"),
                      q("将" + std::to_string(o) + "号并入" + std::to_string(t) + "号里")},
                     1);
    rdoGrp->setMinimumHeight(110);
    root->addWidget(rdoGrp, 1);
    auto* buttons = new QHBoxLayout;
    btnYes = kit::button(this, "btnYes", QStringLiteral("确定&S"));
    btnExit = kit::button(this, "btnExit", QStringLiteral("放弃&Z"));
    buttons->addStretch();
    buttons->addWidget(btnYes);
    buttons->addWidget(btnExit);
    buttons->addStretch();
    root->addLayout(buttons);
    vcl::connectHandlers(this);
    resize(560, 230);
    FitFormToScreen(this);
}

TfrmPzSr_2pzhs_chg::~TfrmPzSr_2pzhs_chg() {
    if (frmPzSr_2pzhs_chg == this) frmPzSr_2pzhs_chg = nullptr;
}

void TfrmPzSr_2pzhs_chg::btnYesClick() {
    const int index = rdoGrp->itemIndex();
    if (index < 0) {
        ShowMsg("请选择一个处理方式！");
        return;
    }
    PzhsChgChoice = index;
    accept();
}

void TfrmPzSr_2pzhs_chg::btnExitClick() {
    PzhsChgChoice = 9;
    reject();
}

RenumberChoice PzhsChgDialogChooser::ChooseRenumbering(const std::string& year,
                                                       const std::string& month, int oldNumber,
                                                       int newNumber) {
    delete frmPzSr_2pzhs_chg;
    PzhsChgYear = year;
    PzhsChgMonth = month;
    PzhsChgOld = oldNumber;
    PzhsChgNew = newNumber;
    // The constructor registers the window in frmPzSr_2pzhs_chg, and the destructor clears it
    // again, so the result of new needs no keeping.
    new TfrmPzSr_2pzhs_chg(nullptr);
    frmPzSr_2pzhs_chg->exec();
    delete frmPzSr_2pzhs_chg;
    switch (PzhsChgChoice) {
        case 0:
            return RenumberChoice::Swap;
        case 1:
            return RenumberChoice::InsertBefore;
        case 2:
            return RenumberChoice::Merge;
        default:
            return RenumberChoice::GiveUp;
    }
}
