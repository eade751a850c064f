/*
 * Checks a selected grid area against the database, marks its rows, and writes them either as
 * opening balances into yeGL or as auxiliary subjects into fzkmGL. Both storing functions take the
 * same path: refuse an unfit selection, mark the rows anew, decide from the marks what can be
 * written, refuse repeated keys, then write in a transaction. The mark column is therefore state
 * shared by marking and storing, and marking has to run before a mark is read. Keys come from the
 * trimmed left column throughout, so marking, duplicate search and writing compare the same text.
 */
#include "opening/SheetAreaPick.h"

#include <optional>
#include <unordered_map>

#include "core/MyDBUtils.h"
#include "core/MyPeriods.h"
#include "opening/ImportSheet.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

namespace {

const char* const kSuccess = "填入成功！\r\r你可以继续操作以便填入，或者退出。";

// Trimming makes a padded name equal to the stored one and turns a cell holding only blanks into
// an empty key.
std::string keyOf(const IStringGrid& grid, const AreaRect& rect, int row) {
    return gbk::trim(grid.cell(rect.left, row));
}

// The subjects of one category: name -> (id, sx).
std::unordered_map<std::string, std::pair<int64_t, int>> subjectsOf(const db::Database& d, int bh) {
    // emplace ignores a name that is already present. With the rows ordered by id, a name stored
    // twice in the category therefore resolves to its smallest id.
    std::unordered_map<std::string, std::pair<int64_t, int>> out;
    auto rs = d.query("select id, mc, sx from fzkmGL where bh = ? order by id", {bh});
    for (rs->First(); !rs->Eof(); rs->Next())
        out.emplace((*rs)["mc"].asString(),
                    std::make_pair((*rs)["id"].asInteger(), int((*rs)["sx"].asInteger())));
    return out;
}

std::string keyName(int caller) { return caller == 1 ? "会计科目代码" : "辅助科目名称"; }

}  // namespace

bool FirstDuplicateKey(const IStringGrid& grid, const AreaRect& rect, int& first, int& second) {
    // The first two rows of each key, in one pass; the pair of the least first row wins.
    std::unordered_map<std::string, std::pair<int, int>> seen;
    // Row 0 stands for "none" in both results and in the second half of each pair, so the area's
    // rows must be numbered from 1.
    first = second = 0;
    for (int r = rect.top; r <= rect.bottom; ++r) {
        const std::string key = keyOf(grid, rect, r);
        if (key.empty()) continue;
        auto [it, added] = seen.emplace(key, std::make_pair(r, 0));
        // A third or later occurrence is skipped because the key's second row is already known.
        if (added || it->second.second) continue;
        it->second.second = r;
        // The repeat found first need not belong to the earliest key. With keys A, B, B, A in rows
        // 1 to 4, row 3 gives the pair (2, 3); row 4 then completes A, whose first row 1 is
        // smaller, and the result becomes (1, 4).
        if (!first || it->second.first < first) {
            first = it->second.first;
            second = r;
        }
    }
    return first != 0;
}

// The account set is read once into a map and the rows are then looked up in memory, so a long
// area costs one query. On a database error the message is shown and the marks stay cleared.
void MarkBalanceRows(IStringGrid& grid, const AreaRect& rect, const BalancePickTarget& target) {
    ClearAreaMarks(grid);
    const int m = MarkerColumn(grid);
    const db::Database d = OpenDbFile(target.dbName);
    std::unordered_map<std::string, bool> usable;  // code -> leaf without attribute
    std::unordered_map<std::string, std::pair<int64_t, int>> subjects;
    try {
        if (target.caller == 1) {
            auto rs = d.query("select dm, mj, sx from kjkmGL");
            for (rs->First(); !rs->Eof(); rs->Next())
                usable.emplace((*rs)["dm"].asString(),
                               (*rs)["mj"].asBoolean() && (*rs)["sx"].asInteger() == 0);
        } else {
            subjects = subjectsOf(d, AttributeCategory(target.accountAttr));
        }
    } catch (const std::exception& e) {
        ShowImportDbError(e, target.dbName);
        return;
    }
    for (int r = rect.top; r <= rect.bottom; ++r) {
        const std::string key = keyOf(grid, rect, r);
        std::string mark;
        if (key.empty()) {
            mark = "*";
        } else if (target.caller == 1) {
            auto it = usable.find(key);
            // Three outcomes: an unknown code gets "*", a leaf without attribute stays unmarked,
            // and a known but unusable account gets "**".
            mark = it == usable.end() ? "*" : it->second ? "" : "**";
        } else if (!subjects.count(key)) {
            mark = "*";
        }
        grid.setCell(m, r, mark);
    }
}

// Choice is taken by value because the January rule below changes it. Every refusal returns an
// outcome with both flags false, before a transaction is opened.
PickOutcome StorePickedBalances(IStringGrid& grid, const AreaRect& rect,
                                const BalancePickTarget& target, BalancePickChoice choice,
                                bool workbook) {
    PickOutcome out;
    const std::string key = keyName(target.caller);
    if (!workbook) {
        ShowMsg("请先选择一个外部的 Excel文件！");
        return out;
    }
    // January takes only the year-start figure, whatever was checked. This makes n 2 below,
    // matching the two columns demanded for January.
    if (target.january) choice.nc = true, choice.jf = choice.df = choice.yc = false;
    // The leading 1 is the key column and each checked box adds one. Year start and month start
    // checked give 1 + 1 + 1 = 3, so three columns must be selected.
    const int n = 1 + choice.nc + choice.jf + choice.df + choice.yc;
    if (n < 2) {
        ShowMsg("至少应该勾选两项，其中：[" + key + "] 为必勾项！");
        return out;
    }
    const int w = rect.columns();
    if (target.january && w != 2) {
        ShowMsg("应该划选两列，第一列是" + key + "，第二列是数据，才能填入。");
        return out;
    }
    if (w < 2) {
        ShowMsg("至少应该划选两列，第一列必须是" + key + "，后面的列是数据，才能填入。");
        return out;
    }
    // The limit is the key plus four value columns. The comparison with n would refuse a wider
    // area too, but this message names the limit.
    if (w > 5) {
        ShowMsg("最多只能划选五列，第一列必须是" + key + "，后面的列是数据，才能填入。");
        return out;
    }
    if (w != n) {
        ShowMsg("划选的列数必须等于勾选的项目数，例如：\r\r如果在上方勾选的是：" + key +
                "、年初余额、月初余额，这三项，" + "\r" +
                "那么，在表格里就必须划选三列，来对应这三项。" + "\r" + "\r" + "以此类推。");
        return out;
    }
    // The quantity choice counts only for auxiliary subjects; for account codes it is ignored
    // rather than refused.
    const bool quantity = target.caller == 2 && choice.quantity;
    if (quantity && !target.withQty) {
        ShowMsg("本会计科目不是[实物]或[固定资产]，故不能选择 [数量] 选项");
        return out;
    }
    // This has to come before marking and parsing: an unreadable cell is held as a blank, which
    // trimming would turn into an empty key or a value of 0.
    if (UnreadableAreaCellRefused(grid, rect)) return out;
    MarkBalanceRows(grid, rect, target);
    const int m = MarkerColumn(grid);
    // An empty key is marked "*" as well, so allMissing covers empty and unknown rows alike.
    // someMissingNamed looks only at rows that do have a name, since only those could be added.
    bool anyKey = false, anyUnmarked = false, allMissing = true, someMissingNamed = false;
    for (int r = rect.top; r <= rect.bottom; ++r) {
        const std::string mark = grid.cell(m, r);
        if (!keyOf(grid, rect, r).empty()) anyKey = true;
        if (mark.empty()) anyUnmarked = true;
        if (mark != "*") allMissing = false;
        if (mark == "*" && !keyOf(grid, rect, r).empty()) someMissingNamed = true;
    }
    if (!anyKey) {
        ShowMsg("所选区域的" + key + "均为空（见红色标记）！无法填入！" + "\r" +
                "请见界面上方的说明！");
        return out;
    }
    // For codes one unmarked row is enough to go on; the marked ones are left out when the rows
    // are collected.
    if (target.caller == 1 && !anyUnmarked) {
        ShowMsg(std::string("所选区域的科目均不存在（红色）") + "、或非末级、或有属性" +
                "（灰色）！");
        return out;
    }
    if (target.caller == 2 && !choice.autoAdd) {
        if (allMissing) {
            ShowMsg(
                "所选区域的科目均不存在（见红色标记）！\r如果想自动增加，请勾选 "
                "[若辅助科目不存在则自动增加] 后再点击 [填入余额表]");
            return out;
        }
        // Yes ends the click, so that the user can check the box and click again. No carries on,
        // and the missing subjects are skipped.
        if (someMissingNamed &&
            AskYesNo("所选区域中有些科目目前不存在（见红色标记）！\r是否自动增加（须先勾选 "
                     "[若辅助科目不存在则自动增加] 后再点击 [填入余额表]）？"))
            return out;
    }
    int first = 0, second = 0;
    // Two rows with one key would reach the same yeGL row, the later overwriting the earlier. Rows
    // that would be skipped anyway take part in this check too.
    if (rect.bottom > rect.top && FirstDuplicateKey(grid, rect, first, second)) {
        ShowMsg("所选区域的名称有重名！请检查：\r\r第" + std::to_string(first) + "行与第" +
                std::to_string(second) + "行均为：" + keyOf(grid, rect, first));
        return out;
    }
    const bool adding = target.caller == 2 && choice.autoAdd;
    // The values of the rows that will be written, read before anything is written.
    struct Row {
        int row;
        std::string key;
        double v[4] = {0, 0, 0, 0};
    };
    std::vector<Row> rows;
    // Quantities keep 4 decimals and amounts 2: 1.23456 is stored as 1.2346 or as 1.23.
    const int decimals = quantity ? 4 : 2;
    for (int r = rect.top; r <= rect.bottom; ++r) {
        const std::string mark = grid.cell(m, r);
        const std::string k = keyOf(grid, rect, r);
        // The empty key needs its own test: it carries "*" like a missing subject, so with adding
        // on the mark alone would let it through and create a nameless subject.
        if (k.empty() || (!mark.empty() && !(adding && mark == "*"))) continue;
        Row row{r, k};
        // Value columns start just right of the key. Entries of v beyond the selected width keep 0
        // and are not used, as the width equals the number of checked boxes plus one.
        for (int i = 0; i < 4 && rect.left + 1 + i <= rect.right; ++i) {
            const int c = rect.left + 1 + i;
            const std::string text = gbk::trim(grid.cell(c, r));
            const std::optional<double> v = ImportDecimal(text);
            if (!v || !FigureFits(*v)) {
                ShowMsg("所选区域第" + std::to_string(r) + "行、第" + std::to_string(c) + "列" +
                        (v ? "的数超出了范围" + FigureRangeText() : std::string("的内容不是数字")) +
                        "：" + text + "\r\r无法填入！");
                return out;
            }
            row.v[i] = num::roundHalfAway(*v, decimals);
        }
        rows.push_back(row);
    }
    // The checked boxes in order take the value columns in order.
    const char* const amountFields[4] = {"ncJE", "jfjeLJ", "dfjeLJ", "JE"};
    const char* const quantityFields[4] = {"ncSL", "jfslLJ", "dfslLJ", "SL"};
    const bool checked[4] = {choice.nc, choice.jf, choice.df, choice.yc};
    const db::Database d = OpenDbFile(target.dbName);
    try {
        db::Transaction t(d);
        const int bh = AttributeCategory(target.accountAttr);
        std::unordered_map<std::string, std::pair<int64_t, int>> subjects;
        if (target.caller == 2) subjects = subjectsOf(d, bh);
        for (Row& row : rows) {
            // These defaults serve the account-code case: no auxiliary subject, and attribute 0,
            // because only leaf accounts without attribute are left unmarked.
            int64_t fzdm1 = 0;
            int fzsx = 0;
            std::string kjdm = row.key;
            int kjsx = 0;
            if (target.caller == 2) {
                auto it = subjects.find(row.key);
                if (it == subjects.end()) {
                    // The new subject goes into the map with its id and attribute 0, so the code
                    // below treats it like one that was already stored.
                    it = subjects
                             .emplace(row.key, std::make_pair(InsertAuxSubject(d, bh, row.key), 0))
                             .first;
                    out.subjectsAdded = true;
                }
                fzdm1 = it->second.first;
                fzsx = it->second.second;
                kjdm = target.accountCode;
                kjsx = target.accountAttr;
            }
            // The k-th checked box takes the k-th value column.
            std::vector<std::pair<const char*, double>> sets;
            // k advances only on checked boxes. With debits and month start checked, v[0] goes to
            // jfjeLJ and v[1] to JE, although their positions in the field arrays are 1 and 3.
            int k = 0;
            for (int i = 0; i < 4; ++i)
                if (checked[i])
                    sets.emplace_back((quantity ? quantityFields : amountFields)[i], row.v[k++]);
            // The single January figure fills both year start and month start: 300 is written as
            // ncJE = 300 and JE = 300.
            if (target.january) {
                sets.clear();
                sets.emplace_back(quantity ? "ncSL" : "ncJE", row.v[0]);
                sets.emplace_back(quantity ? "SL" : "JE", row.v[0]);
            }
            bool allZero = true;
            for (const auto& s : sets) allZero = allZero && s.second == 0;
            // If several rows match, the one with the lowest ID is edited. min over no rows yields
            // null, which is how a missing row is recognised.
            const db::Value id = d.scalar(
                "select min(ID) from yeGL where year = ? and month = ? and kjdm = ? and fzdm1 = ?",
                {target.year, target.month, kjdm, fzdm1});
            if (id.isNull()) {
                // Zeros create no new row, but an existing row is still updated to them. A subject
                // added just above stays added even when its balance is skipped here.
                if (allZero) continue;
                d.exec("insert into yeGL (year, month, kjdm, fzdm1) values (?, ?, ?, ?)",
                       {target.year, target.month, kjdm, fzdm1});
            }
            // The id of a new row must be taken before another insert runs on this connection.
            const db::Value rowId = id.isNull() ? db::Value(d.lastInsertId()) : id;
            // Only the checked fields join the update, so the others keep their stored values. The
            // field names come from the fixed arrays above; the figures are bound.
            std::string sql = "update yeGL set fzdm1 = ?, kjsx = ?, fzsx = ?";
            db::Params p = {fzdm1, kjsx, fzsx};
            for (const auto& [field, value] : sets) {
                sql += std::string(", ") + field + " = ?";
                const db::Value v(value);
                p.push_back(v);
            }
            // The parameters follow the order of the question marks, so the row id goes in last,
            // for the where clause.
            p.push_back(rowId);
            d.exec(sql + " where ID = ?", p);
            out.written = true;
        }
        t.commit();
    } catch (const std::exception& e) {
        ShowImportDbError(e, target.dbName);
        // The flags may already be true from rows handled before the error, so a fresh outcome is
        // returned instead of out.
        return PickOutcome{};
    }
    // The rows written now have existing subjects, so their "*" is out of date. Rows with empty
    // keys are not in the list and keep theirs.
    if (out.subjectsAdded)
        for (const Row& row : rows) grid.setCell(m, row.row, {});
    if (out.written || out.subjectsAdded) ShowMsg(kSuccess);
    return out;
}

void MarkSubjectRows(IStringGrid& grid, const AreaRect& rect, const std::string& dbName, int bh) {
    ClearAreaMarks(grid);
    const int m = MarkerColumn(grid);
    std::unordered_map<std::string, std::pair<int64_t, int>> subjects;
    try {
        subjects = subjectsOf(OpenDbFile(dbName), bh);
    } catch (const std::exception& e) {
        ShowImportDbError(e, dbName);
        return;
    }
    for (int r = rect.top; r <= rect.bottom; ++r) {
        const std::string key = keyOf(grid, rect, r);
        // The condition covers both tests: an empty or unknown name gets "*", a known one an empty
        // mark.
        grid.setCell(m, r, key.empty() || !subjects.count(key) ? "*" : "");
    }
}

PickOutcome StorePickedSubjects(IStringGrid& grid, const AreaRect& rect, const std::string& dbName,
                                int bh, const std::string& caption, bool units, bool workbook) {
    PickOutcome out;
    if (!workbook) {
        ShowMsg("请先选择一个外部的 Excel文件！");
        return out;
    }
    if (bh == 0) {
        ShowMsg("请先选择要存入的辅助科目类别[单位、实物、、、]！");
        return out;
    }
    if (rect.left <= 0) {
        ShowMsg("至少应该选择一列，才能填入。具体含义请见界面上方的说明！");
        return out;
    }
    const int w = rect.columns();
    // These two categories are the ones that the messages below call 实物 and 固定资产; only they accept
    // a second column with units.
    const bool goods = bh == 3 || bh == 13;
    if (!goods) {
        if (units) {
            ShowMsg("当勾选[有两列时为名称、计量单位]时，类别必须是[实物]或[固定资产]");
            return out;
        }
        if (w > 1) {
            ShowMsg("类别不是[实物]或[固定资产]时，只能选择一列！");
            return out;
        }
    } else {
        if (w >= 3) {
            ShowMsg("类别是[实物]或[固定资产]时，最多只能选择两列！");
            return out;
        }
        if (w == 1 && units) {
            ShowMsg(
                "类别是[实物]或[固定资产]、\r且勾选了[有两列时为名称、计量单位]"
                "时，\r\r必须选择两列！");
            return out;
        }
        if (w == 2 && !units) {
            ShowMsg(
                "类别是[实物]或[固定资产]，且选择两列时，\r\r请勾选[有两列时为名称、计量单位]"
                "以便将第二列作为计量单位填入");
            return out;
        }
    }
    // After the checks above, units can be set only for these two categories and with two columns,
    // so the unit column read later lies inside the area.
    if (UnreadableAreaCellRefused(grid, rect)) return out;
    MarkSubjectRows(grid, rect, dbName, bh);
    const int m = MarkerColumn(grid);
    bool anyName = false, anyMissing = false;
    for (int r = rect.top; r <= rect.bottom; ++r) {
        if (!keyOf(grid, rect, r).empty()) anyName = true;
        if (grid.cell(m, r) == "*") anyMissing = true;
    }
    if (!anyName) {
        ShowMsg("所选区域的名称均为空（见红色标记）！无法填入辅助科目！\r请见界面上方的说明！");
        return out;
    }
    const bool withUnits = goods && units;
    // With units the click goes on even if every name exists, because the units of existing
    // subjects can still be updated.
    if (!withUnits && !anyMissing) {
        ShowMsg("所选区域的名称，在 [" + caption + "] 中均已存在！不必再填入！");
        return out;
    }
    int first = 0, second = 0;
    // The marks are not renewed while writing, so a new name listed twice would be "*" in both
    // rows and inserted twice.
    if (rect.bottom > rect.top && FirstDuplicateKey(grid, rect, first, second)) {
        ShowMsg("所选区域的名称有重名！请检查：\r\r第" + std::to_string(first) + "行与第" +
                std::to_string(second) + "行均为：" + keyOf(grid, rect, first));
        return out;
    }
    const db::Database d = OpenDbFile(dbName);
    // Remembers the inserted rows so that their marks are cleared only after the commit; after an
    // error they still show as missing.
    std::vector<int> added;
    try {
        db::Transaction t(d);
        for (int r = rect.top; r <= rect.bottom; ++r) {
            const std::string name = keyOf(grid, rect, r);
            if (name.empty()) continue;
            const std::string unit = withUnits ? gbk::trim(grid.cell(rect.left + 1, r)) : "";
            if (grid.cell(m, r) == "*") {
                InsertAuxSubject(d, bh, name, unit);
                added.push_back(r);
                out.written = out.subjectsAdded = true;
            } else if (withUnits && !unit.empty()) {
                d.exec("update fzkmGL set dwmc = ? where bh = ? and mc = ?", {unit, bh, name});
                out.written = true;
            }
        }
        t.commit();
    } catch (const std::exception& e) {
        ShowImportDbError(e, dbName);
        return PickOutcome{};
    }
    for (int r : added) grid.setCell(m, r, {});
    if (out.written) ShowMsg(kSuccess);
    return out;
}
