#pragma once
// Month-end exchange rates and the exchange-difference voucher (输入期末汇率、生成调汇凭证): a
// three-step wizard over one account set and month. Step 1 chooses the gain/loss account
// and the accounts to revalue (kept as marks in the chart), step 2 keeps the month-end rate
// of every currency (wbGL2 of the system database), step 3 writes the difference lines
// into the voucher being added. The window is created once and reused; each showing
// reloads the lists and the rates, and the step chosen last stays chosen.
#include <QtWidgets/QDialog>
#include <set>
#include <string>

#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "vouchers/ui/LaterWindows.h"

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRect;
class TRadioGroup;

// Set by the voucher window before it shows the window.
extern std::string ExchDbName;
extern std::string ExchSetName;
extern std::string ExchYear;
extern std::string ExchMonth;

class TfrmPzSr_hdsy : public QDialog, public ShortcutToolWindow {
    Q_OBJECT
public:
    explicit TfrmPzSr_hdsy(QWidget* owner = nullptr);
    ~TfrmPzSr_hdsy() override;

    void SetShortcutRequest(const ShortcutToolRequest& request) override;
    ShortcutToolResult ShortcutResult() const override { return {}; }

    QLabel* lblTitle;
    QLabel* lblZT;
    QLabel* lblYM;
    QFrame* pnl_step;
    TRadioGroup* rdoGrp_step;
    QFrame* pnl_0;
    QPlainTextEdit* mem_0;
    QFrame* pnl_1;
    QComboBox* cmb_1_hdsy;
    QListWidget* chkLst_1_wbkm;
    QLabel* lbl_1_hdsy;
    QLabel* lbl_1_wbkm;
    QLabel* lbl_1_hdsy_sm;
    QLabel* lbl_1_hdsy_sm2;
    QPlainTextEdit* mem_1;
    QFrame* pnl_2;
    vcl::TStringGrid* StringGrid1;
    QPlainTextEdit* mem_2;
    QFrame* pnl_3;
    QPlainTextEdit* mem_3;
    QPushButton* btnSave;
    QPushButton* btnCancel;

public slots:
    void FormShow();
    void rdoGrp_stepClick();
    void btnSaveClick();
    void btnCancelClick();
    void InitRateGrid();
    void LoadRateGrid();
    // Each false after the database's (or the run's) message.
    bool SaveRateGrid();
    void FillExchangeAccountLists();
    void RestoreExchangeAccountChoice();
    bool SaveExchangeAccountChoice();
    // False when the run stopped before writing (a missing rate, a database failure).
    bool GenerateExchangeDiffLines();
    // The rates: typed figures mark their row changed; Ctrl+Delete removes a currency.
    void StringGrid1KeyPress(char32_t& key);
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                             vcl::GridDrawState state);

public:
    bool CheckExchangeSteps(int step);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string chosenGainLoss() const;
    std::set<std::string> ticked() const;
};

extern TfrmPzSr_hdsy* frmPzSr_hdsy;
