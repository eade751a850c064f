#pragma once
// The progress window the long runs show: a borderless, modeless window with a title
// line and two bars, driven entirely by its user through the routines below (it has no
// handlers of its own and cannot be closed by the operator).
#include <QtWidgets/QWidget>

class QLabel;
namespace vcl {
class TProgressBar;
}

class TfrmProgress : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* owner = nullptr);
    ~TfrmProgress() override;

    QLabel* lblTitle;
    vcl::TProgressBar* pBar1;
    vcl::TProgressBar* pBar2;

    // What its user drives. Bars are numbered 1 and 2 as the long runs count them; any
    // other number means bar 1.
    void SetTitle(const QString& title);
    void SetBarVisible(int bar, bool visible);
    void SetBar(int bar, int minimum, int maximum, int step, int position, bool smooth);
    void SetPosition(int bar, int position);
    int Position(int bar) const;
    void StepIt(int bar);
    // Both bars full: how a finished run leaves the window before it goes.
    void FillBars();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    vcl::TProgressBar* barOf(int bar) const;
};

// The one instance, empty when none exists: a user creates the window only when this
// is empty, and frees it (which empties it) when the work is done.
extern TfrmProgress* frmProgress;
