#pragma once
// A framed group of radio buttons laid out in columns, addressed by item index as the
// design's radio groups are; onClick runs when the operator (or code through
// setItemIndex with notify) picks an item.
#include <QtWidgets/QGroupBox>
#include <algorithm>
#include <functional>
#include <vector>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(const QString& caption, QWidget* parent = nullptr);
    // Replaces the items (none selected), placed row by row in Columns columns.
    void setItems(const QStringList& items, int columns);
    int count() const { return int(buttons_.size()); }
    // -1 when none is selected.
    int itemIndex() const;
    // Selects an item (-1: none); with notify, as a click by the operator.
    void setItemIndex(int index, bool notify = false);
    QRadioButton* button(int index) const;
    std::function<void()> onClick;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
    int columns_ = 1;
    void place();
};
