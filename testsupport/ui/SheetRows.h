#pragma once
// A written workbook read back as a test checks it: the rows of its active sheet as text.
#include <string>
#include <vector>

// The rows of the active sheet of the workbook at Path from row First on, up to the first
// row whose cell in column Until is empty: the cells of columns From to To of each row
// (1-based), joined by '|'. Empty when the file does not open.
std::vector<std::string> SheetRows(const std::string& path, int first, int from, int to, int until);
