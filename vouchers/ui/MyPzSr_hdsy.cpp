/*
 * Walks the operator through the month-end exchange work in one dialog: a radio group picks one of
 * four stacked panels, and a single save button does what the selected step calls for. The account
 * set and month arrive through SetShortcutRequest into file-level strings, so the request has to
 * be made before the window is shown, when FormShow reads them. Between steps the state lives in
 * the widgets: the combo's current entry, the check marks of the list and the cells of the rate
 * grid are read back when a step is saved or the voucher lines are generated. Database work and
 * calculation are left to free functions, several of which bear the same name as the method that
 * calls them.
 */
#include "vouchers/ui/MyPzSr_hdsy.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyCheckInput.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "vouchers/ExchangeDiff.h"
#include "vouchers/ExchangeRates.h"
#include "vouchers/ui/ToolWindowKit.h"

// These outlive the window and are read at the moment of use: the labels and lists follow them at
// the next FormShow, while saving the choice and generating the lines take whatever they hold at
// the click. Changing them while the window is open would therefore save one set's choice under
// another set's name.
std::string ExchDbName;
std::string ExchSetName;
std::string ExchYear;
std::string ExchMonth;
TfrmPzSr_hdsy* frmPzSr_hdsy = nullptr;

using kit::q;
using kit::s;

namespace {

// The parent widget owns the returned editor, so callers must not delete it; the same holds for
// panel below.
QPlainTextEdit* memo(QWidget* parent, const char* name, const std::vector<std::string>& lines) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setReadOnly(true);
    kit::setLines(m, lines);
    return m;
}

QFrame* panel(QWidget* parent, const char* name) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    return p;
}

}  // namespace

TfrmPzSr_hdsy::TfrmPzSr_hdsy(QWidget* owner) : QDialog(owner) {
    frmPzSr_hdsy = this;
    setObjectName(QStringLiteral("frmPzSr_hdsy"));
    setWindowTitle(QStringLiteral("输入期末汇率、生成调汇凭证"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("输入期末汇率、生成调汇凭证"));
    kit::titleFont(lblTitle, 18);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    auto* heads = new QHBoxLayout;
    lblZT = kit::label(this, "lblZT", {});
    lblYM = kit::label(this, "lblYM", {});
    heads->addWidget(lblZT);
    heads->addStretch();
    heads->addWidget(lblYM);
    root->addLayout(heads);
    pnl_step = panel(this, "pnl_step");
    auto* stepLayout = new QHBoxLayout(pnl_step);
    rdoGrp_step = new TRadioGroup(QString(), pnl_step);
    rdoGrp_step->setObjectName(QStringLiteral("rdoGrp_step"));
    rdoGrp_step->setItems(
        {QStringLiteral("操作说明"), QStringLiteral("第一步：设置科目"),
         QStringLiteral("第二步：输入期末汇率"), QStringLiteral("第三步：生成汇兑损益凭证")},
        4);
    // With -1 no step is chosen, so the dialog opens with the selector alone; the panels and the
    // save button are hidden further down to match.
    rdoGrp_step->setItemIndex(-1);
    stepLayout->addWidget(rdoGrp_step);
    root->addWidget(pnl_step);

    // The four step panels stand on one spot below the step selector.
    auto* steps = new QStackedLayout;
    pnl_0 = panel(this, "pnl_0");
    mem_0 = memo(
        pnl_0, "mem_0",
        {"",
         "△关于自动计算汇兑损益的说明：",
         "",
         "　1)需要外币核算的，首先应该在【基础设置－－会计科目设置】中对某个会计科目设置属性，",
         "　　如：对[银行存款]设置[户头]属性，",
         "　　　　对[应收账款]设置[单位]属性，",
         "　　　　对[应付账款]设置[单位]属性，",
         "　　　　......",
         "",
         "　2)其次，在【基础设置－－辅助科目设置】中，增加具体的辅助科目，",
         "　　　　　增加时，可以对该辅助科目再次选择[外币]、输入外币名称，",
         "　　如：在[户头]类别中增加：中行户１，外币名称为：美元",
         "　　　　　　　　　　　　　　中行户２，外币名称为：欧元",
         "　　　　　　　　　　　　　　工行户　，不设外币",
         "　　　　......",
         "　　　　在[单位]类别中增加：甲公司　，外币名称为：美元",
         "　　　　　　　　　　　　　　乙公司　，外币名称为：欧元",
         "　　　　　　　　　　　　　　丙公司　，不设外币",
         "　　　　......",
         "",
         "　3)平时正常输入凭证",
         "",
         "　4)月末，在此处即可自动生成计算汇兑损益的凭证了。",
         "　　具体见右侧的三个步骤。",
         ""});
    (new QVBoxLayout(pnl_0))->addWidget(mem_0);
    pnl_1 = panel(this, "pnl_1");
    auto* one = new QGridLayout(pnl_1);
    lbl_1_hdsy = kit::label(pnl_1, "lbl_1_hdsy", QStringLiteral("选择 [汇兑损益] 科目："));
    cmb_1_hdsy = new QComboBox(pnl_1);
    cmb_1_hdsy->setObjectName(QStringLiteral("cmb_1_hdsy"));
    lbl_1_hdsy_sm = kit::label(
        pnl_1, "lbl_1_hdsy_sm",
        QStringLiteral("一般是：汇兑损益、或　财务费用－汇兑损益、或　财务费用－汇兑净损失　等"));
    lbl_1_hdsy_sm2 = kit::label(
        pnl_1, "lbl_1_hdsy_sm2",
        QStringLiteral("如果没有合适的科目，可以任意选择一个，待生成凭证后，重新选择另外的科目"));
    lbl_1_wbkm = kit::label(pnl_1, "lbl_1_wbkm", QStringLiteral("勾选需结转汇兑损益的科目："));
    chkLst_1_wbkm = new vcl::TListBox(pnl_1);
    chkLst_1_wbkm->setObjectName(QStringLiteral("chkLst_1_wbkm"));
    mem_1 =
        memo(pnl_1, "mem_1",
             {"△说明：", "　1)若此处列表为空，则标明你的设置不符合自动计算汇兑损益的要求，",
              "　　请点击本界面的 [操作说明] 查看。",
              "　2)一个科目，如：应收账款　设置了[单位]，其中有很多具体的单位，",
              "　　在这里勾选了　应收账款，系统生成汇兑损益时，只会对其中的外币单位进行处理。"});
    one->addWidget(lbl_1_hdsy, 0, 0);
    one->addWidget(cmb_1_hdsy, 0, 1);
    one->addWidget(lbl_1_hdsy_sm, 1, 1);
    one->addWidget(lbl_1_hdsy_sm2, 2, 1);
    one->addWidget(lbl_1_wbkm, 3, 0);
    one->addWidget(chkLst_1_wbkm, 3, 1);
    one->addWidget(mem_1, 4, 0, 1, 2);
    pnl_2 = panel(this, "pnl_2");
    auto* two = new QVBoxLayout(pnl_2);
    StringGrid1 = new vcl::TStringGrid(pnl_2);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    two->addWidget(StringGrid1, 1);
    mem_2 = memo(
        pnl_2, "mem_2",
        {"△汇率说明：", "　1)在本处应输入月末的汇率，即：人民币：外币　的汇率；", "",
         "　2)如果本表为空，则表明在【基础设置－－辅助科目设置】中，",
         "　　没有对设置外币、或虽然设置了，但相应的辅助科目没有输入外币名称，应去那里补充输入；",
         "", "　3)没有输入外币名称的辅助科目，不会被自动计算汇兑损益；", "",
         "　4)同一个外币，名称应该一致，如：美元、美圆　将被作为两种外币。", "",
         "　5)可以通过 Ctrl + Delete "
         "删除一行，如果不小心删除为空表，则须退出再进入才可恢复外币名称。"});
    mem_2->setMaximumHeight(180);
    two->addWidget(mem_2);
    pnl_3 = panel(this, "pnl_3");
    mem_3 = memo(pnl_3, "mem_3",
                 {"", "△说明：", "", "　点击 [确定]，如果条件满足，就会生成汇兑损益凭证，", "",
                  "　生成后，还可以自己修改。"});
    (new QVBoxLayout(pnl_3))->addWidget(mem_3);
    // The stacked layout needs a widget of its own. Setting it on holder and then adding the
    // panels moves them from the dialog to holder, and rdoGrp_stepClick depends on that: it
    // reaches the layout through pnl_0's parent and casts it to QStackedLayout.
    auto* holder = new QWidget(this);
    holder->setLayout(steps);
    // The order of adding gives the panels the indexes 0 to 3, which must stay equal to the item
    // indexes of rdoGrp_step.
    for (QFrame* p : {pnl_0, pnl_1, pnl_2, pnl_3}) steps->addWidget(p);
    root->addWidget(holder, 1);
    // A stacked layout makes the first widget added its current one, so without this pnl_0 would
    // appear although no step is chosen.
    for (QFrame* p : {pnl_0, pnl_1, pnl_2, pnl_3}) p->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = kit::button(this, "btnSave", QStringLiteral("保存"));
    btnCancel = kit::button(this, "btnCancel", QStringLiteral("退出&Z"));
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    btnSave->hide();

    // The fixed shape of the grid is set once here, after StringGrid1 has been created; each
    // showing then only loads the rates into it.
    InitRateGrid();
    // StringGrid1DrawCell paints the whole cell, background included, so the grid's own drawing is
    // switched off.
    StringGrid1->setDefaultDrawing(false);
    vcl::connectHandlers(this);
    resize(900, 620);
    FitFormToScreen(this);
}

TfrmPzSr_hdsy::~TfrmPzSr_hdsy() {
    // Cleared only while it still points here: a second window built before this one is destroyed
    // has already put its own address there, and that must survive.
    if (frmPzSr_hdsy == this) frmPzSr_hdsy = nullptr;
}

// Only stores the values. Nothing on screen changes until the next showing runs FormShow.
void TfrmPzSr_hdsy::SetShortcutRequest(const ShortcutToolRequest& request) {
    ExchDbName = request.dbName;
    ExchSetName = request.setName;
    ExchYear = request.year;
    ExchMonth = request.month;
}

void TfrmPzSr_hdsy::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

// The order matters: FillExchangeAccountLists empties both lists and leaves nothing chosen, and
// RestoreExchangeAccountChoice then looks up the stored codes among the entries just added. Run
// the other way round, the restored choice would be wiped.
void TfrmPzSr_hdsy::FormShow() {
    lblZT->setText(q("账套名称：" + ExchSetName));
    lblYM->setText(q("生成月份：" + ExchYear + "年" + ExchMonth + "月"));
    FillExchangeAccountLists();
    LoadRateGrid();
    RestoreExchangeAccountChoice();
}

void TfrmPzSr_hdsy::InitRateGrid() {
    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(kRateGridCols);
    g->setRowCount(2);
    // Row 0 carries the headings, so rates start at row 1; the handlers below test for row >= 1 or
    // row > 0 for this reason.
    g->setFixedRows(1);
    g->setFixedCols(3);
    for (auto o : {vcl::goColSizing, vcl::goRowSizing, vcl::goRowMoving, vcl::goEditing,
                   vcl::goAlwaysShowEditor, vcl::goTabs, vcl::goDrawFocusSelected})
        g->setOption(o, true);
    for (int c = 0; c < kRateGridCols; ++c) g->setCell(c, 0, kRateGridHeaders[c]);
    g->setDefaultRowHeight(30);
    // A width of -1 keeps a column out of sight. The exceptions follow: column 0 gets 35 and the
    // columns from 2 on get 100, so column 1 is the one that stays hidden while its cells can
    // still be used.
    g->setDefaultColWidth(-1);
    g->setColWidth(0, 35);
    for (int c = 2; c < kRateGridCols; ++c) g->setColWidth(c, 100);
    // The grid starts with one blank data row, which already carries its row number.
    g->setCell(0, 1, "1");
}

// The leading :: is needed here and in the methods below that share a name with a free function;
// without it the name would find the member itself, whose parameters do not fit.
void TfrmPzSr_hdsy::LoadRateGrid() {
    ::LoadRateGrid(*StringGrid1, ExchDbName);
    StringGrid1->invalidateGrid();
}

// Only the grid is handed over, so the marks that the key handlers put in rcol::Mark travel with
// it as ordinary cells.
bool TfrmPzSr_hdsy::SaveRateGrid() { return ::SaveRateGrid(*StringGrid1); }

void TfrmPzSr_hdsy::FillExchangeAccountLists() {
    cmb_1_hdsy->clear();
    chkLst_1_wbkm->clear();
    const auto lists = ReadExchangeAccountLists(ExchDbName);
    // Both lists have been cleared by now, so a failed read leaves them empty instead of showing
    // another account set's accounts.
    if (!lists) return;
    // The entry shows the text and carries the account code as its data; saving and restoring work
    // with the code.
    for (const ExchangeAccountItem& i : lists->gainLoss) cmb_1_hdsy->addItem(q(i.text), q(i.code));
    // A combo box selects its first entry by itself when entries are added to an empty one. Going
    // back to -1 keeps that from passing for a choice, since CheckExchangeSteps takes any index >=
    // 0 as chosen.
    cmb_1_hdsy->setCurrentIndex(-1);
    for (const ExchangeAccountItem& i : lists->revalued) {
        // Constructing the item with the list as parent appends it and gives the list ownership,
        // so clear() also deletes it.
        auto* item = new QListWidgetItem(q(i.text), chkLst_1_wbkm);
        item->setData(Qt::UserRole, q(i.code));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The flag alone shows no check box; Qt draws one only once a check state has been set.
        item->setCheckState(Qt::Unchecked);
    }
}

void TfrmPzSr_hdsy::RestoreExchangeAccountChoice() {
    const auto lists = ReadExchangeAccountLists(ExchDbName);
    if (!lists) return;
    const int chosen = cmb_1_hdsy->findData(q(lists->chosenGainLoss));
    // With no stored code, or one that is no longer offered (findData gives -1), the combo stays
    // without a choice.
    if (!lists->chosenGainLoss.empty() && chosen >= 0) cmb_1_hdsy->setCurrentIndex(chosen);
    int first = -1;
    for (int i = 0; i < chkLst_1_wbkm->count(); ++i) {
        QListWidgetItem* item = chkLst_1_wbkm->item(i);
        // Matching goes by code, not by position, so stored ticks survive a changed order of the
        // list, and a stored code that is not listed is passed over.
        if (!lists->ticked.count(s(item->data(Qt::UserRole).toString()))) continue;
        item->setCheckState(Qt::Checked);
        if (first < 0) first = i;
    }
    // The current row goes to the first ticked account: with rows 2 and 5 ticked, first stays at
    // 2.
    if (first >= 0) chkLst_1_wbkm->setCurrentRow(first);
}

// An empty string stands for no choice.
std::string TfrmPzSr_hdsy::chosenGainLoss() const {
    return cmb_1_hdsy->currentIndex() < 0 ? std::string() : s(cmb_1_hdsy->currentData().toString());
}

// Collects codes, not rows. Being a set, the result holds a code once even if two ticked rows
// carry it.
std::set<std::string> TfrmPzSr_hdsy::ticked() const {
    std::set<std::string> out;
    for (int i = 0; i < chkLst_1_wbkm->count(); ++i)
        if (chkLst_1_wbkm->item(i)->checkState() == Qt::Checked)
            out.insert(s(chkLst_1_wbkm->item(i)->data(Qt::UserRole).toString()));
    return out;
}

bool TfrmPzSr_hdsy::SaveExchangeAccountChoice() {
    return ::SaveExchangeAccountChoice(ExchDbName, chosenGainLoss(), ticked());
}

bool TfrmPzSr_hdsy::GenerateExchangeDiffLines() {
    // Without an open voucher entry there is nowhere to put the lines, so nothing is generated and
    // the dialog stays open.
    EntryContext* e = toolkit::VoucherEntry();
    if (!e) return false;
    switch (::GenerateExchangeDiffLines(*e, ExchDbName, ExchYear, ExchMonth, chosenGainLoss(),
                                        ticked())) {
        // Only these two results keep the dialog open. Any other value, including one added to the
        // enum later, falls to the default, counts as success and lets btnSaveClick close the
        // window.
        case ExchangeDiffResult::MissingRate:
        case ExchangeDiffResult::Failed:
            return false;
        default:
            return true;
    }
}

// Boils the widgets down to three facts for the check: whether a gain/loss account is chosen,
// whether at least one account is ticked, and the grid. btnSaveClick passes 1 or 2 when saving
// that step and 0 before generating.
bool TfrmPzSr_hdsy::CheckExchangeSteps(int step) {
    return ::CheckExchangeSteps(step, cmb_1_hdsy->currentIndex() >= 0, !ticked().empty(),
                                *StringGrid1);
}

void TfrmPzSr_hdsy::rdoGrp_stepClick() {
    const int step = rdoGrp_step->itemIndex();
    QFrame* const panels[4] = {pnl_0, pnl_1, pnl_2, pnl_3};
    // The step's panel is made the current one before it is shown: showing it lays out the
    // panels' holder, which sizes its current panel only, and a panel shown while another was
    // current stayed squeezed into its corner (the rate grid a few pixels high).
    if (step >= 0)
        static_cast<QStackedLayout*>(pnl_0->parentWidget()->layout())->setCurrentIndex(step);
    // A step of -1 matches no panel and hides all four. The save button stays hidden for step 0,
    // which has nothing to save.
    for (int i = 0; i < 4; ++i) panels[i]->setVisible(i == step);
    btnSave->setVisible(step >= 1);
    btnSave->setText(step == 3 ? QStringLiteral("确定") : QStringLiteral("保存"));
}

// In each step the check runs first and short-circuits, so nothing is written after a failed
// check, and the success message or the closing is reached only when both calls return true. Step
// 3 takes the account choice from the widgets as they stand, whether or not step 1 was saved.
void TfrmPzSr_hdsy::btnSaveClick() {
    switch (rdoGrp_step->itemIndex()) {
        case 1:
            if (!CheckExchangeSteps(1) || !SaveExchangeAccountChoice()) return;
            ShowMsg("保存完毕");
            break;
        case 2:
            if (!CheckExchangeSteps(2) || !SaveRateGrid()) return;
            ShowMsg("保存完毕");
            break;
        case 3:
            // A run stopped by a missing rate stays open, so the rate can be typed in step 2.
            if (!CheckExchangeSteps(0) || !GenerateExchangeDiffLines()) return;
            close();
            break;
        default:
            ShowMsg("请选择一个步骤！");
            break;
    }
}

void TfrmPzSr_hdsy::btnCancelClick() { close(); }

void TfrmPzSr_hdsy::StringGrid1KeyPress(char32_t& key) {
    vcl::TStringGrid* g = StringGrid1;
    // An empty currency in the first data row means the grid holds no currencies. Setting key to 0
    // swallows the keystroke, so no rate can be typed that belongs to none.
    if (g->cell(rcol::Currency, 1).empty()) {
        key = 0;
        ShowMsg("没有外币，请点击[说明]查看");
        return;
    }
    const int row = g->row(), col = g->col();
    // Key 13 is Enter; it is left out so that stepping through the cells does not mark a row as
    // changed.
    if (key != 13 && row >= 1) g->setCell(rcol::Mark, row, "*");
    // While the cell is being edited, its newest text is in the editor, not in the cell. The caret
    // and selection go along because a key is judged by where it would land; the filter may change
    // key.
    if (col >= rcol::FirstMonth && key != 13) {
        const std::string text =
            g->editor() && g->editorMode() ? s(g->editor()->text()) : g->cell(col, row);
        FilterNumericKey(text, g->editorSelStart(), g->editorSelLength(), key, NumericMode::Decimal,
                         4);
    }
}

void TfrmPzSr_hdsy::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                        vcl::GridDrawState state) {
    // The background is filled first because nothing else paints it, with the fixed colour for
    // headings and fixed columns.
    canvas.fillRect(rect, (state & vcl::gdFixed) ? StringGrid1->fixedColor() : QColor(Qt::white));
    std::string text = StringGrid1->cell(col, row);
    // Formatting affects the drawing only; the cell keeps its text. Empty cells stay blank, and
    // text that does not parse as a number is drawn as it is.
    if (row > 0 && col >= rcol::FirstMonth && !text.empty())
        if (const auto v = num::parse(text)) text = num::formatN(*v, 4, 12);
    const bool centre = row == 0 || col <= rcol::Currency;
    vcl::TStringGrid::drawCellText(canvas, rect, q(text),
                                   centre ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
}

void TfrmPzSr_hdsy::StringGrid1KeyDown(int& key, vcl::ShiftState shift) {
    if (key != vcl::VK_DELETE) return;
    vcl::TStringGrid* g = StringGrid1;
    const int row = g->row();
    if (row < 1) return;
    // Plain Delete removes no row, but it changes the cell being edited, so the row is marked as
    // typing would mark it.
    if (!(shift & vcl::ssCtrl)) {
        g->setCell(rcol::Mark, row, "*");
        return;
    }
    // The stored rates go first, and the row leaves the grid only if that succeeded, so the grid
    // does not lose a currency that is still stored. The name has to be read before the row is
    // removed.
    if (!DeleteCurrencyRates(g->cell(rcol::Currency, row))) return;
    // The removal returns the row that is to become current.
    const int current = RemoveRateGridRow(*g, row);
    g->setRow(current);
    g->invalidateGrid();
}
