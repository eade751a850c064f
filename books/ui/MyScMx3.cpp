/*
 * Shows a parent subject's ledger with a column per child subject. Choosing a set opens ChartQuery
 * and fills the subject list; a click on an unticked subject sets SubjectItem and Parent, opens
 * Queries, names Columns and then clears, lays out and fills the grid, in that order. The grid's
 * shape follows from Columns: the leading columns, then n for the debit side and n for the credit
 * side, so the grid has to be laid out anew whenever Columns changes. Side and lock changes touch
 * only widths, headings and fixed columns. Preview and export read the finished grid, not the
 * queries.
 */
#include "books/ui/MyScMx3.h"

#include <QtCore/QDate>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "books/LedgerLines.h"
#include "books/ui/MyDspPz.h"
#include "books/ui/SheetOutput.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"

TfrmScMx3* frmScMx3 = nullptr;

using kit::q;
using kit::s;

namespace {

// A free function because its result goes to the base constructor, before this class's own members
// exist.
TOutputWindow::FrameParts mx3Parts() {
    TOutputWindow::FrameParts p;
    p.searchField = false;
    p.helpButton = false;
    return p;
}

// Widths of columns 0 to 6; the analysis columns from 7 on start at 100. LockGridToSummary repeats
// the 30 of column 3 and the 40 of column 5, so change them in both places.
const int kFixedWidths[7] = {28, 40, 30, 30, 40, 40, 200};

}  // namespace

TfrmScMx3::TfrmScMx3(QWidget* owner) : TOutputWindow(mx3Parts(), owner) {
    frmScMx3 = this;
    setObjectName(QStringLiteral("frmScMx3"));
    setWindowTitle(QStringLiteral("多栏明细账"));
    lblTitle->setText(QString::fromUtf8(kMultiColumnTitle));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);
    root->addWidget(lblTitle);

    // The selector, the period, the analysis side and the column order.
    lblFX = kit::label(Panel1, "lblFX", QStringLiteral("分析方向："));
    rdoFX = new TRadioGroup(QString(), Panel1);
    rdoFX->setObjectName(QStringLiteral("rdoFX"));
    rdoFX->setMinimumSize(190, 34);
    rdoSort = new TRadioGroup(QString(), Panel1);
    rdoSort->setObjectName(QStringLiteral("rdoSort"));
    rdoSort->setMinimumSize(150, 52);
    auto* side = new QWidget(Panel1);
    auto* sideRow = new QHBoxLayout(side);
    sideRow->setContentsMargins(0, 0, 0, 0);
    sideRow->addWidget(lblFX);
    sideRow->addWidget(rdoFX);
    LayOutPanel1({side, rdoSort});
    // The months have no up-down buttons here.
    UpDownM1->hide();
    UpDownM2->hide();
    root->addWidget(Panel1);

    auto* middle = new QHBoxLayout;
    // The parent subjects.
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    auto* p2 = new QVBoxLayout(Panel2);
    p2->setContentsMargins(2, 2, 2, 2);
    p2->addWidget(kit::label(Panel2, "", QStringLiteral(" 会计科目")));
    rdoGrpKjkmUse = new TRadioGroup(QString(), Panel2);
    rdoGrpKjkmUse->setObjectName(QStringLiteral("rdoGrpKjkmUse"));
    rdoGrpKjkmUse->setMinimumHeight(34);
    p2->addWidget(rdoGrpKjkmUse);
    auto* filter = new QHBoxLayout;
    edtFilter_Kjkm = kit::edit(Panel2, "edtFilter_Kjkm", 0);
    vcl::setChineseAllowed(edtFilter_Kjkm);
    btnFilter_Kjkm = kit::button(Panel2, "btnFilter_Kjkm", QStringLiteral("过滤"));
    filter->addWidget(edtFilter_Kjkm, 1);
    filter->addWidget(btnFilter_Kjkm);
    p2->addLayout(filter);
    left->addWidget(Panel2);
    chkLstKjdm = new vcl::TCheckListBox(this);
    chkLstKjdm->setObjectName(QStringLiteral("chkLstKjdm"));
    chkLstKjdm->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    left->addWidget(chkLstKjdm, 1);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(260);
    middle->addWidget(leftBox);

    // The ledger.
    auto* right = new QVBoxLayout;
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::Panel);
    auto* p3 = new QHBoxLayout(Panel3);
    p3->setContentsMargins(4, 2, 4, 2);
    lblPanel3 = kit::label(Panel3, "lblPanel3", QStringLiteral("当前科目"));
    chkLockToZY = new QCheckBox(QStringLiteral("锁定至摘要列"), Panel3);
    chkLockToZY->setObjectName(QStringLiteral("chkLockToZY"));
    kit::setTextColour(chkLockToZY, QColor(128, 128, 128));
    lblYeFx = kit::label(Panel3, "lblYeFx", QString());
    p3->addWidget(lblPanel3, 1);
    p3->addWidget(chkLockToZY);
    p3->addSpacing(12);
    p3->addWidget(lblYeFx);
    right->addWidget(Panel3);
    StringGrid1->setToolTip(
        QStringLiteral("双击显示相关凭证；\r\r右击某格子可将该格子内容复制到粘贴板"));
    right->addWidget(StringGrid1, 1);
    lblLoading->setText(QStringLiteral("正在装载数据，请稍候......"));
    lblNOData->setText(QString::fromUtf8(kMultiColumnNoDataText));
    right->addWidget(Panel4);
    middle->addLayout(right, 1);
    root->addLayout(middle, 1);

    btnPrint->setText(QStringLiteral("预览及打印表格内容"));
    btnToXLS->setText(QStringLiteral("导出表格内容到Excel"));
    root->addWidget(Panel5);
    resize(1018, 700);

    // Creation as the frame's, with the window's lists and groups first.
    rdoGrpKjkmUse->setItems(
        {QStringLiteral("全部"), QStringLiteral("曾经用过"), QStringLiteral("本年用过")}, 3);
    // The index is cast straight to SubjectUse when the list is filled, so the order of the items
    // has to follow that enum.
    rdoGrpKjkmUse->setItemIndex(0);
    chkLstKjdm->setToolTip(QStringLiteral("点击且不打勾，才会显示账簿内容。"));
    rdoFX->setItems({QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("双方")}, 3);
    // Starts with 双方. This index too is cast to an enum, AnalysisSide, so the items have to keep
    // its order.
    rdoFX->setItemIndex(2);
    rdoSort->setItems({QStringLiteral("按科目代码排序"), QStringLiteral("按科目名称排序")}, 1);
    rdoSort->setItemIndex(0);
    FormCreate();
    kit::paint(Panel4, kit::kPanelGrey);
}

TfrmScMx3::~TfrmScMx3() {
    // Called here and not left to the base destructor: while this body runs, virtual calls still
    // reach this class's overrides, which they no longer would in the base's.
    FormClose();
    if (frmScMx3 == this) frmScMx3 = nullptr;
}

void TfrmScMx3::CloseWindowQueries() {
    CloseDbQuery(ChartQuery, true);
    Queries.Close();
    CloseSpreadsheetApp(ExcelApp);
}

// False as well when the period cannot be read. The query and the fill both ask here, so they
// treat the first year of a set alike; each has checked the period before.
bool TfrmScMx3::startYearCase() const {
    const std::optional<LedgerPeriod> period = CurrentPeriod();
    return period && IsStartYearCase(period->year, Set.beginYear, Set.beginMonth);
}

CellFormat TfrmScMx3::ColumnFormat(int col) const {
    // Columns 0 to 6 hold the line's own data; from 7 on come the amounts of the child subjects.
    return col >= 7 ? CellFormat::Amount : CellFormat::Plain;
}

// ----- Reset and the set ----------------------------------------------------------------------

void TfrmScMx3::ResetMultiColumnWindow() {
    lblBeginYM->clear();
    ShowLoading(false);
    ShowNoData(false);
    lblPanel3->setText(QStringLiteral("当前科目"));
    lblYeFx->clear();
    edtY1->setText(QString::number(QDate::currentDate().year()));
    edtM1->setText(QStringLiteral("1"));
    edtM2->setText(QStringLiteral("12"));
    rdoGrpKjkmUse->setItemIndex(0);
    edtFilter_Kjkm->clear();
    chkLstKjdm->clear();
    // The result is dropped before InitMultiColumnGrid is called: with no query ready, that
    // routine only clears the grid and lays out no columns.
    Queries.Close();
    Columns.clear();
    Parent.reset();
    SubjectItem.clear();
    InitMultiColumnGrid();
    // The remembered values are taken from the controls just reset, so the next comparison does
    // not take the reset itself for a change by the user.
    lastUse_ = rdoGrpKjkmUse->itemIndex();
    lastFilter_.clear();
    lastYear_ = edtY1->text();
    lastM1_ = edtM1->text();
    lastM2_ = edtM2->text();
}

void TfrmScMx3::ResetWindow(Reset kind) {
    // A reset that keeps the periods leaves the subject list and the open result alone too.
    if (kind == Reset::KeepPeriods) return;
    ResetMultiColumnWindow();
}

void TfrmScMx3::AccountSetChosen() {
    ClearResult();
    if (!Set.IsOpen()) return;
    // The chart has to be open before the list is filled, since FillParentSubjectList returns at
    // once without an active one.
    if (!OpenMultiColumnChart(ChartQuery, Set.dbName)) return;
    FillParentSubjectList(0, "");
    if (chkLstKjdm->count() == 0) ShowMsg(kMultiColumnNoChildrenText);
}

void TfrmScMx3::ClearResult() { ClearLedgerGrid(*StringGrid1); }

void TfrmScMx3::FillParentSubjectList(int mode, const std::string& filter) {
    // Checked before the list is cleared, so a call without a set or chart leaves the old entries
    // standing.
    if (!SetChosen() || !ChartQuery || !ChartQuery->Active()) return;
    chkLstKjdm->clear();
    // A year that cannot be read is passed on as 0.
    const int year = WholeNumber(s(edtY1->text())).value_or(0);
    // The leading :: picks the free function; without it the member of the same name would be
    // found. A mode of -1, no item chosen, counts as 0.
    const auto entries = ::FillParentSubjectList(
        *ChartQuery, Set.dbName, static_cast<SubjectUse>(std::max(0, mode)), filter, year);
    // If the entries cannot be read the list stays empty, as it was cleared above.
    if (entries) FillList(chkLstKjdm, *entries, true);
}

// ----- The subject list ------------------------------------------------------------------------

void TfrmScMx3::rdoGrpKjkmUseClick() {
    const int use = rdoGrpKjkmUse->itemIndex();
    // Clicking the item already in force does nothing. lastUse_ moves only after the list routine
    // has run, so a click made before a set is ready is not taken as done.
    if (use == lastUse_ || !SetChosen() || !ChartQuery || !ChartQuery->Active()) return;
    edtFilter_Kjkm->clear();
    FillParentSubjectList(use, "");
    lastUse_ = use;
}

void TfrmScMx3::btnFilter_KjkmClick() {
    // Compared after trimming, so adding blanks around the same text does not read the list again.
    // The filter narrows within the chosen use group.
    const std::string text = gbk::trim(s(edtFilter_Kjkm->text()));
    if (text == lastFilter_) return;
    FillParentSubjectList(rdoGrpKjkmUse->itemIndex(), text);
    lastFilter_ = text;
}

void TfrmScMx3::edtFilter_KjkmKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) btnFilter_KjkmClick();
}

void TfrmScMx3::chkLstKjdmClick() {
    ShowNoData(false);
    const int index = vcl::chosenRow(chkLstKjdm);
    // Ticking a subject ends here: the ledger shown before stays, and SubjectItem still names its
    // subject.
    if (index < 0 || chkLstKjdm->checked(index)) return;
    SubjectItem = s(chkLstKjdm->item(index)->text());
    lblPanel3->setText(q(SubjectItem));
    ShowLoading(true);
    const std::string code = ItemCode(chkLstKjdm, index);
    // 0 stands for a debit balance and any other value for credit; a code not found in the chart
    // keeps 0.
    int fx = 0;
    if (ChartQuery && LocateAccount(*ChartQuery, code))
        fx = int(ChartQuery->FieldByName("fx").AsInteger());
    lblYeFx->setText(fx == 0 ? QStringLiteral("余额方向：借方") : QStringLiteral("余额方向：贷方"));
    Parent = MultiColumnParentOf(Set.kjgs, code, fx);
    // Needs Parent, set just above, and has to come before the grid is laid out, because the
    // number of columns is taken from Columns. If it fails, the steps below leave a cleared grid.
    QueryMultiColumnLedger();
    FillGrid([this] {
        // The rows shown are written over by the new ones rather than freed.
        std::vector<std::vector<std::string>> shown = StringGrid1->takeRowCells(1);
        // The cells from row 1 on were taken out before this call; afterwards there would be none
        // left to hand to the fill.
        ClearLedgerGrid(*StringGrid1);
        InitMultiColumnGrid();
        FillMultiColumnLedger(std::move(shown));
    });
    ShowLoading(false);
    // Column 1 holds the year, so an empty cell there means no line was written. Column 0 could
    // not tell, since InitMultiColumnGrid puts a "1" in it before the fill.
    if (!Queries.Ready() || StringGrid1->cell(1, 1).empty()) ShowNoData(true);
}

// ----- The ledger ----------------------------------------------------------------------------

void TfrmScMx3::QueryMultiColumnLedger() {
    // Closed and emptied before the checks, so a run that stops early leaves no columns of the
    // former subject behind.
    Queries.Close();
    Columns.clear();
    const std::optional<LedgerPeriod> period = CurrentPeriod();
    if (!DataReady() || !Parent || !period) return;
    // Counted before the queries open, so a run that fails counts too.
    ++QueryRuns;
    if (!::QueryMultiColumnLedger(Queries, Set.dbName, *Parent, period->year, startYearCase()))
        return;
    Columns = NameAnalysisColumns(*Queries.columns, *ChartQuery);
    // Otherwise the columns keep the order in which NameAnalysisColumns returned them.
    if (rdoSort->itemIndex() == 1) SortAnalysisColumnsByName(Columns);
}

void TfrmScMx3::InitMultiColumnGrid() {
    vcl::TStringGrid* g = StringGrid1;
    ClearLedgerGrid(*g);
    if (!Queries.Ready()) return;
    const int n = analysisCount();
    // Each child subject takes two columns, one per side, whichever side is shown: 3 children give
    // 6 besides the leading ones.
    g->setColCount(2 * n + kMultiColumnFixedCols);
    // One heading row and one blank row. The export relies on this, taking fewer than 3 rows as an
    // empty ledger.
    g->setRowCount(2);
    g->setFixedRows(1);
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing);
    g->setDefaultRowHeight(35);
    g->setRowCells(0, MultiColumnHeadings(Columns));
    for (int c = 0; c < g->colCount(); ++c) g->setColWidth(c, c < 7 ? kFixedWidths[c] : 100);
    g->setCell(0, 1, "1");
    // The order matters: the side sets the analysis widths again, the lock then closes two leading
    // columns, and the fit to the screen comes last so that it scales the final widths.
    ApplyAnalysisDirection();
    LockGridToSummary();
    FitGridToScreen(g);
}

void TfrmScMx3::ApplyAnalysisDirection() {
    vcl::TStringGrid* g = StringGrid1;
    const int n = analysisCount();
    // A grid not laid out for the present Columns has no such columns to change.
    if (g->colCount() < 2 * n + kMultiColumnFixedCols) return;
    // All go back to 100 first, which brings back the columns the former side had hidden.
    for (int c = 7; c < g->colCount(); ++c) g->setColWidth(c, 100);
    const auto side = static_cast<AnalysisSide>(std::max(0, rdoFX->itemIndex()));
    for (int i = 0; i < n; ++i) {
        // A width of -1 hides a column. The debit block comes first, then the credit block: with n
        // = 3, 贷方 hides offsets 0 to 2 after the leading columns and 借方 hides offsets 3 to 5.
        if (side == AnalysisSide::Credit) g->setColWidth(kMultiColumnFixedCols + i, -1);
        if (side == AnalysisSide::Debit) g->setColWidth(kMultiColumnFixedCols + n + i, -1);
    }
    ApplyAnalysisHeadings(*g, n, side);
}

// Only the columns the side change laid out again: fitting the whole grid here scaled the
// fixed columns and the rows a second time on every change (and twice on every click on a
// subject, which fits the grid once it is laid out).
void TfrmScMx3::FitAnalysisColumns() {
    if (!ScreenFitEnabled || ScaleX <= 1) return;
    vcl::TStringGrid* g = StringGrid1;
    // Has to follow ApplyAnalysisDirection, which sets the widths back to 100; a second run alone
    // would scale them twice. At a ScaleX of 1.5, 100 becomes 150, and the -1 of a hidden column
    // becomes -1.5, cut to -1, so it stays hidden.
    for (int c = 7; c < g->colCount(); ++c) g->setColWidth(c, int(g->colWidth(c) * ScaleX));
}

void TfrmScMx3::LockGridToSummary() {
    vcl::TStringGrid* g = StringGrid1;
    if (g->colCount() < 7) return;
    const bool lock = chkLockToZY->isChecked();
    // Seven fixed columns reach up to column 6, the summary. While they are locked, columns 3 and
    // 5 shrink to nothing, which saves 70 of the width the fixed part takes.
    g->setFixedCols(lock ? 7 : 1);
    g->setColWidth(3, lock ? 0 : 30);
    g->setColWidth(5, lock ? 0 : 40);
}

void TfrmScMx3::FillMultiColumnLedger(std::vector<std::vector<std::string>> spareRows) {
    const std::optional<LedgerPeriod> period = CurrentPeriod();
    // Expects the grid laid out by InitMultiColumnGrid for the same Columns. The months come into
    // play only in this step, as the queries were opened by year alone.
    if (!Queries.Ready() || !Parent || !period) return;
    ::FillMultiColumnLedger(*StringGrid1, Queries, Columns, period->firstMonth, period->lastMonth,
                            Parent->fx, startYearCase(), std::move(spareRows));
}

void TfrmScMx3::rdoFXClick() {
    if (!Queries.Ready()) return;
    ApplyAnalysisDirection();
    FitAnalysisColumns();
}

void TfrmScMx3::rdoSortClick() {
    // With fewer than two analysis columns there is no order to change.
    if (!Queries.Ready() || Queries.columns->RecordCount() < 2 || !ChartQuery) return;
    // Built again from the open query because sorting by name overwrites Columns, so the order by
    // code could not be restored from it.
    Columns = NameAnalysisColumns(*Queries.columns, *ChartQuery);
    if (rdoSort->itemIndex() == 1) SortAnalysisColumnsByName(Columns);
    FillGrid([this] {
        // The rows shown are written over by the new ones rather than freed.
        std::vector<std::vector<std::string>> shown = StringGrid1->takeRowCells(1);
        ClearLedgerGrid(*StringGrid1);
        InitMultiColumnGrid();
        FillMultiColumnLedger(std::move(shown));
    });
}

void TfrmScMx3::chkLockToZYClick() { LockGridToSummary(); }

bool TfrmScMx3::edtM1Exit() {
    if (!TOutputWindow::edtM1Exit()) return false;
    const QString m = edtM1->text().trimmed();
    // Both spellings of January pass. Any other month, such as 3, is put back to 1 after the
    // message.
    if (m != QStringLiteral("1") && m != QStringLiteral("01")) {
        ShowMsg(kMultiColumnStartMonthText);
        edtM1->setText(QStringLiteral("1"));
        // Remembered too, so the corrected month does not count as a change later.
        lastM1_ = edtM1->text();
    }
    // True even after a correction: the field now holds a valid month, so the focus may leave it.
    return true;
}

void TfrmScMx3::StringGrid1DblClick() {
    const int row = StringGrid1->row();
    if (row < 1) return;
    const std::string year = gbk::trim(StringGrid1->cell(1, row));
    const std::string month = gbk::trim(StringGrid1->cell(2, row));
    const std::string pzh = gbk::trim(StringGrid1->cell(4, row));
    // Lines that lack a year, a month or a voucher number have no voucher to open, so the double
    // click does nothing.
    if (!DataReady() || year.empty() || month.empty() || pzh.empty()) return;
    ShowVoucherView(this, Set.name, Set.dbName, year, month, pzh);
}

// ----- Preview and export --------------------------------------------------------------------

void TfrmScMx3::PreviewOrExportMultiColumn(bool exportIt) {
    if (!SetChosen()) {
        ShowMsg(kMultiColumnChooseSetText);
        return;
    }
    // The subject is the highlighted one; a ticked item shows no ledger and is no choice here.
    const int index = vcl::chosenRow(chkLstKjdm);
    // SubjectItem is empty until a subject has been clicked since the last reset.
    if (index < 0 || SubjectItem.empty() || chkLstKjdm->checked(index)) {
        ShowMsg(kMultiColumnChooseItemText);
        return;
    }
    // A tick taken off with the space bar leaves the highlight on a subject whose ledger its
    // click did not show: it is shown now, as the click would.
    if (StringGrid1->rowCount() >= 3 && s(chkLstKjdm->item(index)->text()) != SubjectItem)
        chkLstKjdmClick();
    // Tested after the possible click above, which may have refilled the grid. Two rows are just
    // the heading and the blank line of a fresh layout.
    if (StringGrid1->rowCount() < 3) {
        ShowMsg(kMultiColumnNoContentText);
        return;
    }
    MultiColumnSheetInputs in;
    in.n = analysisCount();
    // Taken from the control at this moment, so the sheet gets the side now chosen on screen.
    in.side = static_cast<AnalysisSide>(std::max(0, rdoFX->itemIndex()));
    in.unitName = Set.unitName;
    in.subjectItem = SubjectItem;
    // The builder holds the local inputs by reference, so RunSheetOutput has to call it before
    // returning; putting that work off would need a copy.
    RunSheetOutput(
        ExcelApp, exportIt ? SheetOutputMode::Export : SheetOutputMode::Preview,
        MultiColumnExportTitle(s(cmbZT->currentText()), SubjectItem),
        [&](wb::Worksheet& sheet) { BuildMultiColumnSheet(sheet, *StringGrid1, in); },
        [this](bool on) { ShowLoading(on); });
}

void TfrmScMx3::btnPrintClick() { PreviewOrExportMultiColumn(false); }

void TfrmScMx3::btnToXLSClick() { PreviewOrExportMultiColumn(true); }
