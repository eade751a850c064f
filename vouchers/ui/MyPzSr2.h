#pragma once
// The line data dialog "输入凭证的辅助信息": the extra data of one voucher line, quantity and
// unit price of a stock line, foreign amount and rate of a line in a foreign currency, and
// counterparty, bill type and bill number of a journal line. The voucher grid opens it on a
// line's debit or credit cell, having put the line's values into PzSr2Line, and writes
// PzSr2Line back into the line after it closes, whichever button closed it: only 保存
// changes PzSr2Line, so 放弃 leaves every value of the line as it was.
//
// The rules (layout by the line's kind, recalculation, the balance line) are in
// vouchers/LineData.h; the dialog writes no database. Its one message refuses a figure
// beyond the bound of a stored figure on saving, and the dialog stays open on that field.
#include <QtWidgets/QDialog>
#include <optional>

#include "core/MyDBUtils.h"
#include "platform/vcl/Keys.h"
#include "shell/CalcLines.h"
#include "vouchers/LineData.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmPzSr2 : public QDialog, public CalcTarget {
    Q_OBJECT
public:
    explicit TfrmPzSr2(QWidget* owner = nullptr);
    ~TfrmPzSr2() override;

    QLabel* lblKjmcFzmc;
    QFrame* Panel1;
    QLabel* lblSL;
    QLineEdit* edtSL;
    QLabel* lblDJ;
    QLineEdit* edtDJ;
    QLabel* lblJE;
    QLineEdit* edtJE;
    QLabel* lblDJSM;
    QCheckBox* chkQmth;
    QPushButton* btnMemo;
    QLabel* lblBYSLYE;
    QPlainTextEdit* Memo1;
    QFrame* Panel2;
    QLineEdit* edtFzmc2;
    QComboBox* cmbQtxx1;
    QLineEdit* edtQtxx2;
    QFrame* Panel3;
    QPushButton* btnSave;
    QPushButton* btnCancel;

    // Shows the dialog modally for the values in PzSr2Line.
    void ShowModal();

    // CalcTarget: the calculator's modes 1 and 2.
    void SetQuantityText(const std::string& text) override;
    void SetAmountText(const std::string& text) override;

public slots:
    // Enter and the arrows move between the fields; F5 to F7 fetch a price; F5 on the
    // counterparty picks a unit; the number boxes take figures only.
    void edtSLKeyDown(int& key, vcl::ShiftState shift);
    void edtDJKeyDown(int& key, vcl::ShiftState shift);
    void edtJEKeyDown(int& key, vcl::ShiftState shift);
    void edtFzmc2KeyDown(int& key, vcl::ShiftState shift);
    void cmbQtxx1KeyDown(int& key, vcl::ShiftState shift);
    void edtQtxx2KeyDown(int& key, vcl::ShiftState shift);
    void edtSLKeyPress(char32_t& key);
    void edtDJKeyPress(char32_t& key);
    void edtJEKeyPress(char32_t& key);
    void edtFzmc2KeyUp(int& key, vcl::ShiftState shift);
    void FormShow();
    void FormClose();
    void edtSLExit();
    void edtDJExit();
    void edtJEExit();
    void btnSaveClick();
    void btnCancelClick();
    void btnMemoClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    DbQuery billTypes_;
    LineDataLayout layout_;
    int top_ = 0;                  // where the first shown panel stands
    int64_t pickedCounterId_ = 0;  // the counterparty as handed in or last picked

    void FormCreate();
    void recalc(RecalcTrigger trigger);
    void colourBalance(bool red);
    void openCalculator(enum CalcMode mode);
    // A number box's typed key; "=" calls the calculator for the box that has one.
    void numberKey(QLineEdit* edit, char32_t& key, int decimals,
                   std::optional<enum CalcMode> calculator);
};

extern TfrmPzSr2* frmPzSr2;
// The values exchanged with the voucher line the dialog serves.
extern LineDataValues PzSr2Line;
