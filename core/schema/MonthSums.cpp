#include "core/schema/MonthSums.h"

#include "platform/db/RecordSet.h"

namespace schema {

const char* const MonthSumsTable = "pzMonthSums";

const char* const MonthSumsLayoutTable = "pzMonthSumsLayout";
const int MonthSumsLayout = 2;

const std::vector<std::string>& MonthSumsTriggers() {
    static const std::vector<std::string> names = {
        "pzGL_month_sums_insert", "pzGL_month_sums_delete", "pzGL_month_sums_update",
        "yeGL_month_sums_insert", "yeGL_month_sums_delete", "yeGL_month_sums_update"};
    return names;
}

namespace {

// The figures summed, and the four columns each keeps per sum: whole millionths (u), the
// binary remainder (r), the terms that are not Null (n) and those of the remainder (rn).
// The month's sums have no infix, the sums up to the month "c". A sum without terms has
// Null millionths, so a reader needs only u and r: the balances read a row per pair, and
// what they cost is mostly the columns read.
const char* const kFigures[] = {"jfSL", "jfJE", "dfSL", "dfJE"};
const char* const kParts[] = {"u", "r", "n", "rn"};

std::string column(const char* figure, bool cumulative, const char* part) {
    return std::string(figure) + (cumulative ? "_c" : "_") + part;
}

// A term X as DecimalSum::add takes it, in SQL: its millionths S rounded to a whole
// number (by truncation after adding a half, away from zero: beyond 2^52 every double is
// one already), and whether it counts as whole millionths: S below 2^53 and within
// |S| * 2^-40 (at most 0.05) of that number. Where the two ways of rounding a half apart
// (S within a few units in the last place of a half), the term is far from whole either
// way and goes to the remainder in both.
std::string scaled(const std::string& x) { return "(" + x + " * 1000000.0)"; }

std::string units(const std::string& x) {
    const std::string s = scaled(x);
    return "(CASE WHEN abs(" + s + ") >= 4503599627370496.0 THEN CAST(" + s + " AS INTEGER) WHEN " +
           s + " >= 0 THEN CAST(" + s + " + 0.5 AS INTEGER) ELSE -CAST(0.5 - " + s +
           " AS INTEGER) END)";
}

std::string isUnits(const std::string& x) {
    const std::string s = scaled(x);
    return "(" + x + " IS NOT NULL AND abs(" + s + ") < 9007199254740992.0 AND abs(" + s + " - " +
           units(x) + ") <= min(abs(" + s + ") / 1099511627776.0, 0.05))";
}

std::string isRest(const std::string& x) {
    return "(" + x + " IS NOT NULL AND NOT " + isUnits(x) + ")";
}

std::string subjectKind(const std::string& line) {
    return "(CASE WHEN " + line + ".fzdm1 IS NULL THEN 0 ELSE 1 END)";
}

// The rows a line counts in: months from its own up to December, or month 13 for a line
// after December or without a month. Month names the row's month.
std::string rowsOf(const std::string& line, const std::string& month = "month") {
    return "(CASE WHEN " + line + ".month <= 12 THEN " + month + " >= " + line + ".month AND " +
           month + " <= 12 ELSE " + month + " = 13 END)";
}

// The rows of a line's account and subject (the key compared byte by byte).
std::string keyOf(const std::string& line) {
    return "year = " + line +
           ".year AND month IN (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13) AND kjdm = " + line +
           ".kjdm COLLATE BINARY AND fzKind = " + subjectKind(line) + " AND fzdm1 = coalesce(" +
           line + ".fzdm1, 0)";
}

// The remainder of a row's sum of Figure, added up from the lines themselves: the terms
// that are no whole millionths, in the order of the index the balances used to walk
// (pzGL_year_kjdm_fzdm1: month, the four figures, ID), so it is what that walk added, to
// the last bit, whatever order the lines were written in. A binary remainder kept by adding
// and taking away terms as they come and go would keep the rounding of terms long gone (a
// large one above all). Lines of codes that differ only in case are another row's. The
// lines of one account and subject are found through that index, under its own collation.
std::string restOf(const char* figure, bool cumulative) {
    const std::string x = std::string("l.") + figure;
    const std::string months =
        cumulative ? "(CASE WHEN pzMonthSums.month <= 12 THEN l.month <= pzMonthSums.month "
                     "ELSE l.month IS NULL OR l.month > 12 END)"
                   : "l.month = pzMonthSums.month";
    return "(SELECT total(CASE WHEN " + isRest(x) + " THEN " + x +
           " ELSE 0.0 END) FROM pzGL AS l WHERE l.year = pzMonthSums.year AND l.kjdm = "
           "pzMonthSums.kjdm AND l.kjdm = pzMonthSums.kjdm COLLATE BINARY AND l.fzdm1 IS (CASE "
           "WHEN pzMonthSums.fzKind = 0 THEN NULL ELSE pzMonthSums.fzdm1 END) AND " +
           months + ")";
}

// The SET list that adds the line to its rows, or takes it away. Whole millionths and the
// counts change by the line's terms; a remainder the line has a term of is added up anew.
// The line's terms taken apart once (t): per figure whether it is a term at all, whether
// it is whole millionths, their number, and whether it goes to the remainder.
std::string termsOf(const std::string& line) {
    std::string out;
    for (const char* f : kFigures) {
        const std::string x = line + "." + f, p = std::string(" AS ") + f;
        out += std::string(out.empty() ? "(SELECT " : ", ") + "(" + x + " IS NOT NULL)" + p +
               "_term, " + isUnits(x) + p + "_whole, " + units(x) + p + "_units, " + isRest(x) + p +
               "_rest";
    }
    return out + ") AS t";
}

std::string setList(const std::string& line, bool add) {
    const std::string op = add ? " + " : " - ";
    std::string out = "lines = lines" + op + "1", rests;
    for (const char* f : kFigures) {
        const std::string t = std::string("t.") + f;
        for (bool cumulative : {false, true}) {
            const std::string when =
                cumulative ? "" : "month = " + line + ".month AND month <= 12 AND ";
            const std::string u = column(f, cumulative, "u"), r = column(f, cumulative, "r"),
                              n = column(f, cumulative, "n"), rn = column(f, cumulative, "rn");
            const std::string terms = "(CASE WHEN " + when + t + "_term THEN 1 ELSE 0 END)";
            out += ", " + u + " = (CASE WHEN " + n + op + terms + " = 0 THEN NULL ELSE coalesce(" +
                   u + ", 0)" + op + "(CASE WHEN " + when + t + "_whole THEN " + t +
                   "_units ELSE 0 END) END)";
            out += ", " + r + " = (CASE WHEN " + when + t + "_rest THEN " + restOf(f, cumulative) +
                   " ELSE " + r + " END)";
            out += ", " + n + " = " + n + op + terms;
            const std::string restTerms = "(CASE WHEN " + when + t + "_rest THEN 1 ELSE 0 END)";
            out += ", " + rn + " = " + rn + op + restTerms;
            rests += op + restTerms;
        }
    }
    return out + ", rests = rests" + rests;
}

std::string addLine(const std::string& line) {
    // The rows it needs that are not there yet, then its figures.
    return "INSERT INTO pzMonthSums (year, month, kjdm, fzKind, fzdm1) SELECT " + line +
           ".year, m.column1, " + line + ".kjdm, " + subjectKind(line) + ", coalesce(" + line +
           ".fzdm1, 0) FROM (VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), (12), "
           "(13)) AS m WHERE " +
           line + ".year IS NOT NULL AND " + rowsOf(line, "m.column1") +
           " AND NOT EXISTS (SELECT 1 FROM pzMonthSums AS t WHERE t.year = " + line +
           ".year AND t.month = m.column1 AND t.kjdm = " + line +
           ".kjdm COLLATE BINARY AND t.fzKind = " + subjectKind(line) + " AND t.fzdm1 = coalesce(" +
           line + ".fzdm1, 0));\n" + "UPDATE pzMonthSums SET " + setList(line, true) + " FROM " +
           termsOf(line) + " WHERE " + keyOf(line) + " AND " + rowsOf(line) + ";\n";
}

std::string removeLine(const std::string& line) {
    return "UPDATE pzMonthSums SET " + setList(line, false) + " FROM " + termsOf(line) + " WHERE " +
           keyOf(line) + " AND " + rowsOf(line) + ";\nDELETE FROM pzMonthSums WHERE " +
           keyOf(line) + " AND " + rowsOf(line) + " AND lines = 0 AND openings = 0;\n";
}

// ----- Opening rows --------------------------------------------------------------------------

// The opening figures the balances read: the pair's pre-start totals, summed over its
// opening rows whose month is not after the row's month, as DecimalSum adds them.
const char* const kOpeningSums[] = {"jfslLJ", "jfjeLJ", "dfslLJ", "dfjeLJ"};
// The year-start figures the balances show per opening row, taken from the pair's first
// opening row; a pair with more than one is read from yeGL.
const char* const kOpeningValues[] = {"ncSL", "ncJE", "SL", "JE"};

// The opening rows of a row's pair (the key byte by byte, through yeGL_month_sums).
std::string openingsOfRow() {
    return "y.year = pzMonthSums.year AND y.kjdm = pzMonthSums.kjdm COLLATE BINARY AND y.fzdm1 "
           "IS (CASE WHEN pzMonthSums.fzKind = 0 THEN NULL ELSE pzMonthSums.fzdm1 END)";
}

// The opening columns of a row worked out anew from the pair's opening rows. Opening rows
// are few (one per pair, written when a set starts), so each write of one recomputes its
// pair's twelve rows from the rows themselves: the remainders are then those the reader's
// walk of yeGL in ID order added, and nothing long gone lingers in them.
std::string openingSet() {
    // Two lookups of the pair's opening rows per row: their count and sums, and the first.
    const std::string from = " FROM yeGL AS y WHERE " + openingsOfRow();
    const std::string upTo = "y.month <= pzMonthSums.month AND ";
    std::string columns = "openings", values = "count(*)";
    for (const char* f : kOpeningSums) {
        const std::string x = std::string("y.") + f;
        columns += std::string(", ") + f + "_u, " + f + "_r";
        values += ", CASE WHEN count(CASE WHEN " + upTo + x +
                  " IS NOT NULL THEN 1 END) = 0 THEN NULL ELSE sum(CASE WHEN " + upTo + isUnits(x) +
                  " THEN " + units(x) + " ELSE 0 END) END";
        values += ", total(CASE WHEN " + upTo + isRest(x) + " THEN " + x + " ELSE 0.0 END)";
    }
    std::string first, firstValues;
    for (const char* v : kOpeningValues) {
        first += std::string(first.empty() ? "" : ", ") + v + "_o";
        firstValues += std::string(firstValues.empty() ? "" : ", ") + "y." + v;
    }
    return "(" + columns + ") = (SELECT " + values + from + "), (" + first + ") = (SELECT " +
           firstValues + from + " ORDER BY y.ID LIMIT 1)";
}

// The statements that bring the rows of an opening row's pair up to date: its twelve rows
// made where the pair has opening rows, their opening columns recomputed, and rows left
// with neither lines nor opening rows removed.
std::string refreshOpenings(const std::string& row) {
    const std::string has = "EXISTS (SELECT 1 FROM yeGL AS y WHERE y.year = " + row +
                            ".year AND y.kjdm = " + row + ".kjdm COLLATE BINARY AND y.fzdm1 IS " +
                            row + ".fzdm1)";
    return "INSERT INTO pzMonthSums (year, month, kjdm, fzKind, fzdm1) SELECT " + row +
           ".year, m.column1, " + row + ".kjdm, " + subjectKind(row) + ", coalesce(" + row +
           ".fzdm1, 0) FROM (VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), "
           "(12)) AS m WHERE " +
           row + ".year IS NOT NULL AND " + has +
           " AND NOT EXISTS (SELECT 1 FROM pzMonthSums AS t WHERE t.year = " + row +
           ".year AND t.month = m.column1 AND t.kjdm = " + row +
           ".kjdm COLLATE BINARY AND t.fzKind = " + subjectKind(row) + " AND t.fzdm1 = coalesce(" +
           row + ".fzdm1, 0));\nUPDATE pzMonthSums SET " + openingSet() + " WHERE " + keyOf(row) +
           " AND month <= 12;\nDELETE FROM pzMonthSums WHERE " + keyOf(row) +
           " AND lines = 0 AND openings = 0;\n";
}

// The columns every read takes come first and the rare ones last: a reader of a row decodes
// its record only as far as the last column it asks for, and asks for the remainders and
// the opening columns only where the row has any (rests, openings).
std::string tableSql() {
    std::string sql =
        "CREATE TABLE pzMonthSums (year, month, kjdm, fzKind, fzdm1, lines DEFAULT 0, openings "
        "DEFAULT 0, rests DEFAULT 0";
    for (bool cumulative : {true, false})
        for (const char* f : kFigures) sql += ", " + column(f, cumulative, "u");
    for (bool cumulative : {true, false})
        for (const char* f : kFigures)
            for (const char* part : kParts)
                if (std::string(part) != "u")
                    sql += ", " + column(f, cumulative, part) + " DEFAULT 0";
    for (const char* v : kOpeningValues) sql += std::string(", ") + v + "_o";
    for (const char* f : kOpeningSums) sql += std::string(", ") + f + "_u, " + f + "_r DEFAULT 0";
    return sql + ", PRIMARY KEY (year, month, kjdm, fzKind, fzdm1)) WITHOUT ROWID";
}

std::vector<std::string> triggerSql() {
    const auto& names = MonthSumsTriggers();
    std::string changed =
        "old.year IS NOT new.year OR old.month IS NOT new.month OR "
        "old.kjdm IS NOT new.kjdm COLLATE BINARY OR old.fzdm1 IS NOT new.fzdm1";
    for (const char* f : kFigures) changed += std::string(" OR old.") + f + " IS NOT new." + f;
    std::string openingChanged =
        "old.year IS NOT new.year OR old.month IS NOT new.month OR "
        "old.kjdm IS NOT new.kjdm COLLATE BINARY OR old.fzdm1 IS NOT new.fzdm1";
    for (const char* f : kOpeningSums)
        openingChanged += std::string(" OR old.") + f + " IS NOT new." + f;
    for (const char* v : kOpeningValues)
        openingChanged += std::string(" OR old.") + v + " IS NOT new." + v;
    return {
        "CREATE TRIGGER " + names[0] + " AFTER INSERT ON pzGL WHEN new.year IS NOT NULL BEGIN\n" +
            addLine("new") + "END",
        "CREATE TRIGGER " + names[1] + " AFTER DELETE ON pzGL WHEN old.year IS NOT NULL BEGIN\n" +
            removeLine("old") + "END",
        "CREATE TRIGGER " + names[2] +
            " AFTER UPDATE OF year, month, kjdm, fzdm1, jfSL, jfJE, dfSL, dfJE ON pzGL WHEN " +
            changed + " BEGIN\n" + removeLine("old") + addLine("new") + "END",
        "CREATE TRIGGER " + names[3] + " AFTER INSERT ON yeGL WHEN new.year IS NOT NULL BEGIN\n" +
            refreshOpenings("new") + "END",
        "CREATE TRIGGER " + names[4] + " AFTER DELETE ON yeGL WHEN old.year IS NOT NULL BEGIN\n" +
            refreshOpenings("old") + "END",
        "CREATE TRIGGER " + names[5] +
            " AFTER UPDATE OF year, month, kjdm, fzdm1, ncSL, ncJE, SL, JE, jfslLJ, jfjeLJ, "
            "dfslLJ, dfjeLJ ON yeGL WHEN " +
            openingChanged + " BEGIN\n" + refreshOpenings("old") + refreshOpenings("new") + "END",
    };
}

// Every pair's rows from its lines: the month's groups first, then each group counted in
// the rows of the months from its own on.
std::string rebuildSql() {
    std::string groups = "SELECT year, month, kjdm, " + subjectKind("pzGL") +
                         " AS kind, coalesce(fzdm1, 0) AS subject, count(*) AS lineCount";
    for (const char* f : kFigures) {
        const std::string x = std::string("pzGL.") + f;
        groups += ", sum(CASE WHEN " + isUnits(x) + " THEN " + units(x) + " ELSE 0 END) AS " +
                  column(f, false, "u");
        groups += ", count(" + x + ") AS " + column(f, false, "n");
        groups +=
            ", sum(CASE WHEN " + isRest(x) + " THEN 1 ELSE 0 END) AS " + column(f, false, "rn");
    }
    groups +=
        " FROM pzGL WHERE year IS NOT NULL GROUP BY year, month, kjdm COLLATE BINARY, kind, "
        "subject";

    std::string columns = "year, month, kjdm, fzKind, fzdm1, lines";
    std::string values = "SELECT g.year, m.column1, g.kjdm, g.kind, g.subject, sum(g.lineCount)";
    for (bool cumulative : {false, true})
        for (const char* f : kFigures)
            for (const char* part : kParts) {
                if (std::string(part) == "r") continue;  // added up from the lines below
                columns += ", " + column(f, cumulative, part);
                const std::string from = "g." + column(f, false, part);
                const std::string sum =
                    cumulative ? "sum(" + from + ")"
                               : "sum(CASE WHEN g.month = m.column1 AND m.column1 <= 12 THEN " +
                                     from + " ELSE 0 END)";
                if (std::string(part) != "u") {
                    values += ", " + sum;
                    continue;
                }
                const std::string n = "g." + column(f, false, "n");
                const std::string terms =
                    cumulative ? "sum(" + n + ")"
                               : "sum(CASE WHEN g.month = m.column1 AND m.column1 <= 12 THEN " + n +
                                     " ELSE 0 END)";
                values += ", CASE WHEN " + terms + " = 0 THEN NULL ELSE " + sum + " END";
            }
    return "INSERT INTO pzMonthSums (" + columns + ") " + values + " FROM (" + groups +
           ") AS g JOIN (VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), (12), "
           "(13)) AS m ON " +
           rowsOf("g", "m.column1") +
           " GROUP BY g.year, m.column1, g.kjdm COLLATE BINARY, g.kind, g.subject";
}

// The remainders of the rows that have terms for one, added up from the lines (few rows
// have any: typed and imported amounts are whole millionths).
std::string rebuildRestSql() {
    std::string set, any;
    for (bool cumulative : {false, true})
        for (const char* f : kFigures) {
            const std::string r = column(f, cumulative, "r"), rn = column(f, cumulative, "rn");
            set += (set.empty() ? "" : ", ") + r + " = (CASE WHEN " + rn + " > 0 THEN " +
                   restOf(f, cumulative) + " ELSE 0 END)";
            any += (any.empty() ? "" : " OR ") + rn + " > 0";
        }
    std::string rests;
    for (bool cumulative : {false, true})
        for (const char* f : kFigures)
            rests += (rests.empty() ? "" : " + ") + column(f, cumulative, "rn");
    return "UPDATE pzMonthSums SET " + set + ", rests = " + rests + " WHERE " + any;
}

// The opening rows' pairs: their twelve rows, then their opening columns.
std::string rebuildOpeningRowsSql() {
    return "INSERT OR IGNORE INTO pzMonthSums (year, month, kjdm, fzKind, fzdm1) SELECT y.year, "
           "m.column1, y.kjdm, " +
           subjectKind("y") +
           ", coalesce(y.fzdm1, 0) FROM yeGL AS y JOIN (VALUES (1), (2), (3), (4), (5), (6), (7), "
           "(8), (9), (10), (11), (12)) AS m WHERE y.year IS NOT NULL";
}

std::string rebuildOpeningsSql() {
    return "UPDATE pzMonthSums SET " + openingSet() +
           " WHERE month <= 12 AND EXISTS (SELECT 1 FROM yeGL AS y WHERE " + openingsOfRow() + ")";
}

// The index the opening columns are found through: a pair's opening rows by the key as
// the table keeps it, byte by byte, in ID order.
const char* const kOpeningIndexSql =
    "CREATE INDEX IF NOT EXISTS yeGL_month_sums ON yeGL (year, kjdm COLLATE BINARY, fzdm1)";

std::string layoutSql() {
    return "CREATE TABLE " + std::string(MonthSumsLayoutTable) + " (version INTEGER)";
}

bool hasObject(const db::Database& database, const std::string& type, const std::string& name) {
    return database
               .scalar("SELECT count(*) FROM sqlite_master WHERE type = ? AND name = ?",
                       {type, name})
               .asInteger() > 0;
}

}  // namespace

std::vector<std::string> MonthSumsSchema() {
    std::vector<std::string> out = {tableSql(), layoutSql(),
                                    "INSERT INTO " + std::string(MonthSumsLayoutTable) +
                                        " VALUES (" + std::to_string(MonthSumsLayout) + ")",
                                    kOpeningIndexSql};
    for (std::string& t : triggerSql()) out.push_back(std::move(t));
    return out;
}

int MonthSumsLayoutOf(const db::Database& database) {
    if (!hasObject(database, "table", MonthSumsTable)) return 0;
    if (!hasObject(database, "table", MonthSumsLayoutTable)) return 1;
    const db::Value v =
        database.scalar("SELECT max(version) FROM " + std::string(MonthSumsLayoutTable));
    return v.isNull() ? 1 : int(v.asInteger());
}

bool MonthSumsKept(const db::Database& database) {
    if (MonthSumsLayoutOf(database) != MonthSumsLayout) return false;
    for (const std::string& name : MonthSumsTriggers())
        if (!hasObject(database, "trigger", name)) return false;
    return true;
}

void InstallMonthSums(const db::Database& database) {
    db::Transaction transaction(database);
    bool kept = MonthSumsLayoutOf(database) == MonthSumsLayout;
    if (!kept) {
        // A table of an older layout (or none) is made anew from the current one.
        SuspendMonthSums(database);
        database.exec("DROP TABLE IF EXISTS " + std::string(MonthSumsTable));
        database.exec("DROP TABLE IF EXISTS " + std::string(MonthSumsLayoutTable));
        database.exec(tableSql());
        database.exec(layoutSql());
        database.exec("INSERT INTO " + std::string(MonthSumsLayoutTable) + " VALUES (?)",
                      {MonthSumsLayout});
    }
    database.exec(kOpeningIndexSql);
    for (const std::string& name : MonthSumsTriggers()) {
        if (!hasObject(database, "trigger", name)) kept = false;
        database.exec("DROP TRIGGER IF EXISTS " + name);
    }
    for (const std::string& sql : triggerSql()) database.exec(sql);
    if (!kept) RebuildMonthSums(database);
    transaction.commit();
}

void RebuildMonthSums(const db::Database& database) {
    db::Transaction transaction(database);
    database.exec("DELETE FROM pzMonthSums");
    database.exec(rebuildSql());
    database.exec(rebuildRestSql());
    database.exec(rebuildOpeningRowsSql());
    database.exec(rebuildOpeningsSql());
    transaction.commit();
}

void SuspendMonthSums(const db::Database& database) {
    for (const std::string& name : MonthSumsTriggers())
        database.exec("DROP TRIGGER IF EXISTS " + name);
}

}  // namespace schema
