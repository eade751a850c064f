#include "books/ui/BooksWindows.h"

#include "books/ui/MyDspMxAndFz.h"
#include "books/ui/MyDspPz.h"
#include "books/ui/MyScMxAndFz.h"
#include "books/ui/MyScRjz2.h"
#include "books/ui/MyScZz2.h"
#include "platform/vcl/Forms.h"

void RegisterBooksWindows() {
    vcl::registerWindowClass(QStringLiteral("TfrmScZz2"),
                             [](QWidget* owner) { return new TfrmScZz2(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScMxAndFz"),
                             [](QWidget* owner) { return new TfrmScMxAndFz(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScRjz2"),
                             [](QWidget* owner) { return new TfrmScRjz2(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmDspMxAndFz"),
                             [](QWidget* owner) { return new TfrmDspMxAndFz(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmDspPz"),
                             [](QWidget* owner) { return new TfrmDspPz(owner); });
}
