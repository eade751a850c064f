#pragma once
// The layout of the full export: the keys of cw.ini [ExpALL], one field each under the key's
// name, read with the defaults of core's table (core/IniDefaults.h) by the run and shown,
// reset and saved by the format window (导出格式设置).
//
// Promises: one conversion for every reader: flags are on exactly for "1"; an integer or
// decimal key that is not a number, or lies outside the range the format window accepts
// for it (a hand-edited cw.ini can say 0 lines per voucher, a ten-digit font size or a
// negative column width), takes its default. The reader never writes and never throws.
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ExpAllSettings {
    std::string Paper_PZ, Paper_ZZ, Paper_MX_3L, Paper_MX_SL, Paper_RJZ;
    bool PageOrient_PZ = false, PageOrient_ZZ = false, PageOrient_MX_3L = false,
         PageOrient_MX_SL = true, PageOrient_RJZ = false;
    bool PageCenterH_PZ = true, PageCenterH_ZZ = false, PageCenterH_MX_3L = false,
         PageCenterH_MX_SL = false, PageCenterH_RJZ = false;
    bool PageCenterV_PZ = false, PageCenterV_ZZ = false, PageCenterV_MX_3L = false,
         PageCenterV_MX_SL = false, PageCenterV_RJZ = false;
    bool AddTo12LJ = true, NO_Fjs = true, Pzh2 = true;
    std::string FontName_PZ, FontName_ZZ, FontName_MX_3L, FontName_MX_SL, FontName_RJZ;
    int FontSize_PZ = 9, FontSize_ZZ = 9, FontSize_MX_3L = 9, FontSize_MX_SL = 9, FontSize_RJZ = 9;
    int LeftMargin_PZ = 0, TopHeightPerSht_PZ = 50;
    double RowHeight_PZ = 24, RowHeight_ZZ = 22.5, RowHeight_MX_3L = 22.5, RowHeight_MX_SL = 22.5,
           RowHeight_RJZ = 22.5;
    double ColWidth_ZY_PZ = 19.5, ColWidth_ZY_ZZ = 22.5, ColWidth_ZY_MX_3L = 22.5,
           ColWidth_ZY_MX_SL = 22.5, ColWidth_ZY_rjz = 22.5;
    double ColWidth_kjmc_PZ = 19.5, ColWidth_SL_PZ = 10.25;
    double ColWidth_SL_MX_SL = 11.25, ColWidth_DJ_MX_SL = 11.25, ColWidth_JE_MX_SL = 11.25;
    bool DJCol_MX_SL = true;
    int DotSL_MX_SL = 4, DotDJ_MX_SL = 4;
    int ShtsPerPg_PZ = 2, LnsPerSht_PZ = 5, DotSL_PZ = 2;
    bool CodeCol_PZ = true, FzCol_PZ = true, SLCol_PZ = false, Merge_PZ = false;
};

// The settings of the export state.
extern ExpAllSettings ExpAll;

// How a key's value is kept.
enum class ExpAllType { Text, Flag, Integer, Decimal };

struct ExpAllKey {
    const char* name;  // as the window writes it ("Paper_PZ", "ColWidth_ZY_rjz", "Pzh2")
    ExpAllType type;
};

// Every key in the order the format window writes and reads them.
const std::vector<ExpAllKey>& ExpAllKeys();

// The default text of a key (core's table; Pzh2 "1").
std::string ExpAllDefault(const std::string& key);

// The values the format window accepts for a number key, both ends included; nullopt for
// the text and flag keys.
struct ExpAllRange {
    double min, max;
};
std::optional<ExpAllRange> ExpAllRangeOf(const std::string& key);

// Puts Text into the field of Key in Settings, converted as the file comment says; an
// unknown key is ignored.
void SetExpAllValue(ExpAllSettings& settings, const std::string& key, const std::string& text);
// The field of Key as the window shows it ("1"/"0" for flags).
std::string ExpAllValueText(const ExpAllSettings& settings, const std::string& key);

// Reads every key from cw.ini (ExportIniFileName, or the program's cw.ini when it is empty)
// into ExpAll and sets ExportVoucherBlockRows.
void ReadExpAllSettings();
// Takes the values the format window holds (key -> text) into ExpAll, the way the reader
// converts them, and sets ExportVoucherBlockRows.
void TakeExpFormatSettings(const std::map<std::string, std::string>& values);
