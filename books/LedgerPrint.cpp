/*
 * Holds the job for ledger printing in global variables, together with the texts for refused
 * prints and exports. SetLedgerPrintState empties the state and copies a job in, so the caller's
 * job need not outlive the call. The account lists run in parallel, as do the auxiliary lists:
 * entry i of each describes the same subject, so an entry must be added to all lists of its group
 * together.
 */
#include "books/LedgerPrint.h"

std::string LedgerDbName;
std::string LedgerSetName;
std::string LedgerUnitName;
int LedgerKind = 0;
std::vector<std::string> LedgerAccountCodes;
std::vector<std::string> LedgerAccountNames;
std::vector<int> LedgerAccountAttrs;
std::vector<std::string> LedgerAuxIds;
std::vector<std::string> LedgerAuxNames;
std::vector<int> LedgerAuxAttrs;
std::vector<std::string> LedgerAuxUnits;
std::string LedgerYear;
std::string LedgerMonth1;
std::string LedgerMonth2;

const char* const kLedgerChooseSetFirst = "请先选择一个账套!";
const char* const kTickAccountsToPrint = "请勾选要打印的科目，勾选多个科目则一次性打印。";
const char* const kTickDetailToPrint =
    "请勾选要打印的科目，勾选多个科目则一次性打印。\r\r打印明细账、辅助账的具体勾选方法，请见本处的"
    "操作说明。";
const char* const kTickedBothLists =
    "勾选方法不对！\r\r打印明细账、辅助账的具体勾选方法，请见本处的操作说明。";
const char* const kLedgerChooseAccountFirst = "请先选择一个会计科目!";
const char* const kOneTickedAtExport =
    "提示：\r\r你勾选了科目，但只在需要打印时才去勾选科目。\r\r当需要查询、导出时，应点击 "
    "[不是勾选] "
    "科目，\r\r右侧表格才会显示所点击的科目的内容，\r\r然后可用于查询、或导出。";
const char* const kSeveralTickedAtExport =
    "你勾选了多个科目，但本处只导出表格中的内容！\r请去掉所有勾选，只点击 [不是勾选] "
    "要导出的科目即可\r\r注：\r若要一次导出所有科目，可用 [输出:基本－－导出全套证账表]";

void ClearLedgerPrintState() {
    LedgerDbName.clear();
    LedgerSetName.clear();
    LedgerUnitName.clear();
    LedgerKind = 0;
    // The pointers in this loop must share one type, so the int lists are cleared separately.
    for (auto* v : {&LedgerAccountCodes, &LedgerAccountNames, &LedgerAuxIds, &LedgerAuxNames,
                    &LedgerAuxUnits})
        v->clear();
    LedgerAccountAttrs.clear();
    LedgerAuxAttrs.clear();
    LedgerYear.clear();
    LedgerMonth1.clear();
    LedgerMonth2.clear();
}

void SetLedgerPrintState(const LedgerPrintJob& job) {
    // The lists are appended to below, so without this a job of two accounts after one of three
    // would list five.
    ClearLedgerPrintState();
    LedgerDbName = job.dbName;
    LedgerSetName = job.setName;
    LedgerUnitName = job.unitName;
    // The enumerators' values are the kind numbers themselves, so renumbering them changes what
    // printing reads.
    LedgerKind = static_cast<int>(job.kind);
    LedgerYear = job.year;
    LedgerMonth1 = job.month1;
    LedgerMonth2 = job.month2;
    const bool perAccount =
        job.kind == LedgerPrintKind::General || job.kind == LedgerPrintKind::Detail;
    if (perAccount) {
        for (const LedgerPrintAccount& a : job.accounts) {
            LedgerAccountCodes.push_back(a.code);
            LedgerAccountNames.push_back(a.name);
            LedgerAccountAttrs.push_back(0);
        }
        LedgerAuxIds.emplace_back();
        LedgerAuxNames.emplace_back();
        LedgerAuxAttrs.push_back(0);
        LedgerAuxUnits.emplace_back();
        return;
    }
    // These kinds take job.account and leave job.accounts unread; with no subject in job.aux the
    // auxiliary lists stay empty.
    LedgerAccountCodes.push_back(job.account.code);
    LedgerAccountNames.push_back(job.account.name);
    LedgerAccountAttrs.push_back(job.account.attr);
    for (const LedgerPrintAux& s : job.aux) {
        LedgerAuxIds.push_back(s.id);
        LedgerAuxNames.push_back(s.name);
        LedgerAuxAttrs.push_back(s.attr);
        LedgerAuxUnits.push_back(job.kind == LedgerPrintKind::Journal ? std::string() : s.unit);
    }
}
