/*
 * Shows one ledger read-only, picked by the DspMx globals that SetLedgerRequest fills through the
 * property setters. On showing, FormShow shapes the grid, opens the ledger into the shared
 * LedgerQuery, copies its rows into the grid and goes to the requested month; a change of year
 * repeats all but the last step. The two check boxes work on what is already open. A double click
 * opens the voucher of a row, and closing the window shuts the query and deletes the voucher view.
 */
#include "books/ui/MyDspMxAndFz.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "books/OutputFrame.h"
#include "books/ui/GridPainting.h"
#include "books/ui/KeyPreview.h"
#include "books/ui/LedgerGrid.h"
#include "books/ui/MyDspPz.h"
#include "core/MyCheckInput.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"

TfrmDspMxAndFz* frmDspMxAndFz = nullptr;
std::string DspMxDbName;
std::string DspMxSetName;
std::string DspMxYear;
std::string DspMxMonth;
std::string DspMxKjdm;
std::string DspMxKjmc;
std::string DspMxFzId;
// 0 opens the general ledger and 2 the auxiliary ledger; other values open the detail ledger.
int DspMxKind = 1;
int DspMxKjsx = 0;
int DspMxFzsx = 0;
// False while the fields are being filled in, so that a changed year does not load a ledger from a
// half-written request.
bool DspMxReady = false;

using kit::q;
using kit::s;

namespace {

const int kWidths[kAmountLayoutCols] = {28, 40, 30, 30, 50, 50, 185, 120, 120, 120};

CellFormat viewFormat(int col) {
    if (col >= lcol::Debit && col <= lcol::Balance) return CellFormat::Amount;
    if (col >= lcol::DebitQty) return CellFormat::Quantity;
    return CellFormat::Plain;
}

GridPaintRules viewRules() {
    // The summary column keeps its default, and the search text stays empty, so this window marks
    // only the current cell.
    GridPaintRules r;
    r.format = viewFormat;
    return r;
}

}  // namespace

bool LedgerViewQuantityColumns(int accountAttr, int auxAttr) {
    return auxAttr == 1 || accountAttr == 4 || accountAttr == 14;
}

TfrmDspMxAndFz::TfrmDspMxAndFz(QWidget* owner) : QDialog(owner) {
    frmDspMxAndFz = this;
    setObjectName(QStringLiteral("frmDspMxAndFz"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    auto* top = new QGridLayout;
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("明细账"));
    kit::titleFont(lblTitle, 24);
    lblESC = kit::label(this, "lblESC", QStringLiteral("ESC 退出"));
    top->addWidget(lblTitle, 0, 0, Qt::AlignCenter);
    top->addWidget(lblESC, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    root->addLayout(top);
    auto* line = new QHBoxLayout;
    lblZtmc = kit::label(this, "lblZtmc", QString());
    lblKjFzmc = kit::label(this, "lblKjFzmc", QString());
    edtY = kit::edit(this, "edtY", 0);
    edtY->setFixedWidth(48);
    vcl::setLatinOnly(edtY);
    UpDownY = new TUpDown(this);
    UpDownY->setObjectName(QStringLiteral("UpDownY"));
    UpDownY->setAssociate(edtY);
    chkDspYJLJ = new QCheckBox(QStringLiteral("只显示月计累计，不显示明细数据"), this);
    chkDspYJLJ->setObjectName(QStringLiteral("chkDspYJLJ"));
    chkDspSLWB = new QCheckBox(QStringLiteral("显示数量及外币(以☆表示)"), this);
    chkDspSLWB->setObjectName(QStringLiteral("chkDspSLWB"));
    line->addWidget(lblZtmc);
    line->addSpacing(12);
    line->addWidget(lblKjFzmc, 1);
    line->addWidget(edtY);
    line->addWidget(UpDownY);
    line->addWidget(kit::label(this, "", QStringLiteral("年")));
    line->addSpacing(12);
    line->addWidget(chkDspYJLJ);
    line->addWidget(chkDspSLWB);
    root->addLayout(line);
    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setToolTip(QStringLiteral("双击显示相关凭证"));
    // The grid leaves its cells to StringGrid1DrawCell, which paints them by the rules above.
    StringGrid1->setDefaultDrawing(false);
    root->addWidget(StringGrid1, 1);
    vcl::setExitCheck(edtY, [this] { return edtYExit(); });
    // The preview is a child of the window and goes with it; it hears no key until showEvent
    // starts it.
    keys_ = new WindowKeyPreview(
        this, [this](int& key, vcl::ShiftState shift) { FormKeyDown(key, shift); });
    resize(836, 563);
    FormCreate();
    vcl::connectHandlers(this);
}

TfrmDspMxAndFz::~TfrmDspMxAndFz() {
    // This may be the second FormClose after done(), which it allows for. The global is cleared
    // only if it still names this window, so a newer window keeps its pointer.
    FormClose();
    if (frmDspMxAndFz == this) frmDspMxAndFz = nullptr;
}

void TfrmDspMxAndFz::FormCreate() {
    FitFormToScreen(this);
    CenterFormOnScreen(this);
    const bool ready = DspMxReady;
    DspMxReady = false;  // the year's first assignment loads nothing
    UpDownY->setRange(1970, 3000);
    // A year that is not a whole number leaves the up-down where it is, while the field still
    // shows the text as given.
    if (const std::optional<int> y = WholeNumber(DspMxYear)) UpDownY->setPosition(*y);
    edtY->setText(q(DspMxYear));
    DspMxReady = ready;
}

void TfrmDspMxAndFz::setupGrid() {
    vcl::TStringGrid* g = StringGrid1;
    SetUpLedgerGrid(g, kWidths, kQuantityLayoutCols);
    g->clearCells(1, 1);
    for (int r = 1; r < g->rowCount(); ++r) g->setCell(0, r, std::to_string(r));
    // SetUpLedgerGrid has just hidden the quantity columns and emptied their headings, so for the
    // auxiliary ledger both are set anew from the check box.
    if (DspMxKind == 2) chkDspSLWBClick();
    FitGridToScreen(g);
}

void TfrmDspMxAndFz::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not reload the ledger or lose the user's place.
    if (event->spontaneous()) return;
    keys_->start();
    FormShow();
}

void TfrmDspMxAndFz::FormShow() {
    setupGrid();
    openLedger();
    fillGrid();
    // The month is looked up in the grid's cells, so this has to follow fillGrid.
    positionAtMonth();
}

void TfrmDspMxAndFz::openLedger() {
    // The old ledger is closed before anything is checked. Each early return below therefore
    // leaves no ledger open, and fillGrid then shows an empty grid instead of the previous
    // account.
    CloseDbQuery(LedgerQuery, true);
    const std::optional<int> y = WholeNumber(DspMxYear);
    if (DspMxDbName.empty() || !y) return;
    const LedgerSource source = DspMxKind == 0   ? LedgerSource::General
                                : DspMxKind == 2 ? LedgerSource::Auxiliary
                                                 : LedgerSource::Detail;
    LedgerRequest r = LedgerFor(source, DspMxKjdm, *y);
    if (source == LedgerSource::Auxiliary) {
        const std::optional<int> id = WholeNumber(DspMxFzId);
        if (!id) return;
        r.auxId = *id;
    }
    if (!OpenLedger(LedgerQuery, DspMxDbName, r)) return;
    // The month-end balances are taken while the query still has its detail rows, before
    // ApplyTotalsOnly. The auxiliary ledger skips this because its layout is filled without them.
    if (source != LedgerSource::Auxiliary) MonthEnd = TakeMonthEndBalances(*LedgerQuery);
    ApplyTotalsOnly(*LedgerQuery, chkDspYJLJ->isChecked());
}

void TfrmDspMxAndFz::fillGrid() {
    // Painting is held back while the rows are cleared and refilled, then the whole grid is
    // redrawn once.
    StringGrid1->setUpdatesEnabled(false);
    ClearLedgerGrid(*StringGrid1);
    if (LedgerQuery && LedgerQuery->Active()) {
        if (DspMxKind == 2)
            FillQuantityLayout(*StringGrid1, *LedgerQuery);
        else
            FillAmountLayout(*StringGrid1, *LedgerQuery, chkDspYJLJ->isChecked(), MonthEnd);
    }
    StringGrid1->setUpdatesEnabled(true);
    StringGrid1->invalidateGrid();
}

void TfrmDspMxAndFz::positionAtMonth() {
    const std::string month = gbk::trim(DspMxMonth);
    for (int r = 1; r < StringGrid1->rowCount(); ++r) {
        // Months are compared as trimmed text, so "3" finds " 3 " but not "03". An empty month
        // matches no row and leaves the position as it is.
        if (gbk::trim(StringGrid1->cell(lcol::Month, r)) != month || month.empty()) continue;
        StringGrid1->setCurrent(lcol::Summary, r);
        // One row of context stays above the match: a month first found in row 5 puts row 4 on
        // top, while rows 1 and 2 are put on top themselves.
        StringGrid1->setTopRow(r <= 2 ? r : r - 1);
        return;
    }
}

void TfrmDspMxAndFz::chkDspSLWBClick() {
    if (DspMxKind != 2) return;
    const bool applies = LedgerViewQuantityColumns(DspMxKjsx, DspMxFzsx);
    // The columns appear only if the account or auxiliary attribute calls for them and the box is
    // ticked; otherwise width -1 hides all six.
    const bool shown = applies && chkDspSLWB->isChecked();
    for (int c = kAmountLayoutCols; c < kQuantityLayoutCols; ++c)
        StringGrid1->setColWidth(c, shown ? 100 : -1);
    if (!applies) return;
    const bool quantity = DspMxKjsx == 4 || DspMxKjsx == 14;
    // Account attribute 4 or 14 passes false. Auxiliary attribute 1 with another account
    // attribute, say 0, passes true and gets the other set of headings. They are written even
    // while the columns are hidden.
    const std::array<std::string, 6> headings = QuantityHeadings(!quantity);
    for (int i = 0; i < 6; ++i) StringGrid1->setCell(kAmountLayoutCols + i, 0, headings[size_t(i)]);
}

void TfrmDspMxAndFz::chkDspYJLJClick() {
    if (!LedgerQuery || !LedgerQuery->Active()) return;
    // The open query is narrowed or widened in place, without reading the ledger again; the grid
    // holds copies of the rows and must be refilled.
    ApplyTotalsOnly(*LedgerQuery, chkDspYJLJ->isChecked());
    fillGrid();
}

void TfrmDspMxAndFz::edtYChange() {
    const std::string text = gbk::trim(s(edtY->text()));
    // An emptied field keeps the ledger on screen, so the user can clear the year and type
    // another. Text that is not a whole number gets past this test, but openLedger then leaves the
    // grid empty.
    if (!DspMxReady || text.empty()) return;
    DspMxYear = text;
    setupGrid();
    openLedger();
    fillGrid();
}

void TfrmDspMxAndFz::edtYKeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }

bool TfrmDspMxAndFz::edtYExit() { return CheckYearField(s(edtY->text())); }

void TfrmDspMxAndFz::StringGrid1DblClick() {
    const int row = StringGrid1->row();
    if (row < 1) return;
    const std::string year = gbk::trim(StringGrid1->cell(lcol::Year, row));
    const std::string month = gbk::trim(StringGrid1->cell(lcol::Month, row));
    const std::string pzh = gbk::trim(StringGrid1->cell(lcol::Pzh, row));
    // Rows that lack a year, month or voucher number have no voucher to show, so a double click
    // there does nothing.
    if (DspMxDbName.empty() || year.empty() || month.empty() || pzh.empty()) return;
    ShowVoucherView(this, DspMxSetName, DspMxDbName, year, month, pzh);
}

void TfrmDspMxAndFz::FormKeyDown(int& key, vcl::ShiftState) {
    if (key != vcl::VK_ESCAPE) return;
    // Zero tells the key preview that the key is taken, so the focused control does not get the
    // Esc as well.
    key = 0;
    close();
}

QColor TfrmDspMxAndFz::CellBackground(int col, int row) const {
    return RuleCellBackground(*StringGrid1, col, row, viewRules());
}

void TfrmDspMxAndFz::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    PaintRuleCell(*StringGrid1, painter, col, row, rect, viewRules());
}

// QDialog sends accept, reject and the closing of a visible dialog through done, so the clean-up
// runs for Esc and for the title bar's button alike.
void TfrmDspMxAndFz::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TfrmDspMxAndFz::FormClose() {
    if (keys_) keys_->stop();
    CloseDbQuery(LedgerQuery, true);
    delete frmDspPz;
    // Set to null so that a second run, from the destructor after done, deletes nothing twice.
    frmDspPz = nullptr;
}

// ----- Properties -----------------------------------------------------------------------------

QString TfrmDspMxAndFz::dbName() const { return q(DspMxDbName); }
void TfrmDspMxAndFz::SetLedgerRequest(const LedgerViewRequest& request) {
    // Ready must be off before setYear: only then does it update the year field, and edtYChange
    // ignores that change. Nothing is loaded here; the ledger is opened when the window is shown,
    // so the request has to be set before that.
    setReady(false);
    setYear(q(request.year));
    setMonth(q(request.month));
    setDbName(q(request.dbName));
    setSetName(q(request.setName));
    setKind(request.kind);
    setCode(q(request.kjdm));
    setName(q(request.kjmc));
    setAuxId(q(request.fzId));
    setAccountAttr(request.kjsx);
    setAuxAttr(request.fzsx);
    lblZtmc->setText(q(request.setCaption));
    lblKjFzmc->setText(q(request.accountCaption));
    chkDspSLWB->setVisible(request.quantityBoxShown);
    setReady(true);
}

void TfrmDspMxAndFz::setDbName(const QString& v) { DspMxDbName = s(v); }
QString TfrmDspMxAndFz::setName() const { return q(DspMxSetName); }
void TfrmDspMxAndFz::setSetName(const QString& v) { DspMxSetName = s(v); }
QString TfrmDspMxAndFz::year() const { return q(DspMxYear); }
void TfrmDspMxAndFz::setYear(const QString& v) {
    DspMxYear = s(v);
    // While the window is ready only the stored year changes; the field and the up-down are left
    // as they are.
    if (DspMxReady) return;
    if (const std::optional<int> y = WholeNumber(DspMxYear)) UpDownY->setPosition(*y);
    edtY->setText(v);
}
QString TfrmDspMxAndFz::month() const { return q(DspMxMonth); }
void TfrmDspMxAndFz::setMonth(const QString& v) { DspMxMonth = s(v); }
QString TfrmDspMxAndFz::code() const { return q(DspMxKjdm); }
void TfrmDspMxAndFz::setCode(const QString& v) { DspMxKjdm = s(v); }
QString TfrmDspMxAndFz::name() const { return q(DspMxKjmc); }
void TfrmDspMxAndFz::setName(const QString& v) { DspMxKjmc = s(v); }
QString TfrmDspMxAndFz::auxId() const { return q(DspMxFzId); }
void TfrmDspMxAndFz::setAuxId(const QString& v) { DspMxFzId = s(v); }
int TfrmDspMxAndFz::kind() const { return DspMxKind; }
void TfrmDspMxAndFz::setKind(int v) { DspMxKind = v; }
int TfrmDspMxAndFz::accountAttr() const { return DspMxKjsx; }
void TfrmDspMxAndFz::setAccountAttr(int v) { DspMxKjsx = v; }
int TfrmDspMxAndFz::auxAttr() const { return DspMxFzsx; }
void TfrmDspMxAndFz::setAuxAttr(int v) { DspMxFzsx = v; }
bool TfrmDspMxAndFz::ready() const { return DspMxReady; }
void TfrmDspMxAndFz::setReady(bool v) { DspMxReady = v; }
