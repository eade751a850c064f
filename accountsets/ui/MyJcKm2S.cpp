/*
 * Runs the dialog that adds an account to a chart or changes one, with a help pane beside the
 * fields. ShowForm and Form are the two directions between the widgets and an AccountForm. Saving
 * passes Form() and the callbacks from hooks() to SaveAccountAdd or SaveAccountModify, and the
 * window closes itself only when that call succeeds. JcKm2SMode chooses between them: 2 means
 * change, which also makes FormShow load JcKm2SOld into the fields. JcKm2SZdLX must be set before
 * construction, because the constructor already needs it for a category caption.
 */
#include "accountsets/ui/MyJcKm2S.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ChartView.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "accountsets/ui/MyJcKjFz.h"
#include "accountsets/ui/MyJcKm2S_addNextKjdm.h"
#include "accountsets/ui/MyJcKm2S_sel1FzID.h"
#include "core/MyPubStatus.h"
#include "core/ui/MyFieldChecks.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"

// Points to the editor created last and is null once that one is destroyed; the constructor and
// destructor maintain it.
TfrmJcKm2S* frmJcKm2S = nullptr;
// The code here tests only for 1, which makes the budget check box available; the value also goes
// to AccountCategoryCaption and to both saves.
int JcKm2SZdLX = 0;
int JcKm2SOK = 0;

using kit::q;
using kit::s;

namespace {

// The explanation pane's texts, one line each; a null ends a text.
const char* const kCodeText[] = {"●【科目代码】应输入从第一级到本级的全部代码。",
                                 "",
                                 "  例如：编码规则为 4333 时，",
                                 "  一级科目  1002       银行存款",
                                 "  二级科目  1002001    银行存款──工商银行",
                                 "  三级科目  1002001001 银行存款──工商银行──基本户",
                                 "  二级科目的代码应输入 1002001，而不是只输入 001。",
                                 "",
                                 "●代码只能由数字组成，每一级的位数必须符合编码规则。",
                                 "",
                                 "●【科目代码】的增加与修改的影响与处理办法：",
                                 "  一、期末自动转账的设置里用到的科目代码，",
                                 "      增加或修改后，请到[期末自动转账设置]里核对；",
                                 "  二、报表设计里用到的科目代码，",
                                 "      增加或修改一级科目后，请到[报表设计]里核对。",
                                 nullptr};
const char* const kNameText[] = {"●【科目名称】只需输入本级的名称即可。",
                                 "",
                                 "  例如：在[1002 银行存款]下增加二级科目[工商银行]，",
                                 "  名称只需输入：工商银行",
                                 "  而不必输入：银行存款──工商银行",
                                 "",
                                 "●账簿、凭证等处会自动把各级名称连起来显示。",
                                 "",
                                 "●名称不超过15个汉字。",
                                 nullptr};
const char* const kNoteText[] = {"●【备注】只是说明而已，不起其他任何作用。", "",
                                 "  可以在这里记下该科目的用途、开设原因等，",
                                 "  以便日后查阅；不填也可以。", nullptr};
const char* const kCategoryText[] = {"●【科目类别】将会计科目分成几个大类；",
                                     "",
                                     "  资产、负债、权益(结余)、收入、成本、费用。",
                                     "",
                                     "●报表、期末结转等处按类别取数，请按会计制度选择。",
                                     "",
                                     "●所有明细科目的类别必须与其一级科目一致。",
                                     "",
                                     "●行政事业单位的预算会计科目，请勾选[本科目为预算科目]。",
                                     nullptr};
const char* const kDirectionText[] = {
    "●“余额方向”是指科目的正常余额方向。",
    "",
    "  资产、成本、费用类科目一般为借方；",
    "  负债、权益、收入类科目一般为贷方。",
    "",
    "  例如：[1001 库存现金] 为借方，[2202 应付账款] 为贷方。",
    "",
    "●所有明细科目的余额方向必须与其一级科目一致。",
    "",
    "●更改总账科目的余额方向，其所有下级科目的余额方向也将被更改；",
    nullptr};
const char* const kMonetaryText[] = {"●【货币科目】是指该科目是否是货币性科目。",
                                     "",
                                     "  一般只有：库存现金、银行存款、其他货币资金",
                                     "  及其下级科目，才设为货币科目。",
                                     "",
                                     "●现金流量表按货币科目的发生额取数。",
                                     "",
                                     "●所有明细科目的[货币科目]设置必须与其一级科目一致。",
                                     nullptr};
// Shown above the text of the chosen attribute, so the empty last line is needed as the gap
// between the two.
const char* const kAttributeText[] = {"●核算属性决定了对该会计科目核算的详细程度：",
                                      "",
                                      "  设置了属性的末级科目，输入凭证时还要选择",
                                      "  相应类别的辅助科目(如：具体的单位、部门、项目)，",
                                      "  账簿也就可以按这些辅助科目输出明细。",
                                      "",
                                      "●只有对末级科目设置的属性才起作用。",
                                      "",
                                      nullptr};
const char* const kAttrNone[] = {"●核算属性设置为(无)，是对该会计科目最简单的核算。", "",
                                 "  输入凭证时只需选择科目和金额，不需要辅助科目。", nullptr};
const char* const kAttrHolder[] = {"●【户头】属性一般适用于现金、银行存款科目。",
                                   "",
                                   "  例如：银行存款设为[户头]后，输入凭证时要选择",
                                   "  具体的户头(如：工行基本户、农行一般户)，",
                                   "  就能输出每个户头的明细账。",
                                   "",
                                   "●户头可以设为外币核算，如：美元户。",
                                   nullptr};
const char* const kAttrJournal[] = {"●【日记账】属性一般也适用于现金、银行存款科目。",
                                    "",
                                    "  与[户头]相同，还要在凭证上填写对方单位，",
                                    "  并可输出现金日记账、银行日记账。",
                                    "",
                                    "  ┌────┬────┬────┬────┐",
                                    "  │日  期  │摘  要  │对方单位│金  额  │",
                                    "  └────┴────┴────┴────┘",
                                    nullptr};
const char* const kAttrGoods[] = {"●【实物】属性一般适用于盘存类科目，如库存商品等。", "",
                                  "  输入凭证时要选择具体的实物(如：某型号的商品)，",
                                  "  可输出每种实物的明细账。", nullptr};
const char* const kAttrGoodsQty[] = {"●【实物加数量】属性与【实物】属性类似，但更详细，",
                                     "",
                                     "  输入凭证时还要输入数量和单价，",
                                     "  可输出数量金额式明细账和进销存表。",
                                     "",
                                     "  ┌────┬────┬────┬────┐",
                                     "  │摘  要  │数  量  │单  价  │金  额  │",
                                     "  └────┴────┴────┴────┘",
                                     nullptr};
const char* const kAttrProject[] = {"●【项目】属性适用范围比较广，理论上可以适用于所有科目。", "",
                                    "  例如：管理费用设为[项目]，可按项目(如：某科研项目、",
                                    "  某工程)归集费用，输出每个项目的明细账。", nullptr};
const char* const kAttrDepartment[] = {"●【部门】属性一般适用于收支类科目。", "",
                                       "  例如：管理费用设为[部门]，可以统计每个部门的费用。",
                                       nullptr};
const char* const kAttrUnit[] = {"●“单位”可以是公司、个人、或任何其他实体；",
                                 "",
                                 "  一般适用于往来科目，如应收账款、应付账款、其他应收款。",
                                 "  输入凭证时要选择具体的单位或个人，",
                                 "  可输出每个单位的往来明细账和余额表。",
                                 nullptr};
// Belongs to index 8, the one attribute with a second choice: rdoGrpSX2 offers the 折旧 and 原值 this
// text speaks of.
const char* const kAttrAsset[] = {"●【固定资产】属性对核算的影响与其他属性类似。其特殊之处是：",
                                  "",
                                  "  固定资产科目选[原值]，累计折旧科目选[折旧]；",
                                  "  在辅助科目里录入每项固定资产的卡片后，",
                                  "  系统可以自动计提折旧。",
                                  "",
                                  "●只能有一个科目的属性是[折旧]。",
                                  nullptr};
const char* const kAttrItem[] = {"●【摊销或预提】属性可以用于一切需要摊销、或预提的科目，如：",
                                 "",
                                 "  长期待摊费用、预付的租金、预提的利息等；",
                                 "  在辅助科目里录入每个摊销或预提项目后，",
                                 "  系统可以每月自动生成摊销或预提凭证。",
                                 nullptr};
// Indexed by rdoGrpSX's item index, so the order must match the captions given to that group in
// the constructor: 0 is (无), 4 is 实物加数量, 9 is 摊销或预提. A new attribute needs an entry in both lists
// and a higher bound in rdoGrpSXClick.
const char* const* const kAttrTexts[] = {kAttrNone,     kAttrHolder,  kAttrJournal,    kAttrGoods,
                                         kAttrGoodsQty, kAttrProject, kAttrDepartment, kAttrUnit,
                                         kAttrAsset,    kAttrItem};
// Replaces the field's help when a save calls the showCodeChangeHint hook.
const char* const kCodeChangeHint[] = {"●【科目代码】的增加与修改的影响与处理办法：",
                                       "",
                                       "一、增、改明细级科目一般不影响报表。",
                                       "",
                                       "二、增、改一级科目会影响报表，",
                                       "　　但可以通过以下方法让报表正确：",
                                       " 　 在[基础设置－－报表设计－－开始设计]里，",
                                       " 　 这样针对资产负债表，",
                                       "  　将新增的代码依样画葫芦填入适当位置即可；",
                                       "  　将修改的代码也照样改为新的代码即可。",
                                       nullptr};

// Copies a text up to its null entry. The null is the only end mark, so an array without one would
// be read past its end; empty strings are kept as blank lines.
std::vector<std::string> lines(const char* const* text) {
    std::vector<std::string> out;
    for (; *text; ++text) out.emplace_back(*text);
    return out;
}

// Makes a radio group without a caption, tall enough for its rows. The division rounds up: 10
// items in 3 columns give (10 + 2) / 3 = 4 rows, so 22 * 4 + 10 = 98 pixels. An empty list gives
// 10, so a group filled later needs its height set again.
TRadioGroup* group(QWidget* parent, const char* name, const QStringList& items, int columns) {
    auto* g = new TRadioGroup(QString(), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setItems(items, columns);
    g->setMinimumHeight(22 * ((int(items.size()) + columns - 1) / columns) + 10);
    return g;
}

}  // namespace

// Builds the widgets first, then attaches the handlers, and calls FormCreate last because that one
// fills and hides widgets made here.
TfrmJcKm2S::TfrmJcKm2S(QWidget* owner) : QDialog(owner) {
    frmJcKm2S = this;
    setObjectName(QStringLiteral("frmJcKm2S"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    // Done before the first show, since setWindowFlags hides a widget that is already visible.
    setWindowFlags(windowFlags() | Qt::Tool);
    kit::designFont(this, 13);
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    lblTitle = kit::label(this, "lblTitle", QString());
    kit::titleFont(lblTitle, 24);
    lblZtMc = kit::label(this, "lblZtMc", QString());
    lblKjgs = kit::label(this, "lblKjgs", QString());
    left->addWidget(lblTitle);
    left->addWidget(lblZtMc);
    left->addWidget(lblKjgs);
    auto* fields = new QGridLayout;
    edtKjdm = kit::edit(this, "edtKjdm", 20);
    edtKmmc = kit::edit(this, "edtKmmc", 30);
    edtBZ = kit::edit(this, "edtBZ", 20);
    const QString hint = QStringLiteral("可在 [其他功能－－运行参数设置]处选择一种输入法");
    edtKjdm->setToolTip(hint);
    edtKmmc->setToolTip(hint);
    // Stays empty here; FormCreate supplies the captions, one of which depends on JcKm2SZdLX.
    rdoGrpLB = group(this, "rdoGrpLB", {}, 3);
    chkIsYskm = new QCheckBox(QStringLiteral("本科目为预算科目"), this);
    chkIsYskm->setObjectName(QStringLiteral("chkIsYskm"));
    kit::setTextColour(chkIsYskm, Qt::red);
    // AccountForm stores the bare index, so the order of the captions is part of the data: 0 is 借方
    // and 1 is 贷方.
    rdoGrpFX = group(this, "rdoGrpFX", {QStringLiteral("借方"), QStringLiteral("贷方")}, 2);
    // Here too the index is what gets stored, and it runs against the usual flag: 0 means yes and
    // 1 means no.
    rdoGrpHB = group(this, "rdoGrpHB", {QStringLiteral("是"), QStringLiteral("否")}, 2);
    // The position of 固定资产, 8, is written out as a number in ShowForm and rdoGrpSXClick; inserting
    // a caption before it means changing both.
    rdoGrpSX = group(this, "rdoGrpSX",
                     {QStringLiteral("(无)"), QStringLiteral("户头"), QStringLiteral("日记账"),
                      QStringLiteral("实物"), QStringLiteral("实物加数量"), QStringLiteral("项目"),
                      QStringLiteral("部门"), QStringLiteral("单位"), QStringLiteral("固定资产"),
                      QStringLiteral("摊销或预提")},
                     3);
    // Only visible beside attribute 8; index 0 is 折旧 and 1 is 原值.
    rdoGrpSX2 = group(this, "rdoGrpSX2", {QStringLiteral("折旧"), QStringLiteral("原值")}, 2);
    int row = 0;
    // Adds one line to the grid and advances row, which it captures by reference. The optional
    // third widget goes in column 2, so chkIsYskm stands beside the category in row 3 and
    // rdoGrpSX2 beside the attribute in row 6.
    auto addRow = [&](const QString& caption, QWidget* field, QWidget* extra = nullptr) {
        fields->addWidget(kit::label(this, "", caption), row, 0, Qt::AlignRight | Qt::AlignTop);
        fields->addWidget(field, row, 1);
        if (extra) fields->addWidget(extra, row, 2);
        ++row;
    };
    addRow(QStringLiteral("科目代码："), edtKjdm);
    addRow(QStringLiteral("科目名称："), edtKmmc);
    addRow(QStringLiteral("备    注："), edtBZ);
    addRow(QStringLiteral("科目类别："), rdoGrpLB, chkIsYskm);
    addRow(QStringLiteral("余额方向："), rdoGrpFX);
    addRow(QStringLiteral("货币科目："), rdoGrpHB);
    addRow(QStringLiteral("核算属性："), rdoGrpSX, rdoGrpSX2);
    left->addLayout(fields);
    left->addStretch();
    auto* buttons = new QHBoxLayout;
    btnSave = kit::button(this, "btnSave", QStringLiteral("保存&S"));
    btnCancel = kit::button(this, "btnCancel", QStringLiteral("退出&Z"));
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    left->addLayout(buttons);
    root->addLayout(left, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(kit::label(this, "", QStringLiteral("说明：")));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // A help text wraps at the box's edge rather than scrolling sideways.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    right->addWidget(Memo1, 1);
    root->addLayout(right, 2);

    // Comes after the widgets have been created and named. The click and key handlers have no
    // connection of their own here, unlike the focus handlers and FormClose below.
    vcl::connectHandlers(this);
    kit::onFocusIn(edtKjdm, [this] { edtKjdmEnter(); });
    kit::onFocusIn(edtKmmc, [this] { edtKmmcEnter(); });
    kit::onFocusIn(edtBZ, [this] { edtBZEnter(); });
    const std::pair<TRadioGroup*, void (TfrmJcKm2S::*)()> entered[] = {
        {rdoGrpLB, &TfrmJcKm2S::rdoGrpLBEnter},
        {rdoGrpFX, &TfrmJcKm2S::rdoGrpFXEnter},
        {rdoGrpHB, &TfrmJcKm2S::rdoGrpHBEnter},
        {rdoGrpSX, &TfrmJcKm2S::rdoGrpSXEnter}};
    // Keyboard focus lands on a single radio button, not on the group, so each button is hooked.
    // rdoGrpLB still has no buttons at this point and gets its hooks in FormCreate. The handler is
    // copied by an init-capture because C++17 can't capture a structured binding directly.
    for (const auto& [g, handler] : entered)
        for (int i = 0; i < g->count(); ++i)
            kit::onFocusIn(g->button(i), [this, handler = handler] { (this->*handler)(); });
    vcl::setLatinOnly(edtKjdm);
    vcl::setChineseAllowed(edtKmmc);
    // QDialog emits finished however the dialog is ended, so the title bar and Esc also reach
    // FormClose, not just the two buttons.
    connect(this, &QDialog::finished, this, &TfrmJcKm2S::FormClose);
    resize(824, 565);
    FormCreate();
}

// Calls FormClose again for an editor that is destroyed without having been closed; after a normal
// close it finds null pointers and does nothing.
TfrmJcKm2S::~TfrmJcKm2S() {
    FormClose();
    if (frmJcKm2S == this) frmJcKm2S = nullptr;
}

// Sets the state a new account starts from. It is called once, by the constructor; a further call
// would hook the category buttons' focus again.
void TfrmJcKm2S::FormCreate() {
    // The third caption varies with the kind of set, the others are fixed. The indexes 2, 3 and 5
    // are tested in rdoGrpLBClick, so the order matters.
    rdoGrpLB->setItems(
        {QStringLiteral("资产"), QStringLiteral("负债"), q(AccountCategoryCaption(2, JcKm2SZdLX)),
         QStringLiteral("收入"), QStringLiteral("成本"), QStringLiteral("费用")},
        3);
    // Six items in three columns make two rows, 22 * 2 + 10 = 54, the height group() would have
    // given had it known the items.
    rdoGrpLB->setMinimumHeight(54);
    for (int i = 0; i < rdoGrpLB->count(); ++i)
        kit::onFocusIn(rdoGrpLB->button(i), [this] { rdoGrpLBEnter(); });
    // A new account starts as 否, not monetary.
    rdoGrpHB->setItemIndex(1);
    rdoGrpSX2->hide();
    chkIsYskm->hide();
    FitFormToScreen(this);
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Running FormShow for those would load the stored account again over what the operator
// has typed.
void TfrmJcKm2S::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// The order matters: in modify mode LoadAccountForm ends in ShowForm, which sets the check box's
// visibility anew from the account's own budget flag.
void TfrmJcKm2S::FormShow() {
    chkIsYskm->setVisible(JcKm2SZdLX == 1);
    LoadAccountForm();
    LoadCodingRule();
}

void TfrmJcKm2S::Prepare(const AccountEditRequest& request) {
    lblTitle->setText(request.title);
    lblZtMc->setText(QStringLiteral("账套名称： ") + request.setName);
    lblKjgs->setText(QStringLiteral("编码规则： ") + request.codingRule);
}

// Reads the live widget, so the caller has to ask before it frees the window. The text comes back
// untrimmed.
QString TfrmJcKm2S::EnteredCode() const { return edtKjdm->text(); }

// Does nothing outside modify mode, so an account proposed earlier through ShowForm stays in the
// fields when the window is shown.
void TfrmJcKm2S::LoadAccountForm() {
    if (JcKm2SMode != 2) return;
    ShowForm(AccountFormOf(JcKm2SOld));
}

// Writes each field of the form into its widget, the choices as item indexes. The two dependent
// widgets follow the data: the budget box shows only for a budget account, and rdoGrpSX2 only for
// attribute 8.
void TfrmJcKm2S::ShowForm(const AccountForm& f) {
    edtKjdm->setText(q(f.code));
    edtKmmc->setText(q(f.name));
    edtBZ->setText(q(f.note));
    rdoGrpHB->setItemIndex(f.monetary);
    rdoGrpLB->setItemIndex(f.category);
    chkIsYskm->setVisible(f.budget);
    chkIsYskm->setChecked(f.budget);
    rdoGrpFX->setItemIndex(f.direction);
    rdoGrpSX->setItemIndex(f.attribute);
    rdoGrpSX2->setItemIndex(f.assetSide);
    rdoGrpSX2->setVisible(f.attribute == 8);
}

// Frees the question windows a save may have left behind. Setting the pointers to null makes a
// second call harmless, and there is one: finished runs this first, the destructor afterwards.
void TfrmJcKm2S::FormClose() {
    delete frmJcKm2S_addNextKjdm;
    frmJcKm2S_addNextKjdm = nullptr;
    delete frmJcKm2S_sel1FzID;
    frmJcKm2S_sel1FzID = nullptr;
}

// The counterpart of ShowForm. Texts are taken as typed, without trimming, and the choices are the
// groups' item indexes, including that of rdoGrpSX2 while it is hidden.
AccountForm TfrmJcKm2S::Form() const {
    AccountForm f;
    f.code = s(edtKjdm->text());
    f.name = s(edtKmmc->text());
    f.note = s(edtBZ->text());
    f.category = rdoGrpLB->itemIndex();
    // The box counts only in a set of kind 1, so in other sets the flag is false whatever the box
    // holds.
    f.budget = JcKm2SZdLX == 1 && chkIsYskm->isChecked();
    f.direction = rdoGrpFX->itemIndex();
    f.monetary = rdoGrpHB->itemIndex();
    f.attribute = rdoGrpSX->itemIndex();
    f.assetSide = rdoGrpSX2->itemIndex();
    return f;
}

// Builds the callbacks through which a save asks its questions. Two of them capture this window,
// so they must not outlive it; btnSaveClick passes them as a temporary for a single save.
AccountEditorHooks TfrmJcKm2S::hooks() {
    AccountEditorHooks h;
    h.moveParentData = [this] {
        // By the coding rule 4333 of the help text, 1002001 is a second-level code (4 + 3 digits)
        // and its parent is 1002. The question names both accounts.
        const QString code = edtKjdm->text().trimmed();
        const std::string parent = ParentAccountCode(s(code));
        // Must come before the new window, whose constructor overwrites the global pointer; the
        // earlier window could not be freed after that.
        delete frmJcKm2S_addNextKjdm;
        auto* w = new TfrmJcKm2S_addNextKjdm(
            code, edtKmmc->text().trimmed(), q(parent),
            q(JcKjFzChartQuery ? AccountNameInChart(*JcKjFzChartQuery, parent) : std::string()));
        // Preset so that closing the question by its title bar, which runs neither button handler,
        // counts as a cancel.
        AddNextKjdmResult = AddNextKjdmCancelled;
        w->exec();
        const int result = AddNextKjdmResult;
        // After a cancel or a failure the window goes at once. After a successful move it is kept,
        // closed but alive, until FormClose or the next question frees it.
        if (result != AddNextKjdmMoved) {
            delete w;
            frmJcKm2S_addNextKjdm = nullptr;
        }
        return result;
    };
    h.chooseAux = &ChooseAuxSubjectForAccount;
    h.showCodeChangeHint = [this] { ShowCodeChangeHint(); };
    return h;
}

// Saves the fields by the mode the editor was opened in. A save that returns false leaves the
// window open with its contents, so the operator can correct them and press again.
void TfrmJcKm2S::btnSaveClick() {
    JcKm2SOK = 1;
    // Both saves dereference the query, so a null or inactive one has to be turned away first.
    if (!JcKjFzChartQuery || !JcKjFzChartQuery->Active()) {
        ShowMsg("请先选择一个账套！");
        return;
    }
    // Only a change passes the set's first year and month; both calls collect the fields afresh
    // with Form().
    const bool saved = JcKm2SMode == 2
                           ? SaveAccountModify(*JcKjFzChartQuery, Form(), JcKm2SZdLX,
                                               JcKjFzBeginYear, JcKjFzBeginMonth, hooks())
                           : SaveAccountAdd(*JcKjFzChartQuery, Form(), JcKm2SZdLX, hooks());
    if (saved) close();
}

// The caller learns the outcome from JcKm2SOK, since close() ends a dialog as rejected whichever
// button was pressed.
void TfrmJcKm2S::btnCancelClick() {
    JcKm2SOK = 0;
    close();
}

void TfrmJcKm2S::ShowCodeChangeHint() {
    QFont f = Memo1->font();
    f.setPointSize(11);
    Memo1->setFont(f);
    kit::setLines(Memo1, lines(kCodeChangeHint));
}

// Replaces the whole pane with one null-ended text; nothing of the previous help remains.
void TfrmJcKm2S::explain(const char* const* text) { kit::setLines(Memo1, lines(text)); }

void TfrmJcKm2S::edtKjdmKeyDown(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) edtKmmc->setFocus();
}

void TfrmJcKm2S::edtKjdmKeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }

void TfrmJcKm2S::edtKmmcKeyDown(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) edtBZ->setFocus();
}

// A code consists of digits, so the input method is closed on entry to keep it from catching the
// keys.
void TfrmJcKm2S::edtKjdmEnter() {
    SetImeMode(edtKjdm, ImeMode::Close);
    explain(kCodeText);
}

// Switches to the configured Chinese layout on each entry, but opens the input method only if
// ForceIme asks for it.
void TfrmJcKm2S::edtKmmcEnter() {
    ActivateLayoutNo(ChineseImeIndex);
    if (ForceIme) SetImeMode(edtKmmc, ImeMode::Open);
    explain(kNameText);
}

void TfrmJcKm2S::edtBZEnter() { explain(kNoteText); }
void TfrmJcKm2S::rdoGrpLBEnter() { explain(kCategoryText); }
void TfrmJcKm2S::rdoGrpFXEnter() { explain(kDirectionText); }
void TfrmJcKm2S::rdoGrpHBEnter() { explain(kMonetaryText); }
// Entering acts like a click, so the pane explains the attribute already chosen, not just
// attributes in general.
void TfrmJcKm2S::rdoGrpSXEnter() { rdoGrpSXClick(); }

// Offers the budget box only in a set of kind 1 and for three categories: 2, whose caption varies,
// 3 (收入) and 5 (费用). Choosing 资产, for example, hides it but leaves its check mark as it was.
void TfrmJcKm2S::rdoGrpLBClick() {
    const int item = rdoGrpLB->itemIndex();
    chkIsYskm->setVisible(JcKm2SZdLX == 1 && (item == 2 || item == 3 || item == 5));
}

// Keeps rdoGrpSX2 in step with the attribute and composes the help from the general text and the
// chosen attribute's own.
void TfrmJcKm2S::rdoGrpSXClick() {
    const int item = rdoGrpSX->itemIndex();
    rdoGrpSX2->setVisible(item == 8);
    std::vector<std::string> text = lines(kAttributeText);
    // The bound is the number of entries in kAttrTexts. With any other index, such as a negative
    // one, the pane shows the general text alone.
    if (item >= 0 && item < 10) {
        const std::vector<std::string> more = lines(kAttrTexts[item]);
        text.insert(text.end(), more.begin(), more.end());
    }
    kit::setLines(Memo1, text);
}
