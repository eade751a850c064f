#pragma once
// A window's key preview: the window sees every key typed into any of its controls before
// the control does (the "=" of the output windows, the Esc of the read-only views), also
// keys a control would take itself. It listens only while started (the window shown).
// Unlike the kit's key preview (platform/vcl/WindowKit.h), which sees only the keys the
// controls leave unhandled, it sees every key first: the views' grids would take Esc.
#include <QtCore/QObject>
#include <functional>

#include "platform/vcl/Keys.h"

class QWidget;

class WindowKeyPreview : public QObject {
public:
    // Handler is the window's FormKeyDown: it gets the virtual key and the shift state and
    // sets the key to 0 to take it.
    WindowKeyPreview(QWidget* window, std::function<void(int& key, vcl::ShiftState shift)> handler);
    ~WindowKeyPreview() override;
    void start();
    void stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<void(int&, vcl::ShiftState)> handler_;
};
