/*
 * Registers a factory under a class name for each voucher tool window, so that code can open one
 * by its name without including its header.
 */
#include "vouchers/ui/VoucherToolWindows.h"

#include "platform/vcl/Forms.h"
#include "vouchers/ui/MyPzModel.h"
#include "vouchers/ui/MyPzSr_FetchData.h"
#include "vouchers/ui/MyPzSr_dtyt.h"
#include "vouchers/ui/MyPzSr_hdsy.h"
#include "vouchers/ui/MyPzSr_kmfp.h"
#include "vouchers/ui/MyPzSr_zj.h"
#include "vouchers/ui/MyXlsToGrd2PZ.h"

// Registering builds no window; each lambda creates a new one when it is called, passing on the
// owner it receives. The names are plain strings that the compiler cannot compare with the
// classes, so a renamed class needs its string changed here and wherever it is opened by name.
void RegisterVoucherToolWindows() {
    vcl::registerWindowClass(QStringLiteral("TfrmPzModel"),
                             [](QWidget* owner) { return new TfrmPzModel(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_FetchData"),
                             [](QWidget* owner) { return new TfrmPzSr_FetchData(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_kmfp"),
                             [](QWidget* owner) { return new TfrmPzSr_kmfp(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_hdsy"),
                             [](QWidget* owner) { return new TfrmPzSr_hdsy(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_zj"),
                             [](QWidget* owner) { return new TfrmPzSr_zj(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_dtyt"),
                             [](QWidget* owner) { return new TfrmPzSr_dtyt(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmXlsToGrd2PZ"),
                             [](QWidget* owner) { return new TfrmXlsToGrd2PZ(owner); });
}
