#pragma once
// The calculator: the operator types numbers or four-operations expressions, one per
// line, sees each line's value and the total at once, and can send the total back into
// the field the calculator was called from (CalcSendTarget, which the calling window
// implements; shell/CalcLines.h). Closing hides the window, so its lines are there again
// at the next showing until the caller clears or recreates it.
#include <QtWidgets/QDialog>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class CalcTarget;
namespace vcl {
class TStringGrid;
}

class TfrmCalc : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCalc(QWidget* owner = nullptr);
    ~TfrmCalc() override;

    vcl::TStringGrid* StringGrid1;
    QFrame* pnl_sm;
    QPlainTextEdit* mem_sm;
    QPushButton* btnClear;
    QLabel* pnl_JG2;
    QLineEdit* edtJG;
    QPushButton* btnSend;

    void StringGrid1KeyPress(char32_t& key);
    void StringGrid1KeyDown(int& key, unsigned shift);
    void StringGrid1SetEditText(int col, int row, const QString& value);

public slots:
    void FormShow();
    void FormClose();
    void btnClearClick();
    void btnSendClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void recompute();
    bool rowEmpty(int row) const;
    void renumber();
    void sendByKey();
};

extern TfrmCalc* frmCalc;
// 0 the voucher grid's cell, 1 the voucher-line dialog's quantity, 2 its amount, 9 the
// caller reads CalcSent and CalcResult itself, 3 no sending (output windows).
extern int CalcMode;
extern int CalcSent;
extern std::string CalcResult;
extern std::string CalcError;
extern int CalcPzh;
extern int CalcRow;
// The field the total is sent to in modes 0 to 2; set by the caller with CalcMode.
extern CalcTarget* CalcSendTarget;
