/*
 * Shows one month's accounts as T-accounts, with one grid made at run time for each, below a
 * settings panel in a scroll area. btnOKClick reads the month into Data and notes its period;
 * makeGrids turns Data into grids, and layOut sizes and places them from Metrics. Changes cost as
 * little as they can: the content boxes rebuild the grids from Data, the layout fields recompute
 * Metrics and move the grids, and the look-up fields just repaint. Busy, Freeing and Closing hold
 * FormResize back while grids are being replaced or the window is closing.
 */
#include "analysis/ui/MyScT_show.h"

#include <QtCore/QDate>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "analysis/AnalysisExport.h"
#include "analysis/AnalysisGrid.h"
#include "analysis/ui/AnalysisPaint.h"
#include "books/OutputFrame.h"
#include "books/ui/MyDspPz.h"
#include "core/MyCheckInput.h"
#include "core/MyCommFrms.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"
#include "shell/ui/MyCalc.h"

using kit::q;
using kit::s;

namespace {

// Backgrounds used by TAccountCellLook: title line, voucher found, amount found and current cell.
// Where several apply to one cell, the later test there wins.
const QColor kMoneyGreen(192, 220, 192);
const QColor kVoucherRed(255, 0, 0);
const QColor kAmountBlue(0, 0, 255);
const QColor kCurrentGreen(0, 128, 0);

QCheckBox* check(QWidget* parent, const char* name, const QString& text, bool on) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    return c;
}

QLineEdit* numberEdit(QWidget* parent, const char* name, int width) {
    QLineEdit* e = kit::edit(parent, name, 0);
    e->setFixedWidth(width);
    vcl::setLatinOnly(e);
    return e;
}

// The range is set before the position, so that the position is judged against the right limits.
// The field's text is also written here, so both start from the same value.
TUpDown* upDown(QWidget* parent, const char* name, QLineEdit* field, int min, int max, int at) {
    auto* u = new TUpDown(parent);
    u->setObjectName(QString::fromLatin1(name));
    u->setAssociate(field);
    u->setRange(min, max);
    u->setPosition(at);
    field->setText(QString::number(at));
    return u;
}

// Passes the selection along with the text, since a typed character replaces what is selected. The
// key goes by reference, which lets the filter change or cancel it.
void digitsOnly(QLineEdit* e, char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(e);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

}  // namespace

// Builds the panel inside Content, gives both a first size, and installs the checks and event
// filters. No T-accounts exist until btnOKClick.
TfrmScT_show::TfrmScT_show(QWidget* owner)
    : TAnalysisWindow({SelectorForm::Combo, true, true, 0}, owner) {
    setObjectName(QStringLiteral("frmScT_show"));
    setWindowTitle(QStringLiteral("动态丁字账"));
    kit::designFont(this, 13);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // Content's size is set by layOut and FormResize. With a resizable widget the scroll area
    // would override it and lose the extent needed for scrolling.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setFrameShape(QFrame::NoFrame);
    Content = new QWidget;
    Content->setObjectName(QStringLiteral("Content"));
    // The panel sits in Content without a layout, so it scrolls away with the T-accounts and
    // FormResize has to size it by hand.
    pnl_set = new QWidget(Content);
    pnl_set->setObjectName(QStringLiteral("pnl_set"));
    kit::paint(pnl_set, kit::kPanelGrey);
    auto* set = new QVBoxLayout(pnl_set);
    set->setContentsMargins(4, 4, 4, 4);

    // Three rows, so that the panel is no wider than the window on a screen of the design
    // width: what is chosen and built, what each T-account shows with the look-up and the
    // export, and how the T-accounts are laid out.
    auto* row1 = new QHBoxLayout;
    row1->addWidget(kit::label(pnl_set, "lblZT", QStringLiteral("选择账套：")));
    cmbZT = new QComboBox(pnl_set);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setMinimumWidth(200);
    row1->addWidget(cmbZT);
    pnlZT_filter = kit::button(pnl_set, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(24, 22);
    pnlZT_filter->setFocusPolicy(Qt::NoFocus);
    row1->addWidget(pnlZT_filter);
    edtY = numberEdit(pnl_set, "edtY", 50);
    const QDate today = QDate::currentDate();
    UpDownY = upDown(pnl_set, "UpDownY", edtY, 1972, 9999, today.year());
    edtM = numberEdit(pnl_set, "edtM", 32);
    UpDownM = upDown(pnl_set, "UpDownM", edtM, 1, 12, today.month());
    row1->addWidget(edtY);
    row1->addWidget(UpDownY);
    row1->addWidget(kit::label(pnl_set, "lblY", QStringLiteral("年")));
    row1->addWidget(edtM);
    row1->addWidget(UpDownM);
    row1->addWidget(kit::label(pnl_set, "lblM", QStringLiteral("月")));
    btnOK = kit::button(pnl_set, "btnOK", QStringLiteral("确定"));
    row1->addWidget(btnOK);
    row1->addStretch(1);
    lblYM = kit::label(pnl_set, "lblYM", QString());
    kit::setTextColour(lblYM, Qt::gray);
    lblYM->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row1->addWidget(lblYM);
    set->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    chkNC = check(pnl_set, "chkNC", QStringLiteral("年初"), false);
    chkYC = check(pnl_set, "chkYC", QStringLiteral("月初"), true);
    chkPZ = check(pnl_set, "chkPZ", QStringLiteral("凭证"), true);
    chkYJ = check(pnl_set, "chkYJ", QStringLiteral("月计"), true);
    chkLJ = check(pnl_set, "chkLJ", QStringLiteral("累计"), false);
    chkYM = check(pnl_set, "chkYM", QStringLiteral("月末"), true);
    for (QCheckBox* c : {chkNC, chkYC, chkPZ, chkYJ, chkLJ, chkYM}) row2->addWidget(c);
    row2->addSpacing(12);
    auto* find = new QGroupBox(QStringLiteral("[查找]"), pnl_set);
    find->setObjectName(QStringLiteral("grpFind"));
    auto* fl = new QHBoxLayout(find);
    edtPzh = numberEdit(find, "edtPzh", 40);
    UpDownPzh = upDown(find, "UpDownPzh", edtPzh, 0, 9999, 0);
    edtJE1 = numberEdit(find, "edtJE1", 70);
    UpDownJe1 = upDown(find, "UpDownJe1", edtJE1, -32768, 32767, 1);
    edtJE2 = numberEdit(find, "edtJE2", 70);
    UpDownJe2 = upDown(find, "UpDownJe2", edtJE2, -32768, 32767, 0);
    UpDownJe1->setIncrement(100);
    UpDownJe2->setIncrement(100);
    fl->addWidget(kit::label(find, "lblPzh", QStringLiteral("凭证号")));
    fl->addWidget(edtPzh);
    fl->addWidget(UpDownPzh);
    fl->addWidget(kit::label(find, "lblJE", QStringLiteral("金　额")));
    fl->addWidget(edtJE1);
    fl->addWidget(UpDownJe1);
    fl->addWidget(kit::label(find, "lblTo", QStringLiteral("～")));
    fl->addWidget(edtJE2);
    fl->addWidget(UpDownJe2);
    row2->addWidget(find);
    auto* out = new QGroupBox(QStringLiteral("[导出]"), pnl_set);
    out->setObjectName(QStringLiteral("grpExport"));
    auto* ol = new QHBoxLayout(out);
    btnToXLS = kit::button(out, "btnToXLS", QStringLiteral("到 Excel"));
    ol->addWidget(btnToXLS);
    row2->addWidget(out);
    lblLoading = kit::label(pnl_set, "lblLoading", QStringLiteral("正在导出数据，请稍候......"));
    kit::setTextColour(lblLoading, Qt::blue);
    lblLoading->hide();
    row2->addWidget(lblLoading);
    row2->addStretch(1);
    set->addLayout(row2);

    auto* row3 = new QHBoxLayout;
    auto* layout = new QGroupBox(QStringLiteral("[布局]"), pnl_set);
    layout->setObjectName(QStringLiteral("grpLayout"));
    auto* l = new QHBoxLayout(layout);
    edtZoom = numberEdit(layout, "edtZoom", 40);
    UpDownZoom = upDown(layout, "UpDownZoom", edtZoom, 10, 300, 100);
    UpDownZoom->setIncrement(10);
    edtKMs = numberEdit(layout, "edtKMs", 32);
    UpDownKMs = upDown(layout, "UpDownKMs", edtKMs, 1, 100, 4);
    chkKms2Scr = check(layout, "chkKms2Scr", QStringLiteral("横向科目数量自动适应屏幕"), true);
    chkKmHSame = check(layout, "chkKmHSame", QStringLiteral("同一行表格的高度对齐"), false);
    l->addWidget(kit::label(layout, "lblZoom", QStringLiteral("整体布局缩放百分比")));
    l->addWidget(edtZoom);
    l->addWidget(UpDownZoom);
    l->addWidget(kit::label(layout, "lblKMs", QStringLiteral("横向放置科目的数量")));
    l->addWidget(edtKMs);
    l->addWidget(UpDownKMs);
    l->addWidget(chkKms2Scr);
    l->addWidget(chkKmHSame);
    row3->addWidget(layout);
    row3->addStretch(1);
    set->addLayout(row3);
    // From here the scroll area owns Content, and with it the panel and the grids made later as
    // Content's children.
    ScrollBox->setWidget(Content);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addWidget(ScrollBox);
    resize(1000, 700);
    // The panel needs its real height now: Content's first size and the top of the first T-account
    // are both derived from it.
    pnl_set->adjustSize();
    Content->resize(990, pnl_set->height() + 20);

    vcl::setExitCheck(
        edtY, [this] { return CheckTextLengthRange("年", s(edtY->text()), 4, 4, "-1", "-1"); });
    vcl::setExitCheck(edtM, [this] { return CheckFloatText("月", s(edtM->text()), 1, 12); });
    vcl::setExitCheck(edtZoom, [this] {
        return CheckNumberText("缩放百分比", s(edtZoom->text()), NumericMode::Digits, 0, 5, 300);
    });
    vcl::setExitCheck(edtKMs, [this] {
        return CheckNumberText("横向放置的科目个数", s(edtKMs->text()), NumericMode::Digits, 0, 1,
                               100);
    });
    vcl::setExitCheck(edtPzh, [this] {
        return CheckNumberText("凭证号", s(edtPzh->text()), NumericMode::Digits, 0, 0, 9999);
    });
    // An emptied amount field is set to -1, so it holds a number again once it is left. The
    // repaint is needed as well because the change handlers pay no heed to blank text. Returning
    // true lets the focus go in any case.
    for (QLineEdit* e : {edtJE1, edtJE2})
        vcl::setExitCheck(e, [this, e] {
            if (gbk::trim(s(e->text())).empty()) e->setText(QStringLiteral("-1"));
            RepaintTAccounts();
            return true;
        });
    // With the automatic count ticked, the number of T-accounts across follows from the window's
    // width, so the manual field is switched off.
    edtKMs->setEnabled(!chkKms2Scr->isChecked());
    UpDownKMs->setEnabled(!chkKms2Scr->isChecked());
    // The first row of T-accounts starts 10 pixels below the panel. makeGrids and
    // RelayoutTAccounts pass the same distance, so a taller panel pushes the grids down.
    Metrics.firstTop = panelBottom() + 10;
    // Content is a plain widget with no handlers of its own, so clicks and wheel turns on the
    // space between the grids are picked up in eventFilter.
    Content->installEventFilter(this);
    // The panel follows the view's width, and its own height when its texts grow (screen
    // fitting enlarges the fonts after the window is built).
    ScrollBox->viewport()->installEventFilter(this);
    pnl_set->installEventFilter(this);
    FrameCreate();
}

// Called here rather than left to the base, since virtual calls reach this class's overrides only
// until this destructor has finished.
TfrmScT_show::~TfrmScT_show() { FormClose(); }

// Measured in Content's own coordinates, the ones the grids are placed in, so the scroll position
// does not affect it.
int TfrmScT_show::panelBottom() const { return pnl_set->y() + pnl_set->height(); }

// Closing goes up first and stays up, so a resize that arrives while the grids go away lays
// nothing out. FreeTAccounts leaves Freeing set, hence the reset at the end.
void TfrmScT_show::CloseWindowQueries() {
    Closing = true;
    FreeTAccounts();
    Data = {};
    Freeing = false;
}

// Only presets the period to the bookkeeping month and shows the set's dates; the accounts are
// read when btnOKClick runs.
void TfrmScT_show::SetChosen() {
    if (Set.name.empty()) return;
    edtY->setText(QString::number(Set.jzYear));
    edtM->setText(QString::number(Set.jzMonth));
    lblYM->setText(q("启用年月:" + std::to_string(Set.beginYear) + "." +
                     std::to_string(Set.beginMonth) + ";" +
                     "记账年月:" + std::to_string(Set.jzYear) + "." + std::to_string(Set.jzMonth)));
}

// The values are matched to TAccountContent by position: year opening, month opening, vouchers,
// month total, running total, month end. As they are all bool, a swapped pair would compile
// without complaint and show the wrong lines.
TAccountContent TfrmScT_show::content() const {
    return {chkNC->isChecked(), chkYC->isChecked(), chkPZ->isChecked(),
            chkYJ->isChecked(), chkLJ->isChecked(), chkYM->isChecked()};
}

// ----- building --------------------------------------------------------------------------

void TfrmScT_show::FreeTAccounts() {
    // Stays set after the return; the caller clears it once the new grids stand, so the gap
    // without grids is covered too.
    Freeing = true;
    for (vcl::TStringGrid* g : TAccountGrids) delete g;
    TAccountGrids.clear();
    // Places is parallel to TAccountGrids by index, so the two are emptied together.
    Places.clear();
}

// Reads the chosen month and builds its T-accounts. The old ones are freed before reading, so a
// failed read or a month without balances leaves the area empty instead of showing figures from an
// earlier request.
void TfrmScT_show::btnOKClick() {
    if (!DataReady()) return;
    Busy = true;
    FreeTAccounts();
    const int year = int(num::parse(s(edtY->text())).value_or(0));
    const int month = int(num::parse(s(edtM->text())).value_or(0));
    const bool read =
        LoadTAccountQueries(Set.dbName, year, month, Set.beginYear, Set.beginMonth, Data);
    if (read && Data.Balances.empty()) ShowMsg("账套：" + Set.name + "\r\r" + TAccountNoDataTail);
    if (read && !Data.Balances.empty()) {
        // The period is remembered apart from the fields, for the export title and for opening
        // vouchers. It changes only when a read has returned balances.
        builtYear_ = year;
        builtMonth_ = month;
        makeGrids();
    }
    // A stop on the way leaves nothing busy: the next resize lays out as usual.
    Busy = false;
    Freeing = false;
}

// Makes the grids again from Data without another read, for changes in which lines a T-account
// shows. Nothing happens before a first build.
void TfrmScT_show::RebuildTAccounts() {
    if (!DataReady() || TAccountGrids.empty()) return;
    FreeTAccounts();
    makeGrids();
    Freeing = false;
}

void TfrmScT_show::makeGrids() {
    const auto cells = BuildTAccounts(Data, content());
    // Comes before the grids are made because the sizes depend on the number of accounts and the
    // view's width, and layOut takes its measures from Metrics.
    Metrics = ComputeTAccountMetrics(Metrics, s(edtZoom->text()), s(edtKMs->text()),
                                     chkKms2Scr->isChecked(), ScrollBox->viewport()->width(),
                                     int(cells.size()), panelBottom() + 10);
    for (size_t i = 0; i < cells.size(); ++i) {
        // Content is the parent and would delete the grid with itself; FreeTAccounts deletes it
        // earlier. Deleting a child also takes it off its parent's list, so the two do not
        // collide.
        auto* g = new vcl::TStringGrid(Content);
        g->setObjectName(QStringLiteral("gaStrGrd%1").arg(i));
        g->setDefaultDrawing(false);
        g->setFrameShape(QFrame::NoFrame);
        // layOut makes each grid large enough for its lines, so scrolling is left to the window.
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setOptions(vcl::goVertLine | vcl::goColSizing | vcl::goRowSizing);
        // Four columns make the T: the outer ones, 0 and 3, hold descriptions and voucher numbers,
        // the inner ones, 1 and 2, the amounts of the two sides.
        g->setColCount(4);
        g->setRowCount(int(cells[i].size()));
        for (size_t r = 0; r < cells[i].size(); ++r)
            for (int c = 0; c < 4; ++c) g->setCell(c, int(r), cells[i][r][size_t(c)]);
        g->setToolTip(QStringLiteral("双击凭证号，显示完整凭证。"));
        // The T-accounts are made at run time, one grid each, and share one handler per
        // event that must know its grid; connectHandlers binds a control's own name, so
        // these are bound here (code-set events keep their handler).
        g->onDrawCell = [this, g](QPainter& p, int col, int row, const QRect& rect,
                                  vcl::GridDrawState) { TAccountDrawCell(g, p, col, row, rect); };
        // The grid pointer is captured by value, so each handler keeps its own grid after the loop
        // has moved on. The handler is stored in that grid and goes when the grid does.
        g->onDblClick = [this, g] { TAccountDblClick(g); };
        g->onMouseUp = [this, g](Qt::MouseButton b, vcl::ShiftState, int, int) {
            TAccountMouseUp(g, b);
        };
        g->onExit = [this, g] { TAccountExit(g); };
        // A T-account shows all its lines: the wheel over it scrolls the window.
        g->onMouseWheelDown = [this](bool& handled) { FormMouseWheel(-1, handled); };
        g->onMouseWheelUp = [this](bool& handled) { FormMouseWheel(1, handled); };
        TAccountGrids.push_back(g);
    }
    layOut();
}

// Works in two passes, because ArrangeTAccounts needs the heights of all the grids before it can
// place one. The first pass sizes and styles them, the second moves them and measures how large
// Content has to be.
void TfrmScT_show::layOut() {
    std::vector<int> heights;
    for (vcl::TStringGrid* g : TAccountGrids) {
        const int lines = g->rowCount();
        // An account with nothing but its title line gets no fixed row. Its only row is then an
        // ordinary cell, so the ordinary cell colour is set to the title's green.
        g->setFixedRows(lines > 1 ? 1 : 0);
        g->setFixedCols(0);
        g->setFixedColor(kMoneyGreen);
        g->setCellColor(lines > 1 ? QColor(Qt::white) : kMoneyGreen);
        g->setDefaultRowHeight(Metrics.rowHeight);
        for (int c = 0; c < 4; ++c) g->setColWidth(c, Metrics.colWidths[size_t(c)]);
        QFont font = g->font();
        // Qt accepts only point sizes above zero, and a small zoom could bring the computed size
        // down to 0.
        font.setPointSize(std::max(1, Metrics.fontSize));
        g->setFont(font);
        // The height handed to the arrangement leaves out the grid lines, while the widget adds
        // one per row. Ten lines of 20 pixels with 1-pixel lines give 200 here and a widget 210
        // high.
        const int h = lines * Metrics.rowHeight;
        g->setFixedSize(Metrics.width() + 4 * g->gridLineWidth(), h + lines * g->gridLineWidth());
        // Without this a fresh grid could paint its current cell in green before anyone had
        // clicked it.
        g->clearCurrentCell();
        heights.push_back(h);
    }
    Places = ArrangeTAccounts(Metrics, heights, chkKmHSame->isChecked());
    // The extent starts from the panel and grows with each grid plus a margin of 10: a grid at
    // left 500 and 300 wide raises the right edge to at least 810.
    int right = pnl_set->width(), bottom = panelBottom() + 20;
    for (size_t i = 0; i < TAccountGrids.size(); ++i) {
        TAccountGrids[i]->move(Places[i].left, Places[i].top);
        TAccountGrids[i]->show();
        right = std::max(right, Places[i].left + TAccountGrids[i]->width() + 10);
        bottom = std::max(bottom, Places[i].top + TAccountGrids[i]->height() + 10);
    }
    // Content is kept at least as wide as the view, so clicks and wheel turns at the right of the
    // grids still land on it.
    Content->resize(std::max(right, ScrollBox->viewport()->width()), bottom);
}

// Keeps the grids and their text and only recomputes the measures and positions, which is enough
// for zoom, count, alignment and window size.
void TfrmScT_show::RelayoutTAccounts() {
    if (!DataReady() || TAccountGrids.empty()) return;
    Metrics = ComputeTAccountMetrics(Metrics, s(edtZoom->text()), s(edtKMs->text()),
                                     chkKms2Scr->isChecked(), ScrollBox->viewport()->width(),
                                     int(TAccountGrids.size()), panelBottom() + 10);
    layOut();
}

// The look-up marks are not stored anywhere: TAccountCellLook compares each cell with the fields
// as it paints, so a repaint brings them up to date.
void TfrmScT_show::RepaintTAccounts() {
    for (vcl::TStringGrid* g : TAccountGrids) g->invalidateGrid();
}

// Each content box changes which lines the T-accounts have, and with them the number of rows, so a
// new layout alone would not do.
void TfrmScT_show::chkNCClick() { RebuildTAccounts(); }
void TfrmScT_show::chkYCClick() { RebuildTAccounts(); }
void TfrmScT_show::chkPZClick() { RebuildTAccounts(); }
void TfrmScT_show::chkYJClick() { RebuildTAccounts(); }
void TfrmScT_show::chkLJClick() { RebuildTAccounts(); }
void TfrmScT_show::chkYMClick() { RebuildTAccounts(); }

void TfrmScT_show::edtZoomChange() {
    const std::string t = gbk::trim(s(edtZoom->text()));
    // Blank or "0" is usually a number half typed, and no layout can be made from it; the current
    // one stays until something usable is there.
    if (!t.empty() && t != "0") RelayoutTAccounts();
}

void TfrmScT_show::edtKMsChange() {
    const std::string t = gbk::trim(s(edtKMs->text()));
    // While the automatic count is on, a change in this field has no bearing on the layout and is
    // passed over.
    if (!t.empty() && t != "0" && !chkKms2Scr->isChecked()) RelayoutTAccounts();
}

void TfrmScT_show::chkKms2ScrClick() {
    edtKMs->setEnabled(!chkKms2Scr->isChecked());
    UpDownKMs->setEnabled(!chkKms2Scr->isChecked());
    RelayoutTAccounts();
}

void TfrmScT_show::chkKmHSameClick() { RelayoutTAccounts(); }

void TfrmScT_show::edtPzhChange() {
    if (!gbk::trim(s(edtPzh->text())).empty()) RepaintTAccounts();
}

void TfrmScT_show::edtJE1Change() {
    const std::string t = gbk::trim(s(edtJE1->text()));
    // A lone "-" or "." is the start of a number, so the marks wait for the next digit.
    if (!t.empty() && t != "-" && t != ".") RepaintTAccounts();
}

void TfrmScT_show::edtJE2Change() {
    const std::string t = gbk::trim(s(edtJE2->text()));
    if (!t.empty() && t != "-" && t != ".") RepaintTAccounts();
}

void TfrmScT_show::edtYKeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }
void TfrmScT_show::edtMKeyPress(char32_t& key) { digitsOnly(edtM, key); }
void TfrmScT_show::edtZoomKeyPress(char32_t& key) { digitsOnly(edtZoom, key); }
void TfrmScT_show::edtKMsKeyPress(char32_t& key) { digitsOnly(edtKMs, key); }
void TfrmScT_show::edtPzhKeyPress(char32_t& key) { digitsOnly(edtPzh, key); }
void TfrmScT_show::edtJE1KeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtJE1);
    // Amounts may have a decimal point with up to two places, unlike the whole numbers that
    // digitsOnly lets through.
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Decimal, 2);
}
void TfrmScT_show::edtJE2KeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtJE2);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Decimal, 2);
}

void TfrmScT_show::resizeEvent(QResizeEvent* event) {
    TAnalysisWindow::resizeEvent(event);
    FormResize();
}

bool TfrmScT_show::eventFilter(QObject* watched, QEvent* event) {
    // The view can change size without the window doing so, for instance when a scroll bar
    // appears, so its own resize is watched. Qt sends the panel a LayoutRequest when its contents
    // need another size, as after a font change.
    if ((watched == ScrollBox->viewport() && event->type() == QEvent::Resize) ||
        (watched == pnl_set && event->type() == QEvent::LayoutRequest))
        FormResize();
    if (watched == Content && event->type() == QEvent::MouseButtonPress) FormClick();
    if (watched == Content && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        bool handled = false;
        if (delta != 0) FormMouseWheel(delta, handled);
        // Reporting the wheel event as dealt with keeps the scroll area from scrolling a second
        // time for the same turn.
        if (handled) return true;
    }
    return TAnalysisWindow::eventFilter(watched, event);
}

void TfrmScT_show::FormMouseWheel(int delta, bool& handled) {
    // Only the sign of delta counts: the grids send 1 or -1, Content sends the wheel's angle, and
    // both move the view by one single step.
    ScrollBox->verticalScrollBar()->triggerAction(delta < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                            : QAbstractSlider::SliderSingleStepSub);
    handled = true;
}

// A click on empty space takes the focus away from the entry fields and grids and removes the
// highlight of the current cells.
void TfrmScT_show::FormClick() {
    btnOK->setFocus();
    setFocus();
    for (vcl::TStringGrid* g : TAccountGrids) g->clearCurrentCell();
}

void TfrmScT_show::FormResize() {
    // A layout in the middle of a build or of freeing would work on grids and places that do not
    // match yet.
    if (Busy || Closing || Freeing || !pnl_set) return;
    // The panel follows the view but never gets narrower than its contents: a view of 990 and a
    // hint of 900 give 987, a hint of 1100 gives 1100 and the window scrolls sideways.
    pnl_set->resize(std::max(ScrollBox->viewport()->width() - 3, pnl_set->sizeHint().width()),
                    pnl_set->sizeHint().height());
    if (TAccountGrids.empty()) {
        Content->resize(std::max(pnl_set->width(), ScrollBox->viewport()->width()),
                        panelBottom() + 20);
        return;
    }
    RelayoutTAccounts();
}

// ----- drawing and clicks ----------------------------------------------------------------

TfrmScT_show::CellLook TfrmScT_show::TAccountCellLook(const vcl::TStringGrid& grid, int col,
                                                      int row) const {
    // The tests below run from general to special and each may overwrite the one before, so their
    // order is the order of precedence.
    CellLook look;
    const std::string t = gbk::trim(grid.cell(col, row));
    const bool title = row < grid.fixedRows();
    look.background = title ? kMoneyGreen : grid.cellColor();
    look.textColour = Qt::black;
    look.text = q(t);
    look.align = Qt::AlignLeft | Qt::AlignTop;
    // The amounts in the inner columns get two decimals for display only; the grid keeps the raw
    // text, which the marking below compares.
    if (row > 0 && (col == 1 || col == 2) && !t.empty()) look.text = FormattedFigure(t, 2);
    if ((col == 0 || col == 3) && TAccountVoucherMarked(t, s(edtPzh->text())))
        look.background = kVoucherRed;
    if (row > 0 && (col == 1 || col == 2) &&
        TAccountAmountMarked(t, s(edtJE1->text()), s(edtJE2->text()))) {
        look.background = kAmountBlue;
        look.textColour = Qt::white;
    }
    // Tested last, so the cell the user is on stays recognisable even when the look-up marks it
    // too.
    if (grid.hasCurrentCell() && grid.col() == col && grid.row() == row) {
        look.background = kCurrentGreen;
        look.textColour = Qt::white;
    }
    // Lines under the title are centred vertically, with the left-hand descriptions against the
    // left edge and the rest against the right. The title keeps the top-left alignment set above.
    if (row > 0) look.align = Qt::AlignVCenter | (col == 0 ? Qt::AlignLeft : Qt::AlignRight);
    return look;
}

void TfrmScT_show::TAccountDrawCell(vcl::TStringGrid* grid, QPainter& painter, int col, int row,
                                    const QRect& rect) {
    const CellLook look = TAccountCellLook(*grid, col, row);
    painter.fillRect(rect, look.background);
    painter.setPen(look.textColour);
    // The title's text is aligned to the top left corner, so it gets two pixels of space there.
    const QRect r = row > 0 ? rect : rect.adjusted(2, 2, 0, 0);
    vcl::TStringGrid::drawCellText(painter, r, look.text, look.align);
}

void TfrmScT_show::TAccountDblClick(vcl::TStringGrid* grid) {
    if (!grid->hasCurrentCell()) return;
    const std::string number = TAccountVoucherOf(grid->cell(grid->col(), grid->row()));
    // The voucher belongs to the month the T-accounts were built for, whatever the
    // fields say now.
    if (!DataReady() || number.empty() || builtYear_ == 0) return;
    // builtYear_ is 0 until a build has succeeded, and a cell that yields no voucher number has
    // already been turned away, so the month and number passed here belong to a real build.
    ShowVoucherView(this, s(cmbZT->currentText()), Set.dbName, std::to_string(builtYear_),
                    std::to_string(builtMonth_), number);
}

void TfrmScT_show::TAccountMouseUp(vcl::TStringGrid* grid, Qt::MouseButton button) {
    // The right button acts on the grid's current cell, not on the one under the pointer, so
    // without a current cell nothing happens.
    if (button != Qt::RightButton || !grid->hasCurrentCell()) return;
    const std::string text = grid->cell(grid->col(), grid->row());
    if (gbk::trim(text).empty()) return;
    // The second argument says whether the calculator exists. FeedCalculator uses frmCalc
    // unchecked, so RightClickOn may return it only when that argument is true.
    switch (RightClickOn(text, frmCalc != nullptr)) {
        case RightClickAction::Copy:
            CopyCellToClipboard(text, true);
            break;
        case RightClickAction::FeedCalculator:
            frmCalc->ReceiveFigure(text);
            break;
        default:
            break;
    }
}

// Clearing on exit keeps the highlight to the T-account in use; otherwise each grid visited would
// keep a green cell.
void TfrmScT_show::TAccountExit(vcl::TStringGrid* grid) { grid->clearCurrentCell(); }

// ----- export ----------------------------------------------------------------------------

void TfrmScT_show::btnToXLSClick() {
    if (!DataReady() || TAccountGrids.empty()) {
        ShowMsg("没有数据，无法导出！");
        return;
    }
    // The title names the month the T-accounts were built for, not what the period fields hold
    // now.
    const std::string path = ChooseAnalysisExportPath(
        TAccountSheetTitle(s(cmbZT->currentText()), builtYear_, builtMonth_));
    if (path.empty()) return;
    // The cell text is copied out of the grids in their own order, so cells[i] and Places[i]
    // describe the same T-account when the sheet is written.
    std::vector<TAccountCells> cells;
    for (vcl::TStringGrid* g : TAccountGrids) {
        TAccountCells t(size_t(g->rowCount()));
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < 4; ++c) t[size_t(r)][size_t(c)] = g->cell(c, r);
        cells.push_back(std::move(t));
    }
    lblLoading->show();
    // Painted at once, because the export below runs on this thread and an ordinary update would
    // wait until it had finished.
    lblLoading->repaint();
    ExportFreshWorkbook(path, [&](wb::Worksheet& ws) {
        // The screen positions and measures go along with the text, so the current zoom and
        // arrangement are available to the sheet writer.
        WriteTAccountSheet(cells, Places, Metrics, panelBottom(), ws);
    });
    lblLoading->hide();
}
