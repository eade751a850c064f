/*
 * Two arrow buttons step a number within a range. A click runs step, which starts from the field's
 * text, writes the clamped result back and emits clicked; mouseUp follows once neither arrow is
 * down. Without a field, position_ alone carries the number.
 */
#include "platform/vcl/UpDown.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(17, 11);
        layout->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, b] {
            step(b == up_);
            // A held arrow repeats its click while down; the click of the final release
            // comes with the button up, after its step.
            if (!up_->isDown() && !down_->isDown()) emit mouseUp();
        });
    }
}

void TUpDown::setRange(int min, int max) {
    min_ = min;
    max_ = max;
    // Needs min no greater than max; the field's text stays as it is.
    position_ = std::clamp(position_, min_, max_);
}

void TUpDown::setPosition(int position) {
    position_ = std::clamp(position, min_, max_);
    if (field_) field_->setText(QString::number(position_));
}

void TUpDown::step(bool up) {
    bool isNumber = false;
    const int shown = field_ ? field_->text().trimmed().toInt(&isNumber) : 0;
    // Empty, non-numeric or overflowing text falls back to position_. With a maximum of 100, a
    // shown 100 stays 100 going up, and clicked is still emitted.
    const int from = isNumber ? shown : position_;
    position_ = std::clamp(from + (up ? increment_ : -increment_), min_, max_);
    if (field_) field_->setText(QString::number(position_));
    emit clicked(up);
}
