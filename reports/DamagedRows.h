#pragma once
// A row of the vouchers or the balances whose amount or quantity is no number: text another
// program stored, or a damaged copy's "1e999x". SQL's sums count such a value as 0 or as an
// infinity, so figures read from the set would be wrong without a word; whatever reads
// them (a report, a month's closing) looks first and names the row to the user instead.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/db/Database.h"

struct DamagedRow {
    std::string table;       // pzGL or yeGL
    std::string tableName;   // 凭证表, 余额表
    std::string column;      // jfJE ...
    std::string columnName;  // 借方金额 ...
    int64_t id = 0;
    std::string value;    // as stored
    std::string voucher;  // a voucher line's "（2024年3月 第2号凭证）", empty for a balance
    // "凭证表 pzGL 中 ID 为 5 的一行（2024年3月 第2号凭证），借方金额 jfJE 的值是“abc”，不是数值。"
    std::string Describe() const;
};

// The first such row of the lines (jfJE, dfJE, jfSL, dfSL) and then of the balance rows
// (the eight amount and quantity columns) of the years FromYear to ToYear; none when every
// value is a number. Throws db::Error when the set cannot be read.
std::optional<DamagedRow> FindDamagedRow(const db::Database& set, int fromYear, int toYear);
