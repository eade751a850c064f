#pragma once
// "录入初始余额": the opening balances an account set starts from. The whole chart is shown
// with the totals of the debit-side and the credit-side accounts; the operator enters, for
// every leaf account without attribute, the year-start balance and, when the set does not
// start in January, the debits and credits accumulated before the start month and the
// start-month balance. Each row's equation and the balance of the two sides are checked
// while typing and by 全面检测; 保存 stores the changed rows into yeGL in one transaction.
// Accounts with an attribute are entered per auxiliary subject in TfrmJcYe3_fz (F5 or a
// double click); the summary of what is stored opens from 查看汇总表; the workbook import,
// its format and the sheet-area picker open by class name.
//
// Rows carry "*" in the hidden column 12 once a key changed them; closing with such rows asks
// first. While 查找内容 has the keyboard the grid takes no typing; the keyboard coming back to the
// grid, by whatever way, brings typing back on an entry cell (the first of the cursor's row where
// the cursor stood on a cell that takes no figure, as the auxiliary window's save leaves it). Where
// the search hid the cursor's row, the keyboard coming back by a key brings the cursor to the
// 年初余额 of the account sought: the code typed, else the first code beginning with it, else the
// first account the search shows. Enter ends the figure typed also where the cursor moves nowhere.
// Another set chosen over rows not saved asks first, as closing does. With no set chosen the
// grid's keys ask for one, but Tab takes the keyboard on.
// The grid's kinds of rows and its arithmetic live in opening/OpeningGrid.h.
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>
#include <string>

#include "books/OutputFrame.h"
#include "core/MyDBUtils.h"
#include "opening/OpeningGrid.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "shell/ui/AccountSetSelector.h"

class KeyboardInOnHiddenRow;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class TfrmScNcYe2;

class TfrmJcYe3 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJcYe3(QWidget* owner = nullptr);
    ~TfrmJcYe3() override;

    QFrame* Panel1;
    QLabel* lblZT;
    QComboBox* cmbZT;
    QPushButton* pnlZT_filter;
    QLabel* lblYM;
    QFrame* Panel2;
    QLabel* lblCalc;
    QLabel* lblMemo1;
    QLabel* lblF5;
    QLabel* lblSearch;
    QLineEdit* edtSearch;
    vcl::TStringGrid* StringGrid1;
    QFrame* Panel3;
    QPushButton* btnFrmGS;
    QPushButton* btnFrmXLS;
    QPushButton* btnFetchFrmXLS;
    QPushButton* btnToXLS;
    QPushButton* btnDisp;
    QPushButton* btnB_S;
    QPushButton* btnCheck;
    QPushButton* btnSave;
    QPushButton* btnClose;

    // The account-set list, and the period's sums per account.
    DbQuery ZtQuery;
    std::unique_ptr<AccountSetSelector> Selector;
    DbQuery SumQuery;
    // The chosen set; its database name is empty when none is usable.
    ChosenAccountSet Set;
    std::string CodeRule;
    bool Usable() const { return !Set.dbName.empty(); }
    OpeningPeriod Period() const { return {Set.beginYear, Set.beginMonth}; }

    // How a cell is painted, for the window and its tests.
    QString CellText(int col, int row) const;
    QColor CellBackground(int col, int row) const;
    QColor CellTextColour(int col, int row) const;

public slots:
    // Key handlers of the grid (VCL order), its cell veto, its edits and its drawing.
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1KeyPress(char32_t& key);
    void StringGrid1KeyUp(int& key, vcl::ShiftState shift);
    void StringGrid1SelectCell(int col, int row, bool& canSelect);
    void StringGrid1SetEditText(int col, int row, const QString& value);
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect);
    void FormShow();
    void FormClose();
    void FormResize() {}
    void cmbZTSelect();
    void pnlZT_filterClick();
    void LayoutOpeningGrid();
    void ClearOpeningGrid();
    void OpenOpeningBalances();
    void LoadOpeningGrid();
    void StringGrid1Click();
    void StringGrid1DblClick();
    void StringGrid1Enter();
    void StringGrid1MouseMove();
    void StringGrid1MouseDown() {}
    void edtSearchChange();
    void edtSearchKeyUp(int& key, vcl::ShiftState shift);
    void edtSearchEnter();
    void btnCheckClick();
    void btnSaveClick();
    void btnFrmGSClick();
    void btnFrmXLSClick();
    void btnFetchFrmXLSClick();
    void btnDispClick();
    void btnToXLSClick();
    void btnB_SClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void setChosen(const std::optional<ChosenAccountSet>& chosen);
    bool loading_ = false;
    bool tidying_ = false;
    bool placing_ = false;  // the code puts the cursor where no click may go
    bool closed_ = false;
    KeyboardInOnHiddenRow* keysIn_ = nullptr;
    void FormCreate();
    OpeningState state() const;
    bool accountsEmpty() const;
    bool markedRows() const;
    void reload();
    void openAuxWindow(int row);
    void putCursor(int col, int row);
    void updateGridHint();
    void tidyEditedRow(int row);
};

extern TfrmJcYe3* frmJcYe3;
// The window's account query of the chosen set (the whole chart in code order),
// read by the demonstration through its fields dm and sx.
extern DbQuery JcYe3AccountQuery;
