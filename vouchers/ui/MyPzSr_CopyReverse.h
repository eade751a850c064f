#pragma once
// "复制、或冲销一笔凭证": the operator who is adding a voucher picks a stored voucher of a year,
// in this or another account set, and brings its lines into the voucher window's grid as
// they are (复制) or negated (冲销). Only the grid changes; the operator saves as usual.
//
// The window is created once by the voucher window and kept for the life of the program
// (the next voucher window reuses it). Inputs (set before showing): CopyRevDbName and the
// set's periods, the selector cmbZT filled and set to the voucher window's set, lblJzYM,
// UpDownY and edtY. The lines go into the grid of the open voucher window (frmPzSr).
#include <QtWidgets/QDialog>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "vouchers/VoucherCopyReverse.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class TRadioGroup;
class TUpDown;
namespace vcl {
class TStringGrid;
}

class TfrmPzSr_CopyReverse : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPzSr_CopyReverse(QWidget* owner = nullptr);
    ~TfrmPzSr_CopyReverse() override;

    QLabel* lblTitle;
    QComboBox* cmbZT;
    QLabel* lblJzYM;
    QLineEdit* edtY;
    TUpDown* UpDownY;
    QLineEdit* edtFilter;
    QPushButton* btnFilter;
    QLabel* lblMemo1;
    vcl::TStringGrid* StringGrid1;
    TRadioGroup* rdoGrp1;
    QPushButton* btnYES;
    QPushButton* btnNO;
    QLabel* lblMemo2;

    // The selector's list of account sets (filled by the caller through FillAccountSetCombo).
    DbQuery AccountSetQuery;

    // Reads the chosen set's vouchers of the year field and shows them, the search applied.
    void ReloadVoucherList();
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect, unsigned state);
    void StringGrid1KeyUp(int& key, unsigned shift);
    void edtYKeyPress(char32_t& key);
    void edtYKeyUp(int& key, unsigned shift);
    void edtFilterKeyUp(int& key, unsigned shift);
    void btnFilterKeyUp(int& key, unsigned shift);
    bool edtYExit();

public slots:
    void FormShow();
    void FormClose();
    void cmbZTSelect();
    void edtYChange();
    void btnFilterClick();
    void StringGrid1DblClick();
    void UpDownYMouseUp();
    void btnYESClick();
    void btnNOClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::vector<VoucherHeadRow> vouchers_;  // the voucher list of the chosen set and year
    bool showing_ = false;                  // FormShow runs for the program's show
    void FormCreate();
    void fillGrid(const std::vector<const VoucherHeadRow*>& rows);
    void clearGrid();
};

// The set the lines come from, as the selector chose it: its database and periods.
extern std::string CopyRevDbName;
extern int CopyRevBeginYear, CopyRevBeginMonth, CopyRevJzYear, CopyRevJzMonth;
extern TfrmPzSr_CopyReverse* frmPzSr_CopyReverse;
