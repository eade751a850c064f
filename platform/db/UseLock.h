#pragma once
// Which processes use a database file: a lock file beside it, the file's name with ".lock"
// added ("cw12.mdb.lock"), as Jet kept its lock file beside each database. Every process that
// has the file open for its user holds a shared lock on it; the operations that take the
// file away or put another file in its place (deleting, compacting, rebuilding, restoring
// it) hold it exclusively, so they are refused while another process uses the file, and a
// process cannot start using it while one of them runs. SQLite's own locks cannot tell
// this: they are held only while a statement or a transaction runs.
//
// The locks are the system's open-file-description locks (fcntl F_OFD_SETLK): they end with
// the process however it ends, a lock file left behind locks nothing, and they work between
// the users of one installation folder, on a network share too where the file system keeps
// them. Within one process the locks are counted: every holder shares one lock, and an
// exclusive hold of a file this process uses itself turns that lock into an exclusive one in
// one step (and back afterwards), so it is refused only for other processes' use.
//
// A lock file that cannot be made or opened (a folder that may not be written) locks
// nothing: the use and the operations go ahead, and what they do to the file fails or not
// on its own; the log says so once per file.
#include <memory>
#include <string>

namespace db {

// The lock file of a database file: its path with ".lock" added.
std::string UseLockPath(const std::string& path);

// A shared hold of a file's lock, kept while the object lives.
class SharedUse {
public:
    // The hold of Path; nullptr when another process holds the file exclusively.
    static std::shared_ptr<SharedUse> take(const std::string& path);
    ~SharedUse();
    SharedUse(const SharedUse&) = delete;
    SharedUse& operator=(const SharedUse&) = delete;
    const std::string& path() const { return path_; }

private:
    explicit SharedUse(std::string key, std::string path)
        : key_(std::move(key)), path_(std::move(path)) {}
    std::string key_, path_;
};

// An exclusive hold of a file's lock, while the object lives or until release().
class ExclusiveUse {
public:
    explicit ExclusiveUse(const std::string& path);
    ~ExclusiveUse();
    ExclusiveUse(const ExclusiveUse&) = delete;
    ExclusiveUse& operator=(const ExclusiveUse&) = delete;
    // False when another process uses the file (or holds it exclusively).
    bool held() const { return held_; }
    // Ends the hold. Unless this process goes on using the file, the lock file goes with it:
    // no other process holds it then, and one that opened it meanwhile finds it gone and
    // takes a new one.
    void release();

private:
    std::string key_;
    bool held_ = false;
};

}  // namespace db
