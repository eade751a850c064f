#include "monthend/periodend/PeriodEndRun.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>

#include "accountsets/AccountSetRegistry.h"
#include "core/MyCheckInput.h"
#include "core/MyDBUtils.h"
#include "core/MyOperators.h"
#include "core/MyPeriods.h"
#include "core/MyPubStatus.h"
#include "core/MyRenumber.h"
#include "core/MyRights.h"
#include "core/MyZtList.h"
#include "core/VoucherNumbers.h"
#include "monthend/periodend/AutoVoucherGeneration.h"
#include "monthend/periodend/MonthReport.h"
#include "monthend/periodend/NextYearOpening.h"
#include "monthend/periodend/StagedReports.h"
#include "platform/base/FaultPoint.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/text/Gbk.h"
#include "reports/DamagedRows.h"
#include "reports/FormulaEngine.h"
#include "reports/GeneratedReports.h"
#include "reports/QuickReports.h"

const char* const PeriodEndDoneText = "期末处理已经完成，请看界面上的说明。";
const char* const PeriodEndDoneErrorsText = "期末处理已经完成，但有错误，请看界面上的说明。";

namespace {

std::string text(int v) { return std::to_string(v); }

void lines(PeriodEndOutput& out, std::initializer_list<std::string> texts) {
    for (const std::string& t : texts) out.LogLine(t);
}

// The name cwSys.mdb has on the set's connection while a month is written.
const char* const kSystemSchema = "korvel_sys";

// The bookkeeping month a processed month leaves: the month after it, or with the choice
// to stay, the last month of the range itself.
std::pair<int, int> bookMonthAfter(const PeriodEndChoices& choices) {
    const bool last = PeriodEndYear == RangeEndYear && PeriodEndMonth == RangeEndMonth;
    if (choices.stayInMonth && last) return {PeriodEndYear, PeriodEndMonth};
    return PeriodEndMonth == 12 ? std::pair{PeriodEndYear + 1, 1}
                                : std::pair{PeriodEndYear, PeriodEndMonth + 1};
}

// A value of the month's lines (its year's up to it) or of the year's balances that is no
// number (text another program stored, a damaged copy's "1e999x"): SQL's sums would count it
// as 0 or as an infinity and the month would be closed on it. Its block names the row; true
// when one was found.
bool reportDamagedRow(PeriodEndOutput& Form, const db::Database& set) {
    const auto bad = FindDamagedRow(set, PeriodEndYear, PeriodEndYear, PeriodEndMonth);
    if (!bad) return false;
    lines(Form, {"　▲错误：账套数据中有一行已损坏，本月没有处理。", "　　" + bad->Describe(),
                 "　　把它当作 0（或无穷大）计算，结出的账就是错的。", "", "　　处理方法：",
                 "　　请从最近一次的备份中恢复该账套，或修正这一行后，再运行本处。", ""});
    return true;
}

// The tables of the set a month reads, as its log names them: the chart, the subjects, the
// balances and the lines the formula data are made of, and the rules of the automatic
// vouchers.
struct MonthTable {
    const char* table;
    const char* name;
};
const MonthTable kMonthTables[] = {
    {"kjkmGL", "会计科目表"},
    {"fzkmGL", "辅助科目表"},
    {"yeGL", "余额表"},
    {"pzGL", "凭证表"},
    {"pzAutoMcGL2", "自动凭证设置表"},
    {"pzAutoDyGL2", "自动凭证分录表"},
    {"pzAutoMcGL2_1", "自动凭证税项表"},
};

// A table the month reads that the set lacks or whose rows cannot be read (another program
// dropped it, a damaged copy lost it): the formula data and the rules would fail halfway,
// and the month's block would tell only that nothing was generated. Its block names the
// table; true when one was found. Another user writing the set is left to the month's own
// message.
bool reportUnreadableTable(PeriodEndOutput& Form, const db::Database& set) {
    for (const MonthTable& t : kMonthTables) {
        const std::string named = std::string(t.name) + "(" + t.table + ")";
        std::vector<std::string> said;
        try {
            if (!set.tableExists(t.table))
                said = {"　▲错误：账套数据中没有" + named + "，本月没有处理。"};
            else
                set.query("select * from [" + std::string(t.table) + "] where 1 = 0");
        } catch (const db::Error& e) {
            if (e.isBusy()) throw;
            said = {"　▲错误：账套数据中的" + named + "无法读取，本月没有处理。",
                    "　　数据库的信息：" + std::string(e.what())};
        }
        if (said.empty()) continue;
        for (const std::string& line : said) Form.LogLine(line);
        lines(Form, {"", "　　处理方法：", "　　请从最近一次的备份中恢复该账套，再运行本处。", ""});
        return true;
    }
    return false;
}

// Writes a set's bookkeeping month; false after the database's message.
bool writeBookMonth(int64_t id, int year, int month) {
    const std::string path = ResolveDbPath("cwSys.mdb");
    try {
        db::Database(path).exec(
            "update ztGL set jzYear = ?, jzMonth = ? where id = ? and "
            "(jzYear is null or jzMonth is null or jzYear <> ? or jzMonth <> ?)",
            {year, month, id, year, month});
        return true;
    } catch (const std::exception& e) {
        ShowDbError(e, path);
        return false;
    }
}

// The right a start month needs against the set's bookkeeping month: two months back or
// more 68 and 67, one month back 67, else 66.
bool rangeAllowed(const PeriodEndSetChoice& set, int startYear, int startMonth) {
    const int n = ComparePeriods(set.jzYear, set.jzMonth, startYear, startMonth, true);
    if (n < -1) return HasRight(50, 68) && HasRight(50, 67);
    if (n == -1) return HasRight(50, 67);
    return HasRight(50, 66);
}

void readSet(const AccountSetRecord& r) {
    PeriodEndSetId = r.id;
    PeriodEndDbName = gbk::trim(r.dbname);
    PeriodEndSetName = r.mc;
    PeriodEndUnitName = r.dwmc;
    PeriodEndTaxId = r.TID;
    PeriodEndSupervisor = r.dwzg;
    PeriodEndAccountant = r.dwkj;
    PeriodEndBookkeeper = r.dwjz;
    PeriodEndAuditor = r.dwsh;
    PeriodEndZdLX = r.zdLX;
    PeriodEndBeginYear = r.beginYear;
    PeriodEndBeginMonth = r.beginMonth;
    PeriodEndBookYear = r.jzYear;
    PeriodEndBookMonth = r.jzMonth;
}

}  // namespace

void LoadMonetaryAccounts() { MonetaryAccounts = GetMonetaryAccounts(PeriodEndDbName); }

void ReportMissingReportDefinition(PeriodEndOutput& Form, bool Blank) {
    lines(Form, {"　▲错误：", "　　报表定义表：" + SysDataDir + ReportDefName,
                 Blank ? "　　内容空白！所以本月生成的报表也将是空白的。"
                       : "　　不存在！所以本月报表没有生成。",
                 "", "　　说明：", "　　在创建账套时，系统都会为每个账套配上一个报表定义表，",
                 "　　每次期末处理时，都会根据报表定义表来生成实际的报表，",
                 "　　如果没有报表定义表，就无法生成实际的报表，",
                 "　　如果报表定义表空白，生成实际的报表也会是空白的。", "", "　　错误产生原因：",
                 "　　手工拷贝软件到另一个位置时漏掉了：" + ReportDefName,
                 "　　或其他原因导致这个文件丢失。", "", "　　处理方法：",
                 "　　进入[基础设置－报表设计]、点击[从别处导入]，", "　　这样即可恢复它。", ""});
}

void ReportMissingMonetaryAccounts(PeriodEndOutput& Form) {
    lines(Form, {"　▲错误：", "　　你没有选择货币性代码(即现金/银行存款等科目)",
                 "　　这样无法生成现金流量报表。", "　　若有类似[流入/流出]公式则以零替代。", "",
                 "　　处理方法：", "　　在[基础设置]－[会计科目设置]中，",
                 "　　将现金、银行存款等科目的货币属性设为：是。"});
}

bool CheckPeriodEndDatabase(PeriodEndOutput& Form) {
    if (PeriodEndDbName.empty()) {
        lines(Form,
              {"", "　▲严重错误：账套没有对应的数据库！", "　　处理方法：（严重！无法处理）！"});
        return false;
    }
    switch (AccountSetDbStateOf(PeriodEndDbName)) {
        case AccountSetDbState::Present:
            return true;
        case AccountSetDbState::BeingMade: {
            const std::vector<std::string> message = AccountSetBeingMadeMessage(PeriodEndDbName);
            Form.LogLine("");
            Form.LogLine("　▲错误：" + message[0]);
            for (size_t i = 1; i < message.size(); ++i) Form.LogLine("　　" + message[i]);
            Form.LogLine("　　本次没有处理！");
            return false;
        }
        case AccountSetDbState::Missing:
            break;
    }
    lines(Form,
          {"", "　▲严重错误：账套对应的数据库不存在！", "　　处理方法：（严重！无法处理）！"});
    return false;
}

RangeCheck CheckPeriodEndRange(PeriodEndHost& Form, bool MultiMonth) {
    const std::string L = MultiMonth ? "年月(指开始年月)" : "年月";
    if (!CheckPeriodEndDatabase(Form)) return RangeCheck::Refused;
    if (RangeEndYear - RangeStartYear > 3) {
        lines(Form, {"", "　▲错误：", "　　一次性处理最多不能超过 3 年！", "", "　　处理方法：",
                     "　　请重新输入右侧的起止年月，然后再处理。"});
        return RangeCheck::Refused;
    }
    if (ComparePeriods(RangeStartYear, RangeStartMonth, RangeEndYear, RangeEndMonth, false) < 0) {
        lines(Form,
              {"", "　▲错误：", "　　你所输入的终止年月不能早于起始年月！", "　　本次没有处理！",
               "", "　　处理方法：", "　　请重新正确输入右侧的年月，然后再处理。"});
        return RangeCheck::Refused;
    }
    if (ComparePeriods(PeriodEndBeginYear, PeriodEndBeginMonth, RangeStartYear, RangeStartMonth,
                       false) < 0) {
        lines(Form, {"", "　▲错误：", "　　你所输入的" + L + "不能早于该账套的启用年月！",
                     "　　早于启用年月就无法处理，所以本次没有处理！", "", "　　处理方法：",
                     "　　请重新正确输入右侧的年月，然后再处理。"});
        return RangeCheck::Refused;
    }
    if (RangeStartYear < PeriodEndBookYear && (PeriodEndBookMonth >= 6 || RangeStartMonth <= 6)) {
        const std::optional<std::string> typed = Form.AskPassword(
            "请再次确认！",
            "你要处理的月份比较早，为防止误操作，\r"
            "请输入你进入本软件时在【操作员登录】界面的密码（是密码，不是代号！）：\r");
        if (!typed) {
            lines(Form, {"", "　△提示：本次没有处理！", ""});
            return RangeCheck::Declined;
        }
        if (!VerifyLoggedInOperator(FirstChars(*typed, 10))) {
            lines(Form, {"", "　△提示：要求确认的密码不符，没有处理！", ""});
            ShowMsg("密码不符，没有处理！");
            return RangeCheck::Declined;
        }
    }
    if (ComparePeriods(PeriodEndBookYear, PeriodEndBookMonth, RangeStartYear, RangeStartMonth,
                       false) > 0) {
        const std::string book = text(PeriodEndBookYear) + "年" + text(PeriodEndBookMonth) + "月";
        lines(Form, {"", "　▲错误：", "　　你所输入的" + L + "太大！所以本次没有处理！", "",
                     "　　请按以下方法操作：", "　1)先勾选账套；", "　2)再输入年、月",
                     "　　输入的" + L + "不能晚于本账套的记账年月，即：" + book,
                     "　　若要处理更晚的年月，必须从：" + book + "　开始处理，",
                     "　　逐月处理到需要的年、月；不能跳月份处理！"});
        return RangeCheck::Refused;
    }
    return RangeCheck::Passed;
}

bool PrepareFormulaContext(PeriodEndHost& Form, bool RefreshOnly) {
    FormulaEngine& engine = PeriodEndEngine();
    Form.InnerRange(11);
    if (RefreshOnly) {
        const bool ok = engine.Refresh();
        Form.InnerFull();
        return ok;
    }
    FormulaContext context;
    context.DbName = PeriodEndDbName;
    context.UnitName = PeriodEndUnitName;
    context.TaxNo = PeriodEndTaxId;
    context.Supervisor = PeriodEndSupervisor;
    context.Accountant = PeriodEndAccountant;
    context.ReportYear = PeriodEndYear;
    context.ReportMonth = PeriodEndMonth;
    context.RangeFirstMonth = 1;
    context.RangeLastMonth = PeriodEndMonth;
    context.SetStartYear = PeriodEndBeginYear;
    context.SetStartMonth = PeriodEndBeginMonth;
    context.SystemKind = PeriodEndZdLX;
    LoadMonetaryAccounts();
    context.MonetaryAccounts = MonetaryAccounts;
    Form.InnerStep();
    const bool ok = engine.Prepare(context);
    Form.InnerFull();
    return ok;
}

bool RenumberAfterPeriodEnd(PeriodEndHost& Form) {
    if (!RenumberMonthVouchers(PeriodEndDbName, PeriodEndYear, PeriodEndMonth, false)) return false;
    Form.LogLine("　☆" + PeriodEndYearText + "年" + PeriodEndMonthText + "月份的凭证号已经重排。");
    return true;
}

MonthOutcome ProcessPeriodEndMonth(PeriodEndHost& Form, const PeriodEndChoices& Choices) {
    if (!PeriodEndDemoMode) Form.Yield();
    PeriodEndReportPath = MonthReportPath(PeriodEndSetId, PeriodEndYear, PeriodEndMonth);
    MonthReportName = std::filesystem::path(PeriodEndReportPath).filename().string();
    if (RangeStartYear != RangeEndYear || RangeStartMonth != RangeEndMonth)
        lines(Form, {"", "----------" + PeriodEndYearText + "年" + PeriodEndMonthText + "月", ""});

    // The step under way, for the block that says which of them failed.
    enum class Step { Vouchers, BudgetNumbers, NextYear } step = Step::Vouchers;
    bool clean = true;
    const db::Database set(ResolveDbPath(PeriodEndDbName));
    // The month's report is written under a staged name before the commit (it reads the
    // month as its writes leave it) and takes its name after it; a month rolled back takes
    // its staged report away, and one killed after its commit has it put in place at the
    // next start.
    StagedMonthReport report(PeriodEndSetId, PeriodEndReportPath);
    try {
        // The month's writes, the change of its report and the bookkeeping month it leaves
        // commit as one, across the set's database and cwSys.mdb: a kill at any moment
        // leaves both as they were or both done.
        db::JointTransaction month(set, db::Database(ResolveDbPath("cwSys.mdb")), kSystemSchema);
        if (reportUnreadableTable(Form, set) || reportDamagedRow(Form, set)) {
            PeriodEndEngine().Free();
            return MonthOutcome::RolledBack;
        }
        clean = GenerateAutoVouchers(Form);
        // Renumbering's false only says there was no gap to close; a failed write raises.
        if (Choices.renumber) RenumberAfterPeriodEnd(Form);
        if (PeriodEndZdLX == 1 && BudgetNumberingOfMonth) {
            step = Step::BudgetNumbers;
            BudgetNumberingOfMonth(set, PeriodEndYear, PeriodEndMonth);
            step = Step::Vouchers;
        }
        if (PeriodEndMonth == 12) {
            step = Step::NextYear;
            CarryForwardToNextYear(Form);
        }
        std::error_code ec;
        if (Choices.noReport) {
            report.Remove();
        } else if (std::filesystem::exists(ReportDefPath, ec)) {
            switch (GenerateMonthReport(Form, report.StagedPath())) {
                case MonthReportResult::Filled:
                    report.Replace();
                    break;
                case MonthReportResult::FilledBlank:
                    report.Replace();
                    clean = false;
                    break;
                case MonthReportResult::Failed:
                    // No outdated figures stand under the month's name.
                    report.Remove();
                    clean = false;
                    break;
                case MonthReportResult::NotWritten:
                    clean = false;
                    break;
            }
            FaultPoint("periodend: report staged");
        }
        PeriodEndEngine().Free();
        const auto [bookYear, bookMonth] = bookMonthAfter(Choices);
        try {
            set.exec("update " + std::string(kSystemSchema) +
                         ".ztGL set jzYear = ?, jzMonth = ? where id = ?",
                     {bookYear, bookMonth, PeriodEndSetId});
        } catch (const db::Error& e) {
            // Told as a bookkeeping month that cannot be written always was, by the
            // database's message; the month's writes go back with it.
            ShowDbError(e, ResolveDbPath("cwSys.mdb"));
            return MonthOutcome::RolledBack;
        }
        report.Record(set, kSystemSchema);
        month.commit();
    } catch (const std::exception& e) {
        // The month stands as it was before; the engine's data held its lines.
        PeriodEndEngine().Free();
        const auto* failure = dynamic_cast<const db::Error*>(&e);
        const auto* full = dynamic_cast<const VoucherNumbersFull*>(&e);
        if (failure && failure->isBusy())
            lines(Form,
                  {"　▲错误：期末结转数据没有写入：账套【" + PeriodEndSetName +
                       "】正被其他用户写入（如正在输入凭证）。",
                   "", "　　处理方法：", "　　请稍后再运行本处；或请其他用户暂停对该账套的操作后，",
                   "　　再运行本处。"});
        else if (const std::string advice =
                     failure ? DbFailureAdvice(*failure, set.path()) : std::string();
                 !advice.empty())
            lines(Form, {"　▲错误：期末结转数据没有写入。", "　　" + advice});
        else if (full)
            lines(Form, {"　▲错误：" + full->Detail(), std::string("　　") + kVoucherNumberRange,
                         "　　期末结转数据没有写入，本月没有处理。"});
        else if (step == Step::BudgetNumbers)
            lines(Form, {"　▲错误：预算号没有正确生成，本月没有处理。", "", "　　处理方法：",
                         "　　先去[日常业务]－[凭证检查]处进行检查，再运行本处。"});
        else if (step == Step::NextYear)
            lines(Form, {"　▲错误：新一年度的数据没有生成。", "", "　　处理方法：",
                         "　　请检查是否有他人打开了数据或同时运行该功能，",
                         "　　请其退出，然后再运行此处功能。"});
        else
            lines(Form, {"　▲错误：期末结转数据没有正确生成。", "", "　　处理方法：",
                         "　　先去[日常业务]－[凭证检查]处进行检查，再运行本处。"});
        // The database's own words, said to be its; every other failure of the month says
        // in its own words what could not be done.
        if (full)
            lines(Form, {""});
        else
            lines(Form,
                  {"　　（" + std::string(failure ? "数据库的信息：" : "") + e.what() + "）", ""});
        return MonthOutcome::RolledBack;
    }
    if (!report.Publish(Form)) clean = false;
    Form.Yield();
    return clean ? MonthOutcome::Done : MonthOutcome::DoneWithErrors;
}

PeriodEndResult RunPeriodEnd(const PeriodEndRequest& Request, PeriodEndHost& Form,
                             PeriodEndField* Refused) {
    if (Refused) *Refused = PeriodEndField::None;
    RunStartTime = std::chrono::system_clock::now();
    if (Request.sets.empty()) {
        ShowMsg("请勾选账套，可以多选。");
        return PeriodEndResult::Refused;
    }
    const bool multi = Request.choices.multiMonth;
    // The fields' own exit checks, again: a run started before a field was left would
    // otherwise take a month outside 1 to 12 (or a year not of four digits) as a month to
    // process and move the bookkeeping month by it. In one month's mode the end is the start: a
    // refusal names the start's field, the one shown.
    const std::string& endYear = multi ? Request.endYear : Request.startYear;
    const std::string& endMonth = multi ? Request.endMonth : Request.startMonth;
    const struct {
        const std::string& text;
        bool year;
        PeriodEndField field;
    } fields[] = {
        {Request.startYear, true, PeriodEndField::StartYear},
        {Request.startMonth, false, PeriodEndField::StartMonth},
        {endYear, true, multi ? PeriodEndField::EndYear : PeriodEndField::StartYear},
        {endMonth, false, multi ? PeriodEndField::EndMonth : PeriodEndField::StartMonth},
    };
    for (const auto& f : fields)
        if (f.year ? !CheckTextLengthRange("年", f.text, 4, 4, "-1", "-1")
                   : !CheckFloatText("月", f.text, 1, 12)) {
            if (Refused) *Refused = f.field;
            return PeriodEndResult::Refused;
        }
    RangeStartYear = std::atoi(Request.startYear.c_str());
    RangeStartMonth = std::atoi(Request.startMonth.c_str());
    RangeEndYear = std::atoi(endYear.c_str());
    RangeEndMonth = std::atoi(endMonth.c_str());

    for (const PeriodEndSetChoice& set : Request.sets)
        if (!rangeAllowed(set, RangeStartYear, RangeStartMonth)) {
            if (Request.sets.size() > 1) ShowMsg(set.name + "\r\r" + "该账套的操作权限超出！");
            return PeriodEndResult::Refused;
        }

    // Whether any set met a failure: a refused range, a month with an error block or rolled
    // back, a bookkeeping month that could not be written.
    bool errors = false;
    Form.ClearLog();
    Form.OuterRange(int(Request.sets.size()));
    for (const PeriodEndSetChoice& choice : Request.sets) {
        // Gone since the list was filled, or unreadable (the database's message shown).
        const std::optional<AccountSetRecord> record = ReadAccountSet(choice.id);
        if (!record) continue;
        readSet(*record);
        if (ComparePeriods(PeriodEndBeginYear, PeriodEndBeginMonth, PeriodEndBookYear,
                           PeriodEndBookMonth, false) < 0) {
            PeriodEndBookYear = PeriodEndBeginYear;
            PeriodEndBookMonth = PeriodEndBeginMonth;
            if (!writeBookMonth(PeriodEndSetId, PeriodEndBookYear, PeriodEndBookMonth))
                errors = true;
        }
        ReportDefName = WorkbookFileName(ReportDefinitionName(PeriodEndSetId));
        ReportDefPath = ReportDefinitionPath(PeriodEndSetId);
        lines(Form, {"", "●账套之：" + PeriodEndSetName});
        // A set without its database, or one another copy of the program is still making, is
        // neither held nor looked at further; the range checks test it again once it is held.
        if (!CheckPeriodEndDatabase(Form)) {
            errors = true;
            continue;
        }
        ChosenAccountSet held;
        held.name = PeriodEndSetName;
        held.dbName = PeriodEndDbName;
        if (!HoldAccountSetOpen(held, false)) {
            lines(Form, {"　▲错误：" + AccountSetTakenMessage(PeriodEndSetName), ""});
            errors = true;
            continue;
        }
        const RangeCheck range = CheckPeriodEndRange(Form, multi);
        if (range != RangeCheck::Passed) {
            if (range == RangeCheck::Refused) errors = true;
            continue;
        }
        std::error_code ec;
        if (!std::filesystem::exists(ReportDefPath, ec)) {
            ReportMissingReportDefinition(Form, false);
            errors = true;
        }

        // The months of the range, year by year.
        std::optional<std::pair<int, int>> failedAt;
        for (int y = RangeStartYear; y <= RangeEndYear && !failedAt; ++y) {
            const int first = y == RangeStartYear ? RangeStartMonth : 1;
            const int last = y == RangeEndYear ? RangeEndMonth : 12;
            for (int m = first; m <= last && !failedAt; ++m) {
                PeriodEndYear = y;
                PeriodEndMonth = m;
                PeriodEndYearText = text(y);
                PeriodEndMonthText = text(m);
                switch (ProcessPeriodEndMonth(Form, Request.choices)) {
                    case MonthOutcome::Done:
                        break;
                    case MonthOutcome::DoneWithErrors:
                        errors = true;
                        break;
                    case MonthOutcome::RolledBack:
                        errors = true;
                        failedAt = {y, m};
                        break;
                }
            }
        }
        // Each month moved the bookkeeping month with its own commit; a failed month leaves
        // it there.
        if (failedAt && !writeBookMonth(PeriodEndSetId, failedAt->first, failedAt->second))
            errors = true;
        Form.OuterStep();
        Form.Yield();
    }

    lines(Form, {"", "--------------------------", "", "△提示：如果没有提示错误，",
                 "　　　　则可以在[数据输出]-[会计报表]中查看报表了。", "",
                 "　　　　如果再发现以前月份有错，可以再去增/删/改以前的凭证，",
                 "　　　　然后只要再做一下这里的〖期末处理〗即可。",
                 "　　　（从增/删/改的那个月份开始，一直做到现在的月份）", ""});
    if (PeriodEndMonth == 12)
        lines(Form, {"　　　　处理完第12月份后，如果没有错误，",
                     "　　　　就可以直接做下年度的凭证了，而不需要再做其它任何事情了！"});
    Form.OuterFull();
    Form.InnerFull();
    RunEndTime = std::chrono::system_clock::now();
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(RunEndTime - RunStartTime).count();
    lines(Form, {"", "---------- 本次处理共耗时：" + std::to_string(seconds) + " 秒 ----------"});
    ShowMsg(errors ? PeriodEndDoneErrorsText : PeriodEndDoneText);
    return errors ? PeriodEndResult::DoneWithErrors : PeriodEndResult::Done;
}
