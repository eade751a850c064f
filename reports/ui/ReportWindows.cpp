#include "reports/ui/ReportWindows.h"

#include "platform/vcl/Forms.h"
#include "reports/ui/MyQtBB.h"
#include "reports/ui/MyScBb.h"

void RegisterReportWindows() {
    vcl::registerWindowClass(QStringLiteral("TfrmQtBB"),
                             [](QWidget* owner) { return new TfrmQtBB(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScBb"),
                             [](QWidget* owner) { return new TfrmScBb(owner); });
}
