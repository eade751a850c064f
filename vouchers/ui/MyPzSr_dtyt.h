#pragma once
// Amortisation and accrual vouchers by hand (自动生成摊销、预提凭证): the vouchers due this
// month are written straight into pzGL under consecutive numbers from the one typed in
// edtPzh1, all in one run that a taken number or a failure leaves unwritten. The voucher
// window reads AmortGeneratedCount and AmortFirstPzh afterwards. Created once and reused.
#include <QtWidgets/QDialog>
#include <string>

#include "vouchers/ui/LaterWindows.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TUpDown;

extern std::string AmortDbName;
extern std::string AmortSetName;
extern std::string AmortYear;
extern std::string AmortMonth;
// Results.
extern int AmortGeneratedCount;
extern int AmortFirstPzh;

class TfrmPzSr_dtyt : public QDialog, public ShortcutToolWindow {
    Q_OBJECT
public:
    explicit TfrmPzSr_dtyt(QWidget* owner = nullptr);
    ~TfrmPzSr_dtyt() override;

    void SetShortcutRequest(const ShortcutToolRequest& request) override;
    ShortcutToolResult ShortcutResult() const override;

    QLabel* lblTitle;
    QLabel* lblZtmc;
    QLabel* lblYM;
    QLineEdit* edtPzh1;
    TUpDown* UpDownPzh1;
    QPlainTextEdit* mem_pzh;
    QPlainTextEdit* Memo1;
    QPushButton* btnYES;
    QPushButton* btnNO;

    int AmortVoucherCount = 0;
    int AmortLastPzh = 0;

public slots:
    void FormShow();
    void edtPzh1Change();
    bool edtPzh1Exit();
    void btnYESClick();
    void btnNOClick();
    void ShowAmortNumberRange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string currentNumber_;  // the voucher window's number when the request came
};

extern TfrmPzSr_dtyt* frmPzSr_dtyt;
