/*
 * Holds the section and key spellings as compile-time constants, one namespace for each section
 * with its name in Section. The defaults table in IniDefaults.h is built from them, and a Setting
 * made from a section and key looks up its default during compilation. A new key therefore needs a
 * constant here and a row there before the braced form of IniReadSetting compiles. Several
 * sections spell a key alike, so a key must be passed with the Section of its own namespace. Keys
 * with a number or a kind in them are put together at run time by small helpers and read through
 * the overload that takes plain names.
 */
#pragma once
// Every section and key of cw.ini, so no window spells one differently. Names match
// without regard to case in the file; these are the spellings written. The default a
// reader passes for each key is in the table of IniDefaults.h, read with IniReadSetting.
#include <string>

namespace ini {

namespace general {
inline constexpr const char* Section = "general";
inline constexpr const char* Ver = "ver";          // data version, "94" current
inline constexpr const char* Upgrade = "upgrade";  // "0", "9" or other
}  // namespace general

namespace data {
inline constexpr const char* Section = "DATA";
// Has no row in ini::Defaults, so naming it in a braced Setting stops the build; its reader must
// supply the default itself.
inline constexpr const char* DataRootDir = "DataRootDir";
}  // namespace data

namespace pzsr {
inline constexpr const char* Section = "PzSr";
inline constexpr const char* Title = "Title";
inline constexpr const char* Custom = "custom";  // up to 6 captions each followed by "/"; "0" none
}  // namespace pzsr

namespace runparams {
inline constexpr const char* Section = "RunParams";
inline constexpr const char* XlsWps = "XLS_WPS";
inline constexpr const char* AutoAddPZ = "AutoAddPZ";
inline constexpr const char* AutoBalance = "AutoBalance";
inline constexpr const char* PZOrder = "PZOrder";
// The table's default is "0", so an absent key means not silent.
inline constexpr const char* ShowMultiJD = "ShowMultiJD";  // inverted: "1" silent
inline constexpr const char* ImeChn = "IME_chn";
inline constexpr const char* ImeForce = "IME_force";
inline constexpr const char* ImeSelectKJ = "IME_SelectKJ";
inline constexpr const char* ImeSelectFZ = "IME_SelectFZ";
inline constexpr const char* QmMultiMon = "QM_multiMon";
// Not one of the CheckOptions below and without a default row. CheckPzMultiJD is a different key,
// "CheckPZ_MultiJD", which has both.
inline constexpr const char* CheckMultiJD = "CheckMultiJD";
// Data-check options, stored inverted ("0" = the check is on), in the options window's order.
inline constexpr const char* CheckZtDwmc = "CheckZT_dwmc";
inline constexpr const char* CheckKjkmLbFx = "CheckKjkm_LbFx";
inline constexpr const char* CheckAutoPzKjkm = "CheckAutoPZ_kjkm";
inline constexpr const char* CheckAutoPzOrder = "CheckAutoPZ_order";
inline constexpr const char* CheckJdyYe0 = "CheckJDY_ye0";
inline constexpr const char* CheckJdyJdph = "CheckJDY_jdph";
// Defaults to "1", so this check is off until the file says otherwise. The same holds for
// CheckJdySL, CheckPzLogic, CheckClean and the CheckFZ keys except CheckFzSameLB; the other ten
// options default to "0" and run.
inline constexpr const char* CheckJdyNega = "CheckJDY_Nega";
inline constexpr const char* CheckJdySL = "CheckJDY_SL";
inline constexpr const char* CheckPzSzFx = "CheckPZ_SZ_fx";
inline constexpr const char* CheckPzZy = "CheckPZ_zy";
inline constexpr const char* CheckPzMultiJD = "CheckPZ_MultiJD";
inline constexpr const char* CheckPzLogic = "CheckPZ_Logic";
inline constexpr const char* CheckClean = "Check_Clean";
inline constexpr const char* CheckFzHt = "CheckFZ_ht";
inline constexpr const char* CheckFzSw = "CheckFZ_sw";
inline constexpr const char* CheckFzXm = "CheckFZ_xm";
inline constexpr const char* CheckFzBm = "CheckFZ_bm";
inline constexpr const char* CheckFzDw = "CheckFZ_dw";
inline constexpr const char* CheckFzSameLB = "CheckFZ_SameLB";
// Position carries meaning: index 0 is CheckZtDwmc, 6 is CheckJdyNega, 18 is CheckFzSameLB, so a
// new option must go in at its place in the window. The size is written out: a twentieth name
// without raising it fails to compile, but raising it without adding a name leaves a null pointer
// at the end, which must not be turned into a std::string.
inline constexpr const char* CheckOptions[19] = {
    CheckZtDwmc,    CheckKjkmLbFx, CheckAutoPzKjkm, CheckAutoPzOrder, CheckJdyYe0,
    CheckJdyJdph,   CheckJdyNega,  CheckJdySL,      CheckPzSzFx,      CheckPzZy,
    CheckPzMultiJD, CheckPzLogic,  CheckClean,      CheckFzHt,        CheckFzSw,
    CheckFzXm,      CheckFzBm,     CheckFzDw,       CheckFzSameLB,
};
}  // namespace runparams

namespace screen {
inline constexpr const char* Section = "Screen";
inline constexpr const char* Fit2Screen = "Fit2Screen";
inline constexpr const char* WhichMode = "WhichMode";
inline constexpr const char* Times = "Times";
inline constexpr const char* FontBold = "FontBold";
inline constexpr const char* FontAdd1 = "FontAdd1";
inline constexpr const char* FontName = "FontName";
inline constexpr const char* FontColor = "FontColor";
}  // namespace screen

namespace exitexe {
inline constexpr const char* Section = "exitExe";
// "exe1".."exe9" and "pmp1".."pmp9"
inline std::string ExeKey(int n) { return "exe" + std::to_string(n); }
// The number is not checked here. DefaultOf accepts four characters ending in 1 to 9, so PmpKey(3)
// = "pmp3" is known while PmpKey(10) = "pmp10" is not. The string exists only at run time, so it
// goes to the IniReadSetting overload that takes section and key separately.
inline std::string PmpKey(int n) { return "pmp" + std::to_string(n); }
}  // namespace exitexe

namespace first {
// No key of this section has a default row, so none can be used in a braced Setting.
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
inline constexpr const char* Paper = "Paper";
// The sense is the reverse of expall::PageOrient, where "1" is landscape; a value must not be
// carried from one to the other unchanged.
inline constexpr const char* Orient = "Orient";  // "1" portrait, "0" landscape
inline constexpr const char* Left = "Left";
inline constexpr const char* Top = "Top";
inline constexpr const char* ShtsPerPg = "ShtsPerPg";
inline constexpr const char* LnsPerSht = "LnsPerSht";
// PrintZB spells its key the same way but defaults to "0" where this one defaults to "30"; only
// the section keeps them apart.
inline constexpr const char* RowHeightEnlarge = "RowHeight_enlarge";
inline constexpr const char* Zoom = "Zoom";
inline constexpr const char* CenterW = "Center_W";
inline constexpr const char* CenterH = "Center_H";
inline constexpr const char* GridLine = "GridLine";
inline constexpr const char* Pzh2 = "Pzh2";
inline constexpr const char* Pause = "Pause";
inline constexpr const char* Kjdm = "Kjdm";
inline constexpr const char* Fzkm = "Fzkm";
inline constexpr const char* SLWB = "SLWB";
inline constexpr const char* Merge = "MERGE";
// The _PZ ending is part of this constant, as it is in the column widths and DotSL below. Passing
// it to expall::Key with kind PZ would give "FontName_PZ_PZ", which the table does not know.
inline constexpr const char* FontName = "FontName_PZ";
inline constexpr const char* ColWidthZY = "ColWidth_ZY_PZ";
inline constexpr const char* ColWidthKjmc = "ColWidth_kjmc_PZ";
inline constexpr const char* ColWidthFzmc = "ColWidth_fzmc_PZ";
inline constexpr const char* ColWidthKjdm = "ColWidth_kjdm_PZ";
inline constexpr const char* ColWidthSLWB = "ColWidth_SLWB_PZ";
inline constexpr const char* ColWidthJE = "ColWidth_JE_PZ";
inline constexpr const char* DotSL = "DotSL_PZ";
}  // namespace printpz

namespace printzb {
inline constexpr const char* Section = "PrintZB";
inline constexpr const char* Paper = "Paper";
inline constexpr const char* Orient = "Orient";
inline constexpr const char* Left = "Left";
inline constexpr const char* Top = "Top";
inline constexpr const char* LnsPerPg = "LnsPerPg";
inline constexpr const char* AddTo12LJ = "AddTo12LJ";
inline constexpr const char* ZZHz = "ZZHz";
inline constexpr const char* Pause = "Pause";
inline constexpr const char* CenterW = "Center_W";
inline constexpr const char* CenterH = "Center_H";
inline constexpr const char* Zoom = "Zoom";
inline constexpr const char* FontName = "FontName_ZB";
inline constexpr const char* ColWidthZY = "ColWidth_ZY_ZB";
inline constexpr const char* ColWidthSLWB = "ColWidth_SLWB_ZB";
inline constexpr const char* ColWidthJE = "ColWidth_JE_ZB";
inline constexpr const char* DotSL = "DotSL_ZB";
inline constexpr const char* DotDJ = "DotDJ_ZB";
inline constexpr const char* RowHeightEnlarge = "RowHeight_enlarge";
}  // namespace printzb

namespace expall {
inline constexpr const char* Section = "ExpALL";
// Kinds: vouchers, general ledger, three-column detail, quantity detail, journal.
inline constexpr const char* PZ = "PZ";
inline constexpr const char* ZZ = "ZZ";
// The kind contains an underscore itself, and so do some settings, so a key cannot be split at an
// underscore. formedFrom compares by length instead: "ColWidth_SL_MX_SL" has 11 + 1 + 5 = 17
// characters, matching ColWidthSL with MX_SL.
inline constexpr const char* MX_3L = "MX_3L";
inline constexpr const char* MX_SL = "MX_SL";
inline constexpr const char* RJZ = "RJZ";
// Settings that take a kind: the key is setting + "_" + kind, Key(Paper, PZ) = "Paper_PZ".
inline constexpr const char* Paper = "Paper";
inline constexpr const char* PageOrient = "PageOrient";  // "1" landscape, "0" portrait
inline constexpr const char* PageCenterH = "PageCenterH";
inline constexpr const char* PageCenterV = "PageCenterV";
inline constexpr const char* FontName = "FontName";
inline constexpr const char* FontSize = "FontSize";
inline constexpr const char* RowHeight = "RowHeight";
inline constexpr const char* ColWidthZY = "ColWidth_ZY";
inline constexpr const char* ColWidthKjmc = "ColWidth_kjmc";
// Only PZ ("10.25") and MX_SL ("11.25") have a default; for the other kinds DefaultOf finds none.
inline constexpr const char* ColWidthSL = "ColWidth_SL";
inline constexpr const char* ColWidthDJ = "ColWidth_DJ";
inline constexpr const char* ColWidthJE = "ColWidth_JE";
inline constexpr const char* DJCol = "DJCol";
inline constexpr const char* DotSL = "DotSL";
inline constexpr const char* DotDJ = "DotDJ";
// From here to Merge the settings have defaults for the voucher kind PZ only. Key(ShtsPerPg, PZ)
// defaults to "2", while the key of the same name in PrintPZ defaults to "1".
inline constexpr const char* ShtsPerPg = "ShtsPerPg";
inline constexpr const char* LnsPerSht = "LnsPerSht";
inline constexpr const char* LeftMargin = "LeftMargin";
inline constexpr const char* TopHeightPerSht = "TopHeightPerSht";
inline constexpr const char* CodeCol = "CodeCol";
inline constexpr const char* FzCol = "FzCol";
inline constexpr const char* SLCol = "SLCol";
inline constexpr const char* Merge = "Merge";
// Joins without checking either part: swapped arguments give "PZ_Paper", which compiles and then
// reads with the blank default instead of failing the build. The first part is made a std::string
// because two character pointers cannot be added.
inline std::string Key(const char* setting, const char* kind) {
    return std::string(setting) + "_" + kind;
}
// Settings without a kind.
inline constexpr const char* AddTo12LJ = "AddTo12LJ";
// Already a whole key, with its default in Defaults rather than ExpAllDefaults, so it is not
// passed through Key.
inline constexpr const char* NoFjs = "NO_Fjs";
// Defaults to "1" here but to "0" under the same name in PrintPZ.
inline constexpr const char* Pzh2 = "Pzh2";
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
// A flag kept as a word: its default is "no", not "0".
inline constexpr const char* Change = "change";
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
// Easily taken for Ag1, but "a1" is a separate key, and unlike ag0 to ag3 it has no default row.
inline constexpr const char* A1 = "a1";
}  // namespace agent

// The three database passwords, kept as settings with the values the files always had.
namespace dbpassword {
inline constexpr const char* Section = "DbPassword";
inline constexpr const char* System = "cwSys";      // cwSys.mdb
inline constexpr const char* Template = "cwFrm";    // cwFrm.mdb
inline constexpr const char* AccountSet = "cwWrk";  // cwWrk.mdb, cw<id>.mdb, cwTmp.mdb
}  // namespace dbpassword

// These last two names stand outside the section namespaces and have no row in the defaults table.
inline constexpr const char* BaseParameters = "baseParameters";
inline constexpr const char* Temp = "Temp";

}  // namespace ini
