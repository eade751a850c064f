/*
 * Lists the account sets on the left and shows the registry data of the chosen one as text on the
 * right. The constructor builds the window and fills the list through Selector; a click or
 * FormShow then has the selector report a set to showStatus, which takes the full record from
 * AccountSetQuery. The query is therefore needed for as long as the window is in use, and
 * FormClose closes it when the dialog finishes or is destroyed.
 */
#include "accountsets/ui/MyScZt.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/AccountSetStatus.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyZtSelect.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

TfrmScZt* frmScZt = nullptr;

namespace {

QFrame* rule(QWidget* parent, const char* name) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

TfrmScZt::TfrmScZt(QWidget* owner) : QDialog(owner) {
    frmScZt = this;
    setObjectName(QStringLiteral("frmScZt"));
    setWindowTitle(QString());
    kit::designFont(this, 15);
    auto* root = new QVBoxLayout(this);
    Label1 = kit::label(this, "Label1", QStringLiteral("账套状态与信息"));
    kit::titleFont(Label1, 23);
    Label1->setAlignment(Qt::AlignCenter);
    root->addWidget(Label1);
    Bevel1 = rule(this, "Bevel1");
    root->addWidget(Bevel1);

    auto* grid = new QGridLayout;
    auto* heading = new QHBoxLayout;
    pnlZT = kit::label(this, "pnlZT", QString());
    pnlZT->setAlignment(Qt::AlignCenter);
    pnlZT->setMinimumHeight(41);
    pnlZT_filter = kit::button(this, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(21, 21);
    heading->addWidget(pnlZT, 1);
    heading->addWidget(pnlZT_filter);
    Panel2 = kit::label(this, "Panel2", QStringLiteral("所选账套的状态与信息"));
    Panel2->setAlignment(Qt::AlignCenter);
    lstZT = new vcl::TListBox(this);
    lstZT->setObjectName(QStringLiteral("lstZT"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->addLayout(heading, 0, 0);
    grid->addWidget(Panel2, 0, 1);
    grid->addWidget(lstZT, 1, 0);
    grid->addWidget(Memo1, 1, 1);
    // The stretch factors share out the width as 233 to 577, so the text side gets about 71
    // percent of it.
    grid->setColumnStretch(0, 233);
    grid->setColumnStretch(1, 577);
    root->addLayout(grid, 1);
    Panel3 = kit::label(this, "Panel3", QString());
    Panel3->setMinimumHeight(41);
    root->addWidget(Panel3);
    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* closeRow = new QHBoxLayout(Panel4);
    closeRow->addStretch();
    btnClose = kit::button(Panel4, "btnClose", QStringLiteral("退出&Z"));
    btnClose->setMinimumSize(105, 41);
    closeRow->addWidget(btnClose);
    root->addWidget(Panel4);
    Bevel2 = rule(this, "Bevel2");
    root->addWidget(Bevel2);
    vcl::connectHandlers(this);
    // Closes the query as soon as the dialog ends, even if the object lives on; the destructor
    // covers a window that was never closed.
    connect(this, &QDialog::finished, this, &TfrmScZt::FormClose);
    resize(829, 589);

    // FormCreate.
    for (QWidget* w : {static_cast<QWidget*>(pnlZT), static_cast<QWidget*>(Panel2),
                       static_cast<QWidget*>(Panel3), static_cast<QWidget*>(pnlZT_filter)})
        kit::paint(w, kit::kPanelGrey);
    // The class declares Selector after AccountSetQuery, so the selector is destroyed before the
    // query it works with. Keep that order.
    Selector = std::make_unique<AccountSetSelector>(this, lstZT, pnlZT_filter, AccountSetQuery);
    Selector->setSearchTopFrom(pnlZT);
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { showStatus(set); };
    Selector->Fill(true);
    // Counted after Fill, from the list itself: three sets give 现有账套( 共 3 个).
    pnlZT->setText(QStringLiteral("现有账套( 共 %1 个)").arg(lstZT->count()));
    Memo1->clear();
    FitFormToScreen(this);
}

TfrmScZt::~TfrmScZt() {
    FormClose();
    if (frmScZt == this) frmScZt = nullptr;
}

// A null query or one that is not open counts as 0; the order of the tests keeps a null pointer
// from being used.
int TfrmScZt::accountSetCount() const {
    return AccountSetQuery && AccountSetQuery->Active() ? AccountSetQuery->RecordCount() : 0;
}

void TfrmScZt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmScZt::FormShow() {
    // Only the set marked as default is shown at once, wherever it stands.
    Selector->ChooseOnShow(DefaultSetPosition::Any, false);
}

// Reached from the finished signal and from the destructor, so it can run twice for one window.
void TfrmScZt::FormClose() { CloseDbQuery(AccountSetQuery, true); }

void TfrmScZt::btnCloseClick() { close(); }

void TfrmScZt::lstZTClick() { Selector->ItemChosen(); }

void TfrmScZt::showStatus(const std::optional<ChosenAccountSet>& chosen) {
    // With an empty list or no chosen item the text stays as it is.
    if (lstZT->count() == 0 || !vcl::chosenItem(lstZT)) return;
    // Hidden while the text is replaced and shown again at the end in each case. Without a chosen
    // set, or when its record is not found, the memo stays empty.
    Memo1->hide();
    Memo1->clear();
    // The status lists the whole registry row of the chosen set.
    if (chosen)
        if (const auto set = kit::RecordOfItem(AccountSetQuery, chosen->id))
            kit::setLines(Memo1, AccountSetStatusLines(*set));
    Memo1->show();
}

// The focus moves from the search button back to the list, so the arrow keys work on the sets
// again.
void TfrmScZt::pnlZT_filterClick() {
    Selector->Search(true, false);
    lstZT->setFocus();
}
