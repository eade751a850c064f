/*
 * Edits one account set's own voucher checks in a four-column grid: row number, account, limit and
 * message. A choice in cmbZT passes through Selector to takeChosenSet, which settles DbName, reads
 * the set's accounts into accounts_ and the account picker, then clears and reloads the grid. Two
 * combo boxes are laid over the cells of columns 1 and 2 as they are selected and write their text
 * into the current row. Saving validates the grid, stores it in the file of DbName and reads it
 * back. An empty DbName stands for "no usable set", so it must be settled before loading or
 * saving.
 */
#include "monthend/ui/MyPzJc_zdy.h"

#include <QtCore/QEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/MyZtList.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"

using kit::q;
using kit::s;

namespace {

// Belongs to the file, not to one window: the constructor hands it to the selector and FormClose
// closes it.
DbQuery CustomCheckSetQuery;

// Leaving a picker writes its choice, as its exit event does. Its own dropped list and another
// window taking the keyboard do not leave it.
class PickerExit : public QObject {
public:
    // The combo box is the parent, so the filter is destroyed with it and the caller keeps no
    // pointer.
    PickerExit(QComboBox* c, std::function<void()> onExit)
        : QObject(c), onExit_(std::move(onExit)) {
        c->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* c = static_cast<QComboBox*>(watched);
        // While the list is dropped, the focus has merely moved into the picker's own view. A
        // focus loss that arrives once the picker is hidden must not write its entry either.
        if (event->type() != QEvent::FocusOut || c->view()->isVisible() || !c->isVisible())
            return false;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) onExit_();
        // The event is passed on, so that the combo box still does its own focus handling.
        return false;
    }

private:
    std::function<void()> onExit_;
};

}  // namespace

TfrmPzJc_zdy::TfrmPzJc_zdy(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmPzJc_zdy"));
    setWindowTitle(QString());
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("自定义检查"));
    kit::titleFont(lblTitle, 24);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    auto* top = new QHBoxLayout;
    lblZT = kit::label(this, "lblZT", QStringLiteral("账套："));
    cmbZT = new QComboBox(this);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setMinimumWidth(260);
    top->addWidget(lblZT);
    top->addWidget(cmbZT);
    top->addStretch();
    root->addLayout(top);
    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColCount(4);
    // One row more than there are checks, because row 0 holds the headings; checks occupy rows 1
    // to CustomCheckRows.
    StringGrid1->setRowCount(CustomCheckRows + 1);
    StringGrid1->setFixedRows(1);
    StringGrid1->setFixedCols(1);
    StringGrid1->setDefaultRowHeight(30);
    StringGrid1->setOptions(vcl::kDefaultGridOptions | vcl::goEditing | vcl::goAlwaysShowEditor |
                            vcl::goTabs | vcl::goRowMoving | vcl::goRowSizing | vcl::goColSizing |
                            vcl::goDrawFocusSelected);
    // With default drawing off, StringGrid1DrawCell has to paint both background and text of a
    // cell.
    StringGrid1->setDefaultDrawing(false);
    // The account and the limit are chosen from their lists alone, never typed into the cell.
    StringGrid1->setListColumn(1);
    StringGrid1->setListColumn(2);
    root->addWidget(StringGrid1, 1);
    // Both pickers are children of the grid, since placeOverCell lays them over its cells.
    cmbKjkm = new QComboBox(StringGrid1);
    cmbKjkm->setObjectName(QStringLiteral("cmbKjkm"));
    cmbKjkm->setMaxVisibleItems(20);
    cmbLimit = new QComboBox(StringGrid1);
    cmbLimit->setObjectName(QStringLiteral("cmbLimit"));
    Label3 = kit::label(this, "Label3",
                        QStringLiteral("注：1) 选择上级科目，即表示所有的下级科目均遵循该规则  2) "
                                       "在最后一列时按 Ctrl + Delete 即删除当前行"));
    Label3->setWordWrap(true);
    root->addWidget(Label3);
    auto* buttons = new QHBoxLayout;
    btnYes = kit::button(this, "btnYes", QStringLiteral("保存"));
    btnNo = kit::button(this, "btnNo", QStringLiteral("退出&Z"));
    buttons->addStretch();
    buttons->addWidget(btnYes);
    buttons->addWidget(btnNo);
    root->addLayout(buttons);
    resize(941, 455);
    vcl::connectHandlers(this);
    new PickerExit(cmbKjkm, [this] { cmbKjkmExit(); });
    new PickerExit(cmbLimit, [this] { cmbLimitExit(); });
    // A choice shows in the cell at once; the list stays over it with the keyboard until the
    // user leaves it (a click elsewhere, Tab, Enter, Esc), when its exit writes it and hides it.
    connect(cmbKjkm, QOverload<int>::of(&QComboBox::activated), this,
            [this] { takeChoice(cmbKjkm, 1); });
    connect(cmbLimit, QOverload<int>::of(&QComboBox::activated), this,
            [this] { takeChoice(cmbLimit, 2); });
    // The destructor calls FormClose too, so it can run twice for one window.
    connect(this, &QDialog::finished, this, &TfrmPzJc_zdy::FormClose);

    // FormCreate.
    cmbKjkm->hide();
    cmbLimit->hide();
    for (const std::string& t : LimitModeTexts()) cmbLimit->addItem(q(t));
    InitCustomCheckGrid();
    Selector = std::make_unique<AccountSetSelector>(this, cmbZT, nullptr, CustomCheckSetQuery);
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { takeChosenSet(set); };
    Selector->Fill(true);
    // The window opens with no set selected; takeChosenSet returns at once while the index is -1.
    cmbZT->setCurrentIndex(-1);
    FitFormToScreen(this);
}

TfrmPzJc_zdy::~TfrmPzJc_zdy() { FormClose(); }

void TfrmPzJc_zdy::FormShow() {}

void TfrmPzJc_zdy::FormClose() {
    CloseDbQuery(CustomCheckSetQuery, true);
    accounts_.clear();
}

void TfrmPzJc_zdy::InitCustomCheckGrid() {
    ::InitCustomCheckGrid(*StringGrid1);
    // One width per column, as set by setColCount(4): 35 + 320 + 150 + 380 = 885, within the
    // window's design width of 941.
    const int widths[] = {35, 320, 150, 380};
    for (int c = 0; c < 4; ++c) StringGrid1->setColWidth(c, widths[c]);
    StringGrid1->setRowHeight(0, 30);
    FitGridToScreen(StringGrid1);  // the columns grow with the fonts
}

void TfrmPzJc_zdy::ClearCustomCheckGrid() {
    ::ClearCustomCheckGrid(*StringGrid1);
    renumberRows();
}

// Column 0 shows a row's position and is not part of the check. Dragging row 5 to row 2 carries
// the 5 along, so the whole column is rewritten as 1, 2, 3 and so on.
void TfrmPzJc_zdy::renumberRows() {
    for (int r = 1; r < StringGrid1->rowCount(); ++r) StringGrid1->setCell(0, r, std::to_string(r));
}

// Needs accounts_ to be filled for the same DbName first, as the loader is given both.
void TfrmPzJc_zdy::LoadCustomChecks() {
    if (DbName.empty()) return;
    try {
        ::LoadCustomChecks(OpenDbFile(DbName), accounts_, *StringGrid1);
    } catch (const std::exception& e) {
        ShowDbError(e, DbName);
    }
}

// Takes the first account whose code equals the trimmed argument; the field name is matched
// without regard to ASCII case, so "MC" works like "mc". An unknown code and an unknown field both
// give an empty string, which callers cannot tell apart.
std::string TfrmPzJc_zdy::AccountFieldByCode(const std::string& code,
                                             const std::string& field) const {
    const std::string c = gbk::trim(code), f = gbk::asciiLower(field);
    for (const CustomCheckAccount& a : accounts_) {
        if (a.dm != c) continue;
        if (f == "mc") return a.mc;
        if (f == "lb") return a.lb;
        if (f == "fx") return a.fx;
        if (f == "sx") return a.sx;
        return {};
    }
    return {};
}

void TfrmPzJc_zdy::cmbZTSelect() { Selector->ItemChosen(); }

void TfrmPzJc_zdy::takeChosenSet(const std::optional<ChosenAccountSet>& set) {
    if (cmbZT->currentIndex() < 0) return;
    DbName = set ? set->dbName : std::string();
    // Without the set's file nothing is read, and nothing can be saved into another set.
    if (!DbName.empty() && !AccountSetDbExists(DbName, true)) DbName.clear();
    accounts_.clear();
    cmbKjkm->clear();
    // The empty first entry has index 0, so choosing it makes takeChoice blank the account cell.
    cmbKjkm->addItem(QString());
    if (!DbName.empty()) {
        try {
            accounts_ = ReadCheckAccounts(OpenDbFile(DbName));
        } catch (const std::exception& e) {
            ShowDbError(e, DbName);
            // A set whose accounts cannot be read counts as no set: LoadCustomChecks then returns
            // at once and btnYesClick tells the validation that no set is chosen.
            DbName.clear();
            accounts_.clear();
        }
    }
    for (const CustomCheckAccount& a : accounts_)
        cmbKjkm->addItem(q(AccountPickerText(a.dm, a.mc)));
    ClearCustomCheckGrid();
    LoadCustomChecks();
    // Row 1's message is where the operator goes on: the keyboard follows the cursor there once
    // a set is chosen (a step through the closed selector leaves it there, for the next step).
    StringGrid1->setCurrent(3, 1);
    Selector->KeyboardAfterChoice(StringGrid1);
}

void TfrmPzJc_zdy::StringGrid1SelectCell(int col, int row, bool&) {
    // The headings, the row numbers and the message column have no picker.
    if (row < 1 || (col != 1 && col != 2)) return;
    // The picker's list takes the press's release: the grid must not go on following the pointer.
    StringGrid1->cancelMouseMode();
    QComboBox* picker = col == 1 ? cmbKjkm : cmbLimit;
    StringGrid1->placeOverCell(picker, col, row);
    // Text that is not in the list gives index -1. The picker then shows nothing, and takeChoice
    // leaves the cell's text alone when the picker is left.
    picker->setCurrentIndex(picker->findText(StringGrid1->cellText(col, row)));
    picker->raise();
    picker->show();
    picker->setFocus();
    // A cell selected before the window is on screen gets its picker placed, but no list drops
    // down.
    if (isVisible()) picker->showPopup();
}

void TfrmPzJc_zdy::cmbKjkmExit() {
    takeChoice(cmbKjkm, 1);
    cmbKjkm->hide();
}

void TfrmPzJc_zdy::cmbLimitExit() {
    takeChoice(cmbLimit, 2);
    cmbLimit->hide();
}

// When an entry is chosen, its text goes into the current cell; otherwise the cell keeps its text.
void TfrmPzJc_zdy::takeChoice(QComboBox* picker, int col) {
    // The row is the grid's current one, while the column is fixed by the picker; row 0 is
    // excluded to protect the headings.
    const int row = StringGrid1->row();
    if (picker->currentIndex() >= 0 && row >= 1)
        StringGrid1->setCellText(col, row, picker->currentText());
}

void TfrmPzJc_zdy::StringGrid1KeyDown(int& key, vcl::ShiftState shift) {
    // Ctrl+Delete blanks columns 1 to 3 but keeps the row and its number, so the rows below do not
    // move up. Setting key to 0 marks the key as handled.
    if (key != vcl::VK_DELETE || !(shift & vcl::ssCtrl)) return;
    const int row = StringGrid1->row();
    if (row < 1) return;
    for (int c = 1; c <= 3; ++c) StringGrid1->setCell(c, row, "");
    StringGrid1->setCurrent(3, row);
    key = 0;
}

void TfrmPzJc_zdy::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                       unsigned state) {
    const bool fixed = (state & vcl::gdFixed) != 0;
    QColor back = fixed ? palette().color(QPalette::Button) : palette().color(QPalette::Base);
    QColor text = palette().color(QPalette::Text);
    // Fixed cells keep the button colour even when selected.
    if (!fixed && (state & vcl::gdSelected)) {
        back = palette().color(QPalette::Highlight);
        text = palette().color(QPalette::HighlightedText);
    }
    canvas.fillRect(rect, back);
    canvas.setPen(text);
    const bool centred = row == 0 || col == 0;
    vcl::TStringGrid::drawCellText(canvas, rect, StringGrid1->cellText(col, row),
                                   (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

// A dragged row takes its cells along; the numbers stay in order.
void TfrmPzJc_zdy::StringGrid1RowMoved(int, int) { renumberRows(); }

// Validation comes first because it also sets last, which SaveCustomChecks needs. A refusal or a
// failed save returns before the grid is cleared, so the operator's entries stay for another try.
void TfrmPzJc_zdy::btnYesClick() {
    int last = 0;
    if (const auto refusal = ValidateCustomChecks(*StringGrid1, DbName.empty(), last)) {
        ShowMsg(*refusal);
        return;
    }
    try {
        SaveCustomChecks(OpenDbFile(DbName), *StringGrid1, last);
    } catch (const std::exception& e) {
        ShowDbError(e, DbName);
        return;
    }
    ShowMsg("保存完毕！");
    // Reading the table back shows what was stored rather than what was typed.
    ClearCustomCheckGrid();
    LoadCustomChecks();
}

void TfrmPzJc_zdy::btnNoClick() { close(); }
