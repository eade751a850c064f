#pragma once
// Text helpers shared by the windows: the type-ahead filter of the lists, delimited
// lists, prefix tests, byte-wise sorting and copying a cell to the clipboard.
#include <functional>
#include <string>
#include <vector>

// The filter condition of a type-ahead search over up to four columns (empty names are
// left out); empty for a blank input. The input goes in as quoted literals.
std::string BuildQuickFilterSql(const std::string& codeField, const std::string& pinyinField,
                                const std::string& wubiField, const std::string& nameField,
                                const std::string& input);
// Fields[0] is Text in every case; when Text holds Delim, the items go into the slots
// (blanks and quotation marks dropped, the comma separating too) and the result is true.
// Items beyond the caller's slots are dropped.
bool SplitFields(const std::string& text, const std::string& delim,
                 std::vector<std::string>& fields);
// True when Text begins with one of the prefixes; an empty prefix ends the list.
bool StartsWithAny(const std::string& text, const std::vector<std::string>& prefixes);
// Ascending by GBK bytes, case-sensitive; equal texts keep their order.
void SortStrings(std::vector<std::string>& items);
// Puts the trimmed text on the clipboard and, when asked, says so; blank text does nothing.
void CopyCellToClipboard(const std::string& text, bool showMsg);
// The window layer hands its clipboard over here.
void SetClipboardWriter(std::function<void(const std::string&)> writer);
