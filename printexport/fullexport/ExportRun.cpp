/*
 * Runs the full export from request to closing message. RunFullExport checks the request, makes
 * sure no target workbook exists, then takes the ticked sets one by one: findSet loads a set's
 * registry row into the shared Export state, and a list of stages works from that state. Problems
 * are collected as lines in failures rather than ending the run, so one bad set does not stop the
 * next. The stages take no set or period as arguments, so the state must be filled before they
 * run.
 */
#include "printexport/fullexport/ExportRun.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>

#include "core/MyCheckInput.h"
#include "core/MyIniFile.h"
#include "core/MyToXls.h"
#include "core/MyZtList.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Number.h"
#include "printexport/fullexport/ExpAllSettings.h"
#include "printexport/fullexport/ExportCopies.h"
#include "printexport/fullexport/JournalExport.h"
#include "printexport/fullexport/LedgerExport.h"
#include "printexport/fullexport/VoucherExport.h"

namespace {

constexpr size_t kLeftOutShown = 20;

// Cleared at the start of each run. LastExportFailures returns a reference to it, so a caller who
// needs the lines beyond the next run must copy them.
std::vector<std::string> failures;

// The registry row of a ticked set: by its id when the list gave one, else by its name.
bool findSet(const FullExportSet& set) {
    // The registry query stays open and is reused from set to set; it is opened again only when it
    // is missing or inactive.
    if (!ExportSetQuery || !ExportSetQuery->Active()) {
        CloseDbQuery(ExportSetQuery, true);
        ExportSetQuery =
            OpenDbFile("cwSys.mdb").query("select * from ztGL where (not IsSelect) order by xh,id");
    }
    db::RecordSet& rs = *ExportSetQuery;
    for (rs.First(); !rs.Eof(); rs.Next()) {
        // An id of 0 means that the list gave none.
        const bool match =
            set.id ? rs.FieldByName("id").AsInteger() == set.id : rs.AsString("mc") == set.name;
        if (!match) continue;
        // Written only on a match; after a false return these still describe the set before.
        ExportDbName = rs.AsString("dbName");
        ExportZdLX = int32_t(rs.FieldByName("zdLX").AsInteger());
        ExportSetId = int32_t(rs.FieldByName("id").AsInteger());
        ExportSetName = rs.AsString("mc");
        ExportUnitName = rs.AsString("dwmc");
        return true;
    }
    return false;
}

// Checks the year and months and puts them into the export state only when all of them pass, so a
// refused period leaves the earlier one in place.
bool checkPeriod(const FullExportRequest& r) {
    if (!CheckTextLengthRange("年", r.year, 4, 4, "-1", "-1")) return false;
    if (!CheckNumberText("年", r.year, NumericMode::Digits, 0, 1972, 3000)) return false;
    if (!CheckNumberText("起始月", r.month1, NumericMode::Digits, 0, 1, 12)) return false;
    // Converted only after the check has accepted the text as digits from 1 to 12, and then used
    // as the lower limit of the end month, which rules out a range that runs backwards.
    const int m1 = std::stoi(r.month1);
    if (!CheckNumberText("终止月", r.month2, NumericMode::Digits, 0, m1, 12)) return false;
    ExportYearText = r.year;
    ExportYear = std::stoi(r.year);
    ExportMonth1 = m1;
    ExportMonth2 = std::stoi(r.month2);
    // Months 3 to 5 give " (month >= 3) and (month <= 5) "; the blanks at both ends let it be
    // joined to other SQL text.
    ExportMonthCondition = " (month >= " + std::to_string(ExportMonth1) +
                           ") and (month <= " + std::to_string(ExportMonth2) + ") ";
    return true;
}

// One step of a set's export. A null caption marks a step that leaves the second progress label as
// it is.
struct Stage {
    bool on;
    const char* caption;  // lblPrg2
    std::string name;     // in the failure lines
    std::function<void(ExportWindow&)> run;
};

}  // namespace

const std::vector<std::string>& LastExportFailures() { return failures; }

FullExportResult RunFullExport(const FullExportRequest& r, ExportWindow& Window) {
    failures.clear();
    Window.ElapsedText("");
    // The steady clock is not moved by changes to the system time, so the elapsed seconds cannot
    // come out negative.
    const auto start = std::chrono::steady_clock::now();
    if (ExportIniFileName.empty()) ExportIniFileName = GetIniFileName();
    ReadExpAllSettings();
    if (r.folder.empty()) {
        ShowMsg("请选择导出所在的文件夹");
        return FullExportResult::Refused;
    }
    // File names are appended to this text directly, so it has to end in a slash: "/out" becomes
    // "/out/".
    ExportFolder = r.folder.back() == '/' ? r.folder : r.folder + "/";
    const bool anyBook = r.PZ || r.ZZ || r.Rjz || r.MX1 || r.Mx2 || r.Mx3 || r.BB;
    // Covers alone depend on no set or period, so they are copied here and the run ends before
    // those checks.
    if (r.FM && !anyBook) {
        try {
            CopyCoverTemplates(Window);
        } catch (const std::exception& e) {
            ShowMsg(std::string("导出完毕，但以下项目没有导出：\n\n【封面】") + e.what());
            failures.push_back(std::string("【封面】") + e.what());
            return FullExportResult::DoneWithErrors;
        }
        ShowMsg("封面导出完毕！");
        return FullExportResult::CoversOnly;
    }
    // The covers need no year or months; every book does.
    if (!checkPeriod(r)) return FullExportResult::Refused;
    if (r.sets.empty()) {
        ShowMsg("请选择账套");
        return FullExportResult::Refused;
    }
    if (!anyBook) {
        ShowMsg("请选择要导出的项目");
        return FullExportResult::Refused;
    }
    if (!SpreadsheetAppAvailable(true, false)) return FullExportResult::Refused;

    const int mode = r.mode;
    // Slot 0 is a filler so that the index equals the ledger number, 1 to 3.
    const bool which[4] = {false, r.MX1, r.Mx2, r.Mx3};
    // No workbook of any ticked set may exist before anything is written.
    for (const FullExportSet& set : r.sets) {
        // Set before the check below, which is given the kind of workbook but not the set.
        ExportSetName = set.name;
        // Reports and covers are not listed: an earlier report copy is overwritten and an earlier
        // cover copy is kept, so neither blocks the run.
        std::vector<std::string> kinds;
        if (r.PZ) kinds.push_back("凭证");
        if (r.ZZ) kinds.push_back("总账");
        for (int w = 1; w <= 3; ++w)
            if (which[w]) kinds.push_back(DetailLedgerKind(mode, w));
        if (r.Rjz) kinds.push_back("日记账");
        for (const std::string& kind : kinds)
            if (CheckOldExportFile(kind, true)) return FullExportResult::Refused;
    }

    ExportZzTotalsOnly = r.ZZ_YN;
    ExportNoAssets = r.NotGdzcLjzj;
    Window.ProgressVisible(true);
    Window.ProgressRange(1, int(r.sets.size()));
    for (const FullExportSet& set : r.sets) {
        if (!ExportDemoMode) Window.ProcessMessages();
        ExportSetName = set.name;
        try {
            if (!findSet(set)) {
                failures.push_back("【" + set.name + "】账套不存在");
                continue;
            }
        } catch (const std::exception& e) {
            // A lookup that throws costs only this set; the loop goes on with the next.
            failures.push_back("【" + set.name + "】" + e.what());
            continue;
        }
        if (!AccountSetDbExists(ExportDbName, true)) continue;
        Window.ProgressLabel(1, ExportSetName);
        Window.Repaint();
        // Run in this order. The entry without a caption only clears the third progress label
        // between the books and the copies.
        std::vector<Stage> stages = {
            {r.PZ, "凭证进程", "凭证", ExportVouchers},
            {r.ZZ, "总账进程", "总账", ExportGeneralLedger},
            {r.MX1, "明细账1进程", DetailLedgerKind(mode, 1),
             [mode](ExportWindow& w) { ExportDetailLedgers(w, mode, 1); }},
            {r.Mx2, "明细账2进程", DetailLedgerKind(mode, 2),
             [mode](ExportWindow& w) { ExportDetailLedgers(w, mode, 2); }},
            {r.Mx3, "明细账3进程", DetailLedgerKind(mode, 3),
             [mode](ExportWindow& w) { ExportDetailLedgers(w, mode, 3); }},
            {r.Rjz, "日记账进程", "日记账", ExportJournals},
            {true, nullptr, {}, [](ExportWindow& w) { w.ProgressLabel(3, ""); }},
            {r.BB, "报表进程", "报表", CopyReportWorkbooks},
            {r.FM, "封面进程", "封面", CopyCoverTemplates},
        };
        // The failure lines use this copy, so they do not depend on the shared name staying
        // unchanged through the stages.
        const std::string setName = ExportSetName;
        // Names the failure when the shared query below throws before the first stage has begun.
        std::string stageName = "账簿";
        try {
            // Only the ledgers and journals ask for this query; a run of vouchers, reports or
            // covers alone skips it. The previous set's query is closed first, and the count
            // follows the new one.
            if (r.ZZ || r.Rjz || r.MX1 || r.Mx2 || r.Mx3) {
                CloseDbQuery(ExportUsedPairsQuery, true);
                ExportUsedPairsQuery =
                    OpenDbFile(ExportDbName)
                        .query(UsedPairsSql(), {ExportYear, ExportMonth1, ExportMonth2});
                CountUsedPairs();
            }
            for (const Stage& stage : stages) {
                if (!stage.on) continue;
                // Set before the stage runs, so that the handler below names the stage that threw.
                stageName = stage.name;
                if (stage.caption) {
                    Window.ProgressLabel(2, stage.caption);
                    Window.Repaint();
                }
                // Emptied before each stage, or the pairs left out by one stage would be reported
                // again under the next.
                ExportLeftOut.clear();
                stage.run(Window);
                if (!ExportLeftOut.empty()) {
                    // The first pairs by name and the count: a list of thousands would make
                    // the closing message unreadable.
                    std::string line = "【" + setName + "】" + stage.name +
                                       "：工作表超过3000张，以下科目没有导出：";
                    // With 25 left out, 20 are named and the closing line gives the total of 25,
                    // not the remaining 5.
                    const size_t shown = std::min<size_t>(ExportLeftOut.size(), kLeftOutShown);
                    for (size_t i = 0; i < shown; ++i) line += "\n　" + ExportLeftOut[i];
                    if (ExportLeftOut.size() > shown)
                        line += "\n　……共 " + std::to_string(ExportLeftOut.size()) + " 个";
                    failures.push_back(line);
                }
            }
        } catch (const std::exception& e) {
            // An exception ends the remaining stages of this set, so a failed report copy also
            // skips its covers; the application is closed and the next set starts anew.
            CloseExportApp();
            failures.push_back("【" + setName + "】" + stageName + "：" + e.what());
        }
        Window.ProgressStep(1);
    }
    // The cast drops the fraction: 59.9 seconds are shown as 59.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    Window.ElapsedText("---------- 本次导出共耗时：" + std::to_string(seconds) + " 秒 ----------");
    FullExportResult result = FullExportResult::Done;
    // A run with failures still counts as done; the message lists every line, and the result tells
    // the caller apart from a clean finish.
    if (failures.empty()) {
        ShowMsg("导出完毕！");
    } else {
        std::string text = "导出完毕，但以下项目没有导出：\n";
        for (const std::string& f : failures) text += "\n" + f;
        ShowMsg(text);
        result = FullExportResult::DoneWithErrors;
    }
    Window.ProgressVisible(false);
    return result;
}
