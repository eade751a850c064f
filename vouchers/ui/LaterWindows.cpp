#include "vouchers/ui/LaterWindows.h"

#include "platform/vcl/Forms.h"
#include "shell/ui/FunctionWindow.h"

QWidget* CreateLaterWindow(const QString& className, const QString& caption, QWidget* owner) {
    if (vcl::isWindowClassRegistered(className))
        if (QWidget* w = vcl::createWindow(className, owner)) return w;
    return new TfrmNotYet(className, caption, owner);
}
