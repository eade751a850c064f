#pragma once
// What a run leaves behind for whoever must find out why something failed: a Qt logging
// category per layer, and the log file of the installation.
//
// Warnings and worse of every category, and what the program's own categories (korvel.*)
// log on purpose at info level, become one timestamped line each in Zanfeld.log in the
// installation's 其他/ folder. Lines logged before the start-up knows that folder are held
// (the first few hundred) and written when the file is named. The file is kept small: once
// a line would take it past half the cap it becomes the older file (Zanfeld.log.1, in place
// of the one before) and a new file begins, so the two together stay under the cap.
//
// Nothing here reaches the user: messages for the user go through the message sink, and
// their texts do not change because something was logged. Qt Core only; no window code.
#include <QtCore/QLoggingCategory>
#include <cstdint>
#include <cstdio>
#include <source_location>
#include <string>
#include <string_view>

Q_DECLARE_LOGGING_CATEGORY(lcDb)        // korvel.db: SQLite, statements, transactions
Q_DECLARE_LOGGING_CATEGORY(lcUpgrade)   // korvel.upgrade: data folders and schema upgrade
Q_DECLARE_LOGGING_CATEGORY(lcWorkbook)  // korvel.workbook: workbook files, conversions
Q_DECLARE_LOGGING_CATEGORY(lcSettings)  // korvel.settings: cw.ini
Q_DECLARE_LOGGING_CATEGORY(lcFiles)     // korvel.files: folders and files of the installation
Q_DECLARE_LOGGING_CATEGORY(lcCore)      // korvel.core: the other shared services
Q_DECLARE_LOGGING_CATEGORY(lcUi)        // korvel.ui: windows
Q_DECLARE_LOGGING_CATEGORY(lcApp)       // korvel.app: start-up and end of the program

// "Zanfeld.log", the file's name in the 其他/ folder.
extern const char* const LogFileName;
// About 256 KB for the file and its older one together.
inline constexpr int64_t DefaultLogCap = 256 * 1024;

// Writes lines to one log file under a cap, as described above. Each line is flushed as
// it is written, so a crash keeps what came before it. A file that cannot be opened
// swallows its lines: the log never stops the program.
class LogFile {
public:
    explicit LogFile(std::string path, int64_t cap = DefaultLogCap);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Adds Line and a line end; a line longer than half the cap is cut.
    void append(std::string_view line);
    const std::string& path() const { return path_; }
    // Where the older lines go: path() + ".1".
    std::string olderPath() const { return path_ + ".1"; }

private:
    void open();
    void rotate();

    std::string path_;
    int64_t half_;
    int64_t size_ = 0;
    std::FILE* file_ = nullptr;
};

// Installs the program's message handler (once; the handler before it still receives
// every message). Until a file is named, lines are held.
void InstallLogHandler();
// Installs the handler when it is not yet, and directs it to the log file at Path,
// writing the held lines first. An empty path ends writing to a file; lines are held
// again until the next one.
void InstallLogFile(const std::string& path, int64_t cap = DefaultLogCap);
// The file the handler writes to; empty when none.
std::string CurrentLogFile();

// The line the handler writes for a message, without its timestamp:
// "warning korvel.db: text", line ends and other control characters made blanks.
std::string LogLineText(QtMsgType type, std::string_view category, std::string_view text);

// The name of the routine in a std::source_location function text, without return type,
// parameters or anonymous namespaces: "bool upgrade::AddColumn(const db::Database&, ...)"
// gives "upgrade::AddColumn"; a lambda gives the routine it is written in.
std::string RoutineName(std::string_view functionText);
std::string RoutineName(const std::source_location& where);

// Text for a line that should not swamp the file: at most MaxBytes, the middle left out
// (the head tells what kind of statement, the tail is the caller's own part), never
// cutting a UTF-8 character.
std::string Abbreviated(std::string_view text, size_t maxBytes);

// The one line a failure that is passed over on purpose writes (a warning on Category):
// "<routine>: passed over: <what>". The routine is the caller's.
void LogPassedOver(const QLoggingCategory& category, std::string_view what,
                   const std::source_location& where = std::source_location::current());
