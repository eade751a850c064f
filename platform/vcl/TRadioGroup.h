#pragma once
// A framed group of radio buttons laid out in columns, addressed by item index as the
// design's radio groups are; onClick runs when the operator (or code through
// setItemIndex with notify) picks an item. Its columns are never narrower than their
// items' texts: a least width from the design grows to hold them.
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

    // Wide enough for every item's text beside its neighbours.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static constexpr int kLeftInset = 6, kRightInset = 4;
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
    int columns_ = 1;
    QRect itemArea() const;
    int itemHeight() const;
    std::vector<int> columnNeeds() const;
    void keepRoom();
    void place();
};
