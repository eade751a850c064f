/*
 * Runs the report design window: the operator chooses an account set, then opens its report
 * definition in the spreadsheet program or imports another definition over it. Choices pass
 * through the Selector to takeChosenSet, which keeps SelectedSet and DbName for the buttons to
 * check. A separate part shows help: pointing at one of the labels frames it and puts its text in
 * the memo, all driven by one table whose row numbers the mouse handlers pass. Closing the window
 * also ends what it opened, namely the query, the spreadsheet application, the formula list and
 * the import window.
 */
#include "reports/ui/MyJcBb.h"

#include <QtCore/QEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/AccountSetRegistry.h"
#include "core/MyRights.h"
#include "core/MyZtList.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MouseControls.h"
#include "platform/vcl/WindowKit.h"
#include "reports/ReportDefinitions.h"
#include "reports/ui/MyFuns_List.h"
#include "reports/ui/MyJcBBCopy.h"
#include "reports/ui/ReportWindowKit.h"

using kit::q;
using kit::s;

namespace {

const QColor kNormal(0, 0, 0);
const QColor kHighlight(250, 0, 0);

// The nine hover labels, top to bottom: component names, caption (after a full-width
// blank) and the help text the memo shows while the label is pointed at. The handlers
// pass their row.
struct HoverLabel {
    // The two names become Qt object names. The member pointers let the constructor store the new
    // widgets in the window's own fields, and let the hover code find them again from a row alone.
    const char* label;
    const char* bevel;
    TMouseLabel* TfrmJcBb::*labelMember;
    QFrame* TfrmJcBb::*bevelMember;
    const char* caption;
    std::vector<std::string> text;
};

// The row order is the order on screen and also the index written in the mouse handlers at the
// end: lblTotal is 0, lblUse1 is 2, lblOther is 8. Moving or inserting a row means renumbering
// those handlers, or a label would light up another one and show its text.
const HoverLabel kHoverLabels[] = {
    {"lblTotal",
     "bvlTotal",
     &TfrmJcBb::lblTotal,
     &TfrmJcBb::bvlTotal,
     "报表生成概述",
     {"", "●报表生成概述", "　本系统的报表是在 Excel 或 WPS 中设计的，",
      "　设计的方法与平时使用电子表完全一样：", "　每张报表占一个工作表(sheet)，",
      "　内容、格式可以任意安排。", "", "　需要取得财务数据的格子，填入一个财务公式，",
      "　每月进行期末处理时，这些公式都会被替换成", "　当月的实际数据，从而生成当月的报表。", "",
      "　所有可用的财务公式，请见[财务公式一览表]。", ""}},
    {"lblStep",
     "bvlStep",
     &TfrmJcBb::lblStep,
     &TfrmJcBb::bvlStep,
     "报表生成步骤",
     {"", "●报表生成步骤", "　第一步：在这里设计报表。", "　　新建的账套已经配有常用的报表，",
      "　　可以增加、删除、修改其中的报表，", "　　一次设计、一直生效！", "",
      "　第二步：在[期末处理]中生成报表。", "　　按那里输入的年、月，将公式格子",
      "　　(如 ?cw(1006,6) )替换成实际数据，", "　　其他格子原样保留。", "",
      "　第三步：在[会计报表]中查看、打印生成的报表。", ""}},
    {"lblUse1",
     "bvlUse1",
     &TfrmJcBb::lblUse1,
     &TfrmJcBb::bvlUse1,
     "公式使用举例(一)",
     {"", "●公式使用举例(一)", "　? cw(1002,6)", "　　取得科目 1002 的月末余额。", "",
      "　第二个参数的含义：", "　　6 = 月末余额，", "　　1 = 年初余额，",
      "　　2 = 本月借方发生额合计，", "　　3 = 本月贷方发生额合计。", "",
      "　取数的月份由期末处理时输入的年月决定。", "", "　公式之间可以进行四则运算，如：",
      "　? cw(1001,6)+cw(1002,6)+100", ""}},
    {"lblUse2",
     "bvlUse2",
     &TfrmJcBb::lblUse2,
     &TfrmJcBb::bvlUse2,
     "公式使用举例(二)",
     {"", "●公式使用举例(二)", "　? 单位()　　 取得单位名称",
      "　? 单位2()　　取得：编制单位：单位名称", "　? 主管()　　 取得单位主管",
      "　? 会计()　　 取得会计主管", "", "　? 年()　　　 例：2007年",
      "　? 年月()　　 例：2007年8月", "　? 年月日()　 例：2007年8月31日",
      "　? 季度()　　 例：2007年第3季度", "", "　? km(科目代码)　　取得科目本级名称",
      "　? km(科目代码,1)　取得一级科目名称", "　? km(科目代码,2)　取得上级科目名称",
      "　? km(科目代码,3)　取得全级名称，", "　　　　　　　　　　如：应收账款－红星公司", ""}},
    {"lblUse3",
     "bvlUse3",
     &TfrmJcBb::lblUse3,
     &TfrmJcBb::bvlUse3,
     "公式使用举例(三)",
     {"", "●公式使用举例(三)", "　? cw(1002,6,10)", "　　第三个参数是取数的月份：",
      "　　1～12 表示报表年度的 1～12 月，", "　　-1,-2,...,-11 表示从期末处理时",
      "　　输入的月份往前移动几个月。", "", "　第二个参数：", "　　6 = 余额，",
      "　　2、3 = 借方、贷方当月发生额，", "　　4、5 = 借方、贷方累计发生额。", ""}},
    {"lblUse4",
     "bvlUse4",
     &TfrmJcBb::lblUse4,
     &TfrmJcBb::bvlUse4,
     "公式使用举例(四)",
     {"", "●公式使用举例(四)", "　? 本年本月现金流入(112,6001,6051)",
      "　　取得从以 112、6001、6051 打头的科目的贷方，", "　　流入货币资金科目(现金、银行存款)",
      "　　借方的金额。", "", "　例如本月有三张凭证：", "　　借：银行存款 10000",
      "　　　　贷：应收账款 10000", "　　借：库存现金 20000", "　　　　贷：主营业务收入 20000",
      "　　借：银行存款 30000", "　　　　贷：其他业务收入 30000",
      "　　则该公式取出：10000+20000+30000=60000", "", "　类似的公式还有：",
      "　　上年本月现金流入、上年全年现金流入 等。", ""}},
    {"lblUse5",
     "bvlUse5",
     &TfrmJcBb::lblUse5,
     &TfrmJcBb::bvlUse5,
     "公式使用举例(五)",
     {"", "●公式使用举例(五)", "　? 本年本月科目流动(4103,6001)",
      "　　取得从以 4103 打头的科目的贷方，", "　　流入以 6001 打头的科目借方的金额。", "",
      "　例如本月有两张凭证：", "　　借：主营业务收入 10000", "　　　　贷：本年利润 10000",
      "　　借：主营业务收入 20000", "　　　　贷：本年利润 20000",
      "　　则该公式取出：10000+20000=30000", "", "　类似的公式还有：",
      "　　上年本月科目流动、上年全年科目流动 等。", ""}},
    {"lblTest",
     "bvlTest",
     &TfrmJcBb::lblTest,
     &TfrmJcBb::bvlTest,
     "公式测试、练习",
     {"", "●公式测试、练习", "　可以在这里练习公式，", "　也可以在[快捷会计报表]中练习",
      "　(快捷会计报表不需要进行期末处理)。", "", "　在这里练习的步骤：",
      "　　1) 选择一个账套，点击[开始设计]；", "　　2) 在第一个工作表的某个格子中",
      "　　　 输入 ?cw(1002,6)，保存；", "　　3) 对某个月进行[期末处理]；",
      "　　4) 在[会计报表]中查看生成的报表，", "　　　 将该数字与账簿中的数据核对。", ""}},
    {"lblOther",
     "bvlOther",
     &TfrmJcBb::lblOther,
     &TfrmJcBb::bvlOther,
     "几个概念的说明",
     {"", "●几个概念的说明", "　以 2007年8月 为例：", "　　本年本月　 ＝ 2007年8月",
      "　　本年本季度 ＝ 2007年7至8月", "　　上年本月　 ＝ 2006年8月",
      "　　上年全年　 ＝ 2006年全年", "", "　科目代码：如 112 表示所有以 112 打头的科目。", "",
      "　公式必须写在格子的最前面：", "　　? cw(1002,6)　　　　 ←正确",
      "　　余额：? cw(1002,6)　 ←错误，无法取得财务数据", "", "　公式之间可以进行四则运算。", ""}},
};

// Keeps a hover label's frame over it: the label's left, width and height, 3 pixels higher,
// wherever the layout puts the label.
class BevelFollower : public QObject {
public:
    // The label becomes the parent, so the follower is deleted with it and needs no owner of its
    // own. The frame is only referred to. Both must be children of the same widget, because the
    // label's position is applied to the frame without conversion.
    BevelFollower(QLabel* label, QFrame* bevel) : QObject(label), label_(label), bevel_(bevel) {
        label->installEventFilter(this);
    }
    // Qt has already stored the new geometry when it sends these events, so the label's values are
    // current. A label at y 100 with height 28 gets a frame from y 97 with the same height.
    // Returning false lets the label handle the event as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
            event->type() == QEvent::Show)
            bevel_->setGeometry(label_->x(), label_->y() - 3, label_->width(), label_->height());
        return false;
    }

private:
    QLabel* label_;
    QFrame* bevel_;
};

}  // namespace

TfrmJcBb::TfrmJcBb(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmJcBb"));
    setWindowTitle(QStringLiteral("报表设计"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("报表设计"));
    kit::titleFont(lblTitle, 23);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panel = new QHBoxLayout(Panel1);
    Label1 = kit::label(Panel1, "Label1", QStringLiteral("选择账套："));
    cmbZT = new QComboBox(Panel1);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setMinimumWidth(260);
    pnlZT_filter = kit::button(Panel1, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(24, 24);
    btnDesign = kit::button(Panel1, "btnDesign", QStringLiteral("开始设计"));
    btnCopy = kit::button(Panel1, "btnCopy", QStringLiteral("从别处导入"));
    btnClose = kit::button(Panel1, "btnClose", QStringLiteral("退出&Z"));
    for (QPushButton* b : {btnDesign, btnCopy, btnClose}) b->setMinimumSize(96, 34);
    panel->addWidget(Label1);
    panel->addWidget(cmbZT, 1);
    panel->addWidget(pnlZT_filter);
    panel->addSpacing(12);
    panel->addWidget(btnDesign);
    panel->addWidget(btnCopy);
    panel->addWidget(btnClose);
    root->addWidget(Panel1);

    auto* body = new QHBoxLayout;
    auto* labels = new QVBoxLayout;
    labels->setSpacing(8);
    // Only the label goes into the layout. The frame is a free child of the window and gets its
    // place from the BevelFollower, since a frame in the layout would take up a row of its own.
    for (const HoverLabel& h : kHoverLabels) {
        auto* bevel = new QFrame(this);
        bevel->setObjectName(QString::fromLatin1(h.bevel));
        auto* label = new TMouseLabel(this);
        label->setObjectName(QString::fromLatin1(h.label));
        label->setText(QStringLiteral("　") + QString::fromUtf8(h.caption));
        label->setMinimumHeight(28);
        label->setFont(vcl::designFont(QStringLiteral("宋体"), 15));
        labels->addWidget(label);
        new BevelFollower(label, bevel);
        this->*h.labelMember = label;
        this->*h.bevelMember = bevel;
    }
    labels->addStretch();
    btnFormulaTable = kit::button(this, "btnFormulaTable", QStringLiteral("财务公式一览表"));
    btnFormulaTable->setMinimumSize(150, 40);
    labels->addWidget(btnFormulaTable);
    body->addLayout(labels);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMinimumSize(470, 420);
    body->addWidget(Memo1, 1);
    root->addLayout(body, 1);

    vcl::connectHandlers(this);
    // close() on a visible dialog rejects it, which emits finished. The exit button and the title
    // bar therefore both reach FormClose.
    connect(this, &QDialog::finished, this, &TfrmJcBb::FormClose);
    resize(780, 580);

    // FormCreate.
    DbName.clear();
    Selector = std::make_unique<AccountSetSelector>(this, cmbZT, pnlZT_filter, AccountSetQuery);
    // Set before Fill, so that a choice reported while the list is being filled already reaches
    // takeChosenSet.
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { takeChosenSet(set); };
    Selector->Fill(false);
    // This second pass gives the labels their resting look. Each frame is hidden until its label
    // is pointed at and stacked beneath it, since a frame above the label would cover the text.
    for (const HoverLabel& h : kHoverLabels) {
        TMouseLabel* label = this->*h.labelMember;
        QFrame* bevel = this->*h.bevelMember;
        label->raise();
        kit::setTextColour(label, kNormal);
        bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        bevel->setLineWidth(2);
        bevel->hide();
        bevel->stackUnder(label);
    }
    // With both scroll bars off nothing shows that a text continues below the edge, so a new help
    // text should fit the memo's height and width.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kit::setLines(Memo1, {"", "", "　←鼠标指向各个项目时，有具体说明。"});
    FitFormToScreen(this);
}

// Covers a window that is deleted without having been closed; after a normal close this is the
// second run of FormClose.
TfrmJcBb::~TfrmJcBb() { FormClose(); }

// Gives 0 while there is no query or the query is closed, so callers need not check for either.
int TfrmJcBb::accountSetCount() const {
    return AccountSetQuery && AccountSetQuery->Active() ? AccountSetQuery->RecordCount() : 0;
}

void TfrmJcBb::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored from the task bar keeps the operator's choice.
    if (event->spontaneous()) return;
    FormShow();
}

// Runs at every showing made by the program, not just the first, so the selector settles the
// choice anew each time the window is opened.
void TfrmJcBb::FormShow() { Selector->ChooseOnShow(DefaultSetPosition::Any); }

// Can run twice, on finished and from the destructor, so each step has to put up with work already
// done. Deleting a null pointer does nothing, which covers a formula list or import window that
// was never opened or is already gone.
void TfrmJcBb::FormClose() {
    CloseDbQuery(AccountSetQuery, true);
    CloseSpreadsheetApp(DesignApp);
    delete FunsList.data();
    delete CopyWindow.data();
}

void TfrmJcBb::cmbZTSelect() { Selector->ItemChosen(); }

// Drops the earlier choice first, so a failed or empty choice cannot leave the buttons working on
// the previous set. When the set's database is not found, only DbName is emptied and SelectedSet
// stays. Designing needs just SelectedSet and so remains possible, while importing also needs
// DbName and is refused.
void TfrmJcBb::takeChosenSet(const std::optional<ChosenAccountSet>& set) {
    SelectedSet.reset();
    DbName.clear();
    if (cmbZT->currentIndex() < 0 || !set) return;
    SelectedSet = set;
    DbName = set->dbName;
    if (!AccountSetDbExists(DbName, true)) DbName.clear();
}

// DbName is emptied before the search, so importing is refused until takeChosenSet accepts a set
// again. The focus then goes to the list, where the result can be picked with the keys.
void TfrmJcBb::pnlZT_filterClick() {
    DbName.clear();
    Selector->Search(false);
    cmbZT->setFocus();
}

void TfrmJcBb::btnDesignClick() {
    if (cmbZT->currentIndex() < 0) {
        ShowMsg("请选择一个账套！");
        return;
    }
    // The list can show an entry for which the selector delivered no set; there is then no id to
    // look up a definition with.
    if (!SelectedSet) return;
    // An empty path means there is no definition file to open, and the click ends here without a
    // further message from this window.
    const std::string path = EnsureReportDefinition(SelectedSet->id);
    if (path.empty()) return;
    ShowReportWorkbook(DesignApp, path, true);
}

// The list is made at the first click and reused until FormClose deletes it. If it is already open
// behind another window, show() changes nothing; raise() and activateWindow() bring it to the
// front.
void TfrmJcBb::btnFormulaTableClick() {
    if (!FunsList) FunsList = new TfrmFuns_List(this);
    FunsList->show();
    FunsList->raise();
    FunsList->activateWindow();
}

// The right is checked before the choice, so an operator without it is not asked to select a set
// first. Unlike designing, importing insists on a DbName, which takeChosenSet leaves filled only
// for a set whose database exists.
void TfrmJcBb::btnCopyClick() {
    if (!HasRight(30, 43)) return;
    if (DbName.empty() || cmbZT->currentIndex() < 0 || !SelectedSet) {
        ShowMsg("请先选择一个账套！");
        return;
    }
    // A new window for each import, so no source picked for one account set carries over to the
    // next. SetTarget has to come before the modal run, as the window cannot know its target
    // otherwise.
    CopyWindow = new TfrmJcBBCopy(this);
    CopyWindow->SetTarget({SelectedSet->name, SelectedSet->id, gbk::trim(SelectedSet->kjgs)},
                          SelectedSet->systemText);
    ShowWindowModal(CopyWindow);
    // Deleted through the member rather than a local copy, because FormClose may already have
    // deleted the window during the modal run.
    delete CopyWindow.data();
}

void TfrmJcBb::btnCloseClick() { close(); }

// The index must be a row of kHoverLabels, 0 to 8; it is not checked. Raising the label after
// showing the frame keeps its text on top.
void TfrmJcBb::hoverEnter(int index) {
    const HoverLabel& h = kHoverLabels[index];
    TMouseLabel* label = this->*h.labelMember;
    QFrame* bevel = this->*h.bevelMember;
    kit::setTextColour(label, kHighlight);
    bevel->show();
    label->raise();
    // The memo is redrawn once with the whole text rather than line by line.
    Memo1->hide();
    Memo1->clear();
    kit::setLines(Memo1, h.text);
    Memo1->show();
}

// Undoes only the colour and the frame. The memo keeps the last text, so it can still be read
// after the pointer has moved away.
void TfrmJcBb::hoverLeave(int index) {
    const HoverLabel& h = kHoverLabels[index];
    kit::setTextColour(this->*h.labelMember, kNormal);
    (this->*h.bevelMember)->hide();
}

// Each enter and leave pair must pass the same row, otherwise one label would stay red and framed
// after the pointer has left it. For example, lblUse4 passes 5 in both, the row that holds lblUse4
// and bvlUse4. A further label needs a table row, its two members and such a pair.
void TfrmJcBb::lblTotalMouseEnter() { hoverEnter(0); }
void TfrmJcBb::lblTotalMouseLeave() { hoverLeave(0); }
void TfrmJcBb::lblStepMouseEnter() { hoverEnter(1); }
void TfrmJcBb::lblStepMouseLeave() { hoverLeave(1); }
void TfrmJcBb::lblUse1MouseEnter() { hoverEnter(2); }
void TfrmJcBb::lblUse1MouseLeave() { hoverLeave(2); }
void TfrmJcBb::lblUse2MouseEnter() { hoverEnter(3); }
void TfrmJcBb::lblUse2MouseLeave() { hoverLeave(3); }
void TfrmJcBb::lblUse3MouseEnter() { hoverEnter(4); }
void TfrmJcBb::lblUse3MouseLeave() { hoverLeave(4); }
void TfrmJcBb::lblUse4MouseEnter() { hoverEnter(5); }
void TfrmJcBb::lblUse4MouseLeave() { hoverLeave(5); }
void TfrmJcBb::lblUse5MouseEnter() { hoverEnter(6); }
void TfrmJcBb::lblUse5MouseLeave() { hoverLeave(6); }
void TfrmJcBb::lblTestMouseEnter() { hoverEnter(7); }
void TfrmJcBb::lblTestMouseLeave() { hoverLeave(7); }
void TfrmJcBb::lblOtherMouseEnter() { hoverEnter(8); }
void TfrmJcBb::lblOtherMouseLeave() { hoverLeave(8); }
