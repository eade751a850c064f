/*
 * Fills the window registry with one factory for each budget window, keyed by its class name as
 * text. Registering builds no window: a factory runs when a window of that name is created, and
 * passes the owner on to the constructor.
 */
#include "vouchers/ui/BudgetWindows.h"

#include "platform/vcl/Forms.h"
#include "vouchers/ui/MyZfkjzd_change.h"
#include "vouchers/ui/MyZfkjzd_copy.h"
#include "vouchers/ui/MyZfkjzd_genPzh2.h"
#include "vouchers/ui/MyZfkjzd_genYSFL.h"
#include "vouchers/ui/MyZfkjzd_setYSFL.h"
#include "vouchers/ui/MyZfkjzd_setYSFL_je.h"

void RegisterBudgetWindows() {
    vcl::registerWindowClass(QStringLiteral("TfrmZfkjzd_genPzh2"),
                             [](QWidget* owner) { return new TfrmZfkjzd_genPzh2(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmZfkjzd_genYSFL"),
                             [](QWidget* owner) { return new TfrmZfkjzd_genYSFL(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmZfkjzd_setYSFL"),
                             [](QWidget* owner) { return new TfrmZfkjzd_setYSFL(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmZfkjzd_setYSFL_je"),
                             [](QWidget* owner) { return new TfrmZfkjzd_setYSFL_je(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmZfkjzd_copy"),
                             [](QWidget* owner) { return new TfrmZfkjzd_copy(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmZfkjzd_change"),
                             [](QWidget* owner) { return new TfrmZfkjzd_change(owner); });
}
