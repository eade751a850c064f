#pragma once
// "生成平行分录": generates the parallel budget lines of the voucher the voucher window
// shows, or of its whole month, deleting the month's old budget lines first if wished,
// and then renews the month's budget numbers (vouchers/BudgetLines.h). All of it is one
// transaction: a failure leaves the month as it was, shows the database's message and
// keeps the dialog open; the messages of the deletion and the generation follow the
// commit. The voucher window hands over its database and header (VoucherToolWindow);
// after an OK it reloads the shown voucher.
#include <QtWidgets/QDialog>
#include <optional>
#include <string>

#include "vouchers/ui/LaterWindows.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TRadioGroup;

class TfrmZfkjzd_genYSFL : public QDialog, public VoucherToolWindow {
    Q_OBJECT
public:
    explicit TfrmZfkjzd_genYSFL(QWidget* owner = nullptr);
    ~TfrmZfkjzd_genYSFL() override;

    QLabel* Panel1;
    TRadioGroup* rdoGrp1;
    TRadioGroup* rdoGrp2;
    QPlainTextEdit* Memo1;
    QLabel* lblPrg;
    QPushButton* btnYES;
    QPushButton* btnNO;

    void SetVoucherKey(const std::string& dbName, const std::string& year, const std::string& month,
                       const std::string& number) override;
    void SetShownVoucher(const LoadedVoucher& shown) override;
    bool VoucherChanged() const override;

public slots:
    void btnYESClick();
    void btnNOClick();

private:
    void FormCreate();
    // The lines the voucher window read of the voucher of the key, when it showed one.
    std::optional<LoadedVoucher> shown_;
};

extern std::string GenYsflDbName, GenYsflYear, GenYsflMonth, GenYsflPzh;
extern bool GenYsflOK;
extern TfrmZfkjzd_genYSFL* frmZfkjzd_genYSFL;
