#pragma once
// A user working in one string grid with the mouse and the keys, as the window tests repeat it:
// a click on a cell, a press slid over the cells with the button held, and a watch on where the
// keyboard went on the way.
//
// The watch notes every control of the grid's window, other than the grid itself, its cell
// editor and the lists laid over its cells, that the keyboard came to while it lived. Such a
// control's Enter step runs as the keyboard comes to it and its Exit step as it goes; a user who
// only clicks, slides and types in the grid sent the keyboard to none of them. Windows above the
// grid's (a box, a picker) are not the grid's window and are not noted.
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/StringGrid.h"
#include "testsupport/ui/UserInput.h"

// A cell of a grid: column, row.
using GridCell = std::pair<int, int>;

// The cell the cursor stands on.
inline GridCell cursorOf(const vcl::TStringGrid* grid) { return {grid->col(), grid->row()}; }

// A click on the centre of a cell.
inline void clickCell(vcl::TStringGrid* grid, GridCell at) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, at.first, at.second));
}

// Pressed on one cell, moved with the button held over a second and let go on a third.
inline void slideOverCells(vcl::TStringGrid* grid, GridCell from, GridCell over, GridCell to) {
    QWidget* view = grid->viewport();
    const QPoint a = cellCentre(grid, from.first, from.second);
    QTest::mousePress(view, Qt::LeftButton, {}, a);
    QTest::mouseMove(view, a + QPoint(0, 2));
    QTest::mouseMove(view, cellCentre(grid, over.first, over.second));
    const QPoint c = cellCentre(grid, to.first, to.second);
    QTest::mouseMove(view, c);
    QTest::mouseRelease(view, Qt::LeftButton, {}, c);
}

class KeyboardPassersBy : public QObject {
public:
    explicit KeyboardPassersBy(QWidget* grid) : grid_(grid) { qApp->installEventFilter(this); }
    KeyboardPassersBy(const KeyboardPassersBy&) = delete;
    KeyboardPassersBy& operator=(const KeyboardPassersBy&) = delete;

    // "objectName ClassName" of each control the keyboard came to, in order.
    const std::vector<std::string>& seen() const { return seen_; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || !grid_) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w == grid_ || grid_->isAncestorOf(w) || w->window() != grid_->window())
            return false;
        seen_.push_back(w->objectName().toStdString() + " " + w->metaObject()->className());
        return false;
    }

private:
    QPointer<QWidget> grid_;
    std::vector<std::string> seen_;
};
