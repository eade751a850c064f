/*
 * Lets the user enter or change one auxiliary subject, checks it and writes it through
 * JcKjFzAuxQuery. The unit variables bring in the database, mode, ID and old name and take the
 * outcome back in JcFz2SChanged. Prepare fills the boxes before the window is shown; FormShow then
 * resets the flags and calls ApplyEditState and LayoutRows, which set what is enabled and visible.
 * A save runs from btnSaveClick through the checks to the write, then closes the window or locks
 * the boxes until another subject is started.
 */
#include "accountsets/ui/MyJcFz2S.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QTextDocument>
#include <QtGui/QTextOption>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "accountsets/ChartView.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "accountsets/ui/MyJcFz2DspKj.h"
#include "accountsets/ui/MyJcKjFz.h"
#include "core/MyPubStatus.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TabOrder.h"

TfrmJcFz2S* frmJcFz2S = nullptr;
std::string JcFz2SDbName;
// The window itself tests only for 2 and treats another value as adding. It must be set before
// showing, since FormShow hides controls by it.
int JcFz2SMode = 0;
int JcFz2SChanged = 0;
std::string JcFz2SIdText;
std::string JcFz2SOldName;
bool JcFz2SEditing = true;
bool JcFz2SAddedMore = false;

using kit::q;
using kit::s;

namespace {

// The values index rows_ and the shown array in LayoutRows, so their order must match the designed
// table in the constructor: Unit is 0 and CurrencyName 10. A row added here needs both arrays
// enlarged.
enum Row { Unit, Address, Bank, BankNo, Contact, Tel, Fax, Email, Memo, Currency, CurrencyName };

// The rows under the name for each kind (户头 ... 摊销或预提); the remark is always there.
const std::vector<Row> kKindRows[7] = {
    {Bank, BankNo, Memo, Currency},
    {Unit, Memo},
    {Contact, Tel, Fax, Email, Memo, Currency},
    {Memo, Currency},
    {Address, Bank, BankNo, Contact, Tel, Fax, Email, Memo, Currency},
    {Unit, Memo},
    {Memo},
};

// The check table of the general help: which kinds each attribute needs.
const char* const kKindNames[7] = {"户头", "实物",     "项目",      "部门",
                                   "单位", "固定资产", "摊销或预提"};
const char* const kTableHeading = "核算属性";
const char* const kMark = "√";
// The marks are positions in kKindNames: {0, 4} puts a mark under 户头 and under 单位. No list may be
// empty, because generalHelp dereferences its largest element.
const struct KindTableLine {
    const char* attr;
    std::vector<int> marks;
} kKindTable[9] = {{"1.户头", {0}},       {"2.日记账", {0, 4}}, {"3.实物", {1}},
                   {"4.实物加数量", {1}}, {"5.项目", {2}},      {"6.部门", {3}},
                   {"7.单位", {4}},       {"8.固定资产", {5}},  {"9.摊销或预提", {6}}};

// The table's cells are separated by tabs, and the memo's tab stops are set from its font:
// blanks cannot line the marks up under their headings, since a blank is no exact half of a
// Chinese character in the fonts here. Each kind's heading and marks are centred on their
// column's stop. Returns the table's width in pixels.
qreal setKindTableTabs(QPlainTextEdit* memo) {
    const QFontMetricsF fm(memo->font());
    const qreal gap = fm.horizontalAdvance(QStringLiteral("  "));
    qreal x = fm.horizontalAdvance(q(kTableHeading));
    for (const KindTableLine& line : kKindTable)
        x = std::max(x, fm.horizontalAdvance(q(line.attr)));
    x += gap;
    QList<QTextOption::Tab> tabs;
    for (const char* kind : kKindNames) {
        // A column starts at x and its stop lies half its width further on. With x at 100, a width
        // of 40 and a gap of 12, the stop is at 120 and the next column starts at 152.
        const qreal width = std::max(fm.horizontalAdvance(q(kind)), fm.horizontalAdvance(q(kMark)));
        tabs << QTextOption::Tab(x + width / 2, QTextOption::CenterTab);
        x += width + gap;
    }
    QTextOption option = memo->document()->defaultTextOption();
    option.setTabs(tabs);
    memo->document()->setDefaultTextOption(option);
    return x - gap;
}

// The general help, its dashed rules RuleLength dashes long.
std::vector<std::string> generalHelp(int ruleLength) {
    std::string heading = kTableHeading;
    for (const char* k : kKindNames) heading += std::string("\t") + k;
    // The lower bound keeps a negative length from being converted to size_t, where -1 would
    // become an enormous count.
    const std::string rule(size_t(std::max(ruleLength, 1)), '-');
    std::vector<std::string> out = {"●会计科目属性与辅助科目的对应关系", rule,
                                    "会计科目　　　　　　　需要输入的辅助科目", heading, rule};
    for (const KindTableLine& line : kKindTable) {
        std::string text = line.attr;
        // A line ends at its last mark. For {0, 4} the loop adds five tabs, with a mark after the
        // first and the fifth; the empty cells between carry the last mark to its own stop.
        const int last = *std::max_element(line.marks.begin(), line.marks.end());
        for (int k = 0; k <= last; ++k) {
            const bool marked =
                std::find(line.marks.begin(), line.marks.end(), k) != line.marks.end();
            text += std::string("\t") + (marked ? kMark : "");
        }
        out.push_back(text);
    }
    out.push_back(rule);
    for (const char* l : {"●只有你在[会计科目]中设置了相应的属性后，才需要在此处输入辅助科目。",
                          "  如果你没有在[会计科目]中设置相应的属性，则不需要在此处输入。",
                          "  比如：如果你在[会计科目]中没有对任何会计科目设置[部门]属性，",
                          "  那么，就不需要在此处输入任何的部门信息。", "",
                          "●你可以只在需要的时候补充辅助科目即可，而不需要一次性完整输入。"})
        out.emplace_back(l);
    return out;
}

std::vector<std::string> kindHelp(int kind) {
    static const char* const attrLine[7] = {"　【户头】或【日记账】的核算属性，",
                                            "　【实物】或【实物加数量】的核算属性，",
                                            "　【项目】的核算属性，",
                                            "　【部门】的核算属性，",
                                            "　【单位】的核算属性，",
                                            "　【固定资产】（折旧或原值）的核算属性，",
                                            "　【摊销或预提】的核算属性，"};
    static const char* const names[7] = {"户头名称",    "实物名称",       "项目名称",
                                         "部门名称",    "单位或个人名称", "固定资产名称",
                                         "摊提项目名称"};
    static const char* const example[7] = {
        "●户头名称举例：流动户、基建户；工行户、农行户、美元户；等等。",
        "●实物名称举例：25cm圆木；等等。",
        "●项目名称举例：2008报刊费；陈××科研项目；等等。",
        "●部门名称举例：办公室；财务部；销售部；等等。",
        "●单位或个人名称举例：上海××公司；张三；李四；等等。",
        "●固定资产名称举例：1号厂房；机床一型；等等。",
        "●摊提项目名称举例：某软件版权，某年网络费；等等。"};
    // The radio group gives -1 while no kind is chosen; returning no lines keeps that from being
    // used as an array index.
    if (kind < 0 || kind > 6) return {};
    return {"●如果你在[会计科目]中对某些会计科目设置了",
            attrLine[kind],
            std::string("　那么，就需要在这里增加以后可能用到的") + names[kind] + "。",
            "",
            example[kind],
            "",
            "●你可以只在需要的时候补充辅助科目即可，而不需要一次性完整输入。"};
}

std::vector<std::string> nameHelp(bool adding) {
    std::vector<std::string> out;
    if (adding)
        out = {"●只有【名称】是必须填写的，其他都可以只根据需要填写。", "",
               "●不同类别的辅助科目可以使用同一名称而不混淆",
               "　比如，在【单位】和【项目】中都可以有一个名为［其它］的名称，",
               "　系统会自动区分。"};
    else
        out = {"●更改已经用过的辅助科目名称的说明",
               "",
               "　如果将一个已经在凭证或初始余额中用过的名称，",
               "　比如从[张三]改为[李四]，那么以前所有用到[张三]的数据，",
               "　都将显示为[李四]。",
               "",
               "　这是因为凭证和余额里保存的不是名称本身，",
               "　也就是说，系统内部为每个辅助科目名称都做了编号，",
               "　是以内部编号来区分的。"};
    out.insert(out.end(), {"", "●编辑时可以使用［TAB］键移动到下一个编辑框。",
                           "●F6 键可查看【会计科目－核算属性对照表】"});
    return out;
}

// A negative kind means that none is chosen yet. The kinds with an example of their own, 0, 2, 3
// and 4, are those whose entries in kKindRows contain Currency.
std::vector<std::string> currencyHelp(int kind) {
    if (kind < 0) return {"●请先选择一个辅助类别。"};
    std::vector<std::string> out = {"●如何命名外币核算的辅助科目："};
    switch (kind) {
        case 0:
            out.push_back("　【户头】可以命名为：美元户、欧元户、专项户(美元)");
            break;
        case 2:
            out.push_back("　【项目】可以命名为：××项目(美元)、××项目(欧元)");
            break;
        case 3:
            out.push_back("　【部门】可以命名为：办公室(美元)、销售部(欧元)");
            break;
        case 4:
            out.push_back("　【单位或个人】可以命名为：××公司(美元)、张三(欧元)");
            break;
        default:
            out.push_back("　在名称后用括号注明币种，如：××(美元)");
            break;
    }
    out.insert(
        out.end(),
        {"　一个辅助科目只对应一种外币，外币名称必须填写。", "",
         "●设置了外币核算，对输入凭证时的影响：", "　用到该辅助科目的凭证行，除了人民币金额外，",
         "　还要输入外币金额和汇率，", "　人民币金额＝外币金额×汇率。", "",
         "●设置了外币核算，可输出的账簿类型：", "　该辅助科目可以输出外币金额式的明细账和余额表，",
         "　同时列出外币金额和人民币金额。"});
    return out;
}

}  // namespace

TfrmJcFz2S::TfrmJcFz2S(QWidget* owner) : QDialog(owner) {
    frmJcFz2S = this;
    setObjectName(QStringLiteral("frmJcFz2S"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    setWindowFlags(windowFlags() | Qt::Tool);
    kit::designFont(this, 13);
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->setSpacing(1);
    lblTitle = kit::label(this, "lblTitle", QString());
    kit::titleFont(lblTitle, 24);
    lblZtmc = kit::label(this, "lblZtmc", QStringLiteral("账套名称："));
    left->addWidget(lblTitle);
    left->addWidget(lblZtmc);
    // Puts a caption and a box on a line widget of their own, which becomes the box's parent.
    // Hiding the returned line takes both off the form at once, as LayoutRows relies on.
    auto row = [&](const char* labelName, const QString& caption, QWidget* box) {
        auto* line = new QWidget(this);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        QLabel* l = kit::label(line, labelName, caption);
        l->setFixedWidth(88);
        box->setParent(line);
        box->setFixedWidth(329);
        h->addWidget(l);
        h->addWidget(box);
        h->addStretch();
        left->addWidget(line);
        return std::pair<QWidget*, QLabel*>(line, l);
    };
    rdoGrpLB = new TRadioGroup(QString());
    rdoGrpLB->setObjectName(QStringLiteral("rdoGrpLB"));
    rdoGrpLB->setItems({QStringLiteral("户头"), QStringLiteral("实物"), QStringLiteral("项目"),
                        QStringLiteral("部门"), QStringLiteral("单位"), QStringLiteral("固定资产"),
                        QStringLiteral("摊销或预提")},
                       4);
    rdoGrpLB->setMinimumHeight(56);
    lblLB = row("lblLB", QStringLiteral("辅助类别："), rdoGrpLB).second;
    edtMC = kit::edit(nullptr, "edtMC", 50);
    lblMC = row("lblMC", QStringLiteral("名    称："), edtMC).second;
    edtMC->setToolTip(QStringLiteral("可在 [其他功能－－运行参数设置]处选择一种输入法"));
    {
        QFont f = vcl::designFont(QStringLiteral("宋体"), 15);
        edtMC->setFont(f);
    }
    // The boxes are cut at the column's width in characters or at the design's byte
    // limit, whichever is shorter, so the database never refuses a typed value.
    edtDwmc = kit::edit(nullptr, "edtDwmc", 50);
    edtAddress = kit::edit(nullptr, "edtAddress", 50);
    edtBankDetail = kit::edit(nullptr, "edtBankDetail", 30);
    edtBankNO = kit::edit(nullptr, "edtBankNO", 30);
    edtRen = kit::edit(nullptr, "edtRen", 8);
    edtTel = kit::edit(nullptr, "edtTel", 20);
    edtFax = kit::edit(nullptr, "edtFax", 20);
    edtEMail = kit::edit(nullptr, "edtEMail", 20);
    edtMemo = kit::edit(nullptr, "edtMemo", 20);
    rdoGrpWB = new TRadioGroup(QString());
    rdoGrpWB->setObjectName(QStringLiteral("rdoGrpWB"));
    rdoGrpWB->setItems({QStringLiteral("是"), QStringLiteral("否")}, 2);
    rdoGrpWB->setMinimumHeight(32);
    edtWB2 = kit::edit(nullptr, "edtWB2", 20);
    // The position in this table becomes the index in rows_, so the order is that of enum Row. The
    // last element of a tuple points at the label member that the loop below fills.
    const std::tuple<const char*, QString, QWidget*, QLabel**> designed[11] = {
        {"lblDwmc", QStringLiteral("计量单位："), edtDwmc, &lblDwmc},
        {"lblAddress", QStringLiteral("地    址："), edtAddress, &lblAddress},
        {"lblBankDetail", QStringLiteral("开户  行："), edtBankDetail, &lblBankDetail},
        {"lblBankNO", QStringLiteral("银行帐号："), edtBankNO, &lblBankNO},
        {"lblRen", QStringLiteral("联 系 人："), edtRen, &lblRen},
        {"lblTel", QStringLiteral("电    话："), edtTel, &lblTel},
        {"lblFax", QStringLiteral("传    真："), edtFax, &lblFax},
        {"lblEMail", QStringLiteral("电子邮件："), edtEMail, &lblEMail},
        {"lblMemo", QStringLiteral("备    注："), edtMemo, &lblMemo},
        {"lblWB", QStringLiteral("外币核算："), rdoGrpWB, &lblWB},
        {"lblWB2", QStringLiteral("外币名称："), edtWB2, &lblWB2}};
    for (int i = 0; i < 11; ++i) {
        const auto& [name, caption, box, label] = designed[i];
        auto [line, l] = row(name, caption, box);
        rows_[i] = line;
        *label = l;
    }
    mem_gdzc = new QPlainTextEdit(this);
    mem_gdzc->setObjectName(QStringLiteral("mem_gdzc"));
    mem_gdzc->setReadOnly(true);
    mem_gdzc->setFrameShape(QFrame::NoFrame);
    {
        QPalette p = mem_gdzc->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
        p.setColor(QPalette::Text, QColor(0, 128, 0));
        mem_gdzc->setPalette(p);
    }
    kit::setLines(mem_gdzc, {"此处只要录入简单的信息，如：名称，即可，", "", "其他重要信息，请在：",
                             "", " [基础设置]－[会计科目与辅助科目设置]－",
                             " [其他快捷]－[批量录入基本信息]", "", "中录入。"});
    mem_gdzc->setFixedHeight(150);
    left->addWidget(mem_gdzc);
    left->addStretch();
    auto* buttons = new QHBoxLayout;
    btnAddMore = kit::button(this, "btnAddMore", QStringLiteral("继续增加&A"));
    btnAddExit = kit::button(this, "btnAddExit", QStringLiteral("退出&Z"));
    btnSave = kit::button(this, "btnSave", QStringLiteral("保存&S"));
    btnCancel = kit::button(this, "btnCancel", QStringLiteral("放弃&C"));
    for (QPushButton* b : {btnAddMore, btnAddExit, btnSave, btnCancel}) buttons->addWidget(b);
    buttons->addStretch();
    left->addLayout(buttons);
    root->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    Label1 = kit::label(this, "Label1", QStringLiteral("说明："));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The help's table of kinds stands in columns: wrapped, its marks would fall under no
    // heading.
    kit::scrollSideways(Memo1);
    Memo1->setFont(vcl::designFont(QStringLiteral("宋体"), 15));
    right->addWidget(Label1);
    right->addWidget(Memo1, 1);
    root->addLayout(right, 1);

    // Tab order as designed: the fields, 保存 and 放弃, the notes, then the buttons beside them.
    vcl::tabSequence({rdoGrpLB, edtMC, edtDwmc, edtAddress, edtBankDetail, edtBankNO, edtRen,
                      edtTel, edtFax, edtEMail, edtMemo, rdoGrpWB, edtWB2, btnSave, btnCancel,
                      Memo1, btnAddMore, btnAddExit});
    vcl::connectHandlers(this);
    for (int i = 0; i < rdoGrpWB->count(); ++i)
        kit::onFocusIn(rdoGrpWB->button(i), [this] { rdoGrpWBEnter(); });
    kit::onFocusIn(edtMC, [this] { edtMCEnter(); });
    vcl::setChineseAllowed(edtMC);
    // Reports whether FormKeyDown changed the key: F6 comes back as 0 and gives true, while other
    // keys come back as they were and give false.
    kit::keyPreview(this, [this](int key, vcl::ShiftState shift) {
        const int pressed = key;
        FormKeyDown(key, shift);
        return key != pressed;
    });
    connect(this, &QDialog::finished, this, &TfrmJcFz2S::FormClose);
    resize(821, 526);
    FormCreate();
}

// The global pointer is cleared only if it still names this window, since a later one may have
// taken it over in its constructor.
TfrmJcFz2S::~TfrmJcFz2S() {
    FormClose();
    if (frmJcFz2S == this) frmJcFz2S = nullptr;
}

void TfrmJcFz2S::FormCreate() {
    rdoGrpLB->setItemIndex(-1);
    rdoGrpWB->setItemIndex(1);
    lblWB2->hide();
    edtWB2->hide();
    rows_[CurrencyName]->hide();
    mem_gdzc->hide();
}

// A spontaneous show event comes from the window system, for instance when a minimised window is
// restored. Running FormShow then would reset the flags and the help in the middle of an entry.
void TfrmJcFz2S::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfrmJcFz2S::FormShow() {
    FitFormToScreen(this);
    // The stops are pixel positions measured from the memo's font, so they are taken after the
    // window has been fitted to the screen.
    const qreal table = setKindTableTabs(Memo1);
    const qreal dash = QFontMetricsF(Memo1->font()).horizontalAdvance(QLatin1Char('-'));
    // Rounding up makes the rules at least as wide as the table: 500 pixels with dashes of 8 give
    // 62.5 and so 63 dashes.
    kit::setLines(Memo1, generalHelp(int(std::ceil(table / dash))));
    btnAddMore->setEnabled(false);
    btnAddExit->setEnabled(false);
    JcFz2SEditing = true;
    JcFz2SAddedMore = false;
    // The parent of lblLB is the whole line made by row, so the kind's caption and buttons
    // disappear together and a subject being changed keeps its kind.
    if (JcFz2SMode == 2)
        for (QWidget* w : {static_cast<QWidget*>(btnAddMore), static_cast<QWidget*>(btnAddExit),
                           lblLB->parentWidget()})
            w->hide();
    ApplyEditState();
    LayoutRows();
    JcFz2SChanged = 0;
}

// Runs when the dialog finishes and again from the destructor. Resetting the pointer keeps the
// second call from deleting the same window twice; deleting null does nothing.
void TfrmJcFz2S::FormClose() {
    delete frmJcFz2DspKj;
    frmJcFz2DspKj = nullptr;
}

// Enables one of two groups in turn. Code that changes JcFz2SEditing has to call this afterwards,
// as nothing else here passes the flag on to the controls.
void TfrmJcFz2S::ApplyEditState() {
    for (QWidget* w : {static_cast<QWidget*>(rdoGrpLB), static_cast<QWidget*>(edtMC),
                       static_cast<QWidget*>(edtDwmc), static_cast<QWidget*>(edtAddress),
                       static_cast<QWidget*>(edtBankDetail), static_cast<QWidget*>(edtBankNO),
                       static_cast<QWidget*>(edtRen), static_cast<QWidget*>(edtTel),
                       static_cast<QWidget*>(edtFax), static_cast<QWidget*>(edtEMail),
                       static_cast<QWidget*>(edtMemo), static_cast<QWidget*>(rdoGrpWB),
                       static_cast<QWidget*>(edtWB2), static_cast<QWidget*>(btnSave),
                       static_cast<QWidget*>(btnCancel)})
        w->setEnabled(JcFz2SEditing);
    btnAddMore->setEnabled(!JcFz2SEditing);
    btnAddExit->setEnabled(!JcFz2SEditing);
}

void TfrmJcFz2S::LayoutRows() {
    const int kind = rdoGrpLB->itemIndex();
    const bool foreign = rdoGrpWB->itemIndex() == 0;
    bool shown[11] = {};
    if (kind < 0) {
        for (int r = Unit; r <= Currency; ++r) shown[r] = true;
    } else {
        for (Row r : kKindRows[kind]) shown[r] = true;
        shown[Memo] = true;
    }
    // The currency's name needs both its question on view and the answer 是, index 0. Kind 3 with 是
    // shows Memo, Currency and CurrencyName; kind 1 has no question, so the name stays hidden
    // whatever the answer.
    shown[CurrencyName] = shown[Currency] && foreign;
    for (int r = 0; r < 11; ++r) rows_[r]->setVisible(shown[r]);
    // FormCreate hid the label and the box themselves, and a widget hidden explicitly stays hidden
    // when its parent is shown, so showing the line alone is not enough.
    lblWB2->setVisible(shown[CurrencyName]);
    edtWB2->setVisible(shown[CurrencyName]);
    mem_gdzc->setVisible(kind == 5 || kind == 6);
}

// Form reads hidden boxes too. Emptying them here keeps data typed for the previous kind out of a
// row of the new one, where its box may not be seen.
void TfrmJcFz2S::rdoGrpLBClick() {
    for (QLineEdit* e : {edtMC, edtDwmc, edtAddress, edtBankDetail, edtBankNO, edtRen, edtTel,
                         edtFax, edtEMail, edtMemo, edtWB2})
        e->clear();
    rdoGrpWB->setItemIndex(1);
    kit::setLines(Memo1, kindHelp(rdoGrpLB->itemIndex()));
    LayoutRows();
}

void TfrmJcFz2S::rdoGrpWBClick() { LayoutRows(); }

void TfrmJcFz2S::rdoGrpWBEnter() { kit::setLines(Memo1, currencyHelp(rdoGrpLB->itemIndex())); }

void TfrmJcFz2S::edtMCEnter() {
    ActivateLayoutNo(ChineseImeIndex);
    if (ForceIme) SetImeMode(edtMC, ImeMode::Open);
    kit::setLines(Memo1, nameHelp(JcFz2SMode != 2));
}

// F6 is zeroed before the database name is looked at, so the key counts as used even when no
// window opens. Other keys return unchanged.
void TfrmJcFz2S::FormKeyDown(int& key, vcl::ShiftState) {
    if (key != vcl::VK_F6) return;
    key = 0;
    if (JcFz2SDbName.empty()) return;
    if (!frmJcFz2DspKj) frmJcFz2DspKj = new TfrmJcFz2DspKj(this);
    // The name has to be in place before exec, which blocks until the window is closed. Deleting
    // the window afterwards makes the next F6 build a new one.
    JcFz2DspKjDbName = JcFz2SDbName;
    frmJcFz2DspKj->exec();
    delete frmJcFz2DspKj;
    frmJcFz2DspKj = nullptr;
}

// Must come before the window is shown, because FormShow lays out the rows from the kind and the
// currency answer set here. Without a subject the boxes are left as they are.
void TfrmJcFz2S::Prepare(const AuxEditRequest& request) {
    lblTitle->setText(request.title);
    lblZtmc->setText(QStringLiteral("账套名称： ") + request.setName);
    if (request.subject) ShowForm(*request.subject);
}

int TfrmJcFz2S::ChosenKind() const { return rdoGrpLB->itemIndex(); }

std::string TfrmJcFz2S::EnteredName() const { return gbk::trim(s(edtMC->text())); }

void TfrmJcFz2S::ShowForm(const AuxSubjectForm& f) {
    rdoGrpLB->setItemIndex(f.kindIndex);
    edtMC->setText(q(f.name));
    edtDwmc->setText(q(f.unit));
    edtAddress->setText(q(f.address));
    edtBankDetail->setText(q(f.bank));
    edtBankNO->setText(q(f.bankNo));
    edtRen->setText(q(f.contact));
    edtTel->setText(q(f.tel));
    edtFax->setText(q(f.fax));
    edtEMail->setText(q(f.email));
    edtMemo->setText(q(f.memo));
    edtWB2->setText(q(f.currency));
    // The field holds the item index, not a truth value: 0 is 是 and 1 is 否.
    rdoGrpWB->setItemIndex(f.foreign);
}

AuxSubjectForm TfrmJcFz2S::Form() const {
    AuxSubjectForm f;
    f.kindIndex = rdoGrpLB->itemIndex();
    f.name = s(edtMC->text());
    f.unit = s(edtDwmc->text());
    f.address = s(edtAddress->text());
    f.bank = s(edtBankDetail->text());
    f.bankNo = s(edtBankNO->text());
    f.contact = s(edtRen->text());
    f.tel = s(edtTel->text());
    f.fax = s(edtFax->text());
    f.email = s(edtEMail->text());
    f.memo = s(edtMemo->text());
    f.foreign = rdoGrpWB->itemIndex();
    f.currency = s(edtWB2->text());
    return f;
}

bool TfrmJcFz2S::ValidateAuxSubjectForm() {
    AuxSubjectForm f = Form();
    // std::stoll throws on an empty string, so an empty ID is turned into 0 first.
    const int64_t id = JcFz2SIdText.empty() ? 0 : std::stoll(JcFz2SIdText);
    // The scope operator picks the free function; without it the call would find this member,
    // whose parameter list does not fit.
    const bool ok = ::ValidateAuxSubjectForm(JcFz2SDbName, JcFz2SMode, f, id, JcFz2SOldName);
    // WriteAuxSubject reads the boxes again through Form and does not see this copy. Emptying the
    // box brings it in line with a form whose currency is empty after the check.
    if (f.currency.empty()) edtWB2->clear();
    return ok;
}

bool TfrmJcFz2S::WriteAuxSubject() {
    // A query that is already open is used as it stands; otherwise one is opened for the chosen
    // kind.
    if (!JcKjFzAuxQuery || !JcKjFzAuxQuery->Active())
        OpenAuxKindQuery(JcKjFzAuxQuery, JcFz2SDbName, rdoGrpLB->itemIndex());
    // The opening may not have succeeded, and the query is dereferenced below, so it is tested a
    // second time.
    if (!JcKjFzAuxQuery || !JcKjFzAuxQuery->Active()) return false;
    const int64_t id = JcFz2SIdText.empty() ? 0 : std::stoll(JcFz2SIdText);
    return ::WriteAuxSubject(*JcKjFzAuxQuery, JcFz2SMode, id, Form());
}

// The write runs only if the checks pass. If either fails, the method returns with the boxes still
// enabled, so the user can correct the entry and save again.
void TfrmJcFz2S::btnSaveClick() {
    if (!ValidateAuxSubjectForm() || !WriteAuxSubject()) return;
    std::string message = "保存成功！";
    if (JcFz2SAddedMore)
        message += std::string("\n\n") + "如果需要录入的数据较多，" + "\n" +
                   "可以通过上一界面的 [其他快捷－－从外部Excel文件导入]";
    ShowMsg(message);
    JcFz2SChanged = 1;
    // A change is finished with one save. Adding keeps the window open with its boxes locked, and
    // the user goes on with 继续增加 or 退出.
    if (JcFz2SMode == 2) {
        close();
        return;
    }
    JcFz2SEditing = false;
    ApplyEditState();
}

// When adding, giving up locks the boxes without closing, and JcFz2SChanged keeps its value, so an
// earlier save in the same showing is still reported.
void TfrmJcFz2S::btnCancelClick() {
    if (JcFz2SMode == 2) {
        JcFz2SChanged = 0;
        close();
        return;
    }
    JcFz2SEditing = false;
    ApplyEditState();
}

// Starts the next subject. The name, the currency name and the currency answer are reset; the kind
// and the other boxes keep their contents for the new entry.
void TfrmJcFz2S::btnAddMoreClick() {
    JcFz2SEditing = true;
    JcFz2SAddedMore = true;
    // Comes before setFocus, because a disabled box cannot take the focus.
    ApplyEditState();
    edtMC->clear();
    edtWB2->clear();
    rdoGrpWB->setItemIndex(1);
    LayoutRows();
    edtMC->setFocus();
}

void TfrmJcFz2S::btnAddExitClick() { close(); }
