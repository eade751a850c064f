#pragma once
// Compacting an account set's database in place, with what became of it, for the cleanup
// that names every set it left alone. CompactAndRepairDb (MyDBUtils.h) is the same work
// with the messages.
#include <string>

enum class CompactOutcome {
    Compacted,
    Refused,  // the name leads outside the data folder
    Missing,  // no such file
    InUse,    // another process has the file open or is writing it
    Failed,   // the database refused; the message says why, the file is as it was
};
struct CompactResult {
    CompactOutcome outcome = CompactOutcome::Failed;
    std::string path;     // the file (empty when refused)
    std::string message;  // the database's message when it failed
};
// Compacts the database in place (VACUUM): never a copy put where another process may
// have the file open. A file another process uses, or one still busy after a short wait,
// is in use and left alone. Shows nothing.
CompactResult CompactDbInPlace(const std::string& DbName);
