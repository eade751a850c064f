/*
 * Gathers the options for a stock table on one page, has the Table member compute it into
 * StringGrid1 on the second, and lets the user filter, drill into, print or export the result.
 * Choosing an account set fills the period and the two account lists. btnYesClick then copies the
 * fields into Table, checks them, opens the period queries and computes; ran_ goes up only when
 * that path has been completed. The row filters work on the grid itself, so taking one off
 * computes the table again from what Table still holds. Cells keep their raw text, and decimals
 * and colours are worked out when a cell is painted.
 */
#include "analysis/ui/MyScJxc.h"

#include <QtCore/QDate>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

#include "analysis/AnalysisExport.h"
#include "analysis/ui/AnalysisPaint.h"
#include "books/ui/OutputParts.h"
#include "core/MyCheckInput.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyPrintUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"
#include "platform/workbook/Workbook.h"

using kit::q;
using kit::s;

namespace {

QCheckBox* check(QWidget* parent, const char* name, const QString& text, bool on) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    return c;
}

// The items go in before the start index because the index refers to one of them. Both callers
// pass as many columns as items, which puts the choices in one row.
TRadioGroup* group(QWidget* parent, const char* name, const QStringList& items, int columns,
                   int start) {
    auto* g = new TRadioGroup(QString(), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setItems(items, columns);
    g->setItemIndex(start);
    return g;
}

// Background of a name cell in column 1 whose text contains "小计："; CellBackground tests for it
// ahead of the grey of the other left-hand cells.
const QColor kSubtotalColour(224, 255, 255);

// Shared by chkFL_sp and chkFL_sr. The text is UTF-8, so it must go through fromUtf8; the
// fromLatin1 used for object names would garble it.
constexpr const char* kFlCaption = "勾选本处，且左侧勾选多个时，将自动按左侧名称分类小计";

}  // namespace

// Builds the request page and the result page, then sets the starting values, and sizes the grid
// last. The grid gets its headings at the default width first and is set up again only if the
// screen's scale asks for another width.
TfrmScJxc::TfrmScJxc(QWidget* owner)
    : TAnalysisWindow({SelectorForm::Combo, true, true, 0}, owner) {
    setObjectName(QStringLiteral("frmScJxc"));
    setWindowTitle(QStringLiteral("库存表、进销存表"));
    kit::designFont(this, 13);
    PageControl1 = MakeRequestResultPages(this, TabSheet1, TabSheet2, QStringLiteral("输入条件"),
                                          QStringLiteral("输出结果"));

    // ----- the request
    auto* p1 = new QVBoxLayout(TabSheet1);
    lblTitle = kit::label(TabSheet1, "lblTitle", QStringLiteral("库存表、进销存表"));
    kit::titleFont(lblTitle, 24);
    lblTitle->setAlignment(Qt::AlignCenter);
    p1->addWidget(lblTitle);
    auto* Panel1 = new QFrame(TabSheet1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* setRow = new QHBoxLayout(Panel1);
    lblZT = kit::label(Panel1, "lblZT", QStringLiteral("选择账套："));
    cmbZT = new QComboBox(Panel1);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setMinimumWidth(240);
    pnlZT_filter = kit::button(Panel1, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(24, 22);
    pnlZT_filter->setFocusPolicy(Qt::NoFocus);
    lblBegin_JzYM = kit::label(Panel1, "lblBegin_JzYM", QString());
    setRow->addWidget(lblZT);
    setRow->addWidget(cmbZT);
    setRow->addWidget(pnlZT_filter);
    setRow->addWidget(lblBegin_JzYM);
    setRow->addStretch(1);
    kit::paint(Panel1, kit::kPanelGrey);
    p1->addWidget(Panel1);
    auto* period = new QHBoxLayout;
    lblYM = kit::label(TabSheet1, "lblYM", QStringLiteral("所属年月："));
    edtY = kit::edit(TabSheet1, "edtY", 0);
    edtY->setFixedWidth(50);
    vcl::setLatinOnly(edtY);
    UpDownY = new TUpDown(TabSheet1);
    UpDownY->setObjectName(QStringLiteral("UpDownY"));
    UpDownY->setAssociate(edtY);
    edtM = kit::edit(TabSheet1, "edtM", 0);
    edtM->setFixedWidth(32);
    vcl::setLatinOnly(edtM);
    UpDownM = new TUpDown(TabSheet1);
    UpDownM->setObjectName(QStringLiteral("UpDownM"));
    UpDownM->setAssociate(edtM);
    period->addWidget(lblYM);
    period->addWidget(edtY);
    period->addWidget(UpDownY);
    period->addWidget(kit::label(TabSheet1, "lblY", QStringLiteral("年")));
    period->addWidget(edtM);
    period->addWidget(UpDownM);
    period->addWidget(kit::label(TabSheet1, "lblM", QStringLiteral("月")));
    period->addStretch(1);
    p1->addLayout(period);

    auto* lists = new QGridLayout;
    lblKm_sp = kit::label(TabSheet1, "lblKm_sp", QStringLiteral("记录商品库存的科目："));
    chkLstKm_sp = new vcl::TCheckListBox(TabSheet1);
    chkLstKm_sp->setObjectName(QStringLiteral("chkLstKm_sp"));
    chkFL_sp = check(TabSheet1, "chkFL_sp", QString::fromUtf8(kFlCaption), false);
    lblKm_sp_sm =
        kit::label(TabSheet1, "lblKm_sp_sm",
                   QStringLiteral("←△如果资产类科目中均未设置[实物加数量]属性，则左侧为空！"));
    lblKm_sp_sm->setWordWrap(true);
    lblKm_sr = kit::label(TabSheet1, "lblKm_sr", QStringLiteral("记录商品销售收入的科目："));
    chkLstKm_sr = new vcl::TCheckListBox(TabSheet1);
    chkLstKm_sr->setObjectName(QStringLiteral("chkLstKm_sr"));
    chkFL_sr = check(TabSheet1, "chkFL_sr", QString::fromUtf8(kFlCaption), false);
    memKm_sr = new QPlainTextEdit(TabSheet1);
    memKm_sr->setObjectName(QStringLiteral("memKm_sr"));
    memKm_sr->setFrameShape(QFrame::NoFrame);
    memKm_sr->setReadOnly(true);
    memKm_sr->setStyleSheet(QStringLiteral("background: palette(button);"));
    kit::setLines(memKm_sr,
                  {"←△说明：", "", "　１、如果收入类科目中均未设置[实物加数量]属性，则左侧为空！",
                   "", "　２、该处可以不选择，那么出来的就只是库存表；",
                   "　　　而如果选择了，出来的就是进销存表。"});
    lists->addWidget(lblKm_sp, 0, 0);
    lists->addWidget(chkLstKm_sp, 1, 0);
    lists->addWidget(lblKm_sp_sm, 1, 1);
    lists->addWidget(chkFL_sp, 2, 0, 1, 2);
    lists->addWidget(lblKm_sr, 3, 0);
    lists->addWidget(chkLstKm_sr, 4, 0);
    lists->addWidget(memKm_sr, 4, 1);
    lists->addWidget(chkFL_sr, 5, 0, 1, 2);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(1, 1);
    p1->addLayout(lists, 1);
    auto* kind = new QHBoxLayout;
    lblY_M = kit::label(TabSheet1, "lblY_M", QStringLiteral("报表类别："));
    rdoGrpY_M =
        group(TabSheet1, "rdoGrpY_M", {QStringLiteral("年度表"), QStringLiteral("月度表")}, 2, 0);
    kind->addWidget(lblY_M);
    kind->addWidget(rdoGrpY_M);
    kind->addStretch(1);
    p1->addLayout(kind);
    auto* Panel3 = new QFrame(TabSheet1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* bar = new QHBoxLayout(Panel3);
    prgBar1 = new vcl::TProgressBar(Panel3);
    prgBar1->setObjectName(QStringLiteral("prgBar1"));
    prgBar1->setSmooth(true);
    bar->addWidget(prgBar1);
    kit::paint(Panel3, kit::kPanelGrey);
    p1->addWidget(Panel3);
    auto* Panel4 = new QHBoxLayout;
    btnHelp = kit::button(TabSheet1, "btnHelp", QStringLiteral("操作说明"));
    btnYes = kit::button(TabSheet1, "btnYes", QStringLiteral("确定"));
    btnNO = kit::button(TabSheet1, "btnNO", QStringLiteral("退出&Z"));
    Panel4->addWidget(btnHelp);
    Panel4->addStretch(1);
    Panel4->addWidget(btnYes);
    Panel4->addWidget(btnNO);
    p1->addLayout(Panel4);

    // ----- the result
    auto* p2 = new QVBoxLayout(TabSheet2);
    auto* views = new QHBoxLayout;
    chkLockSP = check(TabSheet2, "chkLockSP", QStringLiteral("锁定左侧列不滚动"), false);
    kit::setTextColour(chkLockSP, Qt::gray);
    chkSale = check(TabSheet2, "chkSale", QStringLiteral("显示销售及毛利列"), true);
    chkDspSumOnly = check(TabSheet2, "chkDspSumOnly", QStringLiteral("只显示小计、合计行"), false);
    chkDspYeOnly = check(TabSheet2, "chkDspYeOnly", QStringLiteral("只显示有余额的"), false);
    for (QCheckBox* c : {chkLockSP, chkSale, chkDspSumOnly, chkDspYeOnly}) views->addWidget(c);
    Label1 = kit::label(TabSheet2, "Label1", QStringLiteral("数量、单价的小数位数："));
    // The captions run from 0 upwards, so the item index is itself the number of decimals: index
    // 4, the start value, means four. CellText and the export use the index directly, so a choice
    // inserted here out of sequence would change their figures.
    rdoGrpDot = group(TabSheet2, "rdoGrpDot",
                      {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                       QStringLiteral("3"), QStringLiteral("4")},
                      5, 4);
    views->addWidget(Label1);
    views->addWidget(rdoGrpDot);
    views->addStretch(1);
    p2->addLayout(views);
    StringGrid1 = new vcl::TStringGrid(TabSheet2);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // Cells are painted wholly by StringGrid1DrawCell, which needs this to draw one group caption
    // across three columns.
    StringGrid1->setDefaultDrawing(false);
    p2->addWidget(StringGrid1, 1);
    auto* Panel5 = new QHBoxLayout;
    Panel5->addStretch(1);
    btnPrint = kit::button(TabSheet2, "btnPrint", QStringLiteral("预览及打印"));
    btnToXls = kit::button(TabSheet2, "btnToXls", QStringLiteral("导出到 Excel"));
    Panel5->addWidget(btnPrint);
    Panel5->addWidget(btnToXls);
    p2->addLayout(Panel5);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(2, 2, 2, 2);
    all->addWidget(PageControl1);
    resize(1000, 700);

    // The length limits of 4 and 4 demand exactly four characters for the year. The month check
    // accepts 1 to 12, the same range as UpDownM.
    vcl::setExitCheck(
        edtY, [this] { return CheckTextLengthRange("年", s(edtY->text()), 4, 4, "-1", "-1"); });
    vcl::setExitCheck(edtM, [this] { return CheckFloatText("月", s(edtM->text()), 1, 12); });

    const QString hint = QStringLiteral(
        "双击可联查：账簿、凭证\n\n在销售、毛利列双击将显示收入账；\n在其他列双击则显示库存账");
    StringGrid1->setToolTip(hint);
    btnHelp->hide();
    // The classification boxes stay hidden until SetChosen has found at least two accounts for the
    // list concerned.
    chkFL_sp->hide();
    chkFL_sr->hide();
    const QDate today = QDate::currentDate();
    UpDownY->setRange(1972, 3000);
    UpDownY->setPosition(today.year());
    UpDownM->setRange(1, 12);
    UpDownM->setPosition(1);
    edtY->setText(QString::number(today.year()));
    edtM->setText(QString::number(today.month()));
    StringGrid1->setDefaultRowHeight(30);
    SetViewingGridOptions(*StringGrid1, false);
    GridAdapter grid(*StringGrid1);
    Table.SetupStockGrid(grid, ValueColWidth);
    // Rows 0 to 2 are headings and data starts at row 3. The painting and double-click code test
    // for row 3 as a literal, so a change here has to be made there too.
    StringGrid1->setFixedRows(3);
    StringGrid1->setFixedCols(1);
    ShowSaleColumns();
    FrameCreate();
    // The figure columns and rows grow with the screen's scale, never shrink.
    if (FittedColWidth(120) != 120) {
        // The width is kept in the member because later set-ups and ShowSaleColumns use it again.
        // If FittedColWidth(120) gave 150, the sales columns would come back at 150 after being
        // hidden.
        ValueColWidth = FittedColWidth(120);
        Table.SetupStockGrid(grid, ValueColWidth);
        ShowSaleColumns();
    }
    StringGrid1->setDefaultRowHeight(FittedRowHeight(StringGrid1->rowHeight(1)));
}

// FormClose is called here, while the members still exist and virtual calls still reach this
// class. From the base's destructor, a call to CloseWindowQueries would no longer arrive at the
// override below.
TfrmScJxc::~TfrmScJxc() { FormClose(); }

// Empties the three containers of the table and closes the spreadsheet application that the print
// preview keeps in app_.
void TfrmScJxc::CloseWindowQueries() {
    Table.Current.clear();
    Table.Previous.clear();
    Table.Goods.clear();
    CloseSpreadsheetApp(app_);
}

// Takes over the newly chosen account set: the period fields go to its bookkeeping month and the
// account lists are filled again. An empty set name means there is nothing to take over, and the
// window is left as it stands.
void TfrmScJxc::SetChosen() {
    if (Set.name.empty()) return;
    edtY->setText(QString::number(Set.jzYear));
    edtM->setText(QString::number(Set.jzMonth));
    lblBegin_JzYM->setText(q(
        "[启用年月:" + std::to_string(Set.beginYear) + "." + std::to_string(Set.beginMonth) + ";" +
        "记账年月:" + std::to_string(Set.jzYear) + "." + std::to_string(Set.jzMonth) + "]"));
    // Cleared before the load is tried, so that a failed load leaves empty lists rather than the
    // accounts of the set chosen before.
    chkLstKm_sp->clear();
    chkLstKm_sr->clear();
    if (DataReady() && Table.LoadAccountLists(Set.dbName)) {
        // Adds one list row per account in the order of the vector. ticked() pairs rows and
        // accounts by position, so nothing may be skipped or sorted here.
        auto fill = [](vcl::TCheckListBox* list, const std::vector<StockAccount>& accounts) {
            for (const auto& a : accounts) {
                std::string code = a.dm;
                // Pads the code to 20 bytes so that the names start at the same character: "1405"
                // gets 16 spaces. The size test also keeps the unsigned subtraction from wrapping
                // round for a code longer than 20.
                if (code.size() < 20) code += std::string(20 - code.size(), ' ');
                QListWidgetItem* item = list->addCheckItem(q(code + a.mc));
                // The bare code is stored with the row, so it can be had without cutting it out of
                // the padded caption.
                item->setData(Qt::UserRole, q(a.dm));
            }
        };
        fill(chkLstKm_sp, Table.StockAccounts);
        fill(chkLstKm_sr, Table.RevenueAccounts);
    }
    // Unticked before the visibility is decided, because btnYesClick reads these boxes whether
    // they are shown or not. An old tick on a hidden box would otherwise go into the next request.
    chkFL_sp->setChecked(false);
    chkFL_sr->setChecked(false);
    // Subtotals by account need several accounts to tell apart, so a list of one or none does not
    // offer them.
    chkFL_sp->setVisible(chkLstKm_sp->count() >= 2);
    chkFL_sr->setVisible(chkLstKm_sr->count() >= 2);
}

// Picks the accounts whose row of the same index is ticked: ticks on rows 0 and 2 give accounts[0]
// and accounts[2]. The loop stops at the shorter of the two sequences, and no ticks give an empty
// vector.
std::vector<StockAccount> TfrmScJxc::ticked(const vcl::TCheckListBox* list,
                                            const std::vector<StockAccount>& accounts) const {
    std::vector<StockAccount> out;
    for (int i = 0; i < list->count() && i < int(accounts.size()); ++i)
        if (list->checked(i)) out.push_back(accounts[size_t(i)]);
    return out;
}

// Runs the request from the first page. Each early return leaves that page showing; the switch to
// the result page comes last, after the table has been computed.
void TfrmScJxc::btnYesClick() {
    if (Selector->CurrentIndex() < 0 || !DataReady()) {
        ShowMsg("请先选择一个账套！");
        return;
    }
    // A provisional range of ten steps, replaced when the computation calls ProgressReset with its
    // own maximum.
    prgBar1->setRange(0, 10);
    prgBar1->setStep(1);
    prgBar1->setValue(0);
    // From here Table holds its own copy of the request. rebuild() and the print title work from
    // that copy, so editing the fields afterwards does not alter a table already computed.
    Table.DbName = Set.dbName;
    Table.BeginYear = Set.beginYear;
    Table.BeginMonth = Set.beginMonth;
    // Text that is not a number becomes 0 instead of stopping here; the input check runs once the
    // whole request is in place.
    Table.Year = int(num::parse(s(edtY->text())).value_or(0));
    Table.Month = int(num::parse(s(edtM->text())).value_or(0));
    Table.Monthly = rdoGrpY_M->itemIndex() == 1;
    Table.ClassByStock = chkFL_sp->isChecked();
    Table.ClassByRevenue = chkFL_sr->isChecked();
    Table.SetAccounts(ticked(chkLstKm_sp, Table.StockAccounts),
                      ticked(chkLstKm_sr, Table.RevenueAccounts));
    const bool ok = Table.CheckStockTableInput();
    // The check may change the two classification flags, so the boxes are set back from them even
    // when it fails. chkDspSumOnlyClick later reads the boxes, not Table, and the two have to
    // agree.
    chkFL_sp->setChecked(Table.ClassByStock);
    chkFL_sr->setChecked(Table.ClassByRevenue);
    if (!ok) return;
    GridAdapter grid(*StringGrid1);
    StockTable::ClearStockGrid(grid);
    Table.SetupStockGrid(grid, ValueColWidth);
    // The table about to be computed is unfiltered, so the filter boxes are cleared to match.
    // ShowSaleColumns sits between them because the set-up above has just laid out the columns
    // anew.
    chkDspYeOnly->setChecked(false);
    ShowSaleColumns();
    chkDspSumOnly->setChecked(false);
    // The callbacks capture this window, which is sound because Table is a member and cannot
    // outlive it. Another owner for Table would have to clear them first.
    Table.ProgressReset = [this](int max) {
        prgBar1->setRange(0, max);
        prgBar1->setValue(0);
    };
    Table.ProgressStep = [this] { prgBar1->setValue(prgBar1->value() + 1); };
    Table.ProcessEvents = [] { QApplication::processEvents(); };
    // Lowered before the queries are opened. If opening fails, double-click does nothing and the
    // print title falls back to the period in the fields.
    ran_ = false;
    if (!Table.OpenStockPeriodQueries()) return;
    // Repainting is held back while the cells are filled, which matters here because ProcessEvents
    // lets pending events through during the computation.
    StringGrid1->setUpdatesEnabled(false);
    Table.ComputeStockTable(grid);
    StringGrid1->setUpdatesEnabled(true);
    // Puts the bar at its end even if fewer steps were reported than the announced maximum.
    prgBar1->setValue(prgBar1->maximum());
    ran_ = true;
    PageControl1->setCurrentWidget(TabSheet2);
}

void TfrmScJxc::btnNOClick() { close(); }

// Shows or hides columns 12 to 17, the two groups of three for sales and gross profit; a width of
// -1 hides a column. It has to follow each SetupStockGrid call, or the columns would ignore the
// state of chkSale.
void TfrmScJxc::ShowSaleColumns() {
    for (int c = 12; c <= 17; ++c)
        StringGrid1->setColWidth(c, chkSale->isChecked() ? ValueColWidth : -1);
}

void TfrmScJxc::chkSaleClick() { ShowSaleColumns(); }

// Three fixed columns hold columns 0 to 2 in place, so that scrolling begins at the first figure
// column, 3.
void TfrmScJxc::chkLockSPClick() { StringGrid1->setFixedCols(chkLockSP->isChecked() ? 3 : 1); }

// The decimals are applied in CellText at paint time, so a repaint is enough and the table need
// not be computed again.
void TfrmScJxc::rdoGrpDotClick() { StringGrid1->invalidateGrid(); }

// Restores the full table after a filter, using the request and the period queries already held in
// Table; the queries are not opened again here. It also unticks chkDspSumOnly, so a caller that
// wants that filter has to apply it afterwards.
void TfrmScJxc::rebuild() {
    GridAdapter grid(*StringGrid1);
    StockTable::ClearStockGrid(grid);
    chkDspSumOnly->setChecked(false);
    Table.SetupStockGrid(grid, ValueColWidth);
    ShowSaleColumns();
    StringGrid1->hide();
    Table.ComputeStockTable(grid);
    StringGrid1->show();
    grid.setCell(0, grid.rowCount() - 1, "");
}

void TfrmScJxc::chkDspSumOnlyClick() {
    // With three heading rows, five rows or fewer means at most two rows of data, which leaves
    // nothing worth filtering.
    if (StringGrid1->rowCount() <= 5) return;
    // Subtotal rows come from classifying by account, so keeping only summary rows calls for one
    // of the two classification boxes.
    if (chkDspSumOnly->isChecked() && !chkFL_sp->isChecked() && !chkFL_sr->isChecked()) {
        ShowMsg(
            "在上一个界面的右侧的两个勾选项，必须要勾选一个，\n再点击 [确定]，\n这里才能勾选 "
            "[只显示小计、合计行]");
        return;
    }
    StringGrid1->setDefaultRowHeight(FittedRowHeight(30));
    if (!chkDspSumOnly->isChecked()) {
        rebuild();
        return;
    }
    GridAdapter grid(*StringGrid1);
    // Works on the rows now in the grid without a rebuild, so rows already dropped by the balance
    // filter stay out.
    StockTable::KeepSummaryRows(grid);
}

void TfrmScJxc::chkDspYeOnlyClick() {
    if (StringGrid1->rowCount() <= 5) return;
    if (!chkDspYeOnly->isChecked()) {
        rebuild();
        return;
    }
    // The summary filter has removed the goods rows this filter is to examine. rebuild() brings
    // them back and unticks the other box before the rows without balance are dropped.
    if (chkDspSumOnly->isChecked()) rebuild();
    GridAdapter grid(*StringGrid1);
    StockTable::KeepRowsWithBalance(grid);
}

// ----- drawing ---------------------------------------------------------------------------

QString TfrmScJxc::CellText(int col, int row) const {
    const std::string t = gbk::trim(StringGrid1->cell(col, row));
    // Figures stand in columns 3 to 20 below the headings. Blank cells, and text there that is no
    // number, are passed on unformatted.
    if (row >= 3 && col >= 3 && col <= 20 && !t.empty()) {
        const auto v = num::parse(t);
        if (!v) return q(t);
        // Figures come in threes of quantity, price and amount, starting at column 3. Amounts fall
        // on 5, 8 and so on to 20, where col % 3 is 2, and keep two decimals; column 6 gives 0 and
        // takes the chosen number.
        const int decimals = col % 3 == 2 ? 2 : rdoGrpDot->itemIndex();
        return q(gbk::trim(num::formatN(*v, decimals, 12)));
    }
    return q(t);
}

QColor TfrmScJxc::CellBackground(int col, int row) const {
    if (row <= 2 || col <= 2) {
        // Subtotal names stand out from the first data row on.
        if (row >= 3 && col == 1 && StringGrid1->cell(1, row).find("小计：") != std::string::npos)
            return kSubtotalColour;
        return palette().color(QPalette::Button);
    }
    // The test is made on the stored text, not on the rounded figure: "-0.004" in an amount column
    // is still marked, although two decimals leave nothing of it. Columns past 20 are left out
    // because they hold no figures.
    if (col <= 20 && StringGrid1->cell(col, row).find('-') != std::string::npos)
        return kNegativeColour;
    return StringGrid1->cellColor();
}

void TfrmScJxc::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    QRect r = rect;
    const int line = StringGrid1->gridLineWidth();
    if (row == 1 && col >= 3 && col <= 20) {
        // Row 1 carries one caption for each three columns, drawn by the middle one, where col % 3
        // is 1. Column 4 widens its rectangle over 3 and 5 and the lines between. A hidden
        // neighbour has width -1, which max turns into 0 so that it does not shrink the area.
        if (col % 3 != 1) return;  // the middle cell draws the group's caption
        r.setLeft(r.left() - std::max(0, StringGrid1->colWidth(col - 1)) - 2 * line);
        r.setRight(r.right() + std::max(0, StringGrid1->colWidth(col + 1)) + 2 * line);
    }
    // Extends the cell over the line below it, so that columns 1 and 2 show no rule between the
    // second and third heading rows.
    if (row == 1 && (col == 1 || col == 2)) r.setBottom(r.bottom() + line);
    painter.save();
    // The clip is set to the widened rectangle so that a caption may cover its neighbours; save
    // and restore keep it from reaching the next cell.
    painter.setClipRect(r);
    PaintAnalysisCell(*StringGrid1, painter, col, row, r, CellText(col, row),
                      CellBackground(col, row), Qt::AlignHCenter);
    painter.restore();
}

void TfrmScJxc::StringGrid1DblClick() {
    // Drilling needs a finished run and at least one goods row; a blank name in the first data
    // row, row 3, means the table is empty.
    if (!DataReady() || Table.StockCodes.empty() || !ran_ ||
        gbk::trim(StringGrid1->cell(1, 3)).empty())
        return;
    const int col = StringGrid1->col(), row = StringGrid1->row();
    if (row < 3) return;
    // Column 22 carries the id of the goods item. A blank or "0" marks a subtotal or total row,
    // which has no ledger of its own.
    const std::string id = gbk::trim(StringGrid1->cell(22, row));
    if (id.empty() || id == "0") {
        ShowMsg(StockSubtotalNoLedgerMessage);
        return;
    }
    std::string code, name;
    // The clicked column decides which account is opened: the sales and profit columns lead to the
    // revenue account, the others to the stock account. If no account is found, nothing opens.
    if (!Table.DrillAccount(*StringGrid1, col, row, code, name)) return;
    LedgerViewRequest r;
    r.kind = 2;
    r.year = s(edtY->text());
    r.month = s(edtM->text());
    r.dbName = Set.dbName;
    r.setName = Set.name;
    r.kjdm = code;
    r.kjmc = name;
    r.fzId = id;
    r.fzmc = StringGrid1->cell(1, row);
    r.kjsx = 4;
    r.quantityBoxShown = true;
    r.setCaption = "账套：" + Set.name;
    r.accountCaption = "科目：" + name + "－－" + r.fzmc;
    ShowLedgerView(this, r);
}

// ----- print and export ------------------------------------------------------------------

void TfrmScJxc::btnPrintClick() { PrintOrExportStockTable(0); }
void TfrmScJxc::btnToXlsClick() { PrintOrExportStockTable(1); }

// Both routes fill a sheet with the same writer. Export asks for a path and writes a new workbook;
// preview fills a workbook in the application kept in app_ and needs a printer.
void TfrmScJxc::PrintOrExportStockTable(int mode) {
    if (Selector->CurrentIndex() < 0 || !DataReady()) {
        ShowMsg(AnalysisNothingToExportMessage);
        return;
    }
    // After a run the period comes from Table, so the title matches the figures even if the fields
    // have been edited since. Before one, the fields are the only source.
    const std::string year =
        std::to_string(ran_ ? Table.Year : int(num::parse(s(edtY->text())).value_or(0)));
    const std::string month =
        std::to_string(ran_ ? Table.Month : int(num::parse(s(edtM->text())).value_or(0)));
    const int decimals = rdoGrpDot->itemIndex();
    // Captures locals by reference, so it must be used before this method returns and not be
    // stored.
    auto write = [&](wb::Worksheet& ws) {
        WriteStockSheet(*StringGrid1, ws, decimals, Set.unitName, year, month);
    };
    if (mode == 1) {
        const std::string path =
            ChooseAnalysisExportPath(StockSheetTitle(s(cmbZT->currentText()), year, month));
        if (path.empty()) return;
        ExportFreshWorkbook(path, write);
        return;
    }
    if (!CreateSpreadsheetApp(app_, true, true, false)) return;
    if (!PrinterInstalled(false)) {
        ShowMsg(AnalysisNeedPrinterMessage);
        return;
    }
    try {
        write(app_->addWorkbook().activeSheet());
    } catch (const std::exception&) {
        // A sheet that failed halfway is not left open: the application is closed before the
        // message appears.
        CloseSpreadsheetApp(app_);
        ShowMsg(AnalysisPreviewFailedMessage);
        return;
    }
    if (!app_->printPreview()) ShowMsg(AnalysisPreviewFailedMessage);
    // Marked as saved so that closing the preview workbook does not ask about unsaved changes.
    app_->activeWorkbook().setSaved(true);
}

void TfrmScJxc::edtYKeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }

void TfrmScJxc::edtMKeyPress(char32_t& key) {
    // The month filter is given the text and selection as well as the key, while the year filter
    // above judges the character alone.
    const vcl::EditState st = vcl::editStateOf(edtM);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

void TfrmScJxc::edtYKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN || key == vcl::VK_DOWN) edtM->setFocus();
}

void TfrmScJxc::edtMKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_UP) edtY->setFocus();
}
