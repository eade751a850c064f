#pragma once
// The progress window the long runs show: a borderless, modeless window with a title
// line and two bars, driven entirely by its user (it has no handlers of its own and
// cannot be closed by the operator).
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

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The one instance, empty when none exists: a user creates the window only when this
// is empty, and frees it (which empties it) when the work is done.
extern TfrmProgress* frmProgress;
