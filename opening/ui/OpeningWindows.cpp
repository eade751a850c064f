/*
 * Enters the opening-balance and workbook-import windows in a registry by class name, so that
 * other code can open them without including their headers. It has to run before the first of them
 * is opened by name; each factory makes a new window under the given owner.
 */
#include "opening/ui/OpeningWindows.h"

#include "opening/ui/MyJcYE_FrmXLS.h"
#include "opening/ui/MyJcYe3.h"
#include "opening/ui/MyJcYe3_fz.h"
#include "opening/ui/MyPzSr_FrmXLS.h"
#include "opening/ui/MyScNcYe2.h"
#include "opening/ui/MyXlsToGrd2YE.h"
#include "platform/vcl/Forms.h"

void RegisterOpeningWindows() {
    // The compiler does not compare the string with the class, so a renamed class needs both
    // changed.
    vcl::registerWindowClass(QStringLiteral("TfrmJcYe3"),
                             [](QWidget* owner) { return new TfrmJcYe3(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmJcYe3_fz"),
                             [](QWidget* owner) { return new TfrmJcYe3_fz(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScNcYe2"),
                             [](QWidget* owner) { return new TfrmScNcYe2(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_FrmXLS"),
                             [](QWidget* owner) { return new TfrmPzSr_FrmXLS(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmJcYE_FrmXLS"),
                             [](QWidget* owner) { return new TfrmJcYE_FrmXLS(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmXlsToGrd2YE"),
                             [](QWidget* owner) { return new TfrmXlsToGrd2YE(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmXlsToGrd2Fz"), &NewXlsToGrd2Fz);
}
