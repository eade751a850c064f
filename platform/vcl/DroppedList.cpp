#include "platform/vcl/DroppedList.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>

namespace vcl {
namespace {

// Keys that close the drop-down taking its current row.
bool closesTaking(const QKeyEvent* ke) {
    switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F4:
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
            return (ke->modifiers() & Qt::AltModifier) != 0;
        default:
            return false;
    }
}

bool firstMove(const QKeyEvent* ke) {
    return (ke->key() == Qt::Key_Down || ke->key() == Qt::Key_Up) &&
           !(ke->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier));
}

QModelIndex firstChoosable(const QAbstractItemView* view, const QComboBox* list) {
    const QAbstractItemModel* model = view->model();
    for (int r = 0; model && r < model->rowCount(view->rootIndex()); ++r) {
        const QModelIndex i = model->index(r, list->modelColumn(), view->rootIndex());
        if ((i.flags() & Qt::ItemIsEnabled) && (i.flags() & Qt::ItemIsSelectable)) return i;
    }
    return {};
}

class TakenOnly : public QObject {
public:
    explicit TakenOnly(QComboBox* list) : QObject(list), list_(list), view_(list->view()) {
        setObjectName(QStringLiteral("TakenOnly"));
        // Installed after the drop-down's own watcher, so it is asked first.
        view_->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != view_ || !view_->isVisible()) return false;
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        if (highlightedItem(list_) >= 0) return false;
        if (closesTaking(ke)) {
            // The drop-down takes these as they are offered as shortcuts, before their press.
            ke->accept();
            if (event->type() == QEvent::KeyPress) list_->hidePopup();
            return true;
        }
        if (event->type() == QEvent::KeyPress && firstMove(ke)) {
            if (const QModelIndex first = firstChoosable(view_, list_); first.isValid())
                view_->setCurrentIndex(first);
            return true;
        }
        return false;
    }

private:
    QComboBox* list_;
    QAbstractItemView* view_;
};

}  // namespace

void chooseOnlyItemsTaken(QComboBox* list) {
    if (list->findChild<TakenOnly*>(QStringLiteral("TakenOnly"), Qt::FindDirectChildrenOnly))
        return;
    new TakenOnly(list);
}

int highlightedItem(const QComboBox* list) {
    const QAbstractItemView* view = list->view();
    const QModelIndex current = view->currentIndex();
    if (!current.isValid() || !view->selectionModel() ||
        !view->selectionModel()->isSelected(current))
        return -1;
    return current.row();
}

}  // namespace vcl
