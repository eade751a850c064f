#pragma once
// A window's key preview: the window sees every key typed into any of its controls before
// the control does (the "=" of the output windows, the Esc of the read-only views), also
// keys a control would take itself. It listens only while started (the window shown).
#include <QtCore/QObject>
#include <functional>

#include "platform/vcl/Keys.h"

class QWidget;

class WindowKeyPreview : public QObject {
public:
    // Handler gets the virtual key and the shift state; true takes the key.
    WindowKeyPreview(QWidget* window, std::function<bool(int key, vcl::ShiftState shift)> handler);
    ~WindowKeyPreview() override;
    void start();
    void stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<bool(int, vcl::ShiftState)> handler_;
};
