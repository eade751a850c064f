/*
 * Shows one stored voucher in a modal, read-only window. The request travels through the DspPz
 * globals: ShowVoucherView creates the view, sets them and runs it, and the show event leads to
 * FormShow, which loads the voucher into the labels and the grid. From then on the grid is the
 * working copy of the lines: the totals, the cell shades, the drawn texts and the details of the
 * current line are all derived from its cells. The view must therefore be filled before anything
 * is summed, measured or described.
 */
#include "books/ui/MyDspPz.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "books/OutputFrame.h"
#include "books/VoucherView.h"
#include "books/ui/GridPainting.h"
#include "books/ui/KeyPreview.h"
#include "core/MyIniFile.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Number.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GridWidths.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"

TfrmDspPz* frmDspPz = nullptr;
std::string DspPzDbName;
std::string DspPzYear;
std::string DspPzMonth;
std::string DspPzNo;
// This default holds only until a view is created; FormCreate then replaces it with the order
// derived from the ini file.
std::string DspPzLineOrder = kEntryLineOrder;

using kit::q;

// Registers the object in frmDspPz first, since ShowVoucherView picks the new view up from there.
// FormCreate runs last because it hides, clears and paints widgets that are built above it.
TfrmDspPz::TfrmDspPz(QWidget* owner) : QDialog(owner) {
    frmDspPz = this;
    setObjectName(QStringLiteral("frmDspPz"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    auto* top = new QGridLayout;
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("记  账  凭  证"));
    kit::titleFont(lblTitle, 24);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblESC = kit::label(this, "lblESC", QStringLiteral("ESC 退出"));
    lblIsAuto = kit::label(this, "lblIsAuto", QStringLiteral("【本笔由系统自动生成】"));
    kit::setTextColour(lblIsAuto, QColor(0, 128, 0));
    lblIsAuto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The three labels share one layout cell, so the title is centred on the whole width whatever
    // the length of the texts at its sides.
    top->addWidget(lblESC, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    top->addWidget(lblTitle, 0, 0, Qt::AlignCenter);
    top->addWidget(lblIsAuto, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    root->addLayout(top);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* head = new QHBoxLayout(Panel1);
    head->setContentsMargins(4, 2, 4, 2);
    lblZtmc = kit::label(Panel1, "lblZtmc", QString());
    lblY = kit::label(Panel1, "lblY", QString());
    lblM = kit::label(Panel1, "lblM", QString());
    lblD = kit::label(Panel1, "lblD", QString());
    lblPzh = kit::label(Panel1, "lblPzh", QString());
    lblFjs = kit::label(Panel1, "lblFjs", QString());
    lblPzh2 = kit::label(Panel1, "lblPzh2", QString());
    lblPzh2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    head->addWidget(lblZtmc);
    head->addStretch(1);
    for (QLabel* l : {lblY, lblM, lblD}) head->addWidget(l);
    head->addSpacing(20);
    head->addWidget(lblPzh);
    head->addSpacing(20);
    head->addWidget(lblFjs);
    head->addStretch(1);
    head->addWidget(lblPzh2);
    root->addWidget(Panel1);

    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // The grid leaves its cells to StringGrid1DrawCell, which adds the budget shades and the
    // amount format.
    StringGrid1->setDefaultDrawing(false);
    root->addWidget(StringGrid1, 1);

    auto* totals = new QHBoxLayout;
    // With no gap between the panels, the widths that fitColumnsToTexts gives Panel3 and Panel4
    // can follow the debit and credit columns.
    totals->setSpacing(0);
    Panel2 = kit::label(this, "Panel2",
                        QStringLiteral("合") + QString(16, QChar(' ')) + QStringLiteral("计"));
    Panel2->setAlignment(Qt::AlignCenter);
    Panel3 = kit::label(this, "Panel3", QString());
    Panel4 = kit::label(this, "Panel4", QString());
    for (QLabel* l : {Panel2, Panel3, Panel4}) l->setFrameShape(QFrame::Panel);
    for (QLabel* l : {Panel3, Panel4}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFixedWidth(101);
    }
    totals->addWidget(Panel2, 1);
    totals->addWidget(Panel3);
    totals->addWidget(Panel4);
    root->addLayout(totals);

    Panel5 = new QFrame(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto* detail = new QGridLayout(Panel5);
    detail->setContentsMargins(4, 2, 4, 2);
    lblCurLn = kit::label(Panel5, "lblCurLn", QStringLiteral("当前行附加信息："));
    lblKjdm = kit::label(Panel5, "lblKjdm", QString());
    lblKjsx = kit::label(Panel5, "lblKjsx", QString());
    lblJfsl = kit::label(Panel5, "lblJfsl", QString());
    lblJfdj = kit::label(Panel5, "lblJfdj", QString());
    lblDfsl = kit::label(Panel5, "lblDfsl", QString());
    lblDfdj = kit::label(Panel5, "lblDfdj", QString());
    lblRjz0 = kit::label(Panel5, "lblRjz0", QStringLiteral("日记账信息："));
    lblRjz1 = kit::label(Panel5, "lblRjz1", QString());
    lblRjz2 = kit::label(Panel5, "lblRjz2", QString());
    lblRjz3 = kit::label(Panel5, "lblRjz3", QString());
    detail->addWidget(lblCurLn, 0, 0);
    detail->addWidget(lblKjdm, 0, 1);
    detail->addWidget(lblKjsx, 0, 2, 1, 2);
    detail->addWidget(lblJfsl, 1, 0);
    detail->addWidget(lblJfdj, 1, 1);
    detail->addWidget(lblDfsl, 1, 2);
    detail->addWidget(lblDfdj, 1, 3);
    detail->addWidget(lblRjz0, 2, 0);
    detail->addWidget(lblRjz1, 2, 1);
    detail->addWidget(lblRjz2, 2, 2);
    detail->addWidget(lblRjz3, 2, 3);
    root->addWidget(Panel5);
    keys_ = new WindowKeyPreview(
        this, [this](int& key, vcl::ShiftState shift) { FormKeyDown(key, shift); });
    vcl::connectHandlers(this);
    FormCreate();
}

// Stops the key preview even when the view is freed without ShowVoucherView. The global is emptied
// only if it still points to this object, so a view registered later is not lost.
TfrmDspPz::~TfrmDspPz() {
    FormClose();
    if (frmDspPz == this) frmDspPz = nullptr;
}

void TfrmDspPz::FormCreate() {
    lblIsAuto->hide();
    lblPzh2->clear();
    kit::paint(Panel1, kit::kPanelGrey);
    kit::paint(Panel5, kit::kPanelGrey);
    DspPzLineOrder = VoucherViewLineOrder(GetIniFileName());
    // The design size is set first, so that fitting and centring start from it.
    resize(786, 485);
    FitFormToScreen(this);
    CenterFormOnScreen(this);
}

// Brings the grid back to its headings and one data row at each show, so no line or width of an
// earlier voucher stays behind.
void TfrmDspPz::setupGrid() {
    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(kVoucherViewCols);
    g->setRowCount(2);
    g->setFixedCols(1);
    g->setFixedRows(1);
    g->clearCells(0, 0);
    g->setDefaultRowHeight(35);
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing);
    // Only columns 0 to 5 have a design width and a heading. The columns after them get -1 and are
    // not measured by fitColumnsToTexts.
    for (int c = 0; c < kVoucherViewCols; ++c)
        g->setColWidth(c, c < 6 ? kVoucherViewWidths[c] : -1);
    for (int c = 0; c < 6; ++c) g->setCell(c, 0, kVoucherViewHeadings[c]);
    g->setCell(0, 1, "1");
    FitGridToScreen(g);
    g->setProperty("sizedByText", true);
}

void TfrmDspPz::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. The voucher is loaded only when the program itself shows the view.
    if (event->spontaneous()) return;
    keys_->start();  // the view sees Esc before its grid does
    FormShow();
}

// Loads the voucher named by the globals. With an empty database name, a failed load or a voucher
// that is not found, the heading labels are left as they were and the grid keeps the single blank
// row from setupGrid.
void TfrmDspPz::FormShow() {
    lblIsAuto->hide();
    setupGrid();
    VoucherViewData data;
    if (!DspPzDbName.empty() &&
        LoadVoucherView(DspPzDbName, DspPzYear, DspPzMonth, DspPzNo, DspPzLineOrder, data) &&
        data.head.found) {
        const VoucherViewHead& h = data.head;
        lblY->setText(q(h.year + "年"));
        lblM->setText(q(h.month + "月"));
        lblD->setText(q(h.day + "日"));
        lblPzh->setText(q("凭证号：" + h.pzh));
        lblPzh2->setText(q(BudgetNumberCaption(h.pzh2)));
        lblFjs->setText(q("附件数：" + h.fjs));
        lblIsAuto->setVisible(h.isAuto);
        // One row for the headings plus one per line, but at least one data row: 5 lines give 6
        // rows, 0 lines give 2.
        StringGrid1->setRowCount(std::max<int>(2, int(data.lines.size()) + 1));
        for (size_t i = 0; i < data.lines.size(); ++i)
            StringGrid1->setRowCells(int(i) + 1, data.lines[i]);
    }
    if (DspPzDbName.empty()) {
        Panel3->clear();
        Panel4->clear();
    } else {
        // The totals are added up from the grid cells, so this must come after the rows are
        // filled.
        const VoucherViewTotals t = SumVoucherView(*StringGrid1);
        Panel3->setText(q(num::formatN(t.debit, 2, 12)));
        Panel4->setText(q(num::formatN(t.credit, 2, 12)));
    }
    // Measuring needs the final cell texts. The click handler is then called directly so that the
    // details of the starting row appear before the user has clicked anything.
    fitColumnsToTexts();
    StringGrid1Click();
}

// Hides all detail labels first and then shows the ones that apply to the current row, so each
// early return leaves the panel blank and nothing of the previous line remains.
void TfrmDspPz::StringGrid1Click() {
    QLabel* all[] = {lblCurLn, lblKjdm, lblKjsx, lblJfsl, lblJfdj, lblDfsl,
                     lblDfdj,  lblRjz0, lblRjz1, lblRjz2, lblRjz3};
    for (QLabel* l : all) l->hide();
    if (DspPzDbName.empty()) return;
    const VoucherLineInfo info = DescribeVoucherViewLine(*StringGrid1, StringGrid1->row());
    if (!info.shown) return;
    lblKjdm->setText(q(info.code));
    lblKjsx->setText(q(info.attribute));
    for (QLabel* l : {lblCurLn, lblKjdm, lblKjsx}) l->show();
    // The order must match info.quantityTexts, because label and text are paired by index: lblDfsl
    // takes text 2.
    QLabel* quantity[4] = {lblJfsl, lblJfdj, lblDfsl, lblDfdj};
    for (int i = 0; i < 4; ++i) {
        quantity[i]->setText(q(info.quantityTexts[i]));
        quantity[i]->setVisible(info.quantity);
    }
    lblRjz1->setText(q(info.journalTexts[0]));
    lblRjz2->setText(q(info.journalTexts[1]));
    lblRjz3->setText(q(info.journalTexts[2]));
    // The journal flag is tested apart from the quantity flag, so either block can appear without
    // the other.
    for (QLabel* l : {lblRjz0, lblRjz1, lblRjz2, lblRjz3}) l->setVisible(info.journal);
}

// Fixed cells are settled first, so heading texts are never taken for a budget category. In data
// rows the shade depends on the row's Category and Remark cells alone, which gives the whole row
// one colour.
QColor TfrmDspPz::CellBackground(int col, int row) const {
    if (row < StringGrid1->fixedRows() || col < StringGrid1->fixedCols())
        return StringGrid1->fixedColor();
    switch (BudgetShadeOf(StringGrid1->cell(vvcol::Category, row),
                          StringGrid1->cell(vvcol::Remark, row))) {
        case BudgetShade::Generated:
            return QColor(192, 220, 192);
        case BudgetShade::Entered:
            return QColor(166, 202, 240);
        default:
            return StringGrid1->cellColor();
    }
}

// Drawing and measuring both take their text from here, so a column is sized for exactly what is
// painted. Headings of the amount columns are left unformatted, and an empty amount stays blank.
QString TfrmDspPz::CellText(int col, int row) const {
    QString text = q(StringGrid1->cell(col, row)).trimmed();
    const bool data = row >= StringGrid1->fixedRows();
    if (data && (col == vvcol::Debit || col == vvcol::Credit) && !text.isEmpty())
        text = q(DrawnCellText(kit::s(text), CellFormat::Amount));
    return text;
}

void TfrmDspPz::fitColumnsToTexts() {
    vcl::TStringGrid* g = StringGrid1;
    // A voucher has few lines: every text is measured.
    auto every = [](int) { return 1; };
    for (int c = 0; c < 6; ++c) {
        const int need = vcl::widthForTexts(g->font(), g->rowCount(), every,
                                            [&](int r) { return CellText(c, r); });
        // Columns only grow: with a width of 100, a need of 140 widens the column and a need of 60
        // leaves it alone.
        if (need > g->colWidth(c)) g->setColWidth(c, need);
    }
    // The totals stand under their columns.
    Panel3->setFixedWidth(g->colWidth(vvcol::Debit) + g->gridLineWidth());
    Panel4->setFixedWidth(g->colWidth(vvcol::Credit) + g->gridLineWidth());
}

void TfrmDspPz::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    painter.fillRect(rect, CellBackground(col, row));
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    const QString text = CellText(col, row);
    const bool data = row >= StringGrid1->fixedRows();
    // Headings and column 0 stay centred. In data rows columns 1 to 3 go left and the two amounts
    // right.
    Qt::Alignment align = Qt::AlignHCenter;
    if (data && col >= 1 && col <= 3) align = Qt::AlignLeft;
    if (data && (col == vvcol::Debit || col == vvcol::Credit)) align = Qt::AlignRight;
    vcl::TStringGrid::drawCellText(painter, rect, text, align | Qt::AlignVCenter);
}

// Clearing the key marks it as taken. Closing the modal dialog ends exec, and ShowVoucherView then
// goes on to free the view.
void TfrmDspPz::FormKeyDown(int& key, vcl::ShiftState) {
    if (key != vcl::VK_ESCAPE) return;
    key = 0;
    close();
}

// Ends the key preview that showEvent started. ShowVoucherView calls this and the destructor calls
// it again, so stopping twice must stay harmless.
void TfrmDspPz::FormClose() { keys_->stop(); }

void ShowVoucherView(QWidget* owner, const std::string& setName, const std::string& dbName,
                     const std::string& year, const std::string& month, const std::string& number) {
    // The result of new is not kept because the constructor stores the object in frmDspPz.
    if (!frmDspPz) new TfrmDspPz(owner);
    TfrmDspPz* view = frmDspPz;
    view->lblZtmc->setText(q("账套名称：" + setName));
    // The globals must be set before exec, since FormShow reads them while the window is being
    // shown.
    DspPzDbName = dbName;
    DspPzYear = year;
    DspPzMonth = month;
    DspPzNo = number;
    view->exec();
    view->FormClose();
    // A view that existed before the call is freed too, so no caller may keep a pointer to it
    // across this call.
    delete view;
    frmDspPz = nullptr;
}
