/*
 * Lets the operator pick a source for a report definition, either an accounting system or another
 * account set, and hands it with the target to ReplaceReportDefinition. The constructor builds the
 * window and fills both source lists once; SetTarget must then name the set to be replaced before
 * 确定 is used. Picking an entry copies its data into the fields kept for that kind of source, and
 * 确定 repeats that copy for the entry on show before it packs them into a DefinitionSource. The
 * query behind the account set list stays with the window until FormClose.
 */
#include "reports/ui/MyJcBBCopy.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/AccountSetStatus.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"
#include "shell/ui/AccountSetSelector.h"

using kit::q;
using kit::s;

namespace {

// Shown row by row in Memo1; the empty strings are the blank rows between the topics.
const std::vector<std::string> kHelpLines = {
    "",
    "●什么是[报表定义/设计表]？",
    "　在创建账套时，系统都会为每个账套配上一个报表定义表，",
    "　每次期末处理时，都会根据这个定义表来生成实际的报表，",
    "　如果没有报表定义表，就无法生成实际的报表，",
    "　如果报表定义表空白，生成实际的报表也会是空白的。",
    "",
    "●什么时候适合使用该功能？",
    "　当你发现某个账套生成的报表空白等情况时，可以使用，",
    "　这个功能会为账套补充、或替换一个新的报表定义表。",
    "",
    "●这里的所谓导入是什么？",
    "　会用你选择的[会计制度]或[指定账套]所对应的报表定义表",
    "　来替换当前账套的报表定义表，",
    "",
    "　本账套创建时用什么会计制度建立的，就要选择对应的，",
    "　这样以后生成的报表才会正确。",
    "",
    "●这里可以重复导入",
    "　当导入一个，发现不对时，可以换一个制度再次导入，",
    "　一直到正确的为止。",
    "",
    "●导入后有什么影响？",
    "　如果账套已经有报表定义表，导入后就被新的覆盖了，",
    "　如果你对该账套作了自己的设计，也会被覆盖。"};

}  // namespace

TfrmJcBBCopy::TfrmJcBBCopy(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmJcBBCopy"));
    setWindowTitle(QStringLiteral("导入报表设计[定义]表"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("导入报表设计[定义]表"));
    kit::titleFont(lblTitle, 23);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);

    auto* to = new QHBoxLayout;
    // The target's name and its original system stay blank until SetTarget fills them in.
    lblToZT = kit::label(this, "lblToZT", QStringLiteral("从下面的何处导入到："));
    lblToZTMC = kit::label(this, "lblToZTMC", QString());
    kit::setTextColour(lblToZTMC, Qt::blue);
    to->addWidget(lblToZT);
    to->addWidget(lblToZTMC, 1);
    root->addLayout(to);
    lblKjzd = kit::label(this, "lblKjzd", QString());
    root->addWidget(lblKjzd);

    auto* sources = new QGridLayout;
    rdoFrmZD = new QRadioButton(QStringLiteral("从某一会计制度中导入："), this);
    rdoFrmZD->setObjectName(QStringLiteral("rdoFrmZD"));
    rdoFrmZT = new QRadioButton(QStringLiteral("从某个账套中导入："), this);
    rdoFrmZT->setObjectName(QStringLiteral("rdoFrmZT"));
    cmbFrmZD = new QComboBox(this);
    cmbFrmZD->setObjectName(QStringLiteral("cmbFrmZD"));
    cmbFrmZT = new QComboBox(this);
    cmbFrmZT->setObjectName(QStringLiteral("cmbFrmZT"));
    for (QComboBox* c : {cmbFrmZD, cmbFrmZT}) c->setMinimumWidth(330);
    sources->addWidget(rdoFrmZD, 0, 0);
    sources->addWidget(cmbFrmZD, 0, 1);
    sources->addWidget(rdoFrmZT, 1, 0);
    sources->addWidget(cmbFrmZT, 1, 1);
    sources->setColumnStretch(1, 1);
    root->addLayout(sources);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMinimumHeight(300);
    root->addWidget(Memo1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnYES = kit::button(this, "btnYES", QStringLiteral("确定"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("取消"));
    for (QPushButton* b : {btnYES, btnNO}) {
        b->setMinimumSize(90, 34);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);

    // The notes stand between the choice and 确定; Tab goes from the choice to 确定 and reads
    // the notes last.
    vcl::tabSequence({btnNO, Memo1});
    vcl::connectHandlers(this);
    // FormClose runs when the dialog finishes and once more from the destructor, which also covers
    // a window deleted without having been closed.
    connect(this, &QDialog::finished, this, &TfrmJcBBCopy::FormClose);
    resize(560, 600);

    // A cancelled prompt gives no value at all, which keeps it apart from an empty password that
    // was confirmed with OK.
    AskPassword = [this]() -> std::optional<std::string> {
        QString typed;
        if (!vcl::inputPassword(this, q(PasswordCaption), q(PasswordPrompt), typed))
            return std::nullopt;
        return s(typed);
    };

    // FormCreate.
    rdoFrmZD->setChecked(true);
    // Called directly so that the window opens with only the list of the checked source visible.
    rdoFrmZDClick();
    Systems = ReadAccountingSystems();
    // Each entry carries its index in Systems as item data, and cmbFrmZDSelect uses it to find the
    // row again. Systems must therefore keep its order while the list is in use.
    for (size_t i = 0; i < Systems.size(); ++i)
        cmbFrmZD->addItem(q(SystemEntry(Systems[i])), int(i));
    // A combo box selects the first item it is given by itself. Clearing that makes the operator
    // choose, and btnYESClick can tell that nothing was chosen.
    cmbFrmZD->setCurrentIndex(-1);
    Selector = std::make_unique<AccountSetSelector>(this, cmbFrmZT, nullptr, AccountSetQuery);
    Selector->Fill(false);
    cmbFrmZT->setCurrentIndex(-1);
    kit::setLines(Memo1, kHelpLines);
    FitFormToScreen(this);
}

TfrmJcBBCopy::~TfrmJcBBCopy() { FormClose(); }

// Must be called before 确定 is used, since btnYESClick passes Target on as it stands. The system
// text serves only the label; it does not choose a source.
void TfrmJcBBCopy::SetTarget(const DefinitionTarget& target, const std::string& systemText) {
    Target = target;
    Target.kjgs = gbk::trim(target.kjgs);
    lblToZTMC->setText(q(target.name));
    lblKjzd->setText(q("【原来所用制度：" + AccountingSystemOfSet(systemText) + "】"));
}

void TfrmJcBBCopy::FormClose() { CloseDbQuery(AccountSetQuery, true); }

// Sets both lists from the state of both radio buttons, so one routine serves either click. Hiding
// a list keeps its selection.
void TfrmJcBBCopy::rdoFrmZDClick() {
    cmbFrmZD->setVisible(rdoFrmZD->isChecked());
    cmbFrmZT->setVisible(rdoFrmZT->isChecked());
}

void TfrmJcBBCopy::rdoFrmZTClick() { rdoFrmZDClick(); }

// With no entry selected the fields keep their earlier values; btnYESClick reports that case
// through source.chosen.
void TfrmJcBBCopy::cmbFrmZDSelect() {
    const int index = cmbFrmZD->currentIndex();
    if (index < 0) return;
    const AccountingSystemRow& system = Systems.at(size_t(cmbFrmZD->itemData(index).toInt()));
    SystemKjgs = gbk::trim(system.kjgs);
    SystemBbXls = gbk::trim(system.bbXls);
}

void TfrmJcBBCopy::cmbFrmZTSelect() {
    const int index = cmbFrmZT->currentIndex();
    if (index < 0) return;
    const std::optional<ChosenAccountSet> set = Selector->SetOfItem(index);
    if (!set) return;
    SetKjgs = gbk::trim(set->kjgs);
    SetId = set->id;
}

// Only the fields of the checked kind of source are filled: a system brings its template, an
// account set its id, and both bring a coding rule. Nothing here closes the window, so another
// source can be imported straight afterwards, as the help text promises.
void TfrmJcBBCopy::btnYESClick() {
    DefinitionSource source;
    if (rdoFrmZD->isChecked()) {
        // The entry on show is the source, whether it was picked by the mouse or the keys.
        cmbFrmZDSelect();
        source.kind = DefinitionSource::Kind::System;
        source.chosen = cmbFrmZD->currentIndex() >= 0;
        source.entry = s(cmbFrmZD->currentText());
        source.bbXls = SystemBbXls;
        source.kjgs = SystemKjgs;
    } else {
        cmbFrmZTSelect();
        source.kind = DefinitionSource::Kind::AccountSet;
        source.chosen = cmbFrmZT->currentIndex() >= 0;
        source.entry = s(cmbFrmZT->currentText());
        source.setId = SetId;
        source.kjgs = SetKjgs;
    }
    // AskPassword is handed over as a callback, so the prompt appears only if and when the
    // replacing routine calls for it.
    ReplaceReportDefinition(Target, source, AskPassword);
}

void TfrmJcBBCopy::btnNOClick() { close(); }
