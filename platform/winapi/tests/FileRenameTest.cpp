// A rename that never replaces: the same outcome whether the disk takes the no-replace flag
// or refuses it (as exFAT and FUSE disks do), for files, folders, links and missing names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "platform/winapi/FileRename.h"
#include "testsupport/RenameFlagsShim.h"
#include "testsupport/TempDir.h"

using namespace winapi;

// Each case runs in a fresh folder, once with the flag taken and once under the shim that refuses
// it, and the expected result is the same in both rounds.
TEST(FileRename, NeverReplacesWhetherOrNotTheDiskTakesTheFlag) {
    struct Case {
        const char* what;
        bool sourceIsFolder;
        const char* atTarget;  // "" nothing, "file", "empty folder", "dangling link"
        int result;
    };
    const Case cases[] = {
        {"a file to a free name", false, "", 0},
        {"a folder to a free name", true, "", 0},
        {"a file onto a file", false, "file", EEXIST},
        {"a folder onto an empty folder", true, "empty folder", EEXIST},
        {"a file onto a link to nowhere", false, "dangling link", EEXIST},
    };
    for (const bool refused : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (refused ? ", flags refused" : ", flags taken"));
            TempDir tmp;
            if (c.sourceIsFolder)
                tmp.write("from/inside.txt", "moved");
            else
                tmp.write("from", "moved");
            const std::string target = tmp.file("to");
            const std::string kind = c.atTarget;
            if (kind == "file") tmp.write("to", "stays");
            if (kind == "empty folder") tmp.mkdir("to");
            // Nothing is made at "nowhere", so a check that follows links would take the name for
            // free although an entry stands there.
            if (kind == "dangling link") ::symlink(tmp.file("nowhere").c_str(), target.c_str());

            // Built after the files are laid out, and only in the second round, so that the
            // refusal counted below comes from the rename.
            std::optional<RenameFlagsRefused> disk;
            if (refused) disk.emplace();
            EXPECT_EQ(renameNoReplace(tmp.file("from"), target), c.result);
            if (refused) {
                EXPECT_EQ(disk->refusals(), 1) << "the flag was asked for and refused";
            }
            disk.reset();

            const bool moved = c.result == 0;
            // A refused rename must leave the source where it was; a successful one must not leave
            // a second copy behind.
            EXPECT_EQ(std::filesystem::exists(tmp.file("from")), !moved);
            if (moved) {
                EXPECT_EQ(tmp.read(c.sourceIsFolder ? "to/inside.txt" : "to"), "moved");
            } else if (kind == "file") {
                EXPECT_EQ(tmp.read("to"), "stays");
            } else if (kind == "empty folder") {
                // A plain rename may put a folder in place of an empty one; inside.txt would then
                // turn up here.
                EXPECT_TRUE(std::filesystem::is_empty(target));
            } else {
                // Looks at the link itself, not at what it points to: a plain rename would have
                // put the file in its place.
                EXPECT_TRUE(std::filesystem::is_symlink(target));
            }
        }
    }
}

TEST(FileRename, AMissingSourceIsTheSystemsError) {
    TempDir tmp;
    EXPECT_EQ(renameNoReplace(tmp.file("none"), tmp.file("to")), ENOENT);
    // From here on the flag is refused, and the way taken without it must report the same ENOENT
    // and leave nothing at the target name.
    const RenameFlagsRefused disk;
    EXPECT_EQ(renameNoReplace(tmp.file("none"), tmp.file("to")), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(tmp.file("to")));
}
