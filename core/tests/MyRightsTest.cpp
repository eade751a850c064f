/*
 * Checks the table of rights and the refusal message built from it. A right's one-based position
 * in the table selects a character of the operator's rights string, where "0" denies. The fixture
 * fills the table first, because HasRight depends on it, and it saves and restores the global
 * rights string around each test.
 */
#include <gtest/gtest.h>

#include "core/MyPubStatus.h"
#include "core/MyRights.h"
#include "platform/base/MessageSink.h"
#include "testsupport/RecordingSink.h"

namespace {

struct Rights : ::testing::Test {
    RecordingSink rec;
    // Held by pointer so that TearDown can detach the sink at a chosen moment, while rec still
    // exists.
    std::unique_ptr<ScopedMessageSink> scope;
    std::string saved;
    void SetUp() override {
        InitRightsTable();
        saved = OperatorRights;
        scope = std::make_unique<ScopedMessageSink>(rec);
    }
    void TearDown() override {
        scope.reset();
        OperatorRights = saved;
    }
    // A rights string of 72 "1" with "0" at the given positions.
    static std::string denying(std::initializer_list<int> positions) {
        std::string s(72, '1');
        // Positions count from 1, as RightPosition does: position 26 is index 25, the group with
        // code 50.
        for (int p : positions) s[size_t(p - 1)] = '0';
        return s;
    }
};

const std::string kNote =
    "的权限！\r\r注：\r\r具有管理员身份的操作员可以在登录界面的 [操作员管理] 处设置权限";

}  // namespace

TEST_F(Rights, TableHoldsTheRightsInOrderWithTheirIndentation) {
    ASSERT_EQ(RightCodes.size(), 72u);
    ASSERT_EQ(RightNames.size(), 72u);
    EXPECT_EQ(RightCodes[0], 10);
    EXPECT_EQ(RightNames[0], "账套管理");
    EXPECT_EQ(RightNames[3], "\u3000\u3000复制账套");
    EXPECT_EQ(RightCodes[25], 50);
    EXPECT_EQ(RightNames[27], "\u3000\u3000输入凭证(未结账月份)");
    EXPECT_EQ(RightCodes[71], 106);
    EXPECT_EQ(RightNames[71], "\u3000数据清理");
    EXPECT_EQ(RightPosition(91), 59);
    EXPECT_EQ(RightPosition(44), 0);
    InitRightsTable();  // again: the same table
    EXPECT_EQ(RightCodes.size(), 72u);
}

TEST_F(Rights, RefusalNamesTheGroupOrTheGroupAndItem) {
    struct Case {
        std::string rights;
        int group, item;
        bool granted;
        std::string desc;
    } cases[] = {
        {"", 50, 52, true, ""},
        {std::string(72, '1'), 100, 106, true, ""},
        {std::string(30, '1'), 90, 91, true, ""},  // positions past the end grant
        {denying({26}), 50, 52, false, "【日常业务】"},
        {denying({28}), 50, 52, false, "【日常业务--输入凭证(未结账月份)】"},
        {denying({26, 28}), 50, 52, false, "【日常业务--输入凭证(未结账月份)】"},
        {denying({46}), 70, 71, false, "【输出：基本--凭证一览表】"},
        {denying({22}), 40, 42, false, "【期末自动生成凭证的设置】"},
        {denying({24}), 40, 42, false, "【期末自动生成凭证的设置--删除】"},
        {denying({1}), 10, 44, false, "【账套管理】"},  // a code outside the table denies nothing
        {denying({5}), 44, 999, true, ""},
    };
    // Either denial refuses, but the wording differs: a denied item is named together with its
    // group, even when the group is denied too, and a group denied alone is named alone. The
    // ideographic blanks that indent names in the table do not appear in the message. An empty
    // rights string grants everything asked here.
    for (const auto& c : cases) {
        OperatorRights = c.rights;
        rec.shown.clear();
        EXPECT_EQ(HasRight(c.group, c.item), c.granted) << c.group << "," << c.item;
        if (c.granted) {
            EXPECT_TRUE(rec.shown.empty());
        } else {
            ASSERT_EQ(rec.shown.size(), 1u);
            EXPECT_EQ(rec.shown[0].text, "对不起！你没有" + c.desc + kNote);
            EXPECT_EQ(rec.shown[0].title, AppTitle);
        }
    }
}
