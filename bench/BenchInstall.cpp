#include "bench/BenchInstall.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "bench/BenchAccountSet.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/MonthSums.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"

namespace fs = std::filesystem;

BenchArgs ReadBenchArgs(int argc, char** argv, int defaultRuns) {
    BenchArgs args{fs::temp_directory_path(), defaultRuns};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            args.runs = std::max(1, std::atoi(argv[++i]));
        else
            args.folder = a;
    }
    return args;
}

std::string InstallBenchSet(const fs::path& folder, const std::string& name) {
    const std::string set = BenchAccountSetIn(folder.string());
    const fs::path root = folder / name;
    fs::create_directories(root / "sysdata");
    SetProgramFilePath((root / "Zanfeld").string());
    std::ofstream((root / "cw.ini").string(), std::ios::binary) << DefaultIniText();
    ExeDir = DataRootDir = root.string() + "/";
    SysDataDir = ExeDir + "sysdata/";
    const std::string sysPath = SysDataDir + "cwSys.mdb";
    const std::string dbPath = SysDataDir + "cwBench.mdb";
    db::Database::closeAll();
    fs::remove(sysPath);
    schema::CreateDatabase(schema::DbKind::Sys, sysPath);
    db::Database(sysPath).exec(
        "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
        "fax) values ('大账套', 'cwBench.mdb', '42', 2024, 1, 2024, 12, '某某集团', 'default')");
    fs::copy_file(set, dbPath, fs::copy_options::overwrite_existing);
    schema::InstallStoredQueries(db::Database(dbPath), schema::DbKind::Wrk);
    // A set made before the month sums of its lines gets them, as the upgrade gives them.
    schema::InstallMonthSums(db::Database(dbPath));
    return dbPath;
}
