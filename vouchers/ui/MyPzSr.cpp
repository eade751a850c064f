/*
 * Runs the voucher entry window: choosing an account set, finding a voucher by year, month and
 * number, and adding, changing, deleting or printing it. The state of the voucher lives in Entry,
 * which was given the grid and this window at construction; the handlers here check the mode, pass
 * Entry to free functions and then bring the panels up to date. Those functions reach the window
 * through methods such as VoucherCleared, VoucherLoaded and MoveGridCursor. Choosing a set comes
 * first, as nearly every command is refused until setChosen holds, and ApplyEntryMode turns the
 * set and the mode into enabled controls.
 */
#include "vouchers/ui/MyPzSr.h"

#include <QtCore/QDate>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <memory>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyCheckInput.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyRights.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "core/ui/MyZtSelect.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/MouseControls.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/UpDown.h"
#include "shell/ui/MyCalc.h"
#include "shell/ui/MyDspYE.h"
#include "shell/ui/MyHelp.h"
#include "shell/ui/MySelect2.h"
#include "shell/ui/MySelectKm2.h"
#include "vouchers/VoucherEntryActions.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherLoad.h"
#include "vouchers/VoucherSave.h"
#include "vouchers/ui/LaterWindows.h"
#include "vouchers/ui/MyPzSr2.h"
#include "vouchers/ui/MyPzSr_DelSome.h"
#include "vouchers/ui/MyPzSr_modiZD.h"
#include "vouchers/ui/MyPzSr_setQuick.h"
#include "vouchers/ui/ToolWindowKit.h"

TfrmPzSr* frmPzSr = nullptr;
bool VoucherDemoActive = false;

using kit::q;
using kit::s;

namespace {

const char* const kEditingRefusal = "增加、修改凭证时不能操作该项！凭证保存后再操作。";
const char* const kFieldHint = "回车移动到下一编辑框";
const char* const kPeriodHint = "此处年、月的变化规律，请见 [基础设置－－期末处理] 界面上的说明";
constexpr int kSideTabWidth = 17;

QFrame* frame(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

QLineEdit* headerEdit(QWidget* parent, const char* name, int width) {
    QLineEdit* e = kit::edit(parent, name, 0);
    e->setFixedWidth(width);
    vcl::setLatinOnly(e);
    return e;
}

// A button's caption colour (the kit's text colour is a label's or a field's).
void setButtonTextColour(QPushButton* b, const QColor& colour) {
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, colour);
    b->setPalette(p);
}

// A label the operator clicks (the signer command, the side tab).
TMouseLabel* clickLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new TMouseLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setText(text);
    // Only the click is its own; hovering still reaches the window beneath.
    l->setMouseTracking(false);
    return l;
}

}  // namespace

// ----- Creation ---------------------------------------------------------------------------

TfrmPzSr::TfrmPzSr(QWidget* owner)
    : QDialog(owner),
      StringGrid1(new vcl::TStringGrid(this)),
      Entry(*StringGrid1, *this, this),
      DbName(Entry.set.dbName),
      VoucherQuery(Entry.VoucherQuery),
      EntryModified(Entry.EntryModified),
      EntryMode(Entry.EntryMode),
      Chooser(&dialogChooser_) {
    // The grid is created in the initialiser list, not in buildLayout, because Entry takes a
    // reference to it. DbName, VoucherQuery, EntryModified and EntryMode are other names for parts
    // of Entry, so Entry has to come before them.
    frmPzSr = this;
    setObjectName(QStringLiteral("frmPzSr"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    kit::designFont(this, 13);
    buildLayout();
    // Needs the widgets and object names that buildLayout made. Entering and leaving the header
    // fields is tied up separately by bindHeaderFields.
    vcl::connectHandlers(this);
    bindHeaderFields();
    // The year loads its voucher when the mouse button is released over the arrows, the month at
    // each click.
    connect(UpDownY, &TUpDown::mouseUp, this, &TfrmPzSr::UpDownYMouseUp);
    connect(UpDownM, &TUpDown::clicked, this, [this] { UpDownMClick(); });
    // Without tracking, moves arrive only while a button is held, and the side tab would not
    // follow the pointer.
    StringGrid1->viewport()->setMouseTracking(true);
    StringGrid1->viewport()->installEventFilter(this);
    setMouseTracking(true);
    FormCreate();
}

TfrmPzSr::~TfrmPzSr() {
    // FormClose runs here as well as from reject, for a window destroyed without being closed.
    // What it releases must therefore stand a second call.
    FormClose();
    if (frmPzSr == this) frmPzSr = nullptr;
}

// Creates and places the widgets; FormCreate gives them their opening state. The object names are
// what vcl::connectHandlers goes by, so a name and its handler must change together.
void TfrmPzSr::buildLayout() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);

    // Heading: the title centred over the window, the generated mark at its right.
    auto* top = new QGridLayout;
    lblTitle = kit::label(this, "lblTitle", QString());
    lblTitle->setFont(vcl::designFont(QStringLiteral("楷体_GB2312"), 24, true));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblIsAuto = kit::label(this, "lblIsAuto", QStringLiteral("【本笔由系统自动生成】"));
    kit::setTextColour(lblIsAuto, QColor(0, 128, 0));
    // Title and mark share one grid cell, so the title stays centred over the whole window whether
    // the mark shows or not.
    top->addWidget(lblTitle, 0, 0, Qt::AlignCenter);
    top->addWidget(lblIsAuto, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    root->addLayout(top);

    // Header panel.
    Panel1 = frame(this, "Panel1");
    auto* header = new QGridLayout(Panel1);
    header->setContentsMargins(4, 2, 4, 2);
    auto* line1 = new QHBoxLayout;
    line1->addWidget(kit::label(Panel1, "", QStringLiteral("选择账套：")));
    cmbZT = new QComboBox(Panel1);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setMinimumWidth(190);
    line1->addWidget(cmbZT);
    pnlZT_filter = kit::button(Panel1, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(22, 22);
    line1->addWidget(pnlZT_filter);
    lblJzYM = kit::label(Panel1, "lblJzYM", QString());
    line1->addWidget(lblJzYM);
    line1->addStretch(1);
    pnl_custom = frame(Panel1, "pnl_custom");
    auto* custom = new QHBoxLayout(pnl_custom);
    custom->setContentsMargins(0, 0, 0, 0);
    // Pointers to the members let one loop fill them all: i = 0 creates btn1 under the name
    // "btn1", i = 5 creates btn6. Their captions stay empty here.
    QPushButton** quick[] = {&btn1, &btn2, &btn3, &btn4, &btn5, &btn6};
    for (int i = 0; i < 6; ++i) {
        const std::string name = "btn" + std::to_string(i + 1);
        *quick[i] = kit::button(pnl_custom, name.c_str(), QString());
        custom->addWidget(*quick[i]);
    }
    line1->addWidget(pnl_custom);
    pnl_zfkjzd = frame(Panel1, "pnl_zfkjzd");
    auto* budget = new QHBoxLayout(pnl_zfkjzd);
    budget->setContentsMargins(0, 0, 0, 0);
    budget->addWidget(kit::label(pnl_zfkjzd, "", QStringLiteral("预算号：")));
    lblPzh2 = kit::label(pnl_zfkjzd, "lblPzh2", QString());
    lblPzh2->setMinimumWidth(36);
    budget->addWidget(lblPzh2);
    btnGenPzh2 = kit::button(pnl_zfkjzd, "btnGenPzh2", QStringLiteral("生成"));
    budget->addWidget(btnGenPzh2);
    budget->addWidget(kit::label(pnl_zfkjzd, "", QStringLiteral("平行分录：")));
    btnGenYsFL = kit::button(pnl_zfkjzd, "btnGenYsFL", QStringLiteral("生成"));
    btnSetYsFL = kit::button(pnl_zfkjzd, "btnSetYsFL", QStringLiteral("设置规则"));
    budget->addWidget(btnGenYsFL);
    budget->addWidget(btnSetYsFL);
    line1->addWidget(pnl_zfkjzd);
    header->addLayout(line1, 0, 0);

    auto* line2 = new QHBoxLayout;
    edtY = headerEdit(Panel1, "edtY", 52);
    UpDownY = new TUpDown(Panel1);
    UpDownY->setObjectName(QStringLiteral("UpDownY"));
    edtM = headerEdit(Panel1, "edtM", 32);
    UpDownM = new TUpDown(Panel1);
    UpDownM->setObjectName(QStringLiteral("UpDownM"));
    edtD = headerEdit(Panel1, "edtD", 32);
    edtPzh = headerEdit(Panel1, "edtPzh", 56);
    edtFjs = headerEdit(Panel1, "edtFjs", 40);
    line2->addWidget(edtY);
    line2->addWidget(UpDownY);
    line2->addWidget(kit::label(Panel1, "", QStringLiteral("年")));
    line2->addWidget(edtM);
    line2->addWidget(UpDownM);
    line2->addWidget(kit::label(Panel1, "", QStringLiteral("月")));
    line2->addWidget(edtD);
    line2->addWidget(kit::label(Panel1, "", QStringLiteral("日")));
    line2->addSpacing(16);
    line2->addWidget(kit::label(Panel1, "", QStringLiteral("凭证 号：")));
    line2->addWidget(edtPzh);
    line2->addWidget(kit::label(Panel1, "", QStringLiteral("附件 数：")));
    line2->addWidget(edtFjs);
    line2->addSpacing(16);
    btnFirst = kit::button(Panel1, "btnFirst", QStringLiteral("首笔"));
    btnPre = kit::button(Panel1, "btnPre", QStringLiteral("上笔"));
    btnNext = kit::button(Panel1, "btnNext", QStringLiteral("下笔"));
    btnLast = kit::button(Panel1, "btnLast", QStringLiteral("末笔"));
    for (QPushButton* b : {btnFirst, btnPre, btnNext, btnLast}) line2->addWidget(b);
    line2->addStretch(1);
    header->addLayout(line2, 1, 0);
    root->addWidget(Panel1);

    // The grid and its totals.
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    root->addWidget(StringGrid1, 1);
    // The totals stand on the grid's own column edges (placeTotals), not in a layout of
    // their own: 合计 under the line number and summary, the difference under the two
    // account columns, the sums under the debit and credit columns.
    totalsRow_ = new QWidget(this);
    Panel2 = kit::label(totalsRow_, "Panel2",
                        QStringLiteral("合") + QString(20, QChar(' ')) + QStringLiteral("计"));
    Panel2->setAlignment(Qt::AlignCenter);
    Panel9 = kit::label(totalsRow_, "Panel9", QString());
    kit::setTextColour(Panel9, Qt::red);
    Panel3 = kit::label(totalsRow_, "Panel3", QString());
    Panel4 = kit::label(totalsRow_, "Panel4", QString());
    for (QLabel* l : {Panel3, Panel4}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {Panel2, Panel9, Panel3, Panel4}) l->setFrameShape(QFrame::Panel);
    // The labels in this row stand in no layout, so the row has no height of its own to offer and
    // takes that of one label.
    totalsRow_->setFixedHeight(Panel2->sizeHint().height());
    root->addWidget(totalsRow_);
    // The totals must follow the columns when one is dragged or scrolled, and the row itself when
    // the window moves or resizes it; the event filter below covers the second case.
    connect(StringGrid1, &vcl::TStringGrid::columnEdgesChanged, this, &TfrmPzSr::placeTotals);
    totalsRow_->installEventFilter(this);

    // Signers.
    Panel8 = frame(this, "Panel8");
    auto* signers = new QHBoxLayout(Panel8);
    signers->setContentsMargins(4, 0, 4, 0);
    lblZG = kit::label(Panel8, "lblZG", QString());
    lblJZ = kit::label(Panel8, "lblJZ", QString());
    lblSH = kit::label(Panel8, "lblSH", QString());
    lblZD = kit::label(Panel8, "lblZD", QString());
    lblModiZD = clickLabel(Panel8, "lblModiZD", QString());
    kit::setTextColour(lblModiZD, Qt::blue);
    lblModiZD->setCursor(Qt::PointingHandCursor);
    for (QLabel* l : {lblZG, lblJZ, lblSH, lblZD}) signers->addWidget(l, 1);
    signers->addWidget(lblModiZD);
    root->addWidget(Panel8);

    // The current line.
    Panel5 = frame(this, "Panel5");
    auto* detail = new QGridLayout(Panel5);
    detail->setContentsMargins(4, 2, 4, 2);
    lblCurLn = kit::label(Panel5, "lblCurLn", QStringLiteral("当前行信息："));
    lblKjdm = kit::label(Panel5, "lblKjdm", QString());
    lblKjsx = kit::label(Panel5, "lblKjsx", QString());
    lblJfsl = kit::label(Panel5, "lblJfsl", QString());
    lblJfdj = kit::label(Panel5, "lblJfdj", QString());
    lblDfsl = kit::label(Panel5, "lblDfsl", QString());
    lblDfdj = kit::label(Panel5, "lblDfdj", QString());
    lblRjz0 = kit::label(Panel5, "lblRjz0", QStringLiteral("日记账："));
    lblRjz1 = kit::label(Panel5, "lblRjz1", QString());
    lblRjz2 = kit::label(Panel5, "lblRjz2", QString());
    lblRjz3 = kit::label(Panel5, "lblRjz3", QString());
    lblYE1 = kit::label(Panel5, "lblYE1", QString());
    lblYE2 = kit::label(Panel5, "lblYE2", QString());
    lblYE3 = kit::label(Panel5, "lblYE3", QString());
    detail->addWidget(lblCurLn, 0, 0);
    detail->addWidget(lblKjdm, 0, 1);
    detail->addWidget(lblKjsx, 0, 2, 1, 2);
    detail->addWidget(lblYE1, 0, 4);
    detail->addWidget(lblJfsl, 1, 0);
    detail->addWidget(lblJfdj, 1, 1);
    detail->addWidget(lblDfsl, 1, 2);
    detail->addWidget(lblDfdj, 1, 3);
    detail->addWidget(lblYE2, 1, 4);
    detail->addWidget(lblRjz0, 2, 0);
    detail->addWidget(lblRjz1, 2, 1);
    detail->addWidget(lblRjz2, 2, 2);
    detail->addWidget(lblRjz3, 2, 3);
    detail->addWidget(lblYE3, 2, 4);
    root->addWidget(Panel5);

    // Hints and tools.
    Panel6 = kit::label(this, "Panel6", QString());
    kit::setTextColour(Panel6, Qt::blue);
    Panel6->setMinimumHeight(28);
    // The hint label carries the two buttons itself: the stretch pushes them to its right end and
    // leaves the left for the text.
    auto* tools = new QHBoxLayout(Panel6);
    tools->setContentsMargins(0, 0, 2, 0);
    tools->addStretch(1);
    btnOther = kit::button(Panel6, "btnOther", QStringLiteral("其他快捷&K"));
    btnPrint = kit::button(Panel6, "btnPrint", QStringLiteral("打印凭证&D"));
    tools->addWidget(btnOther);
    tools->addWidget(btnPrint);
    root->addWidget(Panel6);

    Panel7 = frame(this, "Panel7");
    auto* buttons = new QHBoxLayout(Panel7);
    buttons->setContentsMargins(0, 0, 0, 0);
    // One entry ties a member to its object name and caption; the order of the entries is the
    // order of the buttons on the screen.
    struct ButtonSpec {
        QPushButton** button;
        const char* name;
        const char* caption;
    } const specs[] = {
        {&btnAdd1, "btnAdd1", "新增一笔&A"}, {&btnDel1, "btnDel1", "删除本笔&E"},
        {&btnModi, "btnModi", "修改本笔&M"}, {&btnAdd2, "btnAdd2", "新增一行&1"},
        {&btnDel2, "btnDel2", "删当前行&X"}, {&btnSave, "btnSave", "保存&S"},
        {&btnCancel, "btnCancel", "放弃&Q"}, {&btnHelp, "btnHelp", "操作说明"},
        {&btnClose, "btnClose", "退出&Z"},
    };
    for (const ButtonSpec& spec : specs) {
        *spec.button = kit::button(Panel7, spec.name, QString::fromUtf8(spec.caption));
        buttons->addWidget(*spec.button);
    }
    root->addWidget(Panel7);

    // The side tab, parked outside the client area.
    pnl_dspOther = clickLabel(this, "pnl_dspOther", QStringLiteral("<"));
    // The tab is in no layout; parkSideTab sets its position and size by hand.
    pnl_dspOther->setAlignment(Qt::AlignCenter);
    QFont bold = pnl_dspOther->font();
    bold.setBold(true);
    pnl_dspOther->setFont(bold);
}

// The keys of the header fields reach their handlers by name; entering and leaving a field
// are no events of an edit box there.
void TfrmPzSr::bindHeaderFields() {
    // Ties each header field to its pair of methods: enter runs when the field gets the keyboard,
    // exit when it is left and tells whether the text passed.
    struct Field {
        QLineEdit* edit;
        void (TfrmPzSr::*enter)();
        bool (TfrmPzSr::*exit)();
    } const fields[] = {
        {edtY, &TfrmPzSr::edtYEnter, &TfrmPzSr::edtYExit},
        {edtM, &TfrmPzSr::edtMEnter, &TfrmPzSr::edtMExit},
        {edtD, &TfrmPzSr::edtDEnter, &TfrmPzSr::edtDExit},
        {edtPzh, &TfrmPzSr::edtPzhEnter, &TfrmPzSr::edtPzhExit},
        {edtFjs, &TfrmPzSr::edtFjsEnter, &TfrmPzSr::edtFjsExit},
    };
    for (const Field& f : fields) {
        // The member pointer is copied into the lambda because the table is local and gone by the
        // time the field is entered.
        kit::onFocusIn(f.edit, [this, enter = f.enter] { (this->*enter)(); });
        vcl::setExitCheck(f.edit, [this, exit = f.exit] { return (this->*exit)(); });
    }
}

void TfrmPzSr::FormCreate() {
    lblTitle->setText(q(VoucherTitle.empty() ? std::string("记  账  凭  证") : VoucherTitle));
    edtY->setToolTip(QString::fromUtf8(kPeriodHint));
    edtM->setToolTip(QString::fromUtf8(kPeriodHint));
    // The tool buttons keep black text on the blue hint panel.
    for (QPushButton* b : {btnOther, btnPrint}) {
        b->setFont(Panel6->font());
        setButtonTextColour(b, btnClose->palette().color(QPalette::ButtonText));
    }
    lblIsAuto->hide();
    Entry.EntryMode = VoucherEntryMode::Browsing;
    Entry.EntryModified = false;
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel5),
                       static_cast<QWidget*>(pnl_zfkjzd), static_cast<QWidget*>(pnlZT_filter)})
        kit::paint(w, kit::kPanelGrey);
    pnl_custom->setFrameShape(QFrame::NoFrame);
    kit::paint(pnl_custom, kit::kPanelGrey);
    kit::paint(lblPzh2, palette().color(QPalette::Button));
    const QDate today = QDate::currentDate();
    UpDownY->setAssociate(edtY);
    UpDownY->setRange(1972, 3000);
    UpDownY->setPosition(today.year());
    UpDownM->setAssociate(edtM);
    UpDownM->setRange(1, 12);
    UpDownM->setPosition(today.month());
    // Clearing comes after the positions are set, so the year and month fields start empty while
    // the arrows count from today's date.
    for (QLineEdit* e : {edtY, edtM, edtD, edtPzh, edtFjs}) e->clear();
    for (QLabel* l : std::initializer_list<QLabel*>{lblZG, lblJZ, lblSH, lblZD, lblModiZD, lblYE1,
                                                    lblYE2, lblYE3})
        l->clear();
    kit::paint(pnl_dspOther, QColor(192, 192, 192));
    kit::setTextColour(pnl_dspOther, Qt::black);
    pnl_zfkjzd->hide();
    // With an empty set DbName is empty too, so setChosen stays false until a set is opened.
    Entry.set = {};
    Selector = std::make_unique<AccountSetSelector>(this, cmbZT, pnlZT_filter, AccountSetQuery);
    // The handler is in place before the first Fill, so no choice the selector makes can be
    // missed.
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { takeChosenSet(set); };
    Selector->Fill(false);
    IniName = GetIniFileName();
    ChineseIme = ChineseImeIndex;
    // The totals, the line detail and the column hint below are worked out from the grid, which
    // needs its rows and columns first.
    SetupVoucherGrid();
    ApplyEntryMode();
    ShowVoucherTotals();
    ShowLineDetail();
    ShowColumnHint();
    resize(1010, 666);
    FitFormToScreen(this);
    // The totals hold one line in the font the fitting gave them.
    totalsRow_->setFixedHeight(Panel2->sizeHint().height());
    // A screen 800 wide or less gets a maximised window; on one of 1024 it is centred at its
    // fitted size.
    if (ScreenWidth() <= 800)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        CenterFormOnScreen(this);
    // The tab's place depends on the window's width and the grid's geometry, so it is parked after
    // the sizing.
    parkSideTab(false);
}

void TfrmPzSr::SetupVoucherGrid() {
    vcl::TStringGrid* g = StringGrid1;
    // GridFilling marks changes made by the program and stays up for the whole set-up. A return
    // added before the end would leave it raised.
    Entry.GridFilling = true;
    g->setColCount(kVoucherGridCols);
    g->setRowCount(2);
    g->setFixedCols(1);
    g->setFixedRows(1);
    for (int c = 0; c < 6; ++c) {
        g->setCell(c, 0, kVoucherColumnHeaders[c]);
        g->setColWidth(c, kVoucherColumnWidths[c]);
    }
    // The columns from 6 on carry data of the line that the operator does not see; the width of -1
    // takes them out of view.
    for (int c = 6; c < kVoucherGridCols; ++c) g->setColWidth(c, -1);
    g->setDefaultRowHeight(40);
    // Editing is switched on here only as a starting value: ApplyEntryMode sets goEditing and
    // goAlwaysShowEditor again from the mode.
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing |
                  vcl::goRowMoving | vcl::goEditing | vcl::goAlwaysShowEditor);
    RenumberLines(*g);
    FitGridToScreen(g);
    // Taken after the grid is fitted to the screen and before fillGridWidth widens anything, so
    // these are the least widths the summary and account columns may fall back to.
    for (int c = 0; c < 6; ++c) designColWidths_[size_t(c)] = g->colWidth(c);
    fillGridWidth();
    Entry.GridFilling = false;
}

// ----- Showing, settings, closing -----------------------------------------------------------

void TfrmPzSr::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    // Tells CloseWindow that the window is still being shown, so that a close asked for by
    // FormShow waits.
    showing_ = true;
    FormShow();
    showing_ = false;
}

void TfrmPzSr::FormShow() {
    gridFontColour_ = StringGrid1->palette().color(QPalette::Text);
    // The settings are read at each showing, before the quick buttons are laid out and before the
    // selector may choose a set and so start takeChosenSet.
    LoadEntrySettings();
    LayoutQuickButtons();
    // A default set that stands first is not taken: the operator chooses. The
    // demonstration chooses its set itself, however many there are.
    Selector->ChooseOnShow(DefaultSetPosition::NotFirst, !VoucherDemoActive);
}

// The :: picks the free function, which this method's own name would otherwise hide. IniName was
// set in FormCreate.
void TfrmPzSr::LoadEntrySettings() { Entry.settings = ::LoadEntrySettings(IniName); }

void TfrmPzSr::reject() {
    // Yes keeps the window open with the entry untouched, so the operator can save it; no closes
    // and drops the changes. Escape and close() both end up here, because QDialog turns a close
    // into a reject.
    if (Entry.EntryModified && AskYesNo("你可能修改了数据,要保存吗?")) return;
    FormClose();
    QDialog::reject();
}

void TfrmPzSr::btnCloseClick() { close(); }

void TfrmPzSr::FormClose() {
    CloseDbQuery(SelectKm2Query, true);
    // The query behind the picker has just been closed, so its list must be read again before it
    // is next used.
    SelectKm2Reload = true;
    CloseDbQuery(Select2Query, true);
    CloseDbQuery(AccountSetQuery, true);
    CloseDbQuery(Entry.VoucherQuery, true);
    CloseDbQuery(Entry.NumberQuery, true);
    CloseDbQuery(Entry.NumberList, true);
    Entry.lists.Close();
    // Deleting a null pointer does nothing, so windows that were never opened need no test.
    delete frmCalc;
    FreeHelpWindow();
    delete frmSelectKm2;
    delete frmSelect2;
    delete frmDspYE;
    delete frmPzSr2;
    delete frmPzSr_2pzhs_chg;
    delete printSettings_.data();
    // The shortcut commands' kept windows; the copy-or-reverse window lives on.
    delete frmPzSr_setQuick;
    delete frmPzSr_modiZD;
    delete frmPzSr_DelSome;
    // A QPointer becomes null when its window is deleted, so a second call finds nothing left to
    // delete here.
    for (QPointer<QWidget>* kept :
         {&templates_, &voucherImport_, &exchangeDifference_, &depreciation_, &amortisation_})
        delete kept->data();
    delete shortcutMenu_;
    // A plain pointer does not clear itself; left as it was, the second call from the destructor
    // would delete the menu twice.
    shortcutMenu_ = nullptr;
}

void TfrmPzSr::CloseWindow() {
    // While FormShow runs, the close is put off with a zero timer until control is back in the
    // event loop, so the window is not closed in the middle of its own show event. This happens
    // when the set chosen on showing turns out to be missing or taken.
    if (showing_)
        QTimer::singleShot(0, this, [this] { close(); });
    else
        close();
}

void TfrmPzSr::FormClick() {}

// ----- The account set ----------------------------------------------------------------------

int TfrmPzSr::accountSetCount() const {
    // A query that is not there or not open counts as no sets, so callers need no test of their
    // own.
    return AccountSetQuery && AccountSetQuery->Active() ? AccountSetQuery->RecordCount() : 0;
}

// Both halves are needed: a set that could not be read stays named in the selector, yet counts as
// not chosen.
bool TfrmPzSr::setChosen() const { return cmbZT->currentIndex() >= 0 && !DbName.empty(); }

void TfrmPzSr::cmbZTSelect() { Selector->ItemChosen(); }

void TfrmPzSr::takeChosenSet(const std::optional<ChosenAccountSet>& found) {
    // The balances, the mode, the modified mark and the remembered values belong to the set
    // before, so they go first, whether or not a new set opens.
    Balance.Forget();
    Entry.EntryMode = VoucherEntryMode::Browsing;
    Entry.EntryModified = false;
    Entry.remembered = {};
    if (!found) {
        ApplyEntryMode();
        return;
    }
    const ChosenAccountSet& chosen = *found;
    pnl_zfkjzd->setVisible(chosen.zdLX == 1);
    const SetOpening opened = OpenAccountSetForEntry(Entry, chosen);
    // These two results end the window. It closes through CloseWindow because the choice may have
    // been made while the window was being shown.
    if (opened == SetOpening::DatabaseMissing || opened == SetOpening::Taken) {
        ApplyEntryMode();
        CloseWindow();
        return;
    }
    if (opened == SetOpening::Unreadable) {
        // The set stays named in the selector, with nothing of it or of the set before shown;
        // every step on it is refused as with no set chosen.
        lblJzYM->clear();
        pnl_zfkjzd->hide();
        ApplyEntryMode();
        return;
    }
    lblJzYM->setText(q(PeriodCaption(Entry.set)));
    // The picker works from globals of its own; they are set only after the set has opened, since
    // the name and the level count are read from Entry.
    SelectKm2DbName = DbName;
    SelectKm2SetName = Entry.set.name;
    SelectKm2Reload = true;
    SelectKm2MaxLevel = Entry.lists.MaxLevel();
    if (Select2Query && Select2Query->Active()) {
        // The set is already open at this point, so a failure costs only the freshness of the
        // picker's list and entry goes on.
        try {
            Select2Query->Requery();
        } catch (const db::Error& e) {
            // The picker reopens its list when it is shown next.
            LogPassedOver(lcUi(), std::string("the picker's list is not read again: ") + e.what());
        }
    }
    ApplyEntryMode();
    ShowLineDetail();
    // A chosen set gives the year the keyboard; a step through the closed selector leaves it
    // there for the next step, which the year would take on to the month.
    Selector->KeyboardAfterChoice(edtY);
}

void TfrmPzSr::pnlZT_filterClick() {
    if (!browsing()) return;  // a set change would drop the voucher being entered
    if (!Selector->Search(true)) ApplyEntryMode();
    cmbZT->setFocus();
}

// ----- Modes and panels ---------------------------------------------------------------------

void TfrmPzSr::ApplyEntryMode() {
    // Two facts decide every control: whether a set is open and whether a voucher is being
    // entered. Browsing allows moving, adding and modifying; entering allows the day, the
    // attachments, the grid, the line buttons, save and cancel. A change of either fact has to be
    // followed by a call of this method, or the buttons show the old state.
    const bool open = setChosen();
    const bool editing = !browsing();
    // Locked only while a voucher of an open set is being entered. With no set open the selector
    // stays usable whatever the mode, so there is a way to choose one.
    cmbZT->setEnabled(!open || !editing);
    pnlZT_filter->setEnabled(!open || !editing);
    // Year, month and number stay usable while browsing because they choose the voucher to show;
    // day and attachments only describe it.
    for (QWidget* w : {edtY, edtM, edtPzh}) w->setEnabled(open);
    for (QWidget* w : {edtD, edtFjs}) w->setEnabled(open && editing);
    StringGrid1->setOption(vcl::goEditing, open && editing);
    StringGrid1->setOption(vcl::goAlwaysShowEditor, open && editing);
    for (QWidget* w : {btnFirst, btnPre, btnNext, btnLast, btnAdd1, btnModi})
        w->setEnabled(open && !editing);
    btnDel1->setEnabled(open);
    for (QWidget* w : {btnAdd2, btnDel2, btnSave, btnCancel}) w->setEnabled(open && editing);
}

void TfrmPzSr::ClearVoucherGrid() { ::ClearVoucherGrid(Entry); }

void TfrmPzSr::VoucherCleared() {
    lblIsAuto->hide();
    // Painted at once, without waiting for the event loop, so the mark of the old voucher does not
    // linger while the next is read.
    lblIsAuto->repaint();
    for (QLabel* l : {Panel3, Panel4, Panel6}) l->clear();
    for (QLabel* l : std::initializer_list<QLabel*>{lblZG, lblJZ, lblSH, lblZD, lblModiZD, lblYE1,
                                                    lblYE2, lblYE3})
        l->clear();
    // Hidden rather than cleared: lblCurLn and lblRjz0 hold fixed captions, and ShowLineDetail
    // shows the labels again when a line has something to tell.
    for (QLabel* l : {lblCurLn, lblKjdm, lblKjsx, lblJfsl, lblJfdj, lblDfsl, lblDfdj, lblRjz0,
                      lblRjz1, lblRjz2, lblRjz3})
        l->hide();
}

void TfrmPzSr::VoucherLoaded(const StoredVoucherHead& head) {
    // With no voucher found the labels stay as they are.
    if (!head.found) return;
    // The budget number has a place only for sets with zdLX 1, the same condition that shows its
    // panel in takeChosenSet.
    if (Entry.set.zdLX == 1) lblPzh2->setText(q(head.pzh2));
    lblZG->setText(q("主管：" + head.zgRen));
    lblJZ->setText(q("记账：" + head.jzRen));
    lblSH->setText(q("审核：" + head.shRen));
    lblZD->setText(q("制单：" + head.zdRen));
    lblModiZD->setText(QStringLiteral("『←修改本行』"));
    lblIsAuto->setVisible(head.isAuto);
}

void TfrmPzSr::TotalsShown(const VoucherTotals& totals) {
    Panel3->setText(q(totals.debit));
    Panel4->setText(q(totals.credit));
    Panel9->setText(q(totals.difference));
}

void TfrmPzSr::ShowVoucherTotals() { ::ShowVoucherTotals(Entry); }

void TfrmPzSr::ShowLineDetail() {
    const int row = StringGrid1->row();
    // The heading row and rows past the last line describe nothing, and the labels are left as
    // they are.
    if (row < 1 || row > Entry.LineCount()) return;
    const LineDetail d = DescribeLine(Entry, row);
    // Everything is hidden first and then only the groups that apply come back. The four quantity
    // labels appear together or not at all, and so do the four journal labels.
    for (QLabel* l : {lblCurLn, lblKjdm, lblKjsx, lblJfsl, lblJfdj, lblDfsl, lblDfdj, lblRjz0,
                      lblRjz1, lblRjz2, lblRjz3})
        l->hide();
    if (!d.shown) return;
    lblKjdm->setText(q(d.kjdm));
    lblKjsx->setText(q(d.kjsx));
    QLabel* quantity[4] = {lblJfsl, lblJfdj, lblDfsl, lblDfdj};
    for (int i = 0; i < 4; ++i) {
        quantity[i]->setText(q(d.quantity[i]));
        quantity[i]->setVisible(d.quantityShown);
    }
    lblRjz1->setText(q(d.journal[0]));
    lblRjz2->setText(q(d.journal[1]));
    lblRjz3->setText(q(d.journal[2]));
    for (QLabel* l : {lblRjz0, lblRjz1, lblRjz2, lblRjz3}) l->setVisible(d.journalShown);
    for (QLabel* l : {lblCurLn, lblKjdm, lblKjsx}) l->show();
}

void TfrmPzSr::ShowColumnHint() {
    // The hint depends on whether the grid can be edited, so ApplyEntryMode has to come before
    // this when the mode has changed.
    Panel6->setText(q(ColumnHint(Entry, StringGrid1->col(), StringGrid1->row(),
                                 StringGrid1->hasOption(vcl::goEditing))));
}

void TfrmPzSr::MoveGridCursor(int col, int row) {
    // A negative column means the present one, but at least 1, as column 0 is the fixed line
    // number. MoveGridCursor(-1, 3) goes to column 4 of row 3 from column 4, and to column 1 from
    // column 0.
    cursorToCell(col >= 0 ? col : std::max(StringGrid1->col(), 1), row);
}

// The cursor put on a cell after a step that may have changed the lines (a refusal that names a
// line, a line added or removed, lines fetched): the grid tells the window of another cell with
// its click; on the cell it stands on already, the window looks at the cell again itself.
void TfrmPzSr::cursorToCell(int col, int row) {
    if (col == StringGrid1->col() && row == StringGrid1->row())
        StringGrid1Click();
    else
        StringGrid1->setCurrent(col, row);
}

void TfrmPzSr::FocusGrid() { StringGrid1->setFocus(); }

void TfrmPzSr::FocusHeader(HeaderField field) { headerField(field)->setFocus(); }

void TfrmPzSr::ShowHint(const std::string& text) { Panel6->setText(q(text)); }

bool TfrmPzSr::TakePickerListsChanged() {
    // Reading clears both flags, so a change is reported once; a caller that drops the answer
    // loses it.
    const bool changed = SelectKm2ChartChanged || Select2AuxChanged;
    SelectKm2ChartChanged = false;
    Select2AuxChanged = false;
    return changed;
}

bool TfrmPzSr::DemoActive() const { return VoucherDemoActive; }

void TfrmPzSr::StartNewVoucher() { btnAdd1Click(); }

// ----- Header fields ------------------------------------------------------------------------

QLineEdit* TfrmPzSr::headerField(HeaderField field) const {
    switch (field) {
        case HeaderField::Year:
            return edtY;
        case HeaderField::Month:
            return edtM;
        case HeaderField::Day:
            return edtD;
        case HeaderField::Number:
            return edtPzh;
        // Any value not named above gives the attachment field, so the callers get a field and
        // never null.
        default:
            return edtFjs;
    }
}

std::string TfrmPzSr::Text(HeaderField field) const { return s(headerField(field)->text()); }

void TfrmPzSr::SetText(HeaderField field, const std::string& text) {
    headerField(field)->setText(q(text));
}

// With force true the lines are read again although the key is the same; openBudgetWindow needs
// this after another window has written the voucher.
void TfrmPzSr::OpenVoucherLines(const std::string& year, const std::string& month,
                                const std::string& number, bool force) {
    ::OpenVoucherLines(Entry, year, month, number, force);
}

void TfrmPzSr::LoadVoucherToGrid() {
    ::LoadVoucherToGrid(Entry);
    ApplyEntryMode();
}

// Entering a header field goes back to the first keyboard layout, since these fields take digits
// and not Chinese text. The other four enter methods share this one.
void TfrmPzSr::edtYEnter() {
    ActivateFirstLayout();
    Panel6->setText(QString::fromUtf8(kFieldHint));
}
void TfrmPzSr::edtMEnter() { edtYEnter(); }
void TfrmPzSr::edtDEnter() { edtYEnter(); }
void TfrmPzSr::edtPzhEnter() { edtYEnter(); }
void TfrmPzSr::edtFjsEnter() { edtYEnter(); }

void TfrmPzSr::edtYKeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }

namespace {
void digitsOnly(QLineEdit* edit, char32_t& key) {
    // The filter gets the text and the selection along with the key, so it can judge the key by
    // where it would land. The key is passed by reference, which lets the filter alter it.
    const vcl::EditState st = vcl::editStateOf(edit);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}
}  // namespace

void TfrmPzSr::edtMKeyPress(char32_t& key) { digitsOnly(edtM, key); }
void TfrmPzSr::edtDKeyPress(char32_t& key) { digitsOnly(edtD, key); }
void TfrmPzSr::edtPzhKeyPress(char32_t& key) { digitsOnly(edtPzh, key); }
void TfrmPzSr::edtFjsKeyPress(char32_t& key) { digitsOnly(edtFjs, key); }

void TfrmPzSr::headerKeyUp(int key, QWidget* next, QWidget* previous) {
    // Return and Down go on, Up goes back, and other keys leave this null so nothing moves. Going
    // to the grid also puts the cursor on the summary of the first line. A disabled target is
    // ignored and the keyboard stays where it is.
    QWidget* to = nullptr;
    if (key == vcl::VK_RETURN || key == vcl::VK_DOWN)
        to = next;
    else if (key == vcl::VK_UP)
        to = previous;
    if (to == StringGrid1) {
        StringGrid1->setFocus();
        StringGrid1->setCurrent(vcol::Summary, 1);
    } else if (to && to->isEnabled()) {
        to->setFocus();
    }
}

// Day and attachments are disabled while browsing, so the keys skip them: year, month, number,
// grid. While a voucher is entered the way is year, month, day, number, attachments, grid.
void TfrmPzSr::edtYKeyUp(int& key, vcl::ShiftState) { headerKeyUp(key, edtM, cmbZT); }
void TfrmPzSr::edtMKeyUp(int& key, vcl::ShiftState) {
    headerKeyUp(key, edtD->isEnabled() ? static_cast<QWidget*>(edtD) : edtPzh, edtY);
}
void TfrmPzSr::edtDKeyUp(int& key, vcl::ShiftState) { headerKeyUp(key, edtPzh, edtM); }
void TfrmPzSr::edtPzhKeyUp(int& key, vcl::ShiftState) {
    headerKeyUp(key, edtFjs->isEnabled() ? static_cast<QWidget*>(edtFjs) : StringGrid1,
                edtD->isEnabled() ? static_cast<QWidget*>(edtD) : edtM);
}
void TfrmPzSr::edtFjsKeyUp(int& key, vcl::ShiftState) { headerKeyUp(key, StringGrid1, edtPzh); }

bool TfrmPzSr::leaveHeaderField(bool passed, bool loads) {
    // Loading happens only while browsing. During entry the header describes the voucher being
    // written, and loading another would replace its lines. The result of the check is handed back
    // unchanged, whether or not anything was loaded.
    if (passed && loads && browsing() && setChosen()) {
        LoadHeaderVoucher(Entry);
        ApplyEntryMode();
        ShowLineDetail();
    }
    return passed;
}

bool TfrmPzSr::edtYExit() { return leaveHeaderField(CheckHeaderYear(s(edtY->text())), true); }
bool TfrmPzSr::edtMExit() {
    return leaveHeaderField(CheckFloatText("月", s(edtM->text()), 1, 12), true);
}
// Day and attachments pass false because they do not choose a voucher; its key is year, month and
// number. The day is checked here against 1 to 31 whatever the month.
bool TfrmPzSr::edtDExit() {
    return leaveHeaderField(CheckFloatText("日", s(edtD->text()), 1, 31), false);
}
bool TfrmPzSr::edtPzhExit() { return leaveHeaderField(CheckHeaderNumber(s(edtPzh->text())), true); }
bool TfrmPzSr::edtFjsExit() {
    return leaveHeaderField(CheckFloatText("附件数", s(edtFjs->text()), 0, -1), false);
}

void TfrmPzSr::UpDownYMouseUp() {
    // The arrows change the year without the field being left, so its exit check does not run and
    // the load is asked for here.
    if (browsing() && setChosen()) LoadHeaderVoucher(Entry);
}

void TfrmPzSr::UpDownMClick() {
    if (browsing() && setChosen()) LoadHeaderVoucher(Entry);
}

// ----- Navigation ---------------------------------------------------------------------------

void TfrmPzSr::navigate(int step, QPushButton* pressed) {
    if (!browsing() || !setChosen()) return;
    // When there is nowhere to step to, the panels and the keyboard are left alone.
    if (NavigateVouchers(Entry, static_cast<Navigation>(step))) {
        ApplyEntryMode();
        ShowLineDetail();
        StringGrid1->setFocus();
        // The keyboard ends on the button just pressed, so the same key steps on to the next
        // voucher.
        pressed->setFocus();
    }
}

void TfrmPzSr::btnFirstClick() { navigate(int(Navigation::First), btnFirst); }
void TfrmPzSr::btnPreClick() { navigate(int(Navigation::Previous), btnPre); }
void TfrmPzSr::btnNextClick() { navigate(int(Navigation::Next), btnNext); }
void TfrmPzSr::btnLastClick() { navigate(int(Navigation::Last), btnLast); }

// ----- Entry --------------------------------------------------------------------------------

void TfrmPzSr::btnAdd1Click() {
    // The button is disabled in these cases, but StartNewVoucher comes here without it, so the
    // test has to stand here too.
    if (!setChosen() || !browsing()) return;
    StartAddingVoucher(Entry);
}

void TfrmPzSr::btnModiClick() {
    if (!setChosen() || !browsing()) return;
    StartModifyingVoucher(Entry);
}

void TfrmPzSr::btnDel1Click() {
    // The mode is not tested, in line with btnDel1 being enabled both while browsing and during
    // entry.
    if (!setChosen()) return;
    DeleteShownVoucher(Entry);
    // Balances worked out before may include the voucher that was deleted.
    Balance.Forget();
    ShowLineDetail();
}

void TfrmPzSr::btnAdd2Click() {
    if (!setChosen() || browsing()) return;
    // The cursor goes to the new line or the first incomplete one, which the panels tell of.
    AppendVoucherLine(Entry, StringGrid1->row());
}

void TfrmPzSr::btnDel2Click() {
    if (!setChosen() || browsing()) return;
    // The scroll position and column are noted before the line goes, so the view can be put back
    // afterwards.
    const int top = StringGrid1->topRow();
    const int col = std::max(StringGrid1->col(), 1);
    const int row = RemoveVoucherLine(Entry, StringGrid1->row());
    StringGrid1->setCurrent(col, row);
    // With fewer rows left, the old top row may no longer exist; the grid then keeps the position
    // it chose itself.
    if (top < StringGrid1->rowCount()) StringGrid1->setTopRow(top);
    StringGrid1->setFocus();
    // Another line is under the cursor now, which the panels tell of also where the cursor
    // has no column further right to go to.
    cursorToCell(std::min(col + 1, int(vcol::Credit)), row);
    ShowVoucherTotals();
}

void TfrmPzSr::btnSaveClick() {
    if (!setChosen() || browsing()) return;
    // The result is not looked at: balances are forgotten and the line is described afresh whether
    // or not the voucher was saved.
    SaveVoucher(Entry, *Chooser);
    // Earlier vouchers of the month may have changed, or their numbers.
    Balance.Forget();
    ShowLineDetail();
}

void TfrmPzSr::btnCancelClick() {
    if (!setChosen() || browsing()) return;
    CancelEntry(Entry);
    ShowLineDetail();
}

// ----- The calculator's target --------------------------------------------------------------

int TfrmPzSr::CurrentCol() const { return StringGrid1->col(); }
int TfrmPzSr::CurrentRow() const { return StringGrid1->row(); }
void TfrmPzSr::SetCell(int col, int row, const std::string& text) {
    StringGrid1->setCell(col, row, text);
}
void TfrmPzSr::SetEditText(int col, int row, const std::string& text) {
    StringGrid1->setEditText(col, row, q(text));
}
// Writing to a cell and marking the voucher as changed are separate calls; the mark is what makes
// reject ask before closing.
void TfrmPzSr::SetModified() { Entry.EntryModified = true; }

// ----- The grid's mouse and the side tab ----------------------------------------------------

void TfrmPzSr::StringGrid1DblClick() {
    const int row = StringGrid1->row(), col = StringGrid1->col();
    // Only a line cell from summary to credit reacts, and only during entry. The double click then
    // stands for F5, so both ways go through the same key handling.
    if (browsing() || row < 1 || col < vcol::Summary || col > vcol::Credit) return;
    vcl::sendVirtualKey(StringGrid1, vcl::VK_F5);
}

void TfrmPzSr::StringGrid1MouseMove() { parkSideTab(false); }

void TfrmPzSr::parkSideTab(bool shown) {
    const QRect grid = StringGrid1->geometry();
    // Parking means moving, not hiding. In a window 1010 wide the tab stands at x 993 when shown
    // and at 1010, just past the edge, when parked. It is raised because it overlaps the grid.
    const int left = shown ? width() - kSideTabWidth : width();
    pnl_dspOther->setGeometry(left, grid.top(), kSideTabWidth, grid.height());
    pnl_dspOther->raise();
}

// The last few pixels at the right bring the tab out: at a width of 1010 that is from x 1001 on.
// Moving anywhere further left parks it again.
void TfrmPzSr::FormMouseMove(int x, int) { parkSideTab(x > width() - 10); }

void TfrmPzSr::FormResize() { parkSideTab(false); }

void TfrmPzSr::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrmPzSr::mouseMoveEvent(QMouseEvent* event) {
    FormMouseMove(int(event->position().x()), int(event->position().y()));
    QDialog::mouseMoveEvent(event);
}

void TfrmPzSr::mousePressEvent(QMouseEvent* event) {
    FormClick();
    QDialog::mousePressEvent(event);
}

bool TfrmPzSr::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseMove)
        StringGrid1MouseMove();
    if (watched == StringGrid1->viewport() && event->type() == QEvent::Resize) fillGridWidth();
    if (watched == totalsRow_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeTotals();
    // Nothing is consumed here, so the grid and the totals row still handle their own events.
    return QDialog::eventFilter(watched, event);
}

// The grid fills its width: what the window gains or loses goes to the summary and account
// columns, which never become narrower than designed (the grid scrolls instead). Columns
// the operator dragged keep their widths until the window is resized.
void TfrmPzSr::fillGridWidth() {
    toolkit::FillVoucherGridWidth(StringGrid1, designColWidths_[vcol::Summary],
                                  designColWidths_[vcol::AccountName]);
}

// The viewport x of each column's left edge and its shown width; a column scrolled out of
// view to the left has no width, so the totals beside it close up as the grid's cells do.
void TfrmPzSr::placeTotals() {
    vcl::TStringGrid* g = StringGrid1;
    // Column changes are already connected while SetupVoucherGrid is still giving the grid its
    // columns, so a call may come before all six exist.
    if (!totalsRow_ || g->colCount() < 6) return;
    std::array<int, 6> left{}, shown{};
    int x = 0;
    for (int c = 0; c < 6; ++c) {
        left[size_t(c)] = x;
        // Fixed columns always count; the others only from the first scrolled column on. With
        // widths 28 and 140, lines of 1 pixel and leftCol 2, column 0 takes 29, column 1 takes 0,
        // and column 2 starts at 29.
        const bool inView = g->isColVisible(c) && (c < g->fixedCols() || c >= g->leftCol());
        shown[size_t(c)] = inView ? g->colWidth(c) + g->gridLineWidth() : 0;
        x += shown[size_t(c)];
    }
    // Column positions count from the grid's viewport, label positions from the totals row. With
    // the viewport at x 5 in the window and the row at 4, the labels shift by 1.
    const int origin = g->viewport()->mapTo(this, QPoint(0, 0)).x() - totalsRow_->x();
    const int limit = g->viewport()->width();
    // Places a label from the left edge of its first column to the right edge of its last, cut off
    // at the viewport. With a limit of 600, a column from 620 to 740 gives 600 to 600, a width of
    // 0.
    auto span = [&](QLabel* label, int first, int last) {
        const int from = std::min(left[size_t(first)], limit);
        const int to = std::min(left[size_t(last)] + shown[size_t(last)], limit);
        label->setGeometry(origin + from, 0, std::max(0, to - from), totalsRow_->height());
    };
    span(Panel2, vcol::LineNo, vcol::Summary);
    span(Panel9, vcol::AccountName, vcol::AuxName);
    span(Panel3, vcol::Debit, vcol::Debit);
    span(Panel4, vcol::Credit, vcol::Credit);
}

void TfrmPzSr::pnl_dspOtherClick() { btnOtherClick(); }

// ----- Help, quick buttons, later windows ---------------------------------------------------

void TfrmPzSr::btnHelpClick() { ShowHelpTopic(5, true); }

// The caption is the key by which the command is found, so the text on a quick button must be the
// name of a shortcut.
void TfrmPzSr::btn1Click() { RunShortcutByName(btn1->text()); }
void TfrmPzSr::btn2Click() { RunShortcutByName(btn2->text()); }
void TfrmPzSr::btn3Click() { RunShortcutByName(btn3->text()); }
void TfrmPzSr::btn4Click() { RunShortcutByName(btn4->text()); }
void TfrmPzSr::btn5Click() { RunShortcutByName(btn5->text()); }
void TfrmPzSr::btn6Click() { RunShortcutByName(btn6->text()); }

bool TfrmPzSr::budgetButtonAllowed(int rightItem) {
    // The right comes first: an operator without it hears that, whatever the window does.
    if (rightItem != 0 && !HasRight(50, rightItem)) return false;
    if (!setChosen()) return false;
    if (!browsing()) {
        ShowMsg(kEditingRefusal);
        return false;
    }
    return true;
}

void TfrmPzSr::openBudgetWindow(const QString& className, const QString& caption, int rightItem,
                                bool reloadGrid) {
    if (!budgetButtonAllowed(rightItem)) return;
    // The window belongs to this method and goes at its end, so what it has to report is asked of
    // it before then.
    std::unique_ptr<QWidget> w(CreateLaterWindow(className, caption));
    auto* tool = dynamic_cast<VoucherToolWindow*>(w.get());
    if (tool) {
        tool->SetVoucherKey(DbName, s(edtY->text()), s(edtM->text()), s(edtPzh->text()));
        // The lines read of the voucher the header names, for a tool that writes it.
        const auto y = WholeNumber(s(edtY->text())), m = WholeNumber(s(edtM->text())),
                   n = WholeNumber(s(edtPzh->text()));
        // The lines go along only if they are those of the header's voucher. With number 12 loaded
        // and 13 typed in the field, or a field that holds no whole number, the tool gets just the
        // key.
        if (y && m && n && Entry.loaded.known &&
            Entry.loaded.key == VoucherKey{int(*y), int(*m), int(*n)})
            tool->SetShownVoucher(Entry.loaded);
    }
    ShowWindowModal(w.get());
    // A window that is not a voucher tool, or one that changed nothing, leaves the grid and the
    // balances as they are.
    if (!tool || !tool->VoucherChanged()) return;
    Balance.Forget();
    // The key has not changed but the stored lines have, so the read is forced.
    OpenVoucherLines(s(edtY->text()), s(edtM->text()), s(edtPzh->text()), true);
    // New entries need the whole grid loaded again; a new budget number only changes one label,
    // taken from the first line read.
    if (reloadGrid)
        LoadVoucherToGrid();
    else
        lblPzh2->setText(q(FirstLineText(Entry, "pzh2")));
}

void TfrmPzSr::btnGenPzh2Click() {
    openBudgetWindow(QStringLiteral("TfrmZfkjzd_genPzh2"), QStringLiteral("生成预算号"), 0, false);
}

void TfrmPzSr::btnGenYsFLClick() {
    openBudgetWindow(QStringLiteral("TfrmZfkjzd_genYSFL"), QStringLiteral("生成平行分录"), 62,
                     true);
}

void TfrmPzSr::btnSetYsFLClick() {
    if (!budgetButtonAllowed(63)) return;
    std::unique_ptr<QWidget> w(
        CreateLaterWindow(QStringLiteral("TfrmZfkjzd_setYSFL"), QStringLiteral("平行分录规则")));
    // Only the database name is passed, with no voucher key, so this works without a voucher on
    // the screen.
    if (auto* tool = dynamic_cast<VoucherToolWindow*>(w.get()))
        tool->SetVoucherKey(DbName, std::string(), std::string(), std::string());
    ShowWindowModal(w.get());
    // Set without asking whether anything changed, so the picker reads its list again the next
    // time.
    SelectKm2Reload = true;
}

void TfrmPzSr::btnPrintClick() {
    if (!setChosen()) {
        ShowMsg("请先选择一个账套！");
        return;
    }
    // Owned by this window, so it never outlives it, however this window goes.
    if (!printSettings_)
        printSettings_ =
            CreateLaterWindow(QStringLiteral("TfrmPrintSet2"), QStringLiteral("打印凭证"), this);
    auto* print = dynamic_cast<VoucherPrintWindow*>(printSettings_.data());
    // The request is made anew at each press, because the window is kept and would otherwise still
    // hold the voucher printed before.
    if (print) {
        VoucherPrintRequest r;
        r.zdLX = Entry.set.zdLX;
        r.dbName = DbName;
        r.unitName = Entry.set.unitName;
        r.setName = s(cmbZT->currentText());
        // The voucher on the screen, also when a field holds a key typed and not yet left.
        const HeaderTexts shown = ShownVoucherKey(Entry);
        r.year = shown.year;
        r.month = shown.month;
        // First and last number are the same, so the request covers just the voucher shown.
        r.firstNumber = r.lastNumber = shown.number;
        print->SetPrintRequest(r);
    }
    ShowWindowModal(printSettings_);
    // The pointer is tested again because the window may have been deleted while it was open.
    // Printing starts only after it has closed, and the print data is released after that.
    if (print && printSettings_ && print->PrintAction() == 2) {
        print->PrintVouchers(2);
        print->CloseVoucherPrintData();
    }
}
