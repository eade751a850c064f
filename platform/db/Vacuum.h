#pragma once
// Compacting a database in place.
#include <string>

#include "platform/db/Database.h"

namespace db {

// Compacts the database in place (VACUUM): no copy ever takes the file's place, so a
// process that has the file open keeps reading the one file. SQLite takes the file
// exclusively for it and waits at most busyWaitMs for other processes' readers and
// writers; a file still in use then fails with an Error whose isBusy() holds.
void VacuumInPlace(const Database& database, int busyWaitMs);

}  // namespace db
