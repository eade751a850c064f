// Completes the build tree's installation folder: cw.ini when it is absent (a user's
// settings are never overwritten) and the folders 报表/, 快捷报表/, 其他/ beside sysdata/.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "core/MyIniFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: korvel_make_install INSTALL_FOLDER\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root(argv[1]);
    std::error_code ec;
    for (const char* sub : {"sysdata", "报表", "快捷报表", "其他"}) {
        fs::create_directories(root / fs::u8path(sub), ec);
        if (ec) {
            std::cerr << "cannot make " << (root / fs::u8path(sub)) << ": " << ec.message() << "\n";
            return 1;
        }
    }
    const fs::path ini = root / "cw.ini";
    if (!fs::exists(ini)) {
        std::ofstream out(ini, std::ios::binary);
        out << DefaultIniText();
        if (!out) {
            std::cerr << "cannot write " << ini << "\n";
            return 1;
        }
    }
    return 0;
}
