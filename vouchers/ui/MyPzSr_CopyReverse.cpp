/*
 * Lets the operator pick a stored voucher from an account set and year and brings it, copied or
 * reversed, into the entry of the voucher window. Prepare must run before each showing: it sets
 * the account set and year, while the list is read only when the window is shown. From there
 * control runs through the selector's onChosen to takeChosenSet, ReloadVoucherList, btnFilterClick
 * and fillGrid. The heads read are kept in vouchers_, so a new summary search filters them in
 * memory. btnYESClick takes the voucher's key from the current grid row and writes to
 * frmPzSr->Entry.
 */
#include "vouchers/ui/MyPzSr_CopyReverse.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/MyCheckInput.h"
#include "core/MyZtList.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"
#include "shell/ui/AccountSetSelector.h"
#include "vouchers/VoucherLoad.h"
#include "vouchers/ui/MyPzSr.h"

TfrmPzSr_CopyReverse* frmPzSr_CopyReverse = nullptr;

using kit::q;
using kit::s;

namespace {

// The column order is relied on elsewhere: fillGrid writes the cells in it, btnYESClick reads
// year, month and number from columns 1 to 3, and StringGrid1DrawCell aligns column 4, the
// summary, to the left.
const char* const kHeaders[6] = {"行号", "年", "月", "凭证号", "凭证第一行的摘要", "制单人"};
const int kWidths[6] = {58, 85, 85, 85, 280, 105};
const QColor kFocused(0xC0, 0xDC, 0xC0);

}  // namespace

TfrmPzSr_CopyReverse::TfrmPzSr_CopyReverse(QWidget* owner) : QDialog(owner) {
    frmPzSr_CopyReverse = this;
    setObjectName(QStringLiteral("frmPzSr_CopyReverse"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("复制、或冲销一笔凭证"));
    kit::titleFont(lblTitle, 22);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);

    auto* top = new QHBoxLayout;
    cmbZT = new QComboBox(this);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setMinimumWidth(190);
    lblJzYM = kit::label(this, "lblJzYM", QString());
    edtY = kit::edit(this, "edtY", 0);
    edtY->setFixedWidth(52);
    vcl::setLatinOnly(edtY);
    UpDownY = new TUpDown(this);
    UpDownY->setObjectName(QStringLiteral("UpDownY"));
    edtFilter = kit::edit(this, "edtFilter", 0);
    vcl::setChineseAllowed(edtFilter);
    btnFilter = kit::button(this, "btnFilter", QStringLiteral("查找摘要"));
    top->addWidget(kit::label(this, "", QStringLiteral("账套：")));
    top->addWidget(cmbZT);
    top->addWidget(lblJzYM);
    top->addWidget(edtY);
    top->addWidget(UpDownY);
    top->addWidget(kit::label(this, "", QStringLiteral("年")));
    top->addWidget(edtFilter, 1);
    top->addWidget(btnFilter);
    root->addLayout(top);
    lblMemo1 = kit::label(this, "lblMemo1", QStringLiteral("清空后点击 [查找摘要] 即显示全部"));
    lblMemo1->setAlignment(Qt::AlignRight);
    root->addWidget(lblMemo1);

    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    root->addWidget(StringGrid1, 1);

    auto* bottom = new QHBoxLayout;
    rdoGrp1 = new TRadioGroup(QString(), this);
    rdoGrp1->setObjectName(QStringLiteral("rdoGrp1"));
    rdoGrp1->setMinimumSize(360, 44);
    btnYES = kit::button(this, "btnYES", QStringLiteral("确定&S"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("取消&Z"));
    // The way out: pressing it checks no field (Fields.h).
    vcl::setClosesWindow(btnNO);
    lblMemo2 =
        kit::label(this, "lblMemo2", QStringLiteral("光标处在某行时，回车、或双击均为 [确定]"));
    bottom->addWidget(rdoGrp1);
    bottom->addWidget(btnYES);
    bottom->addWidget(btnNO);
    bottom->addWidget(lblMemo2, 1);
    root->addLayout(bottom);

    // The selector reports a choice through onChosen, so an operator's pick and the one FormShow
    // triggers take the same path into takeChosenSet.
    Selector = std::make_unique<AccountSetSelector>(this, cmbZT, nullptr, AccountSetQuery);
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { takeChosenSet(set); };
    vcl::connectHandlers(this);
    vcl::setExitCheck(edtY, [this] { return edtYExit(); });
    connect(UpDownY, &TUpDown::mouseUp, this, &TfrmPzSr_CopyReverse::UpDownYMouseUp);
    FormCreate();
}

TfrmPzSr_CopyReverse::~TfrmPzSr_CopyReverse() {
    FormClose();
    CloseDbQuery(AccountSetQuery, true);
    if (frmPzSr_CopyReverse == this) frmPzSr_CopyReverse = nullptr;
}

void TfrmPzSr_CopyReverse::FormCreate() {
    kit::paint(cmbZT, palette().color(QPalette::Button));
    UpDownY->setAssociate(edtY);
    UpDownY->setRange(1972, 3000);
    // The item index decides the command: btnYESClick reverses on 1 and copies otherwise. The
    // choice is preset only here, at creation, and Prepare leaves it alone, so a window that is
    // shown again keeps the last one.
    rdoGrp1->setItems({QStringLiteral("复制当前选中的凭证"), QStringLiteral("冲销当前选中的凭证")},
                      2);
    rdoGrp1->setItemIndex(0);
    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(6);
    g->setFixedRows(1);
    g->setFixedCols(1);
    for (int c = 0; c < 6; ++c) {
        g->setCell(c, 0, kHeaders[c]);
        g->setColWidth(c, kWidths[c]);
    }
    g->setDefaultRowHeight(38);
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing |
                  vcl::goRowMoving);
    // Enter must leave the cursor on its row, because StringGrid1KeyUp takes the release of that
    // key as confirmation of the current voucher.
    g->setEnterAction(vcl::EnterAction::None);
    clearGrid();
    FitGridToScreen(g);
    resize(809, 543);
    FitFormToScreen(this);
    CenterFormOnScreen(this);
}

void TfrmPzSr_CopyReverse::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again by the system: what the operator
    // has chosen or typed meanwhile stays.
    if (event->spontaneous()) return;
    // FormShow can find that the set's database is missing and want to close the window at once;
    // the flag tells takeChosenSet to put that close off.
    showing_ = true;
    FormShow();
    showing_ = false;
}

// Choosing the preset item again on each showing checks the database and reads the list afresh,
// which is needed because FormClose has emptied vouchers_.
void TfrmPzSr_CopyReverse::FormShow() {
    cmbZTSelect();
    edtFilter->setFocus();
}

void TfrmPzSr_CopyReverse::closeEvent(QCloseEvent* event) {
    FormClose();
    QDialog::closeEvent(event);
}

// Closing only hides a window that is kept for the next use, so the heads are dropped here; clear
// alone would keep their memory reserved.
void TfrmPzSr_CopyReverse::FormClose() {
    vouchers_.clear();
    vouchers_.shrink_to_fit();
}

void TfrmPzSr_CopyReverse::Prepare(const CopyReverseRequest& request) {
    // The set is chosen when the window is shown; until then no list is read.
    Chosen = request.set;
    Chosen.dbName.clear();
    Selector->Fill(false);
    // The set is looked up by id first. If the list lacks it, the caller's position is used when
    // it fits: position 2 of 4 items is taken, position 5 gives -1 and selects nothing.
    int item = cmbZT->findData(QVariant::fromValue(qlonglong(request.set.id)));
    if (item < 0) item = request.setIndex < cmbZT->count() ? request.setIndex : -1;
    cmbZT->setCurrentIndex(item);
    showPeriods();
    if (const auto year = WholeNumber(request.year)) UpDownY->setPosition(int(*year));
    // The text is set after the up-down's position, so the field ends with the year exactly as
    // handed over, even when it is no number or lies outside 1972 to 3000.
    edtY->setText(q(request.year));
}

void TfrmPzSr_CopyReverse::showPeriods() { lblJzYM->setText(q(PeriodCaption(Chosen))); }

void TfrmPzSr_CopyReverse::cmbZTSelect() { Selector->ItemChosen(); }

// Without a set everything stays as it was. When the set's database is missing, its dbName is
// emptied again, as in Prepare, so that neither the list nor btnYESClick works on it.
void TfrmPzSr_CopyReverse::takeChosenSet(const std::optional<ChosenAccountSet>& set) {
    if (!set) return;
    Chosen = *set;
    if (!AccountSetDbExists(Chosen.dbName, true)) {
        Chosen.dbName.clear();
        // Closed while the modal loop is still to start, the window would leave that loop
        // waiting with nothing on the screen: the close waits for the loop.
        if (showing_)
            QTimer::singleShot(0, this, [this] { close(); });
        else
            close();
        return;
    }
    showPeriods();
    ReloadVoucherList();
}

// The old heads go first, so a year that is no number or a set that is not open leaves an empty
// list instead of the previous one. The current search text is then applied to the new heads.
void TfrmPzSr_CopyReverse::ReloadVoucherList() {
    vouchers_.clear();
    const auto year = WholeNumber(s(edtY->text()));
    if (year && Chosen.IsOpen()) ReadVoucherHeads(Chosen.dbName, int(*year), 0, vouchers_);
    btnFilterClick();
}

void TfrmPzSr_CopyReverse::edtYChange() {
    // A half-typed year reads nothing: at "202" the old list stays, at "2024" the new one is read.
    if (gbk::trim(s(edtY->text())).size() >= 4) ReloadVoucherList();
}

void TfrmPzSr_CopyReverse::UpDownYMouseUp() {}

void TfrmPzSr_CopyReverse::edtYKeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }

bool TfrmPzSr_CopyReverse::edtYExit() {
    return CheckTextLengthRange("年", s(edtY->text()), 4, 4, "-1", "-1");
}

void TfrmPzSr_CopyReverse::edtYKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) edtFilter->setFocus();
}

// Enter searches and keeps the keyboard here; the arrows walk between the year above and the list
// below.
void TfrmPzSr_CopyReverse::edtFilterKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) btnFilterClick();
    if (key == vcl::VK_DOWN) StringGrid1->setFocus();
    if (key == vcl::VK_UP) edtY->setFocus();
}

void TfrmPzSr_CopyReverse::btnFilterKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) btnFilterClick();
    if (key == vcl::VK_DOWN) StringGrid1->setFocus();
    if (key == vcl::VK_UP) edtFilter->setFocus();
}

void TfrmPzSr_CopyReverse::btnFilterClick() {
    const std::string search = s(edtFilter->text());
    // These pointers refer into vouchers_ and hold only until it is next changed, so they are used
    // up within this call.
    std::vector<const VoucherHeadRow*> shown;
    shown.reserve(vouchers_.size());
    for (const VoucherHeadRow& v : vouchers_)
        if (SummaryMatches(v.zy, search)) shown.push_back(&v);
    fillGrid(shown);
}

// Leaves the heading and one blank row numbered 1. With no voucher found that row remains, and its
// blank year, month and number make btnYESClick stop.
void TfrmPzSr_CopyReverse::clearGrid() {
    vcl::TStringGrid* g = StringGrid1;
    g->setRowCount(2);
    for (int c = 1; c < 6; ++c) g->setCell(c, 1, "");
    g->setCell(0, 1, "1");
}

void TfrmPzSr_CopyReverse::fillGrid(const std::vector<const VoucherHeadRow*>& rows) {
    vcl::TStringGrid* g = StringGrid1;
    // The rows are written unseen and the list shows whole once they stand. The grid itself
    // stays on show: the first fill comes while the window is still to be shown (the year
    // handed over), when a visibility kept and put back would hide the list for good, and a
    // grid hidden meanwhile would lose the keyboard.
    QWidget* view = g->viewport();
    view->setUpdatesEnabled(false);
    clearGrid();
    // One row for the heading plus one for each voucher, but at least two: three vouchers need 4
    // rows, and none still gives 2.
    g->setRowCount(std::max<int>(2, int(rows.size()) + 1));
    std::vector<std::string> cells(6);
    for (size_t i = 0; i < rows.size(); ++i) {
        const VoucherHeadRow& v = *rows[i];
        cells[0] = std::to_string(i + 1);
        cells[1] = std::to_string(v.year);
        cells[2] = std::to_string(v.month);
        cells[3] = std::to_string(v.pzh);
        cells[4] = v.zy;
        cells[5] = v.zdRen;
        g->setRowCells(int(i) + 1, cells);
    }
    // Each fill puts the cursor on the first voucher, so Enter in the list confirms the first
    // match unless the operator moves on.
    g->setCurrent(1, 1);
    view->setUpdatesEnabled(true);
    g->invalidateGrid();
}

void TfrmPzSr_CopyReverse::StringGrid1DrawCell(QPainter& canvas, int col, int row,
                                               const QRect& rect, vcl::GridDrawState state) {
    const QString text = q(StringGrid1->cell(col, row));
    if (row > 0 && (state & vcl::gdFocused)) {
        // The fill stays one pixel inside the cell on each side, which spares the grid lines.
        canvas.fillRect(rect.adjusted(1, 1, -1, -1), kFocused);
        canvas.setPen(Qt::black);
        vcl::TStringGrid::drawCellText(canvas, rect, text, Qt::AlignLeft | Qt::AlignTop);
        return;
    }
    // Cells without the focus keep the brush the canvas arrives with; only the focused one gets
    // its own colour, and the heading row is left out of that.
    canvas.fillRect(rect.adjusted(1, 1, -1, -1), canvas.brush());
    vcl::TStringGrid::drawCellText(
        canvas, rect, text,
        row > 0 && col == 4 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
}

void TfrmPzSr_CopyReverse::StringGrid1KeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) btnYESClick();
    // Column 0 is fixed, so column 1 is the leftmost the cursor reaches, and Left there leads back
    // to the search field.
    if (key == vcl::VK_LEFT && StringGrid1->col() == 1) edtFilter->setFocus();
}

void TfrmPzSr_CopyReverse::StringGrid1DblClick() { btnYESClick(); }

// Does nothing without an open set, a voucher window to write to, or a row that holds a complete
// voucher key.
void TfrmPzSr_CopyReverse::btnYESClick() {
    if (!Chosen.IsOpen() || !frmPzSr) return;
    const int row = StringGrid1->row();
    // The key comes from the cells and not from vouchers_ by row number: the filter leaves heads
    // out and rows can be dragged to another place, so the two orders may differ.
    const auto year = WholeNumber(StringGrid1->cell(1, row));
    const auto month = WholeNumber(StringGrid1->cell(2, row));
    const auto number = WholeNumber(StringGrid1->cell(3, row));
    if (row < 1 || !year || !month || !number) return;
    const bool reverse = rdoGrp1->itemIndex() == 1;
    // A result of 0 means nothing was brought in: the window stays open without the success
    // message, and another voucher can be picked. After a success the caller refreshes the totals
    // and line detail once exec returns.
    if (BringStoredVoucher(frmPzSr->Entry, Chosen.dbName, int(*year), int(*month), int(*number),
                           reverse ? BringMode::Reverse : BringMode::Copy) == 0)
        return;
    ShowMsg(reverse ? "冲销成功！" : "复制成功！");
    close();
}

void TfrmPzSr_CopyReverse::btnNOClick() { close(); }
