#pragma once
// Auxiliary subjects from another account set of the installation: the subjects of a
// source set that the target set lacks (same kind number, same name as stored) are
// appended to the target, optionally only those that carry a balance at the end of a given
// month in the source.
//
// What a copied subject names in its own set is made to name the same thing in the
// target: the subject a card or item points to (f_fzdm1, f_fzdm0) becomes the target's
// subject of the same kind and name (0 when the target has none), and an account code it
// holds (the dedication flMc, f_kjdm, f_tmp, and f_no of an amortisation item) stays only
// when the target's chart has that code, else it is emptied.
//
// Promises: one transaction per run: a failure writes nothing and shows the database's
// message. Values are bound; the source is only read.
#include <functional>
#include <string>

struct AuxImportChoice {
    bool onlyWithBalance = false;  // only subjects with a balance at the end of (year, month)
    int year = 0, month = 0;
};

// Appends the source's subjects to the target. Step is called once per source row.
// Returns the number appended; -1 after the database's message (nothing written).
int ImportAuxSubjectsFromSet(const std::string& sourceDb, const std::string& targetDb,
                             const AuxImportChoice& choice,
                             const std::function<void(int sourceRows)>& begin = {},
                             const std::function<void()>& step = {});

// "导入完毕！ 共导入 [ " + count + " ] 个辅助科目"
std::string AuxImportDoneMessage(int count);

// Whether two database names (bare names in SysDataDir) name one file.
bool SameAccountSetDb(const std::string& a, const std::string& b);
