#pragma once
// "修改凭证制单人等信息": confirms that the four signers of the voucher being modified, or of
// every voucher of a number range of one month, are to be replaced by the account set's
// current supervisor, bookkeeper and auditor and by the logged-in operator as preparer.
// The dialog writes nothing; the voucher window does the writing after it closes.
//
// The voucher window hands over a SignerRequest (Prepare) before showing: the names go into
// NewZgRen, NewJzRen, NewShRen and NewZdRen, the range starts at its month, numbers 0 to 0.
// Output: ModiZDOK (Confirmed()), 1 after 确定 (the fields passed their checks), 0 after
// 退出; whether the range was chosen (ForRange()) and which (Range()). The choice of
// rdoGrpMode stays between uses, since the voucher window keeps the dialog.
#include <QtWidgets/QDialog>
#include <string>

#include "vouchers/VoucherBatchEdits.h"
#include "vouchers/ui/ShortcutDialogKit.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TRadioGroup;

// The set's current signers and the month the voucher window shows.
struct SignerRequest {
    Signers signers;
    std::string year, month;  // as the voucher window's header holds them
};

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

    // Takes the signers and the month (ModiZDOK cleared).
    void Prepare(const SignerRequest& request);
    // Whether 确定 confirmed; then whether for a range of vouchers (else the voucher being
    // modified) and which range.
    bool Confirmed() const;
    bool ForRange() const;
    VoucherRange Range() const;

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
