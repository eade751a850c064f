#pragma once
// The operators of the program (cwSys.mdb, table urGL): the login, operator
// administration, the rights editor and every later window read and write operator rows
// only through here; no window holds SQL of its own.
//
// Every write is keyed on the operator code bh exactly as stored and binds all values. A
// save that writes nothing is a failure the user is told of, here, and the caller adds
// nothing: a blank or clashing code or name gets the administration window's own message
// (a window that checked its list first meets it only when another window changed the
// table meanwhile), an operator that is gone gets "操作员【code】已不存在（可能已被删除），
// 未能保存！", a database failure the database's message. New codes and names are stored
// trimmed and in lower case, as they are compared.
//
// Passwords are never stored: urGL.mm holds a salted Argon2id hash of the password
// trimmed and in lower case. A row whose mm is blank (written before hashing, or by hand)
// has the empty password.
//
// Administrators: the first operator of an empty table always becomes one, the only
// administrator keeps the role when a change would take it away, and the last
// administrator (or the last operator) is never deleted.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct OperatorRow {
    std::string code;          // bh as stored
    std::string name;          // mc as stored
    std::string passwordHash;  // mm: the hash, blank for the empty password
    bool isAdmin = false;      // IsAdmin
    std::string rights;        // qx as stored: one character per right, "0" denies
};

enum class OperatorOrder {
    AsStored,  // the table's own order (the login's list)
    ByCode,    // operator administration
    ByName,    // the rights editor
};

// Every operator; empty after the database's message when cwSys.mdb cannot be read.
std::vector<OperatorRow> ReadOperators(OperatorOrder order = OperatorOrder::AsStored);

// The operator table as the login reads it, which must tell a table it could not read
// (cwSys.mdb locked by another process past the wait, damaged, unreadable) from one that
// is empty: only an empty one lets anyone in to create the first operator.
struct OperatorTable {
    std::vector<OperatorRow> rows;
    bool readable = true;
    std::string error;  // the database's text when not readable (its message has been shown)
};
OperatorTable ReadOperatorTable(OperatorOrder order = OperatorOrder::AsStored);
// The operator whose code, trimmed and without regard to ASCII case, is Code (trimmed),
// as the login looks it up; the first such row in stored order.
std::optional<OperatorRow> ReadOperator(std::string_view code);
// The same search in rows already read; nullptr when none.
const OperatorRow* FindOperator(const std::vector<OperatorRow>& rows, std::string_view code);

// True when a row other than the one stored as ExceptCode has Code or Name, each compared
// trimmed and without regard to ASCII case. An empty ExceptCode excepts nothing.
bool OperatorClashes(const std::vector<OperatorRow>& rows, std::string_view code,
                     std::string_view name, std::string_view exceptCode = {});

// A new operator with the hash of Password and no rights string (all rights). False,
// with nothing written and the reason shown, when Code or Name is blank or clashes with
// another operator.
bool AddOperator(std::string_view code, std::string_view name, std::string_view password,
                 bool isAdmin);

// The columns to change; an absent one keeps its value. Name only the ones that change:
// ChangeOperator(code, {.password = typed}).
struct OperatorChange {
    std::optional<std::string> code{};
    std::optional<std::string> name{};
    std::optional<std::string> password{};  // stored as its hash
    std::optional<bool> isAdmin{};
    std::optional<std::string> rights{};
};
// Changes the operator stored with code Code, in one statement. False, with nothing
// written and the reason shown, when a new code or name is blank or clashes with another
// operator, or no row has that code; false without a message for an empty change (a
// caller's mistake, never the user's).
bool ChangeOperator(std::string_view code, const OperatorChange& change);

enum class OperatorDeletion { Deleted, LastOperator, LastAdministrator, Failed };
// Deletes the operator stored with code Code unless it is the only operator or the only
// administrator. Failed: no such row (nothing to delete; no message), or the database's
// message has been shown.
OperatorDeletion DeleteOperator(std::string_view code);

// The message of a save that found no operator stored with Code.
std::string OperatorGoneText(std::string_view code);

// The hash urGL.mm holds for Password (trimmed, lower case). Throws std::runtime_error
// when the hash cannot be made (out of memory).
std::string HashOperatorPassword(std::string_view password);
// True when Password (trimmed, lower case) is the one StoredHash was made from; a blank
// StoredHash stands for the empty password.
bool VerifyOperatorPassword(std::string_view storedHash, std::string_view password);
// True when Password (trimmed, lower case) is the password of the logged-in operator
// (OperatorCode): the prompts before deleting or re-dating an account set and before the
// hide window ask for it again. False when nobody is logged in or the operator is gone.
bool VerifyLoggedInOperator(std::string_view password);
