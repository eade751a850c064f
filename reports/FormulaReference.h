#pragma once
// The formula reference of the report language: the 125 formula forms the reference window
// lists, each with the period it reads, what it returns, whether it is in common use and a
// remark. The content is fixed; nothing is read from any database or file.
#include <string>
#include <vector>

struct FormulaReferenceRow {
    std::string name{};    // 公式名称
    std::string when{};    // 提取时间
    std::string what{};    // 提取内容
    std::string common{};  // 常用: "常用" or empty
    std::string remark{};  // 备注
};

// The rows in the order they are listed (row 1 first).
const std::vector<FormulaReferenceRow>& FormulaReferenceRows();

// The column headers, 行号 first.
const std::vector<std::string>& FormulaReferenceHeaders();
