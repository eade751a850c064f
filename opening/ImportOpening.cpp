// The opening-balance import: one balance row of the start period per sheet row, a stored
// row of the same account and auxiliary subject overwritten, all in one transaction; the
// "√" of the optional 是否导入 column saved into the user's workbook once the rows are in.
#include <memory>

#include "core/MyDBUtils.h"
#include "opening/ImportSheet.h"
#include "opening/MyToXls2.h"
#include "platform/base/MessageSink.h"
#include "platform/workbook/Workbook.h"

namespace {

const char* const kMark = "是否导入";
const char* const kCode = "会计科目代码";
const char* const kAux = "辅助科目名称";
const char* const kNcJE = "年初余额";
const char* const kNcSL = "年初数量余额";
const char* const kJfJE = "月初借方累计";
const char* const kDfJE = "月初贷方累计";
const char* const kJE = "月初余额";
const char* const kJfSL = "月初借方数量累计";
const char* const kDfSL = "月初贷方数量累计";
const char* const kSL = "月初数量余额";

// ScanImportHeader looks for these names alone. A column name used further down but not listed
// here would read as column 0, that is, as missing from the sheet.
const std::vector<std::string> kNames = {kMark, kCode, kAux,  kNcJE, kNcSL, kJfJE,
                                         kDfJE, kJE,   kJfSL, kDfSL, kSL};

// The figure columns with the decimals they are stored with.
const std::pair<const char*, int> kFigures[] = {{kNcJE, 2}, {kNcSL, 4}, {kJfJE, 2}, {kDfJE, 2},
                                                {kJE, 2},   {kJfSL, 4}, {kDfSL, 4}, {kSL, 4}};

// "\r" is the line break in the message texts, doubled for an empty line between paragraphs.
const char* const kHeaderMissing =
    "要导入的 Excel 文件的第一行必须存在以下列名：\r\r"
    "会计科目代码、辅助科目名称、年初余额、年初数量余额\r\r"
    "列名要完全一致，如：【科目代码】与【会计科目代码】是不同的列名！\r\r"
    "此外，1)即使每行都没有内容，这些列名也必须存在；\r　　　2)允许有其他名称的多余的列名。";
const char* const kMonthHeaderMissing =
    "账套的启用月份不是 1 月份时，\r要导入的 Excel 文件的第一行还必须存在以下列名： \r\r"
    "月初借方累计　　、月初贷方累计　　、月初余额、  \r"
    "月初借方数量累计、月初贷方数量累计、月初数量余额\r\r"
    "即使每行都没有内容，这些列名也必须存在；\r此外，允许有其他名称的多余的列。";

}  // namespace

// Each check is a separate pass over all rows and stops the run at its first fault, so nothing is
// written to the database until stages 3 to 9 have passed for the whole sheet. The result is true
// once the balances are committed, even if the marks could not be saved afterwards.
bool ImportOpeningBalancesFromXls(const std::string& FileName, const std::string& DbName) {
    ImportDone = false;
    ReportStage(1, "打开 Excel 文件：");
    std::optional<ImportSheet> opened = OpenImportSheet(
        FileName, 2, "要导入的 Excel 文件的第一张 sheet 的行数[少于2行]太少，不予导入！");
    if (!opened) return false;
    ImportSheet& sheet = *opened;
    const int R = sheet.rows;
    const bool january = ImportBeginMonth == 1;

    ReportStage(2, "检查列名：");
    // Every name of kNames gets an entry: its column counted from 1, or 0 if the header lacks it.
    // A 0 for kMark is accepted, since that column is optional.
    std::map<std::string, int> col = ScanImportHeader(sheet, kNames);
    for (const char* n : {kCode, kAux, kNcJE, kNcSL})
        if (col[n] == 0) {
            ShowMsg(kHeaderMissing);
            return false;
        }
    if (!january)
        for (const char* n : {kJfJE, kDfJE, kJE, kJfSL, kDfSL, kSL})
            if (col[n] == 0) {
                ShowMsg(kMonthHeaderMissing);
                return false;
            }
    // Column 0 holds no cells, so a missing optional column reads as empty text here. Error values
    // read as empty too, which is why the code column is tested with isError first.
    auto cell = [&](int r, const char* name) -> const std::string& {
        return sheet.text(r, col[name]);
    };
    // Every pass must skip the same rows, or a row left out of the checks could reach the import.
    // A "√" from an earlier run does not skip a row: it is imported again and updates the stored
    // balance.
    auto passedOver = [&](int r) {
        const std::string& m = cell(r, kMark);
        return col[kMark] != 0 && (m == "*" || m == "否");
    };
    auto rowLabel = [&](int r, const std::string& what) {
        return "第" + std::to_string(r) + "行：" + what;
    };
    // The columns the rows are read from (a January start takes no month-start figures),
    // before anything reads a formula of unknown result as empty.
    std::map<std::string, int> read = col;
    // For a January start the month-start columns are dropped here, so a formula of unknown result
    // in them does not stop the import.
    if (january)
        for (const char* n : {kJfJE, kDfJE, kJE, kJfSL, kDfSL, kSL}) read.erase(n);
    // Until this call only row 1 is in memory, and cell() gives empty text for every data row.
    if (!ReadImportColumns(sheet, read)) return false;
    // Needs the mark column already read, because passedOver decides by it which rows' formulas
    // may be ignored.
    if (const std::string fault = UnknownFormulaFault(sheet, read, passedOver); !fault.empty()) {
        ShowMsg(fault);
        return false;
    }

    ReportStage(3, "检查本行是否有空列：");
    for (int r = 2; r <= R; ++r) {
        if (passedOver(r)) continue;
        ReportRow(r, R, rowLabel(r, cell(r, kCode)));
        // Tested before the empty check: an error value also reads as empty text and would
        // otherwise be reported as a missing code.
        if (sheet.isError(r, col[kCode])) {
            ShowMsg(ErrorValueText(r, kCode));
            return false;
        }
        if (cell(r, kCode).empty()) {
            ShowMsg("以下列的内容不能为空：会计科目代码\r\r请检查：第 " + std::to_string(r) +
                    " 行" + "\r\r" + "请注意：如果该行确实无数据，可将其整行删除，再导入！ " +
                    "\r\r" + "对于导入 Excel 文件的格式要求请看右侧的说明。" + "\r\r" +
                    "注：系统检测出总行数＝" + std::to_string(R));
            return false;
        }
    }

    ReportStage(4, "检查辅助科目名称不能含有：*、%：");
    for (int r = 2; r <= R; ++r) {
        if (passedOver(r)) continue;
        const std::string& name = cell(r, kAux);
        ReportRow(r, R, rowLabel(r, name));
        const std::string fault = AuxNameCharactersFault(name, r);
        if (!fault.empty()) {
            ShowMsg(fault);
            return false;
        }
    }

    ReportStage(5, "检测本行会计代码是否符合编码规则：");
    for (int r = 2; r <= R; ++r) {
        if (passedOver(r)) continue;
        ReportRow(r, R, rowLabel(r, cell(r, kCode)));
        const std::string fault = CodeLengthFault(cell(r, kCode), r);
        if (!fault.empty()) {
            ShowMsg(fault);
            return false;
        }
    }

    // The leaf accounts and auxiliary subjects are loaded once here; the later stages look them up
    // in memory instead of querying for each row.
    const db::Database d = OpenDbFile(DbName);
    std::unordered_map<std::string, int> leaves;
    AuxLookup aux;
    try {
        leaves = LeafAccounts(d);
        aux.load(d);
    } catch (const std::exception& e) {
        ShowImportDbError(e, DbName);
        return false;
    }

    // Has to come before stages 7 and 10, which fetch the account with leaves.at(code); that
    // throws for a code not in the map, and stage 7 runs outside any try block.
    ReportStage(6, "检测本行会计代码是否存在：");
    for (int r = 2; r <= R; ++r) {
        if (passedOver(r)) continue;
        ReportRow(r, R, rowLabel(r, cell(r, kCode)));
        const std::string fault = LeafAccountFault(leaves, cell(r, kCode), r);
        if (!fault.empty()) {
            ShowMsg(fault);
            return false;
        }
    }

    ReportStage(7, "检测会计科目与辅助科目是否匹配：");
    for (int r = 2; r <= R; ++r) {
        if (passedOver(r)) continue;
        ReportRow(r, R, rowLabel(r, cell(r, kCode) + "，" + cell(r, kAux)));
        // Besides checking, this call queues an auxiliary name not yet known for its category.
        // Nothing is inserted until storePlanned in stage 10.
        const std::string fault = AttributeFault(leaves, aux, cell(r, kCode), cell(r, kAux), r);
        if (!fault.empty()) {
            ShowMsg(fault);
            return false;
        }
    }

    // A key the sheet gives twice would leave one row holding whichever came last: refused.
    ReportStage(8, "检测是否有重复的行：");
    std::unordered_map<std::string, int> firstRowOf;
    for (int r = 2; r <= R; ++r) {
        if (passedOver(r)) continue;
        // The separator keeps code and name apart: without it, code "1001" with name "01" and code
        // "100101" with no name would give the same key.
        const std::string key = cell(r, kCode) + '\x1f' + cell(r, kAux);
        // emplace leaves an existing entry alone, so it->second is still the earlier row when the
        // message names both.
        auto [it, added] = firstRowOf.emplace(key, r);
        if (!added) {
            ShowMsg("会计科目代码[" + cell(r, kCode) + "]、辅助科目名称[" + cell(r, kAux) +
                    "]在 Excel 文件中出现了两次！\r\r请检查：第 " + std::to_string(it->second) +
                    " 行 和 第 " + std::to_string(r) + " 行");
            return false;
        }
    }

    ReportStage(9, "检测各列内容是否合适：");
    // CellFit keeps the first fault and turns later checks into no-ops, so the message names the
    // first bad cell in row order, and the loop ends after that row.
    CellFit fit(sheet);
    for (int r = 2; r <= R && fit.ok(); ++r) {
        if (passedOver(r)) continue;
        fit.width(r, col[kAux], kAux, 50);
        // Each figure as it will be stored, rounded, as the balance windows hold it.
        for (const auto& [n, decimals] : kFigures)
            if (!january || n == kNcJE || n == kNcSL) fit.number(r, col[n], n, decimals);
    }
    if (!fit.ok()) {
        ShowMsg(fit.message());
        return false;
    }

    ReportStage(10, "导入余额：");
    int count = 0;
    std::vector<int> written;
    try {
        // Opened before storePlanned, so new auxiliary subjects and the balance rows that refer to
        // them are committed together.
        db::BatchScope batch(d);
        // Must run before the row loop: it fills in the ids of the queued subjects, which
        // RowSubject hands out as the fzdm1 of each row.
        aux.storePlanned(d);
        for (int r = 2; r <= R; ++r) {
            if (passedOver(r)) continue;
            const std::string& code = cell(r, kCode);
            ReportRow(r, R, rowLabel(r, code + " " + cell(r, kAux)));
            const int kjsx = leaves.at(code);
            const AuxLookup::Subject subject = RowSubject(leaves, aux, code, cell(r, kAux));
            auto amount = [&](const char* n) { return col[n] ? ImportAmount(cell(r, n), 2) : 0.0; };
            auto quantity = [&](const char* n) {
                return col[n] ? ImportAmount(cell(r, n), 4) : 0.0;
            };
            double ncJE = amount(kNcJE), ncSL = quantity(kNcSL);
            double jfjeLJ = amount(kJfJE), dfjeLJ = amount(kDfJE), JE = amount(kJE);
            double jfslLJ = quantity(kJfSL), dfslLJ = quantity(kDfSL), SL = quantity(kSL);
            // In January the start of the month is the start of the year: the opening balance is
            // copied from the year-start figures and the cumulative figures are 0, whatever the
            // sheet's month-start columns hold.
            if (january) {
                JE = ncJE;
                SL = ncSL;
                jfjeLJ = dfjeLJ = jfslLJ = dfslLJ = 0;
            }
            // Quantities are kept for kjsx 4 and 14, and for any other nonzero kjsx if the
            // subject's sx is 1. In all other cases the sheet's quantities are dropped without a
            // message.
            const bool quantities = kjsx == 4 || kjsx == 14 || (kjsx != 0 && subject.sx == 1);
            if (!quantities) ncSL = SL = jfslLJ = dfslLJ = 0;
            ++count;
            // min(ID) yields one row even when nothing matches: null then means insert. If several
            // stored rows share the key, the one with the lowest ID is updated.
            const db::Value id = d.scalar(
                "select min(ID) from yeGL where year = ? and month = ? and kjdm = ? and fzdm1 = ?",
                {ImportBeginYear, ImportBeginMonth, code, subject.id});
            // The order must match the column lists of both statements. The insert puts the four
            // key values in front of these ten, the update puts the ID behind them.
            const db::Params values = {kjsx, subject.sx, ncJE,   ncSL,   JE,
                                       SL,   jfjeLJ,     dfjeLJ, jfslLJ, dfslLJ};
            if (id.isNull()) {
                db::Params p = {ImportBeginYear, ImportBeginMonth, code, subject.id};
                p.insert(p.end(), values.begin(), values.end());
                d.exec(
                    "insert into yeGL (year, month, kjdm, fzdm1, kjsx, fzsx, ncJE, ncSL, JE, SL, "
                    "jfjeLJ, dfjeLJ, jfslLJ, dfslLJ) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?)",
                    p);
            } else {
                db::Params p = values;
                p.push_back(id);
                d.exec(
                    "update yeGL set kjsx = ?, fzsx = ?, ncJE = ?, ncSL = ?, JE = ?, SL = ?, "
                    "jfjeLJ = ?, dfjeLJ = ?, jfslLJ = ?, dfslLJ = ? where ID = ?",
                    p);
            }
            written.push_back(r);
        }
        batch.commit();
    } catch (const std::exception& e) {
        ShowImportDbError(e, DbName);
        return false;
    }

    // The marks go into the user's file only for rows that are stored.
    if (col[kMark] != 0 && !written.empty()) {
        try {
            // The workbook as it was read: an .xls is converted once, and saved back once.
            wb::Workbook* book = sheet.book.get();
            book->activate(1);
            wb::Worksheet& ws = book->sheet(1);
            for (int r : written) ws.setText(r, col[kMark], "√");
            book->save();
        } catch (const std::exception& e) {
            ShowMsg(std::string("余额已经导入，但无法在 Excel 文件的【是否导入】列打勾：\r\r") +
                    e.what());
        }
    }

    ReportStage(20, "");
    ReportRow(R, R, "");
    // Set only here, past every early return, so it stays false after a refused or failed run.
    ImportDone = true;
    ShowMsg("导入或更新完毕！共涉及【" + std::to_string(count) + "】条记录。" + "\r\r" +
            "请马上去运行上一界面的【全面检测】，以及" + "\r" +
            "　　　　　【日常业务－－凭证检查】，以保证数据的正确性。 " + "\r\r" +
            "允许多次重复导入，而数据不会真正重复导入！");
    return true;
}
