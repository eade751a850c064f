#pragma once
// The voucher window's shortcut commands (其他快捷): the table of its 28 menu entries with
// their long captions and short names, the rights and the entry mode each command needs,
// and the quick-button list kept in cw.ini [PzSr] custom (the short names of up to six
// commands, each followed by "/", or "0" for none).
//
// The index of an entry is the command's identity: the window's dispatcher acts on the
// position of the chosen item. Separators have the caption "-" and run nothing.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "vouchers/EntryContext.h"

struct ShortcutEntry {
    const char* caption;    // the menu text
    const char* shortName;  // the quick button's caption and the word kept in cw.ini
};
inline constexpr int kShortcutCount = 28;
extern const std::array<ShortcutEntry, kShortcutCount> kShortcuts;

// Indexes of the commands that the window runs by number.
namespace shortcut {
enum : int {
    Settings = 0,
    SaveSummary = 2,
    SaveTemplate = 4,
    LoadTemplate = 5,
    ExportXls = 7,
    ImportXls = 8,
    CopyFromInstallation = 10,
    CopyFromSet = 11,
    CopyWithinSet = 12,
    FreeRenumber = 14,
    RenumberByDate = 15,
    DeleteRange = 16,
    CopyCurrent = 17,
    ReverseCurrent = 18,
    CopyOrReverseFound = 19,
    ExchangeDifference = 21,
    Depreciation = 22,
    Amortisation = 23,
    SheetArea = 25,
    BatchFetch = 26,
    Allocation = 27,
};
}  // namespace shortcut

bool IsShortcutSeparator(int index);
// The index of the command with that short name (compared exactly); -1 for none.
int ShortcutIndexOfName(std::string_view shortName);

// Whether the command may run now: its rights of group 50 in order (the first refusal is
// HasRight's message), then the entry mode it needs (its refusal message). Commands that
// need adding (19, 21, 22) check that themselves and pass here in any mode.
bool ShortcutAllowed(int index, VoucherEntryMode mode);

// The quick buttons a list shows: nothing for a list of at most 2 bytes ("0"); otherwise
// the panel, and for btn1 .. btn6 the first six fields of the list split at "/" (and ","),
// trimmed; an empty caption leaves its button hidden. A list without "/" gives one button
// with the whole text.
struct QuickButtonLayout {
    bool panelShown = false;
    std::array<std::string, 6> captions{};
};
QuickButtonLayout QuickButtonsOf(const std::string& list);

// The settings window's list: one item per command (separators left out), in table order:
// the short name padded with blanks to 20 bytes, four blanks, the long caption.
std::vector<std::string> QuickSettingItems();
// The short name an item of that list stands for (its first 20 bytes, trimmed).
std::string QuickItemName(const std::string& item);
// Whether the list names the item (the list split as for the buttons).
bool QuickItemListed(const std::string& item, const std::string& list);
// The list for the ticked items, in list order: the first six short names, each followed
// by "/"; "0" when none is ticked. OverLimit tells that more than six were ticked.
struct QuickButtonChoice {
    std::string list;
    bool overLimit = false;
};
QuickButtonChoice QuickButtonListOf(const std::vector<std::string>& tickedItems);

// "[启用年月:2023.1 记账年月:2024.5]": the label the shortcut dialogs show for a set.
std::string ShortcutPeriodLabel(const ChosenAccountSet& set);
