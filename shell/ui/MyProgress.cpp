/*
 * Builds a borderless window of fixed size with a title and two progress bars, which the code
 * doing the long work moves by direct calls. Calls that name a bar go through one lookup, so a
 * number means the same bar in each of them. The global pointer is emptied when the window is
 * destroyed but is not set by the constructor, so the creator has to store it.
 */
#include "shell/ui/MyProgress.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QLabel>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Fonts.h"

TfrmProgress* frmProgress = nullptr;

TfrmProgress::TfrmProgress(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmProgress"));
    setFont(vcl::designFont(QStringLiteral("宋体"), 13));
    setFixedSize(533, 95);
    lblTitle = new QLabel(QStringLiteral("正在完成升级的后续工作，请勿中断！"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setGeometry(34, 12, 465, 17);
    pBar1 = new vcl::TProgressBar(this);
    pBar1->setObjectName(QStringLiteral("pBar1"));
    pBar1->setGeometry(16, 36, 501, 20);
    pBar2 = new vcl::TProgressBar(this);
    pBar2->setObjectName(QStringLiteral("pBar2"));
    pBar2->setGeometry(16, 64, 501, 20);
}

TfrmProgress::~TfrmProgress() {
    // Another instance may hold the pointer by now; a window empties it only when it names itself.
    if (frmProgress == this) frmProgress = nullptr;
}

vcl::TProgressBar* TfrmProgress::barOf(int bar) const { return bar == 2 ? pBar2 : pBar1; }

void TfrmProgress::SetTitle(const QString& title) { lblTitle->setText(title); }

void TfrmProgress::SetBarVisible(int bar, bool visible) { barOf(bar)->setVisible(visible); }

void TfrmProgress::SetBar(int bar, int minimum, int maximum, int step, int position, bool smooth) {
    vcl::TProgressBar* b = barOf(bar);
    b->setSmooth(smooth);
    // The range goes in before the position, so the position meets the new limits.
    b->setRange(minimum, maximum);
    b->setStep(step);
    b->setValue(position);
}

void TfrmProgress::SetPosition(int bar, int position) { barOf(bar)->setValue(position); }

int TfrmProgress::Position(int bar) const { return barOf(bar)->value(); }

void TfrmProgress::StepIt(int bar) { barOf(bar)->stepIt(); }

void TfrmProgress::FillBars() {
    for (vcl::TProgressBar* b : {pBar1, pBar2}) b->setValue(b->maximum());
}

// A spontaneous close comes from the window system, such as Alt+F4; close() called by the program
// is not spontaneous and passes.
void TfrmProgress::closeEvent(QCloseEvent* event) {
    // Only its user ends it, by freeing it.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}
