/*
 * Builds and runs the window where one account's opening balances are entered per auxiliary
 * subject. Prepare puts the request into file-level variables, and FormShow copies them into
 * Account, opens the subject and row queries, derives the columns, then lays out and fills the
 * grid. Key handlers filter and mark what is typed, and the edit handler refreshes the totals and
 * the row's difference. The search box takes typing away from the grid, and a click or the
 * returning keyboard restores it. Saving and importing end in a reload from the database, while
 * closing asks first if marked rows remain.
 */
#include "opening/ui/MyJcYe3_fz.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "core/MyCheckInput.h"
#include "core/MyToXls.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "opening/ui/EntryKit.h"
#include "opening/ui/MyXlsToGrd2YE.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"
#include "shell/ui/MyCalc.h"

TfrmJcYe3_fz* frmJcYe3_fz = nullptr;
// Prepare writes these values and FormShow copies them into Account, so a change made here after
// showing does not reach the open window until FormShow runs again.
std::string AuxDbName;
std::string AuxAccountCode;
std::string AuxAccountName;
std::string AuxDirection;
std::string AuxAttrName;
std::string AuxAttrText;
int AuxAttr = 0;
int AuxBeginYear = 0;
int AuxBeginMonth = 0;
// Prepare resets it to 0 and only a completed save sets it to 1, so it tells whether this entry
// session stored anything.
int AuxSaved = 0;

using kit::q;
using kit::s;

namespace {

const QColor kOlive(128, 128, 0);
const QColor kLightBlue(173, 216, 230);
// Shared by two states: a cell that matches the search and the cell under the cursor are painted
// in the same colour.
const QColor kSearchHit(192, 220, 192);

}  // namespace

// ----- Creation
// -----------------------------------------------------------------------------------

TfrmJcYe3_fz::TfrmJcYe3_fz(QWidget* owner) : QDialog(owner) {
    frmJcYe3_fz = this;
    setObjectName(QStringLiteral("frmJcYe3_fz"));
    setWindowTitle(QStringLiteral("录入辅助科目的初始余额"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(5, 5, 5, 3);
    root->setSpacing(3);
    lblTitle = kit::label(this, "lblTitle", QString());
    kit::titleFont(lblTitle, 18);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    auto* info = new QHBoxLayout;
    lblZT = kit::label(this, "lblZT", QString());
    lblYM = kit::label(this, "lblYM", QString());
    info->addWidget(lblZT);
    info->addSpacing(16);
    info->addWidget(lblYM);
    info->addStretch(1);
    root->addLayout(info);
    auto* hints = new QHBoxLayout;
    lblCalc = kit::label(this, "lblCalc", QStringLiteral("△在单元格里按等号键可调出计算器"));
    lblMemo1 = kit::label(this, "lblMemo1", QStringLiteral("△以下只有白色区域才可以录入"));
    lblMemo1->hide();
    chkLockToMC = new QCheckBox(QStringLiteral("锁定名称列不滚动"), this);
    chkLockToMC->setObjectName(QStringLiteral("chkLockToMC"));
    chkLockToMC->setChecked(true);
    rdoGrpDspSLJE = new TRadioGroup(QStringLiteral("[显示]"), this);
    rdoGrpDspSLJE->setObjectName(QStringLiteral("rdoGrpDspSLJE"));
    rdoGrpDspSLJE->setItems(
        {QStringLiteral("数量外币列"), QStringLiteral("金额列"), QStringLiteral("都显示")}, 3);
    // Item 2 shows both kinds of column. It is also the value choice() falls back to when the
    // account offers no choice.
    rdoGrpDspSLJE->setItemIndex(2);
    rdoGrpDspSLJE->setMinimumWidth(300);
    lblSearch = kit::label(this, "lblSearch", QStringLiteral("查找内容："));
    edtSearch = kit::edit(this, "edtSearch", 0);
    edtSearch->setFixedWidth(140);
    vcl::setChineseAllowed(edtSearch);
    QPalette red = edtSearch->palette();
    red.setColor(QPalette::Text, Qt::red);
    red.setColor(QPalette::Base, ButtonFaceColour());
    edtSearch->setPalette(red);
    for (QLabel* l : {lblZT, lblYM, lblCalc, lblMemo1, lblSearch}) kit::setTextColour(l, kOlive);
    hints->addWidget(lblCalc);
    hints->addWidget(lblMemo1);
    hints->addSpacing(12);
    hints->addWidget(chkLockToMC);
    hints->addWidget(rdoGrpDspSLJE);
    hints->addStretch(1);
    hints->addWidget(lblSearch);
    hints->addWidget(edtSearch);
    root->addLayout(hints);

    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // With default drawing off, StringGrid1DrawCell has to paint each cell itself, headings
    // included.
    StringGrid1->setDefaultDrawing(false);
    // The grid's own Enter movement is off because StringGrid1KeyUp decides where the cursor goes;
    // with both active one press could move it twice.
    StringGrid1->setEnterAction(vcl::EnterAction::None);
    // Figures need no input method, unlike the search box above, which must accept Chinese subject
    // names.
    StringGrid1->setEditorInputMethod(false);
    root->addWidget(StringGrid1, 1);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* buttons = new QHBoxLayout(Panel3);
    buttons->setContentsMargins(4, 2, 4, 2);
    btnFetchFrmXLS = kit::button(Panel3, "btnFetchFrmXLS", QStringLiteral("取 Excel 局部数"));
    btnToXLS = kit::button(Panel3, "btnToXLS", QStringLiteral("导出到Excel"));
    btnCheck = kit::button(Panel3, "btnCheck", QStringLiteral("全面检测"));
    btnSave = kit::button(Panel3, "btnSave", QStringLiteral("保存&S"));
    btnClose = kit::button(Panel3, "btnClose", QStringLiteral("退出&Z"));
    buttons->addWidget(btnFetchFrmXLS);
    buttons->addWidget(btnToXLS);
    buttons->addStretch(1);
    for (QPushButton* b : {btnCheck, btnSave, btnClose}) buttons->addWidget(b);
    root->addWidget(Panel3);

    // FormCreate.
    kit::paint(this, ButtonFaceColour());
    StringGrid1->setOptions(EntryGridOptions());
    // 查找 takes the grid's typing away; the keyboard coming back brings it back as a click does.
    kit::onFocusIn(edtSearch, [this] { edtSearchEnter(); });
    StringGrid1->setEnterRunsClick(true);
    // Remembers that the keyboard came in while the search hid the cursor's row. StringGrid1Enter
    // asks it through take() before moving the cursor.
    keysIn_ = new KeyboardInOnHiddenRow(StringGrid1);
    vcl::tabJob(btnSave);
    vcl::connectHandlers(this);
    resize(980, 600);
    FitFormToScreen(this);
    // Taken after fitting to the screen, so the smallest size is the fitted one and not the 980 by
    // 600 asked for, should the two differ.
    setMinimumSize(size());
    CenterFormOnScreen(this);
}

// FormClose runs here while the query members still exist. The global pointer is cleared only if
// it still points to this window, so a newer instance keeps its own.
TfrmJcYe3_fz::~TfrmJcYe3_fz() {
    FormClose();
    if (frmJcYe3_fz == this) frmJcYe3_fz = nullptr;
}

// Must run before the window is shown, because FormShow builds everything from the variables
// filled here. The set name is the exception: it goes straight into lblZT, whose whole text,
// caption included, later begins the export's file name.
void TfrmJcYe3_fz::Prepare(const AuxEntryRequest& request) {
    const AuxAccount& a = request.account;
    AuxDbName = a.dbName;
    AuxAccountCode = a.code;
    AuxAccountName = a.name;
    AuxDirection = a.direction;
    AuxAttrName = a.attrName;
    AuxAttrText = a.attrText;
    AuxAttr = a.attr;
    AuxBeginYear = a.beginYear;
    AuxBeginMonth = a.beginMonth;
    AuxSaved = 0;
    lblZT->setText(q("账套名称：" + request.setName));
    lblYM->setText(StartPeriodCaption(a.beginYear, a.beginMonth));
}

// ----- Showing, loading
// -------------------------------------------------------------------------------

void TfrmJcYe3_fz::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Running FormShow then would reload the grid and drop figures typed but not saved.
    if (!event->spontaneous()) FormShow();
}

void TfrmJcYe3_fz::FormShow() {
    Account = {AuxDbName,   AuxAccountCode, AuxAccountName, AuxDirection, AuxAttrName,
               AuxAttrText, AuxAttr,        AuxBeginYear,   AuxBeginMonth};
    lblTitle->setText(q(Account.code + " " + Account.name + "（属性＝" + Account.attrName +
                        "；余额方向＝" + Account.direction + ")"));
    // The order matters: the columns are derived from the account's attribute and the opened
    // subject query, and the layout in turn depends on those columns.
    OpenAuxBalances();
    Columns = DeriveAuxColumns(Account.attr, SubjectQuery ? SubjectQuery.get() : nullptr);
    ClearAuxGrid();
    LayoutAuxGrid();
    ClearAuxGrid();
    LoadAuxBalanceGrid();
    // The cursor stands on the first subject's first value: the keyboard goes there with it.
    StringGrid1->setFocus();
    StringGrid1->invalidateGrid();
}

void TfrmJcYe3_fz::OpenAuxBalances() {
    // Both queries are closed first, so with an empty database name the window is left with no
    // open data and the loader returns without filling anything.
    CloseDbQuery(SubjectQuery, true);
    CloseDbQuery(RowQuery, true);
    if (Account.dbName.empty()) return;
    ::OpenAuxBalances(Account, SubjectQuery, RowQuery);
}

void TfrmJcYe3_fz::LayoutAuxGrid() {
    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(acol::Count);
    // At least one row must exist below the fixed ones, as a grid needs more rows than fixed rows.
    // An account without subjects therefore still shows an empty line.
    if (g->rowCount() < kFirstSubjectRow + 1) g->setRowCount(kFirstSubjectRow + 1);
    g->setFixedRows(kFirstSubjectRow);
    // Locked, the three leading columns up to the name area stay put while scrolling; unlocked,
    // only the first does. chkLockToMCClick applies the same two numbers.
    g->setFixedCols(chkLockToMC->isChecked() ? 3 : 1);
    g->setDefaultRowHeight(30);
    // Every column starts hidden with width -1, and the lines below open those the account needs.
    // A column added later stays invisible until it is given a width.
    for (int c = 0; c < acol::Count; ++c) g->setColWidth(c, -1);
    g->setColWidth(acol::RowNo, 35);
    g->setColWidth(acol::Name, 155);
    g->setColWidth(acol::Unit, Columns.amountsOnly() ? -1 : 35);
    // A January start has no figures accumulated before the start month, so the difference column
    // is left hidden.
    g->setColWidth(acol::Difference, Account.january() ? -1 : 85);
    WriteAuxHeadings(*g, Account, Columns);
    ApplyAuxColumnChoice();
}

// Gives the column choice in force: 0 quantity or currency, 1 amounts, 2 both. The offer is tested
// besides visibility because a child reports itself invisible until its window is shown. With no
// item selected the index is -1 and max turns it into 0.
int TfrmJcYe3_fz::choice() const {
    return rdoGrpDspSLJE->isVisible() || AuxChoiceOffered(Account, Columns)
               ? std::max(0, rdoGrpDspSLJE->itemIndex())
               : 2;
}

// Headings and widths are both derived from the same chosen value, so they must be rewritten
// together. Only widths and headings change; the figures in hidden columns stay in their cells.
void TfrmJcYe3_fz::ApplyAuxColumnChoice() {
    const bool offered = AuxChoiceOffered(Account, Columns);
    rdoGrpDspSLJE->setVisible(offered);
    const int chosen = offered ? std::max(0, rdoGrpDspSLJE->itemIndex()) : 2;
    WriteAuxChoiceHeadings(*StringGrid1, Account, Columns, chosen);
    for (int c = acol::YearStartQty; c <= acol::MonthStart; ++c)
        StringGrid1->setColWidth(c, AuxValueColumnWidth(c, Account, Columns, chosen));
    FitGridToScreen(StringGrid1);
    StringGrid1->invalidateGrid();
}

void TfrmJcYe3_fz::ClearAuxGrid() {
    // The total row is emptied separately, from the first value column on, so its leading cells
    // keep their text.
    ClearAuxRows(*StringGrid1);
    for (int c = acol::YearStartQty; c < acol::Count; ++c)
        StringGrid1->setCell(c, kAuxTotalRow, "");
    // Signals are blocked so that emptying the box does not run edtSearchChange. Row heights are
    // therefore not restored here; LoadAuxBalanceGrid does that after filling the rows.
    const bool blocked = edtSearch->blockSignals(true);
    edtSearch->clear();
    edtSearch->blockSignals(blocked);
}

void TfrmJcYe3_fz::LoadAuxBalanceGrid() {
    if (!SubjectQuery || !SubjectQuery->Active()) return;
    const bool updates = StringGrid1->updatesEnabled();
    StringGrid1->setUpdatesEnabled(false);
    // While set, StringGrid1SetEditText returns at once, so filling cells does not trigger tidying
    // and totals for each of them.
    loading_ = true;
    ::LoadAuxBalanceGrid(*StringGrid1, *SubjectQuery, RowQuery ? RowQuery.get() : nullptr, Account,
                         Columns);
    // Brings back rows that an earlier search had reduced to height 0.
    for (int r = kFirstSubjectRow; r < StringGrid1->rowCount(); ++r)
        StringGrid1->setRowHeight(r, 30);
    loading_ = false;
    StringGrid1->setUpdatesEnabled(updates);
    const int first = firstEntryCol();
    // The grid tells of another cell itself. The cursor may already stand there, where emptying
    // the rows left it: the window looks at the cell again, so that it takes typing (or not) as
    // its subject's columns say, whatever 查找 did before.
    const bool sameCell = StringGrid1->col() == first && StringGrid1->row() == kFirstSubjectRow;
    StringGrid1->setCurrent(first, kFirstSubjectRow);
    if (sameCell) StringGrid1Click();
    StringGrid1->invalidateGrid();
}

// When only amounts are shown the quantity column is hidden, and the entry starts at the
// year-start amount instead.
int TfrmJcYe3_fz::firstEntryCol() const {
    return StringGrid1->isColVisible(acol::YearStartQty) ? acol::YearStartQty : acol::YearStart;
}

// Replaces what the grid holds by what is stored, without deriving the columns or the layout again
// as FormShow does.
void TfrmJcYe3_fz::reload() {
    OpenAuxBalances();
    ClearAuxGrid();
    LoadAuxBalanceGrid();
}

// A query that is absent, closed or empty counts the same. The check and the save both receive
// this answer.
bool TfrmJcYe3_fz::noSubjects() const {
    return !SubjectQuery || !SubjectQuery->Active() || SubjectQuery->IsEmpty();
}

// ----- Editing
// -----------------------------------------------------------------------------------------

void TfrmJcYe3_fz::tidyEditedRow(int row) {
    // setEditText can come back into StringGrid1SetEditText; the flag stops that inner call from
    // tidying the row again.
    tidying_ = true;
    for (int c = acol::YearStartQty; c <= acol::MonthStart; ++c) {
        const std::string text = StringGrid1->cell(c, row);
        const std::string tidy = TidyNumberText(text);
        // Written only when the tidied text differs, which leaves the other cells of the row
        // undisturbed.
        if (tidy != text) StringGrid1->setEditText(c, row, q(tidy));
    }
    tidying_ = false;
}

void TfrmJcYe3_fz::StringGrid1SetEditText(int col, int row, const QString&) {
    // Skips changes made by loading or tidying, and cells that hold no figure of a subject.
    if (loading_ || tidying_ || !IsAuxValueColumn(col) || row < kFirstSubjectRow) return;
    // The row is tidied first so that the column total and the row's difference are worked out
    // from the cleaned text. Only the edited column's total is refreshed, as the other columns did
    // not change.
    tidyEditedRow(row);
    RefreshAuxTotals(*StringGrid1, col, Account, Columns);
    RefreshAuxRowDifference(*StringGrid1, row, Account, Columns);
    StringGrid1->invalidateGrid();
}

// True for an account kept in foreign currency but not in quantity, where the quantity columns
// carry the currency figure and this row has no currency. Painting, cell selection and clicks all
// rely on this one test.
bool TfrmJcYe3_fz::takesNoEntry(int col, int row) const {
    return row >= kFirstSubjectRow && !Columns.withQty && Columns.withCurrency &&
           IsAuxQuantityColumn(col) && AuxRowWithoutCurrency(*StringGrid1, row);
}

void TfrmJcYe3_fz::StringGrid1SelectCell(int col, int row, bool& canSelect) {
    // Only value cells of subject rows may hold the cursor. For a January start the columns after
    // the year-start amount are refused, and so are the quantity columns of an account with
    // amounts only.
    canSelect = row >= kFirstSubjectRow && IsAuxValueColumn(col);
    if (Account.january() && col > acol::YearStart) canSelect = false;
    if (Columns.amountsOnly() && IsAuxQuantityColumn(col)) canSelect = false;
    if (!canSelect) return;
    // The cursor may rest on a cell that takes no entry (the keys there are refused with
    // their message), but the editor, which the grid always shows, does not open on it.
    if (takesNoEntry(col, row) && StringGrid1->hasOption(vcl::goEditing)) {
        editingHeld_ = true;
        StringGrid1->setOptions(SearchingGridOptions());
    } else if (!takesNoEntry(col, row) && editingHeld_) {
        // Editing is switched back on here only if editingHeld_ says a no-entry cell had switched
        // it off. A search turns editing off without setting the flag, and that state is left for
        // StringGrid1Click to end.
        editingHeld_ = false;
        StringGrid1->setOptions(EntryGridOptions());
    }
}

void TfrmJcYe3_fz::StringGrid1KeyDown(int& key, vcl::ShiftState) {
    const int row = StringGrid1->row(), col = StringGrid1->col();
    if (key != vcl::VK_DELETE || row < kFirstSubjectRow || !IsAuxValueColumn(col)) return;
    if (Columns.withCurrency && IsAuxQuantityColumn(col) &&
        AuxRowWithoutCurrency(*StringGrid1, row)) {
        ShowMsg(kNoCurrencyInRow);
        // The key is changed to Return so that the grid receives no Delete to erase text with.
        key = vcl::VK_RETURN;
        return;
    }
    MarkRowWhereTheKeyLands(*StringGrid1, acol::Mark, row, kDeleteChar);
}

// Works as a chain: keys that cannot belong to a figure are dropped, a row without currency is
// refused with a message, '=' runs the calculator, and the rest goes through the numeric filter
// before the row is marked.
void TfrmJcYe3_fz::StringGrid1KeyPress(char32_t& key) {
    const int row = StringGrid1->row(), col = StringGrid1->col();
    const bool digit = key >= '0' && key <= '9';
    const bool passes =
        key == 8 || key == 13 || key == '-' || key == '.' || digit || key == '=' || key == 127;
    if (!passes || !IsAuxValueColumn(col) || row < kFirstSubjectRow) {
        key = 0;
        return;
    }
    // Enter (13) is not in this list, so it still passes on a cell that takes no entry and raises
    // no message.
    if ((key == 8 || key == '-' || key == '.' || digit || key == '=') && Columns.withCurrency &&
        IsAuxQuantityColumn(col) && AuxRowWithoutCurrency(*StringGrid1, row)) {
        ShowMsg(kNoCurrencyInRow);
        key = 0;
        return;
    }
    if (key == '=') {
        // An empty result leaves the cell as it was. A returned total is written by code and not
        // typed, so the row is marked directly.
        if (const std::optional<std::string> total = RunEntryCalculator(this, row)) {
            StringGrid1->setEditText(col, row, q(*total));
            StringGrid1->setCell(acol::Mark, row, "*");
        }
    }
    // Read after the calculator, so it sees a total just inserted. While the editor is open its
    // live text is used, since the selection positions passed on below refer to that text.
    const std::string text =
        StringGrid1->editorMode() ? s(StringGrid1->editor()->text()) : StringGrid1->cell(col, row);
    // Quantity columns allow 4 decimals and amounts 2, the same as CellText displays. The filter
    // comes before the marking, which then works with the key as the filter left it.
    FilterNumericKey(text, StringGrid1->editorSelStart(), StringGrid1->editorSelLength(), key,
                     NumericMode::Decimal, IsAuxQuantityColumn(col) ? 4 : 2);
    MarkRowWhereTheKeyLands(*StringGrid1, acol::Mark, row, key);
}

void TfrmJcYe3_fz::StringGrid1KeyUp(int& key, vcl::ShiftState) {
    // Without goEditing, as during a search or on a cell that takes no entry, Enter moves nothing.
    if (key != vcl::VK_RETURN || !StringGrid1->hasOption(vcl::goEditing)) return;
    const int row = StringGrid1->row(), col = StringGrid1->col();
    if (row < kFirstSubjectRow) return;
    const int firstEntry = Columns.amountsOnly() ? acol::YearStart : acol::YearStartQty;
    // On over the rows shown: a search hides the others.
    const int next = FirstRowShown(*StringGrid1, row + 1);
    bool moved = false;
    // With one kind of column shown, Enter steps by 2 to pass over the hidden partner: from the
    // year-start quantity to the debits quantity, for instance. StringGrid1SelectCell can still
    // refuse the target, for example for a January start, and then moved stays false.
    switch (choice()) {
        case 0:
            if (col == acol::YearStartQty || col == acol::DebitsQty || col == acol::CreditsQty)
                moved = StringGrid1->setCurrent(col + 2, row);
            break;
        case 1:
            if (col == acol::YearStart || col == acol::Debits || col == acol::Credits)
                moved = StringGrid1->setCurrent(col + 2, row);
            break;
        default:
            // With both kinds shown, Enter goes down to the next visible row from the month-start
            // amount, and for a January start from whichever column it is pressed in. A negative
            // next means that no visible row follows, so the cursor stays.
            if (Account.january() || col >= acol::MonthStart) {
                if (next >= 0) moved = StringGrid1->setCurrent(firstEntry, next);
            } else {
                // Amounts-only accounts step by 2 because a hidden quantity column lies between
                // two amounts; other accounts step to the neighbouring column.
                moved = StringGrid1->setCurrent(col + (Columns.amountsOnly() ? 2 : 1), row);
            }
            break;
    }
    // Leaving a cell normally finishes its edit. When the cursor stayed, the edit has to be ended
    // explicitly.
    if (!moved) EnterEndsTheEdit(*StringGrid1);
}

// Sets the editing state afresh from the cell under the cursor, whatever state the search or an
// earlier cell left. The options are assigned only when they differ, which spares the grid a
// needless reset.
void TfrmJcYe3_fz::StringGrid1Click() {
    const int row = StringGrid1->row(), col = StringGrid1->col();
    if (row < kFirstSubjectRow || col < acol::YearStartQty) return;
    editingHeld_ = takesNoEntry(col, row);
    const vcl::GridOptions wanted = editingHeld_ ? SearchingGridOptions() : EntryGridOptions();
    if (StringGrid1->options() != wanted) StringGrid1->setOptions(wanted);
}

void TfrmJcYe3_fz::StringGrid1Enter() {
    ActivateFirstLayout();
    // The search hid the cursor's subject: the keyboard coming in by Tab goes to the subject
    // sought (the name typed, else the first the search shows), where the user looks, and to its
    // year-start figure, where a subject's figures begin, not to the column the last one ended on.
    if (!keysIn_->take() || !StringGrid1->hasCurrentCell()) return;
    const int target =
        RowSoughtBySearch(*StringGrid1, kFirstSubjectRow, acol::Name, s(edtSearch->text()));
    // A negative target means that the search gives no row to go to, and the cursor stays where it
    // was.
    if (target >= 0) StringGrid1->setCurrent(firstEntryCol(), target);
}

// ----- Options and search
// ---------------------------------------------------------------------------------

void TfrmJcYe3_fz::chkLockToMCClick() {
    StringGrid1->setFixedCols(chkLockToMC->isChecked() ? 3 : 1);
}

void TfrmJcYe3_fz::rdoGrpDspSLJEClick() { ApplyAuxColumnChoice(); }

void TfrmJcYe3_fz::edtSearchChange() {
    if (Account.dbName.empty()) return;
    // Blanks around the text are ignored and ASCII letters match in either case. The text may
    // stand anywhere in the subject's name, and an empty box shows all rows again.
    const std::string wanted = gbk::asciiLower(gbk::trim(s(edtSearch->text())));
    for (int r = kFirstSubjectRow; r < StringGrid1->rowCount(); ++r) {
        const bool show =
            wanted.empty() ||
            gbk::asciiLower(StringGrid1->cell(acol::Name, r)).find(wanted) != std::string::npos;
        // Rows are hidden by height 0 and not removed, so row numbers and cell contents stay valid
        // during a search.
        StringGrid1->setRowHeight(r, show ? 30 : 0);
    }
    StringGrid1->invalidateGrid();
}

// Takes typing away from the grid while the search has the keyboard. editingHeld_ is deliberately
// untouched here, so it speaks only of cells that take no entry.
void TfrmJcYe3_fz::edtSearchEnter() { StringGrid1->setOptions(SearchingGridOptions()); }

// ----- Buttons
// ---------------------------------------------------------------------------------------------

void TfrmJcYe3_fz::btnFetchFrmXLSClick() {
    // The import window is opened by class name, so the account's data travels in these shared
    // variables and must be set before the call.
    XlsYeDbName = Account.dbName;
    XlsYeYear = Account.beginYear;
    XlsYeMonth = Account.beginMonth;
    XlsYeAccountCode = Account.code;
    XlsYeAccountAttr = Account.attr;
    XlsYeCaller = 2;
    XlsYeJanuary = Account.january();
    XlsYeWithQty = Account.attr == 4 || Account.attr == 14;
    ShowImportWindow(QStringLiteral("TfrmXlsToGrd2YE"),
                     QStringLiteral("选取电子表的局部数据填入余额表"), nullptr, {});
    // Read after the import window's call has returned; only a filled result makes the grid read
    // the database again.
    if (XlsYeFilled) reload();
}

void TfrmJcYe3_fz::btnToXLSClick() {
    ExportGridToXls(*StringGrid1, s(lblZT->text()) + "_初始余额表.xls", "");
}

void TfrmJcYe3_fz::btnCheckClick() {
    // Tells the check that nothing is stored yet for this account, which is a different case from
    // having no subjects to enter.
    const bool noStoredRow = !RowQuery || !RowQuery->Active() || RowQuery->IsEmpty();
    if (CheckAuxBalances(*StringGrid1, Account, noSubjects(), noStoredRow)) ShowMsg(kDataCorrect);
}

void TfrmJcYe3_fz::btnSaveClick() {
    // On an outcome other than Saved the grid is left as typed, so the operator can correct it and
    // try again. After a save the grid is reloaded to show what was stored.
    if (SaveAuxBalances(*StringGrid1, Account, Columns, noSubjects()) != SaveOutcome::Saved) return;
    reload();
    AuxSaved = 1;
    ShowMsg(kSavedMessage);
}

void TfrmJcYe3_fz::btnCloseClick() { close(); }

// ----- Closing
// ---------------------------------------------------------------------------------------------

void TfrmJcYe3_fz::reject() { close(); }

// The button and reject(), which Escape calls, both go through close() and so meet this question.
// It is put only if a marked row exists. Yes keeps the window open so that the operator can save;
// No closes it without saving.
void TfrmJcYe3_fz::closeEvent(QCloseEvent* event) {
    if (AnyAuxRowMarked(*StringGrid1) && AskYesNo(kAskSaveOnClose)) {
        event->ignore();
        return;
    }
    event->accept();
}

void TfrmJcYe3_fz::FormClose() {
    CloseDbQuery(SubjectQuery, true);
    CloseDbQuery(RowQuery, true);
    // The calculator is deleted only when this window is its parent; one belonging to another
    // window is left alone.
    if (frmCalc && frmCalc->parent() == this) delete frmCalc;
}

// ----- Drawing
// ---------------------------------------------------------------------------------------------

QString TfrmJcYe3_fz::CellText(int col, int row) const {
    const std::string text = gbk::trim(StringGrid1->cell(col, row));
    // A heading over one column of a pair is padded with blanks towards the other (hidden)
    // column; drawn centred in its own column it shows whole without them.
    if (row < kAuxTotalRow) return q(text);
    if (takesNoEntry(col, row)) return QString();
    // The text is formatted for display only and the cell keeps what was typed. An amount of
    // 1234.5 shows as 1,234.50, and in a quantity column as 1,234.5000. Text that does not read as
    // a number falls through and is shown as it stands.
    if (IsAuxValueColumn(col) && !text.empty() && ReadsAsNumber(text))
        return q(gbk::trim(
            num::formatN(num::parse(text).value_or(0), IsAuxQuantityColumn(col) ? 4 : 2, 12)));
    return q(StringGrid1->cell(col, row));
}

QColor TfrmJcYe3_fz::CellBackground(int col, int row) const {
    if (row < kAuxTotalRow) return ButtonFaceColour();
    const std::string search = gbk::asciiLower(gbk::trim(s(edtSearch->text())));
    // A search hit is tested first and so covers the other colours, even the red of a difference.
    // Value cells are compared without thousands commas, so 1234 finds a cell showing 1,234.50.
    // Hits are coloured in several columns, although rows are hidden by name alone.
    if (!search.empty() && col >= 1 && col <= acol::MonthStart) {
        std::string shown = s(CellText(col, row));
        if (IsAuxValueColumn(col))
            shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
        if (gbk::asciiLower(shown).find(search) != std::string::npos) return kSearchHit;
    }
    if (col == acol::Difference && !gbk::trim(StringGrid1->cell(col, row)).empty()) return Qt::red;
    if (row < kFirstSubjectRow || !IsAuxValueColumn(col)) return WindowColour();
    // Without quantities these columns hold foreign currency: white where the row has a currency,
    // button grey where it has none and takes no entry.
    if (!Columns.withQty && IsAuxQuantityColumn(col))
        return AuxRowWithoutCurrency(*StringGrid1, row) ? ButtonFaceColour() : QColor(Qt::white);
    return kLightBlue;
}

QColor TfrmJcYe3_fz::CellTextColour(int col, int row) const {
    // White is readable because CellBackground paints a filled difference cell red; an empty one
    // shows no text anyway.
    if (row >= kAuxTotalRow && col == acol::Difference) return Qt::white;
    if (row == kAuxTotalRow && IsAuxValueColumn(col)) return Qt::blue;
    if (row >= kFirstSubjectRow && !Columns.withQty && IsAuxQuantityColumn(col) &&
        AuxRowWithoutCurrency(*StringGrid1, row))
        return ButtonFaceColour();  // nothing shows: the row has no foreign currency
    return Qt::black;
}

void TfrmJcYe3_fz::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    QColor background = CellBackground(col, row);
    QColor text = CellTextColour(col, row);
    // The cursor's colours replace those worked out above, but only on subject rows, so headings
    // and totals are not painted as the current cell.
    if (StringGrid1->hasCurrentCell() && col == StringGrid1->col() && row == StringGrid1->row() &&
        row >= kFirstSubjectRow) {
        background = kSearchHit;
        text = Qt::black;
    }
    // Names are set left from the total row down; headings and figures are centred.
    const bool left = row >= kAuxTotalRow && col == acol::Name;
    PaintEntryCell(painter, rect, background, text, CellText(col, row),
                   left ? Qt::AlignLeft : Qt::AlignHCenter);
}
