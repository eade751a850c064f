#pragma once
// Adding the first child under an account that already holds voucher lines or balance
// rows. Vouchers and balances may name leaf accounts only, so the new child takes over
// every yeGL and pzGL row of its parent; the operator can add further children later and
// correct the split with adjusting entries. The editor shows its explanation window and,
// on 确认, calls MoveParentDataToChild instead of appending the child itself.
//
// Promises: the child row is added, the parent's rows move to it and the leaf flags of
// both are set in one transaction; a refusal or a failure changes nothing. Only kjdm
// moves (kjsx, fzdm1 and the amounts stay), which is why the child must carry its
// parent's attribute. Refuses: a child whose attribute differs from its parent's, a
// parent missing from the chart.
#include "accountsets/MyJcKm2S.h"
#include "platform/db/RecordSet.h"

// The results the explanation window hands back to the editor (AddNextKjdmResult): the
// editor adds nothing itself on any of them and says "没有修改！" on the first two.
enum AddNextKjdm : int {
    AddNextKjdmCancelled = 0,  // 放弃
    AddNextKjdmFailed = 1,     // refused or failed; nothing written
    AddNextKjdmMoved = 2,      // the child is added and holds the parent's data
};

// Adds Child (the editor's values, as StoreAccountFields stores them) under its used
// parent and moves the parent's rows to it; the chart is requeried. Without Child:
// JcKm2SNew.
int MoveParentDataToChild(db::RecordSet& chart, const AccountFields& child);
int MoveParentDataToChild(db::RecordSet& chart);
