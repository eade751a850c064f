#pragma once
// Batch attributes of leaf accounts: the whole chart with one column per attribute, from
// which many unused leaf accounts get their attribute (kjkmGL.sx) in one pass.
//
// Only leaves that no voucher line or balance row names (the account or one below it) may
// change here; used accounts need the data migration of the account editor. The save
// applies only sx: none of the editor's rules, no kjsx of voucher lines or balances.
//
// Promises: a save is one transaction: a failure writes nothing and shows the database's
// message; an account that became used or stopped being a leaf since it was read is left
// as it is. Values are bound.
#include <string>
#include <string_view>
#include <vector>

// One account as the grid shows it.
struct BatchAttributeRow {
    std::string dm{};    // trimmed
    std::string name{};  // four blanks for each level below the first, then mc
    int fx = 0;
    bool leaf = false;  // no longer code of the chart begins with it
    int sx = 0;
    bool used = false;
};

// The chart in code order with the used marks. False after the database's message.
bool ReadBatchAttributeRows(const std::string& dbName, std::vector<BatchAttributeRow>& rows);

// The attribute columns of the grid: 5 to 15 are （无）, 户头, 日记账, 实物, 数量, 项目, 部门,
// 单位, 折旧, 原值, 摊提.
constexpr int kFirstAttributeColumn = 5;
constexpr int kLastAttributeColumn = 15;
// The column of an attribute (0 to 7 in 5 to 12, 13 in 13, 14 in 14, 9 in 15); -1 for any
// other value.
int BatchColumnOfAttribute(int sx);
// The attribute of a column 5 to 15 (0, 1, 2, 3, 4, 5, 6, 7, 13, 14, 9); 0 for any other.
int AttributeOfBatchColumn(int col);

// Whether the code contains the search text (trimmed, without regard to ASCII case); an
// empty text matches nothing.
bool BatchSearchMatches(std::string_view code, std::string_view search);

// Writes each (code, attribute) pair into kjkmGL.sx. False after the database's message.
bool SaveBatchAttributes(const std::string& dbName,
                         const std::vector<std::pair<std::string, int>>& changes);
