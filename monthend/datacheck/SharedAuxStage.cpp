// Auxiliary subjects used under more than one account: a hint, nothing changed.
#include "monthend/datacheck/DataCheck.h"
#include "platform/db/RecordSet.h"

namespace {

// The newest voucher line of the range and the balance row of the year of each of the two
// accounts with the subject.
void ReportSharedAux(CheckContext& C, int64_t id, const std::string& first,
                     const std::string& second) {
    struct Row {
        std::string year, month, pzh, kjdm, kjkmmc, fzkmmc;
    };
    std::vector<Row> found;
    // Two accounts with two sources each give at most four rows, vouchers before balances for each
    // account.
    for (const std::string& code : {first, second}) {
        for (const bool balance : {false, true}) {
            // The balance query has three placeholders and the voucher query two, so the parameter
            // lists must follow the same switch. An empty PeriodWhere becomes "1", which sets no
            // limit on the period. The left joins keep a row even when its account or subject has
            // no entry to name it.
            auto rs = C.Db.query(
                std::string(" SELECT a.year, a.month, ") + (balance ? "0 as pzh" : "a.pzh") +
                    ", a.kjdm, b.mc as kjkmmc, c.mc as fzkmmc FROM (" +
                    (balance ? "yeGL" : "pzGL") +
                    " AS a LEFT JOIN kjkmGL AS b ON a.kjdm=b.dm) LEFT JOIN fzkmGL AS c ON "
                    "a.fzdm1=c.id "
                    "WHERE " +
                    (balance                 ? std::string("(a.year = ?)")
                     : C.PeriodWhere.empty() ? "1"
                                             : "(" + C.PeriodWhere + ")") +
                    " and (a.fzdm1=?) and (a.kjdm=?) ORDER BY a.year DESC, a.month DESC" +
                    (balance ? "" : ", a.pzh DESC") + " LIMIT 1",
                balance ? db::Params{C.Year, id, code} : db::Params{id, code});
            if (rs->Eof()) continue;
            Row r{rs->AsString("year"), rs->AsString("month"),  rs->AsString("pzh"),
                  rs->AsString("kjdm"), rs->AsString("kjkmmc"), rs->AsString("fzkmmc")};
            // Two rows count as the same when year, month, voucher number and account agree, so a
            // repeat is not printed twice.
            bool seen = false;
            for (const Row& f : found)
                seen = seen || (f.year == r.year && f.month == r.month && f.pzh == r.pzh &&
                                f.kjdm == r.kjdm);
            if (!seen) found.push_back(r);
        }
    }
    if (found.empty()) return;
    C.Log({"", "　△提示：" + found[0].fzkmmc + " 被多个会计科目共用：",
           "　　　　　（只是提示，是否允许共用请自行判断！）"});
    for (const Row& r : found)
        C.Log(r.pzh == "0"
                  ? "　　" + r.year + "年初余额中存在：" + r.kjdm + " " + r.kjkmmc + " " + r.fzkmmc
                  : "　　" + r.year + "." + r.month + "#" + r.pzh + " 凭证中存在：" + r.kjdm + " " +
                        r.kjkmmc + " " + r.fzkmmc);
}

}  // namespace

// Collects the attribute kinds switched on in the options, lists each subject with the accounts
// using it, and passes neighbouring pairs to ReportSharedAux. With no kind switched on it does
// nothing.
void CheckSharedAuxSubjects(CheckContext& C) {
    std::string kinds;
    const std::pair<const char*, const char*> options[] = {
        {ini::runparams::CheckFzHt, "((kjsx=1) or (kjsx=2))"},
        {ini::runparams::CheckFzSw, "((kjsx=3) or (kjsx=4))"},
        {ini::runparams::CheckFzXm, " (kjsx=5) "},
        {ini::runparams::CheckFzBm, " (kjsx=6) "},
        {ini::runparams::CheckFzDw, " (kjsx=7) "}};
    for (const auto& [key, cond] : options)
        if (C.On(key)) kinds += (kinds.empty() ? "" : " or ") + std::string(cond);
    if (kinds.empty()) return;
    // The outer brackets keep the or-terms together, since the query joins them to the period with
    // "and", which binds more tightly.
    kinds = "(" + kinds + ")";
    // The outer DISTINCT drops kjsx, so an account stored with two attribute values for a subject
    // appears once. Sorting by subject and then code puts accounts sharing a subject, and within
    // it those of one class, next to each other.
    auto rs = C.Db.query(
        " SELECT DISTINCT fzdm1, substr(kjdm, 1, 1) AS kjlb_2, kjdm FROM (SELECT DISTINCT fzdm1, "
        "kjdm, kjsx from yeGL WHERE (year = ?) and " +
            kinds + " UNION SELECT DISTINCT fzdm1, kjdm, kjsx from pzGL WHERE " + C.PeriodWhere +
            " and " + kinds + ") ORDER BY fzdm1, kjdm",
        {C.Year});
    if (rs->Eof()) return;
    const bool sameClass = C.On(ini::runparams::CheckFzSameLB);
    std::string previousCode, previousClass;
    int64_t previousId = 0;
    int count = 0;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const int64_t id = rs->FieldByName("fzdm1").AsInteger();
        const std::string code = rs->AsString("kjdm"), cls = rs->AsString("kjlb_2");
        // Only neighbours are compared. If a subject is used under 1122, 1131 and 2202, the pairs
        // are 1122 with 1131 and 1131 with 2202; with sameClass on, the second is skipped because
        // the first digits differ. The empty previousCode keeps the first row from being compared.
        if (!previousCode.empty() && id == previousId && code != previousCode &&
            !(sameClass && cls != previousClass)) {
            ++count;
            ReportSharedAux(C, id, previousCode, code);
            // The limit counts pairs and not subjects: one subject under three accounts can use up
            // two of the ten.
            if (count >= 10) {
                C.Log({"", "　　以上最多显示10个"});
                break;
            }
        }
        previousId = id;
        previousCode = code;
        previousClass = cls;
    }
    C.Step();
}
