#pragma once
// The list of account sets the selectors of the function windows offer: cwSys.mdb's ztGL
// rows by display order, hidden sets never, paused ones on request; the set marked as
// default; whether a set's database file is present. The selectors themselves (combo,
// list, check list) are in core/ui/MyZtSelect.
#include <string>

#include "core/MyDBUtils.h"

// Opens the query on the listed sets. True when at least one set is listed; otherwise
// the message that says why there is none, and false.
bool OpenAccountSetList(DbQuery& query, bool includePaused);

// The name of the first set marked as default, or "" when none is; the query is left
// unfiltered on its first row.
std::string DefaultAccountSetName(DbQuery& query);

// Whether the database file of an account set is present (a bare name is looked up
// in SysDataDir); when it is not and showMsg is true, says so.
bool AccountSetDbExists(const std::string& dbName, bool showMsg);
