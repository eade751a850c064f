#pragma once
// "凭证一览表": the voucher lines of one year of an account set that meet the operator's
// conditions (months, voucher numbers, words in the summary, the account's or the
// auxiliary subject's name, debit and credit ranges, and for government accounting
// financial or budget lines only), listed in a data grid that sorts by a title click,
// colours each voucher's rows, totals the list, exports it, and on a double click shows
// the voucher. 打印凭证 hands the year, month and number range to voucher printing.
//
// Two pages: "    查询条件    " with the fields and buttons, "    查询结果    " with the grid,
// the information line and the totals. The account-set selector, the calculator key and
// the account-set search are the output-window frame's. Every condition reaches the
// statement as a bound value (books/VoucherList.h).
#include <QtCore/QPointer>

#include "books/VoucherList.h"
#include "books/ui/OutputWindow.h"

class QCheckBox;
class QTabWidget;
class TDBGrid;
class TRadioGroup;

class TfrmScPz1 : public TOutputWindow {
    Q_OBJECT
public:
    explicit TfrmScPz1(QWidget* owner = nullptr);
    ~TfrmScPz1() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;  // 查询条件
    QWidget* TabSheet2;  // 查询结果
    QLabel* lblJzYM;     // the frame's period caption beside the selector
    QLineEdit* edtPzh1;
    QLineEdit* edtPzh2;
    QLineEdit* edtZY;
    QPushButton* btnKM;
    QLineEdit* edtKM;
    QPushButton* btnFZ;
    QLineEdit* edtFZ;
    QLineEdit* edtJF1;
    QLineEdit* edtJF2;
    QLineEdit* edtDF1;
    QLineEdit* edtDF2;
    TRadioGroup* rdoGrpZfkjzd;
    QPushButton* btnQuery;
    QCheckBox* chkDspALL;
    TDBGrid* DBGrid1;
    QLabel* lblQT1;
    QLabel* Panel7;  // the totals line, with btnToXls

    // The open list (none before the first query) and the condition last built.
    DbQuery ListQuery;
    // The set the open list was read from: choosing another set leaves the list, so its
    // voucher and its export name come from here, never from the set chosen since.
    ChosenAccountSet ListSet;
    std::string ViewName = "A5";
    VoucherListStatement Condition;

    void DBGrid1TitleClick(int column);
    void DBGrid1MouseUp(Qt::MouseButton button);
    bool edtM1Exit() override;
    bool edtM2Exit() override;

public slots:
    // The condition fields: numbers and amounts take only what they can hold; Enter and Down
    // move to the next field, Up to the one before (from the year to the last amount).
    void edtPzh1KeyPress(char32_t& key);
    void edtPzh2KeyPress(char32_t& key);
    void edtJF1KeyPress(char32_t& key);
    void edtJF2KeyPress(char32_t& key);
    void edtDF1KeyPress(char32_t& key);
    void edtDF2KeyPress(char32_t& key);
    void edtM2KeyUp(int& key, vcl::ShiftState shift) override;
    void edtPzh1KeyUp(int& key, vcl::ShiftState shift);
    void edtPzh2KeyUp(int& key, vcl::ShiftState shift);
    void edtZYKeyUp(int& key, vcl::ShiftState shift);
    void edtJF1KeyUp(int& key, vcl::ShiftState shift);
    void edtJF2KeyUp(int& key, vcl::ShiftState shift);
    void edtDF1KeyUp(int& key, vcl::ShiftState shift);
    void edtDF2KeyUp(int& key, vcl::ShiftState shift);
    void UpDownM2MouseUp();
    void btnQueryClick();
    void btnKMClick();
    void btnFZClick();
    void chkDspALLClick();
    void DBGrid1DblClick();
    void btnPrintClick() override;
    void btnToXLSClick() override;

protected:
    void ResetWindow(Reset kind) override;
    void AccountSetChosen() override;
    void ClearResult() override {}
    void CloseWindowQueries() override;

private:
    bool OpenVoucherList();
    void SetupVoucherListColumns();
    void stepFrom(QLineEdit* field, int key);
};

extern TfrmScPz1* frmScPz1;
