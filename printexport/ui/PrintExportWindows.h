#pragma once
// Makes the print windows creatable by class name, so that the print buttons of the
// voucher window and the voucher list open them: TfrmPrintSet2. Installs the program's
// printer for the print engines.
// The ledger windows' print settings, TfrmPrintZBSet, are registered here too.
void RegisterPrintExportWindows();
