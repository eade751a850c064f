/*
 * Shows the yearly ledger of one fixed asset at a time and exports the ledgers of the ticked
 * assets to a workbook. Choosing an account set loads the asset list; the ledger lines are read
 * later, when an asset is clicked or an export starts, and stay in Ledger for the assets clicked
 * afterwards. The Requery flag ties this together: changes of set or period raise it, and
 * requeryIfNeeded reads the lines again and lowers it. Double-clicking a ledger row opens its
 * voucher.
 */
#include "books/ui/MyScGdzc_mx.h"

#include <QtCore/QDate>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "books/AssetInventory.h"
#include "books/AssetLedgerBook.h"
#include "books/ui/MyDspPz.h"
#include "core/MyCheckInput.h"
#include "core/MyToXls.h"
#include "core/ProgressWindow.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"

TfrmScGdzc_mx* frmScGdzc_mx = nullptr;

using kit::q;
using kit::s;

namespace {

// Runs while the base class is still being constructed, so it must not depend on the window's own
// members.
TOutputWindow::FrameParts mxParts() {
    TOutputWindow::FrameParts p;
    p.selector = SelectorForm::Combo;
    p.monthRange = true;
    p.searchField = false;
    p.helpButton = false;
    p.yearFromSet = true;
    p.chooseAfterSearch = false;
    p.gridHint = QString::fromUtf8(kAssetLedgerGridHint);
    return p;
}

}  // namespace

// Rearranges widgets the base class has already made, such as the title, the period fields and the
// grid, and adds the asset list, the notice and the lock box. FormCreate runs only when all of
// them exist.
TfrmScGdzc_mx::TfrmScGdzc_mx(QWidget* owner) : TOutputWindow(mxParts(), owner) {
    frmScGdzc_mx = this;
    setObjectName(QStringLiteral("frmScGdzc_mx"));
    setWindowTitle(QStringLiteral("固定资产明细账"));
    lblTitle->setText(QStringLiteral("固定资产明细账"));
    // The member is still the base's edtY1, but the widget goes by the name edtY, as do the edtY
    // handlers below.
    edtY1->setObjectName(QStringLiteral("edtY"));
    lblZT->setText(QStringLiteral("账套："));
    QFont small = lblBeginYM->font();
    small.setPixelSize(12);
    lblBeginYM->setFont(small);
    kit::setTextColour(lblBeginYM, Qt::gray);
    lblY = kit::label(Panel1, "lblY", QStringLiteral("年"));
    lblM1 = kit::label(Panel1, "lblM1", QStringLiteral("月至"));
    lblM2 = kit::label(Panel1, "lblM2", QStringLiteral("月"));
    connect(UpDownM1, &TUpDown::clicked, this, [this] { UpDownM1Changing(); });
    connect(UpDownM2, &TUpDown::clicked, this, [this] { UpDownM2Changing(); });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);
    root->addWidget(lblTitle);
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(4, 2, 4, 2);
    pnl_zt = new QFrame(Panel1);
    pnl_zt->setObjectName(QStringLiteral("pnl_zt"));
    auto* zt = new QHBoxLayout(pnl_zt);
    zt->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{lblZT, cmbZT, pnlZT_filter, lblBeginYM}) {
        w->setParent(pnl_zt);
        zt->addWidget(w);
    }
    top->addWidget(pnl_zt);
    top->addSpacing(10);
    // The base's single period label is not used here; lblY, lblM1 and lblM2 stand between the
    // fields instead.
    lblPeriod->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{edtY1, UpDownY1, lblY, edtM1, UpDownM1, lblM1,
                                                      edtM2, UpDownM2, lblM2})
        top->addWidget(w);
    top->addStretch(1);
    root->addWidget(Panel1);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    chkLstGdzc = new vcl::TCheckListBox(this);
    chkLstGdzc->setObjectName(QStringLiteral("chkLstGdzc"));
    left->addWidget(chkLstGdzc, 1);
    auto* ticks = new QHBoxLayout;
    btnALLYes = kit::button(this, "btnALLYes", QStringLiteral("全选"));
    btnALLNo = kit::button(this, "btnALLNo", QStringLiteral("全不选"));
    ticks->addWidget(btnALLYes);
    ticks->addWidget(btnALLNo);
    left->addLayout(ticks);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(200);
    middle->addWidget(leftBox);

    auto* right = new QVBoxLayout;
    pnl_gdzcInfo = new QFrame(this);
    pnl_gdzcInfo->setObjectName(QStringLiteral("pnl_gdzcInfo"));
    pnl_gdzcInfo->setFrameShape(QFrame::Panel);
    chkLockToZY = new QCheckBox(QStringLiteral("锁定至摘要列"), pnl_gdzcInfo);
    chkLockToZY->setObjectName(QStringLiteral("chkLockToZY"));
    auto* info = new QHBoxLayout(pnl_gdzcInfo);
    info->setContentsMargins(4, 2, 4, 2);
    info->addStretch(1);
    info->addWidget(chkLockToZY);
    right->addWidget(pnl_gdzcInfo);
    pnl_grid = new QFrame(this);
    pnl_grid->setObjectName(QStringLiteral("pnl_grid"));
    auto* stack = new QGridLayout(pnl_grid);
    stack->setContentsMargins(0, 0, 0, 0);
    mem_no_gdzc = new QPlainTextEdit(pnl_grid);
    mem_no_gdzc->setObjectName(QStringLiteral("mem_no_gdzc"));
    mem_no_gdzc->setReadOnly(true);
    kit::setLines(mem_no_gdzc,
                  std::vector<std::string>(kNoAssetsLines.begin(), kNoAssetsLines.end()));
    StringGrid1->setParent(pnl_grid);
    // The notice and the grid occupy the same layout cell, and showGrid decides which of them is
    // seen.
    stack->addWidget(mem_no_gdzc, 0, 0);
    stack->addWidget(StringGrid1, 0, 0);
    StringGrid1->raise();
    right->addWidget(pnl_grid, 1);
    middle->addLayout(right, 1);
    root->addLayout(middle, 1);

    // The button panel: lblLoading, 导出到 Excel and the close button.
    Panel4->hide();
    pnl_btn = Panel5;
    pnl_btn->setObjectName(QStringLiteral("pnl_btn"));
    lblLoading->setParent(pnl_btn);
    lblLoading->setText(QStringLiteral("正在提取数据，请稍候......"));
    kit::setTextColour(lblLoading, Qt::red);
    // The cast is unchecked: Panel5 must come from the base class with a QHBoxLayout, or the
    // insertion below is undefined.
    auto* buttons = static_cast<QHBoxLayout*>(pnl_btn->layout());
    lblPanel5->hide();
    buttons->insertWidget(0, lblLoading);
    btnPrint->hide();
    btnToXLS->setText(QStringLiteral("导出到 Excel"));
    root->addWidget(pnl_btn);

    // The overlay paints the merged headings over the separately drawn heading cells.
    StringGrid1->onDrawOverlay = [this](QPainter& p) { drawHeadings(p); };
    resize(1010, 666);
    FormCreate();
    setToolTip(QString());
    lblLoading->hide();
}

TfrmScGdzc_mx::~TfrmScGdzc_mx() {
    // Called here while this class's overrides are still in force; from the base destructor
    // virtual calls would no longer reach them.
    FormClose();
    if (frmScGdzc_mx == this) frmScGdzc_mx = nullptr;
}

// On creation the grid gets its columns and headings and is shown. Any other reset only empties
// the asset list and the ledger and leaves the layout as it is.
void TfrmScGdzc_mx::ResetWindow(Reset kind) {
    if (kind == Reset::Create) {
        InitAssetLedgerGrid();
        ClearAssetLedgerGrid();
        showGrid(true);
        return;
    }
    chkLstGdzc->clear();
    ClearAssetLedgerGrid();
}

void TfrmScGdzc_mx::CloseWindowQueries() {
    CloseDbQuery(Ledger.AssetList, true);
    CloseDbQuery(Ledger.Ledger, true);
}

// Empties the ledger along with raising the flag, so figures of the old period do not stay on view
// beside a new one.
void TfrmScGdzc_mx::ClearResult() {
    Requery = true;
    ClearAssetLedgerGrid();
}

// Exactly one of the two is switched on; the export hides the notice as well for as long as it
// runs.
void TfrmScGdzc_mx::showGrid(bool on) {
    StringGrid1->setVisible(on);
    mem_no_gdzc->setVisible(!on);
}

// Starts the new set from the whole year, months 1 to 12, and drops the list, the ledger and the
// open queries of the set before it. A set without asset accounts gets the notice in place of the
// grid and nothing is queried.
void TfrmScGdzc_mx::AccountSetChosen() {
    lblBeginYM->setText(
        q("启用年月:" + std::to_string(Set.beginYear) + "." + std::to_string(Set.beginMonth) +
          ";记账年月:" + std::to_string(Set.jzYear) + "." + std::to_string(Set.jzMonth)));
    edtM1->setText(QStringLiteral("1"));
    edtM2->setText(QStringLiteral("12"));
    Requery = true;
    chkLstGdzc->clear();
    ClearAssetLedgerGrid();
    CloseWindowQueries();
    if (!HasAssetAccounts(Set.dbName)) {
        showGrid(false);
        return;
    }
    showGrid(true);
    // Without an account range there is nothing to query by, and the list stays empty.
    if (!AssetAccountRange(Ledger, Set.dbName)) return;
    // Part 0 reads the asset list only. The ledger lines wait for the first click, which finds
    // Requery raised.
    QueryAssetLedger(0);
    LoadAssetCheckList();
    chkLstGdzc->repaint();
}

// ----- The routines ----------------------------------------------------------------------------

void TfrmScGdzc_mx::InitAssetLedgerGrid() {
    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(kAssetLedgerCols);
    // Two heading rows and one blank data row.
    g->setRowCount(3);
    g->setFixedRows(2);
    g->setFixedCols(1);
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing);
    g->setDefaultRowHeight(30);
    for (int c = 0; c < kAssetLedgerCols; ++c) g->setColWidth(c, kAssetLedgerWidths[size_t(c)]);
    ::InitAssetLedgerGrid(*g);
    // Fitting comes after the column widths, which it has to start from.
    FitGridToScreen(g);
}

// The leading :: selects the free function that takes the grid; without it the name would find
// this member.
void TfrmScGdzc_mx::ClearAssetLedgerGrid() { ::ClearAssetLedgerGrid(*StringGrid1); }

// Reads the asset list for 0, the ledger lines for 1 and both for any other value.
void TfrmScGdzc_mx::QueryAssetLedger(int what) {
    if (!DataReady()) return;
    const std::optional<LedgerPeriod> period = CurrentPeriod();
    const AssetLedgerPart part = what == 0   ? AssetLedgerPart::List
                                 : what == 1 ? AssetLedgerPart::Lines
                                             : AssetLedgerPart::Both;
    // The list can be read without a valid period, in which case year 0 and months 1 to 12 are
    // passed on. Reading lines needs one, so an unusable period ends the call here.
    if (part != AssetLedgerPart::List && !period) return;
    // Counts only the reads that include ledger lines; loading the asset list leaves it unchanged.
    if (part != AssetLedgerPart::List) ++LedgerReads;
    ::QueryAssetLedger(Ledger, Set.dbName, part, period ? period->year : 0,
                       period ? period->firstMonth : 1, period ? period->lastMonth : 12);
}

// Needs the list query opened by QueryAssetLedger. The list is cleared first, so it ends up empty
// when there is no data.
void TfrmScGdzc_mx::LoadAssetCheckList() {
    chkLstGdzc->clear();
    if (!DataReady() || !Ledger.AssetList) return;
    FillList(chkLstGdzc, AssetListEntries(Ledger), true);
}

// Shows the asset of the chosen row from the lines already read; it does not look at Requery, so
// callers must run requeryIfNeeded first. The grid is emptied before the checks, so no chosen row,
// no data or a code that is not a whole number leaves a blank ledger.
void TfrmScGdzc_mx::FillAssetLedger() {
    ClearAssetLedgerGrid();
    const int index = vcl::chosenRow(chkLstGdzc);
    if (!DataReady() || !Ledger.Ledger || !Ledger.AssetList || index < 0) return;
    const std::optional<int> id = WholeNumber(ItemCode(chkLstGdzc, index));
    if (!id) return;
    FillGrid([this, id] { ::FillAssetLedger(*StringGrid1, Ledger, *id); });
}

// Reads the lines once for each change of set or period: after a new month, the first of three
// clicked assets triggers the read and the other two only refill the grid.
void TfrmScGdzc_mx::requeryIfNeeded() {
    if (!Requery) return;
    ShowLoading(true);
    // isVisible is false while a parent is hidden, so this records whether the label could really
    // be seen, not just that it was switched on.
    LoadingShownWhileReading = lblLoading->isVisible();
    QueryAssetLedger(1);
    Requery = false;
    ShowLoading(false);
}

// ----- The list -------------------------------------------------------------------------------

void TfrmScGdzc_mx::chkLstGdzcClick() {
    // The order matters: filling first would show the lines of the previous period.
    requeryIfNeeded();
    FillAssetLedger();
}

void TfrmScGdzc_mx::btnALLYesClick() { TickAll(chkLstGdzc, true); }
void TfrmScGdzc_mx::btnALLNoClick() { TickAll(chkLstGdzc, false); }

void TfrmScGdzc_mx::chkLockToZYClick() {
    // The code below addresses columns by position, so it waits until the grid has its ledger
    // columns.
    if (StringGrid1->colCount() < 7) return;
    const bool lock = chkLockToZY->isChecked();
    StringGrid1->setFixedCols(AssetLedgerFixedCols(lock));
    // Locking squeezes the Day and Fjs columns to nothing. Unlocking sets them to 30 and 40,
    // whatever width the user had dragged them to.
    StringGrid1->setColWidth(acol::Day, lock ? 0 : 30);
    StringGrid1->setColWidth(acol::Fjs, lock ? 0 : 40);
}

// ----- Period fields ----------------------------------------------------------------------------

void TfrmScGdzc_mx::edtYKeyPress(char32_t& key) { edtY1KeyPress(key); }
void TfrmScGdzc_mx::edtYKeyUp(int& key, vcl::ShiftState shift) { edtY1KeyUp(key, shift); }
// Typing only raises the flag; the old ledger stays until the field is left and its exit handler
// empties the grid.
void TfrmScGdzc_mx::edtYChange() { Requery = true; }
void TfrmScGdzc_mx::edtM1Change() { Requery = true; }
void TfrmScGdzc_mx::edtM2Change() { Requery = true; }
// An arrow click empties the ledger at once, without waiting for the field to be left.
void TfrmScGdzc_mx::UpDownM1Changing() { ClearResult(); }
void TfrmScGdzc_mx::UpDownM2Changing() { ClearResult(); }

// Returns whether the year was accepted. The ledger is emptied either way, and the next click on
// an asset fills it again.
bool TfrmScGdzc_mx::edtY1Exit() {
    const bool ok = CheckYearField(s(edtY1->text()));
    ClearAssetLedgerGrid();
    return ok;
}

bool TfrmScGdzc_mx::edtM1Exit() {
    const bool ok = CheckFloatText("起始月", s(edtM1->text()), 1, 12);
    ClearAssetLedgerGrid();
    return ok;
}

bool TfrmScGdzc_mx::edtM2Exit() {
    const bool ok = CheckFloatText("终止月", s(edtM2->text()), 1, 12);
    ClearAssetLedgerGrid();
    return ok;
}

// ----- Grid -------------------------------------------------------------------------------------

QString TfrmScGdzc_mx::DrawnText(int col, int row) const {
    const std::string& cell = StringGrid1->cell(col, row);
    // Only the columns from Quantity to Net hold amounts, and only from row 2 down; rows 0 and 1
    // are headings and keep their text.
    if (row >= 2 && col >= acol::Quantity && col <= acol::Net)
        return q(gbk::trim(DrawnCellText(cell, CellFormat::Amount)));
    return q(gbk::trim(cell));
}

void TfrmScGdzc_mx::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    const vcl::TStringGrid* g = StringGrid1;
    const bool fixed = row < g->fixedRows() || col < g->fixedCols();
    QColor bg = fixed ? g->fixedColor() : g->cellColor();
    // Tested after the fixed colour, so the mark of the current cell wins over it. hasCurrentCell
    // guards against marking a cell when none is current.
    if (g->hasCurrentCell() && col == g->col() && row == g->row()) bg = ToColor(kMarkedCell);
    painter.fillRect(rect, bg);
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    // Both heading rows and the columns up to Fjs are centred; the rest, amounts included, start
    // at the left.
    const bool centred = row <= 1 || col <= acol::Fjs;
    vcl::TStringGrid::drawCellText(painter, rect, DrawnText(col, row),
                                   (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

// The headings read as one cell each: those of one line stand over both heading rows, 原值 and
// 折旧 over their three columns.
void TfrmScGdzc_mx::drawHeadings(QPainter& p) {
    const vcl::TStringGrid* g = StringGrid1;
    p.setPen(QApplication::palette().color(QPalette::WindowText));
    auto spanned = [&](const QRect& r, const QString& text) {
        // A heading scrolled out of view has an empty rectangle and is skipped. The fill stops one
        // pixel short at the right and bottom, which keeps the grid lines there.
        if (r.isEmpty()) return;
        p.fillRect(r.adjusted(0, 0, -1, -1), g->fixedColor());
        vcl::TStringGrid::drawCellText(p, r, text, Qt::AlignCenter);
    };
    for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 8, acol::Net}) {
        if (!g->isColVisible(c)) continue;
        const QRect top = g->cellRect(c, 0), bottom = g->cellRect(c, 1);
        const QString second = g->cellText(c, 1);
        // The two heading cells are joined into one area, with their texts on two lines if the
        // lower one has any.
        spanned(bottom.isEmpty() ? top : top.united(bottom),
                g->cellText(c, 0) + (second.isEmpty() ? QString() : QStringLiteral("\n") + second));
    }
    // Each of these is the middle column of its group of three, so the heading runs from c - 1 to
    // c + 1 and its text comes from the middle cell. Hidden columns add nothing to the area.
    for (int c : {acol::CostCr, acol::DeprCr}) {
        QRect r;
        for (int k = c - 1; k <= c + 1; ++k)
            if (g->isColVisible(k)) r = r.united(g->cellRect(k, 0));
        spanned(r, g->cellText(c, 0));
    }
}

// Rows that yield no voucher, such as ones without a voucher number, are ignored. The voucher view
// is modal and is freed before this returns.
void TfrmScGdzc_mx::StringGrid1DblClick() {
    if (!DataReady()) return;
    const std::optional<AssetLedgerVoucher> v =
        AssetLedgerVoucherAt(*StringGrid1, StringGrid1->row());
    if (!v) return;
    ShowVoucherView(this, s(cmbZT->currentText()), Set.dbName, std::to_string(v->year),
                    std::to_string(v->month), std::to_string(v->pzh));
}

// ----- Export -----------------------------------------------------------------------------------

void TfrmScGdzc_mx::btnToXLSClick() {
    // After the search the combo shows the set the search left while the list still holds
    // the assets of the set chosen before: the workbook, named after the combo's set, would
    // hold another set's ledgers. Nothing is written until a set is chosen.
    if (chkLstGdzc->count() == 0 || !SetHighlighted()) return;
    if (TickedCount(chkLstGdzc) == 0) {
        ShowMsg(kNoAssetTickedText);
        return;
    }
    const std::string folder = BrowseForFolder(ExportFolderPrompt);
    // An empty path means that no folder was chosen, and the export ends without a message.
    if (folder.empty()) return;
    const std::optional<std::string> path =
        AssetLedgerBookPath(folder, s(cmbZT->currentText()), s(edtY1->text()));
    if (!path) return;
    // The export works from the same Ledger lines as the grid, so a changed period must be read
    // first. Done after the folder choice, it costs nothing when the user backs out.
    requeryIfNeeded();
    std::vector<AssetExportLine> lines;
    int lastTicked = -1;
    for (int i = 0; i < chkLstGdzc->count(); ++i) {
        const bool ticked = chkLstGdzc->checked(i);
        if (ticked) lastTicked = i;
        // Every asset is passed on, ticked or not, with its flag. With rows 0 and 2 of 4 ticked
        // there are 4 entries and lastTicked is 2. A code that is not a number becomes 0.
        lines.push_back(
            {WholeNumber(ItemCode(chkLstGdzc, i)).value_or(0), ItemName(chkLstGdzc, i), ticked});
    }
    std::unique_ptr<ProgressWindow> progress = OpenProgressWindow();
    progress->setTitle("导出进度");
    progress->showNow();
    // showGrid(false) brings up the notice, which the next line hides, so the area is blank during
    // the export.
    showGrid(false);
    mem_no_gdzc->hide();
    const bool done =
        ExportAssetLedgers(*path, Ledger, lines, s(cmbZT->currentText()), s(edtY1->text()),
                           s(edtM1->text()), s(edtM2->text()), progress.get());
    // The progress window goes before the grid is restored and the final message appears.
    progress.reset();
    // The grid ends as the export left it: the last line's ledger when it is ticked.
    chkLstGdzc->setCurrentRow(lastTicked);
    ClearAssetLedgerGrid();
    // lines has at least one entry, because an empty list ended the method at the top. If the last
    // entry is ticked, it is also the current row set above, so FillAssetLedger shows that asset.
    if (lines.back().ticked) FillAssetLedger();
    showGrid(true);
    if (done) ShowMsg("导出完毕！");
}
