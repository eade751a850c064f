#pragma once
// A window shown modally whose run ends when the window says it is closed, not when it
// is hidden: the pickers hide themselves while the window they open (the chart window,
// the subject upkeep) is up, and come back afterwards in the same modal run.
#include <QtCore/QPointer>

class QEventLoop;
class QWidget;

class ModalRun {
public:
    // Shows the window application-modal and returns when End() is called or the window
    // is destroyed.
    void Run(QWidget* window);
    void End();
    bool Running() const { return loop_ != nullptr; }

private:
    QEventLoop* loop_ = nullptr;
};
