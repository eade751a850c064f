#include "opening/ui/OpeningWindows.h"

#include "opening/ui/MyJcYe3.h"
#include "opening/ui/MyJcYe3_fz.h"
#include "opening/ui/MyScNcYe2.h"
#include "platform/vcl/Forms.h"

void RegisterOpeningWindows() {
    vcl::registerWindowClass(QStringLiteral("TfrmJcYe3"),
                             [](QWidget* owner) { return new TfrmJcYe3(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmJcYe3_fz"),
                             [](QWidget* owner) { return new TfrmJcYe3_fz(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScNcYe2"),
                             [](QWidget* owner) { return new TfrmScNcYe2(owner); });
}
