#pragma once
// Every row of every table of a database file, for a check that compares a database before and
// after a step without knowing its tables.
#include <map>
#include <string>
#include <vector>

// The rows of each table of the database at Path (its own tables, not SQLite's), each row its
// values in order joined by " | " (null as "null"), sorted. The file's connection is closed after.
std::map<std::string, std::vector<std::string>> RowsOfEveryTable(const std::string& path);
