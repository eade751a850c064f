#pragma once
// "平行分录匹配规则的设置": the budget matching rules of one government-accounting account
// set: the rule list (active rules first, paused ones after them), the lines of the
// selected rule, adding, modifying, deleting, pausing and searching rules, and the panel
// of equivalent-account groups with its own edit, save and cancel. The copy from another
// set and the industry switch open from here.
//
// The window is a shell over vouchers/BudgetRules.h: it holds the set's rules, lines,
// groups and chart as read when shown (OpenSetYsflData) and writes only through that
// unit, each save, delete or group save one transaction. Codes enter the grids only
// through the pickers. The rule being modified is kept by its number from 修改 on, so a
// click elsewhere in the list cannot change what is saved; the list highlights one rule, the
// one whose summary the fields show (none while a rule is added), also after it is filled
// again, so the rule highlighted is the rule 修改 and 删除 work on.
#include <QtWidgets/QDialog>
#include <string>

#include "platform/vcl/Keys.h"
#include "vouchers/BudgetRules.h"
#include "vouchers/ui/LaterWindows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRect;
class QWidget;
class TfrmZfkjzd_copy;
class TfrmZfkjzd_change;
namespace vcl {
class TStringGrid;
}

class TfrmZfkjzd_setYSFL : public QDialog, public VoucherToolWindow {
    Q_OBJECT
public:
    explicit TfrmZfkjzd_setYSFL(QWidget* owner = nullptr);
    ~TfrmZfkjzd_setYSFL() override;

    QLabel* pnl_title;
    vcl::TStringGrid* StrGrd_zy;
    QWidget* pnl_btn;
    QLineEdit* edtFilter;
    QLabel* lblFilter;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    QPushButton* btnHelp;
    QPushButton* btnCopy;
    QPushButton* btnChange;
    QCheckBox* chk_km;
    QWidget* pnl_km;
    vcl::TStringGrid* StrGrd_km;
    QPushButton* btn_km_edit;
    QPushButton* btn_km_yes;
    QPushButton* btn_km_no;
    QWidget* pnl_zy;
    QLabel* lblZY0;
    QLineEdit* edtZY0;
    QLabel* lblZy_yes1;
    QLineEdit* edtZy_yes1;
    QLabel* lblZy_ys1_memo;
    QLabel* lblKeyMemo;
    vcl::TStringGrid* StringGrid1;
    QComboBox* cmbFX;
    QComboBox* cmbFX2;

    // The voucher window's set (its database; the header is not used).
    void SetVoucherKey(const std::string& dbName, const std::string& year, const std::string& month,
                       const std::string& number) override;
    bool VoucherChanged() const override { return false; }

    // Routines of the window (kind: 1 rule list, 2 line grid, 3 group grid, 12, 123).
    void OpenSetYsflData();
    void SetUpSetYsflGrids(int kind);
    void ClearSetYsflGrids(int kind);
    void LoadSetYsflGrids(int kind, int bh);
    void ApplySetYsflMode();
    bool ValidateBudgetRule(bool full);
    const BudgetRuleBook& Book() const { return book_; }

public slots:
    void FormShow();
    void FormResize();
    void FormClose();
    void StrGrd_zyClick();
    void StrGrd_zyDblClick();
    void StrGrd_zyDrawCell(QPainter& canvas, int col, int row, const QRect& rect, unsigned state);
    void StringGrid1SelectCell(int col, int row, bool& canSelect);
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1KeyPress(char32_t& key);
    void StringGrid1KeyUp(int& key, vcl::ShiftState shift);
    void StringGrid1MouseDown();
    void StringGrid1DblClick();
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect);
    void cmbFXSelect();
    void cmbFXExit();
    void cmbFX2Select();
    void cmbFX2Exit();
    void edtFilterChange();
    void btnAddClick();
    void btnDelClick();
    void btnModiClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnHelpClick();
    void pnl_zyClick();
    void btnCopyClick();
    void btnChangeClick();
    // The groups panel.
    void chk_kmClick();
    void btn_km_editClick();
    void btn_km_yesClick();
    void btn_km_noClick();
    void StrGrd_kmClick();
    void StrGrd_kmDblClick();
    void StrGrd_kmKeyDown(int& key, vcl::ShiftState shift);
    void StrGrd_kmKeyPress(char32_t& key);
    void StrGrd_kmDrawCell(QPainter& canvas, int col, int row, const QRect& rect);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BudgetRuleBook book_;
    int modifyingBh_ = 0;
    int shownBh_ = 0;            // the rule whose summary the fields show; 0 for none or a new one
    bool highlighting_ = false;  // the list's cursor goes back to the shown rule
    int listCol_ = 0, listRow_ = 0;  // the cell a direction list was last laid over
    int createWidth_ = 0, createHeight_ = 0;
    std::string select2Db_;
    TfrmZfkjzd_copy* copy_ = nullptr;
    TfrmZfkjzd_change* change_ = nullptr;

    void FormCreate();
    int selectedBh() const;
    void highlightShownRule();
    void markRow(int row);
    void pickFinancial(vcl::TStringGrid* grid, int col, int row, bool groupGrid);
    void pickBudget(int row);
    void pickAux(int row);
    void pickSource(int row);
    void placeCombo(QComboBox* combo, int col, int row);
    void takeKeysInSummary();
    void takeDirection(QComboBox* combo);
    void writeDirection(QComboBox* combo);
    void comboExit(QComboBox* combo);
    void reloadAfterSubWindow();
    void setGroupEditing(bool on);
    void layGridColumns();
};

extern std::string SetYsflDbName;
extern int SetYsflMode;
extern TfrmZfkjzd_setYSFL* frmZfkjzd_setYSFL;
