/*
 * Runs the window that lists a set's debit and credit totals by subject. Clicking an account set
 * is what loads data: AccountSetChosen opens SummaryQuery for the chosen level and period, then
 * fills the grid from it. That one reading also sets Totals and the two count texts, which the
 * column sums and the printed sheet use later without asking the database again. Changing the
 * level or leaving a period field only empties the grid, so a set must be clicked again to see new
 * figures.
 */
#include "books/ui/MyScJd2.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "books/SummaryWorkbook.h"
#include "books/ui/OutputParts.h"
#include "books/ui/SheetOutput.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"

TfrmScJd2* frmScJd2 = nullptr;

using kit::q;
using kit::s;

namespace {

// Builds the frame's settings in a free function because they are an argument to the base
// constructor, which runs before any member of TfrmScJd2 exists.
TOutputWindow::FrameParts jd2Parts() {
    TOutputWindow::FrameParts p;
    p.selector = SelectorForm::List;
    p.searchField = false;
    p.helpButton = false;
    p.yearFromSet = false;
    p.chooseAfterSearch = false;
    p.gridHint = QStringLiteral(
        "双击会计科目、辅助科目可显示对应的明细账\r\r单击某格子可显示该栏合计数；\r\r右击某格子可"
        "将该格子内容复制到粘贴板");
    return p;
}

const char* const kNothingToShow = "没有内容、或者内容太少，都不予预览或导出。";

}  // namespace

TfrmScJd2::TfrmScJd2(QWidget* owner) : TOutputWindow(jd2Parts(), owner) {
    frmScJd2 = this;
    setObjectName(QStringLiteral("frmScJd2"));
    setWindowTitle(QStringLiteral("科目汇总表"));
    lblTitle->setText(QStringLiteral("科目汇总表"));

    std::vector<QRadioButton*> levels;
    GroupBox1 = RadioGroup(Panel1, "GroupBox1", QStringLiteral("科目类别："),
                           {{"rdoZZ", QStringLiteral("总帐科目")},
                            {"rdoMX", QStringLiteral("明细科目")},
                            {"rdoFZ", QStringLiteral("辅助科目")}},
                           levels, true);
    rdoZZ = levels[0];
    rdoMX = levels[1];
    rdoFZ = levels[2];
    // Level() reads these buttons, so one is ticked before anything asks for the level.
    rdoFZ->setChecked(true);
    chkDspALL = new QCheckBox(QStringLiteral("显示数量及外币(以☆表示)"), Panel1);
    chkDspALL->setObjectName(QStringLiteral("chkDspALL"));
    chkDspALL->setChecked(true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);
    root->addWidget(lblTitle);
    LayOutPeriodLine({GroupBox1, chkDspALL});
    root->addWidget(Panel1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(SetColumn(220));
    auto* right = new QVBoxLayout;
    Panel3 = kit::label(this, "Panel3", QStringLiteral("当前账套"));
    Panel3->setFrameShape(QFrame::Panel);
    right->addWidget(Panel3);
    right->addWidget(StringGrid1, 1);
    middle->addLayout(right, 1);
    root->addLayout(middle, 1);
    lblSum = kit::label(Panel4, "lblSum", QString());
    static_cast<QHBoxLayout*>(Panel4->layout())->insertWidget(0, lblSum);
    lblNOData->setText(QString::fromUtf8(kSummaryNoDataText));
    root->addWidget(Panel4);
    lblPanel5->setText(QStringLiteral("  注：更改时间/科目类别后，须点击账套才生效"));
    root->addWidget(Panel5);

    resize(1018, 700);
    FormCreate();
    kit::paint(Panel4, kit::kPanelGrey);
    vcl::tabFirst(StringGrid1);
}

TfrmScJd2::~TfrmScJd2() {
    // Called here and not left to a base destructor: virtual calls still reach this class's
    // overrides, and SummaryQuery and ExcelApp still exist.
    FormClose();
    // Clears the pointer only if it is still this window's; a window created later has put its own
    // address there.
    if (frmScJd2 == this) frmScJd2 = nullptr;
}

// Anything but a ticked rdoZZ or rdoMX counts as the auxiliary level, so there is a result even
// with no button ticked.
SummaryLevel TfrmScJd2::Level() const {
    if (rdoZZ->isChecked()) return SummaryLevel::General;
    if (rdoMX->isChecked()) return SummaryLevel::Detail;
    return SummaryLevel::Auxiliary;
}

// Acts on Reset::Create alone. The radio buttons and chkDspALL must exist by then, since the
// widths and the box's visibility are read from them.
void TfrmScJd2::ResetWindow(Reset kind) {
    if (kind != Reset::Create) return;
    SetupSummaryGrid();
    chkDspALL->setVisible(Level() == SummaryLevel::Auxiliary);
}

void TfrmScJd2::CloseWindowQueries() {
    CloseDbQuery(SummaryQuery, true);
    CloseSpreadsheetApp(ExcelApp);
}

void TfrmScJd2::ClearResult() { ClearSummaryGrid(*StringGrid1); }

void TfrmScJd2::AccountSetChosen() {
    ShowNoData(false);
    // The caption goes up first without voucher counts (std::nullopt). QuerySubjectSummary
    // replaces it once the counts are known, so a failed query still leaves the set's name and
    // periods on show.
    Panel3->setText(q(SummaryCaption(Set.name, Set.beginYear, Set.beginMonth, Set.jzYear,
                                     Set.jzMonth, std::nullopt)));
    QuerySubjectSummary();
    FillGrid([this] {
        // Old rows go first, then headings and widths are set for the current level, and only then
        // are rows written. Without an active query the grid stays empty.
        ClearSummaryGrid(*StringGrid1);
        SetupSummaryGrid();
        if (SummaryQuery && SummaryQuery->Active())
            FillSubjectSummary(*StringGrid1, *SummaryQuery, Level());
    });
    // No query, a closed one and one without rows are treated alike.
    if (!SummaryQuery || !SummaryQuery->Active() || SummaryQuery->IsEmpty()) {
        ShowNoData(true);
        ShowLoading(false);
    }
}

void TfrmScJd2::QuerySubjectSummary() {
    // The summary of an earlier set or period is not shown again.
    CloseDbQuery(SummaryQuery, true);
    // Reset before the first early return, so a failed reading cannot leave the previous set's
    // sums and counts behind.
    Totals = {};
    VoucherCountText = AttachmentCountText = "0";
    if (!DataReady()) return;
    const std::optional<StatsPeriod> period =
        CheckSummaryPeriod(s(edtY1->text()), s(edtM1->text()), s(edtM2->text()));
    if (!period) return;
    ViewName = SummaryViewName(Level());
    if (!OpenSubjectSummary(SummaryQuery, Set.dbName, Level(), *period)) return;
    // Summed once from the open query and kept; StringGrid1Click takes its figures from here.
    Totals = SumSummaryTotals(*SummaryQuery);
    const std::optional<VoucherCount> counts = CountPeriodVouchers(Set.dbName, *period);
    // When counting fails, the rows and Totals stay valid, the count texts remain "0" and the
    // caption keeps its form without counts.
    if (!counts) return;
    VoucherCountText = counts->vouchers;
    AttachmentCountText = counts->attachments;
    Panel3->setText(q(
        SummaryCaption(Set.name, Set.beginYear, Set.beginMonth, Set.jzYear, Set.jzMonth, counts)));
}

void TfrmScJd2::SetupSummaryGrid() {
    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(kSummaryCols);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setDefaultRowHeight(35);
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing);
    // Widths depend on both the level and the box, so this must run again whenever the level
    // changes.
    const auto widths = SummaryWidths(Level(), chkDspALL->isChecked());
    for (int c = 0; c < kSummaryCols; ++c) {
        g->setColWidth(c, widths[size_t(c)]);
        g->setCell(c, 0, kSummaryHeadings[size_t(c)]);
    }
    // Keeps at least one row below the heading. Column 0 then carries the row numbers: with 4
    // rows, rows 1 to 3 get "1" to "3".
    if (g->rowCount() < 2) g->setRowCount(2);
    for (int r = 1; r < g->rowCount(); ++r) g->setCell(0, r, std::to_string(r));
    FitGridToScreen(g);
}

// ----- Level, box, period ------------------------------------------------------------------------

void TfrmScJd2::levelChosen() {
    ViewName = SummaryViewName(Level());
    chkDspALL->setVisible(Level() == SummaryLevel::Auxiliary);
    ClearSummaryGrid(*StringGrid1);
    SetupSummaryGrid();
}

void TfrmScJd2::rdoZZClick() { levelChosen(); }
void TfrmScJd2::rdoMXClick() { levelChosen(); }
void TfrmScJd2::rdoFZClick() { levelChosen(); }

void TfrmScJd2::chkDspALLClick() {
    // Columns 8 and 9 hold quantities and get width 100 only when the level is auxiliary and the
    // box is ticked. At the detail level a ticked box still gives -1.
    const int width = Level() == SummaryLevel::Auxiliary && chkDspALL->isChecked() ? 100 : -1;
    StringGrid1->setColWidth(8, width);
    StringGrid1->setColWidth(9, width);
}

// The grid is emptied whether or not the year passes; the result only reports the check.
bool TfrmScJd2::edtY1Exit() {
    const bool ok = CheckYearField(s(edtY1->text()));
    ClearResult();
    ShowNoData(true);
    return ok;
}

bool TfrmScJd2::edtM1Exit() {
    const bool ok = CheckStartMonthField(s(edtM1->text()));
    ClearResult();
    return ok;
}

bool TfrmScJd2::edtM2Exit() {
    // The end month is checked against the start month, so on failure the keyboard goes to edtM1,
    // where the range begins.
    const bool ok = CheckEndMonthField(s(edtM2->text()), s(edtM1->text()));
    ClearResult();
    if (!ok) vcl::sendKeyboardTo(edtM1);
    return ok;
}

// ----- Grid -----------------------------------------------------------------------------------

void TfrmScJd2::StringGrid1Click() {
    // Needs the heading and at least two rows below it; a grid of 2 rows only brings the message.
    if (StringGrid1->rowCount() < 3) {
        ShowMsg(kSummaryTooFewRowsText);
        return;
    }
    if (!DataReady()) return;
    lblSum->setText(q(SummaryColumnSumText(StringGrid1->col(), Totals)));
}

// Columns 6 and 7 are formatted as amounts, 8 and 9 as quantities. Row 0 stays plain, so headings
// are not run through a number format.
QString TfrmScJd2::DrawnText(int col, int row) const {
    CellFormat f = CellFormat::Plain;
    if (row >= 1 && (col == 6 || col == 7)) f = CellFormat::Amount;
    if (row >= 1 && (col == 8 || col == 9)) f = CellFormat::Quantity;
    return q(gbk::trim(DrawnCellText(StringGrid1->cell(col, row), f)));
}

void TfrmScJd2::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    const vcl::TStringGrid* g = StringGrid1;
    const bool fixed = row < g->fixedRows() || col < g->fixedCols();
    QColor bg = fixed ? g->fixedColor() : g->cellColor();
    // Tested after the fixed colour is chosen, so the current cell's mark wins.
    if (g->hasCurrentCell() && col == g->col() && row == g->row()) bg = ToColor(kMarkedCell);
    painter.fillRect(rect, bg);
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    // Columns 3 to 5 hold code, name and auxiliary subject and are left-aligned below the heading;
    // the rest is right-aligned.
    const bool left = row >= 1 && col >= 3 && col <= 5;
    vcl::TStringGrid::drawCellText(painter, rect, DrawnText(col, row),
                                   (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
}

void TfrmScJd2::StringGrid1DblClick() {
    const int row = StringGrid1->row();
    if (row < 1 || !DataReady()) return;
    const int col = StringGrid1->col();
    const std::string code = gbk::trim(StringGrid1->cell(3, row));
    const std::string name = gbk::trim(StringGrid1->cell(4, row));
    const std::string aux = gbk::trim(StringGrid1->cell(5, row));
    if (!SummaryQuery) return;
    // The clicked column takes part in choosing the ledger; no target means that nothing opens.
    const std::optional<LedgerTarget> target =
        SummaryLedgerTarget(*SummaryQuery, Level(), col, code, aux);
    if (!target) return;
    LedgerViewRequest r;
    r.kind = target->kind;
    r.dbName = Set.dbName;
    r.setName = Set.name;
    // Year and month come from the clicked row, not the period fields, because a range such as
    // months 1 to 3 gives rows of different months.
    r.year = gbk::trim(StringGrid1->cell(1, row));
    r.month = gbk::trim(StringGrid1->cell(2, row));
    r.kjdm = code;
    r.kjmc = name;
    r.fzId = target->auxId;
    r.fzmc = target->auxName;
    r.quantityBoxShown = false;
    ShowLedgerView(this, r);
}

// ----- Preview and export ----------------------------------------------------------------------

void TfrmScJd2::PreviewOrExportSummary(int mode) {
    // After the search the highlighted set is not the one shown until it is clicked.
    if (!SetHighlighted() || SummaryTooShort(*StringGrid1)) {
        ShowMsg(kNothingToShow);
        return;
    }
    SummarySheetInputs in;
    in.auxiliaryLevel = Level() == SummaryLevel::Auxiliary;
    in.showQuantities = chkDspALL->isChecked();
    in.year = s(edtY1->text());
    in.month1 = s(edtM1->text());
    in.month2 = s(edtM2->text());
    in.unitName = Set.unitName;
    in.vouchers = VoucherCountText;
    in.attachments = AttachmentCountText;
    // Mode 0 previews and any other value exports. The sheet builder holds the inputs by
    // reference, so it has to run before this method returns.
    RunSheetOutput(
        ExcelApp, mode == 0 ? SheetOutputMode::Preview : SheetOutputMode::Export,
        SummaryExportTitle(Set.name),
        [&](wb::Worksheet& sheet) { BuildSummarySheet(sheet, *StringGrid1, in); },
        [this](bool on) { ShowLoading(on); });
}

void TfrmScJd2::btnPrintClick() { PreviewOrExportSummary(0); }

void TfrmScJd2::btnToXLSClick() { PreviewOrExportSummary(1); }
