/*
 * Sets the attribute of many leaf accounts of one account set in a grid. A set chosen in cmbZT
 * comes from the selector to takeChosenSet, which fills the SetSx globals, reads the chart into
 * SetSxRows and has it copied into the grid. Double clicks change grid cells alone; btnSaveClick
 * gathers the marked rows, saves them and reads the chart again. Columns 16 to 18 carry the state
 * of each row for the draw, click and save handlers. setPinnedAccountSet has to be called before
 * the window is shown, because FormShow reads the name.
 */
#include "accountsets/ui/MyJcKm2S_set_sx.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyZtList.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"

TfrmJcKm2S_set_sx* frmJcKm2S_set_sx = nullptr;
std::string SetSxSetName;
DbQuery SetSxZtQuery;
std::string SetSxDbName;
std::string SetSxKjgs;
int SetSxBeginYear = 0, SetSxBeginMonth = 0, SetSxJzYear = 0, SetSxJzMonth = 0;
std::vector<BatchAttributeRow> SetSxRows;

using kit::q;
using kit::s;

namespace {

const QColor kOlive(128, 128, 0);
const QColor kSkyBlue(166, 202, 240);
const QColor kSilver(192, 192, 192);
const QColor kMoneyGreen(192, 220, 192);
const char* const kTick = "√";
// Asked before marks not saved are lost: by closing, or by another set chosen.
const char* const kAskSaveMarks = "你已经更改了属性，是否先保存？";

// The index is the grid column, and the code below uses the numbers directly: 1 the code, 2 the
// name, 3 the side, 4 filled when the account is not a leaf. Moving or adding a column means
// changing this table, kWidths, the count 19 in SetupBatchGrid and the column constants of the
// class together.
const char* const kTitles[19] = {"行号",   "会计代码", "科目名称", "方向",    "末级",
                                 "（无）", "户头",     "日记账",   "实物",    "数量",
                                 "项目",   "部门",     "单位",     "折旧",    "原值",
                                 "摊提",   "修改标记", "kjsx0",    "是否用过"};
// Goes index by index with kTitles. The three bookkeeping columns at the end have -1 in place of a
// width.
const int kWidths[19] = {35, 95, 155, 35, 35, 45, 45, 45, 45, 45,
                         45, 45, 45,  45, 45, 45, -1, -1, -1};

// Changes the palette's Base role, the one input widgets use for their background, and leaves the
// other colours alone.
void buttonFace(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    w->setPalette(p);
}

}  // namespace

TfrmJcKm2S_set_sx::TfrmJcKm2S_set_sx(QWidget* owner) : QDialog(owner) {
    frmJcKm2S_set_sx = this;
    setObjectName(QStringLiteral("frmJcKm2S_set_sx"));
    setWindowTitle(QStringLiteral("批量设置会计科目属性"));
    setSizeGripEnabled(true);
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(5, 4, 5, 8);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("批量设置会计科目属性"));
    kit::titleFont(lblTitle, 24);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(Panel1);
    lblZT = kit::label(Panel1, "lblZT", QStringLiteral("选择账套："));
    cmbZT = new QComboBox(Panel1);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setMinimumWidth(240);
    lblYM = kit::label(Panel1, "lblYM", QString());
    p1->addWidget(lblZT);
    p1->addWidget(cmbZT);
    p1->addWidget(lblYM);
    p1->addStretch();
    root->addWidget(Panel1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p2 = new QHBoxLayout(Panel2);
    lblSearch = kit::label(Panel2, "lblSearch", QStringLiteral("查找内容："));
    edtSearch = kit::edit(Panel2, "edtSearch", 20);
    lblMemo1 = kit::label(Panel2, "lblMemo1", QString());
    p2->addWidget(lblSearch);
    p2->addWidget(edtSearch);
    p2->addWidget(lblMemo1, 1);
    root->addWidget(Panel2);

    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setOptions(vcl::kDefaultGridOptions | vcl::goRowSizing | vcl::goColSizing);
    // Leaves the painting of the cells to StringGrid1DrawCell, which picks the colours from the
    // cell texts.
    StringGrid1->setDefaultDrawing(false);
    StringGrid1->setEnterAction(vcl::EnterAction::None);
    root->addWidget(StringGrid1, 1);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* p3 = new QHBoxLayout(Panel3);
    btnSave = kit::button(Panel3, "btnSave", QStringLiteral("保存&S"));
    btnClose = kit::button(Panel3, "btnClose", QStringLiteral("退出&Z"));
    p3->addStretch();
    p3->addWidget(btnSave);
    p3->addWidget(btnClose);
    root->addWidget(Panel3);

    vcl::connectHandlers(this);
    // QDialog emits finished when it ends through done(), which QDialog::reject() reaches. The
    // destructor calls FormClose as well, for a window destroyed without being closed.
    connect(this, &QDialog::finished, this, &TfrmJcKm2S_set_sx::FormClose);
    resize(1011, 707);

    // FormCreate.
    designWidth_ = width();
    designHeight_ = height();
    for (QLabel* l : {lblZT, lblYM, lblSearch, lblMemo1}) kit::setTextColour(l, kOlive);
    buttonFace(cmbZT);
    buttonFace(edtSearch);
    lblYM->clear();
    lblMemo1->setText(QStringLiteral("△双击设置科目属性；灰色标记的科目表示该科目已经用过"));
    Selector = std::make_unique<AccountSetSelector>(this, cmbZT, nullptr, SetSxZtQuery);
    // The callback has to be in place before a set is chosen, since it is the way a choice reaches
    // the globals and the grid.
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { takeChosenSet(set); };
    Selector->AskBeforeLoadingOver([this] { return HasMarks(); }, kAskSaveMarks);
    FitFormToScreen(this);
}

TfrmJcKm2S_set_sx::~TfrmJcKm2S_set_sx() {
    FormClose();
    if (frmJcKm2S_set_sx == this) frmJcKm2S_set_sx = nullptr;
}

// Only stores the name; FormShow looks it up. The global outlives the window, so a name set for
// one window applies to the next one too until it is replaced or emptied.
void TfrmJcKm2S_set_sx::setPinnedAccountSet(const QString& setName) { SetSxSetName = s(setName); }

void TfrmJcKm2S_set_sx::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example after minimising. Running
    // FormShow then would empty the grid and lose marks not yet saved.
    if (!event->spontaneous()) FormShow();
}

void TfrmJcKm2S_set_sx::FormShow() {
    // With the database name empty, setChosen is false until takeChosenSet has accepted a set.
    SetSxDbName.clear();
    SetSxRows.clear();
    // Has to come before findText below, which searches the entries filled in here.
    Selector->Fill(false);
    SetupBatchGrid();
    ClearBatchGrid();
    const int index = cmbZT->findText(q(SetSxSetName));
    // A pinned set that is found gets loaded by the direct call to cmbZTSelect, and the box is
    // disabled so that the window stays with it. An empty or unknown name leaves the choice to the
    // operator.
    if (!SetSxSetName.empty() && index >= 0) {
        cmbZT->setCurrentIndex(index);
        cmbZTSelect();
        cmbZT->setEnabled(false);
    }
}

// The layouts keep the panels and the grid at the window's width and the buttons at the
// right end, with the grid taking the height between the panels.
void TfrmJcKm2S_set_sx::FormResize() {}

// Runs when the dialog finishes and again from the destructor, so it has to bear being called
// twice.
void TfrmJcKm2S_set_sx::FormClose() {
    CloseDbQuery(SetSxZtQuery, true);
    SetSxRows.clear();
}

// Answering yes keeps the window open so that the operator can press 保存; nothing is saved here.
// Answering no closes it and drops the marks. A window that is not visible closes without the
// question.
void TfrmJcKm2S_set_sx::reject() {
    // FormCloseQuery: marks not saved are lost only when the operator says so. The title
    // bar and close() reach this through the dialog's close event, the Escape key directly.
    if (isVisible() && HasMarks() && AskYesNo(kAskSaveMarks)) return;
    QDialog::reject();
}

void TfrmJcKm2S_set_sx::btnCloseClick() { close(); }

// The index alone is not enough: takeChosenSet empties SetSxDbName when the database is missing,
// while the set still stands selected in the box.
bool TfrmJcKm2S_set_sx::setChosen() const {
    return cmbZT->currentIndex() >= 0 && !SetSxDbName.empty();
}

// Looks for the "*" that StringGrid1DblClick writes; row 0 holds the titles. Refilling the grid
// removes the marks, so the answer turns false again after a save.
bool TfrmJcKm2S_set_sx::HasMarks() const {
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        if (StringGrid1->cell(kMarkCol, r) == "*") return true;
    return false;
}

void TfrmJcKm2S_set_sx::cmbZTSelect() { Selector->ItemChosen(); }

void TfrmJcKm2S_set_sx::takeChosenSet(const std::optional<ChosenAccountSet>& set) {
    if (!set) return;
    SetSxDbName = set->dbName;
    SetSxKjgs = gbk::trim(set->kjgs);
    SetSxBeginYear = set->beginYear;
    SetSxBeginMonth = set->beginMonth;
    SetSxJzYear = set->jzYear;
    SetSxJzMonth = set->jzMonth;
    // Without its database the set counts as not chosen: the calls below then read nothing and
    // leave the grid blank, though the start month is still shown.
    if (!AccountSetDbExists(SetSxDbName, true)) SetSxDbName.clear();
    lblYM->setText(QStringLiteral("△启用年月：%1年%2月").arg(SetSxBeginYear).arg(SetSxBeginMonth));
    ClearBatchGrid();
    SetupBatchGrid();
    OpenBatchQueries();
    ClearBatchGrid();
    FillBatchGrid();
}

// The old rows go before the check, so a set without a database does not keep the rows of the set
// before it.
void TfrmJcKm2S_set_sx::OpenBatchQueries() {
    SetSxRows.clear();
    if (!setChosen()) return;
    ReadBatchAttributeRows(SetSxDbName, SetSxRows);
}

void TfrmJcKm2S_set_sx::SetupBatchGrid() {
    StringGrid1->setColCount(19);
    StringGrid1->setFixedRows(1);
    StringGrid1->setFixedCols(1);
    StringGrid1->setDefaultRowHeight(35);
    StringGrid1->setRowHeight(0, 36);
    for (int c = 0; c < 19; ++c) {
        StringGrid1->setColWidth(c, kWidths[c]);
        StringGrid1->setCell(c, 0, kTitles[c]);
    }
    FitGridToScreen(StringGrid1);  // the columns grow with the fonts
    for (int r = 1; r < StringGrid1->rowCount(); ++r) StringGrid1->setCell(0, r, std::to_string(r));
}

// Empties the rows under the titles, marks included, and leaves five numbered blank rows as the
// look of a grid without data.
void TfrmJcKm2S_set_sx::ClearBatchGrid() {
    StringGrid1->clearCells(0, 1);
    StringGrid1->setRowCount(6);
    StringGrid1->setRowHeight(0, 36);
    for (int r = 1; r < 6; ++r) StringGrid1->setCell(0, r, std::to_string(r));
}

void TfrmJcKm2S_set_sx::FillBatchGrid() {
    if (!setChosen()) return;
    // Hidden while it is filled, so that it is not repainted cell by cell; every way on from here
    // has to reach show().
    StringGrid1->hide();
    StringGrid1->setRowCount(2);
    StringGrid1->clearCells(0, 1);
    // The grid already has the title and one row, enough for no account or a single one. A chart
    // of 120 accounts needs 121 rows.
    if (SetSxRows.size() > 1) StringGrid1->setRowCount(int(SetSxRows.size()) + 1);
    int r = 0;
    for (const BatchAttributeRow& a : SetSxRows) {
        ++r;
        StringGrid1->setCell(0, r, std::to_string(r));
        StringGrid1->setCell(1, r, a.dm);
        StringGrid1->setCell(2, r, a.name);
        StringGrid1->setCell(3, r, a.fx == 0 ? "借" : "贷");
        // Empty means a leaf. The double click and the save test this cell for emptiness, not for
        // the word.
        StringGrid1->setCell(4, r, a.leaf ? "" : "否");
        if (a.leaf) {
            // A negative column means that the stored attribute has no column here; the row then
            // shows no tick, and its number still stands in column 17.
            const int col = BatchColumnOfAttribute(a.sx);
            if (col >= 0) StringGrid1->setCell(col, r, kTick);
        }
        StringGrid1->setCell(kStoredCol, r, std::to_string(a.sx));
        StringGrid1->setCell(kUsedCol, r, a.used ? "*" : "");
    }
    StringGrid1->show();
}

void TfrmJcKm2S_set_sx::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect) {
    const std::string text = StringGrid1->cell(col, row);
    QColor back = row == 0 || col == 0 ? StringGrid1->palette().color(QPalette::Button)
                                       : StringGrid1->palette().color(QPalette::Base);
    QColor fore = StringGrid1->palette().color(QPalette::Text);
    if (row > 0 && col >= kFirstAttributeColumn && col <= kLastAttributeColumn && text == kTick) {
        back = kSkyBlue;
        fore = Qt::black;
    }
    const bool nameCell = row > 0 && (col == 1 || col == 2);
    // The rules for the code and name cells run in order and the last one wins: a used account is
    // silver, but a used account that matches the search is green. The match is tested against the
    // code in column 1, also when the name is being painted.
    if (nameCell && StringGrid1->cell(kUsedCol, row) == "*") back = kSilver;
    if (nameCell && BatchSearchMatches(StringGrid1->cell(1, row), s(edtSearch->text())))
        back = kMoneyGreen;
    canvas.fillRect(rect, back);
    // A row without a code is one of the blank rows, so only its background is painted.
    if (nameCell && StringGrid1->cell(1, row).empty()) return;
    canvas.setPen(fore);
    const Qt::Alignment align = nameCell ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
    vcl::TStringGrid::drawCellText(canvas, rect, q(text), align);
}

// The search filters no rows. It repaints the grid, and StringGrid1DrawCell colours the matches
// with the new text.
void TfrmJcKm2S_set_sx::edtSearchChange() {
    StringGrid1->clearCurrentCell();
    StringGrid1->invalidateGrid();
}

void TfrmJcKm2S_set_sx::StringGrid1DblClick() {
    if (!setChosen()) {
        ShowMsg("请先选择一个账套！");
        return;
    }
    const int col = StringGrid1->col(), row = StringGrid1->row();
    // Clicks on the titles, outside the attribute columns or on a blank row are ignored without a
    // message; the two refusals below do explain themselves.
    if (col < kFirstAttributeColumn || row <= 0) return;
    if (col > kLastAttributeColumn || StringGrid1->cell(1, row).empty()) return;
    if (!StringGrid1->cell(4, row).empty()) {
        ShowMsg("只能对末级科目设置属性！");
        return;
    }
    if (!StringGrid1->cell(kUsedCol, row).empty()) {
        ShowMsg("已经用过的科目不能使用批量设置，可按正常途径设置！");
        return;
    }
    // An account has one attribute, so the ticks behave like radio buttons: the whole row is
    // cleared before the new tick is set. The mark is set even when the same column is ticked
    // again.
    for (int c = kFirstAttributeColumn; c <= kLastAttributeColumn; ++c)
        StringGrid1->setCell(c, row, "");
    StringGrid1->setCell(col, row, kTick);
    StringGrid1->setCell(kMarkCol, row, "*");
    StringGrid1->invalidateRow(row);
}

void TfrmJcKm2S_set_sx::btnSaveClick() {
    if (!setChosen()) {
        ShowMsg("请先选择一个账套！");
        return;
    }
    if (!HasMarks()) {
        ShowMsg("没有修改，不必保存！");
        return;
    }
    std::vector<std::pair<std::string, int>> changes;
    for (int r = 1; r < StringGrid1->rowCount(); ++r) {
        // Applies the limits of the double click once more: only marked leaf accounts that are not
        // used go into the changes.
        if (!StringGrid1->cell(4, r).empty() || StringGrid1->cell(kMarkCol, r) != "*" ||
            StringGrid1->cell(kUsedCol, r) == "*")
            continue;
        // The first tick from the left decides; a row without a tick counts as the first attribute
        // column.
        int col = kFirstAttributeColumn;
        for (int c = kFirstAttributeColumn; c <= kLastAttributeColumn; ++c)
            if (StringGrid1->cell(c, r) == kTick) {
                col = c;
                break;
            }
        changes.emplace_back(StringGrid1->cell(1, r), AttributeOfBatchColumn(col));
    }
    // When saving fails the marks stay in the grid for another try. After success the chart is
    // read again, which drops the marks and shows what is stored.
    if (!SaveBatchAttributes(SetSxDbName, changes)) return;
    OpenBatchQueries();
    ClearBatchGrid();
    FillBatchGrid();
}
