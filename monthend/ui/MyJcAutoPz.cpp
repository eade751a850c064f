/*
 * Runs the window that lists an account set's automatic voucher rules and lets the user add,
 * change, delete, reorder and copy them. The selector reports a choice to takeChosenSet, which
 * records the set in ChosenSet and AutoPzDbName; RefreshRuleList then reopens the rule query and
 * rebuilds the grid from it. The handlers find the set through those shared values and the rule
 * through the bh kept in grid column 7. Changes are stored in the database first and the grid is
 * then read again, so it never has to be patched by hand.
 */
#include "monthend/ui/MyJcAutoPz.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/AccountSetRegistry.h"
#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPeriods.h"
#include "core/MyRights.h"
#include "core/MyZtList.h"
#include "core/ui/MyFit2Screen.h"
#include "monthend/ui/MyJcAutoPz_copy.h"
#include "monthend/ui/MyJcAutoPz_set.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/WindowKit.h"

// Set by the constructor and cleared by the destructor.
TfrmJcAutoPz* frmJcAutoPz = nullptr;
// Handed to the selector, counted by accountSetCount and closed by FormClose.
DbQuery AutoPzSetQuery;
// Empty means that no usable set is chosen; setChosen and OpenRuleQuery both test for that.
std::string AutoPzDbName;
std::string AutoPzSetName;
// Backs the grid, and editRule walks it again to read the full record of the chosen rule.
DbQuery AutoPzRuleQuery;
AutoPzRuleRecord AutoPzRule;

using kit::q;
using kit::s;

namespace {

const QColor kOlive(128, 128, 0);
const QColor kMoneyGreen(192, 220, 192);
const QColor kSilver(192, 192, 192);

const char* const kChooseSet = "请先选择一个账套！";

}  // namespace

// Builds the controls, then lays out the grid and attaches the selector. No set is chosen here;
// that waits for FormShow.
TfrmJcAutoPz::TfrmJcAutoPz(QWidget* owner) : QDialog(owner) {
    frmJcAutoPz = this;
    setObjectName(QStringLiteral("frmJcAutoPz"));
    setWindowTitle(QStringLiteral("期末自动生成凭证的设置"));
    kit::designFont(this, 12);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 6, 8, 6);

    auto* top = new QHBoxLayout;
    lblZT = kit::label(this, "lblZT", QStringLiteral("选择账套："));
    cmbZT = new QComboBox(this);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setMinimumWidth(240);
    pnlZT_filter = kit::button(this, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(24, 24);
    lblBegYM = kit::label(this, "lblBegYM", QString());
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("期末自动生成凭证的设置"));
    kit::titleFont(lblTitle, 21);
    top->addWidget(lblZT);
    top->addWidget(cmbZT);
    top->addWidget(pnlZT_filter);
    top->addWidget(lblBegYM);
    top->addStretch();
    top->addWidget(lblTitle);
    top->addStretch();
    root->addLayout(top);

    lblMemo = kit::label(this, "lblMemo",
                         QStringLiteral("□ 表中整行灰色则表示暂停、或记账年月不在有效区间内"));
    root->addWidget(lblMemo);
    StrGrd_mc = new vcl::TStringGrid(this);
    StrGrd_mc->setObjectName(QStringLiteral("StrGrd_mc"));
    StrGrd_mc->setDefaultDrawing(false);
    StrGrd_mc->setEnterAction(vcl::EnterAction::None);
    root->addWidget(StrGrd_mc, 1);

    auto* bottom = new QHBoxLayout;
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFixedHeight(150);
    bottom->addWidget(Memo1, 3);
    auto* side = new QVBoxLayout;
    chkGenIfNoData =
        new QCheckBox(QStringLiteral("期末处理时，若无手工凭证，则以下自动凭证均不生成"), this);
    chkGenIfNoData->setObjectName(QStringLiteral("chkGenIfNoData"));
    side->addWidget(chkGenIfNoData);
    auto* buttons = new QHBoxLayout;
    btnAdd = kit::button(this, "btnAdd", QStringLiteral("增加"));
    btnDel = kit::button(this, "btnDel", QStringLiteral("删除"));
    btnModi = kit::button(this, "btnModi", QStringLiteral("查看、修改"));
    btnCopy = kit::button(this, "btnCopy", QStringLiteral("从某制度或某账套复制"));
    btnSort = kit::button(this, "btnSort", QStringLiteral("排序"));
    btnSort_save = kit::button(this, "btnSort_save", QStringLiteral("保存排序"));
    btnSort_cancel = kit::button(this, "btnSort_cancel", QStringLiteral("取消排序"));
    btnClose = kit::button(this, "btnClose", QStringLiteral("退出&Z"));
    for (QPushButton* b :
         {btnAdd, btnDel, btnModi, btnCopy, btnSort, btnSort_save, btnSort_cancel, btnClose})
        buttons->addWidget(b);
    side->addLayout(buttons);
    side->addStretch();
    bottom->addLayout(side, 2);
    root->addLayout(bottom);
    resize(972, 666);

    // Comes after the controls are made, since it can wire only those that exist.
    vcl::connectHandlers(this);
    // FormClose runs when the dialog finishes and again from the destructor, so whatever is added
    // to it must bear being repeated.
    connect(this, &QDialog::finished, this, &TfrmJcAutoPz::FormClose);

    // FormCreate.
    SetNormalMode(true);
    kit::paint(Memo1, palette().color(QPalette::Button));
    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Base, palette().color(QPalette::Button));
    Memo1->setPalette(memo);
    kit::setTextColour(Memo1, kOlive);
    kit::setLines(
        Memo1,
        {"△说明：", "",
         "　①凡在这里设置好的，将在结账[即：基础设置－－期末处理]时自动生成这些凭证，"
         "这些凭证就不需要手工录入了。",
         "", "　②在这里，可以增加以下类别的自动生成的凭证：",
         "　  1)各种结转的凭证，如：收支转本年利润、本年利润转利润分配、......等等；",
         "　　2)计算各类税费的凭证，如：计算营业税、所得税、城建税、教育费附加、......等等；",
         "　　3)结转商品销售成本的凭证，如：借：主营业务成本　　贷：库存商品；",
         "　　  ......等等"});
    // The grid is laid out and onChosen is set before Fill, so a set reported from then on finds
    // both ready.
    InitRuleGrid();
    AutoPzDbName.clear();
    Selector = std::make_unique<AccountSetSelector>(this, cmbZT, pnlZT_filter, AutoPzSetQuery);
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { takeChosenSet(set); };
    Selector->Fill(false);
    CloseDbQuery(AutoPzRuleQuery, true);
}

// The global is cleared only if it still points here; a window created later would have put itself
// there.
TfrmJcAutoPz::~TfrmJcAutoPz() {
    FormClose();
    if (frmJcAutoPz == this) frmJcAutoPz = nullptr;
}

// Gives 0 while the query does not exist or is closed.
int TfrmJcAutoPz::accountSetCount() const {
    return AutoPzSetQuery && AutoPzSetQuery->Active() ? AutoPzSetQuery->RecordCount() : 0;
}

// Qt sends a show event each time the window is shown again after being hidden. The flag lets
// FormShow run on the first only, so a later one does not choose a set anew.
void TfrmJcAutoPz::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TfrmJcAutoPz::FormShow() {
    FitFormToScreen(this);
    // Signals are blocked so that loading the stored value does not run the click handler and
    // write it straight back.
    chkGenIfNoData->blockSignals(true);
    // Only "1" ticks the box; any other stored text leaves it clear.
    chkGenIfNoData->setChecked(
        IniReadSetting(GetIniFileName(), {ini::autopz::Section, ini::autopz::GenIfNoData}) == "1");
    chkGenIfNoData->blockSignals(false);
    Selector->ChooseOnShow(DefaultSetPosition::Any);
}

// Closes both queries and deletes the copy window. Deleting a null pointer does nothing, but this
// relies on frmJcAutoPz_copy being null once that window is gone.
void TfrmJcAutoPz::FormClose() {
    CloseDbQuery(AutoPzSetQuery, true);
    CloseDbQuery(AutoPzRuleQuery, true);
    delete frmJcAutoPz_copy;
}

void TfrmJcAutoPz::btnCloseClick() { close(); }

// Both tests are needed: a search or a missing database empties the name while the list can still
// show an item.
bool TfrmJcAutoPz::setChosen() const { return !AutoPzDbName.empty() && cmbZT->currentIndex() >= 0; }

// ----- The grid ---------------------------------------------------------------------------------

void TfrmJcAutoPz::InitRuleGrid() {
    // Runs on every refresh too, so column widths the user has dragged return to these values.
    vcl::TStringGrid* g = StrGrd_mc;
    g->setColCount(9);
    g->setRowCount(2);
    g->setFixedCols(1);
    g->setFixedRows(1);
    g->setEditorMode(false);
    // Row moving is switched on for good, not just in sort mode, while typing into cells is
    // switched off.
    g->setOptions((g->options() | vcl::goColSizing | vcl::goRowSizing | vcl::goRowMoving) &
                  ~(vcl::goEditing | vcl::goAlwaysShowEditor));
    const char* headings[] = {"生成顺序", "类别",     "摘要",
                              "有效区间", "生成时间", "结转内容",
                              "结转方式", "bh",       "记账年月是否在有效区间"};
    for (int c = 0; c < 9; ++c) g->setCell(c, 0, headings[c]);
    g->setDefaultRowHeight(30);
    g->setRowHeight(0, 30);
    // Only columns 0 to 6 get a width below. Columns 7 and 8, which hold the bh and the period
    // mark for the code to read, keep the default of -1.
    g->setDefaultColWidth(-1);
    const int widths[] = {80, 180, 280, 180, 80, 185, 185};
    for (int c = 0; c < 7; ++c) g->setColWidth(c, widths[c]);
    for (int r = 1; r < g->rowCount(); ++r) g->setCell(0, r, std::to_string(r));
}

// With no usable set the query stays closed, which makes FillRuleList return at once and leaves
// the grid blank.
void TfrmJcAutoPz::OpenRuleQuery() {
    CloseDbQuery(AutoPzRuleQuery, true);
    if (!AutoPzDbName.empty() && cmbZT->currentIndex() >= 0)
        OpenDbQuery(AutoPzRuleQuery, AutoPzDbName, kRuleListSql);
}

// The texts are emptied before the rows are cut to a heading and one blank row, so that no old
// text can turn up in a row added back later.
void TfrmJcAutoPz::ClearRuleGrid() {
    for (int r = 1; r < StrGrd_mc->rowCount(); ++r)
        for (int c = 1; c <= 8; ++c) StrGrd_mc->setCell(c, r, "");
    StrGrd_mc->setRowCount(2);
}

void TfrmJcAutoPz::FillRuleList() {
    if (!AutoPzRuleQuery || !AutoPzRuleQuery->Active()) return;
    // Hidden while it is filled, so the growing grid is not repainted row by row.
    StrGrd_mc->hide();
    StrGrd_mc->setRowCount(2);
    for (int c = 1; c <= 8; ++c) StrGrd_mc->setCell(c, 1, "");
    const std::vector<RuleListRow> rows =
        RuleListRows(*AutoPzRuleQuery, ChosenSet.jzYear, ChosenSet.jzMonth);
    // Rule i goes to row i + 1, under the heading. With three rules the first fits the two rows
    // present, the second grows the grid to three rows and the third to four.
    for (size_t i = 0; i < rows.size(); ++i) {
        const int n = int(i) + 1;
        if (n > StrGrd_mc->rowCount() - 1) StrGrd_mc->setRowCount(n + 1);
        for (int c = 0; c < 9; ++c) StrGrd_mc->setCell(c, n, rows[i].cells[size_t(c)]);
    }
    StrGrd_mc->show();
}

// Filling comes last because the two steps before it blank and shrink the grid. As the rows come
// from the database, a dragged order that was not saved is lost here.
void TfrmJcAutoPz::RefreshRuleList() {
    OpenRuleQuery();
    ClearRuleGrid();
    InitRuleGrid();
    FillRuleList();
}

// Later choices of background override earlier ones: the normal colour, then green for the current
// cell, then grey. A cell in a greyed rule therefore stays grey even when it is the current one.
void TfrmJcAutoPz::StrGrd_mcDrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                     unsigned) {
    const QString t = StrGrd_mc->cellText(col, row);
    QColor back = row < StrGrd_mc->fixedRows() || col < StrGrd_mc->fixedCols()
                      ? palette().color(QPalette::Button)
                      : palette().color(QPalette::Base);
    QColor text = palette().color(QPalette::WindowText);
    if (col == StrGrd_mc->col() && row == StrGrd_mc->row()) back = kMoneyGreen;
    if (row >= 1 && col >= 1) {
        // The grey test is given a row with only cells 4 and 8 filled, the time of generation and
        // the period mark; a test that needs another column must have it copied here too.
        RuleListRow cells;
        cells.cells[4] = s(StrGrd_mc->cellText(4, row));
        cells.cells[8] = s(StrGrd_mc->cellText(8, row));
        if (RuleRowGrey(cells)) back = kSilver;
    }
    if (col == 2 && row >= 1 && t.contains(QStringLiteral("复制_"))) text = Qt::red;
    canvas.fillRect(rect, back);
    canvas.setPen(text);
    // Category and summary are set to the left; headings and the other columns are centred.
    const bool left = row >= 1 && (col == 1 || col == 2);
    vcl::TStringGrid::drawCellText(canvas, rect, t,
                                   (left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
}

// ----- Choosing a set ----------------------------------------------------------------------------

void TfrmJcAutoPz::cmbZTSelect() { Selector->ItemChosen(); }

// Called by the selector. With no item in the list it changes nothing; otherwise it records the
// set, or empties the name when none is given, and refreshes the list.
void TfrmJcAutoPz::takeChosenSet(const std::optional<ChosenAccountSet>& set) {
    if (cmbZT->currentIndex() < 0) return;
    if (set) {
        ChosenSet = *set;
        AutoPzDbName = set->dbName;
        AutoPzSetName = set->name;
    } else {
        AutoPzDbName.clear();
    }
    // A set whose database is not there counts as not chosen, so the refresh below shows an empty
    // list.
    if (!AutoPzDbName.empty() && !AccountSetDbExists(AutoPzDbName, true)) AutoPzDbName.clear();
    lblBegYM->setText(q("[启用年月:" + std::to_string(ChosenSet.beginYear) + "." +
                        std::to_string(ChosenSet.beginMonth) + ";" +
                        "记账年月:" + std::to_string(ChosenSet.jzYear) + "." +
                        std::to_string(ChosenSet.jzMonth) + "]"));
    RefreshRuleList();
}

// The name is emptied first, so when the search returns false the refresh clears the old set's
// rules from the grid.
void TfrmJcAutoPz::pnlZT_filterClick() {
    AutoPzDbName.clear();
    if (!Selector->Search(false)) RefreshRuleList();
    cmbZT->setFocus();
}

// ----- Add, modify, delete --------------------------------------------------------------------

void TfrmJcAutoPz::btnAddClick() { editRule(false); }
void TfrmJcAutoPz::btnModiClick() { editRule(true); }
void TfrmJcAutoPz::StrGrd_mcDblClick() { editRule(true); }

// Shared by adding and modifying. It checks the right and the set, gathers what the editor needs,
// runs it modally and, if something was saved, refreshes the list and goes to the rule's row.
void TfrmJcAutoPz::editRule(bool modify) {
    if (!HasRight(40, 41)) return;
    if (!setChosen()) {
        ShowMsg(kChooseSet);
        return;
    }
    // A request without a rule stands for a new one.
    RuleEditRequest request{AutoPzSetName, std::nullopt};
    int bh = -1;
    if (modify) {
        const int row = StrGrd_mc->row();
        // An empty category marks the blank row that an empty list shows; there is no rule in it
        // to open.
        if (row < 1 || gbk::trim(s(StrGrd_mc->cellText(1, row))).empty()) return;
        bh = StrGrd_mc->cellText(7, row).toInt();
        // The rule is sought by bh and not by row position, because dragging can leave the grid in
        // another order than the query.
        for (AutoPzRuleQuery->First(); !AutoPzRuleQuery->Eof(); AutoPzRuleQuery->Next())
            if (AutoPzRuleQuery->FieldByName("bh").AsInteger() == bh) break;
        AutoPzRule = ReadRuleRecord(*AutoPzRuleQuery);
        request.rule = AutoPzRule;
    }
    const std::optional<int> longest = MaxAccountCodeLength(AutoPzDbName, 1);
    if (!longest) return;  // the database's message has been shown
    // One more than the longest code: if that has 10 characters, the width is 11.
    AccountCodeWidth = *longest + 1;
    // Set before the editor is built. For a new rule the mode is 0 and the number -1.
    RuleEditMode = modify ? 2 : 0;
    RuleNumber = bh;
    RuleCategory = request.Category();
    auto* editor = new TfrmJcAutoPz_set(nullptr);
    editor->Prepare(request);
    ShowWindowModal(editor);
    // Read before the editor is deleted; 0 means nothing was saved, and the list and its current
    // row stay as they are.
    const int saved = RuleEditorSaved;
    delete editor;
    if (saved == 0) return;
    RefreshRuleList();
    // Compares with RuleNumber and not with the local bh, which is still -1 after adding a rule.
    for (int r = 1; r < StrGrd_mc->rowCount(); ++r)
        if (StrGrd_mc->cellText(7, r) == QString::number(RuleNumber)) {
            StrGrd_mc->setRow(r);
            break;
        }
}

// Has its own right, 42, where adding, modifying, copying and saving the order ask for 41.
void TfrmJcAutoPz::btnDelClick() {
    if (!HasRight(40, 42)) return;
    if (!setChosen()) {
        ShowMsg(kChooseSet);
        return;
    }
    const int row = StrGrd_mc->row();
    if (row < 1 || gbk::trim(s(StrGrd_mc->cellText(1, row))).empty()) return;
    if (!AskYesNo("确实要删除该项吗？\r\n\r\n【" + s(StrGrd_mc->cellText(2, row)) + "】")) return;
    const std::string path = ResolveDbPath(AutoPzDbName);
    try {
        // The connection is a temporary that closes at the end of this statement, before
        // RefreshRuleList opens the database again.
        DeleteRule(db::Database(path), StrGrd_mc->cellText(7, row).toInt());
    } catch (const std::exception& e) {
        ShowDbError(e, path);
        return;
    }
    RefreshRuleList();
    ShowMsg("删除成功！");
}

// ----- Order ------------------------------------------------------------------------------------

void TfrmJcAutoPz::SetNormalMode(bool normal) {
    // Sort mode hides these and shows the save and cancel buttons instead, so the user leaves it
    // by one of those two.
    for (QWidget* w : std::initializer_list<QWidget*>{cmbZT, btnAdd, btnDel, btnModi, btnCopy,
                                                      btnClose, btnSort})
        w->setVisible(normal);
    btnSort_save->setVisible(!normal);
    btnSort_cancel->setVisible(!normal);
}

// Entering sort mode changes nothing stored: the right is asked when the order is saved.
void TfrmJcAutoPz::btnSortClick() {
    if (!setChosen()) {
        ShowMsg(kChooseSet);
        return;
    }
    SetNormalMode(false);
    ShowMsg("鼠标按住[生成顺序]列的某行，\r\n并将其拖到适当位置即可排序。");
}

// Rows can be dragged at any time, so a drag outside sort mode enters it and brings up the buttons
// to save or cancel the new order.
void TfrmJcAutoPz::StrGrd_mcRowMoved(int, int) { SetNormalMode(false); }

// Collects the bh numbers from top to bottom and stores that sequence: rows showing 12, 5 and 9
// give the order 12, 5, 9. Rows without a bh are skipped.
void TfrmJcAutoPz::btnSort_saveClick() {
    if (!HasRight(40, 41)) return;
    std::vector<int> order;
    for (int r = 1; r < StrGrd_mc->rowCount(); ++r)
        if (!gbk::trim(s(StrGrd_mc->cellText(7, r))).empty())
            order.push_back(StrGrd_mc->cellText(7, r).toInt());
    if (setChosen()) {
        try {
            SaveRuleOrder(db::Database(ResolveDbPath(AutoPzDbName)), order);
        } catch (const std::exception&) {
            // Leaving here keeps sort mode and the dragged rows, so the user can try again or
            // cancel.
            ShowMsg("保存失败！");
            return;
        }
    }
    SetNormalMode(true);
    RefreshRuleList();
    ShowMsg("新的排序已生效。");
}

// Nothing was stored while dragging, so reading the rules again is enough to undo it.
void TfrmJcAutoPz::btnSort_cancelClick() {
    SetNormalMode(true);
    RefreshRuleList();
    ShowMsg("排序已取消，恢复到了原来状态。");
}

// ----- Copy and the option ------------------------------------------------------------------

void TfrmJcAutoPz::btnCopyClick() {
    if (!HasRight(40, 41)) return;
    if (!setChosen()) {
        ShowMsg(kChooseSet);
        return;
    }
    auto* copy = new TfrmJcAutoPz_copy(nullptr);
    // The copy window is given the chosen set before it is shown.
    copy->Prepare(ChosenSet);
    ShowWindowModal(copy);
    // The window's result is not asked for: the list is refreshed whether or not anything was
    // copied, and sort mode ends because that refresh drops a dragged order.
    SetNormalMode(true);
    RefreshRuleList();
    delete frmJcAutoPz_copy;
}

// Written at each click, as the "1" or "0" that FormShow reads. It goes to the ini file and not to
// the set's database, so it does not change with the chosen set.
void TfrmJcAutoPz::chkGenIfNoDataClick() {
    IniWriteString(GetIniFileName(), ini::autopz::Section, ini::autopz::GenIfNoData,
                   chkGenIfNoData->isChecked() ? "1" : "0");
}
