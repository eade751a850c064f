// Makes the report templates of the accounting systems at build time: every
// data/reports/bbdy_zd<N>.txt becomes sysdata/bbdy_zd<N>.xlsx.
//
// Usage: korvel_make_report_templates TEXT_FOLDER SYSDATA_FOLDER
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "reports/ReportTemplates.h"

// Returns 2 for a wrong argument count and 1 at the first template that fails to parse, to match
// its file name or to save. Workbooks written before that point stay in the output folder.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: korvel_make_report_templates TEXT_FOLDER SYSDATA_FOLDER\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path texts(argv[1]), out(argv[2]);
    std::error_code ec;
    fs::create_directories(out, ec);
    int made = 0;
    for (const auto& entry : fs::directory_iterator(texts)) {
        const std::string name = entry.path().filename().string();
        // Finding the prefix from position 0 backwards can match only at the very start of the
        // name. The extension test is exact, so bbdy_zd3.TXT is skipped.
        if (name.rfind("bbdy_zd", 0) != 0 || entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        rpt::Template tpl;
        std::string error;
        if (!rpt::ParseTemplate(text.str(), tpl, error)) {
            std::cerr << name << ": " << error << "\n";
            return 1;
        }
        // The number comes from the parsed text and the file name must agree: a bbdy_zd7.txt whose
        // text gives 8 stops the run, and so does bbdy_zd07.txt with 7.
        const std::string target = "bbdy_zd" + std::to_string(tpl.zdbh);
        if (entry.path().stem().string() != target) {
            std::cerr << name << ": its system line says " << tpl.zdbh << "\n";
            return 1;
        }
        try {
            rpt::BuildTemplateWorkbook(tpl)->saveAs((out / (target + ".xlsx")).string());
        } catch (const std::exception& e) {
            std::cerr << name << ": " << e.what() << "\n";
            return 1;
        }
        ++made;
    }
    std::cout << made << " report templates\n";
    return 0;
}
