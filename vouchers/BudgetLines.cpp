/*
 * Derives a month's budget entries from its stored voucher lines by matching each voucher against
 * the set's rules, and removes such entries again. Data flows one way: the voucher lines and a
 * BudgetRunData snapshot are read, MatchBudgetRule picks a rule per voucher,
 * ComputeBudgetLineAmounts totals its sides, WriteBudgetLines collects new lines in memory, and
 * appendLines inserts them at the end. The functions ending in In work inside a caller's
 * transaction and collect messages; the others wrap them in inTransaction, which shows those
 * messages after the commit. Where a run both deletes and generates, the deletion has to come
 * first, because the source read takes whatever lines the month still holds.
 */
#include "vouchers/BudgetLines.h"

#include <algorithm>
#include <exception>

#include "core/MyDBUtils.h"
#include "core/MyPubStatus.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "vouchers/BudgetNumbers.h"
#include "vouchers/VoucherData.h"

namespace {

// An empty prefix matches nothing here, although every string begins with it; otherwise a blank
// code in a rule or group would match every account.
bool beginsWith(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// The codes of an amount source: split at ",", blanks of both widths and quote characters
// dropped; at most 50 codes.
std::vector<std::string> sourceCodes(const std::string& je2Calc) {
    std::string clean;
    for (size_t i = 0; i < je2Calc.size();) {
        // The ideographic space is three bytes in UTF-8, so it is compared and skipped as a unit
        // before the single-byte test below sees any part of it.
        if (je2Calc.compare(i, 3, "\xE3\x80\x80") == 0) {  // ideographic space
            i += 3;
            continue;
        }
        const char c = je2Calc[i++];
        if (c == ' ' || c == '"' || c == '\'' || c == '\t') continue;
        clean += c;
    }
    std::vector<std::string> out;
    size_t start = 0;
    // Empty items are dropped, so "5001,,5002," gives 5001 and 5002. The <= lets a trailing comma
    // produce one last empty item, after which no comma is found and the loop ends.
    while (start <= clean.size() && out.size() < 50) {
        const size_t comma = clean.find(',', start);
        const std::string item =
            clean.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty()) out.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Compares whole codes, not prefixes, and returns the first group in list order that holds the
// code. The pointer refers into the caller's groups, so it must not outlive them or a change to
// that vector.
const std::array<std::string, 6>* groupHolding(
    const std::string& code, const std::vector<std::array<std::string, 6>>& groups) {
    for (const auto& g : groups)
        for (const std::string& c : g)
            if (!c.empty() && c == code) return &g;
    return nullptr;
}

// A voucher line meets a rule line when its account begins with one of matchCodes and the side
// named by jd is not zero. The test is for non-zero, so a negative (red) amount counts as well;
// "借或贷" accepts either side.
bool lineMeets(const BudgetRunRuleLine& rl, const BudgetSourceLine& l) {
    bool account = false;
    for (const std::string& c : rl.matchCodes)
        if (beginsWith(l.kjdm, c)) {
            account = true;
            break;
        }
    if (!account) return false;
    const bool either = rl.jd == "借或贷";
    return (l.jf != 0 && (rl.jd == "借" || either)) || (l.df != 0 && (rl.jd == "贷" || either));
}

// An empty key sets no condition. Otherwise one line whose summary contains the key is enough for
// the whole voucher, with ASCII letters compared regardless of case.
bool summaryHolds(const std::vector<BudgetSourceLine>& voucher, const std::string& key) {
    if (key.empty()) return true;
    const std::string lowKey = gbk::asciiLower(key);
    for (const BudgetSourceLine& l : voucher)
        if (gbk::asciiLower(l.zy).find(lowKey) != std::string::npos) return true;
    return false;
}

// The budget sides of a rule in xh order, or none when the rule writes nothing: fewer
// than two sides, or sides interrupted by a line without one.
std::vector<const BudgetRunRuleLine*> budgetSides(const std::vector<BudgetRunRuleLine>& lines) {
    std::vector<const BudgetRunRuleLine*> sides;
    bool gap = false;
    for (const BudgetRunRuleLine& rl : lines) {
        if (rl.kjdm2.empty()) {
            gap = true;
            continue;
        }
        // A line without a budget account does harm only when a budget side follows it: budget,
        // budget, none keeps two sides, while none, budget, budget gives none at all. The returned
        // pointers refer into the lines passed in, so those must stay alive and unchanged.
        if (gap) return {};
        sides.push_back(&rl);
    }
    if (sides.size() < 2) return {};
    return sides;
}

// An account missing from the chart gets 0, the same as one without an attribute, which keeps it
// out of the splitting by subject in WriteBudgetLines.
int sxOf(const BudgetRunData& run, const std::string& code) {
    const auto it = run.accountSx.find(code);
    return it == run.accountSx.end() ? 0 : it->second;
}

std::string yearMonth(int year, int month) {
    return std::to_string(year) + "年" + std::to_string(month) + "月";
}

std::vector<BudgetSourceLine> readSourceLines(const db::Database& d, int year, int month, int pzh) {
    const std::string sql =
        "select id,year,month,day,pzh,fjs,zy,kjdm,fzdm1,jfJE,dfJE,shRen,jzRen,zgRen from pzGL "
        "where (year=?) and (month=?)";
    // Ordering by pzh keeps a voucher's lines next to each other, which the grouping in
    // GenerateBudgetLinesIn depends on. Ordering by id within it settles which line comes first
    // and so supplies the date, attachments and signatures of the new lines.
    auto rs = pzh > 0 ? d.query(sql + " and (pzh=?) order by pzh, id", {year, month, pzh})
                      : d.query(sql + " order by pzh, id", {year, month});
    std::vector<BudgetSourceLine> out;
    out.reserve(size_t(rs->RecordCount()));
    // Column positions are looked up once before the loop, so that a large month does not search
    // by name for each field of each row.
    const int cId = rs->FieldIndex("id"), cYear = rs->FieldIndex("year"),
              cMonth = rs->FieldIndex("month"), cDay = rs->FieldIndex("day"),
              cPzh = rs->FieldIndex("pzh"), cFjs = rs->FieldIndex("fjs"),
              cZy = rs->FieldIndex("zy"), cKjdm = rs->FieldIndex("kjdm"),
              cFz = rs->FieldIndex("fzdm1"), cJf = rs->FieldIndex("jfJE"),
              cDf = rs->FieldIndex("dfJE"), cSh = rs->FieldIndex("shRen"),
              cJz = rs->FieldIndex("jzRen"), cZg = rs->FieldIndex("zgRen");
    for (rs->First(); !rs->Eof(); rs->Next()) {
        BudgetSourceLine l;
        l.id = rs->Fields(cId).AsInteger();
        l.year = int(rs->Fields(cYear).AsInteger());
        l.month = int(rs->Fields(cMonth).AsInteger());
        l.day = int(rs->Fields(cDay).AsInteger());
        l.pzh = int(rs->Fields(cPzh).AsInteger());
        l.fjs = int(rs->Fields(cFjs).AsInteger());
        l.zy = rs->Fields(cZy).AsString();
        // Trimmed because accounts are compared by prefix, where a leading blank would defeat each
        // match.
        l.kjdm = gbk::trim(rs->Fields(cKjdm).AsString());
        l.fzdm1 = rs->Fields(cFz).AsInteger();
        l.jf = rs->Fields(cJf).AsFloat();
        l.df = rs->Fields(cDf).AsFloat();
        l.shRen = rs->Fields(cSh).AsString();
        l.jzRen = rs->Fields(cJz).AsString();
        l.zgRen = rs->Fields(cZg).AsString();
        out.push_back(std::move(l));
    }
    return out;
}

// Rounding happens here and not earlier, so amounts are summed unrounded and rounded once when
// stored. The kBudgetAutoMark written to bz is what lets a later GeneratedOnly deletion find these
// lines.
void appendLines(const db::Database& d, const std::vector<NewBudgetLine>& lines) {
    for (const NewBudgetLine& n : lines)
        d.exec(
            "insert into pzGL (year, month, day, pzh, XhInPzh, fjs, zy, kjdm, kjsx, fzdm1, jfJE, "
            "dfJE, shRen, jzRen, zgRen, zdRen, bz) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?)",
            {n.year, n.month, n.day, n.pzh, n.xhInPzh, n.fjs, n.zy, n.kjdm, n.kjsx, n.fzdm1,
             VerRoundTo(n.jf, 2), VerRoundTo(n.df, 2), n.shRen, n.jzRen, n.zgRen, n.zdRen,
             kBudgetAutoMark});
}

// Runs Work in one transaction on the set's database; shows the messages it collected
// after the commit, or the database's message after a failure.
template <typename Work>
bool inTransaction(const std::string& dbName, Work work) {
    const db::Database d = EntryDatabase(dbName);
    std::vector<std::string> messages;
    try {
        // The transaction lives inside the try block: an exception from work leaves it without a
        // commit, and it is gone before any message is shown.
        db::Transaction t(d);
        work(d, messages);
        t.commit();
    } catch (const std::exception& e) {
        ShowDbError(e, d.path().empty() ? dbName : d.path());
        return false;
    }
    // Reached only after a successful commit, so a collected message cannot announce a change that
    // was not stored, and an open message does not hold the transaction.
    for (const std::string& m : messages) ShowMsg(m);
    return true;
}

}  // namespace

// The account's own code always comes first, followed by the filled codes of the first group that
// holds it. With kjdm 6001 and a group of 6001, 6602 and four blanks the result is 6001, 6602;
// without a group it is 6001 alone.
std::vector<std::string> BudgetMatchCodes(const std::string& kjdm,
                                          const std::vector<std::array<std::string, 6>>& groups) {
    std::vector<std::string> codes{kjdm};
    const auto* g = groupHolding(kjdm, groups);
    if (!g) return codes;
    std::string text = kjdm + ",";
    for (const std::string& c : *g) {
        if (c.empty() || text.find(c + ",") != std::string::npos) continue;
        codes.push_back(c);
        text += c + ",";
    }
    return codes;
}

// The groups must be read before the rule lines, because each line's matchCodes are built from
// them while it is read.
BudgetRunData ReadBudgetRunData(const db::Database& d) {
    BudgetRunData run;
    {
        // This order decides which rule wins, since MatchBudgetRule stops at the first one met.
        // Paused rules are left out here only; their lines are still loaded below but are never
        // reached, because the lookups start from the rules.
        auto rs = d.query(
            "select bh, addMode, zy0, zy_yes1 from pz2pzMcGL where (pause=0) "
            "order by addMode DESC, bh");
        for (rs->First(); !rs->Eof(); rs->Next())
            run.rules.push_back({int(rs->FieldByName("bh").AsInteger()),
                                 int(rs->FieldByName("addMode").AsInteger()), rs->AsString("zy0"),
                                 gbk::trim(rs->AsString("zy_yes1"))});
    }
    {
        auto rs = d.query("select * from pz2pzKmGL order by id");
        for (rs->First(); !rs->Eof(); rs->Next()) {
            std::array<std::string, 6> g;
            for (int i = 0; i < 6; ++i)
                g[size_t(i)] = gbk::trim(rs->AsString("kjdm" + std::to_string(i + 1)));
            run.groups.push_back(g);
        }
    }
    {
        auto rs = d.query("select * from pz2pzDyGL order by bh, xh");
        for (rs->First(); !rs->Eof(); rs->Next()) {
            BudgetRunRuleLine l;
            l.bh = int(rs->FieldByName("bh").AsInteger());
            l.xh = int(rs->FieldByName("xh").AsInteger());
            l.jd = gbk::trim(rs->AsString("jd"));
            l.kjdm = gbk::trim(rs->AsString("kjdm"));
            l.jd2 = gbk::trim(rs->AsString("jd2"));
            l.kjdm2 = gbk::trim(rs->AsString("kjdm2"));
            l.je2Calc = gbk::trim(rs->AsString("je2Calc"));
            l.fzdm1_2 = rs->FieldByName("fzdm1_2").AsInteger();
            // Left empty for a line without a source account, which MatchBudgetRule passes over as
            // setting no condition.
            if (!l.kjdm.empty()) l.matchCodes = BudgetMatchCodes(l.kjdm, run.groups);
            run.lines[l.bh].push_back(std::move(l));
        }
    }
    {
        auto rs = d.query("select dm, sx from kjkmGL order by dm");
        for (rs->First(); !rs->Eof(); rs->Next())
            run.accountSx[gbk::trim(rs->AsString("dm"))] = int(rs->FieldByName("sx").AsInteger());
    }
    return run;
}

// A rule is met when its summary key is found and each of its lines that names an account is met
// by some voucher line. One voucher line may satisfy several rule lines, and voucher lines that no
// rule line asks for do not prevent a match.
int MatchBudgetRule(const BudgetRunData& run, const std::vector<BudgetSourceLine>& voucher,
                    std::vector<NewBudgetLine>& out) {
    for (const BudgetRunRule& rule : run.rules) {
        const auto it = run.lines.find(rule.bh);
        if (it == run.lines.end()) continue;
        if (!summaryHolds(voucher, rule.zyYes1)) continue;
        bool any = false, met = true;
        for (const BudgetRunRuleLine& rl : it->second) {
            if (rl.kjdm.empty()) continue;
            any = true;
            if (std::none_of(voucher.begin(), voucher.end(),
                             [&](const BudgetSourceLine& l) { return lineMeets(rl, l); })) {
                met = false;
                break;
            }
        }
        // A rule whose lines name no source account would hold for any voucher, so it is treated
        // as not met.
        if (!any || !met) continue;
        // The match stands even when this appends nothing: the rule's number is returned and later
        // rules are not tried.
        ComputeBudgetLineAmounts(run, rule, voucher, out);
        return rule.bh;
    }
    return 0;
}

// The returned count covers the lines with a budget account even when budgetSides rejects the
// rule, so a result above 0 does not mean that lines were appended.
int ComputeBudgetLineAmounts(const BudgetRunData& run, const BudgetRunRule& rule,
                             const std::vector<BudgetSourceLine>& voucher,
                             std::vector<NewBudgetLine>& out) {
    const auto it = run.lines.find(rule.bh);
    if (it == run.lines.end()) return 0;
    int count = 0;
    for (const BudgetRunRuleLine& rl : it->second)
        if (!rl.kjdm2.empty()) ++count;
    const std::vector<const BudgetRunRuleLine*> sides = budgetSides(it->second);
    if (sides.empty()) return count;
    // One side without a source zeroes the whole entry, not just that side, because computing the
    // others alone would leave the entry unbalanced.
    const bool sourceless = std::any_of(
        sides.begin(), sides.end(), [](const auto* s) { return sourceCodes(s->je2Calc).empty(); });
    std::vector<double> amounts(sides.size(), 0.0);
    if (!sourceless)
        for (size_t k = 0; k < sides.size(); ++k) {
            const BudgetRunRuleLine& side = *sides[k];
            const std::vector<std::string> split = sourceCodes(side.je2Calc);
            // The listed codes are widened by their groups, so a rule written for one account also
            // picks up amounts booked on its equivalents.
            std::vector<std::string> codes = split;
            for (const std::string& code : split) {
                const auto* g = groupHolding(code, run.groups);
                if (!g) continue;
                for (const std::string& c : *g) {
                    if (c.empty()) continue;
                    // An equivalent is skipped when a code already listed equals it or lies below
                    // it. With 100201 listed, adding 1002 would pull in the amounts of all of
                    // 1002's other sub-accounts.
                    if (std::any_of(codes.begin(), codes.end(),
                                    [&](const std::string& have) { return beginsWith(have, c); }))
                        continue;
                    codes.push_back(c);
                }
            }
            double amount = 0;
            for (const std::string& code : codes)
                for (const BudgetSourceLine& l : voucher) {
                    if (!beginsWith(l.kjdm, code)) continue;
                    // These two statements together give the net in the side's direction. For
                    // source lines with 300 debit and 50 credit, a "借" side gets 300 - 50 = 250
                    // and a "贷" side gets -300 + 50 = -250.
                    amount += side.jd2 == "借" ? l.jf : -l.jf;
                    amount += side.jd2 == "贷" ? l.df : -l.df;
                }
            amounts[k] = amount;
        }
    WriteBudgetLines(run, rule, voucher, amounts, sourceless, out);
    return count;
}

// Each side becomes either one line with its total or, when it can be split by auxiliary subject,
// one line per voucher line on the source account. The new lines stay under the source voucher's
// own number and date.
void WriteBudgetLines(const BudgetRunData& run, const BudgetRunRule& rule,
                      const std::vector<BudgetSourceLine>& voucher,
                      const std::vector<double>& amounts, bool sourceless,
                      std::vector<NewBudgetLine>& out) {
    if (voucher.empty()) return;
    const auto it = run.lines.find(rule.bh);
    if (it == run.lines.end()) return;
    const std::vector<const BudgetRunRuleLine*> sides = budgetSides(it->second);
    // amounts is indexed by side below, so a list shorter than the sides writes nothing rather
    // than reading past its end.
    if (sides.empty() || amounts.size() < sides.size()) return;
    const BudgetSourceLine& first = voucher.front();
    NewBudgetLine base;
    base.year = first.year;
    base.month = first.month;
    base.day = first.day;
    base.pzh = first.pzh;
    // One past the voucher's line count, so a voucher of 4 lines gives 5. Each new line starts as
    // a copy of base and carries this same value.
    base.xhInPzh = int(voucher.size()) + 1;
    base.fjs = first.fjs;
    base.shRen = first.shRen;
    base.jzRen = first.jzRen;
    base.zgRen = first.zgRen;
    base.zdRen = OperatorName;
    base.zy = rule.zy0;
    for (size_t k = 0; k < sides.size(); ++k) {
        const BudgetRunRuleLine& side = *sides[k];
        NewBudgetLine n = base;
        n.kjdm = side.kjdm2;
        n.kjsx = sxOf(run, side.kjdm2);
        // Any jd2 other than "借" puts the amount on the credit side.
        const bool debit = side.jd2 == "借";
        // The source account: the amount source itself, or the equivalent of it that the
        // voucher books.
        std::string source = side.je2Calc;
        const auto booked = [&](const std::string& code) {
            return std::any_of(voucher.begin(), voucher.end(),
                               [&](const BudgetSourceLine& l) { return beginsWith(l.kjdm, code); });
        };
        // When the voucher books nothing on the source itself, an equivalent that it does book
        // takes its place for the split below. With source 100201, a group of 1002 and 1011 and a
        // voucher booking 101101, source becomes 1011.
        if (!sourceless && !booked(source)) {
            for (const auto& g : run.groups) {
                const bool holds = std::any_of(g.begin(), g.end(), [&](const std::string& c) {
                    return !c.empty() && beginsWith(source, c);
                });
                if (!holds) continue;
                for (const std::string& c : g)
                    if (!c.empty() && !beginsWith(source, c) && booked(c)) {
                        source = c;
                        break;
                    }
                // Only the first group holding the source is tried; if none of its other codes is
                // booked, source stays as it was.
                break;
            }
        }
        const bool single = source.size() >= 2 && source.find(',') == std::string::npos;
        const int budgetSx = n.kjsx;
        // Splitting needs a single source account, no subject fixed by the rule, and a budget
        // account whose attribute is above 0 and equal to the source's. Without equal attributes
        // the voucher's subject codes would not be valid for the budget account.
        if (!sourceless && single && side.fzdm1_2 == 0 && budgetSx > 0 &&
            sxOf(run, source) == budgetSx) {
            // Amounts come from the voucher lines here, not from amounts[k]. For a debit side,
            // source lines of 100 with subject 7 and 200 with subject 9 give two budget lines, 100
            // for 7 and 200 for 9.
            for (const BudgetSourceLine& l : voucher) {
                if (!beginsWith(l.kjdm, source)) continue;
                NewBudgetLine split = n;
                split.fzdm1 = l.fzdm1;
                if (debit)
                    split.jf = l.jf;
                else
                    split.df = l.df;
                out.push_back(std::move(split));
            }
            // The split lines replace the total; falling through would book the side a second
            // time.
            continue;
        }
        // Unsplit, the whole total goes to the subject the rule fixes, or to 0 when it fixes none.
        n.fzdm1 = side.fzdm1_2;
        if (debit)
            n.jf = amounts[k];
        else
            n.df = amounts[k];
        out.push_back(std::move(n));
    }
}

// Always works on the whole month, also when the caller goes on to generate for a single voucher.
// Passing null for messages makes it silent; otherwise the message is added whether or not any
// line was there to delete.
void DeleteBudgetLinesIn(const db::Database& d, int year, int month, BudgetDeleteMode mode,
                         std::vector<std::string>* messages) {
    if (mode == BudgetDeleteMode::GeneratedOnly)
        d.exec("DELETE FROM pzGL WHERE (year=?) and (month=?) and (bz=?)",
               {year, month, kBudgetAutoMark});
    else
        d.exec(
            "DELETE FROM pzGL WHERE (year=?) and (month=?) and kjdm IN "
            "(SELECT dm FROM kjkmGL WHERE lb>6)",
            {year, month});
    if (messages)
        messages->push_back(yearMonth(year, month) + "的预算分录" +
                            (mode == BudgetDeleteMode::All ? "（全部）" : "（仅删除自动生成的）") +
                            "删除完毕！");
}

// Reads everything first, matches in memory and inserts last, so lines generated for one voucher
// can never serve as source for another in the same run.
int GenerateBudgetLinesIn(const db::Database& d, int year, int month, int pzh,
                          std::vector<std::string>* messages) {
    const std::vector<BudgetSourceLine> lines = readSourceLines(d, year, month, pzh);
    // With no source lines the rules are not read and no message is added, not even the one about
    // nothing matching.
    if (lines.empty()) return 0;
    const BudgetRunData run = ReadBudgetRunData(d);
    std::vector<NewBudgetLine> out;
    int matched = 0;
    int lastBh = 0;
    // Takes one run of equal pzh at a time: numbers 1, 1, 2 give the ranges [0, 2) and [2, 3).
    // Each voucher gets at most one rule.
    for (size_t start = 0; start < lines.size();) {
        size_t end = start;
        while (end < lines.size() && lines[end].pzh == lines[start].pzh) ++end;
        const std::vector<BudgetSourceLine> voucher(lines.begin() + long(start),
                                                    lines.begin() + long(end));
        lastBh = MatchBudgetRule(run, voucher, out);
        if (lastBh != 0) ++matched;
        start = end;
    }
    appendLines(d, out);
    if (messages) {
        const std::string ym = yearMonth(year, month);
        if (pzh > 0)
            messages->push_back(
                ym + std::to_string(pzh) +
                (matched > 0 ? "号凭证对应的预算分录已生成！" : "号凭证没有匹配的预算分录！"));
        else if (matched > 0)
            messages->push_back(ym + "共生成了预算分录数为：" + std::to_string(matched));
        else
            messages->push_back(ym + "都没有匹配的预算分录！");
    }
    return matched;
}

// Runs the deletion alone; unlike RunBudgetLineGeneration it does not number the month's budget
// vouchers afterwards.
bool DeleteBudgetLines(const std::string& dbName, int year, int month, BudgetDeleteMode mode,
                       bool showMessage) {
    return inTransaction(dbName, [&](const db::Database& d, std::vector<std::string>& messages) {
        DeleteBudgetLinesIn(d, year, month, mode, showMessage ? &messages : nullptr);
    });
}

// Takes the mode as a plain number: 1 removes the generated lines only, and any other value
// removes all budget lines, typed ones included.
bool DeleteBudgetLines(const std::string& dbName, int year, int month, int mode, bool showMessage) {
    return DeleteBudgetLines(dbName, year, month,
                             mode == 1 ? BudgetDeleteMode::GeneratedOnly : BudgetDeleteMode::All,
                             showMessage);
}

// The 0 passed as voucher number selects the whole month. Callers must tell an empty result, a
// failure, from 0, a run in which no rule matched.
std::optional<int> GenerateBudgetLinesForMonth(const std::string& dbName, int year, int month,
                                               bool showMessage) {
    int matched = 0;
    if (!inTransaction(dbName, [&](const db::Database& d, std::vector<std::string>& messages) {
            matched = GenerateBudgetLinesIn(d, year, month, 0, showMessage ? &messages : nullptr);
        }))
        return std::nullopt;
    return matched;
}

std::optional<int> GenerateBudgetLinesForVoucher(const std::string& dbName, int year, int month,
                                                 int pzh, bool showMessage) {
    // GenerateBudgetLinesIn takes a number of 0 or below as the whole month, so such a number has
    // to stop here.
    if (pzh <= 0) return 0;
    int matched = 0;
    if (!inTransaction(dbName, [&](const db::Database& d, std::vector<std::string>& messages) {
            matched = GenerateBudgetLinesIn(d, year, month, pzh, showMessage ? &messages : nullptr);
        }))
        return std::nullopt;
    return matched;
}

// The order inside the transaction matters: the check on the shown voucher, the deletion, the
// generation, then the numbering, which must see the month's final lines.
bool RunBudgetLineGeneration(const std::string& dbName, int year, int month, int pzh,
                             BudgetGenerateScope generate, BudgetDeleteScope remove,
                             const LoadedVoucher* shown) {
    std::optional<std::string> refused;  // what another user did to the voucher shown
    const bool done = inTransaction(dbName, [&](const db::Database& d,
                                                std::vector<std::string>& messages) {
        // The voucher generated for is the one the window read, still alone under its number
        // before anything of the month is deleted: a number read earlier names no voucher now.
        if (generate == BudgetGenerateScope::Voucher && shown && !shown->lines.empty()) {
            const VoucherStanding now = StandingOfIn(d, *shown, false);
            // Both conditions are needed: the voucher's lines must stand as they were read, and
            // under the very key that generation will use.
            if (now.standing != Standing::AsRead || !(now.where == VoucherKey{year, month, pzh})) {
                refused = WhatAnotherUserDid(*shown, now) + "，没有生成平行分录，也没有删除！\n\n" +
                          "请重新找到该凭证后再生成。";
                // Leaves only the lambda, so the transaction still commits, with nothing written.
                // That makes done true, and refused is what turns the outcome into false below.
                return;
            }
        }
        if (remove != BudgetDeleteScope::None)
            DeleteBudgetLinesIn(d, year, month,
                                remove == BudgetDeleteScope::All ? BudgetDeleteMode::All
                                                                 : BudgetDeleteMode::GeneratedOnly,
                                &messages);
        if (generate == BudgetGenerateScope::Month)
            GenerateBudgetLinesIn(d, year, month, 0, &messages);
        else if (generate == BudgetGenerateScope::Voucher && pzh > 0)
            GenerateBudgetLinesIn(d, year, month, pzh, &messages);
        // Runs for every combination of scopes, also after a deletion alone, and shares the
        // transaction so that lines and numbers change together or not at all.
        NumberBudgetVouchersOfMonthIn(d, year, month);
    });
    // Shown once the transaction has ended. No other message precedes it, because the check comes
    // before the steps that collect any.
    if (refused) {
        ShowMsg(*refused);
        return false;
    }
    return done;
}
