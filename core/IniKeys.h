#pragma once
// Every section and key of cw.ini, so no window spells one differently. Names match
// without regard to case in the file; these are the spellings written.
#include <string>

namespace ini {

namespace general {
inline constexpr const char* Section = "general";
inline constexpr const char* Ver = "ver";          // data version, "94" current; default "0"
inline constexpr const char* Upgrade = "upgrade";  // "0", "9" or other; default "0"
}  // namespace general

namespace data {
inline constexpr const char* Section = "DATA";
inline constexpr const char* DataRootDir = "DataRootDir";
}  // namespace data

namespace pzsr {
inline constexpr const char* Section = "PzSr";
inline constexpr const char* Title = "Title";    // default "记  账  凭  证"
inline constexpr const char* Custom = "custom";  // up to 6 captions each followed by "/"; "0" none
}  // namespace pzsr

namespace runparams {
inline constexpr const char* Section = "RunParams";
inline constexpr const char* XlsWps = "XLS_WPS";
inline constexpr const char* AutoAddPZ = "AutoAddPZ";
inline constexpr const char* AutoBalance = "AutoBalance";
inline constexpr const char* PZOrder = "PZOrder";
inline constexpr const char* ShowMultiJD = "ShowMultiJD";  // inverted: "1" silent
inline constexpr const char* ImeChn = "IME_chn";
inline constexpr const char* ImeForce = "IME_force";
inline constexpr const char* ImeSelectKJ = "IME_SelectKJ";
inline constexpr const char* ImeSelectFZ = "IME_SelectFZ";
inline constexpr const char* QmMultiMon = "QM_multiMon";
inline constexpr const char* CheckMultiJD = "CheckMultiJD";
// Data-check options, stored inverted ("0" = on), with their read defaults.
struct CheckOption {
    const char* key;
    const char* defaultValue;
};
inline constexpr CheckOption CheckOptions[19] = {
    {"CheckZT_dwmc", "0"},     {"CheckKjkm_LbFx", "0"},  {"CheckAutoPZ_kjkm", "0"},
    {"CheckAutoPZ_order", "0"}, {"CheckJDY_ye0", "0"},    {"CheckJDY_jdph", "0"},
    {"CheckJDY_Nega", "1"},    {"CheckJDY_SL", "1"},     {"CheckPZ_SZ_fx", "0"},
    {"CheckPZ_zy", "0"},       {"CheckPZ_MultiJD", "0"}, {"CheckPZ_Logic", "1"},
    {"Check_Clean", "1"},      {"CheckFZ_ht", "1"},      {"CheckFZ_sw", "1"},
    {"CheckFZ_xm", "1"},       {"CheckFZ_bm", "1"},      {"CheckFZ_dw", "1"},
    {"CheckFZ_SameLB", "0"},
};
}  // namespace runparams

namespace screen {
inline constexpr const char* Section = "Screen";
inline constexpr const char* Fit2Screen = "Fit2Screen";  // default "0"
inline constexpr const char* WhichMode = "WhichMode";    // default "0"
inline constexpr const char* Times = "Times";            // default "300"
inline constexpr const char* FontBold = "FontBold";
inline constexpr const char* FontAdd1 = "FontAdd1";
inline constexpr const char* FontName = "FontName";  // default "默认"
inline constexpr const char* FontColor = "FontColor";
}  // namespace screen

namespace exitexe {
inline constexpr const char* Section = "exitExe";
// "exe1".."exe9" and "pmp1".."pmp9"
inline std::string ExeKey(int n) { return "exe" + std::to_string(n); }
inline std::string PmpKey(int n) { return "pmp" + std::to_string(n); }
}  // namespace exitexe

namespace first {
inline constexpr const char* Section = "First";
inline constexpr const char* SelectKj = "First_select_kj";
inline constexpr const char* SelectFz = "First_select_fz";
inline constexpr const char* PzUseCalc = "First_pz_use_calc";
inline constexpr const char* PzAddKj = "First_pz_Add_kj";
inline constexpr const char* PzAddFz = "First_pz_Add_fz";
inline constexpr const char* PzAddJe = "First_pz_Add_je";
inline constexpr const char* PzModiZy = "First_pz_Modi_zy";
inline constexpr const char* PzModiKj = "First_pz_Modi_kj";
inline constexpr const char* PzModiFz = "First_pz_Modi_fz";
inline constexpr const char* PzModiJe = "First_pz_Modi_je";
inline constexpr const char* PzAddZy = "First_pz_Add_zy";
}  // namespace first

namespace printpz {
inline constexpr const char* Section = "PrintPZ";
inline constexpr const char* Paper = "Paper";  // "A4"
inline constexpr const char* Orient = "Orient";  // "1" portrait
inline constexpr const char* Left = "Left";  // "15"
inline constexpr const char* Top = "Top";  // "15"
inline constexpr const char* ShtsPerPg = "ShtsPerPg";  // "1"
inline constexpr const char* LnsPerSht = "LnsPerSht";  // "5"
inline constexpr const char* RowHeightEnlarge = "RowHeight_enlarge";  // "30"
inline constexpr const char* Zoom = "Zoom";  // "0"
inline constexpr const char* CenterW = "Center_W";  // "0"
inline constexpr const char* CenterH = "Center_H";  // "0"
inline constexpr const char* GridLine = "GridLine";  // "1"
inline constexpr const char* Pzh2 = "Pzh2";  // "0"
inline constexpr const char* Pause = "Pause";  // "1"
inline constexpr const char* Kjdm = "Kjdm";  // "0"
inline constexpr const char* Fzkm = "Fzkm";  // "1"
inline constexpr const char* SLWB = "SLWB";  // "0"
inline constexpr const char* Merge = "MERGE";  // "0"
inline constexpr const char* FontName = "FontName_PZ";  // "宋体"
inline constexpr const char* ColWidthZY = "ColWidth_ZY_PZ";  // "20"
inline constexpr const char* ColWidthKjmc = "ColWidth_kjmc_PZ";  // "22"
inline constexpr const char* ColWidthFzmc = "ColWidth_fzmc_PZ";  // "18"
inline constexpr const char* ColWidthKjdm = "ColWidth_kjdm_PZ";  // "16"
inline constexpr const char* ColWidthSLWB = "ColWidth_SLWB_PZ";  // "16"
inline constexpr const char* ColWidthJE = "ColWidth_JE_PZ";  // "16"
inline constexpr const char* DotSL = "DotSL_PZ";  // "2"
}  // namespace printpz

namespace printzb {
inline constexpr const char* Section = "PrintZB";
inline constexpr const char* Paper = "Paper";  // "A4"
inline constexpr const char* Orient = "Orient";  // "1"
inline constexpr const char* Left = "Left";  // "15"
inline constexpr const char* Top = "Top";  // "15"
inline constexpr const char* LnsPerPg = "LnsPerPg";  // "25"
inline constexpr const char* AddTo12LJ = "AddTo12LJ";  // "1"
inline constexpr const char* ZZHz = "ZZHz";  // "1"
inline constexpr const char* Pause = "Pause";  // "1"
inline constexpr const char* CenterW = "Center_W";  // "1"
inline constexpr const char* CenterH = "Center_H";  // "0"
inline constexpr const char* Zoom = "Zoom";  // "0"
inline constexpr const char* FontName = "FontName_ZB";  // "宋体"
inline constexpr const char* ColWidthZY = "ColWidth_ZY_ZB";  // "20"
inline constexpr const char* ColWidthSLWB = "ColWidth_SLWB_ZB";  // "16"
inline constexpr const char* ColWidthJE = "ColWidth_JE_ZB";  // "16"
inline constexpr const char* DotSL = "DotSL_ZB";  // "2"
inline constexpr const char* DotDJ = "DotDJ_ZB";  // "4"
inline constexpr const char* RowHeightEnlarge = "RowHeight_enlarge";  // "0"
}  // namespace printzb

namespace expall {
inline constexpr const char* Section = "ExpALL";
// Kinds: vouchers, general ledger, three-column detail, quantity detail, journal.
inline constexpr const char* PZ = "PZ";
inline constexpr const char* ZZ = "ZZ";
inline constexpr const char* MX_3L = "MX_3L";
inline constexpr const char* MX_SL = "MX_SL";
inline constexpr const char* RJZ = "RJZ";
// Setting + "_" + kind, e.g. Key("Paper", PZ) = "Paper_PZ".
inline std::string Key(const char* setting, const char* kind) {
    return std::string(setting) + "_" + kind;
}
inline constexpr const char* AddTo12LJ = "AddTo12LJ";  // "1"
inline constexpr const char* NoFjs = "NO_Fjs";  // "1"
inline constexpr const char* Pzh2 = "Pzh2";  // "1"
}  // namespace expall

namespace autopz {
inline constexpr const char* Section = "AutoPZ";
inline constexpr const char* GenIfNoData = "GenIfNoData";
}  // namespace autopz

namespace dir {
inline constexpr const char* Section = "Dir";
inline constexpr const char* BackUpDir = "BackUpDir";
inline constexpr const char* BackUpTime = "BackUpTime";
}  // namespace dir

namespace appchange {
inline constexpr const char* Section = "AppChange";
inline constexpr const char* Image = "image";
inline constexpr const char* Change = "change";  // default "no"
inline constexpr const char* Caption = "caption";
inline constexpr const char* Title1 = "title1";
inline constexpr const char* Title2 = "title2";
}  // namespace appchange

namespace agent {
inline constexpr const char* Section = "Agent";
inline constexpr const char* Ag0 = "ag0";
inline constexpr const char* Ag1 = "ag1";
inline constexpr const char* Ag2 = "ag2";
inline constexpr const char* Ag3 = "ag3";
inline constexpr const char* A1 = "a1";
}  // namespace agent

// The three database passwords, kept as settings with the values the files always had.
namespace dbpassword {
inline constexpr const char* Section = "DbPassword";
inline constexpr const char* System = "cwSys";      // cwSys.mdb
inline constexpr const char* Template = "cwFrm";    // cwFrm.mdb
inline constexpr const char* AccountSet = "cwWrk";  // cwWrk.mdb, cw<id>.mdb, cwTmp.mdb
}  // namespace dbpassword

inline constexpr const char* BaseParameters = "baseParameters";
inline constexpr const char* Temp = "Temp";

}  // namespace ini
