/*
 * Asks for the login password again and finds the registry row that belongs to a selector item.
 */
#include "accountsets/ui/AccountSetWindowKit.h"

#include "core/MyOperators.h"
#include "platform/vcl/Dialogs.h"

namespace kit {

// Cancelling is told apart from a wrong answer, so a caller can stay silent on it.
PasswordAnswer AskLoginPassword(QWidget* parent, const QString& prompt, PasswordSpan span) {
    QString typed;
    if (!vcl::inputPassword(parent, QStringLiteral("密码确认"), prompt, typed))
        return PasswordAnswer::Cancelled;
    // Characters as the login field counts them.
    if (span == PasswordSpan::FirstTen) typed = typed.left(10);
    return VerifyLoggedInOperator(typed.toStdString()) ? PasswordAnswer::Right
                                                       : PasswordAnswer::Wrong;
}

std::optional<AccountSetRecord> RecordOfItem(DbQuery& query, qlonglong id) {
    if (!query || !query->Active()) return std::nullopt;
    // The search moves the query's cursor: a hit leaves it on the found row, a miss at the end.
    for (query->First(); !query->Eof(); query->Next())
        if (query->FieldByName("ID").AsInteger() == id) return AccountSetFromQuery(*query);
    return std::nullopt;
}

}  // namespace kit
