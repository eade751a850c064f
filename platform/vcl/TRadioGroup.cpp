/*
 * Keeps radio buttons whose ids in an exclusive button group equal their positions in the vector,
 * so the checked id is the item index. New items or a new font first raise a minimum size already
 * set to what the texts need, then lay the buttons out; a resize only lays them out again. The
 * size hint and the layout use the same measures of item area, column needs and item height, so
 * they agree.
 */
#include "platform/vcl/TRadioGroup.h"

#include <QtCore/QEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QRadioButton>

TRadioGroup::TRadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    // The group reports clicks here, not setChecked, so an index set from code stays silent unless
    // notify asks for the call.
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
        // A child created after its parent is on screen stays hidden until it is shown.
        b->show();
    }
    keepRoom();
    place();
}

int TRadioGroup::itemIndex() const { return group_->checkedId(); }

void TRadioGroup::setItemIndex(int index, bool notify) {
    if (index < 0 || index >= count()) {
        // An exclusive group will not let its checked button be unchecked, so exclusivity is
        // lifted while all are cleared.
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

void TRadioGroup::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        keepRoom();
        place();
    }
}

QSize TRadioGroup::minimumSizeHint() const {
    QSize hint = QGroupBox::minimumSizeHint();
    if (buttons_.empty()) return hint;
    const QRect inner = itemArea();
    // What frame and insets take at the present size: without a title 2 + 2 + 6 + 4 = 14 across
    // and 8 down.
    const int sides = width() - inner.width(), ends = height() - inner.height();
    int need = 0;
    for (int w : columnNeeds()) need += w;
    // Rounded up, so a part-filled last row counts: 7 items in 3 columns make 3 rows.
    const int rows = (count() + columns_ - 1) / columns_;
    hint.setWidth(std::max(hint.width(), need + sides));
    hint.setHeight(std::max(hint.height(), rows * itemHeight() + ends));
    return hint;
}

QRect TRadioGroup::itemArea() const {
    // An untitled group draws its frame from the top edge: no title line to leave free.
    const QRect inner = title().isEmpty() ? rect().adjusted(2, 2, -2, -2) : contentsRect();
    return inner.adjusted(kLeftInset, 2, -kRightInset, -2);
}

int TRadioGroup::itemHeight() const {
    int h = 0;
    for (const QRadioButton* b : buttons_) h = std::max(h, b->sizeHint().height());
    return h;
}

std::vector<int> TRadioGroup::columnNeeds() const {
    std::vector<int> need(size_t(columns_), 0);
    for (int i = 0; i < count(); ++i) {
        int& w = need[size_t(i % columns_)];
        w = std::max(w, buttons_[size_t(i)]->sizeHint().width());
    }
    return need;
}

// A least size set by the design gives way to the items' texts, which stay whole.
void TRadioGroup::keepRoom() {
    const QSize need = minimumSizeHint();
    // Zero means no minimum was set and stays so. A set one only grows; it does not shrink back
    // when later items need less.
    if (minimumWidth() > 0 && minimumWidth() < need.width()) setMinimumWidth(need.width());
    if (minimumHeight() > 0 && minimumHeight() < need.height()) setMinimumHeight(need.height());
    updateGeometry();
}

void TRadioGroup::place() {
    if (buttons_.empty()) return;
    const int rows = (count() + columns_ - 1) / columns_;
    const QRect area = itemArea();
    // Columns share the width evenly while every item fits; otherwise each column gets what
    // its widest item needs and the rest is shared out, so no text runs into its neighbour.
    const std::vector<int> need = columnNeeds();
    std::vector<int> widths(size_t(columns_), area.width() / columns_);
    if (std::any_of(need.begin(), need.end(), [&](int w) { return w > widths[0]; })) {
        int total = 0;
        for (int w : need) total += w;
        // With 200 to share and needs of 130 and 40, the even 100 is too narrow; the spare 30
        // gives 145 and 55. When the needs exceed the area the spare is 0 and the columns run past
        // its right edge.
        const int spare = std::max(0, area.width() - total) / columns_;
        for (size_t c = 0; c < widths.size(); ++c) widths[c] = need[c] + spare;
    }
    std::vector<int> lefts(size_t(columns_), area.left());
    for (size_t c = 1; c < lefts.size(); ++c) lefts[c] = lefts[c - 1] + widths[c - 1];
    // Rows share the height; an item is never lower than its text, nor much taller.
    const int itemH = std::max(22, itemHeight());
    // The row pitch: 3 rows in a height of 100 with 17-high items stand 33 apart, each button 22
    // high.
    const int h = std::max(std::max(18, itemHeight()), area.height() / std::max(rows, 1));
    for (int i = 0; i < count(); ++i) {
        const size_t c = size_t(i % columns_);
        buttons_[size_t(i)]->setGeometry(lefts[c], area.top() + (i / columns_) * h, widths[c],
                                         std::min(h, itemH));
    }
}
