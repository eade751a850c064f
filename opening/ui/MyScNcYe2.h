#pragma once
// "初始余额汇总表": the stored opening balances of one year of an account set on the
// output-window frame, at the level of first-level accounts, leaf accounts or leaf accounts
// per auxiliary subject, optionally with the start-month columns; a click on a column shows
// its totals by balance side; the grid exports to a workbook. It writes nothing.
//
// The opening-balance entry opens it with the year fixed to the start year and only its
// own set listed, without the search 搜; nothing is shown until a set is clicked (after a
// search too), and a changed level or year empties the grid until the next click.
#include <string>

#include "books/ui/OutputWindow.h"
#include "opening/BalanceSummary.h"

class QCheckBox;
class QRadioButton;

class TfrmScNcYe2 : public TOutputWindow {
    Q_OBJECT
public:
    explicit TfrmScNcYe2(QWidget* owner = nullptr);
    ~TfrmScNcYe2() override;

    QLabel* Panel2;  // "选择账套", over the list
    QLabel* Panel3;  // the grid's heading: the chosen set and its periods
    QRadioButton* rdoZZ;
    QRadioButton* rdoMX;
    QRadioButton* rdoFZ;
    QCheckBox* chkDspALL;
    QLabel* lblSlWb;
    QLabel* lblSum;
    QLabel* lblNote;

    // The stored query of the chosen level.
    std::string SummaryQueryName = "YE_NC_Kmzz1";
    DbQuery SummaryQuery;
    SummaryTotals Totals;

    // What the entry window does before showing it: the year fixed and disabled, and only
    // its own set left in the list.
    void FixYear(int year);
    // Also hides the search button 搜.
    void KeepOnlySet(const ChosenAccountSet& set);

    QColor SummaryCellBackground(int col, int row) const;
    QString SummaryCellText(int col, int row) const;

public slots:
    void rdoZZClick();
    void rdoMXClick();
    void rdoFZClick();
    void chkDspALLClick();
    void StringGrid1Click();
    // The year's check; in any case the grid empties.
    bool edtY1Exit() override;
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) override;
    void btnToXLSClick() override;
    void LayoutBalanceSummary();
    void ApplySummaryColumns();
    void OpenBalanceSummary();
    void ClearBalanceSummary();
    void LoadBalanceSummary();

protected:
    void ResetWindow(Reset kind) override;
    void AccountSetChosen() override;
    void ClearResult() override;
    void CloseWindowQueries() override;

private:
    SummaryLevel level() const { return SummaryLevelOf(SummaryQueryName); }
    void showOptionForYear();
    void levelChosen(SummaryLevel level);
};

extern TfrmScNcYe2* frmScNcYe2;
