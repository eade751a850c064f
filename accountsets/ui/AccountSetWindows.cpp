/*
 * Ties each window's class name to a small function that builds the window, so that other code can
 * open it by name without including its header. Registering builds no window; the function runs
 * when a window of that name is asked for and passes on the owner it is given.
 */
#include "accountsets/ui/AccountSetWindows.h"

#include "accountsets/ui/MyJcFz2FrmQtZT.h"
#include "accountsets/ui/MyJcFz2S_set_dtyt.h"
#include "accountsets/ui/MyJcFz2S_set_gdzc.h"
#include "accountsets/ui/MyJcKjFz.h"
#include "accountsets/ui/MyJcKjFzFilt.h"
#include "accountsets/ui/MyJcKm2S_set_sx.h"
#include "accountsets/ui/MyScZt.h"
#include "accountsets/ui/MyZTCopy.h"
#include "accountsets/ui/MyZTModiYM.h"
#include "accountsets/ui/MyZtAdd.h"
#include "accountsets/ui/MyZtDel.h"
#include "accountsets/ui/MyZtDel2.h"
#include "accountsets/ui/MyZtModi.h"
#include "platform/vcl/Forms.h"

// Must run before the first window is opened by one of these names. The name is plain text that
// the compiler does not compare with the class beside it, so a renamed class needs its text
// changed here and wherever it is opened.
void RegisterAccountSetWindows() {
    vcl::registerWindowClass(QStringLiteral("TfrmZtAdd"),
                             [](QWidget* owner) { return new TfrmZtAdd(owner); });
    // This name and the next differ only in the final 2 but open different classes, so a slip
    // between them would compile and open the other window.
    vcl::registerWindowClass(QStringLiteral("TfrmZtDel"),
                             [](QWidget* owner) { return new TfrmZtDel(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmZtDel2"),
                             [](QWidget* owner) { return new TfrmZtDel2(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmZTModiYM"),
                             [](QWidget* owner) { return new TfrmZTModiYM(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmZtModi"),
                             [](QWidget* owner) { return new TfrmZtModi(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScZt"),
                             [](QWidget* owner) { return new TfrmScZt(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmJcKjFz"),
                             [](QWidget* owner) { return new TfrmJcKjFz(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmZTCopy"),
                             [](QWidget* owner) { return new TfrmZTCopy(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmJcFz2FrmQtZT"),
                             [](QWidget* owner) { return new TfrmJcFz2FrmQtZT(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmJcKjFzFilt"),
                             [](QWidget* owner) { return new TfrmJcKjFzFilt(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmJcKm2S_set_sx"),
                             [](QWidget* owner) { return new TfrmJcKm2S_set_sx(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmJcFz2S_set_gdzc"),
                             [](QWidget* owner) { return new TfrmJcFz2S_set_gdzc(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmJcFz2S_set_dtyt"),
                             [](QWidget* owner) { return new TfrmJcFz2S_set_dtyt(owner); });
}
