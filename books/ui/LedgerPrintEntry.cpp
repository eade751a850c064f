#include "books/ui/LedgerPrintEntry.h"

#include <QtWidgets/QLineEdit>

#include "books/LedgerPrint.h"
#include "platform/vcl/Forms.h"
#include "shell/ui/FunctionWindow.h"
#include "vouchers/ui/LaterWindows.h"

void ShowLedgerPrint(QWidget* owner, QPointer<QWidget>& kept) {
    if (!kept)
        kept = CreateLaterWindow(QStringLiteral("TfrmPrintZBSet"), QStringLiteral("账簿打印设置"),
                                 owner);
    const std::pair<const char*, const std::string*> edits[] = {
        {"edtY", &LedgerYear}, {"edtM1", &LedgerMonth1}, {"edtM2", &LedgerMonth2}};
    for (const auto& [name, text] : edits)
        if (auto* e = vcl::control<QLineEdit>(kept, QString::fromLatin1(name)))
            e->setText(QString::fromStdString(*text));
    ShowWindowModal(kept);
}
