#pragma once
// Changing the attribute (kjkmGL.sx) of an account whose code stays. An account no voucher
// line or balance row names changes its chart row only. A used account's stored data
// follows the new attribute: the attribute copy kjsx on its balance rows and voucher
// lines; a subject for the rows that had none when the account gets its first attribute
// (the operator chooses it); quantity 1 (and on voucher lines a price equal to the amount)
// where amounts have no quantity when the new attribute keeps quantities; and the kind of
// the auxiliary subjects when the attribute's category changes.
//
// The editor sets the unit variables of MyJcKm2S (JcKm2SDbName, JcKm2SOld, JcKm2SNew),
// validates the form and calls SaveAttributeChange with the chart query, the set's start
// period and the chooser that asks the operator.
//
// Promises: every question comes before any write; then the data statements and the
// chart row are written in one transaction, so a refusal, a No or a failure leaves the
// set as it was. A kind moves together with its partner (1/2, 3/4, 13/14). Rows whose
// subject, quantity or note is Null count as having none. Refuses: a change that would
// take auxiliary subjects away from another account that uses them (the sharing message).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "accountsets/AuxSubjects.h"
#include "accountsets/MyJcKm2S.h"
#include "platform/db/RecordSet.h"

// What the operator is asked when a used account gets its first attribute and some of
// its rows name no subject: which subject of the new attribute's kind takes them.
struct AuxSubjectQuestion {
    std::string code, name;           // the account
    int newAttr = 0;                  // its new attribute
    std::vector<AuxChoice> subjects;  // the subjects of that kind, by name; may be empty
};
// Returns the chosen subject's id, 0 when the operator gives up (放弃).
using AuxSubjectChooser = std::function<int64_t(const AuxSubjectQuestion&)>;

// The statements of the change being built, run by RunMigrationStatements. Each builder
// below starts it afresh (MigrateAttributeData) or adds to it.
extern std::vector<ChartStatement> MigrationStatements;

// Stores the attribute change of JcKm2SOld → JcKm2SNew (same code): asks what the case
// needs, writes the data and the chart row, says "修改成功！" (with how to go on when the
// account had no attribute before) and requeries the chart. False when refused, given up
// or failed; nothing is written then.
bool SaveAttributeChange(db::RecordSet& chart, int beginYear, int beginMonth,
                         const AuxSubjectChooser& choose);

// The cases of a used account; each fills MigrationStatements or refuses (false).
// Old attribute 0, new above 0: the start-period balance rows and every row without a
// subject take the chosen subject. Refused ("没有修改！") when the operator gives up.
bool AttachDataToAuxSubject(int beginYear, int beginMonth, const AuxSubjectChooser& choose);
// Old above 0, new 0: asks; on Yes kjsx becomes 0, subjects and quantities stay.
bool ConfirmAttributeNone();
// Both above 0: 户头 ↔ 日记账 without a question; otherwise asks, then within a category
// adds default quantities when the new attribute keeps them, and across categories moves
// the auxiliary subjects to the new kind: all of the old kind when no other account has
// an attribute of that category, else only those the account uses, after the sharing test.
bool ChangeAuxKindOfAccount(db::RecordSet& chart);

// Starts MigrationStatements: kjsx of the account's rows, the default quantities, every
// auxiliary subject of the old kind (and its partner) to the new kind.
void MigrateAttributeData(bool setKjsx, bool defaultQuantities, bool moveKind);
// Runs MigrationStatements in one transaction (RunChartStatements).
bool RunMigrationStatements();

// Whether another account of the chart has an attribute of Attr's category (accounts
// without attribute share category 0). The cursor is restored.
bool OtherAccountSameCategory(db::RecordSet& chart, std::string_view code, int attr);
// Whether another account's data (with an attribute) uses one of the auxiliary subjects
// that Code's data uses; when so, shows the sharing message naming that account and
// subject. True means refused. A database failure shows its message and refuses too.
bool CheckAttrChangeSharing(std::string_view code);
