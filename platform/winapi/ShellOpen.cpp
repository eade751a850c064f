/*
 * Opens a file through the process-wide opener when one is bound and through Qt otherwise; a path
 * that is not an existing file gives false before either is asked.
 */
#include "platform/winapi/ShellOpen.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

namespace winapi {

namespace {
ShellOpener& opener() {
    static ShellOpener bound;
    return bound;
}
}  // namespace

bool shellOpen(const std::string& path) {
    const QString file = QString::fromStdString(path);
    if (!QFileInfo(file).isFile()) return false;
    if (opener()) return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void setShellOpener(ShellOpener bound) { opener() = std::move(bound); }

}  // namespace winapi
