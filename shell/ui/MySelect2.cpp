/*
 * Lets the operator pick one row from a list that the caller describes in the Select2 globals:
 * database, SQL, parameters and field names. Showing the window opens the query, loads its rows
 * into memory and restores the place of the last choice. Typing then narrows the row indexes, and
 * the grid is refilled from them without reading the database. Confirming positions the shared
 * query on the chosen record and sets Select2OK to 1; the window only hides and the query stays
 * open for the caller. Cancelling leaves Select2OK at 0.
 */
#include "shell/ui/MySelect2.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/IniKeys.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"
#include "shell/PickerQueries.h"
#include "shell/ui/GridCells.h"
#include "shell/ui/MyPzSr_addFzkm.h"

TfrmSelect2* frmSelect2 = nullptr;
// Two callers are treated apart: pzsr_zy gets Ctrl+Delete and its hint, and pzsr_fz loses the
// remembered filter when the kind in its first row has changed.
std::string Select2Caller;
std::string Select2DbName;
std::string Select2Sql;
std::string Select2Param1;
std::string Select2Param2;
// A blank code, attribute or kind field hides its column; with a blank code field the name becomes
// the key on which the query is positioned.
std::string Select2CodeField;
std::string Select2PyField = "py";
std::string Select2WbField = "wb";
std::string Select2NameField = "mc";
std::string Select2AttrField = "sx1";
std::string Select2KindField = "bh1";
int Select2OK = 0;
DbQuery Select2Query;
// Turned on whenever the upkeep window has been open, even if nothing was saved there; nothing
// here turns it off again.
bool Select2AuxChanged = false;
bool Select2DemoMode = false;

namespace {

// The list as read at this showing and the rows the typed text leaves.
PickerList pickList;
// Indexes into pickList, in grid order and shifted by the heading: with {4, 9}, grid row 2 shows
// entry 9.
std::vector<int> rowsShown;

// What the last OK leaves for the next showing.
struct LastChoice {
    // Lives outside the window, so a new instance finds it too. The rows count from 1, as row 0 is
    // the heading.
    std::string dbName, caller, kind, input;
    int topRow = 1, row = 1;
} last;

// A field name made only of blanks counts as not given.
bool present(const std::string& field) { return !gbk::trimView(field).empty(); }

// Gathered at each load, since the callers may change the field names between showings.
PickerRoles currentRoles() {
    return {Select2CodeField, Select2PyField,   Select2WbField,
            Select2NameField, Select2AttrField, Select2KindField};
}

// A button of the strip under the grid.
QPushButton* button(QWidget* parent, const char* name, const QString& text, int left, int width) {
    QPushButton* b = kit::button(parent, name, text);
    b->setGeometry(left, 4, width, 25);
    return b;
}

}  // namespace

TfrmSelect2::TfrmSelect2(QWidget* owner) : QDialog(owner) {
    frmSelect2 = this;
    setObjectName(QStringLiteral("frmSelect2"));
    setFont(vcl::designFont(QStringLiteral("宋体"), 13));
    resize(594, 394);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setGeometry(0, 0, 594, 33);
    Label1 = new QLabel(QStringLiteral("请输入："), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(6, 8, 56, 17);
    txtInput = new QLineEdit(Panel1);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    txtInput->setGeometry(60, 5, 97, 22);
    Label2 = new QLabel(
        QStringLiteral("←在此输入拼音码、或五笔码、或代码、或名称之一部分；回车确认，ESC 取消"),
        Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Two lines when one cannot hold the hint beside the input box.
    Label2->setWordWrap(true);
    Label2->setGeometry(162, 0, 428, 33);

    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(0, 33, 594, 250);
    // The grid does nothing of its own on Enter; StringGrid1KeyUp takes the key as the confirm.
    StringGrid1->setEnterAction(vcl::EnterAction::None);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setGeometry(0, 283, 594, 33);
    btnConfirm = button(Panel2, "btnConfirm", QStringLiteral("确认&S"), 8, 80);
    btnCancel = button(Panel2, "btnCancel", QStringLiteral("取消&Z"), 94, 80);
    lblCtrlDel = new QLabel(QStringLiteral("按 Ctrl+Delete 可删除选中行摘要"), Panel2);
    lblCtrlDel->setObjectName(QStringLiteral("lblCtrlDel"));
    lblCtrlDel->setGeometry(182, 8, 220, 17);
    kit::setTextColour(lblCtrlDel, QColor(128, 128, 128));
    btnSet = button(Panel2, "btnSet", QStringLiteral("增加"), 410, 80);
    btnHelp = button(Panel2, "btnHelp", QStringLiteral("操作说明"), 500, 86);

    lblMemo = new QLabel(this);
    lblMemo->setObjectName(QStringLiteral("lblMemo"));
    // Tall enough for its six lines.
    lblMemo->setGeometry(10, 318, 574, 100);
    lblMemo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    vcl::connectHandlers(this);
    kit::onFocusIn(txtInput, [this] { txtInputEnter(); });
    SetImeMode(txtInput, ImeMode::Disable);
    FormCreate();
}

TfrmSelect2::~TfrmSelect2() {
    // FormClose normally ends the modal run; this covers a window destroyed while still shown.
    modal_.End();
    if (frmSelect2 == this) frmSelect2 = nullptr;
}

void TfrmSelect2::FormCreate() {
    // A list query left from an earlier window is released; creation opens nothing.
    CloseDbQuery(Select2Query, true);
    iniName_ = GetIniFileName();
    imeSelectFZ_ =
        IniReadString(iniName_, ini::runparams::Section, ini::runparams::ImeSelectFZ, "0");
    // Only the presence of the entry counts, not its value; FormShow writes it when the hint is
    // first shown.
    firstHintShown_ = IniValueExists(iniName_, ini::first::Section, ini::first::SelectFz);
    lblMemo->setText(
        QStringLiteral(" ● 你可以在输入框中输入与[名称]栏对应的拼音码、五笔码、\n"
                       "    代码(如果有的话)。系统将自动过滤，以便快速选择。    \n"
                       " ● 拼音码由[名称]中每个汉字的拼音的第一个字符组成，    \n"
                       "    如：北京的拼音码为 BJ。五笔码亦类似。\n"
                       " ● 可以使用 ↑、↓、PgUp、PgDn键来移动。\n"
                       " ● 回车即确认，Esc即取消。"));
    FitFormToScreen(this);
    // Must follow the fit, because the height is taken from where the controls then stand.
    showTall(false);
}

void TfrmSelect2::showTall(bool tall) {
    const QWidget* last = tall ? static_cast<QWidget*>(lblMemo) : static_cast<QWidget*>(Panel2);
    // bottom() is the last pixel row inside the control, hence the + 1. By the design sizes Panel2
    // ends at 315 and gives a height of 316; the memo ends at 417 and gives 418.
    setFixedSize(width(), last->geometry().bottom() + 1);
}

void TfrmSelect2::ShowModal() { modal_.Run(this); }

// Reads the names from column 4 for the whole selected range: rows 2 to 4 give three names. A
// selection that reaches the heading gives none.
std::vector<std::string> TfrmSelect2::ChosenNames() const {
    std::vector<std::string> names;
    const vcl::GridRect chosen = StringGrid1->selection();
    if (chosen.top < 1) return names;
    for (int r = chosen.top; r <= chosen.bottom && r < StringGrid1->rowCount(); ++r)
        names.push_back(StringGrid1->cell(4, r));
    return names;
}

void TfrmSelect2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmSelect2::FormShow() {
    lblCtrlDel->setVisible(Select2Caller == "pzsr_zy");
    // The add button appears only when the SQL mentions fzkmgl, in upper or lower case.
    btnSet->setVisible(gbk::asciiLower(Select2Sql).find("fzkmgl") != std::string::npos);
    if (!OpenPickerQuery(Select2Query, Select2DbName, Select2Sql, Select2Param1, Select2Param2))
        return;
    pickList.Load(*Select2Query, currentRoles());
    rowsShown = pickList.Match("", BlankInput::AllRows);
    StringGrid1->clearCells();
    StringGrid1->setRowCount(2);
    setUpGrid();
    fillGrid();
    // Remembered text and row numbers mean something only in the list they came from, so another
    // database or caller starts afresh.
    if (Select2DbName != last.dbName || Select2Caller != last.caller) {
        last.kind.clear();
        last.input.clear();
        last.topRow = last.row = 1;
    }
    // A voucher line of another category starts unfiltered at the top.
    if (Select2Caller == last.caller && Select2Caller == "pzsr_fz" && !pickList.Empty() &&
        pickList.Text(0, PickerPart::Kind) != last.kind) {
        last.input.clear();
        last.topRow = last.row = 1;
    }
    txtInput->clear();
    // Where the remembered text is not empty, this change runs txtInputChange and filters the
    // rows, so it has to come before the row count is read below.
    txtInput->setText(QString::fromStdString(last.input));
    txtInput->setFocus();
    txtInput->selectAll();
    // The first data row is the fallback. The remembered rows are used only if they still exist:
    // with 5 rows left and last.row at 8, the current row stays 1.
    StringGrid1->setCurrent(2, 1);
    StringGrid1->setTopRow(1);
    const int lastRow = StringGrid1->rowCount() - 1;
    if (last.topRow <= lastRow) StringGrid1->setTopRow(last.topRow);
    if (last.row <= lastRow) StringGrid1->setCurrent(StringGrid1->col(), last.row);
    txtInput->setFocus();
    // The red hint is shown once per ini file, as its mark is written at the same moment. Demo
    // mode neither shows nor marks it.
    if (!Select2DemoMode && !firstHintShown_) {
        showTall(true);
        kit::setTextColour(lblMemo, QColor(255, 0, 0));
        IniWriteString(iniName_, ini::first::Section, ini::first::SelectFz, "1");
        firstHintShown_ = true;
    }
}

void TfrmSelect2::setUpGrid() {
    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(7);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setOptions(vcl::kDefaultGridOptions | vcl::goRangeSelect | vcl::goColSizing |
                  vcl::goRowSizing | vcl::goDrawFocusSelected);
    g->setDefaultColWidth(-1);
    const bool shown[7] = {true,
                           present(Select2CodeField),
                           true,
                           true,
                           true,
                           present(Select2AttrField),
                           present(Select2KindField)};
    const int widths[7] = {30, 60, 60, 60, 280, 95, 95};
    const char* const headers[7] = {"行号", "代码", "拼音", "五笔", "名称", "属性", "类别"};
    for (int c = 0; c < 7; ++c) {
        // A width of -1 hides the column, but its heading is still set and the column numbers stay
        // fixed for the code that reads cells.
        g->setColWidth(c, shown[c] ? widths[c] : -1);
        g->setCell(c, 0, headers[c]);
    }
    g->setDefaultRowHeight(25);
    FitGridToScreen(g);
}

// Every listed row is written over what the grid held; rows beyond the list go.
void TfrmSelect2::fillGrid() {
    // The order of grid columns 1 to 6. Code must stay in column 1 and Name in column 4, where the
    // confirm, the delete and ChosenNames read them.
    const PickerPart parts[6] = {PickerPart::Code, PickerPart::Pinyin, PickerPart::Wubi,
                                 PickerPart::Name, PickerPart::Attr,   PickerPart::Kind};
    FillPickerGrid(*StringGrid1, pickList, rowsShown, parts);
}

void TfrmSelect2::txtInputChange() {
    // Matches against the rows in memory; an emptied box brings back the whole list.
    rowsShown = pickList.Match(txtInput->text().toStdString(), BlankInput::AllRows);
    setUpGrid();
    fillGrid();
}

void TfrmSelect2::txtInputEnter() {
    // The default "0" turns the input method off for typing letter codes; another value selects
    // the Chinese layout for typing names.
    if (imeSelectFZ_ == "0") {
        ActivateFirstLayout();
        IsImeActive(0);
        SetImeMode(txtInput, ImeMode::Close);
    } else {
        ActivateLayoutNo(ChineseImeIndex);
        if (ForceIme) SetImeMode(txtInput, ImeMode::Open);
    }
}

void TfrmSelect2::txtInputKeyDown(int& key, vcl::ShiftState) {
    switch (key) {
        case vcl::VK_RETURN:
            // A key set to 0 counts as handled, so Enter does not act a second time in the box or
            // the dialog.
            key = 0;
            btnConfirmClick();
            break;
        case vcl::VK_ESCAPE:
            key = 0;
            btnCancelClick();
            break;
        case vcl::VK_NEXT:
        case vcl::VK_UP:
        case vcl::VK_RIGHT:
        case vcl::VK_DOWN:
            key = 0;
            StringGrid1->setFocus();
            // Column 2 is always shown, while column 1 is hidden when the list has no codes.
            StringGrid1->setCol(2);
            break;
        default:
            break;
    }
}

// Moving up from the first data row, or left from the first visible column, returns to the input
// box. That column is 1 when the list has codes and 2 when it has none.
void TfrmSelect2::StringGrid1KeyDown(int& key, vcl::ShiftState shift) {
    const int col = StringGrid1->col();
    const bool upOut = (key == vcl::VK_PRIOR || key == vcl::VK_UP) && StringGrid1->row() <= 1;
    const bool leftOut = key == vcl::VK_LEFT && (present(Select2CodeField) ? col == 1 : col == 2);
    if (upOut || leftOut) {
        key = 0;
        txtInput->setFocus();
        return;
    }
    if (key == vcl::VK_DELETE && (shift & vcl::ssCtrl) && Select2Caller == "pzsr_zy") {
        key = 0;
        deleteSummary();
    }
}

void TfrmSelect2::StringGrid1KeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) btnConfirmClick();
    if (key == vcl::VK_ESCAPE) btnCancelClick();
}

void TfrmSelect2::StringGrid1DblClick() { btnConfirmClick(); }

void TfrmSelect2::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect) {
    DrawTrimmedCell(*StringGrid1, canvas, col, row, rect, HeaderOrBodyAlignment(col, row));
}

// No question is asked. The list is read again and shown whole, with the current row
// number kept, so the row that now stands there is the next summary.
void TfrmSelect2::deleteSummary() {
    // Row and top row are noted now because the reload below moves both.
    const int row = StringGrid1->row();
    const int top = StringGrid1->topRow();
    if (row < 1 || !Select2Query || !Select2Query->Active()) return;
    const std::string name = StringGrid1->cell(4, row);
    // Ends here for the blank row of an empty list and for a name the loaded list does not hold.
    if (name.empty() || pickList.Find(PickerPart::Name, name) < 0) return;
    DeleteOneSummary(Select2DbName, name);
    try {
        Select2Query->Requery();
    } catch (const db::Error& e) {
        ShowDbError(e.what(), Select2Query->database().path());
    }
    pickList.Load(*Select2Query, currentRoles());
    {
        // The held signal leaves the refill to the call below, which then happens once, even if
        // the box was already empty.
        const QSignalBlocker quiet(txtInput);
        txtInput->clear();
    }
    txtInputChange();
    const int lastRow = StringGrid1->rowCount() - 1;
    // Deleting the last of 5 rows leaves 4, so min(5, 4) makes row 4 current.
    StringGrid1->setCurrent(StringGrid1->col() > 0 ? StringGrid1->col() : 2,
                            std::min(row, lastRow));
    if (top <= lastRow) StringGrid1->setTopRow(top);
    StringGrid1->setFocus();
}

void TfrmSelect2::btnConfirmClick() {
    // Reset first, so each early return below leaves the answer at 0 with the window still open.
    Select2OK = 0;
    if (!Select2Query || !Select2Query->Active() || Select2DbName.empty() || rowsShown.empty())
        return;
    const int row = StringGrid1->row();
    if (row < 1 || row > int(rowsShown.size())) return;
    last.dbName = Select2DbName;
    last.caller = Select2Caller;
    const bool byCode = present(Select2CodeField);
    const std::string keyField = byCode ? Select2CodeField : Select2NameField;
    const std::string value = StringGrid1->cell(byCode ? 1 : 4, row);
    last.input = txtInput->text().toStdString();
    last.topRow = StringGrid1->topRow();
    last.row = row;
    // Leaves the shared query on the record whose key field has the text of the chosen cell: the
    // code if the list has codes, otherwise the name.
    PositionQueryOn(*Select2Query, gbk::trim(keyField), value);
    if (present(Select2KindField)) {
        // Grid row 1 is entry 0 of rowsShown. The kind kept here is what FormShow compares for the
        // next voucher line.
        const int i = rowsShown[size_t(row - 1)];
        last.kind = pickList.Text(i, PickerPart::Kind);
    }
    Select2OK = 1;
    FormClose();
}

void TfrmSelect2::btnCancelClick() {
    Select2OK = 0;
    FormClose();
}

// Replaces QDialog's own handling, so Esc and the title bar also set Select2OK to 0 and end the
// modal run.
void TfrmSelect2::reject() { btnCancelClick(); }

// Puts the keyboard back to the first layout, hides the window and ends the modal run last, so the
// window is gone before ShowModal's caller goes on.
void TfrmSelect2::FormClose() {
    ActivateFirstLayout();
    IsImeActive(0);
    if (ForceIme) SetImeMode(txtInput, ImeMode::Close);
    hide();
    modal_.End();
}

void TfrmSelect2::btnHelpClick() {
    // The flag holds the size this click will set, not the present one, and is turned over for the
    // next click.
    showTall(helpShown_);
    helpShown_ = !helpShown_;
}

void TfrmSelect2::btnSetClick() {
    // The first parameter becomes the kind whose subjects the upkeep window edits; without it
    // there is no category to add to.
    if (Select2Param1.empty()) {
        ShowMsg("本处不允许增加辅助科目！");
        return;
    }
    // Only hidden, since FormClose would end the modal run that has to outlast the upkeep window.
    hide();
    AddFzkmDbName = Select2DbName;
    AddFzkmKind = Select2Param1;
    // The three globals must be set before exec(), because FormShow of the upkeep window reads
    // them; mode 1 opens it ready to add.
    AddFzkmMode = 1;
    {
        auto* upkeep = new TfrmPzSr_addFzkm(nullptr);
        upkeep->exec();
        delete upkeep;
    }
    Select2AuxChanged = true;
    // A show from the program runs FormShow again, which reopens the query and so brings in the
    // new subject. It also replaces the typed text with the remembered one.
    show();
    txtInput->setFocus();
}
