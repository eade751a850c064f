/*
 * Reads the vouchers of an account set and renumbers them in pzGL, where a voucher is just the
 * lines sharing one year, month and pzh, so changing pzh on those lines moves the whole voucher.
 * The queries that take a database name open it through EntryDatabase and turn a db::Error into a
 * message and a failure result. The routines that take an open database let the error through, so
 * the caller's transaction can undo earlier steps. The two shifts test for room or for an empty
 * number before their UPDATE; the other renumbering statements run unchecked and rely on the
 * caller.
 */
#include "vouchers/VoucherData.h"

#include <memory>
#include <string>

#include "core/VoucherNumbers.h"

db::Database EntryDatabase(const std::string& dbName) {
    // The password is selected by the resolved path, so this has to come before the database is
    // built from that path.
    std::string path;
    ResolveDbPath(dbName, DbPathMode::InDataFolder, path);
    SelectDbPassword(path);
    return db::Database(path);
}

bool OpenBoundQuery(DbQuery& query, const std::string& dbName, const std::string& sql,
                    const db::Params& params) {
    CloseDbQuery(query, true);
    const db::Database d = EntryDatabase(dbName);
    // Opened in a local first: Query was closed above and receives the record set only once Open
    // has succeeded.
    auto opened = std::make_shared<db::RecordSet>(d);
    opened->SetSql(sql);
    opened->SetParams(params);
    try {
        opened->Open();
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return false;
    }
    query = std::move(opened);
    return true;
}

bool OpenVoucherLineQuery(DbQuery& query, const std::string& dbName, int year, int month, int pzh,
                          bool storedOrder) {
    // Only the two fixed order lists are joined into the text. With dfje first, a line of debit
    // 100, credit 0 sorts before one of debit 0, credit 100.
    const std::string sql =
        std::string("select * from pzGL where year = ? and month = ? and pzh = ? order by ") +
        (storedOrder ? "XhInPzh,id" : "dfje,jfje,id");
    return OpenBoundQuery(query, dbName, sql, {year, month, pzh});
}

bool OpenNumberQuery(DbQuery& query, const std::string& dbName, int year, int month) {
    return OpenBoundQuery(query, dbName, "select * from Pzh_YMPzhSum where year = ? and month = ?",
                          {year, month});
}

bool OpenNumberList(DbQuery& query, const std::string& dbName, int year, int month) {
    return OpenBoundQuery(query, dbName,
                          "select id,pzh from pzGL where year = ? and month = ? order by pzh",
                          {year, month});
}

int64_t CountVoucherLinesIn(const db::Database& d, int year, int month, int pzh) {
    return d
        .scalar("select count(*) from pzGL where year = ? and month = ? and pzh = ?",
                {year, month, pzh})
        .asInteger();
}

// The select has no order by, so callers must match the lines by id, not by position.
std::vector<StoredLineFigures> StoredLineFiguresIn(const db::Database& d, int year, int month,
                                                   int pzh) {
    const auto q =
        d.query("select id, kjdm, jfJE, dfJE from pzGL where year = ? and month = ? and pzh = ?",
                {year, month, pzh});
    std::vector<StoredLineFigures> out;
    for (q->First(); !q->Eof(); q->Next())
        out.push_back({q->AsString("kjdm"), q->FieldByName("jfJE").AsFloat(),
                       q->FieldByName("dfJE").AsFloat(), q->FieldByName("id").AsInteger()});
    return out;
}

// An empty number gives 0 and a failed count gives nullopt, so callers must test for a value
// before reading 0 as free.
std::optional<int> CountVoucherLines(const std::string& dbName, int year, int month, int pzh) {
    const db::Database d = EntryDatabase(dbName);
    try {
        return int(CountVoucherLinesIn(d, year, month, pzh));
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return std::nullopt;
    }
}

bool ShiftNumbersUpIn(const db::Database& d, int year, int month, int from) {
    if (!RoomToShiftUpIn(d, year, month, from)) return false;
    // With From 3, vouchers 2, 3, 4 become 2, 4, 5.
    d.exec("UPDATE pzGL SET [pzh]=[pzh]+1 WHERE (year=?) and (month=?) and (pzh>=?)",
           {year, month, from});
    return true;
}

bool CloseNumberGapIn(const db::Database& d, int year, int month, int gap) {
    if (gap < kFirstVoucherNumber || CountVoucherLinesIn(d, year, month, gap) > 0) return false;
    // With Gap 3, vouchers 1, 2, 4, 5 become 1, 2, 3, 4.
    d.exec("UPDATE pzGL SET [pzh]=[pzh]-1 WHERE (year=?) and (month=?) and (pzh>?)",
           {year, month, gap});
    return true;
}

// Tests in the same order as CloseNumberGapIn; the second text assumes the refusal came from lines
// found at Gap.
std::string GapNotClosedText(int year, int month, int gap) {
    if (gap < kFirstVoucherNumber)
        return std::string(kVoucherNumberRange) + "\n\n凭证号没有被移动！";
    return VoucherKeyCaption(year, month, gap) +
           " 已有凭证，不是空号，其后的凭证号不能前移。\n\n凭证号没有被移动！";
}

std::string VoucherKeyCaption(int year, int month, int number) {
    return std::to_string(year) + "年" + std::to_string(month) + "月 #" + std::to_string(number);
}

bool RoomToShiftUpIn(const db::Database& d, int year, int month, int from, int except) {
    // Testing the highest number covers the lower ones: 32766 may become 32767, while 32767 would
    // need 32768 and is refused. A null maximum means nothing has to move. The default Except of 0
    // leaves out no voucher, as numbers start at 1.
    const db::Value highest =
        d.scalar("select max(pzh) from pzGL where year = ? and month = ? and pzh >= ? and pzh <> ?",
                 {year, month, from, except});
    return highest.isNull() || VoucherNumberFits(highest.asInteger() + 1);
}

std::string NoRoomToShiftText(int year, int month) {
    return std::string(kVoucherNumberRange) + "\n\n" + std::to_string(year) + "年" +
           std::to_string(month) + "月已有第 " + std::to_string(kLastVoucherNumber) +
           " 号凭证，其后的凭证号无法再后移一位。\n\n凭证号没有被移动！";
}

// With A 5 and B 2, vouchers 2, 3, 4, 5, 6 become 3, 4, 5, 2, 7. The range is not checked here, so
// the caller needs RoomToShiftUpIn first, with B as From and A as Except.
void InsertVoucherBefore(const db::Database& d, int year, int month, int a, int b) {
    d.exec(
        "UPDATE pzGL SET [pzh]=(CASE WHEN pzh=? THEN ? ELSE pzh+1 END) "
        "WHERE (year=?) and (month=?) and (pzh>=? or pzh=?)",
        {a, b, year, month, b, a});
}

// B must hold no lines beforehand, or the two vouchers become one under B.
void MoveVoucherNumber(const db::Database& d, int year, int month, int a, int b) {
    d.exec("UPDATE pzGL SET [pzh]=? WHERE (year=?) and (month=?) and (pzh=?)", {b, year, month, a});
}

void SwapVoucherNumbers(const db::Database& d, int year, int month, int a, int b) {
    // CASE reads the number from before the update, and the WHERE admits only A and B, so ELSE can
    // only meet B. If one number is empty, the other voucher simply moves there.
    d.exec(
        "UPDATE pzGL SET [pzh]=(CASE WHEN pzh=? THEN ? ELSE ? END) "
        "WHERE (year=?) and (month=?) and (pzh=? or pzh=?)",
        {a, b, a, year, month, a, b});
}
