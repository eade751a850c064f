#pragma once
// "会计科目与辅助科目交叉查询表": one account set's leaf accounts against the auxiliary
// subjects of one category for one month (analysis/CrossTable), each crossing a group of
// quantity, unit price and amount of one kind. The whole table switches category, kind,
// format and orientation; a group switches alone through its pop-up; a click names the
// cell in the status line; a double-click opens the ledger of the crossing; the table
// exports to its own workbook or shows its print preview. Help is topic 47.
//
// The year and month take effect only when a set is clicked: changing either empties the
// table until then.
#include <QtCore/QPointer>

#include "analysis/CrossTable.h"
#include "analysis/ui/AnalysisWindow.h"
#include "core/MyToXls.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class TRadioGroup;
class TUpDown;

class TfrmScCrossTab : public TAnalysisWindow {
    Q_OBJECT
public:
    explicit TfrmScCrossTab(QWidget* owner = nullptr);
    ~TfrmScCrossTab() override;

    QLabel* lblTitle;
    QLabel* lblZT;
    QLabel* Panel3;  // the chosen set and its periods
    QLineEdit* edtY1;
    TUpDown* UpDownY1;
    QLineEdit* edtM1;
    TUpDown* UpDownM1;
    QLabel* lblNote;
    TRadioGroup* rdoGrpSX;
    TRadioGroup* rdoGrpNR;
    TRadioGroup* rdoGrpJE_SL;
    TRadioGroup* rdoGrpKJ_FZ;
    QCheckBox* chkLock2Cols;
    QLabel* lblMemo;
    QLabel* lblLoading;
    QLabel* Panel4;  // status line
    QPushButton* btnPrint;
    QPushButton* btnToXLS;
    QPushButton* btnHelp;
    QPushButton* btnClose;

    CrossTable Table;
    // The column whose group the pop-up switches.
    int PopupColumn = -1;
    QMenu* GroupMenu = nullptr;

    // The group pop-up's entry Kind, as chosen (the remembered column's group).
    void SwitchGroupContent(int kind);
    // The texts a cell is painted with, for tests.
    QString CellText(int col, int row) const;
    QColor CellBackground(int col, int row) const;
    // Where the group pop-up opens for a press at (MouseX, MouseY) on the grid: the
    // window's position plus the grid's place in it, two header rows down.
    QPoint GroupMenuPoint(int mouseX, int mouseY) const;

public slots:
    void rdoGrpSXClick();
    void rdoGrpNRClick();
    void rdoGrpJE_SLClick();
    void rdoGrpKJ_FZClick();
    void chkLock2ColsClick();
    void StringGrid1MouseDown(Qt::MouseButton button, vcl::ShiftState shift, int x, int y);
    void StringGrid1Click();
    void StringGrid1DblClick();
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect);
    void btnToXLSClick();
    void btnPrintClick();
    void edtY1KeyPress(char32_t& key);
    void edtM1KeyPress(char32_t& key);
    void edtY1KeyUp(int& key, vcl::ShiftState shift);
    void edtM1KeyUp(int& key, vcl::ShiftState shift);

protected:
    void SetChosen() override;
    void CloseWindowQueries() override;
    bool ChooseAfterSearch() const override { return false; }

private:
    SpreadsheetAppHandle app_;
    void loadAndShow(int mode);
    void periodChanged();
    void showMemo();
    // The table writes the design's widths (from column 2 on only, when Built is false);
    // they grow as the window did.
    void fitColumns(bool built);
    void exportOrPreview(int mode);
};
