// The demonstration window itself: its timing labels and speed warning, the subtitle's size,
// the refusals at the start, the stop link, the pause key, the rights while ticks run, a
// failure when a control the script needs is gone, and the overview tour on the main window.
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSlider>
#include <map>

#include "DemoFixture.h"
#include "monthend/datacheck/CheckContext.h"
#include "opening/OpeningGrid.h"
#include "opening/ui/MyJcYe3.h"
#include "platform/vcl/StringGrid.h"
#include "printexport/fullexport/ExportState.h"
#include "testsupport/ui/LayoutCheck.h"
#include "testsupport/ui/UserInput.h"

namespace {

// Each label shows its scene's running time at the slider's speed, as a base number of seconds
// times the position. lblTotal2 has a base of 148, so position 25 gives 3700 seconds, or 61 分 40
// 秒, and 20 gives 49 分 20 秒. Numbers below ten are padded with a space, which the expected texts
// must keep. The warning shows at positions 1 and 2 and is gone at 3.
TEST_F(DemoRun, TimingLabelsFollowTheSpeedAndTheSubtitleBox) {
    struct Case {
        int position;
        QLabel* TfrmDemo::*label;
        const char* text;
        bool tooFast;
    } cases[] = {
        {15, &TfrmDemo::lblTotal1, " 1 分  0 秒", false}, {1, &TfrmDemo::lblTotal1, " 4 秒", true},
        {2, &TfrmDemo::lblZTAdd, "10 秒", true},          {3, &TfrmDemo::lblJcYe, "18 秒", false},
        {25, &TfrmDemo::lblTotal2, "61 分 40 秒", false},
    };
    for (const Case& c : cases) {
        demo->TrackBar1->setValue(c.position);
        EXPECT_EQ((demo.data()->*c.label)->text(), QString::fromUtf8(c.text)) << c.position;
        EXPECT_EQ(demo->lblSpeedTooFast->isVisibleTo(demo), c.tooFast) << c.position;
    }
    demo->TrackBar1->setValue(20);
    EXPECT_EQ(demo->lblTotal2->text(), QStringLiteral("49 分 20 秒"));
    // Turning subtitles off drops the slider from 20 to 7, and turning them on again brings 20
    // back. At 7 the label with a base of 35 seconds reads 245 seconds, or 4 分 5 秒.
    demo->chkDspWords->click();
    EXPECT_FALSE(DemoShowSubtitles);
    EXPECT_EQ(demo->TrackBar1->value(), 7);
    EXPECT_EQ(demo->lblJc2Kms->text(), QStringLiteral(" 4 分  5 秒"));
    demo->chkDspWords->click();
    EXPECT_TRUE(DemoShowSubtitles);
    EXPECT_EQ(demo->TrackBar1->value(), 20);
}

// The first two arguments of ShowSubtitle are rows and characters per row. Where one is 0, the
// size comes from the default width or from the text itself. Expected sizes are built from the
// memo's own metrics, so they hold for whatever font the machine uses.
TEST_F(DemoRun, TheSubtitleSizesItselfFromItsSettingsOrItsText) {
    TfrmDemoMemo* memo = demo->memo();
    ASSERT_NE(memo, nullptr);
    const SubtitleMetrics m = memo->metrics();
    ASSERT_GT(m.charWidth, 10);
    demo->ShowSubtitle(3, 9, {"第一步、创建账套", "", "●账套数量不限"});
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->textArea(), QSize(9 * m.charWidth, 3 * m.lineHeight));
    // The window is 12 pixels larger than its text area in both directions.
    EXPECT_EQ(memo->size(), QSize(9 * m.charWidth + 12, 3 * m.lineHeight + 12));
    // The settings held for one showing only.
    demo->ShowSubtitle(0, 0, {"短"});
    EXPECT_EQ(memo->textArea(), QSize(m.defaultWidth, m.lineHeight));
    // Twenty characters at ten to a row wrap into two rows. The two empty lines at the end add no
    // height, so two rows are expected and not four.
    demo->ShowSubtitle(0, 10, {"一二三四五六七八九十一二三四五六七八九十", "", ""});
    EXPECT_EQ(memo->textArea(), QSize(10 * m.charWidth, 2 * m.lineHeight));
    demo->HideSubtitle();
    EXPECT_FALSE(memo->isVisible());
    // Off: nothing is shown.
    DemoShowSubtitles = false;
    // The memo was hidden just before, so it would become visible here if ShowSubtitle ignored the
    // switch.
    demo->ShowSubtitle(1, 5, {"字幕"});
    EXPECT_FALSE(memo->isVisible());
}

// Opening the demonstration window switches the voucher, selection, period end, data check and
// export windows into their demonstration modes. The test of the stop link checks that closing it
// switches the same flags off again.
TEST_F(DemoRun, TheWindowKeepsItsTextsWholeAndSetsTheOtherWindowsFlags) {
    EXPECT_TRUE(demo->isVisible());
    EXPECT_TRUE(DemoRunning);
    EXPECT_EQ(DescribeOffenders(CheckLayout(demo)), "");
    EXPECT_EQ(demo->sTxtStop->text(), QStringLiteral("\n停止演示"));
    EXPECT_EQ(demo->noteLabels[4]->text(), QStringLiteral("●每一步都可以多次重复演示。"));
    EXPECT_FALSE(demo->lblSpeedTooFast->isVisibleTo(demo));
    EXPECT_TRUE(VoucherDemoActive && SelectKm2DemoMode && Select2DemoMode && PeriodEndDemoMode);
    EXPECT_TRUE(DataCheckDemoMode && ExportDemoMode);
}

// Each link is called on a fixture where no scene has been played yet, so the demonstration set
// does not exist. A refusal has to leave things as they were: one message, no clock started, and
// the window still at its full size.
TEST_F(DemoRun, ScenesNeedingTheSetOrItsVouchersRefuseWithoutThem) {
    struct Case {
        void (TfrmDemo::*link)();
        const char* message;
    } cases[] = {
        {&TfrmDemo::sTxtJc2KmsClick,
         "系统中没有演示账套，请先演示：\r\r1) 演示账套的创建 "
         "\r\r这样才会有演示账套，也才能演示本步！"},
        {&TfrmDemo::sTxtJcYEClick,
         "系统中没有演示账套，请先按顺序演示以下：\r\r1) 演示账套的创建 \r2) "
         "演示如何设置科目\r\r这样才会有演示账套、和完整的科目，也才能演示本步！"},
        {&TfrmDemo::sTxtPzJcClick,
         "系统中没有演示账套，请先按顺序演示以下：\r\r1) 演示账套的创建\r2) 演示如何设置科目\r4) "
         "演示凭证的输入\r\r这样才会有演示账套、和凭证等数据，也才能演示本步！"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the count of one below belongs to this link alone.
        answered.clear();
        (demo.data()->*c.link)();
        ASSERT_EQ(answered.size(), 1);
        // The table keeps the message with its \r breaks, and vcl::displayText brings it to the
        // form in which the fixture recorded it.
        EXPECT_EQ(answered.front(), vcl::displayText(QString::fromUtf8(c.message)));
        EXPECT_FALSE(demo->Timer1->enabled());
        EXPECT_FALSE(demo->compact());
    }
}

// The poll callback samples the main window while the scene plays, because the hover states are
// gone by the time play returns. What remains at the end, such as the tick count and the last
// label hovered, is checked afterwards.
TEST_F(DemoRun, TheOverviewTourHoversTheGroupsForSixteenTicks) {
    std::vector<int> groups;
    bool handCursor = false;
    everyPoll.push_back([&] {
        handCursor |= demo->Timer1->enabled() && main->cursor().shape() == Qt::PointingHandCursor;
        // A group is recorded on change, so many polls during one hover give one entry. Group 0 is
        // recorded too, which makes a group that is left and entered again visible: 1, 0, 1
        // becomes 1, 1 below and fails the comparison.
        if (groups.empty() || groups.back() != main->CurGroup) groups.push_back(main->CurGroup);
    });
    ASSERT_TRUE(play(&TfrmDemo::sTxtTotal1Click));
    EXPECT_EQ(DemoSceneTick, 16);
    // The groups each come up on hover, in the order of the work.
    std::vector<int> order;
    for (int g : groups)
        if (g) order.push_back(g);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(demo->memo()->isVisible());
    EXPECT_FALSE(demo->compact());
    EXPECT_TRUE(handCursor);
    // The hand belongs to the running scene, so the ordinary cursor must be back once the clock
    // has stopped.
    EXPECT_NE(main->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(demo->hovered()->objectName(), QStringLiteral("lblHeader1"));
}

// The first Esc is sent to the subtitle window and the second to the text box inside it, so both
// places must reach the pause key. The scene still ends at tick 16, the same as without a pause.
TEST_F(DemoRun, EscInTheSubtitlePausesAndTheNextTickFollows) {
    demo->TrackBar1->setValue(25);  // 25 ms a tick
    int pausedAt = 0;
    bool pausedHeld = false;
    everyPoll.push_back([&] {
        // pausedAt doubles as the mark that the pause was made: 0 means not yet, and the tick is
        // at least 3 when it is set, so the branch runs once.
        if (pausedAt == 0 && DemoSceneTick >= 3 && demo->Timer1->enabled()) {
            QTest::keyClick(demo->memo(), Qt::Key_Escape);
            pausedAt = DemoSceneTick;
            // At 25 ms a tick, 150 ms would be room for about six ticks. A clock that had kept
            // running would therefore have moved the count away from pausedAt.
            QTimer::singleShot(150, [&] {
                pausedHeld = !demo->Timer1->enabled() && DemoSceneTick == pausedAt;
                QTest::keyClick(demo->memo()->Memo1, Qt::Key_Escape);  // the window sees it first
            });
        }
    });
    // The link is called directly and not through play, so the test can wait for each stage of the
    // pause itself.
    demo->sTxtTotal1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pausedAt > 0; }, 10000));
    EXPECT_FALSE(demo->Timer1->enabled());
    // The count must go on from where it stood: a pause at tick 3 is followed by tick 4, with no
    // restart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return DemoSceneTick == pausedAt + 1; }, 10000));
    EXPECT_TRUE(pausedHeld);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !demo->Timer1->enabled(); }, 20000));
    EXPECT_EQ(DemoSceneTick, 16);
}

// Esc as the user presses it: through the window that has the keyboard, else the modal window up.
void pressEsc() {
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget()->window()
                                             : QApplication::activeModalWidget();
    // With neither a focused widget nor a modal window, the active window gets the key. If there
    // is no window at all, nothing is sent.
    if (!w) w = QApplication::activeWindow();
    if (w) KeyThroughTheWindow(w, Qt::Key_Escape);
}

// A window that exists but is hidden counts as absent, so callers can use a null result to mean
// that the user sees no creation window.
QWidget* creationWindow() {
    QWidget* w = vcl::findWindow(QStringLiteral("TfrmZtAdd"));
    return w && w->isVisible() ? w : nullptr;
}

// The poll callback walks through Waiting, Paused and Resumed, one step at a time, while the
// creation window is up. The results are kept in variables and checked after the scene has ended.
TEST_F(DemoRun, EscPausesAndResumesTheCreationSceneInsideItsWindow) {
    demo->TrackBar1->setValue(25);  // 25 ms a tick
    enum { Waiting, Paused, Resumed } state = Waiting;
    int pausedAt = 0;
    QElapsedTimer since;
    bool stoodStill = false, windowStayed = false, clockBack = false;
    // A guarded pointer, which turns null if the window is destroyed during the pause.
    // windowStayed can then be worked out without touching a deleted widget.
    QPointer<QWidget> window;
    everyPoll.push_back([&] {
        if (state == Waiting && creationWindow() && DemoSceneTick >= 5 && demo->Timer1->enabled()) {
            window = creationWindow();
            pausedAt = DemoSceneTick;
            pressEsc();
            state = Paused;
            since.start();
        } else if (state == Paused && since.elapsed() >= 200) {
            stoodStill = !demo->Timer1->enabled() && DemoSceneTick == pausedAt;
            windowStayed = window && window->isVisible();
            pressEsc();
            // Read straight after the key, so the clock has to be running again by the time the
            // key press returns.
            clockBack = demo->Timer1->enabled();
            state = Resumed;
        }
    });
    QTest::mouseClick(demo->sTxtZTAdd, Qt::LeftButton);
    // Both conditions are needed: before the scene starts, sceneRunning alone could already be
    // false, and Resumed alone comes while ticks are still to follow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state == Resumed && !demo->sceneRunning(); }, 60000));
    EXPECT_TRUE(stoodStill) << "the clock stops at the first Esc";
    EXPECT_TRUE(windowStayed) << "Esc closes nothing";
    EXPECT_TRUE(clockBack) << "and runs again at the second";
    EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
    // The paused time uses up no ticks, and the scene still creates its one set and reaches its
    // closing message.
    EXPECT_EQ(DemoSceneTick, 19);
    EXPECT_EQ(demoSets(), 1);
    EXPECT_TRUE(wasShown(QStringLiteral("创建完成！")));
}

TEST_F(DemoRun, TheStopLinkStopsTheCreationSceneWhileItsWindowIsUp) {
    // clockAfter and compactAfter start as true, the opposite of what is expected, so the test
    // fails if the callback never samples them.
    bool clicked = false, clockAfter = true, compactAfter = true, windowStayed = false;
    int stoppedAt = 0;
    everyPoll.push_back([&] {
        QWidget* window = creationWindow();
        if (clicked || !window || DemoSceneTick < 5) return;
        clicked = true;
        // A mouse click through the window system, where a modal window blocks others.
        const QPoint centre = demo->sTxtStop->mapTo(demo, demo->sTxtStop->rect().center());
        QTest::mouseClick(demo->windowHandle(), Qt::LeftButton, {}, centre);
        // Sampled directly after the click, before any later tick or timer could change the state.
        // stoppedAt is the count that must not move from here on.
        clockAfter = demo->Timer1->enabled();
        compactAfter = demo->compact();
        stoppedAt = DemoSceneTick;
        // The window is looked for 100 ms after the stop, which shows that the stop itself did not
        // close it. Closing it here is what lets the wait below finish.
        QTimer::singleShot(100, [&] {
            windowStayed = creationWindow() != nullptr;
            if (QWidget* w = creationWindow()) w->close();  // the user closes it in turn
        });
    });
    QTest::mouseClick(demo->sTxtZTAdd, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked && !creationWindow(); }, 60000));
    // Nothing of the scene follows once its window is closed: watched for a while, no tick, no
    // message and no set come (the watch ends early on the first of them).
    EXPECT_FALSE(QTest::qWaitFor(
        [&] { return DemoSceneTick != stoppedAt || !answered.isEmpty() || demoSets() != 0; }, 300))
        << "the scene went on after the stop";
    EXPECT_FALSE(clockAfter) << "the scene stopped at the click";
    EXPECT_FALSE(compactAfter) << "the full window is back";
    EXPECT_TRUE(windowStayed) << "the scene's window stays for the user";
    EXPECT_EQ(DemoSceneTick, stoppedAt);
    EXPECT_FALSE(demo->sceneRunning());
    EXPECT_EQ(demoSets(), 0);
    EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
}

TEST_F(DemoRun, ASceneWithoutAScriptStopsAtItsFirstTick) {
    // A scene number no link starts and no script plays: its start still finds the set, and
    // the engine ends it at once.
    ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
    demo->StartDemoScene(5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !demo->Timer1->enabled(); }, 10000));
    // The count is 1 and not 0, because the tick that finds no script is itself counted.
    EXPECT_EQ(DemoSceneTick, 1);
    EXPECT_FALSE(demo->compact());
}

// Renaming the button while the creation window is up makes the script's lookup by object name
// fail in the middle of the scene. The scene must then report one message, stop its clock and
// create no set, but leave both its own window and the compact form standing.
TEST_F(DemoRun, AMissingControlEndsTheSceneWithTheFailureMessage) {
    bool renamed = false, stateChecked = false, compactAfter = false, clockAfter = true;
    everyPoll.push_back([&] {
        if (QWidget* w = vcl::findWindow(QStringLiteral("TfrmZtAdd"))) {
            if (!renamed)
                if (QWidget* b = vcl::findControl(w, QStringLiteral("ButtonA1"))) {
                    b->setObjectName(QStringLiteral("ButtonNext"));
                    renamed = true;
                }
            // The message is the sign that the scene has failed. The state is taken once, before
            // the window is closed, so the closing cannot influence it.
            if (!answered.isEmpty() && !stateChecked) {
                stateChecked = true;
                compactAfter = demo->compact();
                clockAfter = demo->Timer1->enabled();
                w->close();  // the user closes the window the scene left open
            }
        }
    });
    ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stateChecked; }, 10000));
    ASSERT_EQ(answered.size(), 1);
    // The beginning alone is compared, since the text after 提示 depends on the step that failed.
    EXPECT_TRUE(answered.front().startsWith(QStringLiteral("演示过程中出现意外！\n\n提示：")));
    EXPECT_TRUE(compactAfter);
    EXPECT_FALSE(clockAfter);
    EXPECT_EQ(demoSets(), 0);
    // It stays compact until the stop link, which first brings the full window back.
    QApplication::processEvents();
    EXPECT_TRUE(demo->compact());
    demo->sTxtStopClick();
    EXPECT_FALSE(demo->compact());
    EXPECT_TRUE(demo->isVisible());
}

// The stop link works in two stages. During a scene it stops the ticks and brings the full window
// back, and on the full window it closes the demonstration.
TEST_F(DemoRun, TheStopLinkRestoresTheWindowThenClosesItWithRightsAndFlags) {
    ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
    // Every right is granted with one '1' per code, and a copy is kept to compare with after the
    // stop and again after the closing.
    const std::string rights = OperatorRights = std::string(RightCodes.size(), '1');
    bool stopped = false, chartLeftOpen = false, rightsEmptyInside = false;
    everyPoll.push_back([&] {
        if (!stopped && DemoPart == 1 && DemoSceneTick >= 6 &&
            vcl::findWindow(QStringLiteral("TfrmJcKjFz"))) {
            // While a scene's ticks run, the operator's rights are an empty string. The stop has
            // to put the saved string back.
            rightsEmptyInside = OperatorRights.empty();
            demo->sTxtStopClick();
            stopped = true;
            // The chart is looked up again after 30 ms and not through a kept pointer, as it could
            // have been destroyed in between.
            QTimer::singleShot(30, [&] {
                QWidget* chart = vcl::findWindow(QStringLiteral("TfrmJcKjFz"));
                chartLeftOpen = chart != nullptr;
                if (chart) chart->close();
            });
        }
    });
    ASSERT_TRUE(play(&TfrmDemo::sTxtJc2KmsClick));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return stopped && !vcl::findWindow(QStringLiteral("TfrmJcKjFz")); }, 10000));
    EXPECT_TRUE(rightsEmptyInside);
    EXPECT_TRUE(chartLeftOpen);
    EXPECT_FALSE(demo->compact());
    EXPECT_TRUE(demo->isVisible());
    EXPECT_EQ(OperatorRights, rights);
    // The window is already at full size, so this second click closes it.
    demo->sTxtStopClick();
    QApplication::processEvents();
    EXPECT_TRUE(demo.isNull());  // closed and freed
    EXPECT_FALSE(DemoRunning);
    EXPECT_FALSE(VoucherDemoActive || SelectKm2DemoMode || Select2DemoMode || PeriodEndDemoMode);
    EXPECT_FALSE(DataCheckDemoMode || ExportDemoMode);
    EXPECT_EQ(OperatorRights, rights);
    EXPECT_EQ(frmDemoMemo, nullptr);
}

// Scenes have to work for an operator who lacks the right they need, while the same action by hand
// is still refused. The rights string must come out of the scene unchanged, with its '0' in place.
TEST_F(DemoRun, TheScenesActForAnOperatorWithoutTheRightWhoseTileStillRefusesWhenIdle) {
    OperatorIsAdmin = false;
    OperatorRights = std::string(RightCodes.size(), '1');
    // RightPosition counts from 1 and the string from 0, so position 1 is character 0.
    OperatorRights[size_t(RightPosition(11) - 1)] = '0';
    const std::string rights = OperatorRights;
    ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
    EXPECT_EQ(demoSets(), 1);
    EXPECT_EQ(OperatorRights, rights);
    answered.clear();
    vcl::sendHover(main->groupLabels[0], true);
    main->LaunchTile(1);
    ASSERT_EQ(answered.size(), 1);
    EXPECT_TRUE(answered.front().contains(QStringLiteral("【账套管理--创建新账套】")))
        << answered.front().toStdString();
    // Still the one set made by the scene, so the refused tile created nothing.
    EXPECT_EQ(demoSets(), 1);
}

}  // namespace

namespace {

TEST_F(DemoRun, PropertyStepsActAsTheOriginalControlsDid) {
    // A box ticked from code runs its click handler.
    demo->SetCheckBox(demo, "chkDspWords", false);
    EXPECT_FALSE(DemoShowSubtitles);
    EXPECT_EQ(demo->TrackBar1->value(), 7);
    // A list's index set from code runs nothing; the script calls the handler itself.
    TfrmZtAdd add;
    // The row count before the selection is the reference: it must stay the same after the index
    // is set and grow after the handler is called.
    const int previewRows = add.StringGrid1->rowCount();
    demo->SetListIndex(&add, "lstZD", 1);
    EXPECT_EQ(add.lstZD->currentRow(), 1);
    EXPECT_EQ(add.StringGrid1->rowCount(), previewRows);
    demo->CallHandler(&add, "lstZD");
    EXPECT_GT(add.StringGrid1->rowCount(), previewRows + 20);
    // Names the window does not have are failures of the step.
    EXPECT_THROW(demo->CallHandler(&add, "lstZD", "DblClick"), DemoFailure);
    EXPECT_THROW(demo->SetControlText(&add, "EditZ9", QStringLiteral("x")), DemoFailure);
    EXPECT_THROW(demo->SelectItemByText(&add, "lstZD", QStringLiteral("没有这个制度"), 0),
                 DemoFailure);
    // A letter gives the code of its capital, 65 for 'a', while a digit keeps its own code, 53 for
    // '5'.
    EXPECT_EQ(TfrmDemo::CharToVirtualKey(QLatin1Char('a')), 65);
    EXPECT_EQ(TfrmDemo::CharToVirtualKey(QLatin1Char('5')), 53);
}

// The scene that enters the opening balances shows the row of 3001 and then types its figure
// there. Showing a row moves the cursor as the user's own move does, so the window hears of it:
// 录入初始余额, whose typing a click into 查找 had taken away, takes the figure typed on the row
// shown.
TEST_F(DemoRun, AGridRowShownIsTheCursorsAndTakesTheFigureTypedThere) {
    ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    vcl::TStringGrid* g = w.StringGrid1;
    const int row = OpeningRowOfCode(*g, "3001");
    // The row lies below the cursor, so the checks after ShowGridRow can pass only if the cursor
    // really moved.
    ASSERT_GT(row, g->row());
    const int col = g->col();
    QTest::mouseClick(w.edtSearch, Qt::LeftButton);
    ASSERT_FALSE(g->hasOption(vcl::goEditing));

    demo->ShowGridRow(&w, "StringGrid1", row);
    EXPECT_EQ(g->row(), row);
    EXPECT_EQ(g->col(), col);
    EXPECT_EQ(g->topRow(), row);
    for (QChar c : QStringLiteral("5000000")) demo->PostChar(&w, "StringGrid1", c);
    // The characters are posted, so the event queue has to run before the cell is read.
    QApplication::processEvents();
    EXPECT_EQ(g->cellText(col, row), QStringLiteral("5000000"));
}

TEST_F(DemoRun, TheSubtitleStandsBesideThePointUnlessTheScreenEndsThere) {
    // The main window goes to the top left corner, which leaves room below and to the right of the
    // point for the subtitle.
    main->move(0, 0);
    demo->ShowSubtitle(3, 9, {"第一步、创建账套", "", "●账套数量不限"});
    demo->MoveCursorToControl(main.get(), "LabelA");
    const QPoint p = demo->cursorPoint();
    QWidget* label = vcl::findControl(main.get(), QStringLiteral("LabelA"));
    EXPECT_EQ(p, label->mapToGlobal(QPoint(label->width() / 2, label->height() / 2)));
    // The subtitle stands 30 pixels right of and below the cursor point, which is the centre of
    // the control.
    EXPECT_EQ(demo->memo()->pos(), p + QPoint(30, 30));
    EXPECT_EQ(demo->hovered(), label);
    EXPECT_EQ(main->CurGroup, 1);
    // Moving on leaves the label before entering the next one.
    demo->MoveCursorToControl(main.get(), "LabelB");
    EXPECT_EQ(main->CurGroup, 2);
}

// The scenes run in one session because each builds on the last: the set, then its accounts, then
// its opening balances. The final part opens the balances by hand and reads what the scenes
// stored.
TEST_F(DemoRun, ANewUserWatchesTheTourAndTheFirstThreeStepsThenFindsTheBalances) {
    ASSERT_TRUE(play(&TfrmDemo::sTxtTotal1Click));
    EXPECT_EQ(DemoSceneTick, 16);
    demo->TrackBar1->setValue(2);
    for (auto link :
         {&TfrmDemo::sTxtZTAddClick, &TfrmDemo::sTxtJc2KmsClick, &TfrmDemo::sTxtJcYEClick})
        ASSERT_TRUE(play(link));
    EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
    // The check at the end reports success in a message, so its beginning is announced to the
    // fixture beforehand.
    answerPrefixes << QStringLiteral("数据正确");
    std::map<QString, std::pair<double, double>> shown;
    bool opened = false;
    vcl::sendHover(main->groupLabels[1], true);
    // Registered before the tile is launched, because the balance window is modal and the work in
    // it has to be done while LaunchTile has not yet returned.
    onModal([&](QWidget* w) {
        opened = true;
        auto* combo = vcl::control<QComboBox>(w, QStringLiteral("cmbZT"));
        combo->setCurrentIndex(combo->findText(QString::fromUtf8(DemoAccountSetName)));
        vcl::callHandler(w, QStringLiteral("cmbZTSelect"));
        auto* grid = vcl::control<vcl::TStringGrid>(w, QStringLiteral("StringGrid1"));
        auto number = [](QString t) { return t.remove(QLatin1Char(',')).toDouble(); };
        for (int r = grid->fixedRows(); r < grid->rowCount(); ++r)
            if (grid->cellText(1, r) == QStringLiteral("1002") ||
                grid->cellText(1, r) == QStringLiteral("3001"))
                shown[grid->cellText(1, r)] = {number(grid->cellText(6, r)),
                                               number(grid->cellText(9, r))};
        vcl::callHandler(w, QStringLiteral("btnCheckClick"));
        w->close();
    });
    main->LaunchTile(2);
    ASSERT_TRUE(opened);
    // A code not found in the grid would give a pair of zeros here and fail, so these lines also
    // prove that both rows exist.
    EXPECT_EQ(shown[QStringLiteral("1002")], std::make_pair(5000000.0, 5000000.0));
    EXPECT_EQ(shown[QStringLiteral("3001")], std::make_pair(5000000.0, 5000000.0));
    EXPECT_EQ(answered, QStringList{QStringLiteral("数据正确！")});
}

}  // namespace
