#pragma once
// Copying and moving the vouchers of one month between two voucher numbers into a month of
// the account set open in the voucher window (the target). The source is a set of another
// installation (kind 1), another set of this installation (kind 2) or the target itself
// (kind 3, which can also move the vouchers).
//
// For kinds 1 and 2 both sets must share the coding rule and every account of the copied
// lines must be a leaf of the target with the same attribute; auxiliary subjects are
// matched by category and exact name, and the target gets those it lacks. Numbers already
// used in the target month follow the policy: copy nothing, skip that voucher, or give it
// the next number after the month's highest. A voucher whose number in the target would
// leave 1 to 32767 (the numbers a voucher can carry) refuses the whole run, naming the range.
//
// Promises: nothing is written before every check has passed, and the run (the subjects
// it adds, every line it copies or moves) is one transaction: a failure, or the policy
// that copies nothing when a number is taken, leaves the target as it was. A value the
// target's columns refuse fails the run. Columns are copied by the names both voucher
// tables have; the target's other columns keep their defaults.
//
// Another installation is not trusted: its files are read only through private copies
// made by a read-only connection (db::Database::copyUntrusted), its registry's database
// names must be bare file names found in the folder of its cwSys.mdb, and this
// installation (its data folder or the folder above) is refused as a source.
#include <functional>
#include <string>
#include <vector>

#include "accountsets/AccountSetReceive.h"

// ----- The other installation (kind 1) ---------------------------------------------------

enum class CopyFolder { Found, ThisInstallation, NoSystem };
// The installation in a chosen folder (its cwSys.mdb in the folder or in its sysdata/).
CopyFolder LocateCopySource(const std::string& chosen, OtherInstallation& found);

struct CopySourceSet {
    std::string mc, dbname, kjgs;  // as the other registry holds them
};
// The other installation's sets; false when its cwSys.mdb cannot be read as a system
// database (no database, no ztGL).
bool ReadCopySourceSets(const OtherInstallation& other, std::vector<CopySourceSet>& sets);

// The path of a set's database in the other installation: DbName trimmed must be a bare
// file name, found in the folder of the other cwSys.mdb (ASCII case ignored) and lying
// inside it once links are resolved; empty otherwise.
std::string CopySourceDatabase(const OtherInstallation& other, const std::string& dbName);

// ----- The run ---------------------------------------------------------------------------

enum class CopyPolicy { CopyNothing = 0, SkipTaken = 1, ToMonthEnd = 2 };

struct VoucherCopyRequest {
    int kind = 3;                // 1, 2 or 3
    std::string targetDbName{};  // the target's dbname (in this installation's data folder)
    std::string targetName{};    // the target's name, for the messages
    std::string targetKjgs{};
    int targetBeginYear = 0, targetBeginMonth = 0;
    std::string sourceDbName{};  // kind 1: the other database's path; kinds 2, 3: a dbname
    std::string sourceKjgs{};
    // The fields as typed: source year, month, first and last number; target year, month.
    std::string fromYear{}, fromMonth{}, firstNumber{}, lastNumber{}, toYear{}, toMonth{};
    CopyPolicy policy = CopyPolicy::CopyNothing;
    bool moveOld = false;  // kind 3: the vouchers move instead of being copied
};

// The run's progress: ten stages, and the items of the stage that has items.
struct VoucherCopyProgress {
    std::function<void()> stageDone{};
    std::function<void(int items)> itemsBegin{};
    std::function<void()> itemDone{};
};

struct VoucherCopyOutcome {
    bool done = false;  // the run reached the copying (also when it copied nothing)
    int copied = 0;     // vouchers written
};

// Runs the copy: refusals show their message and write nothing; a database failure shows
// its message and leaves the target as it was (done false); a run that reached the
// copying ends with "复制完毕！共复制【n】份凭证。".
VoucherCopyOutcome RunVoucherCopy(const VoucherCopyRequest& request,
                                  const VoucherCopyProgress& progress = {});
