/*
 * Plugs the Qt desktop into hooks that lower layers call without knowing Qt. InstallWindowServices
 * hands over a message sink, small callbacks and a maker that builds a ShellProgress for a long
 * run; from then on control comes in through those hooks. ShellProgress drives the shared
 * frmProgress window and repaints it from inside the running work, which otherwise would not
 * return to the event loop. RegisterShellWindows separately maps class names to factories, so a
 * window is built only when it is asked for by name.
 */
#include "shell/ui/WindowServices.h"

#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include "core/MyCommFrms.h"
#include "core/MyToXls.h"
#include "core/ProgressWindow.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeysTypedAhead.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MyCalc.h"
#include "shell/ui/MyDspYE.h"
#include "shell/ui/MyHelp.h"
#include "shell/ui/MyParams.h"
#include "shell/ui/MyPdfPreview.h"
#include "shell/ui/MyProgress.h"
#include "shell/ui/MyPzSr_addFzkm.h"
#include "shell/ui/MySelect2.h"
#include "shell/ui/MySelectKm2.h"
#include "shell/ui/MyZt_search.h"

namespace {

// The shell's progress window behind the interface the long runs use.
class ShellProgress : public ProgressWindow {
public:
    // Takes over a frmProgress window that already exists and creates one only when there is none.
    // Either way this object deletes it at the end.
    ShellProgress() {
        if (!frmProgress) frmProgress = new TfrmProgress(nullptr);
        window_ = frmProgress;
    }
    // Ending the run destroys the window, so the maker's unique_ptr decides how long it stays on
    // screen. The bars are filled first; a window already destroyed elsewhere is skipped.
    ~ShellProgress() override {
        if (window_) {
            window_->FillBars();
            delete window_.data();
        }
    }
    void setTitle(const std::string& title) override {
        if (window_) window_->SetTitle(QString::fromStdString(title));
    }
    void setBarVisible(int bar, bool visible) override {
        if (window_) window_->SetBarVisible(bar, visible);
    }
    void setBar(int bar, int minimum, int maximum, int step, int pos, bool smooth) override {
        if (window_) window_->SetBar(bar, minimum, maximum, step, pos, smooth);
    }
    void setPosition(int bar, int pos) override {
        if (!window_) return;
        window_->SetPosition(bar, pos);
        paint();
    }
    // Reports 0 once the window is gone, so 0 does not prove that a bar stands at its start.
    int position(int bar) const override { return window_ ? window_->Position(bar) : 0; }
    void stepIt(int bar) override {
        if (!window_) return;
        window_->StepIt(bar);
        paint();
    }
    void showNow() override {
        if (!window_) return;
        window_->show();
        paint();
    }

private:
    // Becomes null by itself when the window is destroyed elsewhere, which is why each forwarding
    // method tests it before use.
    QPointer<TfrmProgress> window_;
    // The run reads no key while its progress shows: a box it raises takes none typed meanwhile.
    vcl::WorkReadingNoKeys noKeys_;
    // repaint draws at once, and processEvents then lets pending window system events through.
    // Keys and clicks are held back, so the user cannot start another action in the middle of the
    // run. Timers and other events can still run here.
    void paint() {
        if (window_ && window_->isVisible()) {
            window_->repaint();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
};

// Its address is handed to setMessageSink, so it has static storage and outlives the installing
// call.
vcl::QtMessageSink qtSink;

}  // namespace

std::string ChooseFolderInDialog(const std::string& prompt) {
    const QString dir = QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), QString::fromStdString(prompt),
        QString::fromStdString(FolderBrowserStart()));
    return dir.isEmpty() ? std::string() : dir.toStdString();
}

void InstallWindowServices() {
    setMessageSink(&qtSink);
    SetClipboardWriter([](const std::string& text) {
        if (QClipboard* c = QGuiApplication::clipboard()) c->setText(QString::fromStdString(text));
    });
    SetProgressWindowMaker([] { return std::make_unique<ShellProgress>(); });
    SetFolderBrowser(ChooseFolderInDialog);
    // Qt keeps override cursors on a stack, so each busy(true) needs its own busy(false): after
    // true, true, false the wait cursor still shows.
    SetBusyCursorHandler([](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    SetPdfPreviewHandler(ShowPdfPreview);
}

// The strings are lookup keys and must match the names callers ask for. Each factory passes on the
// owner it is given.
void RegisterShellWindows() {
    vcl::registerWindowClass(QStringLiteral("TfrmProgress"),
                             [](QWidget* owner) { return new TfrmProgress(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPdfPreview"),
                             [](QWidget* owner) { return new TfrmPdfPreview(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmParams"),
                             [](QWidget* owner) { return new TfrmParams(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmSelectKm2"),
                             [](QWidget* owner) { return new TfrmSelectKm2(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmSelect2"),
                             [](QWidget* owner) { return new TfrmSelect2(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmPzSr_addFzkm"),
                             [](QWidget* owner) { return new TfrmPzSr_addFzkm(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmDspYE"),
                             [](QWidget* owner) { return new TfrmDspYE(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmZt_search"),
                             [](QWidget* owner) { return new TfrmZt_search(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmCalc"),
                             [](QWidget* owner) { return new TfrmCalc(owner); });
    vcl::registerWindowClass(QStringLiteral("TfrmHelp"),
                             [](QWidget* owner) { return new TfrmHelp(owner); });
    // After every function window the two pickers it may have kept are freed.
    static bool pickersFreedAfterLaunch = false;
    // A repeated call registers the classes again but adds the cleanup only once.
    if (!pickersFreedAfterLaunch) {
        pickersFreedAfterLaunch = true;
        // The globals are read when the cleanup runs, not when it is registered. Deleting a null
        // pointer does nothing, so a picker that was not opened needs no test.
        RegisterLaunchCleanup([] {
            delete frmSelectKm2;
            delete frmSelect2;
        });
    }
}
