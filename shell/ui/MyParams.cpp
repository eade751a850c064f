/*
 * Builds the settings dialog in code, fills it from the ini file and writes changes back by two
 * separate paths. The screen controls go through ApplyScreenSettings, which saves, reloads the
 * shared scaling values and refits the main window; the remaining options wait for
 * btnConfirmClick. The applied members remember the scaling last put on the main window, because
 * RefitForm needs the former state as well as the new one. While loading_ is set, signals raised
 * by filling the controls must not write anything.
 */
#include "shell/ui/MyParams.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>

#include "core/IniKeys.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/WindowKit.h"
#include "shell/RunParams.h"

TfrmParams* frmParams = nullptr;
// A replaceable function rather than a plain call, so the size can be substituted. With no primary
// screen it falls back to 1024 by 768.
std::function<QSize()> ParamsScreenSize = [] {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
};

namespace {

using kit::q;

// The bullet is a child of the parent, not of the frame, since it stands to the left of it: x 12
// to 34, with the frame from 36 to 760. The caller gets the frame and places its controls relative
// to that.
QFrame* section(QWidget* parent, const char* name, int y, int h) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Box);
    f->setGeometry(36, y, 724, h);
    auto* bullet = new QLabel(QStringLiteral("●"), parent);
    bullet->setGeometry(12, y + 2, 22, 22);
    QFont big = bullet->font();
    big.setPixelSize(18);
    bullet->setFont(big);
    return f;
}

// The default width of 690 fits the 724 wide section from x 10 or x 30. A control that shares its
// row with others must pass a smaller width.
QCheckBox* check(QWidget* parent, const char* name, const QString& text, int x, int y,
                 int w = 690) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(x, y, w, 20);
    return c;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 690) {
    QLabel* l = kit::label(parent, name, text);
    l->setGeometry(x, y, w, 20);
    return l;
}

// The main window (it carries its design name whatever builds it).
QWidget* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain")) return w;
    return nullptr;
}

// A colour as the settings keep it: red in the low byte, then green, then blue.
int colourValue(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
QColor colourOf(int v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

// Decides by the first character: it must take two bytes in GBK and be outside ASCII. 宋体 passes,
// while Arial fails on its A. The empty test must come first, as at(0) needs a character.
bool startsWithChinese(const QString& name) {
    if (name.isEmpty()) return false;
    const std::string first = QString(name.at(0)).toStdString();
    return gbk::byteLength(first) == 2 && static_cast<unsigned char>(first[0]) >= 0x80;
}

}  // namespace

TfrmParams::TfrmParams(QWidget* owner) : QDialog(owner) {
    // Published at the start of construction, so code that runs during FormCreate can already
    // reach the window through frmParams.
    frmParams = this;
    setObjectName(QStringLiteral("frmParams"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("运行参数设置"));
    setFont(vcl::designFont(QStringLiteral("宋体"), 13));
    setFixedSize(775, 659);

    Label1 = new QLabel(QStringLiteral("运行参数设置"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(vcl::designFont(QStringLiteral("楷体_GB2312"), 24, true));
    Label1->setGeometry(300, 6, 240, 34);

    // 1. Screen.
    Panel6 = section(this, "Panel6", 46, 196);
    chkFit2Screen =
        check(Panel6, "chkFit2Screen", QStringLiteral("各个界面自动适应屏幕"), 10, 8, 200);
    rdoGrpWhichMode = new TRadioGroup(QString(), Panel6);
    rdoGrpWhichMode->setObjectName(QStringLiteral("rdoGrpWhichMode"));
    rdoGrpWhichMode->setGeometry(220, 2, 400, 32);
    lblSrlBar = label(Panel6, "lblSrlBar", QString(), 10, 40, 200);
    SrlBarTimes = new QScrollBar(Qt::Horizontal, Panel6);
    SrlBarTimes->setObjectName(QStringLiteral("SrlBarTimes"));
    SrlBarTimes->setGeometry(220, 40, 400, 18);
    lblMemoScr1 = label(Panel6, "lblMemoScr1", QString(), 10, 66);
    chkFontBold =
        check(Panel6, "chkFontBold", QStringLiteral("字体加粗（一般不需要）"), 10, 92, 250);
    chkFontAdd1 =
        check(Panel6, "chkFontAdd1", QStringLiteral("字体加大（一般不需要）"), 300, 92, 250);
    Label13 = label(Panel6, "Label13", QStringLiteral("字体[一般可选默认]："), 10, 120, 170);
    cmbFontName = new QComboBox(Panel6);
    cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
    cmbFontName->setEditable(true);
    cmbFontName->setGeometry(180, 118, 180, 22);
    Label14 = label(Panel6, "Label14", QStringLiteral("字体颜色[一般可选默认]："), 380, 120, 190);
    pnlFontColor = new QLabel(Panel6);
    pnlFontColor->setObjectName(QStringLiteral("pnlFontColor"));
    pnlFontColor->setFrameShape(QFrame::Panel);
    pnlFontColor->setAlignment(Qt::AlignCenter);
    pnlFontColor->setGeometry(572, 118, 80, 22);
    // A QLabel has no click signal, so its mouse events are caught in eventFilter.
    pnlFontColor->installEventFilter(this);
    lblMemoScr2 = label(Panel6, "lblMemoScr2",
                        QStringLiteral("注：1)设置字体颜色对主界面无效；　　　　　　2)"
                                       "点击右侧小框可选择颜色，选“取消”即为默认"),
                        10, 150);
    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);

    // 2. Spreadsheet.
    Panel1 = section(this, "Panel1", 250, 80);
    Label4 = label(Panel1, "Label4", QStringLiteral("报表所用电子表："), 10, 8, 140);
    // The two radio buttons exclude each other because they share Panel1 as parent; under separate
    // parents both could be checked.
    rdoXLS = new QRadioButton(QStringLiteral("Excel 优先"), Panel1);
    rdoXLS->setObjectName(QStringLiteral("rdoXLS"));
    rdoXLS->setGeometry(150, 8, 120, 20);
    rdoWPS = new QRadioButton(QStringLiteral("WPS 优先"), Panel1);
    rdoWPS->setObjectName(QStringLiteral("rdoWPS"));
    rdoWPS->setGeometry(280, 8, 120, 20);
    Label10 = label(
        Panel1, "Label10",
        QStringLiteral(
            "注：当电脑中同时安装了 Office（Excel）、和 WPS 时，可能导致系统判断失误，如，提示："),
        10, 32);
    Label11 = label(
        Panel1, "Label11",
        QStringLiteral("　　“未安装 Excel、WPS”，此时通过切换本处的优先项一般就可以消除该错误。"),
        10, 54);

    // 3. Voucher entry.
    Panel5 = section(this, "Panel5", 338, 134);
    chkAutoBalance = check(Panel5, "chkAutoBalance",
                           QStringLiteral("输入凭证时，自动以借贷差填充金额 ( 具体详见 "
                                          "[凭证输入－操作说明] 里关于自动平衡的说明 )"),
                           10, 6);
    chkAutoAddPZ = check(Panel5, "chkAutoAddPZ",
                         QStringLiteral("输入凭证时，增加完一笔凭证后，自动再增加一笔"), 10, 28);
    chkShowMultiJD = check(Panel5, "chkShowMultiJD",
                           QStringLiteral("输入凭证时提示含有货币科目、且多借多贷的凭证"), 10, 50);
    lblMultiJD = label(Panel5, "lblMultiJD", QString(), 30, 70);
    chkPZOrder = check(Panel5, "chkPZOrder",
                       QStringLiteral("显示、打印、导出凭证时，分录内容的排序方法："), 10, 92);
    lblPZOrder = label(Panel5, "lblPZOrder",
                       QStringLiteral("勾选，则按输入时的原始顺序排序；否则按先借后贷的顺序排序。"),
                       30, 112);

    // 4. Period end.
    Panel2 = section(this, "Panel2", 480, 32);
    chkQM_multimon =
        check(Panel2, "chkQM_multimon", QStringLiteral("期末处理时允许一次性处理多个月份"), 10, 6);

    // 5. Input methods.
    Panel3 = section(this, "Panel3", 520, 98);
    Label9 =
        label(Panel3, "Label9",
              QStringLiteral("一些需要汉字的地方（如：输入凭证的 [摘要] 处），输入法自动变为："),
              10, 6, 470);
    cmbIME = new QComboBox(Panel3);
    cmbIME->setObjectName(QStringLiteral("cmbIME"));
    cmbIME->setGeometry(482, 4, 230, 22);
    chkIME_force = check(Panel3, "chkIME_force",
                         QStringLiteral("若上述无法完整显示输入法，勾选本处可强制转为汉字输入法["
                                        "电脑中只保留一种汉字输入法更佳]；否则不必勾选。"),
                         10, 30, 704);
    rdoGrpKJ_IME = new TRadioGroup(QStringLiteral("选择会计科目的输入法"), Panel3);
    rdoGrpKJ_IME->setObjectName(QStringLiteral("rdoGrpKJ_IME"));
    // Each group holds its title line above its row of items.
    rdoGrpKJ_IME->setGeometry(10, 50, 300, 46);
    rdoGrpFZ_IME = new TRadioGroup(QStringLiteral("选择辅助科目的输入法"), Panel3);
    rdoGrpFZ_IME->setObjectName(QStringLiteral("rdoGrpFZ_IME"));
    rdoGrpFZ_IME->setGeometry(330, 50, 300, 46);

    btnConfirm = kit::button(this, "btnConfirm", QStringLiteral("保存&S"));
    btnConfirm->setGeometry(560, 624, 90, 28);
    btnCancel = kit::button(this, "btnCancel", QStringLiteral("退出&Z"));
    btnCancel->setGeometry(666, 624, 90, 28);

    // Handlers are found by object name, so this must follow the creation and naming of the
    // controls. A renamed control needs its slot renamed too.
    vcl::connectHandlers(this);
    // A scroll bar is no control the handlers are found for by name.
    connect(SrlBarTimes, &QScrollBar::valueChanged, this, &TfrmParams::SrlBarTimesChange);
    // Runs after the connections, so filling the controls can already trigger the slots; loading_
    // holds them back.
    FormCreate();
}

TfrmParams::~TfrmParams() {
    // A later instance may have taken over the pointer, which must then stay as it is.
    if (frmParams == this) frmParams = nullptr;
}

void TfrmParams::FormCreate() {
    iniName_ = GetIniFileName();
    // Set before the first control is touched. Setting values below emits change signals, which
    // would otherwise write half-filled settings back to the file.
    loading_ = true;
    LoadScreenSettings();
    // Records the scaling in force when the dialog opens, as the starting point for the first
    // refit. With fitting off or an enlargement of 0 the factors count as 1.0.
    const bool scaled = ScreenFitEnabled && EnlargePercent != 0;
    appliedScaleX_ = scaled ? ScaleX : 1.0;
    appliedScaleY_ = scaled ? ScaleY : 1.0;
    appliedFit_ = ScreenFitEnabled;
    appliedBold_ = BoldFonts;
    appliedPlusOne_ = FontsPlusOne;

    rdoGrpWhichMode->setItems(
        {QStringLiteral("按屏幕比例缩放"), QStringLiteral("按界面的原始比例缩放")}, 2);
    for (TRadioGroup* g : {rdoGrpKJ_IME, rdoGrpFZ_IME})
        g->setItems({QStringLiteral("英文"), QStringLiteral("汉字")}, 2);
    for (TRadioGroup* g : {rdoGrpWhichMode, rdoGrpKJ_IME, rdoGrpFZ_IME}) g->setItemIndex(0);

    const QSize screen = ParamsScreenSize();
    lblMemoScr1->setText(q(ResolutionNote(screen.width(), screen.height())));

    namespace sc = ini::screen;
    chkFit2Screen->setChecked(appliedFit_);
    // A stored value other than 0 selects the second item; a missing key reads as 0 and selects
    // the first.
    rdoGrpWhichMode->setItemIndex(
        IniReadString(iniName_, sc::Section, sc::WhichMode, "0") != "0" ? 1 : 0);
    // The range must come before the value: a scroll bar starts with a maximum of 99 and would cut
    // a larger value down to that.
    SrlBarTimes->setRange(0, 300);
    SrlBarTimes->setValue(TimesForWindow(IniReadString(iniName_, sc::Section, sc::Times, "300")));
    showFitState();
    chkFontBold->setChecked(appliedBold_);
    chkFontAdd1->setChecked(appliedPlusOne_);

    cmbFontName->addItem(QStringLiteral("默认"));
    const QStringList families = QFontDatabase::families();
    for (int i = 1; i < families.size(); ++i)
        if (startsWithChinese(families[i])) cmbFontName->addItem(families[i]);
    // The box is editable, so a font name that is not in the list is still shown as its text.
    cmbFontName->setCurrentText(q(ScreenFontName));

    setFontColorCaption(FontColorSetting(IniReadString(iniName_, sc::Section, sc::FontColor, "0")));
    // The controls filled from here on have no slot that saves at once, so the guard is no longer
    // needed.
    loading_ = false;

    const RunParamsValues v = ReadRunParams(iniName_, int(KeyboardLayoutNames.size()));
    (v.wpsFirst ? rdoWPS : rdoXLS)->setChecked(true);
    chkAutoBalance->setChecked(v.autoBalance);
    chkAutoAddPZ->setChecked(v.autoAddPZ);
    chkShowMultiJD->setChecked(v.warnMultiJD);
    chkPZOrder->setChecked(v.entryOrder);
    chkQM_multimon->setChecked(v.multiMonthEnd);
    // The items follow the order of KeyboardLayoutNames, so chineseIme serves as index into both.
    // The list must be filled before an index can be selected.
    for (const std::string& name : KeyboardLayoutNames) cmbIME->addItem(q(name));
    cmbIME->setCurrentIndex(v.chineseIme);
    chkIME_force->setChecked(v.forceIme);
    rdoGrpKJ_IME->setItemIndex(v.accountPickerIme);
    rdoGrpFZ_IME->setItemIndex(v.auxPickerIme);
    lblMultiJD->setText(QStringLiteral(
        "注：在本系统中，为了准确计算现金流量表，含有货币科目的凭证应尽量少用多借多贷。"));
}

// The header only forward-declares TRadioGroup, so these let other code read the chosen items
// without its full definition.
int TfrmParams::whichModeIndex() const { return rdoGrpWhichMode->itemIndex(); }
int TfrmParams::accountImeIndex() const { return rdoGrpKJ_IME->itemIndex(); }
int TfrmParams::auxImeIndex() const { return rdoGrpFZ_IME->itemIndex(); }

// Mode and zoom have no use without fitting, so they are greyed out and the hint is emptied. The
// hint set here is replaced by a zoom note as soon as the bar is moved.
void TfrmParams::showFitState() {
    const bool fit = chkFit2Screen->isChecked();
    rdoGrpWhichMode->setEnabled(fit);
    SrlBarTimes->setEnabled(fit);
    lblSrlBar->setText(fit ? QStringLiteral("拖动即可缩放界面-->") : QString());
}

// Only changes the display; saving is left to pnlFontColorClick. The value 0 stands for the
// default, so it shows 默认 in black, while 255 shows 已选色 in red.
void TfrmParams::setFontColorCaption(int colour) {
    if (colour != 0) {
        pnlFontColor->setText(QStringLiteral("已选色"));
        kit::setTextColour(pnlFontColor, colourOf(colour));
    } else {
        pnlFontColor->setText(QStringLiteral("默认"));
        kit::setTextColour(pnlFontColor, Qt::black);
    }
}

// The order matters: write the values, load them so that ScaleX and ScaleY are renewed, refit from
// the old applied state to the new one, and only then update the applied members. Updating them
// earlier would lose the state the main window is still in.
void TfrmParams::ApplyScreenSettings() {
    if (loading_) return;
    const bool defaultFont = cmbFontName->currentText() == QStringLiteral("默认");
    ScreenValues v;
    v.fit = chkFit2Screen->isChecked();
    // A negative index, meaning no item is selected, is stored as the first mode.
    v.whichMode = std::max(0, whichModeIndex());
    v.times = SrlBarTimes->value();
    v.bold = chkFontBold->isChecked();
    v.plusOne = chkFontAdd1->isChecked();
    // With the default font the refit runs with 宋体, so the windows' fonts are reset.
    v.fontName = defaultFont ? "宋体" : cmbFontName->currentText().toStdString();
    WriteScreenValues(iniName_, v);
    LoadScreenSettings();
    if (QWidget* main = mainWindow())
        RefitForm(main, 980, 700, appliedScaleX_, appliedScaleY_, appliedFit_, appliedBold_,
                  appliedPlusOne_);
    // Put back only after the load and the refit, so that those work with 宋体 while the file ends
    // up with 默认, which is what the font box shows the next time.
    if (defaultFont) IniWriteString(iniName_, ini::screen::Section, ini::screen::FontName, "默认");
    appliedScaleX_ = ScaleX;
    appliedScaleY_ = ScaleY;
    appliedFit_ = v.fit;
    appliedBold_ = v.bold;
    appliedPlusOne_ = v.plusOne;
}

void TfrmParams::chkFit2ScreenClick() {
    // The controls are switched first, so they match the box even when loading_ makes the apply
    // return at once.
    showFitState();
    ApplyScreenSettings();
}

void TfrmParams::chkFontBoldClick() { ApplyScreenSettings(); }
void TfrmParams::chkFontAdd1Click() { ApplyScreenSettings(); }
void TfrmParams::cmbFontNameChange() { ApplyScreenSettings(); }
void TfrmParams::rdoGrpWhichModeClick() { ApplyScreenSettings(); }

void TfrmParams::SrlBarTimesChange() {
    // ApplyScreenSettings has its own guard; this one also keeps the hint set by showFitState from
    // being replaced during loading.
    if (loading_) return;
    // A scroll bar reports values while it is being dragged, so one drag can save and refit many
    // times.
    ApplyScreenSettings();
    const QSize screen = ParamsScreenSize();
    // Both sides must exceed the target size; a screen that is larger in width alone does not
    // count.
    const bool canEnlarge =
        screen.width() > TargetScreenWidth && screen.height() > TargetScreenHeight;
    lblSrlBar->setText(q(ZoomNote(SrlBarTimes->value(), canEnlarge)));
}

bool TfrmParams::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnlFontColor && event->type() == QEvent::MouseButtonRelease) {
        pnlFontColorClick();
        // The release is consumed here; other events go on to QDialog.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmParams::pnlFontColorClick() {
    // Stays 0 when the colour dialog is cancelled, so cancelling resets the colour to the default
    // instead of keeping the former one.
    int colour = 0;
    if (ColorDialog1->exec() == QDialog::Accepted)
        colour = colourValue(ColorDialog1->currentColor());
    // Black is the value 0, which means the default colour.
    setFontColorCaption(colour);
    // Saved at once, without waiting for btnConfirmClick, and without a refit of the main window.
    IniWriteString(iniName_, ini::screen::Section, ini::screen::FontColor, std::to_string(colour));
}

void TfrmParams::btnConfirmClick() {
    RunParamsValues v;
    // Taken from the Excel button alone, so WPS also counts as preferred if neither button is
    // checked.
    v.wpsFirst = !rdoXLS->isChecked();
    v.autoBalance = chkAutoBalance->isChecked();
    v.autoAddPZ = chkAutoAddPZ->isChecked();
    v.warnMultiJD = chkShowMultiJD->isChecked();
    v.entryOrder = chkPZOrder->isChecked();
    v.multiMonthEnd = chkQM_multimon->isChecked();
    v.chineseIme = cmbIME->currentIndex();
    v.forceIme = chkIME_force->isChecked();
    v.accountPickerIme = std::max(0, accountImeIndex());
    v.auxPickerIme = std::max(0, auxImeIndex());
    WriteRunParams(iniName_, v);
    // Saves the text of the font box as it stands, 默认 included. The load that follows brings the
    // shared screen values in line with the file, which ApplyScreenSettings may have left at 宋体.
    IniWriteString(iniName_, ini::screen::Section, ini::screen::FontName,
                   cmbFontName->currentText().toStdString());
    LoadScreenSettings();
    // The input method settings are also held in shared variables, so they are copied there for
    // the running program to use.
    ChineseImeIndex = v.chineseIme;
    ForceIme = v.forceIme;
    close();
}

void TfrmParams::btnCancelClick() { close(); }
