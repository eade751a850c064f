#pragma once
// Small controls whose behaviour the window code expects beyond Qt's own.
#include <QtCore/QItemSelectionModel>
#include <QtCore/QPersistentModelIndex>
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

// A list box as the window code reads it: the chosen item is the highlighted one, and the
// window hears of every change of it that the operator makes, once.
//
// onClick runs when the operator lets go of the mouse button after pressing on an item (on the
// item under the pointer then, also when the press slid to another row), and after a key that
// moved the highlight (the arrows, Home, End, the page keys, a typed initial), and on Space,
// the keyboard's click on the current item (a held Space clicks once; a blank is no initial
// to search for). A fill, a row set by code and the focus arriving run nothing. A list that
// takes the focus with nothing chosen highlights nothing, and the first arrow key then
// chooses the first item; a press below the items, another mouse button or Ctrl never takes
// the highlight away, since a window keeps showing what belongs to the item last chosen. The
// focus frame stands on the item Space acts on: the current item, or the first one while none is
// current (Space then chooses it, or ticks it in a check list, as a click does).
class TListBox : public QListWidget {
public:
    explicit TListBox(QWidget* parent = nullptr);

    std::function<void()> onClick;

    // The highlighted item, or none (-1, nullptr): the item every button of the window acts on.
    int chosenRow() const;
    QListWidgetItem* chosenItem() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // With the keyboard and nothing chosen, the first item wears the focus frame (not the
    // highlight), so the operator sees where the keyboard is.
    void paintEvent(QPaintEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;

    // When the chosen item is taken out of the list, none is chosen: Qt would highlight the
    // next one, unseen by the window, for a second 删除 to take.
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    // A press that starts a drag chose the item pressed on, and the drag loop takes the
    // button's release: the choice is told once the drag is over, when the item then
    // highlighted is another than before the press.
    void startDrag(Qt::DropActions supportedActions) override;

private:
    // What the left button held down began: a choice that its release tells with onClick, or a
    // press outside the items, whose moves and release choose nothing.
    enum class Press { None, OnItem, Outside };
    Press press_ = Press::None;
    QPersistentModelIndex chosenBeforePress_;
    QPersistentModelIndex chosenIndex() const;
    void spacePressed(QKeyEvent* event);
};

// The highlighted item of any list (a TListBox or a list a window wires itself): the selected
// item of a single-choice list, never the mere current row Qt gives a list that takes the
// focus. -1 / nullptr when nothing is highlighted.
int chosenRow(const QListWidget* list);
QListWidgetItem* chosenItem(const QListWidget* list);

// A list whose items carry check boxes.
class TCheckListBox : public TListBox {
public:
    explicit TCheckListBox(QWidget* parent = nullptr);
    // Appends an unchecked item.
    QListWidgetItem* addCheckItem(const QString& text, bool checked = false);
    bool checked(int index) const;
    void setChecked(int index, bool on);

    // The operator ticked or unticked item Index: a click on its box, or Space on the
    // current item (once for each press, however long it is held). Ticks set by code
    // (setChecked, a whole list ticked at once) call nothing, so a window's tick handler sees
    // only what the operator did. A click on a box makes its item current first, as a click
    // anywhere on the item does, and then clicks the item.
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

}  // namespace vcl
