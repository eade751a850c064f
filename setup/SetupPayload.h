#pragma once
// What setup writes into an installation folder and how: the payload table (setup/
// Payload.tsv, compiled in), the sources its files are read from (the resources of the
// setup program, or a folder laid out as the build tree for tests and benchmarks), and
// InstallProgramFiles, which writes them, moves what an old one-folder installation kept in
// its root into the sub-folders and makes the desktop and menu links of a fresh install.
//
// Promises: every file goes first to a temporary name beside its target, is synced, and
// only when every temporary has been written are they renamed over their targets, so a
// failed write replaces nothing. A file that already holds exactly what would be written
// (bytes, permissions, owner) is left alone, so an upgrade touches only what changed and
// ends as a fresh install would. A file written "if absent" and every move never replace a
// file that is there (the user's cw.ini, workbooks and account sets survive every run).
// Any failed write, move or link ends with "安装失败！" naming the file and the reason,
// never with the success message. Messages go through the message sink with the setup
// program's title.
#include <QtCore/QByteArray>
#include <string>
#include <vector>

// The installer's application title, the caption of its messages.
extern const char* const SetupTitle;  // "Korvel财务安装、升级"

enum class SetupMode { Install, Upgrade };

enum class WriteRule {
    Always,  // replaces what is there unless it is already the same file
    Absent,  // only when no file of that path exists
    System   // only when neither sysdata/cwSys.mdb nor cwSys.mdb in the root exists
};

struct PayloadRow {
    std::string type, name;  // the resource ":/<type>/<name>"
    std::string target;      // below the installation folder
    WriteRule rule = WriteRule::Always;
    std::string source;  // below the build tree
};

// The compiled-in table, in writing order.
const std::vector<PayloadRow>& PayloadTable();
// Reads a table in Payload.tsv's form; false with the line it stopped at in *error.
bool ParsePayloadTable(const std::string& text, std::vector<PayloadRow>& rows, std::string* error);

// Where the payload's bytes come from.
class PayloadSource {
public:
    virtual ~PayloadSource() = default;
    // The file of Row; false with a reason when it cannot be read.
    virtual bool read(const PayloadRow& row, QByteArray& bytes, std::string& reason) const = 0;
};

// The resources compiled into the running program, looked up by type and name without
// regard to ASCII case.
class ResourcePayload : public PayloadSource {
public:
    bool read(const PayloadRow& row, QByteArray& bytes, std::string& reason) const override;
};

// A folder laid out as the build tree: Row's source below it.
class FolderPayload : public PayloadSource {
public:
    explicit FolderPayload(std::string root) : root_(std::move(root)) {}
    bool read(const PayloadRow& row, QByteArray& bytes, std::string& reason) const override;

private:
    std::string root_;
};

// Saves the resource of that type and name to File (through a synced temporary beside it);
// false, raising nothing, when the resource is missing or the file cannot be written.
bool SaveResourceToFile(const std::string& type, const std::string& name, const std::string& file);

// Writes the installation into Root (an absolute folder ending in '/') from Source, in the
// order of the payload table, and shows the success or failure message. False when it
// failed (after its message).
bool InstallProgramFiles(const std::string& root, SetupMode mode, const PayloadSource& source);
// The same over a table of one's own (tests).
bool InstallProgramFiles(const std::string& root, SetupMode mode, const PayloadSource& source,
                         const std::vector<PayloadRow>& table);

// The success messages.
std::string InstallSuccessMessage(const std::string& root);
std::string UpgradeSuccessMessage(const std::string& root);

// The how-to text's name in the root.
extern const char* const HowToFileName;
