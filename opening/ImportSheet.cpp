/*
 * Loads an import sheet into memory and supplies the checks and lookups that an import runs over
 * its rows. OpenImportSheet reads only row 1; the caller finds its columns with ScanImportHeader
 * and then has ReadImportColumns add the data rows of just those columns. Cells are stored by
 * column, without the empty ones, and errors and formulas of unknown result stay distinguishable
 * from them. The fault functions return a message, or empty text when there is nothing to refuse,
 * and leave showing it to the caller. AuxLookup takes subjects from load through plan to
 * storePlanned, where new ones receive their ids.
 */
#include "opening/ImportSheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include "accountsets/AuxSubjects.h"
#include "core/MyDBUtils.h"
#include "core/MyPeriods.h"
#include "core/MyStrUtils.h"
#include "opening/MyToXls2.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "platform/workbook/Workbook.h"

namespace {

// text() returns a reference, so cells without text need an object that outlives the call.
const std::string kNothing;

std::string cellLead(int row, const std::string& name) {
    return "Excel 文件第 " + std::to_string(row) + " 行【" + name + "】列";
}

// What a refusal of a formula of unknown result says after naming its cell (Lead).
std::string unknownFormulaText(const std::string& lead, const ImportSheet::UnknownFormula& unknown,
                               int row) {
    // A cell of a shared formula whose first cell is gone has no text to name it by.
    if (unknown.text.empty() && unknown.sharedIndex >= 0)
        return lead + "属于编号为 " + std::to_string(unknown.sharedIndex) +
               " 的共享公式，但文件中缺少写有该公式的首格，公式和结果都无从得知，无法导入！\r\r"
               "请用 Excel 或 WPS 打开该文件，在这一格重新输入公式或数值并保存，再导入。" +
               CheckRowText(row);
    const std::string& formula = unknown.text;
    // A formula of a screenful is named by its start.
    constexpr size_t kShown = 60;
    std::string shown;
    size_t characters = 0;
    for (size_t i = 0; i < formula.size(); ++i) {
        // In UTF-8 the bytes after a character's first have the form 10xxxxxx. Counting only first
        // bytes means the cut falls between characters: 60 characters are shown whole, and the
        // 61st is replaced by "…".
        const bool starts = (static_cast<unsigned char>(formula[i]) & 0xC0) != 0x80;
        if (starts && ++characters > kShown) {
            shown += "…";
            break;
        }
        shown += formula[i];
    }
    return lead + "是公式 " + shown +
           "，文件中没有存下它的结果，本系统也算不出来，无法导入！\r\r"
           "请用 Excel 或 WPS 打开该文件并保存一次（公式的结果随之存入文件），再导入。" +
           CheckRowText(row);
}

// A name shorter than the ending gives empty text; without that test the start position for substr
// would wrap around to a huge number.
std::string endingLower(const std::string& name, size_t n) {
    return name.size() < n ? std::string() : gbk::asciiLower(name.substr(name.size() - n));
}

}  // namespace

// There are three results: null for a cell that is empty or was not read, a pointer to an empty
// optional for a cell without a usable value, and a pointer to the text. The binary search needs
// each column's rows in ascending order. The pointer leads into the column's vector, so do not
// keep it across a further read.
const std::optional<std::string>* ImportSheet::find(int row, int col) const {
    auto c = columns.find(col);
    if (c == columns.end()) return nullptr;
    const std::vector<int>& rows = c->second.rows;
    auto it = std::lower_bound(rows.begin(), rows.end(), row);
    if (it == rows.end() || *it != row) return nullptr;
    return &c->second.texts[size_t(it - rows.begin())];
}

// A formula of unknown result is also stored as an empty optional, so it has to be excluded here
// to get its own message.
bool ImportSheet::isError(int row, int col) const {
    const std::optional<std::string>* cell = find(row, col);
    return cell && !*cell && !unknownFormula(row, col);
}

const ImportSheet::UnknownFormula* ImportSheet::unknownFormula(int row, int col) const {
    if (unknownFormulas.empty()) return nullptr;
    auto it = unknownFormulas.find({row, col});
    return it == unknownFormulas.end() ? nullptr : &it->second;
}

// Empty cells, error values and unknown formulas all come back as the same empty text. A caller
// that must tell them apart asks isError and unknownFormula.
const std::string& ImportSheet::text(int row, int col) const {
    const std::optional<std::string>* cell = find(row, col);
    return cell && *cell ? **cell : kNothing;
}

namespace {

// Reads the cells the sheet holds in rows row1..row2 of columns col1..col2 into the sheet,
// each column's rows after those read before.
void readCells(ImportSheet& sheet, int row1, int col1, int row2, int col2) {
    wb::Worksheet& ws = sheet.book->sheet(1);
    // Places are appended in the order they are delivered, and find() relies on that being
    // ascending by row within a column.
    for (const wb::CellPlace& at : ws.cellsIn(row1, col1, row2, col2)) {
        std::optional<std::string> v = ws.tryValue(at.row, at.col);
        if (v) v = gbk::trim(*v);
        if (v && v->empty()) continue;  // reads as a cell that is not there
        // The formula is noted in addition to the empty optional stored below, so the cell is
        // present in both places.
        if (!v && ws.kind(at.row, at.col) == wb::CellKind::Unknown)
            sheet.unknownFormulas.emplace(
                std::make_pair(at.row, at.col),
                ImportSheet::UnknownFormula{ws.formula(at.row, at.col),
                                            ws.orphanSharedFormula(at.row, at.col).value_or(-1)});
        // rows and texts grow together: the same index in both belongs to one cell.
        ImportSheet::Column& column = sheet.columns[at.col];
        column.rows.push_back(at.row);
        column.texts.push_back(std::move(v));
    }
}

}  // namespace

// Every failure shows its own message before returning nullopt, so the caller just stops. minRows
// includes the header row: 2 asks for at least one data row.
std::optional<ImportSheet> OpenImportSheet(const std::string& fileName, int minRows,
                                           const std::string& tooFew) {
    const std::string name = gbk::trim(fileName);
    // The suffix is judged without case; the path itself is used as the user wrote it.
    if (endingLower(name, 4) != ".xls" && endingLower(name, 5) != ".xlsx") {
        ShowMsg(name + "不是 Excel 文件，无法接收！");
        return std::nullopt;
    }
    // With the error code, a path that cannot be examined counts as not a file instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) {
        ShowMsg("该 Excel 文件：" + name + "不存在，无法接收！");
        return std::nullopt;
    }
    // Named .xls, anything but a package goes to the converter, which makes an empty sheet
    // of a picture; the run would then end on the missing column names.
    if (!MayBeWorkbookFile(name)) {
        ShowMsg(name + "不是 Excel 文件，无法接收！");
        return std::nullopt;
    }
    ImportSheet sheet;
    sheet.path = name;
    try {
        sheet.book = wb::Workbook::open(name);
        wb::Worksheet& ws = sheet.book->sheet(1);
        sheet.rows = ws.usedRowCount();
        const int used = ws.usedColumnCount();
        // The header scan runs two columns past the used ones; nothing is read there, so they come
        // back as empty text.
        sheet.cols = used + 2;
        readCells(sheet, 1, 1, 1, used);
    } catch (const std::exception& e) {
        ShowMsg(wb::readFailureText(e, name));
        return std::nullopt;
    }
    if (sheet.rows < minRows) {
        ShowMsg(tooFew);
        return std::nullopt;
    }
    // The first, by row, may stand among the column names.
    if (auto first = sheet.unknownFormulas.begin();
        first != sheet.unknownFormulas.end() && first->first.first == 1) {
        ShowMsg(unknownFormulaText(
            "Excel 文件第 1 行第 " + wb::columnLetters(first->first.second) + " 列", first->second,
            1));
        return std::nullopt;
    }
    return sheet;
}

// Call this once per sheet, after OpenImportSheet. It appends rows 2 onwards behind the header
// row; a second call for the same column would append them again and break the ascending order
// that find() needs.
bool ReadImportColumns(ImportSheet& sheet, const std::map<std::string, int>& columns) {
    // A set, so that two names sharing a column do not load it twice; entries of 0 are columns the
    // sheet lacks.
    std::set<int> read;
    for (const auto& [name, col] : columns)
        if (col > 0) read.insert(col);
    try {
        for (int col : read) readCells(sheet, 2, col, sheet.rows, col);
    } catch (const std::exception& e) {
        ShowMsg(wb::readFailureText(e, sheet.path));
        return false;
    }
    return true;
}

// Judges by the first 4096 bytes only. True means the file is worth opening, not that it will
// open.
bool MayBeWorkbookFile(const std::string& path) {
    char head[4096];
    std::ifstream in(path, std::ios::binary);
    // A file shorter than the buffer makes read() fail, yet gcount() still gives the number of
    // bytes that arrived.
    in.read(head, sizeof head);
    const size_t n = size_t(in.gcount());
    auto starts = [&](const char* bytes, size_t len) {
        return n >= len && std::memcmp(head, bytes, len) == 0;
    };
    if (n == 0) return true;  // the layer says the file is empty
    // A zip package begins with the first signature, an empty one with the second.
    if (starts("PK\x03\x04", 4) || starts("PK\x05\x06", 4)) return true;
    // The signature of a compound file, the container of the binary .xls format.
    if (starts("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return true;
    // The first record of an Excel 2 to 4 sheet, not wrapped in a compound file.
    if (n >= 2 && head[0] == '\x09' && (head[1] == 0 || head[1] == 2 || head[1] == 4)) return true;
    // Text in UTF-16 (the spreadsheet's "Unicode text") holds zero bytes by nature.
    if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) return true;
    // What is left passes if it looks like text, such as a table in HTML or CSV saved under an
    // .xls name; a zero byte marks it as some other binary format.
    return std::memchr(head, 0, n) == nullptr;
}

// If a name stands in the header twice, the column further right wins: found in columns 3 and 7,
// it gives 7. Names not found stay at 0.
std::map<std::string, int> ScanImportHeader(const ImportSheet& sheet,
                                            const std::vector<std::string>& names) {
    std::map<std::string, int> found;
    for (const std::string& n : names) found[n] = 0;
    for (int c = 1; c <= sheet.cols; ++c) {
        std::string t = sheet.text(1, c);
        // Full-width spaces are removed anywhere in the name, while ordinary spaces inside it stay
        // and prevent a match.
        ReplaceAll(t, "\xE3\x80\x80", "");  // U+3000
        auto it = found.find(t);
        if (it != found.end()) it->second = c;
    }
    return found;
}

// Reports the first such formula among the given columns. Row 1 is left out because
// OpenImportSheet has already dealt with it, and skip may be an empty function.
std::string UnknownFormulaFault(const ImportSheet& sheet, const std::map<std::string, int>& columns,
                                const std::function<bool(int row)>& skip) {
    std::map<int, const std::string*> names;  // column -> its name
    for (const auto& [name, col] : columns)
        if (col > 0) names.emplace(col, &name);
    // In order of row, then column.
    for (const auto& [at, formula] : sheet.unknownFormulas) {
        const auto [row, col] = at;
        auto named = names.find(col);
        if (row < 2 || named == names.end() || (skip && skip(row))) continue;
        return unknownFormulaText(cellLead(row, *named->second), formula, row);
    }
    return {};
}

// Reads as far as the digits go: "12abc" gives 12, "-3.7" gives -3, and text without leading
// digits gives 0. Use HasLeadingWholeNumber to tell that 0 from a written one.
int64_t LeadingWholeNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && IsSign(text[i])) negative = text[i++] == '-';
    int64_t v = 0;
    // Saturates well beyond every 16-bit column, so a long run of digits stays "too big".
    constexpr int64_t cap = int64_t(1) << 40;
    // v is at most 2^40 before each step, so v * 10 + 9 stays far within 64 bits before min cuts
    // it back.
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i)
        v = std::min(cap, v * 10 + (text[i] - '0'));
    return negative ? -v : v;
}

// Must skip the same blanks and sign as LeadingWholeNumber, or the two would disagree about a
// text.
bool HasLeadingWholeNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && IsSign(text[i])) ++i;
    return i < text.size() && IsAsciiDigit(text[i]);
}

// Commas are dropped wherever they stand, so "1,234.5" gives 1234.5 and "1,2" gives 12. Blank text
// is 0; nullopt is kept for text that is not a number.
std::optional<double> ImportDecimal(std::string_view text) {
    std::string t(text);
    ReplaceAll(t, ",", "");
    if (gbk::trim(t).empty()) return 0.0;
    return num::parse(t);
}

// "1,234.567" with 2 decimals gives 1234.57. Text that is not a number becomes 0 here without
// notice, so run CellFit::number over the cell first.
double ImportAmount(std::string_view text, int decimals) {
    const std::optional<double> v = ImportDecimal(text);
    const double r = v ? num::roundHalfEven(*v, decimals) : 0.0;
    return r == 0 ? 0.0 : r;  // "-0" is stored and shown as 0
}

// Counts UTF-8 characters by their first bytes: "现金" takes six bytes and counts as 2.
int CharacterCount(std::string_view text) {
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string CheckRowText(int row) { return "\r\r请检查：第 " + std::to_string(row) + " 行"; }

// The common first step of the other checks. It does nothing once a fault is held, so the first
// one survives, and a column the sheet lacks passes. Because it returns true for such a column,
// its callers test col < 1 again.
bool CellFit::value(int row, int col, const std::string& name) {
    if (!ok() || col < 1) return ok();
    if (sheet_.isError(row, col))
        message_ = ErrorValueText(row, name);
    else if (const ImportSheet::UnknownFormula* formula = sheet_.unknownFormula(row, col))
        message_ = unknownFormulaText(cellLead(row, name), *formula, row);
    return ok();
}

bool CellFit::number(int row, int col, const std::string& name, int decimals) {
    if (!value(row, col, name) || col < 1) return ok();
    const std::string& t = sheet_.text(row, col);
    // Blank cells pass as 0. The range is judged on the rounded figure, as it will be stored,
    // except with kAsWritten, where the unrounded value counts.
    const std::optional<double> v = ImportDecimal(t);
    if (!v)
        message_ = cellLead(row, name) + "的内容不是数字：" + t + CheckRowText(row);
    else if (!FigureFits(decimals == kAsWritten ? *v : ImportAmount(t, decimals)))
        message_ = FigureOutOfRangeText(cellLead(row, name) + "的数", t) + CheckRowText(row);
    return ok();
}

// Both limits are allowed values. Text without leading digits counts as 0 and is refused only if 0
// lies outside the range.
bool CellFit::whole(int row, int col, const std::string& name, int64_t min, int64_t max) {
    if (!value(row, col, name) || col < 1) return ok();
    const std::string& t = sheet_.text(row, col);
    const int64_t v = LeadingWholeNumber(t);
    if (v < min || v > max)
        message_ = cellLead(row, name) + "的数超出了范围（" + std::to_string(min) + "～" +
                   std::to_string(max) + "）：" + t + CheckRowText(row);
    return ok();
}

bool CellFit::width(int row, int col, const std::string& name, int width) {
    if (!value(row, col, name) || col < 1) return ok();
    const std::string& t = sheet_.text(row, col);
    if (CharacterCount(t) > width)
        message_ = cellLead(row, name) + "的内容超过了 " + std::to_string(width) + " 个字：" + t +
                   CheckRowText(row);
    return ok();
}

// Lets a caller add a finding of its own under the same rule: ignored if a fault is already held.
void CellFit::fault(int row, const std::string& text) {
    if (ok()) message_ = "Excel 文件第 " + std::to_string(row) + " 行：" + text + CheckRowText(row);
}

std::string CellFaultText(int row, const std::string& name, const std::string& text) {
    return cellLead(row, name) + text + CheckRowText(row);
}

std::string ErrorValueText(int row, const std::string& name) {
    return CellFaultText(row, name, "是错误值，无法导入！");
}

bool DayExists(int year, int month, int day) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Also keeps the index into days within 0 to 11.
    if (month < 1 || month > 12 || day < 1) return false;
    int last = days[month - 1];
    // 2000 is divisible by 400 and gets 29 days; 1900 is divisible by 100 but not by 400 and keeps
    // 28.
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) last = 29;
    return day <= last;
}

// Maps the code of each account with a nonzero mj to its sx. A code missing from the map is either
// unknown or not a leaf, and the two are not told apart.
std::unordered_map<std::string, int> LeafAccounts(const db::Database& d) {
    std::unordered_map<std::string, int> out;
    auto rs = d.query("select dm, sx from kjkmGL where mj <> 0");
    for (rs->First(); !rs->Eof(); rs->Next())
        out.emplace((*rs)["dm"].asString(), int((*rs)["sx"].asInteger()));
    return out;
}

// The separator ends the number, so bh 1 with name "2x" and bh 12 with name "x" stay different.
std::string AuxLookup::key(int bh, const std::string& name) {
    return std::to_string(bh) + '\x1f' + name;
}

// Looser than key(): names that differ only in ASCII case or outer blanks meet here, as do
// categories with the same AuxMainKind.
std::string AuxLookup::editorKey(int bh, const std::string& name) {
    // Equal under the collation the editor's query compares with (ASCII letters without case).
    return std::to_string(AuxMainKind(bh)) + '\x1f' + gbk::asciiLower(gbk::trim(name));
}

void AuxLookup::load(const db::Database& d) {
    byKey_.clear();
    heldByEditorKey_.clear();
    planned_.clear();
    // Since emplace keeps the first entry, the order by id makes the lowest id win where a
    // category holds a name twice.
    auto rs = d.query("select id, bh, mc, sx, wbMC from fzkmGL order by id");
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const int bh = int((*rs)["bh"].asInteger());
        const std::string mc = (*rs)["mc"].asString();
        byKey_.emplace(key(bh, mc),
                       Subject{(*rs)["id"].asInteger(), int((*rs)["sx"].asInteger()),
                               (*rs)["wbMC"].isNull() ? std::string() : (*rs)["wbMC"].asString()});
        heldByEditorKey_.emplace(editorKey(bh, mc), mc);
    }
}

// Matches the exact name. Planned subjects are found as well, with id 0 until storePlanned has
// run.
const AuxLookup::Subject* AuxLookup::find(int bh, const std::string& name) const {
    auto it = byKey_.find(key(bh, name));
    return it == byKey_.end() ? nullptr : &it->second;
}

const std::string* AuxLookup::nameHeld(int bh, const std::string& name) const {
    auto it = heldByEditorKey_.find(editorKey(bh, name));
    return it == heldByEditorKey_.end() ? nullptr : &it->second;
}

// A name already loaded or planned ends here, so one that appears on many rows is queued, and
// later inserted, once.
void AuxLookup::plan(int bh, const std::string& name) {
    if (!byKey_.emplace(key(bh, name), Subject{}).second) return;
    planned_.emplace_back(bh, name);
    heldByEditorKey_.emplace(editorKey(bh, name), name);
}

int64_t InsertAuxSubject(const db::Database& d, int bh, const std::string& name,
                         const std::string& unit) {
    d.exec("insert into fzkmGL (bh, mc, sx, py, wb, dwmc) values (?, ?, 0, ?, ?, ?)",
           {bh, name, PinyinInitialsOf(name, 1, 40), WubiInitialsOf(name, 1, 40),
            unit.empty() ? db::Value() : db::Value(unit)});
    // Has to be read before anything else is inserted on this connection.
    return d.lastInsertId();
}

// Call it inside the caller's transaction. The new ids go into byKey_ at once, so if that
// transaction is not committed, load the lookup again before using it.
void AuxLookup::storePlanned(const db::Database& d) {
    for (const auto& [bh, name] : planned_)
        byKey_[key(bh, name)].id = InsertAuxSubject(d, bh, name);
    planned_.clear();
}

std::string CodeLengthFault(const std::string& code, int row) {
    if (CodeLengthFitsRule(code)) return {};
    return "会计科目代码[" + code + "]不符合编码规则(长度不对)！" + CheckRowText(row);
}

std::string LeafAccountFault(const std::unordered_map<std::string, int>& leaves,
                             const std::string& code, int row) {
    if (leaves.count(code)) return {};
    return "请检查电子表中的：第 " + std::to_string(row) + " 行：" + "\r\r" + "会计科目代码 [" +
           code + "]" + "\r\r" + "账套中不存在末级为该代码的会计科目，故无法导入。" + "\r" +
           "请先确保账套中存在末级为该代码的会计科目，      " + "\r" +
           "不能直接导入不存在的或非末级的会计科目。";
}

// An account with sx 0 must have no auxiliary name, any other must have one. A row that passes
// also has its name planned, so call this only for rows that will be imported, and only after
// LeafAccountFault has accepted the code, because leaves.at throws for an unknown one.
std::string AttributeFault(const std::unordered_map<std::string, int>& leaves, AuxLookup& aux,
                           const std::string& code, const std::string& auxName, int row) {
    const int sx = leaves.at(code);
    if (sx == 0 && !auxName.empty())
        return "代码为：" + code + "的会计科目并没有设置属性，" + "\r" +
               "那么 Excel文件中的【辅助科目名称】就应该为空！" + "\r\r" + "请检查：第 " +
               std::to_string(row) + " 行" + "\r\r" + "　　　　并清除该行【辅助科目名称】的内容。";
    if (sx != 0 && auxName.empty())
        return "代码为：" + code + "的会计科目设置了属性，" + "\r" +
               "那么 Excel文件中的【辅助科目名称】就不能为空！" + "\r\r" + "请检查：第 " +
               std::to_string(row) + " 行" + "\r\r" + "　　　　并补充该行【辅助科目名称】的内容。";
    if (sx != 0) aux.plan(AttributeCategory(sx), auxName);
    return {};
}

std::string AuxNameCharactersFault(const std::string& auxName, int row) {
    // Searching byte by byte works for UTF-8, as the bytes of a multi-byte character are never "*"
    // or "%"; the full-width forms are let through.
    if (auxName.find_first_of("*%") == std::string::npos) return {};
    return "辅助科目名称不能含有以下字符：*  % " + CheckRowText(row);
}

// An exact match is the subject the row will use, so it is no fault. The fault is a near match:
// "abc" on the sheet where "ABC" is held. Ask before the name is planned, since afterwards find()
// succeeds and nothing is reported.
std::string AuxNameTakenFault(const AuxLookup& aux, int bh, const std::string& name, int row,
                              const std::string& column) {
    if (aux.find(bh, name)) return {};
    const std::string* held = aux.nameHeld(bh, name);
    if (!held) return {};
    return CellFaultText(
        row, column,
        "：[" + AuxKindName(bh) + "]类别里已经有了[" + gbk::trim(*held) + "]，不能再增加了！");
}

// Only names that would be new are tested; a subject already stored may keep such characters and
// still be used.
std::string NewAuxNameCharactersFault(const std::unordered_map<std::string, int>& leaves,
                                      const AuxLookup& aux, const std::string& code,
                                      const std::string& auxName, int row) {
    const int sx = leaves.at(code);
    if (sx == 0) return {};
    const AuxLookup::Subject* s = aux.find(AttributeCategory(sx), auxName);
    // A planned subject has no id until the run stores it.
    if (s && s->id != 0) return {};
    return AuxNameCharactersFault(auxName, row);
}

// Returns a copy, or a default Subject for an account with sx 0 or a name not found. To get the id
// of a subject new in this run, call it after storePlanned.
AuxLookup::Subject RowSubject(const std::unordered_map<std::string, int>& leaves,
                              const AuxLookup& aux, const std::string& code,
                              const std::string& auxName) {
    const int sx = leaves.at(code);
    if (sx == 0) return {};
    const AuxLookup::Subject* s = aux.find(AttributeCategory(sx), auxName);
    return s ? *s : AuxLookup::Subject{};
}

void ShowImportDbError(const std::exception& error, const std::string& dbName) {
    ShowDbError(error, ResolveDbPath(dbName));
}
