#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QLabel>

#include "core/MyCommFrms.h"
#include "core/ProgressWindow.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "shell/ui/MyProgress.h"
#include "shell/ui/WindowServices.h"
#include "testsupport/RecordingSink.h"

TEST(ProgressWindow, LayoutAsDesignedAndTheOneInstance) {
    vcl::ensureApplication();
    RegisterShellWindows();
    ASSERT_EQ(frmProgress, nullptr);
    frmProgress = static_cast<TfrmProgress*>(vcl::createWindow(QStringLiteral("TfrmProgress")));
    ASSERT_NE(frmProgress, nullptr);
    EXPECT_TRUE(frmProgress->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frmProgress->size(), QSize(533, 95));
    EXPECT_EQ(frmProgress->lblTitle->text(), QStringLiteral("正在完成升级的后续工作，请勿中断！"));
    EXPECT_EQ(vcl::control<vcl::TProgressBar>(frmProgress, QStringLiteral("pBar1"))->maximum(),
              100);
    EXPECT_EQ(frmProgress->pBar2->minimum(), 0);
    // From 0, two steps of 1 within the range 0 to 3 leave the bar at 2.
    frmProgress->pBar1->setRange(0, 3);
    frmProgress->pBar1->setStep(1);
    frmProgress->pBar1->stepIt();
    frmProgress->pBar1->stepIt();
    EXPECT_EQ(frmProgress->pBar1->value(), 2);
    delete frmProgress;
    EXPECT_EQ(frmProgress, nullptr);
}

TEST(ProgressWindow, LongRunsDriveTheShellWindowThroughTheInterface) {
    vcl::ensureApplication();
    {
        auto silent = OpenProgressWindow();  // before the shell is installed: a stand-in
        silent->setBar(1, 0, 10, 1, 0, true);
        silent->stepIt(1);
        EXPECT_EQ(silent->position(1), 1);
    }
    InstallWindowServices();
    {
        auto p = OpenProgressWindow();
        ASSERT_NE(frmProgress, nullptr);
        p->setTitle("正在将该科目名下的辅助科目更换属性...");
        p->setBarVisible(2, false);
        // The bar starts at 1 and moves by 1, so the single step below brings it to 2.
        p->setBar(1, 0, 4, 1, 1, true);
        p->showNow();
        EXPECT_TRUE(frmProgress->isVisible());
        p->stepIt(1);
        EXPECT_EQ(p->position(1), 2);
        EXPECT_EQ(frmProgress->lblTitle->text(),
                  QStringLiteral("正在将该科目名下的辅助科目更换属性..."));
        EXPECT_FALSE(frmProgress->pBar2->isVisibleTo(frmProgress));
    }
    EXPECT_EQ(frmProgress, nullptr);  // freed and emptied at the end of the run
    setMessageSink(nullptr);
}

TEST(WindowServices, ClipboardHelperWritesTheSystemClipboard) {
    vcl::ensureApplication();
    InstallWindowServices();
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    // The blanks at both ends are dropped and the one between code and name is kept, in the
    // clipboard as well as in the message.
    CopyCellToClipboard("  1001 现金 ", true);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1001 现金"));
    EXPECT_EQ(rec.lastText(),
              "已将当前格子的内容：1001 现金\r\r复制到剪贴板，可粘贴到需要的位置。");
}
