#pragma once
// What the pickers read and change in the databases: the account list of an account
// set, any list a caller names (auxiliary subjects, summaries, units), and the one
// change a picker makes itself, deleting a summary from the library. The pickers'
// windows call these and hold no SQL of their own.
#include <string>

#include "core/MyDBUtils.h"

// "SELECT * FROM kjkmEndALL_sx " + Where on the account set's database: the leaf
// accounts with code, initials, full name and attribute. Where is the caller's
// restriction (" Where (sx=9)"), written by program code, never typed. False after the
// data layer's message.
bool OpenAccountPickerQuery(DbQuery& query, const std::string& dbName, const std::string& where);
// The account picker's statement for a restriction.
std::string AccountPickerSql(const std::string& where);

// The auxiliary picker's statements, so the windows that open it name a list, not SQL:
// the subjects of one category that are free or dedicated to one account (parameters:
// the category, the account code); every subject; the subjects of the categories an
// account attribute takes; the units (category 7), for a counterparty.
std::string AuxPickerOfAccountSql();
std::string AuxPickerAllSql();
std::string AuxPickerOfAttributeSql(int attr);
std::string AuxPickerUnitsSql();

// The financial accounts of every level (category below 6), with code, initials and own
// name, for the budget rules' financial sides and equivalent-account groups.
std::string FinancialAccountPickerSql();

// A caller's statement with its two parameters bound by position (empty ones unused).
bool OpenPickerQuery(DbQuery& query, const std::string& dbName, const std::string& sql,
                     const std::string& param1, const std::string& param2);

// Deletes one summary of the library (zyGL) whose text is Name: the first of several
// equal ones, so a summary stored twice loses one row. False after a database failure,
// which is logged, as the picker reports nothing.
bool DeleteOneSummary(const std::string& dbName, const std::string& name);
