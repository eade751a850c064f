#pragma once
// "录入摊销或预提的基本信息": the settings of every amortisation or accrual item of one
// account set in one grid: its kind (摊销类 spreads a prepaid amount until it is used up,
// 预提类 provides month by month up to a total), first month, monthly amount, total,
// the account recording its value and the debit and credit accounts with their
// auxiliary subjects of the monthly voucher. Items are made in the auxiliary-subject
// editor; this window only fills in their settings. F5 (or a double click) picks the
// accounts and subjects, the kind is chosen in the list cmbLB over its cell, F6 shows
// the item's balance on its value account (TfrmDspYE).
//
// Opened from the chart window's 其他快捷 menu, pinned to its set (PinnedAccountSet:
// AmortItemsSetName). Rows are checked and saved through accountsets/AmortItems.h.
#include <string>

#include "accountsets/ui/CardGridWindow.h"

class TfrmJcFz2S_set_dtyt : public CardGridWindow {
    Q_OBJECT
public:
    explicit TfrmJcFz2S_set_dtyt(QWidget* owner = nullptr);
    ~TfrmJcFz2S_set_dtyt() override;
    void setPinnedAccountSet(const QString& setName) override;

    QLabel* lblSM1;
    QComboBox* cmbLB;

    // Fills the grid from the item query; checks every row (true when all pass; a year or
    // month refused takes the cursor and the keyboard to its cell).
    void LoadAmortGrid();
    bool ValidateAmortGrid();

public slots:
    // Grid events (virtual-key codes and typed characters, as the design's events).
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1KeyPress(char32_t& key);
    void StringGrid1KeyUp(int& key, vcl::ShiftState shift);
    void StringGrid1SelectCell(int col, int row, bool& canSelect);
    void StringGrid1MouseDown(Qt::MouseButton button, vcl::ShiftState shift, int x, int y);
    void FormCreate();
    void FormShow() override;
    void FormClose();
    void cmbLBSelect();
    void cmbLBExit();
    void StringGrid1DblClick();
    void btnSaveClick();

protected:
    const CardColumn& Column(int col) const override;
    void LoadGrid() override;
    int FirstEntryCol() const override;
    void ClearGrid() override;
    void SetChosenSetName(const std::string& name) override;
    bool SpecialCellColours(int col, int row, QColor& back, QColor& text) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showKindList(int row);
    void pickAccount(int row, int col);
    void pickSubject(int row, int col);
    void showBalance(int row);
    int lastPickCol_ = -1;  // the column of the last account pick since showing
    int kindRow_ = -1;      // the row whose kind cmbLB stands over
};

extern TfrmJcFz2S_set_dtyt* frmJcFz2S_set_dtyt;
// The set to open (and keep) at the next showing; afterwards the chosen set's name.
extern std::string AmortItemsSetName;
