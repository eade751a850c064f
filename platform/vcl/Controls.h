#pragma once
// Small controls whose behaviour the window code expects beyond Qt's own.
#include <QtCore/QRect>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <functional>

namespace vcl {

// A progress bar that also advances by a step, as the long runs drive it.
class TProgressBar : public QProgressBar {
public:
    explicit TProgressBar(QWidget* parent = nullptr);
    int step() const { return step_; }
    void setStep(int step) { step_ = step; }
    // Advances by one step; past the maximum it starts again at the minimum.
    void stepIt();
    void stepBy(int delta);
    bool smooth() const { return smooth_; }
    void setSmooth(bool on) { smooth_ = on; }

private:
    int step_ = 10;
    bool smooth_ = false;
};

// A list whose items carry check boxes.
class TCheckListBox : public QListWidget {
public:
    explicit TCheckListBox(QWidget* parent = nullptr);
    // Appends an unchecked item.
    QListWidgetItem* addCheckItem(const QString& text, bool checked = false);
    bool checked(int index) const;
    void setChecked(int index, bool on);

    // The operator ticked or unticked item Index: a click on its box, or Space on the
    // current item. Ticks set by code (setChecked, a whole list ticked at once) call
    // nothing, so a window's tick handler sees only what the operator did. A click on a
    // box makes its item current first, as a click anywhere on the item does, and then
    // clicks the item.
    std::function<void(int index)> onClickCheck;
    // Where item Index draws its box, in the coordinates of the list's viewport; empty when
    // there is no such item. Tests and the demonstration click there.
    QRect checkBoxRect(int index) const;

    using QListWidget::edit;

protected:
    // The item view hands the operator's mouse and key input on an item to its delegate
    // here, which toggles the box; the click handlers run only after it returns.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    // Set while the delegate handles the operator's input: the tick written then is the
    // operator's.
    bool operatorInput_ = false;
};

// Runs Chosen each time the operator moves a list's chosen item with the keys (the arrows,
// Home, End, the page keys, a typed initial), once per change, as a list box tells its
// window of a new selection. A row set by code, and the current row a list takes when it
// gets the focus, run nothing; a mouse click is the list's itemClicked, not this.
void onItemChosenByKeys(QListWidget* list, std::function<void()> chosen);

}  // namespace vcl
