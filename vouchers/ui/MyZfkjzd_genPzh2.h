#pragma once
// "生成预算号": renews the budget numbers of the voucher the voucher window shows, or of
// its whole month (vouchers/BudgetNumbers.h), and says what it gave. The voucher window
// hands over its database and header (VoucherToolWindow) before showing; afterwards an
// OK tells it to show the voucher's new budget number. A failure changes no number and
// leaves the dialog open.
#include <QtWidgets/QDialog>
#include <string>

#include "vouchers/ui/LaterWindows.h"

class QPlainTextEdit;
class QPushButton;
class TRadioGroup;

class TfrmZfkjzd_genPzh2 : public QDialog, public VoucherToolWindow {
    Q_OBJECT
public:
    explicit TfrmZfkjzd_genPzh2(QWidget* owner = nullptr);
    ~TfrmZfkjzd_genPzh2() override;

    TRadioGroup* rdoGrp1;
    QPlainTextEdit* Memo1;
    QPushButton* btnYES;
    QPushButton* btnNO;

    void SetVoucherKey(const std::string& dbName, const std::string& year, const std::string& month,
                       const std::string& number) override;
    bool VoucherChanged() const override;

public slots:
    void btnYESClick();
    void btnNOClick();

private:
    void FormCreate();
};

// The unit's values: set by the caller before showing, the OK flag read afterwards.
extern std::string GenPzh2DbName, GenPzh2Year, GenPzh2Month, GenPzh2Pzh;
extern bool GenPzh2OK;
extern TfrmZfkjzd_genPzh2* frmZfkjzd_genPzh2;
