#pragma once
// What the window benchmarks share: their arguments and an installation holding the large
// account set of BenchAccountSet.h, registered as the default set '大账套' in bookkeeping
// month 2024.12.
#include <filesystem>
#include <string>

struct BenchArgs {
    std::filesystem::path folder;  // where cwBench.mdb is kept and installations are made
    int runs = 0;
};

// [folder] [--runs N]: the folder defaults to the system's temporary folder.
BenchArgs ReadBenchArgs(int argc, char** argv, int defaultRuns);

// Makes Folder/Name an installation (cw.ini, sysdata/cwSys.mdb, a fresh copy of the set as
// sysdata/cwBench.mdb with its stored queries), making Folder/cwBench.mdb first when it is
// missing, and points the program's folders at it. Returns the set's database path.
std::string InstallBenchSet(const std::filesystem::path& folder, const std::string& name);
