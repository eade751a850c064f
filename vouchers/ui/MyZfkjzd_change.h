#pragma once
// "匹配表行业切换": replaces the leading four digits of every budget account code of the
// set's rule lines (7101 行政支出 into 7201 事业支出 by default, or back), keeping the first
// prefix a line had in its remark (vouchers/BudgetRules.h). One transaction: a failure
// switches nothing.
#include <QtWidgets/QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TfrmZfkjzd_change : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZfkjzd_change(QWidget* owner = nullptr);
    ~TfrmZfkjzd_change() override;

    QPlainTextEdit* Memo1;
    QLineEdit* edtDM_frm;
    QLineEdit* edtDM_to;
    QProgressBar* prgBar1;
    QPushButton* btnYES;
    QPushButton* btnNO;

public slots:
    void btnYESClick();
    void btnNOClick();

private:
    void FormCreate();
};

extern std::string ZfkjzdChangeDbName;
extern bool ZfkjzdChangeDone;
extern TfrmZfkjzd_change* frmZfkjzd_change;
