// The built-in help topics: every key the windows open, its caption and its first line.
#include <gtest/gtest.h>

#include "platform/text/Gbk.h"
#include "shell/HelpTopics.h"

namespace {

// What one topic must hold. leadingEmptyLine marks a topic whose text starts with a blank line
// after the caption; the parser keeps that line, so firstLine is then found at index 1.
struct Topic {
    int key;
    std::string caption, firstLine;
    bool leadingEmptyLine;
};

// Rows stand in ascending numeric order of key, because the keys are compared with HelpTopicKeys()
// as a sequence. 2032 therefore comes last, not after 203 as it would when sorted as text. A new
// topic needs a row at its place here.
const Topic kTopics[] = {
    {0, "", "以下是关于【部分复制】账套的说明", false},
    {2, "", "启用固定资产功能的步骤，分三种情况：", false},
    {5, "关于【凭证输入】的说明", "●如何查询、输入(新增)、插入、删除、修改一张凭证", false},
    {8, "关于借贷余一览表预览及导出方法的说明", "●按照以下顺序操作：", false},
    {9, "关于明细账操作、打印等方法的说明", "●【查询】的基本操作：", false},
    {47, "关于２类科目交叉查询表的说明", "●操作顺序：", true},
    {52, "关于导出的四种模式的区别的说明", "一、说明", true},
    {201, "", "●会计科目的属性的设置例子：", false},
    {203, "关于用公式定义凭证的说明", "●假设：5001　表示：主营业务收入", true},
    {312, "关于如何进行凭证打印设置的说明", "△需要什么样的打印机？什么样的纸张？", true},
    {411, "", "★★★★★★★★ 报表问题主要有以下几种情况　★★★★★★★★", true},
    {505, "关于汇总统计的说明", "●可以勾选一个或多个项目进行汇总统计，比如：", true},
    {511, "", "●对于某一笔财务凭证，按照以下规则产生预算分录：", false},
    {523, "关于批量提取科目及其数据的说明", "●按照以下顺序操作：", false},
    {525, "关于科目分配的说明", "●按照以下顺序操作：", false},
    {2032, "关于计提税费的说明", "●本类别 [计提税费类] 主要用于设置自动计提各类税费，", true},
};

TEST(HelpTopics, EveryKeyHasItsCaptionAndFirstLine) {
    std::vector<int> keys;
    for (const Topic& t : kTopics) {
        keys.push_back(t.key);
        const HelpTopicText* topic = FindHelpTopic(t.key);
        // This and the size check are ASSERTs because the lines below dereference the topic and
        // index its lines.
        ASSERT_NE(topic, nullptr) << t.key;
        EXPECT_EQ(topic->caption, t.caption) << t.key;
        ASSERT_GT(topic->lines.size(), 5u) << t.key;
        const size_t first = t.leadingEmptyLine ? 1 : 0;
        if (t.leadingEmptyLine) {
            EXPECT_EQ(topic->lines[0], "") << t.key;
        }
        EXPECT_EQ(topic->lines[first], t.firstLine) << t.key;
        EXPECT_NE(topic->lines.back(), "") << t.key << ": ends in an empty line";
    }
    // Catches a topic that exists but has no row in the table, which the loop above cannot notice.
    EXPECT_EQ(HelpTopicKeys(), keys);
    // An unknown key gives null, with no fallback to a neighbouring topic.
    for (int none : {1, 3, 100, -1}) EXPECT_EQ(FindHelpTopic(none), nullptr) << none;
}

TEST(HelpTopics, HeadingsTheTopicsPromise) {
    // A line of the topic, leading and trailing blanks aside.
    auto holds = [](int key, const std::string& line) {
        for (const std::string& l : FindHelpTopic(key)->lines)
            if (gbk::trim(l) == line) return true;
        return false;
    };
    // Compares without trimming, for lines whose indentation is part of the text, such as the two
    // blanks before the shortcut keys.
    auto holdsExactly = [](int key, const std::string& line) {
        for (const std::string& l : FindHelpTopic(key)->lines)
            if (l == line) return true;
        return false;
    };
    EXPECT_TRUE(holds(0, "●新账套启用年月初始数据的取得规则："));
    EXPECT_TRUE(holds(2, "▲▲▲第一种情况：在创建新账套时，同时启用固定资产功能"));
    EXPECT_TRUE(holds(2, "（只要找到适合自己的那一种情况来看）"));
    EXPECT_TRUE(holds(5, "●增加、删除、修改以前月份凭证的说明："));
    EXPECT_TRUE(holdsExactly(5, "  Alt + A ---- 新增一笔"));
    EXPECT_TRUE(holdsExactly(5, "  Alt + Z ---- 退出"));
    EXPECT_TRUE(holds(8, "注：可利用的格式随你的选择而变化！"));
    EXPECT_TRUE(holds(9, "●【注意】："));
    EXPECT_TRUE(holds(47, "●为什么表是空的？"));
    EXPECT_TRUE(holds(52, "二、举例"));
    EXPECT_TRUE(holds(52, "２、如果不知道如何选择的话，推荐选择【模式四】。"));
    EXPECT_TRUE(holds(201, "△方法四"));
    EXPECT_TRUE(holds(203, "●[平衡数]的使用："));
    EXPECT_TRUE(holds(203, "●本处只能使用以下四类财务公式："));
    EXPECT_TRUE(holds(312, "△什么时候才需要设置“打印机属性”－－“纸张类型”？"));
    EXPECT_TRUE(holds(505, "●列数太多时的处理方法："));
    EXPECT_TRUE(holds(511, "●关于“对等科目”的说明："));
    EXPECT_TRUE(holds(523, "●如果要调出以前保存的运算过程："));
    EXPECT_TRUE(holds(2032, "●关于运行顺序的说明："));
}

TEST(HelpTopics, TheFileFormat) {
    // The first line is the caption and the rest are the topic's lines. Both line endings are
    // accepted, blanks at the start of a line stay, and the final line break adds no empty line.
    const HelpTopicText t = helptext::ParseTopicFile(7, "标题\r\n\r\n  第一行\n第二行\n");
    EXPECT_EQ(t.key, 7);
    EXPECT_EQ(t.caption, "标题");
    EXPECT_EQ(t.lines, (std::vector<std::string>{"", "  第一行", "第二行"}));
    // A file that begins with a line break has an empty caption, so its text starts at the second
    // line.
    const HelpTopicText none = helptext::ParseTopicFile(8, "\n第一行");
    EXPECT_EQ(none.caption, "");
    EXPECT_EQ(none.lines, std::vector<std::string>{"第一行"});
    EXPECT_TRUE(helptext::ParseTopicFile(9, "").lines.empty());
}

// A topic file is found by the key its name gives; a misnamed file would silently be no
// topic, so every shipped file must carry one.
TEST(HelpTopics, FilesAreNamedAfterTheirKeys) {
    EXPECT_EQ(helptext::TopicKeyOf("411.txt"), 411);
    EXPECT_EQ(helptext::TopicKeyOf("-1.txt"), -1);
    // The whole name must be a number followed by .txt: a blank inside the number, a missing
    // number or a further ending gives no key.
    for (const char* bad : {"411", "a.txt", "4 1.txt", ".txt", "411.txt.bak", "2032.md"})
        EXPECT_EQ(helptext::TopicKeyOf(bad), std::nullopt) << bad;
    // Without this check an empty list of files would let the loop below pass without testing a
    // file.
    ASSERT_FALSE(helptext::TopicFiles().empty());
    for (const auto& file : helptext::TopicFiles())
        EXPECT_TRUE(helptext::TopicKeyOf(file.name)) << file.name;
}

}  // namespace
