/*
 * Edits the rules by which budget lines are matched to financial ones, and the groups of
 * equivalent accounts. Rules and groups are read into book_, and the three grids are filled from
 * that copy; each successful write is followed by a new read before the grids are filled again.
 * SetYsflMode decides which controls work and whether saving creates or changes a rule, so
 * ApplySetYsflMode must follow each change of it. Accounts, auxiliary subjects and amount sources
 * come from modal pickers that exchange data through globals, and hidden grid columns carry the
 * codes behind the shown names.
 */
#include "vouchers/ui/MyZfkjzd_setYSFL.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"
#include "shell/PickerQueries.h"
#include "shell/ui/MyHelp.h"
#include "shell/ui/MySelect2.h"
#include "shell/ui/MySelectKm2.h"
#include "vouchers/ui/MyZfkjzd_change.h"
#include "vouchers/ui/MyZfkjzd_copy.h"
#include "vouchers/ui/MyZfkjzd_setYSFL_je.h"

std::string SetYsflDbName;
// 0 while browsing, 1 while a rule is being added, 3 while one is being modified. Saving and
// validating pass modifyingBh_ on only in mode 3; in mode 1 they pass rule number 0.
int SetYsflMode = 0;
TfrmZfkjzd_setYSFL* frmZfkjzd_setYSFL = nullptr;

using kit::q;
using kit::s;

namespace {

const QColor kOlive(128, 128, 0);
const char* const kBrowsingOnly = "只有点击[增加]、或[修改]后才能操作！";
const char* const kPickerHint = "按F5 或双击 或回车，均可弹出子窗口以便选择科目。";
const char* const kGroupCaption = "对等科目表（含义见下方的[匹配规则的说明]）";

std::string trimmed(const std::string& t) { return gbk::trim(t); }

vcl::TStringGrid* makeGrid(QWidget* parent, const char* name) {
    auto* g = new vcl::TStringGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

void drawText(vcl::TStringGrid* g, QPainter& canvas, int col, int row, const QRect& rect,
              const QColor& fill, bool trim, bool centred, const QColor& ink = Qt::black) {
    // Header cells ignore the given fill, ink and alignment: they take the button colour and
    // centred black text, so callers need not treat them apart.
    const bool fixed = row < g->fixedRows() || col < g->fixedCols();
    // Drawing one pixel inside the cell leaves the grid lines standing.
    canvas.fillRect(rect.adjusted(1, 1, -1, -1),
                    fixed ? g->palette().color(QPalette::Button) : fill);
    canvas.setPen(fixed ? QColor(Qt::black) : ink);
    std::string text = g->cell(col, row);
    if (trim) text = trimmed(text);
    vcl::TStringGrid::drawCellText(
        canvas, rect.adjusted(2, 0, -2, 0), q(text),
        fixed || centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace

TfrmZfkjzd_setYSFL::TfrmZfkjzd_setYSFL(QWidget* owner) : QDialog(owner) {
    frmZfkjzd_setYSFL = this;
    setObjectName(QStringLiteral("frmZfkjzd_setYSFL"));
    setWindowTitle(QStringLiteral("平行分录匹配规则的设置"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    pnl_title = kit::label(this, "pnl_title", QStringLiteral("平行分录匹配规则的设置"));
    kit::titleFont(pnl_title, 20);
    pnl_title->setAlignment(Qt::AlignCenter);
    root->addWidget(pnl_title);

    auto* top = new QHBoxLayout;
    StrGrd_zy = makeGrid(this, "StrGrd_zy");
    StrGrd_zy->setToolTip(QStringLiteral("双击可使得项目暂停、或取消暂停！"));
    top->addWidget(StrGrd_zy, 3);
    pnl_btn = new QWidget(this);
    pnl_btn->setObjectName(QStringLiteral("pnl_btn"));
    auto* side = new QVBoxLayout(pnl_btn);
    side->setContentsMargins(0, 0, 0, 0);
    auto* filter = new QHBoxLayout;
    edtFilter = kit::edit(pnl_btn, "edtFilter", 40);
    edtFilter->setMaximumWidth(120);
    lblFilter = kit::label(pnl_btn, "lblFilter", QString());
    lblFilter->setWordWrap(true);
    filter->addWidget(edtFilter);
    filter->addWidget(lblFilter, 1);
    side->addLayout(filter);
    auto* buttons = new QGridLayout;
    btnAdd = kit::button(pnl_btn, "btnAdd", QStringLiteral("增加"));
    btnModi = kit::button(pnl_btn, "btnModi", QStringLiteral("修改"));
    btnDel = kit::button(pnl_btn, "btnDel", QStringLiteral("删除"));
    btnSave = kit::button(pnl_btn, "btnSave", QStringLiteral("保存&S"));
    btnCancel = kit::button(pnl_btn, "btnCancel", QStringLiteral("放弃&Z"));
    btnHelp = kit::button(pnl_btn, "btnHelp", QStringLiteral("匹配规则的说明"));
    btnCopy = kit::button(pnl_btn, "btnCopy", QStringLiteral("从另一账套复制"));
    btnChange = kit::button(pnl_btn, "btnChange", QStringLiteral("行业切换"));
    QPushButton* grid[] = {btnAdd,    btnModi, btnDel,  btnSave,
                           btnCancel, btnHelp, btnCopy, btnChange};
    // Four buttons to a row: btnCancel at index 4 goes to row 1, column 0, and btnChange at index
    // 7 to row 1, column 3.
    for (int i = 0; i < 8; ++i) buttons->addWidget(grid[i], i / 4, i % 4);
    side->addLayout(buttons);
    chk_km = new QCheckBox(QString::fromUtf8(kGroupCaption), pnl_btn);
    chk_km->setObjectName(QStringLiteral("chk_km"));
    side->addWidget(chk_km);
    pnl_km = new QWidget(pnl_btn);
    pnl_km->setObjectName(QStringLiteral("pnl_km"));
    auto* km = new QVBoxLayout(pnl_km);
    km->setContentsMargins(0, 0, 0, 0);
    StrGrd_km = makeGrid(pnl_km, "StrGrd_km");
    km->addWidget(StrGrd_km, 1);
    auto* kmButtons = new QHBoxLayout;
    btn_km_edit = kit::button(pnl_km, "btn_km_edit", QStringLiteral("编辑"));
    btn_km_yes = kit::button(pnl_km, "btn_km_yes", QStringLiteral("保存"));
    btn_km_no = kit::button(pnl_km, "btn_km_no", QStringLiteral("取消"));
    kmButtons->addStretch(1);
    kmButtons->addWidget(btn_km_edit);
    kmButtons->addWidget(btn_km_yes);
    kmButtons->addWidget(btn_km_no);
    km->addLayout(kmButtons);
    side->addWidget(pnl_km, 1);
    side->addStretch(0);
    top->addWidget(pnl_btn, 2);
    root->addLayout(top, 2);

    pnl_zy = new QWidget(this);
    pnl_zy->setObjectName(QStringLiteral("pnl_zy"));
    auto* fields = new QGridLayout(pnl_zy);
    fields->setContentsMargins(0, 0, 0, 0);
    lblZY0 = kit::label(pnl_zy, "lblZY0", QStringLiteral("预算分录的摘要："));
    edtZY0 = kit::edit(pnl_zy, "edtZY0", 40);
    lblZy_yes1 = kit::label(pnl_zy, "lblZy_yes1", QStringLiteral("财务分录中含有关键摘要："));
    edtZy_yes1 = kit::edit(pnl_zy, "edtZy_yes1", 10);
    lblZy_ys1_memo = kit::label(pnl_zy, "lblZy_ys1_memo", QString());
    lblZy_ys1_memo->setWordWrap(true);
    fields->addWidget(lblZY0, 0, 0);
    fields->addWidget(edtZY0, 0, 1);
    fields->addWidget(lblZy_yes1, 1, 0);
    fields->addWidget(edtZy_yes1, 1, 1);
    fields->addWidget(lblZy_ys1_memo, 1, 2);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(2, 2);
    root->addWidget(pnl_zy);
    lblKeyMemo = kit::label(this, "lblKeyMemo", QString());
    lblKeyMemo->setWordWrap(true);
    root->addWidget(lblKeyMemo);
    StringGrid1 = makeGrid(this, "StringGrid1");
    root->addWidget(StringGrid1, 3);
    // Children of the viewport, so that the lists lie in the same area as the cells they cover and
    // are clipped at its edge.
    cmbFX = new QComboBox(StringGrid1->viewport());
    cmbFX->setObjectName(QStringLiteral("cmbFX"));
    cmbFX2 = new QComboBox(StringGrid1->viewport());
    cmbFX2->setObjectName(QStringLiteral("cmbFX2"));
    for (QComboBox* c : {cmbFX, cmbFX2}) {
        c->hide();
        // Leaving a list is noticed through its focus events, which eventFilter turns into
        // cmbFXExit or cmbFX2Exit.
        c->installEventFilter(this);
    }
    pnl_zy->installEventFilter(this);
    vcl::connectHandlers(this);
    FormCreate();
}

TfrmZfkjzd_setYSFL::~TfrmZfkjzd_setYSFL() {
    FormClose();
    if (frmZfkjzd_setYSFL == this) frmZfkjzd_setYSFL = nullptr;
}

void TfrmZfkjzd_setYSFL::FormCreate() {
    // A financial line may be matched on either side, hence the third item; a budget line has to
    // be written on one side, so its list has only two.
    cmbFX->addItems({QStringLiteral("借"), QStringLiteral("贷"), QStringLiteral("借或贷")});
    cmbFX2->addItems({QStringLiteral("借"), QStringLiteral("贷")});
    lblKeyMemo->setText(
        QStringLiteral("▲下表中：在左右[分录]、[金额来源]"
                       "栏按F5、或双击，可选择科目；Del可删除。右上[对等科目]表的操作也类似。"));
    kit::setTextColour(lblKeyMemo, Qt::red);
    lblFilter->setText(
        QStringLiteral("←在此录入后，左侧表格即过滤为 [摘要] 仅显示含有该内容的项目"));
    lblZy_ys1_memo->setText(QStringLiteral(
        "←此项一般可以不填；若填，则表示匹配时除了下表中的分录要满足对应关系外，财务凭证中起码要"
        "有一行的摘要必须含有该[关键摘要]"));
    for (QLabel* l : {lblFilter, lblZY0, lblZy_yes1}) kit::setTextColour(l, kOlive);
    btn_km_edit->setEnabled(true);
    btn_km_yes->setEnabled(false);
    btn_km_no->setEnabled(false);
    pnl_km->setVisible(false);
    SetUpSetYsflGrids(123);
    // The direction cells are filled from their lists alone: the grid's editor never opens
    // there, also before a list was first brought up (a key typed in the cell the keyboard
    // reached by Tab is never a direction).
    StringGrid1->setListColumn(ysfl::Jd);
    StringGrid1->setListColumn(ysfl::Jd2);
    resize(1000, 700);
    FitFormToScreen(this);
    createWidth_ = width();
    createHeight_ = height();
}

void TfrmZfkjzd_setYSFL::SetVoucherKey(const std::string& dbName, const std::string&,
                                       const std::string&, const std::string&) {
    // The rules belong to the account set as a whole, so year, month and number are not used.
    SetYsflDbName = dbName;
}

void TfrmZfkjzd_setYSFL::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. FormShow resets the mode to browsing, so running it then would break off an entry
    // in progress.
    if (!event->spontaneous()) FormShow();
}

void TfrmZfkjzd_setYSFL::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

// The layout follows a resize by itself; the grids only keep their data columns readable.
void TfrmZfkjzd_setYSFL::FormResize() {}

void TfrmZfkjzd_setYSFL::FormShow() {
    chk_kmClick();
    // The book is read before the grids are filled, since LoadSetYsflGrids takes its data from
    // book_ and not from the database.
    OpenSetYsflData();
    SetUpSetYsflGrids(123);
    ClearSetYsflGrids(2);
    LoadSetYsflGrids(1, 0);
    LoadSetYsflGrids(3, 0);
    SetYsflMode = 0;
    modifyingBh_ = 0;
    // No rule is shown at the start, so highlightShownRule clears the list's cursor instead of
    // choosing the first row.
    shownBh_ = 0;
    highlightShownRule();
    ApplySetYsflMode();
}

void TfrmZfkjzd_setYSFL::FormClose() {
    // Deleting a child dialog also takes it off this window's list of children, so Qt does not
    // delete it again. The null pointers let FormClose run more than once and make the buttons
    // create new dialogs.
    delete copy_;
    copy_ = nullptr;
    delete change_;
    change_ = nullptr;
    if (frmZfkjzd_setYSFL_je) delete frmZfkjzd_setYSFL_je;
    // The pickers were prepared for this window's lists; the next user makes its own.
    delete frmSelect2;
    delete frmSelectKm2;
    SelectKm2Where.clear();
}

void TfrmZfkjzd_setYSFL::OpenSetYsflData() {
    BudgetRuleBook book;
    // Reads into a local book and replaces book_ only on success, so a failed read leaves the last
    // good data in place. Pointers obtained from book_.rule() or book_.account() must not be used
    // after this call.
    if (!SetYsflDbName.empty() && ReadBudgetRuleBook(SetYsflDbName, book)) book_ = std::move(book);
}

void TfrmZfkjzd_setYSFL::SetUpSetYsflGrids(int kind) {
    // The digits of kind name the grids: 1 the rule list, 2 the lines, 3 the groups. Of the
    // combinations only 12 and 123 are known; 13 or 23 would touch no grid. ClearSetYsflGrids and
    // LoadSetYsflGrids use the same codes.
    const bool list = kind == 1 || kind == 12 || kind == 123;
    const bool lines = kind == 2 || kind == 12 || kind == 123;
    const bool groups = kind == 3 || kind == 123;
    if (list) {
        vcl::TStringGrid* g = StrGrd_zy;
        g->setColCount(zycol::Count);
        // Runs again at each showing, so existing rows are kept; the minimum of 2 is the header
        // and one data row.
        g->setRowCount(std::max(2, g->rowCount()));
        g->setFixedRows(1);
        g->setFixedCols(1);
        g->setDefaultRowHeight(35);
        const char* heads[] = {"行号", "预算分录的摘要", "暂停", "bh", "财务摘要含有：", "addMode"};
        // The columns of width -1 are hidden but not idle: the rule number read by selectedBh and
        // the add mode read by the drawing stand there. The order has to follow the constants in
        // zycol.
        const int widths[zycol::Count] = {38, 400, 55, -1, 100, -1, -1, -1, -1, -1, -1};
        for (int c = 0; c < zycol::Count; ++c) {
            // heads has six entries and the grid has more columns; the test keeps the loop from
            // reading past the array.
            g->setCell(c, 0, c < 6 ? heads[c] : "");
            g->setColWidth(c, widths[c]);
        }
        FitGridToScreen(g);  // the columns grow with the fonts
        // One rule is chosen at a time: a press slid over other rules highlights only the
        // rule let go on.
        g->setOptions((vcl::kDefaultGridOptions | vcl::goRowSelect) & ~vcl::goRangeSelect);
    }
    if (lines) {
        vcl::TStringGrid* g = StringGrid1;
        g->setColCount(ysfl::Count);
        g->setRowCount(std::max(ysfl::FirstRow + ysfl::LineRows, g->rowCount()));
        g->setFixedRows(2);
        g->setFixedCols(1);
        g->setDefaultRowHeight(35);
        // Widths and both heading rows are indexed by the ysfl column constants, so a new column
        // needs its entry in all three arrays. From index 7 on the columns are hidden and hold
        // codes, attributes and the change mark.
        const int widths[ysfl::Count] = {38, 40, 236, 35, 280, 150, 180,
                                         -1, -1, -1,  -1, -1,  -1,  -1};
        for (int c = 0; c < ysfl::Count; ++c) g->setColWidth(c, widths[c]);
        FitGridToScreen(g);
        const char* first[ysfl::Count] = {"行号", "", "财务分录", "",         "预算分录", "", "",
                                          "",     "", "",         "修改标记", "",         "", ""};
        const char* second[ysfl::Count] = {"",         "方向",     "分录",    "方向", "会计科目",
                                           "辅助科目", "金额来源", "bh",      "kjdm", "kjdm2",
                                           "",         "kjsx2",    "fzdm1_2", "xh"};
        for (int c = 0; c < ysfl::Count; ++c) {
            g->setCell(c, 0, first[c]);
            g->setCell(c, 1, second[c]);
        }
        g->setOptions(vcl::kDefaultGridOptions | vcl::goRowMoving | vcl::goRowSizing |
                      vcl::goColSizing);
        g->setEnterAction(vcl::EnterAction::None);
    }
    if (groups) {
        vcl::TStringGrid* g = StrGrd_km;
        g->setColCount(kmcol::Count);
        g->setRowCount(std::max(1 + kmcol::GroupRows, g->rowCount()));
        g->setFixedRows(1);
        g->setFixedCols(1);
        g->setDefaultRowHeight(30);
        g->setCell(0, 0, "行号");
        g->setColWidth(0, 38);
        // Six visible account columns; the ones after them are hidden, the mark column of changed
        // rows being set by code.
        for (int c = 1; c <= 6; ++c) {
            g->setCell(c, 0, "科目" + std::to_string(c));
            g->setColWidth(c, 75);
        }
        for (int c = 7; c < kmcol::Count; ++c) g->setColWidth(c, -1);
        FitGridToScreen(g);
        g->setOptions(vcl::kDefaultGridOptions);
        g->setEnterAction(vcl::EnterAction::None);
    }
}

void TfrmZfkjzd_setYSFL::ClearSetYsflGrids(int kind) {
    if (kind == 1 || kind == 12 || kind == 123) ClearRuleList(*StrGrd_zy);
    if (kind == 2 || kind == 12 || kind == 123) {
        // A list standing over a line belongs to the lines emptied here: it goes without writing,
        // now and when the keyboard leaves it later, so the lines loaded next show as stored.
        for (QComboBox* c : {cmbFX, cmbFX2}) c->hide();
        listRow_ = -1;
        ClearRuleLines(*StringGrid1);
    }
    if (kind == 3 || kind == 123) ClearGroupGrid(*StrGrd_km);
    StrGrd_zy->invalidateGrid();
    StringGrid1->invalidateGrid();
    StrGrd_km->invalidateGrid();
}

void TfrmZfkjzd_setYSFL::LoadSetYsflGrids(int kind, int bh) {
    if (kind == 1 || kind == 12 || kind == 123) {
        StrGrd_zy->setUpdatesEnabled(false);
        FillRuleList(*StrGrd_zy, book_.rules);
        StrGrd_zy->setUpdatesEnabled(true);
    }
    if (kind == 2 || kind == 12 || kind == 123) {
        // Number 0 stands for the rule under the list's cursor. If there is none either, the grid
        // is left as it is, so callers empty it first to avoid showing another rule's lines.
        const int rule = bh != 0 ? bh : selectedBh();
        if (rule != 0) FillRuleLines(*StringGrid1, book_, rule);
    }
    if (kind == 3 || kind == 123) FillGroupGrid(*StrGrd_km, book_.groups);
    StrGrd_zy->invalidateGrid();
    StringGrid1->invalidateGrid();
    StrGrd_km->invalidateGrid();
}

void TfrmZfkjzd_setYSFL::ApplySetYsflMode() {
    const bool browsing = SetYsflMode == 0;
    // Adding and modifying open the same controls; this function tells only browsing from the
    // rest. The filter and the other rule buttons are closed during an entry because they would
    // replace the lines being edited.
    StringGrid1->setOption(vcl::goEditing, !browsing);
    StringGrid1->setOption(vcl::goAlwaysShowEditor, !browsing);
    edtZY0->setEnabled(!browsing);
    edtZy_yes1->setEnabled(!browsing);
    for (QWidget* w : {static_cast<QWidget*>(edtFilter), static_cast<QWidget*>(btnAdd),
                       static_cast<QWidget*>(btnDel), static_cast<QWidget*>(btnModi),
                       static_cast<QWidget*>(btnCopy)})
        w->setEnabled(browsing);
    btnSave->setEnabled(!browsing);
    btnCancel->setEnabled(!browsing);
    // Browsing lays no list over a cell: one still standing when a rule was saved or given up
    // by its key goes without writing.
    if (browsing)
        for (QComboBox* c : {cmbFX, cmbFX2}) c->hide();
}

bool TfrmZfkjzd_setYSFL::ValidateBudgetRule(bool full) {
    // The leading :: calls the free function of the same name instead of this method again. Saving
    // passes full as true, pickSource passes false. The number tells the check which stored rule
    // is being modified, 0 meaning a new one.
    return ::ValidateBudgetRule(*StringGrid1, s(edtZY0->text()),
                                SetYsflMode == 3 ? modifyingBh_ : 0, book_.rules, full);
}

int TfrmZfkjzd_setYSFL::selectedBh() const {
    const int row = StrGrd_zy->row();
    // A cursor on the header, or outside the rows, counts as no rule, as does a row with an empty
    // number cell. Callers can therefore treat 0 as nothing chosen.
    if (row < 1 || row >= StrGrd_zy->rowCount()) return 0;
    const std::string bh = trimmed(StrGrd_zy->cell(zycol::Bh, row));
    return bh.empty() ? 0 : std::atoi(bh.c_str());
}

// After the list is filled again, or a click the mode refuses, the highlight goes back to the
// rule the fields show (none when they show none, or a rule being added).
void TfrmZfkjzd_setYSFL::highlightShownRule() {
    const std::string bh = std::to_string(shownBh_);
    // Rules are found by number and not by row, because filtering and refilling move them. With
    // shownBh_ 12 the row whose hidden cell reads "12" is chosen. With 0 the loop does not start,
    // and a rule missing from the list ends it without a match; both lead to clearing the cursor
    // below.
    for (int r = 1; shownBh_ != 0 && r < StrGrd_zy->rowCount(); ++r)
        if (trimmed(StrGrd_zy->cell(zycol::Bh, r)) == bh) {
            // setCurrent runs the list's click handler too. The flag makes that handler return at
            // once; otherwise it would reload the lines or, during an entry, show its message and
            // come back here.
            highlighting_ = true;
            StrGrd_zy->setCurrent(zycol::Summary, r);
            highlighting_ = false;
            return;
        }
    StrGrd_zy->clearCurrentCell();
}

void TfrmZfkjzd_setYSFL::markRow(int row) {
    // Rows above the first line are headings and must not be marked as changed.
    if (row >= ysfl::FirstRow) StringGrid1->setCell(ysfl::Mark, row, "*");
}

// ----- Rule list ------------------------------------------------------------------------------

void TfrmZfkjzd_setYSFL::StrGrd_zyClick() {
    // The highlight put back on the rule the fields show chooses no rule (the list's click runs
    // for a cursor moved by code too).
    if (highlighting_) return;
    if (SetYsflMode != 0) {
        ShowMsg("增加、修改时不要点击它！");
        // The click has already moved the cursor, so it is put back on the rule being edited, or
        // cleared while a rule is being added.
        highlightShownRule();
        return;
    }
    const int row = StrGrd_zy->row();
    if (row < 1) return;
    shownBh_ = selectedBh();
    edtZY0->setText(q(StrGrd_zy->cell(zycol::Summary, row)));
    edtZy_yes1->setText(q(StrGrd_zy->cell(zycol::KeySummary, row)));
    // The lines are emptied before loading because an empty list row has number 0, for which the
    // load fills nothing.
    ClearSetYsflGrids(2);
    LoadSetYsflGrids(2, 0);
    StringGrid1->setTopRow(ysfl::FirstRow);
}

void TfrmZfkjzd_setYSFL::StrGrd_zyDblClick() {
    const int row = StrGrd_zy->row();
    const int bh = selectedBh();
    if (bh == 0) return;
    // The cell's present text decides the direction: a paused rule is resumed, any other is
    // paused.
    const bool pause = StrGrd_zy->cell(zycol::Paused, row) != "暂停";
    // The database comes first: when the write fails, the cell keeps the old state. After a
    // success the book is read again, so that a later refill or filter shows the same state as the
    // cell.
    if (!SetBudgetRulePause(SetYsflDbName, bh, pause)) return;
    StrGrd_zy->setCell(zycol::Paused, row, pause ? "暂停" : "");
    OpenSetYsflData();
}

void TfrmZfkjzd_setYSFL::StrGrd_zyDrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                           unsigned state) {
    // The chosen rule stands out in the highlight colour, whatever its state.
    if (state & vcl::gdSelected) {
        drawText(StrGrd_zy, canvas, col, row, rect, palette().color(QPalette::Highlight), true,
                 false, palette().color(QPalette::HighlightedText));
        return;
    }
    QColor fill = Qt::white;
    if (row > 0 && !trimmed(StrGrd_zy->cell(zycol::Bh, row)).empty()) {
        // The add mode is tested before the pause. A paused rule whose add mode is not "0"
        // therefore stays blue and shows its pause only in the text of its column.
        if (trimmed(StrGrd_zy->cell(zycol::AddMode, row)) != "0")
            fill = QColor(166, 202, 240);
        else if (StrGrd_zy->cell(zycol::Paused, row) == "暂停")
            fill = palette().color(QPalette::Button);
    }
    drawText(StrGrd_zy, canvas, col, row, rect, fill, true, false);
}

void TfrmZfkjzd_setYSFL::edtFilterChange() {
    if (SetYsflMode != 0) return;
    ClearSetYsflGrids(12);
    // The search runs over the rules held in memory, so book_ stays complete and a shorter filter
    // text brings rules back.
    FillRuleList(*StrGrd_zy, SearchBudgetRules(book_.rules, s(edtFilter->text())));
    // The shown rule may have been filtered out; then the cursor is cleared rather than left on
    // whichever rule took its row.
    highlightShownRule();
    StrGrd_zy->invalidateGrid();
}

// ----- Buttons --------------------------------------------------------------------------------

void TfrmZfkjzd_setYSFL::btnAddClick() {
    edtZY0->clear();
    edtZy_yes1->clear();
    ClearSetYsflGrids(2);
    SetYsflMode = 1;
    // With 0 here and mode 1, saving creates a rule. shownBh_ is also 0, so that no existing rule
    // looks like the one being edited.
    modifyingBh_ = 0;
    shownBh_ = 0;
    highlightShownRule();
    ApplySetYsflMode();
    takeKeysInSummary();
}

void TfrmZfkjzd_setYSFL::btnModiClick() {
    if (trimmed(s(edtZY0->text())).empty() || selectedBh() == 0) {
        ShowMsg("请先点击选择左侧表格中要修改的项目！");
        return;
    }
    // The number is fixed at this moment; validating, saving and cancelling use it and not the
    // list's cursor.
    modifyingBh_ = selectedBh();
    shownBh_ = modifyingBh_;
    SetYsflMode = 3;
    ApplySetYsflMode();
    takeKeysInSummary();
}

// The button just pressed is disabled by the mode; the keys go on in the entry it opened, at
// its first field, not at whatever control follows the button.
void TfrmZfkjzd_setYSFL::takeKeysInSummary() { edtZY0->setFocus(Qt::OtherFocusReason); }

void TfrmZfkjzd_setYSFL::btnCancelClick() {
    if (!AskYesNo("确实不保存吗？")) return;
    if (SetYsflMode == 1) {
        edtZY0->clear();
        edtZy_yes1->clear();
        shownBh_ = 0;
    } else if (const BudgetRule* r = book_.rule(modifyingBh_)) {
        // The stored texts are taken from book_, which changes only after a write, so giving up
        // needs no database read.
        edtZY0->setText(q(r->zy0));
        edtZy_yes1->setText(q(r->zyYes1));
        shownBh_ = modifyingBh_;
    }
    ClearSetYsflGrids(2);
    // The mode is back at browsing before ApplySetYsflMode runs, which reads it to lock the fields
    // and hide a list still standing.
    SetYsflMode = 0;
    modifyingBh_ = 0;
    highlightShownRule();
    ApplySetYsflMode();
}

void TfrmZfkjzd_setYSFL::btnDelClick() {
    const int bh = selectedBh();
    const BudgetRule* r = book_.rule(bh);
    if (bh == 0 || !r) {
        ShowMsg("请先点击选择左侧表格中要删除的项目！");
        return;
    }
    // r points into book_, so its text is used here, before OpenSetYsflData replaces the book.
    if (!AskYesNo("确实要删除此项吗？\n\n" + r->zy0)) return;
    if (!DeleteBudgetRule(SetYsflDbName, bh)) return;
    OpenSetYsflData();
    ClearSetYsflGrids(12);
    // If the deleted rule was the one shown, its number is no longer found in the new list and the
    // cursor is cleared.
    LoadSetYsflGrids(1, 0);
    highlightShownRule();
    SetYsflMode = 0;
    ApplySetYsflMode();
}

void TfrmZfkjzd_setYSFL::btnSaveClick() {
    if (SetYsflMode == 0) return;
    if (!ValidateBudgetRule(true)) return;
    const auto saved = SaveBudgetRule(SetYsflDbName, SetYsflMode == 3 ? modifyingBh_ : 0,
                                      s(edtZY0->text()), s(edtZy_yes1->text()), *StringGrid1);
    // Nothing was stored: the mode and the entry stay as they are, so the user can correct it and
    // save again.
    if (!saved) return;
    OpenSetYsflData();
    ClearSetYsflGrids(12);
    LoadSetYsflGrids(1, 0);
    // The lines are loaded by the number the save returned. The list was just refilled and its
    // cursor does not yet stand on this rule, which for a new rule had no number before.
    LoadSetYsflGrids(2, *saved);
    // The editing mode is still on here, so StringGrid1SelectCell would open a list for a
    // direction column; the account column opens none.
    StringGrid1->setCurrent(ysfl::Account, ysfl::FirstRow);
    SetYsflMode = 0;
    modifyingBh_ = 0;
    shownBh_ = *saved;
    ApplySetYsflMode();
    StrGrd_zy->setTopRow(1);
    highlightShownRule();
}

void TfrmZfkjzd_setYSFL::btnHelpClick() { ShowHelpTopic(511, true); }

void TfrmZfkjzd_setYSFL::pnl_zyClick() {
    if (SetYsflMode == 0) ShowMsg("只有点击[增加]、或[修改]后才能录入！");
}

void TfrmZfkjzd_setYSFL::reloadAfterSubWindow() {
    ApplySetYsflMode();
    // The sub window has changed the database, so the book is read again before the list is filled
    // from it.
    OpenSetYsflData();
    ClearSetYsflGrids(1);
    LoadSetYsflGrids(1, 0);
    highlightShownRule();
}

void TfrmZfkjzd_setYSFL::btnCopyClick() {
    // A window that was given up is kept and reused with its choice. After a copy it is deleted
    // below, so the next opening starts from a new one.
    if (!copy_) copy_ = new TfrmZfkjzd_copy(this);
    ZfkjzdCopyDbName = SetYsflDbName;
    // Cleared before showing, since closing the window by Esc leaves the flag untouched and an old
    // success would look like a new one.
    ZfkjzdCopyDone = false;
    copy_->exec();
    if (!ZfkjzdCopyDone) return;
    reloadAfterSubWindow();
    delete copy_;
    copy_ = nullptr;
}

void TfrmZfkjzd_setYSFL::btnChangeClick() {
    // Same life as the copy window: kept with the typed codes until a switch succeeds, then made
    // anew with the default ones.
    if (!change_) change_ = new TfrmZfkjzd_change(this);
    ZfkjzdChangeDbName = SetYsflDbName;
    ZfkjzdChangeDone = false;
    change_->exec();
    if (!ZfkjzdChangeDone) return;
    reloadAfterSubWindow();
    delete change_;
    change_ = nullptr;
}

// ----- Line grid ------------------------------------------------------------------------------

// The list stands over the cell as wide as it is and as high as the cell; the grid keeps it
// there and knows the column as one the list fills. Its choice goes into this cell whatever
// the grid's cursor does meanwhile.
void TfrmZfkjzd_setYSFL::placeCombo(QComboBox* combo, int col, int row) {
    // The cell is remembered here because the grid's cursor may move on before the list's choice
    // is written.
    listCol_ = col;
    listRow_ = row;
    StringGrid1->placeOverCell(combo, col, row, true);
    // An empty or unknown text is not found and gives index -1. The list then shows no choice, and
    // writeDirection leaves the cell alone.
    combo->setCurrentIndex(combo->findText(q(trimmed(StringGrid1->cell(col, row)))));
    combo->raise();
    combo->setFocus();
    if (isVisible()) combo->showPopup();
}

void TfrmZfkjzd_setYSFL::StringGrid1SelectCell(int col, int row, bool&) {
    // The bool parameter is left untouched, so this handler never refuses a selection; it only
    // adds a list over the two direction columns.
    if (SetYsflMode == 0 || row < ysfl::FirstRow) return;
    if (col == ysfl::Jd) placeCombo(cmbFX, col, row);
    if (col == ysfl::Jd2) placeCombo(cmbFX2, col, row);
}

// A choice marks its row and shows in the cell at once, so that the row holds it however the
// list is then left (保存 pressed by its key while the list stands, the wheel moving the cursor);
// leaving the list writes it again and hides it.
void TfrmZfkjzd_setYSFL::cmbFXSelect() { takeDirection(cmbFX); }
void TfrmZfkjzd_setYSFL::cmbFX2Select() { takeDirection(cmbFX2); }

void TfrmZfkjzd_setYSFL::takeDirection(QComboBox* combo) {
    // listRow_ is -1 once the lines were emptied, and a choice arriving after that must not mark
    // or write a row of the next rule.
    if (listRow_ < ysfl::FirstRow) return;
    // The mark belongs to a deliberate choice; comboExit only writes the value again, so merely
    // passing over a direction cell does not mark its row.
    markRow(listRow_);
    writeDirection(combo);
}

void TfrmZfkjzd_setYSFL::writeDirection(QComboBox* combo) {
    if (combo->currentIndex() >= 0 && listRow_ >= ysfl::FirstRow)
        StringGrid1->setCell(listCol_, listRow_, s(combo->currentText()));
    StringGrid1->invalidateGrid();
}

void TfrmZfkjzd_setYSFL::comboExit(QComboBox* combo) {
    combo->hide();
    writeDirection(combo);
}

void TfrmZfkjzd_setYSFL::cmbFXExit() { comboExit(cmbFX); }
void TfrmZfkjzd_setYSFL::cmbFX2Exit() { comboExit(cmbFX2); }

bool TfrmZfkjzd_setYSFL::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == cmbFX || watched == cmbFX2)) {
        auto* combo = static_cast<QComboBox*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening the list's own popup and switching to another window also take the focus, but
        // the user has not left the cell then. A list already hidden by code is skipped too, so it
        // cannot write into lines that were replaced meanwhile.
        if (combo->isVisible() && reason != Qt::PopupFocusReason &&
            reason != Qt::ActiveWindowFocusReason && !combo->view()->isVisible())
            watched == cmbFX ? cmbFXExit() : cmbFX2Exit();
    }
    if (watched == pnl_zy && event->type() == QEvent::MouseButtonPress) pnl_zyClick();
    return QDialog::eventFilter(watched, event);
}

void TfrmZfkjzd_setYSFL::StringGrid1KeyDown(int& key, vcl::ShiftState) {
    const int col = StringGrid1->col(), row = StringGrid1->row();
    if (SetYsflMode == 0) {
        if (key == vcl::VK_F5) ShowMsg(kBrowsingOnly);
        // While browsing the grid takes no key at all, arrow keys included; F5 alone is answered
        // with a message.
        key = 0;
        return;
    }
    if (row < ysfl::FirstRow) return;
    vcl::TStringGrid* g = StringGrid1;
    if (key == vcl::VK_DELETE) {
        markRow(row);
        // Direction, account text and hidden code are removed together. A code left behind would
        // still belong to the line although its account is no longer visible.
        if (col == ysfl::Jd || col == ysfl::Account)
            for (int c : {ysfl::Jd, ysfl::Account, ysfl::Kjdm}) g->setCell(c, row, "");
        else if (col == ysfl::Jd2 || col == ysfl::Account2) {
            // The auxiliary subject and the amount source depend on the budget account, so they go
            // with it.
            for (int c : {ysfl::Jd2, ysfl::Account2, ysfl::AuxName, ysfl::Source, ysfl::Kjdm2})
                g->setCell(c, row, "");
            // These two hidden cells are set to "0" and not emptied; pickAux reads an attribute of
            // "0" as an account without auxiliary subjects.
            g->setCell(ysfl::Sx2, row, "0");
            g->setCell(ysfl::Fzdm1_2, row, "0");
        } else if (col == ysfl::AuxName) {
            // Here the account stays, so only the subject's name and its hidden id are reset.
            g->setCell(ysfl::AuxName, row, "");
            g->setCell(ysfl::Fzdm1_2, row, "0");
        } else if (col == ysfl::Source) {
            g->setCell(ysfl::Source, row, "");
        }
        g->invalidateGrid();
        key = 0;
        return;
    }
    const bool f5 = key == vcl::VK_F5;
    // Enter opens a picker only on an empty account cell. On a filled one it is consumed without
    // effect, so it cannot replace a chosen account by accident.
    const bool enterEmpty = key == vcl::VK_RETURN && trimmed(g->cell(col, row)).empty();
    if (!f5 && key != vcl::VK_RETURN) return;
    key = 0;
    if (col == ysfl::Account && (f5 || enterEmpty)) pickFinancial(g, col, row, false);
    if (col == ysfl::Account2 && (f5 || enterEmpty)) pickBudget(row);
    if (col == ysfl::AuxName && f5) pickAux(row);
    if (col == ysfl::Source && f5) pickSource(row);
}

void TfrmZfkjzd_setYSFL::StringGrid1KeyPress(char32_t& key) {
    if (key == U'\r') return;
    const int col = StringGrid1->col();
    markRow(StringGrid1->row());
    // The texts in these columns come from pickers, and accounts and subjects have a hidden code
    // beside them. A typed text would no longer agree with that code, so characters other than
    // backspace are refused.
    if (col == ysfl::Account || col == ysfl::Account2 || col == ysfl::AuxName ||
        col == ysfl::Source) {
        if (key != U'\b') {
            ShowMsg(kPickerHint);
            key = 0;
        }
    }
}

void TfrmZfkjzd_setYSFL::StringGrid1KeyUp(int&, vcl::ShiftState) {}
void TfrmZfkjzd_setYSFL::StringGrid1MouseDown() {}

void TfrmZfkjzd_setYSFL::StringGrid1DblClick() {
    const int col = StringGrid1->col();
    if (col != ysfl::Account && col != ysfl::Account2 && col != ysfl::AuxName &&
        col != ysfl::Source)
        return;
    // A double click takes the F5 path, so the mode check and the choice of picker stay in one
    // place.
    int key = vcl::VK_F5;
    StringGrid1KeyDown(key, {});
}

void TfrmZfkjzd_setYSFL::StringGrid1DrawCell(QPainter& canvas, int col, int row,
                                             const QRect& rect) {
    drawText(StringGrid1, canvas, col, row, rect, Qt::white, false,
             col == ysfl::Jd || col == ysfl::Jd2);
}

// ----- Pickers --------------------------------------------------------------------------------

void TfrmZfkjzd_setYSFL::pickFinancial(vcl::TStringGrid* g, int col, int row, bool groupGrid) {
    // The window is reused while the account set is the same. For another set, or after pickAux
    // emptied select2Db_, it is deleted and its query closed, so the list is prepared again.
    if (frmSelect2 && select2Db_ != SetYsflDbName) {
        delete frmSelect2;
        CloseDbQuery(Select2Query, true);
    }
    // The result need not be kept: the constructor registers the window in frmSelect2, which is
    // used below.
    if (!frmSelect2) new TfrmSelect2(nullptr);
    select2Db_ = SetYsflDbName;
    // All parameters are set each time, because pickAux uses the same globals with other fields
    // and leaves its values in them.
    Select2Caller.clear();
    Select2DbName = SetYsflDbName;
    Select2Sql = FinancialAccountPickerSql();
    Select2Param1.clear();
    Select2Param2.clear();
    Select2CodeField = "dm";
    Select2PyField = "py";
    Select2WbField = "wb";
    Select2NameField = "mc";
    Select2AttrField.clear();
    Select2KindField.clear();
    // Cleared so that a window closed without a choice reads as none; the chosen row is then the
    // query's current record.
    Select2OK = 0;
    frmSelect2->ShowModal();
    if (Select2OK != 1 || !Select2Query || !Select2Query->Active() || Select2Query->Eof()) return;
    const std::string dm = trimmed(Select2Query->AsString("dm"));
    if (dm.empty()) return;
    if (groupGrid) {
        // The group grid stores the bare code in the cell itself, which is what StrGrd_kmClick
        // looks up in the book.
        g->setCell(col, row, dm);
        g->setCell(kmcol::Mark, row, "*");
    } else {
        std::string shown = dm;
        // Pads the code to 20 characters so the names start in one column: "1002" gets 16 blanks.
        // A code of 20 or more is not cut, and the name then follows it directly.
        if (shown.size() < 20) shown.append(20 - shown.size(), ' ');
        g->setCell(ysfl::Account, row, shown + Select2Query->AsString("mc"));
        g->setCell(ysfl::Kjdm, row, dm);
        markRow(row);
    }
    g->invalidateGrid();
}

void TfrmZfkjzd_setYSFL::pickBudget(int row) {
    if (!frmSelectKm2) new TfrmSelectKm2(nullptr);
    SelectKm2DbName = SetYsflDbName;
    SelectKm2Where = " Where (lb>6)";
    // The filter has changed, so a list loaded earlier must not be reused. After the choice the
    // filter is removed and a reload is asked for again; otherwise the next user of the picker
    // would see only this restricted list.
    SelectKm2Reload = true;
    SelectKm2OK = 0;
    frmSelectKm2->ShowModal();
    SelectKm2Where.clear();
    SelectKm2Reload = true;
    if (SelectKm2OK != 1 || !SelectKm2Query || !SelectKm2Query->Active() ||
        SelectKm2Query->RecNo() == 0 || SelectKm2Query->Eof())
        return;
    const std::string dm = trimmed(SelectKm2Query->AsString("dm"));
    if (dm.empty()) return;
    StringGrid1->setCell(ysfl::Account2, row, dm + "  " + SelectKm2Query->AsString("mc"));
    StringGrid1->setCell(ysfl::Kjdm2, row, dm);
    // The attribute is stored with the account, because pickAux later derives from it whether
    // there are subjects to choose and of which category.
    StringGrid1->setCell(ysfl::Sx2, row, SelectKm2Query->AsString("sx"));
    markRow(row);
    StringGrid1->invalidateGrid();
}

void TfrmZfkjzd_setYSFL::pickAux(int row) {
    const std::string sx = trimmed(StringGrid1->cell(ysfl::Sx2, row));
    if (trimmed(StringGrid1->cell(ysfl::Account2, row)).empty() || sx.empty() || sx == "0") {
        ShowMsg("预算分录对应行的会计科目必须已选择、且有属性才能选择[辅助科目]");
        return;
    }
    // The picker is always made anew here: it may be prepared for accounts, whose query has other
    // fields and parameters.
    delete frmSelect2;
    CloseDbQuery(Select2Query, true);
    new TfrmSelect2(nullptr);
    select2Db_.clear();  // prepared for subjects: the account picker makes its own again
    // Three attributes are looked up under another category: "2" under "1", "4" under "3" and "14"
    // under "13". Any other passes unchanged, so "5" stays "5".
    const std::string category = sx == "2" ? "1" : sx == "4" ? "3" : sx == "14" ? "13" : sx;
    Select2Caller.clear();
    Select2DbName = SetYsflDbName;
    Select2Sql = AuxPickerOfAccountSql();
    Select2Param1 = category;
    Select2Param2 = trimmed(StringGrid1->cell(ysfl::Kjdm2, row));
    Select2CodeField.clear();
    Select2PyField = "py";
    Select2WbField = "wb";
    Select2NameField = "mc";
    Select2AttrField.clear();
    Select2KindField = "bh1";
    Select2OK = 0;
    frmSelect2->ShowModal();
    if (Select2OK != 1 || !Select2Query || !Select2Query->Active() || Select2Query->Eof()) return;
    // The hidden id identifies the subject and the name is for reading; both are written together
    // so that they cannot disagree.
    StringGrid1->setCell(ysfl::Fzdm1_2, row, Select2Query->AsString("id"));
    StringGrid1->setCell(ysfl::AuxName, row, Select2Query->AsString("mc"));
    markRow(row);
    StringGrid1->invalidateGrid();
}

void TfrmZfkjzd_setYSFL::pickSource(int row) {
    // The partial check comes first, because the dialog offers the financial lines as sources and
    // builds its items from their present content.
    if (!ValidateBudgetRule(false)) return;
    if (trimmed(StringGrid1->cell(ysfl::Account2, row)).empty()) {
        ShowMsg("预算分录的对应行必须有内容才能选择[金额来源]");
        return;
    }
    if (!frmZfkjzd_setYSFL_je) new TfrmZfkjzd_setYSFL_je(this);
    TfrmZfkjzd_setYSFL_je* dialog = frmZfkjzd_setYSFL_je;
    std::vector<std::string> items;
    // Each line with an account becomes one item, its text followed by the direction in brackets,
    // such as an account ending in "[借]". Lines without an account are left out.
    for (int r = ysfl::FirstRow; r < StringGrid1->rowCount(); ++r)
        if (!trimmed(StringGrid1->cell(ysfl::Account, r)).empty())
            items.push_back(StringGrid1->cell(ysfl::Account, r) + "[" +
                            StringGrid1->cell(ysfl::Jd, r) + "]");
    dialog->Prepare("请选择：[" + StringGrid1->cell(ysfl::Jd2, row) + "][" +
                        StringGrid1->cell(ysfl::Account2, row) + "]  的金额来源",
                    items);
    dialog->exec();
    if (SetYsflJeOK) {
        StringGrid1->setCell(ysfl::Source, row, AmountSourceOfItems(dialog->TickedItems()));
        markRow(row);
    }
    // Deleted after each use, so that the next call starts with no ticks left over from another
    // line.
    delete dialog;
    StringGrid1->invalidateGrid();
}

// ----- Groups panel ---------------------------------------------------------------------------

void TfrmZfkjzd_setYSFL::chk_kmClick() {
    pnl_km->setVisible(chk_km->isChecked());
    // StrGrd_kmClick writes the clicked account into this caption; without the panel that text
    // would refer to nothing visible.
    if (!chk_km->isChecked()) chk_km->setText(QStringLiteral("对等科目表"));
}

void TfrmZfkjzd_setYSFL::setGroupEditing(bool on) {
    StrGrd_km->setOption(vcl::goEditing, on);
    StrGrd_km->setOption(vcl::goAlwaysShowEditor, on);
    // The state of btn_km_edit doubles as the editing flag: StrGrd_kmClick and StrGrd_kmKeyDown
    // take a disabled button to mean editing. Enabling or disabling it elsewhere would change how
    // the grid reacts.
    btn_km_edit->setEnabled(!on);
    btn_km_yes->setEnabled(on);
    btn_km_no->setEnabled(on);
}

void TfrmZfkjzd_setYSFL::btn_km_editClick() {
    chk_km->setText(QString::fromUtf8(kGroupCaption));
    setGroupEditing(true);
}

void TfrmZfkjzd_setYSFL::btn_km_yesClick() {
    // When saving fails, editing stays on and the typed groups are kept. On success they are read
    // back, so the grid shows what was stored.
    if (!SaveAccountGroups(SetYsflDbName, GroupsOfGrid(*StrGrd_km))) return;
    OpenSetYsflData();
    ClearSetYsflGrids(3);
    LoadSetYsflGrids(3, 0);
    setGroupEditing(false);
}

void TfrmZfkjzd_setYSFL::btn_km_noClick() {
    // The book still holds the groups as last read, so refilling from it undoes the edits without
    // asking the database.
    ClearSetYsflGrids(3);
    LoadSetYsflGrids(3, 0);
    setGroupEditing(false);
}

void TfrmZfkjzd_setYSFL::StrGrd_kmClick() {
    // Names are looked up only outside editing, so the caption set by btn_km_editClick stays while
    // the cells change.
    if (!btn_km_edit->isEnabled()) return;
    chk_km->setText(QString::fromUtf8(kGroupCaption));
    const int col = StrGrd_km->col(), row = StrGrd_km->row();
    if (col < kmcol::First || col > kmcol::Last || row < 1) return;
    const std::string code = trimmed(StrGrd_km->cell(col, row));
    if (code.empty()) return;
    // A code without an account in the book gives a null pointer, and the caption then reports it
    // as missing.
    if (const BudgetAccount* a = book_.account(code))
        chk_km->setText(q("对等科目表" + std::string(11, ' ') + "[" + code + " " + a->mc + "]"));
    else
        chk_km->setText(q("代码为：" + code + "的科目不存在，请双击、或按F5重新选择！"));
}

void TfrmZfkjzd_setYSFL::StrGrd_kmDblClick() {
    int key = vcl::VK_F5;
    StrGrd_kmKeyDown(key, {});
}

void TfrmZfkjzd_setYSFL::StrGrd_kmKeyDown(int& key, vcl::ShiftState) {
    const bool editing = !btn_km_edit->isEnabled();
    if (!editing) {
        if (key == vcl::VK_F5) ShowMsg("先点击[编辑]才可选择科目！");
        return;
    }
    const int col = StrGrd_km->col(), row = StrGrd_km->row();
    if (key == vcl::VK_DELETE) {
        if (row >= 1) StrGrd_km->setCell(kmcol::Mark, row, "*");
        // The key is not set to 0, so the grid's own editor still handles it; here the row is only
        // marked as changed.
        return;
    }
    if (col < kmcol::First || col > kmcol::Last || row < 1) return;
    const bool enterEmpty = key == vcl::VK_RETURN && trimmed(StrGrd_km->cell(col, row)).empty();
    if (key == vcl::VK_F5 || enterEmpty) {
        // Consumed only when the picker opens. Enter on a filled cell keeps its value and goes on
        // to the grid.
        key = 0;
        pickFinancial(StrGrd_km, col, row, true);
    }
}

void TfrmZfkjzd_setYSFL::StrGrd_kmKeyPress(char32_t& key) {
    const int col = StrGrd_km->col();
    // Accounts enter these columns through the picker only, so typed characters are dropped;
    // backspace still passes.
    if (col >= kmcol::First && col <= kmcol::Last && key != U'\b') key = 0;
}

void TfrmZfkjzd_setYSFL::StrGrd_kmDrawCell(QPainter& canvas, int col, int row, const QRect& rect) {
    drawText(StrGrd_km, canvas, col, row, rect, Qt::white, true, false);
}
