/*
 * Looks through the voucher lines and then the balance rows for a stored value that is no number,
 * and words a message naming the row. One table of columns and captions drives both the search and
 * the wording.
 */
#include "reports/DamagedRows.h"

#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/RecordSet.h"

namespace {

struct NumberColumns {
    const char* table;
    const char* tableName;
    std::vector<std::pair<const char*, const char*>> columns;
};

const std::vector<NumberColumns>& numberColumns() {
    static const std::vector<NumberColumns> c{
        {"pzGL",
         "凭证表",
         {{"jfJE", "借方金额"}, {"dfJE", "贷方金额"}, {"jfSL", "借方数量"}, {"dfSL", "贷方数量"}}},
        {"yeGL",
         "余额表",
         {{"ncJE", "年初金额"},
          {"JE", "期初金额"},
          {"jfjeLJ", "借方累计金额"},
          {"dfjeLJ", "贷方累计金额"},
          {"ncSL", "年初数量"},
          {"SL", "期初数量"},
          {"jfslLJ", "借方累计数量"},
          {"dfslLJ", "贷方累计数量"}}}};
    return c;
}

}  // namespace

std::string DamagedRow::Describe() const {
    return tableName + " " + table + " 中 ID 为 " + std::to_string(id) + " 的一行" + voucher +
           "，" + columnName + " " + column + " 的值是“" + value + "”，不是数值。";
}

// Stops at the first hit, so a damaged voucher line is told before a damaged balance. Both years
// are included.
std::optional<DamagedRow> FindDamagedRow(const db::Database& set, int fromYear, int toYear) {
    for (const NumberColumns& c : numberColumns()) {
        std::vector<std::string> names;
        for (const auto& column : c.columns) names.emplace_back(column.first);
        const auto bad =
            set.firstNonNumber(c.table, names, "year >= ? and year <= ?", {fromYear, toYear});
        if (!bad) continue;
        // The column's own name stands in as its caption until the loop below finds the Chinese
        // one.
        DamagedRow row{bad->table, c.tableName, bad->column, bad->column, bad->id, bad->value, {}};
        for (const auto& column : c.columns)
            if (bad->column == column.first) row.columnName = column.second;
        if (std::string_view(c.table) == "pzGL") {
            auto line = set.query("select year, month, pzh from pzGL where id = ?", {bad->id});
            // Without a matching line the voucher text stays empty and the message simply omits
            // it.
            if (!line->Eof())
                row.voucher = "（" + (*line)["year"].asString() + "年" +
                              (*line)["month"].asString() + "月 第" + (*line)["pzh"].asString() +
                              "号凭证）";
        }
        return row;
    }
    return std::nullopt;
}
