// The Zanfeld program: no arguments; everything else is the start-up chain.
#include <QtWidgets/QApplication>

#include "app/EveryWindow.h"
#include "app/Startup.h"
#include "core/schema/ComputedQueries.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/Log.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Fonts.h"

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
    RegisterEveryWindow();

    LoadScreenSettings();
    return RunZanfeld();
}
