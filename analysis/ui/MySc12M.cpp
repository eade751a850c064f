/*
 * Builds a two-page window that collects the settings of a twelve-month account table and shows
 * the result in a grid. Choosing a set fills in the period and the account list; btnYesClick packs
 * the first page into a request, has it checked, lets Table fill the grid, applies the column
 * filters and turns to the second page. The cells are painted here from CellText and
 * CellBackground rather than by the grid. Figures stand in columns 4 to 147, twelve columns to a
 * month, and the numbering, colours and heading spans all rest on that layout.
 */
#include "analysis/ui/MySc12M.h"

#include <QtCore/QDate>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "analysis/ui/AnalysisPaint.h"
#include "books/ui/OutputParts.h"
#include "core/MyCheckInput.h"
#include "core/MyToXls.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"

using kit::q;
using kit::s;

namespace {

// Boxes start ticked, so the first run shows every month, kind and measure until the user takes
// some away.
QCheckBox* check(QWidget* parent, const char* name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(true);
    return c;
}

// start is the item index selected at first. The combination group passes -1, so the user has to
// pick there before a choice control appears; the two level groups pass 4, their last item.
TRadioGroup* group(QWidget* parent, const char* name, const QString& title,
                   const QStringList& items, int columns, int start) {
    auto* g = new TRadioGroup(title, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setItems(items, columns);
    g->setItemIndex(start);
    return g;
}

}  // namespace

TfrmSc12M::TfrmSc12M(QWidget* owner)
    : TAnalysisWindow({SelectorForm::Combo, true, true, 0}, owner) {
    setObjectName(QStringLiteral("frmSc12M"));
    setWindowTitle(QStringLiteral("12个月科目数据表"));
    kit::designFont(this, 13);
    // Both pages must exist before anything else is built, because the layouts and controls below
    // take TabSheet1 and TabSheet2 as parents.
    PageControl1 = MakeRequestResultPages(this, TabSheet1, TabSheet2, QStringLiteral("输入条件"),
                                          QStringLiteral("输出结果"));

    // ----- the request
    auto* p1 = new QVBoxLayout(TabSheet1);
    lblTitle = kit::label(TabSheet1, "lblTitle", QStringLiteral("12个月科目数据表"));
    kit::titleFont(lblTitle, 22);
    lblTitle->setAlignment(Qt::AlignCenter);
    p1->addWidget(lblTitle);
    auto* Panel2 = new QFrame(TabSheet1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* setRow = new QHBoxLayout(Panel2);
    setRow->addWidget(kit::label(Panel2, "lblZT", QStringLiteral("选择账套：")));
    cmbZT = new QComboBox(Panel2);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setMinimumWidth(220);
    setRow->addWidget(cmbZT);
    pnlZT_filter = kit::button(Panel2, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(24, 22);
    pnlZT_filter->setFocusPolicy(Qt::NoFocus);
    setRow->addWidget(pnlZT_filter);
    lblBegin_JzYM = kit::label(Panel2, "lblBegin_JzYM", QString());
    setRow->addWidget(lblBegin_JzYM);
    setRow->addStretch(1);
    p1->addWidget(Panel2);
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(kit::label(TabSheet1, "lblYM", QStringLiteral("输入年月：")));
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
    for (QWidget* x : {static_cast<QWidget*>(edtY), static_cast<QWidget*>(UpDownY)})
        periodRow->addWidget(x);
    periodRow->addWidget(kit::label(TabSheet1, "", QStringLiteral("年")));
    periodRow->addWidget(edtM);
    periodRow->addWidget(UpDownM);
    periodRow->addWidget(kit::label(TabSheet1, "", QStringLiteral("月")));
    periodRow->addStretch(1);
    p1->addLayout(periodRow);
    rdoGrp12LX =
        group(TabSheet1, "rdoGrp12LX", QStringLiteral("12个月的类型："),
              {QStringLiteral("本年1月至本月"), QStringLiteral("从本月起，往前12个月")}, 2, 0);
    p1->addWidget(rdoGrp12LX);
    auto* kindRow = new QHBoxLayout;
    rdoGrpY_M = group(TabSheet1, "rdoGrpY_M", QStringLiteral("报表类型："),
                      {QStringLiteral("年度表"), QStringLiteral("月度表")}, 2, 0);
    kindRow->addWidget(rdoGrpY_M, 1);
    kindRow->addWidget(kit::label(TabSheet1, "lblY_M",
                                  QStringLiteral("←年度表显示的是累计数；月度表显示的是月计数")));
    p1->addLayout(kindRow);
    rdoGrpKj_Fz = group(TabSheet1, "rdoGrpKj_Fz", QStringLiteral("会计科目、辅助科目："),
                        {QStringLiteral("仅会计科目"), QStringLiteral("仅辅助科目"),
                         QStringLiteral("会计科目＋辅助科目")},
                        3, -1);
    p1->addWidget(rdoGrpKj_Fz);
    auto* choice = new QHBoxLayout;
    rdoGrpKj_Fz0 = group(TabSheet1, "rdoGrpKj_Fz0", QString(),
                         {QStringLiteral("一级会计科目"), QStringLiteral("二级及以下级会计科目"),
                          QStringLiteral("三级及以下级会计科目"),
                          QStringLiteral("四级及以下级会计科目"), QStringLiteral("全级会计科目")},
                         1, 4);
    chkLstKjkm1 = new vcl::TCheckListBox(TabSheet1);
    chkLstKjkm1->setObjectName(QStringLiteral("chkLstKjkm1"));
    rdoGrpKj_Fz2 = group(TabSheet1, "rdoGrpKj_Fz2", QString(),
                         {QStringLiteral("一级会计科目　　　　＋辅助科目"),
                          QStringLiteral("二级及以下级会计科目＋辅助科目"),
                          QStringLiteral("三级及以下级会计科目＋辅助科目"),
                          QStringLiteral("四级及以下级会计科目＋辅助科目"),
                          QStringLiteral("全级会计科目　　　　＋辅助科目")},
                         1, 4);
    memKj_Fz = new QPlainTextEdit(TabSheet1);
    memKj_Fz->setObjectName(QStringLiteral("memKj_Fz"));
    memKj_Fz->setFrameShape(QFrame::NoFrame);
    memKj_Fz->setReadOnly(true);
    lstKj_Fz = new vcl::TListBox(TabSheet1);
    lstKj_Fz->setObjectName(QStringLiteral("lstKj_Fz"));
    choice->addWidget(rdoGrpKj_Fz0, 1);
    choice->addWidget(chkLstKjkm1, 1);
    choice->addWidget(rdoGrpKj_Fz2, 1);
    choice->addWidget(memKj_Fz, 1);
    choice->addWidget(lstKj_Fz);
    p1->addLayout(choice, 1);
    prgBar1 = new QProgressBar(TabSheet1);
    prgBar1->setObjectName(QStringLiteral("prgBar1"));
    prgBar2 = new QProgressBar(TabSheet1);
    prgBar2->setObjectName(QStringLiteral("prgBar2"));
    p1->addWidget(prgBar1);
    p1->addWidget(prgBar2);
    auto* Panel4 = new QHBoxLayout;
    Panel4->addStretch(1);
    btnYes = kit::button(TabSheet1, "btnYes", QStringLiteral("确定"));
    btnNO = kit::button(TabSheet1, "btnNO", QStringLiteral("退出&Z"));
    Panel4->addWidget(btnYes);
    Panel4->addWidget(btnNO);
    p1->addLayout(Panel4);

    // ----- the table
    auto* p2 = new QVBoxLayout(TabSheet2);
    auto* months = new QHBoxLayout;
    chkLockLeft = new QCheckBox(QStringLiteral("锁定左侧列"), TabSheet2);
    chkLockLeft->setObjectName(QStringLiteral("chkLockLeft"));
    months->addWidget(chkLockLeft);
    months->addSpacing(12);
    months->addWidget(kit::label(TabSheet2, "lblMonths", QStringLiteral("月份筛选：")));
    // m counts from 0 while names and captions count from 1: chkM[0] is named chkM1 and shows 1,
    // chkM[11] is named chkM12 and shows 12.
    for (int m = 0; m < 12; ++m) {
        const std::string name = "chkM" + std::to_string(m + 1);
        chkM[size_t(m)] = check(TabSheet2, name.c_str(), QString::number(m + 1));
        months->addWidget(chkM[size_t(m)]);
    }
    months->addStretch(1);
    p2->addLayout(months);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(kit::label(TabSheet2, "lblKinds", QStringLiteral("对第二行的列进行筛选：")));
    chkQcYe = check(TabSheet2, "chkQcYe", QStringLiteral("期初余额列"));
    chkJF = check(TabSheet2, "chkJF", QStringLiteral("借方列"));
    chkDF = check(TabSheet2, "chkDF", QStringLiteral("贷方列"));
    chkQmYe = check(TabSheet2, "chkQmYe", QStringLiteral("期末余额列"));
    for (QCheckBox* c : {chkQcYe, chkJF, chkDF, chkQmYe}) kinds->addWidget(c);
    kinds->addSpacing(16);
    Panel6 = new QFrame(TabSheet2);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    auto* measures = new QHBoxLayout(Panel6);
    measures->setContentsMargins(0, 0, 0, 0);
    measures->addWidget(
        kit::label(Panel6, "lblMeasures", QStringLiteral("对第三行的列进行筛选：")));
    chkSL = check(Panel6, "chkSL", QStringLiteral("数量列"));
    chkDJ = check(Panel6, "chkDJ", QStringLiteral("单价列"));
    chkJE = check(Panel6, "chkJE", QStringLiteral("金额列"));
    for (QCheckBox* c : {chkSL, chkDJ, chkJE}) measures->addWidget(c);
    kinds->addWidget(Panel6);
    kinds->addStretch(1);
    p2->addLayout(kinds);
    StringGrid1 = new vcl::TStringGrid(TabSheet2);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // Default drawing is off because StringGrid1DrawCell paints the cells, with renumbered
    // headings, formatted figures and spans that the stored texts do not have.
    StringGrid1->setDefaultDrawing(false);
    p2->addWidget(StringGrid1, 1);
    auto* Panel7 = new QHBoxLayout;
    Panel7->addStretch(1);
    btnToXls = kit::button(TabSheet2, "btnToXls", QStringLiteral("导出到 Excel"));
    Panel7->addWidget(btnToXls);
    p2->addLayout(Panel7);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(2, 2, 2, 2);
    all->addWidget(PageControl1);
    resize(1000, 700);

    // These checks concern leaving a box: the year must be four characters long and the month from
    // 1 to 12. btnYesClick still parses both texts itself before a run.
    vcl::setExitCheck(
        edtY, [this] { return CheckTextLengthRange("年", s(edtY->text()), 4, 4, "-1", "-1"); });
    vcl::setExitCheck(edtM, [this] { return CheckFloatText("月", s(edtM->text()), 1, 12); });

    setToolTip(QStringLiteral("双击可联查：账簿、凭证"));
    StringGrid1->setToolTip(QStringLiteral("双击可联查：账簿、凭证"));
    // No combination is selected yet, so none of the choice controls applies. rdoGrpKj_FzClick
    // later shows the one that fits the selection.
    for (QWidget* x : {static_cast<QWidget*>(lstKj_Fz), static_cast<QWidget*>(rdoGrpKj_Fz0),
                       static_cast<QWidget*>(chkLstKjkm1), static_cast<QWidget*>(rdoGrpKj_Fz2),
                       static_cast<QWidget*>(memKj_Fz)})
        x->hide();
    kit::paint(Panel2, kit::kPanelGrey);
    SetViewingGridOptions(*StringGrid1, false);
    StringGrid1->setColCount(kTwelveColumns);
    // Four heading rows, 0 to 3, and one data row: the smallest grid in which the fixed rows still
    // leave a row to scroll. Data starts at row 4 throughout this class.
    StringGrid1->setRowCount(5);
    StringGrid1->setFixedRows(4);
    StringGrid1->setFixedCols(1);
    const QDate today = QDate::currentDate();
    UpDownY->setRange(1972, 3000);
    UpDownY->setPosition(today.year());
    UpDownM->setRange(1, 12);
    UpDownM->setPosition(1);
    ReportYear = today.year();
    ReportMonth = today.month();
    // The texts are written after the up-down positions, so the month box ends on the current
    // month although UpDownM was just put at 1.
    edtY->setText(QString::number(ReportYear));
    edtM->setText(QString::number(ReportMonth));
    GridAdapter grid(*StringGrid1);
    TwelveMonthTable::ClearTableGrid(grid, 0);
    FrameCreate();
    // Comes after ClearTableGrid and FrameCreate, since it starts from the height that row 1 has
    // by then.
    StringGrid1->setDefaultRowHeight(FittedRowHeight(StringGrid1->rowHeight(1)));
}

// While this body runs, Table is still alive and virtual calls still reach this class's overrides,
// CloseWindowQueries among them. In the base class's destructor neither would hold.
TfrmSc12M::~TfrmSc12M() { FormClose(); }

void TfrmSc12M::CloseWindowQueries() { Table.CloseLookups(); }

// Brings the first page in line with the set now in Set. A named set puts its bookkeeping year and
// month into the boxes and both periods into the label, for example [启用年月:2020.1;记账年月:2024.6].
// Without a name the boxes and the label keep what they had.
void TfrmSc12M::SetChosen() {
    if (!Set.name.empty()) {
        edtY->setText(QString::number(Set.jzYear));
        edtM->setText(QString::number(Set.jzMonth));
        lblBegin_JzYM->setText(q("[启用年月:" + std::to_string(Set.beginYear) + "." +
                                 std::to_string(Set.beginMonth) + ";" +
                                 "记账年月:" + std::to_string(Set.jzYear) + "." +
                                 std::to_string(Set.jzMonth) + "]"));
    }
    // Emptied before either early return, so that accounts of the previous set cannot stay on
    // offer when the new one has no usable data.
    chkLstKjkm1->clear();
    if (!DataReady()) {
        Table.CloseLookups();
        return;
    }
    // If the lookups do not open, the database name is dropped, so that request() does not carry
    // it into a run.
    if (!Table.OpenLookups(Set.dbName)) {
        Set.dbName.clear();
        return;
    }
    for (const auto& item : Table.AuxiliaryAccountItems()) chkLstKjkm1->addCheckItem(q(item));
}

// Follows the text while it is typed, so ReportYear passes through partial values: typing 2024
// gives 2, 20, 202 and then 2024. That is why btnYesClick reads the box again.
void TfrmSc12M::edtYChange() {
    // A text that is no whole number leaves the year as it was.
    if (auto v = WholeNumber(s(edtY->text()))) ReportYear = *v;
}
void TfrmSc12M::edtMChange() {
    if (auto v = WholeNumber(s(edtM->text()))) ReportMonth = *v;
}
void TfrmSc12M::edtYKeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }
// The year box judges a key by its kind alone; here the present text and selection go along, so
// that the filter can take into account what the key would be typed into.
void TfrmSc12M::edtMKeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtM);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}
// Return or Down moves on from year to month, and Up in the month box leads back.
void TfrmSc12M::edtYKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN || key == vcl::VK_DOWN) edtM->setFocus();
}
void TfrmSc12M::edtMKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_UP) edtY->setFocus();
}

// Shows the one control that belongs to the selected combination: the account levels for 0, the
// tick list for 1, the levels with auxiliary accounts for 2. The memo is visible for each, but has
// text just for 1, where it explains that equal auxiliary names under different accounts are
// merged.
void TfrmSc12M::rdoGrpKj_FzClick() {
    const int i = rdoGrpKj_Fz->itemIndex();
    rdoGrpKj_Fz0->setVisible(i == 0);
    chkLstKjkm1->setVisible(i == 1);
    rdoGrpKj_Fz2->setVisible(i == 2);
    memKj_Fz->show();
    if (i == 1)
        kit::setLines(memKj_Fz, {"△说明：", "", "　例子：应收账款、其他应收款　下均有[张三]，",
                                 "　　　　则：[张三]将合并显示；", "", "　请自己选择、甄别。", ""});
    else
        kit::setLines(memKj_Fz, {""});
}

// Collects the first page into a request. Year and month come from ReportYear and ReportMonth, not
// from the boxes, so the caller must bring those two up to date first, as btnYesClick does.
TwelveMonthRequest TfrmSc12M::request() const {
    TwelveMonthRequest r;
    r.dbName = Set.dbName;
    r.beginYear = Set.beginYear;
    r.beginMonth = Set.beginMonth;
    r.year = ReportYear;
    r.month = ReportMonth;
    r.type = rdoGrp12LX->itemIndex();
    r.kind = rdoGrpY_M->itemIndex();
    r.combination = rdoGrpKj_Fz->itemIndex();
    // Two groups offer the same five levels, and the combination decides which one counts. Item
    // indexes start at 0 and levels at 1, so the first item gives level 1 and the preselected
    // index 4 gives level 5.
    const TRadioGroup* levels = r.combination == 2 ? rdoGrpKj_Fz2 : rdoGrpKj_Fz0;
    r.level = levels->itemIndex() + 1;
    // Ticks are collected whatever the combination is. The code is the first 20 bytes of an item's
    // text, trimmed: an item holding 1122 padded with blanks to 20 bytes and then a name gives
    // 1122. The slice counts bytes, not characters, so the layout of the items must keep to that
    // width.
    for (int i = 0; i < chkLstKjkm1->count(); ++i)
        if (chkLstKjkm1->checked(i))
            r.tickedCodes.push_back(
                gbk::trim(gbk::byteSlice(s(chkLstKjkm1->item(i)->text()), 0, 20)));
    r.showQuantity = chkSL->isChecked();
    r.showPrice = chkDJ->isChecked();
    r.showAmount = chkJE->isChecked();
    return r;
}

// Validates, runs and shows the table. Each check returns before the grid is touched, so a refused
// request leaves the previous table in place.
void TfrmSc12M::btnYesClick() {
    if (!DataReady() || cmbZT->currentIndex() < 0) {
        ShowMsg("请先选择一个账套！");
        return;
    }
    // Parsed afresh because the change handlers keep the old value when a text is no number;
    // relying on ReportYear alone would run a year that the box does not show. If both texts are
    // bad, the message names the year.
    const auto year = WholeNumber(s(edtY->text())), month = WholeNumber(s(edtM->text()));
    if (!year || !month) {
        ShowMsg(std::string(!year ? "年" : "月") + "为非法数值,请检查!");
        return;
    }
    ReportYear = *year;
    ReportMonth = *month;
    const TwelveMonthRequest r = request();
    if (!CheckTableRequest(r)) return;
    // The bar need not match the number of phases exactly: Phase stops at the maximum, and a
    // successful run sets the bar full at the end.
    prgBar1->setRange(0, 22);
    prgBar1->setValue(0);
    prgBar2->setValue(0);
    Table.SetProgress(&progress_);
    GridAdapter grid(*StringGrid1);
    // Redrawing is held back while the run rewrites the grid, and is switched on again below
    // whether or not the run succeeded; an early return in between would leave the grid frozen.
    StringGrid1->setUpdatesEnabled(false);
    // Every run lays the rows out anew at the design's height, before the column filter
    // hides the measure row: they keep the screen's.
    StringGrid1->setDefaultRowHeight(FittedRowHeight(30));
    const bool ran = Table.Run(grid, r);
    if (ran) {
        ApplyColumnFilters();
        Table.FillTotalRow(grid);
    }
    StringGrid1->setUpdatesEnabled(true);
    StringGrid1->invalidateGrid();
    // A run that failed stays on the first page, where the settings can be changed.
    if (!ran) return;
    prgBar1->setValue(prgBar1->maximum());
    PageControl1->setCurrentWidget(TabSheet2);
}

// Moves the outer bar on by one and restarts the inner one for innerCount steps. The range is at
// least 1 because a QProgressBar whose minimum and maximum are both 0 turns into a busy indicator,
// which a phase without steps would otherwise cause.
void TfrmSc12M::RunProgress::Phase(int innerCount) {
    w_.prgBar1->setValue(std::min(w_.prgBar1->value() + 1, w_.prgBar1->maximum()));
    w_.prgBar2->setRange(0, std::max(innerCount, 1));
    w_.prgBar2->setValue(0);
}

// Held at the maximum: after Phase(3) a fourth step leaves the bar at 3.
void TfrmSc12M::RunProgress::Step() {
    w_.prgBar2->setValue(std::min(w_.prgBar2->value() + 1, w_.prgBar2->maximum()));
}

void TfrmSc12M::RunProgress::RowKeys(const std::vector<std::string>& keys) {
    // Filled whole and sorted by the table; the list must not re-sort it in its own order.
    w_.lstKj_Fz->setSortingEnabled(false);
    w_.lstKj_Fz->clear();
    QStringList items;
    items.reserve(qsizetype(keys.size()));
    for (const std::string& k : keys) items.push_back(QString::fromStdString(k));
    w_.lstKj_Fz->addItems(items);
}

void TfrmSc12M::btnNOClick() { close(); }

// Reads all the filter boxes, lets Table show or hide the columns, and then adjusts the boxes, the
// measure row and the measure panel to the outcome.
void TfrmSc12M::ApplyColumnFilters() {
    // Setting boxes further down can set off their click handlers, which call this method again.
    // The flag turns such a nested call away, so that it does not filter from boxes that are only
    // half updated.
    if (filtering_) return;
    filtering_ = true;
    TwelveMonthFilters f;
    for (int m = 0; m < 12; ++m) f.months[size_t(m)] = chkM[size_t(m)]->isChecked();
    f.opening = chkQcYe->isChecked();
    f.debit = chkJF->isChecked();
    f.credit = chkDF->isChecked();
    f.closing = chkQmYe->isChecked();
    f.quantity = chkSL->isChecked();
    f.price = chkDJ->isChecked();
    f.amount = chkJE->isChecked();
    GridAdapter grid(*StringGrid1);
    StringGrid1->setUpdatesEnabled(false);
    const FilterOutcome out = Table.ApplyColumnFilters(grid, f, FittedColWidth(kTwelveValueWidth));
    // f may come back changed, so these four boxes are set to what it holds now; otherwise a tick
    // could disagree with the columns on screen.
    chkQmYe->setChecked(f.closing);
    chkJE->setChecked(f.amount);
    chkSL->setChecked(f.quantity);
    chkDJ->setChecked(f.price);
    // Row 3 is the measure row. Height 0 hides it without deleting it, so the data still starts at
    // row 4.
    if (StringGrid1->rowCount() > 3)
        StringGrid1->setRowHeight(3, out.measureRowShown ? FittedRowHeight(30) : 0);
    Panel6->setVisible(out.measurePanelShown);
    StringGrid1->setUpdatesEnabled(true);
    StringGrid1->invalidateGrid();
    filtering_ = false;
}

// The handlers from here to chkJEClick are alike because it does not matter which box was clicked:
// ApplyColumnFilters reads all nineteen each time, twelve months, four kinds and three measures.
void TfrmSc12M::chkM1Click() { ApplyColumnFilters(); }
void TfrmSc12M::chkM2Click() { ApplyColumnFilters(); }
void TfrmSc12M::chkM3Click() { ApplyColumnFilters(); }
void TfrmSc12M::chkM4Click() { ApplyColumnFilters(); }
void TfrmSc12M::chkM5Click() { ApplyColumnFilters(); }
void TfrmSc12M::chkM6Click() { ApplyColumnFilters(); }
void TfrmSc12M::chkM7Click() { ApplyColumnFilters(); }
void TfrmSc12M::chkM8Click() { ApplyColumnFilters(); }
void TfrmSc12M::chkM9Click() { ApplyColumnFilters(); }
void TfrmSc12M::chkM10Click() { ApplyColumnFilters(); }
void TfrmSc12M::chkM11Click() { ApplyColumnFilters(); }
void TfrmSc12M::chkM12Click() { ApplyColumnFilters(); }
void TfrmSc12M::chkQcYeClick() { ApplyColumnFilters(); }
void TfrmSc12M::chkJFClick() { ApplyColumnFilters(); }
void TfrmSc12M::chkDFClick() { ApplyColumnFilters(); }
void TfrmSc12M::chkQmYeClick() { ApplyColumnFilters(); }
void TfrmSc12M::chkSLClick() { ApplyColumnFilters(); }
void TfrmSc12M::chkDJClick() { ApplyColumnFilters(); }
void TfrmSc12M::chkJEClick() { ApplyColumnFilters(); }

// Locked, columns 0 to 3 stay in place, which is everything left of the first figure column, 4.
// Unlocked, just the numbering column 0 does.
void TfrmSc12M::chkLockLeftClick() { StringGrid1->setFixedCols(chkLockLeft->isChecked() ? 4 : 1); }

// Opens the ledger behind the current row. Table decides what the row leads to: a refusal shows
// its message, and an outcome that is neither Refused nor Open ends quietly.
void TfrmSc12M::StringGrid1DblClick() {
    if (!DataReady() || !StringGrid1->hasCurrentCell()) return;
    const TwelveDrill d = Table.DrillDown(*StringGrid1, StringGrid1->row());
    if (d.outcome == TwelveDrill::Outcome::Refused) {
        ShowMsg(d.message);
        return;
    }
    if (d.outcome != TwelveDrill::Outcome::Open) return;
    LedgerViewRequest r;
    r.kind = d.source;
    // Year and month come from the drill result, not from the first page, whose boxes may have
    // been changed since the run.
    r.year = d.year;
    r.month = d.month;
    r.dbName = Set.dbName;
    r.setName = Set.name;
    r.kjdm = d.code;
    r.kjmc = d.accountName;
    // An auxiliary id goes along only for source 2. The caption follows the same rule: 科目：应收账款－－张三
    // for source 2, and 科目：应收账款 otherwise.
    r.fzId = d.source == 2 ? d.auxId : std::string();
    r.fzmc = d.auxName;
    r.kjsx = d.attribute;
    r.quantityBoxShown = d.attribute == 4 || d.attribute == 14;
    r.setCaption = "账套：" + Set.name;
    r.accountCaption =
        "科目：" + d.accountName + (d.source == 2 ? "－－" + d.auxName : std::string());
    ShowLedgerView(this, r);
}

void TfrmSc12M::btnToXlsClick() {
    ExportGridToXls(*StringGrid1, Set.name + "_科目12个月数据表.xls", "");
}

// Gives the text to paint, which can differ from the stored one: position numbers for the top row
// and left column, formatted figures in the value area, and the trimmed cell elsewhere.
QString TfrmSc12M::CellText(int col, int row) const {
    const std::string t = gbk::trim(StringGrid1->cell(col, row));
    // The numbers in the top row and the left column count what is on screen: the grid
    // numbers every column and row, the filters hide most columns and the measure row, and
    // the grid's own numbers (1, 6, 9 … across, 1, 2, 4 … down) would mean nothing to a
    // reader.
    if (!t.empty() && (row == 0) != (col == 0)) {
        // Counts visible columns or rows up to and including this one. With columns 1 to 3
        // visible, 4 and 5 hidden and 6 visible, column 6 shows 4. The corner cell and empty cells
        // do not get here.
        const auto& g = *StringGrid1;
        int shown = 0;
        if (row == 0) {
            for (int c = 1; c <= col; ++c) shown += g.isColVisible(c) ? 1 : 0;
        } else {
            for (int r = 1; r <= row; ++r) shown += g.isRowVisible(r) ? 1 : 0;
        }
        return QString::number(shown);
    }
    // Columns 4 to 147 are 144 figure columns: 12 months by 4 kinds by 3 measures.
    if (row >= 4 && col >= 4 && col <= 147 && !t.empty()) return FormattedFigure(t, 2);
    return q(t);
}

// The tests run in order of precedence: month headings first, then figures with a minus sign, then
// the fixed area, then ordinary cells.
QColor TfrmSc12M::CellBackground(int col, int row) const {
    if (row == 1 && col > 3) {
        // A month takes 12 columns, so the remainder by 24 alternates two colours. Columns 4 to 15
        // give 4 to 15 and are green, 16 to 27 give 16 to 23 and 0 to 3 and are blue, and 28 gives
        // 4 and is green again.
        const int m = col % 24;
        return m >= 4 && m <= 15 ? QColor(144, 238, 144) : QColor(135, 206, 250);
    }
    if (row >= 4 && col >= 4 && StringGrid1->cell(col, row).find('-') != std::string::npos)
        return kNegativeColour;
    if (row <= 3 || col < 1) return StringGrid1->fixedColor();
    return StringGrid1->cellColor();
}

void TfrmSc12M::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    QRect r = rect;
    const int line = StringGrid1->gridLineWidth();
    // Stretches the headings of columns 1 to 3 over the grid line below, so that they look joined
    // to the next row.
    if (row == 1 && col >= 1 && col <= 3) r.setBottom(r.bottom() + line);
    // Columns 5, 8, 11 and so on are the middle ones of each group of three measures. The kind
    // heading there is widened over both neighbours so that it is centred over the group. With
    // neighbours 80 wide and a line of 1 it gains 78 on each side; a neighbour of width 0 adds
    // nothing, since the difference is held at 0.
    if (row == 2 && col > 3 && (col - 2) % 3 == 0) {
        r.setLeft(r.left() - std::max(0, StringGrid1->colWidth(col - 1) - 2 * line));
        r.setRight(r.right() + std::max(0, StringGrid1->colWidth(col + 1) - 2 * line));
    }
    const Qt::Alignment align = col == 1 && row >= 4 ? Qt::AlignLeft : Qt::AlignHCenter;
    PaintAnalysisCell(*StringGrid1, painter, col, row, r, CellText(col, row),
                      CellBackground(col, row), align);
}
