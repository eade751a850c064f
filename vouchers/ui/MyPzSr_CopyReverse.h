#pragma once
// "复制、或冲销一笔凭证": the operator who is adding a voucher picks a stored voucher of a year,
// in this or another account set, and brings its lines into the voucher window's grid as
// they are (复制) or negated (冲销). Only the grid changes; the operator saves as usual.
//
// The window is created once by the voucher window and kept for the life of the program
// (the next voucher window reuses it). Before showing, the voucher window hands over its set
// and year (Prepare): the account-set selector cmbZT is filled and the voucher window's set
// chosen in it; the set the operator chooses is the one the lines come from (Chosen). The
// lines go into the grid of the open voucher window (frmPzSr).
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "core/MyZtList.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "vouchers/VoucherCopyReverse.h"

class AccountSetSelector;
class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRect;
class TRadioGroup;
class TUpDown;

// The voucher window's set and the year its header shows. The set is found in the selector
// by its id; a set the selector does not list (a paused one) leaves the item at the voucher
// window's index, when the selector has one.
struct CopyReverseRequest {
    ChosenAccountSet set;
    int setIndex = -1;  // the set's item in the voucher window's selector
    std::string year;
};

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

    // The selector's list of account sets.
    DbQuery AccountSetQuery;
    // The selector cmbZT (without a search button).
    std::unique_ptr<AccountSetSelector> Selector;
    // The set the lines come from, as the selector chose it; not open (no database) until
    // a set is chosen, or when its database is missing.
    ChosenAccountSet Chosen;

    // Fills the selector and chooses the voucher window's set in it, and takes its year.
    void Prepare(const CopyReverseRequest& request);
    // Reads the chosen set's vouchers of the year field and shows them, the search applied.
    void ReloadVoucherList();
    bool edtYExit();

public slots:
    void FormShow();
    void FormClose();
    void cmbZTSelect();
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                             vcl::GridDrawState state);
    void StringGrid1KeyUp(int& key, vcl::ShiftState shift);
    void edtYKeyPress(char32_t& key);
    void edtYKeyUp(int& key, vcl::ShiftState shift);
    void edtFilterKeyUp(int& key, vcl::ShiftState shift);
    void btnFilterKeyUp(int& key, vcl::ShiftState shift);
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
    void takeChosenSet(const std::optional<ChosenAccountSet>& set);
    void showPeriods();
    void fillGrid(const std::vector<const VoucherHeadRow*>& rows);
    void clearGrid();
};

extern TfrmPzSr_CopyReverse* frmPzSr_CopyReverse;
