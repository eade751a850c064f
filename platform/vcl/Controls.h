#pragma once
// Small controls whose behaviour the window code expects beyond Qt's own.
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>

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
};

}  // namespace vcl
