#pragma once
// The print entry of the ledger windows: after a window has filled the ledger-print state
// (books/LedgerPrint.h), it opens the ledger print settings TfrmPrintZBSet, which printing
// provides and registers by class name; until then the stand-in that says "此功能尚未提供"
// opens. The dialog is created with the window as owner when Kept is empty, its year and
// month edits (edtY, edtM1, edtM2) get the state's texts, and it is shown modally; it stays
// in Kept until the window closes.
#include <QtCore/QPointer>

class QWidget;

void ShowLedgerPrint(QWidget* owner, QPointer<QWidget>& kept);
