/*
 * Runs the window in which an account set's opening balances are entered, checked and saved.
 * Choosing a set leads through setChosen, which lays out the grid, opens the account and sum
 * queries and fills the rows. Typed keys are filtered in StringGrid1KeyPress, and changed text
 * comes to StringGrid1SetEditText, which tidies it and updates the totals; changed rows carry a
 * mark until saving reloads the grid. The flags loading_, tidying_ and placing_ keep the window's
 * own changes from being handled as the user's. Searching hides rows by height and switches
 * editing off until the grid is entered again.
 */
#include "opening/ui/MyJcYe3.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "accountsets/ChartImports.h"
#include "core/MyCheckInput.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "core/ui/MyZtSelect.h"
#include "opening/ui/EntryKit.h"
#include "opening/ui/MyJcYE_FrmXLS.h"
#include "opening/ui/MyJcYe3_fz.h"
#include "opening/ui/MyScNcYe2.h"
#include "opening/ui/MyXlsToGrd2YE.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MyCalc.h"
#include "shell/ui/MyHelp.h"

TfrmJcYe3* frmJcYe3 = nullptr;
// Shared beyond the window object, so it is closed explicitly in OpenOpeningBalances and FormClose
// rather than left to a destructor.
DbQuery JcYe3AccountQuery;

using kit::q;
using kit::s;

namespace {

const QColor kOlive(128, 128, 0);
const QColor kSearchHit(192, 220, 192);
// The grid keeps 2 pixels clear on each side of a cell's text; one more for the ink of the last
// glyph, which may reach past its advance.
constexpr int kCellTextMargins = 5;
const char* const kGridHint = "目前不平，请点击下方 [全面检测] 查看原因！";
const char* const kChooseUsableSet = "请先选择一个有效账套！";

std::string trimmedCell(const vcl::TStringGrid* g, int col, int row) {
    return gbk::trim(g->cell(col, row));
}

// Watches the grid's viewport for mouse moves: the hint follows the set's balance.
class MouseMoveWatch : public QObject {
public:
    // The parent owns the watch, which is why the constructor of the window keeps no pointer to
    // it.
    MouseMoveWatch(QObject* parent, std::function<void()> moved)
        : QObject(parent), moved_(std::move(moved)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) moved_();
        // False passes the event on, so the grid still handles its own mouse moves.
        return false;
    }

private:
    std::function<void()> moved_;
};

}  // namespace

// ----- Creation ---------------------------------------------------------------------------------

TfrmJcYe3::TfrmJcYe3(QWidget* owner) : QDialog(owner) {
    frmJcYe3 = this;
    setObjectName(QStringLiteral("frmJcYe3"));
    setWindowTitle(QStringLiteral("录入初始余额"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(5, 5, 5, 8);
    root->setSpacing(3);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(4, 3, 4, 3);
    lblZT = kit::label(Panel1, "lblZT", QStringLiteral("选择账套："));
    cmbZT = new QComboBox(Panel1);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setMinimumWidth(220);
    pnlZT_filter = kit::button(Panel1, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(22, 22);
    // Without focus the button stays out of the Tab order and does not take the keyboard when
    // clicked; its click handler puts the keyboard on the selector.
    pnlZT_filter->setFocusPolicy(Qt::NoFocus);
    lblYM = kit::label(Panel1, "lblYM", QString());
    top->addWidget(lblZT);
    top->addWidget(cmbZT);
    top->addWidget(pnlZT_filter);
    top->addSpacing(12);
    top->addWidget(lblYM);
    top->addStretch(1);
    root->addWidget(Panel1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* hints = new QVBoxLayout(Panel2);
    hints->setContentsMargins(4, 0, 4, 0);
    hints->setSpacing(1);
    lblCalc = kit::label(Panel2, "lblCalc", QStringLiteral("△在单元格里按等号键可调出计算器"));
    lblMemo1 =
        kit::label(Panel2, "lblMemo1",
                   QStringLiteral("△以下只有白色区域才可录入；灰色表示非末级或有属性；非末级科"
                                  "目不显示数据；粘贴无效"));
    lblF5 = kit::label(
        Panel2, "lblF5",
        QStringLiteral("△在有属性的行，双击、或按F5，可以弹出子窗口以录入辅助科目初始余额"));
    auto* search = new QHBoxLayout;
    lblSearch = kit::label(Panel2, "lblSearch", QStringLiteral("查找内容："));
    edtSearch = kit::edit(Panel2, "edtSearch", 0);
    edtSearch->setFixedWidth(160);
    vcl::setChineseAllowed(edtSearch);
    for (QLabel* l : {lblCalc, lblMemo1, lblF5, lblSearch}) kit::setTextColour(l, kOlive);
    QPalette red = edtSearch->palette();
    red.setColor(QPalette::Text, Qt::red);
    red.setColor(QPalette::Base, ButtonFaceColour());
    edtSearch->setPalette(red);
    hints->addWidget(lblCalc);
    hints->addWidget(lblMemo1);
    hints->addWidget(lblF5);
    search->addStretch(1);
    search->addWidget(lblSearch);
    search->addWidget(edtSearch);
    hints->addLayout(search);
    root->addWidget(Panel2);

    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // The grid paints no cell content itself; StringGrid1DrawCell does it, because colours depend
    // on row kind, search text and cursor.
    StringGrid1->setDefaultDrawing(false);
    // Enter is left to StringGrid1KeyUp, whose next cell depends on the start month and on the
    // rows the search shows.
    StringGrid1->setEnterAction(vcl::EnterAction::None);
    // Amount cells accept only digits and a few signs, so an input method would only get in the
    // way of the keys.
    StringGrid1->setEditorInputMethod(false);
    // The grid's mouse moves are no event the handler rule knows: a watch stands for them.
    StringGrid1->viewport()->installEventFilter(
        new MouseMoveWatch(this, [this] { StringGrid1MouseMove(); }));
    root->addWidget(StringGrid1, 1);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* buttons = new QHBoxLayout(Panel3);
    buttons->setContentsMargins(4, 2, 4, 2);
    btnFrmGS = kit::button(Panel3, "btnFrmGS", QStringLiteral("查看导入格式"));
    btnFrmXLS = kit::button(Panel3, "btnFrmXLS", QStringLiteral("从Excel导入"));
    btnFetchFrmXLS = kit::button(Panel3, "btnFetchFrmXLS", QStringLiteral("取 Excel 局部数"));
    btnToXLS = kit::button(Panel3, "btnToXLS", QStringLiteral("导出到Excel"));
    btnDisp = kit::button(Panel3, "btnDisp", QStringLiteral("查看汇总表"));
    btnB_S = kit::button(Panel3, "btnB_S", QStringLiteral("查看负债表"));
    btnCheck = kit::button(Panel3, "btnCheck", QStringLiteral("全面检测"));
    btnSave = kit::button(Panel3, "btnSave", QStringLiteral("保存&S"));
    btnClose = kit::button(Panel3, "btnClose", QStringLiteral("退出&Z"));
    for (QPushButton* b : {btnFrmGS, btnFrmXLS, btnFetchFrmXLS, btnToXLS, btnDisp, btnB_S})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : {btnCheck, btnSave, btnClose}) buttons->addWidget(b);
    root->addWidget(Panel3);

    resize(1000, 700);
    // Comes last because it wires handlers and lays out the grid, which needs the widgets above to
    // exist.
    FormCreate();
}

TfrmJcYe3::~TfrmJcYe3() {
    // Also called from closeEvent; repeated here so that a window destroyed without being closed
    // still lets go of its queries and child windows.
    FormClose();
    if (frmJcYe3 == this) frmJcYe3 = nullptr;
}

void TfrmJcYe3::FormCreate() {
    kit::paint(cmbZT, ButtonFaceColour());
    StringGrid1->setToolTip(QString());
    StringGrid1->setOptions(EntryGridOptions());
    // 查找 takes the grid's typing away; the keyboard coming back brings it back as a click does.
    kit::onFocusIn(edtSearch, [this] { edtSearchEnter(); });
    StringGrid1->setEnterRunsClick(true);
    keysIn_ = new KeyboardInOnHiddenRow(StringGrid1);
    Selector = std::make_unique<AccountSetSelector>(this, cmbZT, pnlZT_filter, ZtQuery);
    Selector->setSearchPlace(SearchBoxPlace::OverSelector);
    // Choices made in the selector arrive here, whether by the user or by ChooseOnShow; an empty
    // optional means that no set is in use.
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { setChosen(set); };
    // Marked rows are looked up at the moment of the question, so the selector can ask before
    // another set replaces unsaved figures.
    Selector->AskBeforeLoadingOver([this] { return markedRows(); }, kAskSaveOnClose);
    vcl::tabJob(btnSave);
    vcl::connectHandlers(this);
    LayoutOpeningGrid();
    FitFormToScreen(this);
    // Taken after fitting to the screen, so the fitted size becomes the smallest the user can
    // shrink the window to.
    setMinimumSize(size());
    CenterFormOnScreen(this);
}

// ----- Showing, choosing a set
// ---------------------------------------------------------------------

void TfrmJcYe3::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Restoring a minimised window also sends a show event; running FormShow for it would reset
    // the chosen set and empty the grid.
    if (!event->spontaneous()) FormShow();
}

// Starts from no set at all: the grid is laid out and emptied first, since ChooseOnShow may choose
// a set and so fill it through setChosen.
void TfrmJcYe3::FormShow() {
    Set = ChosenAccountSet{};
    CodeRule.clear();
    Selector->Fill(false);
    LayoutOpeningGrid();
    ClearOpeningGrid();
    Selector->ChooseOnShow(DefaultSetPosition::Any);
}

void TfrmJcYe3::cmbZTSelect() { Selector->ItemChosen(); }

void TfrmJcYe3::setChosen(const std::optional<ChosenAccountSet>& chosen) {
    // With nothing selected in the list there is no choice to act on, and the window stays as it
    // is.
    if (Selector->CurrentIndex() < 0) return;
    // An empty choice resets Set, which makes the steps below leave an empty grid and closed
    // queries.
    Set = chosen ? KeepChosenSet(*chosen) : ChosenAccountSet{};
    CodeRule = chosen ? gbk::trim(chosen->kjgs) : std::string();
    lblYM->setText(chosen ? StartPeriodCaption(Set.beginYear, Set.beginMonth) : QString());
    ClearOpeningGrid();
    // Headings and column widths depend on the start month, so the layout is redone after Set
    // changes and before the rows are loaded.
    LayoutOpeningGrid();
    OpenOpeningBalances();
    ClearOpeningGrid();
    LoadOpeningGrid();
    if (!Usable()) return;
    // The cursor stands on the first entry cell: the keyboard goes there with a chosen set (a
    // step through the closed selector leaves it there, for the next step).
    Selector->KeyboardAfterChoice(StringGrid1);
    // Asked only after the grid is filled, so the user sees the data behind the warning. The set
    // stays open either way.
    if (const std::optional<std::string> code =
            FirstDuplicatedOpeningCode(Set.dbName, Set.beginYear))
        ShowMsg(DuplicateRowsWarning(*code));
}

void TfrmJcYe3::pnlZT_filterClick() {
    Selector->Search(true);
    cmbZT->setFocus();
}

// ----- The grid: layout, data
// ------------------------------------------------------------------------

void TfrmJcYe3::LayoutOpeningGrid() {
    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(ocol::Count);
    // The grid needs at least one row below the fixed ones, even with no accounts to show.
    if (g->rowCount() < kFirstAccountRow + 1) g->setRowCount(kFirstAccountRow + 1);
    g->setFixedRows(kFirstAccountRow);
    g->setFixedCols(1);
    g->setDefaultRowHeight(30);
    const bool january = Set.beginMonth == 1;
    for (int c = 0; c < ocol::Count; ++c) g->setColWidth(c, OpeningColumnWidth(c, january));
    // The headings follow the start period even when the set is not usable, provided it has a
    // start month; with none, an empty period is passed.
    WriteOpeningHeadings(*g, Usable() || Set.beginMonth > 0 ? Period() : OpeningPeriod{});
    // Numbering starts at 1 on the first account row; with kFirstAccountRow at r, row r + 4 shows
    // 5.
    for (int r = kFirstAccountRow; r < g->rowCount(); ++r)
        g->setCell(ocol::RowNo, r, std::to_string(r - kFirstAccountRow + 1));
    FitGridToScreen(g);
    // The names of the total rows are the longest texts the 名称 column always shows: in our
    // fonts the narrow design width of a set started after January cuts the last character of
    // 余额方向为借方的科目合计, so the column takes their width (with the cell's margins).
    const QFontMetrics metrics(g->font());
    // Starts from the current width, so the column can only grow here.
    int needed = g->colWidth(ocol::Name);
    for (int r = kDebitTotalRow; r <= kSetDifferenceRow; ++r)
        needed = std::max(needed,
                          metrics.horizontalAdvance(g->cellText(ocol::Name, r)) + kCellTextMargins);
    g->setColWidth(ocol::Name, needed);
}

void TfrmJcYe3::ClearOpeningGrid() {
    ClearOpeningRows(*StringGrid1);
    // Empties the figures of the total rows but leaves the columns before YearStart, where their
    // names stand.
    for (int r = kDebitTotalRow; r <= kSetDifferenceRow; ++r)
        for (int c = ocol::YearStart; c < ocol::Count; ++c) StringGrid1->setCell(c, r, "");
    // With signals on, clearing the box would run edtSearchChange and walk the whole grid. The
    // earlier blocking state is put back, not simply switched off.
    const bool blocked = edtSearch->blockSignals(true);
    edtSearch->clear();
    edtSearch->blockSignals(blocked);
    updateGridHint();
}

void TfrmJcYe3::OpenOpeningBalances() {
    // Both queries are closed before the test for a usable set, so none stays open on the set
    // chosen before.
    CloseDbQuery(JcYe3AccountQuery, true);
    CloseDbQuery(SumQuery, true);
    if (!Usable()) return;
    ::OpenOpeningBalances(Set.dbName, Period(), JcYe3AccountQuery, SumQuery);
}

void TfrmJcYe3::LoadOpeningGrid() {
    if (!Usable() || !JcYe3AccountQuery || !JcYe3AccountQuery->Active()) return;
    // The earlier state is remembered and put back, so a caller that had already switched painting
    // off keeps it off.
    const bool updates = StringGrid1->updatesEnabled();
    StringGrid1->setUpdatesEnabled(false);
    // While this is set, StringGrid1SetEditText ignores changes; otherwise filling the cells would
    // count as typing and recalculate for them.
    loading_ = true;
    ::LoadOpeningGrid(*StringGrid1, *JcYe3AccountQuery, SumQuery ? SumQuery.get() : nullptr,
                      Set.beginMonth);
    // A search may have set rows to height 0. The box has been emptied without its signal, so the
    // rows are brought back here.
    for (int r = kFirstAccountRow; r < StringGrid1->rowCount(); ++r)
        StringGrid1->setRowHeight(r, 30);
    loading_ = false;
    StringGrid1->setUpdatesEnabled(updates);
    // Done after loading_ is cleared, with the rows in place, so the cursor lands on the first
    // account's first figure.
    putCursor(ocol::YearStart, kFirstAccountRow);
    updateGridHint();
    StringGrid1->invalidateGrid();
}

// Reads the stored balances again. The search box is emptied on the way, so rows hidden by a
// search come back.
void TfrmJcYe3::reload() {
    OpenOpeningBalances();
    ClearOpeningGrid();
    LoadOpeningGrid();
}

// Gathers what the check and the save need to know besides the grid itself. A missing or closed
// query counts as empty.
OpeningState TfrmJcYe3::state() const {
    OpeningState st;
    st.usable = Usable();
    st.accountsEmpty = accountsEmpty();
    st.sumsEmpty = !SumQuery || !SumQuery->Active() || SumQuery->IsEmpty();
    st.period = Period();
    return st;
}

bool TfrmJcYe3::accountsEmpty() const {
    return !JcYe3AccountQuery || !JcYe3AccountQuery->Active() || JcYe3AccountQuery->IsEmpty();
}

bool TfrmJcYe3::markedRows() const { return AnyOpeningRowMarked(*StringGrid1); }

void TfrmJcYe3::putCursor(int col, int row) {
    // A row past the end is ignored, as can happen when the set has fewer rows than the caller
    // expects.
    if (row >= StringGrid1->rowCount()) return;
    const bool sameCell = StringGrid1->col() == col && StringGrid1->row() == row;
    // Lifts the refusal in StringGrid1SelectCell, so code can place the cursor where the user
    // cannot, such as on the 属性 column after the auxiliary window.
    placing_ = true;
    StringGrid1->setCurrent(col, row);
    placing_ = false;
    // The grid tells of another cell itself. The cursor may already stand there, where emptying
    // the rows left it: the window looks at the cell again, so that a cell to type in takes
    // typing whatever 查找 did before.
    if (sameCell) StringGrid1Click();
}

// The tip appears only while the total rows show a difference; it is refreshed after loading,
// after edits and on mouse moves.
void TfrmJcYe3::updateGridHint() {
    StringGrid1->setToolTip(OpeningSetUnbalanced(*StringGrid1) ? QString::fromUtf8(kGridHint)
                                                               : QString());
}

// ----- Editing
// ----------------------------------------------------------------------------------------

void TfrmJcYe3::tidyEditedRow(int row) {
    // A pasted cell brings thousands separators or a line break: only the digits, "-" and
    // "." stay, at every start month, before the totals are taken.
    tidying_ = true;
    for (int c = ocol::YearStart; c <= ocol::MonthStart; ++c) {
        const std::string text = StringGrid1->cell(c, row);
        // For example, a pasted "1,200.50" becomes "1200.50".
        const std::string tidy = TidyNumberText(text);
        // Writing the text can call StringGrid1SetEditText again; tidying_ stops it there. Cells
        // that are tidy already are left alone.
        if (tidy != text) StringGrid1->setEditText(c, row, q(tidy));
    }
    tidying_ = false;
}

void TfrmJcYe3::StringGrid1SetEditText(int col, int row, const QString&) {
    // Only real edits go on: text set while loading or tidying, or with no usable set, changes no
    // total.
    if (loading_ || tidying_ || !Usable()) return;
    if (!IsAmountColumn(col) || row < kFirstAccountRow) return;
    // The whole row is tidied before OpeningAmountChanged, which must calculate with plain number
    // texts.
    tidyEditedRow(row);
    OpeningAmountChanged(*StringGrid1, col, row, Set.beginMonth);
    updateGridHint();
    StringGrid1->invalidateGrid();
}

void TfrmJcYe3::StringGrid1SelectCell(int col, int row, bool& canSelect) {
    // Leaves canSelect as the grid passed it, so that putCursor is not refused.
    if (placing_) return;
    // With no set there are no accounts, only the grid's empty last row: no cell to stand on, so
    // Tab, which walks the cells, finds none and leaves the grid.
    canSelect = Usable() && IsAmountColumn(col) && row >= kFirstAccountRow;
}

void TfrmJcYe3::StringGrid1KeyDown(int& key, vcl::ShiftState shift) {
    // Modifier keys alone pass quietly; otherwise pressing Shift before Tab would already bring up
    // the message for a missing set.
    if (key == vcl::VK_SHIFT || key == vcl::VK_CONTROL || key == vcl::VK_MENU) return;
    if (!Usable()) {
        // Tab (with Shift, with Ctrl) only takes the keyboard on, as out of the voucher window's
        // grid: refused, it kept the keyboard here, and only Alt+Z or the mouse got out.
        if (key == vcl::VK_TAB && !(shift & vcl::ssAlt)) return;
        ShowMsg(kChooseSetFirstOpening);
        key = 0;
        return;
    }
    const int row = StringGrid1->row(), col = StringGrid1->col();
    if (row < kFirstAccountRow) return;
    const OpeningRowKind kind = KindOfOpeningRow(*StringGrid1, row);
    const std::string ref = OpeningRowRef(*StringGrid1, row);
    if (key == vcl::VK_DELETE && IsAmountColumn(col)) {
        if (kind == OpeningRowKind::NonLeaf) {
            // Replacing the key with Return keeps the grid from deleting the figure of a row that
            // may not be edited here.
            ShowMsg(ref + "\r\r" + kNotLeafCannotChange);
            key = vcl::VK_RETURN;
        } else if (kind == OpeningRowKind::WithAttribute) {
            ShowMsg(ref + "\r\r" + kAttributeRowUseF5);
            key = vcl::VK_RETURN;
        } else {
            // Marks the row through the shared helper, which does so only if the key reaches an
            // open editor.
            MarkRowWhereTheKeyLands(*StringGrid1, ocol::Mark, row, kDeleteChar);
        }
        return;
    }
    if (key != vcl::VK_F5) return;
    // F5 is used up here in every case, whether the auxiliary window opens or a message refuses
    // it.
    key = 0;
    if (kind == OpeningRowKind::NonLeaf) {
        ShowMsg(ref + "\r\r" + kNotLeafNoF5);
    } else if (kind == OpeningRowKind::Editable) {
        // F5 is for rows with an auxiliary attribute; a plain editable row takes its figure
        // directly in the cell.
        ShowMsg(ref + "\r\r" + kNoAttributeNoF5);
    } else if (markedRows()) {
        // Saving in the auxiliary window reloads the grid, which would replace figures typed but
        // not yet saved, so those have to be saved first.
        ShowMsg(kSaveBeforeF5);
    } else {
        openAuxWindow(row);
    }
}

void TfrmJcYe3::StringGrid1KeyPress(char32_t& key) {
    if (!Usable()) {
        // Dropped without a message, because StringGrid1KeyDown has already given one for the same
        // key.
        key = 0;
        return;
    }
    const bool digit = key >= '0' && key <= '9';
    // 8 is Backspace, 13 Enter and 127 Delete; other control characters and letters are dropped
    // below.
    const bool passes =
        key == 8 || key == 13 || key == '-' || key == '.' || digit || key == '=' || key == 127;
    const int row = StringGrid1->row(), col = StringGrid1->col();
    if (!passes || !IsAmountColumn(col) || row < kFirstAccountRow) {
        key = 0;
        return;
    }
    const OpeningRowKind kind = KindOfOpeningRow(*StringGrid1, row);
    const std::string ref = OpeningRowRef(*StringGrid1, row);
    // Backspace has its own branch because its refusal on a non-leaf row speaks of changing a
    // figure, while the one below speaks of entering one.
    if (key == 8 && kind != OpeningRowKind::Editable) {
        ShowMsg(ref + "\r\r" +
                (kind == OpeningRowKind::NonLeaf ? kNotLeafCannotChange : kAttributeRowUseF5));
        key = 0;
        return;
    }
    if ((key == '-' || key == '.' || digit || key == '=') && kind != OpeningRowKind::Editable) {
        ShowMsg(ref + "\r\r" +
                (kind == OpeningRowKind::NonLeaf ? kNotLeafCannotEnter : kAttributeRowUseF5));
        key = 0;
        return;
    }
    if (key == '=') {
        // Without a total, when the calculator is closed without sending one, the cell and its
        // mark stay as they were.
        if (const std::optional<std::string> total = RunEntryCalculator(this, row)) {
            // The total replaces the cell's text as a whole. The mark is set directly, because no
            // typed key stands behind this change.
            StringGrid1->setEditText(col, row, q(*total));
            StringGrid1->setCell(ocol::Mark, row, "*");
        }
    }
    // While the editor is open its text is the current one, so the filter judges the key against
    // that and not against the cell.
    const std::string text =
        StringGrid1->editorMode() ? s(StringGrid1->editor()->text()) : StringGrid1->cell(col, row);
    // The selection matters because a typed key replaces it: whether a second point is acceptable
    // depends on whether the first is selected. The filter may set key to 0.
    FilterNumericKey(text, StringGrid1->editorSelStart(), StringGrid1->editorSelLength(), key,
                     NumericMode::Decimal, 2);
    // Has to follow the filter: a key it dropped arrives as 0 and must not mark the row as
    // changed.
    if (kind == OpeningRowKind::Editable)
        MarkRowWhereTheKeyLands(*StringGrid1, ocol::Mark, row, key);
}

void TfrmJcYe3::StringGrid1KeyUp(int& key, vcl::ShiftState) {
    // While a search has switched editing off, the release of Enter moves nothing.
    if (key != vcl::VK_RETURN || !StringGrid1->hasOption(vcl::goEditing)) return;
    const int row = StringGrid1->row(), col = StringGrid1->col();
    if (row < kFirstAccountRow) return;
    bool moved = false;
    // A January set has a single opening figure to type, so Enter goes down a row. For a set
    // started in April it goes right from YearStart to MonthStart first, then to YearStart of the
    // next row shown.
    if (Set.beginMonth == 1 || col == ocol::MonthStart) {
        // On over the rows shown: a search hides the others.
        const int next = FirstRowShown(*StringGrid1, row + 1);
        // With no further row shown, or a refused move, moved stays false and the edit is ended in
        // place below.
        if (next >= 0) moved = StringGrid1->setCurrent(ocol::YearStart, next);
    } else if (col >= ocol::YearStart && col < ocol::MonthStart) {
        moved = StringGrid1->setCurrent(col + 1, row);
    }
    if (!moved) EnterEndsTheEdit(*StringGrid1);
}

// Brings back the editing options that edtSearchEnter took away. They are compared first, so an
// ordinary click does not set them again.
void TfrmJcYe3::StringGrid1Click() {
    const int row = StringGrid1->row(), col = StringGrid1->col();
    if (row >= kFirstAccountRow && col >= ocol::YearStart &&
        StringGrid1->options() != EntryGridOptions())
        StringGrid1->setOptions(EntryGridOptions());
}

void TfrmJcYe3::StringGrid1DblClick() {
    // Sends a double click down the F5 path, so both give the same refusals and open the same
    // window.
    int key = vcl::VK_F5;
    StringGrid1KeyDown(key, 0);
}

void TfrmJcYe3::StringGrid1Enter() {
    ActivateFirstLayout();
    // Asked before the early return below, because asking also clears the note; a leftover one
    // would move the cursor at a later entry.
    const bool cameOnHiddenRow = keysIn_->take();
    const int col = StringGrid1->col(), row = StringGrid1->row();
    if (!Usable() || !StringGrid1->hasCurrentCell() || row < kFirstAccountRow) return;
    if (cameOnHiddenRow) {
        // The search hid the cursor's account: the keyboard coming in by Tab goes to the account
        // sought (the code typed, else the first the search shows), where the user looks, and to
        // its 年初余额, where an account's figures begin, not to the column the last one ended on.
        const int target =
            RowSoughtBySearch(*StringGrid1, kFirstAccountRow, ocol::Code, s(edtSearch->text()));
        // The target is negative when the search shows no row; the cursor then stays where it is.
        if (target >= 0) putCursor(ocol::YearStart, target);
        return;
    }
    // A cursor already in a figure column is left alone, so coming back to the grid continues
    // where the user was.
    if (IsAmountColumn(col)) return;
    // The auxiliary window's save leaves the cursor on 属性, where no figure goes: the keyboard
    // coming into the grid brings it to the first figure column of its row, or of the nearest row
    // shown where a search hid that one, so that what is typed lands.
    int target = FirstRowShown(*StringGrid1, row);
    // Runs only if no row from the cursor down is shown, and stops at the nearest visible one
    // above.
    for (int r = row - 1; target < 0 && r >= kFirstAccountRow; --r)
        if (StringGrid1->isRowVisible(r)) target = r;
    if (target >= 0) putCursor(ocol::YearStart, target);
}

void TfrmJcYe3::StringGrid1MouseMove() { updateGridHint(); }

// ----- Auxiliary balances
// -------------------------------------------------------------------------------

void TfrmJcYe3::openAuxWindow(int row) {
    const int attr = int(CellValue(StringGrid1->cell(ocol::AttrCode, row), 0));
    // A missing auxiliary subject does not keep the window from opening; it only adds a message
    // beforehand.
    const bool hasSubject = CategoryHasSubject(Set.dbName, attr);
    // Frees a window left from an earlier call. The new one is then reached through frmJcYe3_fz,
    // so it has to exist before Prepare is called.
    delete frmJcYe3_fz;
    new TfrmJcYe3_fz(this);
    AuxEntryRequest request;
    request.setName = Set.name;
    AuxAccount& a = request.account;
    a.dbName = Set.dbName;
    a.code = StringGrid1->cell(ocol::Code, row);
    a.name = trimmedCell(StringGrid1, ocol::Name, row);
    a.direction = StringGrid1->cell(ocol::Side, row);
    a.attrName = StringGrid1->cell(ocol::Attribute, row);
    a.attrText = StringGrid1->cell(ocol::AttrCode, row);
    a.attr = attr;
    a.beginYear = Set.beginYear;
    a.beginMonth = Set.beginMonth;
    frmJcYe3_fz->Prepare(request);
    if (!hasSubject) ShowMsg(kNoAuxSubjectYet);
    const std::string code = a.code;
    ShowWindowModal(frmJcYe3_fz);
    // The grid is read again only after a save in the auxiliary window; otherwise the stored
    // figures are as shown.
    if (AuxSaved != 1) return;
    reload();
    // The row is looked up again by account code, since the reload fills the grid anew and the old
    // row number is no longer reliable.
    const int again = OpeningRowOfCode(*StringGrid1, code);
    if (again >= 0) putCursor(ocol::Attribute, again);
}

// ----- Search
// --------------------------------------------------------------------------------------------

// With no set chosen there is nothing to search: what is typed stays in the box and nothing is said
// while the user types, so that no key typed behind a message is lost in its box; Enter, where the
// user asks for the search, says so (edtSearchKeyUp).
void TfrmJcYe3::edtSearchChange() {
    if (!Usable()) return;
    // Lowercasing covers ASCII letters only and leaves Chinese characters untouched, for the
    // search text and the cells alike.
    const std::string wanted = gbk::asciiLower(gbk::trim(s(edtSearch->text())));
    for (int r = kFirstAccountRow; r < StringGrid1->rowCount(); ++r) {
        bool show = true;
        // An emptied search box, or one holding only blanks, shows every account again.
        if (!wanted.empty()) {
            const std::string code = gbk::asciiLower(StringGrid1->cell(ocol::Code, r));
            const std::string name = gbk::asciiLower(StringGrid1->cell(ocol::Name, r));
            show = code.find(wanted) != std::string::npos || name.find(wanted) != std::string::npos;
        }
        // Height 0 is how a row is hidden. The row and its figures stay in the grid, and the total
        // rows above are not touched.
        StringGrid1->setRowHeight(r, show ? 30 : 0);
    }
    StringGrid1->invalidateGrid();
}

void TfrmJcYe3::edtSearchKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN && !Usable()) ShowMsg(kChooseUsableSet);
}

// Editing stays off until StringGrid1Click puts the entry options back.
void TfrmJcYe3::edtSearchEnter() { StringGrid1->setOptions(SearchingGridOptions()); }

// ----- Buttons
// -------------------------------------------------------------------------------------------

void TfrmJcYe3::btnCheckClick() {
    // Checks the grid as it stands, including figures not saved yet. The message appears only when
    // the check succeeds.
    if (CheckOpeningBalanceGrid(*StringGrid1, state())) ShowMsg(kDataCorrect);
}

void TfrmJcYe3::btnSaveClick() {
    // Any other outcome leaves the grid untouched, so typed figures and their marks survive for
    // another attempt.
    if (SaveOpeningGrid(*StringGrid1, state(), Set.dbName) != SaveOutcome::Saved) return;
    reload();
    ShowMsg(kSavedMessage);
}

void TfrmJcYe3::btnFrmGSClick() {
    if (!Usable()) {
        ShowMsg(kChooseSetFirstOpening);
        return;
    }
    // The template writer is reached through a registered call that may be empty; in that case the
    // placeholder window is shown instead.
    if (const auto& write = RegisteredChartImportCalls().WriteImportTemplates) {
        write(Set.beginMonth == 1 ? 21 : 22);
        return;
    }
    TfrmNotYet window(QStringLiteral("WriteImportTemplates"), QStringLiteral("查看导入格式"));
    ShowWindowModal(&window);
}

void TfrmJcYe3::btnFrmXLSClick() {
    if (!Usable()) {
        ShowMsg(kChooseSetFirstOpening);
        return;
    }
    // The import reports unknown accounts rather than adding them, so with no accounts at all
    // there is nothing it could fill.
    if (accountsEmpty()) {
        ShowMsg("没有任何会计科目！无法导入！");
        return;
    }
    // These have to be set before the window is shown, because it reads them in its FormShow.
    JcYeXlsDbName = Set.dbName;
    JcYeXlsBeginYear = Set.beginYear;
    JcYeXlsBeginMonth = Set.beginMonth;
    JcYeXlsCodeRule = CodeRule;
    // Reset first, so a flag left from an earlier import does not cause a reload when this one
    // writes nothing.
    JcYeXlsDone = false;
    ShowImportWindow(QStringLiteral("TfrmJcYE_FrmXLS"), QStringLiteral("从 Excel 文件导入初始余额"),
                     this, [this](QWidget* w) {
                         // The window is created by class name, so its type is not known here. One
                         // that does not take a target gives null and is shown without it.
                         if (auto* import = dynamic_cast<OpeningImportWindow*>(w))
                             import->SetImportTarget({gbk::trim(Set.name), Set.beginYear,
                                                      Set.beginMonth, Set.jzYear, Set.jzMonth});
                     });
    if (JcYeXlsDone) reload();
}

void TfrmJcYe3::btnFetchFrmXLSClick() {
    if (!Usable()) {
        ShowMsg(kChooseSetFirstOpening);
        return;
    }
    if (accountsEmpty()) {
        ShowMsg("没有任何会计科目！无法操作！");
        return;
    }
    // No prepare step is passed for this window, so these globals carry the whole request.
    // XlsYeFilled answers whether the grid must be reloaded.
    XlsYeDbName = Set.dbName;
    XlsYeYear = Set.beginYear;
    XlsYeMonth = Set.beginMonth;
    XlsYeCaller = 1;
    XlsYeJanuary = Set.beginMonth == 1;
    XlsYeWithQty = false;
    ShowImportWindow(QStringLiteral("TfrmXlsToGrd2YE"),
                     QStringLiteral("选取电子表的局部数据填入余额表"), nullptr, {});
    if (XlsYeFilled) reload();
}

void TfrmJcYe3::btnDispClick() {
    if (!Usable()) {
        ShowMsg(kChooseSetFirstOpening);
        return;
    }
    if (accountsEmpty()) {
        ShowMsg("没有任何会计科目！");
        return;
    }
    // Has no owner, so nothing else frees it: it is deleted here once the modal display ends. Year
    // and set are fixed before it is shown.
    auto* summary = new TfrmScNcYe2(nullptr);
    summary->FixYear(Set.beginYear);
    summary->KeepOnlySet(Set);
    ShowWindowModal(summary);
    delete summary;
}

void TfrmJcYe3::btnToXLSClick() {
    if (!Usable()) {
        ShowMsg(kChooseSetFirstOpening);
        return;
    }
    // Nothing is exported here; with a usable set the button only shows advice.
    ShowMsg(kExportAdvice);
}

void TfrmJcYe3::btnB_SClick() { ShowMsg(kBalanceSheetAdvice); }

void TfrmJcYe3::btnCloseClick() { close(); }

// ----- Closing
// ---------------------------------------------------------------------------------------------

void TfrmJcYe3::reject() { close(); }

void TfrmJcYe3::closeEvent(QCloseEvent* event) {
    // Answering yes keeps the window open so that the user can save; nothing is saved at this
    // point. Without marked rows there is no question.
    if (markedRows() && AskYesNo(kAskSaveOnClose)) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
}

void TfrmJcYe3::FormClose() {
    CloseDbQuery(JcYe3AccountQuery, true);
    CloseDbQuery(SumQuery, true);
    CloseDbQuery(ZtQuery, true);
    // The calculator and the auxiliary window are global, so they are deleted only if they belong
    // to this window; one opened elsewhere stays alive.
    if (frmCalc && frmCalc->parent() == this) delete frmCalc;
    if (frmJcYe3_fz && frmJcYe3_fz->parent() == this) delete frmJcYe3_fz;
    FreeHelpWindow();
}

// ----- Drawing
// -------------------------------------------------------------------------------------------------

QString TfrmJcYe3::CellText(int col, int row) const {
    const std::string text = trimmedCell(StringGrid1, col, row);
    // Figures from the total rows down are shown in a number format, while the cell keeps its
    // plain text. Text that does not read as a number is shown unchanged.
    if (row >= kDebitTotalRow && IsAmountColumn(col) && !text.empty() && ReadsAsNumber(text))
        return q(gbk::trim(num::formatN(num::parse(text).value_or(0), 2, 12)));
    return q(StringGrid1->cell(col, row));
}

// The first rule that fits wins: heading, search hit, difference, then the row kind. A hit
// therefore hides the grey of a row that cannot be edited.
QColor TfrmJcYe3::CellBackground(int col, int row) const {
    if (row < kDebitTotalRow) return ButtonFaceColour();
    const std::string search = gbk::asciiLower(gbk::trim(s(edtSearch->text())));
    if (!search.empty() && col >= 1 && col <= ocol::MonthStart) {
        std::string shown = s(CellText(col, row));
        // Separators are taken out before comparing, so a search for 1234 finds an amount shown as
        // 1,234.50.
        if (IsAmountColumn(col))
            shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
        if (gbk::asciiLower(shown).find(search) != std::string::npos) return kSearchHit;
    }
    // Red appears only where there is a difference to show; an empty cell stays in the button
    // colour.
    if (col == ocol::Difference)
        return trimmedCell(StringGrid1, col, row).empty() ? ButtonFaceColour() : QColor(Qt::red);
    if (!IsAmountColumn(col)) return WindowColour();
    if (row < kFirstAccountRow) return ButtonFaceColour();
    return KindOfOpeningRow(*StringGrid1, row) == OpeningRowKind::Editable ? QColor(Qt::white)
                                                                           : ButtonFaceColour();
}

// White goes with the red of the difference column. For a non-leaf figure the text takes its
// colour from CellBackground, so it also blends in when that returns the search colour.
QColor TfrmJcYe3::CellTextColour(int col, int row) const {
    if (row >= kDebitTotalRow && col == ocol::Difference) return Qt::white;
    if (row >= kDebitTotalRow && row < kFirstAccountRow && IsAmountColumn(col)) return Qt::blue;
    if (row >= kFirstAccountRow && IsAmountColumn(col) &&
        KindOfOpeningRow(*StringGrid1, row) == OpeningRowKind::NonLeaf)
        return CellBackground(col, row);  // a non-leaf balance never shows
    return Qt::black;
}

void TfrmJcYe3::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    QColor background = CellBackground(col, row);
    QColor text = CellTextColour(col, row);
    // The cursor's cell overrides both colours, but only among the account rows, so a heading or
    // total is never painted as current.
    if (StringGrid1->hasCurrentCell() && col == StringGrid1->col() && row == StringGrid1->row() &&
        row >= kFirstAccountRow) {
        background = kSearchHit;
        text = Qt::black;
    }
    // Code and name are left-aligned from the total rows down; their headings and the other
    // columns are centred.
    const bool left = row >= kDebitTotalRow && (col == ocol::Code || col == ocol::Name);
    PaintEntryCell(painter, rect, background, text, CellText(col, row),
                   left ? Qt::AlignLeft : Qt::AlignHCenter);
}
