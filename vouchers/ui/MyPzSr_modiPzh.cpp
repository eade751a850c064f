/*
 * Lets the operator type new numbers for one month's vouchers into a grid and writes them to the
 * account set. Prepare stores the request in the ModiPzh globals and fills the year and month
 * fields; a change in those fields, or showing the window, leads to ReloadRenumberGrid, which
 * reads that month and remembers which one it was. btnYESClick checks and writes the remembered
 * month, not whatever the fields hold at that moment, and ModiPzhOK carries the outcome to
 * Renumbered. Prepare has to come first: with an empty database name nothing is read or written.
 */
#include "vouchers/ui/MyPzSr_modiPzh.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyCheckInput.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/UpDown.h"
#include "vouchers/VoucherFreeRenumber.h"
#include "vouchers/ui/ShortcutDialogKit.h"

std::string ModiPzhDbName;
int ModiPzhJzYear = 0;
int ModiPzhJzMonth = 0;
int ModiPzhOK = 0;
TfrmPzSr_modiPzh* frmPzSr_modiPzh = nullptr;

using kit::q;
using kit::s;

namespace {

// Headers and widths are parallel arrays read with the same column index in FormCreate. If
// kRenumberGridCols grows, both need a new entry: the compiler would quietly fill a missing header
// with a null pointer and a missing width with 0.
const char* const kHeaders[kRenumberGridCols] = {
    "行号", "年", "月", "原凭证号", "改为：", "凭证第一行的摘要", "制单人", "二合一"};
const int kWidths[kRenumberGridCols] = {48, 75, 75, 85, 85, 280, 95, -1};

}  // namespace

TfrmPzSr_modiPzh::TfrmPzSr_modiPzh(QWidget* owner) : QDialog(owner) {
    frmPzSr_modiPzh = this;
    setObjectName(QStringLiteral("frmPzSr_modiPzh"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("修改凭证号"));
    kit::titleFont(lblTitle, 22);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* head = new QHBoxLayout(Panel1);
    head->setContentsMargins(0, 0, 0, 0);
    lblZTmc = kit::label(Panel1, "lblZTmc", QString());
    lblZTmc->setStyleSheet(QStringLiteral("color: blue"));
    lblJzYM = kit::label(Panel1, "lblJzYM", QString());
    edtY = pzkit::digitField(Panel1, "edtY", 52);
    UpDownY = new TUpDown(Panel1);
    UpDownY->setObjectName(QStringLiteral("UpDownY"));
    edtM = pzkit::digitField(Panel1, "edtM", 32);
    UpDownM = new TUpDown(Panel1);
    UpDownM->setObjectName(QStringLiteral("UpDownM"));
    head->addWidget(lblZTmc);
    head->addWidget(lblJzYM);
    head->addStretch(1);
    head->addWidget(edtY);
    head->addWidget(UpDownY);
    head->addWidget(kit::label(Panel1, "", QStringLiteral("年")));
    head->addWidget(edtM);
    head->addWidget(UpDownM);
    head->addWidget(kit::label(Panel1, "", QStringLiteral("月")));
    root->addWidget(Panel1);
    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    root->addWidget(StringGrid1, 1);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* buttons = new QHBoxLayout(Panel2);
    btnYES = kit::button(Panel2, "btnYES", QStringLiteral("确定&S"));
    btnNO = kit::button(Panel2, "btnNO", QStringLiteral("取消&Z"));
    // The way out: pressing it checks no field (Fields.h).
    vcl::setClosesWindow(btnNO);
    buttons->addStretch(1);
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    buttons->addStretch(1);
    root->addWidget(Panel2);
    vcl::connectHandlers(this);
    // Comes last because FormCreate ties the spin buttons to their fields and sets up the grid, so
    // all the widgets must exist by then.
    FormCreate();
}

TfrmPzSr_modiPzh::~TfrmPzSr_modiPzh() {
    FormClose();
    // A dialog built later has already taken over the global pointer, so the older one must not
    // clear it.
    if (frmPzSr_modiPzh == this) frmPzSr_modiPzh = nullptr;
}

void TfrmPzSr_modiPzh::FormCreate() {
    UpDownY->setAssociate(edtY);
    UpDownY->setRange(1972, 3000);
    UpDownM->setAssociate(edtM);
    UpDownM->setRange(1, 12);
    pzkit::checkOnExit(edtY, pzkit::yearCheck(edtY, "年"));
    pzkit::checkOnExit(edtM, pzkit::numberCheck(edtM, "月", 1, 12));

    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(kRenumberGridCols);
    g->setRowCount(2);
    g->setFixedRows(1);
    g->setFixedCols(1);
    for (int c = 0; c < kRenumberGridCols; ++c) {
        g->setCell(c, 0, kHeaders[c]);
        g->setColWidth(c, kWidths[c]);
    }
    g->setDefaultRowHeight(38);
    // Editing is switched on for the grid as a whole; StringGrid1SelectCell is what confines the
    // cursor to the column of new numbers.
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing |
                  vcl::goRowMoving | vcl::goEditing | vcl::goAlwaysShowEditor);
    // The grid's own Enter action is off because StringGrid1KeyDown moves the cursor down itself.
    g->setEnterAction(vcl::EnterAction::None);
    FitGridToScreen(g);
    resize(820, 560);
    FitFormToScreen(this);
}

void TfrmPzSr_modiPzh::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again by the system: what the operator
    // has chosen or typed meanwhile stays.
    if (!event->spontaneous()) FormShow();
}

void TfrmPzSr_modiPzh::FormShow() {
    // Reads again on each showing, even if year and month are the same as last time, since the
    // vouchers may have changed in between.
    ReloadRenumberGrid();
    edtM->setFocus();
}

void TfrmPzSr_modiPzh::FormClose() {}

void TfrmPzSr_modiPzh::Prepare(const RenumberRequest& request) {
    ModiPzhDbName = request.dbName;
    ModiPzhJzYear = request.jzYear;
    ModiPzhJzMonth = request.jzMonth;
    // Cleared here so that closing the window by its frame, which does not pass through
    // btnNOClick, still reads as nothing written.
    ModiPzhOK = 0;
    lblZTmc->setText(q(request.setName));
    lblJzYM->setText(q(request.periodCaption));
    if (const auto year = WholeNumber(request.year)) UpDownY->setPosition(int(*year));
    if (const auto month = WholeNumber(request.month)) UpDownM->setPosition(int(*month));
    // The texts are set after the spin positions so that the request's own spelling stands: a
    // month given as "03" stays "03". A text that is no whole number skips the spin button but is
    // still shown.
    edtY->setText(q(request.year));
    edtM->setText(q(request.month));
}

bool TfrmPzSr_modiPzh::Renumbered() const { return ModiPzhOK == 1; }

void TfrmPzSr_modiPzh::edtYKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_DOWN || key == vcl::VK_RETURN) edtM->setFocus();
}

void TfrmPzSr_modiPzh::edtMKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_UP) edtY->setFocus();
    if (key == vcl::VK_RETURN) {
        StringGrid1->setFocus();
        // Row 0 is the header, so the first voucher row is 1 and exists only when there are more
        // than one.
        if (StringGrid1->rowCount() > 1) StringGrid1->setCurrent(rncol::NewNumber, 1);
    }
}

// Records the month it loads in loadedYear_ and loadedMonth_, because btnYESClick must write to
// the month on screen even if the fields have been edited since without a reload.
void TfrmPzSr_modiPzh::ReloadRenumberGrid() {
    const auto year = WholeNumber(s(edtY->text()));
    const auto month = WholeNumber(s(edtM->text()));
    std::vector<VoucherHeadRow> heads;
    loadedYear_ = year ? int(*year) : 0;
    loadedMonth_ = month ? int(*month) : 0;
    // Emptied before the read, so that a skipped read leaves no lines of the previous month
    // behind; the grid is then filled from an empty list of vouchers as well.
    loadedLines_ = {loadedYear_, loadedMonth_, {}};
    if (year && month && !ModiPzhDbName.empty())
        ReadRenumberMonth(ModiPzhDbName, loadedYear_, loadedMonth_, heads, loadedLines_);
    FillRenumberGrid(*StringGrid1, heads);
    StringGrid1->setCurrent(rncol::NewNumber, 1);
    StringGrid1->invalidateGrid();
}

void TfrmPzSr_modiPzh::edtYChange() {
    // Waits for four characters so that a half-typed year starts no read: "202" leaves the grid
    // and the loaded month as they were, "2024" reloads.
    if (gbk::trim(s(edtY->text())).size() >= 4) ReloadRenumberGrid();
}

void TfrmPzSr_modiPzh::edtMChange() {
    // One digit is enough here, so typing 12 loads month 1 first and then month 12. An emptied
    // field keeps the month already shown.
    if (!gbk::trim(s(edtM->text())).empty()) ReloadRenumberGrid();
}

void TfrmPzSr_modiPzh::StringGrid1Enter() { ActivateFirstLayout(); }

void TfrmPzSr_modiPzh::StringGrid1SelectCell(int col, int, bool& canSelect) {
    canSelect = col == rncol::NewNumber;
    if (canSelect) ActivateFirstLayout();
}

void TfrmPzSr_modiPzh::StringGrid1KeyDown(int& key, vcl::ShiftState) {
    if (ModiPzhDbName.empty()) {
        key = 0;
        return;
    }
    if (key == vcl::VK_RETURN) {
        const int row = StringGrid1->row();
        // With five rows including the header, Enter goes from row 3 to row 4 and stays on row 4.
        // The key is swallowed in both cases.
        if (row + 1 < StringGrid1->rowCount()) StringGrid1->setCurrent(rncol::NewNumber, row + 1);
        key = 0;
    }
}

void TfrmPzSr_modiPzh::StringGrid1KeyPress(char32_t& key) {
    if (ModiPzhDbName.empty() || StringGrid1->col() != rncol::NewNumber) {
        key = 0;
        return;
    }
    FilterKeyByKind(CharClass::Digits, key);
}

void TfrmPzSr_modiPzh::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                           vcl::GridDrawState) {
    const std::string text = StringGrid1->cell(col, row);
    QColor fill = row == 0 || col == 0 ? StringGrid1->palette().color(QPalette::Button) : Qt::white;
    QColor ink = Qt::black;
    if (row == 0 && col == rncol::NewNumber) ink = Qt::red;
    // The fills are decided in order and the last match wins: a filled-in new number turns blue
    // with white text, and a cell holding the gap text ends up grey whatever was chosen before.
    if (row > 0 && col == rncol::NewNumber && !gbk::trim(text).empty()) {
        fill = Qt::blue;
        ink = Qt::white;
    }
    if (row > 0 && text == kGapText) fill = Qt::gray;
    // Inset by one pixel on each side so that the fill does not paint over the edge of the cell.
    canvas.fillRect(rect.adjusted(1, 1, -1, -1), fill);
    canvas.setPen(ink);
    const bool left = row > 0 && (col == rncol::Summary || col == rncol::Result);
    vcl::TStringGrid::drawCellText(canvas, rect, q(text),
                                   left ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
}

void TfrmPzSr_modiPzh::btnYESClick() {
    if (ModiPzhDbName.empty()) return;
    // Takes the bookkeeping month as well as the loaded one, since vouchers of months before it
    // keep their numbers. On refusal the grid is repainted and the window stays open with the
    // typed numbers.
    if (!CheckRenumbering(*StringGrid1, ModiPzhJzYear, ModiPzhJzMonth, loadedYear_, loadedMonth_)) {
        StringGrid1->invalidateGrid();
        return;
    }
    // loadedLines_ hands over the lines as they were read together with the grid. If the write
    // fails the window stays open and ModiPzhOK is not set.
    if (!WriteRenumbering(ModiPzhDbName, loadedYear_, loadedMonth_, *StringGrid1, loadedLines_))
        return;
    ShowMsg("修改完毕！");
    ModiPzhOK = 1;
    accept();
}

void TfrmPzSr_modiPzh::btnNOClick() {
    ModiPzhOK = 0;
    reject();
}
