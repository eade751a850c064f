#pragma once
// The account-set search: which entries of a selector's list (account-set names) stay
// while the operator types part of a name. An entry stays when it contains the trimmed
// text, ASCII letters compared without case; a blank text keeps every entry.
#include <string>
#include <string_view>
#include <vector>

// Indexes of the entries that stay, in their order.
std::vector<int> ZtSearchMatches(const std::vector<std::string>& entries, std::string_view typed);
// Whether the typed text keeps every entry (it is blank).
bool ZtSearchShowsAll(std::string_view typed);

// The box's hint lines.
std::vector<std::string> ZtSearchHintLines();
