#pragma once
// The files of account sets being made (created, copied, received): each is written under
// its final name with NewSetFileSuffix added and takes its name only after the registry
// rows are committed, so a kill before the commit leaves no file in the way of the next
// set of the same id (the next start removes it, core/LeftoverFiles.h), and a kill after it
// leaves files the next start puts in place.
//
// The caller holds cwSys.mdb for writing (its registry transaction) from before the first
// file is staged to the commit, and stages only files of ids its own transaction made: a
// staged name found already is then the scratch of a making that was killed, and goes.
#include <string>
#include <utility>
#include <vector>

class NewSetFiles {
public:
    NewSetFiles() = default;
    // Removes every file staged and not published: the making failed.
    ~NewSetFiles();
    NewSetFiles(const NewSetFiles&) = delete;
    NewSetFiles& operator=(const NewSetFiles&) = delete;

    // The name to write Target under (Target with the suffix), with a file of that name and
    // its journal removed. Throws db::Error when they cannot be removed.
    std::string stage(const std::string& target);
    // After the commit: every staged file takes its name, never over an existing file. A
    // file that cannot is logged and left for the next start, which puts it in place;
    // false then.
    bool publish();

private:
    std::vector<std::pair<std::string, std::string>> staged_;  // staged name, target
    bool published_ = false;
};
