/*
 * Ties class-name strings to factories that build the matching dialog with the owner they are
 * given; no window is constructed during registration.
 */
#include "reports/ui/ReportWindows.h"

#include "platform/vcl/Forms.h"
#include "reports/ui/MyFuns_List.h"
#include "reports/ui/MyJcBBCopy.h"
#include "reports/ui/MyJcBb.h"
#include "reports/ui/MyQtBB.h"
#include "reports/ui/MyScBb.h"

// Has to run before a window is requested by name. The compiler doesn't check the string against
// the type, so renaming a class means changing both.
void RegisterReportWindows() {
    vcl::registerWindowClass(QStringLiteral("TfrmQtBB"),
                             [](QWidget* owner) { return new TfrmQtBB(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScBb"),
                             [](QWidget* owner) { return new TfrmScBb(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmJcBb"),
                             [](QWidget* owner) { return new TfrmJcBb(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmFuns_List"),
                             [](QWidget* owner) { return new TfrmFuns_List(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmJcBBCopy"),
                             [](QWidget* owner) { return new TfrmJcBBCopy(owner); });
}
