// Several processes on one file: transactions that hold the file for writing from their
// start, a commit across two files, the lock files of the files in use, and values that
// must never be stored or read as numbers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>

#include "platform/db/UseLock.h"
#include "testsupport/DbFixtures.h"
#include "testsupport/KillPoints.h"

using db::Database;
using db::Value;

namespace {

// Several statements run in one call. The DOUBLE columns and the widths given with TEXT matter
// here, because the layer attaches its checks to them and the tests try to get past those checks.
const char* kSchema =
    "CREATE TABLE kjkmGL (id INTEGER PRIMARY KEY AUTOINCREMENT, dm TEXT(40) NOT NULL, mc TEXT(10), "
    "fx SMALLINT DEFAULT 0);"
    "CREATE TABLE pzGL (id INTEGER PRIMARY KEY AUTOINCREMENT, year SMALLINT, month SMALLINT, "
    "kjdm TEXT(40), jfje DOUBLE DEFAULT 0, dfje DOUBLE DEFAULT 0, zy TEXT(60));";

// A connection of its own, as another process has: it shares no lock with the layer's.
class Raw {
public:
    explicit Raw(const std::string& path) {
        sqlite3_open(path.c_str(), &h_);
        // With no waiting time, a lock held by the layer shows at once as SQLITE_BUSY instead of
        // stalling the test.
        sqlite3_busy_timeout(h_, 0);
    }
    ~Raw() { sqlite3_close(h_); }
    int exec(const std::string& sql) {
        // Keeps the low byte, which is the primary result code, so an extended code still compares
        // equal to SQLITE_BUSY or SQLITE_OK.
        return sqlite3_exec(h_, sql.c_str(), nullptr, nullptr, nullptr) & 0xff;
    }
    int64_t count(const std::string& table) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h_, ("select count(*) from " + table).c_str(), -1, &st, nullptr);
        // Gives -1 when no row comes back, for instance because the file is locked, so a failed
        // read can't pass for an empty table.
        const int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    }

private:
    sqlite3* h_ = nullptr;
};

class Sharing : public TempDbTest {
protected:
    Database d;
    void SetUp() override {
        TempDbTest::SetUp();
        d = create("cw1.mdb");
        d.exec(kSchema);
    }
    // Counts through the layer's own connection, which also sees what that connection has not
    // committed yet.
    int64_t count(const Database& on, const std::string& table) {
        return on.scalar("select count(*) from " + table).asInteger();
    }
};

}  // namespace

TEST_F(Sharing, AnOutermostTransactionHoldsTheFileForWritingFromItsStart) {
    d.exec("INSERT INTO kjkmGL (dm) VALUES ('1')");
    Raw other(d.path());
    {
        db::Transaction t(d);
        // Before it has written anything, another writer is refused; a reader goes on.
        EXPECT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_BUSY);
        EXPECT_EQ(other.exec("INSERT INTO kjkmGL (dm) VALUES ('x')"), SQLITE_BUSY);
        EXPECT_EQ(other.count("kjkmGL"), 1);
        // Nobody else can write between this read and the insert that uses it: the count is 1, so
        // the new dm is "2".
        const int64_t seen = count(d, "kjkmGL");
        {
            db::Transaction inner(d);
            d.exec("INSERT INTO kjkmGL (dm) VALUES (?)", {std::to_string(seen + 1)});
            // This ends only the inner level; the outermost commit is what lets the file go.
            inner.commit();
        }
        t.commit();
    }
    EXPECT_EQ(other.count("kjkmGL"), 2);
    // Another process's writer makes the next transaction wait until it commits; what the
    // transaction reads then includes that commit.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    // The row stays uncommitted, and the file held for writing, until the thread below commits.
    ASSERT_EQ(other.exec("INSERT INTO kjkmGL (dm) VALUES ('3')"), SQLITE_OK);
    // The commit has to come from a second thread, because the main one is stopped in the
    // Transaction below while it waits for the file.
    std::thread committer([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.exec("COMMIT");
    });
    {
        db::Transaction t(d);
        // Two rows from before and the one the other connection committed during the wait.
        EXPECT_EQ(count(d, "kjkmGL"), 3);
        t.commit();
    }
    // The thread uses the connection by reference, so it must end before that connection is
    // destroyed.
    committer.join();
}

TEST_F(Sharing, NumbersThatAreNotFiniteAndTextsHoldingANulAreNeverStored) {
    const double inf = std::numeric_limits<double>::infinity();
    // A text with a NUL inside has to be built with its length given, as with the 5 for "ab\0cd";
    // taken as a plain C string it would end after "ab" and test nothing.
    struct Case {
        const char* what;
        const char* column;
        Value value;
    } cases[] = {
        {"infinity", "jfje", Value(inf)},
        {"minus infinity", "dfje", Value(-inf)},
        {"not a number", "jfje", Value(std::nan(""))},
        {"a NUL inside a text", "zy", Value(std::string("ab\0cd", 5))},
        // SQLite's length() stops at the NUL: the width check of TEXT(60) would pass.
        {"a NUL before ten thousand letters", "zy",
         Value(std::string(1, '\0') + std::string(10000, 'x'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            d.exec(std::string("INSERT INTO pzGL (kjdm, ") + c.column + ") VALUES ('1001', ?)",
                   {c.value});
            ADD_FAILURE() << "stored";
        } catch (const db::Error& e) {
            // Refused as a value of the wrong type. The low byte is compared, as the full code may
            // carry more detail.
            EXPECT_EQ(e.code() & 0xff, SQLITE_MISMATCH);
        }
        // The same value now goes through a record set, whose Post must refuse it and name the
        // column in its message.
        auto rs = d.query("select * from pzGL");
        rs->Append();
        rs->FieldByName("kjdm") = "1001";
        rs->FieldByName(c.column) = c.value;
        try {
            rs->Post();
            ADD_FAILURE() << "posted";
        } catch (const db::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.column), std::string::npos) << e.what();
        }
        rs->Cancel();
        // Neither of the two ways has left a row behind.
        EXPECT_EQ(count(d, "pzGL"), 0);
    }
}

TEST_F(Sharing, AStoredValueThatIsNoNumberIsADamagedRowNamedNeverAZero) {
    d.exec("INSERT INTO pzGL (year, kjdm, jfje) VALUES (2023, '1001', 5)");
    d.exec("INSERT INTO pzGL (year, kjdm, jfje) VALUES (2024, '1001', 10)");
    // The layer's connection is closed before the other program writes. The object d can still be
    // used, as the sums below do.
    Database::close(d.path());
    {
        // Another program that ignores the column's check, or a damaged copy.
        Raw other(d.path());
        ASSERT_EQ(other.exec("PRAGMA ignore_check_constraints=ON"), SQLITE_OK);
        // The rows get the ids 3, 4 and 5. The literal 9e999 is too large for a double and is
        // stored as an infinity, while the two texts stay texts because they do not convert to a
        // number as a whole.
        ASSERT_EQ(other.exec("INSERT INTO pzGL (year, kjdm, jfje) VALUES (2024, '1002', 'abc'), "
                             "(2024, '1003', '1e999x'), (2025, '1004', 9e999)"),
                  SQLITE_OK);
        ASSERT_EQ(other.exec("INSERT INTO pzGL (year, kjdm, dfje) VALUES (2026, '1005', 'x')"),
                  SQLITE_OK);
    }
    // What SQL's sum makes of them: "abc" counts 0, "1e999x" an infinity.
    EXPECT_TRUE(std::isinf(d.scalar("select sum(jfje) from pzGL where year = 2024").asFloat()));
    // The rows with kjdm 1001 hold 5 and 10, and "abc" adds nothing. The total of 15 looks right,
    // which is why damaged values must be searched for and cannot be seen in a sum.
    EXPECT_EQ(d.scalar("select sum(jfje) from pzGL where kjdm in ('1001', '1002')").asFloat(), 15);

    // Where several rows are damaged, the one with the lowest id is expected: 2024 has the rows 3
    // and 4 and gives 3, and from 2025 on there are 5 and 6 and it gives 5.
    struct Case {
        const char* condition;
        int year;
        bool found;
        int64_t id;
        const char* column;
        const char* value;
    } cases[] = {
        {"year = ?", 2023, false, 0, "", ""},
        {"year = ?", 2024, true, 3, "jfje", "abc"},
        {"year >= ?", 2025, true, 5, "jfje", "Inf"},
        {"year = ?", 2026, true, 6, "dfje", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year));
        // Both amount columns are searched at once, and the result names the one that holds the
        // bad value: dfje in the row of 2026.
        const auto bad = d.firstNonNumber("pzGL", {"jfje", "dfje"}, c.condition, {c.year});
        ASSERT_EQ(bad.has_value(), c.found);
        if (!bad) continue;
        EXPECT_EQ(bad->table, "pzGL");
        EXPECT_EQ(bad->id, c.id);
        EXPECT_EQ(bad->column, c.column);
        // For the infinity only the row and column are checked, not how the value is written as
        // text.
        if (std::string(c.value) != "Inf") {
            EXPECT_EQ(bad->value, c.value);
        }
    }
    // Read through a record set, the damaged value is refused with its row named.
    auto rs = d.query("select * from pzGL order by id");
    EXPECT_EQ(rs->FieldByName("jfje").AsFloat(), 5);
    // From row 1 over row 2 to row 3, the first with a text in jfje.
    rs->Next();
    rs->Next();
    try {
        rs->FieldByName("jfje").AsFloat();
        ADD_FAILURE() << "read as a number";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isDamagedValue());
        const std::string text = e.what();
        // The message must carry the table, the row's id, the column and the value found, so that
        // the row can be looked up.
        for (const char* part : {"pzGL", "3", "jfje", "abc"})
            EXPECT_NE(text.find(part), std::string::npos) << text;
    }
    // The damage is confined to one field; the others of the same row can still be read.
    EXPECT_EQ(rs->AsString("kjdm"), "1002");
}

TEST_F(Sharing, AJointTransactionCommitsBothFilesOrNeither) {
    Database sys = create("sys.mdb");
    sys.exec("CREATE TABLE reg (id INTEGER PRIMARY KEY, month SMALLINT)");
    sys.exec("INSERT INTO reg (id, month) VALUES (1, 3)");
    // Reads through the joined file's own connection, not through the transaction, and so sees
    // only what has been committed.
    auto month = [&] { return sys.scalar("select month from reg where id = 1").asInteger(); };
    {
        // The second file is reached through the first one's connection under the name "other", as
        // in other.reg. This block ends without a commit, so both changes must be undone.
        db::JointTransaction t(d, sys, "other");
        d.exec("INSERT INTO pzGL (kjdm) VALUES ('1001')");
        // Until the joined file is written, another process may write it.
        Raw elsewhere(sys.path());
        EXPECT_EQ(elsewhere.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        EXPECT_EQ(elsewhere.exec("COMMIT"), SQLITE_OK);
        d.exec("UPDATE other.reg SET month = 4 WHERE id = 1");
        // The first write to the joined file takes its lock, and from then on other writers are
        // refused there as well.
        EXPECT_EQ(elsewhere.exec("BEGIN IMMEDIATE"), SQLITE_BUSY);
        // Its own connection reads what is committed.
        EXPECT_EQ(month(), 3);
    }
    EXPECT_EQ(count(d, "pzGL"), 0);
    EXPECT_EQ(month(), 3);
    {
        db::JointTransaction t(d, sys, "other");
        d.exec("INSERT INTO pzGL (kjdm) VALUES ('1001')");
        d.exec("UPDATE other.reg SET month = 4 WHERE id = 1");
        t.commit();
    }
    EXPECT_EQ(count(d, "pzGL"), 1);
    // The change made through the first connection is now visible to the joined file's own.
    EXPECT_EQ(month(), 4);
    // Refused while the joined file's own connection holds a transaction, and inside one.
    {
        db::Transaction busy(sys);
        EXPECT_THROW(db::JointTransaction(d, sys, "other"), db::Error);
    }
    {
        db::Transaction outer(d);
        EXPECT_THROW(db::JointTransaction(d, sys, "other"), db::Error);
    }
    // The file is let go afterwards: it can be renamed, and joined again.
    {
        db::JointTransaction t(d, sys, "other");
        t.commit();
    }
    // A successful rename shows that no hold on the joined file outlived the transaction.
    EXPECT_TRUE(Database::renameFile(sys.path(), file("sys2.mdb")));
}

TEST_F(Sharing, AJointCommitKilledAtEveryDiskCallLeavesBothFilesDoneOrNeither) {
    Database sys = create("sys.mdb");
    sys.exec("CREATE TABLE reg (id INTEGER PRIMARY KEY, month SMALLINT)");
    sys.exec("INSERT INTO reg (id, month) VALUES (1, 3)");
    // The 200 rows are changed by one UPDATE, so after a kill a count of neither 0 nor 200 would
    // reveal a half-done commit.
    for (int i = 0; i < 200; ++i) d.exec("INSERT INTO pzGL (kjdm, zy) VALUES ('1001', 'before')");
    // The files are closed before they are copied, so the copies are complete and no connection is
    // left on them.
    Database::closeAll();
    const std::string pristine = file("pristine"), set = d.path(), reg = sys.path();
    std::filesystem::create_directory(pristine);
    for (const std::string& f : {set, reg})
        std::filesystem::copy_file(f,
                                   pristine + "/" + std::filesystem::path(f).filename().string());
    // Opens the databases by path, so that it can be run again after the files have been closed
    // and replaced.
    const auto work = [&] {
        db::JointTransaction t(Database(set), Database(reg), "other");
        Database(set).exec("UPDATE pzGL SET zy = 'after'");
        Database(set).exec("UPDATE other.reg SET month = 4 WHERE id = 1");
        t.commit();
    };
    // Collects the names of the points that the work passes, in order. Their position in this
    // list, counted from 1, is the number used to pick the place of the kill.
    const std::vector<std::string> points = FaultPointsPassed(work, KillAt::DiskCalls);
    // Journals written and synced on both files, the super journal made and deleted.
    ASSERT_GE(points.size(), 8u);
    EXPECT_NE(std::find(points.begin(), points.end(), "sqlite: write sys.mdb-journal"),
              points.end());
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [](const std::string& p) {
        return p.rfind("sqlite: delete cw1.mdb-mj", 0) == 0;
    }));
    for (const int k : KillsWorthTrying(points)) {
        SCOPED_TRACE(points[size_t(k) - 1]);
        Database::closeAll();
        for (const std::string& f : {set, reg}) {
            // A journal left by the previous kill has to go before the fresh copy comes in; SQLite
            // would otherwise roll its old pages back into the new file.
            std::filesystem::remove(f + "-journal");
            std::filesystem::copy_file(
                pristine + "/" + std::filesystem::path(f).filename().string(), f,
                std::filesystem::copy_options::overwrite_existing);
        }
        // The super journal that ties the two files together carries -mj in its name, followed by
        // a varying part, so it is looked for by that piece.
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().find("-mj") != std::string::npos)
                std::filesystem::remove(e.path());
        ASSERT_TRUE(KilledAtFaultPoint(k, work, KillAt::DiskCalls));
        // The first read after the kill is where SQLite finds a leftover journal and rolls the
        // file back, so the counts show the recovered state.
        const int64_t after =
            Database(set).scalar("select count(*) from pzGL where zy = 'after'").asInteger();
        const int64_t month = Database(reg).scalar("select month from reg").asInteger();
        // Only two results are right: no line changed with month 3, or 200 lines with month 4. A
        // mixture would mean that one file was committed without the other.
        EXPECT_TRUE((after == 0 && month == 3) || (after == 200 && month == 4))
            << after << " lines done, month " << month;
    }
}

namespace {

// A lock taken on the lock file through an open file description of its own: to the
// system's locks it is another process.
class OtherHolder {
public:
    OtherHolder(const std::string& path, short type) {
        fd_ = ::open(db::UseLockPath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // The braces set the remaining members to zero. A length of 0 reaches to the end of the
        // file, and this kind of lock requires a process id of 0.
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        // The call does not wait: if the lock is held in a conflicting way it fails at once, and
        // locked() says so.
        locked_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
    }
    ~OtherHolder() {
        // Closing the only descriptor of this open file gives the lock back.
        if (fd_ >= 0) ::close(fd_);
    }
    bool locked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

}  // namespace

TEST_F(Sharing, AFileInUseElsewhereCannotBeTakenExclusivelyNorOpenedWhileItIs) {
    const std::string path = d.path();
    struct Case {
        const char* what;
        short other;  // the lock another process holds; -1 for none (F_RDLCK is 0)
        bool shared, exclusive;
    } cases[] = {
        {"no one else", -1, true, true},
        {"another process uses it", F_RDLCK, true, false},
        {"another process deletes it", F_WRLCK, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the if, so that the lock lasts to the end of the case and not just to
        // the end of the branch.
        std::unique_ptr<OtherHolder> other;
        if (c.other >= 0) {
            other = std::make_unique<OtherHolder>(path, c.other);
            ASSERT_TRUE(other->locked());
        }
        // This hold is a temporary and is gone at the end of the statement, so it has no part in
        // the exclusive attempt that follows.
        EXPECT_EQ(db::SharedUse::take(path) != nullptr, c.shared);
        db::ExclusiveUse only(path);
        EXPECT_EQ(only.held(), c.exclusive);
    }
    // This process's own use turns exclusive in one step, and shared again after.
    {
        auto mine = db::SharedUse::take(path);
        auto again = db::SharedUse::take(path);
        ASSERT_TRUE(mine && again);
        {
            // Two shared holds of this same process are still alive and do not stand in the way;
            // only those of others do.
            db::ExclusiveUse only(path);
            ASSERT_TRUE(only.held());
            // While the hold is exclusive, even a read lock is refused to another process.
            EXPECT_FALSE(OtherHolder(path, F_RDLCK).locked());
        }
        // The exclusive hold has ended but the two shared ones remain, so others may read-lock
        // again and still not write-lock.
        EXPECT_TRUE(OtherHolder(path, F_RDLCK).locked());
        EXPECT_FALSE(OtherHolder(path, F_WRLCK).locked());
        EXPECT_TRUE(std::filesystem::exists(db::UseLockPath(path)));
    }
    // With both shared holds gone, nothing keeps another process from a write lock.
    EXPECT_TRUE(OtherHolder(path, F_WRLCK).locked());
    // An exclusive hold that ends takes its lock file along.
    { db::ExclusiveUse only(path); }
    EXPECT_FALSE(std::filesystem::exists(db::UseLockPath(path)));
}

TEST_F(Sharing, AnotherProcessThatHasTheFileOpenKeepsItFromBeingTakenUntilItEnds) {
    const std::string path = d.path();
    // SQLite connections must not be carried across a fork, so they are closed before the child is
    // made.
    Database::closeAll();
    // One pipe brings the child's answer, the other tells it when to end, so the order of the
    // steps does not depend on timing.
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child holds its use until it reads a byte from the parent, or finds the use refused
        // and answers 'n'.
        auto use = db::SharedUse::take(path);
        char c = use ? 'y' : 'n';
        (void)!::write(toParent[1], &c, 1);
        (void)!::read(toChild[0], &c, 1);
        // Leaves without running destructors or exit handlers, so the child does not clean up or
        // report for the parent's test program.
        _exit(0);
    }
    char answer = 0;
    // Waits for the child's answer, so its hold is in place before the parent tries its own.
    ASSERT_EQ(::read(toParent[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    EXPECT_FALSE(db::ExclusiveUse(path).held());
    // Another process's shared use rules out an exclusive hold but not a second shared one.
    EXPECT_NE(db::SharedUse::take(path), nullptr);
    (void)!::write(toChild[1], "x", 1);
    int status = 0;
    // The child must have ended completely before the next attempt, since its hold lasts as long
    // as the process.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(db::ExclusiveUse(path).held());
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
}
