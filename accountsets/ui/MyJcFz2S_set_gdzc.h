#pragma once
// "录入固定资产信息": the card data of every fixed asset of one account set in one grid
// (the month depreciation starts, residual value and monthly depreciation per unit, the
// account and auxiliary subject charged, and descriptive data). Assets are made in the
// auxiliary-subject editor; this window only fills in their cards. F5 (or a double
// click) picks the expense account and its subject, F6 shows the asset's position at
// the bookkeeping month (TfrmJcFz2S_dsp_gdzc).
//
// Opened from the chart window's 其他快捷 menu, pinned to its set (PinnedAccountSet:
// AssetCardsSetName). Rows are checked and saved through accountsets/AssetCards.h.
#include <string>

#include "accountsets/ui/CardGridWindow.h"

class TfrmJcFz2S_set_gdzc : public CardGridWindow {
    Q_OBJECT
public:
    explicit TfrmJcFz2S_set_gdzc(QWidget* owner = nullptr);
    ~TfrmJcFz2S_set_gdzc() override;
    void setPinnedAccountSet(const QString& setName) override;

    QLabel* Label1;
    QCheckBox* chkDspNoUse;

    // Fills the grid from the asset query; checks every row (true when all pass; a year or
    // month refused takes the cursor and the keyboard to its cell).
    void LoadAssetGrid();
    bool ValidateAssetGrid();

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
    void chkDspNoUseClick();
    void StringGrid1DblClick();
    void btnSaveClick();

protected:
    const CardColumn& Column(int col) const override;
    int ColumnWidth(int col) const override;
    void LoadGrid() override;
    void ShowRefusedCell(const CardCell& cell) override;
    int FirstEntryCol() const override;
    void SetChosenSetName(const std::string& name) override;

private:
    void pickAccount(int row);
    void pickSubject(int row);
    void showPosition(int row);
};

extern TfrmJcFz2S_set_gdzc* frmJcFz2S_set_gdzc;
// The set to open (and keep) at the next showing; afterwards the chosen set's name.
extern std::string AssetCardsSetName;
