#pragma once
// "修改凭证号": the vouchers of one month of the account set open in the voucher window, one
// row each with a gap row ("断号") before each gap; the operator types new numbers in the
// column "改为：" and 确定 checks and writes them (vouchers/VoucherFreeRenumber.h).
//
// The voucher window hands over a RenumberRequest (Prepare) before showing; the dialog
// keeps its database and bookkeeping month in ModiPzhDbName, ModiPzhJzYear and
// ModiPzhJzMonth. Output: ModiPzhOK (Renumbered()), 1 after a renumbering was written, 0
// after 取消.
#include <QtWidgets/QDialog>
#include <string>

#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "vouchers/LoadedVoucher.h"

class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRect;
class QWidget;
class TUpDown;

// The voucher window's set and the month it shows.
struct RenumberRequest {
    std::string dbName;
    std::string setName;        // lblZTmc
    std::string periodCaption;  // lblJzYM: the set's start and bookkeeping months
    // The bookkeeping month: vouchers of earlier months keep their numbers.
    int jzYear = 0, jzMonth = 0;
    std::string year, month;  // the month shown first, as the voucher window's header holds it
};

class TfrmPzSr_modiPzh : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPzSr_modiPzh(QWidget* owner = nullptr);
    ~TfrmPzSr_modiPzh() override;

    QLabel* lblTitle;
    QWidget* Panel1;
    QLabel* lblZTmc;
    QLabel* lblJzYM;
    QLineEdit* edtY;
    TUpDown* UpDownY;
    QLineEdit* edtM;
    TUpDown* UpDownM;
    vcl::TStringGrid* StringGrid1;
    QWidget* Panel2;
    QPushButton* btnYES;
    QPushButton* btnNO;

    // Takes the voucher window's set and month (ModiPzhOK cleared); the month's vouchers
    // are read when the fields change and when the dialog is shown.
    void Prepare(const RenumberRequest& request);
    // Whether 确定 wrote a renumbering.
    bool Renumbered() const;
    // Reads the month of edtY and edtM and fills the grid afresh.
    void ReloadRenumberGrid();

public slots:
    void FormShow();
    void FormClose();
    void edtYChange();
    void edtMChange();
    void edtYKeyUp(int& key, vcl::ShiftState shift);
    void edtMKeyUp(int& key, vcl::ShiftState shift);
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                             vcl::GridDrawState state);
    void StringGrid1SelectCell(int col, int row, bool& canSelect);
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1KeyPress(char32_t& key);
    void StringGrid1Enter();
    void btnYESClick();
    void btnNOClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int loadedYear_ = 0, loadedMonth_ = 0;  // the month the grid shows
    LoadedMonth loadedLines_;               // its lines as read when the grid was filled
    void FormCreate();
};

extern std::string ModiPzhDbName;
extern int ModiPzhJzYear;
extern int ModiPzhJzMonth;
extern int ModiPzhOK;
extern TfrmPzSr_modiPzh* frmPzSr_modiPzh;
