/*
 * Builds the progress strip, and steps it from inside a long run by pumping events between steps.
 */
#include "tools/ui/ToolsWindowKit.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>

#include "platform/vcl/Controls.h"

namespace toolkit {

QWidget* progressPanel(QWidget* parent, vcl::TProgressBar*& bar) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("Panel2"));
    auto* row = new QHBoxLayout(panel);
    bar = new vcl::TProgressBar(panel);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setSmooth(true);
    row->addWidget(bar);
    return panel;
}

void showStep(vcl::TProgressBar* bar) {
    bar->stepIt();
    // Clicks and keys stay queued, so the start button cannot be clicked again in mid-run.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace toolkit
