#pragma once
// "按凭证日期重排凭证号": renumbers the vouchers of one month 1, 2, 3 ... in the order of their
// day (within one day, of their old numbers), in one transaction.
//
// The voucher window hands over a SortPzhRequest (Prepare) before showing; the dialog keeps
// the database in SortPzhDbName. Output: SortPzhDone (Done()), set after 确认 ran the
// renumbering (also when it failed), cleared by 退出. 确认 checks the fields again first; a
// failing one keeps the focus and nothing runs.
#include <QtWidgets/QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

// The voucher window's set and the month it shows.
struct SortPzhRequest {
    std::string dbName;
    std::string setName;      // lblZtmc
    std::string periodLabel;  // lblYM
    std::string year, month;  // as the voucher window's header holds them
};

class TfrmPzSr_SortPzh : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPzSr_SortPzh(QWidget* owner = nullptr);
    ~TfrmPzSr_SortPzh() override;

    QLabel* lblZtmc;
    QLabel* lblYM;
    QLineEdit* edtY;
    QLineEdit* edtM;
    QPushButton* btnYes;
    QPushButton* btnNO;

    // Takes the set and the month (SortPzhDone cleared).
    void Prepare(const SortPzhRequest& request);
    // Whether 确认 ran the renumbering.
    bool Done() const;

public slots:
    void btnYesClick();
    void btnNOClick();
};

extern std::string SortPzhDbName;
extern bool SortPzhDone;
extern TfrmPzSr_SortPzh* frmPzSr_SortPzh;
