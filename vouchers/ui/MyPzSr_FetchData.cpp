/*
 * Shows the account figures of one month in a grid, where rows are ticked and can be given a
 * formula, and writes the result into the open voucher. A fetch opens the query Figures for the
 * year and month; fillGrid then lays out the rows of the chosen kind, so a change of kind needs no
 * new query. Ticks and formulas live in the grid's cells, so a saved scheme is applied after the
 * grid is refilled, not before. FetchDbName names the database of both figures and schemes and has
 * to be set before the window is shown.
 */
#include "vouchers/ui/MyPzSr_FetchData.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyCheckInput.h"
#include "core/MyStrGrdUtils.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/UpDown.h"
#include "shell/ui/MyHelp.h"
#include "vouchers/VoucherFetch.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherTemplates.h"
#include "vouchers/ui/ToolWindowKit.h"

// Shared by the whole program rather than held per window: the fetch and the listing, saving,
// reading, renaming and deleting of schemes all go to the database named here at that moment.
std::string FetchDbName;
TfrmPzSr_FetchData* frmPzSr_FetchData = nullptr;

using kit::q;
using kit::s;

namespace {
// Given both to the grid's layout and to ShowOnlyTicked, so that filtering works with the height
// the rows were laid out with.
const int kRowHeight = 35;
const char* const kNoEntry = "请在列表中选择一个";
}  // namespace

TfrmPzSr_FetchData::TfrmPzSr_FetchData(QWidget* owner) : QDialog(owner) {
    frmPzSr_FetchData = this;
    setObjectName(QStringLiteral("frmPzSr_FetchData"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("批量提取科目及其数据、并填入凭证"));
    kit::titleFont(lblTitle, 18);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    lblMemo = kit::label(
        this, "lblMemo",
        QStringLiteral(
            "说明：按照以下操作即可一次性选择科目、及其数据直接填入凭证，以提高录入效率"));
    root->addWidget(lblMemo);

    auto* top = new QGridLayout;
    top->addWidget(kit::label(this, "lblTime", QStringLiteral("选择时间：")), 0, 0);
    edtY = kit::edit(this, "edtY", 4);
    UpDownY = new TUpDown(this);
    UpDownY->setObjectName(QStringLiteral("UpDownY"));
    UpDownY->setAssociate(edtY);
    UpDownY->setRange(1972, 3000);
    edtM = kit::edit(this, "edtM", 2);
    UpDownM = new TUpDown(this);
    UpDownM->setObjectName(QStringLiteral("UpDownM"));
    UpDownM->setAssociate(edtM);
    UpDownM->setRange(1, 12);
    auto* period = new QHBoxLayout;
    period->addWidget(edtY);
    period->addWidget(UpDownY);
    period->addWidget(kit::label(this, "lblY", QStringLiteral("年")));
    period->addWidget(edtM);
    period->addWidget(UpDownM);
    period->addWidget(kit::label(this, "lblM", QStringLiteral("月")));
    top->addLayout(period, 0, 1);
    top->addWidget(kit::label(this, "lblDataLB", QStringLiteral("选择数据类别：")), 0, 2);
    cmbDataLB = new QComboBox(this);
    cmbDataLB->setObjectName(QStringLiteral("cmbDataLB"));
    // The position in this list is the kind itself: fillGrid passes the index on and a scheme
    // stores it. Reordering the names would make saved schemes open under another kind.
    for (int k = 0; k < 10; ++k) cmbDataLB->addItem(QString::fromUtf8(kFetchKindNames[k]));
    cmbDataLB->setCurrentIndex(kMonthEndBalanceKind);
    top->addWidget(cmbDataLB, 0, 3);
    rdoGrpFX = new TRadioGroup(QStringLiteral("填入凭证的方向："), this);
    rdoGrpFX->setObjectName(QStringLiteral("rdoGrpFX"));
    rdoGrpFX->setItems({QStringLiteral("借方"), QStringLiteral("贷方")}, 2);
    // Item 1 is 贷方; btnWrite2PZClick tests for this index, so the order of the two items matters.
    rdoGrpFX->setItemIndex(1);
    top->addWidget(rdoGrpFX, 0, 4, 2, 1);
    chkCalc = new QCheckBox(
        QStringLiteral("对数据进行四则运算（勾选本项、则以运算后数据填入凭证）"), this);
    chkCalc->setObjectName(QStringLiteral("chkCalc"));
    top->addWidget(chkCalc, 1, 0, 1, 2);
    lblGS = kit::label(this, "lblGS",
                       QStringLiteral("算式举例( A 代表原数据 )：A*0.35、(A-500)*0.35+10、等等"));
    lblGS->hide();
    top->addWidget(lblGS, 1, 2, 1, 2);
    root->addLayout(top);

    auto* buttons = new QHBoxLayout;
    Label4 = kit::label(this, "Label4",
                        QStringLiteral("↓ 双击科目名称即选中、再次双击即取消；点击列头排序"));
    buttons->addWidget(Label4);
    chkDspOnlySel = new QCheckBox(QStringLiteral("仅显示已选中的科目"), this);
    chkDspOnlySel->setObjectName(QStringLiteral("chkDspOnlySel"));
    buttons->addWidget(chkDspOnlySel);
    buttons->addStretch();
    btnHelp = kit::button(this, "btnHelp", QStringLiteral("操作说明"));
    btnSave = kit::button(this, "btnSave", QStringLiteral("保存该设置"));
    btnWrite2PZ = kit::button(this, "btnWrite2PZ", QStringLiteral("填入凭证&Y"));
    btnClose = kit::button(this, "btnClose", QStringLiteral("退出&Z"));
    for (QPushButton* b : {btnHelp, btnSave, btnWrite2PZ, btnClose}) buttons->addWidget(b);
    root->addLayout(buttons);

    auto* body = new QHBoxLayout;
    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // Titles and widths run in parallel, 17 of each, and the handlers address the columns through
    // fcol, so a column added or moved has to change in all three. A width of -1 keeps a column
    // out of view: showFormulaColumns opens the formula and its two results, while the tick mark
    // and the columns after it stay as working data of the row.
    toolkit::LayoutGrid(
        StringGrid1,
        {"行号", "会计代码", "会计科目", "辅助科目", "方向", "数量", "金额", "算式", "运算后数量",
         "运算后金额", "选中标记", "算式错误内容", "fzdm1", "fzkmsx", "kjsx", "kjlb", "kjfx"},
        {35, 75, 150, 120, 30, 100, 100, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, kRowHeight);
    StringGrid1->setOption(vcl::goEditing, true);
    StringGrid1->setOption(vcl::goRowMoving, true);
    body->addWidget(StringGrid1, 1);
    btnSlide = kit::button(this, "btnSlide", QStringLiteral("<<"));
    btnSlide->setMaximumWidth(30);
    body->addWidget(btnSlide);
    pnl_item = new QFrame(this);
    pnl_item->setObjectName(QStringLiteral("pnl_item"));
    auto* panel = new QVBoxLayout(pnl_item);
    panel->addWidget(kit::label(pnl_item, "lblItems", QStringLiteral("已保存的方案：")));
    memItem = new QPlainTextEdit(pnl_item);
    memItem->setObjectName(QStringLiteral("memItem"));
    memItem->setReadOnly(true);
    kit::setLines(memItem,
                  {"先在左侧选择好[年、月、数据类别]，再双击以下某个项目，即可调出到左侧"});
    memItem->setMaximumHeight(70);
    panel->addWidget(memItem);
    lstMC = new vcl::TListBox(pnl_item);
    lstMC->setObjectName(QStringLiteral("lstMC"));
    panel->addWidget(lstMC, 1);
    auto* panelButtons = new QHBoxLayout;
    btnRename = kit::button(pnl_item, "btnRename", QStringLiteral("重命名"));
    btnDel = kit::button(pnl_item, "btnDel", QStringLiteral("删除"));
    panelButtons->addWidget(btnRename);
    panelButtons->addWidget(btnDel);
    panel->addLayout(panelButtons);
    pnl_item->setFixedWidth(260);
    pnl_item->hide();
    body->addWidget(pnl_item);
    root->addLayout(body, 1);

    StringGrid1->setDefaultDrawing(false);
    // The button has no click slot of its own name, so it is tied by hand to the slot that opens
    // and closes the panel.
    connect(btnSlide, &QPushButton::clicked, this, [this] { pnl_itemClick(); });
    // Leaving the year or the month for another control of the window fetches; the window
    // going (Esc, its close box, 退出) does not, nor does it check them: a user on the way out
    // is not stopped by a year typed short. A period that fails refuses the field left, and the
    // keyboard goes into the field that failed; the click that left it does nothing else.
    vcl::setExitCheck(edtY, [this] { return edtYExit(); });
    vcl::setExitCheck(edtM, [this] { return edtMExit(); });
    vcl::setClosesWindow(btnClose);
    // Releasing the mouse on the arrows fetches without comparing periods, so the grid is refilled
    // even when the value ends where it began. The fetch records the new text, and leaving the
    // field afterwards does not fetch a second time.
    connect(UpDownY, &TUpDown::mouseUp, this, [this] { FetchFigures(); });
    connect(UpDownM, &TUpDown::mouseUp, this, [this] { FetchFigures(); });
    // The buttons stand above the grid whose chosen rows they save and fill in: Tab reaches the
    // grid first, and from it 填入凭证.
    vcl::tabSequence({chkDspOnlySel, StringGrid1, btnWrite2PZ});
    vcl::connectHandlers(this);
    resize(1000, 640);
    FitFormToScreen(this);
}

TfrmPzSr_FetchData::~TfrmPzSr_FetchData() {
    // Closed here as well as in closeEvent, because a window can be destroyed without having
    // received a close event.
    CloseDbQuery(Figures);
    if (frmPzSr_FetchData == this) frmPzSr_FetchData = nullptr;
}

// Has to run before the window is shown: FormShow lists the schemes and fetches from FetchDbName,
// and takes the voucher's own year or month only for a field left empty.
void TfrmPzSr_FetchData::SetShortcutRequest(const ShortcutToolRequest& request) {
    FetchDbName = request.dbName;
    edtY->setText(q(request.year));
    edtM->setText(q(request.month));
}

void TfrmPzSr_FetchData::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event again when a minimised window is restored. Without the flag that would
    // run FormShow a second time, refilling the grid and losing the user's ticks.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmPzSr_FetchData::closeEvent(QCloseEvent* event) {
    CloseDbQuery(Figures);
    FreeHelpWindow();
    QDialog::closeEvent(event);
}

void TfrmPzSr_FetchData::FormShow() {
    if (edtY->text().isEmpty())
        if (EntryContext* e = toolkit::VoucherEntry()) edtY->setText(q(e->Head(HeaderField::Year)));
    if (edtM->text().isEmpty())
        if (EntryContext* e = toolkit::VoucherEntry())
            edtM->setText(q(e->Head(HeaderField::Month)));
    // The arrows are brought in line with the text before use, otherwise the first click would
    // step from their old position. Text that is not a whole number leaves them where they are.
    if (const auto y = WholeNumber(s(edtY->text()))) UpDownY->setPosition(int(*y));
    if (const auto m = WholeNumber(s(edtM->text()))) UpDownM->setPosition(int(*m));
    fillList();
    const bool periodTaken = FetchFigures();
    StringGrid1->setCurrent(fcol::Quantity, 1);
    // The keyboard goes where the cursor is shown, unless the year or month wants correcting.
    if (periodTaken) StringGrid1->setFocus();
}

bool TfrmPzSr_FetchData::yearRight() {
    if (CheckTextLengthRange("年", s(edtY->text()), 4, 4, "-1", "-1")) return true;
    vcl::sendKeyboardTo(edtY);
    return false;
}

bool TfrmPzSr_FetchData::monthRight() {
    if (CheckFloatText("月", s(edtM->text()), 1, 12)) return true;
    vcl::sendKeyboardTo(edtM);
    return false;
}

// The month is checked only when the year passes, so one wrong period gives one message. The query
// is opened and the grid refilled in either case, and the texts are recorded even when wrong:
// after a fetch with "202", leaving the year unchanged goes straight to yearRight, which refuses
// it again without another fetch.
bool TfrmPzSr_FetchData::FetchFigures() {
    const bool taken = yearRight() && monthRight();
    fetchedYear_ = edtY->text();
    fetchedMonth_ = edtM->text();
    OpenFetchFigures(Figures, FetchDbName, s(fetchedYear_), s(fetchedMonth_));
    fillGrid();
    return taken;
}

void TfrmPzSr_FetchData::fillGrid() {
    // While this is set StringGrid1SetEditText works nothing out, so filling the cells does not
    // evaluate formulas row by row. It has to be reset on the way out, or typed formulas would
    // stay without a result.
    Filling = true;
    StringGrid1->setUpdatesEnabled(false);
    if (Figures && Figures->Active())
        FillFetchGrid(*StringGrid1, *Figures, cmbDataLB->currentIndex());
    else {
        // Without an open query the grid keeps its title row and one blank row, so that FormShow
        // can still place the cursor on row 1. The blank row has no account code, hence a
        // double-click does not tick it.
        StringGrid1->setRowCount(2);
        StringGrid1->setRowCells(1, {});
    }
    // The filter box goes back to off with each refill, as the rows now in the grid have not been
    // filtered.
    chkDspOnlySel->setChecked(false);
    StringGrid1->setUpdatesEnabled(true);
    StringGrid1->invalidateGrid();
    Filling = false;
}

// Leaving a field fetches again only when its text changed since the last fetch, so that the
// ticks are kept; a field left as it was is still checked, as a wrong one was fetched too.
bool TfrmPzSr_FetchData::edtYExit() {
    return edtY->text() != fetchedYear_ ? FetchFigures() : yearRight();
}
bool TfrmPzSr_FetchData::edtMExit() {
    return edtM->text() != fetchedMonth_ ? FetchFigures() : monthRight();
}
// Figures already holds the chosen month, so only the rows are laid out again; the database is not
// asked.
void TfrmPzSr_FetchData::cmbDataLBSelect() { fillGrid(); }

// Changes widths only: formulas and results stay in their cells while hidden and are there again
// when the box is ticked once more.
void TfrmPzSr_FetchData::showFormulaColumns() {
    const bool on = chkCalc->isChecked();
    for (int c : {int(fcol::Formula), int(fcol::QtyResult), int(fcol::AmountResult)})
        StringGrid1->setColWidth(c, on ? toolkit::FittedWidth(100) : -1);
    lblGS->setVisible(on);
}

void TfrmPzSr_FetchData::chkCalcClick() {
    showFormulaColumns();
    if (chkCalc->isChecked()) {
        // Working with formulas starts from the full list and the full width: the filter is lifted
        // and an open panel is closed. The handler is called directly so that the hidden rows
        // return whether or not setting the box triggers it.
        chkDspOnlySel->setChecked(false);
        chkDspOnlySelClick();
        if (panelOpen_) pnl_itemClick();
    }
}

void TfrmPzSr_FetchData::chkDspOnlySelClick() {
    toolkit::ShowOnlyTicked(StringGrid1, chkDspOnlySel->isChecked(), kRowHeight);
}

void TfrmPzSr_FetchData::btnHelpClick() { ShowHelpTopic(523, false); }

void TfrmPzSr_FetchData::StringGrid1DblClick() {
    const int row = StringGrid1->row();
    // Row 0 holds the titles, and a row without an account code has nothing to fetch, so neither
    // can be ticked.
    if (row < 1 || StringGrid1->cell(fcol::Code, row).empty()) return;
    StringGrid1->setCell(fcol::Tick, row, RowTicked(*StringGrid1, row) ? "" : "*");
    // The mark sits in a column out of view, so the whole row is repainted to show the change.
    StringGrid1->invalidateRow(row);
}

void TfrmPzSr_FetchData::StringGrid1DrawCell(QPainter& canvas, int col, int row,
                                             const QRect& rect) {
    toolkit::DrawFigureCell(*StringGrid1, canvas, col, row, rect,
                            {fcol::Amount, fcol::AmountResult}, {fcol::Quantity, fcol::QtyResult},
                            fcol::Formula);
}

void TfrmPzSr_FetchData::StringGrid1SelectCell(int col, int, bool& canSelect) {
    canSelect = col != fcol::Code;
}

void TfrmPzSr_FetchData::StringGrid1FixedCellClick(int col, int row) {
    // Only the title row sorts; clicks on fixed cells of other rows are ignored.
    if (row != 0 || col < 0) return;
    SortGridRows(*StringGrid1, col);
    StringGrid1->invalidateGrid();
}

void TfrmPzSr_FetchData::StringGrid1SetEditText(int col, int row) {
    if (col == fcol::Formula && !Filling) EvaluateFetchRow(*StringGrid1, row);
}

void TfrmPzSr_FetchData::StringGrid1KeyDown(int& key, vcl::ShiftState) {
    // Turned into Enter before the grid can act on it, so that Delete does not empty a figure that
    // StringGrid1KeyPress keeps from being typed over.
    if (key == vcl::VK_DELETE && StringGrid1->col() != fcol::Formula) key = vcl::VK_RETURN;
}

void TfrmPzSr_FetchData::StringGrid1KeyPress(char32_t& key) {
    // Backspace, Enter and Esc, which have to get through in the figure columns too.
    const bool control = key == 8 || key == 13 || key == 27;
    if (StringGrid1->col() != fcol::Formula) {
        if (!control) key = 0;
        return;
    }
    // The test for 128 has to come before the cast: char keeps only the low byte, so the character
    // 0x141 would turn into 0x41 and pass as "A".
    const bool allowed =
        control ||
        (key < 128 && std::string("()*+-./0123456789Aa").find(char(key)) != std::string::npos);
    if (!allowed) {
        key = 0;
        return;
    }
    // Asked last, so that a character refused anyway is dropped silently and the message appears
    // only for a key the formula would have taken.
    if (!RowTicked(*StringGrid1, StringGrid1->row())) {
        key = 0;
        ShowMsg("请先选中该行[双击该行]，才能能对其运算！");
    }
}

void TfrmPzSr_FetchData::StringGrid1KeyUp(int& key, vcl::ShiftState) {
    // Enter moves down the formula column and stops at the last row: with 10 rows, numbered 0 to
    // 9, row 8 moves to 9 and row 9 stays.
    if (key == vcl::VK_RETURN && StringGrid1->col() == fcol::Formula &&
        StringGrid1->row() < StringGrid1->rowCount() - 1)
        StringGrid1->setRow(StringGrid1->row() + 1);
}

void TfrmPzSr_FetchData::btnSaveClick() {
    if (!CheckFetchGrid(*StringGrid1, 1, chkCalc->isChecked())) return;
    EntryContext* e = toolkit::VoucherEntry();
    // The summary of the voucher's first line is offered as the name; with no voucher window open
    // the field starts empty.
    QString name = e ? q(e->grid.cell(vcol::Summary, 1)) : QString();
    if (!vcl::inputQuery(this, QString::fromUtf8(AppTitle), QStringLiteral("请录入新名称："),
                         name)) {
        ShowMsg("要保存设置，必须命名一个名称！");
        return;
    }
    if (SaveFetchScheme(FetchDbName, s(name), cmbDataLB->currentIndex(), rdoGrpFX->itemIndex(),
                        *StringGrid1) != SchemeSaveResult::Saved)
        return;
    // The list is read again rather than added to, so that the new entry carries the number it was
    // stored under. The panel is then opened to show it.
    fillList();
    if (!panelOpen_) pnl_itemClick();
}

void TfrmPzSr_FetchData::btnWrite2PZClick() {
    if (!CheckFetchGrid(*StringGrid1, 2, chkCalc->isChecked())) return;
    EntryContext* e = toolkit::VoucherEntry();
    // With no voucher window to write to, this window stays open and the ticks are kept; it closes
    // only after the lines were written.
    if (!e) return;
    WriteFetchToVoucher(*e, *StringGrid1, chkCalc->isChecked(), rdoGrpFX->itemIndex() == 1);
    close();
}

void TfrmPzSr_FetchData::btnCloseClick() { close(); }

// Emptied before reading, so a failed read leaves an empty list instead of entries of an earlier
// state. Each item carries its number bh as data, and opening, renaming and deleting go by that
// number, not by the text shown.
void TfrmPzSr_FetchData::fillList() {
    lstMC->clear();
    const auto schemes = ListSchemes(FetchDbName);
    if (!schemes) return;
    for (const ModelHeader& h : *schemes) {
        auto* item = new QListWidgetItem(q(ModelListEntry(h.mc, h.bh)), lstMC);
        item->setData(Qt::UserRole, h.bh);
    }
}

void TfrmPzSr_FetchData::lstMCDblClick() {
    QListWidgetItem* item = vcl::chosenItem(lstMC);
    if (!item) return;
    const auto scheme = ReadFetchScheme(FetchDbName, item->data(Qt::UserRole).toInt());
    if (!scheme) return;
    // The formula columns are opened first, since a scheme may bring formulas; chkCalcClick also
    // lifts the filter and closes the panel, giving the grid its room.
    chkCalc->setChecked(true);
    chkCalcClick();
    chkDspOnlySel->setChecked(false);
    rdoGrpFX->setItemIndex(scheme->side);
    // A scheme of another kind refills the grid for that kind first, as choosing it does.
    if (cmbDataLB->currentIndex() != scheme->kind) {
        cmbDataLB->setCurrentIndex(scheme->kind);
        fillGrid();
    }
    // Comes after the refill, which would wipe the ticks and formulas put in here. When the kind
    // was already right there is no refill, and the scheme is applied to the grid as it stands. A
    // result of 0 or less means no row to scroll to, as row 0 is the title.
    const int first = ApplyFetchScheme(*StringGrid1, *scheme);
    if (first > 0) StringGrid1->setTopRow(first);
    StringGrid1->invalidateGrid();
}

void TfrmPzSr_FetchData::btnRenameClick() {
    QListWidgetItem* item = vcl::chosenItem(lstMC);
    if (!item) {
        ShowMsg(kNoEntry);
        return;
    }
    // The entry's text combines name and number, so the bare name is taken out before it is
    // offered for editing and the text is built again afterwards. It changes only once the
    // database has accepted the new name.
    QString name = q(ModelNameOfEntry(s(item->text())));
    if (!vcl::inputQuery(this, QString::fromUtf8(AppTitle), QStringLiteral("请录入新名称："), name))
        return;
    const int bh = item->data(Qt::UserRole).toInt();
    if (!RenameModel(FetchDbName, bh, s(name))) return;
    item->setText(q(ModelListEntry(s(name), bh)));
}

void TfrmPzSr_FetchData::btnDelClick() {
    QListWidgetItem* item = vcl::chosenItem(lstMC);
    if (!item) {
        ShowMsg(kNoEntry);
        return;
    }
    if (!AskYesNo("确实要删除所选方案吗？")) return;
    if (!DeleteModel(FetchDbName, item->data(Qt::UserRole).toInt())) return;
    // Clearing the list destroys its items, so the pointer item must not be used after this call.
    fillList();
    ShowMsg("删除完毕");
}

// A plain toggle: callers that want the panel open or closed have to test panelOpen_ first, as
// btnSaveClick and chkCalcClick do, or they would get the opposite.
void TfrmPzSr_FetchData::pnl_itemClick() {
    panelOpen_ = !panelOpen_;
    pnl_item->setVisible(panelOpen_);
    btnSlide->setText(panelOpen_ ? QStringLiteral(">>") : QStringLiteral("<<"));
}
