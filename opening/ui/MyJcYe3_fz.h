#pragma once
// "录入辅助科目的初始余额": the opening balances of one leaf account with an attribute, one
// row per auxiliary subject of its category: amounts always, and quantities (attributes 4
// and 14) or foreign-currency amounts (a category with a currency subject) beside them. The
// opening-balance entry creates it for the account under its cursor, hands the account over
// through Prepare (which writes the Aux* values below) and reloads its own grid when
// AuxSaved is 1 afterwards.
// 保存 stores the changed rows into yeGL in one transaction; the sheet-area picker opens by
// class name. The grid's arithmetic lives in opening/AuxBalances.h. Where 查找内容 hid the
// cursor's row, the keyboard coming back into the grid by a key brings the cursor to the first
// figure of the subject sought: the name typed, else the first name beginning with it, else the
// first subject the search shows. Enter ends the figure typed also where the cursor moves nowhere.
#include <QtWidgets/QDialog>
#include <string>

#include "core/MyDBUtils.h"
#include "opening/AuxBalances.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"

class KeyboardInOnHiddenRow;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class TRadioGroup;

// Handed over by the entry window before the window is shown.
extern std::string AuxDbName;
extern std::string AuxAccountCode;
extern std::string AuxAccountName;  // without the level indentation
extern std::string AuxDirection;    // "借" or "贷"
extern std::string AuxAttrName;
extern std::string AuxAttrText;
extern int AuxAttr;
extern int AuxBeginYear;
extern int AuxBeginMonth;
// 0 from the entry window; 1 after a save here or a fill by the sheet-area picker.
extern int AuxSaved;

// What the entry window hands over for the account under its cursor: the set's name as
// listed, and the account with the set's start period.
struct AuxEntryRequest {
    std::string setName;
    AuxAccount account;
};

class TfrmJcYe3_fz : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJcYe3_fz(QWidget* owner = nullptr);
    ~TfrmJcYe3_fz() override;

    QLabel* lblTitle;
    QLabel* lblZT;
    QLabel* lblYM;
    QLabel* lblCalc;
    QLabel* lblMemo1;
    QLabel* lblSearch;
    QLineEdit* edtSearch;
    QCheckBox* chkLockToMC;
    TRadioGroup* rdoGrpDspSLJE;
    vcl::TStringGrid* StringGrid1;
    QFrame* Panel3;
    QPushButton* btnFetchFrmXLS;
    QPushButton* btnToXLS;
    QPushButton* btnCheck;
    QPushButton* btnSave;
    QPushButton* btnClose;

    DbQuery SubjectQuery;
    DbQuery RowQuery;
    AuxAccount Account;
    AuxColumns Columns;

    // Takes the account over before the window is shown: the Aux* values (AuxSaved back to
    // 0) and the captions of the set and its start period.
    void Prepare(const AuxEntryRequest& request);

    QString CellText(int col, int row) const;
    QColor CellBackground(int col, int row) const;
    QColor CellTextColour(int col, int row) const;

public slots:
    // The grid's keys (VCL order), its cell veto, its edits and its drawing.
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1KeyPress(char32_t& key);
    void StringGrid1KeyUp(int& key, vcl::ShiftState shift);
    void StringGrid1SelectCell(int col, int row, bool& canSelect);
    void StringGrid1SetEditText(int col, int row, const QString& value);
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect);
    void FormShow();
    void FormClose();
    void FormResize() {}
    void OpenAuxBalances();
    void LayoutAuxGrid();
    void ApplyAuxColumnChoice();
    void ClearAuxGrid();
    void LoadAuxBalanceGrid();
    void StringGrid1Click();
    void StringGrid1Enter();
    void StringGrid1MouseDown() {}
    void edtSearchChange();
    void edtSearchEnter();
    void chkLockToMCClick();
    void rdoGrpDspSLJEClick();
    void btnFetchFrmXLSClick();
    void btnToXLSClick();
    void btnCheckClick();
    void btnSaveClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool loading_ = false;
    bool tidying_ = false;
    // Editing is off while the cursor stands on a cell that takes no entry (below).
    bool editingHeld_ = false;
    KeyboardInOnHiddenRow* keysIn_ = nullptr;
    // The second-value cell of a subject without foreign currency, among subjects that have
    // one: nothing shows in it and it takes nothing, so no editor opens there.
    bool takesNoEntry(int col, int row) const;
    // The year-start column shown: the second value's where there is one, else the amount's.
    int firstEntryCol() const;
    int choice() const;
    bool noSubjects() const;
    void reload();
    void tidyEditedRow(int row);
};

extern TfrmJcYe3_fz* frmJcYe3_fz;
