/*
 * Shows the chart of accounts of one account set beside its auxiliary subjects, and leads from an
 * account to the kind of subject it may use. A set chosen in cmbZT reaches takeChosenSet, which
 * copies its data into the JcKjFz globals, opens both queries and fills both grids. Clicking an
 * account then derives a subject kind from its attribute and reloads the right half if that kind
 * differs. The queries and the lists of used codes are globals too, so FormCreate and FormClose
 * reset them. An empty JcKjFzDbName means that no set is open, and the filters and readers check
 * this through setOpen.
 */
#include "accountsets/ui/MyJcKjFz.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/AccountSetRegistry.h"
#include "accountsets/AuxSubjects.h"
#include "accountsets/ChartView.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "accountsets/ui/MyJcFz2S.h"
#include "accountsets/ui/MyJcKjFzHow.h"
#include "accountsets/ui/MyJcKm2S.h"
#include "core/MyZtList.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyZtSelect.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "shell/ui/MyHelp.h"

TfrmJcKjFz* frmJcKjFz = nullptr;

// Name of the set to open at the next showing. FormShow empties it after use, so it holds for one
// showing.
std::string JcKjFzSetName;
DbQuery JcKjFzZtQuery;
// Empty while no set is open; takeChosenSet empties it again when the set's database does not
// exist.
std::string JcKjFzDbName;
std::string JcKjFzKjgs;
int JcKjFzBeginYear = 0;
int JcKjFzBeginMonth = 0;
int JcKjFzZdLX = 0;
int JcKjFzCodeLength = 0;
// Length of each code level and the running totals, both taken from the coding rule of the chosen
// set by CodingRuleLevels.
std::array<int, 8> JcKjFzLevelLen{};
std::array<int, 8> JcKjFzCumLen{};
DbQuery JcKjFzChartQuery;
// No value means the list has not been read since the chart was last opened, which differs from a
// list that was read and is empty.
std::optional<UsedAccountCodes> JcKjFzUsedCodes;
DbQuery JcKjFzAuxQuery;
// Filled on first need, because reading it scans every voucher line; OpenChartQueries drops it.
std::optional<UsedAuxSubjects> JcKjFzUsedAux;
std::string JcKjFzAuxFilter = AuxKindFilterSql(-1);
// Kind last shown for an account, or -1 for none. StrGrd_kjClick compares against it to avoid
// reloading the same subjects.
int JcKjFzAuxKind = -1;

using kit::q;
using kit::s;

namespace {

const QColor kOlive(128, 128, 0);
const QColor kArrowColour(110, 110, 0);
const QColor kSilver(192, 192, 192);
// drawCell compares a cell's background with this colour to choose the text colour, so no other
// background should share its value.
const QColor kUsedBackground(173, 216, 230);
const QColor kUsedText(0, 0, 255);
const QColor kYellow(255, 255, 0);
const QColor kMoneyGreen(192, 220, 192);
const QColor kSkyBlue(166, 202, 240);

const char* const kGridHint = "右键点击即可增、删、改科目";
const char* const kChooseUsableSet = "请先选择一个有效账套！";

// Makes a label that looks like a link. A QLabel has no click signal, so the window's eventFilter
// turns the mouse release into the action.
QLabel* helpLink(QWidget* parent, const char* name, const QString& caption, const QColor& back,
                 const QColor& text, bool bold) {
    QLabel* l = kit::label(parent, name, caption);
    kit::paint(l, back);
    kit::setTextColour(l, text);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    l->setCursor(Qt::PointingHandCursor);
    l->setMinimumHeight(36);
    l->setContentsMargins(6, 0, 6, 0);
    return l;
}

vcl::TStringGrid* makeGrid(QWidget* parent, const char* name) {
    auto* g = new vcl::TStringGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing);
    g->setToolTip(QString::fromUtf8(kGridHint));
    // The cells are painted by drawCell through the grids' draw events, which gives used codes
    // their own colour.
    g->setDefaultDrawing(false);
    g->setEnterAction(vcl::EnterAction::None);
    return g;
}

}  // namespace

// Builds the widgets in three columns, the chart, the arrow and the subjects, then connects the
// handlers and calls FormCreate. That order matters, because FormCreate fills and colours widgets
// that must already exist.
TfrmJcKjFz::TfrmJcKjFz(QWidget* owner) : QDialog(owner) {
    frmJcKjFz = this;
    setObjectName(QStringLiteral("frmJcKjFz"));
    setWindowTitle(QStringLiteral("会计科目与辅助科目设置"));
    kit::designFont(this, 12);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 4, 6, 4);
    root->setSpacing(3);

    pnl_top = new QWidget(this);
    pnl_top->setObjectName(QStringLiteral("pnl_top"));
    auto* top = new QHBoxLayout(pnl_top);
    top->setContentsMargins(4, 2, 4, 2);
    lblZT = kit::label(pnl_top, "lblZT", QStringLiteral("选择账套："));
    cmbZT = new QComboBox(pnl_top);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setMinimumWidth(220);
    pnlZT_filter = kit::button(pnl_top, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(24, 24);
    lblKjgs = kit::label(pnl_top, "lblKjgs", QString());
    lblTitle = kit::label(pnl_top, "lblTitle", QStringLiteral("会计科目与辅助科目设置"));
    kit::titleFont(lblTitle, 21);
    top->addWidget(lblZT);
    top->addWidget(cmbZT);
    top->addWidget(pnlZT_filter);
    top->addSpacing(12);
    top->addWidget(lblKjgs);
    top->addStretch();
    top->addWidget(lblTitle);
    top->addStretch();
    root->addWidget(pnl_top);

    auto* body = new QHBoxLayout;
    body->setSpacing(4);
    // The chart half.
    auto* left = new QVBoxLayout;
    lblKj1 = kit::label(this, "lblKj1", QString());
    lblKj2 = kit::label(this, "lblKj2", QString());
    pnl_kj1 = new QWidget(this);
    pnl_kj1->setObjectName(QStringLiteral("pnl_kj1"));
    auto* kj1 = new QHBoxLayout(pnl_kj1);
    kj1->setContentsMargins(4, 0, 4, 0);
    kj1->addWidget(kit::label(pnl_kj1, "", QStringLiteral("会计科目")));
    kj1->addStretch();
    chkKJ_use = new QCheckBox(QStringLiteral("用过的科目着色"), pnl_kj1);
    chkKJ_use->setObjectName(QStringLiteral("chkKJ_use"));
    kj1->addWidget(chkKJ_use);
    StrGrd_kj = makeGrid(this, "StrGrd_kj");
    StrGrd_kj->setMinimumWidth(465);
    pnl_kj3 = kit::label(this, "pnl_kj3", QString());
    rdoGrpKJ_dsp = new TRadioGroup(QString(), this);
    rdoGrpKJ_dsp->setObjectName(QStringLiteral("rdoGrpKJ_dsp"));
    rdoGrpKJ_dsp->setMinimumSize(300, 30);
    edtFilter_kj = kit::edit(this, "edtFilter_kj", 30);
    btnFilter_kj = kit::button(this, "btnFilter_kj", QStringLiteral("过滤"));
    auto* kj3 = new QHBoxLayout;
    kj3->addWidget(pnl_kj3);
    kj3->addWidget(rdoGrpKJ_dsp, 1);
    kj3->addWidget(edtFilter_kj);
    kj3->addWidget(btnFilter_kj);
    pnl_kj4 = new QWidget(this);
    pnl_kj4->setObjectName(QStringLiteral("pnl_kj4"));
    auto* kj4 = new QHBoxLayout(pnl_kj4);
    kj4->setContentsMargins(0, 0, 0, 0);
    btnAdd_kj = kit::button(pnl_kj4, "btnAdd_kj", QStringLiteral("增加"));
    btnDel_kj = kit::button(pnl_kj4, "btnDel_kj", QStringLiteral("删除"));
    btnModi_kj = kit::button(pnl_kj4, "btnModi_kj", QStringLiteral("修改科目或设置属性"));
    kj4->addWidget(btnAdd_kj);
    kj4->addWidget(btnDel_kj);
    kj4->addWidget(btnModi_kj);
    kj4->addStretch();
    left->addWidget(lblKj1);
    left->addWidget(lblKj2);
    left->addWidget(pnl_kj1);
    left->addWidget(StrGrd_kj, 1);
    left->addLayout(kj3);
    left->addWidget(pnl_kj4);

    // Between the grids.
    auto* middle = new QVBoxLayout;
    lblCanUse = kit::label(this, "lblCanUse", QStringLiteral("可用"));
    lblArrow = kit::label(this, "lblArrow", QStringLiteral("＝＝>"));
    for (QLabel* l : {lblCanUse, lblArrow}) {
        kit::setTextColour(l, kArrowColour);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
    }
    middle->addStretch();
    middle->addWidget(lblCanUse);
    middle->addWidget(lblArrow);
    middle->addStretch(2);
    pnlOtherStrip = new QWidget(this);
    pnlOtherStrip->setObjectName(QStringLiteral("pnlOtherStrip"));
    // Without mouse tracking Qt sends move events only while a button is held, and merely passing
    // over the strip would not open the menu.
    pnlOtherStrip->setMouseTracking(true);
    pnlOtherStrip->setMinimumSize(40, 30);
    middle->addWidget(pnlOtherStrip);

    // The auxiliary half.
    auto* right = new QVBoxLayout;
    lblFz1 = kit::label(this, "lblFz1", QString());
    lblFz2 = kit::label(this, "lblFz2", QString());
    pnl_fz1 = new QWidget(this);
    pnl_fz1->setObjectName(QStringLiteral("pnl_fz1"));
    auto* fz1 = new QHBoxLayout(pnl_fz1);
    fz1->setContentsMargins(4, 0, 4, 0);
    fz1->addWidget(kit::label(pnl_fz1, "", QStringLiteral("辅助科目")));
    fz1->addStretch();
    chkFZ_use = new QCheckBox(QStringLiteral("用过的科目着色"), pnl_fz1);
    chkFZ_use->setObjectName(QStringLiteral("chkFZ_use"));
    fz1->addWidget(chkFZ_use);
    rdoGrpFzLb = new TRadioGroup(QString(), this);
    rdoGrpFzLb->setObjectName(QStringLiteral("rdoGrpFzLb"));
    rdoGrpFzLb->setMinimumSize(457, 30);
    StrGrd_fz = makeGrid(this, "StrGrd_fz");
    StrGrd_fz->setMinimumWidth(457);
    pnl_fz3 = kit::label(this, "pnl_fz3", QString());
    pnl_fz3->setMinimumWidth(140);
    edtFilter_fz = kit::edit(this, "edtFilter_fz", 30);
    btnFilter_fz = kit::button(this, "btnFilter_fz", QStringLiteral("过滤"));
    auto* fz3 = new QHBoxLayout;
    fz3->addWidget(pnl_fz3, 1);
    fz3->addWidget(edtFilter_fz);
    fz3->addWidget(btnFilter_fz);
    pnl_fz4 = new QWidget(this);
    pnl_fz4->setObjectName(QStringLiteral("pnl_fz4"));
    auto* fz4 = new QHBoxLayout(pnl_fz4);
    fz4->setContentsMargins(0, 0, 0, 0);
    btnAdd_fz = kit::button(pnl_fz4, "btnAdd_fz", QStringLiteral("增加"));
    btnDel_fz = kit::button(pnl_fz4, "btnDel_fz", QStringLiteral("删除"));
    btnModi_fz = kit::button(pnl_fz4, "btnModi_fz", QStringLiteral("修改"));
    fz4->addStretch();
    fz4->addWidget(btnAdd_fz);
    fz4->addWidget(btnDel_fz);
    fz4->addWidget(btnModi_fz);
    right->addWidget(lblFz1);
    right->addWidget(lblFz2);
    right->addWidget(pnl_fz1);
    right->addWidget(rdoGrpFzLb);
    right->addWidget(StrGrd_fz, 1);
    right->addLayout(fz3);
    right->addWidget(pnl_fz4);

    body->addLayout(left, 1);
    body->addLayout(middle);
    body->addLayout(right, 1);
    root->addLayout(body, 1);

    pnl_bottom = new QWidget(this);
    pnl_bottom->setObjectName(QStringLiteral("pnl_bottom"));
    auto* bottom = new QHBoxLayout(pnl_bottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    sTxtMemo = helpLink(pnl_bottom, "sTxtMemo", QString(), kYellow, Qt::red, true);
    sTxtMemo2 = helpLink(pnl_bottom, "sTxtMemo2", QString(), kMoneyGreen, Qt::black, false);
    sTxtMemo3 = helpLink(pnl_bottom, "sTxtMemo3", QString(), kSkyBlue, Qt::black, false);
    btnOther = kit::button(pnl_bottom, "btnOther", QStringLiteral("其他快捷"));
    btnClose = kit::button(pnl_bottom, "btnClose", QStringLiteral("退出&Z"));
    bottom->addWidget(sTxtMemo);
    bottom->addWidget(sTxtMemo2);
    bottom->addWidget(sTxtMemo3);
    bottom->addStretch();
    bottom->addWidget(btnOther);
    bottom->addWidget(btnClose);
    root->addWidget(pnl_bottom);

    // These widgets have no handlers of their own for clicks or movement; eventFilter acts for
    // them.
    for (QWidget* w : {static_cast<QWidget*>(sTxtMemo), static_cast<QWidget*>(sTxtMemo2),
                       static_cast<QWidget*>(sTxtMemo3), pnlOtherStrip})
        w->installEventFilter(this);

    vcl::connectHandlers(this);
    connect(this, &QDialog::finished, this, &TfrmJcKjFz::FormClose);
    // The size is set before FormCreate, which fits the window to the screen as its last step.
    resize(1003, 666);
    FormCreate();
}

TfrmJcKjFz::~TfrmJcKjFz() {
    FormClose();
    // Cleared only if it still points to this window, so a newer one stays reachable.
    if (frmJcKjFz == this) frmJcKjFz = nullptr;
}

void TfrmJcKjFz::FormCreate() {
    kit::paint(cmbZT, palette().color(QPalette::Button));
    for (QLabel* l : {lblKj1, lblKj2, lblFz1, lblFz2}) kit::setTextColour(l, kOlive);
    for (QWidget* w : {static_cast<QWidget*>(chkKJ_use), static_cast<QWidget*>(chkFZ_use),
                       static_cast<QWidget*>(rdoGrpKJ_dsp)})
        kit::setTextColour(w, kSilver);
    sTxtMemo->setText(QStringLiteral("\r增加明细科目的方法"));
    sTxtMemo2->setText(QStringLiteral("\r典型的设置例子"));
    sTxtMemo3->setText(QStringLiteral("\r如何启用固定资产功能？"));
    lblArrow->hide();
    lblCanUse->hide();
    JcKjFzAuxKind = -1;
    // The position in this list is the subject kind used throughout the window: 0 is 户头, 4 is 单位,
    // 5 is 固定资产 and 6 is 摊销或预提. A change of order would also change what StrGrd_fzKeyDown and the
    // queries take each kind to be.
    rdoGrpFzLb->setItems({QStringLiteral("户头"), QStringLiteral("实物"), QStringLiteral("项目"),
                          QStringLiteral("部门"), QStringLiteral("单位"),
                          QStringLiteral("固定资产"), QStringLiteral("摊销或预提")},
                         7);
    // The index is cast to ChartShow in LoadChartGrid, so the order of these captions must match
    // that enumeration.
    rdoGrpKJ_dsp->setItems({QStringLiteral("显示全部"), QStringLiteral("仅显示有属性"),
                            QStringLiteral("仅显示无属性")},
                           3);
    rdoGrpKJ_dsp->setItemIndex(0);
    SetChartGridColumns();
    SetAuxGridColumns();
    ClearChartGrid();
    ClearAuxGrid();
    JcKjFzDbName.clear();
    Selector = std::make_unique<AccountSetSelector>(this, cmbZT, pnlZT_filter, JcKjFzZtQuery);
    Selector->setSearchTopFrom(pnlZT_filter);
    // A set chosen through the selector is handed to takeChosenSet, the one place where the
    // window's state is switched to another set.
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { takeChosenSet(set); };
    Selector->Fill(false);
    // The queries and lists are globals and can outlive a window, so leftovers are dropped before
    // this one uses them.
    CloseDbQuery(JcKjFzChartQuery, true);
    CloseDbQuery(JcKjFzAuxQuery, true);
    JcKjFzUsedCodes.reset();
    JcKjFzUsedAux.reset();
    FitFormToScreen(this);
}

// Gives 0 when the list of sets is not open, instead of touching a closed query.
int TfrmJcKjFz::accountSetCount() const {
    return JcKjFzZtQuery && JcKjFzZtQuery->Active() ? JcKjFzZtQuery->RecordCount() : 0;
}

// Only remembers the name. FormShow selects the set and then locks the combo box.
void TfrmJcKjFz::setPinnedAccountSet(const QString& setName) { JcKjFzSetName = s(setName); }

void TfrmJcKjFz::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They must not run FormShow, which would choose a set again.
    if (!event->spontaneous()) FormShow();
}

void TfrmJcKjFz::FormShow() {
    if (cmbZT->count() > 0) {
        // The only set (unless the window was opened for one) or the default one wherever it
        // stands, then the set the window was opened for: each shown in turn, as the window
        // has always opened them.
        Selector->ChooseOnShow(DefaultSetPosition::Any, JcKjFzSetName.empty());
        if (!JcKjFzSetName.empty()) {
            const int pinned = cmbZT->findText(q(JcKjFzSetName), Qt::MatchExactly);
            // A name that is not in the list leaves the box enabled and the set chosen by
            // ChooseOnShow in place.
            if (pinned >= 0) {
                cmbZT->setCurrentIndex(pinned);
                // setCurrentIndex does not count as a choice by the user, so the selection handler
                // is called by hand.
                cmbZTSelect();
                cmbZT->setEnabled(false);
            }
        }
    }
    // Cleared even when the name was not found, so that a later showing is not tied to it.
    JcKjFzSetName.clear();
}

void TfrmJcKjFz::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    FormClose();
}

// Runs from closeEvent, from finished and from the destructor, so one closing can call it more
// than once. Each deleted window's pointer is therefore nulled at once; deleting a null pointer
// does nothing.
void TfrmJcKjFz::FormClose() {
    CloseDbQuery(JcKjFzZtQuery, true);
    CloseDbQuery(JcKjFzChartQuery, true);
    CloseDbQuery(JcKjFzAuxQuery, true);
    JcKjFzUsedCodes.reset();
    JcKjFzUsedAux.reset();
    delete frmJcKm2S;
    frmJcKm2S = nullptr;
    delete frmJcFz2S;
    frmJcFz2S = nullptr;
    delete frmJcKjFzHow;
    frmJcKjFzHow = nullptr;
    FreeHelpWindow();
    delete dedication_.data();
    dedication_ = nullptr;
}

void TfrmJcKjFz::FormClick() {}

void TfrmJcKjFz::btnCloseClick() { close(); }

// Both conditions are needed: the name may still be set while the combo box has no current item,
// and a chosen item may have no database behind it.
bool TfrmJcKjFz::setOpen() const { return !JcKjFzDbName.empty() && cmbZT->currentIndex() >= 0; }

QString TfrmJcKjFz::setName() const { return cmbZT->currentText(); }

// ----- Opening a set ----------------------------------------------------------------------

void TfrmJcKjFz::cmbZTSelect() { Selector->ItemChosen(); }

// Switches the whole window to the chosen set. Without a set or a current item it returns before
// changing anything. The settings are copied first, then the database is checked, and after that
// both halves are reset and loaded.
void TfrmJcKjFz::takeChosenSet(const std::optional<ChosenAccountSet>& set) {
    if (cmbZT->currentIndex() < 0 || !set) return;
    JcKjFzDbName = set->dbName;
    lblKjgs->setText(QStringLiteral("( 编码规则：") + q(set->kjgs) + QStringLiteral(" )"));
    JcKjFzKjgs = gbk::trim(set->kjgs);
    JcKjFzBeginYear = set->beginYear;
    JcKjFzBeginMonth = set->beginMonth;
    // The trimmed rule is split into level lengths, running totals and the full code length, which
    // are kept in globals for use outside this method.
    const RuleLevels levels = CodingRuleLevels(JcKjFzKjgs);
    JcKjFzLevelLen = levels.levelLen;
    JcKjFzCumLen = levels.cumLen;
    JcKjFzCodeLength = levels.codeLength;
    JcKjFzZdLX = set->zdLX;
    if (!AccountSetDbExists(JcKjFzDbName, true)) {
        // Nothing of this set can be shown, and nothing of the last one stays open.
        JcKjFzDbName.clear();
        CloseDbQuery(JcKjFzChartQuery, true);
        CloseDbQuery(JcKjFzAuxQuery, true);
        JcKjFzUsedCodes.reset();
        JcKjFzUsedAux.reset();
        ClearChartGrid();
        ClearAuxGrid();
        return;
    }
    // The arrow and captions belong to the account clicked in the previous set, so they go before
    // the new rows appear.
    lblArrow->hide();
    lblCanUse->hide();
    lblKjgs->show();
    pnl_kj3->clear();
    pnl_fz3->clear();
    lblKj1->setText(QStringLiteral("△将一个或多个会计科目的属性设置为【单位】，"));
    lblKj2->setText(
        QStringLiteral("　则这个或这些科目即可使用右侧【单位】下的所有名称；依此类推。"));
    standardAuxHints();
    JcKjFzAuxFilter = AuxKindFilterSql(-1);
    JcKjFzAuxKind = -1;
    // No kind is chosen yet, and the user may pick one freely until a click on an account disables
    // the group. This must come before OpenAuxQueries and SetAuxGridColumns, which read the kind
    // from here.
    rdoGrpFzLb->setItemIndex(-1);
    rdoGrpFzLb->setEnabled(true);
    OpenChartQueries();
    ClearChartGrid();
    SetChartGridColumns();
    LoadChartGrid(QString());
    OpenAuxQueries();
    ClearAuxGrid();
    SetAuxGridColumns();
    LoadAuxGrid();
    // Leaves both grids without a current cell, so that enterGrid can put the cursor on row 1 when
    // the user first comes in by keyboard or wheel.
    ClearGridSelection(StrGrd_kj);
    ClearGridSelection(StrGrd_fz);
}

void TfrmJcKjFz::standardAuxHints() {
    lblFz1->setText(QString::fromUtf8(AuxHintLine1));
    lblFz2->setText(QString::fromUtf8(AuxHintLine2));
}

// Opens the chart of the current set and drops both used lists, which may no longer fit it. The
// list of used accounts is read at once only if its box is ticked; otherwise chkKJ_useClick reads
// it when wanted.
void TfrmJcKjFz::OpenChartQueries() {
    if (!setOpen()) return;
    OpenChartQuery(JcKjFzChartQuery, JcKjFzDbName);
    JcKjFzUsedCodes.reset();
    if (chkKJ_use->isChecked()) {
        JcKjFzUsedCodes.emplace();
        LoadUsedAccountCodes(*JcKjFzUsedCodes, JcKjFzDbName);
    }
    // An account's change can give subjects to its bare rows: the used subjects are read
    // again when next needed.
    JcKjFzUsedAux.reset();
}

void TfrmJcKjFz::OpenAuxQueries() {
    if (!setOpen()) return;
    // The kind comes from the radio group, so callers must set its index before calling. With no
    // button chosen it is -1, and the used subjects are then not read.
    const int kind = rdoGrpFzLb->itemIndex();
    JcKjFzAuxFilter = AuxKindFilterSql(kind);
    OpenAuxKindQuery(JcKjFzAuxQuery, JcKjFzDbName, kind);
    // Read once the grid has subjects to colour (a scan of every voucher line); editing
    // subjects changes no use, so the list holds until the chart is read again.
    if (chkFZ_use->isChecked() && kind >= 0 && !JcKjFzUsedAux) loadUsedAux();
}

void TfrmJcKjFz::loadUsedAux() {
    JcKjFzUsedAux.emplace();
    LoadUsedAuxSubjects(*JcKjFzUsedAux, JcKjFzDbName);
}

// ----- Grids ------------------------------------------------------------------------------

void TfrmJcKjFz::SetChartGridColumns() {
    static const char* const headings[kChartGridCols] = {
        "行号", "科目代码", "科目名称", "属性", "类别", "方向", "货币", "末级", "备注"};
    static const int widths[kChartGridCols] = {30, 110, 180, 90, 40, 40, 40, 40, 120};
    StrGrd_kj->setColCount(kChartGridCols);
    StrGrd_kj->setFixedRows(1);
    StrGrd_kj->setFixedCols(1);
    StrGrd_kj->setDefaultRowHeight(30);
    // Widths are written from the table on each call, before FitGridToScreen adjusts them.
    for (int c = 0; c < kChartGridCols; ++c) {
        StrGrd_kj->setColWidth(c, widths[c]);
        StrGrd_kj->setCell(c, 0, headings[c]);
    }
    FitGridToScreen(StrGrd_kj);  // the columns grow with the fonts
}

void TfrmJcKjFz::SetAuxGridColumns() {
    // Headings and widths depend on the kind, so this has to run again whenever another kind is
    // shown; -1 stands for no kind.
    const int kind = rdoGrpFzLb->itemIndex();
    const auto headings = AuxGridHeadings(kind);
    const auto widths = AuxGridWidths(kind);
    StrGrd_fz->setColCount(kAuxGridCols);
    StrGrd_fz->setFixedRows(1);
    StrGrd_fz->setFixedCols(1);
    StrGrd_fz->setDefaultRowHeight(30);
    for (int c = 0; c < kAuxGridCols; ++c) {
        StrGrd_fz->setColWidth(c, widths[size_t(c)]);
        StrGrd_fz->setCell(c, 0, headings[size_t(c)]);
    }
    FitGridToScreen(StrGrd_fz);
}

// Keeps the heading and one empty row. The headings in row 0 are left alone, because LoadChartGrid
// clears the grid without writing them again.
void TfrmJcKjFz::ClearChartGrid() {
    StrGrd_kj->setRowCount(2);
    StrGrd_kj->clearCells(0, 1);
}

void TfrmJcKjFz::ClearAuxGrid() {
    StrGrd_fz->setRowCount(2);
    StrGrd_fz->clearCells(0, 1);
}

// Fills the chart from the open query, limited by the radio choice and the typed text. Without an
// active query the grid keeps its contents.
void TfrmJcKjFz::LoadChartGrid(const QString& typed) {
    if (!JcKjFzChartQuery || !JcKjFzChartQuery->Active()) return;
    StrGrd_kj->setUpdatesEnabled(false);
    ClearChartGrid();
    // A radio index of -1 is raised to 0, so having no button chosen shows the same accounts as
    // 显示全部.
    const std::vector<ChartGridRow> rows = ChartGridRows(
        *JcKjFzChartQuery, ChartShow(std::max(rdoGrpKJ_dsp->itemIndex(), 0)), s(typed));
    // At least one body row remains below the heading: 0 accounts give max(2, 1) = 2 rows, and 5
    // accounts give 6. Account i goes to grid row i + 1.
    StrGrd_kj->setRowCount(std::max<int>(2, int(rows.size()) + 1));
    for (size_t i = 0; i < rows.size(); ++i)
        StrGrd_kj->setRowCells(int(i) + 1,
                               std::vector<std::string>(rows[i].begin(), rows[i].end()));
    StrGrd_kj->setUpdatesEnabled(true);
}

void TfrmJcKjFz::LoadAuxGrid(const QString& typed) {
    if (!JcKjFzAuxQuery || !JcKjFzAuxQuery->Active()) return;
    StrGrd_fz->setUpdatesEnabled(false);
    ClearAuxGrid();
    const std::vector<AuxGridRow> rows =
        AuxGridRows(*JcKjFzAuxQuery, rdoGrpFzLb->itemIndex(), s(typed));
    StrGrd_fz->setRowCount(std::max<int>(2, int(rows.size()) + 1));
    for (size_t i = 0; i < rows.size(); ++i)
        StrGrd_fz->setRowCells(int(i) + 1,
                               std::vector<std::string>(rows[i].begin(), rows[i].end()));
    StrGrd_fz->setUpdatesEnabled(true);
    // Counts the subjects found, not the grid rows, since an empty result still shows one blank
    // row.
    pnl_fz3->setText(q(AuxCountCaption(rows.size())));
}

void TfrmJcKjFz::ClearGridSelection(vcl::TStringGrid* grid) { grid->clearCurrentCell(); }

// Later rules win: the base colour is replaced by the cursor's colour, and that by the used
// colour. A used code therefore keeps its blue even under the cursor.
QColor TfrmJcKjFz::ChartCellBackground(int col, int row) const {
    if (row < StrGrd_kj->fixedRows() || col < StrGrd_kj->fixedCols())
        return StrGrd_kj->fixedColor();
    QColor back = palette().color(QPalette::Base);
    if (row == StrGrd_kj->row() && col == StrGrd_kj->col())
        back = palette().color(QPalette::Button);
    // Only the code and name columns are coloured, and only once the used codes have been read and
    // are not empty.
    if (chkKJ_use->isChecked() && (col == 1 || col == 2) && JcKjFzUsedCodes &&
        !JcKjFzUsedCodes->empty()) {
        const std::string code = gbk::trim(StrGrd_kj->cell(1, row));
        if (!code.empty() && JcKjFzUsedCodes->IsUsed(code)) back = kUsedBackground;
    }
    return back;
}

QColor TfrmJcKjFz::AuxCellBackground(int col, int row) const {
    if (row < StrGrd_fz->fixedRows() || col < StrGrd_fz->fixedCols())
        return StrGrd_fz->fixedColor();
    QColor back = palette().color(QPalette::Base);
    if (row == StrGrd_fz->row() && col == StrGrd_fz->col())
        back = palette().color(QPalette::Button);
    if (chkFZ_use->isChecked() && col == 1 && JcKjFzUsedAux && !JcKjFzUsedAux->empty()) {
        // The subject's id is read from its own grid column, as the name alone does not identify
        // it here. Empty and "0" are ruled out before stoll, which throws on text without digits.
        const std::string id = gbk::trim(StrGrd_fz->cell(kAuxIdCol, row));
        if (!id.empty() && id != "0" && JcKjFzUsedAux->IsUsed(std::stoll(id)))
            back = kUsedBackground;
    }
    return back;
}

void TfrmJcKjFz::StrGrd_kjDrawCell(QPainter& canvas, int col, int row, const QRect& rect) {
    drawCell(StrGrd_kj, canvas, col, row, rect);
}

void TfrmJcKjFz::StrGrd_fzDrawCell(QPainter& canvas, int col, int row, const QRect& rect) {
    drawCell(StrGrd_fz, canvas, col, row, rect);
}

// Serves both grids, and picks the background rule by the grid it is given.
void TfrmJcKjFz::drawCell(vcl::TStringGrid* grid, QPainter& p, int col, int row,
                          const QRect& rect) {
    const bool chart = grid == StrGrd_kj;
    const QColor back = chart ? ChartCellBackground(col, row) : AuxCellBackground(col, row);
    p.fillRect(rect, back);
    // The text colour follows from the background, so the used test is not made a second time.
    p.setPen(back == kUsedBackground ? kUsedText : palette().color(QPalette::WindowText));
    // Centred are the heading, the row numbers and the chart's short columns 3 to 7, from 属性 to
    // 末级. Codes, names and remarks stay left-aligned, as do the subject columns.
    const bool centred = row == 0 || col == 0 || (chart && col >= 3 && col <= 7);
    vcl::TStringGrid::drawCellText(p, rect, grid->cellText(col, row),
                                   (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TfrmJcKjFz::chkKJ_useClick() {
    // The list is read the first time it is needed and then kept, so switching the colours off and
    // on again only repaints. With no set open the tick stays, and OpenChartQueries reads the list
    // when a set is opened.
    if (!JcKjFzUsedCodes && setOpen()) {
        JcKjFzUsedCodes.emplace();
        LoadUsedAccountCodes(*JcKjFzUsedCodes, JcKjFzDbName);
    }
    StrGrd_kj->invalidateGrid();
}

void TfrmJcKjFz::chkFZ_useClick() {
    if (!JcKjFzUsedAux && setOpen()) loadUsedAux();
    StrGrd_fz->invalidateGrid();
}

// ----- Filters ----------------------------------------------------------------------------

// With no set open there is nothing to filter: what is typed stays in the box and nothing is said
// while the user types, so that no key typed behind a message is lost in its box; 过滤 (or Enter)
// says so.
void TfrmJcKjFz::edtFilter_kjChange() {
    // filling_ is set while rdoGrpKJ_dspClick empties the box, so that clearing it does not run
    // the filter.
    if (filling_ || !setOpen()) return;
    // Typed text searches all accounts, so the attribute filter goes back to 显示全部. This relies on
    // setItemIndex not running rdoGrpKJ_dspClick, which would empty the box being typed in.
    rdoGrpKJ_dsp->setItemIndex(0);
    LoadChartGrid(edtFilter_kj->text());
    chartRefilled();
}

void TfrmJcKjFz::edtFilter_kjKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) btnFilter_kjClick();
}

void TfrmJcKjFz::btnFilter_kjClick() {
    if (!setOpen()) {
        ShowMsg(kChooseUsableSet);
        return;
    }
    // Surrounding blanks are removed first. Typed " 100 " differs from "100", so setText changes
    // the box and its change event runs the filter; a box that already holds "100" would send no
    // event, so the handler is called directly.
    const QString text = q(gbk::trim(s(edtFilter_kj->text())));
    if (text != edtFilter_kj->text())
        edtFilter_kj->setText(text);  // runs the filter
    else
        edtFilter_kjChange();
}

void TfrmJcKjFz::rdoGrpKJ_dspClick() {
    // Without the guard, emptying the box would run edtFilter_kjChange, which puts the radio group
    // back to 0 and so loses the choice just made.
    filling_ = true;
    edtFilter_kj->clear();
    filling_ = false;
    LoadChartGrid(QString());
    chartRefilled();
}

// The cursor stays on its row while the filters fill the grid again (or goes up to the last
// row left), and another account stands there now: the kind shown and the hint follow it, as
// when the operator moves onto a row.
void TfrmJcKjFz::chartRefilled() {
    if (StrGrd_kj->hasCurrentCell()) StrGrd_kjClick();
}

// Filters within the subjects already queried. Unlike the chart filter it leaves the kind alone,
// and the count below the grid follows through LoadAuxGrid.
void TfrmJcKjFz::edtFilter_fzChange() {
    if (filling_ || !setOpen()) return;
    LoadAuxGrid(edtFilter_fz->text());
}

void TfrmJcKjFz::edtFilter_fzKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) btnFilter_fzClick();
}

void TfrmJcKjFz::btnFilter_fzClick() {
    if (!setOpen()) {
        ShowMsg(kChooseUsableSet);
        return;
    }
    // Works as in btnFilter_kjClick: changed text starts the filter through its event, unchanged
    // text needs the direct call.
    const QString text = q(gbk::trim(s(edtFilter_fz->text())));
    if (text != edtFilter_fz->text())
        edtFilter_fz->setText(text);
    else
        edtFilter_fzChange();
}

// ----- Which subjects an account may use --------------------------------------------------

void TfrmJcKjFz::StrGrd_kjClick() {
    // From here on the account's attribute decides the kind, so the user can no longer switch it
    // by hand; takeChosenSet enables the group again.
    rdoGrpFzLb->setEnabled(false);
    const int row = StrGrd_kj->row();
    // Without a body row the code, name and attribute stay empty, so the arrow stays hidden.
    const bool body = row >= 1 && row < StrGrd_kj->rowCount();
    const std::string code = body ? gbk::trim(StrGrd_kj->cell(1, row)) : std::string();
    const std::string name = body ? gbk::trim(StrGrd_kj->cell(2, row)) : std::string();
    const std::string attr = body ? gbk::trim(StrGrd_kj->cell(3, row)) : std::string();
    const int kind = AuxKindIndexOfAttribute(attr);
    // Moving between accounts of the same kind keeps the subject grid as it stands and saves a new
    // query.
    if (kind != JcKjFzAuxKind) {
        pnl_fz3->clear();
        if (kind >= 0) {
            // The index is set before the handler is called, because OpenAuxQueries reads the kind
            // from the group. For kind 4 the 单位 button is set, then the query, headings and rows
            // are those of 单位.
            rdoGrpFzLb->setItemIndex(kind);
            rdoGrpFzLbClick();
        } else {
            rdoGrpFzLb->setItemIndex(-1);
            // An account without a usable kind gets an empty subject grid, so that no subjects of
            // the previous account seem to belong to it.
            ClearAuxGrid();
        }
        JcKjFzAuxKind = kind;
    }
    lblArrow->hide();
    lblCanUse->hide();
    const std::array<std::string, 2> hint = AccountUseHint(code, name, attr);
    lblFz1->setText(q(hint[0]));
    lblFz2->setText(q(hint[1]));
    // The arrow between the grids appears only for a real account with an attribute, meaning that
    // the subjects on the right are usable for it.
    if (!code.empty() && !attr.empty()) {
        lblArrow->show();
        lblCanUse->show();
    }
}

void TfrmJcKjFz::rdoGrpFzLbClick() {
    // The steps depend on each other: the query is opened for the chosen kind, the columns get
    // that kind's headings, and the rows are loaded last.
    OpenAuxQueries();
    ClearAuxGrid();
    SetAuxGridColumns();
    LoadAuxGrid();
}

// ----- Mouse and keys ---------------------------------------------------------------------

bool TfrmJcKjFz::enterGrid(vcl::TStringGrid* grid) {
    // Returns true only if the cursor was really put on row 1. The wheel handlers pass this on as
    // handled, so a grid that already has a cursor scrolls normally.
    if (grid->hasCurrentCell() || grid->rowCount() < 2) return false;
    // Entered by a mouse press: the press chooses the row; scrolling to the top first
    // would put another row under the pointer.
    if (QApplication::mouseButtons() != Qt::NoButton) return false;
    grid->setTopRow(1);
    return grid->setCurrent(1, 1);
}

void TfrmJcKjFz::StrGrd_kjEnter() { enterGrid(StrGrd_kj); }
void TfrmJcKjFz::StrGrd_fzEnter() { enterGrid(StrGrd_fz); }
void TfrmJcKjFz::StrGrd_kjDblClick() { btnModi_kjClick(); }
void TfrmJcKjFz::StrGrd_fzDblClick() { btnModi_fzClick(); }
// The turn that brings the cursor to row 1 ends there: the grid's own step of the wheel
// would take it on to row 2 before the operator saw row 1.
void TfrmJcKjFz::StrGrd_kjMouseWheelDown(bool& handled) { handled = enterGrid(StrGrd_kj); }
void TfrmJcKjFz::StrGrd_fzMouseWheelDown(bool& handled) { handled = enterGrid(StrGrd_fz); }

void TfrmJcKjFz::StrGrd_kjMouseDown(Qt::MouseButton button, vcl::ShiftState, int x, int y) {
    // Only the right button is handled here, and only while a set is selected.
    if (button != Qt::RightButton || cmbZT->currentIndex() < 0) return;
    int col = 0, row = 0;
    // A press outside the cells or on the heading opens no menu.
    if (!StrGrd_kj->mouseToCell(QPoint(x, y), col, row) || row < 1) return;
    // Another row becoming current runs the grid's click, as a click on it does.
    if (!StrGrd_kj->setCurrent(1, row)) return;
    const QString code = q(gbk::trim(StrGrd_kj->cell(1, row)));
    const QString name = q(gbk::trim(StrGrd_kj->cell(2, row)));
    // This is the blank row an empty grid keeps; there is no account to name in a menu.
    if (code.isEmpty() && name.isEmpty()) return;
    const QString account =
        QStringLiteral("[") + code + QStringLiteral(" ") + name + QStringLiteral("]");
    // popup returns at once, so the menu must outlive this method. It is kept in popKj and
    // replaced at the next right click, which also renews the account named in its entries.
    delete popKj;
    popKj = new QMenu(this);
    popKj->setObjectName(QStringLiteral("popKj"));
    connect(popKj->addAction(QStringLiteral("增加 ") + account + QStringLiteral(" 的同级科目")),
            &QAction::triggered, this, [this] { AddRelatedAccountClick(0); });
    connect(popKj->addAction(QStringLiteral("增加 ") + account + QStringLiteral(" 的下级科目")),
            &QAction::triggered, this, [this] { AddRelatedAccountClick(1); });
    connect(popKj->addAction(QStringLiteral("删除 ") + account + QStringLiteral(" ")),
            &QAction::triggered, this, &TfrmJcKjFz::btnDel_kjClick);
    connect(popKj->addAction(QStringLiteral("修改 ") + account + QStringLiteral(" 或 设置其属性")),
            &QAction::triggered, this, &TfrmJcKjFz::btnModi_kjClick);
    popKj->popup(StrGrd_kj->viewport()->mapToGlobal(QPoint(x + 10, y)));
}

// Works like the chart's menu, but the row only has to have a name, since a blank one has no
// subject to act on. The cursor is moved to the row first, because the delete and modify handlers
// are not given one.
void TfrmJcKjFz::StrGrd_fzMouseDown(Qt::MouseButton button, vcl::ShiftState, int x, int y) {
    if (button != Qt::RightButton) return;
    int col = 0, row = 0;
    if (!StrGrd_fz->mouseToCell(QPoint(x, y), col, row) || row < 1) return;
    if (!StrGrd_fz->setCurrent(1, row)) return;
    const QString name = q(gbk::trim(StrGrd_fz->cell(1, row)));
    if (name.isEmpty()) return;
    delete popFz;
    popFz = new QMenu(this);
    popFz->setObjectName(QStringLiteral("popFz"));
    connect(popFz->addAction(QStringLiteral("增加新的辅助科目")), &QAction::triggered, this,
            &TfrmJcKjFz::btnAdd_fzClick);
    connect(popFz->addAction(QStringLiteral("删除 [") + name + QStringLiteral("]")),
            &QAction::triggered, this, &TfrmJcKjFz::btnDel_fzClick);
    connect(popFz->addAction(QStringLiteral("修改 [") + name + QStringLiteral("]")),
            &QAction::triggered, this, &TfrmJcKjFz::btnModi_fzClick);
    popFz->popup(StrGrd_fz->viewport()->mapToGlobal(QPoint(x, y)));
}

void TfrmJcKjFz::StrGrd_fzKeyDown(int& /*key*/, vcl::ShiftState) {
    // Fixed assets (5) and amortisation items (6) need more data than this grid holds, so a key
    // pressed on a named row points to the window for entering it. The key itself is not looked
    // at; other kinds and blank rows stay silent.
    const int kind = rdoGrpFzLb->itemIndex();
    const int row = StrGrd_fz->row();
    if ((kind != 5 && kind != 6) || row < 1 || gbk::trimView(StrGrd_fz->cell(1, row)).empty())
        return;
    const std::string w1 = kind == 5 ? "固定资产" : "摊销或预提";
    const std::string w2 = kind == 5 ? "折旧" : "摊销或预提";
    ShowMsg("请在本界面下方的 [其他快捷－－批量录入" + w1 + "信息] 里" + "\r" +
            "补充录入重要资料，以便能够自动" + w2);
}

void TfrmJcKjFz::FormMouseMove(int x, int y) {
    // While the menu is open, further movement over the strip must not open it again.
    if (menuOpen_) return;
    // x and y are in window coordinates, so the strip's rectangle is mapped to the window before
    // the test.
    const QRect strip(pnlOtherStrip->mapTo(this, QPoint(0, 0)), pnlOtherStrip->size());
    if (strip.contains(x, y)) btnOtherClick();
}

// Gives the three help labels a click and the strip a hover. It ends in the base class and does
// not swallow the event, so the widgets still get their normal mouse handling.
bool TfrmJcKjFz::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == sTxtMemo) sTxtMemoClick();
        if (watched == sTxtMemo2) sTxtMemo2Click();
        if (watched == sTxtMemo3) sTxtMemo3Click();
    }
    // The event position is relative to the strip, while FormMouseMove expects window coordinates.
    if (watched == pnlOtherStrip && event->type() == QEvent::MouseMove) {
        const QPoint at =
            pnlOtherStrip->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
        FormMouseMove(at.x(), at.y());
    }
    return QDialog::eventFilter(watched, event);
}

// ----- Help, how-to and search ------------------------------------------------------------

void TfrmJcKjFz::sTxtMemoClick() {
    // A window left from before is removed first, so that the global refers to one window at a
    // time. The new one is placed before exec, which returns only when it is closed, and is then
    // deleted and the pointer nulled.
    delete frmJcKjFzHow;
    frmJcKjFzHow = new TfrmJcKjFzHow(this);
    frmJcKjFzHow->PlaceLowerLeftAt(frameGeometry().bottomLeft());
    frmJcKjFzHow->exec();
    delete frmJcKjFzHow;
    frmJcKjFzHow = nullptr;
}

void TfrmJcKjFz::sTxtMemo2Click() { ShowHelpTopic(201, false); }
void TfrmJcKjFz::sTxtMemo3Click() { ShowHelpTopic(2, false); }

void TfrmJcKjFz::pnlZT_filterClick() {
    // The set counts as closed from here on, so setOpen refuses filters and readers until
    // takeChosenSet fills the name again.
    JcKjFzDbName.clear();
    if (Selector->Search(true)) cmbZT->setFocus();
}
