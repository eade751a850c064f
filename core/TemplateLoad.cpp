/*
 * Replaces the template rows of a database with the content of the text files in a folder. The
 * files are first read into one in-memory structure, then written table by table inside a single
 * batch that is committed at the very end. System rows must already exist and only get their memo
 * updated, while the seven other tables are emptied and refilled. Two small helpers shape the
 * values on the way: one computes name initials to fit a column, the other turns empty text into
 * Null.
 */
#include "core/TemplateLoad.h"

#include "core/MyStrUtils.h"
#include "core/TemplateData.h"
#include "platform/db/Database.h"
#include "platform/text/Gbk.h"

namespace {

// Initials cut to the column's width; they are single-byte characters.
std::string initials(std::string (*of)(std::string_view, int, int), const std::string& name,
                     int width) {
    // A call through a function pointer can use no default arguments, so all three are passed. The
    // cut counts bytes from the start: with width 30, a result of 45 bytes keeps its first 30.
    return gbk::byteSlice(of(name, 1, 0), 0, width);
}

// For optional columns only; text that is bound directly, such as dm or zy0, goes in as an empty
// string when it is empty.
db::Value textOrNull(const std::string& s) { return s.empty() ? db::Value() : db::Value(s); }

}  // namespace

bool LoadTemplatesIntoFrm(const std::string& frmPath, const std::string& folder,
                          std::string& error) {
    tpl::TemplateData data;
    // Reading comes before the database is opened, so a fault in a file leaves the existing
    // templates untouched.
    if (!tpl::LoadTemplateData(folder, data, error)) return false;
    try {
        db::Database frm(frmPath);
        frm.open();
        // Declared after frm, so it is destroyed before the connection on every way out, including
        // the early return below.
        db::BatchScope batch(frm);
        // Clearing first lets the load be repeated without doubling rows. zdGL0 is left out
        // because its rows are updated in place.
        frm.exec("DELETE FROM kjkmGL0");
        frm.exec("DELETE FROM fzkmGL0");
        frm.exec("DELETE FROM pzautoMcGL2_0");
        frm.exec("DELETE FROM pzautoDyGL2_0");
        frm.exec("DELETE FROM pzautoMcGL2_1_0");
        frm.exec("DELETE FROM pz2pzMcGL0");
        frm.exec("DELETE FROM pz2pzDyGL0");
        for (const auto& s : data.systems) {
            // The result is the number of rows changed. A system listed in the file but absent
            // from the table gives 0, which ends the load before the commit.
            if (frm.exec("UPDATE zdGL0 SET memo = ? WHERE zdbh = ?",
                         {textOrNull(s.memo), s.zdbh}) != 1) {
                error = "zdGL0 has no row for system " + std::to_string(s.zdbh);
                return false;
            }
        }
        // The zdbh written is the map key, not the field inside each account.
        for (const auto& [zdbh, chart] : data.accounts) {
            for (const auto& a : chart) {
                frm.exec(
                    "INSERT INTO kjkmGL0 (zdbh, dm, mc, py, wb, jc, mj, lb, fx, sx, hb, bz) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {zdbh, a.dm, a.mc, initials(PinyinInitialsOf, a.mc, 30),
                     initials(WubiInitialsOf, a.mc, 30), a.jc, a.mj, a.lb, a.fx, a.sx, a.hb,
                     textOrNull(a.bz)});
            }
        }
        // These rows sit in one flat list, so each supplies its own zdbh. Initials may take 40
        // bytes here, against 30 for accounts.
        for (const auto& f : data.auxSubjects) {
            frm.exec(
                "INSERT INTO fzkmGL0 (zdbh, bh, mc, sx, xh, py, wb, bz) VALUES (?, ?, ?, ?, ?, ?, "
                "?, ?)",
                {f.zdbh, f.bh, f.mc, f.sx, textOrNull(f.xh), initials(PinyinInitialsOf, f.mc, 40),
                 initials(WubiInitialsOf, f.mc, 40), textOrNull(f.bz)});
        }
        // Systems without rules have no key in this map and so get no rows in the three rule
        // tables. The key again supplies zdbh for rules, lines and sub-entries, which refer to
        // their rule through bh.
        for (const auto& [zdbh, set] : data.rules) {
            for (const auto& r : set.rules)
                frm.exec(
                    "INSERT INTO pzautoMcGL2_0 (zdbh, xh, bh, LB, zy0, fjs, iWhere, iWhen, beginY, "
                    "beginM, "
                    "endY, endM, km_sp, km_sr, km_cb, km_dj, toKjdm, toKjfx, toUseYe, bz) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {zdbh,
                     r.xh,
                     r.bh,
                     r.LB,
                     r.zy0,
                     r.fjs,
                     r.iWhere,
                     r.iWhen,
                     r.beginY,
                     r.beginM,
                     r.endY,
                     r.endM,
                     textOrNull(r.km_sp),
                     textOrNull(r.km_sr),
                     textOrNull(r.km_cb),
                     r.km_dj,
                     textOrNull(r.toKjdm),
                     r.toKjfx,
                     r.toUseYe,
                     textOrNull(r.bz)});
            for (const auto& l : set.lines)
                frm.exec("INSERT INTO pzautoDyGL2_0 (zdbh, bh, fromKjdm) VALUES (?, ?, ?)",
                         {zdbh, l.bh, l.fromKjdm});
            // Of the text columns only condi_kjdmStr becomes Null when empty; the others are
            // stored as they are.
            for (const auto& e : set.entries)
                frm.exec(
                    "INSERT INTO pzautoMcGL2_1_0 (zdbh, bh, xh, zy1, condi_if, condi_kjdmStr, "
                    "condi_fetchMode, "
                    "condi_calcMode, condi_p1, condi_p2, num_kjdmStr, num_fetchMode, num_neg_is_0, "
                    "num_calcMode, "
                    "num_p1, num_p2, num_r1, num_r2, num_r3, num_roundTo, jf_Kjdm, df_Kjdm) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {zdbh,
                     e.bh,
                     e.xh,
                     e.zy1,
                     e.condi_if,
                     textOrNull(e.condi_kjdmStr),
                     e.condi_fetchMode,
                     e.condi_calcMode,
                     e.condi_p1,
                     e.condi_p2,
                     e.num_kjdmStr,
                     e.num_fetchMode,
                     e.num_neg_is_0,
                     e.num_calcMode,
                     e.num_p1,
                     e.num_p2,
                     e.num_r1,
                     e.num_r2,
                     e.num_r3,
                     e.num_roundTo,
                     e.jf_Kjdm,
                     e.df_Kjdm});
        }
        // Budget rules take their initials from zy0, cut to 20 bytes, since they have no mc.
        for (const auto& r : data.budgetRules)
            frm.exec(
                "INSERT INTO pz2pzMcGL0 (zdbh, bh, xh, addMode, pause, zy0, py, wb, zy_yes1, "
                "zy_yes2, zy_no, bz) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {r.zdbh, r.bh, r.xh, r.addMode, r.pause, r.zy0,
                 initials(PinyinInitialsOf, r.zy0, 20), initials(WubiInitialsOf, r.zy0, 20),
                 textOrNull(r.zy_yes1), textOrNull(r.zy_yes2), textOrNull(r.zy_no),
                 textOrNull(r.bz)});
        for (const auto& l : data.budgetLines)
            frm.exec(
                "INSERT INTO pz2pzDyGL0 (zdbh, bh, xh, jd, kjdm, fzdm1, jd2, kjdm2, fzdm1_2, "
                "je2Calc, bz) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {l.zdbh, l.bh, l.xh, l.jd, l.kjdm, l.fzdm1, textOrNull(l.jd2), textOrNull(l.kjdm2),
                 l.fzdm1_2, textOrNull(l.je2Calc), textOrNull(l.bz)});
        // Must stay the last database step: anything that returns or throws earlier skips it.
        batch.commit();
    } catch (const std::exception& e) {
        // By the time this runs, unwinding has already destroyed the batch and the connection, so
        // only the message is left to pass on.
        error = e.what();
        return false;
    }
    return true;
}
