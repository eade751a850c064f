#pragma once
// An account set's report definition, the workbook sysdata/报表定义_帐套<id>.xlsx whose
// sheets period-end processing copies and fills every month: made empty (Sheet1..Sheet3)
// when a design asks for a set that has none, and replaced whole by another definition,
// an accounting system's template or another set's, after the operator has confirmed,
// given the password and the coding rules agree.
//
// Promises: a replacement either leaves the target's old definition as it was or puts the
// source's bytes in its place (the copy is written beside the target and renamed over it
// only when complete); every refusal is said through the message sink, in the order the
// checks run, before anything is asked that a later check would make pointless. Template
// names from cwFrm.mdb never lead out of the data folder.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "accountsets/AccountSetCreation.h"

// The replacement lists the systems of zdGL0 as ReadAccountingSystems
// (accountsets/AccountSetCreation) reads them, in the text order of xh; an entry reads
// zdbh, a blank, mc.
std::string SystemEntry(const AccountingSystemRow& system);

// The template workbook a stored bbXls names in SysDataDir (".xls" read as ".xlsx", found
// without regard to ASCII case); empty when the name is blank, leads elsewhere ("/", "\",
// "..") or the file is not there.
std::string SystemTemplatePath(const std::string& bbXls);

// The set's definition, made as a new workbook of three empty sheets when it is missing.
// Its path, or empty after the message when it could not be made.
std::string EnsureReportDefinition(int64_t id);

// The set whose definition is replaced: its name (as the window shows it), its id and its
// coding rule.
struct DefinitionTarget {
    std::string name{};
    int64_t id = 0;
    std::string kjgs{};
};

// Where the new definition comes from, as the operator chose it in the window.
struct DefinitionSource {
    enum class Kind { System, AccountSet };
    Kind kind = Kind::System;
    // Whether the selector has an entry chosen, and its text (for the messages).
    bool chosen = false;
    std::string entry{};
    // Kept when the entry was chosen: the system's template name (bbXls) or the set's id,
    // and the source's coding rule.
    std::string bbXls{};
    int64_t setId = 0;
    std::string kjgs{};
};

enum class ReplaceOutcome { Refused, Replaced, Failed };

// The replacement's copy: From is copied to "<To>.part" beside To and renamed over To when
// complete. False, with the staged file removed and To as it was, when any step fails (a
// folder that refuses new files, a full disk) or To is open in a spreadsheet program (its
// lock file lies beside it: the program would save its old design over the copy). Says
// nothing; the caller does.
bool CopyDefinitionOver(const std::string& from, const std::string& to);

// Texts of the replacement.
extern const char* const ConfirmReplaceQuestion;
extern const char* const PasswordCaption;
extern const char* const PasswordPrompt;
extern const char* const WrongPasswordMessage;
extern const char* const ReplacedMessage;
extern const char* const ReplaceFailedMessage;

// The replacement with its checks in order: a chosen source, not the target itself, the
// source file present, the operator's Yes, the password (AskPassword returns the typed
// text, none when cancelled; its first 10 characters are checked against the logged-in
// operator's stored hash), the same coding rule; then the copy.
ReplaceOutcome ReplaceReportDefinition(
    const DefinitionTarget& target, const DefinitionSource& source,
    const std::function<std::optional<std::string>()>& askPassword);
