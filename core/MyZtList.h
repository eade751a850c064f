#pragma once
// The list of account sets the selectors of the function windows offer: cwSys.mdb's ztGL
// rows by display order, hidden sets never, paused ones on request; the set marked as
// default; whether a set's database file is present; and the set a window has chosen,
// read from its row in one place. The selectors themselves (combo, list, check list) are
// in core/ui/MyZtSelect and shell/ui/AccountSetSelector.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "platform/db/UseLock.h"

// Opens the query on the listed sets. True when at least one set is listed; otherwise
// the message that says why there is none, and false.
bool OpenAccountSetList(DbQuery& query, bool includePaused);

// How many account sets the registry holds: every ztGL row of cwSys.mdb, hidden and paused
// sets too, for they are there to be shown again or resumed. Files named like a set's database
// that no row names (a leftover cwTmp.mdb, a file whose set was deleted) are no sets. None,
// after a log line, when the registry cannot be read.
std::optional<int> RegisteredAccountSetCount();

// The name of the first set marked as default, or "" when none is; the query is left
// unfiltered on its first row.
std::string DefaultAccountSetName(DbQuery& query);

// Whether the database file of an account set is present (a bare name is looked up
// in SysDataDir); when it is not and showMsg is true, says so: that it is lost, or, while
// its file is there under the name of a set being made (LeftoverFiles.h), that the set is
// being made (AccountSetBeingMadeMessage), as a failure to reach the set's database
// (ShowDbFailure: held while a window takes the set chosen).
bool AccountSetDbExists(const std::string& dbName, bool showMsg);

// The same test, telling a set being made from one whose database is lost, for the runs
// that write what they find into their own log rather than a message box.
enum class AccountSetDbState {
    Present,
    BeingMade,  // only its staged "<name>.new" is there: being created, copied or received
    Missing,    // lost (or a name that leads outside the data folder)
};
AccountSetDbState AccountSetDbStateOf(const std::string& dbName);
// The paragraphs of the message about a set being made, as the message box shows them one
// after the other; a log writes them as its lines.
std::vector<std::string> AccountSetBeingMadeMessage(const std::string& dbName);

// The account set a window has chosen in its selector, as the windows use it: the row of
// ztGL its item stands for. The registry's own editing works on the whole row
// (accountsets/AccountSetRegistry); every other window holds this.
struct ChosenAccountSet {
    int64_t id = 0;
    std::string name;        // mc, as listed
    std::string dbName;      // dbname, trimmed; empty while no set is open
    std::string unitName;    // dwmc
    std::string supervisor;  // dwzg
    std::string accountant;  // dwkj
    std::string auditor;     // dwsh
    std::string bookkeeper;  // dwjz
    std::string kjgs;        // the account coding rule
    std::string systemText;  // eMail: "ZD=" and the accounting system it was created with
    std::string taxNo;       // TID
    int beginYear = 0, beginMonth = 0;
    int jzYear = 0, jzMonth = 0;
    int zdLX = 0;  // 1: government accounting; 0 when the column cannot be read
    // This process's hold of the set (HoldAccountSetOpen), shared by every copy.
    std::shared_ptr<const db::SharedUse> inUse{};
    bool IsOpen() const { return !dbName.empty(); }
    // The length of a first-level code: the rule's first digit; 0 when it has none.
    int Level1Length() const;
};

// The set on the query's current row, held open (HoldAccountSetOpen, without a message).
ChosenAccountSet ChosenSetFromRow(db::RecordSet& row);

// Holds the set open for this process, as every window and run that works on a set does
// for as long as it has it: a shared hold of its database's lock file (platform/db
// UseLock.h), so no other process deletes, compacts, rebuilds or restores the set
// meanwhile. True when held (at once when the set holds it already, and for a set without
// a database name, which nothing can take away). False while another process holds the set
// exclusively, after the message naming the set when ShowMsg.
bool HoldAccountSetOpen(ChosenAccountSet& set, bool showMsg = true);
// The refusal of a set another process holds exclusively.
std::string AccountSetTakenMessage(const std::string& setName);
// Walks the selector's query to the row of an item: the row whose id the item carries, or
// (an item without id) whose trimmed mc equals the trimmed item text. None when there is no
// such row or the query is not open; the query stands on the row found.
std::optional<ChosenAccountSet> FindChosenSet(DbQuery& query, std::optional<int64_t> itemId,
                                              const std::string& itemText);
