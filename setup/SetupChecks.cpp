/*
 * Decides whether a typed or chosen folder may be installed into or upgraded, and words the
 * refusals, the question and the help notes. DecideStart turns the text into an absolute folder
 * ending in '/', then runs its checks in order and returns at the first that fails, so a later
 * check can rely on the earlier ones. The path helpers compare places rather than spellings, and
 * the program's own folder-name check is reused by capturing the message it shows. Account sets,
 * the system database and the installed version are looked up through the functions of SetupFiles.
 */
#include "setup/SetupChecks.h"

#include <sys/stat.h>

#include <QtCore/QStandardPaths>
#include <cstdlib>
#include <filesystem>

#include "core/MyPubStatus.h"
#include "core/MyWinAPI.h"
#include "platform/base/MessageSink.h"
#include "setup/SetupFiles.h"

namespace fs = std::filesystem;

// The version in this text is separate from SetupMajor and SetupMinor, which the upgrade rule
// compares, so a change of version has to be made in both places.
const char* const SetupCaption = "Korvel财务安装、升级 v3.94.6";
// Shown with "~" unexpanded. DecideStart expands it to the folder DefaultSetupFolder returns, so
// an install that passes the checks there goes ahead without a question.
const char* const DefaultSetupFolderText = "~/Korvel财务/";
const char* const ProgramRunningMessage =
    "请先退出正在运行的【Korvel财务软件】，\n\n否则无法成功安装或升级";

namespace {

std::string home() {
    const char* h = std::getenv("HOME");
    return h ? std::string(h) : std::string();
}

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Blanks around a typed folder: ASCII white space and the ideographic space.
std::string trimmed(std::string text) {
    // In UTF-8 this space takes several bytes, so it is matched and removed as a whole string. The
    // loop starts over after each removal, which also clears mixed runs such as a tab, an
    // ideographic space and a blank.
    const std::string ideographic = "\u3000";
    for (;;) {
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                              text.front() == '\r'))
            text.erase(0, 1);
        else if (text.rfind(ideographic, 0) == 0)
            text.erase(0, ideographic.size());
        else
            break;
    }
    // The size test before the subtraction matters: on a text shorter than the ideographic space
    // the position would wrap around and compare would throw.
    for (;;) {
        if (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                              text.back() == '\r'))
            text.pop_back();
        else if (text.size() >= ideographic.size() &&
                 text.compare(text.size() - ideographic.size(), ideographic.size(), ideographic) ==
                     0)
            text.resize(text.size() - ideographic.size());
        else
            break;
    }
    return text;
}

// Paths compared as the file system resolves them (links, "..", doubled slashes).
fs::path real(const std::string& path) {
    // weakly_canonical resolves the part of the path that exists and normalizes the rest, so a
    // folder not yet created can be compared too. If resolving fails, the path is only tidied as
    // text.
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(path), ec);
    if (ec) p = fs::path(path).lexically_normal();
    // "/a/" and "/a" are unequal as fs::path values, because the first has an empty last element.
    // Trailing slashes are therefore dropped, except that "/" itself stays.
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return fs::path(s);
}

// An empty path, as home() gives when HOME is unset, matches nothing, not even another empty path.
bool samePlace(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && real(a) == real(b);
}

// The root of a mounted file system: its device differs from its parent's.
bool isMountRoot(const std::string& folder) {
    const fs::path p = real(folder);
    struct stat self {
    }, parent{};
    // A folder that does not exist yet cannot be a mount root, so a failed stat answers false.
    if (::stat(p.c_str(), &self) != 0) return false;
    if (::stat(p.parent_path().c_str(), &parent) != 0) return false;
    // The inode test catches "/", whose parent is itself and so has the same device.
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Expects the trailing '/'. Only ASCII letters are lowered, which leaves the bytes of Chinese
// names intact. "/home/u/Desktop/" matches, while "/home/u/mydesktop/" does not, because the
// English name must be a whole path element.
bool endsWithDesktop(const std::string& folder) {
    std::string lower = folder;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return endsWith(folder, "桌面/") || endsWith(lower, "/desktop/") || lower == "desktop/";
}

// The text the program's own folder-name check would show, or "" when it passes.
std::string folderNameRefusal(const std::string& folder) {
    // CheckInstallFolderName reports through the current message sink. This one takes its place
    // for the length of the call, so the text comes back to the caller instead of being shown.
    struct Capture : MessageSink {
        std::string text;
        MsgAnswer show(const std::string&, const std::string& t, MsgButtons) override {
            text = t;
            return MsgAnswer::Ok;
        }
    } capture;
    const ScopedMessageSink scope(capture);
    if (CheckInstallFolderName(folder)) return {};
    // The caller reads an empty string as "passed", so a refusal that came without a message still
    // needs some text.
    return capture.text.empty() ? std::string("文件夹名称不可用。") : capture.text;
}

StartDecision refuse(std::string message, std::string folder = {}) {
    return {StartDecision::Kind::Refuse, std::move(message), std::move(folder)};
}

}  // namespace

StartProbes MachineStartProbes() { return {AnotherCopyRunsIn}; }

std::string DefaultSetupFolder() { return withSlash(home()) + "Korvel财务/"; }

std::string VersionRefusal(uint16_t major, uint16_t minor, uint16_t release, uint16_t build) {
    // Release and build appear in the message but are not compared. Against 3.94, an installed
    // 3.94.9 or 2.99 may be upgraded, while 3.95 and 4.0 are refused.
    if (major < SetupMajor || (major == SetupMajor && minor <= SetupMinor)) return {};
    return "你所选择的文件夹里的财务软件版本号是：" + std::to_string(major) + "." +
           std::to_string(minor) + "（" + std::to_string(release) + "." + std::to_string(build) +
           "）\n\n本次用来升级的版本号是：" + std::to_string(SetupMajor) + "." +
           std::to_string(SetupMinor) +
           "\n\n原有的版本号更高！故不允许降级！否则可能破坏财务数据。";
}

StartDecision DecideStart(const std::string& text, SetupMode mode, const StartProbes& probes) {
    const bool install = mode == SetupMode::Install;
    const std::string tail = install ? "请重新输入，或选择一个文件夹。" : "请重新选择一个文件夹。";
    std::string folder = trimmed(text);
    if (folder.empty()) return refuse("文件夹为空，无法安装或升级！\n\n" + tail);
    // substr(1) drops just the "~": with HOME=/home/u, "~/a" becomes "/home/u/a". A form such as
    // "~bob/a" is not expanded and fails the next check for lacking a leading '/'.
    if (folder == "~" || folder.rfind("~/", 0) == 0) folder = home() + folder.substr(1);
    if (folder.empty() || folder[0] != '/')
        return refuse("文件夹前要有盘符，如：/\n\n否则无法安装或升级！\n\n" + tail, folder);
    // Needed from here on: the desktop test looks for the closing '/', and the program's file name
    // is appended directly to the folder.
    folder = withSlash(folder);
    if (install && (samePlace(folder, "/") || samePlace(folder, home()) || isMountRoot(folder)))
        return refuse("请不要直接安装在某个盘符下【如：/】\n\n而应该在一个具体的文件夹下【如：" +
                          std::string(DefaultSetupFolderText) + "】\n\n" + tail,
                      folder);
    // The name test works on the text alone; the comparison with the system's desktop folder also
    // catches a desktop with another name or one reached through a link.
    if (install && (endsWithDesktop(folder) || samePlace(folder, SpecialFolderPath(1))))
        return refuse(
            "请不要安装在电脑的桌面！\n\n否则软件中的所有文件都将直接散布在电脑桌面，\n"
            "从而导致整个电脑桌面非常混乱！\n\n" +
                tail,
            folder);
    // A folder the program would refuse to start from is no place to install it.
    if (std::string refusal = folderNameRefusal(folder); !refusal.empty())
        return refuse(refusal, folder);
    // An empty probe skips this check.
    if (probes.runsIn && probes.runsIn(folder)) return refuse(ProgramRunningMessage, folder);

    const bool installed = FolderHasSystemDatabase(folder);
    const bool hasSets = FolderHasAccountSets(folder);
    if (install) {
        // Account sets alone block a fresh install. A folder with a system database but no sets
        // passes, which is the way out the upgrade refusal below offers.
        if (hasSets)
            return refuse("你所选的文件夹：【" + folder +
                              "】\n里面已经有一个Korvel财务软件了，无法再安装！\n\n请重新选择！\n"
                              "如果是要升级，请退出再重新选择“我要升级”。",
                          folder);
        if (samePlace(folder, DefaultSetupFolder())) return {StartDecision::Kind::Go, {}, folder};
        return {StartDecision::Kind::Ask, "要在你所选的文件夹里安装一个全新的Korvel财务软件吗？",
                folder};
    }
    if (!installed)
        return refuse("你所选的文件夹：【" + folder +
                          "】\n里面并没有一个Korvel财务软件，无法升级！\n\n请重新选择！\n"
                          "必须找到原有的Korvel财务软件所在的那个文件夹！\n\n"
                          "如何找？请点击〖不明白？点击这里〗按钮查看",
                      folder);
    if (!hasSets)
        return refuse("你所选的文件夹：【" + folder +
                          "】\n里面虽然有一个Korvel财务软件，但却没有任何财务账套，无法升级！\n\n"
                          "处理方法：\n1、如果仍然想在该文件夹里面安装，可退出，选择“我要安装”；\n"
                          "2、如果是升级，则必须找到有财务账套的那个文件夹！\n"
                          "   如何找？请点击〖不明白？点击这里〗按钮查看",
                      folder);
    uint16_t major = 0, minor = 0, release = 0, build = 0;
    ReadFileVersion(folder + "Zanfeld", major, minor, release, build);
    if (std::string refusal = VersionRefusal(major, minor, release, build); !refusal.empty())
        return refuse(refusal, folder);
    return {StartDecision::Kind::Go, {}, folder};
}

std::vector<std::string> SetupNotes(int choice) {
    if (choice == -1)
        return {
            "说明：",
            "１、本软件适合兼职会计、代理记账机构和各类小单位使用；",
            "２、可以在电脑上运行，也可以整个文件夹拷贝到Ｕ盘、移动硬盘上运行；",
            "３、可以安装在任意多台电脑上，每台电脑可以安装在任意多个位置，每个位置可以建立任意多个"
            "账套；",
            "４、适合各行各业，支持各种会计制度；",
            "５、期末处理和报表可以对多个账套一次完成；",
            "６、所有账套的凭证、账簿、报表都可以按原格式导出到 Excel；",
            "７、任何月份的凭证都可以修改；",
            "８、每录入或修改一张凭证，账簿随即更新；",
            "９、提供常用的报表格式；",
            "10、新版本安装或升级时，原有的设置和账套全部保留。",
            "   重复安装或升级安装都不会覆盖已有账套的数据。",
        };
    // The default folder is spelled out again in these lines, so it must be kept in step with
    // DefaultSetupFolderText.
    if (choice == 0)
        return {
            "安装方法的说明：",
            "",
            "一、你可以安装在你想要的任何位置；",
            "",
            "二、软件默认安装位置是：~/Korvel财务/",
            "",
            "三、如果你改变了默认的安装位置，应记住它，以后升级时有用；",
            "　　这个位置可以在软件安装后的主界面下方看到。",
        };
    return {
        "升级方法的说明：",
        "",
        "１、先找到你要升级的Korvel财务软件所在的文件夹，具体方法为：",
        "　1)进入你的Korvel财务软件；",
        "　2)进入 [其他功能－－数据备份与恢复] ；",
        "　3)该界面所示的 [Korvel财务系统目前所处文件夹为：]",
        "　　如：~/Korvel财务　　　　←你的可能不一样，记住它",
        "　4)退出Korvel财务软件。",
        "",
        "２、在安装、升级界面(就是你现在看到的界面)，",
        "　　点击 [我要升级－－选择原有的、、、] 按钮，",
        "　　选中上述第２步所示的那个文件夹，点击 [开始] 即可。",
        "　　注意：",
        "　　~/Korvel财务　　　　　　←要选这个顶层文件夹（你的可能不一样）！",
        "　　　　┣━sysdata　　　　←不是选下面这些子文件夹！",
        "　　　　┣━报表",
        "　　　　┣━快捷报表",
        "　　　　┗━其他",
        "",
        "３、如果你在上一步里选错了文件夹，那么升级后将看不到原来的数据，",
        "　　这时，你只要按照上述方法再操作一次，选对那个文件夹就可以了。",
    };
}
