/*
 * Lets the operator pick a source of rules, either an accounting system's templates in cwFrm.mdb
 * or another account set, tick some of the rules and copy them into a target set. Prepare has to
 * supply the target before 确定 can work. Choosing the kind of source forgets the old source and
 * refills the picker; choosing a source lists its rules; 确定 compares the coding rules and passes
 * the ticked rule numbers to CopyRules. The source in force lives in sourceZdbh_ or sourceDbName_,
 * and these fields, not the radio group, decide which database the copy reads.
 */
#include "monthend/ui/MyJcAutoPz_copy.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/AccountSetRegistry.h"
#include "core/ui/MyFit2Screen.h"
#include "monthend/AutoPzRuleCopy.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/WindowKit.h"

TfrmJcAutoPz_copy* frmJcAutoPz_copy = nullptr;
// Written by Prepare and resolved to a path only in btnYESClick, so it must still name the same
// set when 确定 is pressed.
std::string CopyTargetDbName;

using kit::q;
using kit::s;

TfrmJcAutoPz_copy::TfrmJcAutoPz_copy(QWidget* owner) : QDialog(owner) {
    frmJcAutoPz_copy = this;
    setObjectName(QStringLiteral("frmJcAutoPz_copy"));
    setWindowTitle(QStringLiteral("从某账套或某制度复制自动凭证的设置"));
    kit::designFont(this, 12);
    auto* root = new QVBoxLayout(this);
    pnlTitle = kit::label(this, "pnlTitle", QStringLiteral("从某账套或某制度复制自动凭证的设置"));
    kit::titleFont(pnlTitle, 20);
    pnlTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(pnlTitle);

    auto* body = new QHBoxLayout;
    auto* source = new QVBoxLayout;
    rdoGrpFrm = new TRadioGroup(QString(), this);
    rdoGrpFrm->setObjectName(QStringLiteral("rdoGrpFrm"));
    rdoGrpFrm->setMinimumHeight(40);
    source->addWidget(rdoGrpFrm);
    cmbZT_frm = new QComboBox(this);
    cmbZT_frm->setObjectName(QStringLiteral("cmbZT_frm"));
    source->addWidget(cmbZT_frm);
    auto* labels = new QGridLayout;
    lblkjgs_frm = kit::label(this, "lblkjgs_frm", QString());
    lblKjzd_frm = kit::label(this, "lblKjzd_frm", QString());
    labels->addWidget(new QLabel(QStringLiteral("编码规则："), this), 0, 0);
    labels->addWidget(lblkjgs_frm, 0, 1);
    labels->addWidget(new QLabel(QStringLiteral("会计制度："), this), 1, 0);
    labels->addWidget(lblKjzd_frm, 1, 1);
    labels->setColumnStretch(1, 1);
    source->addLayout(labels);
    chkLstAutoMc_frm = new vcl::TCheckListBox(this);
    chkLstAutoMc_frm->setObjectName(QStringLiteral("chkLstAutoMc_frm"));
    source->addWidget(chkLstAutoMc_frm, 1);
    body->addLayout(source, 3);

    auto* target = new QGridLayout;
    lblZT_to = kit::label(this, "lblZT_to", QString());
    lblKjgs_to = kit::label(this, "lblKjgs_to", QString());
    lblKjzd_to = kit::label(this, "lblKjzd_to", QString());
    lblKjzd_to->setWordWrap(true);
    target->addWidget(new QLabel(QStringLiteral("复制到："), this), 0, 0);
    target->addWidget(lblZT_to, 0, 1);
    target->addWidget(new QLabel(QStringLiteral("编码规则："), this), 1, 0);
    target->addWidget(lblKjgs_to, 1, 1);
    target->addWidget(new QLabel(QStringLiteral("会计制度："), this), 2, 0);
    target->addWidget(lblKjzd_to, 2, 1);
    btnYES = kit::button(this, "btnYES", QStringLiteral("确定&S"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("退出&Z"));
    target->addWidget(btnYES, 4, 0, 1, 2);
    target->addWidget(btnNO, 5, 0, 1, 2);
    // Row 3 holds nothing and takes the spare height, which pushes the two buttons to the bottom.
    target->setRowStretch(3, 1);
    target->setColumnStretch(1, 1);
    body->addLayout(target, 2);
    root->addLayout(body, 1);
    resize(804, 586);

    // The keyboard starts on the first stop, the kind of source: Tab then reaches the source and
    // its rules before 确定.
    vcl::connectHandlers(this);
    // QDialog emits finished whether it is accepted, rejected or closed, so the account-set list
    // is released whichever way the window is left.
    connect(this, &QDialog::finished, this, &TfrmJcAutoPz_copy::FormClose);
    Selector = std::make_unique<AccountSetSelector>(this, cmbZT_frm, nullptr, sourceList_);

    // FormCreate: template mode, the systems listed.
    rdoGrpFrm->setItems({QStringLiteral("从某制度复制"), QStringLiteral("从某账套复制")}, 2);
    // Comes after connectHandlers and the creation of Selector, because choosing an item leads to
    // rdoGrpFrmClick, which fills the picker and in account-set mode goes through Selector.
    rdoGrpFrm->setItemIndex(0, true);
    FitFormToScreen(this);
}

// FormClose runs here too, so that a window destroyed without being closed still releases
// sourceList_. The global pointer is cleared only while it names this window, since a newer one
// may have taken it over.
TfrmJcAutoPz_copy::~TfrmJcAutoPz_copy() {
    FormClose();
    if (frmJcAutoPz_copy == this) frmJcAutoPz_copy = nullptr;
}

void TfrmJcAutoPz_copy::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

// Keeps the whole target, because btnYESClick later compares its kjgs with that of the source.
void TfrmJcAutoPz_copy::Prepare(const ChosenAccountSet& target) {
    target_ = target;
    CopyTargetDbName = target.dbName;
    lblZT_to->setText(q(target.name));
    lblKjgs_to->setText(q(target.kjgs));
    lblKjzd_to->setText(q(target.systemText));
}

void TfrmJcAutoPz_copy::FormShow() {}

void TfrmJcAutoPz_copy::FormClose() { CloseDbQuery(sourceList_, true); }

void TfrmJcAutoPz_copy::btnNOClick() { close(); }

// With sourceZdbh_ at -1 and sourceDbName_ empty, 确定 does nothing until a source of the new kind
// has been chosen.
void TfrmJcAutoPz_copy::rdoGrpFrmClick() {
    cmbZT_frm->clear();
    lblkjgs_frm->clear();
    lblKjzd_frm->clear();
    sourceZdbh_ = -1;
    sourceDbName_.clear();
    sourceKjgs_.clear();
    SourceSet.reset();
    if (rdoGrpFrm->itemIndex() == 1) {
        Selector->Fill(false);
        cmbZT_frm->setCurrentIndex(-1);
        return;
    }
    CloseDbQuery(sourceList_, true);
    const std::string frm = ResolveDbPath("cwFrm.mdb");
    try {
        // The system's number travels as item data, and cmbZT_frmSelect finds the system again by
        // it, so the caption serves for display only.
        for (const CopySystem& system : ReadCopySystems(db::Database(frm)))
            cmbZT_frm->addItem(q(system.mc), system.zdbh);
    } catch (const std::exception& e) {
        ShowDbError(e, frm);
    }
    // Qt makes the first item added to an empty combo box the current one; -1 undoes that, so that
    // the operator has to choose a system.
    cmbZT_frm->setCurrentIndex(-1);
}

// Drops the old rules and source before reading the new one, so an early return for a set that is
// not found or has no database leaves nothing to copy from.
void TfrmJcAutoPz_copy::cmbZT_frmSelect() {
    if (cmbZT_frm->currentIndex() < 0) return;
    chkLstAutoMc_frm->clear();
    sourceZdbh_ = -1;
    sourceDbName_.clear();
    SourceSet.reset();
    std::vector<SourceRule> rules;
    std::string path;
    try {
        if (rdoGrpFrm->itemIndex() == 1) {
            SourceSet = Selector->Current();
            if (!SourceSet) return;
            sourceKjgs_ = SourceSet->kjgs;
            lblkjgs_frm->setText(q(SourceSet->kjgs));
            lblKjzd_frm->setText(q(SourceSet->systemText));
            // The labels already describe the set at this point; sourceDbName_ is filled only once
            // its database is known to exist.
            if (!AccountSetDbExists(SourceSet->dbName, true)) return;
            sourceDbName_ = SourceSet->dbName;
            path = ResolveDbPath(sourceDbName_);
            rules = ReadAccountSetRules(db::Database(path));
        } else {
            path = ResolveDbPath("cwFrm.mdb");
            const db::Database frm(path);
            const int zdbh = cmbZT_frm->currentData().toInt();
            // The picker holds only number and caption, so the systems are read again to get the
            // coding rule that btnYESClick compares.
            for (const CopySystem& system : ReadCopySystems(frm))
                if (system.zdbh == zdbh) {
                    sourceKjgs_ = system.kjgs;
                    lblkjgs_frm->setText(q(system.kjgs));
                    lblKjzd_frm->setText(q(system.mc));
                }
            sourceZdbh_ = zdbh;
            rules = ReadTemplateRules(frm, zdbh);
        }
    } catch (const std::exception& e) {
        ShowDbError(e, path);
        return;
    }
    // Each entry carries its rule's bh; that number, not the text or the position, is what
    // CopyRules receives.
    for (const SourceRule& r : rules)
        chkLstAutoMc_frm->addCheckItem(q(CopyEntryText(r)))->setData(Qt::UserRole, r.bh);
}

void TfrmJcAutoPz_copy::btnYESClick() {
    // One of the two fields is enough: a system number from 0 upwards or a database name. With
    // neither, no source has been chosen.
    if (sourceZdbh_ < 0 && sourceDbName_.empty()) return;
    if (sourceKjgs_ != target_.kjgs) {
        ShowMsg("会计编码规则不同、无法复制！");
        return;
    }
    std::vector<int> ticked;
    for (int i = 0; i < chkLstAutoMc_frm->count(); ++i)
        if (chkLstAutoMc_frm->checked(i))
            ticked.push_back(chkLstAutoMc_frm->item(i)->data(Qt::UserRole).toInt());
    if (ticked.empty()) {
        ShowMsg("请勾选要复制的项目！");
        return;
    }
    const std::string target = ResolveDbPath(CopyTargetDbName);
    try {
        // Both fields are reset before either is set, so at most one names a source and a number
        // from 0 upwards can only mean templates.
        const CopySource from =
            sourceZdbh_ >= 0
                ? CopySource{db::Database(ResolveDbPath("cwFrm.mdb")), true, sourceZdbh_}
                : CopySource{db::Database(ResolveDbPath(sourceDbName_)), false, 0};
        CopyRules(from, db::Database(target), ticked);
    } catch (const std::exception& e) {
        ShowDbError(e, target);
        return;
    }
    // Reached only when CopyRules has returned without an exception; after a failure the window
    // stays open with its ticks.
    ShowMsg("复制完毕！");
    close();
}
