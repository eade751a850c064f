// Saving: values of the changed sheets brought up to date, the changed parts written,
// the calculation chain dropped, and the package written (or converted to .xls).
#include <cstring>
#include <filesystem>

#include "platform/workbook/Convert.h"
#include "platform/workbook/Files.h"
#include "platform/workbook/Model.h"

namespace wb {

using namespace detail;

void Workbook::Impl::writeTo(const std::string& target) {
    // The user's formulas over changed cells lose their stored results; their sheets
    // are written again.
    if (changed) markStale();
    // Those formulas and ours get the value that fits the cells as they are now where
    // our evaluator can compute it (SUM, IF, + - * / ...), the others no stored value, so
    // that a spreadsheet which does not recalculate on load computes them rather than
    // showing an old result.
    recompute();
    // The active sheet opens selected.
    if (active != loadedActive) {
        pugi::xml_node view =
            ensureOrdered(ensureOrdered(wbDoc.document_element(), "bookViews", WorkbookOrder),
                          "workbookView", WorkbookOrder);
        setAttr(view, "activeTab", std::to_string(active));
        if (view.attribute("firstSheet") && view.attribute("firstSheet").as_int() > active)
            view.attribute("firstSheet").set_value(active);
        wbDirty = true;
        for (size_t i = 0; i < sheets.size(); ++i) {
            Worksheet::Impl& s = sheets[i]->impl();
            s.load();
            if (s.isChart) continue;
            pugi::xml_node sv = detail::child(detail::child(s.root(), "sheetViews"), "sheetView");
            if (!sv) continue;
            bool want = static_cast<int>(i) == active;
            bool has = sv.attribute("tabSelected").as_bool();
            if (want == has) continue;
            if (want)
                setAttr(sv, "tabSelected", "1");
            else
                sv.remove_attribute("tabSelected");
            s.dirty = true;
        }
    }
    for (auto& ws : sheets) {
        Worksheet::Impl& s = ws->impl();
        // Written as the package is: a large sheet's text is never held whole.
        if (s.dirty && !s.isChart)
            pkg.setWriter(s.part, [&s](detail::PartOut& out) { s.write(out); });
    }
    if (stylesLoaded && styles.dirty()) pkg.set(stylesPart, styles.save());
    if (sstDirty) pkg.set(sstPart, sstXml());
    if (changed) {
        // The stored calculation order no longer fits the cells; the spreadsheet rebuilds
        // it and recalculates everything when it opens the file.
        pugi::xml_node rroot = relsDoc.document_element();
        for (pugi::xml_node r = rroot.first_child(); r;) {
            pugi::xml_node next = r.next_sibling();
            if (relTypeTail(r.attribute("Type").value()) == "calcChain") {
                std::string part = resolvePart(wbPart, r.attribute("Target").value());
                pkg.remove(part);
                removeOverride(part);
                rroot.remove_child(r);
                relIdsKnown = false;
                relsDirty = true;
            }
            r = next;
        }
        pugi::xml_node calc = ensureOrdered(wbDoc.document_element(), "calcPr", WorkbookOrder);
        if (std::strcmp(calc.attribute("fullCalcOnLoad").value(), "1") != 0) {
            setAttr(calc, "fullCalcOnLoad", "1");
            wbDirty = true;
        }
    }
    if (wbDirty) pkg.set(wbPart, detail::docXml(wbDoc));
    if (relsDirty) pkg.set(wbRelsPart, detail::docXml(relsDoc));
    if (ctDirty) pkg.set("[Content_Types].xml", detail::docXml(ctDoc));

    if (endsWith(lowerAscii(target), ".xls")) {
        // The package goes to a folder of our own first; the .xls replaces the target
        // only once LibreOffice has made all of it.
        std::string dir = privateTempDir();
        if (dir.empty()) throw WorkbookError("无法建立临时文件夹");
        std::string tmp = dir + "/" + std::filesystem::path(target).stem().string() + ".xlsx";
        std::string error;
        bool ok = false;
        try {
            pkg.save(tmp);
            ok = convertXlsxToXls(tmp, target, &error);
        } catch (...) {
            detail::removeTempFolder(dir);
            throw;
        }
        detail::removeTempFolder(dir);
        if (!ok) throw WorkbookError(error);
    } else {
        pkg.save(target);
    }
    for (auto& ws : sheets) {
        Worksheet::Impl& s = ws->impl();
        s.dirty = false;
        s.changedCells.clear();
        for (auto& [rn, row] : s.rows)
            for (CellData& c : row.cells) c.stale = false;
    }
    sheetNamesChanged = false;
    wbDirty = relsDirty = ctDirty = sstDirty = false;
    loadedActive = active;
    changed = false;
    saved = true;
}

}  // namespace wb
