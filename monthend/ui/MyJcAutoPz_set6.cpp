// The rule editor's tax rules (计提税费类): the sub-entry grid and its buttons, the entry
// panels and the two pages of the right column, the check and the save of one sub-entry.
// Sub-entries are stored as they are edited, deleted and ordered, each change at once.
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/MyCheckInput.h"
#include "monthend/ui/MyJcAutoPz.h"
#include "monthend/ui/MyJcAutoPzSetKit.h"
#include "monthend/ui/MyJcAutoPz_set.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"

using kit::q;
using kit::s;

namespace {

QLabel* text(QWidget* parent, const char* caption) {
    return new QLabel(QString::fromUtf8(caption), parent);
}

// Builds an input box for an amount or a rate. The key handler runs before a key takes effect and
// passes the current text with its selection to FilterNumericKey, which can change the key through
// the reference, so the filter judges the text as it stands at that moment. It acts on typed keys
// only: text put in by setText does not pass through it, and the save parses the boxes again.
QLineEdit* number(QWidget* parent, const char* name) {
    QLineEdit* e = kit::edit(parent, name, 20);
    e->setFixedWidth(110);
    vcl::setLatinOnly(e);
    vcl::setOnKeyPress(e, [e](char32_t& key) {
        const vcl::EditState st = vcl::editStateOf(e);
        FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Decimal, 8);
    });
    return e;
}

QString numberText(double v) { return QString::number(v, 'g', 15); }

// Collects the account codes kept in each item's UserRole data, not the visible text, which is
// only for reading. The result follows the order of the list, whatever order the items were ticked
// in, and is empty when nothing is ticked.
std::vector<std::string> tickedCodes(const vcl::TCheckListBox* list) {
    std::vector<std::string> codes;
    for (int i = 0; i < list->count(); ++i)
        if (list->checked(i))
            codes.push_back(list->item(i)->data(Qt::UserRole).toString().toStdString());
    return codes;
}

// The reverse of tickedCodes: takes the stored list of codes and ticks the items carrying them.
// The old ticks go first, so nothing of the entry shown before remains. A code that has no item in
// the list is passed over without a message.
void tickCodes(vcl::TCheckListBox* list, const std::string& stored) {
    for (int i = 0; i < list->count(); ++i) list->setChecked(i, false);
    int first = -1;
    for (const std::string& code : SplitAccountList(stored))
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString().toStdString() == code) {
                list->setChecked(i, true);
                // Remembers the item of the first stored code that was found, which need not be
                // the topmost ticked one. If the stored codes match items 40 and then 12, row 40
                // becomes current.
                if (first < 0) first = i;
                break;
            }
    if (first >= 0) list->setCurrentRow(first);
}

}  // namespace

// Creates the widgets of this panel and lays them out: grid, buttons and the numbered steps on the
// left, the two setting pages on the right. Nothing is loaded here; the account pickers and the
// grid rows come from LoadTaxEntries, and which panels are seen is decided by ShowTaxEntryPanels.
void TfrmJcAutoPz_set::buildTax() {
    auto* box = new QHBoxLayout(pnl_6);
    box->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;

    pnl_6_StrGrd = new QWidget(pnl_6);
    pnl_6_StrGrd->setObjectName(QStringLiteral("pnl_6_StrGrd"));
    auto* grid = new QHBoxLayout(pnl_6_StrGrd);
    grid->setContentsMargins(0, 0, 0, 0);
    StrGrd_6_mc2 = new vcl::TStringGrid(pnl_6_StrGrd);
    StrGrd_6_mc2->setObjectName(QStringLiteral("StrGrd_6_mc2"));
    StrGrd_6_mc2->setColCount(3);
    // One heading row and one data row. The data row stays even when there are no sub-entries,
    // which is why noEntries looks at its text as well as at the row count.
    StrGrd_6_mc2->setRowCount(2);
    StrGrd_6_mc2->setFixedCols(1);
    StrGrd_6_mc2->setFixedRows(1);
    StrGrd_6_mc2->setDefaultRowHeight(22);
    StrGrd_6_mc2->setColWidth(0, 35);
    StrGrd_6_mc2->setColWidth(1, 250);
    // The id column has no width, so the user never sees it, yet it travels with its row when the
    // row is dragged. Deleting, selecting and saving the order all read the id from here rather
    // than from the row's position.
    StrGrd_6_mc2->setColWidth(2, 0);
    StrGrd_6_mc2->setCell(0, 0, "行号");
    StrGrd_6_mc2->setCell(1, 0, "子摘要");
    StrGrd_6_mc2->setCell(2, 0, "id");
    // A sub-entry is chosen by its row, one at a time: the row let go on is the one highlighted
    // and the one shown.
    StrGrd_6_mc2->setOptions((vcl::kDefaultGridOptions | vcl::goRowMoving | vcl::goRowSelect) &
                             ~(vcl::goEditing | vcl::goRangeSelect));
    // With the grid's own drawing switched off, the cells are painted by StrGrd_6_mc2DrawCell.
    StrGrd_6_mc2->setDefaultDrawing(false);
    StrGrd_6_mc2->setFixedHeight(140);
    grid->addWidget(StrGrd_6_mc2, 1);
    auto* buttons = new QVBoxLayout;
    btn_6_add = kit::button(pnl_6_StrGrd, "btn_6_add", QStringLiteral("增加分录"));
    btn_6_del = kit::button(pnl_6_StrGrd, "btn_6_del", QStringLiteral("删除分录"));
    btn_6_modi = kit::button(pnl_6_StrGrd, "btn_6_modi", QStringLiteral("修改分录"));
    btn_6_Sort = kit::button(pnl_6_StrGrd, "btn_6_Sort", QStringLiteral("保存排序"));
    for (QPushButton* b : {btn_6_add, btn_6_del, btn_6_modi, btn_6_Sort}) buttons->addWidget(b);
    grid->addLayout(buttons);
    left->addWidget(pnl_6_StrGrd);

    pnl_6_zy1 = new QWidget(pnl_6);
    pnl_6_zy1->setObjectName(QStringLiteral("pnl_6_zy1"));
    auto* zy1 = new QHBoxLayout(pnl_6_zy1);
    zy1->setContentsMargins(0, 0, 0, 0);
    edt_6_zy1 = kit::edit(pnl_6_zy1, "edt_6_zy1", 40);
    vcl::setChineseAllowed(edt_6_zy1);
    zy1->addWidget(text(pnl_6_zy1, "① 录入子摘要："));
    zy1->addWidget(edt_6_zy1, 1);
    left->addWidget(pnl_6_zy1);

    pnl_6_FL = new QWidget(pnl_6);
    pnl_6_FL->setObjectName(QStringLiteral("pnl_6_FL"));
    auto* fl = new QGridLayout(pnl_6_FL);
    fl->setContentsMargins(0, 0, 0, 0);
    cmb_6_FL_jf = setkit::combo(pnl_6_FL, "cmb_6_FL_jf");
    cmb_6_FL_df = setkit::combo(pnl_6_FL, "cmb_6_FL_df");
    cmb_6_roundTo = setkit::combo(pnl_6_FL, "cmb_6_roundTo");
    fl->addWidget(text(pnl_6_FL, "② 生成分录："), 0, 0, 1, 2);
    fl->addWidget(text(pnl_6_FL, "借："), 1, 0);
    fl->addWidget(cmb_6_FL_jf, 1, 1);
    fl->addWidget(text(pnl_6_FL, "贷："), 2, 0);
    fl->addWidget(cmb_6_FL_df, 2, 1);
    fl->addWidget(text(pnl_6_FL, "保留几位小数？"), 3, 0);
    fl->addWidget(cmb_6_roundTo, 3, 1);
    fl->setColumnStretch(1, 1);
    left->addWidget(pnl_6_FL);

    pnl_6_condi = new QWidget(pnl_6);
    pnl_6_condi->setObjectName(QStringLiteral("pnl_6_condi"));
    auto* condi = new QVBoxLayout(pnl_6_condi);
    condi->setContentsMargins(0, 0, 0, 0);
    condi->addWidget(text(pnl_6_condi, "③ 是否需要满足一定条件才生成以上分录："));
    rdoGrp_6_condi =
        setkit::group(pnl_6_condi, "rdoGrp_6_condi", QString(),
                      {QStringLiteral("否"), QStringLiteral("是(见右侧的[设置条件])")}, 2);
    condi->addWidget(rdoGrp_6_condi);
    left->addWidget(pnl_6_condi);

    pnl_6_num = new QWidget(pnl_6);
    pnl_6_num->setObjectName(QStringLiteral("pnl_6_num"));
    auto* num = new QVBoxLayout(pnl_6_num);
    num->setContentsMargins(0, 0, 0, 0);
    num->addWidget(text(pnl_6_num, " ④ 请在右侧的 [设置如何生成分录金额]  进行设置"));
    left->addWidget(pnl_6_num);
    left->addStretch();
    box->addLayout(left, 2);

    pageCtrl_6 = new QTabWidget(pnl_6);
    pageCtrl_6->setObjectName(QStringLiteral("pageCtrl_6"));
    const char* listHead = "1) 选择取数的科目（尽量勾选上级科目，上级科目自动包含所有下级）：";

    // The page is made without a parent because addTab below hands it to the tab widget, which
    // then owns it.
    tab_6_condi = new QWidget;
    tab_6_condi->setObjectName(QStringLiteral("tab_6_condi"));
    auto* c = new QVBoxLayout(tab_6_condi);
    c->addWidget(text(tab_6_condi, listHead));
    chkLst_6_condi_km = setkit::checkList(tab_6_condi, "chkLst_6_condi_km");
    c->addWidget(chkLst_6_condi_km, 1);
    c->addWidget(text(tab_6_condi, "2) 选择取什么数据："));
    cmb_6_condi_fetchM = setkit::combo(tab_6_condi, "cmb_6_condi_fetchM");
    c->addWidget(cmb_6_condi_fetchM);
    c->addWidget(text(tab_6_condi, "3) 上述数据满足以下条件："));
    cmb_6_condi_calcM = setkit::combo(tab_6_condi, "cmb_6_condi_calcM");
    c->addWidget(cmb_6_condi_calcM);
    pnl_6_condi_P = new QWidget(tab_6_condi);
    pnl_6_condi_P->setObjectName(QStringLiteral("pnl_6_condi_P"));
    auto* cp = new QGridLayout(pnl_6_condi_P);
    lbl_6_condi_P1 =
        kit::label(pnl_6_condi_P, "lbl_6_condi_P1", QStringLiteral("请录入上述条件中的参数 m ："));
    edt_6_condi_P1 = number(pnl_6_condi_P, "edt_6_condi_P1");
    lbl_6_condi_P2 =
        kit::label(pnl_6_condi_P, "lbl_6_condi_P2", QStringLiteral("请录入上述条件中的参数 n ："));
    edt_6_condi_P2 = number(pnl_6_condi_P, "edt_6_condi_P2");
    cp->addWidget(lbl_6_condi_P1, 0, 0);
    cp->addWidget(edt_6_condi_P1, 0, 1);
    cp->addWidget(lbl_6_condi_P2, 1, 0);
    cp->addWidget(edt_6_condi_P2, 1, 1);
    c->addWidget(pnl_6_condi_P);
    // This page has to be added first: the other methods show and hide it as tab number 0, so
    // putting another tab before it would make them hide the wrong page.
    pageCtrl_6->addTab(tab_6_condi, QStringLiteral("      ● 设置条件      "));

    tab_6_num = new QWidget;
    tab_6_num->setObjectName(QStringLiteral("tab_6_num"));
    auto* n = new QVBoxLayout(tab_6_num);
    n->addWidget(text(tab_6_num, listHead));
    chkLst_6_num_km = setkit::checkList(tab_6_num, "chkLst_6_num_km");
    n->addWidget(chkLst_6_num_km, 1);
    n->addWidget(text(tab_6_num, "2) 选择取什么数据："));
    cmb_6_num_fetchM = setkit::combo(tab_6_num, "cmb_6_num_fetchM");
    n->addWidget(cmb_6_num_fetchM);
    n->addWidget(text(tab_6_num, "3) 当取得的为负数时的处理："));
    cmb_6_num_neg = setkit::combo(tab_6_num, "cmb_6_num_neg");
    n->addWidget(cmb_6_num_neg);
    n->addWidget(text(tab_6_num, "4) 对上述金额按某种模式再计算："));
    cmb_6_num_calcM = setkit::combo(tab_6_num, "cmb_6_num_calcM");
    n->addWidget(cmb_6_num_calcM);

    // The m and n boxes for calculation items 1 to 7. Items 1 to 3 use m alone, items 4 to 7 use
    // both; ShowTaxEntryPanels hides what is not used.
    pnl_6_num_calcM1 = new QWidget(tab_6_num);
    pnl_6_num_calcM1->setObjectName(QStringLiteral("pnl_6_num_calcM1"));
    auto* m1 = new QGridLayout(pnl_6_num_calcM1);
    lbl_6_num_P1 =
        kit::label(pnl_6_num_calcM1, "lbl_6_num_P1", QStringLiteral("请录入上述模式中的参数 m ："));
    edt_6_num_P1 = number(pnl_6_num_calcM1, "edt_6_num_P1");
    lbl_6_num_P2 =
        kit::label(pnl_6_num_calcM1, "lbl_6_num_P2", QStringLiteral("请录入上述模式中的参数 n ："));
    edt_6_num_P2 = number(pnl_6_num_calcM1, "edt_6_num_P2");
    m1->addWidget(lbl_6_num_P1, 0, 0);
    m1->addWidget(edt_6_num_P1, 0, 1);
    m1->addWidget(lbl_6_num_P2, 1, 0);
    m1->addWidget(edt_6_num_P2, 1, 1);
    n->addWidget(pnl_6_num_calcM1);

    pnl_6_num_calcM0 = new QWidget(tab_6_num);
    pnl_6_num_calcM0->setObjectName(QStringLiteral("pnl_6_num_calcM0"));
    auto* m0 = new QHBoxLayout(pnl_6_num_calcM0);
    edt_6_num_rate = number(pnl_6_num_calcM0, "edt_6_num_rate");
    auto* rateText =
        text(pnl_6_num_calcM0, "对以上数据再乘以一个比率（若取上述计算后的全部数据，应填100）：");
    rateText->setWordWrap(true);
    m0->addWidget(rateText, 1);
    m0->addWidget(edt_6_num_rate);
    m0->addWidget(text(pnl_6_num_calcM0, "％"));
    n->addWidget(pnl_6_num_calcM0);

    // The boxes for calculation by bands, items 11 and 12. Item 12 shows two limits and three
    // rates; item 11 hides the second limit and the third rate, leaving one limit and two rates.
    pnl_6_num_calcM2 = new QWidget(tab_6_num);
    pnl_6_num_calcM2->setObjectName(QStringLiteral("pnl_6_num_calcM2"));
    auto* m2 = new QGridLayout(pnl_6_num_calcM2);
    edt_6_num_2_P1 = number(pnl_6_num_calcM2, "edt_6_num_2_P1");
    lbl_6_num_2_P2 = kit::label(pnl_6_num_calcM2, "lbl_6_num_2_P2", QStringLiteral("元 ───→"));
    edt_6_num_2_P2 = number(pnl_6_num_calcM2, "edt_6_num_2_P2");
    edt_6_num_2_r1 = number(pnl_6_num_calcM2, "edt_6_num_2_r1");
    edt_6_num_2_r2 = number(pnl_6_num_calcM2, "edt_6_num_2_r2");
    lbl_6_num_2_r3 = kit::label(pnl_6_num_calcM2, "lbl_6_num_2_r3", QStringLiteral("％"));
    edt_6_num_2_r3 = number(pnl_6_num_calcM2, "edt_6_num_2_r3");
    m2->addWidget(text(pnl_6_num_calcM2, "分段金额："), 0, 0);
    m2->addWidget(text(pnl_6_num_calcM2, "←───"), 0, 1);
    m2->addWidget(edt_6_num_2_P1, 0, 2);
    m2->addWidget(text(pnl_6_num_calcM2, "元 ───→"), 0, 3);
    m2->addWidget(edt_6_num_2_P2, 0, 4);
    m2->addWidget(lbl_6_num_2_P2, 0, 5);
    m2->addWidget(text(pnl_6_num_calcM2, "分段比率："), 1, 0);
    // Column 1 is left empty in this row so that each rate box lines up with the box columns of
    // the row above: the first two rates stand under the two limits and the third stands one step
    // further right.
    m2->addWidget(edt_6_num_2_r1, 1, 2);
    m2->addWidget(text(pnl_6_num_calcM2, "％"), 1, 3);
    m2->addWidget(edt_6_num_2_r2, 1, 4);
    m2->addWidget(text(pnl_6_num_calcM2, "％"), 1, 5);
    m2->addWidget(edt_6_num_2_r3, 1, 6);
    m2->addWidget(lbl_6_num_2_r3, 1, 7);
    n->addWidget(pnl_6_num_calcM2);
    pageCtrl_6->addTab(tab_6_num, QStringLiteral("  ● 设置如何生成分录金额  "));
    box->addWidget(pageCtrl_6, 3);
}

// Paints one cell. The highlight goes to selected cells outside the fixed row and column, so
// headings and row numbers keep the button colours even when their row is chosen. The background
// has to be filled before the text is drawn over it.
void TfrmJcAutoPz_set::StrGrd_6_mc2DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                            unsigned state) {
    QColor back = palette().color(QPalette::Button);
    QColor text = palette().color(QPalette::ButtonText);
    if (!(state & vcl::gdFixed) && (state & vcl::gdSelected)) {
        back = palette().color(QPalette::Highlight);
        text = palette().color(QPalette::HighlightedText);
    }
    canvas.fillRect(rect, back);
    canvas.setPen(text);
    const bool centred = row == 0 || col == 0;
    vcl::TStringGrid::drawCellText(canvas, rect, StrGrd_6_mc2->cellText(col, row),
                                   (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

// ----- Filling and showing ------------------------------------------------------------------

void TfrmJcAutoPz_set::LoadTaxEntries(bool withPickers) {
    // Emptied before the read, so a rule without a number yet, or a read that fails, leaves an
    // empty grid instead of the rows of another rule.
    taxEntries_.clear();
    if (RuleNumber > 0) {
        try {
            taxEntries_ = ReadTaxEntries(database(), RuleNumber);
        } catch (const std::exception& e) {
            ShowDbError(e, ResolveDbPath(AutoPzDbName));
        }
    }
    vcl::TStringGrid* g = StrGrd_6_mc2;
    g->setRowCount(2);
    g->clearCells(0, 1);
    int r = 0;
    for (const TaxEntryRow& e : taxEntries_) {
        ++r;
        // The grid starts with rows 0 and 1 and grows only when needed. With three sub-entries the
        // first fits, the second raises the row count to 3 and the third to 4, so no blank row is
        // left at the end.
        if (r > g->rowCount() - 1) g->setRowCount(r + 1);
        g->setCell(0, r, std::to_string(r));
        g->setCell(1, r, e.entry.zy1);
        g->setCell(2, r, std::to_string(e.id));
    }
    // With no sub-entries the single data row shows the number 1 and a blank summary, the state
    // that noEntries recognises.
    if (r == 0) g->setCell(0, 1, "1");
    if (withPickers) {
        for (QComboBox* c : {cmb_6_FL_jf, cmb_6_FL_df}) {
            c->clear();
            for (const LeafAccount& a : leaves())
                c->addItem(q(AccountText(a.dm, a.mc, 20)), q(a.dm));
            c->setCurrentIndex(-1);
        }
        for (vcl::TCheckListBox* l : {chkLst_6_condi_km, chkLst_6_num_km}) {
            l->clear();
            for (const ChartAccount& a : chartAccounts())
                l->addCheckItem(q(ChartListText(a)))->setData(Qt::UserRole, q(a.dm));
        }
    }
    // No row is chosen after a reload. The user must click one, and that click sets
    // SelectedTaxEntryId and fills the fields.
    g->clearCurrentCell();
}

// Decides what is visible. Mode 0 hides all entry panels and stops. Modes 1 (adding) and 2 (a
// stored entry) show them and go on to the parameter boxes. Any other value, such as the 4 sent by
// the combo handlers, leaves the panels alone and only refreshes the parameter boxes. It reads the
// combos and the condition choice, so these must be set before the call.
void TfrmJcAutoPz_set::ShowTaxEntryPanels(int mode) {
    QWidget* panels[] = {pnl_6_zy1, pnl_6_FL, pnl_6_condi, pnl_6_num, pageCtrl_6};
    if (mode == 0 || mode == 1 || mode == 2) {
        for (QWidget* p : panels) p->hide();
        if (mode == 0) return;
        for (QWidget* p : panels) p->show();
        // The condition page appears only for a stored entry whose condition is switched on. A new
        // entry starts without it, and rdoGrp_6_condiClick brings it in once the user answers yes.
        const bool condition = mode == 2 && rdoGrp_6_condi->itemIndex() == 1;
        pageCtrl_6->setTabVisible(0, condition);
    }
    // The item number picks the boxes. Nothing chosen (-1) and 0 show the rate alone, 1 to 3 add
    // m, 4 to 7 add m and n, 11 and 12 show the bands instead. For 8 to 10 the boxes stay as they
    // were.
    const int calc = cmb_6_num_calcM->currentIndex();
    if (calc <= 7 || calc >= 11) {
        pnl_6_num_calcM0->setVisible(calc <= 7);
        pnl_6_num_calcM1->setVisible(calc >= 1 && calc <= 7);
        lbl_6_num_P2->setVisible(calc >= 4);
        edt_6_num_P2->setVisible(calc >= 4);
        pnl_6_num_calcM2->setVisible(calc >= 11);
        lbl_6_num_2_P2->setVisible(calc == 12);
        edt_6_num_2_P2->setVisible(calc == 12);
        lbl_6_num_2_r3->setVisible(calc == 12);
        edt_6_num_2_r3->setVisible(calc == 12);
    }
    // Condition items below 2, and no choice at all, need no parameter. From 2 on m is asked for,
    // and item 5 asks for n as well: item 3 shows one box, item 5 shows two.
    const int condition = cmb_6_condi_calcM->currentIndex();
    pnl_6_condi_P->setVisible(condition >= 2);
    lbl_6_condi_P1->setVisible(condition >= 2);
    edt_6_condi_P1->setVisible(condition >= 2);
    lbl_6_condi_P2->setVisible(condition == 5);
    edt_6_condi_P2->setVisible(condition == 5);
}

void TfrmJcAutoPz_set::cmb_6_num_calcMChange() { ShowTaxEntryPanels(4); }
void TfrmJcAutoPz_set::cmb_6_condi_calcMChange() { ShowTaxEntryPanels(4); }

// Follows the yes or no answer to the condition question. The tab is made visible before it is
// made current, as a hidden tab cannot serve as the open page; on no, the amount page is brought
// forward.
void TfrmJcAutoPz_set::rdoGrp_6_condiClick() {
    const bool condition = rdoGrp_6_condi->itemIndex() == 1;
    pageCtrl_6->setTabVisible(0, condition);
    pageCtrl_6->setCurrentWidget(condition ? tab_6_condi : tab_6_num);
}

// Puts every field back to the state of a new sub-entry. It does not touch SelectedTaxEntryId or
// RuleEditMode; the callers set those.
void TfrmJcAutoPz_set::ClearTaxEntryFields() {
    edt_6_zy1->clear();
    cmb_6_FL_jf->setCurrentIndex(-1);
    cmb_6_FL_df->setCurrentIndex(-1);
    cmb_6_roundTo->setCurrentIndex(2);
    rdoGrp_6_condi->setItemIndex(0);
    pageCtrl_6->setTabVisible(0, false);
    pnl_6_condi_P->hide();
    cmb_6_condi_fetchM->setCurrentIndex(-1);
    cmb_6_num_fetchM->setCurrentIndex(-1);
    cmb_6_condi_calcM->setCurrentIndex(-1);
    cmb_6_num_calcM->setCurrentIndex(0);
    cmb_6_num_neg->setCurrentIndex(1);
    for (vcl::TCheckListBox* l : {chkLst_6_condi_km, chkLst_6_num_km})
        for (int i = 0; i < l->count(); ++i) l->setChecked(i, false);
    for (QLineEdit* e : {edt_6_condi_P1, edt_6_condi_P2, edt_6_num_P1, edt_6_num_P2, edt_6_num_2_P1,
                         edt_6_num_2_P2, edt_6_num_2_r1, edt_6_num_2_r2, edt_6_num_2_r3})
        e->setText(QStringLiteral("0"));
    // 100 per cent takes the whole calculated amount, so a user who never touches the rate gets
    // the amount unchanged.
    edt_6_num_rate->setText(QStringLiteral("100"));
}

// Copies the loaded sub-entry whose id equals SelectedTaxEntryId into the fields. It works from
// taxEntries_ and does not go to the database. Without a chosen row or a matching id the fields
// stay as they are. The caller shows the panels afterwards, since their layout depends on the
// values set here.
void TfrmJcAutoPz_set::ShowTaxEntry() {
    if (StrGrd_6_mc2->row() < 1) return;
    for (const TaxEntryRow& row : taxEntries_) {
        if (std::to_string(row.id) != SelectedTaxEntryId) continue;
        const TaxEntry& e = row.entry;
        edt_6_zy1->setText(q(e.zy1));
        cmb_6_num_fetchM->setCurrentIndex(e.num_fetchMode);
        cmb_6_condi_fetchM->setCurrentIndex(e.condi_fetchMode);
        cmb_6_num_neg->setCurrentIndex(e.num_neg_is_0);
        cmb_6_num_calcM->setCurrentIndex(e.num_calcMode);
        // The same stored members serve two panels: num_p1, num_p2 and num_r1 go to the m, n and
        // rate boxes for modes below 8, and to the limits and first rate of the bands from 11 on.
        // SaveTaxRule splits them at the same numbers, so the two must be changed together.
        if (e.num_calcMode < 8) {
            edt_6_num_P1->setText(numberText(e.num_p1));
            edt_6_num_P2->setText(numberText(e.num_p2));
            edt_6_num_rate->setText(numberText(e.num_r1));
        } else if (e.num_calcMode >= 11) {
            edt_6_num_2_P1->setText(numberText(e.num_p1));
            edt_6_num_2_P2->setText(numberText(e.num_p2));
            edt_6_num_2_r1->setText(numberText(e.num_r1));
            edt_6_num_2_r2->setText(numberText(e.num_r2));
            edt_6_num_2_r3->setText(numberText(e.num_r3));
        }
        rdoGrp_6_condi->setItemIndex(e.condi_if > 0 ? 1 : 0);
        cmb_6_condi_calcM->setCurrentIndex(e.condi_calcMode);
        edt_6_condi_P1->setText(numberText(e.condi_p1));
        edt_6_condi_P2->setText(numberText(e.condi_p2));
        // The database holds the rounding value, the combo an item position. ItemOfRoundTo
        // converts here and RoundToOfItem converts back on saving.
        cmb_6_roundTo->setCurrentIndex(ItemOfRoundTo(e.num_roundTo));
        cmb_6_FL_jf->setCurrentIndex(setkit::itemOfCode(cmb_6_FL_jf, e.jf_Kjdm));
        cmb_6_FL_df->setCurrentIndex(setkit::itemOfCode(cmb_6_FL_df, e.df_Kjdm));
        tickCodes(chkLst_6_num_km, e.num_kjdmStr);
        tickCodes(chkLst_6_condi_km, e.condi_kjdmStr);
        return;
    }
}

// Locks or frees the grid together with its four buttons. While a sub-entry is being added or
// changed they are locked, so the user cannot move to another row and replace the fields halfway
// through.
void TfrmJcAutoPz_set::EnableTaxEntryGrid(bool on) {
    // The element type is spelled out because the list mixes grid and button pointers, from which
    // the compiler cannot deduce a common type.
    for (QWidget* w : std::initializer_list<QWidget*>{StrGrd_6_mc2, btn_6_add, btn_6_del,
                                                      btn_6_modi, btn_6_Sort})
        w->setEnabled(on);
}

// ----- Actions ------------------------------------------------------------------------------

namespace {
// True when the only data row has a blank summary. Two or more data rows always count as entries.
bool noEntries(const vcl::TStringGrid* g) {
    return g->rowCount() <= 2 && gbk::trim(g->cell(1, 1)).empty();
}
}  // namespace

// 增加分录 and 修改分录 grey out the grid and its buttons, the one pressed among them, and send the
// user through the steps below: the keyboard goes to the first, 子摘要, and is there once their
// box is answered, rather than left with the window where no control takes keys.
void TfrmJcAutoPz_set::toFirstStep() {
    // isVisible is true only if the parents are visible too, so when adding, the panels have to be
    // shown before this is called.
    if (edt_6_zy1->isVisible() && edt_6_zy1->isEnabled()) edt_6_zy1->setFocus(Qt::OtherFocusReason);
}

// Starts a new sub-entry. RuleEditMode 0 is what SaveTaxRule later passes on as adding, and the id
// "0" stands for no stored entry. The fields are cleared before the panels are shown, so the
// parameter boxes match the default items and not those of the last entry.
void TfrmJcAutoPz_set::btn_6_addClick() {
    rdoGrpLB->setEnabled(false);
    SelectedTaxEntryId = "0";
    RuleEditMode = 0;
    ClearTaxEntryFields();
    ShowTaxEntryPanels(1);
    EnableTaxEntryGrid(false);
    toFirstStep();
    ShowMsg(
        "请按以下４个步骤填写完整后保存！  \r\r可以在本处增加多次，每次生成一个子分录，\r"
        "则期末处理后将生成在同一笔凭证上。");
}

// Shows the clicked sub-entry. The panels are hidden first, so clicking an empty row leaves none
// of them on screen.
void TfrmJcAutoPz_set::StrGrd_6_mc2Click() {
    ShowTaxEntryPanels(0);
    // While a new row order waits to be saved, a click only hides the panels; the entry cannot be
    // opened until the order is stored.
    if (TaxEntryOrderChanged) return;
    SelectedTaxEntryId = "0";
    const int row = StrGrd_6_mc2->row();
    if (row >= 1 && !gbk::trim(StrGrd_6_mc2->cell(1, row)).empty()) {
        SelectedTaxEntryId = gbk::trim(StrGrd_6_mc2->cell(2, row));
        RuleEditMode = 2;
        // The fields are filled first, because ShowTaxEntryPanels(2) reads the condition choice
        // and the combos to decide what to show.
        ShowTaxEntry();
        ShowTaxEntryPanels(2);
    }
}

// Does not load anything: the click on the row has already filled the fields. This only checks
// that a stored entry is chosen, both in the grid and in SelectedTaxEntryId, and then locks the
// grid for the edit.
void TfrmJcAutoPz_set::btn_6_modiClick() {
    if (noEntries(StrGrd_6_mc2)) {
        ShowMsg("没有任何分录，无法修改！");
        return;
    }
    const int row = StrGrd_6_mc2->row();
    const std::string id = row >= 1 ? gbk::trim(StrGrd_6_mc2->cell(2, row)) : std::string();
    if (row >= 1 && !SelectedTaxEntryId.empty() && SelectedTaxEntryId != "0" && !id.empty() &&
        id != "0") {
        RuleEditMode = 2;
        EnableTaxEntryGrid(false);
        toFirstStep();
        ShowMsg("请对以下各个选项修改后保存！");
    } else {
        ShowMsg("请先点击选择一个要修改的分录！");
    }
}

// Deletes the sub-entry of the current row, identified by the hidden id. When the deletion fails
// the method leaves before anything is reset, so the grid and fields still show the entry.
void TfrmJcAutoPz_set::btn_6_delClick() {
    if (noEntries(StrGrd_6_mc2)) {
        ShowMsg("没有任何分录，无法删除！");
        return;
    }
    const int row = StrGrd_6_mc2->row();
    const std::string id = row >= 1 ? gbk::trim(StrGrd_6_mc2->cell(2, row)) : std::string();
    if (row < 1 || id.empty()) {
        ShowMsg("请选择一个要删除的一行分录！");
        return;
    }
    if (!AskYesNo("确实要删除分录：[" + StrGrd_6_mc2->cell(1, row) + "]吗？")) return;
    try {
        DeleteTaxEntry(database(), std::stoll(id));
    } catch (const std::exception& e) {
        ShowDbError(e, ResolveDbPath(AutoPzDbName));
        return;
    }
    RuleEditMode = -1;
    LoadTaxEntries(true);
    // Has to follow the reload, which refilled the pickers; clearing now also sets their default
    // choices.
    ClearTaxEntryFields();
    ShowTaxEntryPanels(0);
    EnableTaxEntryGrid(true);
    ShowMsg(taxEntries_.empty() ? "现在本处已经没有任何分录，请点击 [增加分录] 增加一个分录"
                                : "你现在可以点击 [增加分录]、或 [修改分录] 或者 [退出]。");
}

// Runs after a row was dragged. Adding, deleting and changing are locked until the order is saved,
// because each of them ends in a reload that would throw the new order away. The message comes
// with the first move only; later moves find TaxEntryOrderChanged already set.
void TfrmJcAutoPz_set::StrGrd_6_mc2RowMoved(int, int) {
    RuleEditMode = -1;
    ShowTaxEntryPanels(0);
    for (QPushButton* b : {btn_6_add, btn_6_del, btn_6_modi}) b->setEnabled(false);
    if (!TaxEntryOrderChanged) {
        ShowMsg("全部排序完毕后，请点击 [保存排序] ");
        TaxEntryOrderChanged = true;
    }
}

// Stores the order seen in the grid. The ids are gathered from top to bottom, so rows with the ids
// 7, 3 and 5 are handed over as 7, 3, 5 and their position in the list gives the order.
void TfrmJcAutoPz_set::btn_6_SortClick() {
    if (noEntries(StrGrd_6_mc2)) {
        SelectedTaxEntryId = "0";
        RuleEditMode = -1;
        ShowTaxEntryPanels(0);
        ShowMsg("没有任何内容，无法排序！");
        return;
    }
    if (!TaxEntryOrderChanged) {
        ShowMsg("请先拖动行号进行排序，再点击 [保存排序] ");
        return;
    }
    for (QPushButton* b : {btn_6_add, btn_6_del, btn_6_modi}) b->setEnabled(true);
    TaxEntryOrderChanged = false;
    std::vector<int64_t> ids;
    for (int r = 1; r < StrGrd_6_mc2->rowCount(); ++r) {
        const std::string id = gbk::trim(StrGrd_6_mc2->cell(2, r));
        // A blank id marks the empty data row, after which there is nothing to collect.
        if (id.empty()) break;
        ids.push_back(std::stoll(id));
    }
    try {
        SaveTaxEntryOrder(database(), ids);
    } catch (const std::exception&) {
        ShowMsg("保存失败！");
    }
    // Runs after a failed save as well: the grid then returns to the order in the database and the
    // rows are numbered from 1 again. The pickers are not affected by the order, so they are not
    // refilled.
    LoadTaxEntries(false);
    SelectedTaxEntryId = "0";
    RuleEditMode = -1;
    ShowTaxEntryPanels(0);
    EnableTaxEntryGrid(true);
}

// ----- Check and save -----------------------------------------------------------------------

namespace {
// The position in this array is the index into TaxEntryInput::params. ValidateTaxEntry uses it to
// read the boxes and to write them back, so a change of order here must be matched in the check
// that reads params.
std::array<QLineEdit*, 10> paramEdits(const TfrmJcAutoPz_set& w) {
    return {w.edt_6_condi_P1, w.edt_6_condi_P2, w.edt_6_num_P1,   w.edt_6_num_P2,
            w.edt_6_num_rate, w.edt_6_num_2_P1, w.edt_6_num_2_P2, w.edt_6_num_2_r1,
            w.edt_6_num_2_r2, w.edt_6_num_2_r3};
}
}  // namespace

// Gathers the fields into a plain TaxEntryInput, lets the free function of the same name judge it,
// and shows its message on failure. Nothing is stored here.
bool TfrmJcAutoPz_set::ValidateTaxEntry() {
    TaxEntryInput in;
    // isHidden looks at the panel's own flag, while isVisible would also be false when a parent is
    // not on screen. An entry under edit therefore still counts as such when its page is not the
    // one in front.
    in.editing = RuleEditMode != -1 && !pnl_6_zy1->isHidden();
    in.summary = s(edt_6_zy1->text());
    in.debitChosen = cmb_6_FL_jf->currentIndex() >= 0;
    in.creditChosen = cmb_6_FL_df->currentIndex() >= 0;
    in.rounding = cmb_6_roundTo->currentIndex();
    in.condition = rdoGrp_6_condi->itemIndex();
    in.numFetch = cmb_6_num_fetchM->currentIndex();
    in.numCalc = cmb_6_num_calcM->currentIndex();
    in.numCodes = tickedCodes(chkLst_6_num_km);
    in.condiFetch = cmb_6_condi_fetchM->currentIndex();
    in.condiCalc = cmb_6_condi_calcM->currentIndex();
    in.condiCodes = tickedCodes(chkLst_6_condi_km);
    const auto edits = paramEdits(*this);
    for (size_t i = 0; i < edits.size(); ++i) in.params[i] = s(edits[i]->text());
    // The leading :: is needed, since inside the class the plain name would find this member
    // function, which takes no argument.
    const RuleCheck c = ::ValidateTaxEntry(in);
    // Done before the result is looked at, so the boxes show the parameter texts as the check left
    // them, whether it passed or not.
    for (size_t i = 0; i < edits.size(); ++i) edits[i]->setText(q(in.params[i]));
    if (!c.ok) ShowMsg(c.message);
    return c.ok;
}

// Saves the rule's header and, with withEntry, the sub-entry in the fields. All numbers are parsed
// before the database is touched. On failure it returns false with mode, selection and panels
// unchanged, so the user's input is still there for another try.
bool TfrmJcAutoPz_set::SaveTaxRule(bool withEntry) {
    TaxEntry e;
    bool numbers = true;
    // Parses one box and remembers any failure in numbers, so the whole set can be read first and
    // checked once at the end. One bad or empty box is enough to refuse the save.
    auto value = [&numbers](const QLineEdit* edit) {
        bool ok = false;
        const double v = edit->text().trimmed().toDouble(&ok);
        numbers &= ok;
        return v;
    };
    if (withEntry) {
        e.zy1 = s(edt_6_zy1->text());
        e.jf_Kjdm = cmb_6_FL_jf->currentData().toString().toStdString();
        e.df_Kjdm = cmb_6_FL_df->currentData().toString().toStdString();
        e.num_roundTo = RoundToOfItem(cmb_6_roundTo->currentIndex());
        e.num_kjdmStr = AccountListText(tickedCodes(chkLst_6_num_km));
        e.num_neg_is_0 = cmb_6_num_neg->currentIndex();
        e.num_fetchMode = cmb_6_num_fetchM->currentIndex();
        e.num_calcMode = cmb_6_num_calcM->currentIndex();
        // Modes 8 to 10 read no boxes, and the parameters keep the values a fresh TaxEntry has.
        // Mode 2 still parses the hidden n box, which is one reason why the cleared fields hold 0.
        if (e.num_calcMode <= 7) {
            e.num_p1 = value(edt_6_num_P1);
            e.num_p2 = value(edt_6_num_P2);
            e.num_r1 = value(edt_6_num_rate);
        } else if (e.num_calcMode >= 11) {
            e.num_p1 = value(edt_6_num_2_P1);
            e.num_p2 = value(edt_6_num_2_P2);
            e.num_r1 = value(edt_6_num_2_r1);
            e.num_r2 = value(edt_6_num_2_r2);
            e.num_r3 = value(edt_6_num_2_r3);
        }
        e.condi_if = rdoGrp_6_condi->itemIndex() == 1 ? 1 : 0;
        // With the condition switched off, its accounts and parameters are not taken over, even if
        // the hidden page still holds some.
        if (e.condi_if == 1) {
            e.condi_kjdmStr = AccountListText(tickedCodes(chkLst_6_condi_km));
            e.condi_fetchMode = cmb_6_condi_fetchM->currentIndex();
            e.condi_calcMode = cmb_6_condi_calcM->currentIndex();
            e.condi_p1 = value(edt_6_condi_P1);
            e.condi_p2 = value(edt_6_condi_P2);
        }
    }
    if (!numbers) {
        ShowMsg("保存失败！");
        return false;
    }
    const int64_t entryId = std::atoll(SelectedTaxEntryId.c_str());
    // The grid row serves as the position number. With no row chosen the value may be below zero
    // and is raised to 0.
    const int xh = std::max(0, StrGrd_6_mc2->row());
    try {
        // The call returns the rule's number, which matters for a new rule: the reload below needs
        // it to find the entry just stored. If the call throws, RuleNumber keeps its old value.
        // Without an entry a null pointer is passed and only the header goes along.
        RuleNumber = ::SaveTaxRule(database(), RuleNumber, CurrentHeader(),
                                   withEntry ? &e : nullptr, entryId, RuleEditMode == 0, xh);
    } catch (const std::exception&) {
        ShowMsg("保存失败！");
        return false;
    }
    SelectedTaxEntryId = "0";
    // Reset only after the save, because the call above still reads RuleEditMode to tell adding
    // from changing.
    RuleEditMode = -1;
    ShowTaxEntryPanels(0);
    LoadTaxEntries(false);
    EnableTaxEntryGrid(true);
    return true;
}
