/*
 * Decides whether the logged-in operator may use a function by reading one character of
 * OperatorRights. A right's code is turned into its place in a fixed table, and that place picks
 * the character, so the order of the table is part of what a rights string means. HasRight checks
 * a group and an item together and tells the user what is refused. The public lists are filled
 * from the table by InitRightsTable, or by the first RightPosition call that finds them empty.
 */
#include "core/MyRights.h"

#include "core/MyPubStatus.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"

std::vector<int> RightCodes;
std::vector<std::string> RightNames;

namespace {

// level is the depth below a group heading, which has 0; InitRightsTable turns it into leading
// full-width spaces.
struct Right {
    int code;
    int level;
    const char* name;
};

// The place of a row, not its code, selects the operator's character: code 30 stands in the
// twelfth row and so reads character 12. Inserting, removing or moving a row shifts the meaning of
// the characters for the rows after it, while a row added at the end leaves the existing ones as
// they are.
constexpr Right kRights[] = {
    {10, 0, "账套管理"},
    {11, 1, "创建新账套"},
    {12, 1, "复制与接收账套"},
    {13, 2, "复制账套"},
    {14, 2, "接收账套"},
    {15, 1, "删除或暂停账套"},
    {16, 2, "删除账套"},
    {17, 2, "暂停账套"},
    {18, 2, "隐藏账套"},
    {19, 1, "修改账套启用年月"},
    {20, 1, "修改账套信息"},
    {30, 0, "基础设置"},
    {31, 1, "会计科目与辅助科目设置"},
    {32, 2, "增加会计科目"},
    {33, 2, "删除会计科目"},
    {34, 2, "修改会计科目"},
    {35, 2, "增加辅助科目"},
    {36, 2, "删除辅助科目"},
    {37, 2, "修改辅助科目"},
    {38, 1, "初始余额录入"},
    {39, 2, "输入及修改初始余额"},
    {40, 1, "期末自动生成凭证的设置"},
    {41, 2, "增加及修改"},
    {42, 2, "删除"},
    {43, 1, "报表设计"},
    {50, 0, "日常业务"},
    {51, 1, "凭证输入"},
    {52, 2, "输入凭证(未结账月份)"},
    {53, 2, "输入凭证(已结账月份)"},
    {54, 2, "删除自己输入的凭证(未结账月份)"},
    {55, 2, "删除自己输入的凭证(已结账月份)"},
    {56, 2, "删除别人输入的凭证(未结账月份)"},
    {57, 2, "删除别人输入的凭证(已结账月份)"},
    {58, 2, "修改自己输入的凭证(未结账月份)"},
    {59, 2, "修改自己输入的凭证(已结账月份)"},
    {60, 2, "修改别人输入的凭证(未结账月份)"},
    {61, 2, "修改别人输入的凭证(已结账月份)"},
    {62, 2, "生成平行分录(政府会计制度)"},
    {63, 2, "设置平行分录的匹配规则(政府会计制度)"},
    {64, 1, "凭证检查"},
    {65, 1, "期末处理"},
    {66, 2, "期末处理(未结账月份)"},
    {67, 2, "期末处理(已结账月份，一个月内)"},
    {68, 2, "期末处理(已结账月份，超过一个月)"},
    {70, 0, "输出：基本"},
    {71, 1, "凭证一览表"},
    {72, 1, "凭证相关信息"},
    {73, 1, "科目汇总表"},
    {74, 1, "科目借贷余一览表"},
    {75, 1, "总账"},
    {76, 1, "明细账(三栏)"},
    {77, 1, "明细账(多栏)"},
    {78, 1, "日记账"},
    {79, 1, "固定资产盘存表"},
    {80, 1, "固定资产明细账"},
    {81, 1, "会计报表"},
    {82, 1, "导出全套凭证账簿报表"},
    {90, 0, "输出：增强"},
    {91, 1, "科目12个月数据表"},
    {92, 1, "科目借贷余交叉表"},
    {93, 1, "万能汇总统计"},
    {94, 1, "动态丁字账"},
    {95, 1, "库存表、进销存表"},
    {96, 1, "全部科目明细账显示、查找"},
    {97, 1, "快捷会计报表"},
    {100, 0, "其他功能"},
    {101, 1, "账套信息"},
    {102, 1, "运行参数设置"},
    {103, 1, "数据备份与恢复"},
    {104, 1, "实用财务小助手"},
    {105, 1, "环境检测"},
    {106, 1, "数据清理"},
};

const std::string kFullWidthSpace = "\u3000";

// Takes out the indentation so that a name can stand inside a sentence. Testing at every byte is
// enough, since in UTF-8 this sequence cannot begin in the middle of another character.
std::string withoutFullWidthSpaces(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        if (name.compare(i, kFullWidthSpace.size(), kFullWidthSpace) == 0) {
            i += kFullWidthSpace.size();
            continue;
        }
        out += name[i++];
    }
    return out;
}

// "0" at the position denies; a position outside the table or past the string grants.
bool denied(int position) {
    if (position < 1) return false;
    return VerMidStr(OperatorRights, position, 1) == "0";
}

}  // namespace

void InitRightsTable() {
    // Cleared first so that a second call does not append the table again and leave two rows per
    // code.
    RightCodes.clear();
    RightNames.clear();
    for (const Right& r : kRights) {
        RightCodes.push_back(r.code);
        std::string name;
        for (int i = 0; i < r.level; ++i) name += kFullWidthSpace;
        RightNames.push_back(name + r.name);
    }
}

int RightPosition(int code) {
    // HasRight relies on this filling: it calls RightPosition before it indexes RightNames.
    if (RightCodes.empty()) InitRightsTable();
    for (size_t i = 0; i < RightCodes.size(); ++i)
        if (RightCodes[i] == code) return int(i) + 1;
    return 0;
}

bool HasRight(int groupCode, int itemCode) {
    const int pg = RightPosition(groupCode);
    const int pi = RightPosition(itemCode);
    const bool g = denied(pg);
    const bool t = denied(pi);
    if (!g && !t) return true;
    std::string desc;
    // denied is true only for a position of 1 or more, so subtracting 1 gives a valid index here
    // and for the item below.
    if (g) desc = "【" + withoutFullWidthSpaces(RightNames[size_t(pg - 1)]) + "】";
    if (t) {
        // The group's name leads the item's; a code outside the table has no name.
        const std::string group =
            pg > 0 ? withoutFullWidthSpaces(RightNames[size_t(pg - 1)]) : std::string();
        // Replaces the group text set above, so when both are denied the message names the pair
        // once.
        desc = "【" + group + "--" + withoutFullWidthSpaces(RightNames[size_t(pi - 1)]) + "】";
    }
    ShowMsg("对不起！你没有" + desc +
            "的权限！\r\r注：\r\r具有管理员身份的操作员可以在登录界面的 [操作员管理] 处设置权限");
    return false;
}
