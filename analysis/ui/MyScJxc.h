#pragma once
// "库存表、进销存表": the stock table of one account set and one period (analysis/
// StockTable). Page 输入条件 takes the stock and revenue accounts (leaf accounts with the
// goods-and-quantity attribute), the classification and the report kind; page 输出结果
// shows the table, hides or shows the sales columns, keeps only the summary rows or the
// rows with stock, sets the decimals, drills into the ledger of a goods item, and prints
// or exports the sheet. The window offers no help.
#include "analysis/StockTable.h"
#include "analysis/ui/AnalysisWindow.h"
#include "core/MyToXls.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QTabWidget;
class TRadioGroup;
class TUpDown;
namespace vcl {
class TCheckListBox;
class TProgressBar;
}  // namespace vcl

class TfrmScJxc : public TAnalysisWindow {
    Q_OBJECT
public:
    explicit TfrmScJxc(QWidget* owner = nullptr);
    ~TfrmScJxc() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLabel* lblTitle;
    QLabel* lblZT;
    QLabel* lblBegin_JzYM;
    QLabel* lblYM;
    QLineEdit* edtY;
    TUpDown* UpDownY;
    QLineEdit* edtM;
    TUpDown* UpDownM;
    QLabel* lblKm_sp;
    vcl::TCheckListBox* chkLstKm_sp;
    QCheckBox* chkFL_sp;
    QLabel* lblKm_sp_sm;
    QLabel* lblKm_sr;
    vcl::TCheckListBox* chkLstKm_sr;
    QCheckBox* chkFL_sr;
    QPlainTextEdit* memKm_sr;
    QLabel* lblY_M;
    TRadioGroup* rdoGrpY_M;
    vcl::TProgressBar* prgBar1;
    QPushButton* btnHelp;
    QPushButton* btnYes;
    QPushButton* btnNO;
    QCheckBox* chkLockSP;
    QCheckBox* chkSale;
    QCheckBox* chkDspSumOnly;
    QCheckBox* chkDspYeOnly;
    QLabel* Label1;
    TRadioGroup* rdoGrpDot;
    QPushButton* btnPrint;
    QPushButton* btnToXls;

    StockTable Table;
    int ValueColWidth = 120;

    // The text and background a cell is painted with, for tests.
    QString CellText(int col, int row) const;
    QColor CellBackground(int col, int row) const;
    // Mode 0 preview and print, 1 export.
    void PrintOrExportStockTable(int mode);

public slots:
    void btnYesClick();
    void btnNOClick();
    void chkSaleClick();
    void chkLockSPClick();
    void rdoGrpDotClick();
    void chkDspSumOnlyClick();
    void chkDspYeOnlyClick();
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect);
    void StringGrid1DblClick();
    void btnPrintClick();
    void btnToXlsClick();
    void edtYKeyPress(char32_t& key);
    void edtMKeyPress(char32_t& key);
    void edtYKeyUp(int& key, vcl::ShiftState shift);
    void edtMKeyUp(int& key, vcl::ShiftState shift);

protected:
    void SetChosen() override;
    void CloseWindowQueries() override;

private:
    SpreadsheetAppHandle app_;
    bool ran_ = false;
    void ShowSaleColumns();
    void rebuild();
    std::vector<StockAccount> ticked(const vcl::TCheckListBox* list,
                                     const std::vector<StockAccount>& accounts) const;
};
