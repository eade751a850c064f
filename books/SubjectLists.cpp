/*
 * Opens the queries behind the subject lists and turns their records into ListEntry rows, narrowed
 * by a text filter and by use. For accounts, LoadUsedCodes supplies the codes that AccountEntries
 * tests against; for auxiliary subjects, OpenAuxList narrows in SQL instead. The functions move
 * the cursor of the caller's record set: building or counting puts it back on the first record,
 * while a successful locate leaves it on the match.
 */
#include "books/SubjectLists.h"

#include "books/BooksQuery.h"
#include "core/MyPeriods.h"
#include "platform/text/Gbk.h"

namespace {

std::string padRight(const std::string& text, int width) {
    // Width is counted in GBK bytes, so a Chinese character takes two. "1001" at width 14 gets ten
    // blanks; a text already as wide is returned uncut, which also keeps the count from going
    // negative.
    const int have = gbk::byteLength(text);
    return have >= width ? text : text + std::string(size_t(width - have), ' ');
}

}  // namespace

bool OpenAccountList(DbQuery& query, const std::string& dbName, AccountList list) {
    return OpenBooksQuery(query, dbName,
                          list == AccountList::Level1
                              ? "select * from kjkmGL where (jc = 1) order by dm"
                              : "select * from kjkmEndALL order by dm");
}

std::optional<UsedAccountCodes> LoadUsedCodes(const std::string& dbName, SubjectUse mode,
                                              std::optional<int> year) {
    // None means that no use filter applies, unlike the empty set returned below for a missing
    // year or a refused database, which AccountEntries still tests against.
    if (mode == SubjectUse::All) return std::nullopt;
    UsedAccountCodes codes;
    if (!year) return codes;
    const db::Database d = BooksDatabase(dbName);
    if (d.isNull()) {
        ShowDbError(DbNameRefusedText(dbName), dbName);
        return codes;
    }
    try {
        if (mode == SubjectUse::UsedThisYear)
            codes.Load(d, *year);
        else
            codes.Load(d);
    } catch (const db::Error& e) {
        // After the message the codes are returned as Load left them.
        ShowDbError(e, d.path());
    }
    return codes;
}

// A blank filter accepts everything. Otherwise one text must contain it whole, ignoring ASCII
// case; a match cannot span two texts.
bool FilterMatches(const std::string& filter, std::initializer_list<std::string> texts) {
    const std::string f = gbk::asciiLower(gbk::trim(filter));
    if (f.empty()) return true;
    for (const std::string& t : texts)
        if (gbk::asciiLower(t).find(f) != std::string::npos) return true;
    return false;
}

std::vector<ListEntry> AccountEntries(db::RecordSet& accounts,
                                      const std::optional<UsedAccountCodes>& used,
                                      const std::string& filter, int codeWidth) {
    std::vector<ListEntry> entries;
    if (!accounts.Active()) return entries;
    // The chart may lack py or wb: a negative index makes that text empty in the filter below.
    const int dm = accounts.FieldIndex("dm"), mc = accounts.FieldIndex("mc"),
              py = accounts.FieldIndex("py"), wb = accounts.FieldIndex("wb");
    for (accounts.First(); !accounts.Eof(); accounts.Next()) {
        const std::string code = accounts.Fields(dm).AsString();
        if (used && !used->IsUsed(gbk::trim(code))) continue;
        const std::string name = accounts.Fields(mc).AsString();
        if (!FilterMatches(filter, {code, name, py >= 0 ? accounts.Fields(py).AsString() : "",
                                    wb >= 0 ? accounts.Fields(wb).AsString() : ""}))
            continue;
        // The code is kept as stored, untrimmed, because LocateAccount compares it with dm
        // exactly.
        entries.push_back({padRight(code, codeWidth) + name, code, gbk::trim(name)});
    }
    accounts.First();
    return entries;
}

bool LocateAccount(db::RecordSet& accounts, const std::string& code) {
    if (!accounts.Active()) return false;
    for (accounts.First(); !accounts.Eof(); accounts.Next())
        if (accounts.AsString("dm") == code) return true;
    return false;
}

bool OpenAuxList(DbQuery& query, const std::string& dbName, const std::string& accountCode,
                 int accountAttr, SubjectUse mode, int year) {
    if (mode == SubjectUse::All)
        return OpenBooksQuery(query, dbName,
                              "select py, wb, mc,id,sx,dwmc from fzkmGL where " +
                                  CategoryFilterSql(accountAttr) + " order by py");
    const bool thisYear = mode == SubjectUse::UsedThisYear;
    const std::string year1 = thisYear ? " and (year=?)" : "";
    // Values are bound in the order of the question marks: code, then year if wanted, once for
    // each half of the UNION.
    db::Params params{accountCode};
    if (thisYear) params.emplace_back(year);
    params.emplace_back(accountCode);
    if (thisYear) params.emplace_back(year);
    // UNION merges ids found in both vouchers and balances. The LEFT JOIN keeps an id that fzkmGL
    // does not have as a row of nulls, which the functions below skip by their null test on id.
    return OpenBooksQuery(
        query, dbName,
        "SELECT a.* FROM (select distinct fzdm1 from pzGL WHERE (kjdm=?)" + year1 +
            " UNION select distinct fzdm1 from yeGL WHERE (kjdm=?)" + year1 +
            ") AS d LEFT JOIN (SELECT py,wb,mc,id,sx,dwmc FROM fzkmGL) AS a ON a.id=d.fzdm1 "
            "ORDER BY a.py",
        params);
}

std::vector<ListEntry> AuxEntries(db::RecordSet& subjects, const std::string& filter) {
    std::vector<ListEntry> entries;
    if (!subjects.Active()) return entries;
    for (subjects.First(); !subjects.Eof(); subjects.Next()) {
        if (subjects.FieldByName("id").IsNull()) continue;
        const std::string id = subjects.AsString("id");
        const std::string name = subjects.AsString("mc");
        if (!FilterMatches(filter, {name, subjects.AsString("py"), subjects.AsString("wb")}))
            continue;
        entries.push_back({name + std::string(50, ' ') + id, id, gbk::trim(name)});
    }
    subjects.First();
    return entries;
}

// Ignores any text filter, so it can exceed the number of entries AuxEntries returns.
int AuxCount(db::RecordSet& subjects) {
    if (!subjects.Active()) return 0;
    int n = 0;
    for (subjects.First(); !subjects.Eof(); subjects.Next())
        if (!subjects.FieldByName("id").IsNull()) ++n;
    subjects.First();
    return n;
}

bool LocateAux(db::RecordSet& subjects, int64_t id) {
    if (!subjects.Active()) return false;
    // The null test comes first so that a row without an id is not compared as a number.
    for (subjects.First(); !subjects.Eof(); subjects.Next())
        if (!subjects.FieldByName("id").IsNull() && subjects.FieldByName("id").AsInteger() == id)
            return true;
    return false;
}
