#pragma once
// Every check the installer makes before it writes anything: the folder the user typed or
// chose (made absolute, given its trailing '/', refused where an installation must not
// go), whether an installation or account sets are there, whether the program runs, and
// the version rule of an upgrade. The checks write nothing; the window shows the refusal
// and asks the question, then calls InstallProgramFiles.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "setup/SetupPayload.h"

// The installer's own version: an installed program of a higher major.minor is not
// replaced.
inline constexpr int SetupMajor = 3, SetupMinor = 94;
// The window's caption.
extern const char* const SetupCaption;  // "Korvel财务安装、升级 v3.94.6"

struct StartDecision {
    enum class Kind {
        Refuse,  // Message says why; nothing is written
        Ask,     // a fresh install into a folder other than the default: ask first
        Go       // install or upgrade now
    };
    Kind kind = Kind::Refuse;
    std::string message;
    // The folder as the checks left it (absolute, ending in '/'), for the folder box.
    std::string folder;
};

// What the checks ask of the machine; tests put in their own.
struct StartProbes {
    // A copy of the program runs from the folder: it holds its lock there. Copies running
    // from other folders (another user's, another installation) are no reason to refuse.
    std::function<bool(const std::string&)> runsIn;
};
StartProbes MachineStartProbes();

// The checks of 开始, in order, for the typed Text in Mode.
StartDecision DecideStart(const std::string& text, SetupMode mode, const StartProbes& probes);

// "~/Korvel财务/" made absolute: the folder proposed and installed into without asking.
std::string DefaultSetupFolder();
// The folder box's text at start.
extern const char* const DefaultSetupFolderText;  // "~/Korvel财务/"

// The refusal of the version rule for an installed program of that version; empty when
// the upgrade may go on.
std::string VersionRefusal(uint16_t major, uint16_t minor, uint16_t release, uint16_t build);

// The memo's lines: -1 the product notes, 0 how to install, anything else how to upgrade.
std::vector<std::string> SetupNotes(int choice);

// The running-program refusal.
extern const char* const ProgramRunningMessage;
