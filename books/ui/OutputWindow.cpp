/*
 * Provides the common frame of the output windows: set selector, period fields, grid, status line
 * and buttons. The constructor builds and binds the widgets; a derived constructor then lays them
 * out and ends with FormCreate, which sets starting values and fills the selector. A chosen set
 * passes through setChosen, which resets the window, stores Set and calls AccountSetChosen for the
 * derived class to load its lists. An accepted period change goes through periodChanged to
 * ClearResult. Closing the dialog and destroying it both lead to FormClose.
 */
#include "books/ui/OutputWindow.h"

#include <QtCore/QDate>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "books/LedgerLines.h"
#include "books/ui/KeyPreview.h"
#include "core/MyCheckInput.h"
#include "core/MyCommFrms.h"
#include "core/MyToXls.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "core/ui/MyZtSelect.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"
#include "shell/ui/MyCalc.h"
#include "shell/ui/MyHelp.h"

using kit::q;
using kit::s;

namespace {

QLineEdit* periodEdit(QWidget* parent, const char* name, int width) {
    QLineEdit* e = kit::edit(parent, name, 0);
    e->setFixedWidth(width);
    vcl::setLatinOnly(e);
    return e;
}

// The up-down is tied to its field, so stepping the arrows changes the text that the period code
// reads.
TUpDown* upDown(QWidget* parent, const char* name, QLineEdit* field) {
    auto* u = new TUpDown(parent);
    u->setObjectName(QString::fromLatin1(name));
    u->setAssociate(field);
    return u;
}

}  // namespace

// ----- Creation -----------------------------------------------------------------------------

TOutputWindow::TOutputWindow(const FrameParts& parts, QWidget* owner)
    : QDialog(owner), parts_(parts) {
    // Only the widgets are made here. FormCreate has to wait for the derived constructor, because
    // a virtual call made now would not reach the derived class.
    setWindowTitle(QString::fromUtf8(AppTitle));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    kit::designFont(this, 13);
    buildFrame();
    bindPeriodFields();
}

// Overrides of a derived class are out of reach by now, so a derived destructor has to close its
// own queries before this runs.
TOutputWindow::~TOutputWindow() { FormClose(); }

// Creates the parts that parts_ asks for. Just Panel4 and Panel5 get their inner layout here; the
// derived window places the others, Panel1 through LayOutPanel1 or LayOutPeriodLine.
void TOutputWindow::buildFrame() {
    lblTitle = kit::label(this, "lblTitle", QString());
    kit::titleFont(lblTitle, 23);
    lblTitle->setAlignment(Qt::AlignCenter);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    lblZT = kit::label(Panel1, "lblZT", QStringLiteral("选择账套："));
    // One of cmbZT and lstZT is made, never both. Later code tests cmbZT to tell which selector
    // the window has.
    if (parts_.selector == SelectorForm::Combo) {
        cmbZT = new QComboBox(Panel1);
        cmbZT->setObjectName(QStringLiteral("cmbZT"));
        cmbZT->setMinimumWidth(200);
    } else {
        lstZT = new vcl::TListBox(Panel1);
        lstZT->setObjectName(QStringLiteral("lstZT"));
    }
    pnlZT_filter = kit::button(Panel1, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(22, 22);
    // A click on the search button leaves the keyboard focus where it was, so the click alone does
    // not make a period field lose it.
    pnlZT_filter->setFocusPolicy(Qt::NoFocus);
    lblBeginYM = kit::label(Panel1, "lblBeginYM", QString());
    lblPeriod = kit::label(Panel1, "lblPeriod", QStringLiteral("时间区段："));
    edtY1 = periodEdit(Panel1, "edtY1", 48);
    UpDownY1 = upDown(Panel1, "UpDownY1", edtY1);
    // Without a month range the four month controls are not made, so code that uses them tests
    // parts_.monthRange or the pointer first.
    if (parts_.monthRange) {
        edtM1 = periodEdit(Panel1, "edtM1", 30);
        UpDownM1 = upDown(Panel1, "UpDownM1", edtM1);
        edtM2 = periodEdit(Panel1, "edtM2", 30);
        UpDownM2 = upDown(Panel1, "UpDownM2", edtM2);
    }

    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // Cells are painted by StringGrid1DrawCell under the grid rules, so the grid's own drawing is
    // switched off.
    StringGrid1->setDefaultDrawing(false);

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* status = new QHBoxLayout(Panel4);
    status->setContentsMargins(4, 0, 4, 0);
    lblLoading = kit::label(Panel4, "lblLoading", QString::fromUtf8(kLoadingText));
    kit::setTextColour(lblLoading, Qt::blue);
    lblNOData = kit::label(Panel4, "lblNOData", QString::fromUtf8(kLedgerNoDataText));
    kit::setTextColour(lblNOData, Qt::red);
    for (QLabel* l : {lblLoading, lblNOData}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        status->addWidget(l);
    }
    // The line keeps its height whether a label shows or not: one that came and went
    // moved the grid on every load, laying it out and painting it twice.
    Panel4->setMinimumHeight(
        std::max(lblLoading->sizeHint().height(), lblNOData->sizeHint().height()));
    status->addStretch(1);
    // Optional. When the field is not made, the paint rules are built without a search text.
    if (parts_.searchField) {
        status->addWidget(kit::label(Panel4, "", QStringLiteral("查找：")));
        edtSearch = kit::edit(Panel4, "edtSearch", 0);
        edtSearch->setFixedWidth(150);
        vcl::setChineseAllowed(edtSearch);
        status->addWidget(edtSearch);
    }

    Panel5 = new QFrame(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto* buttons = new QHBoxLayout(Panel5);
    buttons->setContentsMargins(4, 2, 4, 2);
    lblPanel5 = kit::label(Panel5, "lblPanel5", QString());
    buttons->addWidget(lblPanel5, 1);
    btnPrint = kit::button(Panel5, "btnPrint", QStringLiteral("预览及打印"));
    btnToXLS = kit::button(Panel5, "btnToXLS", QStringLiteral("导出到Excel"));
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnToXLS);
    if (parts_.helpButton) {
        btnHelp = kit::button(Panel5, "btnHelp", QStringLiteral("操作说明"));
        buttons->addWidget(btnHelp);
    }
    btnClose = kit::button(Panel5, "btnClose", QStringLiteral("退　出&Z"));
    // Only closes the window: the way out checks no field, though its spaced caption is not the
    // plain 退出 the platform knows by itself (Fields.h).
    vcl::setClosesWindow(btnClose);
    buttons->addWidget(btnClose);
}

// The period fields' keys reach their handlers by name (FormCreate); their leaving checks
// and the up-downs, which the handler rule does not cover, are bound here.
void TOutputWindow::bindPeriodFields() {
    // The check returns false for a year that CheckYearField refuses, and the recorded year and
    // the shown result then stay unchanged.
    vcl::setExitCheck(edtY1, [this] { return edtY1Exit(); });
    connect(UpDownY1, &TUpDown::clicked, this, [this] { UpDownY1Changing(); });
    connect(UpDownY1, &TUpDown::mouseUp, this, [this] { UpDownY1MouseUp(); });
    if (!parts_.monthRange) return;
    vcl::setExitCheck(edtM1, [this] { return edtM1Exit(); });
    vcl::setExitCheck(edtM2, [this] { return edtM2Exit(); });
    // A month stepped by its arrows is a change as a typed one is.
    connect(UpDownM1, &TUpDown::clicked, this, [this] { periodChanged(edtM1, lastM1_, false); });
    connect(UpDownM2, &TUpDown::clicked, this, [this] { periodChanged(edtM2, lastM2_, false); });
}

// Gives the finished window its starting state. It is called once, at the end of the derived
// constructor, when all controls exist and are laid out.
void TOutputWindow::FormCreate() {
    ActivateFirstLayout();
    // Only created here. showEvent starts it, and closeEvent, done and FormClose stop it, so it
    // sees keys only while the window is open.
    keyPreview_ = new WindowKeyPreview(
        this, [this](int& key, vcl::ShiftState shift) { FormKeyDown(key, shift); });
    setToolTip(QString::fromUtf8(kOutputWindowHint));
    StringGrid1->setToolTip(parts_.gridHint);
    const int year = QDate::currentDate().year();
    // These ranges limit the arrows. Typed values are checked separately when the field is left.
    UpDownY1->setRange(1972, 3000);
    UpDownY1->setPosition(year);
    edtY1->setText(QString::number(year));
    if (parts_.monthRange) {
        UpDownM1->setRange(1, 12);
        UpDownM2->setRange(1, 12);
        UpDownM1->setPosition(1);
        UpDownM2->setPosition(12);
        edtM1->setText(QStringLiteral("1"));
        edtM2->setText(QStringLiteral("12"));
    }
    kit::paint(Panel1, kit::kPanelGrey);
    kit::paint(pnlZT_filter, kit::kPanelGrey);
    QWidget* selector = cmbZT ? static_cast<QWidget*>(cmbZT) : static_cast<QWidget*>(lstZT);
    // The callbacks are set before Fill runs, so the first filling already updates the count in
    // the caption.
    Selector = std::make_unique<AccountSetSelector>(this, selector, pnlZT_filter, ZtQuery);
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { setChosen(set); };
    if (lstZT)
        Selector->onFilled = [this] {
            lblZT->setText(QStringLiteral("选择账套( 共 %1 个)").arg(lstZT->count()));
        };
    Selector->Fill(true);
    ResetWindow(Reset::Create);
    // Taken after ResetWindow, which may have rewritten the fields. The comparison in
    // periodChanged starts from these texts.
    lastYear_ = edtY1->text();
    if (parts_.monthRange) {
        lastM1_ = edtM1->text();
        lastM2_ = edtM2->text();
    }
    lblLoading->hide();
    lblNOData->hide();
    // Bound after the starting values are in place, so handlers found by name do not run for the
    // texts set above.
    vcl::connectHandlers(this);
    FitFormToScreen(this);
    // The size after fitting to the screen becomes the minimum, so the minimum is never larger
    // than what FitFormToScreen allowed.
    designSize_ = size();
    setMinimumSize(designSize_);
    CenterFormOnScreen(this);
}

// ----- Showing, closing -----------------------------------------------------------------------

int TOutputWindow::accountSetCount() const {
    // Counts as 0 while the query is missing or closed.
    return ZtQuery && ZtQuery->Active() ? ZtQuery->RecordCount() : 0;
}

void TOutputWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example on restoring a minimised
    // window. It must not run FormShow again and choose a set anew.
    if (!event->spontaneous()) {
        keyPreview_->start();
        FormShow();
    }
}

void TOutputWindow::FormShow() {
    if (parts_.preselect) Selector->ChooseOnShow(DefaultSetPosition::Any);
}

void TOutputWindow::closeEvent(QCloseEvent* event) {
    // For a visible dialog QDialog::closeEvent goes on to reject and so to done, which is where
    // the queries are closed.
    keyPreview_->stop();
    QDialog::closeEvent(event);
}

void TOutputWindow::done(int result) {
    keyPreview_->stop();
    // The queries are closed before the base class ends the dialog, so they are already shut when
    // exec returns to the opener.
    FormClose();
    QDialog::done(result);
}

void TOutputWindow::btnCloseClick() { close(); }

void TOutputWindow::FormClose() {
    // FormClose runs from done and again from the destructor, so its steps must bear repetition.
    // The test covers a window whose FormCreate has not run.
    if (keyPreview_) keyPreview_->stop();
    CloseWindowQueries();
    CloseDbQuery(ZtQuery, true);
    delete printSettings_.data();
    // The calculator is a global window; it is deleted only when this window is its parent.
    if (frmCalc && frmCalc->parent() == this) delete frmCalc;
    FreeHelpWindow();
}

void TOutputWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TOutputWindow::FormResize() {
    // The layouts stretch the grid and the lists between the fixed panels and keep the
    // buttons at the bottom right; the window is never made smaller than its design size,
    // so below it nothing moves.
}

// ----- The account set ------------------------------------------------------------------------

void TOutputWindow::cmbZTSelect() { Selector->ItemChosen(); }

void TOutputWindow::lstZTClick() { Selector->ItemChosen(); }

void TOutputWindow::setChosen(const std::optional<ChosenAccountSet>& chosen) {
    // Nothing is selected, so the set and the result on show stay as they are.
    if (Selector->CurrentIndex() < 0) return;
    // The reset comes before Set is replaced and before the year is taken from the set, since a
    // reset may write the period fields itself.
    ResetWindow(Reset::NewSet);
    setChosen_ = chosen.has_value();
    Set = chosen ? KeepChosenSet(*chosen) : ChosenAccountSet{};
    // With no set delivered, Set is an empty one and the window stays in its reset state.
    if (!setChosen_) return;
    if (parts_.yearFromSet) edtY1->setText(QString::number(Set.jzYear));
    // Recorded again because the line above may have changed the year. Otherwise leaving the
    // untouched field would count as a change and clear a ledger just loaded.
    lastYear_ = edtY1->text();
    if (parts_.monthRange) {
        lastM1_ = edtM1->text();
        lastM2_ = edtM2->text();
    }
    lblBeginYM->setText(q(PeriodCaption(Set, parts_.selector)));
    // Comes last, because overrides read Set and the period fields to load their lists.
    AccountSetChosen();
}

void TOutputWindow::pnlZT_filterClick() {
    Selector->Search(true, parts_.chooseAfterSearch);
    // When the search does not choose a set itself, the former database name is dropped, while the
    // other fields of Set keep their values until the next choice.
    if (!parts_.chooseAfterSearch) Set.dbName.clear();
    Selector->Selector()->setFocus();
}

// ----- Period fields --------------------------------------------------------------------------

void TOutputWindow::edtY1KeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }

void TOutputWindow::edtM1KeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtM1);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

void TOutputWindow::edtM2KeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtM2);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

void TOutputWindow::edtY1KeyUp(int& key, vcl::ShiftState) {
    // In a window without months edtM1 is null and the key moves nothing.
    if ((key == vcl::VK_RETURN || key == vcl::VK_DOWN) && edtM1) edtM1->setFocus();
}

void TOutputWindow::edtM1KeyUp(int& key, vcl::ShiftState) {
    // Up and Down walk through year, start month and end month; Return moves forward as Down does.
    if (key == vcl::VK_UP) edtY1->setFocus();
    if ((key == vcl::VK_RETURN || key == vcl::VK_DOWN) && edtM2) edtM2->setFocus();
}

void TOutputWindow::edtM2KeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_UP) edtM1->setFocus();
}

// Clears the result only for a real change. With last at 2023, leaving the field at 2023 does
// nothing, while 2024 is recorded and clears the grid. It is recorded first, so a second call with
// the same text has no effect.
void TOutputWindow::periodChanged(QLineEdit* field, QString& last, bool showNoData) {
    if (field->text() == last) return;
    last = field->text();
    ClearResult();
    if (showNoData) ShowNoData(true);
}

bool TOutputWindow::edtY1Exit() {
    if (!CheckYearField(s(edtY1->text()))) return false;
    // A changed year also shows the no-data label; the month fields clear the result without it.
    periodChanged(edtY1, lastYear_, true);
    return true;
}

bool TOutputWindow::edtM1Exit() {
    if (!CheckStartMonthField(s(edtM1->text()))) return false;
    periodChanged(edtM1, lastM1_, false);
    return true;
}

bool TOutputWindow::edtM2Exit() {
    // The end month is checked against the start month as well, so its verdict depends on what
    // edtM1 holds at that moment.
    if (!CheckEndMonthField(s(edtM2->text()), s(edtM1->text()))) return false;
    periodChanged(edtM2, lastM2_, false);
    return true;
}

void TOutputWindow::UpDownY1Changing() {
    // Recording the text here means the exit check run on mouse-up finds a change only if the text
    // has moved on since.
    lastYear_ = edtY1->text();
    ClearResult();
    ShowNoData(true);
}

void TOutputWindow::UpDownY1MouseUp() {
    // A refused year sends the keyboard back to the field to be corrected.
    if (!edtY1Exit()) vcl::sendKeyboardTo(edtY1);
}

std::optional<LedgerPeriod> TOutputWindow::CurrentPeriod() const {
    // Missing month fields read as 1 and 12, so a window with only a year covers the whole of it.
    return ReadLedgerPeriod(s(edtY1->text()), edtM1 ? s(edtM1->text()) : "1",
                            edtM2 ? s(edtM2->text()) : "12");
}

// ----- Result, grid, status ---------------------------------------------------------------------

void TOutputWindow::ClearResult() { ClearLedgerGrid(*StringGrid1); }

CellFormat TOutputWindow::ColumnFormat(int col) const {
    // The default layout: columns 0 to 6 are plain, 7 to 9 amounts and those from 10 quantities,
    // so column 8 is an amount and column 10 a quantity. Windows with other columns override this.
    if (col >= 7 && col <= 9) return CellFormat::Amount;
    if (col >= 10) return CellFormat::Quantity;
    return CellFormat::Plain;
}

void TOutputWindow::ShowLoading(bool on) {
    lblLoading->setVisible(on);
    // Painted at once, because the caller goes on to a query before the event loop could draw the
    // label.
    if (on) lblLoading->repaint();
}

void TOutputWindow::ShowNoData(bool on) { lblNOData->setVisible(on); }

namespace {

// Built anew on each call, so the current search text and the derived class's column formats apply
// without being stored anywhere.
GridPaintRules rulesOf(std::function<CellFormat(int)> format, int summary,
                       const QLineEdit* search) {
    GridPaintRules r;
    r.format = std::move(format);
    r.summaryCol = summary;
    if (search) r.search = search->text().trimmed();
    return r;
}

}  // namespace

// CellText, CellBackground and the painting use the same rules, so what they report agrees with
// what is drawn.
QString TOutputWindow::CellText(int col, int row) const {
    return RuleCellText(
        *StringGrid1, col, row,
        rulesOf([this](int c) { return ColumnFormat(c); }, SummaryColumn(), edtSearch));
}

QColor TOutputWindow::CellBackground(int col, int row) const {
    return RuleCellBackground(
        *StringGrid1, col, row,
        rulesOf([this](int c) { return ColumnFormat(c); }, SummaryColumn(), edtSearch));
}

void TOutputWindow::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    PaintRuleCell(*StringGrid1, painter, col, row, rect,
                  rulesOf([this](int c) { return ColumnFormat(c); }, SummaryColumn(), edtSearch));
}

void TOutputWindow::edtSearchChange() {
    // No cell is current, so every match shows the search colour.
    StringGrid1->clearCurrentCell();
    StringGrid1->invalidateGrid();
}

void TOutputWindow::StringGrid1MouseUp(Qt::MouseButton button) {
    // Without a current cell there is no text to act on; other buttons are left to the grid.
    if (button != Qt::RightButton || !StringGrid1->hasCurrentCell()) return;
    RightClickText(StringGrid1->cell(StringGrid1->col(), StringGrid1->row()));
}

void TOutputWindow::RightClickText(const std::string& text) {
    // The choice depends on the text and on whether the calculator is visible. A calculator not
    // yet created counts as not visible.
    switch (RightClickOn(text, frmCalc && frmCalc->isVisible())) {
        case RightClickAction::Copy:
            CopyCellToClipboard(text, true);
            break;
        case RightClickAction::FeedCalculator:
            feedCalculator(gbk::trim(text));
            break;
        default:
            break;
    }
}

// Uses frmCalc without a test, so it may be called only while the calculator exists.
void TOutputWindow::feedCalculator(const std::string& text) { frmCalc->ReceiveFigure(text); }

void TOutputWindow::FormKeyDown(int& key, vcl::ShiftState) {
    if (key != vcl::VK_OEM_PLUS) return;
    // Zeroing the key marks it as handled, so the plus sign does not also reach the focused field.
    key = 0;
    openCalculator();
}

void TOutputWindow::openCalculator() { ShowViewingCalculator(this); }

// ----- Layout, lists and export ------------------------------------------------------------------

void TOutputWindow::LayOutPanel1(const std::vector<QWidget*>& extras) {
    // Installs the layout of Panel1. A widget takes only one layout, so a window calls either this
    // or LayOutPeriodLine, and once.
    auto* rows = new QVBoxLayout(Panel1);
    rows->setContentsMargins(4, 3, 4, 3);
    rows->setSpacing(3);
    auto* first = new QHBoxLayout;
    first->addWidget(lblZT);
    first->addWidget(cmbZT ? static_cast<QWidget*>(cmbZT) : static_cast<QWidget*>(lstZT));
    first->addWidget(pnlZT_filter);
    first->addSpacing(8);
    first->addWidget(lblBeginYM);
    first->addStretch(1);
    rows->addLayout(first);
    auto* second = new QHBoxLayout;
    second->addWidget(lblPeriod);
    second->addWidget(edtY1);
    second->addWidget(UpDownY1);
    second->addWidget(kit::label(Panel1, "", QStringLiteral("年")));
    if (parts_.monthRange) {
        second->addWidget(edtM1);
        second->addWidget(UpDownM1);
        second->addWidget(kit::label(Panel1, "", QStringLiteral("月至")));
        second->addWidget(edtM2);
        second->addWidget(UpDownM2);
        second->addWidget(kit::label(Panel1, "", QStringLiteral("月")));
    }
    for (QWidget* w : extras) {
        second->addSpacing(16);
        second->addWidget(w);
    }
    second->addStretch(1);
    rows->addLayout(second);
}

// Places the set list in a column of its own, so it needs a window made with the list selector:
// lstZT is used without a test. It goes with LayOutPeriodLine, which leaves the set controls out
// of Panel1.
QWidget* TOutputWindow::SetColumn(int width, std::initializer_list<QWidget*> extras) {
    auto* column = new QWidget(this);
    column->setFixedWidth(width);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* pnlZT = new QFrame(column);
    pnlZT->setObjectName(QStringLiteral("pnlZT"));
    pnlZT->setFrameShape(QFrame::Panel);
    auto* h = new QHBoxLayout(pnlZT);
    h->setContentsMargins(2, 1, 2, 1);
    h->addWidget(lblZT, 1);
    h->addWidget(pnlZT_filter);
    v->addWidget(pnlZT);
    v->addWidget(lstZT, 1);
    for (QWidget* e : extras) v->addWidget(e);
    // The design's width, unless the column's captions need more in the font they have.
    column->setFixedWidth(std::max(width, column->minimumSizeHint().width()));
    return column;
}

void TOutputWindow::LayOutPeriodLine(std::initializer_list<QWidget*> extras) {
    auto* line = new QHBoxLayout(Panel1);
    line->setContentsMargins(4, 3, 4, 3);
    line->addWidget(lblPeriod);
    line->addWidget(edtY1);
    line->addWidget(UpDownY1);
    line->addWidget(kit::label(Panel1, "", QStringLiteral("年")));
    if (edtM1) {
        line->addWidget(edtM1);
        line->addWidget(UpDownM1);
    }
    if (edtM2) {
        line->addWidget(kit::label(Panel1, "", QStringLiteral("月至")));
        line->addWidget(edtM2);
        line->addWidget(UpDownM2);
    }
    if (edtM1) line->addWidget(kit::label(Panel1, "", QStringLiteral("月")));
    for (QWidget* e : extras) {
        line->addSpacing(16);
        line->addWidget(e);
    }
    line->addStretch(1);
    // The label has no place in this layout and would otherwise lie loose over the panel.
    // setChosen still writes its text.
    lblBeginYM->hide();
}

void TOutputWindow::FillList(QListWidget* list, const std::vector<ListEntry>& entries,
                             bool checkable) {
    // Filling is no tick of the operator's: the lists' change handlers stay quiet.
    const bool blocked = list->blockSignals(true);
    list->setUpdatesEnabled(false);
    list->clear();
    for (const ListEntry& e : entries) {
        auto* item = new QListWidgetItem(q(e.text), list);
        if (checkable) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        // Code and name travel with the item, so ItemCode and ItemName need not take the shown
        // text apart.
        item->setData(Qt::UserRole, q(e.code));
        item->setData(Qt::UserRole + 1, q(e.name));
    }
    list->setUpdatesEnabled(true);
    // Puts back the earlier state instead of plain false, so a caller that had blocked the list's
    // signals keeps them blocked.
    list->blockSignals(blocked);
}

std::string TOutputWindow::ItemCode(const QListWidget* list, int index) {
    // An index outside the list gives a null item and so an empty code.
    const QListWidgetItem* item = list->item(index);
    return item ? s(item->data(Qt::UserRole).toString()) : std::string();
}

std::string TOutputWindow::ItemName(const QListWidget* list, int index) {
    const QListWidgetItem* item = list->item(index);
    return item ? s(item->data(Qt::UserRole + 1).toString()) : std::string();
}

int TOutputWindow::TickedCount(const QListWidget* list) {
    // Items without the checkable flag are not counted, so a list filled with checkable false
    // gives 0.
    int n = 0;
    for (int i = 0; i < list->count(); ++i)
        if ((list->item(i)->flags() & Qt::ItemIsUserCheckable) &&
            list->item(i)->checkState() == Qt::Checked)
            ++n;
    return n;
}

void TOutputWindow::TickAll(QListWidget* list, bool on) {
    // Signals are not blocked here as they are in FillList, so a handler on the list's item
    // changes runs for each row whose state changes.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TOutputWindow::ExportGrid(std::initializer_list<std::string> nameParts,
                               const std::string& heading) {
    // The name parts go into the file name in the order given; the heading is passed separately.
    ExportGridToXls(*StringGrid1, OutputExportName(nameParts), heading);
}
