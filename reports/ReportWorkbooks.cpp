#include "reports/ReportWorkbooks.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <limits>
#include <new>
#include <set>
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
        rows_ = std::min(sheet.usedRowCount() + kRowMargin, wb::MaxRows);
        columns_ = std::min(sheet.usedColumnCount() + kColumnMargin, wb::MaxColumns);
        sequences_ = progress && progress->ShowsSequences() ? progress : nullptr;
    }
    // The cells of the scan area (as many as an int counts).
    int cells() const {
        return int(std::min<int64_t>(int64_t(rows_) * columns_, std::numeric_limits<int>::max()));
    }

    // A value is written as it would be typed, except that a text beginning with "=" (a
    // name, a remark) stays text instead of becoming a spreadsheet formula.
    void put(int r, int c, const std::string& value) {
        if (!value.empty() && value[0] == '=')
            sheet_.setText(r, c, value);
        else
            sheet_.setValue(r, c, value);
        // A cell of the area the scan has still to come to is read there, as it now reads.
        if (c >= column_ && c <= columns_ && r <= rows_ && (c > column_ || r > row_))
            written_[size_t(c)].insert(r);
    }

    // Every cell of the area in its turn, column by column, each from the top. Only the
    // cells the sheet holds, and those the scan writes, can hold a formula: the others are
    // passed over as read, so that one stray cell far out (XFD1048576) costs its column and
    // row, not the 17 billion cells of the rectangle up to it.
    void run() {
        std::vector<std::vector<int>> held(size_t(columns_) + 1);
        for (const wb::CellPlace& at : sheet_.cellsIn(1, 1, rows_, columns_))
            held[size_t(at.col)].push_back(at.row);  // each column's rows come in order
        written_.assign(size_t(columns_) + 1, {});
        for (int c = 1; c <= columns_; ++c) {
            column_ = c;
            row_ = 0;
            const std::vector<int>& rows = held[size_t(c)];
            size_t next = 0;
            for (;;) {
                while (next < rows.size() && rows[next] <= row_) ++next;
                int r = next < rows.size() ? rows[next] : rows_ + 1;
                auto w = written_[size_t(c)].upper_bound(row_);
                if (w != written_[size_t(c)].end()) r = std::min(r, *w);
                r = std::min(r, rows_ + 1);
                passedOver(r - row_ - 1);
                if (r > rows_) break;
                row_ = r;
                if (cell(r, c) == Next::Column) break;
                if (progress_) progress_->CellDone();
            }
            std::set<int>().swap(written_[size_t(c)]);
        }
    }

private:
    enum class Next { Cell, Column };
    enum class Layout { Down, Across };

    // Cells the scan comes to that hold nothing: read as empty, they are done.
    void passedOver(int n) {
        if (n > 0 && progress_) progress_->CellsDone(n);
    }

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
    int row_ = 0, column_ = 0;  // the cell the scan is at
    // The rows written in each column of the area, for the scan to come to.
    std::vector<std::set<int>> written_;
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
    } catch (const std::bad_alloc& e) {
        errorText = wb::readFailureText(e, book.path());
        return ScanResult::Failed;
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
        errorText = wb::readFailureText(e, source);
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
