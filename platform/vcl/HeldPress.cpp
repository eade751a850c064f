/*
 * Swallows the release of a left press already held when a combo box's drop-down appears, unless
 * the pointer has slid since. An event filter on the popup window and the view's viewport notes
 * the pointer at Show, drops the note on a new press or a long enough move, and eats one release
 * while it stands.
 */
#include "platform/vcl/HeldPress.h"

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

namespace vcl {
namespace {

class HeldPressGuard : public QObject {
public:
    explicit HeldPressGuard(QComboBox* list)
        : QObject(list), popup_(list->view()->window()), items_(list->view()->viewport()) {
        // The class has no meta-object of its own, so findChild tells the guard by this name.
        setObjectName(QStringLiteral("HeldPressGuard"));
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
                // Across plus down from the first point: with a drag distance of 10, 6 and 4 make
                // a slide. Moving back does not restore the note.
                if (pressedAt_ &&
                    (at - *pressedAt_).manhattanLength() >= QApplication::startDragDistance())
                    pressedAt_.reset();
                return false;
            }
            case QEvent::MouseButtonRelease:
                if (!pressedAt_) return false;
                // Cleared so that only this release is lost; the next one reaches the list.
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

}  // namespace

void chooseOnlyBySlidPress(QComboBox* list) {
    if (list->findChild<HeldPressGuard*>(QStringLiteral("HeldPressGuard"),
                                         Qt::FindDirectChildrenOnly))
        return;
    new HeldPressGuard(list);
}

}  // namespace vcl
