/*
 * Builds the ledger print dialog and moves its settings between the fields, cw.ini and the shared
 * LedgerPrint state. The tables kNumbers and kFlags tie fields and check boxes to their keys for
 * loading, saving and resetting, while ApplyLedgerPrintSettings copies the fields one by one. The
 * constructor creates the widgets before it walks kNumbers, and showEvent loads the saved values
 * each time the program shows the window. btnOKClick then checks the range, copies the settings,
 * has the preview windows made and draws the first page before it reads the counts. FormClose,
 * reached from done and the destructor, frees those windows and the data.
 */
#include "printexport/ui/MyPrintZBSet.h"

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
#include <optional>

#include "books/LedgerPrint.h"
#include "core/IniDefaults.h"
#include "core/MyCheckInput.h"
#include "core/MyIniFile.h"
#include "core/ui/MyFieldChecks.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyPrintUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/print/Printer.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"
#include "printexport/ledgerprint/LedgerPrintEngine.h"
#include "printexport/ui/MyPreviewZB.h"

// Points to the window constructed last; the destructor clears it only if it still points to the
// window being destroyed.
TfrmPrintZBSet* frmPrintZBSet = nullptr;

// The extern declarations in the header give these two constants external linkage; const alone
// would keep them local to this file.
const char* const LedgerNoPrinterText = "需要安装打印机才能预览及打印！";
const char* const LedgerRangeText = "请正确设置要打印的范围！";

using kit::q;
using kit::s;
namespace zb = ini::printzb;

namespace {

// cw.ini stores the position in this list, not the percentage, so reordering the entries would
// change the meaning of settings already saved. "100" stands first because position 0 is the
// fallback for an unusable saved value.
const QStringList kZooms = {QStringLiteral("100"), QStringLiteral("70"),  QStringLiteral("80"),
                            QStringLiteral("90"),  QStringLiteral("110"), QStringLiteral("120"),
                            QStringLiteral("130"), QStringLiteral("140"), QStringLiteral("150")};

// The numeric settings: edit, leaving-check caption and range, cw.ini key and the value
// "恢复默认设置" gives.
struct NumberSetting {
    // A pointer to member, so the table can be constant and shared: it names the field, and
    // this->*n.edit finds it in the window at hand.
    QLineEdit* TfrmPrintZBSet::*edit;
    const char* caption;
    int min, max;
    const char* key;
    // The same defaults appear again as the second arguments of number() in
    // ApplyLedgerPrintSettings, and those for rows, left and top also in showBuiltInValues; a
    // change must be made in each place.
    const char* fallback;
};
// A new row needs its edit created in the constructor before the loop that binds the checks,
// because that loop dereferences every entry. Loading, saving and resetting then follow from the
// row, but the copy into LedgerPrint has to be added by hand.
const NumberSetting kNumbers[] = {
    {&TfrmPrintZBSet::edtLnsPerPg, "每页行数", 5, 99, zb::LnsPerPg, "25"},
    {&TfrmPrintZBSet::edtLeft, "左边边距", 0, 100, zb::Left, "15"},
    {&TfrmPrintZBSet::edtTop, "上边边距", 0, 100, zb::Top, "15"},
    {&TfrmPrintZBSet::edtColWidth_ZY_ZB, "[摘要]栏最大可容纳的汉字数", 10, 40, zb::ColWidthZY,
     "20"},
    {&TfrmPrintZBSet::edtColWidth_SLWB_ZB, "[数量或单价]栏最大可容纳的数字个数", 10, 20,
     zb::ColWidthSLWB, "16"},
    {&TfrmPrintZBSet::edtColWidth_JE_ZB, "[金额]栏最大可容纳的数字个数", 14, 20, zb::ColWidthJE,
     "16"},
    {&TfrmPrintZBSet::edtDotSL_ZB, "[数量或外币]的小数位数", 0, 4, zb::DotSL, "2"},
    {&TfrmPrintZBSet::edtDotDJ_ZB, "[单价或汇率]的小数位数", 0, 4, zb::DotDJ, "4"},
    {&TfrmPrintZBSet::edtRowHeight_enlarge_ZB, "[行高放大百分比]范围", 0, 100, zb::RowHeightEnlarge,
     "0"},
};

// The options: box, cw.ini key.
struct FlagSetting {
    QCheckBox* TfrmPrintZBSet::*box;
    const char* key;
};
// showBuiltInValues checks all of these boxes and FormShow then clears those saved as "0", so a
// key with any other text leaves its option on.
const FlagSetting kFlags[] = {
    {&TfrmPrintZBSet::chkAddTo12LJ, zb::AddTo12LJ}, {&TfrmPrintZBSet::chkZZHz, zb::ZZHz},
    {&TfrmPrintZBSet::chkPause, zb::Pause},         {&TfrmPrintZBSet::chkCenter_W, zb::CenterW},
    {&TfrmPrintZBSet::chkCenter_H, zb::CenterH},
};

std::string readZb(const std::string& file, const char* key) {
    return IniReadSetting(file, zb::Section, key);
}

// Accepts plain digits with optional blanks around them: " 12 " gives 12, while "", "3a" and "-5"
// give nullopt. Callers either refuse nullopt or replace it with a default through value_or.
std::optional<int> wholeNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // isDigit is also true for digits of other scripts, such as the full-width "３"; the limit of
    // 127 keeps only 0 to 9.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok);
    // Digits alone do not guarantee a value: "9999999999" does not fit an int, so toInt reports
    // failure and the text counts as no number.
    if (!ok) return std::nullopt;
    return v;
}

QLabel* note(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

}  // namespace

TfrmPrintZBSet::TfrmPrintZBSet(QWidget* owner) : QDialog(owner) {
    frmPrintZBSet = this;
    setObjectName(QStringLiteral("frmPrintZBSet"));
    setWindowTitle(QStringLiteral("账簿打印设置"));
    // Left through its buttons only: no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    root->setSpacing(6);

    lblTitle = kit::label(this, "lblTitle", QStringLiteral("账簿打印设置"));
    kit::titleFont(lblTitle, 23);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(4);
    root->addWidget(Panel1);

    // The printer's paper, shown, not typed.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* paper = new QHBoxLayout(Panel2);
    btnPrnAttr = kit::button(Panel2, "btnPrnAttr", QStringLiteral("打印机属性"));
    // Makes a read-only field that blends into the panel: no frame, and the edit's background
    // colour replaced by the button colour.
    const auto shown = [&](const char* name, int width) {
        QLineEdit* e = kit::edit(Panel2, name, 20);
        e->setFrame(false);
        e->setReadOnly(true);
        e->setFixedWidth(width);
        e->setAutoFillBackground(true);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        e->setPalette(p);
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
    const auto row = [](QGridLayout* g, int r, std::initializer_list<QWidget*> ws) {
        int c = 0;
        for (QWidget* w : ws) g->addWidget(w, r, c++);
        g->setColumnStretch(c, 1);
    };

    GroupBox1 = new QGroupBox(QStringLiteral("打印范围"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* range = new QGridLayout(GroupBox1);
    edtY = numberEdit(GroupBox1, "edtY", 48);
    edtM1 = numberEdit(GroupBox1, "edtM1", 32);
    edtM2 = numberEdit(GroupBox1, "edtM2", 32);
    edtLnsPerPg = numberEdit(GroupBox1, "edtLnsPerPg", 32);
    row(range, 0,
        {note(GroupBox1, QStringLiteral("时间范围：")), edtY, note(GroupBox1, QStringLiteral("年")),
         edtM1, note(GroupBox1, QStringLiteral("月至")), edtM2,
         note(GroupBox1, QStringLiteral("月"))});
    row(range, 1,
        {note(GroupBox1, QStringLiteral("每页行数：")), edtLnsPerPg,
         note(GroupBox1, QStringLiteral("行"))});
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
    const auto check = [&](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, GroupBox3);
        c->setObjectName(QString::fromUtf8(name));
        options->addWidget(c);
        return c;
    };
    chkAddTo12LJ =
        check("chkAddTo12LJ", QStringLiteral("账簿数据不足12个月时，补足累计行至12个月"));
    chkZZHz = check("chkZZHz", QStringLiteral("对总帐：只打印汇总数据，不打印明细数据"));
    chkPause = check("chkPause", QStringLiteral("每次打印完一张纸后暂停"));
    left->addWidget(GroupBox3);
    left->addStretch(1);

    GroupBox4 = new QGroupBox(QStringLiteral("栏目与字体"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* columns = new QGridLayout(GroupBox4);
    cmbFontName_ZB = new QComboBox(GroupBox4);
    cmbFontName_ZB->setObjectName(QStringLiteral("cmbFontName_ZB"));
    cmbFontName_ZB->setMinimumWidth(130);
    columns->addWidget(note(GroupBox4, QStringLiteral("账簿标题及内容的[字体]：")), 0, 0);
    columns->addWidget(cmbFontName_ZB, 0, 1, 1, 2);
    // Each entry holds the address of the member pointer itself, because the loop below both
    // creates the edit and assigns it to that member.
    struct WidthRow {
        QLineEdit** edit;
        const char* name;
        const char* label;
        const char* unit;
    };
    const WidthRow widths[] = {
        {&edtColWidth_ZY_ZB, "edtColWidth_ZY_ZB", "[　摘　　要　]栏可容纳：", "个汉字"},
        {&edtColWidth_SLWB_ZB, "edtColWidth_SLWB_ZB", "[数量 或 单价]栏可容纳：", "个数字"},
        {&edtColWidth_JE_ZB, "edtColWidth_JE_ZB", "[　金　　额　]栏可容纳：", "个数字"},
        {&edtDotSL_ZB, "edtDotSL_ZB", "[数量 或 外币]小数位数：", "位"},
        {&edtDotDJ_ZB, "edtDotDJ_ZB", "[单价 或 汇率]小数位数：", "位"},
    };
    // Row 0 of the grid is taken by the font box.
    int r = 1;
    for (const WidthRow& w : widths) {
        *w.edit = numberEdit(GroupBox4, w.name, 40);
        columns->addWidget(note(GroupBox4, QString::fromUtf8(w.label)), r, 0);
        columns->addWidget(*w.edit, r, 1);
        columns->addWidget(note(GroupBox4, QString::fromUtf8(w.unit)), r, 2);
        ++r;
    }
    columns->setColumnStretch(3, 1);
    right->addWidget(GroupBox4);
    auto* below = new QGridLayout;
    // Created outside the widths table, since it sits below the group box, but it is still an
    // entry of kNumbers and must exist before the checks are bound.
    edtRowHeight_enlarge_ZB = numberEdit(this, "edtRowHeight_enlarge_ZB", 40);
    below->addWidget(note(this, QStringLiteral("行高放大百分比：")), 0, 0);
    below->addWidget(edtRowHeight_enlarge_ZB, 0, 1);
    below->addWidget(note(this, QStringLiteral("％")), 0, 2);
    cmbZoom = new QComboBox(this);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    below->addWidget(note(this, QStringLiteral("页面缩放百分比：")), 1, 0);
    below->addWidget(cmbZoom, 1, 1, 1, 2);
    below->setColumnStretch(3, 1);
    right->addLayout(below);
    right->addStretch(1);

    lblMemo = kit::label(this, "lblMemo", QString());
    lblMemo->setWordWrap(true);
    kit::setTextColour(lblMemo, QColor(0, 0, 255));
    root->addWidget(lblMemo);

    auto* buttons = new QHBoxLayout;
    btnSavePara = kit::button(this, "btnSavePara", QStringLiteral("保存当前的设置"));
    btnDefault = kit::button(this, "btnDefault", QStringLiteral("恢复默认设置"));
    btnOK = kit::button(this, "btnOK", QStringLiteral("预览及打印"));
    btnClose = kit::button(this, "btnClose", QStringLiteral("退出&Z"));
    buttons->addStretch(1);
    for (QPushButton* b : {btnSavePara, btnDefault, btnOK, btnClose}) buttons->addWidget(b);
    root->addLayout(buttons);

    // Key filters and leaving checks.
    BindNumericFilter(edtY, 1, 0);
    BindTextLengthCheck(edtY, "年", 4, 4, "-1", "-1");
    BindNumericFilter(edtM1, 1, 0);
    BindFloatCheck(edtM1, "起始月", 1, 12);
    BindNumericFilter(edtM2, 1, 0);
    BindFloatCheck(edtM2, "终止月", 1, 12);
    // Every numeric setting gets its key filter and its own range from the table; the year and the
    // months are bound separately above because they are not saved settings.
    for (const NumberSetting& n : kNumbers) {
        BindNumericFilter(this->*n.edit, 1, 0);
        BindFloatCheck(this->*n.edit, n.caption, n.min, n.max);
    }

    vcl::tabJob(btnOK);

    vcl::connectHandlers(this);
    // Fills the font and zoom lists before the size is worked out, as the contents of a combo box
    // count towards its size hint.
    FormCreate();
    // expandedTo takes the larger value in each direction: a hint of 700 by 480 gives a window of
    // 700 by 509.
    resize(QSize(672, 509).expandedTo(sizeHint()));
}

TfrmPrintZBSet::~TfrmPrintZBSet() {
    // Covers a window destroyed without passing through done; after a normal close this is a
    // second call.
    FormClose();
    if (frmPrintZBSet == this) frmPrintZBSet = nullptr;
}

void TfrmPrintZBSet::FormCreate() {
    // These two names lead the list whether or not the system has them, so btnDefaultClick always
    // finds "宋体". The loop skips families already listed, which avoids duplicates.
    QStringList fonts = {QStringLiteral("宋体"), QStringLiteral("楷体_GB2312")};
    for (const QString& family : QFontDatabase::families())
        if (!fonts.contains(family)) fonts << family;
    cmbFontName_ZB->addItems(fonts);
    cmbZoom->clear();
    cmbZoom->addItems(kZooms);
    cmbZoom->setCurrentIndex(0);
    cmbZoom->setEditable(false);
    FitFormToScreen(this);
}

void TfrmPrintZBSet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Reloading then would overwrite what the operator has typed but not saved.
    if (event->spontaneous()) return;
    FormShow();
    CenterFormOnScreen(this);
}

// QDialog passes accept, reject and a close of the visible window through done, so the preview
// windows and the data are released on each of these ways out.
void TfrmPrintZBSet::done(int result) {
    FormClose();
    QDialog::done(result);
}

// FormShow leaves these three fields alone, so the opener can set the period before the window is
// shown.
void TfrmPrintZBSet::SetLedgerPeriod(const std::string& year, const std::string& firstMonth,
                                     const std::string& lastMonth) {
    edtY->setText(q(year));
    edtM1->setText(q(firstMonth));
    edtM2->setText(q(lastMonth));
}

void TfrmPrintZBSet::showPrinterPaper() {
    edtPaper->setText(q(GetPaperName()));
    // The second argument selects height (true) or width (false). The cast drops the fraction, so
    // 296.9 would show as 296.
    edtHeight->setText(QString::number(int(PhysicalPageSize(2, true))));
    edtWidth->setText(QString::number(int(PhysicalPageSize(2, false))));
    edtOrient->setText(GetPrinterOrientation() == 0 ? QStringLiteral("横向")
                                                    : QStringLiteral("纵向"));
}

// Sets only part of the fields: column widths, decimals, row enlargement and font are left as they
// are. FormShow uses it as the base under the saved values, and btnDefaultClick fills in the rest
// itself.
void TfrmPrintZBSet::showBuiltInValues() {
    edtPaper->setText(QStringLiteral("A4"));
    edtHeight->setText(QStringLiteral("296"));
    edtWidth->setText(QStringLiteral("209"));
    edtOrient->setText(QStringLiteral("纵向"));
    edtLeft->setText(QStringLiteral("15"));
    edtTop->setText(QStringLiteral("15"));
    edtLnsPerPg->setText(QStringLiteral("25"));
    for (const FlagSetting& f : kFlags) (this->*f.box)->setChecked(true);
    cmbZoom->setCurrentIndex(0);
}

// Built-in values go in first and the saved ones over them, so without an ini file the built-in
// ones stay. The two centring handlers run last, when the boxes have their final state.
void TfrmPrintZBSet::FormShow() {
    kit::paint(Panel1, kit::kPanelGrey);
    showBuiltInValues();
    if (IniFileExists(false)) {
        const std::string file = GetIniFileName();
        const std::string paperName = readZb(file, zb::Paper);
        edtPaper->setText(q(paperName));
        // Only "0" means landscape; any other stored text, an empty one included, is taken as
        // portrait.
        const int orient = readZb(file, zb::Orient) == "0" ? 0 : 1;
        edtOrient->setText(orient == 0 ? QStringLiteral("横向") : QStringLiteral("纵向"));
        if (PrinterInstalled(false)) {
            // Only a standard paper is set by name: a saved "自定义" keeps the printer's.
            const bool standard = paperName == "A3" || paperName == "A4" || paperName == "A5" ||
                                  paperName == "B4" || paperName == "B5";
            SetPaperAndOrientation(standard ? paperName : std::string(), orient, 100, 100);
            // The size of the paper just set.
            edtHeight->setText(QString::number(int(PhysicalPageSize(2, true))));
            edtWidth->setText(QString::number(int(PhysicalPageSize(2, false))));
        }
        for (const NumberSetting& n : kNumbers) (this->*n.edit)->setText(q(readZb(file, n.key)));
        for (const FlagSetting& f : kFlags)
            if (readZb(file, f.key) == "0") (this->*f.box)->setChecked(false);
        // The stored value is a list position: "3" selects "90", while "70" lies outside 0 to 8
        // and therefore selects position 0, "100".
        const std::optional<int> zoom = wholeNumber(q(readZb(file, zb::Zoom)));
        const int at = zoom.value_or(0);
        cmbZoom->setCurrentIndex(at >= 0 && at < kZooms.size() ? at : 0);
        const QString font = q(readZb(file, zb::FontName));
        // A saved font that is not in the list is added, so that it can be selected and a later
        // save does not replace it with another.
        if (cmbFontName_ZB->findText(font) < 0) cmbFontName_ZB->addItem(font);
        cmbFontName_ZB->setCurrentIndex(cmbFontName_ZB->findText(font));
    }
    lblMemo->setText(
        QStringLiteral("注：还可以使用 【输出：基本－导出全套证账表到 Excel】 功能，\n"
                       "　　一次性导出总账、明细账等等，然后还可以一次性快速打印。"));
    // Setting a check box from code emits no clicked signal, so the margin fields are brought into
    // line with the boxes explicitly.
    chkCenter_WClick();
    chkCenter_HClick();
}

void TfrmPrintZBSet::btnPrnAttrClick() {
    prn::printerSetupDialog(this);
    showPrinterPaper();
}

// Writes the fields as they stand, without checking them again. Year and months are not among the
// keys, since they belong to the opener's request.
void TfrmPrintZBSet::btnSaveParaClick() {
    if (!IniFileExists(false)) return;
    const auto flag = [](const QCheckBox* c) { return std::string(c->isChecked() ? "1" : "0"); };
    const auto text = [](const QLineEdit* e) { return s(e->text()); };
    std::vector<std::pair<const char*, std::string>> keys = {
        {zb::Paper, text(edtPaper)},
        {zb::Orient, edtOrient->text() == QStringLiteral("横向") ? "0" : "1"},
        {zb::Zoom, std::to_string(std::max(0, cmbZoom->currentIndex()))},
        {zb::FontName, s(cmbFontName_ZB->currentText())},
    };
    for (const NumberSetting& n : kNumbers) keys.emplace_back(n.key, text(this->*n.edit));
    for (const FlagSetting& f : kFlags) keys.emplace_back(f.key, flag(this->*f.box));
    const std::string file = GetIniFileName();
    // Stops at the first failed write without the success message; keys written before it keep
    // their new values.
    for (const auto& [key, value] : keys)
        if (!IniWriteString(file, zb::Section, key, value)) return;
    ShowMsg("保存完毕！");
}

// The printer is switched to A4 portrait first, so that the sizes read below belong to that paper.
// Nothing goes to cw.ini here: the defaults are kept only if the operator saves them.
void TfrmPrintZBSet::btnDefaultClick() {
    SetPaperAndOrientation("A4", 1, 100, 100);
    showBuiltInValues();
    if (PrinterInstalled(false)) {
        edtHeight->setText(QString::number(int(PhysicalPageSize(2, true))));
        edtWidth->setText(QString::number(int(PhysicalPageSize(2, false))));
    }
    for (const NumberSetting& n : kNumbers) (this->*n.edit)->setText(QString::fromUtf8(n.fallback));
    // showBuiltInValues has just checked every option; the default leaves vertical centring off,
    // which makes the top margin of 15 editable again.
    chkCenter_H->setChecked(false);
    cmbFontName_ZB->setCurrentIndex(cmbFontName_ZB->findText(QStringLiteral("宋体")));
    chkCenter_WClick();
    chkCenter_HClick();
}

// Tests only that the four fields hold whole numbers; the order of the two months is checked
// afterwards in btnOKClick, which relies on this having passed.
bool TfrmPrintZBSet::CheckLedgerPrintRange() {
    for (const QLineEdit* e : {edtY, edtM1, edtM2, edtLnsPerPg})
        if (!wholeNumber(e->text())) {
            ShowMsg(LedgerRangeText);
            return false;
        }
    return true;
}

// Copies the opener's ledger globals and the window's fields into LedgerPrint. With Preview false
// it stops there; with true it also replaces the preview windows, which needs the state to be
// complete first.
void TfrmPrintZBSet::ApplyLedgerPrintSettings(bool Preview) {
    LedgerPrintState& S = LedgerPrint;
    S.DbName = LedgerDbName;
    S.SetName = LedgerSetName;
    S.UnitName = LedgerUnitName;
    S.Kind = LedgerKind;
    S.Year = wholeNumber(edtY->text()).value_or(0);
    S.Month1 = wholeNumber(edtM1->text()).value_or(1);
    S.Month2 = wholeNumber(edtM2->text()).value_or(12);
    S.LedgerFontName = s(cmbFontName_ZB->currentText());
    // Turns the zoom percentage into a font size: "100" gives 100 / 10 - 1 = 9, "70" gives 6 and
    // "150" gives 14.
    S.FontSize = wholeNumber(cmbZoom->currentText()).value_or(100) / 10 - 1;
    const auto number = [](QLineEdit* e, int fallback) {
        return wholeNumber(e->text()).value_or(fallback);
    };
    S.RowEnlarge = number(edtRowHeight_enlarge_ZB, 0);
    S.LeftMm = number(edtLeft, 15);
    S.TopMm = number(edtTop, 15);
    // "0" is a whole number and passes CheckLedgerPrintRange, so the lower limit of 1 is what
    // keeps a page from having no rows.
    S.LnsPerPg = std::max(1, number(edtLnsPerPg, 25));
    S.WidthZy = number(edtColWidth_ZY_ZB, 20);
    // One field serves both the quantity and the unit price column, so the two widths are always
    // equal here.
    S.WidthSl = S.WidthDj = number(edtColWidth_SLWB_ZB, 16);
    S.WidthJe = number(edtColWidth_JE_ZB, 16);
    S.DotSl = number(edtDotSL_ZB, 2);
    S.DotDj = number(edtDotDJ_ZB, 4);
    S.CenterW = chkCenter_W->isChecked();
    S.CenterH = chkCenter_H->isChecked();
    S.Pause = chkPause->isChecked();
    S.ZZHz = chkZZHz->isChecked();
    S.AddTo12LJ = chkAddTo12LJ->isChecked();
    S.CurrentTarget = 0;
    if (!Preview) return;
    // The old pair goes before the new one is made. The new addresses are not kept here: the lines
    // below reach the windows through the globals, which the constructors therefore have to set.
    delete frmPreviewZB_body;
    delete frmPreviewZB_top;
    (new TfrmPreviewZB_body(this))->showMaximized();
    (new TfrmPreviewZB_top(this))->show();
    // The last window shown has the keyboard, as on the desktop: the toolbar, where keys act on
    // the pages.
    vcl::tabIntoWindow(frmPreviewZB_top);
    // The resolution is taken from the new page window, so it can be set only once that window
    // exists; it is stored before the canvas is bound.
    S.ScreenPpi = frmPreviewZB_body->logicalDpiX();
    frmPreviewZB_body->BindPreviewCanvas();
}

void TfrmPrintZBSet::btnOKClick() {
    if (!PrinterInstalled(false)) {
        ShowMsg(LedgerNoPrinterText);
        return;
    }
    if (!CheckLedgerPrintRange()) return;
    // A start after the end would select nothing and print blank pages without a word.
    const int first = wholeNumber(edtM1->text()).value_or(1);
    // The start month is passed as the lower limit for the end month: with 5 to 3, the 3 is
    // checked against 5 to 12 and refused, and the keyboard goes back to that field.
    if (!CheckFloatText("终止月", s(edtM2->text().trimmed()), first, 12)) {
        vcl::sendKeyboardTo(edtM2);
        return;
    }
    ApplyLedgerPrintSettings(true);
    // Account 1, page 1 is drawn first; the account and page counts are copied from LedgerPrint
    // only after that call, so the toolbar shows what the drawing left there.
    frmPreviewZB_body->DrawLedgerPreviewPage(1, 1);
    PreviewAccountNo = 1;
    PreviewAccountCount = LedgerPrint.AccountCount;
    frmPreviewZB_top->ShowPreviewAccountNo();
    PreviewPageNo = 1;
    PreviewPageCount = LedgerPrint.PageCount;
    frmPreviewZB_top->ShowPreviewLedgerPageNo();
}

void TfrmPrintZBSet::btnCloseClick() { close(); }

void TfrmPrintZBSet::chkCenter_WClick() { edtLeft->setEnabled(!chkCenter_W->isChecked()); }

void TfrmPrintZBSet::chkCenter_HClick() { edtTop->setEnabled(!chkCenter_H->isChecked()); }

// Can run twice for one window, from done and again from the destructor. The globals are not reset
// here, so the preview windows' destructors must clear them, or the second call would delete them
// again.
void TfrmPrintZBSet::FormClose() {
    CloseLedgerPrintData();
    delete frmPreviewZB_top;
    delete frmPreviewZB_body;
}
