#pragma once
// "凭证相关信息": seven statistics of the vouchers of one account set over a month range of
// one year, chosen by the radio buttons rdoXM1 … rdoXM7 in GroupBox1: the vouchers of each
// month and their highest numbers, the numbers each month uses with their line counts,
// the lines with an illegal number, the debit and credit totals of each month and of each
// voucher, and the months and vouchers that do not balance. A click on a set or on a
// statistic shows it; editing the period only empties the grid. A double click on a
// voucher of statistics 2 and 6 shows it.
//
// The list form of the output-window frame (the sets listed in lstZT), with its
// calculator key, right-click and account-set search.
#include <vector>

#include "books/VoucherStats.h"
#include "books/ui/OutputWindow.h"

class QGroupBox;
class QRadioButton;

class TfrmScPz4 : public TOutputWindow {
    Q_OBJECT
public:
    explicit TfrmScPz4(QWidget* owner = nullptr);
    ~TfrmScPz4() override;

    QGroupBox* GroupBox1;
    QRadioButton* rdoXM1;
    QRadioButton* rdoXM2;
    QRadioButton* rdoXM3;
    QRadioButton* rdoXM4;
    QRadioButton* rdoXM5;
    QRadioButton* rdoXM6;
    QRadioButton* rdoXM7;
    QLabel* Panel3;  // the chosen set

    DbQuery StatsQuery;
    std::string ViewName = "Pzh_YMPzhSum";
    // The statistic chosen, 1 to 7.
    int Statistic() const;
    // The text a cell shows (trimmed) and its background.
    QString DrawnText(int col, int row) const;

    bool edtY1Exit() override;
    bool edtM1Exit() override;
    bool edtM2Exit() override;

public slots:
    void rdoXM1Click();
    void rdoXM2Click();
    void rdoXM3Click();
    void rdoXM4Click();
    void rdoXM5Click();
    void rdoXM6Click();
    void rdoXM7Click();
    void RefreshVoucherStats();
    void StringGrid1DblClick() override;
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) override;
    void btnToXLSClick() override;

protected:
    void ResetWindow(Reset kind) override;
    void AccountSetChosen() override;
    void ClearResult() override;
    void CloseWindowQueries() override;

private:
    std::vector<QRadioButton*> buttons_;
    void QueryVoucherStats();
    void SetupVoucherStatsGrid();
};

extern TfrmScPz4* frmScPz4;
