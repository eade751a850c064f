// The rule editor's common part: its structure, the category switch, the header
// (summary, attachments, validity, timing), the save sequence and the help buttons.
#include "monthend/ui/MyJcAutoPz_set.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/MyCheckInput.h"
#include "core/ui/MyFit2Screen.h"
#include "monthend/ui/MyJcAutoPz.h"
#include "monthend/ui/MyJcAutoPzSetKit.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/WindowKit.h"
#include "shell/ui/MyHelp.h"

// Points at the editor created last; the destructor clears it only while it still names the window
// being destroyed.
TfrmJcAutoPz_set* frmJcAutoPz_set = nullptr;
// The value 2 means that an existing rule is being modified: FormShow and loadValidity then load
// its stored data. For category 6 a save is accepted only with 0 or 2.
int RuleEditMode = 0;
int RuleNumber = -1;
// Index of the chosen item of rdoGrpLB, 0 to 6, which also selects the panel, the memo and the
// default summary. btnSaveClick refuses a negative value.
int RuleCategory = -1;
// Set to 1 after a successful save in categories 0 to 5, and on 退出 in category 6, whose saves
// leave the window open. 退出 in another category sets 0.
int RuleEditorSaved = 0;
int AccountCodeWidth = 1;
std::string SelectedTaxEntryId = "0";
bool TaxEntryOrderChanged = false;

using kit::q;
using kit::s;

namespace {

// memLB's lines by category.
const std::vector<std::string> kCategoryMemo[7] = {
    {"△该类别利用公式生成各种灵活的凭证：", "",
     "　　在下表的借贷方中需要填写本系统提供的财务公式，",
     "　　以便系统取数时使用；具体使用方法请点击右侧　→"},
    {"△该类别专门用于自动生成结转商品销售成本的凭证，类似这样：", "", "　　借：主营业务成本　　65",
     "　　　贷：库存商品－－A商品　10*2=20", "　　　　　　　　　－－B商品　15*3=45"},
    {"△该类别可用于自动生成各种结转的凭证，如：", "", "　　收支转本年利润、",
     "　　本年利润转利润分配、", "　　......等等；"},
    {"△该类别可用于自动计提固定资产折旧，前提是：", "", "　　在基础设置－－会计科目设置中对：",
     "　　累计折旧、固定资产科目都设置了[固定资产]属性"},
    {"△该类别可用于应收与预收、应付余预付之间余额的对冲：", "", "　　借：应收账款－－A公司 100",
     "　　贷：预收账款－－A公司 100", "　　......按某种规则对冲"},
    {"△该类别可用于各类自动摊销或预提，前提是：", "", "　　在基础设置－－会计科目设置中对：",
     "　　无形资产、累计摊销、待摊费用、预提费用等",
     "　　　　需要摊提的科目设置了[摊销或预提]属性"},
    {"△该类别可用于计提各种税费，如：", "", "　　借：税金及附加－－城建税",
     "　　　　　　　　　－－教育费附加", "　　贷：应交税费"},
};

// Indexed by category like kCategoryMemo, so both arrays must keep the order of rdoGrpLB's items.
// An empty text leaves the summary for the operator to write.
const char* const kDefaultSummary[7] = {"",
                                        "期末自动结转销售成本",
                                        "",
                                        "期末自动计提固定资产折旧",
                                        "期末自动科目余额对冲",
                                        "期末自动摊销或预提",
                                        "期末自动计提税费"};

// QString::toInt gives 0 for blank, non-numeric or overflowing text, so an empty year or month
// counts as 0.
int intOf(const QLineEdit* e) { return e->text().trimmed().toInt(); }

// The width a field needs to show Digits digits whole in its own font, the cursor after them
// included, with its frame and margins as its style draws them.
int widthForDigits(const QLineEdit* e, int digits) {
    const QFontMetricsF fm(e->font());
    const int cursor = e->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, e);
    constexpr int kFieldMargin = 2;  // the field keeps its text this far in on either side
    const QMargins text = e->textMargins();
    // The advance is rounded up and one pixel added, so that no digit is cut. With digits 31.2
    // wide, a cursor of 1 and no text margins this gives 32 + 1 + 1 + 4 = 38, before the style
    // adds its frame.
    const int inside = int(std::ceil(fm.horizontalAdvance(QString(digits, QLatin1Char('0'))))) + 1 +
                       cursor + 2 * kFieldMargin + text.left() + text.right();
    // QLineEdit's own initStyleOption is protected, so the parts of the option that bear on the
    // size are filled in here: the frame's line width, 0 without a frame, and the sunken state.
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth =
        e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.state |= QStyle::State_Sunken;
    return e->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(inside, fm.height()), e)
        .width();
}

}  // namespace

TfrmJcAutoPz_set::TfrmJcAutoPz_set(QWidget* owner) : QDialog(owner) {
    frmJcAutoPz_set = this;
    setObjectName(QStringLiteral("frmJcAutoPz_set"));
    setWindowTitle(QStringLiteral("期末自动生成凭证的设置"));
    kit::designFont(this, 12);
    buildCommon();
    buildCustom();
    buildPickerPanels();
    buildTax();
    // The option pickers have to exist by now, so this follows the build calls.
    fillOptionLists();
    resize(972, 666);

    // Connected after the lists are filled, so that the filling does not run the handlers
    // connected here.
    vcl::connectHandlers(this);

    // FormCreate: the help buttons, the memo and the custom pickers wait for a category;
    // every category panel sits below the header, hidden with it.
    btnStudyGS->hide();
    btn_6_memo->hide();
    memLB->hide();
    cmbKjkm->hide();
    cmbFzkm->hide();
    pnl_mc->hide();
    for (QWidget* p : {pnl_0, pnl_1, pnl_2, pnl_3, pnl_4, pnl_5, pnl_6}) p->hide();
    edt_Y1->setText(QStringLiteral("0"));
    edt_M1->setText(QStringLiteral("0"));
    edt_Y2->setText(QStringLiteral("0"));
    edt_M2->setText(QStringLiteral("0"));
    // These two are globals and outlive the window, so each new editor starts them afresh and does
    // not inherit the tax entry of an earlier one.
    TaxEntryOrderChanged = false;
    SelectedTaxEntryId.assign(1, '0');
}

// Calls FormClose so that the cached lists are dropped even when the window is destroyed without
// having been closed.
TfrmJcAutoPz_set::~TfrmJcAutoPz_set() {
    FormClose();
    if (frmJcAutoPz_set == this) frmJcAutoPz_set = nullptr;
}

// Builds the window from top to bottom: title, category box, header, the seven category panels and
// the buttons. The panels are created empty, so this must run before any code that fills or hides
// them.
void TfrmJcAutoPz_set::buildCommon() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 4, 6, 4);
    root->setSpacing(4);
    auto* top = new QHBoxLayout;
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("期末自动生成凭证的设置"));
    kit::titleFont(lblTitle, 21);
    lblZT = kit::label(this, "lblZT", QString());
    top->addWidget(lblTitle);
    top->addStretch();
    top->addWidget(lblZT);
    root->addLayout(top);

    pnl_LB = new QGroupBox(QStringLiteral("请选择一个类别："), this);
    pnl_LB->setObjectName(QStringLiteral("pnl_LB"));
    auto* lb = new QHBoxLayout(pnl_LB);
    rdoGrpLB = new TRadioGroup(QString(), pnl_LB);
    rdoGrpLB->setObjectName(QStringLiteral("rdoGrpLB"));
    rdoGrpLB->setItems(
        {QStringLiteral("自定义类"), QStringLiteral("销售成本结转类"), QStringLiteral("通用结转类"),
         QStringLiteral("计提折旧类"), QStringLiteral("科目余额对冲类"),
         QStringLiteral("摊销或预提类"), QStringLiteral("计提税费类")},
        4);
    rdoGrpLB->setMinimumSize(470, 60);
    memLB = new QPlainTextEdit(pnl_LB);
    memLB->setObjectName(QStringLiteral("memLB"));
    memLB->setReadOnly(true);
    memLB->setFrameShape(QFrame::NoFrame);
    memLB->setFixedHeight(86);
    QPalette grey = memLB->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Button));
    memLB->setPalette(grey);
    kit::setTextColour(memLB, QColor(128, 128, 0));
    btnStudyGS = kit::button(pnl_LB, "btnStudyGS", QStringLiteral("三分钟学会公式"));
    btn_6_memo = kit::button(pnl_LB, "btn_6_memo", QStringLiteral("重要说明"));
    auto* help = new QVBoxLayout;
    help->addWidget(btnStudyGS);
    help->addWidget(btn_6_memo);
    help->addStretch();
    lb->addWidget(rdoGrpLB);
    lb->addWidget(memLB, 1);
    lb->addLayout(help);
    root->addWidget(pnl_LB);

    pnl_mc = new QWidget(this);
    pnl_mc->setObjectName(QStringLiteral("pnl_mc"));
    edtZY0 = kit::edit(pnl_mc, "edtZY0", 40);
    vcl::setChineseAllowed(edtZY0);
    edtZY0->setMinimumWidth(240);
    edtFjs = kit::edit(pnl_mc, "edtFjs", 4);
    edtFjs->setText(QStringLiteral("0"));
    edtFjs->setFixedWidth(40);
    vcl::setLatinOnly(edtFjs);
    cmb_period = new QComboBox(pnl_mc);
    cmb_period->setObjectName(QStringLiteral("cmb_period"));
    // The order is fixed: the index is cast to ValidityChoice in CurrentHeader and switched on in
    // cmb_periodChange, from 0 for 永久 to 3 for a period with both ends.
    cmb_period->addItems({QStringLiteral("永久"), QStringLiteral("开始　→　某结束年月"),
                          QStringLiteral("某开始年月　→　永久"),
                          QStringLiteral("某开始年月　→　某结束年月")});
    pnl_period = new QWidget(pnl_mc);
    pnl_period->setObjectName(QStringLiteral("pnl_period"));
    auto* period = new QHBoxLayout(pnl_period);
    period->setContentsMargins(0, 0, 0, 0);
    lbl_YM1 = kit::label(pnl_period, "lbl_YM1", QStringLiteral("开始年月："));
    edt_Y1 = kit::edit(pnl_period, "edt_Y1", 4);
    edt_M1 = kit::edit(pnl_period, "edt_M1", 2);
    lbl_YM2 = kit::label(pnl_period, "lbl_YM2", QStringLiteral("─→结束年月："));
    edt_Y2 = kit::edit(pnl_period, "edt_Y2", 4);
    edt_M2 = kit::edit(pnl_period, "edt_M2", 2);
    for (QLineEdit* e : {edt_Y1, edt_M1, edt_Y2, edt_M2}) vcl::setLatinOnly(e);
    for (QWidget* w :
         std::initializer_list<QWidget*>{lbl_YM1, edt_Y1, edt_M1, lbl_YM2, edt_Y2, edt_M2})
        period->addWidget(w);
    fitPeriodFields();
    rdoGrpWhen = new TRadioGroup(QStringLiteral("生成时间"), pnl_mc);
    rdoGrpWhen->setObjectName(QStringLiteral("rdoGrpWhen"));
    // The index is the rule's iWhen, 0 月末, 1 季末, 2 年末, 3 暂停, so an item moved or inserted would
    // change the meaning of stored rules.
    rdoGrpWhen->setItems({QStringLiteral("月末"), QStringLiteral("季末"), QStringLiteral("年末"),
                          QStringLiteral("暂停")},
                         4);
    rdoGrpWhen->setItemIndex(0);
    rdoGrpWhen->setMinimumSize(230, 44);
    // Two rows, read in the order of one: the summary and the attachments, then the validity
    // with its period and the timing. In a single row the period's fields need more than the
    // window's width, and the layout pressed them into each other and cut the last at the edge.
    const std::vector<std::vector<QWidget*>> rows = {
        {new QLabel(QStringLiteral("凭证摘要："), pnl_mc), edtZY0,
         new QLabel(QStringLiteral("附件数："), pnl_mc), edtFjs},
        {new QLabel(QStringLiteral("有效区间："), pnl_mc), cmb_period, pnl_period, nullptr,
         rdoGrpWhen},
    };
    auto* mc = new QVBoxLayout(pnl_mc);
    mc->setContentsMargins(0, 0, 0, 0);
    mc->setSpacing(2);
    for (const std::vector<QWidget*>& row : rows) {
        auto* line = new QHBoxLayout;
        for (QWidget* w : row) {
            if (w)
                line->addWidget(w, w == edtZY0 ? 1 : 0);
            else
                line->addStretch();  // the timing keeps to the right edge
        }
        mc->addLayout(line);
    }
    root->addWidget(pnl_mc);

    for (QWidget** p : {&pnl_0, &pnl_1, &pnl_2, &pnl_3, &pnl_4, &pnl_5, &pnl_6}) {
        *p = new QWidget(this);
        root->addWidget(*p, 1);
    }
    const char* names[] = {"pnl_0", "pnl_1", "pnl_2", "pnl_3", "pnl_4", "pnl_5", "pnl_6"};
    QWidget* panels[] = {pnl_0, pnl_1, pnl_2, pnl_3, pnl_4, pnl_5, pnl_6};
    for (int i = 0; i < 7; ++i) panels[i]->setObjectName(QString::fromLatin1(names[i]));
    // Takes up spare height while no category panel is visible, as before the first choice of a
    // category.
    root->addStretch();

    pnl_btn = new QWidget(this);
    pnl_btn->setObjectName(QStringLiteral("pnl_btn"));
    auto* buttons = new QHBoxLayout(pnl_btn);
    buttons->setContentsMargins(0, 0, 0, 0);
    btnSave = kit::button(pnl_btn, "btnSave", QStringLiteral("保存"));
    btnCancel = kit::button(pnl_btn, "btnCancel", QStringLiteral("退出&Z"));
    // The way out: pressing it checks no field (Fields.h).
    vcl::setClosesWindow(btnCancel);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    root->addWidget(pnl_btn);

    // Field checks of the header: digits while typing (edtFjsKeyPress), the range when left.
    vcl::setExitCheck(edtFjs, [this] {
        return CheckTextLengthRange("附件数", s(edtFjs->text()), 1, 4, "0", "-1");
    });
    // The period fields share one filter that looks at the key alone; edtFjs goes through
    // edtFjsKeyPress, which passes on its text and selection as well.
    for (QLineEdit* e : {edt_Y1, edt_Y2, edt_M1, edt_M2})
        vcl::setOnKeyPress(e, [](char32_t& key) { FilterKeyByKind(CharClass::Digits, key); });
    // The limits 4 and 4 for a year are text lengths, whereas the months below are limited by
    // value, 1 to 12.
    vcl::setExitCheck(edt_Y1, [this] {
        return CheckTextLengthRange("开始年", s(edt_Y1->text()), 4, 4, "-1", "-1");
    });
    vcl::setExitCheck(edt_Y2, [this] {
        return CheckTextLengthRange("结束年", s(edt_Y2->text()), 4, 4, "-1", "-1");
    });
    vcl::setExitCheck(edt_M1,
                      [this] { return CheckFloatText("开始月", s(edt_M1->text()), 1, 12); });
    vcl::setExitCheck(edt_M2,
                      [this] { return CheckFloatText("结束月", s(edt_M2->text()), 1, 12); });
}

void TfrmJcAutoPz_set::fitPeriodFields() {
    // The design's widths, or wider where the screen's fonts (enlarged, bold) need more: a year
    // and a month are read whole. Run again once the window has its fonts for the screen.
    for (QLineEdit* e : {edt_Y1, edt_M1, edt_Y2, edt_M2}) {
        // maxLength tells the fields apart: 4 for a year, 2 for a month.
        const int design = e->maxLength() == 4 ? 48 : 30;
        // The largest of the three wins: a year that needs 52 in the present font gets 52, not 48.
        // setFixedWidth also sets the minimum width, so the repeated call from FormShow does not
        // go below a width set earlier.
        e->setFixedWidth(std::max({design, e->minimumWidth(), widthForDigits(e, e->maxLength())}));
    }
}

// The selection is passed along with the text because a typed key replaces the selected part.
void TfrmJcAutoPz_set::edtFjsKeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtFjs);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

void TfrmJcAutoPz_set::Prepare(const RuleEditRequest& request) {
    lblTitle->setText(request.rule ? QStringLiteral("期末自动生成凭证的设置【修改】")
                                   : QStringLiteral("期末自动生成凭证的设置【增加】"));
    lblZT->setText(q("账套名称：" + request.setName));
    // A new rule needs no more than the titles; its category stays open for the operator to
    // choose.
    if (!request.rule) return;
    // The category comes first: choosing it runs rdoGrpLBClick, which writes the category's
    // default text into edtZY0. Set in the other order, the rule's own summary would be
    // overwritten.
    rdoGrpLB->setItemIndex(request.Category(), true);
    edtZY0->setText(q(request.rule->zy0));
    edtFjs->setText(QString::number(request.rule->fjs));
    rdoGrpWhen->setItemIndex(request.rule->iWhen);
    // A stored rule keeps its category; only its contents can be changed.
    rdoGrpLB->setEnabled(false);
}

void TfrmJcAutoPz_set::fillOptionLists() {
    auto fill = [](QComboBox* c, const std::vector<std::string>& items) {
        for (const std::string& i : items) c->addItem(q(i));
        // Qt selects the first item added to an empty combo box; -1 leaves the picker blank, so an
        // option not yet chosen does not look like the first mode.
        c->setCurrentIndex(-1);
    };
    fill(cmb_6_condi_fetchM, FetchModeCaptions());
    fill(cmb_6_num_fetchM, FetchModeCaptions());
    fill(cmb_6_condi_calcM, ConditionModeCaptions());
    fill(cmb_6_num_neg, NegativeCaptions());
    fill(cmb_6_num_calcM, CalcModeCaptions());
    fill(cmb_6_roundTo, RoundingCaptions());
}

// ----- Views ------------------------------------------------------------------------------------

db::Database TfrmJcAutoPz_set::database() const {
    // Each call builds a new Database from the present AutoPzDbName, so a set must be chosen as
    // long as the editor is in use.
    return db::Database(ResolveDbPath(AutoPzDbName));
}

// Reads the accounts on first use and keeps them until FormClose, which also ends the life of the
// reference returned. The list is created empty before the read, so a failed read reports its
// error once and later calls return the empty list without trying again. chartAccounts and
// subjects work the same way.
const std::vector<LeafAccount>& TfrmJcAutoPz_set::leaves() {
    if (!leaves_) {
        leaves_.emplace();
        try {
            *leaves_ = ReadLeafAccounts(database());
        } catch (const std::exception& e) {
            ShowDbError(e, ResolveDbPath(AutoPzDbName));
        }
    }
    return *leaves_;
}

// A separate cache from leaves(), filled by ReadChartAccounts; OpenRuleEditorData asks for it in
// category 6 only.
const std::vector<ChartAccount>& TfrmJcAutoPz_set::chartAccounts() {
    if (!chart_) {
        chart_.emplace();
        try {
            *chart_ = ReadChartAccounts(database());
        } catch (const std::exception& e) {
            ShowDbError(e, ResolveDbPath(AutoPzDbName));
        }
    }
    return *chart_;
}

const std::vector<AuxSubjectItem>& TfrmJcAutoPz_set::subjects() {
    if (!subjects_) {
        subjects_.emplace();
        try {
            *subjects_ = ReadAuxSubjects(database());
        } catch (const std::exception& e) {
            ShowDbError(e, ResolveDbPath(AutoPzDbName));
        }
    }
    return *subjects_;
}

std::string TfrmJcAutoPz_set::LookupAccountField(const std::string& code,
                                                 const std::string& column) const {
    // Being const, this cannot load the accounts itself: until leaves() has run, every code gives
    // an empty text. The leading :: picks the free function of the same name; without it the call
    // would look for this method.
    return leaves_ ? ::LookupAccountField(*leaves_, code, column) : std::string();
}

std::string TfrmJcAutoPz_set::LookupAuxiliary(const std::string& key, int mode) const {
    // As with the accounts, subjects() must have run before, or the answer is empty whatever the
    // key.
    return subjects_ ? ::LookupAuxiliary(*subjects_, key, mode) : std::string();
}

// Loads what the current category needs. It runs at each choice of a category and again from
// FormShow, so every branch must bear being repeated; the cached lists and taxFilled_ serve that.
void TfrmJcAutoPz_set::OpenRuleEditorData() {
    switch (RuleCategory) {
        case 0:
            // Both lists are read before the picker is filled, because the two lookup methods see
            // only lists already in the cache.
            leaves();
            subjects();
            FillCustomAccountPicker();
            break;
        case 1:
            FillSalesCostPickers();
            break;
        case 2:
            FillCarryForwardPickers();
            break;
        case 4:
            FillOffsetPickers();
            break;
        case 6:
            leaves();
            chartAccounts();
            if (!taxFilled_) {
                // Set before loading, so that a call arriving here while LoadTaxEntries runs does
                // not start a second load.
                taxFilled_ = true;
                LoadTaxEntries(true);
            }
            break;
        // Categories 3 and 5 have nothing to load here, and -1, no category yet, ends here as
        // well.
        default:
            break;
    }
}

// ----- Showing and the category switch ------------------------------------------------------

void TfrmJcAutoPz_set::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing loads data. A later one, such as after the window was minimised, must
    // not overwrite what the operator has typed.
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

// The lists are opened first, so that the stored rule is loaded over filled pickers, and the
// period fields are measured again only after FitFormToScreen has had its chance to change the
// fonts.
void TfrmJcAutoPz_set::FormShow() {
    OpenRuleEditorData();
    FitFormToScreen(this);
    fitPeriodFields();
    // The four loaders are called whatever the category is. Tax entries are not among them, since
    // OpenRuleEditorData has already loaded them.
    if (RuleEditMode == 2) {
        LoadCustomLines();
        LoadSalesCostRule();
        LoadCarryForwardRule();
        LoadOffsetRule();
    }
    loadValidity();
}

void TfrmJcAutoPz_set::loadValidity() {
    RulePeriod p;
    // A new rule keeps the period as RulePeriod constructs it, and the choice in the picker is
    // derived from that.
    if (RuleEditMode == 2) p = PeriodOf(AutoPzRule);
    const ValidityChoice choice = ChoiceOfPeriod(p);
    // With signals blocked, cmb_periodChange cannot run before the year and month fields hold the
    // new period. The direct call at the end is needed anyway, because Qt sends no change signal
    // when the index stays the same.
    cmb_period->blockSignals(true);
    cmb_period->setCurrentIndex(int(choice));
    cmb_period->blockSignals(false);
    edt_Y1->setText(QString::number(p.beginY));
    edt_M1->setText(QString::number(p.beginM));
    edt_Y2->setText(QString::number(p.endY));
    edt_M2->setText(QString::number(p.endM));
    cmb_periodChange();
}

// Shows everything first and then hides what the choice does not need, so that changing from item
// 1 to item 2 brings the start fields back. Hidden fields keep their text; CurrentHeader still
// reads them but passes the choice along with them.
void TfrmJcAutoPz_set::cmb_periodChange() {
    pnl_period->show();
    for (QWidget* w :
         std::initializer_list<QWidget*>{lbl_YM1, edt_Y1, edt_M1, lbl_YM2, edt_Y2, edt_M2})
        w->show();
    switch (cmb_period->currentIndex()) {
        case 0:
            pnl_period->hide();
            break;
        case 1:
            for (QWidget* w : std::initializer_list<QWidget*>{lbl_YM1, edt_Y1, edt_M1}) w->hide();
            break;
        case 2:
            for (QWidget* w : std::initializer_list<QWidget*>{lbl_YM2, edt_Y2, edt_M2}) w->hide();
            break;
        default:
            break;
    }
}

// Shows the panel whose index equals the category and hides the others; a value outside 0 to 6
// would hide all seven.
void TfrmJcAutoPz_set::showCategoryPanel(int category) {
    QWidget* panels[] = {pnl_0, pnl_1, pnl_2, pnl_3, pnl_4, pnl_5, pnl_6};
    for (int i = 0; i < 7; ++i) panels[i]->setVisible(i == category);
}

void TfrmJcAutoPz_set::rdoGrpLBClick() {
    const int category = rdoGrpLB->itemIndex();
    // With nothing chosen the index is -1, which must not reach the arrays below.
    if (category < 0) return;
    // Must be set before OpenRuleEditorData, which decides by it what to load.
    RuleCategory = category;
    pnl_LB->setTitle(QString());
    pnl_mc->show();
    showCategoryPanel(category);
    // Each switch puts the category's default text into the summary, which is why Prepare writes a
    // stored summary only afterwards.
    edtZY0->setText(q(kDefaultSummary[category]));
    OpenRuleEditorData();
    btnStudyGS->setVisible(category == 0);
    btn_6_memo->setVisible(category == 6);
    memLB->show();
    kit::setLines(memLB, kCategoryMemo[category]);
    if (category == 6) ShowTaxEntryPanels(0);
}

// ----- The header ---------------------------------------------------------------------------

bool TfrmJcAutoPz_set::ValidateRuleHeader() {
    std::vector<std::string> others;
    try {
        others = OtherRuleSummaries(database(), RuleNumber);
    } catch (const std::exception& e) {
        // Without the other rules' summaries the header cannot be checked, so a failed read counts
        // as a refusal and the save stops.
        ShowDbError(e, ResolveDbPath(AutoPzDbName));
        return false;
    }
    RuleHeaderInput in{s(edtZY0->text()), cmb_period->currentIndex(), s(edt_Y1->text()),
                       s(edt_M1->text()), s(edt_Y2->text()),          s(edt_M2->text())};
    const RuleCheck c = ::ValidateRuleHeader(in, others);
    // The check may rewrite the year and month texts in its input. They go back into the fields
    // before the verdict is looked at, so that after a refusal the operator sees the values that
    // were judged.
    edt_Y1->setText(q(in.y1));
    edt_M1->setText(q(in.m1));
    edt_Y2->setText(q(in.y2));
    edt_M2->setText(q(in.m2));
    if (c.ok) return true;
    ShowMsg(c.message);
    // The keyboard moves to the summary only when the check asks for it; otherwise the message
    // alone tells what to correct.
    if (c.focusSummary) vcl::sendKeyboardTo(edtZY0);
    return false;
}

// Turns the header's fields into the values to be stored. It checks nothing itself: text that is
// not a number reads as 0, so ValidateRuleHeader has to come first, as it does in btnSaveClick.
RuleHeader TfrmJcAutoPz_set::CurrentHeader() const {
    RuleHeader h;
    h.zy0 = gbk::trim(s(edtZY0->text()));
    h.fjs = intOf(edtFjs);
    // An index of -1, nothing chosen, is raised to 0, which is 月末 here and 永久 for the validity
    // below; a negative number never reaches iWhen or the cast.
    h.iWhen = std::max(0, rdoGrpWhen->itemIndex());
    h.period = PeriodOfChoice(ValidityChoice(std::max(0, cmb_period->currentIndex())),
                              intOf(edt_Y1), intOf(edt_M1), intOf(edt_Y2), intOf(edt_M2));
    return h;
}

// ----- Saving -------------------------------------------------------------------------------

void TfrmJcAutoPz_set::btnSaveClick() {
    // All checks come before anything is written: category, edit mode, header, then the category's
    // own rules. Each refusal returns with the window open and the input kept.
    if (RuleCategory < 0) {
        ShowMsg("请选择一个类别！");
        return;
    }
    // In any other mode neither adding nor modifying an entry is in progress, so there would be no
    // entry to store.
    if (RuleCategory == 6 && RuleEditMode != 0 && RuleEditMode != 2) {
        ShowMsg(
            "要增加新分录、必须先点击[增加分录]\r要修改某分录、必须先点击[修改分录]"
            "\r否则无法保存！");
        return;
    }
    if (!ValidateRuleHeader()) return;
    // Tells SaveTaxRule whether an entry is to be stored with the header. When a tax rule is
    // modified with no row below row 0 current in StrGrd_6_mc2, it becomes false: the entry is not
    // checked, and only summary, validity and timing are updated.
    bool entry = true;
    if (RuleCategory == 6 && RuleEditMode == 2 && StrGrd_6_mc2->row() <= 0) {
        ShowMsg(
            "你没有先点击 [修改分录]，\r现在只更新 [摘要]、[有效区间]、[生成时间]！\r\r"
            "如果要修改分录的具体内容，须先点击 [修改分录]。");
        entry = false;
    }
    switch (RuleCategory) {
        case 0:
            if (!ValidateCustomRule()) return;
            break;
        case 1:
            if (!ValidateSalesCostRule()) return;
            break;
        case 2:
            if (!ValidateCarryForwardRule()) return;
            break;
        case 4:
            if (!ValidateOffsetRule()) return;
            break;
        case 6:
            if (entry && !ValidateTaxEntry()) return;
            break;
        // Categories 3 and 5 have no check beyond the header's.
        default:
            break;
    }
    // A tax rule can carry several entries, so the window stays open after a save for the next
    // one. That is why this branch does not set RuleEditorSaved and leaves it to btnCancelClick.
    if (RuleCategory == 6) {
        if (!SaveTaxRule(entry)) return;
        ShowMsg(
            "保存成功！\r\r你可以继续点击 [增加分录] ，  \r在本处增加多次，每次一个分录，\r"
            "则期末处理后将生成在同一笔凭证上。");
        return;
    }
    // Stores categories 0 to 5. On false the window stays open and RuleEditorSaved is left as it
    // was.
    if (!saveCategory()) return;
    ShowMsg("保存成功！");
    RuleEditorSaved = 1;
    close();
}

void TfrmJcAutoPz_set::btnCancelClick() {
    // In category 6 entries may have been stored while the window stayed open, and nothing here
    // records whether they were, so 1 is reported in any case. The other categories close the
    // window on saving, so leaving by this button means that nothing was stored.
    RuleEditorSaved = RuleCategory == 6 ? 1 : 0;
    close();
}

void TfrmJcAutoPz_set::btnStudyGSClick() { ShowHelpTopic(203, false); }
void TfrmJcAutoPz_set::btn_6_memoClick() { ShowHelpTopic(2032, false); }

// Drops the cached lists and clears the filled marks, so that the next use reads the database
// again. References obtained from leaves(), chartAccounts() or subjects() must not be used after
// this. The destructor calls it too; resetting an optional that is already empty changes nothing.
void TfrmJcAutoPz_set::FormClose() {
    customFilled_ = salesCostFilled_ = carryForwardFilled_ = offsetFilled_ = false;
    leaves_.reset();
    chart_.reset();
    subjects_.reset();
}
