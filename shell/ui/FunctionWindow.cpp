/*
 * Supports the launcher with a program-wide list of clean-ups, a modal show and a placeholder
 * window. The clean-ups run in the order they were registered and stay in the list for the next
 * launch. The modal show blocks its caller: a QDialog runs its own exec, another window a local
 * event loop that ModalWatcher or the window's destruction ends.
 */
#include "shell/ui/FunctionWindow.h"

#include <QtCore/QEvent>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <vector>

#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"

namespace {

// Built at first use, so a registration made while other static objects are still being set up
// finds the list ready.
std::vector<std::function<void()>>& cleanups() {
    static std::vector<std::function<void()>> list;
    return list;
}

// Ends the local loop when the window is hidden (closed) or destroyed.
class ModalWatcher : public QObject {
public:
    explicit ModalWatcher(QEventLoop* loop) : loop_(loop) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && static_cast<QWidget*>(watched)->isWindow())
            loop_->quit();
        return false;
    }

private:
    QEventLoop* loop_;
};

}  // namespace

void RegisterLaunchCleanup(std::function<void()> cleanup) {
    cleanups().push_back(std::move(cleanup));
}

void RunLaunchCleanups() {
    for (auto& c : cleanups()) c();
}

void ShowWindowModal(QWidget* window) {
    if (!window) return;
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
        return;
    }
    // Turns null if the window is deleted during the loop; the filter is then not removed from a
    // dead object.
    QPointer<QWidget> guard(window);
    // Closing must hide the window, not delete it, so the caller can still use it afterwards.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    ModalWatcher watcher(&loop);
    window->installEventFilter(&watcher);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    window->raise();
    window->activateWindow();
    // A quit sent before exec is not remembered: for a window already hidden again, the loop would
    // wait for a hiding that has passed.
    if (window->isVisible()) loop.exec(QEventLoop::DialogExec);
    if (guard) guard->removeEventFilter(&watcher);
}

TfrmNotYet::TfrmNotYet(const QString& className, const QString& caption, QWidget* owner)
    : QWidget(owner, Qt::Window) {
    setObjectName(className);
    setWindowTitle(caption.isEmpty() ? QString::fromUtf8(AppTitle) : caption);
    auto* layout = new QVBoxLayout(this);
    lblName = new QLabel(caption, this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setAlignment(Qt::AlignCenter);
    // The heading is larger than the text; the program's fonts are sized in pixels, and
    // such a font has no point size to enlarge.
    QFont f = lblName->font();
    // A font sized in pixels reports -1 here; 13 pixels then become qRound(18.2) = 18.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 1.4);
    else
        f.setPixelSize(qRound(f.pixelSize() * 1.4));
    f.setBold(true);
    lblName->setFont(f);
    lblNotYet = new QLabel(QStringLiteral("此功能尚未提供"), this);
    lblNotYet->setObjectName(QStringLiteral("lblNotYet"));
    lblNotYet->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(lblName);
    layout->addWidget(lblNotYet);
    layout->addStretch();
    resize(360, 180);
    FitFormToScreen(this);
    CenterFormOnScreen(this);
}

void TfrmNotYet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
