#pragma once
// The calculator: the operator types numbers or four-operations expressions, one per
// line, sees each line's value and the total at once, and can send the total back into
// the field the calculator was called from (CalcSendTarget, which the calling window
// implements; shell/CalcLines.h). Closing hides the window, so its lines are there again
// at the next showing until the caller clears or recreates it.
#include <QtWidgets/QDialog>
#include <string>

#include "platform/vcl/Keys.h"
#include "shell/CalcLines.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPainter;
class QPushButton;
class QRect;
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

    // A figure handed over by another window (an output window's right click): it becomes
    // a new last line, as if typed there, and the calculator is brought to the front.
    void ReceiveFigure(const std::string& text);
    // The result box's text (what a caller that takes the result reads).
    std::string ResultText() const;

public slots:
    void StringGrid1KeyPress(char32_t& key);
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1SetEditText(int col, int row, const QString& value);
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect);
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
// The caller's mode (shell/CalcLines.h). The variable keeps its name and hides the type's
// in expressions: its values are still written CalcMode::VoucherCell …, and a declaration
// of the type spells it "enum CalcMode".
extern enum CalcMode CalcMode;
extern int CalcSent;  // 1 after a total was sent; 0 after Esc or an empty total
extern std::string CalcResult;
extern std::string CalcError;
extern int CalcPzh;
extern int CalcRow;
// The field the total is sent to in modes 0 to 2; set by the caller with CalcMode.
extern CalcTarget* CalcSendTarget;

// How a window calls the calculator with sending or taking its result: its mode, the
// voucher and line it is used for (kept in CalcPzh and CalcRow) and the field that
// receives the total.
struct CalcRequest {
    enum CalcMode mode = CalcMode::VoucherCell;
    int pzh = 0;
    int row = 0;
    CalcTarget* target = nullptr;
};
// Shows the calculator modally for the request: made when there is none, or when another
// window owns it (Owner then owns the new one); its lines kept when the same mode, voucher
// and line ask again, emptied otherwise. True when the total was sent (CalcSent 1).
bool RunCalculator(QWidget* owner, const CalcRequest& request);
// The output windows' calculator, without sending: made when there is none (owned by
// Owner), shown beside the window and not modal.
void ShowViewingCalculator(QWidget* owner);
