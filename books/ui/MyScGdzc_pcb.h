#pragma once
// "固定资产盘存表": the state of an account set's fixed assets at the end of one month, per
// asset (明细), per acquisition-value account (类别) or both (类别＋明细), with a total row.
// Clicking the set fills the table for the year and month in the fields; changing the year
// or month empties it until the set is clicked again. A double-click on an asset opens its
// ledger (under 累计折旧 the depreciation account's); a set without fixed-asset accounts
// shows how to set them up instead of the grid.
//
// The list form of the output-window frame. The figures come from books/AssetInventory.
#include <cstdint>
#include <vector>

#include "books/AssetInventory.h"
#include "books/ui/OutputWindow.h"

class QCheckBox;
class QFrame;
class QPlainTextEdit;
class TRadioGroup;

class TfrmScGdzc_pcb : public TOutputWindow {
    Q_OBJECT
public:
    explicit TfrmScGdzc_pcb(QWidget* owner = nullptr);
    ~TfrmScGdzc_pcb() override;

    QLabel* lblY;
    QLineEdit* edtM;
    TUpDown* UpDownM;
    QLabel* lblM;
    TRadioGroup* rdoGrpLX;
    QCheckBox* chkDspZero;
    QFrame* pnl_zt;
    QLabel* pnl_ztInfo;
    QLabel* Label1;
    QCheckBox* chkLockToMc;
    QFrame* pnl_grid;
    QPlainTextEdit* mem_no_gdzc;
    QLabel* lblMemo;

    AssetInventory Inventory;
    // The asset id of every grid row (0 for the heading, total and category rows).
    std::vector<int64_t> RowIds;
    InventoryLayout Layout() const;
    // The text a cell shows and its background, for the drawing and its tests.
    QString DrawnText(int col, int row) const;
    QColor DrawnBackground(int col, int row) const;

    bool edtY1Exit() override;

public slots:
    void edtYKeyPress(char32_t& key);
    void edtYKeyUp(int& key, vcl::ShiftState shift);
    bool edtYExit();
    void edtMKeyPress(char32_t& key);
    bool edtMExit();
    void UpDownMChanging();
    void UpDownMClick();
    void rdoGrpLXClick();
    void chkDspZeroClick();
    void chkLockToMcClick();
    void StringGrid1Click();
    void StringGrid1DblClick() override;
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) override;
    // btnToXls of the design (component names match without regard to case).
    void btnToXLSClick() override;

    // Routines of the window.
    void InitAssetInventoryGrid();
    void ClearAssetInventoryGrid();
    void QueryAssetInventory();
    void FillAssetInventory();

protected:
    void ResetWindow(Reset kind) override;
    void AccountSetChosen() override;
    void ClearResult() override;
    void CloseWindowQueries() override;

private:
    void showGrid(bool on);
    void queryAndFill();
};

extern TfrmScGdzc_pcb* frmScGdzc_pcb;
