#pragma once
// "修改账套启用年月": moves the start period of an active set (StartPeriodChange). The new
// year and month are typed as digits and checked when left and again at 确定; a later
// start is refused while vouchers precede it; the login password is asked again. Once a
// changed period passes the first checks the window does one move only: the selector, the
// fields and 确定 stay disabled until it is opened again.
#include <QtWidgets/QDialog>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "accountsets/StartPeriodChange.h"
#include "core/MyDBUtils.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmZTModiYM : public QDialog, public AccountSetListed {
    Q_OBJECT
public:
    explicit TfrmZTModiYM(QWidget* owner = nullptr);
    ~TfrmZTModiYM() override;
    int accountSetCount() const override;

    QLabel* lblTitle;
    QComboBox* cmbZT;
    QLineEdit* edtOldY;
    QLineEdit* edtOldM;
    QLineEdit* edtNewY;
    QLineEdit* edtNewM;
    QPushButton* btnYES;
    QPushButton* btnNO;
    QPlainTextEdit* Memo1;

    // The active sets (paused ones left out).
    DbQuery AccountSetQuery;
    // The selector cmbZT (no search), nothing chosen at first.
    std::unique_ptr<AccountSetSelector> Selector;
    std::string AccountSetDbName;  // empty while no usable set is chosen
    int64_t AccountSetId = 0;
    int OldBeginYear = 0, OldBeginMonth = 0, OldJzYear = 0, OldJzMonth = 0;

    // The move the fields describe; none while a new field holds no whole number.
    std::optional<StartPeriodMove> RequestedMove() const;
    // Fills Memo1: Mode 10 the general text, 11 the effects of the fields' move, 21 what
    // to do after a successful move.
    void DescribeStartMonthChange(int mode);

public slots:
    void edtNewYKeyPress(char32_t& key);
    void edtNewMKeyPress(char32_t& key);
    void FormShow();
    void FormClose();
    void cmbZTSelect();
    void edtNewYExit();
    void edtNewMExit();
    void btnYESClick();
    void btnNOClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeChosenSet(const std::optional<ChosenAccountSet>& set);
    bool checkNewYear();
    bool checkNewMonth();
};

extern TfrmZTModiYM* frmZTModiYM;
