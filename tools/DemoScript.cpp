/*
 * Supplies the demonstration's scenes with their script rows, shared state, database look-ups and
 * subtitle texts. FindDemoAccountSet has to run first: it fills DemoSetFound, DemoDbName and the
 * start period, on which the voucher check, the wipe and the subject and account look-ups rest.
 * The state is plain global variables without locking.
 */
#include "tools/DemoScript.h"

#include <algorithm>
#include <stdexcept>

#include "core/IniKeys.h"
#include "core/MyDBUtils.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "platform/base/Log.h"
#include "platform/db/Database.h"
#include "platform/text/Gbk.h"

int DemoScene = 0;
int DemoPart = 1;
int DemoSceneTick = 0;
int DemoItemIndex = 0;
int DemoStepValue = 0;
int DemoRowIndex = 0;
bool DemoStepFlag = false;
int DemoVoucherNo = 0;
int DemoLineIndex = 0;
std::string DemoRowAttribute;
bool DemoSetFound = false;
std::string DemoDbName;
int DemoStartYear = 0;
int DemoStartMonth = 0;
int DemoBookMonth = 0;
bool DemoVouchersFound = false;
bool DemoSpreadsheetOk = false;
std::string DemoUnitName = DemoDefaultUnitName;
bool DemoShowSubtitles = true;

// Built on the first call and kept for the whole run, so the references DemoAccountAt hands out
// stay valid; the other two tables work the same way.
const std::vector<DemoAccount>& DemoAccounts() {
    static const std::vector<DemoAccount> rows = {
        {"1001", 1}, {"1002", 1}, {"1122", 7}, {"1221", 7},
        {"2202", 7}, {"2241", 7}, {"1405", 4}, {"5001", 4},
    };
    return rows;
}

// The categories used are 0, 1 and 4, which DemoAuxCategorySubtitle calls 户头, 实物 and 单位. Every
// auxiliary name in DemoVoucherLines occurs here, so a name changed in one table must be changed
// in the other.
const std::vector<DemoAux>& DemoAuxSubjects() {
    static const std::vector<DemoAux> rows = {
        {"现金库", 0}, {"张三", 4},   {"茅台酒", 1}, {"农行城西支行", 0},   {"中华烟", 1},
        {"甲公司", 4}, {"五粮液", 1}, {"乙公司", 4}, {"工行城东分理处", 0}, {"丙公司", 4},
    };
    return rows;
}

// Debits equal credits in each voucher, and edits must keep it so: voucher 3 has 1000000 + 1008500
// = 2008500 on the debit side and 1000000 + 950000 + 58500 = 2008500 on the credit side.
const std::vector<DemoVoucherLine>& DemoVoucherLines() {
    static const std::vector<DemoVoucherLine> rows = {
        {1, 1, "1001", "kcxj", "现金库", "", 0, "0", "30000", "提现"},
        {1, 2, "1002", "1002", "工行城东分理处", "", 1, "0", "30000", "提现"},
        {2, 1, "1405", "kcsp", "茅台酒", "", 0, "1000", "550000", "购入"},
        {2, 2, "1405", "kcsp", "五粮液", "", 0, "2000", "700000", "购入"},
        {2, 3, "2202", "yfzk", "甲公司", "", 1, "0", "250000", "购入"},
        {2, 4, "1002", "1002", "工行城东分理处", "", 1, "0", "1000000", "购入"},
        {3, 1, "1122", "yszk", "乙公司", "", 0, "0", "1000000", "销售"},
        {3, 2, "1122", "yszk", "丙公司", "", 0, "0", "1008500", "销售"},
        {3, 3, "5001", "zyyws", "茅台酒", "", 1, "800", "1000000", "销售"},
        {3, 4, "5001", "zyyws", "五粮液", "", 1, "1000", "950000", "销售"},
        {3, 5, "2221001001", "yjsfy", "", "", 1, "0", "58500", "销售"},
        {4, 1, "5602006", "glfybg", "", "", 0, "0", "5600", "办公费用"},
        {4, 2, "1001", "kcxj", "现金库", "", 1, "0", "5600", "办公费用"},
    };
    return rows;
}

const DemoAccount& DemoAccountAt(int i) {
    // Index 0 is refused as well as anything past the end, because the scripts count from 1: 1
    // gives the first row, "1001".
    if (i < 1 || i > int(DemoAccounts().size()))
        throw std::out_of_range("demonstration account " + std::to_string(i));
    return DemoAccounts()[size_t(i - 1)];
}

const DemoAux& DemoAuxAt(int i) {
    if (i < 1 || i > int(DemoAuxSubjects().size()))
        throw std::out_of_range("demonstration auxiliary subject " + std::to_string(i));
    return DemoAuxSubjects()[size_t(i - 1)];
}

void ResetDemoStepValues() {
    DemoItemIndex = 0;
    DemoStepValue = 0;
    DemoRowIndex = 0;
    DemoStepFlag = false;
    DemoVoucherNo = 0;
    DemoLineIndex = 0;
}

namespace {

// Resolves DemoDbName afresh at each call, so the look-ups follow the set found last.
db::Database setDb() { return db::Database(ResolveDbPath(DemoDbName)); }

}  // namespace

void FindDemoAccountSet(const std::string& name) {
    const std::string ini = GetIniFileName();
    if (IniReadString(ini, ini::runparams::Section, ini::runparams::ShowMultiJD, "0") == "0")
        IniWriteString(ini, ini::runparams::Section, ini::runparams::ShowMultiJD, "1");
    // Cleared before the query, so a set that is gone does not leave the previous one marked as
    // found. The unit name, start period and bookkeeping month keep their old values in that case.
    DemoSetFound = false;
    DemoDbName.clear();
    try {
        const auto rows = db::Database(SysDataDir + "cwSys.mdb")
                              .query(
                                  "select dbname, dwmc, beginYear, beginMonth, JzMonth "
                                  "from ztGL where mc = ?",
                                  {name});
        if (rows->RecordCount() == 0) return;
        rows->First();
        DemoSetFound = true;
        DemoDbName = gbk::trim(rows->AsString("dbname"));
        DemoUnitName = rows->AsString("dwmc");
        DemoStartYear = int(rows->FieldByName("beginYear").AsInteger());
        DemoStartMonth = int(rows->FieldByName("beginMonth").AsInteger());
        DemoBookMonth = int(rows->FieldByName("JzMonth").AsInteger());
    } catch (const std::exception& e) {
        // An unreadable registry is the same to the scenes as a missing set: they refuse
        // with their own message.
        LogPassedOver(lcCore(), std::string("demo set look-up: ") + e.what());
        // The flag was raised before the fields were read, so a failure halfway through them has
        // to take it back.
        DemoSetFound = false;
        DemoDbName.clear();
    }
}

void DemoSetHasVouchers() {
    DemoVouchersFound = false;
    if (!DemoSetFound) return;
    try {
        // One row is enough to answer the question, hence limit 1; a null result means the start
        // month has no line.
        DemoVouchersFound = !setDb()
                                 .scalar("select id from pzGL where year = ? and month = ? limit 1",
                                         {DemoStartYear, DemoStartMonth})
                                 .isNull();
    } catch (const std::exception& e) {
        LogPassedOver(lcCore(), std::string("demo vouchers look-up: ") + e.what());
    }
}

bool WipeDemoVouchers() {
    // The delete has no condition and empties pzGL, so it must not run unless a look-up has named
    // the demo set's database.
    if (!DemoSetFound || DemoDbName.empty()) return false;
    try {
        setDb().exec("delete from pzGL");
        return true;
    } catch (const std::exception& e) {
        ShowDbError(e, DemoDbName);
        return false;
    }
}

int DemoAuxSubjectCount(const std::string& name, int category) {
    // The codes bh that make up each category of the category choice.
    static const char* const conditions[] = {
        "bh in (1, 2)", "bh in (3, 4)", "bh = 5", "bh = 6", "bh = 7", "bh in (13, 14)",
    };
    // Keeps the index inside the table and answers before any database is opened.
    if (category < 0 || category > 5) return 0;
    // The condition comes from the fixed table above and the name is bound. There is no catch
    // here, so a database error reaches the caller.
    return int(setDb()
                   .scalar(std::string("select count(*) from fzkmGL where trim(mc) = ? and ") +
                               conditions[category],
                           {gbk::trim(name)})
                   .asInteger());
}

int DemoAccountAttribute(const std::string& code) {
    const db::Value sx = setDb().scalar("select sx from kjkmGL where dm = ?", {code});
    // An account whose sx is null also gives -1, the same as one that is not in the chart.
    return sx.isNull() ? -1 : int(sx.asInteger());
}

std::vector<std::string> DemoAttributeSubtitle(int attribute) {
    // The empty middle string puts a blank line between the two sentences.
    auto three = [](const char* a, const char* b) { return std::vector<std::string>{a, "", b}; };
    switch (attribute) {
        case 1:
        case 2:
            return three("对现金、银行存款设置【户头或日记账】属性，",
                         "这样以后就可以核算到具体的户头");
        case 3:
        case 4:
            return three("对库存商品、主营收入设置【实物或实物数量】属性",
                         "以后就会有数量账、进销存表");
        case 5:
            return three("设置了【项目】属性的会计科目，", "以后就可以核算到具体的项目");
        case 6:
            return three("设置了【部门】属性的会计科目，", "以后就可以核算到具体的部门");
        case 7:
            return three("一般对往来科目设置【单位】属性，", "这样以后就可以核算到具体的往来单位");
        case 13:
        case 14:
            return three("对固定资产、累计折旧设置【固定资产】属性，", "以后就可以自动计提折旧");
        default:
            return {};
    }
}

std::vector<std::string> DemoAuxCategorySubtitle(int category) {
    static const char* const names[] = {"户头", "实物", "项目", "部门", "单位", "固定资产"};
    if (category < 0 || category > 5) return {};
    const std::string name = names[category];
    std::string second;
    // The first two categories each serve two account attributes, so their sentences name both;
    // the others put the category's own name into a common sentence.
    if (category == 0)
        second = "凡是设了户头或日记账属性的会计科目就可一起使用";
    else if (category == 1)
        second = "凡是设了实物或实物数量属性的会计科目就可一起使用";
    else
        second = "凡是设了" + name + "属性的会计科目就可以一起使用";
    return {"增加一些【" + name + "】名称，", "", second};
}

std::string SceneLengthText(int position, int factor) {
    auto two = [](int n) {
        // Two blanks go in front and the last two characters are kept: 4 becomes " 4" and 15 stays
        // "15". A number of three digits would lose its first.
        const std::string padded = "  " + std::to_string(n);
        return padded.substr(padded.size() - 2);
    };
    const int s = position * factor;
    // Position 4 with factor 15 is 60 seconds and gives " 1 分  0 秒"; 59 seconds still shows as
    // seconds alone.
    if (s >= 60) return two(s / 60) + " 分 " + two(s % 60) + " 秒";
    return two(s) + " 秒";
}

SubtitleArea ComputeSubtitleArea(const std::vector<std::string>& lines, int widthChars,
                                 int lineCount, const SubtitleMetrics& metrics) {
    SubtitleArea area{};
    area.width = widthChars > 0 ? metrics.charWidth * widthChars : metrics.defaultWidth;
    // A given line count settles the height, and the text is not measured.
    if (lineCount > 0) {
        area.height = metrics.lineHeight * lineCount;
        return area;
    }
    int chars = 0;
    // A line of 7 GBK bytes counts (7 + 1) / 2 = 4 characters, an empty one (0 + 1) / 2 = 0.
    for (const std::string& line : lines) chars += (gbk::byteLength(line) + 1) / 2;
    // A text area narrower than one character still shows one per line.
    const int perLine = std::max(1, metrics.charWidth > 0 ? area.width / metrics.charWidth : 1);
    // Rounds up to whole lines: 14 characters at 10 per line give (14 + 9) / 10 = 2 line heights.
    // Without any text the height is 0.
    area.height = metrics.lineHeight * ((chars + perLine - 1) / perLine);
    return area;
}
