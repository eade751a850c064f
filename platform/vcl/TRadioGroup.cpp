#include "platform/vcl/TRadioGroup.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QRadioButton>

TRadioGroup::TRadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    QObject::connect(group_, &QButtonGroup::idClicked, this, [this](int) {
        if (onClick) onClick();
    });
}

void TRadioGroup::setItems(const QStringList& items, int columns) {
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
    columns_ = std::max(columns, 1);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(objectName() + QStringLiteral("_") + QString::number(i));
        group_->addButton(b, i);
        buttons_.push_back(b);
        b->show();
    }
    place();
}

int TRadioGroup::itemIndex() const { return group_->checkedId(); }

void TRadioGroup::setItemIndex(int index, bool notify) {
    if (index < 0 || index >= count()) {
        group_->setExclusive(false);
        for (QRadioButton* b : buttons_) b->setChecked(false);
        group_->setExclusive(true);
    } else {
        buttons_[size_t(index)]->setChecked(true);
    }
    if (notify && onClick) onClick();
}

QRadioButton* TRadioGroup::button(int index) const {
    return index >= 0 && index < count() ? buttons_[size_t(index)] : nullptr;
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    place();
}

void TRadioGroup::place() {
    if (buttons_.empty()) return;
    const int rows = (count() + columns_ - 1) / columns_;
    const QRect area = contentsRect().adjusted(6, 2, -4, -2);
    const int w = area.width() / columns_;
    const int h = std::max(18, area.height() / std::max(rows, 1));
    for (int i = 0; i < count(); ++i)
        buttons_[size_t(i)]->setGeometry(area.left() + (i % columns_) * w,
                                         area.top() + (i / columns_) * h, w, std::min(h, 22));
}
