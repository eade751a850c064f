/*
 * Carries opening balances from a selected area of a workbook grid into one year and month of an
 * account set, with rows keyed by account code or by auxiliary subject. The opener fills the XlsYe
 * globals first; applyCaller turns them into visible options, legend and instructions, both on
 * construction and on each showing. Releasing the mouse or a key records area_ and marks the rows,
 * and btnYESClick passes the same area with target() and the ticked options to
 * StorePickedBalances. The result goes back through XlsYeFilled, and through AuxSaved as well
 * unless the caller is 1.
 */
#include "opening/ui/MyXlsToGrd2YE.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/ui/MyFit2Screen.h"
#include "opening/SheetAreaPick.h"
#include "opening/ui/MyJcYe3_fz.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"
#include "vouchers/ui/PickerKit.h"

std::string XlsYeDbName;
int XlsYeYear = 0;
int XlsYeMonth = 0;
// Only the value 1 is tested for. Any other, the initial 0 included, is handled as the auxiliary
// entry.
int XlsYeCaller = 0;
bool XlsYeJanuary = false;
bool XlsYeWithQty = false;
std::string XlsYeAccountCode;
int XlsYeAccountAttr = 0;
// Cleared by FormShow at each showing and set by btnYESClick after a run that wrote something, so
// the opener has to read it before showing the window again.
bool XlsYeFilled = false;
TfrmXlsToGrd2YE* frmXlsToGrd2YE = nullptr;

using kit::q;
using kit::s;

namespace {

std::string keyName() { return XlsYeCaller == 1 ? "会计科目代码" : "辅助科目名称"; }

// Built from the globals at each use, so marking and storing both follow the hand-over as it
// stands at that moment. The caller is narrowed to 1 or 2: a caller of 0 gives 2. The values are
// positional, so their order must match the fields of BalancePickTarget.
BalancePickTarget target() {
    return {XlsYeDbName,  XlsYeYear,    XlsYeMonth,       XlsYeCaller == 1 ? 1 : 2,
            XlsYeJanuary, XlsYeWithQty, XlsYeAccountCode, XlsYeAccountAttr};
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, bool checked) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

}  // namespace

TfrmXlsToGrd2YE::TfrmXlsToGrd2YE(QWidget* owner) : QDialog(owner) {
    frmXlsToGrd2YE = this;
    setObjectName(QStringLiteral("frmXlsToGrd2YE"));
    setWindowTitle(QStringLiteral("选取电子表的局部数据填入余额表"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("选取电子表的局部数据填入余额表"));
    kit::titleFont(lblTitle, 24);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(QStringLiteral("color: rgb(128, 128, 0); background: transparent"));
    Memo1->setFixedHeight(65);
    root->addWidget(Memo1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    btnOpenXLS = kit::button(Panel1, "btnOpenXLS", QStringLiteral("选择一个Excel文件"));
    btnOpenXLS->setMinimumWidth(145);
    lblXLS = kit::label(Panel1, "lblXLS", {});
    lblXLS->setMinimumWidth(1);
    btnReXLS = kit::button(Panel1, "btnReXLS", QStringLiteral("→重取 XLS"));
    kit::setTextColour(btnReXLS, QColor(128, 128, 128));
    chkAutoAddFz =
        checkBox(Panel1, "chkAutoAddFz", QStringLiteral("若辅助科目不存在则自动增加"), false);
    lbl_x_y = kit::label(Panel1, "lbl_x_y", {});
    p1->addWidget(btnOpenXLS);
    p1->addWidget(lblXLS, 1);
    p1->addWidget(btnReXLS);
    p1->addWidget(chkAutoAddFz);
    p1->addWidget(lbl_x_y);
    root->addWidget(Panel1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    btnYES = kit::button(Panel2, "btnYES", QStringLiteral("填入余额表"));
    btnYES->setMinimumWidth(145);
    Label1 = kit::label(Panel2, "Label1", QStringLiteral("勾选要填入的项→"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grpLB = new QGroupBox(Panel2);
    grpLB->setObjectName(QStringLiteral("grpLB"));
    auto* boxes = new QHBoxLayout(grpLB);
    boxes->setContentsMargins(4, 0, 4, 0);
    chkKj_Fz = checkBox(grpLB, "chkKj_Fz", QStringLiteral("会计科目代码"), true);
    chkNC = checkBox(grpLB, "chkNC", QStringLiteral("年初余额"), true);
    chkJF = checkBox(grpLB, "chkJF", QStringLiteral("月初借方累计"), false);
    chkDF = checkBox(grpLB, "chkDF", QStringLiteral("月初贷方累计"), false);
    chkYC = checkBox(grpLB, "chkYC", QStringLiteral("月初余额"), false);
    for (QCheckBox* b : {chkKj_Fz, chkNC, chkJF, chkDF, chkYC}) boxes->addWidget(b);
    rdoGrpSL = new TRadioGroup(QString(), Panel2);
    rdoGrpSL->setObjectName(QStringLiteral("rdoGrpSL"));
    rdoGrpSL->setItems({QStringLiteral("金额"), QStringLiteral("数量")}, 2);
    rdoGrpSL->setItemIndex(0);
    p2->addWidget(btnYES);
    p2->addWidget(Label1);
    p2->addWidget(grpLB);
    p2->addStretch();
    p2->addWidget(rdoGrpSL);
    root->addWidget(Panel2);

    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    root->addWidget(StringGrid1, 1);
    pickerkit::setUpAreaGrid(StringGrid1);
    // Touches the check boxes, the radio group, the memo and the grid, so it can run only after
    // the last of them exists.
    applyCaller();
    // 填入 stands among the options, above the grid whose chosen area it takes: Tab reaches it from
    // the grid.
    vcl::tabSequence({StringGrid1, btnYES});
    vcl::connectHandlers(this);
    resize(993, 667);
    FitFormToScreen(this);
}

TfrmXlsToGrd2YE::~TfrmXlsToGrd2YE() {
    // Only the window the global still points at may clear it; a later instance may have replaced
    // this one.
    if (frmXlsToGrd2YE == this) frmXlsToGrd2YE = nullptr;
}

// Derives whatever depends on the hand-over and can be repeated at any time after construction.
// For caller 2 in January with quantities, the automatic adding and the 金额/数量 choice are shown
// while the group of value boxes is hidden.
void TfrmXlsToGrd2YE::applyCaller() {
    const bool accounts = XlsYeCaller == 1;
    // The colour legend; the grid shows it once an area has been selected.
    hint_ = accounts
                ? QStringLiteral(
                      "所选第一列：\r红色：表示该代码不存在；\r灰色：表示该代码存在，但有属性；"
                      "\r绿色：表示该代码存在，且无属性；")
                : QStringLiteral(
                      "所选第一列：\r红色：表示该辅助科目不存在；\r绿色：表示该辅助科目存在");
    // The legend differs by caller, so a tooltip already on the grid is replaced at once and does
    // not wait for the next selection.
    StringGrid1->setToolTip(area_.left > 0 ? hint_ : QString());
    chkKj_Fz->setText(q(keyName()));
    chkAutoAddFz->setVisible(!accounts);
    // Hiding the boxes leaves their ticks as they were; btnYESClick therefore sets them itself in
    // January.
    grpLB->setVisible(!XlsYeJanuary);
    Label1->setVisible(!XlsYeJanuary);
    rdoGrpSL->setVisible(!accounts && XlsYeWithQty);
    btnReXLS->setVisible(workbook_);
    std::vector<std::string> lines = {
        "", "　①　操作步骤：选择一个_Excel文件　→　鼠标按住列头，把" + keyName() +
                "列和若干列数据拖到一起　→　鼠标选取若干列区域　→　填入余额表"};
    // Account codes in January leave no option on screen, so the advice to choose the options
    // first is dropped for that case alone.
    if (!accounts || !XlsYeJanuary) {
        lines.push_back("");
        lines.push_back("　②　操作前可以先选择好界面上的各个选项，以便按所选规则填入。");
    }
    kit::setLines(Memo1, lines);
}

void TfrmXlsToGrd2YE::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A minimised window coming back sends a spontaneous show event; clearing XlsYeFilled then
    // would keep the opener from reloading for balances already stored.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmXlsToGrd2YE::FormShow() {
    // What this showing stored is all the caller has to reload for.
    XlsYeFilled = false;
    // The globals may have changed since the constructor ran or the window was last shown.
    applyCaller();
}

bool TfrmXlsToGrd2YE::OpenWorkbook(const QString& fileName) {
    // A file that cannot be read (the layer said why) leaves the sheet shown and its path.
    if (!pickerkit::readIntoGrid(StringGrid1, fileName)) return false;
    lblXLS->setText(fileName);
    workbook_ = true;
    // Reloading needs a path from an earlier successful load. applyCaller follows the same rule
    // through workbook_, so a later showing keeps the button.
    btnReXLS->setVisible(true);
    area_ = AreaRect{};
    lbl_x_y->clear();
    return true;
}

void TfrmXlsToGrd2YE::btnOpenXLSClick() {
    // A cancelled choice leaves the workbook shown, and its path, as they were: emptying the
    // path alone left a sheet on screen that storing then said was never chosen.
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), QString(), QStringLiteral("Excel 文件(*.xls *.xlsx *.XLS *.XLSX)"));
    if (file.isEmpty()) return;
    OpenWorkbook(file);
}

void TfrmXlsToGrd2YE::StringGrid1ColumnMoved(int from, int to) {
    pickerkit::keepMarkColumnLast(StringGrid1, from, to);
}

// Reads the same path again, which picks up a workbook saved anew in the meantime. As with a first
// load, success drops the recorded area, while a failed read keeps the sheet and the area.
void TfrmXlsToGrd2YE::btnReXLSClick() {
    if (lblXLS->text().isEmpty()) {
        ShowMsg(
            "只有当上次已经选择过一个Excel文件后，才可以使用[重取]\r\r否则请点击 "
            "[选择一个Excel文件]");
        return;
    }
    OpenWorkbook(lblXLS->text());
}

// The key column cannot be left out, so unticking the box brings the message and then the tick
// returns.
void TfrmXlsToGrd2YE::chkKj_FzClick() {
    if (!chkKj_Fz->isChecked()) ShowMsg(keyName() + " 必须勾选！才能知道要填入的是哪个科目！");
    chkKj_Fz->setChecked(true);
}

void TfrmXlsToGrd2YE::MarkPickedRows() {
    if (lblXLS->text().isEmpty() || !workbook_) return;
    area_ = pickerkit::selectedArea(StringGrid1);
    lbl_x_y->setText(q(AreaRectText(area_)));
    // The colours have a meaning only once an area has been taken, so without one the tooltip
    // stays empty.
    StringGrid1->setToolTip(area_.left > 0 ? hint_ : QString());
    // The marks are worked out from the grid, the area and target(); the ticked options are not
    // passed.
    MarkBalanceRows(*StringGrid1, area_, target());
    StringGrid1->invalidateGrid();
}

// The press clears the marks so that those of the former area do not linger while a new one is
// being selected.
void TfrmXlsToGrd2YE::StringGrid1MouseDown() { ClearAreaMarks(*StringGrid1); }
void TfrmXlsToGrd2YE::StringGrid1KeyDown(int&, vcl::ShiftState) { ClearAreaMarks(*StringGrid1); }
void TfrmXlsToGrd2YE::StringGrid1MouseUp() { MarkPickedRows(); }
void TfrmXlsToGrd2YE::StringGrid1KeyUp(int&, vcl::ShiftState) { MarkPickedRows(); }

void TfrmXlsToGrd2YE::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                          vcl::GridDrawState state) {
    pickerkit::drawAreaCell(StringGrid1, canvas, col, row, rect, state & vcl::gdFixed, area_.left);
}

void TfrmXlsToGrd2YE::btnYESClick() {
    chkKj_Fz->setChecked(true);
    // The value boxes are hidden in January but may hold ticks from an earlier showing for another
    // month. They are forced to the year-start balance alone, so the choice below has nc true and
    // jf, df and yc false.
    if (XlsYeJanuary) {
        chkNC->setChecked(true);
        for (QCheckBox* b : {chkJF, chkDF, chkYC}) b->setChecked(false);
    }
    BalancePickChoice choice;
    choice.nc = chkNC->isChecked();
    choice.jf = chkJF->isChecked();
    choice.df = chkDF->isChecked();
    choice.yc = chkYC->isChecked();
    // Item 1 of the group is 数量. For account codes this and autoAdd are false whatever the hidden
    // controls still hold from an auxiliary showing.
    choice.quantity = XlsYeCaller != 1 && rdoGrpSL->itemIndex() == 1;
    choice.autoAdd = XlsYeCaller != 1 && chkAutoAddFz->isChecked();
    // A loaded sheet with no recorded area falls back on the grid's present selection; without a
    // workbook the grid is not asked.
    if (workbook_ && area_.left <= 0) area_ = pickerkit::selectedArea(StringGrid1);
    const PickOutcome out = StorePickedBalances(*StringGrid1, area_, target(), choice,
                                                workbook_ && !lblXLS->text().isEmpty());
    StringGrid1->invalidateGrid();
    // Leaves both flags as they are, so an earlier successful run in this showing still counts.
    if (!out.written) return;
    XlsYeFilled = true;
    // The auxiliary entry reloads and tells the opening-balance entry, as after its own save.
    if (XlsYeCaller != 1) AuxSaved = 1;
}
