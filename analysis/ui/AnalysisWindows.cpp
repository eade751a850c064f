/*
 * Ties each class name to a factory that builds the window with new under the given owner, so that
 * code holding just the name can open an analysis window without including its header.
 */
#include "analysis/ui/AnalysisWindows.h"

#include "analysis/ui/MySc12M.h"
#include "analysis/ui/MyScAllMxz.h"
#include "analysis/ui/MyScCrossTab.h"
#include "analysis/ui/MyScJxc.h"
#include "analysis/ui/MyScT_show.h"
#include "analysis/ui/MyScTotal.h"
#include "platform/vcl/Forms.h"

void RegisterAnalysisWindows() {
    // The key is a plain string that the compiler does not compare with the class built beside it,
    // so renaming a class means changing both.
    vcl::registerWindowClass(QStringLiteral("TfrmSc12M"),
                             [](QWidget* owner) { return new TfrmSc12M(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScCrossTab"),
                             [](QWidget* owner) { return new TfrmScCrossTab(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScTotal"),
                             [](QWidget* owner) { return new TfrmScTotal(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScJxc"),
                             [](QWidget* owner) { return new TfrmScJxc(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScT_show"),
                             [](QWidget* owner) { return new TfrmScT_show(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmScAllMxz"),
                             [](QWidget* owner) { return new TfrmScAllMxz(owner); });
}
