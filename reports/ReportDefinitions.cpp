/*
 * Finds, creates and replaces the workbook that holds an account set's report design.
 * ReplaceReportDefinition runs the whole exchange: it resolves the source to a path, asks for
 * confirmation and password, compares the coding rules and only then calls CopyDefinitionOver.
 * That function stages the copy beside the target and renames it into place, so the old design is
 * given up in a single step. Lookups answer with an empty path when there is no usable file, and
 * the caller chooses the message.
 */
#include "reports/ReportDefinitions.h"

#include <filesystem>
#include <system_error>

#include "accountsets/AccountSetRegistry.h"
#include "core/MyDBUtils.h"
#include "core/MyFiles.h"
#include "core/MyOperators.h"
#include "core/MyPubStatus.h"
#include "platform/base/FaultPoint.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/text/Gbk.h"
#include "platform/workbook/Workbook.h"
#include "reports/ReportWorkbooks.h"

namespace fs = std::filesystem;

const char* const ConfirmReplaceQuestion = "确实要导入，并覆盖吗？";
const char* const PasswordCaption = "密码确认";
const char* const PasswordPrompt = "请输入你的密码(即进入本软件时【操作员登录】界面的密码)  ";
const char* const WrongPasswordMessage = "密码不符，不能修改！";
const char* const ReplacedMessage = "导入成功！";
const char* const ReplaceFailedMessage = "导入失败！";

namespace {

// The first Count characters of a UTF-8 text (a character is a code point).
std::string firstChars(const std::string& text, int count) {
    // Each round steps over one lead byte and then its continuation bytes (10xxxxxx), so a
    // character is never cut in half. For "密码a" and a count of 2 the position goes 0, 3, 6 and six
    // bytes are returned. A text shorter than the count comes back whole.
    size_t at = 0;
    for (int n = 0; n < count && at < text.size(); ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(0, at);
}

bool leadsElsewhere(const std::string& name) {
    return name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
           name.find("..") != std::string::npos;
}

// The source file of a replacement, empty when it is not there (the caller says so).
std::string sourcePath(const DefinitionSource& source) {
    // Both kinds give an empty path for a missing file. A system's name is stored text and has to
    // be checked and searched for; a set's path is built from its id and needs only the look at
    // the disk.
    if (source.kind == DefinitionSource::Kind::System) return SystemTemplatePath(source.bbXls);
    const std::string path = ReportDefinitionPath(source.setId);
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec) ? path : std::string();
}

}  // namespace

bool CopyDefinitionOver(const std::string& from, const std::string& to) {
    // The staged file lies in the target's own folder, which keeps the rename within one file
    // system. Across two of them a rename fails.
    const std::string staged = to + ".part";
    std::error_code ec;
    try {
        // The program that has the definition open still holds the old design and would
        // write it back over the copy at its next save.
        if (const std::string lock = SpreadsheetLockBeside(to); !lock.empty())
            throw std::runtime_error(to + " is open in a spreadsheet program (" + lock + ")");
        // Overwriting is allowed here so that a .part file left by an interrupted run does not
        // block the next one.
        fs::copy_file(fs::path(from), fs::path(staged), fs::copy_options::overwrite_existing, ec);
        if (ec) throw std::runtime_error("copy to " + staged + ": " + ec.message());
        // At this point the staged copy is complete and the target is still untouched.
        FaultPoint("report definition: staged");
        fs::rename(fs::path(staged), fs::path(to), ec);
        if (ec) throw std::runtime_error("rename to " + to + ": " + ec.message());
        return true;
    } catch (const std::exception& e) {
        LogPassedOver(lcFiles(), std::string("replacing the report definition: ") + e.what());
        // A separate code, whose value is ignored: the staged file may never have been made, and
        // the result is false either way.
        std::error_code removeEc;
        fs::remove(fs::path(staged), removeEc);
        return false;
    }
}

std::string SystemEntry(const AccountingSystemRow& system) {
    return std::to_string(system.zdbh) + " " + system.mc;
}

std::string SystemTemplatePath(const std::string& bbXls) {
    const std::string name = WorkbookFileName(gbk::trim(bbXls));
    // A blank name or "." would mean the folder itself and not a file in it.
    if (name.empty() || name == "." || leadsElsewhere(name)) return {};
    const std::string path = FindInFolderNoCase(SysDataDir, name);
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(fs::path(path), ec)) return {};
    return path;
}

std::string EnsureReportDefinition(int64_t id) {
    const std::string path = ReportDefinitionPath(id);
    std::error_code ec;
    // A file that is there is returned without being opened, so an existing design is never
    // replaced by an empty one.
    if (fs::exists(fs::path(path), ec)) return path;
    try {
        wb::Workbook::create()->saveAs(path);
        return path;
    } catch (const std::exception& e) {
        LogPassedOver(lcFiles(), "making the report definition " + path + ": " + e.what());
        ShowMsg("无法建立报表定义表：\n\n" + path + "\n\n" + e.what());
        return {};
    }
}

ReplaceOutcome ReplaceReportDefinition(
    const DefinitionTarget& target, const DefinitionSource& source,
    const std::function<std::optional<std::string>()>& askPassword) {
    const bool fromSystem = source.kind == DefinitionSource::Kind::System;
    if (fromSystem && !source.chosen) {
        ShowMsg("请先选择一个会计制度！");
        return ReplaceOutcome::Refused;
    }
    if (!fromSystem && !source.chosen) {
        ShowMsg("请先选择一个账套！");
        return ReplaceOutcome::Refused;
    }
    // Names are unique in the registry; the id catches a name listed with other blanks.
    if (!fromSystem && (source.entry == target.name || source.setId == target.id)) {
        ShowMsg("不能选择自身账套！");
        return ReplaceOutcome::Refused;
    }
    const std::string from = sourcePath(source);
    if (from.empty()) {
        if (fromSystem)
            ShowMsg("会计制度【" + source.entry + "】所对应的报表定义表不存在！\n无法导入！\n\n" +
                    "处理方法：\n重新用最新版本的Korvel财务安装及升级软件，升级一下，\n" +
                    "即可恢复该文件，而后，再运行此处！");
        else
            ShowMsg("账套【" + source.entry + "】所对应的报表定义表不存在！\n无法导入！");
        return ReplaceOutcome::Refused;
    }
    if (!AskYesNo(ConfirmReplaceQuestion)) return ReplaceOutcome::Refused;
    // A missing callback counts as a cancelled prompt, so the replacement cannot go ahead without
    // a password.
    const std::optional<std::string> typed = askPassword ? askPassword() : std::nullopt;
    if (!typed) return ReplaceOutcome::Refused;
    // Characters after the tenth are ignored: typing 12345678901 is checked as 1234567890.
    if (!VerifyLoggedInOperator(firstChars(*typed, 10))) {
        ShowMsg(WrongPasswordMessage);
        return ReplaceOutcome::Refused;
    }
    // Blanks at either end do not make two rules differ; any other difference refuses the
    // replacement.
    if (gbk::trim(source.kjgs) != gbk::trim(target.kjgs)) {
        ShowMsg("要导入的报表定义表　与　\n账套【" + target.name + "】\n\n" +
                "的科目规则完全不同，以后据之生成的报表将无法准确。\n\n所以没有导入！");
        return ReplaceOutcome::Refused;
    }
    // The first step that writes anything, so Refused tells the caller that no file was touched
    // and Failed comes only from here.
    if (!CopyDefinitionOver(from, ReportDefinitionPath(target.id))) {
        ShowMsg(ReplaceFailedMessage);
        return ReplaceOutcome::Failed;
    }
    ShowMsg(ReplacedMessage);
    return ReplaceOutcome::Replaced;
}
