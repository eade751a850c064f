/*
 * Lists the detail entries of all accounts of a chosen set for a year and a range of months, in
 * one grid that can be searched and whose columns can be hidden. btnConfirmClick has List run the
 * query, and refill copies the rows into the grid, measures the texts and sets the column widths.
 * Filtering works on the grid, while clearing the search text fills it again from List. TextWidths
 * links the two width steps: FitColumnsToTexts must write it before ApplyAllDetailColumns reads
 * it. Painting highlights matches with the search box as it stands.
 */
#include "analysis/ui/MyScAllMxz.h"

#include <QtCore/QDate>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "analysis/ui/AnalysisPaint.h"
#include "books/OutputFrame.h"
#include "books/ui/MyDspPz.h"
#include "core/MyCheckInput.h"
#include "core/MyToXls.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/GridWidths.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"

using kit::q;
using kit::s;

namespace {

// One column box: its object name and its caption, the latter as UTF-8.
struct Box {
    const char* name;
    const char* caption;
};
// The order is that of the grid columns, shifted by one because column 0 holds the row numbers:
// entry 3, 年, belongs to column 4, and entry 6, 凭证号, to column 7. StringGrid1DblClick and CellText
// use these column numbers directly, so reordering the entries means changing them too.
constexpr Box kBoxes[kDetailChoosable] = {
    {"chkKjdm", "会计代码"}, {"chkKjmc", "会计科目"}, {"chkFzmc", "辅助科目"},
    {"chkY", "年"},          {"chkM", "月"},          {"chkD", "日"},
    {"chkPzh", "凭证号"},    {"chkFjs", "附件数"},    {"chkZY", "摘要"},
    {"chkJfje", "借方金额"}, {"chkDfje", "贷方金额"}, {"chkYeje", "余额金额"},
    {"chkJfsl", "借方数量"}, {"chkJfdj", "借方单价"}, {"chkDfsl", "贷方数量"},
    {"chkDfdj", "贷方单价"}, {"chkYesl", "余额数量"}, {"chkYedj", "余额单价"},
};
constexpr const char* kNotice =
    "1）这里仅作为快速查找之用，不作为正式的明细账输出、打印，正式输出请使用输出里的明细账、或导出"
    "全"
    "套证账表；　2）数据量大的时候速度将变慢";
constexpr const char* kSearchHint = "清空后再点击过滤，即可显示全部";

}  // namespace

TfrmScAllMxz::TfrmScAllMxz(QWidget* owner)
    : TAnalysisWindow({SelectorForm::Combo, false, false, 0}, owner) {
    setObjectName(QStringLiteral("frmScAllMxz"));
    setWindowTitle(QStringLiteral("全部科目明细账显示、查找"));
    kit::designFont(this, 13);
    Panel1 = kit::label(this, "Panel1", QString::fromUtf8(kNotice));
    Panel1->setWordWrap(true);
    kit::setTextColour(Panel1, QColor(128, 128, 0));

    auto* Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* top = new QHBoxLayout(Panel2);
    top->addWidget(kit::label(Panel2, "lblZT", QStringLiteral("选择账套：")));
    cmbZT = new QComboBox(Panel2);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setMinimumWidth(200);
    top->addWidget(cmbZT);
    pnlZT_filter = kit::button(Panel2, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(24, 22);
    pnlZT_filter->setFocusPolicy(Qt::NoFocus);
    top->addWidget(pnlZT_filter);
    lblJzYM = kit::label(Panel2, "lblJzYM", QString());
    top->addWidget(lblJzYM);
    top->addSpacing(8);
    edtY = kit::edit(Panel2, "edtY", 0);
    edtY->setFixedWidth(50);
    edtM1 = kit::edit(Panel2, "edtM1", 0);
    edtM1->setFixedWidth(30);
    edtM2 = kit::edit(Panel2, "edtM2", 0);
    edtM2->setFixedWidth(30);
    for (QLineEdit* e : {edtY, edtM1, edtM2}) vcl::setLatinOnly(e);
    top->addWidget(edtY);
    top->addWidget(kit::label(Panel2, "", QStringLiteral("年")));
    top->addWidget(edtM1);
    top->addWidget(kit::label(Panel2, "", QStringLiteral("～")));
    top->addWidget(edtM2);
    top->addWidget(kit::label(Panel2, "", QStringLiteral("月")));
    top->addStretch(1);
    btnConfirm = kit::button(Panel2, "btnConfirm", QStringLiteral("确定"));
    btnClose = kit::button(Panel2, "btnClose", QStringLiteral("退出&Z"));
    top->addWidget(btnConfirm);
    top->addWidget(btnClose);

    auto* Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* boxes = new QGridLayout(Panel3);
    boxes->setContentsMargins(4, 2, 4, 2);
    // Nine boxes to a row: box 8 ends the first row and box 9 starts the second at column 0. The
    // search block then takes grid column 9 across both rows.
    for (int i = 0; i < kDetailChoosable; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(kBoxes[i].caption), Panel3);
        c->setObjectName(QString::fromLatin1(kBoxes[i].name));
        c->setChecked(true);
        ColumnBoxes[size_t(i)] = c;
        boxes->addWidget(c, i / 9, i % 9);
    }
    // The search text over its button, beside the two rows of boxes: side by side they
    // would not fit a window of the design width.
    auto* search = new QGridLayout;
    lblSearch = kit::label(Panel3, "lblSearch", QStringLiteral("查找："));
    edtSearch = kit::edit(Panel3, "edtSearch", 0);
    edtSearch->setFixedWidth(160);
    vcl::setChineseAllowed(edtSearch);
    btnFilter = kit::button(Panel3, "btnFilter", QStringLiteral("过滤"));
    for (QWidget* x : {static_cast<QWidget*>(edtSearch), static_cast<QWidget*>(btnFilter)})
        x->setToolTip(QString::fromUtf8(kSearchHint));
    search->addWidget(lblSearch, 0, 0);
    search->addWidget(edtSearch, 0, 1);
    search->addWidget(btnFilter, 1, 1, Qt::AlignRight);
    boxes->addLayout(search, 0, 9, 2, 1, Qt::AlignRight);

    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setDefaultDrawing(false);
    StringGrid1->setToolTip(QStringLiteral("双击显示相关凭证"));
    lblLoading = kit::label(this, "lblLoading",
                            QStringLiteral("正在提取数据，需要较长时间，请稍候、、、、、、"));
    kit::setTextColour(lblLoading, Qt::blue);
    btnToXLS = kit::button(this, "btnToXLS", QStringLiteral("导出到 Excel"));

    auto* all = new QVBoxLayout(this);
    all->addWidget(Panel1);
    all->addWidget(Panel2);
    all->addWidget(Panel3);
    all->addWidget(lblLoading);
    all->addWidget(StringGrid1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnToXLS);
    all->addLayout(bottom);
    resize(1000, 680);

    // Leaving a period box empties the grid whether or not the text passes, because the rows
    // listed may no longer belong to the period shown. btnConfirmClick fetches them again.
    vcl::setExitCheck(edtY, [this] {
        const bool ok = CheckTextLengthRange("年", s(edtY->text()), 4, 4, "-1", "-1");
        GridAdapter g(*StringGrid1);
        AllDetailList::ClearAllDetailGrid(g);
        return ok;
    });
    vcl::setExitCheck(edtM1, [this] {
        const bool ok = CheckFloatText("起始月", s(edtM1->text()), 1, 12);
        GridAdapter g(*StringGrid1);
        AllDetailList::ClearAllDetailGrid(g);
        return ok;
    });
    vcl::setExitCheck(edtM2, [this] {
        // The end month may not lie before the start month: with 5 in the first box, 5 to 12 is
        // accepted. If the first box holds no whole number, the lower limit falls back to 1.
        const auto from = WholeNumber(s(edtM1->text()));
        const bool ok = CheckFloatText("终止月", s(edtM2->text()), from ? *from : 1, 12);
        GridAdapter g(*StringGrid1);
        AllDetailList::ClearAllDetailGrid(g);
        return ok;
    });

    edtY->setText(QString::number(QDate::currentDate().year()));
    edtM1->setText(QStringLiteral("1"));
    edtM2->setText(QStringLiteral("12"));
    lblLoading->hide();
    SetViewingGridOptions(*StringGrid1, true);
    StringGrid1->setDefaultRowHeight(FittedRowHeight(35));
    GridAdapter grid(*StringGrid1);
    AllDetailList::InitAllDetailGrid(grid);
    StringGrid1->setFixedRows(1);
    StringGrid1->setFixedCols(1);
    AllDetailList::ClearAllDetailGrid(grid);
    // Codes, full account names and figures are read whole: a column is never narrower
    // than its widest text.
    StringGrid1->setProperty("sizedByText", true);
    FrameCreate();
    // Measured even for the empty grid, so that TextWidths holds at least the heading widths when
    // ApplyAllDetailColumns reads it on the next line.
    FitColumnsToTexts();
    ApplyAllDetailColumns();
}

// Called here, while List still exists and virtual calls still reach CloseWindowQueries of this
// class.
TfrmScAllMxz::~TfrmScAllMxz() { FormClose(); }

void TfrmScAllMxz::CloseWindowQueries() { List.Close(); }

// Prepares the window for the set just chosen: the label shows its periods, and the boxes go to
// January to December of its bookkeeping year. The entries themselves are not queried until
// btnConfirmClick.
void TfrmScAllMxz::SetChosen() {
    if (!DataReady()) {
        // The set's database is missing (its message has been shown): the window stays
        // open and empty.
        GridAdapter grid(*StringGrid1);
        AllDetailList::ClearAllDetailGrid(grid);
        List.Close();
        return;
    }
    lblJzYM->setText(q(
        "[启用年月:" + std::to_string(Set.beginYear) + "." + std::to_string(Set.beginMonth) + ";" +
        "记账年月:" + std::to_string(Set.jzYear) + "." + std::to_string(Set.jzMonth) + "]"));
    edtY->setText(QString::number(Set.jzYear));
    edtM1->setText(QStringLiteral("1"));
    edtM2->setText(QStringLiteral("12"));
    // When the lookups fail to open, the name is dropped so that it is not used for a query.
    if (!List.OpenLookups(Set.dbName)) Set.dbName.clear();
}

// Rebuilds the grid from the rows List already holds, without a new query. The order matters: old
// rows are cleared even if no new ones follow, texts can be measured only once they are in the
// grid, and the column widths depend on that measurement.
void TfrmScAllMxz::refill() {
    GridAdapter grid(*StringGrid1);
    StringGrid1->setUpdatesEnabled(false);
    AllDetailList::ClearAllDetailGrid(grid);
    if (List.HasRows()) List.FillAllDetailGrid(grid);
    FitColumnsToTexts();
    ApplyAllDetailColumns();
    StringGrid1->setUpdatesEnabled(true);
    StringGrid1->invalidateGrid();
}

// Queries the chosen period and shows the result, with the loading notice in place of the grid
// while it works.
void TfrmScAllMxz::btnConfirmClick() {
    if (!DataReady() || cmbZT->currentIndex() < 0) {
        ShowMsg("请先选择一个账套!");
        return;
    }
    StringGrid1->hide();
    lblLoading->show();
    // repaint draws at once. The query below keeps the event loop from running, so a normal update
    // would not appear until the work was over.
    lblLoading->repaint();
    List.OpenAllDetailQuery(Set.dbName, s(edtY->text()), s(edtM1->text()), s(edtM2->text()));
    refill();
    lblLoading->hide();
    StringGrid1->show();
}

// Filters what the grid holds. The text is trimmed first, so blanks alone count as empty and bring
// back all rows through refill.
void TfrmScAllMxz::btnFilterClick() {
    if (!DataReady() || cmbZT->currentIndex() < 0) {
        ShowMsg("请先选择一个账套!");
        return;
    }
    const std::string text = gbk::trim(s(edtSearch->text()));
    if (text.empty()) {
        refill();
        return;
    }
    GridAdapter grid(*StringGrid1);
    // A static function that gets just the grid and the text, so it works on the rows present and
    // does not consult List.
    AllDetailList::FilterAllDetailGrid(grid, text);
    StringGrid1->invalidateGrid();
}

// The highlight depends on the search text at the time of painting, so each change needs a repaint
// for the colours to follow the typing, even before the filter button is pressed. The current cell
// is given up as well.
void TfrmScAllMxz::edtSearchChange() {
    StringGrid1->clearCurrentCell();
    StringGrid1->invalidateGrid();
}

// Shows or hides columns by their boxes, then widens the visible ones to their texts. Needs the
// TextWidths of the present rows.
void TfrmScAllMxz::ApplyAllDetailColumns() {
    std::array<bool, kDetailChoosable> shown{};
    for (int i = 0; i < kDetailChoosable; ++i)
        shown[size_t(i)] = ColumnBoxes[size_t(i)]->isChecked();
    GridAdapter grid(*StringGrid1);
    AllDetailList::ApplyAllDetailColumns(grid, shown);
    // Runs to kDetailChoosable inclusive because column 0 comes before the choosable ones. Width 0
    // marks a hidden column and must stay 0, or the hidden column would reappear. For the others
    // the larger width wins: a fitted width of 80 with texts of 120 gives 120.
    for (int c = 0; c <= kDetailChoosable; ++c)
        if (StringGrid1->colWidth(c) > 0)
            StringGrid1->setColWidth(
                c, std::max(FittedColWidth(AllDetailWidth(c)), TextWidths[size_t(c)]));
    StringGrid1->invalidateGrid();
}

// Stores for each column the width its widest text needs, heading included. It measures CellText,
// not the stored cell, because formatting can make a figure longer than its raw text.
void TfrmScAllMxz::FitColumnsToTexts() {
    const vcl::TStringGrid& g = *StringGrid1;
    const QFontMetrics fm(g.font());
    const int lines = g.rowCount() - 1;
    for (int c = 0; c <= kDetailChoosable; ++c) {
        // The index i counts data rows from 0, hence i + 1 to step over the heading row. LooksWide
        // rates the raw cell, while the second callback supplies the text as it will be painted.
        const int data = vcl::widthForTexts(
            g.font(), lines, [&](int i) { return LooksWide(g.cell(c, i + 1)); },
            [&](int i) { return CellText(c, i + 1); });
        const int heading = fm.horizontalAdvance(CellText(c, 0)) + vcl::kCellTextRoom;
        TextWidths[size_t(c)] = std::max(data, heading);
    }
}

// This handler and those that follow it reapply all the boxes at once. None measures again, since
// hiding a column does not change its texts.
void TfrmScAllMxz::chkKjdmClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkKjmcClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkFzmcClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkYClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkMClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkDClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkPzhClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkFjsClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkZYClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkJfjeClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkDfjeClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkYejeClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkJfslClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkJfdjClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkDfslClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkDfdjClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkYeslClick() { ApplyAllDetailColumns(); }
void TfrmScAllMxz::chkYedjClick() { ApplyAllDetailColumns(); }

// Opens the voucher behind the current row, found by year, month and number in columns 4, 5 and 7.
// These are read from the cells, so a hidden column still serves. A row that lacks one of the
// three has no voucher to show and is ignored.
void TfrmScAllMxz::StringGrid1DblClick() {
    if (!StringGrid1->hasCurrentCell()) return;
    const int row = StringGrid1->row();
    const std::string year = gbk::trim(StringGrid1->cell(4, row)),
                      month = gbk::trim(StringGrid1->cell(5, row)),
                      number = gbk::trim(StringGrid1->cell(7, row));
    if (!DataReady() || year.empty() || month.empty() || number.empty()) return;
    ShowVoucherView(this, s(cmbZT->currentText()), Set.dbName, year, month, number);
}

void TfrmScAllMxz::btnToXLSClick() {
    ExportGridToXls(*StringGrid1, s(cmbZT->currentText()) + "_全部科目明细账.xls", "");
}

void TfrmScAllMxz::edtYKeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }
void TfrmScAllMxz::edtM1KeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtM1);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}
void TfrmScAllMxz::edtM2KeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtM2);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

// Figures stand in columns 10 to 18: the three amounts up to 12 are formatted with 2, the
// quantities and unit prices from 13 on with 4. Row 0 is left out so that the headings stay as
// they are.
QString TfrmScAllMxz::CellText(int col, int row) const {
    const std::string t = gbk::trim(StringGrid1->cell(col, row));
    if (row >= 1 && col >= 10 && col <= 18 && !t.empty())
        return FormattedFigure(t, col <= 12 ? 2 : 4);
    return q(t);
}

// A match comes before the ordinary colours. It is tested on the text as displayed, after
// formatting, and on data cells only, so the headings and the numbering column are not
// highlighted.
QColor TfrmScAllMxz::CellBackground(int col, int row) const {
    if (row >= 1 && col >= 1 &&
        AllDetailCellMatches(col, s(CellText(col, row)), s(edtSearch->text())))
        return kCurrentColour;
    if (row < 1 || col < 1) return StringGrid1->fixedColor();
    return StringGrid1->cellColor();
}

void TfrmScAllMxz::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    // Column 9 is the summary, 摘要, whose running text reads better from the left; its heading and
    // the other columns are centred.
    const Qt::Alignment align = col == 9 && row >= 1 ? Qt::AlignLeft : Qt::AlignHCenter;
    PaintAnalysisCell(*StringGrid1, painter, col, row, rect, CellText(col, row),
                      CellBackground(col, row), align);
}
