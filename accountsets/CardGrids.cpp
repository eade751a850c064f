/*
 * Backs the card grids with in-memory look-ups, cell parsing, input checks and the saving of rows.
 * CardSetQueries::Open fills the maps that Account, Subject and SubjectNamed answer from, and
 * Close empties them. Cells are text throughout: the parsers turn unusable text into 0, while the
 * checks show a message and stop at the first wrong cell. SaveCardRows writes the rows marked "*"
 * but runs none of those checks itself, so a caller has to run them beforehand.
 */
#include "accountsets/CardGrids.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

#include "core/MyCheckInput.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const char* const CardPickerKeyHint = "按F5 或双击 或回车，均可弹出子窗口以便选择一个科目。";

// Closes first, so reopening on another set leaves no names of the old one. If one query fails,
// those already opened are closed again, and on success accounts and subjects are put back on
// their first row after the reading.
bool CardSetQueries::Open(const std::string& dbName, const std::string& cardsSql) {
    Close();
    if (!OpenDbQuery(accounts, dbName, "select * from kjkmEndALL order by dm") ||
        !OpenDbQuery(subjects, dbName, "select id,bh,mc,sx,py from fzkmGL order by py") ||
        !OpenDbQuery(cards, dbName, cardsSql)) {
        Close();
        return false;
    }
    for (accounts->First(); !accounts->Eof(); accounts->Next()) {
        const std::string dm = gbk::trim(accounts->AsString("dm"));
        // The first of equal codes wins, as a filter positioned on its first match.
        accountsByCode_.try_emplace(dm, CardAccount{accounts->AsString("mc"),
                                                    int(accounts->FieldByName("sx").AsInteger())});
    }
    for (subjects->First(); !subjects->Eof(); subjects->Next()) {
        CardSubject s{subjects->FieldByName("id").AsInteger(),
                      int(subjects->FieldByName("bh").AsInteger()), subjects->AsString("mc"),
                      int(subjects->FieldByName("sx").AsInteger())};
        // The map takes its copy before the list moves the subject away; the other order would
        // store an emptied name.
        subjectsById_.try_emplace(s.id, s);
        subjectList_.push_back(std::move(s));
    }
    accounts->First();
    subjects->First();
    return true;
}

void CardSetQueries::Close() {
    CloseDbQuery(accounts, true);
    CloseDbQuery(subjects, true);
    CloseDbQuery(cards, true);
    accountsByCode_.clear();
    subjectsById_.clear();
    subjectList_.clear();
}

// The cut to 20 bytes comes before the trimming, so a longer code is looked up by its beginning.
// The pointer leads into the map and is valid only until Close or the next Open.
const CardAccount* CardSetQueries::Account(std::string_view code) const {
    const std::string key = gbk::trim(VerLeftStr(code, 20));
    if (key.empty()) return nullptr;
    const auto it = accountsByCode_.find(key);
    return it == accountsByCode_.end() ? nullptr : &it->second;
}

const CardSubject* CardSetQueries::Subject(int64_t id) const {
    if (id <= 0) return nullptr;
    const auto it = subjectsById_.find(id);
    return it == subjectsById_.end() ? nullptr : &it->second;
}

bool CardSetQueries::SubjectNamed(std::string_view name, const std::vector<int>& kinds) const {
    const std::string_view wanted = gbk::trimView(name);
    return std::any_of(subjectList_.begin(), subjectList_.end(), [&](const CardSubject& s) {
        return std::find(kinds.begin(), kinds.end(), s.bh) != kinds.end() &&
               gbk::equalNoCase(gbk::trimView(s.mc), wanted);
    });
}

double CardNumber(std::string_view text) {
    const std::optional<double> v = num::parse(text);
    return v && std::isfinite(*v) ? *v : 0.0;
}

// Text that is no number passes, since CardNumber reads it as 0. The bound is tested on the value
// rounded to 2 decimals, while the message quotes the text as typed.
bool CardFiguresFit(const IStringGrid& grid, int markCol,
                    std::initializer_list<CardFigureCol> cols) {
    for (int r = kCardFirstRow; r < grid.rowCount(); ++r) {
        if (grid.cell(markCol, r) != "*") continue;
        for (const CardFigureCol& c : cols) {
            const std::string text = gbk::trim(grid.cell(c.col, r));
            const std::optional<double> v = num::parse(text);
            if (!v || FigureFits(VerRoundTo(*v, 2))) continue;
            ShowMsg("第 " + CardRowNumber(r) + " 行的" +
                    FigureOutOfRangeText(std::string("[") + c.heading + "]", text));
            return false;
        }
    }
    return true;
}

int CardWholeNumber(std::string_view text) {
    const std::string_view t = gbk::trimView(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (i == t.size()) return 0;
    long long value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return 0;
        value = value * 10 + (t[i] - '0');
        // Stopping here keeps long digit strings from overflowing. 32768 itself may go on because
        // the sign is applied later: "-32768" is kept, "32768" ends as 0.
        if (value > 32768) return 0;
    }
    if (negative) value = -value;
    return value < -32768 || value > 32767 ? 0 : int(value);
}

bool CardPeriodFits(CardPeriodPart part, int64_t value) {
    return part == CardPeriodPart::Year ? value >= 1000 && value <= 9999
                                        : value >= 1 && value <= 12;
}

std::string CardPeriodRuleText(CardPeriodPart part, std::string_view written) {
    return (part == CardPeriodPart::Year ? "年份只能是 1000 到 9999，不能是："
                                         : "月份只能是 1 到 12，不能是：") +
           std::string(written);
}

// Looks at all data rows, marked or not. Text that is no whole number needs no test of its own:
// "1.5" reads as 0, which fits neither a year nor a month, and the message still shows "1.5".
bool CardPeriodsFit(const IStringGrid& grid, std::initializer_list<CardPeriodCol> cols,
                    CardCell* wrong) {
    for (int r = kCardFirstRow; r < grid.rowCount(); ++r)
        for (const CardPeriodCol& c : cols) {
            const std::string text = gbk::trim(grid.cell(c.col, r));
            if (text.empty() || CardPeriodFits(c.part, CardWholeNumber(text))) continue;
            ShowMsg(std::string(c.words) +
                    (c.part == CardPeriodPart::Year ? "的年份有错！\n\n" : "的月份有错！\n\n") +
                    CardPeriodRuleText(c.part, text) + "\n\n请见：第 " + CardRowNumber(r) + " 行");
            if (wrong) *wrong = {c.col, r};
            return false;
        }
    return true;
}

// Text that is no number is kept as it is, so CardPeriodsFit can still refuse it; only a numeric
// zero becomes empty.
std::string CardPeriodText(const db::Value& value) {
    if (value.isNull()) return {};
    const std::string text = value.asString();
    const std::optional<double> number = num::parse(gbk::trimView(text));
    return number && *number == 0 ? std::string() : text;
}

std::string CardIdText(const db::Value& value) {
    const int64_t id = value.isNull() ? 0 : value.asInteger();
    return std::to_string(id);
}

std::string CardCodeText(const db::Value& value) { return gbk::trim(value.asString()); }

// The largest 18-digit number fits into 64 bits, so the conversion cannot overflow. A minus sign
// is no digit and gives 0.
int64_t CardIdOf(const std::string& text) {
    const std::string t = gbk::trim(text);
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos || t.size() > 18)
        return 0;
    return std::stoll(t);
}

db::Value CardTextValue(const std::string& text) {
    return text.empty() ? db::Value() : db::Value(text);
}

namespace {
// Bytes of the UTF-8 sequence that a lead byte starts (1 for stray bytes).
size_t sequenceLength(unsigned char lead) {
    // Tested from the highest bound down, since a longer sequence's lead byte also passes the
    // lower bounds. The lead byte of "张" is 0xE5 and gives 3.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

// A sequence cut off at the end of the text still counts as one character, because the step merely
// runs past the end.
int CardCharCount(std::string_view text) {
    int count = 0;
    for (size_t i = 0; i < text.size(); i += sequenceLength(static_cast<unsigned char>(text[i])))
        ++count;
    return count;
}

std::string CardCutToChars(std::string_view text, int maxChars) {
    size_t i = 0;
    for (int n = 0; n < maxChars && i < text.size(); ++n)
        i += sequenceLength(static_cast<unsigned char>(text[i]));
    // The last step can pass the end when the text stops inside a sequence, hence the smaller of
    // the two.
    return std::string(text.substr(0, std::min(i, text.size())));
}

// Judges length only, not whether the key suits the cell. With four digits in a Digits cell, a
// fifth is refused, but with one of them selected 4 - 1 + 1 = 4 still fits. A limit of 0 or less
// means none.
bool CardKeyFits(CardCellKind kind, int maxChars, std::string_view text, int selectedChars,
                 char32_t key) {
    if (key < 32) return true;
    if (kind != CardCellKind::Text && kind != CardCellKind::Digits) return true;
    const int limit = kind == CardCellKind::Digits ? kCardDigitsMax : maxChars;
    if (limit <= 0) return true;
    return CardCharCount(text) - std::max(0, selectedChars) + 1 <= limit;
}

std::string CardPeriodCaption(const std::string& beginYear, const std::string& beginMonth,
                              const std::string& jzYear, const std::string& jzMonth) {
    return "[" + beginYear + "." + beginMonth + "～" + jzYear + "." + jzMonth + "]";
}

bool AnyCardMarked(const IStringGrid& grid, int markCol) {
    for (int r = kCardFirstRow; r < grid.rowCount(); ++r)
        if (grid.cell(markCol, r) == "*") return true;
    return false;
}

void ClearCardMarks(IStringGrid& grid, int markCol) {
    for (int r = kCardFirstRow; r < grid.rowCount(); ++r)
        if (!grid.cell(markCol, r).empty()) grid.setCell(markCol, r, "");
}

// Grid row 2, the first below the two header rows, is number 1 to the operator.
std::string CardRowNumber(int row) { return std::to_string(row - 1); }

// The marks stay in the grid whatever the outcome, so clearing them after a success is left to the
// caller.
bool SaveCardRows(const std::string& dbName, const IStringGrid& grid, const CardSave& save) {
    const std::string path = ResolveDbPath(dbName);
    try {
        db::Database d(path);
        db::Transaction tx(d);
        for (int r = kCardFirstRow; r < grid.rowCount(); ++r) {
            if (grid.cell(save.markCol, r) != "*") continue;
            // A count other than 1 leaves before the commit, so updates already made for earlier
            // rows are not kept either.
            if (d.exec(save.updateSql, save.values(r)) != 1) {
                ShowMsg("第 " + CardRowNumber(r) + " 行的" + save.kindWords + " [" +
                        grid.cell(save.nameCol, r) +
                        "] 已不在本账套中（可能已被删除），\n本次没有保存任何一行！\n\n"
                        "请退出本窗口，再重新打开后录入。");
                return false;
            }
        }
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        ShowDbError(e, path);
        return false;
    }
}
