/*
 * Shows the opening balances of one account set as a summary at general, detail or auxiliary
 * level, and exports the grid to Excel. The set list, year field and grid belong to the
 * TOutputWindow frame; this class arranges them and implements the frame's hooks. Choosing a set
 * runs AccountSetChosen, which opens SummaryQuery, computes Totals and refills the grid. Changing
 * the year or level only closes the query and empties the grid, so balances return when a set is
 * clicked again. Totals counts only while SummaryQuery is active, which is why the column total
 * checks the query first.
 */
#include "opening/ui/MyScNcYe2.h"

#include <QtCore/QDate>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "core/MyToXls.h"
#include "core/ui/MyFit2Screen.h"
#include "opening/ui/EntryKit.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"

TfrmScNcYe2* frmScNcYe2 = nullptr;

using kit::q;
using kit::s;

namespace {

const QColor kLightCoral(240, 128, 128);

// Passed to the base constructor before any member of the window exists, so it is a free function
// that uses no window state.
TOutputWindow::FrameParts summaryParts() {
    TOutputWindow::FrameParts p;
    p.selector = SelectorForm::List;
    p.monthRange = false;
    p.searchField = false;
    p.helpButton = false;
    p.gridHint =
        QStringLiteral("点击某格子可显示该栏合计数；\r\r右击某格子可将该格子内容复制到粘贴板");
    p.preselect = false;
    p.yearFromSet = false;
    // A set is shown only when it is clicked, after the search too.
    p.chooseAfterSearch = false;
    return p;
}

}  // namespace

TfrmScNcYe2::TfrmScNcYe2(QWidget* owner) : TOutputWindow(summaryParts(), owner) {
    frmScNcYe2 = this;
    setObjectName(QStringLiteral("frmScNcYe2"));
    setWindowTitle(QStringLiteral("初始余额汇总表"));
    lblTitle->setText(QStringLiteral("初始余额汇总表"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(5, 5, 5, 5);
    root->setSpacing(3);
    root->addWidget(lblTitle);

    // The period and the level.
    lblZT->hide();
    // The set's name and start period are written into Panel3 above the grid instead.
    lblBeginYM->hide();
    // The three buttons share Panel1 as parent, which makes them exclusive in Qt: checking one
    // releases the others.
    rdoZZ = new QRadioButton(QStringLiteral("总帐科目"), Panel1);
    rdoZZ->setObjectName(QStringLiteral("rdoZZ"));
    rdoMX = new QRadioButton(QStringLiteral("明细科目"), Panel1);
    rdoMX->setObjectName(QStringLiteral("rdoMX"));
    rdoFZ = new QRadioButton(QStringLiteral("辅助科目"), Panel1);
    rdoFZ->setObjectName(QStringLiteral("rdoFZ"));
    rdoZZ->setChecked(true);
    chkDspALL = new QCheckBox(QStringLiteral("显示账套启用月月初数据"), Panel1);
    chkDspALL->setObjectName(QStringLiteral("chkDspALL"));
    lblSlWb = kit::label(Panel1, "lblSlWb", QStringLiteral("( ☆ 列表示数量或外币 )"));
    auto* period = new QHBoxLayout(Panel1);
    period->setContentsMargins(4, 3, 4, 3);
    period->addWidget(lblPeriod);
    period->addWidget(edtY1);
    period->addWidget(UpDownY1);
    period->addWidget(kit::label(Panel1, "", QStringLiteral("年")));
    period->addSpacing(20);
    period->addWidget(kit::label(Panel1, "", QStringLiteral("科目类别：")));
    period->addWidget(rdoZZ);
    period->addWidget(rdoMX);
    period->addWidget(rdoFZ);
    period->addSpacing(20);
    period->addWidget(chkDspALL);
    period->addWidget(lblSlWb);
    period->addStretch(1);
    root->addWidget(Panel1);

    // The list and the grid.
    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* listHead = new QHBoxLayout;
    Panel2 = kit::label(this, "Panel2", QStringLiteral("选择账套"));
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setAlignment(Qt::AlignCenter);
    listHead->addWidget(Panel2, 1);
    listHead->addWidget(pnlZT_filter);
    left->addLayout(listHead);
    left->addWidget(lstZT, 1);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftBox->setFixedWidth(180);
    middle->addWidget(leftBox);
    auto* right = new QVBoxLayout;
    Panel3 = kit::label(this, "Panel3", QStringLiteral("当前帐套"));
    Panel3->setFrameShape(QFrame::Panel);
    right->addWidget(Panel3);
    right->addWidget(StringGrid1, 1);
    lblSum = kit::label(this, "lblSum", QString());
    right->addWidget(lblSum);
    middle->addLayout(right, 1);
    root->addLayout(middle, 1);

    Panel4->hide();
    btnPrint->hide();
    kit::paint(Panel5, kit::kPanelGrey);
    lblNote = lblPanel5;
    lblNote->setText(QStringLiteral("  注：更改时间/科目类别后，须点击账套才生效"));
    root->addWidget(Panel5);

    resize(1000, 660);
    // Stays after the controls are built, because ResetWindow with Reset::Create writes to lblSum
    // and Panel3 and lays out the grid from the level and chkDspALL.
    FormCreate();
    // The keyboard starts on the first stop, the year (the level when the caller fixed the year):
    // Tab reaches the level before the set list, where a set clicked shows the balances.
    chkDspALL->hide();
    lblSlWb->hide();
}

TfrmScNcYe2::~TfrmScNcYe2() {
    CloseWindowQueries();
    if (frmScNcYe2 == this) frmScNcYe2 = nullptr;
}

void TfrmScNcYe2::CloseWindowQueries() { CloseDbQuery(SummaryQuery, true); }

void TfrmScNcYe2::FixYear(int year) {
    edtY1->setText(QString::number(year));
    // Recorded as the last accepted year, as edtY1Exit does for a year that passes its check. The
    // field and its arrows are both disabled, since either could change the year.
    lastYear_ = edtY1->text();
    edtY1->setEnabled(false);
    UpDownY1->setEnabled(false);
}

void TfrmScNcYe2::KeepOnlySet(const ChosenAccountSet& set) {
    // Runs backwards because taking an item out moves the later ones up. With three sets and the
    // wanted one at index 1, items 2 and 0 go and index 1 is still examined correctly. takeItem
    // hands ownership to the caller, hence the delete; an item without a set is removed too.
    for (int i = lstZT->count() - 1; i >= 0; --i) {
        const std::optional<ChosenAccountSet> listed = Selector->SetOfItem(i);
        if (!listed || listed->id != set.id) delete lstZT->takeItem(i);
    }
    // One set listed needs no search; the search would list every set again, and another
    // set's balances would show under this set's start year.
    pnlZT_filter->hide();
}

bool TfrmScNcYe2::edtY1Exit() {
    const bool ok = CheckYearField(s(edtY1->text()));
    if (ok) lastYear_ = edtY1->text();
    // Whether the year passed or not, the grid showed another year's balances.
    ClearResult();
    return ok;
}

// ----- The frame's hooks
// ----------------------------------------------------------------------------

void TfrmScNcYe2::ResetWindow(Reset kind) {
    lblSum->clear();
    // At creation there is no open query or old row to drop, only headings and columns to set up.
    // Any other kind of reset closes the query and empties the rows but keeps the layout.
    if (kind == Reset::Create) {
        Panel3->setText(QStringLiteral("当前帐套"));
        LayoutBalanceSummary();
        return;
    }
    CloseDbQuery(SummaryQuery, true);
    ClearBalanceSummary();
}

void TfrmScNcYe2::AccountSetChosen() {
    Panel3->setText(q(Set.name + PeriodCaption(Set, SelectorForm::List)));
    showOptionForYear();
    // The query is opened first because the load reads from it. If it could not be opened, the
    // steps after it still run and leave an empty grid with its headings, not the previous set's
    // rows.
    OpenBalanceSummary();
    ClearBalanceSummary();
    LayoutBalanceSummary();
    LoadBalanceSummary();
}

void TfrmScNcYe2::ClearResult() {
    CloseDbQuery(SummaryQuery, true);
    ClearBalanceSummary();
    lblSum->clear();
    // Needed here because the option's visibility depends on the year typed; levelChosen leaves it
    // alone, as the level plays no part in it.
    showOptionForYear();
}

void TfrmScNcYe2::showOptionForYear() {
    // Offered only when the year shown is the chosen set's start year. The comparison is of text
    // after trimming: for a set starting in 2024, " 2024 " matches and "02024" does not.
    chkDspALL->setVisible(SetChosen() &&
                          std::to_string(Set.beginYear) == gbk::trim(s(edtY1->text())));
}

// ----- The summary
// ---------------------------------------------------------------------------------------

void TfrmScNcYe2::OpenBalanceSummary() {
    CloseDbQuery(SummaryQuery, true);
    // Reset before the checks below, so that a return without data or a failed open leaves no
    // totals from the previous set.
    Totals = {};
    if (!DataReady()) return;
    // The leading :: selects the free function; without it the name would mean this method, which
    // takes no arguments.
    if (::OpenBalanceSummary(SummaryQuery, Set.dbName, SummaryQueryName, s(edtY1->text())))
        Totals = SumBalanceSummary(*SummaryQuery, level());
}

void TfrmScNcYe2::LayoutBalanceSummary() {
    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(kSummaryColumns);
    // The heading and one blank row are the empty state, to which ClearBalanceSummary also
    // returns.
    g->setRowCount(2);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setDefaultRowHeight(35);
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing);
    for (int c = 0; c < kSummaryColumns; ++c) g->setCell(c, 0, SummaryHeading(c));
    ApplySummaryColumns();
    for (int r = 1; r < g->rowCount(); ++r) g->setCell(0, r, std::to_string(r));
    lblSlWb->hide();
}

// Works on column widths alone, from the level and the tick in chkDspALL, so the choice of columns
// can change without reading the query again. The widths are set before the grid is fitted to the
// screen.
void TfrmScNcYe2::ApplySummaryColumns() {
    for (int c = 0; c < kSummaryColumns; ++c)
        StringGrid1->setColWidth(c, SummaryColumnWidth(c, level(), chkDspALL->isChecked()));
    FitGridToScreen(StringGrid1);
    StringGrid1->invalidateGrid();
}

void TfrmScNcYe2::ClearBalanceSummary() {
    // Starts at column 1 and row 1, which keeps the headings and the row number column.
    StringGrid1->clearCells(1, 1);
    StringGrid1->setRowCount(2);
    StringGrid1->invalidateGrid();
}

void TfrmScNcYe2::LoadBalanceSummary() {
    // The query is missing or inactive when no data was ready or the open failed; the grid then
    // stays blank.
    if (!SummaryQuery || !SummaryQuery->Active()) return;
    FillGrid([this] { ::LoadBalanceSummary(*StringGrid1, *SummaryQuery, level()); });
}

// The new query name takes effect at the next OpenBalanceSummary. The rows and the query are
// dropped now because they belong to the old level, while level() is read afresh for widths,
// totals and loading.
void TfrmScNcYe2::levelChosen(SummaryLevel chosen) {
    SummaryQueryName = SummaryQueryNameOf(chosen);
    CloseDbQuery(SummaryQuery, true);
    ClearBalanceSummary();
    lblSum->clear();
}

void TfrmScNcYe2::rdoZZClick() { levelChosen(SummaryLevel::General); }

void TfrmScNcYe2::rdoMXClick() { levelChosen(SummaryLevel::Detail); }

void TfrmScNcYe2::rdoFZClick() { levelChosen(SummaryLevel::Auxiliary); }

void TfrmScNcYe2::chkDspALLClick() { ApplySummaryColumns(); }

void TfrmScNcYe2::StringGrid1Click() {
    // Cleared first, so a click made while no query is active does not leave an earlier column's
    // total on display.
    lblSum->clear();
    if (!DataReady() || !SummaryQuery || !SummaryQuery->Active()) return;
    lblSum->setText(q(SummaryColumnTotalText(StringGrid1->col(), Totals)));
}

void TfrmScNcYe2::btnToXLSClick() {
    // After the search the list highlights the set the search left, while the grid still
    // shows the balances of the set clicked before: nothing is written until a set is
    // clicked, so that a file always holds the highlighted set's balances under its name.
    if (!vcl::chosenItem(lstZT) || !SetHighlighted()) return;
    // The file is named after the set: a set called 甲 gives 甲_初始余额表.xls.
    ExportGridToXls(*StringGrid1, Set.name + "_初始余额表.xls", "");
}

// ----- Drawing
// ----------------------------------------------------------------------------------------------

QString TfrmScNcYe2::SummaryCellText(int col, int row) const {
    // Formats for display only; the grid keeps the text it was loaded with. In an amount column
    // "12.5" is shown as "12.50", in a quantity column as "12.5000". Blank cells stay blank
    // instead of turning into zeros, and text that is not a number is shown as it is.
    const std::string text = gbk::trim(StringGrid1->cell(col, row));
    if (row >= 1 && !text.empty()) {
        if (const std::optional<double> v = num::parse(text)) {
            if (SummaryAmountColumn(col)) return q(gbk::trim(num::formatN(*v, 2, 12)));
            if (SummaryQuantityColumn(col)) return q(gbk::trim(num::formatN(*v, 4, 14)));
        }
    }
    return q(text);
}

QColor TfrmScNcYe2::SummaryCellBackground(int col, int row) const {
    if (row == 0 || col == 0) return ButtonFaceColour();
    // Negative figures are found by the minus sign in the displayed text, so "-5.00" is painted
    // coral. Columns 1 to 4 are left out, since a hyphen in their text would be taken for a sign.
    if (col >= 5 && SummaryCellText(col, row).contains(QLatin1Char('-'))) return kLightCoral;
    return QColor(Qt::white);
}

void TfrmScNcYe2::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    // Columns 1 to 4 are left-aligned in the data rows; headings, row numbers and the columns from
    // 5 on are centred. The limit matches the one in SummaryCellBackground, so the two should
    // change together.
    const bool left = row >= 1 && col >= 1 && col <= 4;
    PaintEntryCell(painter, rect, SummaryCellBackground(col, row), Qt::black,
                   SummaryCellText(col, row), left ? Qt::AlignLeft : Qt::AlignHCenter);
}
