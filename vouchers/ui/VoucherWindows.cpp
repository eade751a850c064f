/*
 * Registers the voucher entry window and the windows around it by class name, after passing on to
 * the tool window and budget window registrations. One call to RegisterVoucherWindows therefore
 * covers all three groups, and it has to come before any of these windows is opened by name.
 */
#include "vouchers/ui/VoucherWindows.h"

#include "platform/vcl/Forms.h"
#include "vouchers/ui/BudgetWindows.h"
#include "vouchers/ui/MyPzSr.h"
#include "vouchers/ui/MyPzSr_2pzhs_chg.h"
#include "vouchers/ui/MyPzSr_CopyReverse.h"
#include "vouchers/ui/MyPzSr_DelSome.h"
#include "vouchers/ui/MyPzSr_FrmOther.h"
#include "vouchers/ui/MyPzSr_SortPzh.h"
#include "vouchers/ui/MyPzSr_modiPzh.h"
#include "vouchers/ui/MyPzSr_modiZD.h"
#include "vouchers/ui/MyPzSr_setQuick.h"
#include "vouchers/ui/VoucherToolWindows.h"

// A new window of this group needs its header included above and an entry here; without the entry
// the class still compiles but cannot be found by its name.
void RegisterVoucherWindows() {
    RegisterVoucherToolWindows();
    RegisterBudgetWindows();
    // The lambda captures nothing and holds no window, so each call gives a separate instance,
    // built with the owner passed at that moment.
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr"),
                             [](QWidget* owner) { return new TfrmPzSr(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_2pzhs_chg"),
                             [](QWidget* owner) { return new TfrmPzSr_2pzhs_chg(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_setQuick"),
                             [](QWidget* owner) { return new TfrmPzSr_setQuick(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_CopyReverse"),
                             [](QWidget* owner) { return new TfrmPzSr_CopyReverse(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_FrmOther"),
                             [](QWidget* owner) { return new TfrmPzSr_FrmOther(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_modiZD"),
                             [](QWidget* owner) { return new TfrmPzSr_modiZD(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_SortPzh"),
                             [](QWidget* owner) { return new TfrmPzSr_SortPzh(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_DelSome"),
                             [](QWidget* owner) { return new TfrmPzSr_DelSome(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_modiPzh"),
                             [](QWidget* owner) { return new TfrmPzSr_modiPzh(owner); });
}
