/*
 * Builds a two-page window that collects summary conditions, runs them through Summary and shows
 * the totals in StringGrid1. Item ticks and the band choice reach Summary as they are made, while
 * the bounds, period and remaining options are copied in when btnConfirmClick runs. A run that
 * returns rows is laid out in one of two shapes, plain or pivot, chosen by Summary.LastAsCol, and
 * then the result page is brought forward. The value-column ticks rework the filled grid without
 * another query. Painting and column widths both take their text from CellText, so what is
 * measured is what is drawn.
 */
#include "analysis/ui/MyScTotal.h"

#include <QtCore/QDate>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "analysis/ui/AnalysisPaint.h"
#include "analysis/ui/MyScGridColHide.h"
#include "core/MyCheckInput.h"
#include "core/MyToXls.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"

using kit::q;
using kit::s;

namespace {

QCheckBox* check(QWidget* parent, const std::string& name, const QString& text, bool on) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(q(name));
    c->setChecked(on);
    return c;
}

QLineEdit* numberEdit(QWidget* parent, const std::string& name, int width) {
    QLineEdit* e = kit::edit(parent, name.c_str(), 0);
    e->setFixedWidth(width);
    vcl::setLatinOnly(e);
    return e;
}

// Backgrounds for the group headings in row 1 of a pivot result; StringGrid1DrawCell alternates
// them from one group of columns to the next.
const QColor kGroupGreen(144, 238, 144);
const QColor kGroupBlue(135, 206, 250);

}  // namespace

// Creates the widgets of both pages first and fills in starting values afterwards. The order
// matters at the end: btnClearClick writes to the item boxes, order labels, band radio and bound
// edits, so they must exist by then.
TfrmScTotal::TfrmScTotal(QWidget* owner)
    : TAnalysisWindow({SelectorForm::Combo, true, true, 505, MissingDbReport::ShortAndStop},
                      owner) {
    setObjectName(QStringLiteral("frmScTotal"));
    setWindowTitle(QStringLiteral("万能汇总统计"));
    kit::designFont(this, 13);
    // Both sheets must be in place before the rest of the constructor, which uses them as parents
    // and hangs a layout on each.
    PageControl1 =
        MakeRequestResultPages(this, TabSheet1, TabSheet2, QStringLiteral("设置汇总的条件"),
                               QStringLiteral("输出汇总结果"));

    // ----- the request
    auto* p1 = new QVBoxLayout(TabSheet1);
    auto* setRow = new QHBoxLayout;
    lblZT = kit::label(TabSheet1, "lblZT", QStringLiteral("选择账套："));
    cmbZT = new QComboBox(TabSheet1);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setMinimumWidth(240);
    pnlZT_filter = kit::button(TabSheet1, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(24, 22);
    pnlZT_filter->setFocusPolicy(Qt::NoFocus);
    lblJzYM = kit::label(TabSheet1, "lblJzYM", QString());
    setRow->addWidget(lblZT);
    setRow->addWidget(cmbZT);
    setRow->addWidget(pnlZT_filter);
    setRow->addWidget(lblJzYM);
    setRow->addStretch(1);
    p1->addLayout(setRow);
    auto* period = new QHBoxLayout;
    period->addWidget(kit::label(TabSheet1, "Label1", QStringLiteral("统计年份：")));
    edtY = numberEdit(TabSheet1, "edtY", 50);
    UpDownY = new TUpDown(TabSheet1);
    UpDownY->setObjectName(QStringLiteral("UpDownY"));
    UpDownY->setAssociate(edtY);
    period->addWidget(edtY);
    period->addWidget(UpDownY);
    period->addWidget(kit::label(TabSheet1, "Label2", QStringLiteral("年")));
    edtM1 = numberEdit(TabSheet1, "edtM1", 32);
    UpDownM1 = new TUpDown(TabSheet1);
    UpDownM1->setObjectName(QStringLiteral("UpDownM1"));
    UpDownM1->setAssociate(edtM1);
    edtM2 = numberEdit(TabSheet1, "edtM2", 32);
    UpDownM2 = new TUpDown(TabSheet1);
    UpDownM2->setObjectName(QStringLiteral("UpDownM2"));
    UpDownM2->setAssociate(edtM2);
    period->addWidget(edtM1);
    period->addWidget(UpDownM1);
    period->addWidget(kit::label(TabSheet1, "Label3", QStringLiteral("至")));
    period->addWidget(edtM2);
    period->addWidget(UpDownM2);
    period->addWidget(kit::label(TabSheet1, "Label4", QStringLiteral("月")));
    period->addStretch(1);
    p1->addLayout(period);

    auto* items = new QGridLayout;
    lblOrder = kit::label(TabSheet1, "lblOrder", QStringLiteral("汇总顺序"));
    lblItem = kit::label(TabSheet1, "lblItem", QStringLiteral("汇总项目"));
    auto* pnl_Order = new QFrame(TabSheet1);
    pnl_Order->setObjectName(QStringLiteral("pnl_Order"));
    auto* pnl_Item = new QFrame(TabSheet1);
    pnl_Item->setObjectName(QStringLiteral("pnl_Item"));
    auto* orders = new QHBoxLayout(pnl_Order);
    auto* boxes = new QHBoxLayout(pnl_Item);
    // Labels and boxes are stored under the item's own number, from 1 to ItemCount, so index 0 is
    // not filled here. The chkItem handlers and Summary use the same numbers, so a new item has to
    // keep them in step.
    for (int i = 1; i <= UniversalSummary::ItemCount; ++i) {
        lblOrderN[size_t(i)] = kit::label(pnl_Order, ("lblOrder" + std::to_string(i)).c_str(), {});
        lblOrderN[size_t(i)]->setAlignment(Qt::AlignCenter);
        lblOrderN[size_t(i)]->setMinimumWidth(90);
        kit::setTextColour(lblOrderN[size_t(i)], Qt::red);
        orders->addWidget(lblOrderN[size_t(i)]);
        chkItemN[size_t(i)] =
            check(pnl_Item, "chkItem" + std::to_string(i), q(SummaryItemCaption(i)), false);
        chkItemN[size_t(i)]->setMinimumWidth(90);
        boxes->addWidget(chkItemN[size_t(i)]);
    }
    items->addWidget(lblOrder, 0, 0);
    items->addWidget(pnl_Order, 0, 1);
    items->addWidget(lblItem, 1, 0);
    items->addWidget(pnl_Item, 1, 1);
    p1->addLayout(items);
    auto* oneLevel = new QHBoxLayout;
    // Starts ticked and is not reset by btnClearClick, which reads its state back into Summary
    // instead.
    chkItem5_1j = check(TabSheet1, "chkItem5_1j", QStringLiteral("仅一级科目"), true);
    oneLevel->addWidget(chkItem5_1j);
    oneLevel->addStretch(1);
    p1->addLayout(oneLevel);

    auto* pnl_Interval = new QFrame(TabSheet1);
    pnl_Interval->setObjectName(QStringLiteral("pnl_Interval"));
    auto* interval = new QVBoxLayout(pnl_Interval);
    rdoGrpNum = new TRadioGroup(QStringLiteral("数值区间所对应的项目："), pnl_Interval);
    rdoGrpNum->setObjectName(QStringLiteral("rdoGrpNum"));
    QStringList bands;
    for (int i = 0; i < 6; ++i) bands << q(SummaryBandRadioItem(i));
    rdoGrpNum->setItems(bands, 6);
    // The same preselected band as in btnClearClick; change both together.
    rdoGrpNum->setItemIndex(2);
    interval->addWidget(rdoGrpNum);
    auto* bounds = new QHBoxLayout;
    bounds->addWidget(kit::label(pnl_Interval, "lblInterval", QStringLiteral("数值区段：")));
    // The array counts from 0 but the object names from 1: edtDJ[0] is named edtDJ1.
    for (int i = 0; i < 4; ++i) {
        edtDJ[size_t(i)] = numberEdit(pnl_Interval, "edtDJ" + std::to_string(i + 1), 100);
        bounds->addWidget(edtDJ[size_t(i)]);
    }
    bounds->addStretch(1);
    interval->addLayout(bounds);
    p1->addWidget(pnl_Interval);
    chkLastAsCol = check(
        TabSheet1, "chkLastAsCol",
        QStringLiteral("最后一个勾选项目作为列名  ← 具体含义请点击下方的 [操作说明] 查看"), false);
    p1->addWidget(chkLastAsCol);
    // Stays hidden and outside the layout; btnConfirmClick refills it with Summary.LastItems after
    // a run.
    lstLastItem = new vcl::TListBox(TabSheet1);
    lstLastItem->setObjectName(QStringLiteral("lstLastItem"));
    lstLastItem->hide();
    p1->addStretch(1);
    prgBar1 = new vcl::TProgressBar(TabSheet1);
    prgBar1->setObjectName(QStringLiteral("prgBar1"));
    prgBar1->setRange(0, 100);
    prgBar1->setSmooth(true);
    p1->addWidget(prgBar1);
    auto* buttons = new QHBoxLayout;
    btnHelp = kit::button(TabSheet1, "btnHelp", QStringLiteral("操作说明"));
    btnClear = kit::button(TabSheet1, "btnClear", QStringLiteral("条件清空"));
    btnConfirm = kit::button(TabSheet1, "btnConfirm", QStringLiteral("确定"));
    btnClose = kit::button(TabSheet1, "btnClose", QStringLiteral("退出&Z"));
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    for (QPushButton* b : {btnClear, btnConfirm, btnClose}) buttons->addWidget(b);
    p1->addLayout(buttons);
    // From 最后一个勾选项目作为列 Tab goes to 确定, past the help and the clearing.
    vcl::tabJob(btnConfirm);

    // ----- the result
    auto* p2 = new QVBoxLayout(TabSheet2);
    auto* pnl_DspALL = new QFrame(TabSheet2);
    pnl_DspALL->setObjectName(QStringLiteral("pnl_DspALL"));
    auto* view = new QHBoxLayout(pnl_DspALL);
    chkLockLeft = check(pnl_DspALL, "chkLockLeft", QStringLiteral("锁定左侧列"), false);
    kit::setTextColour(chkLockLeft, Qt::gray);
    chkJfSL = check(pnl_DspALL, "chkJfSL", QStringLiteral("借方数量"), true);
    chkJfDJ = check(pnl_DspALL, "chkJfDJ", QStringLiteral("借方单价"), true);
    chkJfJE = check(pnl_DspALL, "chkJfJE", QStringLiteral("借方金额"), true);
    chkDfSL = check(pnl_DspALL, "chkDfSL", QStringLiteral("贷方数量"), true);
    chkDfDJ = check(pnl_DspALL, "chkDfDJ", QStringLiteral("贷方单价"), true);
    chkDfJE = check(pnl_DspALL, "chkDfJE", QStringLiteral("贷方金额"), true);
    view->addWidget(chkLockLeft);
    view->addSpacing(16);
    for (QCheckBox* c : {chkJfSL, chkJfDJ, chkJfJE, chkDfSL, chkDfDJ, chkDfJE}) view->addWidget(c);
    view->addStretch(1);
    p2->addWidget(pnl_DspALL);
    StringGrid1 = new vcl::TStringGrid(TabSheet2);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // Turns off the grid's own cell drawing, because StringGrid1DrawCell paints the text,
    // backgrounds and merged headings.
    StringGrid1->setDefaultDrawing(false);
    // Every column grows to its widest text after a run (ApplyValueColumns).
    StringGrid1->setProperty("sizedByText", true);
    p2->addWidget(StringGrid1, 1);
    auto* bottom = new QHBoxLayout;
    Panel1 = kit::label(TabSheet2, "Panel1", QString());
    btnGridColHide = kit::button(TabSheet2, "btnGridColHide", QStringLiteral("不导出某些列"));
    btnToXls = kit::button(TabSheet2, "btnToXls", QStringLiteral("导出到 Excel"));
    bottom->addWidget(Panel1, 1);
    bottom->addWidget(btnGridColHide);
    bottom->addWidget(btnToXls);
    p2->addLayout(bottom);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(2, 2, 2, 2);
    all->addWidget(PageControl1);
    resize(1010, 666);

    vcl::setExitCheck(
        edtY, [this] { return CheckTextLengthRange("年", s(edtY->text()), 4, 4, "-1", "-1"); });
    vcl::setExitCheck(edtM1, [this] { return CheckFloatText("起始月", s(edtM1->text()), 1, 12); });
    // The lower limit is read from edtM1 each time the check runs, not when it is installed. With
    // 4 in edtM1 the end month must lie in 4 to 12; if edtM1 holds no number, the limit falls back
    // to 1.
    vcl::setExitCheck(edtM2, [this] {
        return CheckFloatText("终止月", s(edtM2->text()), num::parse(s(edtM1->text())).value_or(1),
                              12);
    });

    setToolTip(QStringLiteral(
        "[无汉字输入法时]按等号调出计算器；\r\r右击表格中的数字可自动进入计算器进行合计"));
    const QDate today = QDate::currentDate();
    UpDownY->setRange(1972, 3000);
    UpDownY->setPosition(today.year());
    UpDownM1->setRange(1, 12);
    // The default period runs from January to the current month, so a window opened in March
    // starts with 1 to 3. SetChosen later replaces the year but leaves the months.
    UpDownM1->setPosition(1);
    UpDownM2->setRange(1, 12);
    UpDownM2->setPosition(today.month());
    edtY->setText(QString::number(today.year()));
    edtM1->setText(QStringLiteral("1"));
    edtM2->setText(QString::number(today.month()));
    StringGrid1->setColCount(8);
    StringGrid1->setRowCount(2);
    StringGrid1->setFixedRows(1);
    StringGrid1->setFixedCols(1);
    btnClearClick();
    FrameCreate();
}

// While this destructor runs, a virtual call made by FormClose still reaches this class's
// overrides, such as CloseWindowQueries. Called from the base destructor it no longer would.
TfrmScTotal::~TfrmScTotal() { FormClose(); }

// ColHide is created without a parent, so it has to be deleted here. Setting it to null makes a
// second call harmless and lets btnGridColHideClick create a new one. ExportGrid is cleared only
// if it points at this window's grid; a pointer to another grid is left alone.
void TfrmScTotal::CloseWindowQueries() {
    Summary.Result = {};
    delete ColHide;
    ColHide = nullptr;
    if (ExportGrid == StringGrid1) ExportGrid = nullptr;
}

// With no set name the fields keep their values. Otherwise the year typed so far is replaced by
// the set's jzYear, and the label reads, for example, [启用年月:2020.1;记账年月:2023.5].
void TfrmScTotal::SetChosen() {
    if (Set.name.empty()) return;
    edtY->setText(QString::number(Set.jzYear));
    lblJzYM->setText(q(
        "[启用年月:" + std::to_string(Set.beginYear) + "." + std::to_string(Set.beginMonth) + ";" +
        "记账年月:" + std::to_string(Set.jzYear) + "." + std::to_string(Set.jzMonth) + "]"));
}

// ----- conditions ------------------------------------------------------------------------

void TfrmScTotal::itemClicked(int item) {
    // Passes on the state the box has after the click, then showOrder refreshes every order label,
    // so that a place that changed for another item shows as well.
    Summary.UpdateItemOrder(item, chkItemN[size_t(item)]->isChecked());
    showOrder();
}

void TfrmScTotal::showOrder() {
    for (int i = 1; i <= UniversalSummary::ItemCount; ++i)
        lblOrderN[size_t(i)]->setText(q(Summary.OrderLabel(i)));
}

void TfrmScTotal::chkItem1Click() { itemClicked(1); }
void TfrmScTotal::chkItem2Click() { itemClicked(2); }
void TfrmScTotal::chkItem3Click() { itemClicked(3); }
void TfrmScTotal::chkItem4Click() { itemClicked(4); }
void TfrmScTotal::chkItem5Click() { itemClicked(5); }
void TfrmScTotal::chkItem6Click() { itemClicked(6); }
void TfrmScTotal::chkItem7Click() { itemClicked(7); }

// The band is stored before the caption of item 7 is asked for again, so the caption can follow
// the new choice.
void TfrmScTotal::rdoGrpNumClick() {
    Summary.BandIndex = rdoGrpNum->itemIndex();
    chkItemN[7]->setText(q(Summary.ItemCaption(7)));
}

// Resets Summary first and then brings the page into line with it. The year and months keep what
// the user entered.
void TfrmScTotal::btnClearClick() {
    Summary.ResetSummaryConditions();
    // The reset covers Summary only, so the untouched tick box is read again to keep the two in
    // agreement.
    Summary.Item5_1j = chkItem5_1j->isChecked();
    rdoGrpNum->setItemIndex(2);
    // Called directly so that BandIndex and the caption of item 7 are renewed even when the radio
    // already stood at 2 and its index did not change.
    rdoGrpNumClick();
    for (int i = 1; i <= UniversalSummary::ItemCount; ++i) {
        // Keeps the unticking from signalling a handler, which could alter the order that was just
        // reset. The blocker lasts for one pass of the loop.
        const QSignalBlocker quiet(chkItemN[size_t(i)]);
        chkItemN[size_t(i)]->setChecked(false);
    }
    showOrder();
    // The bounds are read back from Summary, so their starting values are kept in one place.
    for (int i = 0; i < 4; ++i) edtDJ[size_t(i)]->setText(q(Summary.Bounds[size_t(i)]));
}

// Hands over the selection along with the text, since a typed character replaces whatever is
// selected. The key is passed by reference, so the filter can change it. The index counts from 0:
// edtDJ1KeyPress passes 0.
void TfrmScTotal::boundKey(int i, char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtDJ[size_t(i)]);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Decimal, 2);
}
void TfrmScTotal::edtDJ1KeyPress(char32_t& key) { boundKey(0, key); }
void TfrmScTotal::edtDJ2KeyPress(char32_t& key) { boundKey(1, key); }
void TfrmScTotal::edtDJ3KeyPress(char32_t& key) { boundKey(2, key); }
void TfrmScTotal::edtDJ4KeyPress(char32_t& key) { boundKey(3, key); }
void TfrmScTotal::edtYKeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }
void TfrmScTotal::edtM1KeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtM1);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}
void TfrmScTotal::edtM2KeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtM2);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

// ----- the run ---------------------------------------------------------------------------

void TfrmScTotal::btnConfirmClick() {
    // This check and the next come before the method writes to Summary or the grid, so stopping
    // here keeps the previous result on the result page.
    if (Selector->CurrentIndex() < 0) {
        ShowMsg("请选择一个账套！");
        return;
    }
    if (!DataReady()) return;
    // Takes the fields as they stand at this moment, since typing in the bounds or the period does
    // not update Summary by itself. The item order is not copied, because itemClicked has already
    // kept it there.
    Summary.Item5_1j = chkItem5_1j->isChecked();
    Summary.LastAsCol = chkLastAsCol->isChecked();
    Summary.BandIndex = rdoGrpNum->itemIndex();
    for (int i = 0; i < 4; ++i) Summary.Bounds[size_t(i)] = s(edtDJ[size_t(i)]->text());
    Summary.Year = gbk::trim(s(edtY->text()));
    Summary.Month1 = gbk::trim(s(edtM1->text()));
    Summary.Month2 = gbk::trim(s(edtM2->text()));
    prgBar1->setRange(0, 10);
    prgBar1->setStep(1);
    prgBar1->setValue(0);
    Panel1->clear();
    // Stopping here leaves the old grid in place, although Panel1 and the progress bar are already
    // reset.
    if (!Summary.PrepareSummarySql()) return;
    const bool ran = Summary.RunSummaryQuery(Set.dbName);
    // The box is set back from Summary, so that it shows the layout used below even if preparing
    // or running changed the flag.
    chkLastAsCol->setChecked(Summary.LastAsCol);
    lstLastItem->clear();
    for (const auto& v : Summary.LastItems) lstLastItem->addItem(q(v));
    StringGrid1->clearCells(1, 1);
    // Leaves the heading rows and one more: three headings for a pivot, one for a plain table.
    // This happens before the test of ran, so a failed or empty run does not keep the old run's
    // rows.
    StringGrid1->setRowCount(Summary.LastAsCol ? 4 : 2);
    if (!ran) return;
    if (Summary.Result.rows.empty()) {
        ShowMsg(SummaryNoDataMessage(Summary.Year, Summary.Month1, Summary.Month2));
        return;
    }
    GridAdapter grid(*StringGrid1);
    // Holds back repainting while the grid is half built. No return may be added before updates
    // are switched on again, or the grid would stay frozen.
    StringGrid1->setUpdatesEnabled(false);
    // Fixed counts left from the last run, such as three heading rows, could clash with the new
    // grid size, so they drop to 0 during layout. Each branch restores the rows and
    // ApplyValueColumns restores the columns.
    StringGrid1->setFixedCols(0);
    StringGrid1->setFixedRows(0);
    if (Summary.LastAsCol) {
        Summary.LayoutPivotGrid(grid);
        StringGrid1->setDefaultRowHeight(30);
        Summary.FillPivotGrid(grid);
        StringGrid1->setFixedRows(3);
    } else {
        Summary.LayoutPlainGrid(grid);
        StringGrid1->setDefaultRowHeight(30);
        Summary.FillPlainGrid(grid);
        StringGrid1->setFixedRows(1);
    }
    SetViewingGridOptions(*StringGrid1, false);
    FitGridToScreen(StringGrid1);
    // Has to follow the filling, because it measures the cell texts; it also sets the fixed
    // columns again.
    ApplyValueColumns();
    StringGrid1->setUpdatesEnabled(true);
    prgBar1->setValue(prgBar1->maximum());
    // Reached only when there are rows to show; the earlier returns leave the user on the page
    // they were on.
    PageControl1->setCurrentWidget(TabSheet2);
}

// Applies the value-column ticks and the left lock to the grid as it stands, so a tick takes
// effect without a new run. The six flags go in a set order: debit quantity, price and amount,
// then the same for credit.
void TfrmScTotal::ApplyValueColumns() {
    GridAdapter grid(*StringGrid1);
    const int fixed = Summary.ApplyValueColumns(
        grid,
        {chkJfSL->isChecked(), chkJfDJ->isChecked(), chkJfJE->isChecked(), chkDfSL->isChecked(),
         chkDfDJ->isChecked(), chkDfJE->isChecked()},
        chkLockLeft->isChecked());
    // At least one column must stay unfixed: in a grid of 8 columns a result of 8 is cut to 7.
    StringGrid1->setFixedCols(std::min(fixed, StringGrid1->colCount() - 1));
    // The widths above are the least a column gets: a 月 column must still read 合计.
    WidenColumnsToTexts(*StringGrid1, [this](int col, int row) { return CellText(col, row); });
    StringGrid1->invalidateGrid();
}

void TfrmScTotal::chkJfSLClick() { ApplyValueColumns(); }
void TfrmScTotal::chkJfDJClick() { ApplyValueColumns(); }
void TfrmScTotal::chkJfJEClick() { ApplyValueColumns(); }
void TfrmScTotal::chkDfSLClick() { ApplyValueColumns(); }
void TfrmScTotal::chkDfDJClick() { ApplyValueColumns(); }
void TfrmScTotal::chkDfJEClick() { ApplyValueColumns(); }
void TfrmScTotal::chkLockLeftClick() { ApplyValueColumns(); }

// ----- drawing ---------------------------------------------------------------------------

QString TfrmScTotal::CellText(int col, int row) const {
    // Gives the text both for painting and for measuring widths. In a pivot, rows 0 to 2 are
    // headings and the first KeyCols columns are keys, so with KeyCols 2 the cell at column 2, row
    // 3 is formatted as a figure and column 1 beside it is returned as it is.
    const std::string t = gbk::trim(StringGrid1->cell(col, row));
    if (t.empty()) return {};
    if (Summary.LastAsCol) {
        if (row >= 3 && col >= Summary.KeyCols) return FormattedFigure(t, 2);
        return q(t);
    }
    if (row < 1) return q(t);
    // In a plain table the heading text, not the position, decides which columns hold figures.
    // These strings must match the headings in row 0 exactly, or the column is shown unformatted.
    // The price headings contain 平均, unlike the captions of the tick boxes.
    const std::string h = StringGrid1->cell(col, 0);
    if (h == "借方数量" || h == "贷方数量" || h == "借方金额" || h == "贷方金额" ||
        h == "借方平均单价" || h == "贷方平均单价")
        return FormattedFigure(t, 2);
    return q(t);
}

void TfrmScTotal::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    // Judged by the grid's current fixed counts, so locking the left columns also gives them the
    // heading background.
    const bool fixed = row < StringGrid1->fixedRows() || col < StringGrid1->fixedCols();
    QColor back = fixed ? palette().color(QPalette::Button) : StringGrid1->cellColor();
    QRect r = rect;
    Qt::Alignment align = Qt::AlignHCenter;
    if (Summary.LastAsCol) {
        // Extends the key heading over the row below, so rows 1 and 2 read as one cell: at 30
        // pixels each it gains another 30. Column 0 is left out.
        if (row == 1 && col >= 1 && col < Summary.KeyCols)
            r.setBottom(r.bottom() + StringGrid1->rowHeight(2));
        // Colours change every six columns, counted from the first value column. With KeyCols 2,
        // columns 2 to 7 give group 0 and are green, and columns 8 to 13 give group 1 and are
        // blue.
        if (row == 1 && col >= Summary.KeyCols)
            back = ((col - Summary.KeyCols) / 6) % 2 == 0 ? kGroupGreen : kGroupBlue;
    } else {
        // Aligns left the body cells between the first column and the last seven. With 10 columns
        // that is columns 1 and 2; the others pass on the centred default.
        const int n = StringGrid1->colCount();
        if (row >= 1 && col >= 1 && col < n - 7) align = Qt::AlignLeft;
    }
    PaintAnalysisCell(*StringGrid1, painter, col, row, r, CellText(col, row), back, align);
}

// ----- export ----------------------------------------------------------------------------

void TfrmScTotal::btnToXlsClick() {
    ExportGridToXls(*StringGrid1, s(cmbZT->currentText()) + "_凭证万能汇总统计表.xls", "");
}

void TfrmScTotal::btnGridColHideClick() {
    // Created on first use and kept for later clicks until CloseWindowQueries deletes it.
    if (!ColHide) ColHide = new TfrmScGridColHide(nullptr);
    // Set before exec, which does not return until the dialog is closed, so the grid is already
    // named while the dialog is open.
    ExportGrid = StringGrid1;
    ColHide->exec();
}
