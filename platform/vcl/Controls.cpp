#include "platform/vcl/Controls.h"

#include <algorithm>

namespace vcl {

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void TProgressBar::stepIt() {
    int v = value() + step_;
    if (v > maximum()) v = minimum() + (v - maximum());
    setValue(std::clamp(v, minimum(), maximum()));
}

void TProgressBar::stepBy(int delta) {
    setValue(std::clamp(value() + delta, minimum(), maximum()));
}

TCheckListBox::TCheckListBox(QWidget* parent) : QListWidget(parent) {}

QListWidgetItem* TCheckListBox::addCheckItem(const QString& text, bool on) {
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool TCheckListBox::checked(int index) const {
    const QListWidgetItem* it = item(index);
    return it && it->checkState() == Qt::Checked;
}

void TCheckListBox::setChecked(int index, bool on) {
    if (QListWidgetItem* it = item(index)) it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace vcl
