/*
 * Gives the check stages their shared tools: log output, counted repairs, naming of rows about to
 * go, and a cached read of the voucher lines in the checked range. Log and Step go through Host
 * and do nothing when it is null, so a run needs no window. Apply and the two Name helpers paste
 * their condition into the SQL text and bind only the values. Lines and BuildPeriodWhere read
 * Year, MonthFrom and MonthTo, which have to be set before either is called.
 */
#include "monthend/datacheck/CheckContext.h"

#include <cctype>

#include "core/IniKeys.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

bool DataCheckDemoMode = false;

namespace {
// Enough of a kind of deleted row to find them again; a long list would bury the findings.
constexpr int kNamedRows = 20;
}  // namespace

std::string VoucherRef(int year, int month, int pzh) {
    return std::to_string(year) + "." + std::to_string(month) + " #" + std::to_string(pzh);
}

std::string NumberText(double v) { return num::text15(v); }

// Options and ini::runparams::CheckOptions are matched by position, so both must keep the same
// order and length. An unknown key yields "1", which On() reads as off; that fallback is static
// because a reference to it is returned.
const std::string& CheckContext::Option(const char* key) const {
    static const std::string none = "1";
    for (size_t i = 0; i < Options.size(); ++i)
        if (gbk::equalNoCase(ini::runparams::CheckOptions[i], key)) return Options[i];
    return none;
}

void CheckContext::Log(const std::string& line) const {
    if (Host) Host->LogLine(line);
}

void CheckContext::Log(std::initializer_list<std::string> lines) const {
    for (const auto& l : lines) Log(l);
}

void CheckContext::Step() const {
    if (Host) Host->InnerStep();
}

// A count of zero logs nothing, so a stage can call this after every repair without testing first.
void CheckContext::Repaired(const std::string& what, int64_t n) const {
    if (n > 0) Log("　☆自动修复：" + what + "，共" + std::to_string(n) + "行。");
}

int64_t CheckContext::Apply(const std::string& table, const std::string& action,
                            const std::string& where, const db::Params& setParams,
                            const db::Params& whereParams) const {
    // The count comes before the statement because the action may change the very column the
    // condition tests: after "SET fzdm1=0" no row matches "fzdm1<>0" any more.
    const int64_t n =
        Db.scalar("select count(*) from " + table + " where " + where, whereParams).asInteger();
    if (n == 0) return 0;
    // Placeholders bind from left to right and SET stands before WHERE, so {sx} and {dm, sx} must
    // join as sx, dm, sx.
    db::Params all = setParams;
    all.insert(all.end(), whereParams.begin(), whereParams.end());
    Db.exec(action + " where " + where, all);
    return n;
}

// The condition has to qualify its columns with a, since the joined fzkmGL also has an id. The
// left join keeps balances whose subject no longer exists.
void CheckContext::NameBalances(const std::string& where, const db::Params& params) const {
    auto rs = Db.query(
        "select a.year, a.month, a.kjdm, a.fzdm1, b.mc as fzmc, a.ncJE, a.JE, a.ncSL, a.SL "
        "from yeGL as a left join fzkmGL as b on a.fzdm1 = b.id where " +
            where + " order by a.year, a.month, a.kjdm, a.id limit " + std::to_string(kNamedRows),
        params);
    for (rs->First(); !rs->Eof(); rs->Next()) {
        std::string subject = rs->AsString("fzmc");
        if (subject.empty() && rs->FieldByName("fzdm1").AsInteger() != 0)
            subject = "辅助ID " + rs->AsString("fzdm1");
        Log("　　　余额：" + rs->AsString("year") + "年" + rs->AsString("month") + "月 " +
            rs->AsString("kjdm") + (subject.empty() ? "" : " " + subject) + " 年初金额 " +
            NumberText(rs->FieldByName("ncJE").AsFloat()) + " 金额 " +
            NumberText(rs->FieldByName("JE").AsFloat()) + " 数量 " +
            NumberText(rs->FieldByName("SL").AsFloat()));
    }
}

void CheckContext::NameLines(const std::string& where, const db::Params& params) const {
    auto rs = Db.query(
        "select a.year, a.month, a.pzh, a.kjdm, a.fzdm1, b.mc as fzmc, a.jfJE, a.dfJE "
        "from pzGL as a left join fzkmGL as b on a.fzdm1 = b.id where " +
            where + " order by a.year, a.month, a.pzh, a.id limit " + std::to_string(kNamedRows),
        params);
    for (rs->First(); !rs->Eof(); rs->Next()) {
        std::string subject = rs->AsString("fzmc");
        Log("　　　凭证：" + rs->AsString("year") + "." + rs->AsString("month") + " #" +
            rs->AsString("pzh") + " " + rs->AsString("kjdm") +
            (subject.empty() ? "" : " " + subject) + " 借方 " +
            NumberText(rs->FieldByName("jfJE").AsFloat()) + " 贷方 " +
            NumberText(rs->FieldByName("dfJE").AsFloat()));
    }
}

const std::vector<RangeLine>& CheckContext::Lines() {
    // The flag, not an empty vector, marks the cache as filled, so a range without lines is
    // queried only once. A reread refills the same vector, which invalidates element references
    // held from before.
    if (linesRead_) return lines_;
    lines_.clear();
    auto rs = Db.query(
        "select id, year, month, pzh, zy, kjdm, bz, kjsx, fzsx, jfSL, jfDJ, jfJE, dfSL, dfDJ, "
        "dfJE, IsAuto from pzGL where year = ? and month >= ? and month <= ? "
        "order by year, month, pzh, id",
        {Year, MonthFrom, MonthTo});
    lines_.reserve(rs->RecordCount());
    for (rs->First(); !rs->Eof(); rs->Next()) {
        RangeLine l;
        // Fields are taken by position, so the select list and these indexes must change together.
        l.id = rs->Fields(0).AsInteger();
        l.year = int(rs->Fields(1).AsInteger());
        l.month = int(rs->Fields(2).AsInteger());
        l.pzh = int(rs->Fields(3).AsInteger());
        l.zy = rs->Fields(4).AsString();
        l.kjdm = rs->Fields(5).AsString();
        l.bz = rs->Fields(6).AsString();
        l.kjsx = int(rs->Fields(7).AsInteger());
        l.fzsx = int(rs->Fields(8).AsInteger());
        l.jfSL = rs->Fields(9).AsFloat();
        l.jfDJ = rs->Fields(10).AsFloat();
        l.jfJE = rs->Fields(11).AsFloat();
        l.dfSL = rs->Fields(12).AsFloat();
        l.dfDJ = rs->Fields(13).AsFloat();
        l.dfJE = rs->Fields(14).AsFloat();
        l.isAuto = rs->Fields(15).AsInteger() != 0;
        lines_.push_back(std::move(l));
    }
    linesRead_ = true;
    return lines_;
}

// A rule of "422" gives lengths 4, 2, 2, running code lengths 4, 6, 8 and a total of 8. Index 0
// stays 0 so that level 1 can add to it, and levels past the end of the rule stay 0 in both
// tables.
void CheckContext::BuildLevels() {
    CodeTotalLength = 0;
    LevelLengths.fill(0);
    LevelCodeLengths.fill(0);
    // The tables hold eight levels; a longer rule is cut there rather than overrunning them.
    for (size_t k = 1; k <= CodingRule.size() && k <= 8; ++k) {
        const char c = CodingRule[k - 1];
        // A character that is no digit counts as a level of length 0, so the running length does
        // not grow there.
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0;
        CodeTotalLength += d;
        LevelLengths[k] = d;
        LevelCodeLengths[k] = LevelCodeLengths[k - 1] + d;
    }
}

void CheckContext::BuildPeriodWhere() {
    PeriodWhere = "(( year = " + std::to_string(Year) +
                  ") and (( month >= " + std::to_string(MonthFrom) +
                  ") and ( month <= " + std::to_string(MonthTo) + ")))";
}
