/*
 * Lets the operator narrow a list of accounts in a modal window and leaves a shared query standing
 * on the confirmed one. FormShow reads the query into accountList when a reload is flagged; after
 * that, typing goes through txtInputKeyUp to applyTypeAhead, which matches in memory and rewrites
 * the grid. Confirming takes the code from the grid, moves the query to it and remembers the
 * position for the next showing. Callers set the SelectKm2 globals before ShowModal and read
 * SelectKm2OK after it.
 */
#include "shell/ui/MySelectKm2.h"

#include <QtGui/QKeyEvent>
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
#include "platform/vcl/Fields.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"
#include "shell/PickerQueries.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/GridCells.h"

TfrmSelectKm2* frmSelectKm2 = nullptr;
std::string SelectKm2DbName;
std::string SelectKm2Where;
// True at the start so that the first showing reads the list; FormShow clears it only after a
// successful read.
bool SelectKm2Reload = true;
int SelectKm2OK = 0;
DbQuery SelectKm2Query;
std::string SelectKm2SetName;
bool SelectKm2ChartChanged = false;
bool SelectKm2LineRefresh = false;
int SelectKm2TopRow = 1;
int SelectKm2Row = 1;
int SelectKm2MaxLevel = 4;
bool SelectKm2DemoMode = false;

namespace {

// The list as last read (it outlives the window, as the query does) and the rows the
// typed text leaves.
PickerList accountList;
std::vector<int> accountsShown;

// The first column, dm, is also the one btnConfirmClick searches the query by; the two must stay
// the same.
const PickerRoles kAccountRoles{"dm", "py", "wb", "mc", "sx1", ""};

// A button of the strip under the grid.
QPushButton* button(QWidget* parent, const char* name, const QString& text, int left) {
    QPushButton* b = kit::button(parent, name, text);
    b->setGeometry(left, 4, 90, 25);
    return b;
}

}  // namespace

TfrmSelectKm2::TfrmSelectKm2(QWidget* owner) : QDialog(owner) {
    frmSelectKm2 = this;
    setObjectName(QStringLiteral("frmSelectKm2"));
    setWindowTitle(QStringLiteral("科目选择"));
    setFont(vcl::designFont(QStringLiteral("MS Sans Serif"), 13));
    resize(689, 409);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setGeometry(0, 0, 689, 33);
    Label1 = new QLabel(QStringLiteral("请输入："), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 56, 17);
    txtInput = new QLineEdit(Panel1);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    txtInput->setGeometry(64, 5, 97, 22);
    Label2 = new QLabel(
        QStringLiteral("←在此输入拼音码、或五笔码、或代码、或名称之一部分；回车确认，ESC 取消"),
        Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(168, 8, 515, 17);

    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(0, 32, 689, 249);
    StringGrid1->setEnterAction(vcl::EnterAction::None);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setGeometry(0, 280, 689, 33);
    btnConfirm = button(Panel2, "btnConfirm", QStringLiteral("确认&S"), 120);
    btnCancel = button(Panel2, "btnCancel", QStringLiteral("取消&Z"), 220);
    btnSet = button(Panel2, "btnSet", QStringLiteral("增加、设置"), 380);
    btnHelp = button(Panel2, "btnHelp", QStringLiteral("操作说明"), 480);

    lblMemo = new QLabel(this);
    lblMemo->setObjectName(QStringLiteral("lblMemo"));
    // Tall enough for its six lines.
    lblMemo->setGeometry(60, 320, 569, 100);
    lblMemo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    vcl::connectHandlers(this);
    kit::onFocusIn(txtInput, [this] { txtInputEnter(); });
    SetImeMode(txtInput, ImeMode::Disable);
    FormCreate();
}

TfrmSelectKm2::~TfrmSelectKm2() {
    modal_.End();
    if (frmSelectKm2 == this) frmSelectKm2 = nullptr;
}

void TfrmSelectKm2::FormCreate() {
    iniName_ = GetIniFileName();
    imeSelectKJ_ =
        IniReadString(iniName_, ini::runparams::Section, ini::runparams::ImeSelectKJ, "0");
    firstHintShown_ = IniValueExists(iniName_, ini::first::Section, ini::first::SelectKj);
    lblMemo->setText(
        QStringLiteral(" ● 你可以在输入框中输入与[名称]栏对应的拼音码、五笔码、代码。\n"
                       "    系统将自动过滤，以便快速选择。                  \n"
                       " ● 拼音码由[名称]中每个汉字的拼音的第一个字符组成，\n"
                       "    如：北京的拼音码为 BJ。五笔码亦类似。\n"
                       " ● 可以使用 ↑、↓、PgUp、PgDn键来移动。\n"
                       " ● 回车即确认，Esc即取消。"));
    // Fitting goes first, since showTall fixes the window's height from where the children then
    // lie.
    FitFormToScreen(this);
    showTall(false);
}

// The window ends at the bottom of the button strip, or, with the hint, of lblMemo.
void TfrmSelectKm2::showTall(bool tall) {
    // bottom() is the last pixel row inside the widget, hence the + 1. At the design sizes Panel2
    // gives 280 + 33 = 313 and lblMemo 320 + 100 = 420.
    const QWidget* last = tall ? static_cast<QWidget*>(lblMemo) : static_cast<QWidget*>(Panel2);
    setFixedSize(width(), last->geometry().bottom() + 1);
}

void TfrmSelectKm2::ShowModal() { modal_.Run(this); }

void TfrmSelectKm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmSelectKm2::FormShow() {
    if (SelectKm2Reload) {
        // A failed read leaves SelectKm2Reload true, so the next showing tries again; the rest of
        // the set-up is skipped.
        if (!OpenAccountPickerQuery(SelectKm2Query, SelectKm2DbName, SelectKm2Where)) return;
        accountList.Load(*SelectKm2Query, kAccountRoles);
        accountsShown = accountList.Match("", BlankInput::AllRows);
        StringGrid1->clearCells();
        StringGrid1->setRowCount(2);
        setUpGrid();
        fillGrid();
        SelectKm2Reload = false;
        txtInput->clear();
    }
    txtInput->setFocus();
    // Without a reload the earlier text and its matches are still there; selecting the text lets
    // the next typed character replace it.
    txtInput->selectAll();
    // Starts on the first row, then goes back to the position of the last confirm if the list
    // still reaches that far. With 4 grid rows last is 3: a remembered row 3 is restored, a
    // remembered row 12 is dropped.
    StringGrid1->setCurrent(1, 1);
    StringGrid1->setTopRow(1);
    const int last = StringGrid1->rowCount() - 1;
    if (SelectKm2TopRow <= last) StringGrid1->setTopRow(SelectKm2TopRow);
    if (SelectKm2Row <= last) StringGrid1->setCurrent(StringGrid1->col(), SelectKm2Row);
    // The release of the key that opened the picker does not filter.
    ignoreKeyUp_ = true;
    txtInput->setFocus();
    if (!SelectKm2DemoMode && !firstHintShown_) {
        showTall(true);
        kit::setTextColour(lblMemo, QColor(255, 0, 0));
        IniWriteString(iniName_, ini::first::Section, ini::first::SelectKj, "1");
        firstHintShown_ = true;
    }
}

// Runs at each reload and each filtering, so column widths the operator has dragged return to
// these values.
void TfrmSelectKm2::setUpGrid() {
    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(6);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing |
                  vcl::goDrawFocusSelected);
    g->setOption(vcl::goRangeSelect, false);
    g->setDefaultColWidth(-1);
    const int widths[6] = {30, 60, 60, 60, 360, 80};
    const char* const headers[6] = {"行号", "代码", "拼音", "五笔", "名称", "属性"};
    for (int c = 0; c < 6; ++c) {
        g->setColWidth(c, widths[c]);
        g->setCell(c, 0, headers[c]);
    }
    // StringGrid1DrawCell wraps names from the same level 5 on; the two limits must change
    // together, or wrapped text gets the low rows.
    g->setDefaultRowHeight(SelectKm2MaxLevel >= 5 ? 30 : 25);
    g->setRowHeight(0, 25);
    FitGridToScreen(g);
}

// Every listed row is written over what the grid held; rows beyond the list go.
void TfrmSelectKm2::fillGrid() {
    // The parts fill columns 1 to 5 under the headers of setUpGrid. Code has to stay first,
    // because btnConfirmClick reads it back from column 1.
    const PickerPart parts[5] = {PickerPart::Code, PickerPart::Pinyin, PickerPart::Wubi,
                                 PickerPart::Name, PickerPart::Attr};
    FillPickerGrid(*StringGrid1, accountList, accountsShown, parts);
}

void TfrmSelectKm2::applyTypeAhead() {
    // Matches against the whole list and not the rows now shown, so deleting a character brings
    // rows back.
    accountsShown = accountList.Match(txtInput->text().toStdString(), BlankInput::RangeOnly);
    setUpGrid();
    fillGrid();
}

// With the setting "0" the first keyboard layout is used and the input method closed. Any other
// value chooses the Chinese layout, and the input method is opened only under ForceIme.
void TfrmSelectKm2::txtInputEnter() {
    if (imeSelectKJ_ == "0") {
        ActivateFirstLayout();
        IsImeActive(0);
        SetImeMode(txtInput, ImeMode::Close);
    } else {
        ActivateLayoutNo(ChineseImeIndex);
        if (ForceIme) SetImeMode(txtInput, ImeMode::Open);
    }
}

void TfrmSelectKm2::txtInputKeyDown(int& key, vcl::ShiftState) {
    // A key pressed here is let go here: its release filters. (A release whose press came
    // elsewhere may never come here at all: the first key typed must not be taken for it.)
    ignoreKeyUp_ = false;
    switch (key) {
        case vcl::VK_RETURN:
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
            // The press only moves the focus: key at 0 marks it as used up. Column 1 is where ←
            // leads straight back to the box.
            key = 0;
            StringGrid1->setFocus();
            StringGrid1->setCol(1);
            break;
        default:
            break;
    }
}

void TfrmSelectKm2::txtInputKeyUp(int&, vcl::ShiftState) {
    if (ignoreKeyUp_) {
        ignoreKeyUp_ = false;
        return;
    }
    // By the release the box already holds the typed character, so the match sees the full text.
    applyTypeAhead();
}

void TfrmSelectKm2::StringGrid1KeyDown(int& key, vcl::ShiftState) {
    const bool upOut = (key == vcl::VK_PRIOR || key == vcl::VK_UP) && StringGrid1->row() <= 1;
    const bool leftOut = key == vcl::VK_LEFT && StringGrid1->col() == 1;
    if (upOut || leftOut) {
        key = 0;
        ignoreKeyUp_ = true;
        txtInput->setFocus();
    }
}

void TfrmSelectKm2::StringGrid1KeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) btnConfirmClick();
    if (key == vcl::VK_ESCAPE) btnCancelClick();
}

void TfrmSelectKm2::StringGrid1DblClick() { btnConfirmClick(); }

// Deep charts have long names: their rows are taller and the names wrap.
void TfrmSelectKm2::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect) {
    const bool wrap = SelectKm2MaxLevel >= 5 && row > 0 && col > 0;
    DrawTrimmedCell(*StringGrid1, canvas, col, row, rect, HeaderOrBodyAlignment(col, row), wrap);
}

void TfrmSelectKm2::btnConfirmClick() {
    if (!SelectKm2Query || !SelectKm2Query->Active()) return;
    const int row = StringGrid1->row();
    // The code comes from the visible cell, so a narrowed grid needs no translation from its row
    // to the query's. On row 0 it is empty.
    const std::string code = row >= 1 ? StringGrid1->cell(1, row) : std::string();
    SelectKm2TopRow = StringGrid1->topRow();
    SelectKm2Row = row;
    // With nothing listed no row matches: the query is left past its end (Eof), which
    // every caller reads as no account chosen.
    PositionQueryOn(*SelectKm2Query, "dm", code);
    // Set before FormClose, which ends the run and lets the caller of ShowModal read the result.
    SelectKm2OK = 1;
    FormClose();
}

void TfrmSelectKm2::btnCancelClick() {
    // The query's cursor and the remembered rows stay as they were, so a caller has to look at
    // SelectKm2OK before the query.
    SelectKm2OK = 0;
    FormClose();
}

// Qt calls this for Escape and for the window's close button, so both leave SelectKm2OK at 0.
void TfrmSelectKm2::reject() { btnCancelClick(); }

void TfrmSelectKm2::FormClose() {
    // Takes back what txtInputEnter did to the keyboard, so the caller's window does not inherit
    // the Chinese layout.
    ActivateFirstLayout();
    IsImeActive(0);
    if (ForceIme) SetImeMode(txtInput, ImeMode::Close);
    hide();
    modal_.End();
}

void TfrmSelectKm2::btnHelpClick() {
    showTall(helpShown_);
    helpShown_ = !helpShown_;
}

void TfrmSelectKm2::btnSetClick() {
    // Only hidden, not closed: the modal run goes on while the chart is open, and show() below
    // brings the picker back.
    hide();
    const QString cls = QStringLiteral("TfrmJcKjFz");
    QWidget* chart = vcl::isWindowClassRegistered(cls)
                         ? vcl::createWindow(cls, nullptr)
                         : new TfrmNotYet(cls, QStringLiteral("会计科目与辅助科目设置"));
    if (auto* pinned = dynamic_cast<PinnedAccountSet*>(chart))
        pinned->setPinnedAccountSet(kit::q(SelectKm2SetName));
    // A chart that counts its account sets is opened only when it has at least one.
    bool offered = chart != nullptr;
    if (auto* listed = dynamic_cast<AccountSetListed*>(chart))
        offered = listed->accountSetCount() >= 1;
    if (offered) ShowWindowModal(chart);
    delete chart;
    if (offered) {
        // Set whether or not the operator changed something in the chart. SelectKm2Reload has to
        // be true before show(), whose FormShow then reads the list afresh.
        SelectKm2ChartChanged = true;
        SelectKm2LineRefresh = true;
        SelectKm2Reload = true;
    }
    show();
    txtInput->setFocus();
}
