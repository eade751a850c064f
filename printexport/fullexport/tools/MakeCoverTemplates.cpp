// Build step: makes the cover forms cover_<name>.xlsx in the sysdata folder from the texts
// cover_<name>.txt of data/covers. Usage: korvel_make_cover_templates TEXT_FOLDER OUT_FOLDER
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/workbook/Workbook.h"
#include "printexport/fullexport/CoverForms.h"

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong arguments, 1 for a text that is missing or cannot be made into a
    // form, 0 when all forms are made.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TEXT_FOLDER OUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path in(argv[1]), out(argv[2]);
    std::filesystem::create_directories(out);
    int made = 0;
    // The first failure ends the program, and forms saved before it stay in the output folder.
    for (const char* name : {"cover_bb1", "cover_pz1", "cover_pz2", "cover_zb1", "cover_zb2"}) {
        // Binary mode passes the bytes on unchanged, without line end conversion on Windows.
        std::ifstream file(in / (std::string(name) + ".txt"), std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "missing %s.txt\n", name);
            return 1;
        }
        std::ostringstream text;
        text << file.rdbuf();
        try {
            // The try block covers both building and saving, so either error is reported with the
            // form's name.
            MakeCoverWorkbook(text.str())->saveAs((out / (std::string(name) + ".xlsx")).string());
            ++made;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s.txt: %s\n", name, e.what());
            return 1;
        }
    }
    std::printf("made %d cover forms\n", made);
    return 0;
}
