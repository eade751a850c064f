#pragma once
// Every statement voucher entry runs on an account set's database, in one place. Values
// are always bound: the header's year, month and number reach these routines as integers,
// never as text spliced into SQL. A failure of the database shows its message ("●错误信息："
// with the provider's text and the file's place) unless a routine says otherwise, and the
// routine reports it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"

// The database of an account set by its bare file name (found in SysDataDir).
db::Database EntryDatabase(const std::string& dbName);

// Opens Sql with the values bound by position into Query (freeing what it held); false,
// with Query empty, after the database's message.
bool OpenBoundQuery(DbQuery& query, const std::string& dbName, const std::string& sql,
                    const db::Params& params);

// The lines of one voucher: in XhinPzh order (ties by ID), or with StoredOrder false the
// debit lines first (rising credit, then rising debit, then ID).
bool OpenVoucherLineQuery(DbQuery& query, const std::string& dbName, int year, int month, int pzh,
                          bool storedOrder);

// The month's row of Pzh_YMPzhSum (pzhMax, pzh2Max, pzhSum); the query holds no row for a
// month without vouchers.
bool OpenNumberQuery(DbQuery& query, const std::string& dbName, int year, int month);
// The month's lines as (id, pzh) by pzh.
bool OpenNumberList(DbQuery& query, const std::string& dbName, int year, int month);

// The number of lines stored under (year, month, pzh); none after the database's message
// (a count that cannot run never counts a number as free).
std::optional<int> CountVoucherLines(const std::string& dbName, int year, int month, int pzh);

// The same count on an open database, inside the caller's transaction; raises db::Error.
int64_t CountVoucherLinesIn(const db::Database& d, int year, int month, int pzh);

// What a stored line of a voucher holds of account and amounts, with its id, read on an open
// database inside the caller's transaction; raises db::Error.
struct StoredLineFigures {
    std::string kjdm;
    double jf = 0, df = 0;
    int64_t id = 0;
};
std::vector<StoredLineFigures> StoredLineFiguresIn(const db::Database& d, int year, int month,
                                                   int pzh);

// Renumbering statements, each run inside the caller's transaction; they raise db::Error.
// Every voucher of the month numbered From or above moves up by one, which leaves From empty.
// Refused (false, nothing written) when one of them is 32767 and would leave the range.
bool ShiftNumbersUpIn(const db::Database& d, int year, int month, int from);
// Closes the gap at Gap: every voucher of the month numbered above it moves down by one.
// Refused (false, nothing written) unless Gap is a voucher number (1 or more) under which the
// month holds no line: moved onto a taken number the vouchers would merge with the one there,
// and from 1 one of them would be numbered 0. Counted inside the caller's transaction, so a
// voucher stored there since the number was shown empty is never merged.
bool CloseNumberGapIn(const db::Database& d, int year, int month, int gap);
// What a refused gap closing says: the number is no voucher's, or it holds a voucher.
std::string GapNotClosedText(int year, int month, int gap);
// "2024年1月 #2": a voucher named by its period and number in the questions and messages.
std::string VoucherKeyCaption(int year, int month, int number);
// Whether every voucher of the month numbered From or above, but Except, can move up by one
// and still carry a number (none of them is 32767). Raises db::Error.
bool RoomToShiftUpIn(const db::Database& d, int year, int month, int from, int except = 0);
// What a move up that has no room says: the range, the month's last number, nothing moved.
std::string NoRoomToShiftText(int year, int month);
// The lines of number A get number B.
void MoveVoucherNumber(const db::Database& d, int year, int month, int a, int b);
// Voucher A is put before voucher B: B and every voucher after it but A move up by one, and
// A takes B's number, in one statement (no number passes through one it does not keep).
void InsertVoucherBefore(const db::Database& d, int year, int month, int a, int b);
// Numbers A and B change places in one statement: no line is parked anywhere.
void SwapVoucherNumbers(const db::Database& d, int year, int month, int a, int b);
