#pragma once
// "财务公式一览表": the formula reference of the report language, a read-only grid of the
// 125 formula forms (reports/FormulaReference) with the period each reads, what it returns,
// whether it is in common use and a remark. A header click sorts the rows by that column
// (行号 restores the listed order), a right click copies the selected cell, and the grid
// can be exported to a workbook. The report design window makes it once, keeps it and
// shows it without blocking, so the operator's sort stays between showings.
#include <QtWidgets/QDialog>

#include "platform/vcl/Keys.h"

class QLabel;
class QPainter;
class QPushButton;
namespace vcl {
class TStringGrid;
}

class TfrmFuns_List : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFuns_List(QWidget* owner = nullptr);

    QWidget* Header;
    QLabel* lblTitle;
    QLabel* lblSort;
    QPushButton* toXLS;
    vcl::TStringGrid* StringGrid1;

    // The client size when the window was made: the grid follows a larger window only.
    int CreatedClientWidth = 0;
    int CreatedClientHeight = 0;

    void FillFormulaList();

public slots:
    void FormResize();
    void toXLSClick();
    void StringGrid1MouseUp(Qt::MouseButton button, vcl::ShiftState shift, int x, int y);
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
