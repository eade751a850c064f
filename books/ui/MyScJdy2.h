#pragma once
// "科目借贷余一览表": for one account set, one year and one month, the year-start balance,
// the month's and the cumulative debit and credit and the month-end balance of every
// subject, at the level chosen in "科目类别：" (总帐科目, 明细科目, 辅助科目 with optional
// quantity or foreign-amount columns). A click on a column shows its total, a double click
// opens the ledger of the row, the filter field narrows the rows, 锁定科目列 keeps the
// subject columns in place, and "往来余额表..." shows the tables of one attribute (with a
// "小计" row after each subject) or of ticked subjects. Changing the period or the level
// empties the table until the set is clicked again.
//
// The list form of the output-window frame. 预览及打印 and 导出到Excel ask for the layout in
// 格式设置 (kept while the window lives) and write the shown rows into a print-ready
// workbook, or into the sheet the opening-balance import reads: previewed through the
// window's spreadsheet application (kept until the window closes), or saved into a folder
// the user picks.
#include <QtCore/QPointer>
#include <vector>

#include "books/BalanceTable.h"
#include "books/ui/OutputWindow.h"
#include "core/MyToXls.h"

class QCheckBox;
class QGroupBox;
class QMenu;
class QRadioButton;

class TfrmScJdy2 : public TOutputWindow {
    Q_OBJECT
public:
    explicit TfrmScJdy2(QWidget* owner = nullptr);
    ~TfrmScJdy2() override;

    QGroupBox* GroupBox1;  // "科目类别："
    QRadioButton* rdoZZ;
    QRadioButton* rdoMX;
    QRadioButton* rdoFZ;
    QCheckBox* chkDspALL;
    QCheckBox* chkSort;
    QLabel* Panel3;
    QCheckBox* chkLockKM;
    QLabel* lblSum;
    QLineEdit* edtFilter;
    QPushButton* btnFilter;
    QPushButton* btnFilt;

    DbQuery BalanceQuery;
    std::string BalanceQueryName = "JDY_YM_Kmzz2";
    BalanceTotals Totals;
    // The spreadsheet application of the last preview, released when the window closes.
    SpreadsheetAppHandle ExcelApp;
    // Mode 0 preview and print, 1 export.
    void PreviewOrExportBalanceTable(int mode);
    BalanceLevel Level() const;
    // The text a cell shows (trimmed) and its background.
    QString DrawnText(int col, int row) const;
    QColor DrawnBackground(int col, int row) const;

    // The menu of 往来余额表..., built anew for each showing (owned by the window).
    QMenu* BuildFilterMenu();

    bool edtY1Exit() override;
    bool edtM1Exit() override;

public slots:
    void edtFilterKeyUp(int& key, vcl::ShiftState shift);
    void rdoZZClick();
    void rdoMXClick();
    void rdoFZClick();
    void chkDspALLClick();
    void chkLockKMClick();
    void UpDownM1Changing();
    void UpDownM1Click();
    void StringGrid1Click();
    void StringGrid1DblClick() override;
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) override;
    void edtFilterChange();
    void btnFilterClick();
    void btnFiltClick();
    void ShowAttributeBalanceTable(int item);
    void btnPrintClick() override;
    void btnToXLSClick() override;
    void btnHelpClick() override;

    // Routines of the window.
    void QueryBalanceTable();
    void InitBalanceGrid();
    void ClearBalanceGrid();
    void FillBalanceTable();
    void SumBalanceTable(const std::string& code = {});
    void ShowQuantityColumns();
    void InsertSubtotalRows();

protected:
    void ResetWindow(Reset kind) override;
    void AccountSetChosen() override;
    void ClearResult() override;
    void CloseWindowQueries() override;

private:
    BalanceRowTest textTest_;  // the filter field's narrowing while the grid is filled
    // The order the open table was read in: chkSort may change after the read, and only
    // rows read by subject code keep a subject's rows together for its subtotal.
    bool readAuxFirst_ = false;
    void lockColumns();
    void tableInputsChanged();
    void levelChosen();
    void refill();
};

extern TfrmScJdy2* frmScJdy2;
