#pragma once
// "修改凭证制单人等信息": confirms that the four signers of the voucher being modified, or of
// every voucher of a number range of one month, are to be replaced by the account set's
// current supervisor, bookkeeper and auditor and by the logged-in operator as preparer.
// The dialog writes nothing; the voucher window does the writing after it closes.
//
// Inputs (set by the voucher window before showing): NewZgRen, NewJzRen, NewShRen,
// NewZdRen, the fields edtY and edtM (its year and month) and "0" in edtPzh1, edtPzh2.
// Output: ModiZDOK, 1 after 确定 (the fields passed their checks), 0 after 退出; the choice
// of rdoGrpMode stays between uses, since the voucher window keeps the dialog.
#include <QtWidgets/QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TRadioGroup;

class TfrmPzSr_modiZD : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPzSr_modiZD(QWidget* owner = nullptr);
    ~TfrmPzSr_modiZD() override;

    QPlainTextEdit* Memo1;
    QLabel* lblNewZG;
    QLabel* lblNewZD;
    TRadioGroup* rdoGrpMode;
    QWidget* Panel1;
    QLineEdit* edtY;
    QLineEdit* edtM;
    QLineEdit* edtPzh1;
    QLineEdit* edtPzh2;
    QPushButton* btnYES;
    QPushButton* btnNO;

public slots:
    void FormShow();
    void rdoGrpModeClick();
    void btnYESClick();
    void btnNOClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
};

extern std::string NewZgRen;
extern std::string NewJzRen;
extern std::string NewShRen;
extern std::string NewZdRen;
extern int ModiZDOK;
extern TfrmPzSr_modiZD* frmPzSr_modiZD;
