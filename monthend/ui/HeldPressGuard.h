#pragma once
// The release of a press that brought up a list's drop-down chooses an item only when the pointer
// slid from where it was pressed. A press held on a cell (which laid the list over it and dropped
// it) or on the list, and let go where it came, leaves the drop-down open with nothing chosen, as
// if the press had been cancelled: the toolkit takes the item under any release that comes later
// than a double click, which made a press held about a second choose the item the list opened on.
// A press slid onto an item and let go there chooses that item.
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <optional>

class HeldPressGuard : public QObject {
public:
    explicit HeldPressGuard(QComboBox* list)
        : QObject(list), popup_(list->view()->window()), items_(list->view()->viewport()) {
        popup_->installEventFilter(this);
        items_->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
                if (watched == popup_)
                    pressedAt_ = QGuiApplication::mouseButtons() & Qt::LeftButton
                                     ? std::optional<QPoint>(QCursor::pos())
                                     : std::nullopt;
                return false;
            case QEvent::MouseButtonPress:
                pressedAt_.reset();  // a press of the user's own in the drop-down
                return false;
            case QEvent::MouseMove: {
                const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
                if (pressedAt_ &&
                    (at - *pressedAt_).manhattanLength() >= QApplication::startDragDistance())
                    pressedAt_.reset();
                return false;
            }
            case QEvent::MouseButtonRelease:
                if (!pressedAt_) return false;
                pressedAt_.reset();
                return true;
            default:
                return false;
        }
    }

private:
    QWidget* popup_;
    QWidget* items_;
    std::optional<QPoint> pressedAt_;  // where the held press was, while it has not slid
};
