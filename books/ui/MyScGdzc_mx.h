#pragma once
// "固定资产明细账": for one fixed asset and a range of months of one year, the movements of
// its acquisition value and accumulated depreciation side by side with both running
// balances and the net value. Choosing the set lists its assets; clicking an asset shows
// its ledger (the rows are read from the database on the first click after the set, the
// year or a month changed, and only narrowed per asset afterwards); a double-click on a
// voucher row opens the voucher; "导出到 Excel" writes the ledgers of the ticked assets into
// one workbook, a sheet per asset.
//
// The combo form of the output-window frame. The ledger comes from books/AssetLedger, the
// workbook from books/AssetLedgerBook.
#include "books/AssetLedger.h"
#include "books/ui/OutputWindow.h"

class QCheckBox;
class QFrame;
class QPlainTextEdit;
namespace vcl {
class TCheckListBox;
}

class TfrmScGdzc_mx : public TOutputWindow {
    Q_OBJECT
public:
    explicit TfrmScGdzc_mx(QWidget* owner = nullptr);
    ~TfrmScGdzc_mx() override;

    QFrame* pnl_zt;
    QLabel* lblY;
    QLabel* lblM1;
    QLabel* lblM2;
    vcl::TCheckListBox* chkLstGdzc;
    QPushButton* btnALLYes;
    QPushButton* btnALLNo;
    QFrame* pnl_gdzcInfo;
    QCheckBox* chkLockToZY;
    QFrame* pnl_grid;
    QPlainTextEdit* mem_no_gdzc;
    QFrame* pnl_btn;

    AssetLedger Ledger;
    // Set when the set, the year or a month changed: the next asset click reads the rows.
    bool Requery = true;
    // How often the ledger rows were read from the database (for tests).
    int LedgerReads = 0;
    // Whether lblLoading showed while the rows were last read.
    bool LoadingShownWhileReading = false;

    QString DrawnText(int col, int row) const;

    bool edtY1Exit() override;
    bool edtM1Exit() override;
    bool edtM2Exit() override;

public slots:
    void edtYKeyPress(char32_t& key);
    void edtYKeyUp(int& key, vcl::ShiftState shift);
    void edtYChange();
    void edtM1Change();
    void edtM2Change();
    void UpDownM1Changing();
    void UpDownM2Changing();
    void chkLstGdzcClick();
    void btnALLYesClick();
    void btnALLNoClick();
    void chkLockToZYClick();
    void StringGrid1DblClick() override;
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) override;
    // btnToXls of the design (component names match without regard to case).
    void btnToXLSClick() override;

    // Routines of the window.
    void InitAssetLedgerGrid();
    void ClearAssetLedgerGrid();
    void QueryAssetLedger(int what);
    void LoadAssetCheckList();
    void FillAssetLedger();

protected:
    void ResetWindow(Reset kind) override;
    void AccountSetChosen() override;
    void ClearResult() override;
    void CloseWindowQueries() override;

private:
    void showGrid(bool on);
    void requeryIfNeeded();
    void drawHeadings(QPainter& p);
};

extern TfrmScGdzc_mx* frmScGdzc_mx;
