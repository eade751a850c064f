/*
 * Turns one registry record into lines of text for display, either the full status or a short
 * summary. The record is taken as passed in and not read again, so the lines are as current as the
 * caller's copy. Only the presence of the database and of the report definition is looked up on
 * disk, at the moment the lines are built.
 */
#include "accountsets/AccountSetStatus.h"

#include <filesystem>

#include "core/MyPubStatus.h"
#include "core/MyVer.h"
#include "core/MyZtList.h"
#include "platform/text/Gbk.h"

namespace {

std::string num(int value) { return std::to_string(value); }

// Only a regular file counts, not a folder of that name. The empty path that AccountSetDbPath
// gives for an unusable name is answered with false, so the summary reports such a database as not
// present.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

// The line under a path that says whether its file is there (13 blanks in front).
std::string presence(bool exists) {
    return exists ? "             [该文件存在]" : "             [该文件不存在]";
}

}  // namespace

// The prefix must stand at the very start once the text is trimmed: " ZD=ABC " gives "ABC", while
// "xZD=ABC" gives "未知". A bare "ZD=" gives an empty text and not "未知".
std::string AccountingSystemOfSet(const std::string& eMail) {
    const std::string t = gbk::trim(eMail);
    if (t.rfind("ZD=", 0) != 0) return "未知";
    return VerLeftStr(std::string_view(t).substr(3), 50);
}

std::vector<std::string> AccountSetStatusLines(const AccountSetRecord& s) {
    const std::string dbPath = SysDataDir + gbk::trim(s.dbname);
    const std::string definition = ReportDefinitionPath(s.id);
    std::vector<std::string> lines;
    lines.push_back("");
    lines.push_back(" 账套名称：" + s.mc);
    lines.push_back(" 单位名称：" + s.dwmc);
    lines.push_back(" 编码规则：" + s.kjgs);
    lines.push_back(" 启用年月：" + num(s.beginYear) + "年" + num(s.beginMonth) + "月");
    lines.push_back(" 记账年月：" + num(s.jzYear) + "年" + num(s.jzMonth) + "月");
    lines.push_back(" 所用制度：【" + AccountingSystemOfSet(s.eMail) + "】");
    lines.push_back(" 数据库名：" + dbPath);
    // A message box about a missing database appears here, while the lines are still being built
    // and before the caller has any of them to show.
    lines.push_back(presence(AccountSetDbExists(dbPath, true)));
    lines.push_back(" 报表定义：" + definition);
    lines.push_back(presence(fileExists(definition)));
    lines.push_back(s.pause ? " 账套状态：暂停" : " 账套状态：有效");
    lines.push_back("             [ver：bbMode=" + num(s.bbMode) + "]");
    lines.push_back("");
    lines.push_back(" 纳税人识别号：" + s.TID);
    lines.push_back(" 单位主管：" + s.dwzg);
    lines.push_back(" 会计主管：" + s.dwkj);
    lines.push_back(" 审核  人：" + s.dwsh);
    lines.push_back(" 记账  人：" + s.dwjz);
    lines.push_back("");
    lines.push_back(" 地    址：" + s.address);
    lines.push_back(" 邮    编：" + s.post);
    lines.push_back(" 电    话：" + s.tel);
    lines.push_back(" 传    真：" + s.fax);
    lines.push_back(" 开户  行：" + s.bankDetail);
    lines.push_back(" 账    号：" + s.bankNumber);
    lines.push_back(" 备    注：" + s.bz);
    return lines;
}

std::vector<std::string> AccountSetSummaryLines(const AccountSetRecord& s) {
    const std::string dbName = gbk::trim(s.dbname);
    return {"",
            "账套名称：" + s.mc,
            "单位名称：" + s.dwmc,
            "编码规则：" + s.kjgs,
            "启用年月：" + num(s.beginYear) + "年" + num(s.beginMonth) + "月",
            "记账年月：" + num(s.jzYear) + "年" + num(s.jzMonth) + "月",
            "数据库名：" + dbName +
                (fileExists(AccountSetDbPath(dbName)) ? "( 该文件存在 )" : "( 该文件不存在 )"),
            s.pause ? "账套状态：暂停" : "账套状态：有效"};
}
