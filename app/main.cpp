// The Zanfeld program: no arguments; everything else is the start-up chain.
#include <QtWidgets/QApplication>

#include "accountsets/ui/AccountSetWindows.h"
#include "analysis/ui/AnalysisWindows.h"
#include "app/CallPoints.h"
#include "app/Startup.h"
#include "books/ui/BooksWindows.h"
#include "core/schema/ComputedQueries.h"
#include "core/ui/MyFit2Screen.h"
#include "monthend/ui/MonthEndWindows.h"
#include "opening/ui/OpeningWindows.h"
#include "platform/base/Log.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Fonts.h"
#include "printexport/ui/PrintExportWindows.h"
#include "reports/ui/ReportWindows.h"
#include "shell/ui/WindowServices.h"
#include "tools/ui/ToolWindows.h"
#include "vouchers/ui/VoucherWindows.h"

// The version marker the installer reads from the program file without running it.
[[gnu::used]] static const char kVersionMarker[] = "KORVEL-PROGRAM-VERSION:3.94.6";

int main(int argc, char** argv) {
    // Lines are held until the start-up knows the 其他/ folder that keeps the log file.
    InstallLogHandler();
    // The computed stored queries, before any account set is opened.
    schema::RegisterComputedQueries();
    vcl::preferX11Platform();
    vcl::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zanfeld"));
    QApplication::setApplicationVersion(
        QString::fromLatin1(kVersionMarker + sizeof "KORVEL-PROGRAM-VERSION:" - 1));
    QApplication::setFont(vcl::uiFont());
    vcl::loadQtTranslations();
    InstallWindowServices();
    RegisterShellWindows();
    InstallCallPoints();
    RegisterAccountSetWindows();
    // The windows of each later subsystem, one line each, in subsystem order.
    RegisterVoucherWindows();

    RegisterBooksWindows();

    RegisterOpeningWindows();

    RegisterReportWindows();

    RegisterMonthEndWindows();

    RegisterPrintExportWindows();

    RegisterAnalysisWindows();

    RegisterToolWindows();

    LoadScreenSettings();
    return RunZanfeld();
}
