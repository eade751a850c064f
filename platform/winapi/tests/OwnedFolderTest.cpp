// A folder made in the temporary folder tells whether its maker still runs: this process's
// own, one of another process before and after that process is killed, and one made without
// the lock (an older version's).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/winapi/OwnedFolder.h"
#include "testsupport/LiveChild.h"
#include "testsupport/TempDir.h"

using namespace winapi;

namespace {

// Points the system's temporary folder at a test folder while it lives.
class TempFolderAt {
public:
    explicit TempFolderAt(const std::string& folder) {
        if (const char* old = std::getenv("TMPDIR")) {
            saved_ = old;
            had_ = true;
        }
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TempFolderAt() {
        if (had_)
            ::setenv("TMPDIR", saved_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    std::string saved_;
    bool had_ = false;
};

}  // namespace

TEST(OwnedFolder, AFolderTellsWhetherItsMakerStillRuns) {
    namespace fs = std::filesystem;
    TempDir tmp;
    const TempFolderAt at(tmp.path());
    const std::string own = makeOwnedTempFolder("korvel-view-");
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(fs::path(own).parent_path(), fs::path(tmp.path()));
    const std::string name = fs::path(own).filename().string();
    EXPECT_EQ(name.size(), std::string("korvel-view-").size() + 6) << name;
    EXPECT_EQ(name.rfind("korvel-view-", 0), 0u) << name;
    EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(makerOfFolder(own), FolderMaker::Running) << "this process's own";

    LiveChild other([] { return makeOwnedTempFolder("korvel-convert-"); });
    ASSERT_FALSE(other.answer().empty());
    EXPECT_EQ(makerOfFolder(other.answer()), FolderMaker::Running);
    other.kill();
    EXPECT_EQ(makerOfFolder(other.answer()), FolderMaker::Gone);

    releaseOwnedFolder(own);
    EXPECT_EQ(makerOfFolder(own), FolderMaker::Gone);
    releaseOwnedFolder(own);  // a second time: nothing held, nothing done
    tmp.mkdir("korvel-view-Ab12Cd");
    EXPECT_EQ(makerOfFolder(tmp.file("korvel-view-Ab12Cd")), FolderMaker::Unknown);
}
