/*
 * Holds the program-wide folders, operator data and input settings, finds the folders at start,
 * and checks folder names and places. The path runs from the program file's folder through cw.ini
 * to DataRootDir, and from there to the four data folders. LoadDataRootFromIni therefore has to
 * run before InitDataFolders and NestedInstallMessage, which build on DataRootDir. The three Check
 * functions show their own message and return false, leaving it to the caller to stop.
 */
#include "core/MyPubStatus.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QStringDecoder>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/IniDefaults.h"
#include "core/MyFiles.h"
#include "core/MyIniFile.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

namespace fs = std::filesystem;

std::string ExeDir;
// File and folder names are appended to it directly, so it has to end in a slash.
std::string DataRootDir;
std::string SysDataDir;
std::string ReportDir;
std::string QuickReportDir;
std::string OtherDir;
// Stays in use when there is no cw.ini; otherwise LoadDataRootFromIni replaces it.
std::string VoucherTitle = "记  账  凭  证";
std::string OperatorName;
// Empty means that nobody is logged in. VerifyLoggedInOperator compares it exactly with the stored
// code, so it must hold the code as stored, not as typed.
std::string OperatorCode;
std::string OperatorPassword;
bool OperatorIsAdmin = false;
std::string OperatorRights;
int ChineseImeIndex = 0;
bool ForceIme = false;

namespace {

// Takes the length from the list, so the codes need no terminator. The sets built from it are
// filled during static initialization, so no other file's static initializer may rely on them.
std::string fromCodes(std::initializer_list<char> codes) { return std::string(codes); }

// Forbidden in the installation folder's name.
const std::string kFolderSet = fromCodes(
    {0x7E, 0x23, 0x24, 0x25, 0x5E, 0x26, 0x2A, 0x28, 0x29, 0x2B, 0x2D, 0x2A, 0x2F, 0x3D, 0x2C,
     0x60, 0x22, 0x3B, 0x21, 0x3F, 0x5B, 0x5D, 0x3C, 0x3E, 0x7B, 0x7D, 0x7C, 0x3A, 0x27});
// Searched by FindBadChar.
const std::string kBadCharSet = fromCodes(
    {0x7E, 0x23, 0x40, 0x24, 0x25, 0x5E, 0x26, 0x2A, 0x28, 0x29, 0x2B, 0x2D, 0x2A, 0x2F, 0x5C, 0x3D,
     0x2C, 0x60, 0x22, 0x3B, 0x21, 0x3F, 0x5B, 0x5D, 0x3C, 0x3E, 0x7B, 0x7D, 0x7C, 0x3A, 0x27});
// Replaced in export file names.
const std::string kFileNameSet =
    fromCodes({0x60, 0x7E, 0x21, 0x40, 0x23, 0x24, 0x25, 0x5E, 0x26, 0x2A, 0x28, 0x29,
               0x2B, 0x2D, 0x3D, 0x2F, 0x5C, 0x7C, 0x3F, 0x3C, 0x3E, 0x3A, 0x3B, 0x2C});

// Keeps the last slash: "/opt/app/prog" gives "/opt/app/". A path without a slash gives an empty
// string. A path set by SetProgramFilePath counts here too.
std::string programFolder() {
    std::string path = ProgramFilePath();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

const char* const RunningLockName = "Zanfeld.lock";

// Uses the program's own folder, so ExeDir stays there even when cw.ini moves DataRootDir
// elsewhere.
void InitExeDir() {
    ExeDir.clear();
    ExeDir = WithSlash(programFolder());
}

void LoadDataRootFromIni() {
    // The program folder is set first as the fallback, so each early return below leaves it in
    // place. cw.ini is also looked for here, before the root can move.
    DataRootDir = WithSlash(programFolder());
    std::string ini = DataRootDir + "cw.ini";
    if (!FileExists(ini)) return;
    std::string d = IniReadString(ini, ini::data::Section, ini::data::DataRootDir, DataRootDir);
    // Read before the folder is checked, so the title applies even when the configured folder is
    // blank or missing.
    VoucherTitle = IniReadSetting(ini, {ini::pzsr::Section, ini::pzsr::Title});
    d = gbk::trim(d);
    if (d.empty()) return;
    // A relative folder is taken from the program folder, not from wherever the
    // program happened to be started.
    std::string resolved = d.front() == '/' ? d : DataRootDir + d;
    // With the program in /opt/app/, the value "data" becomes /opt/app/data. DataRootDir changes
    // only if that folder exists; otherwise the message appears and the program folder remains the
    // root.
    if (DirectoryExists(resolved)) {
        DataRootDir = WithSlash(resolved);
        return;
    }
    ShowMsg("配置文件:" + DataRootDir + "cw.ini  内容有误！其中的：" + "\n\n" + "[DATA] " + "\n" +
            "DataRootDir=" + d + "\n\n" + "中的 " + d + "\n\n" +
            "规定了Korvel财务软件的主文件夹的位置，而该文件夹却不存在！" + "\n\n" + "系统将用 " +
            DataRootDir + " 作为主文件夹" + "\n\n" +
            "注：如果主文件夹和程序 Zanfeld 是在同一个位置，则上述两行可以没有");
}

bool CheckInstallFolderName(const std::string& path) {
    // Only the part below the home folder is the user's choice; the separators are no
    // characters of a name.
    std::string tail = path;
    const char* home = std::getenv("HOME");
    if (home && *home) {
        std::string h = WithSlash(home);
        // The slash at the end of h keeps /home/li from matching /home/lisa. A home of "/" is not
        // cut off, since every absolute path starts with it.
        if (h != "/" && path.compare(0, h.size(), h) == 0) tail = path.substr(h.size());
    }
    std::string names;
    for (char ch : tail)
        if (ch != '/') names.push_back(ch);
    // Goes through the set, not the path, so the character named is the first in the set's order.
    // One message is shown however many there are.
    for (char c : kFolderSet) {
        if (names.find(c) == std::string::npos) continue;
        ShowMsg("你把软件安装在以下的文件夹里：\n\n" + path + "\n\n\n" +
                "文件夹名称只允许包含：汉字、英文字母、数字，" + "\n" +
                "而不能包含以下奇怪的字符：" + "\n\n" + kFolderSet + "\n\n\n" +
                "但你的文件夹名称中有一个奇怪字符是  " + std::string(1, c) + "\n\n\n" +
                "请先将你的文件夹名称中奇怪的字符删除后，再运行软件。" + "\n" +
                "　　不删除的话，以后将产生错误！");
        return false;
    }
    return true;
}

bool CheckFolderNameText(const std::string& path) {
    QStringDecoder decode(QStringDecoder::Utf8);
    // The decoder converts only when its result is turned into a QString, so the type must be
    // written out here; with auto, hasError would be asked before anything was decoded.
    const QString shown = decode(QByteArrayView(path.data(), qsizetype(path.size())));
    if (!decode.hasError()) return true;
    // Shown with the odd bytes as replacement marks, which is all a message can show.
    ShowMsg("你把软件安装在以下的文件夹里：\n\n" + shown.toStdString() + "\n\n\n" +
            "该文件夹的名称中有不是有效的 UTF-8 文字的字节（可能是在别的系统中用别的编码"
            "取的名字），软件无法使用这样的文件夹。" +
            "\n\n" + "请先将文件夹改名（只用汉字、英文字母、数字）后，再运行软件。");
    return false;
}

bool CheckDataRootPlace(const std::string& path) {
    // Compared with links and "." or ".." resolved: /home/u/Desktop/.. is the home folder.
    auto same = [](const std::string& a, const std::string& b) {
        if (a.empty() || b.empty()) return false;
        std::error_code ec;
        // Also works for a folder that does not exist yet: the existing part is resolved and the
        // rest only normalized. A path that cannot be resolved counts as different.
        const fs::path x = fs::weakly_canonical(a, ec);
        if (ec) return false;
        const fs::path y = fs::weakly_canonical(b, ec);
        return !ec && x == y;
    };
    const char* home = std::getenv("HOME");
    const std::string desktop =
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
    // Only these exact folders are refused; a folder inside the home folder or on the desktop
    // passes. The test of home comes first because a null pointer must not become a std::string.
    if (!same(path, "/") && !(home && same(path, home)) && !same(path, desktop)) return true;
    ShowMsg("Korvel财务软件的主文件夹为：\n\n" + path + "\n\n" +
            "主文件夹不能是根文件夹、你的个人主文件夹或桌面：软件要在其中建立 sysdata、报表、"
            "快捷报表、其他 等文件夹，并把数据文件移入其中。\n\n" +
            "请把软件安装到一个单独的文件夹（例如 ~/Korvel财务/）后，再运行软件。");
    return false;
}

// Each variable falls back to DataRootDir itself when its folder is missing. The paths are fixed
// at this call, so a later change of DataRootDir needs another one.
void InitDataFolders() {
    struct Pair {
        std::string* var;
        const char* name;
    } pairs[] = {{&SysDataDir, "sysdata"},
                 {&ReportDir, "报表"},
                 {&QuickReportDir, "快捷报表"},
                 {&OtherDir, "其他"}};
    for (auto& p : pairs) {
        *p.var = DataRootDir;
        std::string found = FindInFolderNoCase(DataRootDir, p.name);
        if (DirectoryExists(found)) *p.var = WithSlash(found);
    }
}

// Looks one level below root for a folder that holds sysdata/cwSys.mdb. It returns the bare entry
// name, which NestedInstallMessage puts after DataRootDir, or an empty name when there is none.
void FindDataSubfolder(const std::string& root, std::string& name) {
    name.clear();
    std::error_code ec;
    std::vector<std::string> entries;
    fs::directory_iterator it(root, ec), end;
    // With an error code passed in, a folder that cannot be read ends the loop instead of
    // throwing.
    for (; !ec && it != end; it.increment(ec)) {
        std::string e = it->path().filename().string();
        if (e.empty() || e.front() == '.') continue;  // hidden entries
        entries.push_back(e);
    }
    // Directory order is unspecified; sorting gives the same answer on each run when several
    // folders qualify.
    std::sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
        return gbk::compareBytes(a, b) < 0;
    });
    for (const auto& e : entries) {
        if (!DirectoryExists(WithSlash(root) + e)) continue;
        if (FileExists(FindPathNoCase(WithSlash(root) + e, "sysdata/cwSys.mdb"))) {
            name = e;
            return;
        }
    }
}

std::string NestedInstallMessage(const std::string& name) {
    return "当前软件的数据位置　为：" + DataRootDir + "\r\r" + "但其下又嵌套安装了一个：" +
           DataRootDir + name + "\r\r" + "这是不允许的！请先去移开再运行本软件。";
}

// Gives the first match in the set's order, not the text's, or an empty string. ch is cleared
// before text is searched, so the two must be different strings.
void FindBadChar(const std::string& text, std::string& ch) {
    ch.clear();
    for (char c : kBadCharSet) {
        if (text.find(c) != std::string::npos) {
            ch = std::string(1, c);
            return;
        }
    }
}

// Replaces byte for byte, so the length stays the same. Texts that differ only in replaced
// characters end up with the same name.
void MakeSafeName(const std::string& text, std::string& name) {
    name = text;
    for (char& c : name)
        if (kFileNameSet.find(c) != std::string::npos) c = '_';
}
