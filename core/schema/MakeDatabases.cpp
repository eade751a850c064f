// Build step: makes sysdata/cwSys.mdb, cwFrm.mdb and cwWrk.mdb from the schema text.
// Usage: korvel_make_databases <sysdata folder> [<templates folder>]
// With a templates folder, cwFrm.mdb also gets the charts and auxiliary subjects.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "core/TemplateLoad.h"
#include "core/schema/Schema.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <sysdata folder> [<templates folder>]\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = argv[1];
    try {
        fs::create_directories(dir);
        for (schema::DbKind kind :
             {schema::DbKind::Sys, schema::DbKind::Frm, schema::DbKind::Wrk}) {
            const fs::path file = dir / schema::FileName(kind);
            fs::remove(file);  // a build output: made anew each time
            schema::CreateDatabase(kind, file.string());
            std::string error;
            if (kind == schema::DbKind::Frm && argc == 3 &&
                !LoadTemplatesIntoFrm(file.string(), argv[2], error)) {
                std::fprintf(stderr, "korvel_make_databases: %s\n", error.c_str());
                fs::remove(file);
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvel_make_databases: %s\n", e.what());
        return 1;
    }
    return 0;
}
