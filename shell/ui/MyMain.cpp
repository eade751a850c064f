/*
 * Builds and runs the main window: six group buttons, a frame in which the hovered group's tiles
 * and arrows appear, a help memo, a header with a running text, and links. The constructor makes
 * the controls from one table, attaches handlers by control name, applies the ini settings and
 * fits the result to the screen. Hovering a group sets CurGroup and lays out its tiles; caption
 * hovers and launches then find their item from CurGroup and the tile number. One timer drives the
 * running text and rests while a tile's window is open or the main window is inactive.
 */
#include "shell/ui/MyMain.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaMethod>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <type_traits>

#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyRights.h"
#include "core/MyVer.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowKit.h"
#include "platform/vcl/WindowOwners.h"
#include "platform/winapi/ShellOpen.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MyMainArt.h"

// Set by the constructor and cleared by the destructor of the same window, so it must be tested
// for null outside the window's lifetime.
TfrmMain* frmMain = nullptr;
// While this is true, FormActivate and AppActivate leave the running text stopped. lblDemoClick
// sets it before the demonstration is shown.
bool DemoRunning = false;
// Where the demonstration window opens: level with the left edge of the group buttons and the top
// of Shape1, offset by the main window's own position. Both are computed anew at each click on
// lblDemo.
int DemoHomeLeft = 0;
int DemoHomeTop = 0;

namespace {

constexpr QColor kLink(72, 209, 204);
constexpr QColor kLinkHover(250, 0, 0);
constexpr QColor kInfoHover(75, 0, 130);
constexpr QColor kDemo(0, 250, 154);
constexpr QColor kTeal(95, 158, 160);

// The default marquee: 48 characters, shown whole from the 48th tick to the 54th.
const char* const kDefaultMarquee =
    "欢迎使用Korvel财务系统：代理记账、中小单位的首选软件；多账套同时运行，简明易懂，绿色安全！";

using kit::q;
using kit::setTextColour;

// Bullets with an empty line between them (and after the last one when trailing).
QStringList bulletLines(const std::vector<const char*>& lines, bool trailingBlank) {
    // The blank entries count as lines when setMemo decides on the scroll bar: four bullets give 7
    // entries without the trailing blank and 8 with it.
    QStringList out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out << QString::fromUtf8(lines[i]);
        if (trailingBlank || i + 1 < lines.size()) out << QString();
    }
    return out;
}

// The manual is there but the desktop has nothing to show it with: where it is, so that the
// user can open it by hand.
std::string manualNotOpened(const std::string& manual) {
    const std::string opener = "本机没有可以打开它的程序（网页浏览器）。";
    return "无法打开操作手册！\r\r" + opener + "\r\r操作手册的文件为：\r" + manual +
           "\r\r请用网页浏览器打开该文件。";
}

// Returns the first line without its line end, which lets the caller compare it with a bare "1". A
// file that cannot be opened gives an empty string.
std::string readSmallFile(const std::string& path) {
    std::ifstream in(path);
    std::string s;
    std::getline(in, s);
    return s;
}

}  // namespace

// ----- Helpers --------------------------------------------------------------------------

std::string BackupReminderText(bool removableDrive, const QDate& day) {
    // The two kinds of drive have separate calendars: a removable one is reminded on Mondays, a
    // fixed one on the first of the month. On a Monday the 1st each still gets only its own text.
    // On other days the result is empty, which closeEvent takes as nothing to show.
    const std::string how = "本软件的备份有两种方法，请见[其他功能－－数据备份与恢复]中的说明";
    if (removableDrive && day.dayOfWeek() == Qt::Monday)
        return "你的软件安装在移动磁盘中，请注意务必定期备份！\r\r\r" + how +
               "\r\r\r（每周一提示）";
    if (!removableDrive && day.day() == 1)
        return "请注意定期备份你的数据！\r\r\r" + how + "\r\r\r（每月一日提示）";
    return {};
}

bool IsOnRemovableDrive(const std::string& folder) {
    // The device number of the folder's file system leads to its entry under /sys/dev/block, a
    // link to the device's real folder. For example, device 8:1 may resolve to a folder ending in
    // block/sda/sda1. An empty or unreachable folder counts as not removable.
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0) return false;
    const std::string dev = "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" +
                            std::to_string(minor(st.st_dev));
    QString real = QFileInfo(QString::fromStdString(dev)).canonicalFilePath();
    // The canonical path is empty when the link does not exist, as for a file system that has no
    // block device behind it.
    if (real.isEmpty()) return false;
    // A partition's flag sits on its disk, one folder up.
    for (QString dir = real; dir.startsWith(QStringLiteral("/sys/")); dir = QFileInfo(dir).path()) {
        // The climb starts at the device itself and the first flag file met decides. In the sda1
        // example the partition has none, so sda/removable is read. Once the path has shrunk to
        // "/sys" the loop condition fails and the answer is false.
        const std::string flag = (dir + QStringLiteral("/removable")).toStdString();
        if (QFileInfo::exists(QString::fromStdString(flag))) return readSmallFile(flag) == "1";
    }
    return false;
}

// ----- The control table ----------------------------------------------------------------
//
// Every control of the window is one row below, back to front, at the design size (a
// 980 x 700 client area on the 1024 x 768 design screen). createControls makes them all;
// FitFormToScreen then scales them like any window's controls, and the group hovers place
// the tiles and arrows. A control's class is the class the window keeps it as.

namespace {

// What a row makes of its control beyond the class.
enum class Kind {
    Label,   // a caption or a picture
    Frame,   // a white frame with curved corners and a teal edge
    Shadow,  // the grey shadow under a frame
    Line,    // the sunken line under the header
    Panel,   // the raised frame a link shows while hovered
    Memo,    // the read-only help memo
};

// The picture a label draws for itself, at its design size.
enum class Art { None, Header, GroupButton, ForwardArrow };

// Single bits, combined with | in Look::flags. The enum is unscoped so that the combined value
// converts to unsigned without a cast.
enum Flag : unsigned {
    Stretch = 1,  // the picture fills the label
    Deaf = 2,     // the mouse reaches what lies below
    Hidden = 4,   // shown later, by the hover that needs it
    Hand = 8,     // the pointing hand of a link or tile
    Wrap = 16,    // the caption wraps at the label's width, in lines of balanced width
};

struct FontSpec {
    // When design is null and pixels is 0, applyLook sets no font at all, and bold then has no
    // effect.
    const char* design;  // a design font name; nullptr: the window's font, resized
    int pixels;          // 0: the control follows the window's font
    bool bold;
};

// What the controls of one look share.
struct Look {
    Kind kind;
    FontSpec font;
    QColor colour;        // a label's or the memo's text, a frame's fill; invalid: inherited
    Qt::Alignment align;  // empty: the label's own
    Art art;
    unsigned flags;
};

// Repeated controls: Count copies named Name + A, B … or Name + 1, 2 …, each Step further
// on. Consecutive rows of one series are made copy by copy (ImageA, LabelA, ImageB …), so
// that each caption lies right above its own picture.
struct Series {
    // For an array member, count must not exceed the array's size, because the copy number is used
    // directly as the index.
    int count;
    bool lettered;
    QPoint step;
};

using Make = QWidget* (*)(TfrmMain& form, int copy);

struct ControlRow {
    // Becomes the object name, with the copy's letter or number added for a series. Handlers are
    // attached and followed controls are found by that name, so renaming a row also means renaming
    // its handlers and the rows that follow it.
    const char* name;
    QRect rect;  // a follower's left and top: its offset from the control it follows
    const char* caption;
    const Look* look;
    Make make;
    // Looked up only after all rows have been made, so a row may follow one further down. The
    // shadows depend on this: they must be created first to lie behind their frames, yet take
    // their place from them.
    const char* follows = nullptr;  // takes that control's size and, moved, its place
    const Series* series = nullptr;
};

// Creates a control of the class of the window's member and keeps it there (in an array
// member, at the copy's index).
template <auto Member>
QWidget* make(TfrmMain& form, int copy) {
    // The member's own type picks the class to create: a plain pointer member gets the one
    // control, an array member gets its element's class at index copy. The window is the parent,
    // so Qt deletes the control along with it.
    auto& kept = form.*Member;
    using Kept = std::remove_reference_t<decltype(kept)>;
    if constexpr (std::is_pointer_v<Kept>) {
        kept = new std::remove_pointer_t<Kept>(&form);
        return kept;
    } else {
        using Control = std::remove_pointer_t<typename Kept::value_type>;
        return kept[size_t(copy)] = new Control(&form);
    }
}
using F = TfrmMain;

// Leaves the control's font untouched, so that it keeps following the window's font.
constexpr FontSpec kOwnFont{nullptr, 0, false};
constexpr FontSpec kTitleFont{"楷体_GB2312", 40, true};
constexpr FontSpec kGroupFont{"默认", 18, true};
constexpr FontSpec kLinkFont{nullptr, 16, true};
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kTopCentre = Qt::AlignHCenter | Qt::AlignTop;
constexpr const char* kSlogan = "代理记账、中小单位的首选软件";

// clang-format off
//                              kind          font        colour           align       art                flags
constexpr Look kHeaderBand   = {Kind::Label,  kOwnFont,   {},              {},         Art::Header,       0};
constexpr Look kHeaderLine   = {Kind::Line,   kOwnFont,   {},              {},         Art::None,         0};
constexpr Look kTitle        = {Kind::Label,  kTitleFont, {255, 255, 0},   {},         Art::None,         0};
constexpr Look kTitleShadow  = {Kind::Label,  kTitleFont, {0, 0, 255},     {},         Art::None,         0};
constexpr Look kHeaderText   = {Kind::Label,  kOwnFont,   kTeal,           {},         Art::None,         0};
constexpr Look kHeaderInfo   = {Kind::Label,  kOwnFont,   kTeal,           kRight,     Art::None,         0};
constexpr Look kFrame        = {Kind::Frame,  kOwnFont,   {255, 255, 255}, {},         Art::None,         0};
constexpr Look kShadow       = {Kind::Shadow, kOwnFont,   {190, 190, 190}, {},         Art::None,         0};
constexpr Look kMemo         = {Kind::Memo,   kOwnFont,   {47, 79, 79},    {},         Art::None,         0};
constexpr Look kGroupButton  = {Kind::Label,  kOwnFont,   {},              {},         Art::GroupButton,  0};
constexpr Look kGroupCaption = {Kind::Label,  kGroupFont, {255, 255, 255}, kCentre,    Art::None,         0};
constexpr Look kTileIcon     = {Kind::Label,  kOwnFont,   {},              {},         Art::None,         Hand | Hidden};
constexpr Look kTileCaption  = {Kind::Label,  kOwnFont,   {},              kTopCentre, Art::None,         Wrap | Hand | Hidden};
constexpr Look kArrow        = {Kind::Label,  kOwnFont,   {},              {},         Art::ForwardArrow, Deaf | Hidden};
constexpr Look kLinkFrame    = {Kind::Panel,  kOwnFont,   {},              {},         Art::None,         Deaf | Hidden};
constexpr Look kFooter       = {Kind::Label,  kOwnFont,   kLink,           {},         Art::None,         0};
constexpr Look kInfoLink     = {Kind::Label,  kOwnFont,   kLink,           kCentre,    Art::None,         Hand};
constexpr Look kManualLink   = {Kind::Label,  kLinkFont,  kLink,           kCentre,    Art::None,         Hand};
constexpr Look kDemoLink     = {Kind::Label,  kLinkFont,  kDemo,           kCentre,    Art::None,         Hand};
constexpr Look kLogo         = {Kind::Label,  kOwnFont,   {},              {},         Art::None,         Stretch | Deaf};

// Tops run 110, 178, 246, 314, 382 and 450; the last button is 50 high and ends at 500, above
// Shape1's lower edge at 510.
constexpr Series kGroups{6, true, {0, 68}};  // the group buttons, top to bottom
// Numbered where the groups are lettered, which keeps Image1 and Label1 apart from ImageA and
// LabelA although both series use the same base names.
constexpr Series kTiles{14, false, {}};      // placed by each group hover
constexpr Series kArrows{4, false, {}};      // placed by the hovers of groups 2 and 3

// Creation order is stacking order, so moving a row changes what covers what: each shadow stands
// before its frame and each hover frame before its link. Rows to be repeated in step must be
// neighbours and point to the same Series constant, as createControls compares the addresses.
constexpr ControlRow kControls[] = {
//   name                left top width height  caption           look            made as                        follows / series
    {"ImgHeader",        {  0,   0, 980,  81}, nullptr,          &kHeaderBand,   make<&F::ImgHeader>},
    {"Shape2Back",       {  5,   5,   0,   0}, nullptr,          &kShadow,       make<&F::Shape2Back>,          "Shape2"},
    {"Shape1Back",       {  5,   5,   0,   0}, nullptr,          &kShadow,       make<&F::Shape1Back>,          "Shape1"},
    {"Bevel1",           {  0,  82, 980,   3}, nullptr,          &kHeaderLine,   make<&F::Bevel1>},
    {"lblHeader1_back",  {  2,   2,   0,   0}, "Korvel财务",     &kTitleShadow,  make<&F::lblHeader1_back>,     "lblHeader1"},
    {"lblHeader1",       { 20,   4, 300,  52}, "Korvel财务",     &kTitle,        make<&F::lblHeader1>},
    {"lblHeader2",       { 40,  56, 330,  22}, kSlogan,          &kHeaderText,   make<&F::lblHeader2>},
    {"lblHeader3",       {710,   2, 260,  56}, nullptr,          &kHeaderInfo,   make<&F::lblHeader3>},
    {"lblHeader4",       {370,  58, 600,  22}, nullptr,          &kHeaderInfo,   make<&F::lblHeader4>},
    {"Shape1",           {195,  98, 760, 412}, nullptr,          &kFrame,        make<&F::Shape1>},
    {"Shape2",           {195, 528, 760, 132}, nullptr,          &kFrame,        make<&F::Shape2>},
    {"Memo1",            {207, 536, 738, 116}, nullptr,          &kMemo,         make<&F::Memo1>},
    {"Image",            { 15, 110, 165,  50}, nullptr,          &kGroupButton,  make<&F::groupImages>,         nullptr, &kGroups},
    {"Label",            { 15, 110, 165,  50}, nullptr,          &kGroupCaption, make<&F::groupLabels>,         nullptr, &kGroups},
    {"Image",            {  0,   0,  50,  50}, nullptr,          &kTileIcon,     make<&F::tileImages>,          nullptr, &kTiles},
    {"Label",            {  0,   0,  86,  45}, nullptr,          &kTileCaption,  make<&F::tileLabels>,          nullptr, &kTiles},
    {"ImgArrow",         {  0,   0,  65,  25}, nullptr,          &kArrow,        make<&F::arrows>,              nullptr, &kArrows},
    {"bvlDemo",          {  0,  -3,   0,   0}, nullptr,          &kLinkFrame,    make<&F::bvlDemo>,             "lblDemo"},
    {"bvlOnlineHelp",    {  0,  -3,   0,   0}, nullptr,          &kLinkFrame,    make<&F::bvlOnlineHelp>,       "lblOnlineHelp"},
    {"bvlDataRootDir",   {  0,  -3,   0,   0}, nullptr,          &kLinkFrame,    make<&F::bvlDataRootDir>,      "lblDataRootDir"},
    {"bvlOnlineMessage", {  0,  -3,   0,   0}, nullptr,          &kLinkFrame,    make<&F::bvlOnlineMessage>,    "lblOnlineMessage"},
    {"lblDataRootDir",   {195, 670, 660,  22}, nullptr,          &kFooter,       make<&F::lblDataRootDir>},
    {"lblOnlineMessage", {875, 670,  80,  22}, "U盘使用",        &kInfoLink,     make<&F::lblOnlineMessage>},
    {"lblOnlineHelp",    { 30, 580, 140,  26}, "操作手册",       &kManualLink,   make<&F::lblOnlineHelp>},
    {"lblDemo",          { 30, 540, 140,  26}, "看演示、学操作", &kDemoLink,     make<&F::lblDemo>},
    {"ImgMain",          {},                   nullptr,          &kLogo,         make<&F::ImgMain>},
};
// clang-format on
// The group captions come from the group table; the logo's place and size from Shape1's,
// or the background picture's from the window's (FormCreate).

QString copyName(const ControlRow& row, int copy) {
    // Copy 0 of a lettered series gives ImageA and copy 5 ImageF; copy 0 of a numbered one gives
    // Image1 and copy 13 Image14. A row without a series keeps its plain name.
    const QString name = QString::fromLatin1(row.name);
    if (!row.series) return name;
    return row.series->lettered ? name + QChar(char16_t(u'A' + copy))
                                : name + QString::number(copy + 1);
}

// Gives back a function rather than a finished pixmap, so that the picture can be drawn for
// whatever size the label has after fitting. Art::None yields an empty function.
std::function<QPixmap(QSize)> painterOf(Art art) {
    switch (art) {
        case Art::Header:
            return [](QSize s) { return mainart::header(s.width(), s.height()); };
        case Art::GroupButton:
            return [](QSize s) { return mainart::groupButton(s.width(), s.height()); };
        case Art::ForwardArrow:
            return [](QSize s) { return mainart::arrow(false, s); };
        case Art::None:
            break;
    }
    return {};
}

void applyLook(QWidget* control, const Look& look) {
    // The row's kind must agree with the class of its member: Frame and Shadow need a TShape, Line
    // and Panel a QFrame, Memo a QPlainTextEdit and Label a QLabel. The cast results are used
    // directly, so a new row has to keep to this.
    switch (look.kind) {
        case Kind::Label: {
            auto* label = qobject_cast<QLabel*>(control);
            if (look.colour.isValid()) setTextColour(label, look.colour);
            if (look.align) label->setAlignment(look.align);
            if (look.flags & Wrap) {
                label->setWordWrap(true);
                // Balanced wrapping and drawn pictures exist only in TMouseLabel; a plain QLabel
                // gets ordinary word wrap and no picture.
                if (auto* caption = qobject_cast<TMouseLabel*>(label))
                    caption->setBalancedWrap(true);
            }
            if (look.flags & Stretch) label->setScaledContents(true);
            if (auto* picture = qobject_cast<TMouseLabel*>(label); picture && look.art != Art::None)
                picture->setPicture(painterOf(look.art));
            break;
        }
        case Kind::Frame:
            qobject_cast<TShape*>(control)->brush = look.colour;
            qobject_cast<TShape*>(control)->pen = kTeal;
            break;
        case Kind::Shadow:
            // Only the fill is set here; the edge keeps the pen the shape came with, unlike a
            // Frame, which gets the teal one.
            qobject_cast<TShape*>(control)->brush = look.colour;
            break;
        case Kind::Line:
        case Kind::Panel: {
            auto* frame = qobject_cast<QFrame*>(control);
            frame->setFrameShape(look.kind == Kind::Line ? QFrame::HLine : QFrame::Panel);
            frame->setFrameShadow(look.kind == Kind::Line ? QFrame::Sunken : QFrame::Raised);
            break;
        }
        case Kind::Memo: {
            auto* memo = qobject_cast<QPlainTextEdit*>(control);
            if (look.colour.isValid()) setTextColour(memo, look.colour);
            memo->setReadOnly(true);
            memo->setFrameShape(QFrame::NoFrame);
            memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            break;
        }
    }
    // Three cases: a named design font replaces the font altogether; a size alone, as in
    // kLinkFont, keeps the family and sets 16 pixels and bold; neither, as in kOwnFont, changes
    // nothing.
    if (look.font.design) {
        control->setFont(
            vcl::designFont(QString::fromUtf8(look.font.design), look.font.pixels, look.font.bold));
    } else if (look.font.pixels) {
        QFont f = control->font();
        f.setPixelSize(look.font.pixels);
        f.setBold(look.font.bold);
        control->setFont(f);
    }
    // onBackground reads the same attribute to look through such controls when it decides whose
    // click it was.
    if (look.flags & Deaf) control->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (look.flags & Hand) control->setCursor(Qt::PointingHandCursor);
    // An explicit hide also holds when the window itself is shown later; without it Qt would show
    // the tiles, arrows and hover frames together with their parent.
    if (look.flags & Hidden) control->hide();
}

}  // namespace

void TfrmMain::createControls() {
    // Followers are placed in a second pass, because the control they follow may not exist yet
    // when they are created.
    std::vector<std::pair<QWidget*, const ControlRow*>> followers;
    // Each round handles one run of rows: a single row without a series, or the neighbouring rows
    // that share one. For the group buttons the run is the Image and Label rows, and the inner
    // loops make ImageA, LabelA, ImageB and so on up to LabelF. That order puts each caption above
    // its own picture and below the next copy.
    for (size_t first = 0; first < std::size(kControls);) {
        const Series* series = kControls[first].series;
        size_t end = first + 1;
        while (series && end < std::size(kControls) && kControls[end].series == series) ++end;
        for (int copy = 0; copy < (series ? series->count : 1); ++copy) {
            for (size_t r = first; r < end; ++r) {
                const ControlRow& row = kControls[r];
                QWidget* control = row.make(*this, copy);
                control->setObjectName(copyName(row, copy));
                if (row.caption)
                    qobject_cast<QLabel*>(control)->setText(QString::fromUtf8(row.caption));
                // Copy 2 of the group buttons is moved down by 2 x 68, from 110 to 246.
                const QPoint step = series ? series->step * copy : QPoint();
                // Followers must be tested first: their rectangles have no width or height, so
                // isNull is true for them as well. What remains with a null rectangle is ImgMain,
                // which the constructor places.
                if (row.follows)
                    followers.emplace_back(control, &row);
                else if (!row.rect.isNull())
                    control->setGeometry(row.rect.translated(step));
                applyLook(control, *row.look);
            }
        }
        first = end;
    }
    // Takes the leader's whole geometry and shifts it: Shape1 at 195, 98 puts Shape1Back at 200,
    // 103 with the same 760 x 412 size. A leader that itself follows another control would have to
    // be placed earlier in this list; at present no leader does.
    for (auto [control, row] : followers) {
        const auto* leader =
            findChild<QWidget*>(QString::fromLatin1(row->follows), Qt::FindDirectChildrenOnly);
        control->setGeometry(leader->geometry().translated(row->rect.topLeft()));
    }
    // The group table needs at least as many entries as there are group labels.
    for (size_t g = 0; g < groupLabels.size(); ++g)
        groupLabels[g]->setText(QString::fromUtf8(MainGroups()[g].caption));
}

// ----- Creation -------------------------------------------------------------------------

TfrmMain::TfrmMain(QWidget* owner) : QWidget(owner, Qt::Window) {
    // Set first, so that code called during construction already finds the window through the
    // global.
    frmMain = this;
    setObjectName(QStringLiteral("frmMain"));
    vcl::standAlone(this);
    setAttribute(Qt::WA_QuitOnClose, true);
    // The table's coordinates refer to this size, so it is set before the controls are made and
    // FitFormToScreen scales from it. Qt holds back the resize event of a window not yet shown, so
    // resizeEvent runs only when the controls exist.
    resize(980, 700);
    setMinimumSize(980, 700);
    setAutoFillBackground(true);
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(240, 248, 255));
        setPalette(p);
    }
    createControls();
    // Each control answers the events its window has handlers for (LabelAMouseEnter,
    // Image1MouseMove, lblDemoClick); a label with a click handler keeps its clicks and
    // double clicks, which elsewhere reach the window.
    vcl::connectHandlers(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);

    // FormCreate.
    setWindowTitle(QString::fromUtf8(AppTitle));
    // Kept for the window's lifetime: the settings below, resizeEvent and FormDblClick all use the
    // same ini file.
    iniName_ = GetIniFileName();
    // The same setting that FormDblClick writes. A file that is no longer there is passed over in
    // silence and one that does not load is reported; both leave hasBackground_ false, so the logo
    // is drawn further down.
    const std::string image =
        IniReadSetting(iniName_, {ini::appchange::Section, ini::appchange::Image});
    if (!image.empty() && QFileInfo(q(image)).isFile()) {
        QPixmap pm(q(image));
        if (pm.isNull()) {
            ShowMsg("无法载入背景图片：" + image);
        } else {
            ImgMain->setPicture({});
            ImgMain->setPixmap(pm);
            hasBackground_ = true;
            placeBackground();
            Memo1->hide();
        }
    }
    // Only the exact value "yes" switches to the configured titles. The texts are then taken as
    // they stand in the ini file, so a missing one shows whatever IniReadSetting yields for it.
    // The header information, the manual link and the U-disk link are hidden in this mode.
    if (IniReadSetting(iniName_, {ini::appchange::Section, ini::appchange::Change}) == "yes") {
        setWindowTitle(
            q(IniReadSetting(iniName_, {ini::appchange::Section, ini::appchange::Caption})));
        lblHeader1->setText(
            q(IniReadSetting(iniName_, {ini::appchange::Section, ini::appchange::Title1})));
        // The shadow is a second label just behind the title, so its text has to change together
        // with it.
        lblHeader1_back->setText(lblHeader1->text());
        lblHeader2->setText(
            q(IniReadSetting(iniName_, {ini::appchange::Section, ini::appchange::Title2})));
        lblHeader3->hide();
        lblHeader4->hide();
        lblOnlineHelp->hide();
        lblOnlineMessage->hide();
    }
    marqueeText = QString::fromUtf8(kDefaultMarquee);
    // The mere presence of Ag1 selects this branch, even when its value is empty. If all three
    // lines are empty, lblHeader3 stays blank, since its table row has no caption; the default
    // text belongs to the other branch only.
    if (IniValueExists(iniName_, ini::agent::Section, ini::agent::Ag1)) {
        marqueeText = QStringLiteral("使用者：") +
                      q(IniReadSetting(iniName_, {ini::agent::Section, ini::agent::Ag0}));
        const QString a1 = q(IniReadSetting(iniName_, {ini::agent::Section, ini::agent::Ag1}));
        const QString a2 = q(IniReadSetting(iniName_, {ini::agent::Section, ini::agent::Ag2}));
        const QString a3 = q(IniReadSetting(iniName_, {ini::agent::Section, ini::agent::Ag3}));
        if (!a1.isEmpty() || !a2.isEmpty() || !a3.isEmpty())
            lblHeader3->setText(QStringLiteral("使用者信息\n") + a1 + "\n" + a2 + "\n" + a3);
    } else {
        lblHeader3->setText(
            QStringLiteral("Korvel财务系统 V3.94.6\n绿色软件：全部数据均在安装文件夹中"));
    }
    // The logo takes 80% of Shape1's height at a ratio of 313 to 223, centred in the frame. At the
    // design size h is 329.6 and w about 462.6, which rounds to a 463 x 330 picture at 344, 139.
    // These are still design pixels, so this has to happen before FitFormToScreen scales them.
    if (!hasBackground_) {
        const double h = 0.8 * Shape1->height();
        const double w = h * 313 / 223;
        const int iw = static_cast<int>(std::nearbyint(w));
        const int ih = static_cast<int>(std::nearbyint(h));
        ImgMain->setGeometry(
            static_cast<int>(std::nearbyint(Shape1->x() + (Shape1->width() - w) / 2)),
            static_cast<int>(std::nearbyint(Shape1->y() + (Shape1->height() - h) / 2)), iw, ih);
        ImgMain->setPicture([](QSize s) { return mainart::logo(s.width(), s.height()); });
        ImgMain->raise();
    }
    // Fills the memo but leaves it hidden until a group or a tile caption is hovered.
    ShowGeneralHelp();
    // Application states other than active, such as inactive or hidden, stop the timer. This works
    // alongside changeEvent, which watches the activation of this window alone.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive)
            AppActivate();
        else
            AppDeactivate();
    });
    // Two ticks a second, so one round of 54 steps lasts 27 seconds.
    Timer1->setInterval(500);
    Timer1->start();
    FitFormToScreen(this);
    // A screen too small for the design: the window takes the whole screen and gives up its
    // least size, which the screen cannot hold (the start-up has warned). Done after the
    // fitting, which would otherwise place it anew and so end the maximised state (on such
    // a screen the fitting changes nothing else).
    if (ScreenWidth() <= 800) {
        setMinimumSize(0, 0);
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        CenterFormOnScreen(this);
    }
}

TfrmMain::~TfrmMain() {
    // The comparison keeps a newer window's pointer intact when an older one is destroyed after
    // it.
    if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::sizeBackground() {
    // Starts one pixel below the top of the header line. At the design size this gives 1, 83 with
    // 980 x 618, which reaches the window's lower edge.
    ImgMain->setGeometry(1, Bevel1->y() + 1, width(), height() - Bevel1->y());
}

// The picture covers the area under the header; the group buttons with their captions and
// the links stay in front of it.
void TfrmMain::placeBackground() {
    // The order of the raises matters. The picture first goes above everything, then the buttons,
    // their captions and the links are lifted over it again. Captions come after the button
    // pictures, which would otherwise cover them; whatever is not raised here stays behind the
    // picture.
    sizeBackground();
    ImgMain->raise();
    for (auto* l : groupImages) l->raise();
    for (auto* l : groupLabels) l->raise();
    for (TMouseLabel* link : {lblDataRootDir, lblOnlineMessage, lblOnlineHelp, lblDemo})
        link->raise();
}

// ----- Memo -----------------------------------------------------------------------------

void TfrmMain::setMemo(const QStringList& lines, int scrollFrom, bool visible) {
    // scrollFrom is compared with the number of entries, blanks included, not with the wrapped
    // lines on screen. The title's seven bullets give 14 entries, so a limit of 9 turns the bar
    // on; the demonstration's two give 3 and leave it off. A limit of 1000 in practice means no
    // bar. Callers that only swap the text pass Memo1->isVisible() to keep the memo as it was.
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    // Puts the cursor back at the start, so that a new text is read from its top.
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->setVerticalScrollBarPolicy(lines.size() >= scrollFrom ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
    Memo1->setVisible(visible);
}

QStringList TfrmMain::memoLines() const { return Memo1->toPlainText().split(QLatin1Char('\n')); }

void TfrmMain::ShowGeneralHelp() {
    static const std::vector<const char*> lines = {
        "●本系统的总体操作流程为：",
        "  1)先创建一个账套，具体包括以下步骤：",
        "    在【账套管理】中〖创建账套〗→在【基础设置】中进行〖会计科目设置〗→",
        "    〖辅助科目设置〗→〖初始余额录入〗→〖期末凭证设置〗→〖报表设计〗。",
        "  2)接着，就可以正式登记凭证，在【日常业务】中进入每月的业务循环，即：",
        "    〖凭证输入〗→〖凭证检查〗→〖期末处理〗。",
        "  3)在【数据输出】中，可对各种账簿、报表进行查询、打印、导出到 Excel；",
        "    也可以按格式将全套凭证、账簿、报表数据导出到 Excel。",
        "●你可以增加任意多个账套，步骤同上述；多个账套之间数据独立，互不影响。"};
    Memo1->setEnabled(false);
    // Nine lines with blanks between and after them make 18 entries, so the scroll bar is on. The
    // last argument hides the memo, which means that a click on the background also closes the
    // help on display.
    setMemo(bulletLines(lines, true), 9, false);
    Memo1->setEnabled(true);
}

// ----- Groups and tiles -----------------------------------------------------------------

void TfrmMain::HighlightGroupLabel(int g) {
    // Groups count from 1 and the labels from 0. All six are coloured each time, so the previously
    // highlighted one returns to white without being remembered.
    for (int i = 0; i < 6; ++i)
        setTextColour(groupLabels[i], i + 1 == g ? QColor(0, 255, 255) : QColor(255, 255, 255));
}

// k counts from 1. Only this caption is coloured; an earlier highlight stays until Shape1MouseMove
// or a new layout resets the captions.
void TfrmMain::HighlightItemLabel(int k) { setTextColour(tileLabels[k - 1], QColor(0, 80, 255)); }

void TfrmMain::groupHover(int g) {
    // Keeps g within the six groups before it is used as an index into the group table.
    if (g < 1 || g > 6) return;
    const MainGroup& group = MainGroups()[g - 1];
    Memo1->show();
    HighlightGroupLabel(g);
    // The logo or background picture lies over the frame and would cover the tiles.
    ImgMain->hide();
    // Must be set before the layout, which reads CurGroup to make room for the arrows of group 2.
    // The later caption hovers and LaunchTile rely on it too.
    CurGroup = g;
    LayoutGroupItems(group.tiles, group.columns);
    // Runs after the layout because that clears all tile pictures. A tile number without an item
    // still gets the group's icon, with an empty caption.
    for (int k = 1; k <= group.tiles; ++k) {
        const MainItem* item = FindMainItem(g, k);
        tileLabels[k - 1]->setText(item ? QString::fromUtf8(item->caption) : QString());
        tileImages[k - 1]->setPicture([g](QSize s) { return mainart::groupIcon(g - 1, s); });
    }
    // The arrows' offsets are design pixels, fitted like everything else.
    const double fx = ScreenFitEnabled ? ScaleX : 1.0;
    const double fy = ScreenFitEnabled ? ScaleY : 1.0;
    // Stops at the shorter of the group's list and the arrow labels. The layout has hidden all
    // arrows, so those not used here stay out of sight.
    for (size_t a = 0; a < group.arrows.size() && a < arrows.size(); ++a) {
        const FlowArrow& flow = group.arrows[a];
        // Two tiles fix an arrow: it starts at the right edge of the one it stands beside and
        // takes its height from the other. The scaled offset is cut to whole pixels, so a dx of 10
        // at a scale of 1.25 becomes 12.
        const QWidget* beside = tileImages[size_t(flow.beside - 1)];
        const QWidget* level = tileImages[size_t(flow.level - 1)];
        arrows[a]->move(beside->x() + beside->width() + int(flow.dx * fx),
                        level->y() + int(flow.dy * fy));
        // Copied into a local so that the painter captures the value; it may be called long after
        // this loop has ended.
        const bool returns = flow.returns;
        arrows[a]->setPicture([returns](QSize s) { return mainart::arrow(returns, s); });
        arrows[a]->show();
        arrows[a]->raise();
    }
    setMemo(bulletLines(group.help, g == 1), 1000, true);
}

void TfrmMain::LayoutGroupItems(int n, int c) {
    // Everything is hidden first, so that a group with fewer tiles shows none left over from the
    // previous one.
    for (int k = 0; k < 12; ++k) {
        tileImages[k]->hide();
        tileLabels[k]->hide();
    }
    for (auto* a : arrows) a->hide();
    // Rounds up: 7 tiles in 3 columns give (7 + 3 - 1) / 3 = 3 rows. The column count c must not
    // be 0.
    const int rows = (n + c - 1) / c;
    const QRect S = Shape1->geometry();
    const QWidget* I = tileImages[0];
    const QWidget* L = tileLabels[0];
    // T and M are the top and left margins inside the frame, V and H the gaps between tiles. For 8
    // tiles in 4 columns at the design size, with 50 x 50 icons and 86 x 45 captions, rows is 2, T
    // = 412/3 - 50 = 87, M = 760/5 - 86 = 66, V = 143/3 - 25 = 22 and H = 152 - 25 = 127.
    const int T = static_cast<int>(std::trunc(double(S.height()) / (rows + 1) - I->height()));
    int M = static_cast<int>(std::trunc(double(S.width()) / (c + 1) - L->width()));
    // Shifts group 2's tiles left by one arrow width; in the example M drops from 66 to 1.
    if (CurGroup == 2) M -= arrows[0]->width();
    const int V = static_cast<int>(std::trunc(
        double(S.height() - 2 * T - I->height() - L->height()) / (rows + 1) - I->height() / 2.0));
    const int H = static_cast<int>(std::trunc(double(S.width()) / (c + 1) - I->width() / 2.0));
    for (int k = 1; k <= n && k <= 12; ++k) {
        QWidget* icon = tileImages[k - 1];
        QWidget* cap = tileLabels[k - 1];
        // Column and row come from the remainder and quotient of k - 1. In the example tile 6 is
        // in column 1, row 1, so left = 177 + 195 + 66 = 438 and top = 117 + 98 + 87 = 302, while
        // its caption goes to 420, 352.
        const int left = ((k - 1) % c) * (icon->width() + H) + S.left() + M;
        const int top = ((k - 1) / c) * (icon->height() + cap->height() + V) + S.top() + T;
        icon->move(left, top);
        // The caption is centred under its icon (it is wider than the icon).
        cap->move(left - (cap->width() - icon->width()) / 2, top + icon->height());
    }
    // Drops the previous group's icons; groupHover sets the new ones as soon as this returns.
    for (auto* icon : tileImages) icon->setPicture({});
    arrows[2]->setPicture({});
    for (auto* cap : tileLabels) setTextColour(cap, Qt::black);
    // Shown only once all are in place. Raising lifts them over the frame, and each caption comes
    // after its icon.
    for (int k = 1; k <= n && k <= 12; ++k) {
        tileImages[k - 1]->show();
        tileImages[k - 1]->raise();
        tileLabels[k - 1]->show();
        tileLabels[k - 1]->raise();
    }
}

// Only colours the caption; the memo changes when the caption itself is hovered.
void TfrmMain::itemIconHover(int k) { HighlightItemLabel(k); }

void TfrmMain::itemCaptionHover(int k) {
    HighlightItemLabel(k);
    // Depends on the CurGroup left by the last group hover. Without a matching item the memo is
    // shown empty.
    const MainItem* item = FindMainItem(CurGroup, k);
    Memo1->setEnabled(false);
    Memo1->hide();
    const QStringList lines = item ? bulletLines(item->help, false) : QStringList();
    // No trailing blank here, so five bullets make exactly 9 entries and are the first to bring up
    // the scroll bar.
    setMemo(lines, 9, true);
    Memo1->setEnabled(true);
}

// Once the pointer is back on the frame between the tiles, all captions lose their highlight, as
// no record is kept of which one had it.
void TfrmMain::Shape1MouseMove() {
    const QColor standard = QApplication::palette().color(QPalette::WindowText);
    for (auto* cap : tileLabels) setTextColour(cap, standard);
}

// ----- The launch -----------------------------------------------------------------------

void TfrmMain::LaunchTile(int k) {
    // Stopped for as long as the launched window is open. There is no early return below, so a
    // missing item or a denied right also reaches the restart at the end.
    Timer1->stop();
    const MainItem* item = FindMainItem(CurGroup, k);
    if (item && HasRight(item->rightGroup, item->rightItem)) {
        const QString cls = QString::fromLatin1(item->windowClass);
        // A guarded pointer, because the window may be destroyed while it runs modally. It then
        // reads as null, and the delete below does nothing.
        QPointer<QWidget> window = vcl::isWindowClassRegistered(cls)
                                       ? vcl::createWindow(cls, nullptr)
                                       : new TfrmNotYet(cls, QString::fromUtf8(item->caption));
        if (window) {
            bool show = true;
            // This one tile passes a title and two names to its window through interfaces. They
            // have to be set before the window is shown, and a window that does not implement them
            // is left as it is.
            if (item->group == 4 && item->tile == 5) {
                if (auto* title = dynamic_cast<LedgerTitleSetting*>(window.data()))
                    title->setLedgerTitle(QStringLiteral("总分类账"));
                if (auto* names = dynamic_cast<LedgerNameSettings*>(window.data()))
                    names->setLedgerNames(QStringLiteral("zbzz13"), QStringLiteral("kjkmGL"));
            }
            // For items marked listTest the window opens only if it reports at least one account
            // set. A window without that interface is shown regardless.
            if (item->listTest)
                if (auto* listed = dynamic_cast<AccountSetListed*>(window.data()))
                    show = listed->accountSetCount() >= 1;
            if (show) ShowWindowModal(window);
            // Reached whether or not the window was shown, so one turned down by the list test is
            // freed as well.
            delete window.data();
        }
    }
    // Comes after the delete, so the clean-ups run when the launched window no longer exists. They
    // also run when none was opened.
    RunLaunchCleanups();
    Timer1->start();
}

// ----- Header, marquee, links -----------------------------------------------------------

void TfrmMain::Timer1Timer() {
    // Steps run from 1 to 54. After the tick for step 54 the counter stands at 55, and the next
    // tick begins a new round.
    if (marqueeStep >= 55) marqueeStep = 1;
    if (marqueeStep == 1) {
        // Each round gets its own random colour, with every part between 0 and 254.
        auto* r = QRandomGenerator::global();
        setTextColour(lblHeader4, QColor(r->bounded(255), r->bounded(255), r->bounded(255)));
    }
    // The text is bold for a single tick: step 25 sets it and step 26 takes it back.
    if (marqueeStep == 25 || marqueeStep == 26) {
        QFont f = lblHeader4->font();
        f.setBold(marqueeStep == 25);
        lblHeader4->setFont(f);
    }
    // One character per tick, a Chinese one as much as a Latin letter.
    const QList<uint> chars = marqueeText.toUcs4();
    // Limits the count to the text's length, which keeps a short text standing whole until the
    // round ends. A text of more than 54 characters never shows its tail, because the steps stop
    // there.
    const qsizetype shown = std::min<qsizetype>(marqueeStep, chars.size());
    lblHeader4->setText(
        QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), shown));
    ++marqueeStep;
}

void TfrmMain::FormActivate() {
    // Returning to the window while the demonstration runs must not start the running text again.
    if (!DemoRunning) Timer1->start();
}
void TfrmMain::FormDeactivate() { Timer1->stop(); }
void TfrmMain::AppActivate() {
    if (!DemoRunning) Timer1->start();
}
void TfrmMain::AppDeactivate() { Timer1->stop(); }

void TfrmMain::lblHeader4MouseEnter() {
    // The step counter is left alone, so the text freezes as it stands and goes on from the same
    // character afterwards. The red remains until step 1 of the next round picks a new colour.
    Timer1->stop();
    setTextColour(lblHeader4, QColor(255, 0, 0));
}
void TfrmMain::lblHeader4MouseLeave() { Timer1->start(); }

void TfrmMain::lblHeader1MouseEnter() {
    // Only the text is exchanged. While the memo is hidden it stays hidden, as before the first
    // group hover.
    setMemo(bulletLines(
                {"●这是一款适用于个人兼职会计、代理记账公司、或中小单位的财务软件。",
                 "●适用于各种行业、各种会计制度或会计准则。", "●系统自动提供常用的报表格式。",
                 "●绝大多数功能可多账套同时运行，而不必频繁地在不同账套间切换。",
                 "●可一次性将所有账套的所有凭证、账簿、报表导出到 "
                 "Excel，以实现异地打印、脱离本系统环境打印。",
                 "●简明易懂，在所有需要的地方，界面上都有说明，不需要额外的操作手册。",
                 "●本软件为绿色软件，全部数据均存放在安装目录中；此外没有对你的机器做任何改变。"},
                true),
            9, Memo1->isVisible());
}

void TfrmMain::lblHeader3MouseEnter() {
    setTextColour(lblHeader3, QColor(255, 255, 0));
    setMemo(bulletLines({"●本软件的全部数据均存放在安装文件夹中。",
                         "●有疑问时，请先查看各界面上的[操作说明]。"},
                        true),
            1000, Memo1->isVisible());
}
void TfrmMain::lblHeader3MouseLeave() { setTextColour(lblHeader3, kTeal); }

// The hover frame surrounds the link's text, whatever box the label has (the footer line
// is sized to its text, the other links centre theirs in a wider box).
void TfrmMain::frameAroundText(const QLabel* label, QFrame* frame) {
    // Measures the text, places it in the label by the label's own alignment, and moves the result
    // to window coordinates. For example, a 100 x 16 text centred in the 140 x 26 label at 30, 540
    // lies at 50, 545; with a frame width of 1 the margin is 3, so the frame becomes 47, 542 with
    // 106 x 22.
    const QFontMetrics fm(label->font());
    const Qt::Alignment align =
        QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const QRect text = QStyle::alignedRect(label->layoutDirection(), align,
                                           fm.size(0, label->text()), label->contentsRect());
    const int margin = frame->frameWidth() + 2;
    frame->setGeometry(text.translated(label->pos()).adjusted(-margin, -margin, margin, margin));
}

void TfrmMain::linkEnter(TMouseLabel* label, QFrame* frame, const QColor& color) {
    setTextColour(label, color);
    // Measured on each entry, so the frame fits the current text and font whatever size the table
    // gave it.
    frameAroundText(label, frame);
    frame->show();
    frame->raise();
    // Has to follow the raise of the frame, which would otherwise lie over the text. The frame is
    // transparent to the mouse, so appearing under the pointer does not take the hover from the
    // label.
    label->raise();
}
void TfrmMain::linkLeave(TMouseLabel* label, QFrame* frame, const QColor& color) {
    setTextColour(label, color);
    frame->hide();
}

void TfrmMain::lblDataRootDirMouseEnter() { linkEnter(lblDataRootDir, bvlDataRootDir, kLinkHover); }
void TfrmMain::lblDataRootDirMouseLeave() { linkLeave(lblDataRootDir, bvlDataRootDir, kLink); }

void TfrmMain::lblOnlineMessageMouseEnter() {
    linkEnter(lblOnlineMessage, bvlOnlineMessage, kInfoHover);
    setMemo(bulletLines({"●Ｕ盘使用的说明：",
                         "●软件 [包括程序、所有的数据] "
                         "都在所安装的某个文件夹里面；默认的安装文件夹是 ~/Korvel财务/ ",
                         "●可以将该文件夹拷贝到Ｕ盘中，然后插入到任何电脑使用 [ 双击里面的 Zanfeld "
                         "即可运行软件 ]。",
                         "●可以先安装在电脑中使用一段时间，然后拷贝到Ｕ盘中使用；也可以反过来。"},
                        false),
            9, Memo1->isVisible());
}
void TfrmMain::lblOnlineMessageMouseLeave() {
    linkLeave(lblOnlineMessage, bvlOnlineMessage, kLink);
}
void TfrmMain::lblOnlineMessageClick() {
    ShowMsg(
        "本软件可直接在 "
        "U盘中使用，\r\r具体方法请见软件主界面的：\r\r【其他功能－数据备份与恢复】，有详细说明。");
}

void TfrmMain::lblDemoMouseEnter() {
    linkEnter(lblDemo, bvlDemo, kLinkHover);
    setMemo(
        bulletLines(
            {"●点击该处让系统自我演示。",
             "●该演示真实模仿了手工操作过程中从建账、设置、输入凭证、产生账簿、报表的全部过程，。"},
            false),
        9, Memo1->isVisible());
}
void TfrmMain::lblDemoMouseLeave() { linkLeave(lblDemo, bvlDemo, kDemo); }

void TfrmMain::lblDemoClick() {
    QWidget* demo = vcl::isWindowClassRegistered(QStringLiteral("TfrmDemo"))
                        ? vcl::createWindow(QStringLiteral("TfrmDemo"), nullptr)
                        : nullptr;
    // Reached when the class is not registered or no window came back; TfrmNotYet then takes the
    // place of the demonstration.
    if (!demo) {
        demo = new TfrmNotYet(QStringLiteral("TfrmDemo"), QStringLiteral("看演示、学操作"));
        // The demonstration resets the flag itself; its stand-in does so when it goes.
        connect(demo, &QObject::destroyed, [] { DemoRunning = false; });
    }
    // The demonstration is shown without blocking and nothing here keeps its pointer, so it must
    // delete itself on closing. For TfrmNotYet this is also what fires the destroyed signal that
    // resets DemoRunning.
    demo->setAttribute(Qt::WA_DeleteOnClose, true);
    DemoHomeLeft = groupLabels[0]->x() + x();
    DemoHomeTop = Shape1->y() + y();
    demo->move(DemoHomeLeft, DemoHomeTop);
    // Set before showing, because the new window takes the activation and FormActivate must find
    // the flag set when it comes back.
    DemoRunning = true;
    demo->show();
}

void TfrmMain::lblOnlineHelpMouseEnter() {
    linkEnter(lblOnlineHelp, bvlOnlineHelp, kLinkHover);
    setMemo(bulletLines({"●点击该处可以查看操作手册。",
                         "●在本软件中，也有各种适时帮助，请注意各处界面上的说明，如[操作说明]等。"},
                        false),
            9, Memo1->isVisible());
}
void TfrmMain::lblOnlineHelpMouseLeave() { linkLeave(lblOnlineHelp, bvlOnlineHelp, kLink); }

void TfrmMain::lblOnlineHelpClick() {
    // OtherDir is joined directly to the file name, so it has to end with a separator.
    const std::string manual = OtherDir + "quenbrook.html";
    if (!QFileInfo(q(manual)).isFile()) {
        ShowMsg("帮助文件不存在！\r\r操作手册的文件名为 quenbrook.html，\r然后拷贝到  " + OtherDir +
                " 中即可。");
        return;
    }
    // A desktop with no program to show a web page (no browser) would otherwise show nothing.
    if (!winapi::shellOpen(manual)) ShowMsg(manualNotOpened(manual));
}

// ----- Window events --------------------------------------------------------------------

void TfrmMain::FormShow() {
    // Filled at showing time rather than in the constructor, so it carries the operator and data
    // folder of that moment.
    lblDataRootDir->setText(q("操作员：" + OperatorName + "；财务数据所在文件夹：" + DataRootDir));
    // The label shrinks or grows to its text, and the hover frame is measured afterwards from the
    // new box.
    lblDataRootDir->adjustSize();
    frameAroundText(lblDataRootDir, bvlDataRootDir);
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; those leave the footer as it is.
    if (!event->spontaneous()) FormShow();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Tiles beyond the current group's count stay hidden (13 and 14 are never used).
    const int shown = CurGroup ? MainGroups()[CurGroup - 1].tiles : 0;
    // With no group chosen yet shown is 0 and all 14 tiles are hidden; with a group of 8, tiles 9
    // to 14 are.
    for (int k = shown; k < 14; ++k) {
        tileImages[k]->hide();
        tileLabels[k]->hide();
    }
    ImgHeader->resize(width(), ImgHeader->height());
    Bevel1->resize(width(), Bevel1->height());
    // Uses the band's new width, so the band is resized first. Both texts keep 10 pixels from the
    // right edge: at 980 wide, the 260 wide lblHeader3 lands at 710 and the 600 wide lblHeader4 at
    // 370, as in the table.
    lblHeader3->move(ImgHeader->width() - lblHeader3->width() - 10, lblHeader3->y());
    lblHeader4->move(ImgHeader->width() - lblHeader4->width() - 10, lblHeader4->y());
    const std::string image =
        IniReadSetting(iniName_, {ini::appchange::Section, ini::appchange::Image});
    // Only a background picture grows with the window, and only while its file still exists. The
    // logo is not touched here.
    if (hasBackground_ && !image.empty() && QFileInfo(q(image)).isFile()) sizeBackground();
}

void TfrmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Qt sends this for gaining and for losing the activation alike, so the current state decides
    // which of the two handlers runs.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else
            FormDeactivate();
    }
}

// Clicks on a caption, a picture or a frame that has no handler of its own reach the
// window too; only those on the window's background, or on the logo or background picture
// that covers it, are the window's.
bool TfrmMain::onBackground(const QPoint& at) const {
    // Qt keeps children in stacking order and raise() moves one to the end, so walking backwards
    // meets the topmost control first. The point is in window coordinates, as are the children's
    // geometries.
    const QObjectList& kids = children();
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        const auto* w = qobject_cast<const QWidget*>(*it);
        // Passes over children that are no widgets, such as the timer, as well as separate
        // windows, hidden controls and those not under the point.
        if (!w || w->isWindow() || !w->isVisible() || !w->geometry().contains(at)) continue;
        // Tested before the attribute below, because ImgMain is itself transparent to the mouse
        // and would be skipped there, letting a frame behind the picture claim the click.
        if (w == ImgMain) return true;
        if (w->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
        return false;
    }
    // No control lies under the point, so it is the bare window.
    return true;
}

void TfrmMain::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // A double click begins with an ordinary press and release, so FormClick runs before
    // FormDblClick does; it only resets the help text and hides the memo.
    if (event->button() == Qt::LeftButton && onBackground(event->position().toPoint())) FormClick();
}

void TfrmMain::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && onBackground(event->position().toPoint()))
        FormDblClick();
}

void TfrmMain::FormClick() { ShowGeneralHelp(); }

void TfrmMain::FormDblClick() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("选择背景图片"), QString(),
                                     QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
    // Cancelling the dialog changes neither the setting nor the picture.
    if (file.isEmpty()) return;
    // Written before the picture is loaded, and the constructor reads it again at the next start.
    IniWriteString(iniName_, ini::appchange::Section, ini::appchange::Image, file.toStdString());
    QPixmap pm(file);
    if (pm.isNull()) return;  // the setting stays; a picture that will not load is ignored
    // Removes the painter of the drawn logo before the pixmap takes over the label.
    ImgMain->setPicture({});
    ImgMain->setPixmap(pm);
    hasBackground_ = true;
    placeBackground();
    // A group hover may have hidden the label, so it is shown again explicitly. The tiles now lie
    // behind the picture until the next group hover hides it.
    ImgMain->show();
    Memo1->hide();
    update();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    const bool removable = removableDrive(DataRootDir);
    // The window disappears first, so the reminder stands alone on the screen. The close is
    // completed only after the message call returns.
    hide();
    const std::string text = BackupReminderText(removable, today());
    if (!text.empty()) ShowMsg(text);
    Timer1->stop();
    QWidget::closeEvent(event);
}
