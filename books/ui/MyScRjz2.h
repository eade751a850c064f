#pragma once
// "日记账": the cash and bank journals on the output-window frame. The user picks a set and
// a period, clicks a journal account (a leaf account of attribute 1 户头 or 2 日记账) and then
// an account holder: every voucher line of the months with its counterparty and bill (for
// an account of attribute 2), the running balance and, for a holder kept in a foreign
// currency, the foreign amounts and rates (shown with 显示外币信息). Ticked holders go to
// ledger printing; the shown journal exports to a workbook; a double-click on a voucher
// line shows the voucher.
#include <string>

#include "books/Journals.h"
#include "books/ui/OutputWindow.h"

class QCheckBox;
namespace vcl {
class TCheckListBox;
}

class TfrmScRjz2 : public TOutputWindow {
    Q_OBJECT
public:
    explicit TfrmScRjz2(QWidget* owner = nullptr);
    ~TfrmScRjz2() override;

    QCheckBox* chkDspALL;
    QLabel* Panel2;  // "会计科目"
    QListWidget* lstKjdm;
    QLabel* Panel6;  // "户头"
    vcl::TCheckListBox* chkLstFzdm;
    QPushButton* btnALLYes;
    QPushButton* btnALLNO;
    QLabel* Panel3;

    DbQuery SubjectQuery;
    DbQuery HolderQuery;
    DbQuery JournalQuery;
    int CodeFieldWidth = 3;
    std::string SubjectCode, SubjectName;
    int SubjectAttr = 0;
    std::string HolderId;
    int HolderAttr = 0;

    // The operations of the window.
    void FillJournalSubjectList();
    void FillHolderList();
    void InitJournalGrid();
    void ApplyJournalColumns();
    void QueryJournal();
    void FillJournal();

public slots:
    void lstKjdmClick();
    void chkLstFzdmClick();
    void chkDspALLClick();
    void btnALLYesClick();
    void btnALLNOClick();
    void StringGrid1DblClick() override;
    void btnPrintClick() override;
    void btnToXLSClick() override;

protected:
    void ResetWindow(Reset kind) override;
    void AccountSetChosen() override;
    void ClearResult() override;
    void CloseWindowQueries() override;
    CellFormat ColumnFormat(int col) const override;
};

extern TfrmScRjz2* frmScRjz2;
