#pragma once
// "科目汇总表": for one account set, a year and a month range, the debit and credit totals of
// every subject in every month with lines, at the level chosen in "科目类别：" (总帐科目,
// 明细科目, 辅助科目 with quantity totals); the caption counts the period's vouchers and
// attachments. A click on a total column shows its sum, a double click opens the ledger of
// the subject (or of the subject and auxiliary subject). Changing the period or the level
// only empties the grid until the set is clicked again.
//
// The list form of the output-window frame. 预览及打印 and 导出到Excel write the shown grid
// into a print-ready 科目汇总表 workbook: previewed through the window's spreadsheet
// application (kept until the window closes), or saved into a folder the user picks.
#include <vector>

#include "books/SubjectSummary.h"
#include "books/ui/OutputWindow.h"
#include "core/MyToXls.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

class TfrmScJd2 : public TOutputWindow {
    Q_OBJECT
public:
    explicit TfrmScJd2(QWidget* owner = nullptr);
    ~TfrmScJd2() override;

    QGroupBox* GroupBox1;  // "科目类别："
    QRadioButton* rdoZZ;
    QRadioButton* rdoMX;
    QRadioButton* rdoFZ;
    QCheckBox* chkDspALL;
    QLabel* Panel3;
    QLabel* lblSum;

    DbQuery SummaryQuery;
    std::string ViewName = "JD_YM_kmfz1";
    std::string VoucherCountText = "0", AttachmentCountText = "0";
    SummaryTotals Totals;
    // The spreadsheet application of the last preview, released when the window closes.
    SpreadsheetAppHandle ExcelApp;
    // Mode 0 preview and print, 1 export.
    void PreviewOrExportSummary(int mode);
    SummaryLevel Level() const;
    // The text a cell shows (trimmed).
    QString DrawnText(int col, int row) const;

    bool edtY1Exit() override;
    bool edtM1Exit() override;
    bool edtM2Exit() override;

public slots:
    void rdoZZClick();
    void rdoMXClick();
    void rdoFZClick();
    void chkDspALLClick();
    void StringGrid1Click();
    void StringGrid1DblClick() override;
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) override;
    void btnPrintClick() override;
    void btnToXLSClick() override;

protected:
    void ResetWindow(Reset kind) override;
    void AccountSetChosen() override;
    void ClearResult() override;
    void CloseWindowQueries() override;

private:
    void QuerySubjectSummary();
    void SetupSummaryGrid();
    void levelChosen();
};

extern TfrmScJd2* frmScJd2;
