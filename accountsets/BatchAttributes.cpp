/*
 * Reads the chart into grid rows, translates between grid columns and attributes, and writes the
 * chosen attributes back. Reading and saving each load a fresh ChartModel with its use marks, so a
 * save judges accounts by their present state and not by the rows shown earlier. Accounts that no
 * longer qualify are logged and skipped while the others are still saved.
 */
#include "accountsets/BatchAttributes.h"

#include <exception>

#include "accountsets/ChartModel.h"
#include "accountsets/ChartView.h"
#include "core/MyDBUtils.h"
#include "platform/base/Log.h"
#include "platform/db/Database.h"
#include "platform/text/Gbk.h"

namespace {

// Position i belongs to column 5 + i, so the order must follow the grid's columns; 9 comes last,
// after 13 and 14.
const int kColumnAttributes[] = {0, 1, 2, 3, 4, 5, 6, 7, 13, 14, 9};

}  // namespace

bool ReadBatchAttributeRows(const std::string& dbName, std::vector<BatchAttributeRow>& rows) {
    rows.clear();
    const db::Database d = OpenDbFile(gbk::trim(dbName));
    try {
        ChartModel chart;
        chart.Load(d);
        chart.LoadUse(d);
        rows.reserve(chart.size());
        for (size_t i = 0; i < chart.size(); ++i) {
            const AccountFields& f = chart.at(i).fields;
            rows.push_back({f.dm, IndentedAccountName(f.mc, f.jc), f.fx, chart.IsLeaf(i), f.sx,
                            chart.IsUsed(i)});
        }
        return true;
    } catch (const std::exception& e) {
        ShowDbError(e, d.path());
        rows.clear();
        return false;
    }
}

int BatchColumnOfAttribute(int sx) {
    for (int i = 0; i < 11; ++i)
        if (kColumnAttributes[i] == sx) return kFirstAttributeColumn + i;
    return -1;
}

// Column 13 gives position 8 and so attribute 13. A result of 0 is ambiguous: column 5 yields it,
// and so does a column outside the range.
int AttributeOfBatchColumn(int col) {
    if (col < kFirstAttributeColumn || col > kLastAttributeColumn) return 0;
    return kColumnAttributes[col - kFirstAttributeColumn];
}

bool BatchSearchMatches(std::string_view code, std::string_view search) {
    const std::string wanted = gbk::asciiLower(gbk::trim(search));
    if (wanted.empty()) return false;
    return gbk::asciiLower(code).find(wanted) != std::string::npos;
}

bool SaveBatchAttributes(const std::string& dbName,
                         const std::vector<std::pair<std::string, int>>& changes) {
    const db::Database d = OpenDbFile(gbk::trim(dbName));
    try {
        // Opened before the chart is loaded, so that the check and the updates belong to one
        // transaction.
        db::Transaction tx(d);
        // The marks were made on a snapshot; what is used or has children now stays.
        ChartModel chart;
        chart.Load(d);
        chart.LoadUse(d);
        for (const auto& [code, sx] : changes) {
            const int at = chart.Find(code);
            if (at < 0 || !chart.IsLeaf(size_t(at)) || chart.IsUsed(size_t(at))) {
                LogPassedOver(lcCore(), "account " + code + " is no unused leaf any more");
                continue;
            }
            // The stored code is trimmed because the pairs carry codes trimmed by the reading.
            d.exec("update kjkmGL set sx = ? where trim(dm) = ?", {sx, code});
        }
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        ShowDbError(e, d.path());
        return false;
    }
}
