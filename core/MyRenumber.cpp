#include "core/MyRenumber.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "core/VoucherNumbers.h"
#include "platform/db/RecordSet.h"

namespace {

// The routine shows nothing: a failed open raises the database layer's error to the
// caller, as a failed write does, so the caller tells it once.
std::shared_ptr<db::RecordSet> openLines(const std::string& dbName, const std::string& sql) {
    auto query = std::make_shared<db::RecordSet>(OpenDbFile(dbName));
    query->SetSql(sql);
    query->Open();
    return query;
}

std::string monthFilter(int year, int month) {
    return " where (year = " + std::to_string(year) + ") and (month = " + std::to_string(month) +
           ")";
}

// True when the month's voucher numbers, ascending, are not exactly 1 to n; false for a
// month without vouchers.
bool hasGap(const std::string& dbName, int year, int month) {
    auto numbers = openLines(dbName, "select * from Pzh_YMPzhALL" + monthFilter(year, month));
    if (numbers->RecordCount() == 0) return false;
    int64_t expected = 1;
    for (numbers->First(); !numbers->Eof(); numbers->Next()) {
        if (numbers->FieldByName("pzh").AsInteger() != expected) return true;
        ++expected;
    }
    return false;
}

}  // namespace

bool RenumberMonthVouchers(const std::string& DbName, int Year, int Month, bool ByDate) {
    if (!ByDate && !hasGap(DbName, Year, Month)) return false;

    const std::string sql = ByDate ? "select id,year,month,day,pzh from pzGL" +
                                         monthFilter(Year, Month) + " order by year,month,day,pzh"
                                   : "select id,year,month,pzh from pzGL" +
                                         monthFilter(Year, Month) + " order by year,month,pzh";
    auto lines = openLines(DbName, sql);

    // A voucher is all lines of one old number, wherever they stand in the order; by date
    // it ranks by its earliest day. So a voucher whose lines carry different days is never
    // split, and two vouchers never share a number afterwards.
    std::map<int64_t, int64_t> firstDay;  // old number -> earliest day
    for (lines->First(); !lines->Eof(); lines->Next()) {
        const int64_t old = lines->FieldByName("pzh").AsInteger();
        const int64_t day = ByDate ? lines->FieldByName("day").AsInteger() : 0;
        auto it = firstDay.find(old);
        if (it == firstDay.end())
            firstDay.emplace(old, day);
        else
            it->second = std::min(it->second, day);
    }
    std::vector<std::pair<int64_t, int64_t>> order;  // (earliest day, old number)
    for (const auto& [old, day] : firstDay) order.emplace_back(day, old);
    std::sort(order.begin(), order.end());
    // A month of more vouchers than numbers (old numbers of 0 and below count too) cannot be
    // numbered 1 to n: it is refused before any line moves.
    if (order.size() > size_t(kLastVoucherNumber))
        throw VoucherNumbersFull(std::to_string(Year) + "年" + std::to_string(Month) + "月有 " +
                                 std::to_string(order.size()) + " 份凭证，重排后的凭证号将超过 " +
                                 std::to_string(kLastVoucherNumber) + "，凭证号没有重排！");
    std::map<int64_t, int64_t> newNumber;
    for (size_t i = 0; i < order.size(); ++i) newNumber[order[i].second] = int64_t(i) + 1;

    // All or nothing: the month is renumbered whole or left as it was.
    db::BatchScope batch(lines->database());
    for (lines->First(); !lines->Eof(); lines->Next()) {
        const int64_t old = lines->FieldByName("pzh").AsInteger();
        const int64_t now = newNumber.at(old);
        if (old == now) continue;
        lines->Edit();
        lines->FieldByName("pzh") = db::Value(static_cast<long long>(now));
        lines->Post();
    }
    batch.commit();
    return true;
}
