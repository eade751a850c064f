/*
 * Tries out what the program needs from the machine and writes the findings as memo lines.
 * RunEnvironmentCheck makes a real workbook and a real database in the scratch folder, then asks
 * the probes about the printer, spreadsheet programs and interfering programs. The workbook,
 * database and spreadsheet window steps can make the machine unsuitable; the other findings are
 * advice. MachineEnvironmentProbes supplies the probes for the real machine.
 */
#include "tools/EnvironmentCheck.h"

#include <unistd.h>

#include <filesystem>

#include "core/MyToXls.h"
#include "core/MyWinAPI.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/winapi/Process.h"
#include "platform/workbook/Workbook.h"

namespace fs = std::filesystem;

namespace {

// Chinese, Latin letters, digits and a decimal point together, so a change to any of them on the
// way through the file shows in the comparison.
const char* const kProbeText = "账套 Korvel 12345.67";

// A workbook written and read back where the program writes its own.
std::string workbookFault(const std::string& folder) {
    // The process number keeps two running copies from using the same file in one folder.
    const std::string path =
        (fs::path(folder) / ("korvel-check-" + std::to_string(::getpid()) + ".xlsx")).string();
    std::string fault;
    try {
        auto book = wb::Workbook::create();
        book->sheet(1).setText(1, 1, kProbeText);
        book->saveAs(path);
        auto again = wb::Workbook::open(path);
        if (again->sheet(1).value(1, 1) != kProbeText) fault = "读回的内容与写入的不同";
    } catch (const std::exception& e) {
        fault = e.what();
    }
    // Outside the try, so a half-written file is removed after a failure too; an error in removing
    // it is not reported.
    std::error_code ec;
    fs::remove(path, ec);
    return fault;
}

// A database with the program's collation and functions, as every account set has.
std::string databaseFault(const std::string& folder) {
    const std::string path =
        (fs::path(folder) / ("korvel-check-" + std::to_string(::getpid()) + ".db")).string();
    std::string fault;
    try {
        db::Database d(path);
        d.open(db::OpenMode::Create);
        d.exec("CREATE TABLE t (mc TEXT)");
        // 乙 goes in first on purpose: insertion order and plain code point order (U+4E59 before
        // U+7532) would both return it first, while the pinyin order expected below starts with 甲
        // (jia before yi).
        d.exec("INSERT INTO t (mc) VALUES (?)", {std::string("乙")});
        d.exec("INSERT INTO t (mc) VALUES (?)", {std::string("甲")});
        // Uses iif and len as well as the sorting: if len counted bytes instead of characters, x
        // would be empty and the comparison below would fail.
        auto rows = d.query("SELECT iif(len(mc) = 1, mc, '') AS x FROM t ORDER BY mc");
        rows->First();
        if (rows->Fields(0).value().asString() != "甲") fault = "数据库的排序不正确";
    } catch (const std::exception& e) {
        fault = e.what();
    }
    // Closed by path before the files are deleted, whether or not the steps above succeeded.
    db::Database::close(path);
    std::error_code ec;
    fs::remove(path, ec);
    fs::remove(path + ".lock", ec);
    return fault;
}

}  // namespace

EnvironmentProbes MachineEnvironmentProbes(const std::string& scratchFolder,
                                           std::function<bool()> printerInstalled) {
    EnvironmentProbes p;
    p.scratchFolder = scratchFolder;
    p.printerInstalled = std::move(printerInstalled);
    p.spreadsheetProgram = [] {
        const std::string program = SpreadsheetProgramInstalled();
        // xdg-open is merely the desktop's general opener, so it does not count as a spreadsheet
        // program.
        return program == "xdg-open" ? std::string() : program;
    };
    p.windowlessSpreadsheet = [] { return WindowlessSpreadsheetProgram(); };
    p.libreOfficeInstalled = [] { return !winapi::findProgram("libreoffice").empty(); };
    p.interferingProgram = [] {
        std::string name;
        FindInterferingProgram(name);
        return name;
    };
    return p;
}

std::vector<std::string> EnvironmentIntroLines() {
    return {"", "　本处将检测你的机器是否满足本软件的要求。"};
}

EnvironmentReport RunEnvironmentCheck(const EnvironmentProbes& probes,
                                      const std::function<void()>& step) {
    EnvironmentReport r;
    auto add = [&](const std::string& line) { r.lines.push_back(line); };
    // Called once after each of the five steps whatever they found, so the calls add up to
    // EnvironmentStepCount; a new step needs its own call and a higher count.
    auto advance = [&] {
        if (step) step();
    };
    add("");
    add("");
    // 1. Workbooks: every report, export and import goes through them.
    if (const std::string fault = workbookFault(probes.scratchFolder); !fault.empty()) {
        r.suitable = false;
        add("●无法在临时文件夹中写入并读回 Excel 表格：" + fault);
    }
    advance();
    // 2. The databases of the account sets.
    if (const std::string fault = databaseFault(probes.scratchFolder); !fault.empty()) {
        r.suitable = false;
        add("●无法建立并使用账套数据库：" + fault);
    }
    advance();
    // 3. Printing to a PDF file always works, so a missing printer leaves the machine fit.
    if (probes.printerInstalled && !probes.printerInstalled()) {
        add("●没有找到打印机，只能打印到 PDF 文件。");
    }
    advance();
    add("");
    // 4. A spreadsheet program to show workbooks; LibreOffice for .xls files and previews.
    const std::string program = probes.spreadsheetProgram ? probes.spreadsheetProgram() : "";
    // Asked only when no usable program turned up, so a windowless one beside a working one is not
    // mentioned.
    const std::string windowless =
        program.empty() && probes.windowlessSpreadsheet ? probes.windowlessSpreadsheet() : "";
    if (!windowless.empty()) {
        // Installed, but 开始设计 and 打开所选表 would show nothing with it.
        r.suitable = false;
        for (const std::string& line :
             {std::string("●你的机器里的电子表格程序不能打开窗口："), "　" + windowless,
              std::string("　[开始设计]、[打开所选表]等需要在它的窗口里显示表格。"),
              std::string("　请安装带窗口的 LibreOffice Calc"
                          "（Debian：sudo apt-get install libreoffice-calc），"),
              std::string("　或安装 WPS 表格。")})
            add(line);
    } else if (program.empty()) {
        r.suitable = false;
        for (const char* line :
             {"●你的机器里未安装 LibreOffice Calc、或 WPS 表格。",
              "　（或虽有安装但因某种原因无法检测出来）",
              "　请至少安装其中一个，具体方法[以下二选一即可]：",
              "　　1)安装 LibreOffice(内含：Calc)；", "　　2)安装 WPS Office 个人版；", "",
              "　　若还无法解决，则必须：", "　　1)卸载 LibreOffice", "　　2)卸载 WPS",
              "　　3)再安装　WPS 或 LibreOffice"})
            add(line);
    } else if (probes.libreOfficeInstalled && !probes.libreOfficeInstalled()) {
        add("●没有找到 LibreOffice：无法读入 .xls 表格（.xlsx 不受影响），"
            "表格的打印预览将在电子表格程序中显示。");
    }
    advance();
    // 5. Programs that disturb the program's file and workbook work.
    if (probes.interferingProgram) {
        const std::string name = probes.interferingProgram();
        if (!name.empty()) {
            add("");
            add("●期末处理前最好先退出【" + name + "】，以免造成干扰");
        }
    }
    advance();
    add("");
    // Advice given above does not hold this line back: a machine without a printer gets both its
    // note and this verdict.
    if (r.suitable) add("你的机器满足本软件的要求！");
    return r;
}
