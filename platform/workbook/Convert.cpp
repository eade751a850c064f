#include "platform/workbook/Convert.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/base/Log.h"
#include "platform/winapi/Process.h"
#include "platform/workbook/Files.h"
#include "platform/workbook/Workbook.h"

extern char** environ;

namespace wb {
namespace {

int timeLimit = 120;

// Runs argv in its own process group; false when it fails, exits non-zero or runs past
// the time limit (then the whole group is stopped).
bool runWithLimit(const std::vector<std::string>& args, std::string& why) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        why = "无法启动 LibreOffice";
        return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimit);
    int status = 0;
    for (;;) {
        pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (w < 0) {
            why = "LibreOffice 运行异常";
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            why = "LibreOffice 转换超时";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "LibreOffice 转换失败";
        return false;
    }
    return true;
}

}  // namespace

std::string libreOfficeProgram() {
    std::string p = winapi::findProgram("libreoffice");
    if (p.empty()) p = winapi::findProgram("soffice");
    return p;
}

bool libreOfficeAvailable() { return !libreOfficeProgram().empty(); }

std::string libreOfficeWindowProblem() {
    namespace fs = std::filesystem;
    const std::string program = libreOfficeProgram();
    if (program.empty()) return {};
    std::error_code ec;
    const fs::path real = fs::canonical(program, ec);
    if (ec) return {};
    // Only a program folder of LibreOffice itself tells; a wrapper (a snap, a script of
    // the user's) is given the benefit of the doubt.
    const fs::path folder = real.parent_path();
    if (!fs::exists(folder / "soffice.bin", ec)) return {};
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.path().filename().string().rfind("libvclplug_", 0) == 0) return {};
    return "它是不带窗口的版本（如 Debian 的 libreoffice-calc-nogui），只能在后台转换表格，"
           "不能打开窗口";
}

void setConversionTimeLimit(int seconds) { timeLimit = seconds > 0 ? seconds : 120; }

std::string legacyWorkbookHint(const std::string& path) {
    return "该文件是旧格式的 Excel 文件（.xls）：\n" + path +
           "\n\n本机未安装 LibreOffice，无法读取或写入这种格式。\n请先用电子表程序把它另存为 .xlsx "
           "文件，再选择 .xlsx 文件。";
}

bool convertWithLibreOffice(const std::string& src, const std::string& format,
                            const std::string& outDir, std::string& out, std::string* error) {
    namespace fs = std::filesystem;
    std::string program = libreOfficeProgram();
    if (program.empty()) {
        if (error) *error = legacyWorkbookHint(src);
        return false;
    }
    std::string ext = format.substr(0, format.find(':'));
    out = (fs::path(outDir) / (fs::path(src).stem().string() + "." + ext)).string();
    std::string why;
    bool ok = false;
    // LibreOffice now and then ends without a word and without its file when several
    // copies start at once; one more try with a fresh profile gets the file.
    for (int attempt = 1; attempt <= 2 && !ok; ++attempt) {
        std::string profile = detail::privateTempDir();
        if (profile.empty()) {
            if (error) *error = "无法建立临时文件夹";
            return false;
        }
        ok = runWithLimit(
            {program, "-env:UserInstallation=file://" + profile, "--headless", "--norestore",
             "--nolockcheck", "--convert-to", format, "--outdir", outDir, src},
            why);
        detail::removeTempFolder(profile);
        if (!ok) break;  // a refusal or a time-out is LibreOffice's answer: no second try
        if (!fs::exists(out)) {
            ok = false;
            why = "LibreOffice 没有生成文件";
            if (attempt == 1) LogPassedOver(lcWorkbook(), why + ": " + src + " (trying again)");
        }
    }
    if (!ok && error) *error = why + "：" + src;
    return ok;
}

bool convertXlsToXlsx(const std::string& xls, std::string& out, std::string* error) {
    if (!libreOfficeAvailable()) {
        if (error) *error = legacyWorkbookHint(xls);
        return false;
    }
    std::string dir = detail::privateTempDir();
    if (dir.empty()) {
        if (error) *error = "无法建立临时文件夹";
        return false;
    }
    if (!convertWithLibreOffice(xls, "xlsx", dir, out, error)) {
        detail::removeTempFolder(dir);
        return false;
    }
    return true;
}

bool convertXlsxToXls(const std::string& xlsx, const std::string& dst, std::string* error) {
    namespace fs = std::filesystem;
    if (!libreOfficeAvailable()) {
        if (error) *error = legacyWorkbookHint(dst);
        return false;
    }
    std::string dir = detail::privateTempDir();
    if (dir.empty()) {
        if (error) *error = "无法建立临时文件夹";
        return false;
    }
    // The source gets the target's stem so LibreOffice names its output after it.
    std::string src = (fs::path(dir) / (fs::path(dst).stem().string() + ".xlsx")).string();
    std::error_code ec;
    fs::copy_file(xlsx, src, ec);
    std::string outDir = dir + "/out";
    fs::create_directory(outDir, ec);
    std::string out;
    bool ok = !ec && convertWithLibreOffice(src, "xls:MS Excel 97", outDir, out, error);
    if (ok) {
        // The old file is replaced only by a whole new one: copying over it in place
        // would leave it cut short if the program were stopped in between.
        try {
            detail::replaceFile(dst,
                                [&](const std::string& tmp) { detail::copyContents(out, tmp); });
        } catch (const WorkbookError& e) {
            ok = false;
            if (error) *error = e.what();
        }
    }
    detail::removeTempFolder(dir);
    return ok;
}

}  // namespace wb
