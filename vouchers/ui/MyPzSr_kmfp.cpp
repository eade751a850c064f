/*
 * Lets the operator tick source accounts in the upper grid and targets in the lower one, works out
 * each target's share and passes both grids to the voucher being entered. One query, Figures,
 * feeds the two grids: FormShow opens it at the first showing, fill reads it again whenever
 * another kind of figure is picked, and closing or destroying the window closes it. The grids hold
 * the working state, since ticks, typed bases and results are all cells, so the checking,
 * allocating and writing helpers need little besides them. Shares are worked out by btnCalcClick
 * and handed over by btnToPZClick, each after its own check.
 */
#include "vouchers/ui/MyPzSr_kmfp.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyStrGrdUtils.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TabOrder.h"
#include "shell/ui/MyHelp.h"
#include "vouchers/VoucherAlloc.h"
#include "vouchers/VoucherFetch.h"
#include "vouchers/ui/ToolWindowKit.h"

// In this window FormShow is the only reader, and it runs once, so a request made after the first
// showing does not reach the grids or the heading.
std::string KmfpDbName;
std::string KmfpYear;
std::string KmfpMonth;
std::string KmfpSetName;
TfrmPzSr_kmfp* frmPzSr_kmfp = nullptr;

using kit::q;
using kit::s;

namespace {

// Used for the layout and again by the ticked-rows filter, so both must work with the same height.
const int kRowHeight = 30;
// A title's position is its column number, counted from 0, and both grids share the list. The
// widths in grid() follow the same count: 数量 is column 5 and starts hidden at -1, 金额 is column 6
// and starts at 100. Inserting a title shifts the ones after it, so the widths and the fcol
// numbers would have to follow.
const std::vector<const char*> kTitles = {"行号",
                                          "会计代码",
                                          "会计科目",
                                          "辅助科目",
                                          "方向",
                                          "数量",
                                          "金额",
                                          "录入",
                                          "分配后数量",
                                          "分配后金额",
                                          "选中标记",
                                          "",
                                          "fzdm1",
                                          "fzkmsx",
                                          "kjsx",
                                          "kjlb",
                                          "kjfx",
                                          "分配后数量（过渡）",
                                          "分配后金额（过渡）"};

// An entry's position is the kind number that fill passes on, so the entries must keep the order
// of kFetchKindNames.
QComboBox* kindBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const char* k : kFetchKindNames) box->addItem(QString::fromUtf8(k));
    box->setCurrentIndex(kMonthEndBalanceKind);
    return box;
}

vcl::TStringGrid* grid(QWidget* parent, const char* name) {
    auto* g = new vcl::TStringGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    toolkit::LayoutGrid(g, kTitles, {35, 75, 190, 160, 30, -1, 100}, kRowHeight);
    // The cells are painted by drawFigureCell, through the DrawCell handler of each grid.
    g->setDefaultDrawing(false);
    return g;
}

// What the two grids share: the code column is never entered, a click on a title sorts by
// that column, and the figures are drawn by the tool windows' rules.
void selectFigureCell(int col, bool& canSelect) { canSelect = col != fcol::Code; }

void sortByTitle(vcl::TStringGrid* g, int col, int row) {
    // A click on a fixed cell below the title row is no request to sort.
    if (row != 0 || col < 0) return;
    SortGridRows(*g, col);
    g->invalidateGrid();
}

// The result columns are listed beside the figures they correspond to, so an allocated amount or
// quantity is drawn by the same rules as its original.
void drawFigureCell(const vcl::TStringGrid* g, QPainter& canvas, int col, int row,
                    const QRect& rect) {
    toolkit::DrawFigureCell(*g, canvas, col, row, rect, {fcol::Amount, fcol::AmountResult},
                            {fcol::Quantity, fcol::QtyResult}, -1);
}

}  // namespace

TfrmPzSr_kmfp::TfrmPzSr_kmfp(QWidget* owner) : QDialog(owner) {
    frmPzSr_kmfp = this;
    setObjectName(QStringLiteral("frmPzSr_kmfp"));
    setWindowTitle(QStringLiteral("科目分配"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    Panel1 = kit::label(this, "Panel1", {});
    Panel1->setStyleSheet(QStringLiteral("color: olive"));
    Panel1->setWordWrap(true);
    root->addWidget(Panel1);

    auto* upper = new QHBoxLayout;
    upper->addWidget(kit::label(this, "lblFrm", QStringLiteral("● 待分配科目")));
    upper->addWidget(kit::label(this, "lblFrmHint", QStringLiteral("双击选中或取消→")));
    cmbJE_frm = kindBox(this, "cmbJE_frm");
    upper->addWidget(cmbJE_frm);
    rdoGrpFX_frm = new TRadioGroup(QStringLiteral("[ 转出方向 ]"), this);
    rdoGrpFX_frm->setObjectName(QStringLiteral("rdoGrpFX_frm"));
    rdoGrpFX_frm->setItems({QStringLiteral("借方"), QStringLiteral("贷方")}, 2);
    // Item 1 is 贷方, so the source goes out on the credit side unless changed. btnToPZClick tests
    // for item 0, which makes the order of these two items significant.
    rdoGrpFX_frm->setItemIndex(1);
    upper->addWidget(rdoGrpFX_frm);
    upper->addStretch();
    btnHelp = kit::button(this, "btnHelp", QStringLiteral("操作说明"));
    btnCalc = kit::button(this, "btnCalc", QStringLiteral("分配"));
    btnToPZ = kit::button(this, "btnToPZ", QStringLiteral("填入凭证&Y"));
    btnClose = kit::button(this, "btnClose", QStringLiteral("退出&Z"));
    for (QPushButton* b : {btnHelp, btnCalc, btnToPZ, btnClose}) upper->addWidget(b);
    root->addLayout(upper);
    auto* options = new QHBoxLayout;
    chkDspOnlySel = new QCheckBox(QStringLiteral("仅显示已选中的科目"), this);
    chkDspOnlySel->setObjectName(QStringLiteral("chkDspOnlySel"));
    chkDspSL = new QCheckBox(QStringLiteral("显示数量列"), this);
    chkDspSL->setObjectName(QStringLiteral("chkDspSL"));
    options->addWidget(chkDspOnlySel);
    options->addWidget(chkDspSL);
    options->addStretch();
    root->addLayout(options);
    StringGrid1 = grid(this, "StringGrid1");
    root->addWidget(StringGrid1, 1);

    auto* lower = new QHBoxLayout;
    lower->addWidget(kit::label(this, "lblTo", QStringLiteral("● 目标科目（即分配到哪些科目）")));
    lower->addWidget(kit::label(this, "lblToHint", QStringLiteral("双击选中或取消→")));
    rdoGrpMode = new TRadioGroup(QStringLiteral("[ 分配方法 ]"), this);
    rdoGrpMode->setObjectName(QStringLiteral("rdoGrpMode"));
    // The item index is cast straight to AllocMethod, and showColumns tests it for 0 and 2, so the
    // order of these texts must not change on its own.
    rdoGrpMode->setItems(
        {QStringLiteral("按目标科目的数额大小分摊"), QStringLiteral("每个目标科目分摊同样的数额"),
         QStringLiteral("手工录入分摊依据（如：工作量）")},
        1);
    rdoGrpMode->setItemIndex(0);
    lower->addWidget(rdoGrpMode);
    cmbJE_to = kindBox(this, "cmbJE_to");
    lower->addWidget(cmbJE_to);
    lblMemo_to =
        kit::label(this, "lblMemo_to", QStringLiteral("请在右侧下方表格的 [录入] 列录入分配依据→"));
    lblMemo_to->hide();
    lower->addWidget(lblMemo_to);
    lower->addStretch();
    root->addLayout(lower);
    StringGrid2 = grid(this, "StringGrid2");
    // Editing is switched on for the lower grid alone, where the basis is typed; the key handlers
    // below narrow it to one column.
    StringGrid2->setOption(vcl::goEditing, true);
    root->addWidget(StringGrid2, 1);

    // The window opens with its cursor in the source grid: the grid leads, so that Tab from there
    // reaches the source's kind and direction above it before 分配. The buttons stand in the top
    // row, above the two grids they work on: Tab reaches them from the last grid as the row reads,
    // 分配 first as the job, and 操作说明 after it rather than among the fields.
    vcl::tabFirst(StringGrid1);
    vcl::tabSequence({StringGrid2, btnHelp, btnCalc, btnToPZ, btnClose});
    vcl::tabJob(btnCalc);
    vcl::connectHandlers(this);
    // Brings the columns in line with the initial choices, as no click has happened yet: with
    // method 0 and quantities off, the kind box shows and the basis and quantity columns are
    // hidden.
    showColumns();
    resize(1000, 700);
    FitFormToScreen(this);
}

TfrmPzSr_kmfp::~TfrmPzSr_kmfp() {
    // Covers a window that is destroyed without a close event; after a normal close the query has
    // already been closed once.
    CloseDbQuery(Figures);
    if (frmPzSr_kmfp == this) frmPzSr_kmfp = nullptr;
}

void TfrmPzSr_kmfp::SetShortcutRequest(const ShortcutToolRequest& request) {
    KmfpDbName = request.dbName;
    KmfpYear = request.year;
    KmfpMonth = request.month;
    KmfpSetName = request.setName;
}

void TfrmPzSr_kmfp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored from the task bar gets another show event. The flag keeps that from
    // reopening the query and refilling the grids, which would disturb the work in progress.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmPzSr_kmfp::closeEvent(QCloseEvent* event) {
    CloseDbQuery(Figures);
    // The help window belongs to this showing and goes with it.
    FreeHelpWindow();
    QDialog::closeEvent(event);
}

void TfrmPzSr_kmfp::FormShow() {
    Panel1->setText(q(KmfpSetName + "(" + KmfpYear + "." + KmfpMonth + ")　→　" +
                      "●功能：将一个或多个科目按规定方法分配到另一些科目中去，并填入凭证；" +
                      "●具体操作方法见下方[操作说明]；" + "●点击列头可排序"));
    // The query must be open before the two fills, which otherwise leave just a blank row in each
    // grid.
    OpenFetchFigures(Figures, KmfpDbName, KmfpYear, KmfpMonth);
    fill(StringGrid1, cmbJE_frm->currentIndex());
    fill(StringGrid2, cmbJE_to->currentIndex());
    // The accounts to be allocated are chosen first: the cursor and the keyboard go to their
    // first figure, the amount while the quantities are not shown.
    StringGrid1->setCurrent(
        StringGrid1->isColVisible(fcol::Quantity) ? fcol::Quantity : fcol::Amount, 1);
    StringGrid1->setFocus();
}

void TfrmPzSr_kmfp::fill(vcl::TStringGrid* g, int kind) {
    // Repainting is held back while the rows change, so the grid is not drawn half filled.
    g->setUpdatesEnabled(false);
    if (Figures && Figures->Active())
        FillFetchGrid(*g, *Figures, kind);
    else {
        // Without an active query the grid keeps a title row and one blank row. Row 1 therefore
        // still exists when FormShow puts the cursor there, and its empty code keeps it from being
        // ticked.
        g->setRowCount(2);
        g->setRowCells(1, {});
    }
    g->setUpdatesEnabled(true);
    // A refill ends the ticked-only view. The handler is called directly because setChecked(false)
    // signals nothing when the box is already clear, and the new rows must still be brought to the
    // right visibility. It works on both grids, so refilling one also shows the hidden rows of the
    // other.
    chkDspOnlySel->setChecked(false);
    chkDspOnlySelClick();
}

void TfrmPzSr_kmfp::cmbJE_frmSelect() { fill(StringGrid1, cmbJE_frm->currentIndex()); }
void TfrmPzSr_kmfp::cmbJE_toSelect() { fill(StringGrid2, cmbJE_to->currentIndex()); }

// The one place that derives visibility from the method and the quantity box. With method 2 and
// quantities off, for example, the kind box is hidden, the hint, 录入 and 分配后金额 show, and both
// quantity columns of the lower grid get -1.
void TfrmPzSr_kmfp::showColumns() {
    const int method = rdoGrpMode->itemIndex();
    const bool sl = chkDspSL->isChecked();
    cmbJE_to->setVisible(method == 0);
    lblMemo_to->setVisible(method == 2);
    const int shown = toolkit::FittedWidth(100);
    for (vcl::TStringGrid* g : {StringGrid1, StringGrid2})
        g->setColWidth(fcol::Quantity, sl ? shown : -1);
    // Only the lower grid gets the basis and result columns, because shares belong to targets.
    StringGrid2->setColWidth(fcol::Formula, method == 2 ? shown : -1);
    StringGrid2->setColWidth(fcol::QtyResult, sl ? shown : -1);
    StringGrid2->setColWidth(fcol::AmountResult, shown);
}

void TfrmPzSr_kmfp::rdoGrpModeClick() { showColumns(); }
void TfrmPzSr_kmfp::chkDspSLClick() { showColumns(); }

void TfrmPzSr_kmfp::chkDspOnlySelClick() {
    for (vcl::TStringGrid* g : {StringGrid1, StringGrid2})
        toolkit::ShowOnlyTicked(g, chkDspOnlySel->isChecked(), kRowHeight);
}

void TfrmPzSr_kmfp::btnHelpClick() { ShowHelpTopic(525, false); }

// Toggles the tick, which is a "*" in the tick column. The title row and blank rows without a code
// are passed over. The ticked-only filter is not applied again here, so a row just unticked stays
// in view until the box is next clicked.
void TfrmPzSr_kmfp::StringGrid1DblClick() {
    const int row = StringGrid1->row();
    if (row < 1 || StringGrid1->cell(fcol::Code, row).empty()) return;
    StringGrid1->setCell(fcol::Tick, row, RowTicked(*StringGrid1, row) ? "" : "*");
    StringGrid1->invalidateRow(row);
}

void TfrmPzSr_kmfp::StringGrid2DblClick() {
    const int row = StringGrid2->row();
    if (row < 1 || StringGrid2->cell(fcol::Code, row).empty()) return;
    // Only the tick cell changes; a basis already typed in the row stays there when the tick is
    // removed.
    StringGrid2->setCell(fcol::Tick, row, RowTicked(*StringGrid2, row) ? "" : "*");
    StringGrid2->invalidateRow(row);
}

void TfrmPzSr_kmfp::StringGrid1SelectCell(int col, int, bool& canSelect) {
    selectFigureCell(col, canSelect);
}
void TfrmPzSr_kmfp::StringGrid2SelectCell(int col, int, bool& canSelect) {
    selectFigureCell(col, canSelect);
}
void TfrmPzSr_kmfp::StringGrid1FixedCellClick(int col, int row) {
    sortByTitle(StringGrid1, col, row);
}
void TfrmPzSr_kmfp::StringGrid2FixedCellClick(int col, int row) {
    sortByTitle(StringGrid2, col, row);
}
void TfrmPzSr_kmfp::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect) {
    drawFigureCell(StringGrid1, canvas, col, row, rect);
}
void TfrmPzSr_kmfp::StringGrid2DrawCell(QPainter& canvas, int col, int row, const QRect& rect) {
    drawFigureCell(StringGrid2, canvas, col, row, rect);
}

// The figures to be allocated are only ticked, never typed.
void TfrmPzSr_kmfp::StringGrid1KeyPress(char32_t& key) {
    // 8, 13 and 27 are Backspace, Enter and Escape; setting key to 0 drops anything else.
    if (key != 8 && key != 13 && key != 27) key = 0;
}

void TfrmPzSr_kmfp::StringGrid2Enter() { ActivateFirstLayout(); }

// Only the basis column of a ticked row takes typing (a number); Delete elsewhere is Enter.
void TfrmPzSr_kmfp::StringGrid2KeyDown(int& key, vcl::ShiftState) {
    if (key == vcl::VK_DELETE && StringGrid2->col() != fcol::Formula) key = vcl::VK_RETURN;
}

void TfrmPzSr_kmfp::StringGrid2KeyPress(char32_t& key) {
    const bool control = key == 8 || key == 13 || key == 27;
    // Outside the basis column the cells are figures or results, so just the control keys get
    // through.
    if (StringGrid2->col() != fcol::Formula) {
        if (!control) key = 0;
        return;
    }
    // The test for key < 128 must come before the narrowing to char: otherwise character 0x0130
    // would be cut to 0x30 and pass for the digit 0. This tests single characters only, so whether
    // the finished text is a number is not settled here.
    if (!control &&
        !(key < 128 && std::string("-.0123456789").find(char(key)) != std::string::npos)) {
        key = 0;
        return;
    }
    // The tick is tested last, so a character that could never be entered vanishes silently, while
    // a digit on an unticked row brings the explanation.
    if (!RowTicked(*StringGrid2, StringGrid2->row())) {
        key = 0;
        ShowMsg("请先选中该行[双击该行]，才能录入！");
    }
}

void TfrmPzSr_kmfp::StringGrid2KeyUp(int& key, vcl::ShiftState) {
    // Enter moves down one row so that bases can be typed in a run. It stops at the bottom: with
    // rowCount 6, row 4 moves to 5 and row 5 stays.
    if (key == vcl::VK_RETURN && StringGrid2->col() == fcol::Formula &&
        StringGrid2->row() < StringGrid2->rowCount() - 1)
        StringGrid2->setRow(StringGrid2->row() + 1);
}

void TfrmPzSr_kmfp::btnCalcClick() {
    // With no method selected the index is -1, which max turns into method 0; btnToPZClick does
    // the same, so both work with one method.
    const auto method = AllocMethod(std::max(0, rdoGrpMode->itemIndex()));
    if (!CheckAllocation(*StringGrid1, *StringGrid2, method, 1)) return;
    // Runs only after the check has passed. The results land in the lower grid, which is then
    // redrawn.
    AllocateAmounts(*StringGrid1, *StringGrid2, method);
    StringGrid2->invalidateGrid();
}

// Does not call AllocateAmounts: the grids go to the voucher as they stand, with the shares from
// the last click on 分配. The check is made again with 2 in place of 1, since ticks or method may
// have changed since then.
void TfrmPzSr_kmfp::btnToPZClick() {
    const auto method = AllocMethod(std::max(0, rdoGrpMode->itemIndex()));
    if (!CheckAllocation(*StringGrid1, *StringGrid2, method, 2)) return;
    EntryContext* e = toolkit::VoucherEntry();
    // With no voucher entry to write into, the window stays open and the allocation is kept.
    if (!e) return;
    // The last argument is true for 借方 (item 0) and false for 贷方, the initial setting.
    WriteAllocationToVoucher(*e, *StringGrid1, *StringGrid2, rdoGrpFX_frm->itemIndex() == 0);
    close();
}

void TfrmPzSr_kmfp::btnCloseClick() { close(); }
