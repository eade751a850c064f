/*
 * Blocks the caller of Run in a nested event loop on Run's own stack; loop_ points to it and
 * doubles as the mark that a run is on.
 */
#include "shell/ui/ModalRun.h"

#include <QtCore/QEventLoop>
#include <QtWidgets/QWidget>

void ModalRun::Run(QWidget* window) {
    // A Run called during another returns at once and shows nothing.
    if (!window || loop_) return;
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    loop_ = &loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
    // The window may have closed itself while it was being shown.
    if (loop_) loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
}

void ModalRun::End() {
    if (loop_) loop_->quit();
    loop_ = nullptr;
}
