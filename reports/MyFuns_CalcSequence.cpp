// The sequence formulas: their calls rewritten into fixed argument places, and the three
// evaluators that walk the accounts or auxiliary subjects and compute the formula once per
// row with the row's key put in.
#include <algorithm>

#include "core/MyStrUtils.h"
#include "platform/text/Gbk.h"
#include "reports/FormulaEngine.h"

// Marks where the row's key goes in the row template: MarkSequenceCall writes it as the first
// argument of a sequence call, and evalSequence swaps it for a real key on each row. The same text
// must stand in the formula and in the call, because both are searched for it.
const char* const kSeqPlaceholder = "此处转为真实辅助ID";

namespace {

constexpr size_t kMaxCalls = 100;
// The ceiling for auxiliary rows, and also what a missing, zero or negative maximum turns into.
constexpr int kMaxAuxRows = 3000;
const char* const kPassedWrongText = "（传入错误！）";
const char* const kFoldErrorText = "（四则运算出现错误）";
const char* const kRowArithmeticText = "四则运算出现错误";
const char* const kTooFewText = "参数太少";

// Without a "(" find gives npos, and the whole text comes back as the name.
std::string nameOf(const std::string& call) { return call.substr(0, call.find('(')); }

// Inserts text right after the call's first "(".
void insertAfterOpen(std::string& call, std::string_view text) {
    // Text put in later lands ahead of text put in earlier, so defaults end up in reverse order;
    // that does no harm where they are read back by keyword.
    const size_t open = call.find('(');
    if (open != std::string::npos) call.insert(open + 1, text);
}

// The value of a keyword: the text after its first occurrence up to the next "," or ")".
std::string keywordValue(const std::string& call, std::string_view keyword) {
    // A missing keyword and one with nothing after it both give an empty text. A value can hold no
    // comma, so a list inside one value needs another separator, as 或 in ExpandFzSeq2Params.
    const size_t at = call.find(keyword);
    if (at == std::string::npos) return std::string();
    const size_t from = at + keyword.size();
    const size_t end = call.find_first_of(",)", from);
    return call.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// The auxiliary names that list texts rather than figures.
bool textKind(const std::string& call) {
    // Searches the call with its arguments, not the name alone as amountKind2 does, so one of
    // these words inside an argument also makes it a text call.
    return Contains(call, "名称") || Contains(call, "备注") || Contains(call, "计量单位");
}

bool amountKind2(const std::string& name) {
    return Contains(name, "金额") || Contains(name, "数量") || Contains(name, "单价");
}

// A whole number (sign and digits, nothing else).
bool wholeNumber(std::string_view text, int& value) {
    // value is written only on success, so on false the caller's number stands. An empty text or a
    // lone sign is refused.
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        // Capping at 999999999 after each digit keeps v far inside long long and lets the result
        // fit an int, however many digits come.
        v = std::min(v * 10 + (text[i] - '0'), 999999999LL);
    }
    value = int(negative ? -v : v);
    return true;
}

// 0, -5 and 5000 all become 3000, while 50 stays 50.
int boundRows(int rows) { return rows <= 0 || rows > kMaxAuxRows ? kMaxAuxRows : rows; }

}  // namespace

bool IsSequenceCall(std::string_view callText) { return Contains(callText, "序列"); }

// Turns keyword arguments into fixed places: name(account, code, level, month) for a name with 金额,
// name(account, level) for the others. Missing keywords get their defaults first, so X金额序列() ends
// as X金额序列(0,6,0,0). The filter is overwritten by each sequence call, so the last one decides
// which accounts are listed for the whole formula.
KjSeqFilter ExpandKjSeqParams(std::vector<std::string>& calls, int count) {
    KjSeqFilter filter;
    for (int i = 0; i < count && size_t(i) < calls.size(); ++i) {
        std::string& call = calls[size_t(i)];
        if (!IsSequenceCall(call)) continue;
        const std::string name = nameOf(call);
        const bool amounts = Contains(name, "金额");
        if (amounts) {
            if (!Contains(call, "取数月份=")) insertAfterOpen(call, "取数月份=0,");
            if (!Contains(call, "取数代号=")) insertAfterOpen(call, "取数代号=6,");
        }
        if (!Contains(call, "取数级别=")) insertAfterOpen(call, "取数级别=0,");
        if (!Contains(call, "科目代码=") && !Contains(call, "过滤科目="))
            insertAfterOpen(call, "过滤科目=0,");
        // A default inserted into an empty argument list leaves its comma before the ")"; this
        // takes it away.
        ReplaceAll(call, ",)", ")");
        // 科目代码= stands for 过滤科目= when the call has no 过滤科目=.
        const std::string above = Contains(call, "过滤科目=") ? keywordValue(call, "过滤科目=")
                                                              : keywordValue(call, "科目代码=");
        const std::string level = keywordValue(call, "取数级别=");
        if (amounts)
            call = name + "(" + above + "," + keywordValue(call, "取数代号=") + "," + level + "," +
                   keywordValue(call, "取数月份=") + ")";
        else
            call = name + "(" + above + "," + level + ")";
        // Only the filter turns an empty account into "0"; the rewritten call keeps the empty
        // place.
        filter.Above = above.empty() ? "0" : above;
        filter.MaxLevel = LeadingInt(level);
    }
    return filter;
}

// Puts the arguments of each sequence call in order: one argument, the maximum and the accounts
// for a text call; two arguments, the maximum and the accounts for the others. X序列(a,b,50,1001,
// ,1002) becomes X序列(a,b,50,1001,1002), with 50 rows and the prefixes 1001 and 1002. A call that
// is no text call and has a single argument ends the work with an error; sequence calls ahead of
// it are already rewritten by then.
bool ExpandFzSeqParams(std::vector<std::string>& calls, int count, FzSeqParams& params,
                       std::string& errorText) {
    int rows = 2000;  // what a maximum that is no whole number keeps, at the start
    for (int i = 0; i < count && size_t(i) < calls.size(); ++i) {
        std::string& call = calls[size_t(i)];
        if (!IsSequenceCall(call)) continue;
        std::string name;
        std::vector<std::string> args;
        const int commas = SplitCallArgs(call, name, args, 16);
        const bool texts = textKind(call);
        if (!texts && commas == 0) {
            errorText = kTooFewText;
            return false;
        }
        // The count of places up to and including the maximum, so the maximum is at index maxPlace
        // - 1 and the accounts start at index maxPlace.
        const int maxPlace = texts ? 2 : 3;
        if (commas < maxPlace - 1) {
            // No place for a maximum means 3000 rows. A place that holds no whole number leaves
            // rows alone, so it is 2000 or what an earlier sequence call set.
            rows = kMaxAuxRows;
        } else {
            int v = 0;
            if (wholeNumber(args[size_t(maxPlace - 1)], v)) rows = boundRows(v);
        }
        std::string rewritten = name + "(" + args[0] + ",";
        if (!texts) rewritten += args[1] + ",";
        rewritten += std::to_string(rows);
        // Cleared for each sequence call, so the prefixes and maxRows of the last one hold for the
        // formula.
        params.accountPrefixes.clear();
        for (int k = maxPlace; k <= commas && k < 16; ++k) {
            const std::string p = TrimBlanks(args[size_t(k)]);
            if (p.empty()) continue;
            rewritten += "," + p;
            params.accountPrefixes.push_back(p);
        }
        call = rewritten + ")";
        params.maxRows = rows;
    }
    return true;
}

// Moves the row filters out of the calls into params and leaves only what a single row needs:
// name(account, code, month) for figures, name() for the rest. As with the other two expanders,
// the last sequence call decides the filters.
FzSeq2Params ExpandFzSeq2Params(std::vector<std::string>& calls, int count) {
    FzSeq2Params params;
    for (int i = 0; i < count && size_t(i) < calls.size(); ++i) {
        std::string& call = calls[size_t(i)];
        if (!IsSequenceCall(call)) continue;
        // Both other spellings are brought to 科目代码=, since the check for a missing account and
        // keywordValue look for that one.
        ReplaceAll(call, "取数科目代码=", "科目代码=");
        ReplaceAll(call, "取数科目=", "科目代码=");
        const std::string name = nameOf(call);
        const bool figures = amountKind2(name);
        if (figures) {
            if (!Contains(call, "取数月份=")) insertAfterOpen(call, "取数月份=0,");
            if (!Contains(call, "取数代号=")) insertAfterOpen(call, "取数代号=6,");
            if (!Contains(call, "科目代码=")) insertAfterOpen(call, "科目代码=z,");
        }
        if (!Contains(call, "过滤行数=")) insertAfterOpen(call, "过滤行数=3000,");
        if (!Contains(call, "过滤年份=")) insertAfterOpen(call, "过滤年份=2,");
        if (!Contains(call, "过滤科目=")) insertAfterOpen(call, "过滤科目=z,");
        ReplaceAll(call, ",)", ")");

        // A row count that is zero, negative or above 3000 gives 3000.
        params.maxRows = boundRows(std::max(0, LeadingInt(keywordValue(call, "过滤行数="))));
        std::string accounts = keywordValue(call, "过滤科目=");
        // 过滤科目=1001或1002 thus gives the two prefixes 1001 and 1002.
        ReplaceAll(accounts, "或", ",");
        params.accountPrefixes.clear();
        if (!AllAccountsCode(accounts)) {
            size_t from = 0;
            // At most 15 pieces are looked at, and blank ones count toward them although they add
            // no prefix.
            for (int k = 0; k < 15 && from <= accounts.size(); ++k) {
                const size_t comma = accounts.find(',', from);
                const std::string code = TrimBlanks(accounts.substr(
                    from, comma == std::string::npos ? std::string::npos : comma - from));
                if (!code.empty()) params.accountPrefixes.push_back(code);
                if (comma == std::string::npos) break;
                from = comma + 1;
            }
        }
        const int years = LeadingInt(keywordValue(call, "过滤年份="));
        // Held to 0 through 2: -1 gives 0 and 5 gives 2.
        params.years = years <= 0 ? 0 : years >= 2 ? 2 : years;
        if (figures)
            call = name + "(" + keywordValue(call, "科目代码=") + "," +
                   keywordValue(call, "取数代号=") + "," + keywordValue(call, "取数月份=") + ")";
        else
            call = name + "()";
    }
    return params;
}

// Adds the key's place ahead of the arguments: X序列(0,6) becomes X序列(P,0,6), with P for the
// placeholder. It must run after the expanders and ParseFzKind, since ParseFzKind takes the first
// argument for the kind or the account.
void MarkSequenceCall(std::vector<std::string>& calls, int count) {
    for (int i = 0; i < count && size_t(i) < calls.size(); ++i) {
        std::string& call = calls[size_t(i)];
        if (!IsSequenceCall(call)) continue;
        insertAfterOpen(call, std::string(kSeqPlaceholder) + ",");
        // X序列() would otherwise end up as X序列(P,) with an empty second argument.
        ReplaceAll(call, ",)", ")");
    }
}

// Finds the category from the first argument. A text call names the kind in words; another call
// names an account and takes the attribute of the first leaf account whose code starts with it.
// Later calls override earlier ones: an unknown kind word resets the category to 0, while an
// account that matches no leaf keeps what was there. The result is false when it ends at 0.
bool ParseFzKind(const std::vector<std::string>& calls, int count,
                 const std::vector<LeafAccountAttribute>& leafAccounts, int& category) {
    category = 0;
    for (int i = 0; i < count && size_t(i) < calls.size(); ++i) {
        const std::string& call = calls[size_t(i)];
        if (!IsSequenceCall(call)) continue;
        const size_t open = call.find('(');
        if (open == std::string::npos) continue;
        // After ExpandFzSeqParams a row maximum follows the first argument, so the comma is found.
        const size_t comma = call.find(',', open);
        const std::string arg1 = call.substr(
            open + 1, comma == std::string::npos ? std::string::npos : comma - open - 1);
        if (textKind(call)) {
            if (arg1 == "户头")
                category = 1;
            else if (arg1 == "实物")
                category = 3;
            else if (arg1 == "项目")
                category = 5;
            else if (arg1 == "部门")
                category = 6;
            else if (arg1 == "单位")
                category = 7;
            else if (arg1 == "摊销或预提" || arg1 == "待摊或预提" || arg1 == "摊提项目" ||
                     arg1 == "摊提项")
                category = 9;
            else if (arg1 == "固定资产")
                category = 13;
            else
                category = 0;
        } else {
            for (const LeafAccountAttribute& a : leafAccounts) {
                if (!std::string_view(a.dm).starts_with(arg1)) continue;
                // Three attributes are mapped to numbers the kind words also give: 2 to 1, 4 to 3
                // and 14 to 13. Others serve as the category unchanged.
                category = a.sx == 2 ? 1 : a.sx == 4 ? 3 : a.sx == 14 ? 13 : a.sx;
                break;
            }
        }
    }
    return category != 0;
}

// ----- The evaluators ----------------------------------------------------------------------

bool FormulaEngine::EvalKjSequence(const std::string& formula, std::vector<std::string>& values,
                                   int& count, std::string& errorText, SequenceProgress* progress) {
    return evalSequence(SequenceKind::Accounts, formula, values, count, errorText, progress);
}

bool FormulaEngine::EvalFzSequence(const std::string& formula, std::vector<std::string>& values,
                                   int& count, std::string& errorText, SequenceProgress* progress) {
    return evalSequence(SequenceKind::Subjects, formula, values, count, errorText, progress);
}

bool FormulaEngine::EvalFzSequence2(const std::string& formula, std::vector<std::string>& values,
                                    int& count, std::string& errorText,
                                    SequenceProgress* progress) {
    return evalSequence(SequenceKind::Subjects2, formula, values, count, errorText, progress);
}

// Works in two halves: what is the same for all rows is computed first and folded into the
// template t, then the template is computed once per key. The size of values, set by the caller,
// caps the rows. False comes back with errorText and count 0 for a formula that cannot start; a
// call or row that fails later is reported in the row's value, and the result is still true.
bool FormulaEngine::evalSequence(SequenceKind kind, const std::string& formula,
                                 std::vector<std::string>& values, int& count,
                                 std::string& errorText, SequenceProgress* progress) {
    errorText.clear();
    count = 0;
    if (values.empty()) {
        errorText = kPassedWrongText;
        return false;
    }
    // Rows past count are thus blank, and so is the one row reported when there is nothing to
    // list.
    std::fill(values.begin(), values.end(), std::string());
    if (kind == SequenceKind::Subjects) Fz.StartFormula();
    if (kind == SequenceKind::Subjects2) Fz2.StartFormula();

    const std::string kept = gbk::asciiUpper(TrimBlanks(formula));
    std::string t = NormalizeFormula(kept);
    if (!CheckFormulaSyntax(t, errorText)) return false;
    try {
        // A fault here concerns the whole formula and ends it; a fault in the arithmetic at the
        // end concerns only its row.
        t = EvalArithmetic(t);
    } catch (const ArithmeticFault&) {
        errorText = kFoldErrorText;
        return false;
    }
    std::vector<std::string> calls1;
    const int n = SplitFormulaCalls(t, calls1, kMaxCalls);
    // calls1 keeps the calls as they stand in t, so the rewritten calls2 can later be put in their
    // place. The two must keep the same order.
    std::vector<std::string> calls2 = calls1;

    KjSeqFilter kjFilter;
    FzSeqParams fzParams;
    FzSeq2Params fz2Params;
    int maxRows = int(values.size());
    switch (kind) {
        case SequenceKind::Accounts:
            kjFilter = ExpandKjSeqParams(calls2, n);
            break;
        case SequenceKind::Subjects:
            if (!ExpandFzSeqParams(calls2, n, fzParams, errorText)) return false;
            // With 500 places in values and a maximum of 3000 the limit is 500.
            maxRows = std::min(maxRows, fzParams.maxRows);
            break;
        case SequenceKind::Subjects2:
            fz2Params = ExpandFzSeq2Params(calls2, n);
            maxRows = std::min(maxRows, fz2Params.maxRows);
            break;
    }
    if (kind != SequenceKind::Accounts) count = maxRows;

    // The ordinary calls, once for the formula. One that fails fails every row as a
    // sequence call would: its error text put into the arithmetic would leave each row a
    // figure with the text glued to it.
    bool ordinaryFailed = false;
    for (int i = 0; i < n; ++i) {
        if (IsSequenceCall(calls2[size_t(i)])) continue;
        std::string value, error;
        if (!EvalFormula(calls2[size_t(i)], value, error)) ordinaryFailed = true;
        // The expanders leave ordinary calls alone, so this text still matches the one in t.
        ReplaceAllNoCase(t, calls2[size_t(i)], value);
        calls2[size_t(i)] = value;
    }

    if (kind == SequenceKind::Subjects) {
        // The data is prepared in two steps: the leaf accounts are needed here to find the
        // category, and the rows follow further down once it is known. With no category the result
        // is one blank row, not an error.
        Fz.PrepareFzSeqData(true, false, fzParams.accountPrefixes);
        if (!ParseFzKind(calls2, n, Fz.LeafAccounts(), SeqFzCategory)) {
            count = 1;
            return true;
        }
    }

    // The row template: every sequence call with the placeholder for the row's key.
    MarkSequenceCall(calls2, n);
    for (int i = 0; i < n; ++i)
        if (IsSequenceCall(calls1[size_t(i)]))
            ReplaceAllNoCase(t, calls1[size_t(i)], calls2[size_t(i)]);

    std::vector<std::string> keys;
    switch (kind) {
        case SequenceKind::Accounts:
            Kj.PrepareKjSeqData();  // a chart that cannot be read lists nothing
            Kj.SetFilter(kjFilter);
            for (const auto* a : Kj.Rows()) keys.push_back(a->dm);
            break;
        case SequenceKind::Subjects:
            Fz.PrepareFzSeqData(false, true, fzParams.accountPrefixes);
            Fz.SetCategory(SeqFzCategory);
            for (const AuxSubject* s : Fz.Rows()) keys.push_back(std::to_string(s->id));
            break;
        case SequenceKind::Subjects2:
            Fz2.PrepareFzSeq2Data(fz2Params.accountPrefixes, fz2Params.years);
            for (const AuxSubject& s : Fz2.Rows()) keys.push_back(std::to_string(s.id));
            break;
    }
    // Nothing to list: no rows for accounts, one blank row for auxiliary subjects.
    if (keys.empty()) {
        count = kind == SequenceKind::Accounts ? 0 : 1;
        return true;
    }
    const size_t rows = std::min(keys.size(), size_t(maxRows));
    if (progress) progress->Begin(int(rows), "↑　正在提取：" + kept);

    size_t produced = 0;
    for (; produced < rows; ++produced) {
        const std::string& key = keys[produced];
        // Worked on a copy, for t is needed again with the next key. With t as X序列(P,0)*2, key
        // 1001 and a call value of 5, the text goes to X序列(1001,0)*2, then 5*2, then 10.
        std::string rowText = t;
        ReplaceAllNoCase(rowText, kSeqPlaceholder, key);
        std::string& value = values[produced];
        bool failed = ordinaryFailed;
        if (failed) value = kCallFailedText;
        for (int i = 0; i < n && !failed; ++i) {
            if (!IsSequenceCall(calls2[size_t(i)])) continue;
            std::string call = calls2[size_t(i)];
            // The key goes into the call just as it went into rowText, or the replacement by the
            // value would not find the call there.
            ReplaceAllNoCase(call, kSeqPlaceholder, key);
            std::string callValue;
            bool ok = false;
            // An exception ends this row only; the next key is tried as usual.
            try {
                ok = CallFormulaFunction(call, callValue);
            } catch (const std::exception&) {
                ok = false;
            }
            if (!ok) {
                value = kCallFailedText;
                failed = true;
                break;
            }
            ReplaceAllNoCase(rowText, call, callValue);
        }
        if (!failed) {
            try {
                value = EvalArithmetic(rowText, NumberForm::General);  // the row's figure, shown
            } catch (const ArithmeticFault&) {
                value = kRowArithmeticText;
            }
        }
        // Failed rows step too, so the steps add up to the number given to Begin.
        if (progress) progress->Step();
    }
    count = int(produced);
    return true;
}
