/*
 * Builds the demonstration window and handles its life outside the scripts: speed slider, subtitle
 * box, stop link, shrinking and restoring, and closing. The table kLinks drives both the layout
 * and the timing labels, reaching the window's fields through pointers to members. Showing the
 * window switches the demo flags of other modules on, and FormClose switches them off and gives
 * back what the constructor took. Closing and destruction both go through FormClose, which does
 * its work once.
 */
#include "tools/ui/MyDemo.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <algorithm>

#include "core/MyPubStatus.h"
#include "core/ui/MyFit2Screen.h"
#include "monthend/datacheck/CheckContext.h"
#include "monthend/periodend/PeriodEndState.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MouseControls.h"
#include "platform/vcl/WindowKit.h"
#include "platform/vcl/WindowOwners.h"
#include "platform/vcl/WindowPlacement.h"
#include "printexport/fullexport/ExportState.h"
#include "shell/ui/MyMain.h"
#include "shell/ui/MySelect2.h"
#include "shell/ui/MySelectKm2.h"
#include "tools/DemoScript.h"
#include "tools/ui/MyDemoMemo.h"
#include "vouchers/ui/MyPzSr.h"

TfrmDemo* frmDemo = nullptr;

namespace {

const QColor kSkyBlue(166, 202, 240);
const QColor kTeal(0, 128, 128);
constexpr int kLeftWidth = 289;
// Distance from one row to the next; the labels are 2 pixels lower, which leaves a gap between
// rows.
constexpr int kRowHeight = 26;

// One row of the scene list. The pointers to members let a single loop fill the separately named
// fields of TfrmDemo, and let TrackBar1Change find each timing label again.
struct Link {
    TMouseLabel* TfrmDemo::*link;
    QLabel* TfrmDemo::*timing;
    const char* name;
    const char* timingName;
    const char* caption;
    // Goes with the slider position into SceneLengthText, which makes the text of the timing
    // label.
    int factor;
    int heading;  // the heading placed above it: 1 总体, 2 分步, 3 专题, 0 none
};

// The order here is the order on screen, and a non-zero heading belongs on the first row of its
// group. Object names are spelled out because the two of a pair can differ in case, as sTxtJcYE
// and lblJcYe do. The scene number is not here but in the click slots of the class.
const Link kLinks[] = {
    {&TfrmDemo::sTxtTotal1, &TfrmDemo::lblTotal1, "sTxtTotal1", "lblTotal1",
     "演示总体操作流程（仅介绍总体步骤）", 4, 1},
    {&TfrmDemo::sTxtTotal2, &TfrmDemo::lblTotal2, "sTxtTotal2", "lblTotal2",
     "演示总体操作流程（真正操作全过程）", 148, 0},
    {&TfrmDemo::sTxtZTAdd, &TfrmDemo::lblZTAdd, "sTxtZTAdd", "lblZTAdd", "    1) 演示账套的创建", 5,
     2},
    {&TfrmDemo::sTxtJc2Kms, &TfrmDemo::lblJc2Kms, "sTxtJc2Kms", "lblJc2Kms",
     "    2) 演示如何设置科目", 35, 0},
    {&TfrmDemo::sTxtJcYE, &TfrmDemo::lblJcYe, "sTxtJcYE", "lblJcYe", "    3) 演示初始余额录入", 6,
     0},
    {&TfrmDemo::sTxtPzSr, &TfrmDemo::lblPzSr, "sTxtPzSr", "lblPzSr", "    4) 演示凭证的输入", 66,
     0},
    {&TfrmDemo::sTxtPzJc, &TfrmDemo::lblPzJc, "sTxtPzJc", "lblPzJc", "    5) 演示凭证的检查", 5, 0},
    {&TfrmDemo::sTxtPzQM, &TfrmDemo::lblPzQm, "sTxtPzQM", "lblPzQm", "    6) 演示期末处理(结账)", 7,
     0},
    {&TfrmDemo::sTxtScTotal, &TfrmDemo::lblScTotal, "sTxtScTotal", "lblScTotal",
     "    7) 演示凭证、账簿、报表的查询、打印", 32, 0},
    {&TfrmDemo::sTxtPzModi, &TfrmDemo::lblPzModi, "sTxtPzModi", "lblPzModi",
     "演示凭证的修改与再结账", 17, 3},
    {&TfrmDemo::sTxtQtExp, &TfrmDemo::lblQtExp, "sTxtQtExp", "lblQtExp", "演示导出全套证、账、表",
     8, 0},
    {&TfrmDemo::sTxtBB, &TfrmDemo::lblBB, "sTxtBB", "lblBB", "演示报表的设计", 53, 0},
    {&TfrmDemo::sTxtJdy2, &TfrmDemo::lblJdy2, "sTxtJdy2", "lblJdy2", "演示借贷余一览表的使用", 8,
     0},
    {&TfrmDemo::sTxtOther, &TfrmDemo::lblOther, "sTxtOther", "lblOther", "演示一些容易忽略的地方",
     8, 0},
};

// createControls takes one entry per element of noteLabels, so this list must have at least as
// many entries as that array, now nine.
const char* const kNotes[] = {
    "●注意：演示过程中，眼观手不动！乱动将中断！　　ESC 键可暂停、继续。",
    "●演示过程中将真正产生一个名为[Korvel财务自演示账套]的账套。",
    "●该演示账套既可以保留，也可到[账套管理]中删除它。",
    "●后面依赖前面，例：没演示凭证输入，则无法演示凭证的修改。",
    "●每一步都可以多次重复演示。",
    "●若演示经常有错，可以先去删除演示账套后再演示。",
    "●演示后，可以到[数据输出]那里，看生成的各种凭证、账簿等。",
    "●这些演示只是一些基本的功能，还有一些需要你去探索！",
    "●本软件不限制账套数量，故可以自己随意创建账套进行练习。",
};

QLabel* plainLabel(QWidget* parent, const char* name, const QString& text, const QRect& r) {
    QLabel* l = kit::label(parent, name, text);
    l->setGeometry(r);
    return l;
}

QLabel* heading(QWidget* parent, const char* name, const char* text, int y) {
    QLabel* l =
        plainLabel(parent, name, QString::fromUtf8(text), QRect(0, y, kLeftWidth, kRowHeight - 2));
    kit::paint(l, kTeal);
    kit::setTextColour(l, Qt::white);
    return l;
}

}  // namespace

// The order matters: controls first, then the handlers, then the starting values, because the
// timing labels are filled by the slider's change handler. Qt::Window keeps this a top-level
// window even when it has an owner.
TfrmDemo::TfrmDemo(QWidget* owner) : QWidget(owner, Qt::Window | Qt::Dialog) {
    frmDemo = this;
    setObjectName(QStringLiteral("frmDemo"));
    // The windows its scenes open belong to the windows the scenes drive, not to it: it steps out
    // from under what they raise (keepStopLinkClickable).
    vcl::ownsNoWindow(this);
    setWindowTitle(QStringLiteral("看演示、学操作"));
    createControls();
    vcl::connectHandlers(this);
    connect(Timer1, &DemoClock::tick, this, &TfrmDemo::Timer1Timer);

    // FormCreate.
    memo_ = new TfrmDemoMemo(nullptr);
    // The subtitle window has no parent, so FormClose has to delete it. The lambda holds this,
    // which is one more reason it must not outlive the demonstration window.
    memo_->onPauseKey = [this] { TogglePause(); };
    memo_->hide();
    frmDemoMemo = memo_;
    // The frame's hint would cover what the scenes point at.
    if (QWidget* shape = FindDemoControl(frmMain, "Shape1")) {
        // Kept so that FormClose can put the hint back on the main window.
        shapeHint_ = shape->toolTip();
        shape->setToolTip(QString());
    }
    if (QWidget* header = FindDemoControl(frmMain, "lblHeader3"))
        memo_->move(header->mapToGlobal(QPoint(0, 0)));
    Timer1->setEnabled(false);
    lblSpeedTooFast->hide();
    // A new QSlider stands at 0, so the minimum of 1 already moves it to 1, a position that counts
    // as too fast. The setValue(20) below settles the timings and hides the warning again.
    TrackBar1->setRange(1, 25);
    TrackBar1->setPageStep(1);
    TrackBar1->setValue(20);  // its Change fills the timing labels
    // The label is aligned to the top, so the leading line break moves the text down one line.
    sTxtStop->setText(QStringLiteral("\n停止演示"));
    FitFormToScreen(this);
    // Installed on the application, not on this window, because the keys to catch go to whichever
    // window has the keyboard.
    qApp->installEventFilter(this);
}

TfrmDemo::~TfrmDemo() {
    // Removed before the teardown, so no event is filtered through an object that is being
    // destroyed. FormClose then covers a window deleted without a close event.
    qApp->removeEventFilter(this);
    FormClose();
    if (frmDemo == this) frmDemo = nullptr;
}

// Places everything at fixed coordinates for a client area of 913 by 529; there are no layouts, so
// a change in one column's width has to be carried through the offsets here.
void TfrmDemo::createControls() {
    kit::designFont(this, 13);
    kit::paint(this, kSkyBlue);
    resize(913, 529);

    sTxtStop = new TMouseLabel(this);
    sTxtStop->setObjectName(QStringLiteral("sTxtStop"));
    sTxtStop->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    sTxtStop->setGeometry(0, 0, kLeftWidth, 50);
    sTxtStop->setCursor(Qt::PointingHandCursor);
    QFont stopFont = font();
    stopFont.setBold(true);
    sTxtStop->setFont(stopFont);
    kit::setTextColour(sTxtStop, QColor(192, 0, 0));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    int y = 54;
    const char* const headings[] = {"以下两步是总体流程：", "以下几步是总流程中的各分步：",
                                    "以下是专题演示："};
    QLabel** headingFields[] = {&sTxt_Total, &sTxt_Step, &sTxt_subject};
    const char* headingNames[] = {"sTxt_Total", "sTxt_Step", "sTxt_subject"};
    // Remembers the top of each link so that its timing label in Panel1 lands on the same line;
    // both count from the window's top edge, as Panel1 sits at y 0. The first heading is at 54,
    // the first two links at 80 and 106, the next heading at 132 and its first link at 158.
    std::vector<int> linkTops;
    for (const Link& l : kLinks) {
        // Headings count from 1, the arrays from 0. A heading uses up a full row: 14 links and 3
        // headings end at 54 + 17 * 26 = 496, within the height of 529.
        if (l.heading) {
            *headingFields[l.heading - 1] =
                heading(this, headingNames[l.heading - 1], headings[l.heading - 1], y);
            y += kRowHeight;
        }
        auto* link = new TMouseLabel(this);
        link->setObjectName(QString::fromLatin1(l.name));
        link->setText(QString::fromUtf8(l.caption));
        link->setGeometry(4, y, kLeftWidth - 4, kRowHeight - 2);
        link->setCursor(Qt::PointingHandCursor);
        kit::setTextColour(link, QColor(0, 0, 160));
        this->*l.link = link;
        linkTops.push_back(y);
        y += kRowHeight;
    }
    Panel1->setGeometry(kLeftWidth + 2, 0, 92, 529);
    for (size_t i = 0; i < std::size(kLinks); ++i) {
        QLabel* t = plainLabel(Panel1, kLinks[i].timingName, QString(),
                               QRect(0, linkTops[i], 88, kRowHeight - 2));
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        this->*kLinks[i].timing = t;
    }

    // With the left column at 289, the right side starts at 387 and is 522 wide, leaving a margin
    // of 4.
    const int rx = kLeftWidth + 98;
    const int rw = 913 - rx - 4;
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(rx, 4, rw, 206);
    lblSpeed = plainLabel(Panel3, "lblSpeed", QStringLiteral("演示速度"), QRect(4, 6, 80, 22));
    TrackBar1 = new QSlider(Qt::Horizontal, Panel3);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setTickPosition(QSlider::TicksAbove);
    TrackBar1->setTickInterval(1);
    TrackBar1->setGeometry(88, 2, rw - 96, 32);
    lblSpeed1 = plainLabel(Panel3, "lblSpeed1", QStringLiteral("快"), QRect(88, 36, 30, 20));
    lblSpeed3 = plainLabel(Panel3, "lblSpeed3", QStringLiteral("中"),
                           QRect(88 + (rw - 96) / 2 - 15, 36, 30, 20));
    lblSpeed3->setAlignment(Qt::AlignCenter);
    lblSpeed2 =
        plainLabel(Panel3, "lblSpeed2", QStringLiteral("慢"), QRect(rw - 8 - 30, 36, 30, 20));
    lblSpeed2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSpeedTooFast =
        plainLabel(Panel3, "lblSpeedTooFast",
                   QStringLiteral("注意：速度调得太快时，若电脑的配置无法支持，则演示容易出错。"),
                   QRect(4, 60, rw - 8, 40));
    lblSpeedTooFast->setWordWrap(true);
    kit::setTextColour(lblSpeedTooFast, Qt::white);
    chkDspWords = new QCheckBox(QStringLiteral("演示时显示字幕"), Panel3);
    chkDspWords->setObjectName(QStringLiteral("chkDspWords"));
    chkDspWords->setChecked(true);
    chkDspWords->setGeometry(4, 104, rw - 8, 24);
    chkDelPZ = new QCheckBox(
        QStringLiteral("在[演示凭证输入]前，若发现有以前演示遗留的凭证，则先删除它；"), Panel3);
    chkDelPZ->setObjectName(QStringLiteral("chkDelPZ"));
    chkDelPZ->setChecked(true);
    chkDelPZ->setGeometry(4, 132, rw - 8, 24);
    lblDelPZ = plainLabel(Panel3, "lblDelPZ", QStringLiteral("以免多次重复演示，凭证太多。"),
                          QRect(26, 158, rw - 30, 22));

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(rx, 214, rw, 311);
    // Steps of 34 put the ninth note at 272, so it ends at 304, inside the panel's 311.
    for (size_t i = 0; i < noteLabels.size(); ++i) {
        const QByteArray name = "Label" + QByteArray::number(int(i + 1));
        noteLabels[i] = plainLabel(Panel2, name.constData(), QString::fromUtf8(kNotes[i]),
                                   QRect(4, int(i) * 34, rw - 8, 32));
        noteLabels[i]->setWordWrap(true);
    }

    Timer1 = new DemoClock(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
}

// ----- Handlers of the window --------------------------------------------------------------

void TfrmDemo::TrackBar1Change() {
    // The position scales the pause between ticks, so low values are fast; positions 1 and 2 bring
    // up the warning. All timing labels are recomputed, as each depends on the position.
    const int position = TrackBar1->value();
    lblSpeedTooFast->setVisible(position < 3);
    for (const Link& l : kLinks)
        (this->*l.timing)->setText(QString::fromStdString(SceneLengthText(position, l.factor)));
}

// Also resets the speed, whatever the user had set: 20 with subtitles, 7 without. Moving the
// slider runs TrackBar1Change, which brings the timing labels up to date.
void TfrmDemo::chkDspWordsClick() {
    DemoShowSubtitles = chkDspWords->isChecked();
    TrackBar1->setValue(DemoShowSubtitles ? 20 : 7);
}

// Does one of two things. While the window is shrunk for a scene, it ends the scene and brings
// back the full window; at full size it closes the window. The clock is stopped first in both
// cases, so no further tick starts a step.
void TfrmDemo::sTxtStopClick() {
    Timer1->setEnabled(false);
    HideSubtitle();  // the subtitle belongs to the scene that stops
    setSceneRunning(false);
    if (compact_) {
        RestoreDemoWindow();
        return;
    }
    DemoRunning = false;
    close();
}

void TfrmDemo::FormShow() {
    // keepAbove can hide and show the window again, which leads back here while it is still small.
    // Because the bounds are already saved then, the small size does not overwrite them.
    if (!boundsSaved_) {
        savedBounds_ = QRect(pos(), size());
        boundsSaved_ = true;
    }
    setDemoFlags(true);
}

// Undoes what the constructor and FormShow set up. It is reached from closeEvent and again from
// the destructor, so closed_ turns the second call into nothing.
void TfrmDemo::FormClose() {
    if (closed_) return;
    closed_ = true;
    setDemoFlags(false);
    // The main window may already be gone when the program shuts down, so the hint is restored
    // only if it is still there.
    if (frmMain)
        if (QWidget* shape = FindDemoControl(frmMain, "Shape1")) shape->setToolTip(shapeHint_);
    DemoRunning = false;
    Timer1->setEnabled(false);
    setSceneRunning(false);
    resetCursors();
    CloseSpreadsheetApp(DemoSpreadsheetApp);
    if (memo_) {
        // The global pointer is dropped before the delete, and only if it still refers to this
        // window's memo, so it never points to a deleted one.
        if (frmDemoMemo == memo_) frmDemoMemo = nullptr;
        delete memo_;
        memo_ = nullptr;
    }
}

void TfrmDemo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfrmDemo::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

// The single place for the six switches owned by other modules. FormShow and FormClose both call
// it, so a flag added here is set and cleared together with the rest.
void TfrmDemo::setDemoFlags(bool on) {
    VoucherDemoActive = on;
    SelectKm2DemoMode = on;
    Select2DemoMode = on;
    PeriodEndDemoMode = on;
    DataCheckDemoMode = on;
    ExportDemoMode = on;
}

void TfrmDemo::keepAbove(bool on) {
    // Changing the flag can make the window vanish briefly, so nothing is done when it already has
    // the wanted state.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    // Remembered so that a window that was hidden before the change is not brought up by it.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // A window whose flags change may be hidden by the toolkit on the way.
    if (shown && !isVisible()) show();
}

void TfrmDemo::CompactDemoWindow() {
    // Bounds are saved only on the way from full size to small; a second call while compact would
    // otherwise store the small size as the one to return to.
    if (!compact_) {
        savedBounds_ = QRect(pos(), size());
        boundsSaved_ = true;
    }
    compact_ = true;
    // The scene's windows and the main window, activated below, open over the spot it takes: a
    // stop link under them cannot be clicked, so it stays above while the scene runs.
    keepAbove(true);
    // With the stop link at 289 by 50, the window shrinks to 294 by 80.
    const int h = sTxtStop->height() + 30;
    const int w = sTxtStop->width() + 5;
    // Lifts any minimum size that would keep the resize below from reaching the small size.
    setMinimumSize(0, 0);
    resize(w, h);
    if (frmMain) {
        QWidget* main = MainWindow();
        // Just above the main window, with its title bar; where the main window leaves no
        // room above it (it stands at the top of the screen), at the screen's top edge.
        const QRect area = main->screen() ? main->screen()->availableGeometry() : QRect();
        // move() positions the outer frame, so title bar and borders are added to the client size
        // before the position is worked out.
        const QSize frame = size().grownBy(vcl::expectedFrameMargins(this));
        QPoint at(main->frameGeometry().left(), main->frameGeometry().top() - frame.height());
        if (!area.isEmpty()) {
            // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919,
            // a frame 300 wide can start at 1620 at most. If the main window's top is at 0, the
            // computed y is negative and becomes the top of the area. std::clamp needs its lower
            // bound not above the upper one, so the frame has to fit the area.
            at.setX(std::clamp(at.x(), area.left(), area.right() + 1 - frame.width()));
            at.setY(std::clamp(at.y(), area.top(), area.bottom() + 1 - frame.height()));
        }
        move(at);
        // Hands the keyboard to the main window, since showing and moving this one may have taken
        // it.
        main->activateWindow();
    }
}

// The counterpart of CompactDemoWindow: it drops the stay-on-top flag and returns to the size and
// place saved there, then activates this window so that the next scene can be picked.
void TfrmDemo::RestoreDemoWindow() {
    compact_ = false;
    keepAbove(false);
    if (boundsSaved_) {
        resize(savedBounds_.size());
        move(savedBounds_.topLeft());
    }
    activateWindow();
}

void RegisterDemoWindow() {
    // Registers a factory under the class name instead of building a window, since the constructor
    // already acts on the main window and installs the application's event filter.
    vcl::registerWindowClass(QStringLiteral("TfrmDemo"),
                             [](QWidget* owner) { return new TfrmDemo(owner); });
}
