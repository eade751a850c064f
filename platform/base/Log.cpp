/*
 * Takes over Qt's message handler and writes chosen messages, one stamped line each, to a log file
 * of limited size. A message passes the type and category filter, is flattened to a single line
 * and goes to the current LogFile, or waits in a short queue until a path is given. Either way it
 * then goes on to the handler installed before. One mutex guards the file and the queue, since
 * messages may come from several threads.
 */
#include "platform/base/Log.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>

Q_LOGGING_CATEGORY(lcDb, "korvel.db")
Q_LOGGING_CATEGORY(lcUpgrade, "korvel.upgrade")
Q_LOGGING_CATEGORY(lcWorkbook, "korvel.workbook")
Q_LOGGING_CATEGORY(lcSettings, "korvel.settings")
Q_LOGGING_CATEGORY(lcFiles, "korvel.files")
Q_LOGGING_CATEGORY(lcCore, "korvel.core")
Q_LOGGING_CATEGORY(lcUi, "korvel.ui")
Q_LOGGING_CATEGORY(lcApp, "korvel.app")

const char* const LogFileName = "Zanfeld.log";

namespace fs = std::filesystem;

// ----- The file -----------------------------------------------------------------------------

LogFile::LogFile(std::string path, int64_t cap) : path_(std::move(path)), half_(cap / 2) {
    // The current file and the older one each get half the cap. The floor keeps room for a
    // shortened line, so a cap under 128 is exceeded.
    if (half_ < 64) half_ = 64;
}

LogFile::~LogFile() {
    if (file_) std::fclose(file_);
}

void LogFile::open() {
    if (file_) return;
    file_ = std::fopen(path_.c_str(), "ab");
    if (!file_) return;
    // The file may hold lines from an earlier run, and these count towards the limit.
    std::error_code ec;
    const auto size = fs::file_size(path_, ec);
    size_ = ec ? 0 : int64_t(size);
}

void LogFile::rotate() {
    // Closed before the rename, which Windows may refuse for an open file.
    if (file_) std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    fs::rename(path_, olderPath(), ec);
    if (ec) fs::remove(path_, ec);  // the cap holds even where the older file cannot be made
    open();
}

void LogFile::append(std::string_view line) {
    open();
    if (!file_) return;
    // One byte is left for the newline, so a line never exceeds half_ and fits into a fresh file.
    std::string text = Abbreviated(line, size_t(half_ - 1));
    text += '\n';
    // With a cap of 1000, half_ is 500: at 480 bytes a text of 30 would make 510, so the file is
    // rotated first and the text starts the new one.
    if (size_ > 0 && size_ + int64_t(text.size()) > half_) {
        rotate();
        if (!file_) return;
    }
    if (std::fwrite(text.data(), 1, text.size(), file_) == text.size())
        size_ += int64_t(text.size());
    // Flushed after each line, so the last lines are not lost in the buffer when a fatal message
    // ends the process.
    std::fflush(file_);
}

// ----- Lines --------------------------------------------------------------------------------

namespace {

const char* typeName(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return "debug";
        case QtInfoMsg:
            return "info";
        case QtWarningMsg:
            return "warning";
        case QtCriticalMsg:
            return "critical";
        case QtFatalMsg:
            return "fatal";
    }
    return "?";
}

bool startsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

}  // namespace

std::string LogLineText(QtMsgType type, std::string_view category, std::string_view text) {
    std::string line = typeName(type);
    line += ' ';
    line += category.empty() ? "default" : category;
    line += ": ";
    // Line breaks and tabs become blanks, which keeps a message on one line. The cast matters
    // where char is signed: UTF-8 bytes from 0x80 up would be negative and be blanked too.
    for (char ch : text) line += static_cast<unsigned char>(ch) < ' ' ? ' ' : ch;
    return line;
}

// Cuts out the middle and keeps about three tenths of the room for the start. With maxBytes 63 the
// gap takes 5 bytes, leaving 17 for the head and 41 for the tail. Both cuts move off UTF-8
// continuation bytes in the direction that shortens the result, so the limit holds.
std::string Abbreviated(std::string_view text, size_t maxBytes) {
    static constexpr std::string_view gap = " … ";
    if (text.size() <= maxBytes) return std::string(text);
    if (maxBytes <= gap.size()) return {};
    const size_t keep = maxBytes - gap.size();
    auto isContinuation = [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; };
    size_t head = keep * 3 / 10;
    while (head > 0 && isContinuation(text[head])) --head;
    size_t tail = text.size() - (keep - head);
    while (tail < text.size() && isContinuation(text[tail])) ++tail;
    return std::string(text.substr(0, head)) + std::string(gap) + std::string(text.substr(tail));
}

std::string RoutineName(std::string_view function) {
    std::string text(function);
    // Removed first, because the bracket and the blank in "(anonymous namespace)" would otherwise
    // be taken for the parameter list and the end of the return type.
    for (std::string_view anon : {"{anonymous}::", "(anonymous namespace)::"}) {
        for (size_t p; (p = text.find(anon)) != std::string::npos;) text.erase(p, anon.size());
    }
    const std::string_view f = text;
    // The parameter list is the first '(' outside template arguments; the operator of an
    // "operator<" or "operator()" is part of the name.
    size_t open = std::string_view::npos;
    int depth = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f.compare(i, 8, "operator") == 0) {
            i += 8;
            if (f.compare(i, 2, "()") == 0) i += 2;
            while (i < f.size() && f[i] != '(') ++i;
            open = i;
            break;
        }
        if (f[i] == '<') ++depth;
        if (f[i] == '>' && depth > 0) --depth;
        // "void ns::Box<int>::put(int)" is cut here to "void ns::Box<int>::put", and the loop
        // below then drops "void".
        if (f[i] == '(' && depth == 0) {
            open = i;
            break;
        }
    }
    std::string_view head = f.substr(0, open);
    // The return type ends at the last blank outside template arguments.
    size_t start = 0;
    depth = 0;
    for (size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '<') ++depth;
        if (head[i] == '>' && depth > 0) --depth;
        if (head[i] == ' ' && depth == 0 && !startsWith(head.substr(i + 1), "operator"))
            start = i + 1;
    }
    return std::string(head.substr(start));
}

std::string RoutineName(const std::source_location& where) {
    return RoutineName(where.function_name());
}

void LogPassedOver(const QLoggingCategory& category, std::string_view what,
                   const std::source_location& where) {
    qCWarning(category).noquote() << QString::fromStdString(RoutineName(where) +
                                                            ": passed over: " + std::string(what));
}

// ----- The handler --------------------------------------------------------------------------

namespace {

struct Sink {
    std::mutex mutex;
    std::unique_ptr<LogFile> file;
    std::deque<std::string> held;  // lines before the file is named
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

Sink& sink() {
    static Sink* s = new Sink;  // outlives every static that may log while it ends
    return *s;
}

constexpr size_t HeldLines = 300;

// Debug messages are left out, info is kept only from the program's own categories, and warnings
// and worse are kept from any.
bool written(QtMsgType type, std::string_view category) {
    if (type == QtDebugMsg) return false;
    if (type == QtInfoMsg) return startsWith(category, "korvel.");
    return true;
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The category can be null, and a string_view must not be built from a null pointer.
    const std::string_view category = context.category ? context.category : "";
    Sink& s = sink();
    if (written(type, category)) {
        const QByteArray stamp = QDateTime::currentDateTime()
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                     .toUtf8();
        const std::string line = std::string(stamp.constData(), size_t(stamp.size())) + ' ' +
                                 LogLineText(type, category, message.toStdString());
        std::lock_guard lock(s.mutex);
        if (s.file) {
            s.file->append(line);
        } else {
            s.held.push_back(line);
            if (s.held.size() > HeldLines) s.held.pop_front();
        }
    }
    // Called for filtered messages as well, and after the lock is released, so a slow handler does
    // not hold up other threads' logging.
    if (s.previous) s.previous(type, context, message);
}

}  // namespace

void InstallLogHandler() {
    Sink& s = sink();
    {
        std::lock_guard lock(s.mutex);
        // Installing twice would make handle its own previous handler, and it would call itself
        // without end.
        if (s.installed) return;
        s.installed = true;
    }
    s.previous = qInstallMessageHandler(handle);
}

void InstallLogFile(const std::string& path, int64_t cap) {
    // Must come before the lock below, as it takes the same non-recursive mutex.
    InstallLogHandler();
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.file.reset();
    // An empty path closes the file; later lines are held again until a new path comes.
    if (path.empty()) return;
    s.file = std::make_unique<LogFile>(path, cap);
    // Oldest first, with the stamps they got when they were logged.
    for (const std::string& line : s.held) s.file->append(line);
    s.held.clear();
}

std::string CurrentLogFile() {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    return s.file ? s.file->path() : std::string();
}
