#include "core/TemplateLoad.h"

#include "core/MyStrUtils.h"
#include "core/TemplateData.h"
#include "platform/db/Database.h"
#include "platform/text/Gbk.h"

namespace {

// Initials cut to the column's width; they are single-byte characters.
std::string initials(std::string (*of)(std::string_view, int, int), const std::string& name, int width) {
    return gbk::byteSlice(of(name, 1, 0), 0, width);
}

db::Value textOrNull(const std::string& s) { return s.empty() ? db::Value() : db::Value(s); }

}  // namespace

bool LoadTemplatesIntoFrm(const std::string& frmPath, const std::string& folder, std::string& error) {
    tpl::TemplateData data;
    if (!tpl::LoadTemplateData(folder, data, error)) return false;
    try {
        db::Database frm(frmPath);
        frm.open();
        db::BatchScope batch(frm);
        frm.exec("DELETE FROM kjkmGL0");
        frm.exec("DELETE FROM fzkmGL0");
        for (const auto& s : data.systems) {
            if (frm.exec("UPDATE zdGL0 SET memo = ? WHERE zdbh = ?", {textOrNull(s.memo), s.zdbh}) != 1) {
                error = "zdGL0 has no row for system " + std::to_string(s.zdbh);
                return false;
            }
        }
        for (const auto& [zdbh, chart] : data.accounts) {
            for (const auto& a : chart) {
                frm.exec("INSERT INTO kjkmGL0 (zdbh, dm, mc, py, wb, jc, mj, lb, fx, sx, hb, bz) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {zdbh, a.dm, a.mc, initials(PinyinInitialsOf, a.mc, 30),
                          initials(WubiInitialsOf, a.mc, 30), a.jc, a.mj, a.lb, a.fx, a.sx, a.hb,
                          textOrNull(a.bz)});
            }
        }
        for (const auto& f : data.auxSubjects) {
            frm.exec("INSERT INTO fzkmGL0 (zdbh, bh, mc, sx, xh, py, wb, bz) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                     {f.zdbh, f.bh, f.mc, f.sx, textOrNull(f.xh), initials(PinyinInitialsOf, f.mc, 40),
                      initials(WubiInitialsOf, f.mc, 40), textOrNull(f.bz)});
        }
        batch.commit();
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}
