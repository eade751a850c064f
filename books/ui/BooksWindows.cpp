/*
 * Fills the kit's table of window classes: twelve names, each paired with a small factory that
 * builds the window for a given owner. No window is constructed here; a factory runs when a window
 * is asked for by its name. RegisterBooksWindows must therefore have run before one of these
 * windows is opened that way.
 */
#include "books/ui/BooksWindows.h"

#include "books/ui/MyDspMxAndFz.h"
#include "books/ui/MyDspPz.h"
#include "books/ui/MyScGdzc_mx.h"
#include "books/ui/MyScGdzc_pcb.h"
#include "books/ui/MyScJd2.h"
#include "books/ui/MyScJdy2.h"
#include "books/ui/MyScMx3.h"
#include "books/ui/MyScMxAndFz.h"
#include "books/ui/MyScPz1.h"
#include "books/ui/MyScPz4.h"
#include "books/ui/MyScRjz2.h"
#include "books/ui/MyScZz2.h"
#include "platform/vcl/Forms.h"

void RegisterBooksWindows() {
    // The name is plain text to the compiler, so a misspelt one still builds and shows up only
    // when the window is asked for. The factories capture nothing and so depend on no local of
    // this function after it returns.
    vcl::registerWindowClass(QStringLiteral("TfrmScPz1"),
                             [](QWidget* owner) { return new TfrmScPz1(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScPz4"),
                             [](QWidget* owner) { return new TfrmScPz4(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScJd2"),
                             [](QWidget* owner) { return new TfrmScJd2(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScJdy2"),
                             [](QWidget* owner) { return new TfrmScJdy2(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScZz2"),
                             [](QWidget* owner) { return new TfrmScZz2(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScMxAndFz"),
                             [](QWidget* owner) { return new TfrmScMxAndFz(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScMx3"),
                             [](QWidget* owner) { return new TfrmScMx3(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScRjz2"),
                             [](QWidget* owner) { return new TfrmScRjz2(owner); });
    // Each window built here makes itself the global frmDspMxAndFz, so that pointer names the one
    // created last.
    vcl::registerWindowClass(QStringLiteral("TfrmDspMxAndFz"),
                             [](QWidget* owner) { return new TfrmDspMxAndFz(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmDspPz"),
                             [](QWidget* owner) { return new TfrmDspPz(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScGdzc_pcb"),
                             [](QWidget* owner) { return new TfrmScGdzc_pcb(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScGdzc_mx"),
                             [](QWidget* owner) { return new TfrmScGdzc_mx(owner); });
}
