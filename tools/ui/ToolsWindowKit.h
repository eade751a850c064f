#pragma once
// What the maintenance windows share: the grey strip Panel2 holding the smooth progress bar
// ProgressBar1, and one step of a long run shown at once.
class QWidget;
namespace vcl {
class TProgressBar;
}

namespace toolkit {

// Panel2 with ProgressBar1 in it; Bar receives the bar.
QWidget* progressPanel(QWidget* parent, vcl::TProgressBar*& bar);
// Advances the bar and lets it paint before the run goes on (user input waits).
void showStep(vcl::TProgressBar* bar);

}  // namespace toolkit
