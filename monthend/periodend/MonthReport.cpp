/*
 * Opens the set's report definition, checks whether it holds anything worth filling, and lets the
 * sheet scan compute its formulas and write the result to Target. The scan reports back through
 * ScanProgress, which turns cells into steps of the inner bar. Each outcome becomes a
 * MonthReportResult, by which the caller replaces, removes or keeps the month's report. The
 * formula engine must already be prepared for the month.
 */
#include "monthend/periodend/MonthReport.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>

#include "monthend/periodend/PeriodEndRun.h"
#include "platform/base/Log.h"
#include "platform/workbook/Workbook.h"
#include "reports/FormulaEngine.h"
#include "reports/ReportWorkbooks.h"

namespace {

// The scan's progress on the inner bar, with the sheet label.
class ScanProgress : public ReportProgress {
public:
    explicit ScanProgress(PeriodEndHost& form) : form_(form) {}
    void SheetBegins(int sheet, int cells) override {
        cells_ = std::max(cells, 1);
        // One object serves all sheets, so the counters start again with each.
        done_ = shown_ = 0;
        form_.InnerRange(int(std::min<int64_t>(cells_, kSteps)));
        form_.InnerLabel(SheetLabelText(sheet));
    }
    void CellDone() override { CellsDone(1); }
    // The bar moves a step per cell up to kSteps cells, and in proportion beyond: a scan
    // area stretched by a stray cell far out has billions, passed over a column at a time.
    void CellsDone(int64_t n) override {
        // Capped at the announced size, so surplus cells cannot push the bar past its end.
        done_ = std::min(done_ + n, cells_);
        // With 1,000,000 cells, 250 done give 250 * 10000 / 1000000 = 2 steps. The product needs
        // 64 bits once the cells run into billions.
        const int64_t due = cells_ <= kSteps ? done_ : done_ * kSteps / cells_;
        for (; shown_ < due; ++shown_) form_.InnerStep();
    }

private:
    static constexpr int64_t kSteps = 10000;
    PeriodEndHost& form_;
    int64_t cells_ = 1, done_ = 0, shown_ = 0;
};

void reportFailed(PeriodEndHost& form, const std::string& cause) {
    form.LogLine("　▲错误：生成报表时产生错。");
    form.LogLine("");
    form.LogLine("　　处理方法：");
    form.LogLine("　　请在[基础设置]－[报表设计]中检查报表定义是否正确。");
    LogPassedOver(lcFiles(), "filling " + PeriodEndReportPath + ": " + cause);
}

}  // namespace

MonthReportResult GenerateMonthReport(PeriodEndHost& Form, const std::string& Target) {
    FormulaEngine& engine = PeriodEndEngine();
    std::unique_ptr<wb::Workbook> book;
    bool filled = false;
    try {
        book = wb::Workbook::open(ReportDefPath);
        // One sheet of 3 × 3 used cells is enough, and the search stops there. A blank definition
        // is reported but still goes on to the scan.
        for (int s = 1; s <= book->sheetCount() && !filled; ++s)
            filled = book->sheet(s).usedRowCount() >= 3 && book->sheet(s).usedColumnCount() >= 3;
        if (!filled) ReportMissingReportDefinition(Form, true);
    } catch (const std::exception& e) {
        // No scan follows on this path, so the engine's data is released here.
        engine.Free();
        reportFailed(Form, e.what());
        return MonthReportResult::Failed;
    }
    ScanProgress progress(Form);
    std::string error;
    switch (ScanReportSheets(engine, *book, ScanSheets::All, &progress, error, Target)) {
        case ScanResult::Done:
            return filled ? MonthReportResult::Filled : MonthReportResult::FilledBlank;
        case ScanResult::SaveFailed:
            Form.LogLine("　▲错误：报表文件[" + PeriodEndReportPath + "]");
            Form.LogLine("　　处理方法：");
            Form.LogLine("　　请先手工关闭所有的 Excel 文件再运行这里。");
            // The user is told the report's final name, while the log keeps the path really
            // written to.
            LogPassedOver(lcFiles(), "writing " + Target + ": " + error);
            return MonthReportResult::NotWritten;
        case ScanResult::Failed:
            reportFailed(Form, error);
            return MonthReportResult::Failed;
    }
    return MonthReportResult::Failed;
}
