/*
 * Runs the window that lists subject balances for one month of an account set. Clicking a set
 * opens BalanceQuery, sums it into Totals and copies its rows into the grid. The filter field, the
 * attribute menu and the subject ticks then narrow that same open query and redo sums and rows
 * without reading the database again. A changed level or period closes the query, so the set must
 * be clicked once more. Preview and export work from the grid, and so write what is on screen.
 */
#include "books/ui/MyScJdy2.h"

#include <QtCore/QDate>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "books/BalanceWorkbook.h"
#include "books/ui/MyKjkmFilt.h"
#include "books/ui/MyScJdy2Set.h"
#include "books/ui/OutputParts.h"
#include "books/ui/SheetOutput.h"
#include "core/MyCheckInput.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"
#include "shell/ui/MyHelp.h"

TfrmScJdy2* frmScJdy2 = nullptr;

using kit::q;
using kit::s;

namespace {

TOutputWindow::FrameParts jdy2Parts() {
    TOutputWindow::FrameParts p;
    p.selector = SelectorForm::List;
    // With the month range off, the constructor makes edtM1 and its up-down itself.
    p.monthRange = false;
    p.searchField = false;
    p.helpButton = true;
    p.yearFromSet = false;
    p.chooseAfterSearch = false;
    p.gridHint = QString::fromUtf8(kBalanceGridHint);
    return p;
}

}  // namespace

TfrmScJdy2::TfrmScJdy2(QWidget* owner) : TOutputWindow(jdy2Parts(), owner) {
    frmScJdy2 = this;
    setObjectName(QStringLiteral("frmScJdy2"));
    setWindowTitle(QStringLiteral("科目借贷余一览表"));
    lblTitle->setText(QStringLiteral("科目借贷余一览表"));

    // One month: the balances at its end. The field is the window's own (the frame has no
    // month range here); its keys are the frame's edtM1KeyPress and edtM1KeyUp.
    edtM1 = kit::edit(Panel1, "edtM1", 0);
    edtM1->setFixedWidth(30);
    vcl::setLatinOnly(edtM1);
    UpDownM1 = new TUpDown(Panel1);
    UpDownM1->setObjectName(QStringLiteral("UpDownM1"));
    UpDownM1->setAssociate(edtM1);
    vcl::setExitCheck(edtM1, [this] { return edtM1Exit(); });
    // The arrows do not move the focus out of edtM1, so a click runs the field's exit check
    // itself, after emptying the grid.
    connect(UpDownM1, &TUpDown::clicked, this, [this] {
        UpDownM1Changing();
        UpDownM1Click();
    });

    std::vector<QRadioButton*> levels;
    GroupBox1 = RadioGroup(Panel1, "GroupBox1", QStringLiteral("科目类别："),
                           {{"rdoZZ", QStringLiteral("总帐科目")},
                            {"rdoMX", QStringLiteral("明细科目")},
                            {"rdoFZ", QStringLiteral("辅助科目")}},
                           levels, true);
    rdoZZ = levels[0];
    rdoMX = levels[1];
    rdoFZ = levels[2];
    rdoFZ->setChecked(true);
    chkDspALL = new QCheckBox(QStringLiteral("显示数量及外币(以☆表示)"), Panel1);
    chkDspALL->setObjectName(QStringLiteral("chkDspALL"));
    chkDspALL->setChecked(true);
    chkSort = new QCheckBox(QStringLiteral("按辅助科目－会计科目排序"), Panel1);
    chkSort->setObjectName(QStringLiteral("chkSort"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);
    root->addWidget(lblTitle);
    LayOutPeriodLine({GroupBox1, chkDspALL, chkSort});
    root->addWidget(Panel1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(SetColumn(200));
    auto* right = new QVBoxLayout;
    Panel3 = kit::label(this, "Panel3", QStringLiteral("当前账套"));
    Panel3->setFrameShape(QFrame::Panel);
    Panel3->setMinimumHeight(26);
    // The box is a child of the caption label, which gets a layout of its own; the stretch pushes
    // the box to the right edge, clear of the caption text.
    chkLockKM = new QCheckBox(QStringLiteral("锁定科目列"), Panel3);
    chkLockKM->setObjectName(QStringLiteral("chkLockKM"));
    kit::paint(chkLockKM, QColor(Qt::lightGray));
    auto* p3 = new QHBoxLayout(Panel3);
    p3->setContentsMargins(2, 0, 4, 0);
    p3->addStretch(1);
    p3->addWidget(chkLockKM);
    right->addWidget(Panel3);
    right->addWidget(StringGrid1, 1);
    middle->addLayout(right, 1);
    root->addLayout(middle, 1);

    auto* status = static_cast<QHBoxLayout*>(Panel4->layout());
    lblSum = kit::label(Panel4, "lblSum", QString());
    // Index 0 puts the sum at the left end of the status line, while the filter field and its
    // button are appended at the right.
    status->insertWidget(0, lblSum);
    lblLoading->setText(QString::fromUtf8(kBalanceExportingText));
    lblNOData->setText(QString::fromUtf8(kBalanceNoDataText));
    edtFilter = kit::edit(Panel4, "edtFilter", 0);
    edtFilter->setFixedWidth(150);
    vcl::setChineseAllowed(edtFilter);
    btnFilter = kit::button(Panel4, "btnFilter", QStringLiteral("过滤"));
    status->addWidget(edtFilter);
    status->addWidget(btnFilter);
    root->addWidget(Panel4);

    lblPanel5->setText(QStringLiteral("  注：更改时间/科目类别后，须点击账套才生效"));
    btnFilt = kit::button(Panel5, "btnFilt", QStringLiteral("往来余额表..."));
    static_cast<QHBoxLayout*>(Panel5->layout())->insertWidget(1, btnFilt);
    root->addWidget(Panel5);

    resize(1018, 700);
    FormCreate();
    setToolTip(QString());
    kit::paint(Panel4, kit::kPanelGrey);
    vcl::tabFirst(StringGrid1);
}

TfrmScJdy2::~TfrmScJdy2() {
    // Run while this class's overrides and members are still alive; CloseWindowQueries needs
    // BalanceQuery and ExcelApp.
    FormClose();
    if (frmScJdy2 == this) frmScJdy2 = nullptr;
}

BalanceLevel TfrmScJdy2::Level() const {
    if (rdoZZ->isChecked()) return BalanceLevel::General;
    if (rdoMX->isChecked()) return BalanceLevel::Detail;
    return BalanceLevel::Auxiliary;
}

// On creation the month starts at today's. Other kinds of reset leave month, grid and boxes alone.
void TfrmScJdy2::ResetWindow(Reset kind) {
    if (kind != Reset::Create) return;
    const int month = QDate::currentDate().month();
    UpDownM1->setRange(1, 12);
    UpDownM1->setPosition(month);
    edtM1->setText(QString::number(month));
    // Matches the text just set, so leaving the untouched field does not count as a change.
    lastM1_ = edtM1->text();
    InitBalanceGrid();
    const bool aux = Level() == BalanceLevel::Auxiliary;
    chkDspALL->setVisible(aux);
    chkSort->setVisible(aux);
}

void TfrmScJdy2::CloseWindowQueries() {
    CloseDbQuery(BalanceQuery, true);
    // Both windows are created in this class without a Qt parent, so no parent deletes them.
    // Deleting a null pointer does nothing if they were never opened.
    delete frmKjkmFilt;
    delete frmScJdy2Set;
    CloseSpreadsheetApp(ExcelApp);
}

// A period change empties the table; the query goes with the fields' leaving.
void TfrmScJdy2::ClearResult() { ClearBalanceGrid(); }

void TfrmScJdy2::AccountSetChosen() {
    // The table is read for the period the fields show now.
    lastYear_ = edtY1->text();
    lastM1_ = edtM1->text();
    ShowNoData(false);
    Panel3->setText(q(Set.name + PeriodCaption(Set, SelectorForm::List)));
    QueryBalanceTable();
    refill();
    // The number of fixed columns depends on the level as well as on chkLockKM, and levelChosen
    // does not set it, so it is worked out again for each set clicked.
    lockColumns();
    if (!BalanceQuery || !BalanceQuery->Active() || BalanceQuery->IsEmpty()) ShowNoData(true);
}

// ----- The routines ----------------------------------------------------------------------------

void TfrmScJdy2::QueryBalanceTable() {
    // Closing and zeroing come first: every early return below then leaves no query and empty
    // totals, which AccountSetChosen shows as no data.
    CloseDbQuery(BalanceQuery, true);
    Totals = {};
    if (!SetChosen() || !DataReady()) return;
    BalanceQueryName = BalanceQueryNameOf(Level());
    const std::optional<int> year = CheckedYear(s(edtY1->text()));
    if (!year) return;
    const std::optional<int> month = CheckedWholeNumber("月", s(edtM1->text()), 1, 12);
    if (!month) return;
    // Remembers the order in which the rows are read. InsertSubtotalRows uses this and not
    // chkSort, which may have been clicked since. Below the auxiliary level's choice the box has
    // no effect.
    readAuxFirst_ = Level() == BalanceLevel::Auxiliary && chkSort->isChecked();
    if (!OpenBalanceTable(BalanceQuery, Set.dbName, Level(), readAuxFirst_, *year, *month)) return;
    SumBalanceTable();
}

void TfrmScJdy2::InitBalanceGrid() {
    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(kBalanceCols);
    // Shrinks the grid to the heading and one blank row, so the loop below numbers just row 1.
    // Rows must be filled in after this call, never before it.
    g->setRowCount(2);
    g->setFixedRows(1);
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing);
    g->setDefaultRowHeight(35);
    const auto widths = BalanceWidths(Level(), chkDspALL->isChecked());
    for (int c = 0; c < kBalanceCols; ++c) {
        g->setCell(c, 0, kBalanceHeadings[size_t(c)]);
        g->setColWidth(c, widths[size_t(c)]);
    }
    for (int r = 1; r < g->rowCount(); ++r) g->setCell(0, r, std::to_string(r));
    FitGridToScreen(g);
}

// The :: selects the free function; the member of the same name would otherwise hide it.
void TfrmScJdy2::ClearBalanceGrid() { ::ClearBalanceGrid(*StringGrid1); }

void TfrmScJdy2::FillBalanceTable() {
    if (!BalanceQuery || !BalanceQuery->Active()) return;
    // textTest_ is empty except while edtFilterChange runs, so other callers are limited only by
    // the filter set on the query itself.
    FillGrid([this] { ::FillBalanceTable(*StringGrid1, *BalanceQuery, Level(), textTest_); });
}

// Uses the same query filter and textTest_ as FillBalanceTable, so the sums cover the rows that a
// fill at the same moment would show.
void TfrmScJdy2::SumBalanceTable(const std::string& code) {
    Totals = {};
    if (!SetChosen() || !DataReady() || !BalanceQuery) return;
    Totals = ::SumBalanceTable(*BalanceQuery, Level(), code, textTest_);
}

void TfrmScJdy2::InsertSubtotalRows() {
    if (!BalanceQuery || !BalanceQuery->Active()) return;
    FillGrid([this] { ::InsertSubtotalRows(*StringGrid1, *BalanceQuery, Level(), readAuxFirst_); });
}

// The order matters: InitBalanceGrid cuts the grid back to one blank row and would drop rows
// already filled in.
void TfrmScJdy2::refill() {
    ClearBalanceGrid();
    InitBalanceGrid();
    FillBalanceTable();
}

void TfrmScJdy2::ShowQuantityColumns() {
    // Column 11 and those after it get width 100 only when the level is auxiliary and the box is
    // ticked, otherwise -1.
    const int width = Level() == BalanceLevel::Auxiliary && chkDspALL->isChecked() ? 100 : -1;
    for (int c = 11; c < kBalanceCols; ++c) StringGrid1->setColWidth(c, width);
}

void TfrmScJdy2::lockColumns() {
    StringGrid1->setFixedCols(BalanceFixedCols(Level(), chkLockKM->isChecked()));
}

// ----- Level, boxes, period -----------------------------------------------------------------

void TfrmScJdy2::levelChosen() {
    BalanceQueryName = BalanceQueryNameOf(Level());
    // The open query was read for the former level, so it is closed along with emptying the grid;
    // DblClick and the filter then refuse to work until a set is clicked.
    CloseDbQuery(BalanceQuery, true);
    const bool aux = Level() == BalanceLevel::Auxiliary;
    chkDspALL->setVisible(aux);
    chkSort->setVisible(aux);
    ClearBalanceGrid();
}

void TfrmScJdy2::rdoZZClick() { levelChosen(); }
void TfrmScJdy2::rdoMXClick() { levelChosen(); }
void TfrmScJdy2::rdoFZClick() { levelChosen(); }

void TfrmScJdy2::chkDspALLClick() { ShowQuantityColumns(); }

void TfrmScJdy2::chkLockKMClick() { lockColumns(); }

void TfrmScJdy2::tableInputsChanged() {
    ClearBalanceGrid();
    CloseDbQuery(BalanceQuery, true);
    ShowNoData(true);
}

// Leaving a period field empties the table only when its text changed: a field merely
// passed through (the focus going from it to the set list or to 预览及打印) keeps the table
// on screen, which the button is about to print.
bool TfrmScJdy2::edtY1Exit() {
    const bool ok = CheckYearField(s(edtY1->text()));
    // A failed check empties the table even if the text is unchanged. With the table read for
    // month "3", leaving at "3" keeps it; leaving at "4" stores "4" and closes the query, and
    // leaving at "4" again does nothing more.
    if (!ok || edtY1->text() != lastYear_) {
        lastYear_ = edtY1->text();
        tableInputsChanged();
    }
    return ok;
}

bool TfrmScJdy2::edtM1Exit() {
    const bool ok = CheckFloatText("月", s(edtM1->text()), 1, 12);
    if (!ok || edtM1->text() != lastM1_) {
        lastM1_ = edtM1->text();
        tableInputsChanged();
    }
    return ok;
}

// Only empties the grid; the query is closed by edtM1Exit, which UpDownM1Click calls next, if the
// month differs from lastM1_.
void TfrmScJdy2::UpDownM1Changing() {
    ClearBalanceGrid();
    ShowNoData(true);
}

void TfrmScJdy2::UpDownM1Click() {
    if (!edtM1Exit()) vcl::sendKeyboardTo(edtM1);
}

// ----- Grid ---------------------------------------------------------------------------------

void TfrmScJdy2::StringGrid1Click() {
    if (!SetChosen() || !DataReady()) return;
    // Totals are redone with every filter, so after narrowing the table the sum is that of the
    // narrowed rows.
    lblSum->setText(q(BalanceColumnSumText(StringGrid1->col(), Totals)));
}

QString TfrmScJdy2::DrawnText(int col, int row) const {
    const CellFormat f = row >= 1 ? BalanceColumnFormat(col) : CellFormat::Plain;
    return q(gbk::trim(DrawnCellText(StringGrid1->cell(col, row), f)));
}

// Later tests override earlier ones: fixed or plain colour, then the current cell, then subtotal
// rows, then negative figures. A cell in column 5 that shows "-120.00" gets the negative shade
// even when it is the current cell.
QColor TfrmScJdy2::DrawnBackground(int col, int row) const {
    const vcl::TStringGrid* g = StringGrid1;
    const bool fixed = row < g->fixedRows() || col < g->fixedCols();
    QColor bg = fixed ? g->fixedColor() : g->cellColor();
    if (g->hasCurrentCell() && col == g->col() && row == g->row()) bg = ToColor(kMarkedCell);
    // Column 0 is left out, so the row number of a subtotal row keeps its fixed colour.
    if (Level() == BalanceLevel::Auxiliary && row > 0 && col > 0 &&
        g->cell(2, row) == kSubtotalText)
        bg = ToColor(kMarkedCell);
    // Tests the formatted text, not the number, so what counts is a minus sign the user can see.
    // Columns below 5 are excluded, as a hyphen in a code or name means nothing here.
    if (row >= 1 && col >= 5 && DrawnText(col, row).contains(QLatin1Char('-')))
        bg = ToColor(kNegativeShade);
    return bg;
}

void TfrmScJdy2::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    painter.fillRect(rect, DrawnBackground(col, row));
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    const bool left = row >= 1 && col >= 1 && col <= 3;
    vcl::TStringGrid::drawCellText(painter, rect, DrawnText(col, row),
                                   (left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
}

void TfrmScJdy2::StringGrid1DblClick() {
    const int row = StringGrid1->row();
    if (row < 1) return;
    const std::string code = gbk::trim(StringGrid1->cell(1, row));
    const std::string name = gbk::trim(StringGrid1->cell(2, row));
    const std::string aux = gbk::trim(StringGrid1->cell(3, row));
    // A row without a subject code, such as the blank row of an emptied table, opens nothing.
    if (!DataReady() || code.empty() || !BalanceQuery || !BalanceQuery->Active()) return;
    const std::optional<BalanceLedgerTarget> target =
        BalanceLedgerTargetOf(*BalanceQuery, Level(), StringGrid1->col(), code, aux);
    // Looking the subject up leaves the table unfiltered, a ticked choice included.
    if (Level() == BalanceLevel::Auxiliary) BalanceQuery->SetFiltered(false);
    if (!target) return;
    LedgerViewRequest r;
    r.kind = target->kind;
    r.dbName = Set.dbName;
    r.setName = Set.name;
    // The whole table is for one month, so the period comes from the fields; changing them empties
    // the table, which keeps the two in step.
    r.year = s(edtY1->text());
    r.month = s(edtM1->text());
    r.kjdm = code;
    r.kjmc = name;
    r.fzId = target->auxId;
    r.fzmc = target->auxName;
    r.kjsx = target->accountAttr;
    // The quantity box is offered only for ledger kind 2 with attribute 4 or 14; kind 2 with
    // attribute 5 does not get it.
    r.quantityBoxShown =
        target->kind == 2 && (target->accountAttr == 4 || target->accountAttr == 14);
    ShowLedgerView(this, r);
}

// ----- The filter field -----------------------------------------------------------------------

void TfrmScJdy2::edtFilterChange() {
    if (!SetChosen() || !DataReady() || !BalanceQuery || !BalanceQuery->Active()) {
        ShowMsg(kChooseValidSetText);
        return;
    }
    // A filter left by the subject ticks is lifted first, so the text is tested against the whole
    // table.
    BalanceQuery->SetFiltered(false);
    textTest_ = BalanceTextTest(Level(), s(edtFilter->text()));
    SumBalanceTable();
    refill();
    // Dropped once sums and rows are done, so the next fill or sum is not narrowed by an old text.
    textTest_ = {};
}

void TfrmScJdy2::btnFilterClick() { edtFilterChange(); }

// Enter moves the focus to the button; it does not filter by itself.
void TfrmScJdy2::edtFilterKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) btnFilter->setFocus();
}

// ----- 往来余额表... -----------------------------------------------------------------------------

QMenu* TfrmScJdy2::BuildFilterMenu() {
    // Removes the menu of the previous call, so the window owns one at a time. The first time
    // findChild gives null, and deleting that does nothing.
    delete findChild<QMenu*>(QStringLiteral("pmFilt"));
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmFilt"));
    for (int i = 0; i < kBalanceMenuItems; ++i) {
        const QString caption = QString::fromUtf8(kBalanceMenu[size_t(i)].caption);
        if (caption == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(caption);
        // The index is captured by value and counts separators too, so it is the position in
        // kBalanceMenu: with a separator at 3, the next entry passes 4.
        connect(a, &QAction::triggered, this, [this, i] { ShowAttributeBalanceTable(i); });
    }
    return menu;
}

void TfrmScJdy2::btnFiltClick() {
    if (!BalanceQuery || !DataReady() || !SetChosen()) {
        ShowMsg(kChooseSetForMenuText);
        return;
    }
    QMenu* menu = BuildFilterMenu();
    menu->popup(btnFilt->mapToGlobal(QPoint(0, btnFilt->height())));
}

void TfrmScJdy2::ShowAttributeBalanceTable(int item) {
    if (item == kSubjectTickItem && !BalanceQuery) {
        ShowMsg(kChooseSetForTicksText);
        return;
    }
    // The attribute tables exist only for the auxiliary level, and the name of the query is
    // checked as well as the button.
    if (item != kSubjectTickItem && (Level() != BalanceLevel::Auxiliary ||
                                     !gbk::equalNoCase(BalanceQueryName, "JDY_YM_kmfz6"))) {
        ShowMsg(kChooseAuxLevelText);
        return;
    }
    if (!BalanceQuery || !BalanceQuery->Active()) {
        ShowMsg(kChooseSetForMenuText);
        return;
    }
    db::RecordSet& table = *BalanceQuery;
    if (IsAttributeItem(item)) {
        const BalanceMenuItem& m = kBalanceMenu[size_t(item)];
        // Switched off, given the new condition and switched on again, so a filter left from the
        // ticks is replaced, not combined.
        table.SetFiltered(false);
        table.SetFilter(m.filter);
        table.SetFiltered(true);
        refill();
        // Two rows with an empty name in row 1 are the blank table that refill leaves when nothing
        // matched.
        if (StringGrid1->rowCount() == 2 && StringGrid1->cell(2, 1).empty())
            ShowMsg(AttributeTableEmptyText(m.label));
        // Subtotals go in after refill, which would wipe them, and both they and the sums need the
        // filter still on. It is lifted last: the grid keeps the narrowed rows while the query
        // covers the whole table again.
        InsertSubtotalRows();
        SumBalanceTable();
        table.SetFiltered(false);
        return;
    }
    if (item != kSubjectTickItem) return;
    // The result of new is not kept: the next line relies on the constructor storing the window in
    // frmKjkmFilt.
    if (!frmKjkmFilt) new TfrmKjkmFilt(nullptr);
    frmKjkmFilt->SetEntries(SubjectTickEntries(table, Level()));
    frmKjkmFilt->exec();
    // The pointer is tested again because exec() runs an event loop, during which the window may
    // have gone.
    if (KjkmFiltOK != 1 || !frmKjkmFilt) return;
    const std::vector<std::string> ticked = frmKjkmFilt->TickedCodes();
    // Confirming with nothing ticked means no restriction: the full table comes back.
    if (ticked.empty()) {
        table.SetFiltered(false);
        SumBalanceTable();
        refill();
        return;
    }
    const std::optional<std::string> filter = SubjectTickFilter(Level(), ticked);
    // Without a filter text the method stops before touching the query, so table and sums stay as
    // they were.
    if (!filter) {
        ShowMsg(kTooManyTicksText);
        return;
    }
    table.SetFilter(*filter);
    // Unlike the attribute tables, this filter stays on after the method returns, until another
    // choice, the filter field or a double click at the auxiliary level lifts it.
    table.SetFiltered(true);
    SumBalanceTable();
    refill();
}

// ----- Preview, export, help ----------------------------------------------------------------

void TfrmScJdy2::PreviewOrExportBalanceTable(int mode) {
    // After the search the highlighted set is not the one shown until it is clicked.
    if (!SetHighlighted() || StringGrid1->rowCount() <= 2) {
        ShowMsg(kTooFewToExportText);
        return;
    }
    if (!frmScJdy2Set) new TfrmScJdy2Set(nullptr);
    // The options window gets the current level and boxes through these globals, so they are set
    // before exec(). JdySetOK starts at 0, so a 1 from an earlier run cannot pass for a
    // confirmation.
    JdySetFz = rdoFZ->isChecked();
    JdySetDspAll = chkDspALL->isChecked();
    JdySetSortFz = chkSort->isChecked();
    JdySetOK = 0;
    frmScJdy2Set->CentreOver(this);
    frmScJdy2Set->exec();
    if (JdySetOK != 1 || !frmScJdy2Set) return;
    repaint();
    BalanceSheetOptions options = frmScJdy2Set->Options();
    // Period and unit name are not the dialog's to choose; they are added to its options here.
    options.year = s(edtY1->text());
    options.month = s(edtM1->text());
    options.unitName = Set.unitName;
    lblSum->clear();
    RunSheetOutput(
        ExcelApp, mode == 0 ? SheetOutputMode::Preview : SheetOutputMode::Export,
        BalanceExportTitle(Set.name, options.year, options.month),
        [&](wb::Worksheet& sheet) {
            // The layout picked in the dialog decides between the opening-balance import sheet and
            // the ordinary balance sheet; both are built from the grid.
            if (options.layout == kImportLayout)
                BuildOpeningImportSheet(sheet, *StringGrid1, options);
            else
                BuildBalanceSheet(sheet, *StringGrid1, options);
        },
        [this](bool on) { ShowLoading(on); });
    repaint();
}

void TfrmScJdy2::btnPrintClick() { PreviewOrExportBalanceTable(0); }

void TfrmScJdy2::btnToXLSClick() { PreviewOrExportBalanceTable(1); }

void TfrmScJdy2::btnHelpClick() { ShowHelpTopic(8, true); }
