#pragma once
// The program-wide preferences of cw.ini that the run-parameter window sets: [RunParams]
// (spreadsheet preference, voucher-entry conveniences, line order, multi-month period
// end, input methods) and [Screen] (scaling and fonts of every window). Every reader takes
// the defaults below when a key is absent. ShowMultiJD and PZOrder are stored inverted:
// "0" means the option is ticked.
#include <string>

struct RunParamsValues {
    bool wpsFirst = false;       // XLS_WPS "1"
    bool autoBalance = false;    // AutoBalance "1"
    bool autoAddPZ = false;      // AutoAddPZ "1"
    bool warnMultiJD = true;     // ShowMultiJD "0"
    bool entryOrder = true;      // PZOrder "0"
    bool multiMonthEnd = false;  // QM_multiMon "1"
    int chineseIme = 0;          // IME_chn: a position in the keyboard layouts, -1 none
    bool forceIme = false;       // IME_force "1"
    int accountPickerIme = 0;    // IME_SelectKJ: 0 English, 1 Chinese
    int auxPickerIme = 0;        // IME_SelectFZ
};

// Reads the ten keys; IME_chn that is no number, or no position among LayoutCount
// layouts, gives -1.
RunParamsValues ReadRunParams(const std::string& iniFile, int layoutCount);
// Writes the ten keys as the window saves them.
void WriteRunParams(const std::string& iniFile, const RunParamsValues& values);

// The [Screen] keys the window writes while it is open.
struct ScreenValues {
    bool fit = false;
    int whichMode = 0;  // 0 the screen's proportions, 1 the design's 4:3
    int times = 300;
    bool bold = false;
    bool plusOne = false;
    std::string fontName = "默认";
};
void WriteScreenValues(const std::string& iniFile, const ScreenValues& values);

// Times as the window shows it: the number its leading digits form (0 when there are
// none, so "-5" and "abc" give 0), clamped to 0..300.
int TimesForWindow(const std::string& stored);
// FontColor: a whole number, 0 (the default colour) for anything else.
int FontColorSetting(const std::string& stored);

// The note on the screen's resolution.
std::string ResolutionNote(int screenWidth, int screenHeight);
// The caption of the zoom bar after a move: "放大" + n + "％", with "；无法放大！" when the
// screen is not larger than the target size both ways.
std::string ZoomNote(int percent, bool canEnlarge);
