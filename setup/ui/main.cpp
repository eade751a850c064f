// The setup program: no arguments; one window that installs or upgrades Korvel财务.
#include <QtWidgets/QApplication>

#include "platform/base/Log.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Fonts.h"
#include "setup/ui/Unit1.h"

int main(int argc, char** argv) {
    InstallLogHandler();
    vcl::preferX11Platform();
    vcl::TApplication app(argc, argv);
    QApplication::setFont(vcl::uiFont());
    vcl::QtMessageSink sink;
    setMessageSink(&sink);
    InstallSetupServices();
    TForm1 form;
    form.show();
    return QApplication::exec();
}
