/*
 * Drives the launcher's main window with synthetic mouse events and direct handler calls, then
 * compares what it shows with fixed expectations: tiles, arrows, help memo, colours, messages and
 * rendered pixels. One set of tile pictures and captions serves the six groups, so a test hovers a
 * group caption first and only then touches or launches a tile. Messages are read back from the
 * fixture's rec, which is cleared before a step whose own message is counted. Windows opened
 * modally are handled by a callback given to onModal before the launch, since the launch returns
 * only after the window has closed. Operator name and rights are globals that a test sets before
 * the step that reads them.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStyle>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "LauncherFixture.h"
#include "core/MyRights.h"
#include "platform/vcl/Forms.h"
#include "platform/winapi/ShellOpen.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MyMain.h"
#include "testsupport/ui/UserInput.h"

namespace {

// Uses isVisibleTo rather than isVisible, so a tile counts when it would show once the window is
// shown. That lets tests count tiles on a window that never appears on screen.
int visibleTiles(TfrmMain& w) {
    int n = 0;
    for (auto* t : w.tileImages) n += t->isVisibleTo(&w) ? 1 : 0;
    return n;
}

// A list-tested window whose account-set list holds a given number of rows.
class TestListedWindow : public QWidget,
                         public AccountSetListed,
                         public LedgerNameSettings,
                         public LedgerTitleSetting {
public:
    // These values are static because the launch creates and frees the window itself, leaving the
    // test no pointer to it. The test sets rows before a launch and reads the others afterwards;
    // alive returns to 0 only if each constructed window was destroyed.
    static inline int rows = 0;
    static inline int alive = 0;
    static inline QString ledgerQuery, accountTable, titleAtTest;
    QLabel* lblTitle;
    TestListedWindow() {
        ++alive;
        lblTitle = new QLabel(this);
        lblTitle->setObjectName(QStringLiteral("lblTitle"));
    }
    ~TestListedWindow() override { --alive; }
    // Stores the title at the moment the list is tested, which proves the order: an empty
    // titleAtTest would mean the count was asked for before the ledger title was set.
    int accountSetCount() const override {
        titleAtTest = lblTitle->text();
        return rows;
    }
    void setLedgerNames(const QString& q, const QString& t) override {
        ledgerQuery = q;
        accountTable = t;
    }
    void setLedgerTitle(const QString& title) override { lblTitle->setText(title); }
};

// Builds a rights string of 72 granted positions and turns one to '0'. RightPosition counts from
// 1, hence the minus one; a code whose position lies outside 1 to 72 would write past the string.
std::string rightsDenying(int code) {
    std::string r(72, '1');
    r[size_t(RightPosition(code) - 1)] = '0';
    return r;
}

TEST_F(LauncherFolder, HoveringAGroupLaysOutItsTilesArrowsAndHelp) {
    TfrmMain w;
    EXPECT_FALSE(w.Memo1->isVisibleTo(&w));  // general help written but hidden at first
    EXPECT_EQ(visibleTiles(w), 0);
    struct Case {
        const char* label;
        int group, tiles, arrows;
        const char* firstCaption;
    };
    const Case cases[] = {
        {"LabelA", 1, 5, 0, "创建新账套"},       {"LabelB", 2, 4, 3, "会计科目与辅助科目设置"},
        {"LabelC", 3, 3, 3, "凭证输入"},         {"LabelD", 4, 12, 0, "凭证一览表"},
        {"LabelE", 5, 7, 0, "科目12个月数据表"}, {"LabelF", 6, 6, 0, "账套状态"}};
    // One window goes through the six groups in turn, so each hover must also hide what the last
    // one left. Going from LabelD to LabelE, for example, has to bring 12 visible tiles down to 7,
    // and LabelD has to clear the three arrows of LabelC.
    for (const auto& c : cases) {
        vcl::sendHover(vcl::findControl(&w, QString::fromLatin1(c.label)), true);
        EXPECT_EQ(w.CurGroup, c.group);
        EXPECT_EQ(visibleTiles(w), c.tiles) << c.label;
        int arrows = 0;
        for (auto* a : w.arrows) arrows += a->isVisibleTo(&w) ? 1 : 0;
        EXPECT_EQ(arrows, c.arrows) << c.label;
        EXPECT_EQ(vcl::control<QLabel>(&w, QStringLiteral("Label1"))->text(),
                  QString::fromUtf8(c.firstCaption));
        EXPECT_TRUE(w.Memo1->isVisibleTo(&w));
        EXPECT_FALSE(w.ImgMain->isVisibleTo(&w));
        // Group numbers count from 1 while MainGroups is indexed from 0, so group 1 reads entry 0.
        EXPECT_EQ(w.memoLines().front().toStdString(),
                  MainGroups()[size_t(c.group - 1)].help.front());
    }
    // Group 2 starts one arrow's width further left than the plain rule.
    vcl::sendHover(w.groupLabels[1], true);
    // The plain rule puts the first tile a third of Shape1's width from its left edge, less one
    // caption width. The cast cuts the fraction after the subtraction, and the expected x must be
    // cut at the same point to match exactly.
    const int plain = w.Shape1->x() + int(w.Shape1->width() / 3.0 - w.tileLabels[0]->width());
    EXPECT_EQ(w.tileImages[0]->x(), plain - w.arrows[0]->width());
    // A background click hides the memo until the next group hover.
    w.FormClick();
    EXPECT_FALSE(w.Memo1->isVisibleTo(&w));
}

// Where a label draws its text or its picture, in the window's coordinates.
QRect textRect(const QLabel* label) {
    // With flags 0 the text is measured without word wrap; only line breaks already in the text
    // add height.
    const QSize size = QFontMetrics(label->font()).size(0, label->text());
    // alignedRect works in the label's own coordinates and pos() is relative to its parent, so the
    // result is in window coordinates only for labels that are direct children of the window.
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size,
                               label->contentsRect())
        .translated(label->pos());
}
QRect pictureRect(const QLabel* label) {
    const QPixmap pm = label->pixmap();
    // A scaled picture fills the contents area whatever its own size. Otherwise the pixmap's size
    // is in device pixels and must be divided by its ratio: 200 pixels at ratio 2 cover 100 units.
    const QSize size = label->hasScaledContents() ? label->contentsRect().size()
                                                  : pm.size() / pm.devicePixelRatio();
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size,
                               label->contentsRect())
        .translated(label->pos());
}

// The main window at the three common screen sizes, fitted by the shipped cw.ini (scaling
// on, 4:3): only 1920 x 1080 enlarges, by 1.40625. Set KORVEL_SCREENSHOTS to a folder to
// have each size rendered there (group 4 hovered) as main-<width>x<height>.png.
TEST_F(LauncherFolder, TheMainWindowIsFittedAsAWholeOnEachScreen) {
    struct Case {
        int width, height;
        double factor;
    };
    for (const Case c : {Case{1024, 768, 1.0}, Case{1366, 768, 1.0}, Case{1920, 1080, 1.40625}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Must exist before the window is constructed, because the window fits itself to the
        // screen in its constructor. It lives for one pass, so the next size starts afresh.
        FittedScreen screen(c.width, c.height);
        OperatorName = "管理员";
        TfrmMain w;
        w.show();
        QApplication::processEvents();
        // Sizes are cut to whole pixels, not rounded: at 1.40625 the width is 980 * 1.40625 =
        // 1378.125, giving 1378, and the height 700 * 1.40625 = 984.375, giving 984.
        EXPECT_EQ(w.size(), QSize(int(980 * c.factor), int(700 * c.factor)));
        const QPoint centre = w.frameGeometry().center();
        // Two pixels of slack absorb the integer halving of the screen size and of the frame's
        // centre.
        EXPECT_LE(std::abs(centre.x() - c.width / 2), 2);
        EXPECT_LE(std::abs(centre.y() - c.height / 2), 2);
        // Controls that follow the window's font grow with their boxes.
        const int font = int(std::ceil(13 * c.factor));
        // Unlike the window size, the expected font size is rounded up: 13 * 1.40625 = 18.28 gives
        // 19, while a factor of 1 leaves 13.
        for (const QWidget* follower : std::initializer_list<const QWidget*>{
                 w.Memo1, w.lblHeader2, w.lblDataRootDir, w.tileLabels[0]})
            EXPECT_EQ(follower->font().pixelSize(), font) << follower->objectName().toStdString();
        // The two white frames show their teal edge.
        const QImage image = w.grab().toImage();
        // Looks for the edge colour in the three leftmost pixel columns at half the frame's
        // height. The widget's coordinates are used directly as image coordinates, which holds
        // while the grabbed image has one pixel per unit.
        for (const TShape* frame : {w.Shape1, w.Shape2}) {
            bool edge = false;
            for (int x = frame->x(); x < frame->x() + 3; ++x) {
                const QColor px = image.pixelColor(x, frame->geometry().center().y());
                const int distance = std::abs(px.red() - 95) + std::abs(px.green() - 158) +
                                     std::abs(px.blue() - 160);
                // The distance adds up the differences of the three channels. Pure white is 160 +
                // 97 + 95 = 352 away, so a limit of 90 accepts a blended or slightly shifted edge
                // colour but not the white inside the frame.
                edge = edge || distance < 90;
            }
            EXPECT_TRUE(edge) << frame->objectName().toStdString();
        }
        for (size_t g = 0; g < 6; ++g) {
            EXPECT_TRUE(pictureRect(w.groupImages[g]).contains(textRect(w.groupLabels[g])))
                << w.groupLabels[g]->text().toStdString();
        }
        // The tile labels are refilled by every group hover, so geometry and captions have to be
        // checked group by group, straight after the hover.
        for (int g = 1; g <= 6; ++g) {
            vcl::sendHover(w.groupLabels[size_t(g - 1)], true);
            QApplication::processEvents();
            // Only the first tiles entries belong to the hovered group; the loop stops there
            // because the remaining labels are not part of its layout.
            for (int k = 0; k < MainGroups()[size_t(g - 1)].tiles; ++k) {
                const TMouseLabel* icon = w.tileImages[size_t(k)];
                const TMouseLabel* caption = w.tileLabels[size_t(k)];
                const std::string name = caption->text().toStdString();
                // The drawn picture must cover its label exactly, so it is neither clipped by the
                // box nor surrounded by an empty margin at the larger scale.
                EXPECT_EQ(pictureRect(icon), icon->geometry()) << name;
                const int offCentre =
                    caption->geometry().center().x() - icon->geometry().center().x();
                // One pixel of difference is allowed because integer centres of an odd and an even
                // width cannot coincide.
                EXPECT_LE(std::abs(offCentre), 1) << name;
                const QFontMetrics fm(caption->font());
                const QStringList lines = caption->captionLines();
                // Joined without a separator, the lines must give back the caption, which shows
                // that breaking it neither drops nor adds a character.
                EXPECT_EQ(lines.join(QString()), caption->text());
                EXPECT_LE(lines.size() * fm.lineSpacing(), caption->height()) << name;
                for (const QString& line : lines) {
                    EXPECT_LE(fm.horizontalAdvance(line), caption->width()) << name;
                    // No character is left alone on a line of its own.
                    if (lines.size() > 1) {
                        EXPECT_GE(line.size(), 2) << name;
                    }
                }
                // Captions of up to six characters have to fit on one line at each of the screen
                // sizes.
                if (caption->text().size() <= 6) {
                    EXPECT_EQ(lines.size(), 1) << name;
                }
            }
            for (const TMouseLabel* arrow : w.arrows) {
                // A visible arrow may carry no picture, and then there is no drawn area to compare
                // with its box.
                if (arrow->isVisibleTo(&w) && !arrow->pixmap().isNull()) {
                    EXPECT_EQ(pictureRect(arrow), arrow->geometry());
                }
            }
        }
        // The folder must already exist: saving does not create it, and a failed save fails the
        // test. At 1366 x 768 the file is main-1366x768.png.
        const QString shots = qEnvironmentVariable("KORVEL_SCREENSHOTS");
        if (!shots.isEmpty()) {
            vcl::sendHover(w.groupLabels[3], true);
            QApplication::processEvents();
            const QString file =
                QDir(shots).filePath(QStringLiteral("main-%1x%2.png").arg(c.width).arg(c.height));
            EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
        }
    }
}

TEST_F(LauncherFolder, OnASmallScreenTheMainWindowTakesTheWholeScreen) {
    FittedScreen screen(800, 600);
    TfrmMain w;
    // The window is never shown here, so the maximized state must already be set when the
    // constructor returns.
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    // Its least size would hold it larger than the screen.
    EXPECT_EQ(w.minimumSize(), QSize(0, 0));
}

TEST_F(LauncherFolder, TheHoverFrameOfALinkSurroundsItsText) {
    FittedScreen screen(1920, 1080);
    OperatorName = "管理员";
    TfrmMain w;
    w.show();
    QApplication::processEvents();
    struct Case {
        const char* link;
        const char* frame;
    };
    const Case cases[] = {{"lblDataRootDir", "bvlDataRootDir"},
                          {"lblOnlineMessage", "bvlOnlineMessage"},
                          {"lblOnlineHelp", "bvlOnlineHelp"},
                          {"lblDemo", "bvlDemo"}};
    for (const Case& c : cases) {
        auto* link = vcl::control<QLabel>(&w, QString::fromLatin1(c.link));
        auto* frame = vcl::control<QFrame>(&w, QString::fromLatin1(c.frame));
        vcl::sendHover(link, true);
        // Stops the test if the hover did not bring up the frame, since the geometry of a hidden
        // frame would say nothing about what the user sees.
        ASSERT_TRUE(frame->isVisibleTo(&w)) << c.frame;
        // The frame's edges lie outside the text, all round.
        const QRect inside = frame->geometry().adjusted(frame->frameWidth(), frame->frameWidth(),
                                                        -frame->frameWidth(), -frame->frameWidth());
        // The frame is first shrunk by its line width on each side, so text that merely touches
        // the drawn edge already fails.
        EXPECT_TRUE(inside.contains(textRect(link))) << c.link;
        vcl::sendHover(link, false);
    }
}

TEST_F(LauncherFolder, ItemHelpScrollsOnlyWhenLong) {
    TfrmMain w;
    // The group hover decides which item tileLabels[0] stands for, so it has to come before the
    // tile hover.
    vcl::sendHover(w.groupLabels[1], true);
    vcl::sendHover(w.tileLabels[0], true);  // 2.1: five bullets
    EXPECT_EQ(w.memoLines().front(),
              QStringLiteral("●可在本部分增加、删除、修改或设置会计科目、辅助科目。"));
    EXPECT_GT(w.memoLines().size(), 8);
    EXPECT_EQ(w.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The short text deliberately follows the long one in the same window: the scroll bar has just
    // been switched on, and this shows that it is switched off again.
    vcl::sendHover(w.groupLabels[3], true);
    vcl::sendHover(w.tileLabels[0], true);  // 4.1: three lines
    EXPECT_EQ(w.memoLines().size(), 3);
    EXPECT_EQ(w.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(w.tileLabels[0]->palette().color(QPalette::WindowText), QColor(0, 80, 255));
}

TEST_F(LauncherFolder, ATileWithTheRightOpensItsWindowModallyAndFreesIt) {
    TfrmMain w;
    w.show();
    vcl::sendHover(w.groupLabels[2], true);
    QString title, text, name;
    QFont heading, body;
    // Starts as true so that the later check fails if the modal callback never runs.
    bool timerDuringLaunch = true;
    // Has to be set up before the launch, which does not return until the modal window closes; the
    // callback must therefore close it. Texts and fonts are copied out here because the window is
    // freed by the time the launch returns.
    onModal([&](QWidget* modal) {
        title = modal->windowTitle();
        name = modal->objectName();
        if (auto* l = vcl::control<QLabel>(modal, QStringLiteral("lblNotYet"))) {
            text = l->text();
            body = l->font();
        }
        if (auto* l = vcl::control<QLabel>(modal, QStringLiteral("lblName"))) heading = l->font();
        timerDuringLaunch = w.Timer1->isActive();
        modal->close();
    });
    ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("Label1Click")));
    EXPECT_EQ(title, QStringLiteral("凭证输入"));
    EXPECT_EQ(name, QStringLiteral("TfrmPzSr"));
    EXPECT_EQ(text, QStringLiteral("此功能尚未提供"));
    // QFontInfo gives the pixel size really used, whereas QFont::pixelSize() is -1 for a font that
    // was set in points.
    EXPECT_GT(QFontInfo(heading).pixelSize(), QFontInfo(body).pixelSize());
    EXPECT_TRUE(heading.bold());
    EXPECT_FALSE(timerDuringLaunch);
    EXPECT_TRUE(w.Timer1->isActive());
    // A window that was closed but not freed would still be among the application's top-level
    // widgets, so this search detects one left behind.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfrmNotYet*>(top), nullptr);
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(LauncherFolder, ATileRefusedByTheRightsStringShowsTheRefusalAndOpensNothing) {
    TfrmMain w;
    vcl::sendHover(w.groupLabels[2], true);
    const std::string note =
        "的权限！\r\r注：\r\r具有管理员身份的操作员可以在登录界面的 [操作员管理] 处设置权限";
    struct Case {
        int denied;
        std::string desc;
    };
    // Code 51 withholds the single item and the refusal names group and item; code 50 withholds
    // the whole group and only the group is named. The rights are replaced after the window was
    // built, so they must be read at each launch.
    for (const Case& c : {Case{51, "【日常业务--凭证输入】"}, Case{50, "【日常业务】"}}) {
        OperatorRights = rightsDenying(c.denied);
        rec.shown.clear();
        bool opened = false;
        onModal([&](QWidget* modal) {
            opened = true;
            modal->close();
        });
        w.LaunchTile(1);
        // Lets a window that was opened after all reach the callback, so that the check below
        // cannot pass merely because events were still waiting.
        QApplication::processEvents();
        EXPECT_FALSE(opened);
        ASSERT_EQ(rec.shown.size(), 1u);
        EXPECT_EQ(rec.lastText(), "对不起！你没有" + c.desc + note);
        EXPECT_TRUE(w.Timer1->isActive());
    }
    // Tile 4 of group 3 has no item: nothing happens.
    OperatorRights.clear();
    rec.shown.clear();
    w.LaunchTile(4);
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(LauncherFolder, AListTestedWindowWithoutAccountSetsIsFreedUnshown) {
    // Makes the launcher create the test window whenever it asks for this class name. It must be
    // registered before tile 5 of group 4 is launched, as the launcher looks the class up by name.
    vcl::registerWindowClass(QStringLiteral("TfrmScZz2"),
                             [](QWidget*) { return new TestListedWindow; });
    int freedCleanups = 0;
    RegisterLaunchCleanup([&freedCleanups] { ++freedCleanups; });
    TfrmMain w;
    vcl::sendHover(w.groupLabels[3], true);
    // No account sets: the launcher has to construct the window to ask for the count, then free it
    // without showing it.
    TestListedWindow::rows = 0;
    bool opened = false;
    onModal([&](QWidget* modal) {
        opened = true;
        modal->close();
    });
    w.LaunchTile(5);
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_EQ(TestListedWindow::alive, 0);
    // The general ledger is prepared before the list test.
    EXPECT_EQ(TestListedWindow::titleAtTest, QStringLiteral("总分类账"));
    EXPECT_EQ(TestListedWindow::ledgerQuery, QStringLiteral("zbzz13"));
    EXPECT_EQ(TestListedWindow::accountTable, QStringLiteral("kjkmGL"));
    // With one row the same tile must open. The variable opened is still false from the refused
    // launch, so it can only become true through this one.
    TestListedWindow::rows = 1;
    onModal([&](QWidget* modal) {
        opened = true;
        modal->close();
    });
    w.LaunchTile(5);
    EXPECT_TRUE(opened);
    EXPECT_EQ(TestListedWindow::alive, 0);
    // One cleanup comes from the refused launch and one from the launch that opened, so the
    // cleanup must not depend on the window having been shown.
    EXPECT_EQ(freedCleanups, 2);  // pickers are freed after every launch
}

enum class Gesture { Enter, Leave, Move, Click, DoubleClick };

// Sends events straight to the control, without the hit test a real pointer goes through, so a
// control gets the gesture even where another one covers its centre.
void perform(QWidget* control, Gesture gesture) {
    const QPointF local(control->width() / 2.0, control->height() / 2.0);
    const QPointF global = control->mapToGlobal(local);
    // The argument held is the button state after the event: a press carries the left button in
    // both places, while a release names the left button but holds none.
    auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, local, global, button, held, Qt::NoModifier);
        QApplication::sendEvent(control, &event);
    };
    switch (gesture) {
        case Gesture::Enter:
            vcl::sendHover(control, true);
            break;
        case Gesture::Leave:
            vcl::sendHover(control, false);
            break;
        case Gesture::Move:
            send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
            break;
        case Gesture::Click:
            send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
            break;
        // Sends the double-click event alone, without the press and release that come first with a
        // real mouse, so an ordinary click cannot be mistaken for the answer to it.
        case Gesture::DoubleClick:
            send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
            break;
    }
}

// Counts the double clicks that reach the window itself (its background picture chooser)
// and keeps them from it.
class WindowDoubleClicks : public QObject {
public:
    int count = 0;
    // Installed on the window, it sees a child's double click only when the child ignored it and
    // Qt passed it up to the parent. Returning true ends the event there, so the window's own
    // handler never runs and no chooser can block the test.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick) return false;
        ++count;
        return true;
    }
};

TEST_F(LauncherFolder, EachControlAnswersTheMouseByTheHandlersOfItsDesign) {
    TfrmMain w;
    w.show();
    WindowDoubleClicks toWindow;
    w.installEventFilter(&toWindow);
    vcl::sendHover(w.groupLabels[2], true);  // group 3: three tiles
    // Withholding the right to group 3 keeps tile clicks from opening a modal window, which would
    // hold up the loop; the click is recognised by its refusal message instead.
    OperatorRights = rightsDenying(50);      // a tile click is refused with a message
    auto colour = [&](const char* name) {
        return vcl::findControl(&w, QString::fromLatin1(name))
            ->palette()
            .color(QPalette::WindowText);
    };
    auto shown = [&](const char* name) {
        return vcl::findControl(&w, QString::fromLatin1(name))->isVisibleTo(&w);
    };
    // Requires exactly one message, and rfind with position 0 matches only at the very start of
    // its text.
    auto said = [&](const std::string& start) {
        return rec.shown.size() == 1 && rec.lastText().rfind(start, 0) == 0;
    };
    auto memoStarts = [&](const char* start) {
        return w.memoLines().front().startsWith(QString::fromUtf8(start));
    };
    const QColor hovered(0, 80, 255), teal(95, 158, 160);
    struct Case {
        const char* control;
        Gesture gesture;
        std::function<bool()> answered;
    };
    // The order of the rows matters, as they share one window. A Leave row undoes the Enter row
    // before it, and the Shape1 row expects the highlight that the Image2 row put on Label2 to be
    // gone. Each answered function is evaluated after its gesture.
    const Case cases[] = {
        {"lblHeader1", Gesture::Enter, [&] { return memoStarts("●这是一款适用于个人兼职会计"); }},
        {"lblHeader3", Gesture::Enter, [&] { return colour("lblHeader3") == QColor(255, 255, 0); }},
        {"lblHeader3", Gesture::Leave, [&] { return colour("lblHeader3") == teal; }},
        {"lblHeader4", Gesture::Enter, [&] { return !w.Timer1->isActive(); }},
        {"lblHeader4", Gesture::Leave, [&] { return w.Timer1->isActive(); }},
        {"lblDemo", Gesture::Enter,
         [&] { return shown("bvlDemo") && memoStarts("●点击该处让系统自我演示。"); }},
        {"lblDemo", Gesture::Leave, [&] { return !shown("bvlDemo"); }},
        {"lblOnlineHelp", Gesture::Enter, [&] { return shown("bvlOnlineHelp"); }},
        {"lblOnlineHelp", Gesture::Leave, [&] { return !shown("bvlOnlineHelp"); }},
        {"lblDataRootDir", Gesture::Enter, [&] { return shown("bvlDataRootDir"); }},
        {"lblDataRootDir", Gesture::Leave, [&] { return !shown("bvlDataRootDir"); }},
        {"lblOnlineMessage", Gesture::Enter,
         [&] { return shown("bvlOnlineMessage") && memoStarts("●Ｕ盘使用的说明："); }},
        {"lblOnlineMessage", Gesture::Leave, [&] { return !shown("bvlOnlineMessage"); }},
        {"Label3", Gesture::Enter,
         [&] { return memoStarts("●本部分将由系统自动完成期末结转凭证"); }},
        {"Image2", Gesture::Move, [&] { return colour("Label2") == hovered; }},
        {"Shape1", Gesture::Move, [&] { return colour("Label2") != hovered; }},
        {"Image1", Gesture::Click, [&] { return said("对不起！你没有【日常业务】"); }},
        {"Label2", Gesture::Click, [&] { return said("对不起！你没有【日常业务】"); }},
        {"lblOnlineMessage", Gesture::Click, [&] { return said("本软件可直接在 U盘中使用"); }},
        {"lblOnlineHelp", Gesture::Click, [&] { return said("帮助文件不存在！"); }},
        {"lblDemo", Gesture::Click, [&] { return DemoRunning; }},
        // A control with a click handler keeps double clicks; one without passes them on,
        // but the window answers only those on its background (BackgroundAlone…).
        {"lblOnlineMessage", Gesture::DoubleClick, [&] { return toWindow.count == 0; }},
        {"Label1", Gesture::DoubleClick, [&] { return toWindow.count == 0; }},
    };
    for (const Case& c : cases) {
        // Messages and double clicks are reset for every row, so each answer concerns this gesture
        // alone.
        rec.shown.clear();
        toWindow.count = 0;
        QWidget* control = vcl::findControl(&w, QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr) << c.control;
        perform(control, c.gesture);
        // The gesture is printed by its position in the enum: 0 is Enter, 3 is Click and 4 is
        // DoubleClick.
        EXPECT_TRUE(c.answered()) << c.control << " gesture " << int(c.gesture);
    }
    // The demonstration's stand-in goes with its window.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmNotYet*>(top)) top->close();
    // Deferred deletions wait for an event loop, which is not running here. Sending them
    // explicitly destroys the closed window before DemoRunning is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(DemoRunning);
}

// Needs no window or fixture, because the text depends only on the kind of drive and the date
// passed in.
TEST(BackupReminder, RemovableDrivesWeeklyOthersOnTheFirst) {
    struct Case {
        bool removable;
        QDate day;
        std::string ending;  // "" = no reminder
    };
    const Case cases[] = {
        {false, QDate(2026, 12, 1), "（每月一日提示）"},  // a Tuesday
        {false, QDate(2026, 12, 2), ""},
        {false, QDate(2026, 12, 7), ""},  // a Monday
        {true, QDate(2026, 12, 7), "（每周一提示）"},
        {true, QDate(2026, 12, 1), ""},  // the 1st, not a Monday
    };
    for (const auto& c : cases) {
        const std::string text = BackupReminderText(c.removable, c.day);
        if (c.ending.empty()) {
            EXPECT_TRUE(text.empty()) << c.day.toString().toStdString();
        } else {
            // Guards the subtraction below: sizes are unsigned, so a text shorter than the ending
            // would wrap to a huge offset and substr would throw.
            ASSERT_GE(text.size(), c.ending.size());
            EXPECT_EQ(text.substr(text.size() - c.ending.size()), c.ending);
            EXPECT_NE(
                text.find(
                    "\r\r\r本软件的备份有两种方法，请见[其他功能－－数据备份与恢复]中的说明\r\r\r"),
                std::string::npos);
        }
    }
}

TEST_F(LauncherFolder, ClosingOnTheFirstOfTheMonthRemindsOfBackups) {
    TfrmMain w;
    // Clock and drive check are replaced before the window closes, since closing is what consults
    // them. A fixed drive on the 1st selects the monthly reminder, whatever day the test really
    // runs.
    w.today = [] { return QDate(2026, 12, 1); };
    w.removableDrive = [](const std::string&) { return false; };
    w.show();
    w.close();
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.lastText(),
              "请注意定期备份你的数据！\r\r\r本软件的备份有两种方法，请见["
              "其他功能－－数据备份与恢复]中的说明"
              "\r\r\r（每月一日提示）");
}

TEST_F(LauncherFolder, MarqueeTypesOneCharacterPerTickAndStartsAgain) {
    TfrmMain w;
    // The default text, 48 characters: typed one a tick, whole from the 48th tick to the
    // 54th, the last of the cycle.
    const QString whole = w.marqueeText;
    ASSERT_EQ(whole.size(), 48);
    const QString expected[] = {QStringLiteral("欢"), QStringLiteral("欢迎"),
                                QStringLiteral("欢迎使"), QStringLiteral("欢迎使用"),
                                QStringLiteral("欢迎使用K")};
    for (const QString& typed : expected) {
        // Ticks are made by calling the handler, so the test does not wait for real time, and no
        // event loop runs here that could add a tick of its own.
        w.Timer1Timer();
        EXPECT_EQ(w.lblHeader4->text(), typed);
    }
    for (int step = 6; step <= 54; ++step) {
        w.Timer1Timer();
        // left() returns the whole text once step exceeds its length, so one expression covers
        // both phases: step 6 gives the first 6 characters, and steps 48 to 54 give all 48.
        EXPECT_EQ(w.lblHeader4->text(), whole.left(step)) << step;
    }
    EXPECT_EQ(w.lblHeader4->text(), whole);
    w.Timer1Timer();  // step 55 restarts
    EXPECT_EQ(w.lblHeader4->text(), QStringLiteral("欢"));
    // The pointer over the marquee holds it.
    vcl::sendHover(w.lblHeader4, true);
    EXPECT_FALSE(w.Timer1->isActive());
    vcl::sendHover(w.lblHeader4, false);
    EXPECT_TRUE(w.Timer1->isActive());
    // Resuming must keep the interval. At 500 milliseconds a cycle of 54 ticks lasts 27 seconds.
    EXPECT_EQ(w.Timer1->interval(), 500);
}

// Picture choosers the window opens, each turned down as soon as it shows.
class ChooserWatch : public QObject {
public:
    // The filter sits on the application because the chooser does not exist yet and the test has
    // no pointer to it; the Show event is the first chance to catch it.
    ChooserWatch() { qApp->installEventFilter(this); }
    ~ChooserWatch() override { qApp->removeEventFilter(this); }
    int opened = 0;
    bool eventFilter(QObject* o, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* chooser = qobject_cast<QFileDialog*>(o)) {
                ++opened;
                // The rejection is queued rather than made at once, since the dialog is still in
                // the middle of being shown. With the chooser as context, the call is dropped if
                // the dialog is destroyed first.
                QTimer::singleShot(0, chooser, &QDialog::reject);
            }
        return false;
    }
};

// A group caption looks like a button, and the title, the marquee, the group buttons and the
// footer lie on the window; clicks on them are not clicks on the background.
TEST_F(LauncherFolder, BackgroundAloneHidesTheHelpAndOpensThePictureChooser) {
    TfrmMain w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ChooserWatch chooser;
    const QPoint background(10, 520);  // left of the links, under the group buttons
    // Confirms that no child lies at this point. If the layout changed, the background case would
    // otherwise click a control without anyone noticing.
    ASSERT_EQ(w.childAt(background), nullptr);
    struct Case {
        const char* control;
        bool hidesHelp;
        bool opensChooser;
    } cases[] = {
        {"LabelB", false, false},         {"ImageC", false, false},
        {"lblHeader1", false, false},     {"lblHeader4", false, false},
        {"lblDataRootDir", false, false}, {nullptr, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control ? c.control : "the background");
        QWidget* target = c.control ? vcl::findControl(&w, QString::fromLatin1(c.control)) : &w;
        ASSERT_NE(target, nullptr);
        const QPoint at = c.control ? target->rect().center() : background;
        // Brings the help back for each case, so a memo hidden by an earlier click cannot count as
        // this one's result.
        vcl::sendHover(w.groupLabels[0], true);
        ASSERT_TRUE(w.Memo1->isVisibleTo(&w));
        // The single click is judged before the double click is sent, because QTest's double click
        // contains presses of its own that could also hide the help.
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        EXPECT_EQ(!w.Memo1->isVisibleTo(&w), c.hidesHelp);
        chooser.opened = 0;
        QTest::mouseDClick(target, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        EXPECT_EQ(chooser.opened, c.opensChooser ? 1 : 0);
    }
}

// The links in front of a background picture from the first showing on, and after the
// window is resized: the picture is one colour, so any other colour where a link's text
// lies is the link drawn over it.
TEST_F(LauncherFolder, TheLinksStayInFrontOfABackgroundPicture) {
    const std::string picture = root + "其他/背景.png";
    QPixmap magenta(400, 300);
    magenta.fill(QColor(255, 0, 255));
    ASSERT_TRUE(magenta.save(QString::fromStdString(picture)));
    // Both the picture and the settings naming it must be on disk before the window is
    // constructed, so that the very first showing already has the background.
    writeIni(DefaultIniText() + "[AppChange]\r\nimage=" + picture + "\r\n");
    OperatorName = "张三";
    TfrmMain w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Returns the names of links that were not drawn, so an empty list means success. A link
    // counts as hidden when every pixel in its text area still has the picture's colour.
    auto linksDrawn = [&w] {
        const QImage shot = w.grab().toImage();
        QStringList hidden;
        for (QLabel* link :
             {static_cast<QLabel*>(w.lblDemo), static_cast<QLabel*>(w.lblOnlineHelp),
              static_cast<QLabel*>(w.lblOnlineMessage), static_cast<QLabel*>(w.lblDataRootDir)}) {
            // Clipping to the image keeps pixelColor within range should a text reach past the
            // window's edge.
            const QRect text = textRect(link).intersected(shot.rect());
            int other = 0;
            for (int y = text.top(); y <= text.bottom(); ++y)
                for (int x = text.left(); x <= text.right(); ++x)
                    if (shot.pixelColor(x, y) != QColor(255, 0, 255)) ++other;
            // Supports the colour test: if the text area reached beyond the picture, the window's
            // own colour there would count as a drawn link.
            EXPECT_TRUE(w.ImgMain->geometry().contains(text)) << link->objectName().toStdString();
            if (other == 0) hidden << link->objectName();
        }
        return hidden;
    };
    ASSERT_TRUE(w.ImgMain->isVisible());
    EXPECT_TRUE(linksDrawn().isEmpty()) << linksDrawn().join(u' ').toStdString();
    // Growing the window makes the picture adapt its size, and the links have to be in front of it
    // afterwards as well.
    w.resize(w.width() + 40, w.height() + 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.ImgMain->width(), w.width());
    EXPECT_TRUE(linksDrawn().isEmpty()) << linksDrawn().join(u' ').toStdString();
}

TEST_F(LauncherFolder, AppChangeAndAgentCustomiseTheHeader) {
    writeIni(
        "[AppChange]\r\nchange=yes\r\ncaption=某某代理\r\ntitle1=某某财务\r\ntitle2=口号\r\n"
        "[Agent]\r\nag1=\r\nag0=张三\r\n");
    {
        // The inner block destroys this window before the settings are rewritten, so the second
        // window is built from the new text alone.
        TfrmMain w;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("某某代理"));
        EXPECT_EQ(w.lblHeader1->text(), QStringLiteral("某某财务"));
        EXPECT_EQ(w.lblHeader1_back->text(), QStringLiteral("某某财务"));
        EXPECT_EQ(w.lblHeader2->text(), QStringLiteral("口号"));
        EXPECT_FALSE(w.lblHeader3->isVisibleTo(&w));
        EXPECT_FALSE(w.lblOnlineHelp->isVisibleTo(&w));
        // The marquee takes its name from ag0: 张三 becomes 使用者：张三, replacing the default text.
        EXPECT_EQ(w.marqueeText, QStringLiteral("使用者：张三"));
        EXPECT_TRUE(w.lblHeader3->text().isEmpty());  // ag1..ag3 all empty
    }
    // The switch is compared with case: "Yes" does not count as "yes", so the caption given here
    // is ignored and the default title stays.
    writeIni("[AppChange]\r\nchange=Yes\r\ncaption=某某代理\r\n");
    TfrmMain w;
    EXPECT_EQ(w.windowTitle().toStdString(), AppTitle);
    EXPECT_TRUE(w.lblOnlineHelp->isVisibleTo(&w));
}

// 操作手册 clicked with the manual in its place: the desktop is handed the manual's full path. A
// desktop with no program to show it (no browser on the machine) leaves the user a message that
// names the manual's file, so they can open it themselves; before, nothing was seen at all.
TEST_F(LauncherFolder, TheManualLinkOpensTheManualOrNamesItsFile) {
    const std::string manual = OtherDir + "quenbrook.html";
    // The temporary stream is closed at the end of this statement, so the manual is complete on
    // disk before the link is clicked.
    std::ofstream(manual) << "<html><body>操作手册</body></html>";
    // Removes the opener on every way out, including an early return from a failed ASSERT. The
    // installed function refers to variables local to the loop and must not be called after them.
    const auto unbind = qScopeGuard([] { winapi::setShellOpener({}); });
    for (const bool desktopShowsIt : {true, false}) {
        SCOPED_TRACE(desktopShowsIt ? "a desktop with a browser" : "a desktop without one");
        std::vector<std::string> asked;
        // Records the requested path instead of starting a program; its return value tells the
        // launcher whether the desktop could show the file.
        winapi::setShellOpener([&](const std::string& path) {
            asked.push_back(path);
            return desktopShowsIt;
        });
        TfrmMain w;
        ASSERT_TRUE(showActive(w));
        // Drops anything reported while the window came up, so the checks below count only what
        // the click caused.
        rec.shown.clear();
        QTest::mouseClick(w.lblOnlineHelp, Qt::LeftButton);
        // Comparing the whole list checks two things at once: the opener was asked exactly once,
        // and with the full path.
        EXPECT_EQ(asked, std::vector<std::string>{manual});
        if (desktopShowsIt) {
            EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        } else {
            ASSERT_EQ(rec.shown.size(), 1u);
            EXPECT_EQ(rec.lastText().rfind("无法打开操作手册！", 0), 0u) << rec.lastText();
            // The carriage returns on both sides show that the path stands on a line of its own in
            // the message, where the user can pick it out.
            EXPECT_NE(rec.lastText().find("\r" + manual + "\r"), std::string::npos)
                << rec.lastText();
        }
    }
}

TEST_F(LauncherFolder, TheManualLinkSaysWhereTheMissingManualBelongs) {
    TfrmMain w;
    // This test puts no manual in the folder, so the handler must take the missing-file path and
    // name the folder where the file belongs.
    w.lblOnlineHelpClick();
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.lastText().rfind("帮助文件不存在！", 0), 0u);
    EXPECT_NE(rec.lastText().find(OtherDir), std::string::npos);
}

}  // namespace
