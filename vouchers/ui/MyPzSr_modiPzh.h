#pragma once
// "修改凭证号": the vouchers of one month of the account set open in the voucher window, one
// row each with a gap row ("断号") before each gap; the operator types new numbers in the
// column "改为：" and 确定 checks and writes them (vouchers/VoucherFreeRenumber.h).
//
// Inputs (set by the voucher window before showing): ModiPzhDbName, ModiPzhJzYear,
// ModiPzhJzMonth, the captions of lblZTmc and lblJzYM, the positions of UpDownY and UpDownM
// and the fields edtY and edtM. Output: ModiPzhOK, 1 after a renumbering was written, 0
// after 取消.
#include <QtWidgets/QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QWidget;
class TUpDown;
namespace vcl {
class TStringGrid;
}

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

    // Reads the month of edtY and edtM and fills the grid afresh.
    void ReloadRenumberGrid();

    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect, unsigned state);
    void StringGrid1SelectCell(int col, int row, bool& canSelect);
    void StringGrid1KeyDown(int& key, unsigned shift);
    void StringGrid1KeyPress(char32_t& key);

public slots:
    void FormShow();
    void FormClose();
    void edtYChange();
    void edtMChange();
    void StringGrid1Enter();
    void btnYESClick();
    void btnNOClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int loadedYear_ = 0, loadedMonth_ = 0;  // the month the grid shows
    void FormCreate();
};

extern std::string ModiPzhDbName;
extern int ModiPzhJzYear;
extern int ModiPzhJzMonth;
extern int ModiPzhOK;
extern TfrmPzSr_modiPzh* frmPzSr_modiPzh;
