// The shortcut commands: their table, the quick-button list of cw.ini [PzSr] custom, and
// the rights and entry mode each command needs.
#include <gtest/gtest.h>

#include "EntryFixture.h"
#include "platform/text/Gbk.h"
#include "vouchers/VoucherShortcuts.h"

namespace {

using Texts = std::vector<std::string>;

// Copies the captions into a vector, so that EXPECT_EQ can compare them with a plain list and
// print both sides on a mismatch.
Texts captions(const QuickButtonLayout& l) { return Texts(l.captions.begin(), l.captions.end()); }

// OperatorRights is shared by the whole program, so TearDown empties it; otherwise the refusals of
// one test would reach the next. The sink is declared before its scope and therefore outlives it.
class ShortcutRights : public ::testing::Test {
protected:
    RecordingSink rec;
    ScopedMessageSink scope{rec};
    void TearDown() override { OperatorRights.clear(); }
    // Grants every right and then refuses the given codes, so deny({}) means all allowed and
    // refusals of earlier calls do not add up. The table must be filled first because its size
    // gives the length of the string. RightPosition counts from 1, hence the minus 1.
    void deny(const std::vector<int>& codes) {
        if (RightCodes.empty()) InitRightsTable();
        OperatorRights.assign(RightCodes.size(), '1');
        for (int code : codes) OperatorRights[size_t(RightPosition(code) - 1)] = '0';
    }
};

}  // namespace

TEST(Shortcuts, TheTableHasTwentyOneCommandsAndSevenSeparatorsFoundByShortName) {
    int commands = 0;
    for (int i = 0; i < kShortcutCount; ++i) commands += IsShortcutSeparator(i) ? 0 : 1;
    EXPECT_EQ(commands, 21);
    EXPECT_STREQ(kShortcuts[17].caption, "复制当前凭证、并生成一笔新凭证");
    EXPECT_EQ(ShortcutIndexOfName("复制出新凭证1"), 17);
    EXPECT_EQ(ShortcutIndexOfName("批量删凭证"), 16);
    EXPECT_EQ(ShortcutIndexOfName("科目分配"), 27);
    // The last of these is the name of command 17 without its final "1": a name must match whole,
    // a beginning is not enough.
    for (const char* unknown : {"XYZ", "-", "", "复制出新凭证"})
        EXPECT_EQ(ShortcutIndexOfName(unknown), -1) << unknown;
}

TEST(Shortcuts, TheQuickButtonListGivesUpToSixButtons) {
    struct Case {
        std::string list;
        bool panel;
        Texts buttons;
    } const cases[] = {
        {"0", false, Texts(6)},
        {"", false, Texts(6)},
        {"存为模板/调出模板/", true, {"存为模板", "调出模板", "", "", "", ""}},
        // A hand-edited list: blanks go, a comma separates too, an empty field hides its button.
        {"设置/ 保存摘要 //改凭证号,科目分配/",
         true,
         {"设置", "保存摘要", "", "改凭证号", "科目分配", ""}},
        {"a/b/c/d/e/f/g/h/", true, {"a", "b", "c", "d", "e", "f"}},
        {"XYZ", true, {"XYZ", "", "", "", "", ""}},
    };
    // "0" and the empty list both hide the panel and leave six empty captions. In the list of
    // eight fields, g and h are dropped. "XYZ" is no command, yet it still becomes a caption: the
    // list is split here without a look at the table.
    for (const Case& c : cases) {
        const QuickButtonLayout l = QuickButtonsOf(c.list);
        EXPECT_EQ(l.panelShown, c.panel) << c.list;
        EXPECT_EQ(captions(l), c.buttons) << c.list;
    }
}

TEST(Shortcuts, TheSettingsListPadsShortNamesAndKeepsTheFirstSixTicked) {
    const Texts items = QuickSettingItems();
    ASSERT_EQ(items.size(), 21u);
    // The short name is padded to 20 GBK bytes: two characters are 4 bytes, so 16 blanks follow.
    // Then come 4 more blanks and the caption.
    EXPECT_EQ(items[0], "设置" + std::string(16, ' ') + "    设置（将常用项目放到界面上）");
    // Six characters and a digit are 13 bytes, which leaves 7 blanks. QuickItemName must take them
    // off again.
    EXPECT_EQ(gbk::byteSlice(items[6], 0, 20), "批量复制凭证1       ");
    EXPECT_EQ(QuickItemName(items[6]), "批量复制凭证1");

    // Ticks come from the list as the buttons read it.
    EXPECT_TRUE(QuickItemListed(items[1], "保存摘要/存为模板/"));
    EXPECT_FALSE(QuickItemListed(items[0], "保存摘要/存为模板/"));
    EXPECT_FALSE(QuickItemListed(items[0], "0"));

    // With nothing ticked the list is "0", which QuickButtonsOf reads as no panel.
    const QuickButtonChoice none = QuickButtonListOf({});
    EXPECT_EQ(none.list, "0");
    EXPECT_FALSE(none.overLimit);
    // Seven ticks: the seventh is left out of the list and only overLimit tells of it.
    const QuickButtonChoice seven = QuickButtonListOf(Texts(items.begin(), items.begin() + 7));
    EXPECT_EQ(seven.list, "设置/保存摘要/存为模板/调出模板/导到XLS/从XLS导入/");
    EXPECT_TRUE(seven.overLimit);
    // What the settings write must read back as the same six buttons, in the same order.
    EXPECT_EQ(captions(QuickButtonsOf(seven.list)),
              (Texts{"设置", "保存摘要", "存为模板", "调出模板", "导到XLS", "从XLS导入"}));
    // Exactly six is still within the limit.
    const QuickButtonChoice six = QuickButtonListOf(Texts(items.begin(), items.begin() + 6));
    EXPECT_FALSE(six.overLimit);
}

TEST_F(ShortcutRights, RightsComeBeforeTheModeAndStopAtTheFirstRefusal) {
    using M = VoucherEntryMode;
    const std::string browsingOnly =
        "在录入、修改凭证时，无法进行该操作！\n\n（保存后、处于查询状态时方可）";
    const std::string editingOnly = "在增加、修改凭证时，才能使用该功能！\n\n（当前处于查询状态）";
    const std::string closedMonthDenied =
        "对不起！你没有【日常业务--输入凭证(已结账月份)】的权限！\r\r注：\r\r"
        "具有管理员身份的操作员可以在登录界面的 [操作员管理] 处设置权限";
    // One row is one call: the command's place in the table, the entry mode and the refused
    // rights. An empty message on a refused row means that its wording is not compared.
    struct Case {
        int index;
        M mode;
        std::vector<int> denied;
        bool allowed;
        std::string message;
    } const cases[] = {
        {0, M::Adding, {}, true, ""},
        {2, M::Modifying, {}, true, ""},
        {4, M::Browsing, {}, true, ""},
        {4, M::Adding, {}, false, browsingOnly},
        {7, M::Modifying, {}, false, browsingOnly},
        {5, M::Browsing, {}, false, editingOnly},
        {5, M::Modifying, {}, true, ""},
        {26, M::Browsing, {}, false, editingOnly},
        {17, M::Browsing, {53}, false, closedMonthDenied},
        {8, M::Browsing, {53}, false, closedMonthDenied},
        {23, M::Browsing, {53}, false, closedMonthDenied},
        // A refused right is told even when the mode is wrong too.
        {12, M::Adding, {53}, false, closedMonthDenied},
        {12, M::Adding, {}, false, browsingOnly},
        {19, M::Browsing, {}, true, ""},
        {21, M::Modifying, {}, true, ""},
        {19, M::Adding, {52}, false, ""},
        {16, M::Browsing, {56}, false, ""},
        {14, M::Browsing, {61}, false, ""},
        {15, M::Browsing, {}, true, ""},
    };
    for (const Case& c : cases) {
        // Also called for rows without refusals, since it gives back the right that the row before
        // took away.
        deny(c.denied);
        rec.shown.clear();
        EXPECT_EQ(ShortcutAllowed(c.index, c.mode), c.allowed) << c.index;
        if (c.allowed) {
            EXPECT_TRUE(rec.shown.empty()) << c.index;
        } else {
            // Exactly one message, also where both the right and the mode would refuse. ASSERT
            // stops the test here, so the text below is read only when there is one.
            ASSERT_EQ(rec.shown.size(), 1u) << c.index;
            if (!c.message.empty()) {
                EXPECT_EQ(rec.lastText(), c.message) << c.index;
            }
        }
    }
}
