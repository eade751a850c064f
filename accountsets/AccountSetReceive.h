#pragma once
// Receiving account sets from another installation folder (a copy on a USB stick, an old
// installation): each chosen set of the other installation gets a new registry row here
// with a new id, and its database, report definition and monthly reports come in under
// names made from the new id; the other installation's quick reports come along when no
// quick report of their name exists here.
//
// The other installation is not trusted. Its cwSys.mdb is read from a private copy made
// through a read-only connection, with its views, triggers and stored queries dropped; a
// foreign id serves only as a positive whole number and a database name only as
// "cw<digits>.mdb"; every file read must lie inside the chosen folder once links are
// resolved; a registry value that does not fit ztGL refuses the receive. Each received
// database comes in through the same read-only copy and is rebuilt on this installation's
// empty account-set database, so no view, trigger or stored query of a foreign file runs.
//
// Promises: a receive is all or nothing. The registry rows are written in one transaction
// that is committed only after every database and workbook is in place; any failure
// removes the files copied so far. Nothing is overwritten: a file a received set would
// take that exists already refuses the whole receive, naming the file. Paths keep their
// letter case.
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Value.h"

// The folders of the other installation, each ending in '/'.
struct OtherInstallation {
    std::string root;     // the installation itself
    std::string dataDir;  // the folder of its cwSys.mdb and account-set databases
};

enum class OtherFolder {
    Found,
    ThisInstallation,  // the chosen folder is this installation (its root or its sysdata/)
    NoSystem,          // neither the folder nor its sysdata/ holds a cwSys.mdb
};
// The installation in a chosen folder: its root when the folder holds sysdata/cwSys.mdb,
// or (old flat layout, or the sysdata/ folder itself) the folder that holds cwSys.mdb.
OtherFolder LocateOtherInstallation(const std::string& chosen, OtherInstallation& found);

extern const char* const ThisInstallationMessage;  // "不能从当前的Korvel系统中接收！"
extern const char* const OtherDataWrongMessage;  // "另一Korvel系统的数据不正确，无法接收！"
// The message for a folder that holds no installation, naming the folder as chosen.
std::string NoOtherSystemMessage(const std::string& chosen);

// One registry row of the other installation: its name and every column as stored.
struct OtherAccountSet {
    std::string mc{};
    std::vector<std::pair<std::string, db::Value>> columns{};
};
// The other installation's sets ordered by name and id. False (nothing read, the cause
// logged) when its cwSys.mdb cannot be read as a system database.
bool ReadOtherAccountSets(const OtherInstallation& other, std::vector<OtherAccountSet>& sets);

// The refusal of a name that is registered here (hidden sets included), compared trimmed
// and without regard to ASCII case; the name is shown in lower case.
std::string ReceiveNameClashMessage(const std::string& name);

// Receives the chosen sets in their order, then runs the schema upgrade as the receive
// asks for it (cw.ini [general] upgrade and ver "0"). True when all were received; false
// after the message that says why none was.
bool ReceiveAccountSets(const OtherInstallation& other, const std::vector<OtherAccountSet>& chosen);
