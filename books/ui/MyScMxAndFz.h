#pragma once
// "明细分类账": the detail ledger of one leaf account (debit, credit, balance) and, for an
// account with an attribute, the ledger of the account and one of its auxiliary subjects
// line by line, with quantity or foreign-currency columns where they apply; on the
// output-window frame. The user picks a set and a period, clicks an account (its attribute
// drawn as a small picture before it) and, below, one of its auxiliary subjects. Ticked
// accounts or ticked subjects go to ledger printing; the grid exports to a workbook; a
// double-click on a voucher line shows the voucher; help is topic 9.
#include <map>
#include <string>

#include "books/LedgerLines.h"
#include "books/ui/AttributeIcons.h"
#include "books/ui/OutputWindow.h"

class QCheckBox;
class TRadioGroup;
namespace vcl {
class TCheckListBox;
}

class TfrmScMxAndFz : public TOutputWindow {
    Q_OBJECT
public:
    explicit TfrmScMxAndFz(QWidget* owner = nullptr);
    ~TfrmScMxAndFz() override;

    QCheckBox* chkDspYJLJ;
    QCheckBox* chkDspSLWB;
    QFrame* Panel2;
    TRadioGroup* rdoGrpKjkmUse;
    QLineEdit* edtFilter_Kjkm;
    QPushButton* btnFilter_Kjkm;
    vcl::TCheckListBox* chkLstKjdm;
    QFrame* Panel6;
    TRadioGroup* rdoGrpFzkmUse;
    QLineEdit* edtFilter_Fzkm;
    QPushButton* btnFilter_Fzkm;
    vcl::TCheckListBox* chkLstFzdm;
    QLabel* Panel3;
    QLabel* lblYeFx;
    QCheckBox* chkLockToZY;
    QLabel* lblFzkmNum;
    QPushButton* btnALLYes;
    QPushButton* btnALLNO;

    // The window's queries and state.
    DbQuery AccountQuery;  // kjkmEndALL
    DbQuery AuxQuery;      // the clicked account's subjects
    DbQuery LedgerQuery;
    int CodeWidth = 1;
    int LedgerKindShown = 0;  // 0 account ledger, 1 auxiliary ledger
    // The kind LedgerQuery was opened for. Unticking an item switches LedgerKindShown
    // without opening another ledger, so the grid is laid out by this one: an account
    // ledger has no quantity columns to lay out.
    int LedgerQueryKind = 0;
    std::string CurrentCode, CurrentName;
    // The clicked account's list item: the auxiliary list belongs to it, whatever the account
    // list highlights later (a ticked account, or nothing after the account filter).
    QString CurrentItem;
    int CurrentAttr = 0, CurrentFx = 0;
    int64_t CurrentAuxId = 0;
    int CurrentAuxAttr = 0;
    MonthEndBalances MonthEnd{};
    AttributeIcons Icons;

    // The picture an account item shows (its attribute's).
    void chkLstKjdmDrawItem(int index);

public slots:
    // The operator ticked or unticked an item (ticks set by code call nothing).
    void chkLstKjdmClickCheck(int index);
    void chkLstFzdmClickCheck(int index);
    void edtFilter_KjkmKeyUp(int& key, vcl::ShiftState shift);
    void edtFilter_FzkmKeyUp(int& key, vcl::ShiftState shift);
    void chkLstKjdmClick();
    void chkLstFzdmClick();
    void chkDspYJLJClick();
    void chkDspSLWBClick();
    void chkLockToZYClick();
    void rdoGrpKjkmUseClick();
    void rdoGrpFzkmUseClick();
    void btnFilter_KjkmClick();
    void btnFilter_FzkmClick();
    void btnALLYesClick();
    void btnALLNOClick();
    void StringGrid1DblClick() override;
    void btnPrintClick() override;
    void btnToXLSClick() override;
    void btnHelpClick() override;

protected:
    void ResetWindow(Reset kind) override;
    void AccountSetChosen() override;
    void ClearResult() override;
    void CloseWindowQueries() override;

private:
    int lastUseKj_ = 0, lastUseFz_ = 1;
    std::string lastFilterKj_, lastFilterFz_;
    std::map<std::string, int> attrOf_;
    void setupGrid();
    void showAuxPanel(bool on);
    void fillAccountList(const std::string& filter);
    void fillAuxList(const std::string& filter);
    void fillGrid();
};

extern TfrmScMxAndFz* frmScMxAndFz;
