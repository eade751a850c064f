/*
 * Collects the settings for printing vouchers and hands them to the print code through the shared
 * record VoucherPrint. A caller passes its request to SetPrintRequest before showing the dialog;
 * FormShow then lays the settings stored in cw.ini over built-in starting values. Printing and
 * previewing both check the range first and then copy the fields into VoucherPrint, but only
 * previewing makes the page window and its toolbar and leaves the dialog open. PrintSetAction
 * carries the outcome back to the caller, and FormClose removes the preview windows when the
 * dialog ends.
 */
#include "printexport/ui/MyPrintSet2.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <optional>

#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/ui/MyFieldChecks.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyPrintUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/print/Printer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"
#include "printexport/ui/MyPzPreview.h"
#include "printexport/ui/PainterCanvas.h"
#include "printexport/voucherprint/VoucherPrint.h"
#include "shell/ui/MyHelp.h"

// The current dialog: set by the constructor and cleared by the destructor of the same object.
TfrmPrintSet2* frmPrintSet2 = nullptr;
// Set by SetPrintRequest and read by FormShow, where the value 1 brings up the budget-number box,
// so the request has to arrive before the dialog is shown.
int PrintSetZdLX = 0;
std::string PrintSetDbName;
std::string PrintSetUnitName;
std::string PrintSetName;
// How the dialog was last used: 0 for left without printing, 1 for a preview opened, 2 for print.
// FormShow puts it back to 0 on a fresh show.
int PrintSetAction = 0;

using kit::q;
using kit::s;
namespace pz = ini::printpz;

namespace {

const char* const kRangeText = "请正确输入要打印的范围（年、月、起止凭证号）！";
// cw.ini stores the position in this list, not the percentage: a saved 0 is 100 and a saved 3 is
// 90. Reordering the entries or inserting one before the end would change the meaning of settings
// already saved.
const QStringList kZooms = {QStringLiteral("100"), QStringLiteral("70"),  QStringLiteral("80"),
                            QStringLiteral("90"),  QStringLiteral("110"), QStringLiteral("120"),
                            QStringLiteral("130"), QStringLiteral("140"), QStringLiteral("150")};
const QColor kMoneyGreen(192, 220, 192);

// The numeric settings: edit, leaving-check caption and range, cw.ini key and default.
struct NumberSetting {
    // A pointer to member, so that one static table serves whichever dialog object applies it with
    // this->*.
    QLineEdit* TfrmPrintSet2::*edit;
    const char* name;
    const char* caption;
    int min, max;
    const char* key;
    // Written into the field by btnDefaultClick. ApplyVoucherPrintSettings repeats the same
    // numbers as its own literals, so a changed default has to be changed in both places.
    int fallback;
};
// One row here gives a field its key filter, its range check, its loading from cw.ini and its
// default. Saving and applying name their fields one by one, so a new row also needs an entry in
// btnSaveParaClick and in ApplyVoucherPrintSettings.
const NumberSetting kNumbers[] = {
    {&TfrmPrintSet2::edtShtsPerPg, "edtShtsPerPg", "每张纸打印的凭证张数", 1, 5, pz::ShtsPerPg, 1},
    {&TfrmPrintSet2::edtLnsPerSht, "edtLnsPerSht", "每页凭证的打印行数", 2, 50, pz::LnsPerSht, 5},
    {&TfrmPrintSet2::edtLeft, "edtLeft", "左边边距", 0, 100, pz::Left, 15},
    {&TfrmPrintSet2::edtTop, "edtTop", "上边边距", 0, 300, pz::Top, 15},
    {&TfrmPrintSet2::edtColWidth_ZY_PZ, "edtColWidth_ZY_PZ", "[摘要]栏最大可容纳的汉字数", 10, 40,
     pz::ColWidthZY, 20},
    {&TfrmPrintSet2::edtColWidth_kjmc_PZ, "edtColWidth_kjmc_PZ",
     "[会计科目名称]栏最大可容纳的汉字数", 10, 80, pz::ColWidthKjmc, 22},
    {&TfrmPrintSet2::edtColWidth_fzmc_PZ, "edtColWidth_fzmc_PZ",
     "[辅助科目名称]栏最大可容纳的汉字数", 10, 50, pz::ColWidthFzmc, 18},
    {&TfrmPrintSet2::edtColWidth_kjdm_PZ, "edtColWidth_kjdm_PZ",
     "[会计科目代码]栏最大可容纳的数字个数", 8, 20, pz::ColWidthKjdm, 16},
    {&TfrmPrintSet2::edtColWidth_SLWB_PZ, "edtColWidth_SLWB_PZ",
     "[数量或外币]栏最大可容纳的数字个数", 10, 20, pz::ColWidthSLWB, 16},
    {&TfrmPrintSet2::edtColWidth_JE_PZ, "edtColWidth_JE_PZ", "[金额]栏最大可容纳的数字个数", 10, 20,
     pz::ColWidthJE, 16},
    {&TfrmPrintSet2::edtDotSL_PZ, "edtDotSL_PZ", "[数量或外币]的小数位数", 0, 4, pz::DotSL, 2},
    {&TfrmPrintSet2::edtRowHeight_enlarge_PZ, "edtRowHeight_enlarge_PZ", "[行高放大百分比]范围", 0,
     100, pz::RowHeightEnlarge, 30},
};

std::string readPz(const std::string& file, const char* key) {
    return IniReadSetting(file, pz::Section, key);
}

// Strict reading of a field: surrounding blanks are dropped, and what is left must be ASCII digits
// only. "07" gives 7, while an empty text, "-5" and "3.5" give no value, so a result is never
// negative.
std::optional<int> wholeNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // isDigit() also accepts the digits of other scripts, full-width ones among them; the test
    // against 127 turns those away.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
    // Digits alone may still not fit an int: "99999999999" gets this far and is refused here.
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QLabel* note(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

}  // namespace

// Builds the whole window in code. The widgets get a Qt parent, which owns them, and the members
// only point at them. Filters, handlers and FormCreate come last because they work on widgets that
// must already exist.
TfrmPrintSet2::TfrmPrintSet2(QWidget* owner) : QDialog(owner) {
    frmPrintSet2 = this;
    setObjectName(QStringLiteral("frmPrintSet2"));
    setWindowTitle(QStringLiteral("凭证打印设置"));
    // Left through its buttons only: no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    root->setSpacing(6);

    lblTitle = kit::label(this, "lblTitle", QStringLiteral("凭证打印设置"));
    kit::titleFont(lblTitle, 23);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);

    // The printer's paper, shown, not typed.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    kit::paint(Panel2, kit::kPanelGrey);
    auto* paper = new QHBoxLayout(Panel2);
    btnPrnAttr = kit::button(Panel2, "btnPrnAttr", QStringLiteral("打印机属性"));
    // Makes the read-only, frameless fields that display the paper; their text comes from
    // FormShow, showPrinterPaper and btnDefaultClick.
    const auto shown = [&](const char* name, int width) {
        QLineEdit* e = kit::edit(Panel2, name, 20);
        e->setFrame(false);
        e->setReadOnly(true);
        e->setFixedWidth(width);
        return e;
    };
    edtPaper = shown("edtPaper", 60);
    edtHeight = shown("edtHeight", 40);
    edtWidth = shown("edtWidth", 40);
    edtOrient = shown("edtOrient", 40);
    paper->addWidget(btnPrnAttr);
    paper->addSpacing(12);
    paper->addWidget(note(Panel2, QStringLiteral("纸张类型：")));
    paper->addWidget(edtPaper);
    paper->addWidget(note(Panel2, QStringLiteral("纸张高宽(毫米)：")));
    paper->addWidget(edtHeight);
    paper->addWidget(edtWidth);
    paper->addWidget(note(Panel2, QStringLiteral("打印方向：")));
    paper->addWidget(edtOrient);
    paper->addStretch(1);
    root->addWidget(Panel2);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right, 1);
    root->addLayout(body, 1);

    const auto numberEdit = [&](QWidget* parent, const char* name, int width) {
        QLineEdit* e = kit::edit(parent, name, 4);
        e->setFixedWidth(width);
        return e;
    };

    GroupBox1 = new QGroupBox(QStringLiteral("打印范围"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* range = new QGridLayout(GroupBox1);
    edtY = numberEdit(GroupBox1, "edtY", 48);
    edtM = numberEdit(GroupBox1, "edtM", 32);
    edtPzh1 = numberEdit(GroupBox1, "edtPzh1", 48);
    edtPzh2 = numberEdit(GroupBox1, "edtPzh2", 48);
    // The two voucher numbers stand out in green. A line edit paints its field with the Base
    // colour, and palette() gives only a read-only view, so a copy is changed and set back.
    for (QLineEdit* e : {edtPzh1, edtPzh2}) {
        e->setAutoFillBackground(true);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, kMoneyGreen);
        e->setPalette(p);
    }
    edtShtsPerPg = numberEdit(GroupBox1, "edtShtsPerPg", 32);
    edtLnsPerSht = numberEdit(GroupBox1, "edtLnsPerSht", 32);
    // Places the widgets in columns 0, 1, 2 and so on, then lets the column after the last one
    // take the spare width. The five widgets of each row below fill columns 0 to 4, and column 5
    // stretches.
    const auto row = [](QGridLayout* g, int r, std::initializer_list<QWidget*> ws) {
        int c = 0;
        for (QWidget* w : ws) g->addWidget(w, r, c++);
        g->setColumnStretch(c, 1);
    };
    row(range, 0,
        {note(GroupBox1, QStringLiteral("时间范围：")), edtY, note(GroupBox1, QStringLiteral("年")),
         edtM, note(GroupBox1, QStringLiteral("月"))});
    row(range, 1,
        {note(GroupBox1, QStringLiteral("凭证范围：")), edtPzh1,
         note(GroupBox1, QStringLiteral("至")), edtPzh2, note(GroupBox1, QStringLiteral("号"))});
    // The caption spans columns 0 to 3, so that its field lands in column 4, the last one used by
    // the two rows above.
    range->addWidget(note(GroupBox1, QStringLiteral("每张纸张打印几页凭证：")), 2, 0, 1, 4);
    range->addWidget(edtShtsPerPg, 2, 4);
    range->addWidget(note(GroupBox1, QStringLiteral("每页凭证打印几行内容：")), 3, 0, 1, 4);
    range->addWidget(edtLnsPerSht, 3, 4);
    left->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("页边距"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* margins = new QGridLayout(GroupBox2);
    chkCenter_W = new QCheckBox(QStringLiteral("页面水平居中"), GroupBox2);
    chkCenter_W->setObjectName(QStringLiteral("chkCenter_W"));
    chkCenter_H = new QCheckBox(QStringLiteral("页面垂直居中"), GroupBox2);
    chkCenter_H->setObjectName(QStringLiteral("chkCenter_H"));
    edtLeft = numberEdit(GroupBox2, "edtLeft", 40);
    edtTop = numberEdit(GroupBox2, "edtTop", 40);
    margins->addWidget(chkCenter_W, 0, 0);
    margins->addWidget(note(GroupBox2, QStringLiteral("左边边距：")), 0, 1);
    margins->addWidget(edtLeft, 0, 2);
    margins->addWidget(note(GroupBox2, QStringLiteral("毫米")), 0, 3);
    margins->addWidget(chkCenter_H, 1, 0);
    margins->addWidget(note(GroupBox2, QStringLiteral("上边边距：")), 1, 1);
    margins->addWidget(edtTop, 1, 2);
    margins->addWidget(note(GroupBox2, QStringLiteral("毫米")), 1, 3);
    margins->setColumnStretch(4, 1);
    left->addWidget(GroupBox2);

    GroupBox3 = new QGroupBox(QStringLiteral("打印选项"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* options = new QVBoxLayout(GroupBox3);
    options->setSpacing(2);
    // Adds the box to the layout as it makes it, so the order of the calls below is the order on
    // screen.
    const auto check = [&](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, GroupBox3);
        c->setObjectName(QString::fromUtf8(name));
        options->addWidget(c);
        return c;
    };
    chkGridLine = check("chkGridLine", QStringLiteral("打印格式、网格线等"));
    chkPzh2 = check("chkPzh2", QStringLiteral("打印预算号"));
    chkKjdm = check("chkKjdm", QStringLiteral("打印会计科目代码栏"));
    chkFzkm = check("chkFzkm", QStringLiteral("打印辅助科目名称栏"));
    chkSLWB = check("chkSLWB", QStringLiteral("打印数量 或 外币栏"));
    chkPause = check("chkPause", QStringLiteral("每次打印完一张纸后暂停"));
    chkMerge = check("chkMerge", QStringLiteral("会计科目与摘要均相同的行合并为一行打印"));
    lblCheckMemo = kit::label(
        GroupBox3, "lblCheckMemo",
        QStringLiteral("↑注：最后这个选项如果和【打印辅助科目名称栏】同时勾选，那么打印出来的凭证的"
                       "【辅助科目】栏将不会显示内容（因为会计科目被合并了）。"));
    lblCheckMemo->setWordWrap(true);
    kit::setTextColour(lblCheckMemo, QColor(128, 128, 128));
    options->addWidget(lblCheckMemo);
    left->addWidget(GroupBox3);
    left->addStretch(1);

    GroupBox4 = new QGroupBox(QStringLiteral("栏目与字体"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* columns = new QGridLayout(GroupBox4);
    cmbFontName_PZ = new QComboBox(GroupBox4);
    cmbFontName_PZ->setObjectName(QStringLiteral("cmbFontName_PZ"));
    cmbFontName_PZ->setMinimumWidth(130);
    columns->addWidget(note(GroupBox4, QStringLiteral("凭证标题及内容的[字体]：")), 0, 0);
    columns->addWidget(cmbFontName_PZ, 0, 1, 1, 2);
    struct WidthRow {
        // The address of the member itself, so that the loop below can store the newly made edit
        // in it.
        QLineEdit** edit;
        const char* name;
        const char* label;
        const char* unit;
    };
    const WidthRow widths[] = {
        {&edtColWidth_ZY_PZ, "edtColWidth_ZY_PZ", "[摘　　　　要]栏可容纳：", "个汉字"},
        {&edtColWidth_kjmc_PZ, "edtColWidth_kjmc_PZ", "[会计科目名称]栏可容纳：", "个汉字"},
        {&edtColWidth_fzmc_PZ, "edtColWidth_fzmc_PZ", "[辅助科目名称]栏可容纳：", "个汉字"},
        {&edtColWidth_kjdm_PZ, "edtColWidth_kjdm_PZ", "[会计科目代码]栏可容纳：", "个数字"},
        {&edtColWidth_SLWB_PZ, "edtColWidth_SLWB_PZ", "[数量 或 外币]栏可容纳：", "个数字"},
        {&edtColWidth_JE_PZ, "edtColWidth_JE_PZ", "[金　　　　额]栏可容纳：", "个数字"},
        {&edtDotSL_PZ, "edtDotSL_PZ", "[数量 或 外币]小数位数：", "位"},
        {&edtRowHeight_enlarge_PZ, "edtRowHeight_enlarge_PZ", "行高放大百分比：", "％"},
    };
    // Row 0 holds the font. The eight entries take rows 1 to 8 and leave r at 9 for the zoom box.
    int r = 1;
    for (const WidthRow& w : widths) {
        *w.edit = numberEdit(GroupBox4, w.name, 40);
        columns->addWidget(note(GroupBox4, QString::fromUtf8(w.label)), r, 0);
        columns->addWidget(*w.edit, r, 1);
        columns->addWidget(note(GroupBox4, QString::fromUtf8(w.unit)), r, 2);
        ++r;
    }
    cmbZoom = new QComboBox(GroupBox4);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    columns->addWidget(note(GroupBox4, QStringLiteral("页面缩放百分比：")), r, 0);
    columns->addWidget(cmbZoom, r, 1, 1, 2);
    columns->setColumnStretch(3, 1);
    right->addWidget(GroupBox4);
    // Made empty; FormShow puts the text in.
    lblMemo = kit::label(this, "lblMemo", QString());
    lblMemo->setWordWrap(true);
    kit::setTextColour(lblMemo, QColor(0, 0, 255));
    right->addWidget(lblMemo);
    right->addStretch(1);

    auto* buttons = new QHBoxLayout;
    btnHow2Set = kit::button(this, "btnHow2Set", QStringLiteral("如何设置？"));
    btnSavePara = kit::button(this, "btnSavePara", QStringLiteral("保存当前的设置"));
    btnDefault = kit::button(this, "btnDefault", QStringLiteral("恢复默认设置"));
    btnPreview = kit::button(this, "btnPreview", QStringLiteral("打印预览"));
    btnPrint = kit::button(this, "btnPrint", QStringLiteral("打印&D"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("退出&Z"));
    for (QPushButton* b : {btnHow2Set, btnSavePara, btnDefault, btnPreview, btnPrint, btnNO})
        buttons->addWidget(b);
    root->addLayout(buttons);

    // Key filters and leaving checks.
    BindKindFilter(edtY, 3);
    BindTextLengthCheck(edtY, "年", 4, 4, "-1", "-1");
    BindNumericFilter(edtM, 1, 0);
    BindFloatCheck(edtM, "月", 1, 12);
    BindKindFilter(edtPzh1, 3);
    BindKindFilter(edtPzh2, 3);
    // Reaches the edits through the members, so each one in the table, those made by the width
    // loop included, must have been created by now.
    for (const NumberSetting& n : kNumbers) {
        BindNumericFilter(this->*n.edit, 1, 0);
        BindFloatCheck(this->*n.edit, n.caption, n.min, n.max);
    }

    vcl::tabJob(btnPrint);

    // The constructor has no connect() of its own: the handlers of the buttons and boxes depend on
    // this call, which is made once all the widgets exist and have their names.
    vcl::connectHandlers(this);
    FormCreate();
    // 724 x 584 is the least size, and each dimension grows if the layout asks for more: a hint of
    // 800 x 500 gives 800 x 584. The hint is taken after FormCreate has filled the lists, since
    // their entries count in it.
    resize(QSize(724, 584).expandedTo(sizeHint()));
}

// FormClose may already have run through done(). Running it again here requires that the globals
// of the preview windows no longer point at deleted windows.
TfrmPrintSet2::~TfrmPrintSet2() {
    FormClose();
    // Another dialog may have taken over the pointer since; it must not be cleared on that one's
    // behalf.
    if (frmPrintSet2 == this) frmPrintSet2 = nullptr;
}

// Puts two Chinese fonts at the head of the list, whether installed or not, and then the system's
// families.
void TfrmPrintSet2::FormCreate() {
    QStringList fonts = {QStringLiteral("宋体"), QStringLiteral("楷体_GB2312")};
    // Skips a family already listed, so that an installed 宋体 does not appear twice.
    for (const QString& family : QFontDatabase::families())
        if (!fonts.contains(family)) fonts << family;
    cmbFontName_PZ->addItems(fonts);
    cmbZoom->addItems(kZooms);
    cmbZoom->setCurrentIndex(0);
    FitFormToScreen(this);
}

// Loads the settings when the program shows the dialog, and only then centres it.
void TfrmPrintSet2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Running FormShow then would overwrite what the user has typed.
    if (event->spontaneous()) return;
    FormShow();
    CenterFormOnScreen(this);
}

// QDialog brings accept(), reject() and the closing of a visible dialog through here, so the
// preview windows go whichever way it ends.
void TfrmPrintSet2::done(int result) {
    FormClose();
    QDialog::done(result);
}

// Part of the request goes into the globals and part straight into the range fields. FormShow
// leaves those four fields alone, so values set before showing survive it.
void TfrmPrintSet2::SetPrintRequest(const VoucherPrintRequest& r) {
    PrintSetZdLX = r.zdLX;
    PrintSetDbName = r.dbName;
    PrintSetUnitName = r.unitName;
    PrintSetName = r.setName;
    edtY->setText(q(r.year));
    edtM->setText(q(r.month));
    edtPzh1->setText(q(r.firstNumber));
    edtPzh2->setText(q(r.lastNumber));
}

int TfrmPrintSet2::PrintAction() const { return PrintSetAction; }

// The leading :: picks the free function; without it the member would call itself without end. The
// same holds for CloseVoucherPrintData below.
void TfrmPrintSet2::PrintVouchers(int target) { ::PrintVouchers(target); }

void TfrmPrintSet2::CloseVoucherPrintData() { ::CloseVoucherPrintData(); }

void TfrmPrintSet2::showPrinterPaper() {
    edtPaper->setText(q(GetPaperName()));
    edtHeight->setText(QString::number(int(PhysicalPageSize(2, true))));
    edtWidth->setText(QString::number(int(PhysicalPageSize(2, false))));
    edtOrient->setText(GetPrinterOrientation() == 0 ? QStringLiteral("横向")
                                                    : QStringLiteral("纵向"));
}

// Works in two layers: starting values first, then whatever cw.ini holds. Without the file the
// first layer stands.
void TfrmPrintSet2::FormShow() {
    PrintSetAction = 0;
    // The budget number belongs to type 1 only, where it starts ticked. For other types the box is
    // hidden and starts unticked, and the reading below can only untick it.
    chkPzh2->setVisible(PrintSetZdLX == 1);
    chkPzh2->setChecked(PrintSetZdLX == 1);
    lblCheckMemo->hide();
    edtPaper->setText(QStringLiteral("A4"));
    edtHeight->setText(QStringLiteral("296"));
    edtWidth->setText(QStringLiteral("209"));
    edtOrient->setText(QStringLiteral("纵向"));
    edtLeft->setText(QStringLiteral("15"));
    edtTop->setText(QStringLiteral("15"));
    edtShtsPerPg->setText(QStringLiteral("1"));
    edtLnsPerSht->setText(QStringLiteral("5"));
    chkGridLine->setChecked(true);
    chkPause->setChecked(true);
    chkKjdm->setChecked(true);
    chkFzkm->setChecked(false);
    chkSLWB->setChecked(false);
    if (IniFileExists(false)) {
        const std::string file = GetIniFileName();
        const std::string paperName = readPz(file, pz::Paper);
        edtPaper->setText(q(paperName));
        // Only "0" means landscape; any other text, an empty one included, counts as portrait.
        const int orient = readPz(file, pz::Orient) == "0" ? 0 : 1;
        edtOrient->setText(orient == 0 ? QStringLiteral("横向") : QStringLiteral("纵向"));
        if (PrinterInstalled(false)) {
            // Only a standard paper is set by name: a saved "自定义" or "其他" keeps the
            // printer's paper (a user-defined size has no size in the settings).
            const bool standard = paperName == "A3" || paperName == "A4" || paperName == "A5" ||
                                  paperName == "B4" || paperName == "B5";
            SetPaperAndOrientation(standard ? paperName : std::string(), orient, 100, 100);
            // The size of the paper just set, not of the one before.
            edtHeight->setText(QString::number(int(PhysicalPageSize(2, true))));
            edtWidth->setText(QString::number(int(PhysicalPageSize(2, false))));
        }
        // The saved text goes in as it stands, with no range test here. ApplyVoucherPrintSettings
        // later puts its fallback in place of anything that is not a whole number.
        for (const NumberSetting& n : kNumbers) (this->*n.edit)->setText(q(readPz(file, n.key)));
        // The saved value is a position in kZooms: "1" selects 70. Text that is not a number, or a
        // position past the last, 8, falls back to position 0; a stored "90" would therefore give
        // 100 percent, not 90.
        const std::optional<int> zoom = wholeNumber(q(readPz(file, pz::Zoom)));
        const int at = zoom.value_or(0);
        cmbZoom->setCurrentIndex(at >= 0 && at < kZooms.size() ? at : 0);
        // Each flag is compared only with the value that departs from its usual state: "0" unticks
        // a box that starts ticked, "1" ticks one that does not. Any other text leaves the box as
        // it was.
        if (readPz(file, pz::CenterW) == "1") chkCenter_W->setChecked(true);
        if (readPz(file, pz::CenterH) == "1") chkCenter_H->setChecked(true);
        if (readPz(file, pz::GridLine) == "0") chkGridLine->setChecked(false);
        // Only a saved "0" unticks the budget number (a government set prints it by default).
        if (IniReadString(file, pz::Section, pz::Pzh2, "1") == "0") chkPzh2->setChecked(false);
        if (readPz(file, pz::Pause) == "0") chkPause->setChecked(false);
        if (readPz(file, pz::Kjdm) == "0") chkKjdm->setChecked(false);
        if (readPz(file, pz::Fzkm) == "1") chkFzkm->setChecked(true);
        if (readPz(file, pz::SLWB) == "1") chkSLWB->setChecked(true);
        if (readPz(file, pz::Merge) == "1") chkMerge->setChecked(true);
        // A saved font missing from the list is added to it, so that the choice is kept and the
        // lookup that follows finds an entry.
        const QString font = q(readPz(file, pz::FontName));
        if (cmbFontName_PZ->findText(font) < 0) cmbFontName_PZ->addItem(font);
        cmbFontName_PZ->setCurrentIndex(cmbFontName_PZ->findText(font));
    }
    lblMemo->setText(QStringLiteral(
        "注：还可以使用 【输出：基本－导出全套证账表到 Excel】 功能，导出后灵活打印。"));
    // setChecked() emits no clicked() signal, so the margin fields are enabled or disabled here by
    // direct calls.
    chkCenter_WClick();
    chkCenter_HClick();
}

// The paper fields are read again after the printer's own dialog, whatever its outcome. Nothing is
// written to cw.ini until the settings are saved.
void TfrmPrintSet2::btnPrnAttrClick() {
    prn::printerSetupDialog(this);
    showPrinterPaper();
}

// Writes to an existing cw.ini only; without one it returns with no message.
void TfrmPrintSet2::btnSaveParaClick() {
    if (!IniFileExists(false)) return;
    // Writes the same "1" and "0" that FormShow tests for.
    const auto flag = [](const QCheckBox* c) { return std::string(c->isChecked() ? "1" : "0"); };
    const auto text = [](const QLineEdit* e) { return s(e->text()); };
    // Paper and orientation are taken from the display fields, and the zoom as its list position.
    // currentIndex() is -1 when nothing is selected, hence the max with 0.
    const std::pair<const char*, std::string> keys[] = {
        {pz::Paper, text(edtPaper)},
        {pz::Orient, edtOrient->text() == QStringLiteral("横向") ? "0" : "1"},
        {pz::Left, text(edtLeft)},
        {pz::Top, text(edtTop)},
        {pz::ShtsPerPg, text(edtShtsPerPg)},
        {pz::LnsPerSht, text(edtLnsPerSht)},
        {pz::Zoom, std::to_string(std::max(0, cmbZoom->currentIndex()))},
        {pz::FontName, s(cmbFontName_PZ->currentText())},
        {pz::ColWidthZY, text(edtColWidth_ZY_PZ)},
        {pz::ColWidthKjmc, text(edtColWidth_kjmc_PZ)},
        {pz::ColWidthFzmc, text(edtColWidth_fzmc_PZ)},
        {pz::ColWidthKjdm, text(edtColWidth_kjdm_PZ)},
        {pz::ColWidthSLWB, text(edtColWidth_SLWB_PZ)},
        {pz::ColWidthJE, text(edtColWidth_JE_PZ)},
        {pz::DotSL, text(edtDotSL_PZ)},
        {pz::RowHeightEnlarge, text(edtRowHeight_enlarge_PZ)},
        {pz::CenterW, flag(chkCenter_W)},
        {pz::CenterH, flag(chkCenter_H)},
        {pz::GridLine, flag(chkGridLine)},
        {pz::Pzh2, flag(chkPzh2)},
        {pz::Pause, flag(chkPause)},
        {pz::Kjdm, flag(chkKjdm)},
        {pz::Fzkm, flag(chkFzkm)},
        {pz::SLWB, flag(chkSLWB)},
        {pz::Merge, flag(chkMerge)},
    };
    const std::string file = GetIniFileName();
    // Writes key by key and stops at the first failure: keys before it stay written, and the
    // closing message is not shown. The test for the budget number compares pointers, not text,
    // which works because the entry was made from the same constant. isHidden() asks about the
    // box's own state, whereas isVisible() would also depend on its parents.
    for (const auto& [key, value] : keys) {
        // A hidden budget-number box says nothing about the stored choice.
        if (key == pz::Pzh2 && chkPzh2->isHidden()) continue;
        if (!IniWriteString(file, pz::Section, key, value)) return;
    }
    ShowMsg("保存完毕！");
}

// Changes the printer's paper at once but only the fields otherwise: cw.ini keeps its old values
// until the settings are saved.
void TfrmPrintSet2::btnDefaultClick() {
    SetPaperAndOrientation("A4", 1, 100, 100);
    edtPaper->setText(QStringLiteral("A4"));
    edtOrient->setText(QStringLiteral("纵向"));
    // Without a printer there is no size to ask for, and the height and width fields keep what
    // they show.
    if (PrinterInstalled(false)) {
        edtHeight->setText(QString::number(int(PhysicalPageSize(2, true))));
        edtWidth->setText(QString::number(int(PhysicalPageSize(2, false))));
    }
    for (const NumberSetting& n : kNumbers) (this->*n.edit)->setText(QString::number(n.fallback));
    cmbZoom->setCurrentIndex(0);
    chkCenter_W->setChecked(false);
    chkCenter_H->setChecked(false);
    chkGridLine->setChecked(true);
    chkPzh2->setChecked(false);
    chkPause->setChecked(true);
    // These ticks are a set apart from the starting ones in FormShow: here the account code column
    // is off and the auxiliary column on, there it is the reverse.
    chkKjdm->setChecked(false);
    chkFzkm->setChecked(true);
    chkSLWB->setChecked(false);
    chkMerge->setChecked(false);
    // FormCreate has put this font in the list, so the lookup finds it.
    cmbFontName_PZ->setCurrentIndex(cmbFontName_PZ->findText(QStringLiteral("宋体")));
    // As in FormShow, setting the boxes from code raises no click, so the dependent states are
    // updated by hand. With merging unticked, the last call hides the note.
    chkCenter_WClick();
    chkCenter_HClick();
    chkFzkmClick();
}

// Reports the first field that is not a whole number and stops there. It has to run before
// ApplyVoucherPrintSettings, which would turn such a field into 0. It tests the form only; the
// month's 1 to 12 is given to the check bound in the constructor.
bool TfrmPrintSet2::CheckVoucherPrintRange() {
    for (const QLineEdit* e : {edtY, edtM, edtPzh1, edtPzh2})
        if (!wholeNumber(e->text())) {
            ShowMsg(kRangeText);
            return false;
        }
    return true;
}

// Copies the request and all the fields into VoucherPrint, which is shared, so the values stay
// there after the dialog has gone. Mode 1 also makes the preview windows; any other mode ends
// after the copy.
void TfrmPrintSet2::ApplyVoucherPrintSettings(int Mode) {
    VoucherPrintState& S = VoucherPrint;
    S.ZdLX = PrintSetZdLX;
    S.DbName = PrintSetDbName;
    S.UnitName = PrintSetUnitName;
    S.SetName = PrintSetName;
    S.PrintYear = wholeNumber(edtY->text()).value_or(0);
    S.PrintMonth = wholeNumber(edtM->text()).value_or(0);
    S.PzhFrom = wholeNumber(edtPzh1->text()).value_or(0);
    S.PzhTo = wholeNumber(edtPzh2->text()).value_or(0);
    S.FontName_PZ = s(cmbFontName_PZ->currentText());
    // Turns the percentage into a font size, with whole-number division first: 100 gives 100 / 10
    // - 1 = 9, 70 gives 6 and 150 gives 14.
    S.VoucherFontSize = wholeNumber(cmbZoom->currentText()).value_or(100) / 10 - 1;
    // Gives the fallback for an empty or unreadable field, so every setting gets a usable number
    // even if its edit was never filled.
    const auto number = [&](QLineEdit* e, int fallback) {
        return wholeNumber(e->text()).value_or(fallback);
    };
    S.RowHeight_enlarge = number(edtRowHeight_enlarge_PZ, 30);
    S.Left = number(edtLeft, 15);
    S.Top = number(edtTop, 15);
    // A typed 0 becomes 1, here and for the lines below, so neither count reaches the print code
    // as zero.
    S.ShtsPerPg = std::max(1, number(edtShtsPerPg, 1));
    S.LnsPerSht = std::max(1, number(edtLnsPerSht, 5));
    S.ColWidth_ZY_PZ = number(edtColWidth_ZY_PZ, 20);
    S.ColWidth_kjmc_PZ = number(edtColWidth_kjmc_PZ, 22);
    S.ColWidth_fzmc_PZ = number(edtColWidth_fzmc_PZ, 18);
    S.ColWidth_kjdm_PZ = number(edtColWidth_kjdm_PZ, 16);
    S.ColWidth_SLWB_PZ = number(edtColWidth_SLWB_PZ, 16);
    S.ColWidth_JE_PZ = number(edtColWidth_JE_PZ, 16);
    // Caps the decimals at 4, so 7 becomes 4. No lower limit is needed, as wholeNumber gives no
    // negative values.
    S.DotSL_PZ = std::min(4, number(edtDotSL_PZ, 2));
    S.Center_W = chkCenter_W->isChecked();
    S.Center_H = chkCenter_H->isChecked();
    S.GridLine = chkGridLine->isChecked();
    S.Pause = chkPause->isChecked();
    S.MERGE = chkMerge->isChecked();
    S.SLWB = chkSLWB->isChecked();
    S.Fzkm = chkFzkm->isChecked();
    S.Kjdm = chkKjdm->isChecked();
    S.Pzh2 = chkPzh2->isChecked();
    S.PrintTarget = 0;
    if (Mode != 1) return;
    // An earlier preview goes first, so that pressing the button again leaves one pair of windows.
    // The new ones are not stored here: the lines below reach them through the globals, which
    // their constructors must set. As children of this dialog they are not blocked by its
    // modality.
    delete frmPreview_body;
    delete frmPreview_top;
    (new TfrmPreview_body(this))->showMaximized();
    (new TfrmPreview_top(this))->show();
    // The last window shown has the keyboard, as on the desktop: the toolbar, where keys act on
    // the pages.
    vcl::tabIntoWindow(frmPreview_top);
    // The resolution is asked of the page window, so that window must exist first; the binding to
    // the preview canvas follows once it is recorded.
    S.PreviewPPI = frmPreview_body->logicalDpiX();
    BindVoucherPreview(VoucherPreviewCanvas, VoucherPreviewWidth, VoucherPreviewHeight);
}

// Does not print by itself: it applies the settings, records action 2 and closes. The caller
// learns from PrintAction() that printing is wanted.
void TfrmPrintSet2::btnPrintClick() {
    if (!PrinterInstalled(false)) {
        ShowMsg(NoPrinterText);
        return;
    }
    if (!CheckVoucherPrintRange()) return;
    ApplyVoucherPrintSettings(2);
    PrintSetAction = 2;
    close();
}

// Needs no printer and leaves the dialog open. The page count is read from VoucherPrint only after
// page 1 has been drawn, and the toolbar shows its numbers last, when both globals are up to date.
void TfrmPrintSet2::btnPreviewClick() {
    if (!CheckVoucherPrintRange()) return;
    ApplyVoucherPrintSettings(1);
    frmPreview_body->DrawPreviewPage(false, 1);
    VoucherPreviewPage = 1;
    VoucherPreviewPages = VoucherPrint.VoucherPageCount;
    frmPreview_top->ShowPreviewPageNo();
    PrintSetAction = 1;
}

// Clears the 1 that an earlier preview may have left, so that leaving counts as no action.
void TfrmPrintSet2::btnNOClick() {
    PrintSetAction = 0;
    close();
}

void TfrmPrintSet2::btnHow2SetClick() { ShowHelpTopic(312, true); }

// A centred page has no use for a typed margin. The field is only disabled: its number is kept and
// is still saved and applied.
void TfrmPrintSet2::chkCenter_WClick() { edtLeft->setEnabled(!chkCenter_W->isChecked()); }

void TfrmPrintSet2::chkCenter_HClick() { edtTop->setEnabled(!chkCenter_H->isChecked()); }

// The note concerns the two options together, so it shows only while both are ticked, and the
// merge box below uses the same rule.
void TfrmPrintSet2::chkFzkmClick() {
    lblCheckMemo->setVisible(chkFzkm->isChecked() && chkMerge->isChecked());
}

void TfrmPrintSet2::chkMergeClick() { chkFzkmClick(); }

// Runs both when the dialog ends and when it is destroyed. Deleting a null pointer does nothing,
// so it also serves when no preview was opened.
void TfrmPrintSet2::FormClose() {
    delete frmPreview_top;
    delete frmPreview_body;
}
