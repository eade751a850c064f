// Rewriting of the Jet syntax the callers write into what SQLite runs.
#include "platform/db/JetSql.h"

#include <cstdlib>
#include <map>
#include <set>

#include "platform/db/Database.h"
#include "platform/db/SqlLex.h"
#include "platform/text/Gbk.h"

namespace db {

using lex::Kind;
using lex::Token;

// Rewrites SQL by editing a token list rather than by parsing it completely. rewriteJet splits the
// text, notes the parenthesis depth of each token and runs several passes that only record changes
// in an Edits, keyed by token index; assemble then writes the result in one go, so indexes stay
// valid through all passes. rewriteStatement treats DELETE, CREATE TABLE and ALTER TABLE as whole
// statements. For column definitions it goes through rewriteColumnDef, which asks classifyType
// what a declared type means and jetCheck for the condition that enforces it.
ColumnType classifyType(std::string_view declared) {
    ColumnType t;
    std::string up = gbk::asciiUpper(declared);
    int size = 0;
    size_t p = up.find('(');
    if (p != std::string::npos) {
        // "VARCHAR(20)" gives 20 and "NUMERIC(10,2)" gives 10, as atoi stops at the comma; only
        // text types use the number. The name is then cut at the parenthesis so that just the type
        // words are searched.
        size = std::atoi(up.c_str() + p + 1);
        up.resize(p);
    }
    // Finds a word anywhere in the type name, so the order of the tests below matters: a name that
    // contains another has to be tested first.
    auto has = [&](const char* w) { return up.find(w) != std::string::npos; };
    // Tested ahead of the other texts and the integers because LONGTEXT contains both TEXT and
    // LONG.
    if (has("MEMO") || has("LONGTEXT") || has("CLOB")) {
        t.kind = ColumnType::Kind::Text;
        t.memo = true;
    } else if (has("CHAR") || has("TEXT") || has("STRING")) {
        t.kind = ColumnType::Kind::Text;
        // 0 stands for no limit; jetCheck then writes no length condition.
        t.maxChars = size > 0 ? size : 0;
    } else if (has("BOOL") || has("BIT") || has("YESNO") || has("LOGICAL")) {
        t.kind = ColumnType::Kind::Boolean;
    } else if (has("SMALLINT") || has("SHORT") || has("INT16")) {
        // SMALLINT, and TINYINT and BIGINT below, contain INT and would get the 32-bit range if
        // the general integer test came first.
        t.kind = ColumnType::Kind::Integer;
        t.minValue = -32768;
        t.maxValue = 32767;
    } else if (has("TINYINT") || has("BYTE")) {
        t.kind = ColumnType::Kind::Integer;
        t.minValue = 0;
        t.maxValue = 255;
    } else if (has("BIGINT")) {
        // Sets no range of its own; jetCheck writes one only when minValue differs from INT64_MIN.
        t.kind = ColumnType::Kind::Integer;
    } else if (has("INT") || has("LONG") || has("COUNTER")) {
        t.kind = ColumnType::Kind::Integer;
        t.minValue = INT32_MIN;
        t.maxValue = INT32_MAX;
    } else if (has("REAL") || has("DOUB") || has("FLOAT") || has("SINGLE") || has("CURRENCY") ||
               has("MONEY") || has("NUMERIC") || has("DECIMAL") || has("NUMBER")) {
        t.kind = ColumnType::Kind::Real;
    }
    // A type that matches no word, an empty one included, leaves with the kind a new ColumnType
    // has.
    return t;
}

// Returns the condition without the CHECK around it, or an empty text when the type limits
// nothing. Null passes each of them, because a CHECK fails only on a false result and typeof gives
// 'null' for it.
std::string jetCheck(const std::string& column, const ColumnType& type) {
    std::string c = quoteName(column);
    switch (type.kind) {
        case ColumnType::Kind::Text:
            // SQLite's length counts characters, not bytes, for text: a VARCHAR(20) column accepts
            // 20 Chinese characters.
            if (type.maxChars > 0) return "length(" + c + ")<=" + std::to_string(type.maxChars);
            return {};
        case ColumnType::Kind::Integer: {
            // A SQLite column type only converts what it can and stores the rest as it came: '12'
            // arrives here as 12 and passes, 'abc' is still text and is refused.
            std::string s = "typeof(" + c + ")<>'text' AND typeof(" + c + ")<>'blob'";
            if (type.minValue != INT64_MIN)
                s += " AND (" + c + " IS NULL OR " + c + " BETWEEN " +
                     std::to_string(type.minValue) + " AND " + std::to_string(type.maxValue) + ")";
            return s;
        }
        case ColumnType::Kind::Real:
            return "typeof(" + c + ")<>'text' AND typeof(" + c + ")<>'blob'";
        case ColumnType::Kind::Boolean:
            // A boolean also refuses a real such as 0.5, which the integer condition above does
            // not.
            return "typeof(" + c + ")<>'text' AND typeof(" + c + ")<>'blob' AND typeof(" + c +
                   ")<>'real'";
        default:
            return {};
    }
}

namespace {

// Tells whether an operand can end with this token, so that an operator behind it is taken as
// binary and not as a sign.
bool operandEnd(const Token& t) {
    return t.kind == Kind::Word || t.kind == Kind::Number || t.kind == Kind::Bracket ||
           t.kind == Kind::String || t.kind == Kind::Param || t.kind == Kind::BQuote ||
           t.isPunct(")");
}

bool isAnyWord(const Token& t, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (t.is(w)) return true;
    return false;
}

struct Edits {
    // Keyed by token index. before may also use the index one past the last token, for text added
    // at the very end; several passes may append to the same place.
    std::map<int, std::string> before, after, replace;
    std::set<int> removed;
};

// Writes for each token the text before it, the token or its replacement, and the text after it.
// Text attached to a removed token is still written.
std::string assemble(const std::vector<Token>& t, const Edits& e) {
    std::string out;
    for (int i = 0; i < int(t.size()); ++i) {
        if (auto it = e.before.find(i); it != e.before.end()) out += it->second;
        // The empty branch drops the token's text, and it comes first so that a removal wins over
        // a replacement recorded by another pass.
        if (e.removed.count(i)) {
        } else if (auto r = e.replace.find(i); r != e.replace.end()) {
            out += r->second;
        } else {
            out += t[i].text;
        }
        if (auto it = e.after.find(i); it != e.after.end()) out += it->second;
    }
    // Text recorded behind the last token, such as a LIMIT of a statement without a semicolon.
    if (auto it = e.before.find(int(t.size())); it != e.before.end()) out += it->second;
    return out;
}

// Column definitions of CREATE TABLE (between from and to, exclusive) or one of ALTER TABLE
// ADD COLUMN: text columns compare with GBK, Jet's limits become CHECKs.
void rewriteColumnDef(const std::vector<Token>& t, int from, int to, Edits& e) {
    // nextSig looks behind the index it is given, hence from - 1 to let the token at from count.
    int first = lex::nextSig(t, from - 1);
    if (first < 0 || first >= to) return;
    // These words open a table constraint in the column list, which has no type to translate.
    if (isAnyWord(t[first], {"constraint", "primary", "unique", "check", "foreign"})) return;
    std::string column = t[first].ident();
    if (column.empty()) return;
    std::string type;
    bool collate = false, primary = false;
    int k = lex::nextSig(t, first);
    bool inType = true;
    while (k >= 0 && k < to) {
        const Token& tok = t[k];
        // The type runs over all words up to the first one that starts a column constraint, so
        // "DOUBLE PRECISION NOT NULL" gives "DOUBLE PRECISION".
        if (inType && tok.kind == Kind::Word &&
            !isAnyWord(tok, {"constraint", "primary", "not", "null", "unique", "check", "default",
                             "collate", "references", "generated", "as"})) {
            type += (type.empty() ? "" : " ") + tok.text;
        } else if (inType && tok.isPunct("(") && !type.empty()) {
            // Copies a size such as (10, 2) whole and stops on its closing parenthesis, from where
            // the outer loop goes on.
            int depth = 0;
            for (; k < to; ++k) {
                type += t[k].text;
                if (t[k].isPunct("(")) ++depth;
                if (t[k].isPunct(")") && --depth == 0) break;
            }
        } else {
            // Once the type has ended nothing is added to it again, so the words and parentheses
            // of a DEFAULT or CHECK stay out of it.
            inType = false;
            if (tok.is("collate")) collate = true;
            if (tok.is("primary")) primary = true;
        }
        k = lex::nextSig(t, k);
    }
    ColumnType ct = classifyType(type);
    std::string add;
    // A collation the definition names itself is kept.
    if (ct.kind == ColumnType::Kind::Text && !collate) add += " COLLATE GBK";
    // A whole-number primary key gets no CHECK. For INTEGER PRIMARY KEY, which is the rowid,
    // SQLite refuses anything but integers by itself.
    if (!(primary && ct.kind == ColumnType::Kind::Integer)) {
        std::string check = jetCheck(column, ct);
        // SQLite reports a failed CHECK by its constraint name, so the name carries column and
        // type: "code VARCHAR(10)" appears in the message when an 11th character is stored.
        if (!check.empty())
            add += " CONSTRAINT " + quoteName(column + " " + type) + " CHECK(" + check + ")";
    }
    if (!add.empty()) {
        int last = lex::prevSig(t, to);
        e.after[last] += add;
    }
}

// Works on the tokens from s up to but not including end, one statement without its semicolon.
void rewriteStatement(const std::vector<Token>& t, int s, int end, const std::vector<int>& depth,
                      Edits& e) {
    int first = lex::nextSig(t, s - 1);
    if (first < 0 || first >= end) return;

    // DELETE * FROM t / DELETE a.* FROM t AS a JOIN ... WHERE ...
    if (t[first].is("delete")) {
        int a = lex::nextSig(t, first);
        if (a > 0 && t[a].isPunct("*")) {
            int f = lex::nextSig(t, a);
            // The star is dropped only when FROM follows, as SQLite's DELETE takes nothing between
            // the two.
            if (f > 0 && t[f].is("from")) e.removed.insert(a);
        } else if (a > 0 && !t[a].ident().empty() && !t[a].is("from")) {
            int dot = lex::nextSig(t, a), star = dot > 0 ? lex::nextSig(t, dot) : -1;
            int from = star > 0 ? lex::nextSig(t, star) : -1;
            if (dot > 0 && t[dot].isPunct(".") && t[star].isPunct("*") && from > 0 &&
                t[from].is("from")) {
                std::string alias = t[a].ident();
                for (int k = a; k < from; ++k) e.removed.insert(k);
                // The table behind the alias, and whether the FROM clause is a single table.
                std::string table = alias;
                // Becomes false at a join, a comma or a parenthesis in the FROM clause, each of
                // which may bring in a further source.
                bool single = true;
                int whereAt = end;
                for (int k = lex::nextSig(t, from); k >= 0 && k < end; k = lex::nextSig(t, k)) {
                    if (depth[k] == depth[from] && t[k].is("where")) {
                        whereAt = k;
                        break;
                    }
                    if (t[k].is("join") || t[k].isPunct(",") || t[k].isPunct("(")) single = false;
                    // A dot behind the name means a column reference such as a.id in an ON
                    // condition, not the place where the alias is declared.
                    int nx = lex::nextSig(t, k);
                    if (gbk::equalNoCase(t[k].ident(), alias) && !t[k].ident().empty() &&
                        !(nx >= 0 && t[nx].isPunct("."))) {
                        int p = lex::prevSig(t, k);
                        if (p > from && t[p].is("as")) p = lex::prevSig(t, p);
                        // In "t AS a" or "t a" the name in front is the table. In "JOIN a" a
                        // keyword stands there, so a is itself the table and the initial value
                        // remains.
                        if (p > from && !t[p].ident().empty() &&
                            !isAnyWord(t[p], {"join", "on", "and", "or", "not", "where", "from",
                                              "inner", "outer", "left", "right", "cross"}))
                            table = t[p].ident();
                    }
                }
                (void)whereAt;
                // "DELETE t.* FROM t WHERE x = 1" needs only the t.* removed. With an alias or a
                // join, "DELETE a.* FROM t AS a JOIN b ON ..." becomes DELETE FROM t WHERE rowid
                // IN (SELECT a.rowid FROM t AS a JOIN b ON ...), which needs a table that has a
                // rowid.
                if (!(single && gbk::equalNoCase(table, alias))) {
                    e.before[from] += "FROM " + quoteName(table) + " WHERE rowid IN (SELECT " +
                                      quoteName(alias) + ".rowid ";
                    int last = lex::prevSig(t, end);
                    e.after[last] += ")";
                }
            }
        }
    }

    // CREATE TABLE / ALTER TABLE ... ADD COLUMN
    if (t[first].is("create")) {
        int k = lex::nextSig(t, first);
        if (k > 0 && (t[k].is("temp") || t[k].is("temporary"))) k = lex::nextSig(t, k);
        if (k > 0 && t[k].is("table")) {
            int open = -1;
            for (int m = k; m >= 0 && m < end; m = lex::nextSig(t, m)) {
                // An AS before any parenthesis means CREATE TABLE ... AS SELECT, which has no
                // column list to rewrite.
                if (t[m].is("as")) break;
                if (t[m].isPunct("(")) {
                    open = m;
                    break;
                }
            }
            if (open > 0) {
                // depth holds the outer level for both parentheses, so the definitions lie one
                // deeper than the opening one.
                int d0 = depth[open] + 1, start = open + 1;
                for (int m = open + 1; m < end; ++m) {
                    // Only commas directly in the list separate definitions; the one in
                    // DECIMAL(10,2) is deeper. The closing parenthesis, back at the outer level,
                    // ends the last definition.
                    if ((depth[m] == d0 && t[m].isPunct(",")) ||
                        (depth[m] == d0 - 1 && t[m].isPunct(")"))) {
                        rewriteColumnDef(t, start, m, e);
                        start = m + 1;
                        if (t[m].isPunct(")")) break;
                    }
                }
            }
        }
    } else if (t[first].is("alter")) {
        int k = lex::nextSig(t, first);
        if (k > 0 && t[k].is("table")) {
            for (int m = k; m >= 0 && m < end; m = lex::nextSig(t, m)) {
                if (t[m].is("add")) {
                    int c = lex::nextSig(t, m);
                    if (c > 0 && t[c].is("column")) c = lex::nextSig(t, c);
                    // An added column has no list around it, so its definition reaches to the end
                    // of the statement.
                    if (c > 0) rewriteColumnDef(t, c, end, e);
                    break;
                }
            }
        }
    }
}

}  // namespace

// Returns the text SQLite is to run; several statements separated by semicolons are rewritten in
// one call. Tokens that no pass touches are written back unchanged, spacing included.
std::string rewriteJet(std::string_view sql) {
    std::vector<Token> t = lex::tokenize(sql);
    const int n = int(t.size());
    // Both parentheses of a pair carry the depth outside them: the tokens of "a(b)c" have 0, 0, 1,
    // 0, 0. The extra entry at n lets a scan that runs to the end read a depth there.
    std::vector<int> depth(n + 1, 0);
    {
        int d = 0;
        for (int i = 0; i < n; ++i) {
            if (t[i].isPunct(")")) --d;
            depth[i] = d;
            if (t[i].isPunct("(")) ++d;
        }
        depth[n] = d;
    }
    Edits e;

    // Token-level changes.
    for (int i = 0; i < n; ++i) {
        Token& tok = t[i];
        if (tok.kind == Kind::DQuote) {
            // Jet allows double quotes around text, where SQLite reads a name. The doubled quotes
            // inside become single ones and apostrophes are doubled: "it's ""x""" turns into
            // 'it''s "x"'.
            std::string inner =
                tok.text.size() >= 2 ? tok.text.substr(1, tok.text.size() - 2) : std::string();
            std::string lit = "'";
            for (size_t k = 0; k < inner.size(); ++k) {
                if (inner[k] == '"' && k + 1 < inner.size() && inner[k + 1] == '"') ++k;
                if (inner[k] == '\'') lit += '\'';
                lit += inner[k];
            }
            e.replace[i] = lit + "'";
        } else if (tok.kind == Kind::Bracket) {
            // [t.c] becomes [t].[c], as SQLite would take the brackets for one name. Only a name
            // with exactly one dot and text on both sides of it is split.
            std::string inner = tok.ident();
            size_t dot = inner.find('.');
            if (dot != std::string::npos && dot > 0 && dot + 1 < inner.size() &&
                inner.find('.', dot + 1) == std::string::npos)
                e.replace[i] = "[" + inner.substr(0, dot) + "].[" + inner.substr(dot + 1) + "]";
        } else if (tok.isPunct("&")) {
            e.replace[i] = "||";
            // Jet's & binds more loosely than + - * /, SQLite's || more tightly: an operand
            // holding arithmetic is put in parentheses.
            auto stops = [&](int k) {
                const Token& x = t[k];
                if (x.isPunct(",") || x.isPunct(";") || x.isPunct("&") || x.isPunct("=") ||
                    x.isPunct("<>") || x.isPunct("<") || x.isPunct(">") || x.isPunct("<=") ||
                    x.isPunct(">=") || x.isPunct("!=") || x.isPunct("=="))
                    return true;
                return isAnyWord(
                    x, {"select", "where",   "and",      "or",    "not", "when",   "then",
                        "else",   "end",     "case",     "as",    "on",  "having", "by",
                        "like",   "between", "is",       "in",    "set", "from",   "order",
                        "group",  "collate", "distinct", "values"});
            };
            auto arithmetic = [&](const Token& x) {
                return x.isPunct("+") || x.isPunct("-") || x.isPunct("*") || x.isPunct("/") ||
                       x.isPunct("%");
            };
            // from and to grow outward over the operands until a stop token or the enclosing
            // parenthesis, so "a + 1 & b" becomes "(a + 1) || b". In "a & b + 1 & c" the middle
            // operand is wrapped once by each &, and the double parentheses change nothing.
            int from = i, to = i;
            bool wrapLeft = false, wrapRight = false;
            for (int k = i - 1; k >= 0; --k) {
                if (depth[k] < depth[i] ||
                    (depth[k] == depth[i] && (t[k].isPunct("(") || stops(k))))
                    break;
                if (t[k].significant()) from = k;
                if (depth[k] == depth[i] && arithmetic(t[k])) wrapLeft = true;
            }
            for (int k = i + 1; k < n; ++k) {
                if (depth[k] < depth[i] ||
                    (depth[k] == depth[i] && (t[k].isPunct(")") || stops(k))))
                    break;
                if (t[k].significant()) to = k;
                if (depth[k] == depth[i] && arithmetic(t[k])) wrapRight = true;
            }
            if (wrapLeft && from < i) {
                e.before[from] += "(";
                e.after[lex::prevSig(t, i)] += ")";
            }
            if (wrapRight && to > i) {
                e.before[lex::nextSig(t, i)] += "(";
                e.after[to] += ")";
            }
        } else if (tok.isPunct("+")) {
            // Jet joins texts with + as well: next to a text literal that is no number, it
            // is a concatenation.
            int p = lex::prevSig(t, i), q = lex::nextSig(t, i);
            // True for 'abc' and for an empty text, false for '12', so name + ' x' joins while
            // '12' + 1 still adds. The index may be -1 when there is no neighbour.
            auto textLiteral = [&](int k) {
                if (k < 0 || (t[k].kind != Kind::String && t[k].kind != Kind::DQuote)) return false;
                std::string inner = t[k].text.substr(1, t[k].text.size() - 2);
                char* end = nullptr;
                std::strtod(inner.c_str(), &end);
                return inner.empty() || end == inner.c_str() || *end != '\0';
            };
            if (p >= 0 && operandEnd(t[p]) && (textLiteral(p) || textLiteral(q)))
                e.replace[i] = "||";
        } else if (tok.isPunct("/")) {
            int p = lex::prevSig(t, i);
            // SQLite divides two integers without a fraction; the factor makes the left side real
            // first, so 7/2 runs as 7*1.0/2 and gives 3.5.
            if (p >= 0 && operandEnd(t[p])) e.replace[i] = "*1.0/";
        } else if (tok.is("mod")) {
            int p = lex::prevSig(t, i), q = lex::nextSig(t, i);
            // The neighbours are checked because mod may also be a name: before a comma, a closing
            // parenthesis or a dot it is left alone.
            if (p >= 0 && q >= 0 && operandEnd(t[p]) && !t[p].isPunct(".") && !t[q].isPunct(",") &&
                !t[q].isPunct(")") && !t[q].isPunct("."))
                e.replace[i] = "%";
        } else if (tok.is("left") || tok.is("right") || tok.is("isnull")) {
            // Keywords of SQLite (joins, a postfix test); as functions they get our names.
            int q = lex::nextSig(t, i);
            // Only a call is renamed: Left(name, 2) becomes korvel_left(name, 2), one of the names
            // registerFunctions defines, while LEFT JOIN stays as it is.
            if (q >= 0 && t[q].isPunct("(")) e.replace[i] = "korvel_" + gbk::asciiLower(tok.text);
        } else if (tok.is("distinctrow")) {
            e.replace[i] = "DISTINCT";
        }
    }

    // SELECT [DISTINCT] TOP n -> LIMIT n at the end of that select (or of its compound).
    for (int i = 0; i < n; ++i) {
        if (!t[i].is("select")) continue;
        int k = lex::nextSig(t, i);
        if (k > 0 && (t[k].is("distinct") || t[k].is("all") || t[k].is("distinctrow")))
            k = lex::nextSig(t, k);
        if (k < 0 || !t[k].is("top")) continue;
        int num = lex::nextSig(t, k);
        // TOP counts only with a literal number behind it, so a column called top can still be
        // selected.
        if (num < 0 || t[num].kind != Kind::Number) continue;
        e.removed.insert(k);
        e.removed.insert(num);
        int endAt = n;
        for (int m = num + 1; m < n; ++m) {
            // The select ends where the depth falls below its own, at the parenthesis closing a
            // subselect, or at a semicolon. A UNION does not end it, which puts the LIMIT behind
            // the whole compound.
            if (depth[m] < depth[i] || (depth[m] == depth[i] && t[m].isPunct(";"))) {
                endAt = m;
                break;
            }
        }
        // "SELECT TOP 5 a FROM t ORDER BY a;" gets its LIMIT 5 just before the semicolon, behind
        // the ORDER BY as SQLite requires.
        e.before[endAt] = " LIMIT " + t[num].text + e.before[endAt];
    }

    // ORDER BY terms compare text with the collation GBK.
    for (int i = 0; i < n; ++i) {
        if (!t[i].is("order")) continue;
        int by = lex::nextSig(t, i);
        if (by < 0 || !t[by].is("by")) continue;
        int d0 = depth[i];
        int termStart = by + 1;
        auto finish = [&](int from, int to) {
            std::vector<int> sig;
            for (int m = from; m < to; ++m)
                if (t[m].significant()) sig.push_back(m);
            if (sig.empty()) return;
            for (int m : sig)
                if (t[m].is("collate")) return;
            // A bare number names a result column by position and is left as written; the same
            // test below covers "2 DESC".
            if (sig.size() == 1 && t[sig[0]].kind == Kind::Number) return;
            size_t last = sig.size();
            // COLLATE belongs to the expression, so it has to stand in front of the sort words: "b
            // DESC NULLS LAST" becomes "b COLLATE GBK DESC NULLS LAST".
            if (last >= 2 && (t[sig[last - 1]].is("first") || t[sig[last - 1]].is("last")) &&
                t[sig[last - 2]].is("nulls"))
                last -= 2;
            if (last >= 1 && (t[sig[last - 1]].is("asc") || t[sig[last - 1]].is("desc"))) last -= 1;
            if (last == 0) return;
            if (last == 1 && t[sig[0]].kind == Kind::Number) return;
            e.after[sig[last - 1]] += " COLLATE GBK";
        };
        int m = by + 1;
        for (; m < n; ++m) {
            // The list ends at the parenthesis closing its subselect or window, at a semicolon or
            // at a clause that can follow it; commas inside function calls lie deeper and do not
            // split terms.
            if (depth[m] < d0 ||
                (depth[m] == d0 && (t[m].isPunct(";") ||
                                    isAnyWord(t[m], {"limit", "offset", "rows", "range", "groups",
                                                     "union", "except", "intersect", "window"})))) {
                break;
            }
            if (depth[m] == d0 && t[m].isPunct(",")) {
                finish(termStart, m);
                termStart = m + 1;
            }
        }
        // The last term has no comma behind it and is finished here.
        finish(termStart, m);
    }

    // Statement-level forms.
    int s = 0;
    // Runs to i == n so that a last statement without a semicolon is handled too. This pass comes
    // last because its text is appended: the parenthesis closing a DELETE's subselect must follow
    // whatever the passes above put behind the same token.
    for (int i = 0; i <= n; ++i) {
        if (i == n || (depth[i] == 0 && t[i].isPunct(";"))) {
            rewriteStatement(t, s, i, depth, e);
            s = i + 1;
        }
    }
    return assemble(t, e);
}

}  // namespace db
