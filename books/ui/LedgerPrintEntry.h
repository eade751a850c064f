#pragma once
// The print entry of the ledger windows: after a window has filled the ledger-print state
// (books/LedgerPrint.h), it opens the ledger print settings TfrmPrintZBSet, which printing
// provides and registers by class name; until then the stand-in that says "此功能尚未提供"
// opens. The dialog is created with the window as owner when Kept is empty, it is handed
// the state's year and months through LedgerPrintSettings, and it is shown modally; it
// stays in Kept until the window closes.
#include <QtCore/QPointer>
#include <string>

class QWidget;

// What the ledger print settings take before they are shown: the period the ledger window
// shows, its year and first and last month as the window's fields hold them (the dialog's
// edtY, edtM1 and edtM2 start with them). Printing, above the books, implements it.
class LedgerPrintSettings {
public:
    virtual ~LedgerPrintSettings() = default;
    virtual void SetLedgerPeriod(const std::string& year, const std::string& firstMonth,
                                 const std::string& lastMonth) = 0;
};

void ShowLedgerPrint(QWidget* owner, QPointer<QWidget>& kept);
