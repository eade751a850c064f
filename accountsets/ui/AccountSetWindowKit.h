#pragma once
// What the account-set windows share beyond the window kit: the password prompt before
// destructive steps, and finding a selector item's registry row.
#include <QtCore/QString>
#include <optional>

#include "accountsets/AccountSetRegistry.h"
#include "core/MyDBUtils.h"
#include "platform/vcl/WindowKit.h"

class QWidget;

namespace kit {

// Asks for the login password again in the masked prompt titled "密码确认" and checks it
// against the logged-in operator's hash, in lower case and without surrounding blanks, as
// the login compares it. FirstTen: only the answer's first ten characters count (the
// login field takes no more), as the deletion and the start-period change ask; Whole: all
// of it, as the hide window's prompt asks.
enum class PasswordAnswer { Cancelled, Wrong, Right };
enum class PasswordSpan { FirstTen, Whole };
PasswordAnswer AskLoginPassword(QWidget* parent, const QString& prompt, PasswordSpan span);

// The registry row of a selector item: the row of the window's query whose id the item
// carries; none when the query has no such row.
std::optional<AccountSetRecord> RecordOfItem(DbQuery& query, qlonglong id);

}  // namespace kit
