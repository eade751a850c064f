#pragma once
// "总分类账": the general ledger of one level-1 account for one year and a month range, on
// the output-window frame. The user picks a set, the year and months, then clicks an
// account of the list: its opening line, one line per voucher (summed per voucher, day,
// attachments and summary), the month and cumulative totals with the running balance.
// Ticked accounts go to ledger printing instead; the grid exports to a workbook; a
// double-click on a voucher line shows that voucher.
//
// The launcher names the ledger query ("zbzz13") and the account table ("kjkmGL", level-1
// accounts padded to 10; any other table lists the leaf accounts of kjkmEndALL padded to
// 15) through LedgerNameSettings, and its title through LedgerTitleSetting, before the
// window is shown.
#include <QtCore/QString>

#include "books/LedgerLines.h"
#include "books/ui/OutputWindow.h"

class QCheckBox;
class TRadioGroup;
namespace vcl {
class TCheckListBox;
}

class TfrmScZz2 : public TOutputWindow, public LedgerNameSettings, public LedgerTitleSetting {
    Q_OBJECT
public:
    explicit TfrmScZz2(QWidget* owner = nullptr);
    ~TfrmScZz2() override;
    void setLedgerNames(const QString& ledgerQuery, const QString& accountTable) override;
    void setLedgerTitle(const QString& title) override;

    QCheckBox* chkDspYJLJ;
    QFrame* Panel2;
    TRadioGroup* rdoGrpKjkmUse;
    QLineEdit* edtFilter_Kjkm;
    QPushButton* btnFilter_Kjkm;
    vcl::TCheckListBox* chkLstKjdm;
    QPushButton* btnALLYes;
    QPushButton* btnALLNO;
    QLabel* Panel3;  // "当前科目" and the clicked account
    QLabel* lblYeFx;

    // The launcher's settings (also the window's title, in lblTitle).
    QString QueryName = QStringLiteral("zbzz13");
    QString SubjectTable = QStringLiteral("kjkmGL");
    QString Title() const;

    // The window's queries and state.
    DbQuery AccountQuery;
    DbQuery LedgerQuery;
    std::string CurrentCode;
    int CurrentFx = 0;
    MonthEndBalances MonthEnd{};

public slots:
    void edtFilter_KjkmKeyUp(int& key, vcl::ShiftState shift);
    void chkLstKjdmClick();
    void chkLstKjdmMouseMove() {}
    void chkDspYJLJClick();
    void rdoGrpKjkmUseClick();
    void btnFilter_KjkmClick();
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

private:
    int lastUse_ = 0;
    std::string lastFilter_;
    bool level1List() const;
    int codeWidth() const { return level1List() ? 10 : 15; }
    void setupGrid();
    void fillAccountList(const std::string& filter);
    void fillGrid();
};

extern TfrmScZz2* frmScZz2;
