#include "vouchers/ui/VoucherWindows.h"
#include "vouchers/ui/VoucherToolWindows.h"

#include "platform/vcl/Forms.h"
#include "vouchers/ui/MyPzSr.h"
#include "vouchers/ui/MyPzSr_2pzhs_chg.h"

void RegisterVoucherWindows() {
    RegisterVoucherToolWindows();
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr"),
                             [](QWidget* owner) { return new TfrmPzSr(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_2pzhs_chg"),
                             [](QWidget* owner) { return new TfrmPzSr_2pzhs_chg(owner); });
}
