#pragma once
// Operator rights: the fixed table of the 72 rights (codes, names and their levels)
// and the check every guarded function makes before it acts. The character at
// position p (from 1) of OperatorRights belongs to the right at position p of the
// table; "0" denies it, anything else (and a position past the end) grants it.
#include <string>
#include <vector>

// The table in order; position p is index p - 1. Names carry their indentation
// (one full-width space per level).
extern std::vector<int> RightCodes;
extern std::vector<std::string> RightNames;

// Fills RightCodes and RightNames (again: the same values).
void InitRightsTable();
// Position (from 1) of a code in the table, 0 when the code is not in it.
int RightPosition(int code);
// True when neither code is denied; otherwise shows the refusal and returns false.
// A code outside the table denies nothing.
bool HasRight(int groupCode, int itemCode);
