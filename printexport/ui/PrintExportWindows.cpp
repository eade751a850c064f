/*
 * Installs the printer device and registers three window classes, each with a factory that makes a
 * new window under the given owner. It has to run before vcl::createWindow() is asked for one of
 * these names.
 */
#include "printexport/ui/PrintExportWindows.h"

#include "platform/vcl/Forms.h"
#include "printexport/ui/MyPrintSet2.h"
#include "printexport/ui/MyPrintZBSet.h"
#include "printexport/ui/MyQtExp2.h"
#include "printexport/ui/PainterCanvas.h"

void RegisterPrintExportWindows() {
    InstallQtPrinterDevice();
    vcl::registerWindowClass(QStringLiteral("TfrmPrintSet2"),
                             [](QWidget* owner) { return new TfrmPrintSet2(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPrintZBSet"),
                             [](QWidget* owner) { return new TfrmPrintZBSet(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmQtExp2"),
                             [](QWidget* owner) { return new TfrmQtExp2(owner); });
}
