// The voucher import: every row of sheet 1 is examined, the rows of the chosen year and
// months become pzGL lines, all in one transaction with the auxiliary subjects they need.
//
// A line is held to what 凭证输入 saves (vouchers/VoucherSave and the fields of its window):
// what the window refuses would otherwise be stored and counted by the books, while the
// window could neither show the voucher nor save it again.
#include <set>
#include <tuple>

#include "core/MyDBUtils.h"
#include "opening/ImportSheet.h"
#include "opening/MyToXls2.h"
#include "platform/base/MessageSink.h"

namespace {

// These texts are both the header names looked for in row 1 and the keys of the column map, so a
// name used for a lookup must also stand in kNames. The map's operator[] answers an unlisted name
// with column 0, which is outside the sheet and reads empty.
const char* const kY = "年";
const char* const kM = "月";
const char* const kD = "日";
const char* const kNo = "凭证号";
const char* const kFjs = "附件数";
const char* const kZy = "摘要";
const char* const kCode = "会计科目代码";
const char* const kAux = "辅助科目名称";
const char* const kJfSL = "借方数量";
const char* const kJfDJ = "借方单价";
const char* const kJfJE = "借方金额";
const char* const kDfSL = "贷方数量";
const char* const kDfDJ = "贷方单价";
const char* const kDfJE = "贷方金额";
const char* const kZd = "制单人";

const std::vector<std::string> kNames = {kY,    kM,    kD,    kNo,   kFjs,  kZy,   kCode, kAux,
                                         kJfSL, kJfDJ, kJfJE, kDfSL, kDfDJ, kDfJE, kZd};

const char* const kHeaderMissing =
    "要导入的 Excel 文件的第一行必须存在以下列名：\r\r年、月、日、凭证号、附件数、摘要、\r"
    "会计科目代码、辅助科目名称、      \r借方数量、借方单价、借方金额、    \r"
    "贷方数量、贷方单价、贷方金额、    \r制单人\r\r"
    "列名要完全一致，如：【科目代码】与【会计科目代码】是不同的列名！\r\r"
    "此外，1)即使每行都没有内容，这些列名也必须存在；\r　　　2)允许有其他名称的多余的列名。";

using Key = std::tuple<int, int, int>;

// What the voucher window takes: a number from 1 within its 16-bit column, an attachment
// count of 0 or more, a year of four digits.
constexpr int64_t kFirstNumber = 1, kLastNumber = 32767;
constexpr int64_t kLastAttachments = 32767;
constexpr int64_t kFirstYear = 1000, kLastYear = 9999;
// The same decimals serve the checks and the insert, so that a figure is judged in the form in
// which it is stored. Changing one use without the other would let the two differ.
constexpr int kAmountDecimals = 2, kQuantityDecimals = 4;

}  // namespace

// Works in two halves. Stages 1 to 9 read and check, planning new subjects in memory only; stage
// 10 alone writes. Each failure shows a message and returns false. The checks cover each row, also
// those outside the chosen months, which stage 10 then passes over. The begin month, the year and
// month range and the code rule must be set before the call.
bool ImportVouchersFromXls(const std::string& FileName, const std::string& DbName) {
    // Cleared first, so that whichever return is taken early, the flag does not keep true from a
    // previous run.
    ImportDone = false;
    ReportStage(1, "打开 Excel 文件：");
    std::optional<ImportSheet> opened = OpenImportSheet(
        FileName, 3, "要导入的 Excel 文件的第一张 sheet 的行数[少于3行]太少，不予导入！");
    if (!opened) return false;
    ImportSheet& sheet = *opened;
    const int R = sheet.rows;

    ReportStage(2, "检查列名：");
    std::map<std::string, int> col = ScanImportHeader(sheet, kNames);
    // Past this loop each name in kNames has a real column, so the later col[...] lookups need no
    // test for 0.
    for (const std::string& n : kNames)
        if (col[n] == 0) {
            ShowMsg(kHeaderMissing);
            return false;
        }
    // Until this call only row 1 is in memory and the cells below it read empty, so it must come
    // before the first check of a data row.
    if (!ReadImportColumns(sheet, col)) return false;
    if (const std::string fault = UnknownFormulaFault(sheet, col); !fault.empty()) {
        ShowMsg(fault);
        return false;
    }
    // Returns a reference into the sheet, with "" for an error value as well as for an empty cell;
    // code that must tell the two apart asks isError or CellFit.
    auto cell = [&](int r, const char* name) -> const std::string& {
        return sheet.text(r, col[name]);
    };

    // Required cells, column by column from the left.
    ReportStage(3, "检查本行是否有空列：");
    // Pairs sort by column number first, so faults are found in the order of the sheet's columns
    // and not of the list. With the code in column 2 and the year in column 5, an empty code in
    // row 9 is reported before an empty year in row 3.
    std::vector<std::pair<int, std::string>> required;
    for (const char* n : {kY, kM, kNo, kCode}) required.emplace_back(col[n], n);
    std::sort(required.begin(), required.end());
    for (const auto& [c, name] : required)
        for (int r = 2; r <= R; ++r) {
            ReportRow(r, R, "第" + std::to_string(r) + "行：" + sheet.text(r, c));
            // Tested before emptiness, because text() gives "" for an error value and the user
            // would be told that a filled cell is empty.
            if (sheet.isError(r, c)) {
                ShowMsg(ErrorValueText(r, name));
                return false;
            }
            if (sheet.text(r, c).empty()) {
                ShowMsg("以下几列的内容不能为空：年、月、凭证号、会计科目代码\r\r请检查：第 " +
                        std::to_string(r) + " 行" + "\r\r" +
                        "请注意：如果该行确实无数据，可将其整行删除，再导入！ " + "\r\r" +
                        "对于导入 Excel 文件的格式要求请看右侧的说明。" + "\r\r" +
                        "注：系统检测出总行数＝" + std::to_string(R));
                return false;
            }
        }

    ReportStage(4, "检查年、月、凭证号及金额：");
    for (int r = 2; r <= R; ++r) {
        const int64_t y = LeadingWholeNumber(cell(r, kY));
        const int64_t m = LeadingWholeNumber(cell(r, kM));
        const int64_t no = LeadingWholeNumber(cell(r, kNo));
        // A text without a leading digit reads 0, so "abc" is refused here together with a real 0.
        // A negative number passes this test and is caught by the range checks that follow.
        if (y == 0 || m == 0 || no == 0) {
            ShowMsg("以下几列的内容不能为 0：年、月、凭证号！" + CheckRowText(r));
            return false;
        }
        // A voucher numbered -1 would be counted by the books and by the balance before a
        // voucher, but 凭证输入 starts at number 1 and its field takes digits only.
        CellFit number(sheet);
        if (!number.whole(r, col[kNo], kNo, kFirstNumber, kLastNumber)) {
            ShowMsg(number.message());
            return false;
        }
        if (m < 1 || m > 12) {
            ShowMsg("月份非法[不在 1--12 之间]！" + CheckRowText(r));
            return false;
        }
        // The month counts only in the begin year itself. With a begin of 2014 and 5, April 2014
        // is refused, while May 2014 and January 2015 pass.
        if (y < ImportBeginYear || (y == ImportBeginYear && m < ImportBeginMonth)) {
            ShowMsg("要导入的年月不能早于账套的启用年月！" + CheckRowText(r));
            return false;
        }
        // An amount that is no number or no figure the books take is named as itself, not
        // taken for an empty one.
        CellFit amounts(sheet);
        if (!amounts.number(r, col[kJfJE], kJfJE, kAmountDecimals) ||
            !amounts.number(r, col[kDfJE], kDfJE, kAmountDecimals)) {
            ShowMsg(amounts.message());
            return false;
        }
        // Compared as they will be stored: 0.004 is stored as 0.
        if (ImportAmount(cell(r, kJfJE), kAmountDecimals) == 0 &&
            ImportAmount(cell(r, kDfJE), kAmountDecimals) == 0) {
            ShowMsg("借贷方金额不能都是0或空！" + CheckRowText(r));
            return false;
        }
    }

    ReportStage(5, "检测本行会计代码是否符合编码规则：");
    for (int r = 2; r <= R; ++r) {
        const std::string fault = CodeLengthFault(cell(r, kCode), r);
        if (!fault.empty()) {
            ShowMsg(fault);
            return false;
        }
    }

    const db::Database d = OpenDbFile(DbName);
    std::unordered_map<std::string, int> leaves;
    AuxLookup aux;
    std::set<Key> stored;
    try {
        leaves = LeafAccounts(d);
        aux.load(d);
        // Only the chosen months are fetched, since rows outside them are not inserted and cannot
        // collide. The key includes year and month because the same number may occur in different
        // months.
        auto rs = d.query(
            "select distinct year, month, pzh from pzGL where year = ? and month >= ? and month <= "
            "?",
            {ImportYear, ImportMonthFrom, ImportMonthTo});
        for (rs->First(); !rs->Eof(); rs->Next())
            stored.emplace(int((*rs)["year"].asInteger()), int((*rs)["month"].asInteger()),
                           int((*rs)["pzh"].asInteger()));
    } catch (const std::exception& e) {
        ShowImportDbError(e, DbName);
        return false;
    }

    ReportStage(6, "检测本行会计代码是否存在：");
    // Stage 10 takes the attribute with leaves.at(code), which throws for an unknown code; this
    // pass refuses such a code first, with a message naming the row.
    for (int r = 2; r <= R; ++r) {
        const std::string fault = LeafAccountFault(leaves, cell(r, kCode), r);
        if (!fault.empty()) {
            ShowMsg(fault);
            return false;
        }
    }

    ReportStage(7, "检测会计科目与辅助科目是否匹配：");
    for (int r = 2; r <= R; ++r) {
        // Besides checking, this plans a missing subject in aux, in memory. The name check after
        // it depends on that, as it looks only at subjects the run adds.
        std::string fault = AttributeFault(leaves, aux, cell(r, kCode), cell(r, kAux), r);
        if (fault.empty())
            fault = NewAuxNameCharactersFault(leaves, aux, cell(r, kCode), cell(r, kAux), r);
        if (!fault.empty()) {
            ShowMsg(fault);
            return false;
        }
    }

    // Both end months are included. Taking 64-bit values lets a huge number be compared before it
    // is narrowed to int. Stages 8 and 10 share this test, so the rows checked for existing
    // numbers are the rows inserted.
    auto inRange = [](int64_t y, int64_t m) {
        return y == ImportYear && m >= ImportMonthFrom && m <= ImportMonthTo;
    };
    ReportStage(8, "检测凭证号是否已经存在：");
    for (int r = 2; r <= R; ++r) {
        const int64_t y = LeadingWholeNumber(cell(r, kY));
        const int64_t m = LeadingWholeNumber(cell(r, kM));
        const int64_t no = LeadingWholeNumber(cell(r, kNo));
        // Compared with the database alone: several rows of the workbook with one number are the
        // lines of one voucher, not duplicates.
        if (inRange(y, m) && stored.count(Key(int(y), int(m), int(no)))) {
            ShowMsg("要导入的凭证号已经存在：" + std::to_string(y) + "." + std::to_string(m) + "#" +
                    std::to_string(no) + "\r\r" + "请检查：第 " + std::to_string(r) + " 行" +
                    "\r\r" + "请改号后再导入！");
            return false;
        }
    }

    // What the columns can hold, checked before anything is written.
    ReportStage(9, "检测各列内容是否合适：");
    // One checker serves all rows and keeps the first fault's message; the loop ends once it holds
    // one.
    CellFit fit(sheet);
    for (int r = 2; r <= R && fit.ok(); ++r) {
        // A year beyond four digits is refused also on a row outside the range, as every
        // row's month and day are.
        fit.whole(r, col[kY], kY, kFirstYear, kLastYear);
        fit.whole(r, col[kM], kM, 1, 12);
        fit.whole(r, col[kFjs], kFjs, 0, kLastAttachments);
        // An error value reads as "" and would be stored as day 1 below, so it has to be refused
        // here.
        fit.value(r, col[kD], kD);
        // Widths count characters, not bytes: 40 Chinese characters take 120 bytes in UTF-8 and
        // still fit.
        fit.width(r, col[kZy], kZy, 40);
        fit.width(r, col[kAux], kAux, 50);
        for (const char* n : {kJfSL, kJfDJ, kJfJE, kDfSL, kDfDJ, kDfJE})
            fit.number(r, col[n], n,
                       n == kJfJE || n == kDfJE ? kAmountDecimals : kQuantityDecimals);
        fit.width(r, col[kZd], kZd, 8);
        // fit.ok() comes first so that year and month are known to be in range before they are
        // cast. A day cell without a leading number skips the date check and is stored as day 1.
        if (fit.ok() && HasLeadingWholeNumber(cell(r, kD))) {
            const int64_t y = LeadingWholeNumber(cell(r, kY));
            const int64_t m = LeadingWholeNumber(cell(r, kM));
            const int64_t day = LeadingWholeNumber(cell(r, kD));
            // The clamp keeps a huge number from wrapping into a real day when cast: 4294967297
            // could become 1, but is held at 99, a day no month has.
            if (!DayExists(int(y), int(m), int(std::clamp<int64_t>(day, -1, 99))))
                fit.fault(r, "【日】列的日期不存在：" + std::to_string(y) + "年" +
                                 std::to_string(m) + "月" + cell(r, kD) + "日");
        }
    }
    if (!fit.ok()) {
        ShowMsg(fit.message());
        return false;
    }

    ReportStage(10, "导入凭证：");
    std::set<Key> vouchers;
    std::map<Key, int> linesOf;
    try {
        // An exception thrown after this point skips batch.commit() and goes to the handler below.
        db::BatchScope batch(d);
        // Must precede the inserts: a planned subject has id 0 until it is stored, and the lines
        // would carry that 0.
        aux.storePlanned(d);
        for (int r = 2; r <= R; ++r) {
            const int y = int(LeadingWholeNumber(cell(r, kY)));
            const int m = int(LeadingWholeNumber(cell(r, kM)));
            if (!inRange(y, m)) continue;
            ReportRow(r, R, "第" + std::to_string(r) + "行：" + cell(r, kCode));
            const int no = int(LeadingWholeNumber(cell(r, kNo)));
            const Key key(y, m, no);
            vouchers.insert(key);
            // The line's place within its voucher, counted from 1 even when the rows are
            // scattered. If rows 2, 3 and 7 belong to one voucher and row 5 to another, they get
            // 1, 2 and 3. The insert caps it at 32767.
            const int place = ++linesOf[key];
            const std::string& code = cell(r, kCode);
            const AuxLookup::Subject subject = RowSubject(leaves, aux, code, cell(r, kAux));
            const std::string& dayText = cell(r, kD);
            const int day = HasLeadingWholeNumber(dayText) ? int(LeadingWholeNumber(dayText)) : 1;
            auto text = [&](const char* n) {
                const std::string& t = cell(r, n);
                return t.empty() ? db::Value() : db::Value(t);
            };
            // Values are bound by position, so the column list, the 18 placeholders and the values
            // below must change together.
            d.exec(
                "insert into pzGL (year, month, day, pzh, fjs, zy, kjdm, kjsx, fzdm1, fzsx, jfSL, "
                "jfDJ, jfJE, dfSL, dfDJ, dfJE, zdRen, XhinPzh) "
                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {y, m, day, no, int(LeadingWholeNumber(cell(r, kFjs))), text(kZy), code,
                 leaves.at(code), subject.id, subject.sx,
                 ImportAmount(cell(r, kJfSL), kQuantityDecimals),
                 ImportAmount(cell(r, kJfDJ), kQuantityDecimals),
                 ImportAmount(cell(r, kJfJE), kAmountDecimals),
                 ImportAmount(cell(r, kDfSL), kQuantityDecimals),
                 ImportAmount(cell(r, kDfDJ), kQuantityDecimals),
                 ImportAmount(cell(r, kDfJE), kAmountDecimals), text(kZd), std::min(place, 32767)});
        }
        batch.commit();
    } catch (const std::exception& e) {
        ShowImportDbError(e, DbName);
        return false;
    }

    ReportStage(20, "");
    ImportDone = true;
    ShowMsg("导入完毕！共导入【" + std::to_string(vouchers.size()) + "】份凭证" + "\r" +
            "　　注：如果一张凭证分散在多个地方，则该统计数不准确。" + "\r\r" +
            "请马上去运行【日常业务－－凭证检查】，以保证数据的正确性。");
    return true;
}
