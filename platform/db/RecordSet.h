#pragma once
// The record set in place of ADO's client cursor: the whole result in memory, a cursor,
// client-side filter and sort, and writes that go through to the base table by `id`.
//
// Held by std::shared_ptr and shared by reference, never copied: every window and routine
// that holds it walks the same cursor, and a filter one of them sets stays in force for
// the next.
//
// Navigation follows the VCL data sets: First/Last/Next/Prior, Eof after Next on the last
// row (or when no row is visible), Bof after Prior on the first, RecNo counted from 1 in
// the visible rows. Moving, Append, Edit, Refresh and Close post a pending edit first
// (Close cancels it).
//
// Filter text uses ADO's syntax: comparisons (= <> < > <= >=) of a field with a literal
// ('text', number, null, or an unquoted word), like with % or * as wildcards (the pattern
// quoted or not: "(fax like %default%)"), is null / is not null, and, or, not,
// parentheses. Field names are the statement's columns and aliases (Chinese too, bare or
// in [brackets]), matched without regard to ASCII case; text compares without case (the
// collation GBK). A filter text is parsed once; equality terms are answered from an index.
//
// Writes: the base table is the table the `id` column comes from (a stored query that
// selects from one table writes to that table). Post converts and checks each changed
// value against the column's declared type (text that is no number in a numeric column,
// a value outside an integer type's range, text longer than TEXT(n) are refused with an
// Error and nothing is written) and stores empty text as NULL (as '' in a NOT NULL
// column). After Post of an appended row its `id` and defaults are readable at once.
// After Delete the cursor stands on the next row (on the new last row after deleting
// the last one).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"

namespace db {

class RecordSet;

// A value as a record set holds it, read without a copy (Field::view): a text views the
// record set's own bytes and is valid while the record set stays open and the row as it is.
// Sixteen bytes, so that many of them are cheap to keep and move.
class ValueView {
public:
    ValueView() { u_.integer = 0; }
    static ValueView ofInteger(int64_t v) {
        ValueView out(Value::Type::Integer);
        out.u_.integer = v;
        return out;
    }
    static ValueView ofReal(double v) {
        ValueView out(Value::Type::Real);
        out.u_.real = v;
        return out;
    }
    static ValueView ofText(std::string_view v) {
        ValueView out(Value::Type::Text);
        out.u_.data = v.data();
        out.size_ = uint32_t(v.size());
        return out;
    }
    Value::Type type() const { return type_; }
    bool isNull() const { return type_ == Value::Type::Null; }
    bool isNumber() const { return type_ == Value::Type::Integer || type_ == Value::Type::Real; }
    bool isText() const { return type_ == Value::Type::Text; }
    int64_t integer() const { return type_ == Value::Type::Integer ? u_.integer : 0; }
    double real() const { return type_ == Value::Type::Real ? u_.real : 0; }
    std::string_view text() const {
        return type_ == Value::Type::Text ? std::string_view(u_.data, size_) : std::string_view();
    }
    Value value() const;  // the Value it shows

private:
    explicit ValueView(Value::Type type) : type_(type) { u_.integer = 0; }
    union {
        int64_t integer;
        double real;
        const char* data;
    } u_;
    uint32_t size_ = 0;
    Value::Type type_ = Value::Type::Null;
};

// A field of the current row, as FieldByName gives it.
class Field {
public:
    const std::string& FieldName() const;
    // A copy of the value: it stays what it was read as when the cursor moves or the row is
    // edited. The rows keep their cells in a compact form of their own, not as Values.
    Value value() const;
    // The value in place, for walking many rows: no Value is made (see ValueView).
    ValueView view() const;
    bool IsNull() const;
    std::string AsString() const;  // booleans give "True"/"False", as the VCL's fields
    // A value of a column declared numeric that is no finite number (text, an infinity) is
    // a damaged row: Error (isDamagedValue) naming the table, the row's id and the column.
    double AsFloat() const;
    int64_t AsInteger() const;
    bool AsBoolean() const;

    // Sets the value in the pending edit (Edit or Append must be in force).
    void Set(const Value& v);
    Field& operator=(const Value& v) {
        Set(v);
        return *this;
    }

private:
    friend class RecordSet;
    Field(RecordSet* rs, int index) : rs_(rs), index_(index) {}
    void checkNumber(const Value& v) const;
    RecordSet* rs_;
    int index_;
};

class RecordSet : public std::enable_shared_from_this<RecordSet> {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    // A closed record set on a database; set the statement and open it.
    explicit RecordSet(Database db);
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    const Database& database() const { return db_; }
    // Moves the record set to another database file (closing it when open).
    void SetDatabase(Database db);

    // The statement and its positional parameters; setting the statement closes an open
    // record set.
    void SetSql(std::string sql);
    const std::string& Sql() const { return sql_; }
    void SetParams(Params params);
    const Params& BoundParams() const { return params_; }

    // Runs the statement and reads all rows; throws Error (the record set stays closed).
    void Open(Caller where = Caller::current());
    void Close();
    // Runs the statement again; keeps filter and sort, and the cursor on the same `id`
    // when that row is still there.
    void Requery(Caller where = Caller::current());
    void Refresh(Caller where = Caller::current()) { Requery(where); }
    bool Active() const { return state_ != State::Inactive; }
    void SetActive(bool on, Caller where = Caller::current()) {
        if (on && !Active()) Open(where);
        if (!on) Close();
    }
    State state() const { return state_; }

    // Columns.
    int FieldCount() const;
    const std::vector<std::string>& FieldNames() const;
    int FieldIndex(std::string_view name) const;  // -1 when none
    // The declared kind of a column (Unknown for computed columns), for data-aware views.
    enum class FieldKind { Unknown, Text, Integer, Real, Boolean };
    FieldKind Kind(int index) const;
    Field FieldByName(std::string_view name);  // throws Error when there is no such field
    Field Fields(int index);
    // Shorthands for FieldByName(name).value() / .AsString().
    Value operator[](std::string_view name);
    std::string AsString(std::string_view name) { return FieldByName(name).AsString(); }

    // Rows and cursor (visible rows: those passing the filter, in sort order).
    int RecordCount() const;  // throws the closed-dataset Error when closed
    bool IsEmpty() const { return RecordCount() == 0; }
    bool Eof() const;
    bool Bof() const;
    void First();
    void Last();
    void Next();
    void Prior();
    int RecNo() const;  // 1-based; 0 when there is no current row
    void SetRecNo(int recNo);

    // A bookmark names a row for as long as the record set holds it.
    using Bookmark = uint64_t;
    Bookmark GetBookmark() const;  // 0 when there is no current row
    bool BookmarkValid(Bookmark b) const;
    // Moves to the bookmarked row; false (cursor unchanged) when it is gone or filtered out.
    bool GotoBookmark(Bookmark b);

    // Filter (ADO syntax, above). Setting the text while Filtered is on refilters at once;
    // an empty text shows every row.
    void SetFilter(std::string filter);
    const std::string& Filter() const { return filterText_; }
    void SetFiltered(bool on);
    bool Filtered() const { return filtered_; }

    // Sort: "field [ASC|DESC], ..."; empty restores the statement's order.
    void SetSort(std::string sort);
    const std::string& Sort() const { return sortText_; }

    // Locate: the first visible row whose fields (names separated by ';') equal the values;
    // moves there and returns true, else leaves the cursor and returns false.
    struct LocateOptions {
        bool caseInsensitive = false;
        bool partialKey = false;  // text fields need only begin with the value
    };
    bool Locate(std::string_view fields, const Params& values, LocateOptions options);
    bool Locate(std::string_view fields, const Params& values) {
        return Locate(fields, values, LocateOptions{});
    }

    // Editing, written through to the base table.
    void Append();  // a new row after the visible ones, made current
    void Insert() { Append(); }
    void Edit();
    // Throws Error; the pending edit stays so the caller may fix or Cancel.
    void Post(Caller where = Caller::current());
    void Cancel();
    // Deletes the current row in the table and here.
    void Delete(Caller where = Caller::current());

    // Tells a listener that rows, the cursor or the filter changed (data-aware views).
    using Listener = std::function<void()>;
    int Subscribe(Listener listener);
    void Unsubscribe(int id);

    // The closed-dataset error text.
    static const char* const ClosedText;

private:
    friend class Field;
    struct Impl;
    struct Row;
    Database db_;
    std::string sql_;
    Params params_;
    State state_ = State::Inactive;
    std::string filterText_;
    bool filtered_ = false;
    std::string sortText_;
    std::unique_ptr<Impl> d_;

    void checkActive() const;
    void notify();
    void ensureBrowse();
    // The work of Open, Post and Delete, inside the frame of their entry points.
    void openRows();
    void postEdit();
    void deleteRow();
    void applyView(bool keepCursor);
};

}  // namespace db
