/*
 * Ties seven window class names to small factories, each of which builds its window for the owner
 * it is given. Registering builds no window; that happens when a factory is called.
 */
#include "monthend/ui/MonthEndWindows.h"

#include "monthend/ui/MyJcAutoPz.h"
#include "monthend/ui/MyJcAutoPz_copy.h"
#include "monthend/ui/MyJcAutoPz_set.h"
#include "monthend/ui/MyPzJc.h"
#include "monthend/ui/MyPzJc_params.h"
#include "monthend/ui/MyPzJc_zdy.h"
#include "monthend/ui/MyPzQm.h"
#include "platform/vcl/Forms.h"

// Has to run before a window is asked for by name. The names are plain text the compiler cannot
// check against the classes, so renaming a class means changing its string and the callers'
// strings together.
void RegisterMonthEndWindows() {
    vcl::registerWindowClass(QStringLiteral("TfrmJcAutoPz"),
                             [](QWidget* owner) { return new TfrmJcAutoPz(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmJcAutoPz_set"),
                             [](QWidget* owner) { return new TfrmJcAutoPz_set(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmJcAutoPz_copy"),
                             [](QWidget* owner) { return new TfrmJcAutoPz_copy(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzQm"),
                             [](QWidget* owner) { return new TfrmPzQm(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzJc"),
                             [](QWidget* owner) { return new TfrmPzJc(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzJc_params"),
                             [](QWidget* owner) { return new TfrmPzJc_params(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzJc_zdy"),
                             [](QWidget* owner) { return new TfrmPzJc_zdy(owner); });
}
