/*
 * Common ground of the windows that edit an account set's cards in a grid: it builds the controls,
 * loads the chosen set, paints, searches and exports. The shape passed to the constructor gives
 * the column counts, the mark column and the heading pairs, while Column, ColumnWidth and LoadGrid
 * supply the contents. A choice in the selector ends in takeChosenSet, which drops the old cards,
 * opens the set's queries and fills the grid. Changed rows carry a mark that the questions before
 * leaving read. dbName_ is emptied when a set cannot be opened, so SetChosen tells whether there
 * is one to work on.
 */
#include "accountsets/ui/CardGridWindow.h"

#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyToXls.h"
#include "core/MyZtList.h"
#include "core/ui/MyFieldChecks.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "platform/vcl/TabOrder.h"

using kit::q;
using kit::s;

namespace {

const QColor kMatchGreen(192, 220, 192);
constexpr int kDesignWidth = 1000;
constexpr int kDesignHeight = 640;
// The constructor and FormResize share this gap; with different values the button bar would jump
// at the first resize.
constexpr int kBottomGap = 18;
// Asked before changes not saved are left: by 退出, or by another set chosen.
const char* const kAskSaveOnLeaving = "你修改了内容，要保存吗？";

QFrame* panel(QWidget* parent, const char* name, const QRect& geometry) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameShape(QFrame::StyledPanel);
    p->setGeometry(geometry);
    return p;
}

}  // namespace

// Places the controls for the design size of 1000 by 640. The selector comes last because it needs
// the finished combo box, and its question reads the grid's marks.
CardGridWindow::CardGridWindow(QWidget* owner, const GridShape& shape)
    : QDialog(owner), shape_(shape) {
    kit::designFont(this, 12);
    resize(kDesignWidth, kDesignHeight);

    lblTitle = kit::label(this, "lblTitle", QString());
    kit::titleFont(lblTitle, 21);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setGeometry(5, 2, 990, 30);

    Panel1 = panel(this, "Panel1", QRect(5, 34, 990, 62));
    Label2 = kit::label(Panel1, "Label2", QStringLiteral("选择账套："));
    Label2->setGeometry(8, 8, 72, 20);
    cmbZT = new QComboBox(Panel1);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setGeometry(80, 4, 240, 24);
    chkLockToMC = new QCheckBox(Panel1);
    chkLockToMC->setObjectName(QStringLiteral("chkLockToMC"));
    chkLockToMC->setGeometry(332, 6, 160, 22);
    Label3 = kit::label(Panel1, "Label3", QStringLiteral("查找："));
    Label3->setGeometry(500, 8, 44, 20);
    edtSearch = kit::edit(Panel1, "edtSearch", 40);
    edtSearch->setGeometry(544, 4, 120, 24);
    lblYM = kit::label(Panel1, "lblYM", QString());
    lblYM->setGeometry(676, 8, 300, 20);
    lblF5 = kit::label(Panel1, "lblF5", QString());
    lblF5->setGeometry(440, 36, 420, 20);
    kit::setTextColour(lblF5, Qt::red);

    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(5, 100, 990, 380);
    StringGrid1->setFrameShape(QFrame::NoFrame);
    // StringGrid1DrawCell paints the cells itself. Headings follow in the overlay, since a caption
    // may cover two cells and would be painted over by the second one.
    StringGrid1->setDefaultDrawing(false);
    StringGrid1->setEnterAction(vcl::EnterAction::None);
    StringGrid1->onDrawOverlay = [this](QPainter& p) { drawHeadings(p); };

    pnl_memo = panel(this, "pnl_memo", QRect(5, 484, 990, 100));
    Memo1 = new QPlainTextEdit(pnl_memo);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setGeometry(2, 2, 986, 96);

    Panel2 = panel(this, "Panel2", QRect(5, kDesignHeight - kBottomGap - 36, 990, 36));
    btnToXLS = kit::button(Panel2, "btnToXLS", QStringLiteral("导出到 Excel"));
    btnToXLS->setGeometry(8, 5, 110, 26);
    btnSave = kit::button(Panel2, "btnSave", QStringLiteral("保存&S"));
    btnSave->setGeometry(774, 5, 100, 26);
    btnCancel = kit::button(Panel2, "btnCancel", QStringLiteral("退出&Z"));
    btnCancel->setGeometry(882, 5, 100, 26);

    // The notes and 导出 stand between the grid and 保存: Tab goes from the grid to 保存.
    vcl::tabSequence({StringGrid1, btnSave});

    // The search takes the grid's typing away; the keyboard coming back brings it back as a click
    // does.
    kit::onFocusIn(edtSearch, [this] { edtSearchEnter(); });
    StringGrid1->setEnterRunsClick(true);
    // Closing the dialog does not have to destroy it, so the queries are released here as well as
    // in the destructor, which covers a window deleted without being finished. ReleaseQueries can
    // therefore run twice.
    connect(this, &QDialog::finished, this, [this] { ReleaseQueries(); });
    Selector = std::make_unique<AccountSetSelector>(this, cmbZT, nullptr, ztQuery_);
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { takeChosenSet(set); };
    Selector->AskBeforeLoadingOver([this] { return AnyCardMarked(*StringGrid1, shape_.markCol); },
                                   kAskSaveOnLeaving);
}

CardGridWindow::~CardGridWindow() { ReleaseQueries(); }

// A selected item is not enough: when its database is missing or does not open, the item stays
// selected while dbName_ is empty.
bool CardGridWindow::SetChosen() const { return cmbZT->currentIndex() >= 0 && !dbName_.empty(); }

void CardGridWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Running FormShow for them would start the window over in the middle of the work.
    if (!event->spontaneous()) FormShow();
}

void CardGridWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void CardGridWindow::ReleaseQueries() {
    queries_.Close();
    CloseDbQuery(ztQuery_, true);
}

// ----- The set ----------------------------------------------------------------------------

void CardGridWindow::ShowForSet(const std::string& pinnedName) {
    // Until the wanted set is loaded no set counts as chosen, even if the window showed one
    // before.
    dbName_.clear();
    Selector->Fill(false);
    cmbZT->setCurrentIndex(-1);
    // The columns come first, because emptying the grid relies on the two heading rows being set
    // up.
    SetGridColumns();
    ClearGrid();
    // Only the full name matches. If it is not found, the operator may choose freely; if it is,
    // the selector is locked on that set after loading.
    const int index = cmbZT->findText(q(pinnedName), Qt::MatchExactly);
    if (index < 0) {
        cmbZT->setEnabled(true);
        return;
    }
    cmbZT->setCurrentIndex(index);
    cmbZTSelect();
    cmbZT->setEnabled(false);
}

void CardGridWindow::cmbZTSelect() { Selector->ItemChosen(); }

void CardGridWindow::takeChosenSet(const std::optional<ChosenAccountSet>& set) {
    // Without a set everything stays as it was, cards and queries included.
    if (!set) return;
    dbName_ = set->dbName;
    setName_ = gbk::trim(set->name);
    beginYear_ = std::to_string(set->beginYear);
    beginMonth_ = std::to_string(set->beginMonth);
    jzYear_ = std::to_string(set->jzYear);
    jzMonth_ = std::to_string(set->jzMonth);
    // The old cards go before the new database is looked for, so a failure cannot leave them on
    // view under the new set's name.
    queries_.Close();
    ClearGrid();
    lblYM->clear();
    if (!AccountSetDbExists(dbName_, true)) {
        dbName_.clear();
        return;
    }
    lblYM->setText(q(CardPeriodCaption(beginYear_, beginMonth_, jzYear_, jzMonth_)));
    if (!queries_.Open(dbName_, cardsSql_)) {
        dbName_.clear();
        return;
    }
    // Reached only once the queries are open, so a set that failed does not become the remembered
    // one.
    SetChosenSetName(setName_);
    LoadGrid();
    SelectKm2Reload = true;
    // The first card is where the operator starts typing: the cursor goes there, and the
    // keyboard with a chosen set (a step through the closed selector leaves it there).
    StringGrid1->setCurrent(FirstEntryCol(), kCardFirstRow);
    Selector->KeyboardAfterChoice(StringGrid1);
}

// ----- The grid ---------------------------------------------------------------------------

void CardGridWindow::SetGridColumns() {
    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(shape_.columns);
    g->setFixedRows(2);
    // With the lock ticked more columns on the left stand still while the rest scroll.
    g->setFixedCols(chkLockToMC->isChecked() ? shape_.lockedFixedCols : shape_.fixedCols);
    g->setDefaultRowHeight(35);
    g->setOptions(vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine | vcl::goHorzLine |
                  vcl::goColSizing | vcl::goRowSizing | vcl::goRowMoving | vcl::goEditing |
                  vcl::goAlwaysShowEditor | vcl::goTabs | vcl::goDrawFocusSelected);
    for (int c = 0; c < shape_.columns; ++c) {
        const CardColumn& column = Column(c);
        g->setColWidth(c, ColumnWidth(c));
        g->setCell(c, 0, column.heading0);
        g->setCell(c, 1, column.heading1);
    }
    // Comes after the loop because the fitting starts from the widths set there.
    FitGridToScreen(g);
}

void CardGridWindow::ClearGrid() {
    // Two heading rows and one blank row for data. Clearing takes the mark column along, so no
    // change of the former cards is left to ask about.
    StringGrid1->setRowCount(3);
    StringGrid1->clearCells(0, 2);
}

// Gives -1 without a current cell, on a heading row or past the end, so callers need to test only
// for that.
int CardGridWindow::CurrentDataRow() const {
    if (!StringGrid1->hasCurrentCell()) return -1;
    const int row = StringGrid1->row();
    return row >= kCardFirstRow && row < StringGrid1->rowCount() ? row : -1;
}

void CardGridWindow::MarkRow(int row) {
    if (row >= kCardFirstRow && row < StringGrid1->rowCount())
        StringGrid1->setCell(shape_.markCol, row, "*");
}

// Without an open editor a repaint is enough. An open one lies over its cell and has its own text,
// so it is closed and opened again to start from the cell.
void CardGridWindow::RefreshEditor() {
    if (!StringGrid1->editorMode()) {
        StringGrid1->invalidateGrid();
        return;
    }
    StringGrid1->setEditorMode(false);
    StringGrid1->setEditorMode(true);
}

// Takes the operator back to the cell that was refused. A position without a column or outside the
// data rows is ignored.
void CardGridWindow::ShowRefusedCell(const CardCell& cell) {
    if (cell.col < 0 || cell.row < kCardFirstRow || cell.row >= StringGrid1->rowCount()) return;
    StringGrid1->setFocus(Qt::OtherFocusReason);
    StringGrid1->setCurrent(cell.col, cell.row);
}

// Hidden columns are passed over; behind the last visible one the answer is -1.
int CardGridWindow::NextVisibleCol(int col) const {
    for (int c = col + 1; c < StringGrid1->colCount(); ++c)
        if (StringGrid1->isColVisible(c)) return c;
    return -1;
}

// The key is changed in place: 0 swallows it. Kinds other than digits, decimals and text are not
// filtered here at all.
void CardGridWindow::FilterTypedKey(int col, char32_t& key) {
    const CardColumn& column = Column(col);
    switch (column.kind) {
        case CardCellKind::Digits:
            FilterGridNumericKey(StringGrid1, key, NumericMode::Digits, 0);
            break;
        case CardCellKind::Decimal:
            FilterGridNumericKey(StringGrid1, key, NumericMode::Decimal, 2);
            break;
        case CardCellKind::Text:
            break;
        default:
            return;
    }
    if (key == 0) return;
    QString text = StringGrid1->cellText(col, StringGrid1->row());
    int selected = 0;
    // While the editor is open its text is ahead of the cell, so the length is judged by the
    // editor. The selection counts too, since the typed key replaces it.
    if (StringGrid1->editorMode()) {
        text = StringGrid1->editor()->text();
        // Counted as whole characters: a character that takes two UTF-16 units in a QString is one
        // here, as the key is one char32_t.
        selected = int(StringGrid1->editor()->selectedText().toUcs4().size());
    }
    if (!CardKeyFits(column.kind, column.maxChars, s(text), selected, key)) key = 0;
}

// By default both colours stay as they came. The painter reads the two references and not the
// returned value.
bool CardGridWindow::SpecialCellColours(int, int, QColor&, QColor&) const { return false; }

// A search of blanks alone must match nothing, since an empty text is contained in every cell and
// would turn the whole grid green. Otherwise any part of the cell will do, whatever the case: " ab
// " finds "xABy".
bool CardGridWindow::matchesSearch(const std::string& text) const {
    const QString wanted = q(gbk::trim(s(edtSearch->text())));
    return !wanted.isEmpty() && q(text).contains(wanted, Qt::CaseInsensitive);
}

void CardGridWindow::StringGrid1DrawCell(QPainter& p, int col, int row, const QRect& rect,
                                         vcl::GridDrawState state) {
    const vcl::TStringGrid* g = StringGrid1;
    const bool fixed = (state & vcl::gdFixed) != 0;
    QColor back = fixed ? g->fixedColor() : palette().color(QPalette::Base);
    QColor text = palette().color(QPalette::Text);
    // The colours build up in layers, and a later one wins: base or fixed, then selection, then
    // search match, then the window's own colours for the cell.
    if (!fixed && (state & vcl::gdSelected)) {
        back = palette().color(QPalette::Highlight);
        text = palette().color(QPalette::HighlightedText);
    }
    const std::string raw = g->cell(col, row);
    // The top row is left out because drawHeadings colours its captions itself; the first column
    // is never marked.
    if (row != 0 && col != 0 && matchesSearch(raw)) {
        back = kMatchGreen;
        text = Qt::black;
    }
    if (row >= kCardFirstRow) SpecialCellColours(col, row, back, text);
    p.fillRect(rect, back);
    // The header captions are drawn across their cells once all cells are painted.
    if (row < kCardFirstRow) return;
    QString shown = q(raw);
    // Only the display is formatted, to two places and without the padding; the cell keeps its
    // text for editing and saving. Text that is not a number is shown as it stands.
    if (!raw.empty() && std::find(shape_.numberCols.begin(), shape_.numberCols.end(), col) !=
                            shape_.numberCols.end())
        if (const std::optional<double> v = num::parse(raw))
            shown = q(gbk::trim(num::formatN(*v, 2, 12)));
    p.setPen(text);
    vcl::TStringGrid::drawCellText(p, rect, shown, Qt::AlignCenter);
}

void CardGridWindow::drawHeadings(QPainter& p) {
    const vcl::TStringGrid* g = StringGrid1;
    p.setPen(palette().color(QPalette::WindowText));
    // Two columns of a pair share one caption above them, each cell holding half of it. The answer
    // says whether the column is in a pair, and left says which half it has.
    auto pairOf = [this](int col, bool& left) {
        for (const auto& [a, b] : shape_.pairs) {
            if (col == a) return left = true, true;
            if (col == b) return left = false, true;
        }
        return false;
    };
    for (int c = 0; c < g->colCount(); ++c) {
        if (!g->isColVisible(c)) continue;
        const QRect top = g->cellRect(c, 0);
        const QRect bottom = g->cellRect(c, 1);
        // A column scrolled out of view has no rectangle to draw in.
        if (top.isEmpty()) continue;
        const QString caption0 = g->cellText(c, 0);
        const QString caption1 = g->cellText(c, 1);
        if (caption1.isEmpty()) {
            // A caption without a second line stands over both header rows.
            const QRect both = bottom.isEmpty() ? top : top.united(bottom);
            // The fill covers what was painted in both cells before, so a search match has to be
            // coloured again here.
            const bool match = c != 0 && matchesSearch(s(caption0));
            p.fillRect(both, match ? kMatchGreen : g->fixedColor());
            vcl::TStringGrid::drawCellText(p, both, caption0, Qt::AlignCenter);
            continue;
        }
        bool left = false;
        // The left half is pushed right and the right half left, each reaching 2 pixels over the
        // line between them, so that the two read as one caption.
        if (pairOf(c, left))
            vcl::TStringGrid::drawCellText(
                p, left ? top.adjusted(0, 0, 2, 0) : top.adjusted(-2, 0, 0, 0), caption0,
                (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        else
            vcl::TStringGrid::drawCellText(p, top, caption0, Qt::AlignCenter);
        if (!bottom.isEmpty()) vcl::TStringGrid::drawCellText(p, bottom, caption1, Qt::AlignCenter);
    }
}

void CardGridWindow::chkLockToMCClick() {
    StringGrid1->setFixedCols(chkLockToMC->isChecked() ? shape_.lockedFixedCols : shape_.fixedCols);
    StringGrid1->invalidateGrid();
}

// ----- Search -----------------------------------------------------------------------------

void CardGridWindow::edtSearchChange() {
    // Without a current cell CurrentDataRow gives -1 until a cell is chosen again. The repaint is
    // what shows the new matches, as they are worked out while painting.
    StringGrid1->clearCurrentCell();
    StringGrid1->invalidateGrid();
}

void CardGridWindow::edtSearchEnter() {
    // Dropping these two options also makes the test in StringGrid1Click fail, so the next click
    // turns editing on again.
    StringGrid1->setOption(vcl::goEditing, false);
    StringGrid1->setOption(vcl::goAlwaysShowEditor, false);
}

void CardGridWindow::StringGrid1Click() {
    const vcl::GridOptions wanted = vcl::goEditing | vcl::goAlwaysShowEditor | vcl::goRowMoving |
                                    vcl::goTabs | vcl::goDrawFocusSelected;
    // In normal editing everything is already on, and the click leaves options and editor alone.
    if ((StringGrid1->options() & wanted) == wanted) return;
    StringGrid1->setOptions(StringGrid1->options() | wanted);
    // A search may have removed the current cell, and then there is none to edit.
    if (StringGrid1->hasCurrentCell()) StringGrid1->setEditorMode(true);
}

// ----- Leaving, export, size --------------------------------------------------------------

void CardGridWindow::btnCancelClick() {
    // Yes keeps the window open with the marked rows still there for 保存; No closes it. Without
    // marked rows nothing is asked.
    if (AnyCardMarked(*StringGrid1, shape_.markCol) && AskYesNo(kAskSaveOnLeaving)) return;
    close();
}

void CardGridWindow::btnToXLSClick() {
    // The chosen set's name begins the name of the export, so there must be one.
    if (cmbZT->currentIndex() < 0) return;
    ExportGridToXls(*StringGrid1, s(cmbZT->currentText()) + shape_.exportSuffix,
                    shape_.exportHeading);
}

void CardGridWindow::FormResize() {
    // Resize events may arrive before the design size is known, and then there is nothing to
    // measure against.
    if (designWidth_ <= 0) return;
    const int w = width(), h = height();
    if (w >= designWidth_) {
        // The 10 is the margin of 5 on both sides: a width of 1000 gives the 990 of the design.
        // Below the design width nothing is narrowed.
        for (QWidget* x : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2),
                           static_cast<QWidget*>(pnl_memo), static_cast<QWidget*>(StringGrid1)})
            x->resize(w - 10, x->height());
        Memo1->resize(pnl_memo->width() - 4, Memo1->height());
        // Placed from the right edge inwards, so 退出 must move before 保存. In a panel 990 wide they
        // land at 882 and 774, as in the constructor.
        btnCancel->move(Panel2->width() - btnCancel->width() - 8, btnCancel->y());
        btnSave->move(btnCancel->x() - btnSave->width() - 8, btnSave->y());
    }
    if (h >= designHeight_) {
        // Worked from the bottom up, each part using the new place of the one below. At a height
        // of 740 the buttons stand at 686, the notes of height 100 at 586, and the grid, starting
        // at 100, becomes 482 high.
        Panel2->move(Panel2->x(), h - kBottomGap - Panel2->height());
        pnl_memo->move(pnl_memo->x(), Panel2->y() - pnl_memo->height());
        StringGrid1->resize(StringGrid1->width(),
                            std::max(0, pnl_memo->y() - 4 - StringGrid1->y()));
    }
}
