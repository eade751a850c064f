/*
 * Lists the auxiliary subjects an account may claim through fzkmGL.flMc and stores the ticks made
 * for them. ReadDedicationCandidates fills the list; SaveDedication takes ids with their ticks and
 * compares each with the stored flMc before writing. DedicationEntryAttribute turns the text of a
 * list entry into an attribute number.
 */
#include "accountsets/AuxDedication.h"

#include <exception>

#include "core/MyDBUtils.h"
#include "core/MyPeriods.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

bool ReadDedicationCandidates(const std::string& dbName, const std::string& code, int attr,
                              std::vector<DedicationCandidate>& list) {
    list.clear();
    const db::Database d = OpenDbFile(gbk::trim(dbName));
    try {
        // The kind condition is a fixed text chosen by the attribute; the code is bound.
        auto q = d.query("select id, mc, flMc from fzkmGL where " + CategoryFilterSql(attr) +
                             " and ((Trim(flMC)='') or (flMC is NULL) or (flMC=?)) order by mc",
                         {code});
        for (q->First(); !q->Eof(); q->Next())
            list.push_back({(*q)["id"].asInteger(), q->AsString("mc"),
                            gbk::trim(q->AsString("flMc")) == code});
        return true;
    } catch (const std::exception& e) {
        ShowDbError(e, d.path());
        // A failure in the middle of the reading may have left some rows, so the list is emptied
        // again.
        list.clear();
        return false;
    }
}

int DedicationEntryAttribute(std::string_view entry) {
    // "5501 x 14" gives 14; a trailing blank or "14a" gives 0. The limit of 255 is tested after
    // each digit, which also keeps a long run of digits from overflowing.
    const size_t blank = entry.find_last_of(' ');
    const std::string_view tail = blank == std::string_view::npos ? entry : entry.substr(blank + 1);
    int value = 0;
    if (tail.empty()) return 0;
    for (char c : tail) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        if (value > 255) return 0;
    }
    return value;
}

DedicationSave SaveDedication(const std::string& dbName, const std::string& code,
                              const std::vector<std::pair<int64_t, bool>>& ticks) {
    const db::Database d = OpenDbFile(gbk::trim(dbName));
    try {
        bool changed = false;
        db::Transaction tx(d);
        // The stored flMc decides, not the list as it was read: unticking clears a subject only if
        // it holds this code, so one dedicated to another account stays.
        for (const auto& [id, ticked] : ticks) {
            const db::Value stored = d.scalar("select flMc from fzkmGL where id = ?", {id});
            const std::string flMc = stored.asString();
            if (ticked && flMc != code) {
                d.exec("update fzkmGL set flMc = ? where id = ?", {code, id});
                changed = true;
            } else if (!ticked && !stored.isNull() && gbk::trim(flMc) == code) {
                d.exec("update fzkmGL set flMc = '' where id = ?", {id});
                changed = true;
            }
        }
        tx.commit();
        return changed ? DedicationSave::Changed : DedicationSave::Unchanged;
    } catch (const std::exception& e) {
        ShowDbError(e, d.path());
        return DedicationSave::Failed;
    }
}
