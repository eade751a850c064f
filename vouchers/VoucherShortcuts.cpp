/*
 * Keys each shortcut command by its menu position and derives from that its texts, whether it may
 * run now and its quick button. The table and the switch in preconditionOf both depend on the
 * indexes of the shortcut enum, so the three have to stay in step. The button list makes a round
 * trip: QuickSettingItems builds fixed-width items, QuickButtonListOf cuts the short names out of
 * the ticked ones and joins them with "/", and QuickButtonsOf splits the stored text again.
 */
#include "vouchers/VoucherShortcuts.h"

#include <vector>

#include "core/MyCommFrms.h"
#include "core/MyRights.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

// A row's place must equal its value in the shortcut enum: a row put in or taken out shifts the
// commands after it. Saved button lists hold the short names, so a renamed one is no longer
// recognised there; a new one must contain no "/" and fit into 20 bytes.
const std::array<ShortcutEntry, kShortcutCount> kShortcuts = {{
    {"设置（将常用项目放到界面上）", "设置"},
    {"-", "-"},
    {"保存当前行摘要", "保存摘要"},
    {"-", "-"},
    {"将当前凭证存为模板", "存为模板"},
    {"调出模板凭证", "调出模板"},
    {"-", "-"},
    {"导出凭证到 Excel", "导到XLS"},
    {"从外部 Excel 文件导入凭证", "从XLS导入"},
    {"-", "-"},
    {"从另一处的Korvel财务中批量复制凭证", "批量复制凭证1"},
    {"从本处的另一账套中批量复制凭证", "批量复制凭证2"},
    {"从本账套中批量复制、移动凭证", "批量复制凭证3"},
    {"-", "-"},
    {"任意修改凭证号", "改凭证号"},
    {"按凭证日期重排凭证号", "重排凭证号"},
    {"批量删除凭证", "批量删凭证"},
    {"复制当前凭证、并生成一笔新凭证", "复制出新凭证1"},
    {"冲销当前凭证、并生成一笔新凭证", "冲销出新凭证1"},
    {"复制、或冲销某笔凭证[先查找]、并生成新凭证", "复冲出新凭证2"},
    {"-", "-"},
    {"输入期末汇率、生成调汇凭证", "自动调汇"},
    {"自动生成折旧凭证", "自动折旧"},
    {"自动生成摊销、预提凭证", "自动摊提"},
    {"-", "-"},
    {"从外部 Excel 文件提取局部数据填入凭证", "取XLS局部数"},
    {"批量提取科目及其数据、并填入凭证", "批量取数"},
    {"科目分配（一个或多个科目分配到另外多个科目）", "科目分配"},
}};

namespace {

enum class NeededMode { Any, Browsing, Editing };

struct Precondition {
    std::vector<int> rights;
    NeededMode mode;
};

// Indexes without a case, such as Settings, SaveSummary and the separators, need no right and run
// in either mode.
Precondition preconditionOf(int index) {
    using namespace shortcut;
    switch (index) {
        case SaveTemplate:
        case ExportXls:
            return {{}, NeededMode::Browsing};
        case LoadTemplate:
        case SheetArea:
        case BatchFetch:
        case Allocation:
            return {{}, NeededMode::Editing};
        case ImportXls:
        case CopyFromInstallation:
        case CopyFromSet:
        case CopyWithinSet:
        case CopyCurrent:
        case ReverseCurrent:
        case Amortisation:
            return {{52, 53}, NeededMode::Browsing};
        case FreeRenumber:
        case RenumberByDate:
            return {{58, 59, 60, 61}, NeededMode::Browsing};
        case DeleteRange:
            return {{54, 55, 56, 57}, NeededMode::Browsing};
        case CopyOrReverseFound:
        case ExchangeDifference:
        case Depreciation:
            return {{52, 53}, NeededMode::Any};
        default:
            return {{}, NeededMode::Any};
    }
}

// The list split at "/" as the buttons and the settings window read it: up to 30 fields.
std::vector<std::string> listFields(const std::string& list) {
    std::vector<std::string> fields(30);
    SplitFields(list, "/", fields);
    return fields;
}

}  // namespace

// The range test comes first, so an index such as -1 or 28 counts as a separator and does not
// reach the table.
bool IsShortcutSeparator(int index) {
    return index < 0 || index >= kShortcutCount ||
           std::string_view(kShortcuts[size_t(index)].caption) == "-";
}

int ShortcutIndexOfName(std::string_view shortName) {
    for (int i = 0; i < kShortcutCount; ++i)
        if (!IsShortcutSeparator(i) && shortName == kShortcuts[size_t(i)].shortName) return i;
    return -1;
}

// All the listed rights must be held: DeleteRange asks for 54, 55, 56 and 57, and the mode is
// looked at only after the last of them.
bool ShortcutAllowed(int index, VoucherEntryMode mode) {
    const Precondition p = preconditionOf(index);
    for (int item : p.rights)
        if (!HasRight(50, item)) return false;
    const bool browsing = mode == VoucherEntryMode::Browsing;
    if (p.mode == NeededMode::Browsing && !browsing) {
        ShowMsg("在录入、修改凭证时，无法进行该操作！\n\n（保存后、处于查询状态时方可）");
        return false;
    }
    if (p.mode == NeededMode::Editing && browsing) {
        ShowMsg("在增加、修改凭证时，才能使用该功能！\n\n（当前处于查询状态）");
        return false;
    }
    return true;
}

QuickButtonLayout QuickButtonsOf(const std::string& list) {
    QuickButtonLayout layout;
    if (gbk::byteLength(list) <= 2) return layout;
    const std::vector<std::string> fields = listFields(list);
    for (size_t i = 0; i < layout.captions.size(); ++i) layout.captions[i] = gbk::trim(fields[i]);
    layout.panelShown = true;
    return layout;
}

std::vector<std::string> QuickSettingItems() {
    std::vector<std::string> items;
    for (int i = 0; i < kShortcutCount; ++i) {
        if (IsShortcutSeparator(i)) continue;
        std::string item = kShortcuts[size_t(i)].shortName;
        const int bytes = gbk::byteLength(item);
        // 改凭证号 takes 8 bytes in GBK and gets 12 blanks, so with the four that follow its caption
        // starts at byte 24; QuickItemName cuts at this width.
        if (bytes < 20) item.append(size_t(20 - bytes), ' ');
        items.push_back(item + "    " + kShortcuts[size_t(i)].caption);
    }
    return items;
}

std::string QuickItemName(const std::string& item) {
    return gbk::trim(gbk::byteSlice(item, 0, 20));
}

bool QuickItemListed(const std::string& item, const std::string& list) {
    const std::string name = QuickItemName(item);
    // Unused fields are skipped, so they cannot match an item whose name trims to nothing.
    for (const std::string& field : listFields(list))
        if (!field.empty() && gbk::trim(field) == name) return true;
    return false;
}

QuickButtonChoice QuickButtonListOf(const std::vector<std::string>& tickedItems) {
    QuickButtonChoice choice;
    int count = 0;
    for (const std::string& item : tickedItems) {
        // Counted before the name is added: a seventh item sets the flag and leaves the six names
        // already joined.
        if (++count > 6) {
            choice.overLimit = true;
            break;
        }
        choice.list += QuickItemName(item) + "/";
    }
    if (choice.list.empty()) choice.list = "0";
    return choice;
}

std::string ShortcutPeriodLabel(const ChosenAccountSet& set) {
    return "[启用年月:" + std::to_string(set.beginYear) + "." + std::to_string(set.beginMonth) +
           " 记账年月:" + std::to_string(set.jzYear) + "." + std::to_string(set.jzMonth) + "]";
}
