// The rule editor's sales-cost, carry-forward, depreciation, offset and amortisation
// panels (categories 1 to 5), and the writers of categories 0 to 5.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "core/MyPeriods.h"
#include "monthend/ui/MyJcAutoPz.h"
#include "monthend/ui/MyJcAutoPzSetKit.h"
#include "monthend/ui/MyJcAutoPz_set.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

using kit::q;
using kit::s;

namespace {

// The new label belongs to its parent widget, as Qt children do, so callers keep no pointer to it.
// Captions in this source are UTF-8.
QLabel* text(QWidget* parent, const char* caption) {
    return new QLabel(QString::fromUtf8(caption), parent);
}

// The code a picker holds, empty without a choice.
std::string codeOf(const QComboBox* c) {
    // Reads the code the fillers stored as the item's data, not the text on show, so the wording
    // and width of the item do not matter. Typed text is not looked at here; picked() does that
    // for the checks.
    return c->currentIndex() >= 0 ? c->currentData().toString().toStdString() : std::string();
}

}  // namespace

// Lays out pnl_1 to pnl_5 with their lists still empty. The Fill routines put the accounts in
// later and the Load routines then select the stored ones, so these widgets have to exist before
// either runs.
void TfrmJcAutoPz_set::buildPickerPanels() {
    // 销售成本结转类.
    {
        auto* box = new QHBoxLayout(pnl_1);
        auto* left = new QGridLayout;
        left->addWidget(text(pnl_1, "请按要求选择以下三类科目，以便系统能够自动结转销售成本："), 0,
                        0, 1, 2);
        cmb_1_Km_sp = setkit::combo(pnl_1, "cmb_1_Km_sp");
        cmb_1_Km_sr = setkit::combo(pnl_1, "cmb_1_Km_sr");
        cmb_1_Km_cb = setkit::combo(pnl_1, "cmb_1_Km_cb");
        lbl_1_Km_sp_sx = kit::label(pnl_1, "lbl_1_Km_sp_sx", QStringLiteral("科目属性："));
        lbl_1_Km_sr_sx = kit::label(pnl_1, "lbl_1_Km_sr_sx", QStringLiteral("科目属性："));
        lbl_1_Km_cb_sx = kit::label(pnl_1, "lbl_1_Km_cb_sx", QStringLiteral("科目属性："));
        const char* heads[] = {"记录商品库存的科目（在大部分制度中都命名为：库存商品）",
                               "记录销售收入的科目（在大部分制度中都命名为：主营业务收入）",
                               "记录销售成本的科目（在大部分制度中都命名为：主营业务成本）"};
        QComboBox* pickers[] = {cmb_1_Km_sp, cmb_1_Km_sr, cmb_1_Km_cb};
        QLabel* attrs[] = {lbl_1_Km_sp_sx, lbl_1_Km_sr_sx, lbl_1_Km_cb_sx};
        // Each account takes two grid rows, a caption across both columns and below it the picker
        // beside its attribute label. For i = 0 these are rows 1 and 2, for i = 2 rows 5 and 6,
        // which is why the price group sits in row 7 and the stretch in row 8.
        for (int i = 0; i < 3; ++i) {
            left->addWidget(text(pnl_1, heads[i]), 1 + 2 * i, 0, 1, 2);
            left->addWidget(pickers[i], 2 + 2 * i, 0);
            left->addWidget(attrs[i], 2 + 2 * i, 1);
        }
        // The position of an option is what gets saved, and km_dj selects it again on loading: 0
        // is the weighted average price, 1 the price at the end of last month. Reordering the
        // captions would change the meaning of stored rules.
        rdoGrp_1_Km_dj =
            setkit::group(pnl_1, "rdoGrp_1_Km_dj", QStringLiteral("计算成本所用的单价："),
                          {QStringLiteral("加权平均单价"), QStringLiteral("上月末单价")}, 2);
        rdoGrp_1_Km_dj->setItemIndex(0);
        left->addWidget(rdoGrp_1_Km_dj, 7, 0, 1, 2);
        left->setRowStretch(8, 1);
        left->setColumnStretch(0, 1);
        box->addLayout(left, 3);
        mem_1_sm = setkit::memo(
            pnl_1, "mem_1_sm",
            {"△说明：", "", "　1)按照左侧的要求，选择三个科目，系统即可自动完成结转成本的凭证；",
             "", "　2)左侧三个科目的名称不一定非得是：",
             "　　库存商品、主营业务收入、主营业务成本，", "",
             "　　只要分别具备记录库存、记录销售收入、记录成本的功能即可；", "",
             "　3)如果三个科目的属性设置不符合要求，则无法选择。", "",
             "　　记录库　　存的科目，其属性必须是：实物加数量",
             "　　记录销售收入的科目，其属性必须是：实物加数量",
             "　　记录成　　本的科目，其属性必须是：无、实物、实物加数量　三者之一", ""});
        box->addWidget(mem_1_sm, 2);
    }
    // 通用结转类.
    {
        auto* box = new QHBoxLayout(pnl_2);
        auto* left = new QVBoxLayout;
        rdoGrp_2_ToUseYe =
            setkit::group(pnl_2, "rdoGrp_2_ToUseYe", QStringLiteral("转出数额："),
                          {QStringLiteral("本期余额转出"), QStringLiteral("本期发生额转出"),
                           QStringLiteral("上月余额转出")},
                          3);
        rdoGrp_2_ToUseYe->setItemIndex(0);
        // Positions 0, 1 and 2 stand for transferring everything, only amounts above zero and only
        // amounts below zero. LoadCarryForwardRule maps the stored bz text back to these
        // positions, so the order must stay.
        rdoGrp_2_ToBz = setkit::group(pnl_2, "rdoGrp_2_ToBz", QString(),
                                      {QStringLiteral("全部转出"), QStringLiteral("大于零才转出"),
                                       QStringLiteral("小于零才转出")},
                                      3);
        rdoGrp_2_ToBz->setItemIndex(0);
        left->addWidget(rdoGrp_2_ToUseYe);
        left->addWidget(rdoGrp_2_ToBz);
        left->addWidget(text(pnl_2, "转出方："));
        chkLst_2_OUT = setkit::checkList(pnl_2, "chkLst_2_OUT");
        left->addWidget(chkLst_2_OUT, 1);
        box->addLayout(left, 3);
        auto* right = new QVBoxLayout;
        right->addWidget(text(pnl_2, "转入方："));
        cmb_2_IN = setkit::combo(pnl_2, "cmb_2_IN");
        right->addWidget(cmb_2_IN);
        lbl_2_ToDm_sx = kit::label(pnl_2, "lbl_2_ToDm_sx", QStringLiteral("科目属性："));
        right->addWidget(lbl_2_ToDm_sx);
        // Unlike the two groups on the left, no option is set here. The index goes to the check as
        // it stands, and ShowCarryForwardSketch also reads it.
        rdoGrp_2_FX2 = setkit::group(pnl_2, "rdoGrp_2_FX2", QStringLiteral("转入方向："),
                                     {QStringLiteral("借方"), QStringLiteral("贷方")}, 2);
        right->addWidget(rdoGrp_2_FX2);
        // Starts empty; ShowCarryForwardSketch writes the text once the target or the direction is
        // picked.
        mem_2_DspPZ = setkit::memo(pnl_2, "mem_2_DspPZ", {});
        right->addWidget(mem_2_DspPZ, 1);
        box->addLayout(right, 2);
    }
    // 计提折旧类 and 摊销或预提类.
    {
        // Categories 3 and 5 have nothing to choose. Their panels hold an explanation, and
        // saveCategory passes just the rule header for them.
        auto* b3 = new QVBoxLayout(pnl_3);
        mem_3_sm = setkit::memo(
            pnl_3, "mem_3_sm",
            {"", "△说明：", "", "　对于计提折旧类的设置，只要直接保存即可、不需要其他的设置了。　",
             "　设置后，如果数据完备，系统就会在 [期末处理] 时自动生成折旧凭证。", "", "",
             "　除了本处的方法外，自动生成折旧还有另一种方法，即：",
             "　在 [凭证输入]－[其他快捷]－[生成折旧] 中，可以马上看到生成结果。", "",
             "　你可根据自己的情况任选一种即可。"});
        b3->addWidget(mem_3_sm);
        auto* b5 = new QVBoxLayout(pnl_5);
        mem_5_sm = setkit::memo(
            pnl_5, "mem_5_sm",
            {"", "△说明：", "",
             "　对于摊销或预提类的设置，只要直接保存即可、不需要其他的设置了。　",
             "　设置后，如果数据完备，系统就会在 [期末处理] 时自动生成摊提凭证。", "", "",
             "　除了本处的方法外，自动摊销或预提还有另一种方法，即：",
             "　在 [凭证输入]－[其他快捷]－[生成摊销或预提] 中，可以马上看到生成结果。", "",
             "　你可根据自己的情况任选一种即可。"});
        b5->addWidget(mem_5_sm);
    }
    // 科目余额对冲类.
    {
        auto* box = new QHBoxLayout(pnl_4);
        auto* left = new QGridLayout;
        left->addWidget(text(pnl_4, "请选择要进行余额对冲的两个科目："), 0, 0, 1, 2);
        cmb_4_fromKM = setkit::combo(pnl_4, "cmb_4_fromKM", true);
        cmb_4_toKM = setkit::combo(pnl_4, "cmb_4_toKM", true);
        lbl_4_fromSX = kit::label(pnl_4, "lbl_4_fromSX", QStringLiteral("属性："));
        lbl_4_toSX = kit::label(pnl_4, "lbl_4_toSX", QStringLiteral("属性："));
        left->addWidget(cmb_4_fromKM, 1, 0);
        left->addWidget(cmb_4_toKM, 1, 1);
        left->addWidget(lbl_4_fromSX, 2, 0);
        left->addWidget(lbl_4_toSX, 2, 1);
        // The option's position is the stored rule, read back from toKjfx in LoadOffsetRule. A new
        // rule starts on position 1, where the side with the smaller balance moves to the other.
        rdoGrp_4_gz = setkit::group(
            pnl_4, "rdoGrp_4_gz", QStringLiteral(" [ 对冲规则 ] "),
            {QStringLiteral("余额为负的一方转到另一方"), QStringLiteral("余额小的的一方转到另一方"),
             QStringLiteral("左侧科目转到右侧科目[余额负数才转出]"),
             QStringLiteral("左侧科目转到右侧科目[余额全　部转出]")},
            2);
        rdoGrp_4_gz->setItemIndex(1);
        left->addWidget(rdoGrp_4_gz, 3, 0, 1, 2);
        left->setRowStretch(4, 1);
        box->addLayout(left, 3);
        mem_4_sm = setkit::memo(
            pnl_4, "mem_4_sm",
            {"", "△说明：", "", "1)一般可以增加三对科目：",
             "　[应收账款、预收账款]；[应付账款、预付账款]；[其他应收款、其他应付款]", "",
             "2)如果双方科目下都有辅助科目，则将对每个辅助科目分别判断、处理。如：　",
             "　应收账款、预收账款下均有：A公司、B公司，则对这两个公司分别判断。",
             "　否则只对应收账款、预收账款进行判断、处理。"});
        box->addWidget(mem_4_sm, 2);
    }
}

// ----- Attribute labels ---------------------------------------------------------------------

void TfrmJcAutoPz_set::ShowSalesCostAttribute(QComboBox* picker, QLabel* label) {
    // The label is rebuilt from the "sx" column of the chosen account. When the lookup gives an
    // empty text, the caption stays without a name behind it, rather than showing the name for
    // attribute 0.
    const std::string attr = LookupAccountField(codeOf(picker), "sx");
    label->setText(
        q("科目属性：" +
          (attr.empty() ? std::string() : AttributeName(std::atoi(attr.c_str()), false))));
}
void TfrmJcAutoPz_set::cmb_1_Km_spSelect() { ShowSalesCostAttribute(cmb_1_Km_sp, lbl_1_Km_sp_sx); }
void TfrmJcAutoPz_set::cmb_1_Km_srSelect() { ShowSalesCostAttribute(cmb_1_Km_sr, lbl_1_Km_sr_sx); }
void TfrmJcAutoPz_set::cmb_1_Km_cbSelect() { ShowSalesCostAttribute(cmb_1_Km_cb, lbl_1_Km_cb_sx); }

void TfrmJcAutoPz_set::ShowCarryForwardTargetAttribute() {
    const std::string attr = LookupAccountField(codeOf(cmb_2_IN), "sx");
    lbl_2_ToDm_sx->setText(
        q("科目属性：" +
          (attr.empty() ? std::string() : AttributeName(std::atoi(attr.c_str()), false))));
}

void TfrmJcAutoPz_set::ShowCarryForwardSketch() {
    const std::vector<std::string> lines = CarryForwardSketch(
        rdoGrp_2_FX2->itemIndex(),
        cmb_2_IN->currentIndex() >= 0 ? s(cmb_2_IN->currentText()) : std::string());
    // An empty result leaves the memo's present text in place.
    if (!lines.empty()) kit::setLines(mem_2_DspPZ, lines);
}

// The target account affects both the attribute label and the sketch, while the direction below
// affects the sketch alone.
void TfrmJcAutoPz_set::cmb_2_INSelect() {
    ShowCarryForwardTargetAttribute();
    ShowCarryForwardSketch();
}
void TfrmJcAutoPz_set::rdoGrp_2_FX2Click() { ShowCarryForwardSketch(); }

void TfrmJcAutoPz_set::ShowOffsetAttribute(QComboBox* picker, QLabel* label) {
    const std::string attr = LookupAccountField(codeOf(picker), "sx");
    label->setText(q(
        "属性：" + (attr.empty() ? std::string() : AttributeName(std::atoi(attr.c_str()), false))));
}
void TfrmJcAutoPz_set::cmb_4_fromKMSelect() { ShowOffsetAttribute(cmb_4_fromKM, lbl_4_fromSX); }
void TfrmJcAutoPz_set::cmb_4_toKMSelect() { ShowOffsetAttribute(cmb_4_toKM, lbl_4_toSX); }

// ----- Fillers and loaders ------------------------------------------------------------------

void TfrmJcAutoPz_set::FillSalesCostPickers() {
    // Runs once per window and only for category 1; a second pass would clear what the user has
    // picked. It has to come before LoadSalesCostRule, which looks for the stored codes among
    // these items.
    if (RuleCategory != 1 || salesCostFilled_) return;
    salesCostFilled_ = true;
    for (QComboBox* c : {cmb_1_Km_sp, cmb_1_Km_sr, cmb_1_Km_cb}) c->clear();
    for (const LeafAccount& a : leaves()) {
        // The code travels as item data, so it need not be cut out of the text again. The custom
        // grid keeps plain text in its cells and therefore depends on AccountCodeWidth instead.
        const QString t = q(AccountText(a.dm, a.mc, 20));
        // The three tests are independent: an account that passes two of them is offered in both
        // pickers, and one that passes none appears in none.
        if (OffersAsStockAccount(a)) cmb_1_Km_sp->addItem(t, q(a.dm));
        if (OffersAsRevenueAccount(a)) cmb_1_Km_sr->addItem(t, q(a.dm));
        if (OffersAsCostAccount(a)) cmb_1_Km_cb->addItem(t, q(a.dm));
    }
    // Qt makes the first item added to an empty combo box current. Without this reset a new rule
    // would open with an account already chosen in each picker that has items.
    for (QComboBox* c : {cmb_1_Km_sp, cmb_1_Km_sr, cmb_1_Km_cb}) c->setCurrentIndex(-1);
}

void TfrmJcAutoPz_set::LoadSalesCostRule() {
    // Only a stored rule has values to show; when adding, the pickers stay as the filler left
    // them.
    if (RuleCategory != 1 || RuleEditMode != 2) return;
    cmb_1_Km_sp->setCurrentIndex(setkit::itemOfCode(cmb_1_Km_sp, gbk::trim(AutoPzRule.km_sp)));
    cmb_1_Km_sr->setCurrentIndex(setkit::itemOfCode(cmb_1_Km_sr, gbk::trim(AutoPzRule.km_sr)));
    cmb_1_Km_cb->setCurrentIndex(setkit::itemOfCode(cmb_1_Km_cb, gbk::trim(AutoPzRule.km_cb)));
    rdoGrp_1_Km_dj->setItemIndex(AutoPzRule.km_dj);
    // The labels are refreshed here by calling the slots directly, after the three selections they
    // read are in place.
    cmb_1_Km_spSelect();
    cmb_1_Km_srSelect();
    cmb_1_Km_cbSelect();
}

void TfrmJcAutoPz_set::FillCarryForwardPickers() {
    if (RuleCategory != 2 || carryForwardFilled_) return;
    carryForwardFilled_ = true;
    chkLst_2_OUT->clear();
    cmb_2_IN->clear();
    // Every leaf account is offered on both sides without a filter. Whether the combination is
    // allowed is decided on saving, by ValidateCarryForwardRule.
    for (const LeafAccount& a : leaves()) {
        const QString t = q(AccountText(a.dm, a.mc, 20));
        chkLst_2_OUT->addCheckItem(t)->setData(Qt::UserRole, q(a.dm));
        cmb_2_IN->addItem(t, q(a.dm));
    }
    cmb_2_IN->setCurrentIndex(-1);
}

void TfrmJcAutoPz_set::LoadCarryForwardRule() {
    if (RuleCategory != 2 || RuleEditMode != 2) return;
    std::vector<std::string> sources;
    try {
        sources = ReadCarryForwardSources(database(), RuleNumber);
    } catch (const std::exception& e) {
        ShowDbError(e, ResolveDbPath(AutoPzDbName));
    }
    // Ticks the rows whose code is among the stored sources and remembers the topmost one, which
    // becomes the current row. With rows 3 and 7 ticked, first stays 3. A source listed twice
    // ticks the same row again, and one missing from the list is passed over.
    int first = -1;
    for (int i = 0; i < chkLst_2_OUT->count(); ++i) {
        const std::string code = chkLst_2_OUT->item(i)->data(Qt::UserRole).toString().toStdString();
        for (const std::string& src : sources)
            if (src == code) {
                chkLst_2_OUT->setChecked(i, true);
                if (first < 0) first = i;
            }
    }
    if (first >= 0) chkLst_2_OUT->setCurrentRow(first);
    cmb_2_IN->setCurrentIndex(setkit::itemOfCode(cmb_2_IN, gbk::trim(AutoPzRule.toKjdm)));
    ShowCarryForwardTargetAttribute();
    rdoGrp_2_FX2->setItemIndex(AutoPzRule.toKjfx);
    rdoGrp_2_ToUseYe->setItemIndex(AutoPzRule.toUseYe);
    // bz is compared as text: "1" and "2" select those positions, and anything else, an empty
    // value included, means transferring everything.
    rdoGrp_2_ToBz->setItemIndex(AutoPzRule.bz == "1" ? 1 : AutoPzRule.bz == "2" ? 2 : 0);
    // Comes last because the sketch is made from the target and the direction set above.
    ShowCarryForwardSketch();
}

void TfrmJcAutoPz_set::FillOffsetPickers() {
    if (RuleCategory != 4 || offsetFilled_) return;
    offsetFilled_ = true;
    for (QComboBox* c : {cmb_4_fromKM, cmb_4_toKM}) {
        c->clear();
        for (const LeafAccount& a : leaves()) c->addItem(q(AccountText(a.dm, a.mc, 20)), q(a.dm));
        // Clears both the selection and the edit text, so neither an account nor leftover typing
        // shows at the start.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}

void TfrmJcAutoPz_set::LoadOffsetRule() {
    if (RuleCategory != 4 || RuleEditMode != 2) return;
    // Offset rules share columns with other categories: km_sp holds the left account here, not a
    // stock account, toKjdm the right one, and toKjfx the offset rule from 0 to 3, not a debit or
    // credit direction.
    cmb_4_fromKM->setCurrentIndex(setkit::itemOfCode(cmb_4_fromKM, gbk::trim(AutoPzRule.km_sp)));
    cmb_4_toKM->setCurrentIndex(setkit::itemOfCode(cmb_4_toKM, gbk::trim(AutoPzRule.toKjdm)));
    rdoGrp_4_gz->setItemIndex(AutoPzRule.toKjfx);
    cmb_4_fromKMSelect();
    cmb_4_toKMSelect();
}

// ----- Checks -------------------------------------------------------------------------------

namespace {

PickedAccount picked(const TfrmJcAutoPz_set& w, const QComboBox* c) {
    PickedAccount p;
    // In an editable combo box the text can be typed over while the current index still points at
    // the earlier item. Comparing the two makes such a picker count as not chosen, with empty code
    // and attribute, so the check does not accept an account other than the one on show.
    p.chosen = c->currentIndex() >= 0 && c->currentText() == c->itemText(c->currentIndex());
    p.code = p.chosen ? codeOf(c) : std::string();
    p.attribute = p.chosen ? w.LookupAccountField(p.code, "sx") : std::string();
    return p;
}

}  // namespace

bool TfrmJcAutoPz_set::ValidateSalesCostRule() {
    // The leading :: calls the free check function; without it the name would find this member,
    // which takes no arguments. The order is stock, revenue, cost.
    const RuleCheck c = ::ValidateSalesCostRule(
        picked(*this, cmb_1_Km_sp), picked(*this, cmb_1_Km_sr), picked(*this, cmb_1_Km_cb));
    if (!c.ok) ShowMsg(c.message);
    return c.ok;
}

bool TfrmJcAutoPz_set::ValidateCarryForwardRule() {
    CarryForwardInput in;
    in.side = rdoGrp_2_FX2->itemIndex();
    in.targetChosen = cmb_2_IN->currentIndex() >= 0;
    in.targetText = s(cmb_2_IN->currentText());
    // An empty attribute text becomes 0 through atoi.
    in.targetAttribute = std::atoi(LookupAccountField(codeOf(cmb_2_IN), "sx").c_str());
    in.amountChoice = rdoGrp_2_ToUseYe->itemIndex();
    // The check receives the class and attribute of each ticked account, not its code. The list
    // was filled from the same cached leaves() that are searched here.
    for (int i = 0; i < chkLst_2_OUT->count(); ++i)
        if (chkLst_2_OUT->checked(i))
            if (const LeafAccount* a = FindLeafAccount(
                    leaves(), chkLst_2_OUT->item(i)->data(Qt::UserRole).toString().toStdString()))
                in.sources.push_back({a->lb, a->sx});
    const RuleCheck c = ::ValidateCarryForwardRule(in);
    if (!c.ok) ShowMsg(c.message);
    return c.ok;
}

bool TfrmJcAutoPz_set::ValidateOffsetRule() {
    const RuleCheck c =
        ::ValidateOffsetRule(picked(*this, cmb_4_fromKM), picked(*this, cmb_4_toKM));
    if (!c.ok) ShowMsg(c.message);
    return c.ok;
}

// ----- Writers of categories 0 to 5 ---------------------------------------------------------

bool TfrmJcAutoPz_set::saveCategory() {
    // Expects the category's Validate routine to have passed. The pickers are read through codeOf,
    // which ignores typed text, so an offset picker typed over after a choice would otherwise be
    // saved with the earlier account.
    const RuleHeader h = CurrentHeader();
    const bool add = RuleEditMode == 0;
    try {
        // Opened inside the try, so a failure to open ends in the same message as a failed write.
        // RuleNumber is assigned only after an Add function returns, so an exception leaves it
        // unchanged.
        const db::Database set = database();
        switch (RuleCategory) {
            case 0: {
                // The grid is read afresh, and by now it holds the rows that ValidateCustomRule
                // wrote back after its check.
                const std::vector<CustomLine> lines =
                    CustomLinesOfGrid(CustomGridRows(), AccountCodeWidth, subjects(), h.zy0);
                if (add)
                    RuleNumber = AddCustomRule(set, h, lines);
                else
                    UpdateCustomRule(set, RuleNumber, h, lines);
                break;
            }
            case 1: {
                // A price group without a selection has index -1; max turns that into 0, the first
                // option.
                const SalesCostSettings sc{codeOf(cmb_1_Km_sp), codeOf(cmb_1_Km_sr),
                                           codeOf(cmb_1_Km_cb),
                                           std::max(0, rdoGrp_1_Km_dj->itemIndex())};
                if (add)
                    RuleNumber = AddSalesCostRule(set, h, sc);
                else
                    UpdateSalesCostRule(set, RuleNumber, h, sc);
                break;
            }
            case 2: {
                CarryForwardSettings cf;
                cf.toKjdm = codeOf(cmb_2_IN);
                cf.toKjfx = rdoGrp_2_FX2->itemIndex();
                cf.toUseYe = rdoGrp_2_ToUseYe->itemIndex();
                // Direction and amount are passed on as they are, since ValidateCarryForwardRule
                // hands both to the check. This choice is not part of that input, so a missing
                // selection falls back to 0, transferring everything.
                cf.bz = std::max(0, rdoGrp_2_ToBz->itemIndex());
                // Sources are collected in list order, whatever order the user ticked them in.
                for (int i = 0; i < chkLst_2_OUT->count(); ++i)
                    if (chkLst_2_OUT->checked(i))
                        cf.sources.push_back(
                            chkLst_2_OUT->item(i)->data(Qt::UserRole).toString().toStdString());
                if (add)
                    RuleNumber = AddCarryForwardRule(set, h, cf);
                else
                    UpdateCarryForwardRule(set, RuleNumber, h, cf);
                break;
            }
            case 3:
            case 5: {
                // With no settings of their own, stored rules of these two categories change in
                // the header alone.
                if (!add) {
                    UpdateRuleHeader(set, RuleNumber, h);
                    break;
                }
                const SingleRuleResult r =
                    RuleCategory == 3 ? AddDepreciationRule(set, h) : AddAmortisationRule(set, h);
                // Adding can be refused without an exception. The reason is shown and the function
                // returns before RuleNumber is touched, so the rule still counts as unsaved.
                if (!r.refusal.empty()) {
                    ShowMsg(r.refusal);
                    return false;
                }
                RuleNumber = r.bh;
                break;
            }
            case 4: {
                const OffsetSettings o{codeOf(cmb_4_fromKM), codeOf(cmb_4_toKM),
                                       std::max(0, rdoGrp_4_gz->itemIndex())};
                if (add)
                    RuleNumber = AddOffsetRule(set, h, o);
                else
                    UpdateOffsetRule(set, RuleNumber, h, o);
                break;
            }
            default:
                // Tax rules are written by SaveTaxRule, not here. This branch gives no message.
                return false;
        }
    } catch (const std::exception&) {
        ShowMsg("保存失败！");
        return false;
    }
    return true;
}
