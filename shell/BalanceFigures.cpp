/*
 * Sums the balance query's rows for one account into six amounts and six quantities, and gives the
 * texts for showing them. BalanceForOneSubject tells from the id text whether one subject is
 * meant; ReadBalanceFigures then keeps that subject's rows or adds up the whole result.
 */
#include "shell/BalanceFigures.h"

#include "core/MyDBUtils.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

namespace {

// Both lists follow the order of BalanceLine, as a column's index here is also its index in
// BalanceFigures.
const char* const kAmountColumns[6] = {"ncJE", "jfjeyj", "dfjeyj", "jfjelj", "dfjelj", "jeYE"};
const char* const kQuantityColumns[6] = {"ncSL", "jfslyj", "dfslyj", "jfsllj", "dfsllj", "slYE"};

}  // namespace

bool BalanceForOneSubject(const std::string& fzId) { return gbk::compareBytes(fzId, "0") > 0; }

bool ReadBalanceFigures(const std::string& dbName, const std::string& kjdm, const std::string& year,
                        const std::string& month, const std::string& fzId, bool forOneSubject,
                        BalanceFigures& out) {
    out = BalanceFigures{};
    DbQuery query;
    // One account: the range from the code to the code. The subject is picked from the
    // rows here, so its id never becomes part of the statement.
    if (!OpenDbQuery(query, dbName, "select * from JDY_YM_kmfz5", false, kjdm, kjdm, year, month))
        return false;
    const std::optional<double> subject = num::parse(fzId);
    for (query->First(); !query->Eof(); query->Next()) {
        if (forOneSubject) {
            const db::Value& v = (*query)["fzdm1"];
            // An id that is no number matches no row, so the call succeeds with found false and
            // zero figures.
            if (!subject || v.isNull() || v.asFloat() != *subject) continue;
        }
        out.found = true;
        for (int i = 0; i < 6; ++i) {
            // Two rows of 2.125 give 2.12 + 2.12 = 4.24, not 4.25.
            out.amount[size_t(i)] += num::roundHalfEven((*query)[kAmountColumns[i]].asFloat(), 2);
            out.quantity[size_t(i)] +=
                num::roundHalfEven((*query)[kQuantityColumns[i]].asFloat(), 2);
        }
    }
    CloseDbQuery(query, true);
    return true;
}

std::string BalanceQuantityTitle(const std::string& attr, const std::string& foreign) {
    if (foreign == "1") return "外币";
    if (attr == "4" || attr == "14") return "数量";
    return "数  量";
}

bool BalanceShowsQuantity(const std::string& attr, const std::string& foreign) {
    return attr == "4" || attr == "14" || foreign == "1";
}

std::string BalanceFigureText(double value) { return num::formatN(value, 2, 12); }
