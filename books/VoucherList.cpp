/*
 * Turns typed search conditions into one parameterised query over voucher lines and supplies what
 * a list needs to show the result. BuildVoucherListStatement checks the fields and pairs each
 * condition with its bound value; OpenVoucherList runs the outcome. The totals walk all rows and
 * rewind, whereas the journal information and the quantity titles read the current row, so they
 * hold until the cursor moves. Widths, visibility, colours and sort texts are worked out from
 * their arguments alone.
 */
#include "books/VoucherList.h"

#include <functional>
#include <vector>

#include "books/BooksQuery.h"
#include "core/MyCheckInput.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

namespace {

// An optional bound: none for a blank field, the checked number otherwise; false when the
// field failed its check (the message has been shown).
template <class T>
bool optionalBound(const std::string& text, std::optional<T>& out,
                   const std::function<std::optional<T>(const std::string&)>& check) {
    // Clearing first lets the caller tell the cases apart: true with an empty value means no
    // bound, false means the check failed.
    out.reset();
    if (gbk::trim(text).empty()) return true;
    out = check(gbk::trim(text));
    return out.has_value();
}

std::optional<double> checkedAmount(const std::string& caption, const std::string& text) {
    // The text is parsed only once the check has accepted it.
    if (!CheckFloatText(caption, text, -1, -1)) return std::nullopt;
    return num::parse(text);
}

}  // namespace

// Debit lines carry 0 in dfje and therefore sort first: debits of 70 and 30 and a credit of 100
// come out as 30, 70, 100. The id settles ties, which keeps the order stable.
std::string VoucherLineOrder(const std::string& pzOrder) {
    return pzOrder == "0" ? " XhInPzh,id " : " dfje,jfje,id ";
}

// Works character by character: 5%_a becomes %5\%\_a%. The backslash must stay the one named in
// the escape clauses of the like conditions.
std::string ContainsPattern(const std::string& text) {
    std::string p = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') p += '\\';
        p += c;
    }
    return p + "%";
}

std::optional<VoucherListStatement> BuildVoucherListStatement(const VoucherListFields& f,
                                                              const std::string& pzOrder) {
    const std::optional<int> year = CheckedYear(gbk::trim(f.year));
    if (!year) return std::nullopt;
    const std::optional<int> m1 = CheckedWholeNumber("起始月", f.month1, 0, 12);
    if (!m1) return std::nullopt;
    // The checked start month is the lower limit here, so a start of 3 accepts 3 to 12 and the
    // range cannot run backwards.
    const std::optional<int> m2 = CheckedWholeNumber("终止月", f.month2, *m1, 12);
    if (!m2) return std::nullopt;
    // Declared as std::function because optionalBound deduces its type from that parameter; a bare
    // lambda would not compile there.
    const std::function<std::optional<int>(const std::string&)> number = [](const std::string& t) {
        return CheckedWholeNumber("凭证号", t, -1, -1);
    };
    std::optional<int> n1, n2;
    // The || stops at the first failing field, so later fields are not checked and show no message
    // of their own.
    if (!optionalBound(f.number1, n1, number) || !optionalBound(f.number2, n2, number))
        return std::nullopt;
    std::optional<double> d1, d2, c1, c2;
    const std::function<std::optional<double>(const std::string&)> debit =
        [](const std::string& t) { return checkedAmount("借方金额", t); };
    const std::function<std::optional<double>(const std::string&)> credit =
        [](const std::string& t) { return checkedAmount("贷方金额", t); };
    if (!optionalBound(f.debit1, d1, debit) || !optionalBound(f.debit2, d2, debit) ||
        !optionalBound(f.credit1, c1, credit) || !optionalBound(f.credit2, c2, credit))
        return std::nullopt;

    // The stored query takes (first code, last code, year); the conditions' values follow.
    VoucherListStatement st;
    st.params = {"0", "z", *year, *m1, *m2};
    std::string where = "((month >= ?) and (month <= ?))";
    // Adds a term and its value in one step, which keeps the question marks and the parameters in
    // the same order. Months 1 to 12 of 2024 with a first number of 5 give "0", "z", 2024, 1, 12,
    // 5.
    auto bound = [&](const char* term, const db::Value& v) {
        where += term;
        st.params.push_back(v);
    };
    if (n1) bound(" and (pzh >= ?)", *n1);
    if (n2) bound(" and (pzh <= ?)", *n2);
    const std::pair<const std::string*, const char*> words[] = {
        {&f.summary, " and (zy like ? escape '\\')"},
        {&f.account, " and (kjkmmc like ? escape '\\')"},
        {&f.aux, " and (fzkmmc1 like ? escape '\\')"}};
    for (const auto& [text, term] : words) {
        const std::string t = gbk::trim(*text);
        // A blank word must add no condition: the pattern %% would still drop rows whose column is
        // null.
        if (!t.empty()) bound(term, ContainsPattern(t));
    }
    if (d1) bound(" and (jfje >= ?)", *d1);
    if (d2) bound(" and (jfje <= ?)", *d2);
    if (c1) bound(" and (dfje >= ?)", *c1);
    if (c2) bound(" and (dfje <= ?)", *c2);
    // These terms are fixed text without a value. The line kind counts only when zdLX is 1;
    // otherwise it is ignored and lines of both kinds are listed.
    if (f.zdLX == 1 && f.lineKind == 1) where += " and (lb<=6)";
    if (f.zdLX == 1 && f.lineKind == 2) where += " and (lb>6)";
    st.sql =
        "select * from A5 where " + where + " order by year,month,pzh," + VoucherLineOrder(pzOrder);
    return st;
}

bool OpenVoucherList(DbQuery& list, const std::string& dbName,
                     const VoucherListStatement& statement) {
    return OpenBooksQuery(list, dbName, statement.sql, statement.params);
}

// An inactive list gives zero totals. A missing amount column leaves its sum at 0, but the rows
// are still counted.
VoucherListTotals SumVoucherList(db::RecordSet& list) {
    VoucherListTotals t;
    if (!list.Active()) return t;
    const int jf = list.FieldIndex("jfje"), df = list.FieldIndex("dfje");
    for (list.First(); !list.Eof(); list.Next()) {
        ++t.count;
        if (jf >= 0) t.debit += list.Fields(jf).AsFloat();
        if (df >= 0) t.credit += list.Fields(df).AsFloat();
    }
    list.First();
    // Rounding once after the walk removes the binary residue of adding doubles without piling up
    // a rounding error per row.
    t.debit = VerRoundTo(t.debit, 4);
    t.credit = VerRoundTo(t.credit, 4);
    return t;
}

std::string VoucherListTotalsCaption(const VoucherListTotals& t) {
    return "●记 录 数：" + std::to_string(t.count) + " " + "●借方合计：" + num::text15(t.debit) +
           " " + "●贷方合计：" + num::text15(t.credit);
}

// The array size is fixed by kVoucherListColumns, so a new entry needs that constant raised. A
// constant larger than the table would leave trailing entries with null field and title pointers.
// Fields marked Never can still matter: kjsx, fzsx, fzkmmc2, qtxx1 and qtxx2 are read from the
// record set by the functions for the current row.
const std::array<VoucherListColumn, kVoucherListColumns> kVoucherListLayout = {{
    {"year", "年", 40, false, VoucherListColumn::Always},
    {"month", "月", 30, false, VoucherListColumn::Always},
    {"day", "日", 30, false, VoucherListColumn::Always},
    {"pzh", "凭证号", 40, false, VoucherListColumn::Always},
    {"pzh2", "预算号", 40, false, VoucherListColumn::BudgetOnly},
    {"fjs", "附件数", 40, false, VoucherListColumn::Always},
    {"zy", "摘要", 180, false, VoucherListColumn::Always},
    {"kjdm", "会计科目代码", 60, false, VoucherListColumn::Always},
    {"kjkmmc", "会计科目名称", 180, false, VoucherListColumn::Always},
    {"fzkmmc1", "辅助科目名称", 165, false, VoucherListColumn::Always},
    {"jfje", "借方金额", 90, true, VoucherListColumn::Always},
    {"dfje", "贷方金额", 90, true, VoucherListColumn::Always},
    {"zdRen", "制单人", 60, false, VoucherListColumn::Always},
    {"shRen", "审核人", 60, false, VoucherListColumn::Always},
    {"jfsl", "借方数量", 90, false, VoucherListColumn::Quantities},
    {"jfdj", "借方单价", 90, false, VoucherListColumn::Quantities},
    {"dfsl", "贷方数量", 90, false, VoucherListColumn::Quantities},
    {"dfdj", "贷方单价", 90, false, VoucherListColumn::Quantities},
    {"kjsx", "kjsx", 64, false, VoucherListColumn::Never},
    {"fzdm1", "fzdm1", 64, false, VoucherListColumn::Never},
    {"fzsx", "fzsx", 64, false, VoucherListColumn::Never},
    {"fzdm2", "fzdm2", 64, false, VoucherListColumn::Never},
    {"fzkmmc2", "fzkmmc2", 64, false, VoucherListColumn::Never},
    {"qtxx1", "qtxx1", 64, false, VoucherListColumn::Never},
    {"qtxx2", "qtxx2", 64, false, VoucherListColumn::Never},
    {"IsAuto1", "IsAuto1", 64, false, VoucherListColumn::Never},
    {"IsCheck1", "IsCheck1", 64, false, VoucherListColumn::Never},
    {"IsJz1", "IsJz1", 64, false, VoucherListColumn::Never},
    {"jzRen", "jzRen", 64, false, VoucherListColumn::Never},
    {"zgRen", "zgRen", 64, false, VoucherListColumn::Never},
    {"bz", "bz", 64, false, VoucherListColumn::Never},
}};

// A budget column is suppressed through width 0, while VoucherListColumnVisible still reports it
// as visible; a caller has to apply both results.
int VoucherListColumnWidth(const VoucherListColumn& column, int zdLX) {
    if (column.shown == VoucherListColumn::BudgetOnly) return zdLX == 1 ? column.width : 0;
    return column.width;
}

bool VoucherListColumnVisible(const VoucherListColumn& column, bool showQuantities) {
    if (column.shown == VoucherListColumn::Never) return false;
    if (column.shown == VoucherListColumn::Quantities) return showQuantities;
    return true;
}

// Parity alone picks the shade, so all lines of one voucher with the same automatic flag look
// alike, and neighbouring numbers differ.
Rgb VoucherRowColour(long long number, bool automatic) {
    const bool even = number % 2 == 0;
    if (automatic) return even ? Rgb{175, 235, 235} : Rgb{224, 255, 255};
    return even ? kWhite : Rgb{218, 248, 218};
}

std::string NextSortText(const std::string& currentSort, const std::string& field) {
    // The comparison is exact, so the caller must pass back the text returned last time. An empty
    // sort, another field's sort or a name without direction starts ascending.
    return currentSort == field + " ASC" ? field + " DESC" : field + " ASC";
}

std::string JournalLineInfo(db::RecordSet& list) {
    // Without a current row there is nothing to read, so this test comes before any field access.
    if (!list.Active() || list.RecNo() == 0) return {};
    if (list.FieldByName("kjsx").AsInteger() != 2) return {};
    return "日记账信息：●对方单位：" + list.AsString("fzkmmc2") + " " + "●票据名称：" +
           list.AsString("qtxx1") + " " + "●票据号码：" + list.AsString("qtxx2");
}

// Starts from the quantity titles and replaces them only if both tests pass. A foreign-currency
// row whose four figures are all 0 therefore keeps the quantity titles.
std::array<const char*, 4> QuantityTitles(db::RecordSet& list) {
    std::array<const char*, 4> titles = {"借方数量", "借方单价", "贷方数量", "贷方单价"};
    if (!list.Active() || list.RecNo() == 0) return titles;
    bool any = false;
    for (const char* f : {"jfsl", "jfdj", "dfsl", "dfdj"})
        if (list.FieldByName(f).AsFloat() != 0) any = true;
    if (any && list.FieldByName("fzsx").AsInteger() == 1)
        titles = {"借方外币", "借方汇率", "贷方外币", "贷方汇率"};
    return titles;
}

std::string VoucherListExportName(const std::string& setName) {
    return setName + "_凭证一览表.xls";
}
