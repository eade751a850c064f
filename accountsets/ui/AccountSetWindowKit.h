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
// against the logged-in operator's hash.
enum class PasswordAnswer { Cancelled, Wrong, Right };
PasswordAnswer AskLoginPassword(QWidget* parent, const QString& prompt);

// The registry row of a selector item: the row of the window's query whose id the item
// carries; none when the query has no such row.
std::optional<AccountSetRecord> RecordOfItem(DbQuery& query, qlonglong id);

}  // namespace kit
