/*
 * Creates a new account set through four pages: name and start period, unit, accounting system,
 * confirmation. The page buttons only turn pages; some fields are checked when left, and
 * ValidateNewAccountSet runs at 确定 and turns back to the first page with a fault. Choosing a
 * system in lstZDClick sets the coding rule, the template workbook name and the chart preview
 * together. ButtonD2Click then gathers the fields into a NewAccountSet and hands it to
 * CreateAccountSet. Row 0 of lstZD is the entry for no system, and several methods depend on that
 * position.
 */
#include "accountsets/ui/MyZtAdd.h"

#include <QtCore/QDate>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "accountsets/AccountSetRegistry.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyCheckInput.h"
#include "core/ui/MyFieldChecks.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TabOrder.h"
#include "platform/workbook/Workbook.h"

TfrmZtAdd* frmZtAdd = nullptr;
// The clock is a replaceable function. The proposed start period and the range of accepted years
// both follow it, so a substituted date moves them together.
std::function<QDate()> TfrmZtAdd::today = [] { return QDate::currentDate(); };

using kit::q;

namespace {

// The hints count Chinese characters while the edit limits count two for each: 10 characters are
// the 20 of EditA1, 25 are the 50 of EditB1 and four are the 8 of EditB2 to EditB5. A changed
// limit needs its hint changed too.
const char* const kNameHint =
    "账套名称用来区分不同的账套；如：用单位的简称作为账套名称；不超过10个汉字；本项必须填写";
const char* const kPeriodHint =
    "启用年月指可以开始填制凭证、登记账簿、制作报表的那个月份。本项必须填写";
const char* const kUnitHint =
    "单位名称将被用于凭证/账簿/报表的某些地方；不能超过25个汉字；本项必须填写";
const char* const kSignatoryHint =
    "该项不能超过四个汉字；在制作报表时，你可能需要该信息；本项可以不填";
const char* const kAuditorHint =
    "[ 审核人 ] 将被作为凭证的审核人自动写入凭证；不能超过四个汉字；本项可以不填";
const char* const kBookkeeperHint = "该项不能超过四个汉字；本项可以不填";

// An empty string in the list becomes a blank line. The last entry gets no line break, so text
// appended to the result would continue on that line.
QString lines(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* line : list) out << QString::fromUtf8(line);
    return out.join(QChar('\n'));
}

int currentYear() { return TfrmZtAdd::today().year(); }

// A page: title, label panel and input panel side by side, hint strip, button strip.
struct Page {
    QWidget* sheet;
    QVBoxLayout* root;
};

// The returned layout is filled from top to bottom by the helpers below, so the order in which
// they are called for a page is the order seen on it.
Page makePage(QTabWidget* tabs, const char* name, const QString& caption) {
    auto* sheet = new QWidget(tabs);
    sheet->setObjectName(QString::fromLatin1(name));
    tabs->addTab(sheet, caption);
    auto* root = new QVBoxLayout(sheet);
    return {sheet, root};
}

QLabel* pageTitle(Page& page, const char* name, const QString& text) {
    QLabel* title = kit::label(page.sheet, name, text);
    kit::titleFont(title, 20);
    title->setAlignment(Qt::AlignCenter);
    page.root->addWidget(title);
    return title;
}

QLabel* hintStrip(Page& page, const char* name) {
    QLabel* strip = kit::label(page.sheet, name, QString());
    strip->setWordWrap(true);
    // The strip starts empty and its text changes with the focused field; the fixed minimum keeps
    // the rows above from jumping between short hints and wrapped ones.
    strip->setMinimumHeight(40);
    kit::setTextColour(strip, Qt::blue);
    kit::paint(strip, kit::kPanelGrey);
    page.root->addWidget(strip);
    return strip;
}

QHBoxLayout* buttonStrip(Page& page) {
    auto* row = new QHBoxLayout;
    // The stretch goes in before any button, which pushes the buttons to the right edge.
    row->addStretch();
    page.root->addLayout(row);
    return row;
}

// Rows of caption and edit on two panels: the captions on grey, the edits on light grey.
void fieldRows(Page& page, QWidget*& captions, QWidget*& inputs, const char* captionsName,
               const char* inputsName, const std::vector<std::pair<QString, QLineEdit*>>& rows) {
    // The two panels are handed back through the reference parameters so that they land in the
    // window's members.
    auto* body = new QHBoxLayout;
    captions = new QWidget(page.sheet);
    captions->setObjectName(QString::fromLatin1(captionsName));
    inputs = new QWidget(page.sheet);
    inputs->setObjectName(QString::fromLatin1(inputsName));
    kit::paint(captions, kit::kPanelGrey);
    kit::paint(inputs, kit::kInputGrey);
    auto* left = new QVBoxLayout(captions);
    auto* right = new QVBoxLayout(inputs);
    for (const auto& [caption, editBox] : rows) {
        auto* l = new QLabel(caption, captions);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Captions and edits lie in two separate layouts, and nothing but this equal minimum
        // height keeps each caption level with its edit. Change it for both or for neither.
        l->setMinimumHeight(28);
        left->addWidget(l);
        // The edits arrive without a parent; from here on the input panel owns them and deletes
        // them with itself.
        editBox->setParent(inputs);
        editBox->setMinimumHeight(28);
        right->addWidget(editBox);
    }
    // Both columns end in a stretch, so spare height gathers below the rows instead of spreading
    // them apart unevenly.
    left->addStretch();
    right->addStretch();
    body->addWidget(captions, 1);
    body->addWidget(inputs, 2);
    page.root->addLayout(body, 1);
}

}  // namespace

TfrmZtAdd::TfrmZtAdd(QWidget* owner) : QDialog(owner) {
    frmZtAdd = this;
    setObjectName(QStringLiteral("frmZtAdd"));
    setWindowTitle(QStringLiteral("创建新账套"));
    setWindowFlag(Qt::Tool, true);
    kit::designFont(this, 15);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1);

    // Page 1: name and start period.
    Page a = makePage(PageControl1, "TabSheet1", QStringLiteral("第一步"));
    TabSheet1 = a.sheet;
    lblTitleA = pageTitle(a, "lblTitleA", QStringLiteral("设定账套名称与启用年月"));
    // The edits of this page and the next are made without a parent because their panel does not
    // exist yet; fieldRows creates it and moves them in.
    EditA1 = kit::edit(nullptr, "EditA1", 20);
    EditA2 = kit::edit(nullptr, "EditA2", 4);
    EditA3 = kit::edit(nullptr, "EditA3", 2);
    fieldRows(a, PanelA1, PanelA2, "PanelA1", "PanelA2",
              {{QStringLiteral("账套名称"), EditA1},
               {QStringLiteral("启用年"), EditA2},
               {QStringLiteral("启用月"), EditA3}});
    for (QLineEdit* e : {EditA2, EditA3}) {
        kit::setTextColour(e, Qt::blue);
        vcl::setLatinOnly(e);
    }
    vcl::setChineseAllowed(EditA1);
    PanelA3 = hintStrip(a, "PanelA3");
    ButtonA1 = kit::button(TabSheet1, "ButtonA1", QStringLiteral("下一步"));
    // The button strip is appended to the page's layout when called, so it has to follow the
    // fields and the hint strip.
    buttonStrip(a)->addWidget(ButtonA1);

    // Page 2: the unit.
    Page b = makePage(PageControl1, "TabSheet2", QStringLiteral("第二步"));
    TabSheet2 = b.sheet;
    lblTitleB = pageTitle(b, "lblTitleB", QStringLiteral("输入单位信息"));
    EditB1 = kit::edit(nullptr, "EditB1", 50);
    EditB2 = kit::edit(nullptr, "EditB2", 8);
    EditB3 = kit::edit(nullptr, "EditB3", 8);
    EditB4 = kit::edit(nullptr, "EditB4", 8);
    EditB5 = kit::edit(nullptr, "EditB5", 8);
    fieldRows(b, PanelB1, PanelB2, "PanelB1", "PanelB2",
              {{QStringLiteral("单位名称"), EditB1},
               {QStringLiteral("单位主管"), EditB2},
               {QStringLiteral("会计主管"), EditB3},
               {QStringLiteral("审核人"), EditB4},
               {QStringLiteral("记帐人"), EditB5}});
    for (QLineEdit* e : {EditB1, EditB2, EditB3, EditB4, EditB5}) vcl::setChineseAllowed(e);
    PanelB5 = hintStrip(b, "PanelB5");
    ButtonB1 = kit::button(TabSheet2, "ButtonB1", QStringLiteral("上一步"));
    ButtonB2 = kit::button(TabSheet2, "ButtonB2", QStringLiteral("下一步"));
    {
        QHBoxLayout* row = buttonStrip(b);
        row->addWidget(ButtonB1);
        row->addWidget(ButtonB2);
    }

    // Page 3: the accounting system.
    Page c = makePage(PageControl1, "TabSheet3", QStringLiteral("第三步"));
    TabSheet3 = c.sheet;
    lblTitleC = pageTitle(c, "lblTitleC", QStringLiteral("选择一套会计科目体系"));
    {
        auto* body = new QGridLayout;
        body->addWidget(new QLabel(QStringLiteral("科目体系"), TabSheet3), 0, 0);
        lstZD = new vcl::TListBox(TabSheet3);
        lstZD->setObjectName(QStringLiteral("lstZD"));
        body->addWidget(lstZD, 1, 0);
        chkPause_zd = new QCheckBox(QStringLiteral("显示已停用的会计制度"), TabSheet3);
        chkPause_zd->setObjectName(QStringLiteral("chkPause_zd"));
        body->addWidget(chkPause_zd, 2, 0);
        auto* rule = new QHBoxLayout;
        lblKjgs = kit::label(TabSheet3, "lblKjgs", QStringLiteral("编码规则："));
        // This edit gets its parent at once, since page 3 is laid out by its own grid and not by
        // fieldRows.
        EditC1 = kit::edit(TabSheet3, "EditC1", 8);
        vcl::setLatinOnly(EditC1);
        rule->addWidget(lblKjgs);
        rule->addWidget(EditC1);
        body->addLayout(rule, 3, 0);
        body->addWidget(new QLabel(QStringLiteral("科目预览"), TabSheet3), 0, 1);
        StringGrid1 = new vcl::TStringGrid(TabSheet3);
        StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
        body->addWidget(StringGrid1, 1, 1, 3, 1);
        lblC3Memo = kit::label(TabSheet3, "lblC3Memo", QStringLiteral("说明"));
        body->addWidget(lblC3Memo, 0, 2);
        MemoC1 = new QPlainTextEdit(TabSheet3);
        MemoC1->setObjectName(QStringLiteral("MemoC1"));
        MemoC1->setReadOnly(true);
        body->addWidget(MemoC1, 1, 2, 3, 1);
        body->setColumnStretch(0, 3);
        body->setColumnStretch(1, 3);
        body->setColumnStretch(2, 3);
        c.root->addLayout(body, 1);
    }
    ButtonC1 = kit::button(TabSheet3, "ButtonC1", QStringLiteral("上一步"));
    ButtonC2 = kit::button(TabSheet3, "ButtonC2", QStringLiteral("下一步"));
    {
        QHBoxLayout* row = buttonStrip(c);
        row->addWidget(ButtonC1);
        row->addWidget(ButtonC2);
    }

    // Page 4: confirmation.
    Page d = makePage(PageControl1, "TabSheet4", QStringLiteral("第四步"));
    TabSheet4 = d.sheet;
    lblTitleD = pageTitle(d, "lblTitleD", QStringLiteral("确认或放弃？"));
    // The full-width space is as wide as a Chinese character, so one or two of them indent the
    // sub-points in step with the text.
    const QString ideographicSpace(QChar(0x3000));
    Label10 = kit::label(TabSheet4, "Label10",
                         QStringLiteral("●创建后，会计科目、会计报表等都将自动被创建。"));
    Label3 = kit::label(
        TabSheet4, "Label3",
        QStringLiteral("●但要使得账套更加符合自己的需求，点击 [确定] 后还需要完成以下工作："));
    Shape1 = new QFrame(TabSheet4);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // The style is tied to the object name because QLabel is itself a QFrame: a plain QFrame rule
    // would also give Label4 inside the frame its own background and rounded corners.
    Shape1->setStyleSheet(
        QStringLiteral("QFrame#Shape1 { background: yellow; border-radius: 8px; }"));
    Label4 = kit::label(
        Shape1, "Label4",
        ideographicSpace +
            QStringLiteral(
                "1)在【基础设置】--【会计科目与辅助科目设置】中，设置科目及属性；本步最为关键！"));
    (new QVBoxLayout(Shape1))->addWidget(Label4);
    Label5 = kit::label(
        TabSheet4, "Label5",
        ideographicSpace + ideographicSpace +
            QStringLiteral(
                "你可在此处确定是否分银行户头核算、往来客户核算、数量核算、部门核算等等；"));
    Label6 =
        kit::label(TabSheet4, "Label6",
                   ideographicSpace +
                       QStringLiteral("2)在【基础设置】--【初始余额输入】中输入科目的初始余额；"));
    Label7 = kit::label(TabSheet4, "Label7", QStringLiteral("●然后即可进入每月的业务循环，即："));
    Label8 = kit::label(
        TabSheet4, "Label8",
        ideographicSpace +
            QStringLiteral(
                "【日常业务】中的【凭证输入】--【凭证检查】--【期末处理】，每月都是这样。"));
    Label9 = kit::label(
        TabSheet4, "Label9",
        ideographicSpace + ideographicSpace +
            QStringLiteral("可以先输入凭证，再回头去补充输入初始余额，而不影响数据的正确性。"));
    // The order of this list is the reading order on the page. Label4 is missing from it because
    // it sits inside Shape1.
    for (QWidget* w : std::initializer_list<QWidget*>{Label10, Label3, Shape1, Label5, Label6,
                                                      Label7, Label8, Label9})
        d.root->addWidget(w);
    d.root->addStretch();
    prgBar1 = new vcl::TProgressBar(TabSheet4);
    prgBar1->setObjectName(QStringLiteral("prgBar1"));
    prgBar1->setRange(0, 100);
    d.root->addWidget(prgBar1);
    ButtonD1 = kit::button(TabSheet4, "ButtonD1", QStringLiteral("上一步"));
    ButtonD2 = kit::button(TabSheet4, "ButtonD2", QStringLiteral("确定"));
    ButtonD3 = kit::button(TabSheet4, "ButtonD3", QStringLiteral("放弃&Z"));
    {
        QHBoxLayout* row = buttonStrip(d);
        row->addWidget(ButtonD1);
        row->addWidget(ButtonD2);
        row->addWidget(ButtonD3);
    }
    // From the last field of each page Tab goes on to 下一步 (确定 on the last page), not back.
    for (QPushButton* next : {ButtonA1, ButtonB2, ButtonC2, ButtonD2}) vcl::tabJob(next);

    vcl::connectHandlers(this);
    connect(this, &QDialog::finished, this, &TfrmZtAdd::FormClose);
    // Each field is paired with the handler that shows its hint. A new field needs an entry here,
    // or the hint of the field visited before it stays on the strip.
    const std::pair<QLineEdit*, void (TfrmZtAdd::*)()> enters[] = {
        {EditA1, &TfrmZtAdd::EditA1Enter}, {EditA2, &TfrmZtAdd::EditA2Enter},
        {EditA3, &TfrmZtAdd::EditA3Enter}, {EditB1, &TfrmZtAdd::EditB1Enter},
        {EditB2, &TfrmZtAdd::EditB2Enter}, {EditB3, &TfrmZtAdd::EditB3Enter},
        {EditB4, &TfrmZtAdd::EditB4Enter}, {EditB5, &TfrmZtAdd::EditB5Enter},
        {EditC1, &TfrmZtAdd::EditC1Enter}};
    for (const auto& [field, handler] : enters)
        kit::onFocusIn(field, [this, h = handler] { (this->*h)(); });
    // Only the year, the month and the coding rule are checked on leaving. The set name and the
    // unit name wait for ValidateNewAccountSet.
    vcl::setExitCheck(EditA2, [this] { return checkStartYear(); });
    vcl::setExitCheck(EditA3, [this] { return checkStartMonth(); });
    vcl::setExitCheck(EditC1, [this] { return checkCodingRule(); });
    resize(938, 630);

    // FormCreate.
    PageControl1->setCurrentIndex(0);
    for (QWidget* w :
         {PanelA1, static_cast<QWidget*>(PanelA3), PanelB1, static_cast<QWidget*>(PanelB5)})
        kit::paint(w, kit::kPanelGrey);
    StringGrid1->setColCount(3);
    // Two rows are the least the grid is given: the fixed heading and one empty row below it.
    // lstZDClick keeps to the same minimum.
    StringGrid1->setRowCount(2);
    StringGrid1->setFixedRows(1);
    StringGrid1->setFixedCols(1);
    StringGrid1->setColWidth(0, 30);
    StringGrid1->setColWidth(1, 70);
    StringGrid1->setColWidth(2, 180);
    // With default drawing off, what the cells show comes from StringGrid1DrawCell.
    StringGrid1->setDefaultDrawing(false);
    StringGrid1->setCellText(0, 0, QStringLiteral("行号"));
    StringGrid1->setCellText(1, 0, QStringLiteral("科目代码"));
    StringGrid1->setCellText(2, 0, QStringLiteral("科目名称"));
    kit::paint(StringGrid1->viewport(), StringGrid1->fixedColor());
    // The present month is proposed as the start, so an operator who begins now can leave both
    // fields as they are.
    EditA2->setText(QString::number(currentYear()));
    EditA3->setText(QString::number(today().month()));
    // Read as the explanation in EditC1Enter reads 422, this means four levels of 4 + 3 + 3 + 3 =
    // 13 digits. lstZDClick falls back to the same rule.
    EditC1->setText(QStringLiteral("4333"));
    TemplateWorkbookName.clear();
    // Without a readable system the list still offers "( 不选择 )": a set can be created
    // with a chart of its own.
    SystemQuery = ReadAccountingSystems();
    // The list is built from SystemQuery and the state of chkPause_zd, so both must be there
    // before this call.
    LoadSystemList();
}

TfrmZtAdd::~TfrmZtAdd() {
    // The window can be destroyed without having been closed, so the spreadsheet program is let go
    // here as well; after a normal close this is a second call.
    FormClose();
    if (frmZtAdd == this) frmZtAdd = nullptr;
}

void TfrmZtAdd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmZtAdd::FormShow() {
    FitFormToScreen(this);
    // The first page has to be in front before EditA1 is given the focus, as a field on a hidden
    // page cannot take it. Gaining the focus then brings up the name hint.
    PageControl1->setCurrentIndex(0);
    EditA1->setFocus();
    // No row is preselected, so the operator has to decide, even if for no system;
    // ValidateNewAccountSet refuses an empty choice.
    lstZD->setCurrentRow(-1);
    showGeneralAdvice();
}

// TemplateViewApp is started by StringGrid1DblClick and kept while the window is open, so that the
// operator can look at the template; this is where it ends.
void TfrmZtAdd::FormClose() { CloseSpreadsheetApp(TemplateViewApp); }

void TfrmZtAdd::showGeneralAdvice() {
    MemoC1->setPlainText(lines({"",
                                "●若不选择系统提供的会计科目，则：",
                                "",
                                "  在随后的[ 基础设置 ]中需要手工输入会计科目、",
                                "          设置期末结转凭证、定义会计报表等。",
                                "",
                                "●若选择了系统提供的会计科目，则：",
                                "",
                                "  系统将自动提供上述内容，不需手工输入，",
                                "          但仍可根据需要自由更改。",
                                "",
                                "  所以强烈推荐选择一个会计科目体系！",
                                "          这样可减少很多初始化的工作量。",
                                "",
                                "",
                                "●选择方法：",
                                "",
                                "　有专门的制度，就选择专门的制度，",
                                "",
                                "　否则，就选择：小企业会计准则（可满足大部分企业）",
                                "　　　　　　　　　企业会计准则（相对比较大的企业）",
                                ""}));
}

// ----- Page moves, hints, keys ----------------------------------------------------------------

void TfrmZtAdd::ButtonA1Click() { PageControl1->setCurrentIndex(1); }
// The page buttons run no checks of their own, so pages can be visited in any state and order.
// What is still wrong comes up at 确定.
void TfrmZtAdd::ButtonB1Click() { PageControl1->setCurrentIndex(0); }
void TfrmZtAdd::ButtonB2Click() { PageControl1->setCurrentIndex(2); }
void TfrmZtAdd::ButtonC1Click() { PageControl1->setCurrentIndex(1); }
void TfrmZtAdd::ButtonC2Click() { PageControl1->setCurrentIndex(3); }
void TfrmZtAdd::ButtonD1Click() { PageControl1->setCurrentIndex(2); }
void TfrmZtAdd::ButtonD3Click() { close(); }

void TfrmZtAdd::EditA1Enter() { PanelA3->setText(QString::fromUtf8(kNameHint)); }
void TfrmZtAdd::EditA2Enter() { PanelA3->setText(QString::fromUtf8(kPeriodHint)); }
void TfrmZtAdd::EditA3Enter() { PanelA3->setText(QString::fromUtf8(kPeriodHint)); }
void TfrmZtAdd::EditB1Enter() { PanelB5->setText(QString::fromUtf8(kUnitHint)); }
void TfrmZtAdd::EditB2Enter() { PanelB5->setText(QString::fromUtf8(kSignatoryHint)); }
void TfrmZtAdd::EditB3Enter() { PanelB5->setText(QString::fromUtf8(kSignatoryHint)); }
void TfrmZtAdd::EditB4Enter() { PanelB5->setText(QString::fromUtf8(kAuditorHint)); }
void TfrmZtAdd::EditB5Enter() { PanelB5->setText(QString::fromUtf8(kBookkeeperHint)); }

void TfrmZtAdd::EditC1Enter() {
    // Page 3 has no hint strip, so the explanation of the rule takes the place of whatever MemoC1
    // was showing.
    MemoC1->setPlainText(lines({"", "●关于编码规则的说明", "", "  示例：422表示最多分三级，",
                                "        总长度为 4 + 2 + 2 = 8 位；",
                                "        第一级占 4位，第二级和第三级均占 2位。", ""}));
}

void TfrmZtAdd::moveFocus(int& key, QWidget* previous, QWidget* next) {
    // A null neighbour marks the end of a page, where the key does nothing. Keys other than these
    // three are ignored.
    if (key == vcl::VK_RETURN || key == vcl::VK_DOWN) {
        if (next) next->setFocus();
    } else if (key == vcl::VK_UP) {
        if (previous) previous->setFocus();
    }
}

void TfrmZtAdd::EditA1KeyUp(int& key, vcl::ShiftState) { moveFocus(key, nullptr, EditA2); }
void TfrmZtAdd::EditA2KeyUp(int& key, vcl::ShiftState) { moveFocus(key, EditA1, EditA3); }
// The last field leads to 下一步, so a page can be filled in and left with Enter alone. EditB5
// likewise skips 上一步.
void TfrmZtAdd::EditA3KeyUp(int& key, vcl::ShiftState) { moveFocus(key, EditA2, ButtonA1); }
void TfrmZtAdd::EditB1KeyUp(int& key, vcl::ShiftState) { moveFocus(key, nullptr, EditB2); }
void TfrmZtAdd::EditB2KeyUp(int& key, vcl::ShiftState) { moveFocus(key, EditB1, EditB3); }
void TfrmZtAdd::EditB3KeyUp(int& key, vcl::ShiftState) { moveFocus(key, EditB2, EditB4); }
void TfrmZtAdd::EditB4KeyUp(int& key, vcl::ShiftState) { moveFocus(key, EditB3, EditB5); }
void TfrmZtAdd::EditB5KeyUp(int& key, vcl::ShiftState) { moveFocus(key, EditB4, ButtonB2); }

void TfrmZtAdd::lstZDKeyUp(int& key, vcl::ShiftState) {
    // Up and Down are left to the list, which needs them to move between its rows; only Enter
    // leads onward.
    if (key == vcl::VK_RETURN) ButtonC2->setFocus();
}

void TfrmZtAdd::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                    vcl::GridDrawState state) {
    // Heading row and number column are the fixed cells: they get the grid's fixed colour and
    // centred text. The others keep the brush the canvas came with and are aligned left.
    const bool fixed = state & vcl::gdFixed;
    canvas.fillRect(rect, fixed ? StringGrid1->fixedColor() : canvas.brush().color());
    vcl::TStringGrid::drawCellText(canvas, rect, StringGrid1->cellText(col, row),
                                   (fixed ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TfrmZtAdd::EditA2KeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(EditA2);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

void TfrmZtAdd::EditA3KeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(EditA3);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

void TfrmZtAdd::EditC1KeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }

// ----- Field checks ----------------------------------------------------------------------------

bool TfrmZtAdd::checkStartYear() {
    // The range moves with the clock: in 2025 it runs from 1925 to 2125, so a year shortened to
    // "25" is refused.
    return CheckNumberText("启用年", kit::s(EditA2->text()), NumericMode::Digits, 0,
                           currentYear() - 100, currentYear() + 100);
}

bool TfrmZtAdd::checkStartMonth() {
    return CheckNumberText("启用月", kit::s(EditA3->text()), NumericMode::Digits, 0, 1, 12);
}

bool TfrmZtAdd::checkCodingRule() {
    // The trimmed text is written back, so the field holds exactly the rule that was checked and
    // that ButtonD2Click later reads.
    EditC1->setText(q(gbk::trim(kit::s(EditC1->text()))));
    const std::vector<std::string> faults = CodingRuleFaults(kit::s(EditC1->text()));
    // Faults are shown one message after another, so a rule with two faults brings two messages
    // before the operator can correct it.
    for (const std::string& fault : faults) ShowMsg(fault);
    return faults.empty();
}

void TfrmZtAdd::EditA2Exit() {
    if (!checkStartYear()) EditA2->setFocus();
}

void TfrmZtAdd::EditA3Exit() {
    if (!checkStartMonth()) EditA3->setFocus();
}

void TfrmZtAdd::EditC1Exit() {
    if (!checkCodingRule()) EditC1->setFocus();
}

// ----- The system list -------------------------------------------------------------------------

void TfrmZtAdd::LoadSystemList() {
    // Clearing and refilling changes the current row; with signals blocked, handlers tied to the
    // list do not run on a half-built one.
    const QSignalBlocker quiet(lstZD);
    lstZD->clear();
    // This entry has to stay first: lstZDClick, StringGrid1DblClick, ValidateNewAccountSet and
    // ButtonD2Click all take row 0 for no system and higher rows for a real one.
    lstZD->addItem(QString::fromUtf8(NoSystemEntry));
    for (const AccountingSystemRow& system : SystemQuery) {
        // A discontinued system is left out of the list only. It stays in SystemQuery, so ticking
        // the box brings it back without another read.
        if (IsDiscontinuedSystem(system) && !chkPause_zd->isChecked()) continue;
        auto* item = new QListWidgetItem(q(SystemEntryText(system)), lstZD);
        item->setData(Qt::UserRole, system.zdbh);
    }
    // Row numbers shift when discontinued systems come or go, so a choice made before the refill
    // is dropped instead of landing on another system.
    lstZD->setCurrentRow(-1);
}

void TfrmZtAdd::chkPause_zdClick() { LoadSystemList(); }

void TfrmZtAdd::lstZDClick() {
    QListWidgetItem* item = vcl::chosenItem(lstZD);
    if (!item) return;
    const std::string entry = kit::s(item->text());
    lblC3Memo->setText(item->text());
    const int number = SystemNumberOfEntry(entry);
    // The defaults are set before the search, so the entry for no system, or one that matches no
    // row, ends with rule 4333 and no template workbook rather than with those of the previous
    // choice.
    EditC1->setText(QStringLiteral("4333"));
    TemplateWorkbookName.clear();
    std::string description;
    for (const AccountingSystemRow& system : SystemQuery)
        if (number != 0 && system.zdbh == number) {
            EditC1->setText(q(system.kjgs));
            TemplateWorkbookName = gbk::trim(system.bbXls);
            description = SystemDescription(gbk::trim(system.memo));
        }
    const bool noSystem = vcl::chosenRow(lstZD) == 0;
    // The rule can be typed only when there is no system; otherwise it is the one the system's
    // chart is numbered by.
    EditC1->setEnabled(noSystem);
    // The old preview is removed before the early return below, so choosing no system leaves an
    // empty grid and not the chart seen last.
    PreviewQuery.clear();
    StringGrid1->clearCells(0, 1);
    StringGrid1->setRowCount(2);
    if (noSystem) {
        MemoC1->setPlainText(
            lines({"", "", "●不选择系统提供的会计科目，则：", "",
                   "  在随后的【基础设置】中，均需手工输入", "",
                   "●强烈建议你选择一个会计科目体系！", "", "  这样可减少很多初始化的工作量。"}));
        return;
    }
    // The leading empty entries separate the description from the note: four of them before the
    // first text give four line breaks, which is three blank lines when the description does not
    // end in one.
    MemoC1->setPlainText(q(description) + lines({"", "", "", "", "●本处显示的会计科目仅供查看！",
                                                 "", "  若需增加、删除、修改科目，",
                                                 "  可在[基础设置]-[会计科目设置]中进行"}));
    PreviewQuery = ReadTemplateChart(number);
    // One row is added for the heading, and the minimum of two keeps an empty row under it: no
    // accounts and one account both give 2 rows, 120 accounts give 121.
    StringGrid1->setRowCount(std::max<int>(2, int(PreviewQuery.size()) + 1));
    for (size_t i = 0; i < PreviewQuery.size(); ++i) {
        // Row 0 is the heading, so account i goes to row i + 1, which also serves as its visible
        // line number.
        const int row = int(i) + 1;
        StringGrid1->setCellText(0, row, QString::number(row));
        StringGrid1->setCell(1, row, PreviewQuery[i].dm);
        StringGrid1->setCell(2, row, IndentedAccountName(PreviewQuery[i]));
    }
    StringGrid1->setVisible(true);
}

void TfrmZtAdd::StringGrid1DblClick() {
    // Only a double click on the last row opens the template: with 120 accounts the grid has 121
    // rows and the row must be 120. The first condition turns away both no choice (-1) and the
    // entry for no system (0).
    if (vcl::chosenRow(lstZD) <= 0 || StringGrid1->row() != StringGrid1->rowCount() - 1) return;
    // Without a spreadsheet program nothing further is tried, so the message below appears only
    // when there is something to open.
    if (!CreateSpreadsheetApp(TemplateViewApp, true, true, false)) return;
    ShowMsg("即将打开该制度对应的报表模板，\r\r但仅供观看，绝不能做任何修改！");
    const std::string path = TemplateViewPath(kit::s(vcl::chosenItem(lstZD)->text()));
    try {
        // A copy is shown, so that nothing the user does reaches the template.
        wb::Workbook& book = TemplateViewApp->openWorkbook(path);
        ShowWorkbookFile(MakeViewCopy(book));
    } catch (const wb::WorkbookError& e) {
        ShowMsg(e.what());
    }
}

// ----- Creation ------------------------------------------------------------------------------

bool TfrmZtAdd::ValidateNewAccountSet() {
    // The page is turned before the field gets the focus, since a field on a hidden page cannot
    // take it. The constant false lets each check below refuse and return in one statement; a null
    // field turns the page only.
    auto refuse = [this](int page, QWidget* field) {
        PageControl1->setCurrentIndex(page);
        if (field) field->setFocus();
        return false;
    };
    // Trimming comes before the length check and the search for the name, so outer spaces can
    // neither fill up a short name nor hide a duplicate. The trimmed text is also what gets
    // stored.
    EditA1->setText(q(gbk::trim(kit::s(EditA1->text()))));
    const std::string name = kit::s(EditA1->text());
    if (!CheckAlnumText("账套名称", name, CharClass::Any, 2, 20, "-1", "-1"))
        return refuse(0, EditA1);
    // The registry is asked only for a name of acceptable length.
    if (AccountSetNameTaken(name)) {
        ShowMsg("系统中已存在同名账套！\r\r请另起一个账套名称。");
        return refuse(0, EditA1);
    }
    // The start period goes into the registry as numbers: a field never left is checked here.
    if (!checkStartYear()) return refuse(0, EditA2);
    if (!checkStartMonth()) return refuse(0, EditA3);
    EditB1->setText(q(gbk::trim(kit::s(EditB1->text()))));
    // The minimum of 8 is four Chinese characters at two each, and the 50 matches the limit of
    // EditB1.
    if (!CheckAlnumText("单位名称", kit::s(EditB1->text()), CharClass::Any, 8, 50, "-1", "-1"))
        return refuse(1, EditB1);
    // Row 0 passes this test: no system is a valid answer, no selection is not.
    if (vcl::chosenRow(lstZD) < 0) {
        ShowMsg("请选择一个会计科目体系！");
        return refuse(2, nullptr);
    }
    // A rule typed without a system is the chart's rule for good: it must be usable.
    if (vcl::chosenRow(lstZD) == 0 && !checkCodingRule()) return refuse(2, EditC1);
    return true;
}

void TfrmZtAdd::ButtonD2Click() {
    // Everything below reads the fields without testing them again, so no statement that uses them
    // may move above this call.
    if (!ValidateNewAccountSet()) return;
    prgBar1->setRange(0, 100);
    prgBar1->setStep(10);
    prgBar1->setValue(0);

    NewAccountSet set;
    set.name = kit::s(EditA1->text());
    // toInt gives 0 for text that is no number; the range checks just passed are what rule that
    // out here.
    set.beginYear = EditA2->text().toInt();
    set.beginMonth = EditA3->text().toInt();
    set.unitName = kit::s(EditB1->text());
    set.dwzg = kit::s(EditB2->text());
    set.dwkj = kit::s(EditB3->text());
    set.dwsh = kit::s(EditB4->text());
    set.dwjz = kit::s(EditB5->text());
    // With a system chosen this is the system's own rule, put into the disabled field by
    // lstZDClick; otherwise it is the one typed and checked.
    set.kjgs = kit::s(EditC1->text());
    set.systemEntry = kit::s(vcl::chosenItem(lstZD)->text());
    // Without a system these members keep the initial values of NewAccountSet, and no template
    // workbook is named.
    if (vcl::chosenRow(lstZD) > 0) {
        const int number = SystemNumberOfEntry(set.systemEntry);
        for (const AccountingSystemRow& system : SystemQuery)
            if (system.zdbh == number) {
                set.zdbh = system.zdbh;
                set.zdLX = system.zdLX;
            }
        set.templateWorkbook = TemplateWorkbookName;
    }
    // CreateAccountSet reports progress through the callback. Each call adds 10 and the value is
    // capped at 100, so an eleventh call or later leaves the bar full.
    const int64_t id = CreateAccountSet(set, [this] {
        prgBar1->setValue(std::min(prgBar1->value() + prgBar1->step(), prgBar1->maximum()));
    });
    // An id of 0 means that no set was made. The window stays open with its entries, so the
    // operator can change them and press 确定 again.
    if (id == 0) return;
    // With fewer than ten progress calls the bar would stop short, for example at 70 after seven,
    // so it is filled before the closing message.
    prgBar1->setValue(prgBar1->maximum());
    ShowMsg("创建完成！请按照系统的说明进行后续的建账工作。");
    // Accepting also emits finished, which runs FormClose and ends a spreadsheet program still
    // open from the preview.
    accept();
}
