// The ledger-print state the ledger windows fill for printing, per kind.
#include <gtest/gtest.h>

#include "books/LedgerPrint.h"

namespace {

using V = std::vector<std::string>;
using I = std::vector<int>;

// Fills a print job, passes it to SetLedgerPrintState and reads the result from global variables.
// That state outlives a test, so each call has to replace the lists left by the one before.
// Account kinds carry many accounts and a single empty subject, subject kinds one account and many
// subjects.
TEST(LedgerPrintState, AccountKindsListEveryAccountAndOneEmptySubject) {
    LedgerPrintJob job;
    job.kind = LedgerPrintKind::General;
    job.dbName = "cw3.mdb";
    job.setName = "甲";
    job.unitName = "甲公司";
    job.year = "2024";
    job.month1 = "1";
    job.month2 = "12";
    job.accounts = {{"1001", "库存现金", 9}, {"1002", "银行存款", 0}};
    SetLedgerPrintState(job);
    EXPECT_EQ(LedgerKind, 1);
    EXPECT_EQ(LedgerDbName, "cw3.mdb");
    EXPECT_EQ(LedgerUnitName, "甲公司");
    EXPECT_EQ(LedgerAccountCodes, (V{"1001", "1002"}));
    EXPECT_EQ(LedgerAccountNames, (V{"库存现金", "银行存款"}));
    // The job gives 1001 the attribute 9, which this kind does not pass on.
    EXPECT_EQ(LedgerAccountAttrs, (I{0, 0})) << "the attributes stay 0";
    EXPECT_EQ(LedgerAuxIds, (V{""}));
    EXPECT_EQ(LedgerAuxNames, (V{""}));
    EXPECT_EQ(LedgerAuxAttrs, (I{0}));
    EXPECT_EQ(LedgerAuxUnits, (V{""}));
    EXPECT_EQ(LedgerMonth2, "12");
}

TEST(LedgerPrintState, SubjectKindsListOneAccountAndEverySubject) {
    LedgerPrintJob job;
    job.kind = LedgerPrintKind::Auxiliary;
    job.account = {"1405", "库存商品", 4};
    job.aux = {{"7", "钢材", 0, "吨"}, {"9", "铝材", 0, "千克"}};
    SetLedgerPrintState(job);
    EXPECT_EQ(LedgerKind, 3);
    EXPECT_EQ(LedgerAccountCodes, (V{"1405"}));
    EXPECT_EQ(LedgerAccountAttrs, (I{4}));
    EXPECT_EQ(LedgerAuxIds, (V{"7", "9"}));
    EXPECT_EQ(LedgerAuxUnits, (V{"吨", "千克"}));

    // The job is reused, so only its kind and subjects change.
    job.kind = LedgerPrintKind::Journal;
    job.aux = {{"3", "美元户", 1, "美元"}};
    SetLedgerPrintState(job);
    EXPECT_EQ(LedgerKind, 4);
    EXPECT_EQ(LedgerAuxAttrs, (I{1}));
    // The unit 美元 is dropped, but an empty entry keeps the list as long as the ids.
    EXPECT_EQ(LedgerAuxUnits, (V{""})) << "journals pass no units";
    ClearLedgerPrintState();
    EXPECT_EQ(LedgerKind, 0);
    // Cleared means no entry at all, unlike the one empty id of the account kinds.
    EXPECT_TRUE(LedgerAuxIds.empty());
}

}  // namespace
