// Makes what the installer carries beside the program and the shipped databases, and checks
// the payload table against the build tree:
//   - data/setup/*.txt of the workbook format (快捷表_*, 财务实用小表格) become workbooks in
//     install/快捷报表/ or install/其他/; quenbrook.html goes to install/其他/;
//   - the default cw.ini and the how-to text go to setup/payload/;
//   - every row's file must exist, and every template workbook in install/sysdata/ must be
//     a row of the table (a template made by the build but not carried is a fault).
// Files are replaced only when their bytes differ, so a rebuild leaves them alone.
//
// Usage: korvel_make_payload DATA_SETUP_FOLDER BUILD_FOLDER
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "core/MyIniFile.h"
#include "reports/ReportTemplates.h"
#include "setup/SetupPayload.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool putIfDifferent(const fs::path& target, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (fs::exists(target) && readAll(target) == bytes) return true;
    const fs::path part = target.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out << bytes;
        if (!out) return false;
    }
    fs::rename(part, target, ec);
    return !ec;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: korvel_make_payload DATA_SETUP_FOLDER BUILD_FOLDER\n";
        return 2;
    }
    const fs::path data(argv[1]), build(argv[2]);
    const fs::path install = build / "install", staged = build / "setup" / "payload";

    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        const std::string stem = entry.path().stem().string();
        fs::path target;
        std::string bytes;
        if (name == "quenbrook.html") {
            target = install / "其他" / name;
            bytes = readAll(entry.path());
        } else if (startsWith(name, "如何")) {
            target = staged / name;
            bytes = readAll(entry.path());
        } else if (entry.path().extension() == ".txt") {
            rpt::Template tpl;
            std::string error;
            if (!rpt::ParseTemplate(readAll(entry.path()), tpl, error)) {
                std::cerr << name << ": " << error << "\n";
                return 1;
            }
            target =
                install / (startsWith(stem, "快捷表_") ? "快捷报表" : "其他") / (stem + ".xlsx");
            try {
                const fs::path part = build / "setup" / (stem + ".xlsx.part");
                const auto book = rpt::BuildTemplateWorkbook(tpl);
                // A workbook of the shelf is filled by hand, never by the report engine:
                // the unit and period formulas of the heading stay empty there.
                if (!startsWith(stem, "快捷表_"))
                    for (int i = 1; i <= book->sheetCount(); ++i) {
                        wb::Worksheet& sheet = book->sheet(i);
                        for (int r = 1; r <= sheet.usedRowCount(); ++r)
                            for (int c = 1; c <= sheet.usedColumnCount(); ++c)
                                if (sheet.formula(r, c).empty() &&
                                    sheet.value(r, c).rfind("?", 0) == 0)
                                    sheet.setValue(r, c, "");
                    }
                book->saveAs(part.string());
                bytes = readAll(part);
                fs::remove(part);
            } catch (const std::exception& e) {
                std::cerr << name << ": " << e.what() << "\n";
                return 1;
            }
        } else {
            continue;
        }
        if (!putIfDifferent(target, bytes)) {
            std::cerr << "cannot write " << target << "\n";
            return 1;
        }
    }
    if (!putIfDifferent(staged / "cw.ini", DefaultIniText())) {
        std::cerr << "cannot write " << (staged / "cw.ini") << "\n";
        return 1;
    }

    int faults = 0;
    std::set<std::string> sources;
    for (const PayloadRow& row : PayloadTable()) {
        sources.insert(row.source);
        if (!fs::exists(build / row.source)) {
            std::cerr << "setup/Payload.tsv: " << row.name << ": " << (build / row.source)
                      << " was not made\n";
            ++faults;
        }
    }
    if (PayloadTable().empty()) {
        std::cerr << "setup/Payload.tsv holds no row\n";
        ++faults;
    }
    for (const auto& entry : fs::directory_iterator(install / "sysdata")) {
        const std::string name = entry.path().filename().string();
        const bool shipped = (startsWith(name, "bbdy_zd") || startsWith(name, "cover_")) &&
                             entry.path().extension() == ".xlsx";
        if (shipped && !sources.count("install/sysdata/" + name)) {
            std::cerr << "install/sysdata/" << name
                      << " is made by the build but setup/Payload.tsv does not carry it\n";
            ++faults;
        }
    }
    if (faults) return 1;
    std::cout << PayloadTable().size() << " payload files\n";
    return 0;
}
