/*
 * Keeps named sets of voucher lines in two tables tied together by the number bh, pzModelMcGL for
 * the headers and pzModelDyGL for the lines. Saving walks the window's open voucher query and
 * copies its lines under the lowest free number. Calling one back takes two steps:
 * LoadTemplateToGrid fills a preview grid from the stored lines and the window's lists, then
 * CallTemplate copies that preview into the entry grid without touching the database. Database
 * errors caught here are shown at once and reach the caller only as nullopt, false or Failed.
 */
#include "vouchers/VoucherTemplates.h"

#include <algorithm>
#include <set>

#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherGridLine.h"

namespace {

// Folds the ASCII capitals alone, independent of the locale. The name and the filter both pass
// through it, which makes their comparison ignore case.
std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// The filter is applied to the rows in memory, not in the SQL, so "%" or "_" in it matches only
// itself. An error halfway discards the rows already read: nullopt means failure, an empty vector
// means no match.
std::optional<std::vector<ModelHeader>> listHeaders(const std::string& dbName, const char* sql,
                                                    const std::string& filter) {
    const db::Database d = EntryDatabase(dbName);
    std::vector<ModelHeader> out;
    try {
        auto rs = d.query(sql);
        const std::string wanted = asciiLower(gbk::trim(filter));
        for (rs->First(); !rs->Eof(); rs->Next()) {
            ModelHeader h;
            h.id = rs->FieldByName("id").AsInteger();
            h.bh = int(rs->FieldByName("bh").AsInteger());
            h.mc = rs->FieldByName("mc").AsString();
            h.py = rs->FieldByName("py").AsString();
            h.wb = rs->FieldByName("wb").AsString();
            if (!wanted.empty() && asciiLower(h.mc).find(wanted) == std::string::npos) continue;
            out.push_back(std::move(h));
        }
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return std::nullopt;
    }
    return out;
}

}  // namespace

// Number 7 gets 99 blanks before it and 125 gets 97, so the number field is 100 bytes wide and the
// name can be cut off by length alone. The min keeps the unsigned subtraction from wrapping.
std::string ModelListEntry(const std::string& name, int bh) {
    const std::string number = std::to_string(bh);
    return name + std::string(100 - std::min<size_t>(100, number.size()), ' ') + number;
}

// For number 125 the tail is two blanks and "125". A tail that gives no whole number yields 0,
// which lies outside both number ranges.
int ModelNumberOfEntry(const std::string& entry) {
    const std::string tail = entry.size() > 5 ? entry.substr(entry.size() - 5) : entry;
    return int(WholeNumber(tail).value_or(0));
}

std::string ModelNameOfEntry(const std::string& entry) {
    // The number field is the last 100 bytes (blanks and digits), whatever the name holds.
    return gbk::trim(entry.size() > 100 ? entry.substr(0, entry.size() - 100) : std::string());
}

// Templates and schemes share the table and are told apart by bh alone; the 125 and 126 written in
// the two queries must agree with the constants in the header.
std::optional<std::vector<ModelHeader>> ListTemplates(const std::string& dbName,
                                                      const std::string& filter) {
    return listHeaders(dbName, "select * from pzModelMcGL where (bh<=125) order by mc", filter);
}

std::optional<std::vector<ModelHeader>> ListSchemes(const std::string& dbName) {
    return listHeaders(dbName, "select * from pzModelMcGL where (bh>=126) order by mc", {});
}

// Gaps left by deleted templates are filled first: with 1, 2 and 4 used the result is 3. Order and
// duplicates in the input do not matter.
int LowestFreeTemplateNumber(const std::vector<int>& used) {
    const std::set<int> taken(used.begin(), used.end());
    for (int n = 1; n <= kMaxTemplateNumber; ++n)
        if (!taken.count(n)) return n;
    return 0;
}

// Searches downwards: with 255 and 254 used the result is 253.
int HighestFreeSchemeNumber(const std::vector<int>& used) {
    const std::set<int> taken(used.begin(), used.end());
    for (int n = kLastSchemeNumber; n >= kFirstSchemeNumber; --n)
        if (!taken.count(n)) return n;
    return 0;
}

TemplateSaveResult SaveVoucherAsTemplate(EntryContext& ctx, const std::string& name) {
    if (!ctx.VoucherQuery || !ctx.VoucherQuery->Active() || ctx.VoucherQuery->IsEmpty())
        return TemplateSaveResult::NoVoucher;
    const std::string mc = gbk::trim(name);
    if (mc.empty()) {
        ShowMsg("模板名称不能为空！");
        return TemplateSaveResult::EmptyName;
    }
    const db::Database d = EntryDatabase(ctx.set.dbName);
    db::RecordSet& q = *ctx.VoucherQuery;
    // The copy loop below runs the window's own record set to its end; the bookmark puts it back
    // on the operator's row after success and after a database error.
    const auto mark = q.GetBookmark();
    try {
        std::vector<int> used;
        auto numbers = d.query("select bh from pzModelMcGL where bh <= 125");
        for (numbers->First(); !numbers->Eof(); numbers->Next())
            used.push_back(int(numbers->FieldByName("bh").AsInteger()));
        // Distinct numbers are counted, so two headers with one number take one place. Fewer than
        // 125 distinct values guarantee that the search below finds a number and does not return
        // 0.
        if (std::set<int>(used.begin(), used.end()).size() >= size_t(kMaxTemplateNumber)) {
            ShowMsg("现有模板已经达到 125 个了！无法再增加了！");
            return TemplateSaveResult::Full;
        }
        const int bh = LowestFreeTemplateNumber(used);
        // Header and lines belong to one transaction, so an error on a later line leaves no header
        // without its lines.
        db::Transaction t(d);
        d.exec("insert into pzModelMcGL (bh, mc) values (?, ?)", {bh, mc});
        // Lines go in by the order of the query, and LoadTemplateToGrid reads them back by id.
        for (q.First(); !q.Eof(); q.Next())
            d.exec(
                "insert into pzModelDyGL (bh, zy, kjdm, fzdm1, qtxx1, jfSL, jfDJ, jfJE, dfSL, "
                "dfDJ, dfJE) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {bh, q["zy"], q["kjdm"], q["fzdm1"].asInteger(), q["qtxx1"], q["jfSL"].asFloat(),
                 q["jfDJ"].asFloat(), q["jfJE"].asFloat(), q["dfSL"].asFloat(), q["dfDJ"].asFloat(),
                 q["dfJE"].asFloat()});
        t.commit();
    } catch (const db::Error& e) {
        if (mark) q.GotoBookmark(mark);
        ShowDbError(e, d.path());
        return TemplateSaveResult::Failed;
    }
    if (mark) q.GotoBookmark(mark);
    ShowMsg("增加成功！");
    return TemplateSaveResult::Saved;
}

// Works for templates and schemes alike. A number that has no rows also returns true, as the
// affected rows are not counted.
bool DeleteModel(const std::string& dbName, int bh) {
    const db::Database d = EntryDatabase(dbName);
    try {
        db::Transaction t(d);
        d.exec("delete from pzModelDyGL where bh = ?", {bh});
        d.exec("delete from pzModelMcGL where bh = ?", {bh});
        t.commit();
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return false;
    }
    return true;
}

// The name is stored exactly as passed, without trimming or a test for empty.
bool RenameModel(const std::string& dbName, int bh, const std::string& name) {
    const db::Database d = EntryDatabase(dbName);
    try {
        d.exec("update pzModelMcGL set mc = ? where bh = ?", {name, bh});
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return false;
    }
    return true;
}

bool LoadTemplateToGrid(const EntryLists& lists, const std::string& dbName, int bh,
                        bool withSummary, bool withAmounts, IStringGrid& preview) {
    // The old body is cleared before the grid shrinks to one body row, so no text of an earlier
    // preview returns when rows are added again. After a failed query or for a template without
    // lines that one blank row remains.
    for (int r = 1; r < preview.rowCount(); ++r)
        for (int c = 1; c < preview.colCount(); ++c) preview.setCell(c, r, {});
    preview.setRowCount(2);
    const db::Database d = EntryDatabase(dbName);
    std::shared_ptr<db::RecordSet> rs;
    try {
        rs = d.query("select * from pzModelDyGL where bh = ? order by id", {bh});
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return false;
    }
    int k = 0;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        ++k;
        // Row 0 is the heading: the first line uses the row already there, the second makes the
        // grid three rows high.
        if (k >= preview.rowCount()) preview.setRowCount(k + 1);
        db::RecordSet& l = *rs;
        preview.setCell(vcol::LineNo, k, std::to_string(k));
        if (withSummary) preview.setCell(vcol::Summary, k, l["zy"].asString());
        const std::string kjdm = l["kjdm"].asString();
        if (const AccountEntry* a = lists.Account(kjdm)) {
            preview.setCell(vcol::AccountName, k, a->mc);
            preview.setCell(vcol::AccountAttr, k, std::to_string(a->sx));
            // The stored attribute is set to the current one, not to anything kept in the
            // template, so a called line passes the comparison of the two that the validation
            // makes while modifying.
            preview.setCell(vcol::StoredAccountAttr, k, std::to_string(a->sx));
            preview.setCell(vcol::Category, k, std::to_string(a->lb));
            preview.setCell(vcol::Side, k, std::to_string(a->fx));
        }
        preview.setCell(vcol::AuxName, k, {});
        preview.setCell(vcol::AuxAttr, k, {});
        preview.setCell(vcol::StoredAuxAttr, k, {});
        // An id missing from the lists leaves the name and attributes blank, but the id itself is
        // still written below.
        const int64_t fzdm1 = l["fzdm1"].asInteger();
        if (const AuxEntry* x = lists.Aux(fzdm1)) {
            preview.setCell(vcol::AuxName, k, x->mc);
            preview.setCell(vcol::AuxAttr, k, std::to_string(x->sx));
            preview.setCell(vcol::StoredAuxAttr, k, std::to_string(x->sx));
        }
        preview.setCell(vcol::AccountCode, k, kjdm);
        preview.setCell(vcol::AuxId, k, std::to_string(fzdm1));
        preview.setCell(vcol::BillType, k, l["qtxx1"].asString());
        if (withAmounts) {
            preview.setCell(vcol::Debit, k, l["jfJE"].asString());
            preview.setCell(vcol::Credit, k, l["dfJE"].asString());
            preview.setCell(vcol::DebitQty, k, l["jfSL"].asString());
            preview.setCell(vcol::DebitPrice, k, l["jfDJ"].asString());
            preview.setCell(vcol::CreditQty, k, l["dfSL"].asString());
            preview.setCell(vcol::CreditPrice, k, l["dfDJ"].asString());
        }
        preview.setCell(vcol::Changed, k, "*");
    }
    return true;
}

void CallTemplate(EntryContext& ctx, const IStringGrid& preview) {
    IStringGrid& g = ctx.grid;
    const int n = g.rowCount() - 1;
    const int lines = preview.rowCount() - 1;
    // With 3 body rows and 2 preview lines, first is 4, the grid grows to 6 rows and the lines
    // land in rows 4 and 5. A single body row is overwritten even if it holds data.
    const int first = n == 1 ? 1 : n + 1;
    g.setRowCount(first + lines);
    for (int k = 1; k <= lines; ++k)
        for (int c = 1; c < kVoucherGridCols; ++c) g.setCell(c, first + k - 1, preview.cell(c, k));
    // Column 0 was not copied, because the preview counts its own lines from 1.
    RenumberLines(g);
    ctx.EntryModified = true;
    ShowMsg("调出成功！");
}
