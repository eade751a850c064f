/*
 * Registers a factory for each maintenance window under its class name, so that vcl::createWindow
 * can build one from the name and an owner; it must run before the first such call, and finishes
 * by calling RegisterDemoWindow.
 */
#include "tools/ui/ToolWindows.h"

#include "platform/vcl/Forms.h"
#include "tools/ui/MyBackUp.h"
#include "tools/ui/MyDemo.h"
#include "tools/ui/MyQtChk.h"
#include "tools/ui/MyQtClrDB.h"
#include "tools/ui/MyQtXls.h"

void RegisterToolWindows() {
    vcl::registerWindowClass(QStringLiteral("TfrmBackUp"),
                             [](QWidget* owner) { return new TfrmBackUp(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmQtXls"),
                             [](QWidget* owner) { return new TfrmQtXls(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmQtChk"),
                             [](QWidget* owner) { return new TfrmQtChk(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmQtClrDB"),
                             [](QWidget* owner) { return new TfrmQtClrDB(owner); });
    RegisterDemoWindow();
}
