/*
 * Turns a template's text into a workbook in three stages. ParseTemplate reads the text word by
 * word into sheets, sides and rows but keeps amount expressions as raw text, so a faulty
 * expression shows up only at layout. LayOutTemplate places that data on a row and column grid,
 * sending account expressions through AmountFormula and turning line references into sums of
 * cells. BuildTemplateWorkbook formats the sheets and writes the laid-out cells into them; both
 * take their columns from geometryOf, so styles and contents meet. FormulaAccountCodes goes the
 * other way and picks the account codes out of a finished formula.
 */
#include "reports/ReportTemplates.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "core/MyStrUtils.h"
#include "platform/text/Gbk.h"
#include "reports/MyFuns_Calc.h"

namespace rpt {

namespace {

// Empty pieces are kept, so a text without the separator gives one piece and an empty text gives
// one empty piece. The result therefore holds at least one element, which callers rely on when
// they take the first field or divide by the count.
std::vector<std::string> splitOn(const std::string& text, std::string_view sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(sep, from);
        out.push_back(
            gbk::trim(text.substr(from, at == std::string::npos ? std::string::npos : at - from)));
        if (at == std::string::npos) break;
        from = at + sep.size();
    }
    return out;
}

// The words match exactly, in lower case and without blanks; p keeps its value when the word is
// unknown.
bool periodOf(const std::string& word, Period& p) {
    if (word == "end")
        p = Period::End;
    else if (word == "start")
        p = Period::Start;
    else if (word == "month")
        p = Period::Month;
    else if (word == "year")
        p = Period::Year;
    else
        return false;
    return true;
}

// "资产|行次|期末数=end" gives the two headings and one amount column. At least one amount column is
// required, so a parsed side is three or more columns wide.
bool parseSide(const std::string& text, Side& side, std::string& error) {
    const std::vector<std::string> fields = splitOn(text, "|");
    if (fields.size() < 3) {
        error = "a side needs an item heading, a line heading and amount columns";
        return false;
    }
    side.itemHeading = fields[0];
    side.lineHeading = fields[1];
    for (size_t i = 2; i < fields.size(); ++i) {
        // The last "=" counts, so a heading may itself contain one. The period word is not trimmed
        // after the cut: "期末数=end" passes, "期末数= end" is refused.
        const size_t eq = fields[i].rfind('=');
        AmountColumn column;
        if (eq == std::string::npos || !periodOf(fields[i].substr(eq + 1), column.period)) {
            error = "an amount column is heading=end, start, month or year: " + fields[i];
            return false;
        }
        column.heading = fields[i].substr(0, eq);
        side.amounts.push_back(column);
    }
    return true;
}

// Missing fields stay empty: a label alone makes a heading, and an empty text makes a blank item
// that fills its side of the row. The expression is stored unparsed.
bool parseItem(const std::string& text, Item& item, std::string& error) {
    const std::vector<std::string> fields = splitOn(text, "|");
    if (fields.size() > 3) {
        error = "an item is label | line | expression";
        return false;
    }
    item.label = fields[0];
    if (fields.size() > 1) item.line = fields[1];
    if (fields.size() > 2) {
        std::string e = fields[2];
        const size_t bang = e.find('!');
        // What follows the first "!" is the tag: "1001+1002 ! assets" gives the expression
        // "1001+1002" and the tag "assets". It must come off here, because parseTerms knows no
        // "!".
        if (bang != std::string::npos) {
            item.tag = gbk::trim(e.substr(bang + 1));
            e = gbk::trim(e.substr(0, bang));
        }
        item.expression = e;
    }
    return true;
}

// ----- Expressions -------------------------------------------------------------------------

struct Term {
    // Stays "+" for a first term written without a sign.
    char sign = '+';
    enum Kind {
        Balance,
        Opening,
        Before,  // the balance the column's vouchers start from (a debit-side account)
        Debit,
        Credit,
        In,
        Out,
        InRest,
        OutRest,
        Line
    } kind = Balance;
    std::string code;  // a code, a comma list (in, out) or a line number
    char part = 0;     // '>' debit-side parts, '<' credit-side parts turned positive
};

// Appends the terms of a signed sum such as "1001+o1131>-in(1122,2203)". An empty expression gives
// no terms and succeeds. On failure the terms read before the fault stay in the list, so callers
// drop it.
bool parseTerms(const std::string& expression, std::vector<Term>& terms, std::string& error) {
    // Blanks may stand between terms and signs, not inside a term.
    std::string e;
    for (size_t k = 0; k < expression.size(); ++k) {
        if (expression[k] != ' ') {
            e += expression[k];
            continue;
        }
        size_t next = k;
        while (next < expression.size() && expression[next] == ' ') ++next;
        // Blanks go when a sign, the start or the end is next to them: "1001 + 1002" becomes
        // "1001+1002". Between two other characters they are refused, since "1001 1002" would
        // otherwise merge into the one code 10011002. This holds inside brackets too: "in(1, 2)"
        // is an error.
        const bool afterTerm = !e.empty() && e.back() != '+' && e.back() != '-';
        const bool beforeTerm =
            next < expression.size() && expression[next] != '+' && expression[next] != '-';
        if (afterTerm && beforeTerm) {
            error = "a blank inside a term: " + expression;
            return false;
        }
        // The loop's own increment then lands on the first character after the blanks.
        k = next - 1;
    }
    size_t i = 0;
    bool first = true;
    while (i < e.size()) {
        Term t;
        // One sign per term, optional before the first. A doubled sign or one at the very end
        // leaves no code to read and is refused further down.
        if (e[i] == '+' || e[i] == '-')
            t.sign = e[i++];
        else if (!first) {
            error = "expected + or - at " + e.substr(i);
            return false;
        }
        first = false;
        auto digits = [&](std::string& out) {
            const size_t from = i;
            while (i < e.size() && IsAsciiDigit(e[i])) ++i;
            out = e.substr(from, i - from);
            return !out.empty();
        };
        // The flow words have to be tested before the one-letter prefixes, or the "o" of "out("
        // and "outrest" would be taken for an opening balance. After a trailing sign i equals the
        // length, which compare accepts as a position; it then simply finds no match.
        if (e.compare(i, 6, "inrest") == 0 || e.compare(i, 7, "outrest") == 0) {
            t.kind = e[i] == 'i' ? Term::InRest : Term::OutRest;
            i += t.kind == Term::InRest ? 6 : 7;
        } else if (e.compare(i, 3, "in(") == 0 || e.compare(i, 4, "out(") == 0) {
            t.kind = e[i] == 'i' ? Term::In : Term::Out;
            i += t.kind == Term::In ? 3 : 4;
            const size_t close = e.find(')', i);
            if (close == std::string::npos) {
                error = "a cash flow without its closing bracket";
                return false;
            }
            // The list may be empty: "in()" becomes the inflow call without codes, the same call a
            // rest line starts from.
            t.code = e.substr(i, close - i);
            for (char c : t.code)
                if (!IsAsciiDigit(c) && c != ',') {
                    error = "a cash flow lists codes separated by commas: " + t.code;
                    return false;
                }
            i = close + 1;
        } else if (i < e.size() && e[i] == '#') {
            ++i;
            t.kind = Term::Line;
            // References consist of digits, so a line whose number holds other characters cannot
            // be used in a total.
            if (!digits(t.code)) {
                error = "a line reference is # and a number";
                return false;
            }
        } else {
            if (i < e.size() && (e[i] == 'o' || e[i] == 'b' || e[i] == 'd' || e[i] == 'c')) {
                t.kind = e[i] == 'o'   ? Term::Opening
                         : e[i] == 'b' ? Term::Before
                         : e[i] == 'd' ? Term::Debit
                                       : Term::Credit;
                ++i;
            }
            if (!digits(t.code)) {
                error = "expected an account code at " + e.substr(i);
                return false;
            }
            // The side marks fit a plain balance or an opening one. Their sign rules are added to
            // the item number in termFormula, and the items of the other kinds have no such
            // variants in the item table.
            if (i < e.size() && (e[i] == '>' || e[i] == '<')) {
                if (t.kind == Term::Debit || t.kind == Term::Credit || t.kind == Term::Before) {
                    error = "movements have no debit or credit parts";
                    return false;
                }
                t.part = e[i++];
            }
        }
        terms.push_back(t);
    }
    return true;
}

std::string cwCall(const std::string& code, int item) {
    return "cw(" + code + "," + std::to_string(item) + ")";
}

// A term's formula is one call or a few, each added or taken away.
using Pieces = std::vector<std::pair<char, std::string>>;

// Gives the calls for one term in one column's period. The signs in out are relative to the term;
// AmountFormula combines them with the term's own. False means the period has no such figure, or
// the term is a line reference.
bool termFormula(const Term& t, Period p, const CashRests& rests, Pieces& out, std::string& error) {
    // The mark chooses the hundreds of the item: "1131>" in an end column reads item 106, "2203<"
    // reads 306, and an unmarked code reads 6.
    const int split = t.part == '>' ? 100 : t.part == '<' ? 300 : 0;
    // Opening balances, debits, credits and cash flows need a period of movement. In an end or
    // start column they break out of the switch to the error at its end.
    const bool movements = p == Period::Month || p == Period::Year;
    switch (t.kind) {
        case Term::Balance:
            // A plain code is accepted in movement columns as well and gives the balance at the
            // end there: item 1 is used for the start of the year, 6 for the other periods.
            out = {{'+', cwCall(t.code, split + (p == Period::Start ? 1 : 6))}};
            return true;
        case Term::Opening:
            if (!movements) break;
            out = {{'+', cwCall(t.code, split + (p == Period::Month ? 13 : 1))}};
            return true;
        // For the year this takes three calls. With an end balance of 500, voucher debits of 300
        // and voucher credits of 100, the line starts from 500 - 300 + 100 = 300.
        case Term::Before:
            if (!movements) break;
            if (p == Period::Month) {
                out = {{'+', cwCall(t.code, 13)}};
                return true;
            }
            // The cash flows of the year come from its vouchers, and a set started after
            // January holds none before its start month: the year's line starts from the
            // balance at the end less the vouchers' debits and plus their credits, which is
            // the year-start balance in any later year and the start-month balance in the
            // first (the cumulative items 4 and 5 would take the accumulations brought in
            // with the opening balances too).
            out = {{'+', cwCall(t.code, 6)}, {'-', cwCall(t.code, 34)}, {'+', cwCall(t.code, 35)}};
            return true;
        case Term::Debit:
        case Term::Credit:
            if (!movements) break;
            // The credit item follows its debit item: 2 and 3 for the month, 4 and 5 for the year.
            out = {{'+', cwCall(t.code,
                                (p == Period::Month ? 2 : 4) + (t.kind == Term::Credit ? 1 : 0))}};
            return true;
        case Term::In:
        case Term::Out:
            if (!movements) break;
            out = {{'+', std::string(p == Period::Month ? "本年本月" : "本年累计") +
                             (t.kind == Term::In ? "流入(" : "流出(") + t.code + ")"}};
            return true;
        case Term::InRest:
        case Term::OutRest: {
            if (!movements) break;
            const std::string name = std::string(p == Period::Month ? "本年本月" : "本年累计") +
                                     (t.kind == Term::InRest ? "流入(" : "流出(");
            // The rest is the total flow less the flow of the accounts in rests. Those lists must
            // already cover the whole sheet, or an amount shown on a line of its own would be
            // counted again in the rest.
            out = {{'+', name + ")"},
                   {'-', name + (t.kind == Term::InRest ? rests.in : rests.out) + ")"}};
            return true;
        }
        case Term::Line:
            error = "a line reference in a report formula";
            return false;
    }
    error = "no figure of that kind for a balance column";
    return false;
}

}  // namespace

// Clears out first, then fills it as it reads, so after a failure it holds the part before the
// faulty line and should not be used.
bool ParseTemplate(const std::string& text, Template& out, std::string& error) {
    out = Template();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    // Points into out.sheets, which may move its elements when it grows. It stays valid because
    // sheets are added in one branch, which sets the pointer again at once.
    Sheet* sheet = nullptr;
    // The reason passed in may be error itself, as with parseSide and parseItem: the new message
    // is built completely before it is assigned.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        ++number;
        // getline leaves the carriage return of a Windows line ending in place.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string line = gbk::trim(raw);
        // A "#" makes a comment only at the start of a line; further on it is a line reference
        // inside an expression.
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest =
            space == std::string::npos ? std::string() : gbk::trim(line.substr(space));
        if (word == "system") {
            const size_t s2 = rest.find(' ');
            // atoi gives 0 for a word that is not a number, which the check below refuses together
            // with 0 and negative numbers.
            out.zdbh = std::atoi(rest.substr(0, s2).c_str());
            out.system = s2 == std::string::npos ? std::string() : gbk::trim(rest.substr(s2));
            if (out.zdbh <= 0) return fail("system is a number and a name");
        } else if (word == "surplus") {
            // Several blanks in a row give empty pieces, which are skipped.
            for (const std::string& code : splitOn(rest, " "))
                if (!code.empty()) out.surplus.push_back(code);
        } else if (word == "closes") {
            // Empty pieces count here, so exactly one blank may stand between the two accounts. A
            // second line for the same account replaces the first.
            const std::vector<std::string> pair = splitOn(rest, " ");
            if (pair.size() != 2)
                return fail("closes is an account and the account it closes into");
            out.closedInto[pair[0]] = pair[1];
        } else if (word == "costs") {
            for (const std::string& code : splitOn(rest, " "))
                if (!code.empty()) out.closedCosts.push_back(code);
        } else if (word == "money") {
            for (const std::string& code : splitOn(rest, " "))
                if (!code.empty()) out.money.push_back(code);
        } else if (word == "sheet") {
            out.sheets.emplace_back();
            sheet = &out.sheets.back();
            // The name serves as the title until a title line replaces it.
            sheet->name = sheet->title = rest;
        } else if (!sheet) {
            // The words tested above belong to the template and may stand anywhere; those below
            // fill the current sheet and need one.
            return fail("\"" + word + "\" before the first sheet");
        } else if (word == "title") {
            sheet->title = rest;
        } else if (word == "code") {
            sheet->code = rest;
        } else if (word == "side") {
            // Rows are sized by the number of sides when they are read, so a side added later
            // would leave earlier rows too short.
            if (!sheet->rows.empty()) return fail("sides come before the rows");
            Side side;
            if (!parseSide(rest, side, error)) return fail(error);
            sheet->sides.push_back(side);
        } else if (word == "row") {
            if (sheet->sides.empty()) return fail("a row before the sides");
            // Two bars part the sides, one bar the fields of an item. An item without a line
            // number therefore needs a blank between its bars: "Total | | 1001", since
            // "Total||1001" would be read as two sides.
            const std::vector<std::string> parts = splitOn(rest, "||");
            if (parts.size() > sheet->sides.size()) return fail("more items than sides");
            // One item per side even when the row names fewer: in a two-sided sheet, a row with
            // one part leaves the right side blank.
            std::vector<Item> items(sheet->sides.size());
            for (size_t i = 0; i < parts.size(); ++i)
                if (!parseItem(parts[i], items[i], error)) return fail(error);
            sheet->rows.push_back(items);
        } else if (word == "note") {
            sheet->notes.push_back(rest);
        } else {
            return fail("unknown word \"" + word + "\"");
        }
    }
    // Checked at the end because the system line may come anywhere. Number 0 shows that the fault
    // belongs to no particular line.
    if (out.zdbh <= 0) {
        number = 0;
        return fail("no system line");
    }
    if (out.sheets.empty()) return fail("no sheet");
    return true;
}

// The result carries no leading "?"; LayOutTemplate adds it. An empty expression gives an empty
// formula, and after a failure the formula may hold the first terms.
bool AmountFormula(const std::string& expression, Period period, std::string& formula,
                   std::string& error, const CashRests& rests) {
    std::vector<Term> terms;
    if (!parseTerms(expression, terms, error)) return false;
    formula.clear();
    for (const Term& t : terms) {
        Pieces pieces;
        if (!termFormula(t, period, rests, pieces, error)) return false;
        for (const auto& [sign, call] : pieces) {
            // Two minus signs cancel. "-b1001" for the year becomes
            // "-cw(1001,6)+cw(1001,34)-cw(1001,35)", so the whole term is taken away. A plus at
            // the very start is left out.
            if ((sign == '-') != (t.sign == '-'))
                formula += '-';
            else if (!formula.empty())
                formula += '+';
            formula += call;
        }
    }
    return true;
}

namespace {

// Where each side's amount columns start, and the line numbers' rows.
struct Geometry {
    std::vector<int> firstColumn;  // per side: its item column
    int lastColumn = 0;
};

// Columns count from 1, and a side takes two plus its amounts. Two sides with two amounts each
// start at columns 1 and 5 and end at 8.
Geometry geometryOf(const Sheet& s) {
    Geometry g;
    int col = 1;
    for (const Side& side : s.sides) {
        g.firstColumn.push_back(col);
        col += 2 + int(side.amounts.size());
    }
    g.lastColumn = col - 1;
    return g;
}

// Rows 1 to 3 hold the title, the code and the unit, period and currency line. The line map, the
// cells and the formatting share these two constants, so totals keep pointing at the right rows
// when they change.
constexpr int kHeadingRow = 4;
constexpr int kFirstItemRow = 5;

}  // namespace

// Appends cells sheet by sheet, with sheets, rows and columns counted from 1. After a failure the
// list holds the cells laid out so far.
bool LayOutTemplate(const Template& tpl, std::vector<Cell>& cells, std::string& error) {
    cells.clear();
    for (size_t si = 0; si < tpl.sheets.size(); ++si) {
        const Sheet& s = tpl.sheets[si];
        const int sheet = int(si) + 1;
        const Geometry g = geometryOf(s);
        auto put = [&](int row, int col, const std::string& text) {
            cells.push_back({sheet, row, col, text, false, Period::End, std::string()});
        };
        put(1, 1, s.title);
        if (!s.code.empty()) put(2, g.lastColumn, s.code);
        put(3, 1, "?单位2()");
        // About the middle, but not in column 1, where the unit stands: 8 columns give column 4,
        // and 3 columns give column 2.
        put(3, std::max(2, (g.lastColumn + 1) / 2), "?年月()");
        put(3, g.lastColumn, "单位：元");
        // The accounts the cash rests leave out: the monetary ones and those the sheet's
        // flows name.
        CashRests rests;
        {
            // Gathered over the whole sheet before a formula is written, because a rest line may
            // stand above flow lines it has to leave out.
            std::vector<std::string> in = tpl.money, out = tpl.money;
            for (const auto& row : s.rows)
                for (const Item& item : row) {
                    std::vector<Term> terms;
                    std::string ignored;
                    for (const std::string& e : splitOn(item.expression, ";")) {
                        std::vector<Term> some;
                        // Expressions that do not parse are passed over here without a message;
                        // the pass over the rows below meets them again and reports them with
                        // their line.
                        if (!e.empty() && parseTerms(e, some, ignored))
                            terms.insert(terms.end(), some.begin(), some.end());
                    }
                    for (const Term& t : terms) {
                        if (t.kind != Term::In && t.kind != Term::Out) continue;
                        for (const std::string& code : splitOn(t.code, ","))
                            if (!code.empty()) (t.kind == Term::In ? in : out).push_back(code);
                    }
                }
            auto joined = [](const std::vector<std::string>& codes) {
                std::string text;
                std::vector<std::string> seen;
                for (const std::string& c : codes) {
                    // Keeps the first appearance of a code. Money accounts 1001 and 1002 with a
                    // term in(1122,1001) give "1001,1002,1122".
                    if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
                    seen.push_back(c);
                    text += (text.empty() ? "" : ",") + c;
                }
                return text;
            };
            rests.in = joined(in);
            rests.out = joined(out);
        }
        // Line numbers: the row and side of each.
        std::map<std::string, std::pair<int, size_t>> lines;
        for (size_t r = 0; r < s.rows.size(); ++r)
            for (size_t k = 0; k < s.rows[r].size(); ++k)
                if (!s.rows[r][k].line.empty() && !s.rows[r][k].expression.empty()) {
                    if (lines.count(s.rows[r][k].line)) {
                        error = s.name + ": line " + s.rows[r][k].line + " twice";
                        return false;
                    }
                    lines[s.rows[r][k].line] = {kFirstItemRow + int(r), k};
                }
        for (size_t k = 0; k < s.sides.size(); ++k) {
            const int c0 = g.firstColumn[k];
            put(kHeadingRow, c0, s.sides[k].itemHeading);
            put(kHeadingRow, c0 + 1, s.sides[k].lineHeading);
            for (size_t j = 0; j < s.sides[k].amounts.size(); ++j)
                put(kHeadingRow, c0 + 2 + int(j), s.sides[k].amounts[j].heading);
        }
        for (size_t r = 0; r < s.rows.size(); ++r) {
            const int row = kFirstItemRow + int(r);
            for (size_t k = 0; k < s.rows[r].size(); ++k) {
                const Item& item = s.rows[r][k];
                const int c0 = g.firstColumn[k];
                if (!item.label.empty()) put(row, c0, item.label);
                if (!item.line.empty()) put(row, c0 + 1, item.line);
                if (item.expression.empty()) continue;
                // One expression for every column, or one per column of a group that
                // repeats for each period (非限定性;限定性;合计), separated by ";".
                const std::vector<std::string> exprs = splitOn(item.expression, ";");
                const size_t columns = s.sides[k].amounts.size();
                // Six columns with three expressions use them in the order 0, 1, 2, 0, 1, 2; four
                // columns with three are refused, as the group would not repeat evenly.
                if (columns % exprs.size() != 0) {
                    error = s.name + " line " + item.line + ": " + std::to_string(exprs.size()) +
                            " expressions for " + std::to_string(columns) + " columns";
                    return false;
                }
                for (size_t j = 0; j < columns; ++j) {
                    const std::string& expression = exprs[j % exprs.size()];
                    // An empty expression in a group, as in "a;;c", leaves that column's cell
                    // unwritten.
                    if (expression.empty()) continue;
                    // One "#" makes the whole expression a total, so account codes cannot be mixed
                    // with line references; the check on the term kinds below refuses them.
                    const bool refs = expression.find('#') != std::string::npos;
                    const Period period = s.sides[k].amounts[j].period;
                    std::string text;
                    if (refs) {
                        // A total: a spreadsheet sum of the lines' cells in this column.
                        std::vector<Term> terms;
                        if (!parseTerms(expression, terms, error)) {
                            error = s.name + " line " + item.line + ": " + error;
                            return false;
                        }
                        text = "=";
                        for (const Term& t : terms) {
                            const auto at = lines.find(t.code);
                            if (t.kind != Term::Line || at == lines.end()) {
                                error = s.name + " line " + item.line +
                                        ": a total takes only the lines of its sheet";
                                return false;
                            }
                            // The column with the same position on the referred line's own side,
                            // so a total may take lines from the other side. For a side starting
                            // at column 5 and the second amount (j = 1) this is column 8. Sides
                            // that refer to each other need their periods in the same order.
                            const int col = g.firstColumn[at->second.second] + 2 + int(j);
                            // The text already holds "=", so a length of 1 means the first term,
                            // whose plus is left out.
                            if (text.size() > 1 || t.sign == '-') text += t.sign;
                            text += wb::cellAddress(at->second.first, col);
                        }
                    } else {
                        std::string formula;
                        if (!AmountFormula(expression, period, formula, error, rests)) {
                            error = s.name + " line " + item.line + ": " + error;
                            return false;
                        }
                        text = "?" + formula;
                    }
                    // The period and tag go with amount cells alone; the cells from put() carry
                    // the default period and no tag.
                    cells.push_back({sheet, row, c0 + 2 + int(j), text, true, period, item.tag});
                }
            }
        }
        // Leaves one row free below the lines: ten rows fill 5 to 14, and the notes start at 16.
        int row = kFirstItemRow + int(s.rows.size()) + 1;
        for (const std::string& note : s.notes) put(row++, 1, note);
    }
    return true;
}

// Throws WorkbookError with the layout's reason, before a workbook is created.
std::unique_ptr<wb::Workbook> BuildTemplateWorkbook(const Template& tpl) {
    std::vector<Cell> cells;
    std::string error;
    if (!LayOutTemplate(tpl, cells, error)) throw wb::WorkbookError(error);
    auto book = wb::Workbook::create();
    while (book->sheetCount() > 1) book->deleteSheet(book->sheetCount());
    for (size_t si = 0; si < tpl.sheets.size(); ++si) {
        // The sheet left in the new book serves as the first one. Others are added in order, so
        // their positions match the sheet numbers in the cells.
        if (si > 0) book->addSheetAt(int(si) + 1);
        const Sheet& s = tpl.sheets[si];
        wb::Worksheet& sheet = book->sheet(int(si) + 1);
        sheet.setName(s.name);
        const Geometry g = geometryOf(s);
        const int lastItemRow = kFirstItemRow + int(s.rows.size()) - 1;
        // The base font covers the free row and the notes too: with the last line in row 14 and
        // two notes it reaches row 17. It is set before the title's larger size, which it would
        // otherwise overwrite.
        sheet.range(1, 1, lastItemRow + 1 + int(s.notes.size()), g.lastColumn)
            .setFontName("宋体")
            .setFontSize(10);
        for (size_t k = 0; k < s.sides.size(); ++k) {
            const int c0 = g.firstColumn[k];
            sheet.setColumnWidth(c0, s.sides.size() > 1 ? 30 : 40);
            sheet.setColumnWidth(c0 + 1, 6);
            for (size_t j = 0; j < s.sides[k].amounts.size(); ++j)
                sheet.setColumnWidth(c0 + 2 + int(j), 17);
            sheet.range(kFirstItemRow, c0 + 1, lastItemRow, c0 + 1)
                .setHorizontalAlignment(wb::HAlign::Center);
            // Without amounts the range would end one column before it starts.
            if (!s.sides[k].amounts.empty())
                sheet
                    .range(kFirstItemRow, c0 + 2, lastItemRow,
                           c0 + 1 + int(s.sides[k].amounts.size()))
                    .setNumberFormat("#,##0.00");
        }
        sheet.range(1, 1, 1, g.lastColumn)
            .merge()
            .setFontSize(16)
            .setBold()
            .setHorizontalAlignment(wb::HAlign::Center);
        sheet.setRowHeight(1, 28);
        sheet.range(2, g.lastColumn, 3, g.lastColumn).setHorizontalAlignment(wb::HAlign::Right);
        sheet.range(kHeadingRow, 1, kHeadingRow, g.lastColumn)
            .setBold()
            .setHorizontalAlignment(wb::HAlign::Center);
        // The grid runs from the headings to the last line, leaving out the title rows above and
        // the notes below.
        sheet.range(kHeadingRow, 1, lastItemRow, g.lastColumn).setBorders(wb::LineStyle::Thin);
        wb::PageSetup page = sheet.pageSetup();
        page.setPaperSize(wb::paper::A4);
        page.setOrientation(s.sides.size() > 1 ? wb::Orientation::Landscape
                                               : wb::Orientation::Portrait);
        page.setCenterHorizontally(true);
    }
    for (const Cell& c : cells) {
        wb::Worksheet& sheet = book->sheet(c.sheet);
        // A "?" report formula is stored as text, as the spreadsheet itself cannot calculate it;
        // only the totals become real formulas.
        if (!c.text.empty() && c.text[0] == '=')
            sheet.setFormula(c.row, c.col, c.text);
        else
            sheet.setText(c.row, c.col, c.text);
    }
    book->activate(1);
    return book;
}

// Codes come in the order of the calls, and repeats are not removed here; a caller that wants
// distinct codes has to filter them.
std::vector<std::string> FormulaAccountCodes(const std::string& formula) {
    std::vector<std::string> codes;
    std::vector<std::string> calls;
    SplitFormulaCalls(NormalizeFormula(formula), calls, 1000);
    for (const std::string& call : calls) {
        std::string name;
        std::vector<std::string> args;
        const int commas = SplitCallArgs(call, name, args, 200);
        const std::string upper = gbk::asciiUpper(name);
        // How many leading arguments are accounts. For cw(1001,6) it is one, since 6 is the item;
        // for the cash flows the whole list, so 流入(1122,2203) gives two codes; for 科目流动 the first
        // two. Calls with other names give none.
        size_t take = 0;
        if (upper == "CW" || upper == "计算" || upper == "财务")
            take = 1;
        else if (name.find("流入") != std::string::npos || name.find("流出") != std::string::npos)
            take = size_t(commas) + 1;
        else if (name.find("科目流动") != std::string::npos)
            take = 2;
        // The bound on args covers calls with fewer arguments than expected, and an empty
        // argument, as in 流入(), adds no code.
        for (size_t i = 0; i < take && i < args.size(); ++i)
            if (!args[i].empty()) codes.push_back(args[i]);
    }
    return codes;
}

}  // namespace rpt
