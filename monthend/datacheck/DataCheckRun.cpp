/*
 * Runs the data check over the ticked account sets. RunDataCheck refuses bad input before the log
 * is touched, then builds one context holding the period and options and hands it to
 * CheckAccountSet for one set after another. That function loads the set's row into the context,
 * holds the set open and runs the stages in a fixed order inside a single transaction. Stages
 * share the context for the database, the log and the progress bars, so per-set state has to be
 * reset before the next set starts. An exception in a stage ends that set only; the run goes on
 * with the next.
 */
#include <chrono>
#include <exception>

#include "core/IniDefaults.h"
#include "core/MyCheckInput.h"
#include "core/MyDBUtils.h"
#include "core/MyIniFile.h"
#include "core/MyZtList.h"
#include "monthend/datacheck/DataCheck.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const char* const DataCheckDoneText = "数据已检查完毕，请看界面上的说明。";
const char* const DataCheckNoSetText = "请勾选账套，可以多选。";
const char* const DataCheckOneSetText =
    "为了安全起见，当勾选了右上角 [设置、查看检查内容] 中的 \r"
    "[清理因改变科目属性引起的数据不一致问题] 时，每次只能选择一个账套！";
const char* const DataCheckRolledBackText = "　▲错误：检查中途出错，本账套的自动修复已全部撤销。";

namespace {

// prgBar2's fixed span per set; a bar that fills early stays full.
constexpr int kInnerSteps = 108;

// Surrounding blanks and one leading sign are accepted, so " 07 " gives 7, while a lone "-" gives
// nothing. The limit of nine characters keeps std::stoi within the range of int, so it cannot
// throw here.
std::optional<int> wholeNumber(const std::string& text) {
    const std::string t = gbk::trim(text);
    if (t.empty() || t.size() > 9) return std::nullopt;
    size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
    return std::stoi(t);
}

// With step false only the extra progress step after the stage is left out; steps the stage makes
// itself still count.
void runStage(CheckContext& C, const char* heading, void (*stage)(CheckContext&),
              bool step = true) {
    C.Host->StageLabel(heading);
    stage(C);
    if (step) C.Step();
}

void attributeAdvice(CheckContext& C) {
    C.Log({"", "　▲错误：存在更改属性引起的数据不一致现象。",
           "　　请点击本界面右上角的 [设置、查看检查内容] ，",
           "　　点击选项 [清理因改变科目属性引起的数据不一致问题]对应的 [说明] 按钮，",
           "　　认真查看里面的说明，并根据具体情况作出决定！"});
}

}  // namespace

std::vector<std::string> DataCheckIntroLines() {
    return {"",
            "",
            "●本功能将检查并自动修复很多错误。",
            "",
            "●任何时候均可执行；建议经常运行检查。",
            "",
            "●检查后，若无▲、△标记，则表示未查出错误；否则应按提示修改。",
            "",
            "●检查－－按提示修改－－检查、、、应多次运行直至无误为止。"};
}

// Position i of the result belongs to entry i of CheckOptions, so the two must keep the same
// order.
std::array<std::string, 19> ReadCheckOptions(const std::string& iniFile) {
    std::array<std::string, 19> out;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = IniReadSetting(iniFile, ini::runparams::Section, ini::runparams::CheckOptions[i]);
    return out;
}

void CheckAccountSet(CheckContext& C, const AccountSetRecord& set) {
    // One context serves the whole run, so the flag and whatever was remembered from the previous
    // set are dropped before this set's fields go in.
    C.AttributeMismatchFound = false;
    C.Forget();
    C.SetId = set.id;
    C.SetName = set.mc;
    C.DbName = gbk::trim(set.dbname);
    C.CodingRule = gbk::trim(set.kjgs);
    C.SetKind = set.zdLX;
    C.UnitName = set.dwmc;
    C.UnitHead = set.dwzg;
    C.ChiefAccountant = set.dwkj;
    C.Bookkeeper = set.dwjz;
    C.Auditor = set.dwsh;
    C.BeginYear = set.beginYear;
    C.BeginMonth = set.beginMonth;
    C.BookYear = set.jzYear;
    C.BookMonth = set.jzMonth;
    C.BuildLevels();
    C.Host->InnerRange(kInnerSteps);

    // The set is held open while it is checked, so no other copy of the program deletes or
    // replaces it under the check.
    ChosenAccountSet held;
    // Declared outside the transaction's block, so it outlives the transaction and is released
    // only when the function returns.
    held.name = C.SetName;
    held.dbName = C.DbName;
    const bool present = CheckSetDatabase(C);
    if (present && !HoldAccountSetOpen(held, false))
        C.Log({"　▲错误：" + AccountSetTakenMessage(C.SetName), ""});
    else if (present) {
        C.Db = OpenDbFile(C.DbName);
        try {
            // One transaction for the set: every repair of its stages lands together after
            // the last stage, or none does.
            db::Transaction tx(C.Db);
            runStage(C, "→账套概况", CheckSetInfo);
            // These two routines share one label and one progress step, so they are called
            // directly instead of through runStage.
            C.Host->StageLabel("→规范数据");
            ZeroNullFields(C);
            DeleteBadIdRows(C);
            C.Step();
            runStage(C, "→会计科目", CheckChartOfAccounts);
            runStage(C, "→辅助科目", CheckAuxSubjects);
            runStage(C, "→属性一致", CleanAttributeMismatch);
            runStage(C, "→固定资产", CheckFixedAssetSetup);
            runStage(C, "→摊销预提", CheckAmortisationItems);
            runStage(C, "→年初数据", CheckOpeningBalances);
            runStage(C, "→自动凭证", CheckAutoVoucherRules);
            runStage(C, "→报表", CheckReportDefinition);
            runStage(C, "→收支科目", CheckIncomeExpenseSides);
            runStage(C, "→借贷余", CheckIncomeExpenseBalances);
            runStage(C, "→共用辅助", CheckSharedAuxSubjects);
            runStage(C, "→凭证", CheckVouchers);
            runStage(C, "→自定义", RunCustomChecks);
            runStage(C, "→业务逻辑", CheckBusinessLogic);
            // Renumbering comes before the last-voucher stage, which queries the table afresh and
            // so reports the number the voucher has afterwards.
            if (C.SortPzh) runStage(C, "→重排凭证", RenumberCheckedMonths, false);
            runStage(C, "→最后凭证", ReportLastVoucher);
            // The label for completion and the full bar come after the commit, so a failing commit
            // cannot show the set as finished.
            tx.commit();
            C.Host->StageLabel("　完成");
            C.Host->InnerFull();
        } catch (const std::exception& e) {
            // By now the transaction object has been destroyed without a commit, so anything the
            // context remembers may describe repairs that no longer exist.
            C.Forget();
            // Only a database error gets the prefix that marks its text as the database's own
            // message; other exceptions show their text alone.
            const bool database = dynamic_cast<const db::Error*>(&e) != nullptr;
            C.Log({"", DataCheckRolledBackText,
                   "　　" + std::string(database ? "数据库的信息：" : "") + e.what()});
        }
    }
    // Placed after the handler, so the advice also appears for a set that was rolled back once a
    // stage had raised the flag.
    if (C.AttributeMismatchFound) attributeAdvice(C);
    // Reached on every path, including a set that is absent, taken or rolled back, so the outer
    // bar ends at the number of sets.
    C.Host->OuterStep();
}

DataCheckResult RunDataCheck(const DataCheckRequest& request, DataCheckHost& host,
                             DataCheckField* refused) {
    const auto start = std::chrono::steady_clock::now();
    if (refused) *refused = DataCheckField::None;
    if (request.sets.empty()) {
        ShowMsg(DataCheckNoSetText);
        return DataCheckResult::Refused;
    }
    auto refuse = [refused](DataCheckField field) {
        if (refused) *refused = field;
        return DataCheckResult::Refused;
    };
    const auto year = wholeNumber(request.yearText);
    const auto m1 = wholeNumber(request.monthFromText);
    const auto m2 = wholeNumber(request.monthToText);
    if (!year || !m1 || !m2) {
        ShowMsg("年、起始月、终止月必须是整数！");
        // The first offending field wins: a good year with both months unreadable sends the
        // keyboard to the first month.
        return refuse(!year ? DataCheckField::Year
                      : !m1 ? DataCheckField::MonthFrom
                            : DataCheckField::MonthTo);
    }
    // The fields' own checks, again: the arrows step a month without the field being left,
    // and a last month before the first would check an empty range as if all were well.
    if (!CheckTextLengthRange("年", gbk::trim(request.yearText), 4, 4, "-1", "-1"))
        return refuse(DataCheckField::Year);
    // The parsed number is passed on, not the typed text, so "07" is checked as 7.
    if (!CheckFloatText("起始月", std::to_string(*m1), 1, 12))
        return refuse(DataCheckField::MonthFrom);
    // The first month is the lower bound here: with 5 as the first month, a last month of 3 lies
    // outside 5 to 12 and is refused.
    if (!CheckFloatText("终止月", std::to_string(*m2), *m1, 12))
        return refuse(DataCheckField::MonthTo);
    CheckContext C;
    C.Host = &host;
    C.Year = *year;
    C.MonthFrom = *m1;
    C.MonthTo = *m2;
    C.BuildPeriodWhere();
    C.IniFile = GetIniFileName();
    C.Options = ReadCheckOptions(C.IniFile);
    C.SortPzh = request.sortPzh;
    if (request.sets.size() > 1 && C.On(ini::runparams::CheckClean)) {
        ShowMsg(DataCheckOneSetText);
        return DataCheckResult::Refused;
    }

    // Every refusal returns above this line, so a refused run leaves the previous log on screen.
    host.ClearLog();
    C.Log({"", "△提示：在本界面的 [设置、查看检查内容] 中可以选择检查、或不检查某些项目",
           "　　　　但建议检查全部项目，以便检查出可能的错误。", "",
           "　　　　下面有▲标记的表示错误，必须更正！",
           "　　　　下面有△标记的只是提示，可以根据实际情况更改。"});
    host.OuterRange(int(request.sets.size()));
    host.InnerRange(kInnerSteps);
    for (const AccountSetRecord& set : request.sets) {
        if (!DataCheckDemoMode) host.Yield();
        CheckAccountSet(C, set);
    }
    // duration_cast drops the fraction, so 2.9 seconds are shown as 2.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    C.Log({"", "", "---------- 本次检查共耗时：" + std::to_string(seconds) + " 秒 ----------"});
    ShowMsg(DataCheckDoneText);
    return DataCheckResult::Done;
}
