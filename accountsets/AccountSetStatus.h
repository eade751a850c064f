#pragma once
// What the account-set windows tell about one set as lines of plain text: the full status
// of the status window and the short facts of the pause and delete window. Both read the
// registry row as it is and check whether the set's files are present; nothing is written.
#include <string>
#include <vector>

#include "accountsets/AccountSetRegistry.h"

// The accounting system a set was created with, as its eMail column records it: the text
// after "ZD=" (the comparison is case-sensitive; blanks and control characters around the
// column are dropped first), cut to 50 GBK bytes; "未知" for any other text.
std::string AccountingSystemOfSet(const std::string& eMail);

// The 27 lines of the status window, from an empty line to " 备    注：". A missing
// database file is also said in a message box (AccountSetDbExists).
std::vector<std::string> AccountSetStatusLines(const AccountSetRecord& set);

// The facts the pause and delete window shows after a blank line: name, unit, coding rule,
// the two periods, the database with whether its file exists, and the state.
std::vector<std::string> AccountSetSummaryLines(const AccountSetRecord& set);
