#pragma once
// The up-down control attached to a number field (a year or a month): its arrows step the
// number the field shows by one within a range, without wrapping; a held arrow repeats.
// Each step is told at once (clicked); the release of the mouse button after one or many
// steps is told once, after the last step (mouseUp), so a check on leaving sees the
// stepped number.
#include <QtWidgets/QWidget>

class QLineEdit;
class QToolButton;

class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);
    void setAssociate(QLineEdit* field) { field_ = field; }
    QLineEdit* associate() const { return field_; }
    void setRange(int min, int max);
    int min() const { return min_; }
    int max() const { return max_; }
    // Held within the range; the associated field shows it.
    void setPosition(int position);
    // What one arrow step adds (1 unless set).
    void setIncrement(int increment) { increment_ = increment; }
    int increment() const { return increment_; }
    int position() const { return position_; }
    // One step of an arrow, as a click on it: the field's number (or the position) moves by
    // one, held within the range; Clicked follows.
    void step(bool up);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void clicked(bool up);
    void mouseUp();

private:
    QLineEdit* field_ = nullptr;
    QToolButton* up_;
    QToolButton* down_;
    int min_ = 0, max_ = 100, position_ = 0;
    int increment_ = 1;
};
