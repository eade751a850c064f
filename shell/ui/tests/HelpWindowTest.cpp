// The help window shows the text of the key it is given at every showing.
#include <gtest/gtest.h>

#include <QtWidgets/QPlainTextEdit>
#include <set>

#include "LauncherFixture.h"
#include "platform/vcl/Keys.h"
#include "shell/HelpTopics.h"
#include "shell/ui/MyHelp.h"
#include "testsupport/ui/UserInput.h"

namespace {

// The window is reached through the global frmHelp and outlives a single showTopic call, so one
// test can show several keys in the same object.
class HelpWindow : public LauncherFolder {
protected:
    void TearDown() override {
        // The window goes before the base class checks the recorded Qt warnings, so a warning
        // written while it is destroyed still fails the test.
        FreeHelpWindow();
        LauncherFolder::TearDown();
    }
    QStringList showTopic(int key) {
        // The result of new is dropped because the constructor itself stores the window in
        // frmHelp.
        if (!frmHelp) new TfrmHelp(nullptr);
        // The key has to be set before show(), which is when the text is taken.
        HelpTopic = key;
        frmHelp->show();
        // Splitting an empty text gives a list with one empty string, not an empty list; the check
        // of unknown keys counts on that.
        QStringList lines = frmHelp->Memo1->toPlainText().split(QLatin1Char('\n'));
        frmHelp->close();
        return lines;
    }
};

TEST_F(HelpWindow, EveryKeyShowsItsCaptionAndItsFirstLineAfterTheEmptyOne) {
    // For these keys the text proper begins at index 2, after two empty lines; for the others at
    // index 1.
    const std::set<int> third = {47, 52, 203, 312, 411, 505, 2032};
    for (int key : HelpTopicKeys()) {
        const QStringList lines = showTopic(key);
        const HelpTopicText* topic = FindHelpTopic(key);
        EXPECT_EQ(frmHelp->windowTitle().toStdString(), topic->caption) << key;
        ASSERT_GE(lines.size(), 3) << key;
        EXPECT_EQ(lines[0], QString()) << key;
        const int first = third.count(key) ? 2 : 1;
        if (first == 2) {
            EXPECT_EQ(lines[1], QString()) << key;
        }
        EXPECT_FALSE(lines[first].isEmpty()) << key;
        // A topic of 10 lines must come back as 11 parts.
        EXPECT_EQ(lines.size(), int(topic->lines.size()) + 1) << key;
    }
    EXPECT_EQ(HelpTopicKeys().size(), 16u);
    // The last known key was shown just before, so this also proves that its caption and text are
    // cleared.
    for (int none : {1, 3, 100, -1}) {
        EXPECT_EQ(showTopic(none), QStringList{QString()}) << none;
        EXPECT_EQ(frmHelp->windowTitle(), QString()) << none;
    }
}

TEST_F(HelpWindow, ALeftWindowKeepsItsSizeAndTakesTheNextKeysCaption) {
    showTopic(203);
    EXPECT_EQ(frmHelp->windowTitle(), QStringLiteral("关于用公式定义凭证的说明"));
    // Kept to prove that the second key is shown by the same object, whose size therefore carries
    // over.
    TfrmHelp* first = frmHelp;
    frmHelp->resize(500, 300);
    const QStringList lines = showTopic(201);
    EXPECT_EQ(frmHelp, first);
    EXPECT_EQ(frmHelp->windowTitle(), QString());
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("平衡数")));
    EXPECT_EQ(frmHelp->size(), QSize(500, 300));
    EXPECT_EQ(frmHelp->Memo1->size(), QSize(500, 300));  // the text area fills the window
    frmHelp->show();
    frmHelp->resize(400, 200);
    EXPECT_EQ(frmHelp->Memo1->size(), QSize(400, 200));
    frmHelp->close();
}

TEST_F(HelpWindow, EscClosesItFromTheTextArea) {
    if (!frmHelp) new TfrmHelp(nullptr);
    HelpTopic = 5;
    ASSERT_TRUE(showActive(*frmHelp));
    frmHelp->Memo1->setFocus();
    EXPECT_TRUE(frmHelp->Memo1->isReadOnly());
    vcl::sendVirtualKey(frmHelp->Memo1, vcl::VK_ESCAPE);
    EXPECT_FALSE(frmHelp->isVisible());
    // The openers that free it leave nothing behind.
    onModal([](QWidget* modal) { modal->close(); });
    // frmHelp still points to the closed window here, so the call starts with an existing one and
    // must leave the pointer null.
    ShowHelpTopic(9, true);
    EXPECT_EQ(frmHelp, nullptr);
}

}  // namespace
