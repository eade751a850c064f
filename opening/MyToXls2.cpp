/*
 * Holds the settings and progress callbacks the workbook imports share, and writes the sample
 * workbooks that show which columns an import expects. SetImportCodeRule turns the code rule into
 * length tables, and CodeLengthFitsRule reads them, so the rule must be set first. ReportStage and
 * ReportRow pass their arguments to the callbacks last given to SetImportProgress. For a sample,
 * the kind number selects both the file name and the columns; the file is written into ReportDir
 * and then shown.
 */
#include "opening/MyToXls2.h"

#include <ctime>
#include <filesystem>
#include <vector>

#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "opening/ImportSheet.h"
#include "platform/base/MessageSink.h"
#include "platform/workbook/Workbook.h"

std::string ImportCodeRule;
int ImportCodeLengthMax = 0;
// Both tables are indexed by level, 1 to 8. Entry 0 stays 0, so that the running sum for level 1
// can start from it.
std::array<int, 9> ImportLevelLengths{};
std::array<int, 9> ImportCodeLengths{};
int ImportBeginYear = 0, ImportBeginMonth = 0;
int ImportYear = 0, ImportMonthFrom = 0, ImportMonthTo = 0;
bool ImportDone = false;

namespace {

// A static inside the function is built on first use, so callbacks may be set from another file's
// start-up code without depending on initialization order.
ImportProgress& progress() {
    static ImportProgress p;
    return p;
}

}  // namespace

void SetImportProgress(ImportProgress p) { progress() = std::move(p); }

void ReportStage(int step, const std::string& stage) {
    if (progress().stage) progress().stage(step, stage);
}

void ReportRow(int position, int end, const std::string& row) {
    if (progress().row) progress().row(position, end, row);
}

// Each character is the number of digits one level adds. The rule "422" gives level lengths 4, 2,
// 2, total code lengths 4, 6, 8 and a maximum of 8. Characters after the eighth are ignored.
void SetImportCodeRule(const std::string& rule) {
    ImportCodeRule = rule;
    // The maximum is summed up, and a shorter rule does not reach the higher levels, so values of
    // the previous rule must be cleared first.
    ImportCodeLengthMax = 0;
    ImportLevelLengths.fill(0);
    ImportCodeLengths.fill(0);
    for (size_t i = 1; i <= rule.size() && i <= 8; ++i) {
        const char c = rule[i - 1];
        // Anything but a digit counts as 0, which makes that level's total equal to the one before
        // it.
        const int digit = c >= '0' && c <= '9' ? c - '0' : 0;
        ImportCodeLengthMax += digit;
        ImportLevelLengths[i] = digit;
        ImportCodeLengths[i] = ImportCodeLengths[i - 1] + digit;
    }
}

// A code fits only when it ends exactly at a level. Under "422", 6 characters fit, 5 do not
// although they are below the maximum, and 9 exceed it.
bool CodeLengthFitsRule(const std::string& Code) {
    const int n = int(Code.size());
    if (n > ImportCodeLengthMax) return false;
    // Unused levels hold 0; skipping them keeps an empty code from matching.
    for (int i = 1; i <= 8; ++i)
        if (ImportCodeLengths[size_t(i)] != 0 && ImportCodeLengths[size_t(i)] == n) return true;
    return false;
}

// ----- Format workbooks -----------------------------------------------------------------

namespace {

// One column of a sample: its header, two example rows and a note for row 5. Row 4 stays blank
// between them.
struct TemplateColumn {
    const char* name;
    std::string row2, row3, row5;
};

std::vector<TemplateColumn> templateColumns(int kind) {
    switch (kind) {
        // The two rows form one balanced voucher, 50.00 debit and 50.00 credit. The account name
        // column is extra: the voucher import does not look for it.
        case 31:
            return {{"年", "2014", "2014", ""},
                    {"月", "5", "5", ""},
                    {"日", "27", "27", ""},
                    {"凭证号", "19", "19", ""},
                    {"附件数", "1", "1", ""},
                    {"摘要", "提现", "提现", ""},
                    {"会计科目代码", "1001", "1002", ""},
                    {"会计科目名称", "现金", "银行存款", ""},
                    {"辅助科目名称", "", "流动户", ""},
                    {"借方数量", "", "", ""},
                    {"借方单价", "", "", ""},
                    {"借方金额", "50.00", "", ""},
                    {"贷方数量", "", "", ""},
                    {"贷方单价", "", "", ""},
                    {"贷方金额", "", "50.00", ""},
                    {"制单人", "张会计", "张会计", ""}};
        case 21:
        case 22: {
            const bool january = kind == 21;
            std::vector<TemplateColumn> c = {
                {"会计科目代码", "1001", "1002", ""},
                {"会计科目名称", "现金", "银行存款", "↑ 这一列有或没有都可以！"},
                {"辅助科目名称", "", "流动户", ""},
                {"年初余额", "5000", january ? "56000.58" : "850000", ""},
                {"年初数量余额", "", "", ""}};
            // The figures agree with each other: 5000 + 300 - 100 = 5200, and 850000 + 60000 -
            // 20000 = 890000. Keep that when changing a sample.
            if (!january) {
                c.push_back({"月初借方累计", "300", "60000", ""});
                c.push_back({"月初贷方累计", "100", "20000", ""});
                c.push_back({"月初余额", "5200", "890000", ""});
                c.push_back({"月初借方数量累计", "", "", ""});
                c.push_back({"月初贷方数量累计", "", "", ""});
                c.push_back({"月初数量余额", "", "", ""});
            }
            return c;
        }
        case 12: {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            // tm_year counts from 1900 and tm_mon from 0.
            const std::string year = std::to_string(local.tm_year + 1900);
            const std::string month = std::to_string(local.tm_mon + 1);
            return {{"类别", "固定资产", "固定资产", ""},
                    {"名称", "机床一型", "机床二型", ""},
                    {"计量单位", "台", "台", ""},
                    {"开始折旧年", year, year, ""},
                    {"开始折旧月", month, month, ""},
                    {"预计残值", "", "20000", ""},
                    {"月折旧额", "5000", "8000", ""},
                    {"资产编号", "", "", "本列及右侧的列都可以不必存在或不必输入！"},
                    {"资产类别", "", "", ""},
                    {"生产厂家", "", "", ""},
                    {"购买年", "", "", ""},
                    {"购买月", "", "", ""},
                    {"预计使用年限", "", "", ""},
                    {"备注", "", "", ""}};
        }
        case 11:
            return {{"类别", "单位", "实物", "只要：类别、名称　这两列就行，其他的列可要可不要！"},
                    {"名称", "甲公司", "电视机", ""},
                    {"核算属性", "", "", ""},
                    {"计量单位", "", "台", ""},
                    {"地址", "", "", ""},
                    {"开户行", "", "", ""},
                    {"账号", "", "", ""},
                    {"联系人", "", "", ""},
                    {"电话", "", "", ""},
                    {"传真", "", "", ""},
                    {"Email", "", "", ""},
                    {"备注", "客户", "", ""}};
        default:
            return {};
    }
}

void fillTemplate(wb::Worksheet& ws, int kind) {
    // A reused file may hold earlier content, so the block of 15 rows and 20 columns is emptied
    // before it is filled.
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 20; ++c) ws.setValue(r, c, "");
    const std::vector<TemplateColumn> columns = templateColumns(kind);
    for (size_t i = 0; i < columns.size(); ++i) {
        const int c = int(i) + 1;
        // Samples such as "50.00" and codes such as "1001" are typed in as a user would.
        ws.setValue(1, c, columns[i].name);
        ws.setValue(2, c, columns[i].row2);
        ws.setValue(3, c, columns[i].row3);
        ws.setValue(5, c, columns[i].row5);
    }
    ws.setValue(7, 2, "可以随意选择一个 Excel文件导入，软件会自动判断，没有错误才会真正导入");
    if (kind == 11)
        ws.setValue(9, 2,
                    "可以多次重复导入一个 Excel文件，软件会自动判断内容，不会真正导入重复的内容");
    ws.setValue(11, 2, "可以利用 Excel 菜单上的“另存为...”把本表存到外部去，以便随时查看");
    ws.setValue(13, 2, "实际导入的时候，要记得把这些说明性的行都删除！");
    const wb::Rgb blue{0, 0, 255}, red{255, 0, 0};
    for (int r : {1, 7, 9, 11}) ws.range(r, 1, r, 20).setFontColor(blue);
    for (int r : {5, 13}) ws.range(r, 1, r, 20).setFontColor(red);
    // The first five voucher columns, year to attachment count, hold short numbers and are made
    // narrow.
    for (int c = 1; c <= 20; ++c) ws.setColumnWidth(c, kind == 31 && c <= 5 ? 5 : 15);
}

}  // namespace

// An unknown kind gives an empty name, which WriteImportTemplateFile takes as its signal to stop.
// A new kind needs an entry here and in templateColumns.
std::string ImportTemplateFileName(int Kind) {
    switch (Kind) {
        case 11:
            return "导入格式（辅助科目）.xlsx";
        case 12:
            return "导入格式（固定资产）.xlsx";
        case 21:
            return "导入格式（初始余额，启用月是1月份）.xlsx";
        case 22:
            return "导入格式（初始余额，启用月不是1月份）.xlsx";
        case 31:
            return "导入格式（凭证）.xlsx";
        default:
            return {};
    }
}

bool WriteImportTemplateFile(int Kind) {
    const std::string name = ImportTemplateFileName(Kind);
    if (name.empty()) return false;
    const std::string path = ReportDir + name;
    try {
        std::error_code ec;
        // An existing file is reused, so what the user keeps outside the block stays.
        const bool exists = std::filesystem::exists(path, ec);
        std::unique_ptr<wb::Workbook> book =
            exists ? wb::Workbook::open(path) : wb::Workbook::create();
        book->activate(1);
        fillTemplate(book->sheet(1), Kind);
        if (exists)
            book->save();
        else
            book->saveAs(path);
        return true;
    } catch (const std::exception& e) {
        ShowMsg(std::string("创建导入格式表失败！\r\r") + e.what());
        return false;
    }
}

bool WriteImportTemplates(int Kind) {
    if (!WriteImportTemplateFile(Kind)) return false;
    ShowWorkbookFile(ReportDir + ImportTemplateFileName(Kind));
    return true;
}
