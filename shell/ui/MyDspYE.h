#pragma once
// The balance pop-up: for one account (and optionally one of its auxiliary subjects) the
// year-start balance, the month's and the cumulative debit and credit and the month-end
// balance up to a month, in amount and, for quantity and foreign-currency accounts, in
// quantity or foreign amount. The caller sets the unit variables and shows the window
// modally; nothing comes back. The figures come from shell/BalanceFigures.h.
#include <QtWidgets/QDialog>
#include <string>

class QLabel;

class TfrmDspYE : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDspYE(QWidget* owner = nullptr);
    ~TfrmDspYE() override;

    QLabel* lblYM;
    QLabel* lblEsc;
    QLabel* lblKM;
    QLabel* lblFZ;
    QLabel* lblJETitle;
    QLabel* lblSLTitle;
    QLabel* lblNCJE;
    QLabel* lblNCSL;
    QLabel* lblJFJEYJ;
    QLabel* lblJFSLYJ;
    QLabel* lblDFJEYJ;
    QLabel* lblDFSLYJ;
    QLabel* lblJFJELJ;
    QLabel* lblJFSLLJ;
    QLabel* lblDFJELJ;
    QLabel* lblDFSLLJ;
    QLabel* lblBYJEYE;
    QLabel* lblBYSLYE;

public slots:
    void FormShow();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    QLabel* amounts_[6];
    QLabel* quantities_[6];
};

extern TfrmDspYE* frmDspYE;
extern std::string DspYEDbName;
extern std::string DspYEYear;
extern std::string DspYEMonth;
extern std::string DspYEKjdm;
extern std::string DspYEKmName;
extern std::string DspYEFzID;
extern std::string DspYEFzName;
extern std::string DspYEAttr;
extern std::string DspYEForeign;
