/*
 * Reuses one settings window per caller: the QPointer empties itself when the window is destroyed,
 * and the period is handed over again at each call.
 */
#include "books/ui/LedgerPrintEntry.h"

#include "books/LedgerPrint.h"
#include "shell/ui/FunctionWindow.h"
#include "vouchers/ui/LaterWindows.h"

void ShowLedgerPrint(QWidget* owner, QPointer<QWidget>& kept) {
    if (!kept)
        kept = CreateLaterWindow(QStringLiteral("TfrmPrintZBSet"), QStringLiteral("账簿打印设置"),
                                 owner);
    if (auto* settings = dynamic_cast<LedgerPrintSettings*>(kept.data()))
        settings->SetLedgerPeriod(LedgerYear, LedgerMonth1, LedgerMonth2);
    ShowWindowModal(kept);
}
