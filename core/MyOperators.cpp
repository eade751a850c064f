/*
 * Reads and changes the operator rows of table urGL in cwSys.mdb, and makes and checks their
 * password hashes. Additions, changes and deletions go through onSysDb, which opens the database
 * for one piece of work and turns an exception into a shown message and a failure value. Inside it
 * they keep one order: start a transaction, read the rows, check the request against them, write,
 * commit. Rows are matched in two ways: storedAs needs the exact code, because update and delete
 * compare bh as stored, while FindOperator and OperatorClashes ignore surrounding blanks and ASCII
 * case.
 */
#include "core/MyOperators.h"

#include <exception>

#include "core/MyDBUtils.h"
#include "core/MyPubStatus.h"
#include "core/schema/Schema.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

const char* const SysDbName = "cwSys.mdb";

// Only ASCII letters change case. New codes and names are stored in this form, and both sides of a
// tolerant comparison must pass through it.
std::string lowTrim(std::string_view s) { return gbk::asciiLower(gbk::trimView(s)); }

const char* selectSql(OperatorOrder order) {
    switch (order) {
        case OperatorOrder::ByCode:
            return "select bh, mc, mm, IsAdmin, qx from urGL order by bh";
        case OperatorOrder::ByName:
            return "select bh, mc, mm, IsAdmin, qx from urGL order by mc";
        // Without an order by clause the rows come in whatever order the database returns them.
        case OperatorOrder::AsStored:
            break;
    }
    return "select bh, mc, mm, IsAdmin, qx from urGL";
}

std::vector<OperatorRow> readRows(const db::Database& sys, OperatorOrder order) {
    std::vector<OperatorRow> rows;
    auto rs = sys.query(selectSql(order));
    for (rs->First(); !rs->Eof(); rs->Next()) {
        OperatorRow row;
        row.code = rs->AsString("bh");
        row.name = rs->AsString("mc");
        row.passwordHash = rs->AsString("mm");
        row.isAdmin = rs->FieldByName("IsAdmin").AsBoolean();
        row.rights = rs->AsString("qx");
        rows.push_back(std::move(row));
    }
    return rows;
}

int adminCount(const std::vector<OperatorRow>& rows) {
    int n = 0;
    for (const OperatorRow& r : rows)
        if (r.isAdmin) ++n;
    return n;
}

// Exact match, unlike FindOperator: "Ab" does not find a row stored as "ab". The result points
// into rows, which must outlive it unchanged.
const OperatorRow* storedAs(const std::vector<OperatorRow>& rows, std::string_view code) {
    for (const OperatorRow& r : rows)
        if (r.code == code) return &r;
    return nullptr;
}

const char* const BlankText = "代号与名称必须输入";
const char* const ClashText = "代号和名称不能与现有操作员重复！";

// Tells the user why a save wrote nothing; false, for the caller to return.
bool refuse(const std::string& text) {
    ShowMsg(text);
    return false;
}

// Runs Work on cwSys.mdb; a failure shows the database's message and gives Failed.
template <class Result, class Work>
Result onSysDb(Result failed, Work&& work) {
    const std::string path = ResolveDbPath(SysDbName, DbPathMode::InDataFolder);
    try {
        // The connection is a temporary that lives only until Work returns, so Work must not keep
        // a reference to it. A refusal comes back as Work's own result; the catch below handles
        // exceptions only.
        return work(db::Database(path));
    } catch (const std::exception& e) {
        ShowDbError(e, path);
        return failed;
    }
}

}  // namespace

std::vector<OperatorRow> ReadOperators(OperatorOrder order) {
    return ReadOperatorTable(order).rows;
}

// Has its own try block instead of using onSysDb, because the exception's text must also reach the
// caller.
OperatorTable ReadOperatorTable(OperatorOrder order) {
    OperatorTable table;
    const std::string path = ResolveDbPath(SysDbName, DbPathMode::InDataFolder);
    try {
        table.rows = readRows(db::Database(path), order);
    } catch (const std::exception& e) {
        ShowDbError(e, path);
        table.rows.clear();
        table.readable = false;
        table.error = e.what();
    }
    return table;
}

const OperatorRow* FindOperator(const std::vector<OperatorRow>& rows, std::string_view code) {
    const std::string wanted = lowTrim(code);
    // A blank code finds nothing, even if a row with a blank code is stored.
    if (wanted.empty()) return nullptr;
    for (const OperatorRow& r : rows)
        if (lowTrim(r.code) == wanted) return &r;
    return nullptr;
}

std::optional<OperatorRow> ReadOperator(std::string_view code) {
    const std::vector<OperatorRow> rows = ReadOperators(OperatorOrder::AsStored);
    // Returned as a copy, because the row found lives in the local vector.
    if (const OperatorRow* r = FindOperator(rows, code)) return *r;
    return std::nullopt;
}

bool OperatorClashes(const std::vector<OperatorRow>& rows, std::string_view code,
                     std::string_view name, std::string_view exceptCode) {
    const std::string c = lowTrim(code), n = lowTrim(name);
    for (const OperatorRow& r : rows) {
        // The row being edited is left out by its exact stored code, so keeping its own name is no
        // clash. With rows a1/li and b2/wu, code "A1" with name "x" clashes, but not when
        // exceptCode is "a1".
        if (!exceptCode.empty() && r.code == exceptCode) continue;
        if (lowTrim(r.code) == c || lowTrim(r.name) == n) return true;
    }
    return false;
}

bool AddOperator(std::string_view code, std::string_view name, std::string_view password,
                 bool isAdmin) {
    const std::string c = lowTrim(code), n = lowTrim(name);
    if (c.empty() || n.empty()) return refuse(BlankText);
    return onSysDb(false, [&](const db::Database& sys) {
        // Hashing takes a while; it is done before the table is locked.
        const std::string hash = HashOperatorPassword(password);
        // Started before the rows are read, so that the clash check and the insert work on the
        // same table. A clash returns before the insert.
        db::Transaction tx(sys);
        const std::vector<OperatorRow> rows = readRows(sys, OperatorOrder::AsStored);
        if (OperatorClashes(rows, c, n)) return refuse(ClashText);
        // rows was read before the insert, so it is empty exactly when this is the first operator.
        const bool admin = isAdmin || rows.empty();
        const int64_t added =
            sys.exec("insert into urGL (bh, mc, mm, IsAdmin, UseCode) values (?, ?, ?, ?, 0)",
                     {c, n, hash, admin});
        tx.commit();
        return added == 1 || refuse(ClashText);
    });
}

bool ChangeOperator(std::string_view code, const OperatorChange& change) {
    // Column names come from this list only; every value is bound.
    std::string sets;
    db::Params values;
    // Extends both lists together, because the question marks are filled by position: code and
    // name changed together give "bh = ?, mc = ?" with the values in that order.
    auto set = [&](const char* column, db::Value value) {
        sets += (sets.empty() ? "" : ", ") + std::string(column) + " = ?";
        values.push_back(std::move(value));
    };
    std::string newCode, newName;
    if (change.code) {
        newCode = lowTrim(*change.code);
        if (newCode.empty()) return refuse(BlankText);
        set("bh", newCode);
    }
    if (change.name) {
        newName = lowTrim(*change.name);
        if (newName.empty()) return refuse(BlankText);
        set("mc", newName);
    }
    // Password, role and rights join sets only in the work below, so an empty sets alone does not
    // mean an empty change.
    if (sets.empty() && !change.password && !change.isAdmin && !change.rights) return false;
    return onSysDb(false, [&](const db::Database& sys) {
        if (change.password) set("mm", HashOperatorPassword(*change.password));
        db::Transaction tx(sys);
        const std::vector<OperatorRow> rows = readRows(sys, OperatorOrder::AsStored);
        const OperatorRow* row = storedAs(rows, code);
        if (!row) return refuse(OperatorGoneText(code));
        // Only a column being changed is compared, so a change of rights is not refused over
        // duplicates already in the table; OperatorClashes would compare both columns.
        for (const OperatorRow& r : rows) {
            if (r.code == row->code) continue;
            if ((change.code && lowTrim(r.code) == newCode) ||
                (change.name && lowTrim(r.name) == newName))
                return refuse(ClashText);
        }
        if (change.isAdmin) {
            // The only administrator keeps the role: someone must be able to manage operators.
            const bool keep = row->isAdmin && adminCount(rows) < 2;
            set("IsAdmin", *change.isAdmin || keep);
        }
        if (change.rights) set("qx", *change.rights);
        // Bound last, for the question mark after where. It is the old code, which bh still holds
        // when the statement looks for the row.
        values.push_back(std::string(code));
        const int64_t changed = sys.exec("update urGL set " + sets + " where bh = ?", values);
        tx.commit();
        return changed > 0 || refuse(OperatorGoneText(code));
    });
}

OperatorDeletion DeleteOperator(std::string_view code) {
    return onSysDb(OperatorDeletion::Failed, [&](const db::Database& sys) {
        db::Transaction tx(sys);
        const std::vector<OperatorRow> rows = readRows(sys, OperatorOrder::AsStored);
        const OperatorRow* row = storedAs(rows, code);
        if (!row) return OperatorDeletion::Failed;
        // Tested before the administrator rule, so a sole operator who is also the sole
        // administrator is reported as LastOperator.
        if (rows.size() == 1) return OperatorDeletion::LastOperator;
        if (row->isAdmin && adminCount(rows) < 2) return OperatorDeletion::LastAdministrator;
        const int64_t deleted = sys.exec("delete from urGL where bh = ?", {std::string(code)});
        tx.commit();
        return deleted > 0 ? OperatorDeletion::Deleted : OperatorDeletion::Failed;
    });
}

std::string OperatorGoneText(std::string_view code) {
    return "操作员【" + std::string(code) + "】已不存在（可能已被删除），未能保存！";
}

std::string HashOperatorPassword(std::string_view password) {
    return schema::HashOperatorPassword(password);
}

bool VerifyOperatorPassword(std::string_view storedHash, std::string_view password) {
    // A blank stored hash is settled here without the hash check: a password of blanks passes, "a"
    // does not.
    if (gbk::trimView(storedHash).empty()) return lowTrim(password).empty();
    return schema::VerifyOperatorPassword(storedHash, password);
}

bool VerifyLoggedInOperator(std::string_view password) {
    if (OperatorCode.empty()) return false;
    // Read anew at each prompt, so a password changed since the login counts at once. A failed
    // read gives no rows, and so the answer is false.
    const std::vector<OperatorRow> rows = ReadOperators(OperatorOrder::AsStored);
    const OperatorRow* row = storedAs(rows, OperatorCode);
    return row && VerifyOperatorPassword(row->passwordHash, password);
}
