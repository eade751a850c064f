#pragma once
// Dedicating auxiliary subjects to one account: a subject whose flMc holds an account's
// code is offered by the pickers for that account only; an empty or null flMc makes it
// general again.
//
// Promises: the list offers the subjects of the kind the account's attribute needs that
// are general or dedicated to this account (never those dedicated to another); a save
// writes only the subjects whose dedication changes, in one transaction: a failure writes
// nothing and shows the database's message. Values are bound.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DedicationCandidate {
    int64_t id = 0;
    std::string mc{};
    bool dedicated = false;  // its flMc, trimmed, is the account's code
};

// The candidates for an account of attribute Attr, ordered by name. False after the
// database's message (the list is empty).
bool ReadDedicationCandidates(const std::string& dbName, const std::string& code, int attr,
                              std::vector<DedicationCandidate>& list);

// The attribute at the end of a dedication list entry (the text after its last blank);
// 0 when there is none.
int DedicationEntryAttribute(std::string_view entry);

enum class DedicationSave { Unchanged, Changed, Failed };
// Ticked subjects become dedicated to the code; unticked ones dedicated to it become
// general (flMc empty); the others are left as they are.
DedicationSave SaveDedication(const std::string& dbName, const std::string& code,
                              const std::vector<std::pair<int64_t, bool>>& ticks);
