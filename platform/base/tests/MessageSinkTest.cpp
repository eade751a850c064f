/*
 * Checks that a scoped sink receives the messages and supplies the answers, and that it stops
 * doing so when its scope ends.
 */
#include <gtest/gtest.h>

#include "platform/base/MessageSink.h"
#include "testsupport/RecordingSink.h"

TEST(MessageSink, RecorderSeesTitleTextAndAnswers) {
    RecordingSink rec;
    // One answer is queued; the last question is expected to return Yes without one.
    rec.answers = {MsgAnswer::No};
    {
        ScopedMessageSink scope(rec);
        EXPECT_FALSE(AskYesNo("删除吗？"));
        ShowMsg("完成！");
        EXPECT_TRUE(AskYesNo("继续吗？"));
    }
    ASSERT_EQ(rec.shown.size(), 3u);
    EXPECT_EQ(rec.shown[0].title, "Korvel财务系统 V3.94.6");
    EXPECT_EQ(rec.shown[1].text, "完成！");
    EXPECT_EQ(rec.shown[1].buttons, MsgButtons::Ok);
    // Out of scope, the recorder no longer receives messages.
    ShowMsg("not recorded");
    EXPECT_EQ(rec.shown.size(), 3u);
}
