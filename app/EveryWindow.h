#pragma once
// Every window the program can open, made known as the program makes them known at start: the
// window services and the shell's windows, the call points between the subsystems, then each later
// subsystem's windows in subsystem order. The program and the tests that make every window call
// this one list, so a window registered here is held to those tests.
#include "accountsets/ui/AccountSetWindows.h"
#include "analysis/ui/AnalysisWindows.h"
#include "app/CallPoints.h"
#include "books/ui/BooksWindows.h"
#include "monthend/ui/MonthEndWindows.h"
#include "opening/ui/OpeningWindows.h"
#include "printexport/ui/PrintExportWindows.h"
#include "reports/ui/ReportWindows.h"
#include "shell/ui/WindowServices.h"
#include "tools/ui/ToolWindows.h"
#include "vouchers/ui/VoucherWindows.h"

inline void RegisterEveryWindow() {
    InstallWindowServices();
    RegisterShellWindows();
    InstallCallPoints();
    RegisterAccountSetWindows();
    RegisterVoucherWindows();
    RegisterBooksWindows();
    RegisterOpeningWindows();
    RegisterReportWindows();
    RegisterMonthEndWindows();
    RegisterPrintExportWindows();
    RegisterAnalysisWindows();
    RegisterToolWindows();
}
