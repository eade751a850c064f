#pragma once
// What the data functions of the formula engine share: the two ways a formula fails inside
// a function, the reading of number arguments, and the in-memory tables the functions sum
// over (one row per account, or per account and auxiliary subject, of one query result).
//
// A table is a snapshot of a query, read once and kept for the run; its rows are ordered by
// account code, so the rows of a code prefix are found by a binary search instead of a
// scan of the whole result. Figures are summed in double precision in code order and
// rounded once by the caller.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/MyDBUtils.h"

// A function that cannot give its figure (an item code outside its table, a query that
// failed, a 或 list where one code is asked for): the formula fails with "函数计算出错！".
struct FormulaCallFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A formula beyond the engine's limits or not of the form its function needs (over 500
// calls, 200 arguments, 100 cash-flow accounts; a cwif that is no single call with two
// top-level commas): the formula fails with "函数计算出现错误".
struct FormulaEvalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

extern const char* const kCallFailedText;  // "函数计算出错！"
extern const char* const kEvalErrorText;   // "函数计算出现错误"

// The integer a number argument stands for: leading blanks, an optional sign and the
// digits after it; no digit gives 0 ("1.11" gives 1, "abc" 0). Held within ±999999999.
int LeadingInt(std::string_view text);

// Blanks of both widths removed from both ends.
std::string TrimBlanks(std::string_view text);

// The period test of a sum: every row; rows of one year; of one year and month; of one
// year and a month range.
enum class PeriodTest { None, Year, YearMonth, YearMonths };

class FigureTable {
public:
    struct Row {
        std::string kjdm;
        std::string fzkmmc;  // auxiliary subject's name; empty without one
        int year = 0;
        int month = 0;
        int64_t fzdm1 = 0;
        std::vector<double>::size_type first = 0;  // its values in values_
    };

    // Reads every row of the open query: kjdm, year and month when the query has them,
    // fzdm1 and fzkmmc when asked, and the value columns in the order given (Null as 0).
    // Throws db::Error when a column is missing.
    void Load(db::RecordSet& rs, const std::vector<std::string>& columns, bool withSubject);
    // A table built in code: rows added in any order, then sealed into code order.
    void Start(size_t width);
    void Add(Row row, const std::vector<double>& values);
    void Seal();
    // A sealed table changed in place, for a line folded in after it was read: a value
    // set, and a row added where the query would have put it (its code's place, then year,
    // month and subject ascending among the rows of that code); returns the row's position.
    void SetValue(size_t i, int column, double v) { values_[rows_[i].first + size_t(column)] = v; }
    size_t Insert(Row row, const std::vector<double>& values);
    // Positions of the rows with exactly that code, year, month and subject.
    std::vector<size_t> Find(std::string_view kjdm, int year, int month, int64_t fzdm1) const;
    void Clear();
    bool Loaded() const { return loaded_; }
    size_t size() const { return rows_.size(); }
    const Row& row(size_t i) const { return rows_[i]; }
    double value(size_t i, int column) const { return values_[rows_[i].first + size_t(column)]; }
    bool PassesPeriod(size_t i, PeriodTest test, int year, int month, int month2) const;

    // Positions of the rows whose code begins with the prefix, in code order.
    std::pair<size_t, size_t> PrefixRange(std::string_view prefix) const;
    // Positions of the rows an account selector of cw() picks: a code prefix (a trailing
    // "*" dropped), or a 或 list of prefixes (at most 100, used as they stand); nothing for
    // an empty code or "*" alone.
    std::vector<size_t> Select(std::string_view code) const;

private:
    std::vector<Row> rows_;
    std::vector<double> values_;
    size_t width_ = 0;
    bool loaded_ = false;
};

// A voucher line written after a run's data was read: period end writes its automatic
// vouchers line by line while the formulas of later lines and rules read the month.
struct PostedLine {
    int year = 0, month = 0, pzh = 0;
    std::string kjdm;
    int64_t fzdm1 = 0;
    int kjsx = 0;
    double jfje = 0, dfje = 0, jfsl = 0, dfsl = 0;
};

// The balances of one period, as the stored query JDY_YM_Kmfz5 gives them for all accounts,
// per account and auxiliary subject with the subject's name (the auxiliary functions and
// the items from 100 up read these), and the same summed per account as JDY_YM_Kmmx1 sums
// them (the other cw() items). Each period is read once, when first asked for, and kept
// until Reset: nothing writes to the set during a run, so a period read again would give
// the same figures.
class PeriodBalances {
public:
    // Columns of the subject table and of the account table.
    enum SubjectColumn {
        ncJE,
        JE,
        jfjeYJ,
        dfjeYJ,
        jfjeLJ,
        dfjeLJ,
        jeYE,
        ncSL,
        SL,
        jfslYJ,
        dfslYJ,
        jfslLJ,
        dfslLJ,
        slYE
    };
    enum AccountColumn { ncYE0, jfYJ, dfYJ, jfLJ, dfLJ, YE, ncYE1 };

    void Reset(const std::string& dbName);
    // Reads a period now; false (the database's message shown) when it cannot be read.
    bool Load(int year, int month);
    // The tables of a period, read when first asked for; FormulaCallFailed when the read
    // fails.
    const FigureTable& Subjects(int year, int month);
    const FigureTable& Accounts(int year, int month);
    // A posted line added to every period read so far that counts it (its year, its month
    // and later): a new row for a pair the period did not have. DebitSide is the account's
    // balance side as the query takes it (an account missing from the chart is not).
    void Fold(const PostedLine& line, bool debitSide, const std::string& subjectName);

private:
    struct Period {
        FigureTable subjects, accounts;
    };
    Period& period(int year, int month);
    std::string dbName_;
    std::map<std::pair<int, int>, Period> periods_;  // nodes stay put: tables are handed out
};

// One account of one voucher: the debit and credit sums of its lines, unrounded.
struct VoucherAccount {
    int year = 0, month = 0, pzh = 0;
    std::string kjdm;              // trimmed
    double debit = 0, credit = 0;  // jfje1, dfje1
    int lb = 0;                    // the account's category; kNoCategory when not in the chart
    int codeRank = 0;              // the code's place among the table's codes, in code order
    static constexpr int kNoCategory = 1 << 30;
};

// The accounts of the vouchers of one year in voucher order (year, month, pzh), with the
// vouchers' bounds and an index by account code, so a flow over a few accounts visits the
// vouchers that name them instead of every voucher of the year.
class VoucherAccountTable {
public:
    bool Loaded() const { return loaded_; }
    const std::vector<VoucherAccount>& rows() const { return rows_; }
    // Positions of the rows of months m1 to m2, in voucher order.
    std::pair<size_t, size_t> Months(int m1, int m2) const;
    // The rows of the voucher a row belongs to.
    std::pair<size_t, size_t> VoucherOf(size_t row) const;
    // The rows whose code begins with the prefix (or equals it), in no particular order.
    std::vector<size_t> RowsWithPrefix(std::string_view prefix) const;
    std::vector<size_t> RowsWithCode(std::string_view code) const;
    // A line's amounts added to its voucher's row of the account, or a new row at the end
    // of its voucher (the table stays in voucher order); the new row's position, -1 when an
    // existing row took the amounts.
    long Fold(int year, int month, int pzh, const std::string& kjdm, int lb, double debit,
              double credit);

private:
    friend class RunData;
    void index();
    std::vector<VoucherAccount> rows_;
    std::vector<size_t> voucherFirst_;  // per row: the first row of its voucher
    std::vector<size_t> byCode_;        // rows in code order
    bool loaded_ = false;
};

// What a run reads once and its units share: the balances of the report period (and of
// other periods as they are asked for), and what the voucher lines of this and last year
// give, summed in one pass over them: the month sums per account (CwMonthSums), the month
// sums of lines with an attribute per account and auxiliary subject (FzMonthSums), and the
// per-voucher, per-account sums of this year up to the report month and of last year.
//
// Each unit's prepare calls Freshen: the data is read again unless another unit read it
// for the same set and period since this unit's last prepare, so a run or refresh that
// prepares the units one after the other reads it once, and a unit prepared alone after
// vouchers were written never sees the old figures.
class RunData {
public:
    PeriodBalances Balances;
    FigureTable CwMonthSums;  // year, month, kjdm: jfjeHJ, dfjeHJ (2 decimals)
    FigureTable FzMonthSums;  // ... and fzdm1, fzkmmc: jfjeHJ, dfjeHJ, jfslHJ, dfslHJ
    VoucherAccountTable ThisYear, LastYear;

    // False (the database's message shown) when the data cannot be read.
    bool Freshen(int& seen, const std::string& dbName, int year, int month);
    void Clear();

    // A posted line folded into everything read so far, as reading it anew would give it;
    // the positions of the rows it added to the voucher tables (-1: none).
    struct Folded {
        long thisYearRow = -1, lastYearRow = -1;
    };
    Folded Fold(const PostedLine& line);

private:
    bool read(const std::string& dbName, int year, int month);
    // What a fold needs of the chart and the subjects, read with the lines.
    std::unordered_map<int64_t, std::string> subjectNames_;
    std::unordered_map<std::string, int> categories_;
    std::unordered_map<std::string, bool> debitSide_;
    int generation_ = 0;
    bool loaded_ = false;
    std::string dbName_;
    int year_ = 0, month_ = 0;
};

// A query opened as the data functions open theirs (OpenDbQuery with close-first, its
// message shown on failure) and read into a table; false when it could not be opened.
bool LoadFigureTable(FigureTable& table, const std::string& dbName, const std::string& sql,
                     const std::vector<std::string>& params,
                     const std::vector<std::string>& columns, bool withSubject);
