/*
 * Answers whether programs run, ends them by name, and names one the user should close. The name
 * searches go through one matching rule over a process list taken anew at each call, while the
 * question about a second copy asks the run lock instead. To find a program to close, the entries
 * of the ini section are tried first and the built-in table of spreadsheet programs after them.
 */
#include "core/MyWinAPI.h"

#include "core/IniDefaults.h"
#include "core/MyFiles.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "platform/text/Gbk.h"
#include "platform/winapi/Process.h"
#include "platform/winapi/RunLock.h"

namespace {

bool nameMatches(const std::string& exeName, const std::string& processName) {
    return winapi::programNameMatches(exeName, processName);
}

// [exitExe] exe<n> (a program's file name) or pmp<n> (the name to show for it).
std::string exitEntry(const std::string& key) {
    return IniReadSetting(GetIniFileName(), ini::exitexe::Section, key);
}

// Programs that keep our workbooks open while the user looks at them: a backup or a
// period end that rewrites a report file should not run beside them.
struct HoldingProgram {
    const char* listName;
    const char* processName;
    const char* shownName;
};
const HoldingProgram HoldingPrograms[] = {
    {"soffice.bin", "soffice.bin", "LibreOffice"},
    {"et", "et", "WPS表格"},
};

}  // namespace

bool IsProcessRunning(const std::string& exeName) {
    for (const winapi::ProcessEntry& p : winapi::listProcesses())
        if (nameMatches(exeName, p.exeName)) return true;
    return false;
}

// Counts in full, where IsProcessRunning stops at the first match.
int CountRunningProcesses(const std::string& exeName) {
    int n = 0;
    for (const winapi::ProcessEntry& p : winapi::listProcesses())
        if (nameMatches(exeName, p.exeName)) ++n;
    return n;
}

bool AnotherCopyRunsIn(const std::string& folder) {
    return winapi::isRunLockHeldByAnother(WithSlash(folder) + RunningLockName);
}

bool KillProcessesByName(const std::string& exeName) {
    bool result = false;
    for (const winapi::ProcessEntry& p : winapi::listProcesses())
        if (nameMatches(exeName, p.exeName)) result = winapi::terminateProcess(p.pid);
    return result;
}

// Compares whole names after lowering ASCII case; the ".exe" rule of nameMatches is not applied
// here.
bool IsExeInExitList(const std::string& exeName) {
    const std::string wanted = gbk::asciiLower(exeName);
    for (int n = 1; n <= 9; ++n)
        if (gbk::asciiLower(gbk::trim(exitEntry(ini::exitexe::ExeKey(n)))) == wanted) return true;
    return false;
}

void FindRunningListedProgram(std::string& name) {
    name.clear();
    for (int n = 1; n <= 9; ++n) {
        std::string exe = gbk::trim(exitEntry(ini::exitexe::ExeKey(n)));
        // An entry for this name is passed over, so it is not reported even while it runs.
        if (gbk::asciiLower(exe) == "zanfeld.exe" || gbk::asciiLower(exe) == "zanfeld") continue;
        std::string shown = exitEntry(ini::exitexe::PmpKey(n));
        // An entry without a display name is shown by its file name.
        if (gbk::trim(shown).empty()) shown = exe;
        // Entries are tried from 1 to 9, so the lowest running one is named. An unused number has
        // an empty exe and costs no process listing.
        if (!exe.empty() && IsProcessRunning(exe)) {
            name = shown;
            return;
        }
    }
}

void FindSecurityTrayProgram(std::string& name) {
    name.clear();
    // Programs the user listed are left to FindRunningListedProgram, which shows them under the
    // user's own name.
    for (const HoldingProgram& h : HoldingPrograms)
        if (!IsExeInExitList(h.listName) && IsProcessRunning(h.processName)) {
            name = h.shownName;
            return;
        }
}

void FindInterferingProgram(std::string& name) {
    FindRunningListedProgram(name);
    if (name.empty()) FindSecurityTrayProgram(name);
}
