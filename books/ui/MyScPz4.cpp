/*
 * Shows one statistic of the chosen account set's vouchers in StringGrid1. Choosing a set and the
 * seven radio button slots both lead to RefreshVoucherStats, which drops the old query, checks the
 * period fields, opens the query for the checked button and lays out and fills the grid again. The
 * checked button is the only record of the choice: Statistic() reads it anew for the query, the
 * columns, the cell format and the double click, so a refresh must follow each change of button.
 * Leaving a period field only empties the grid, and the next refresh reads the new period.
 */
#include "books/ui/MyScPz4.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "books/ui/MyDspPz.h"
#include "books/ui/OutputParts.h"
#include "core/MyToXls.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"

TfrmScPz4* frmScPz4 = nullptr;

using kit::q;
using kit::s;

namespace {

// A free function, because its result is an argument of the base constructor, which runs before
// any member of this window exists.
TOutputWindow::FrameParts pz4Parts() {
    TOutputWindow::FrameParts p;
    p.selector = SelectorForm::List;
    p.searchField = false;
    p.helpButton = false;
    p.yearFromSet = false;
    p.chooseAfterSearch = false;
    p.gridHint = QStringLiteral("双击显示凭证");
    return p;
}

}  // namespace

TfrmScPz4::TfrmScPz4(QWidget* owner) : TOutputWindow(pz4Parts(), owner) {
    frmScPz4 = this;
    setObjectName(QStringLiteral("frmScPz4"));
    setWindowTitle(QStringLiteral("凭证相关信息"));
    lblTitle->setText(QStringLiteral("凭证相关信息"));
    btnPrint->hide();

    std::vector<std::pair<const char*, QString>> items;
    const char* names[] = {"rdoXM1", "rdoXM2", "rdoXM3", "rdoXM4", "rdoXM5", "rdoXM6", "rdoXM7"};
    // The position gives the statistic's number: names[2], "rdoXM3", becomes buttons_[2] and so
    // statistic 3. The names, the captions and the seven assignments below must keep the same
    // order and count.
    for (int i = 0; i < kVoucherStatCount; ++i)
        items.emplace_back(names[i], QString::fromUtf8(kVoucherStatCaptions[size_t(i)]));
    GroupBox1 = RadioGroup(this, "GroupBox1", QString(), items, buttons_, false);
    rdoXM1 = buttons_[0];
    rdoXM2 = buttons_[1];
    rdoXM3 = buttons_[2];
    rdoXM4 = buttons_[3];
    rdoXM5 = buttons_[4];
    rdoXM6 = buttons_[5];
    rdoXM7 = buttons_[6];
    rdoXM1->setChecked(true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);
    root->addWidget(lblTitle);
    LayOutPeriodLine({});
    root->addWidget(Panel1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(SetColumn(300, {GroupBox1}));
    auto* right = new QVBoxLayout;
    Panel3 = kit::label(this, "Panel3", QStringLiteral("当前帐套"));
    Panel3->setFrameShape(QFrame::Panel);
    right->addWidget(Panel3);
    right->addWidget(StringGrid1, 1);
    lblNOData->setText(QString::fromUtf8(kNoStatsRowsText));
    right->addWidget(Panel4);
    middle->addLayout(right, 1);
    root->addLayout(middle, 1);
    root->addWidget(Panel5);

    resize(1007, 604);
    FormCreate();
    kit::paint(Panel4, kit::kPanelGrey);
    StringGrid1->setToolTip(QString());
    vcl::tabFirst(StringGrid1);
}

// FormClose is called here and not left to the base destructor, because virtual calls made from it
// still reach this class's overrides only while this part of the object exists. The global pointer
// is reset only if it still points to this window, so closing an older window does not lose a
// newer one.
TfrmScPz4::~TfrmScPz4() {
    FormClose();
    if (frmScPz4 == this) frmScPz4 = nullptr;
}

// Turns the checked button's index into a number from 1, so buttons_[3] gives 4. With no button
// checked it answers 1, so callers need not handle "none".
int TfrmScPz4::Statistic() const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return int(i) + 1;
    return 1;
}

void TfrmScPz4::ResetWindow(Reset kind) {
    if (kind == Reset::Create) {
        SetupVoucherStatsGrid();
        ClearVoucherStatsGrid(*StringGrid1);
    }
}

void TfrmScPz4::AccountSetChosen() {
    Panel3->setText(q(Set.name + PeriodCaption(Set, SelectorForm::List)));
    RefreshVoucherStats();
}

void TfrmScPz4::CloseWindowQueries() { CloseDbQuery(StatsQuery, true); }

// StatsQuery stays open here; the next refresh or CloseWindowQueries closes it.
void TfrmScPz4::ClearResult() { ClearVoucherStatsGrid(*StringGrid1); }

// ----- The statistics -------------------------------------------------------------------------

void TfrmScPz4::rdoXM1Click() { RefreshVoucherStats(); }
void TfrmScPz4::rdoXM2Click() { RefreshVoucherStats(); }
void TfrmScPz4::rdoXM3Click() { RefreshVoucherStats(); }
void TfrmScPz4::rdoXM4Click() { RefreshVoucherStats(); }
void TfrmScPz4::rdoXM5Click() { RefreshVoucherStats(); }
void TfrmScPz4::rdoXM6Click() { RefreshVoucherStats(); }
void TfrmScPz4::rdoXM7Click() { RefreshVoucherStats(); }

// The notice is taken down first because QueryVoucherStats may put it up again. The grid is
// cleared and its headings set even when no query could be opened, so a refused period leaves an
// empty grid under the new statistic's headings and without the double-click hint.
void TfrmScPz4::RefreshVoucherStats() {
    ShowNoData(false);
    QueryVoucherStats();
    FillGrid([this] {
        ClearVoucherStatsGrid(*StringGrid1);
        SetupVoucherStatsGrid();
        StringGrid1->setToolTip(QString());
        if (StatsQuery && StatsQuery->Active()) {
            FillVoucherStats(*StringGrid1, *StatsQuery, Statistic());
            if (VoucherStatsHintOn(Statistic()))
                StringGrid1->setToolTip(QStringLiteral("双击显示凭证"));
        }
    });
}

void TfrmScPz4::QueryVoucherStats() {
    // No earlier statistic stays once the set or the period cannot be asked.
    CloseDbQuery(StatsQuery, true);
    if (!DataReady()) return;
    const std::optional<StatsPeriod> period =
        CheckStatsPeriod(s(edtY1->text()), s(edtM1->text()), s(edtM2->text()));
    if (!period) return;
    // Set before the open, so it names the statistic last asked for even if the open fails.
    ViewName = VoucherStatView(Statistic());
    if (!OpenVoucherStats(StatsQuery, Set.dbName, Statistic(), *period)) return;
    // Only a query that opened and has no rows brings up the notice; a refused period or a failed
    // open does not.
    if (StatsQuery->IsEmpty()) ShowNoData(true);
}

// Headings and widths depend on the chosen statistic and on Set.zdLX, so this has to run again
// whenever either changes.
void TfrmScPz4::SetupVoucherStatsGrid() {
    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(kVoucherStatCols);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setDefaultRowHeight(30);
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing);
    const auto layout = VoucherStatsLayout(Statistic());
    for (int c = 0; c < kVoucherStatCols; ++c) {
        g->setColWidth(c, VoucherStatsColumnWidth(layout[size_t(c)], Set.zdLX));
        g->setCell(c, 0, layout[size_t(c)].heading);
    }
    // Row 0 is the fixed heading row; a second row must exist to take the "1" written below.
    if (g->rowCount() < 2) g->setRowCount(2);
    g->setCell(0, 1, "1");
    FitGridToScreen(g);
}

QString TfrmScPz4::DrawnText(int col, int row) const {
    const std::string text = StringGrid1->cell(col, row);
    // Row 0 is kept Plain, so a heading above an amount column is not formatted as a number.
    const CellFormat f = row >= 1 && VoucherStatsAmountColumn(Statistic(), col) ? CellFormat::Amount
                                                                                : CellFormat::Plain;
    return q(gbk::trim(DrawnCellText(text, f)));
}

void TfrmScPz4::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    // With one fixed row and one fixed column, cells (4, 0) and (0, 3) get the fixed colour and
    // (1, 1) the ordinary one.
    const bool fixed = row < StringGrid1->fixedRows() || col < StringGrid1->fixedCols();
    painter.fillRect(rect, fixed ? StringGrid1->fixedColor() : StringGrid1->cellColor());
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    vcl::TStringGrid::drawCellText(painter, rect, DrawnText(col, row),
                                   Qt::AlignRight | Qt::AlignVCenter);
}

// ----- Period fields: every leave empties the grid ----------------------------------------------

bool TfrmScPz4::edtY1Exit() {
    const bool ok = CheckYearField(s(edtY1->text()));
    ClearResult();
    return ok;
}

bool TfrmScPz4::edtM1Exit() {
    const bool ok = CheckStartMonthField(s(edtM1->text()));
    ClearResult();
    return ok;
}

bool TfrmScPz4::edtM2Exit() {
    const bool ok = CheckEndMonthField(s(edtM2->text()), s(edtM1->text()));
    ClearResult();
    // The check weighs both months, so a refusal may be due to either; the keyboard goes back to
    // the start month so that the pair can be entered again.
    if (!ok) vcl::sendKeyboardTo(edtM1);
    return ok;
}

// ----- Voucher and export --------------------------------------------------------------------

void TfrmScPz4::StringGrid1DblClick() {
    // Columns 1 to 3 are read below as year, month and voucher number, which fits only the
    // statistics let through here.
    if (!VoucherStatsOpensVoucher(Statistic()) || !SetChosen()) return;
    const int row = StringGrid1->row();
    if (row < 1) return;
    const std::string year = gbk::trim(StringGrid1->cell(1, row));
    const std::string month = gbk::trim(StringGrid1->cell(2, row));
    const std::string number = gbk::trim(StringGrid1->cell(3, row));
    // A cleared row has empty cells and opens nothing.
    if (!Set.IsOpen() || year.empty() || month.empty() || number.empty()) return;
    ShowVoucherView(this, Set.name, Set.dbName, year, month, number);
}

void TfrmScPz4::btnToXLSClick() {
    // After the search the highlighted set is not the one shown until it is clicked.
    if (!SetHighlighted()) return;
    ExportGridToXls(*StringGrid1, Set.name + "_凭证相关信息.xls", "");
}
