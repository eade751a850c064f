#pragma once
// The shipped template data of the accounting systems (cwFrm.mdb's zdGL0, kjkmGL0 and
// fzkmGL0), kept as UTF-8 text files under data/templates/ and loaded at build time.
// The file format is described in data/templates/README.md. Initials (py, wb) are not
// stored: the loader computes them from the names.
#include <map>
#include <string>
#include <vector>

namespace tpl {

// One row of zdGL0: an accounting system offered when an account set is created.
struct AccountingSystem {
    int zdbh = 0;
    std::string xh;
    std::string mc;  // as stored: leading blanks kept
    int zdLX = 0;
    std::string kjgs;
    std::string bbXls;
    std::string bz;
    std::string memo;  // "[\]" marks a line break; empty for none (stored as Null)
};

// One row of kjkmGL0.
struct TemplateAccount {
    int zdbh = 0;
    std::string dm;
    std::string mc;
    int jc = 0;
    bool mj = false;
    int lb = 0;
    int fx = 0;
    int sx = 0;
    bool hb = false;
    std::string bz;
};

// One row of fzkmGL0.
struct TemplateAuxSubject {
    int zdbh = 0;
    int bh = 0;
    std::string mc;
    int sx = 0;
    std::string xh;
    std::string bz;
};

struct TemplateData {
    std::vector<AccountingSystem> systems;                 // in file order
    std::map<int, std::vector<TemplateAccount>> accounts;  // by zdbh, each in file order
    std::vector<TemplateAuxSubject> auxSubjects;           // in file order
};

// Names of the files inside the templates folder.
inline constexpr const char* kSystemsFile = "zdGL0.tsv";
inline constexpr const char* kAuxSubjectsFile = "fzkmGL0.tsv";
// "kjkmGL0_" + zdbh + ".tsv"
std::string ChartFileName(int zdbh);

// Reads zdGL0.tsv, the chart file of every system it lists and fzkmGL0.tsv from
// `folder`. Every field is checked against its column (type, range, width, required);
// the first fault ends the load with false and a message naming file, line and column.
bool LoadTemplateData(const std::string& folder, TemplateData& out, std::string& error);

// Single-file readers, used by LoadTemplateData and by tests on hand-made files.
bool ReadSystemsFile(const std::string& path, std::vector<AccountingSystem>& out,
                     std::string& error);
bool ReadChartFile(const std::string& path, int zdbh, std::vector<TemplateAccount>& out,
                   std::string& error);
bool ReadAuxSubjectsFile(const std::string& path, std::vector<TemplateAuxSubject>& out,
                         std::string& error);

// Cumulative code lengths of a coding rule ("433333" gives 4, 7, 10, 13, 16, 19); empty
// when the rule is not 2 to 8 digits 1-9 summing to at most 20.
std::vector<int> RuleLevelLengths(const std::string& kjgs);

// The invariants every shipped chart keeps: codes of digits at a level length of the
// rule, unique, each parent present, jc the code's level, mj exactly on codes without
// children, lb/fx/sx in their domains, direction by category, descendants sharing the
// lb, fx and hb of their level-1 account, at most one sx 13. Returns one line per fault.
std::vector<std::string> CheckChart(const std::string& kjgs,
                                    const std::vector<TemplateAccount>& chart);

}  // namespace tpl
