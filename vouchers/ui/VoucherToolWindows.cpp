#include "vouchers/ui/VoucherToolWindows.h"

#include "platform/vcl/Forms.h"
#include "vouchers/ui/MyPzSr_FetchData.h"

void RegisterVoucherToolWindows() {
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_FetchData"),
                             [](QWidget* owner) { return new TfrmPzSr_FetchData(owner); });
}
