#include "reports/ReportWorkbooks.h"

#include <exception>
#include <filesystem>
#include <vector>

#include "core/MyFiles.h"
#include "core/MyStrUtils.h"
#include "platform/text/Gbk.h"

namespace {

const char* const kFormulaError = "(公式错误)";
constexpr int kValueSlots = 3001;  // values 0 to 3000
constexpr int kLastAcrossColumn = 200;
constexpr int kMaxFormulaBytes = 1000;
constexpr int kRowMargin = 15, kColumnMargin = 10;

// Releases the engine's data when the scan ends, whichever way it ends.
struct EngineRelease {
    FormulaEngine& engine;
    ~EngineRelease() { engine.Free(); }
};

// One sheet's scan.
class SheetScan {
public:
    SheetScan(FormulaEngine& engine, wb::Worksheet& sheet, ReportProgress* progress)
        : engine_(engine), sheet_(sheet), progress_(progress), values_(kValueSlots) {
        rows_ = sheet.usedRowCount() + kRowMargin;
        columns_ = sheet.usedColumnCount() + kColumnMargin;
        sequences_ = progress && progress->ShowsSequences() ? progress : nullptr;
    }
    int cells() const { return rows_ * columns_; }

    // A value is written as it would be typed, except that a text beginning with "=" (a
    // name, a remark) stays text instead of becoming a spreadsheet formula.
    void put(int r, int c, const std::string& value) {
        if (!value.empty() && value[0] == '=')
            sheet_.setText(r, c, value);
        else
            sheet_.setValue(r, c, value);
    }

    void run() {
        for (int c = 1; c <= columns_; ++c)
            for (int r = 1; r <= rows_; ++r) {
                if (cell(r, c) == Next::Column) break;
                if (progress_) progress_->CellDone();
            }
    }

private:
    enum class Next { Cell, Column };
    enum class Layout { Down, Across };

    Next cell(int r, int c) {
        const std::optional<std::string> text = sheet_.tryValue(r, c);
        std::string formula;
        if (!ReportFormulaOf(text ? *text : std::string(" "), formula)) return Next::Cell;
        if (!Contains(formula, "序列")) {
            single(r, c, formula);
            return Next::Cell;
        }
        // The three tests are made one after the other on the same formula.
        const Layout layout = Contains(formula, "横向") ? Layout::Across : Layout::Down;
        if (Contains(formula, "辅助") && !Contains(formula, "序列2") &&
            auxiliary(r, c, formula, layout, false) == Next::Column)
            return Next::Column;
        if (Contains(formula, "辅助") && Contains(formula, "序列2") &&
            auxiliary(r, c, formula, layout, true) == Next::Column)
            return Next::Column;
        if (Contains(formula, "会计")) return accounts(r, c, formula);
        return Next::Cell;
    }

    void single(int r, int c, const std::string& formula) {
        std::string value, error;
        engine_.EvalFormula(formula, value, error);
        if (!error.empty())
            sheet_.setValue(r, c, kFormulaError);
        else
            put(r, c, value == "0" ? std::string() : value);
    }

    Next auxiliary(int r, int c, const std::string& formula, Layout layout, bool second) {
        int n = 0;
        std::string error;
        if (second)
            engine_.EvalFzSequence2(formula, values_, n, error, sequences_);
        else
            engine_.EvalFzSequence(formula, values_, n, error, sequences_);
        if (!error.empty()) {
            sheet_.setValue(r, c, kFormulaError);
            return Next::Cell;
        }
        if (layout == Layout::Across) {
            for (int i = 0; i < n; ++i) {
                if (c + i > kLastAcrossColumn) break;
                put(r, c + i, values_[size_t(i)]);
                if (sequences_) sequences_->Step();
            }
            return Next::Cell;
        }
        for (int i = 0; i < n; ++i) put(r + i, c, values_[size_t(i)]);
        return r + n >= rows_ ? Next::Column : Next::Cell;
    }

    Next accounts(int r, int c, const std::string& formula) {
        int n = 0;
        std::string error;
        engine_.EvalKjSequence(formula, values_, n, error, sequences_);
        if (!error.empty()) {
            sheet_.setValue(r, c, kFormulaError);
            return Next::Cell;
        }
        // The values and the empty slot after them, always down.
        int written = 0;
        for (int i = 0; i <= n && i < kValueSlots; ++i, ++written)
            put(r + i, c, values_[size_t(i)]);
        return r + written >= rows_ ? Next::Column : Next::Cell;
    }

    FormulaEngine& engine_;
    wb::Worksheet& sheet_;
    ReportProgress* progress_;
    SequenceProgress* sequences_ = nullptr;
    std::vector<std::string> values_;
    int rows_ = 0, columns_ = 0;
};

}  // namespace

std::string SheetLabelText(int sheet) { return "报表" + std::to_string(sheet) + "："; }

bool ReportFormulaOf(const std::string& cellText, std::string& formula) {
    size_t from = 0, to = cellText.size();
    while (from < to && static_cast<unsigned char>(cellText[from]) <= 32) ++from;
    while (to > from && static_cast<unsigned char>(cellText[to - 1]) <= 32) --to;
    std::string text = cellText.substr(from, to - from);
    ReplaceAll(text, "？", "?");
    ReplaceAll(text, "??", "");
    if (text.empty() || text[0] != '?') return false;
    formula = text.substr(1);
    // UTF-8 never takes fewer bytes than GBK, so a short text needs no count.
    if (formula.size() > size_t(kMaxFormulaBytes))
        formula = gbk::byteSlice(formula, 0, kMaxFormulaBytes);
    return true;
}

ScanResult ScanReportSheets(FormulaEngine& engine, wb::Workbook& book, ScanSheets sheets,
                            ReportProgress* progress, std::string& errorText,
                            const std::string& saveAs) {
    EngineRelease release{engine};
    errorText.clear();
    try {
        const int last = sheets == ScanSheets::First ? 1 : book.sheetCount();
        for (int s = 1; s <= last; ++s) {
            book.activate(s);
            SheetScan scan(engine, book.sheet(s), progress);
            if (progress) progress->SheetBegins(s, scan.cells());
            scan.run();
        }
        if (progress) progress->ScanEnds();
        book.activate(1);
    } catch (const std::exception& e) {
        errorText = e.what();
        return ScanResult::Failed;
    }
    try {
        if (saveAs.empty())
            book.save();
        else
            book.saveAs(saveAs);
    } catch (const std::exception& e) {
        errorText = e.what();
        return ScanResult::SaveFailed;
    }
    return ScanResult::Done;
}

std::string SpreadsheetLockBeside(const std::string& path) {
    const std::filesystem::path p(path);
    const std::string folder = WithSlash(p.parent_path().string());
    const std::string name = p.filename().string();
    for (const std::string& lock : {".~lock." + name + "#", "~$" + name})
        if (FileExistsNoCase(folder, lock)) return lock;
    return std::string();
}

ReportCopyResult FillReportCopy(FormulaEngine& engine, const std::string& source,
                                const std::string& target, ScanSheets sheets,
                                ReportProgress* progress, std::string& errorText,
                                std::unique_ptr<wb::Workbook>* unfinished) {
    std::unique_ptr<wb::Workbook> book;
    try {
        book = wb::Workbook::open(source);
    } catch (const std::exception& e) {
        engine.Free();
        errorText = e.what();
        return ReportCopyResult::SourceUnreadable;
    }
    switch (ScanReportSheets(engine, *book, sheets, progress, errorText, target)) {
        case ScanResult::Done:
            return ReportCopyResult::Done;
        case ScanResult::SaveFailed:
            return ReportCopyResult::TargetUnwritable;
        case ScanResult::Failed:
            break;
    }
    if (unfinished) *unfinished = std::move(book);
    return ReportCopyResult::Failed;
}
