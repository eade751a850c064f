#pragma once
// "期末自动生成凭证的设置": the rules from which period end generates an account set's
// automatic vouchers, one row each with what it carries and how, greyed out when paused or
// when the set's bookkeeping month lies outside its validity. 增加 and 查看、修改 open the
// rule editor (TfrmJcAutoPz_set), 从某制度或某账套复制 the rule copy (TfrmJcAutoPz_copy);
// 删除 removes a rule with its lines and sub-entries; dragging rows and 保存排序 store the
// generation order. The check box is the program-wide [AutoPZ] GenIfNoData.
//
// Every change is stored at once (each in one transaction) and followed by a full refresh.
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>
#include <string>

#include "core/MyDBUtils.h"
#include "monthend/AutoPzRules.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPainter;
class QPlainTextEdit;
class QPushButton;
namespace vcl {
class TStringGrid;
}

class TfrmJcAutoPz : public QDialog, public AccountSetListed {
    Q_OBJECT
public:
    explicit TfrmJcAutoPz(QWidget* owner = nullptr);
    ~TfrmJcAutoPz() override;
    int accountSetCount() const override;
    // The selector cmbZT with its search.
    std::unique_ptr<AccountSetSelector> Selector;
    // The set last chosen; AutoPzDbName is emptied when none is chosen or its file is missing.
    ChosenAccountSet ChosenSet;

    QLabel* lblTitle;
    QLabel* lblZT;
    QComboBox* cmbZT;
    QPushButton* pnlZT_filter;  // 搜
    QLabel* lblBegYM;
    vcl::TStringGrid* StrGrd_mc;
    QLabel* lblMemo;
    QPlainTextEdit* Memo1;
    QCheckBox* chkGenIfNoData;
    QPushButton* btnAdd;
    QPushButton* btnDel;
    QPushButton* btnModi;
    QPushButton* btnCopy;
    QPushButton* btnSort;
    QPushButton* btnSort_save;
    QPushButton* btnSort_cancel;
    QPushButton* btnClose;

    void InitRuleGrid();
    void OpenRuleQuery();
    void ClearRuleGrid();
    void FillRuleList();
    void SetNormalMode(bool normal);
    // OpenRuleQuery, ClearRuleGrid, InitRuleGrid, FillRuleList.
    void RefreshRuleList();

public slots:
    void FormShow();
    void FormClose();
    void cmbZTSelect();
    void pnlZT_filterClick();
    void btnAddClick();
    void btnModiClick();
    void StrGrd_mcDblClick();
    void StrGrd_mcRowMoved(int from, int to);
    void StrGrd_mcDrawCell(QPainter& canvas, int col, int row, const QRect& rect, unsigned state);
    void btnDelClick();
    void btnSortClick();
    void btnSort_saveClick();
    void btnSort_cancelClick();
    void btnCopyClick();
    void chkGenIfNoDataClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeChosenSet(const std::optional<ChosenAccountSet>& set);
    bool shownOnce_ = false;
    bool setChosen() const;
    // Add (Modify false) or modify the rule of the current row through the editor.
    void editRule(bool modify);
};

extern TfrmJcAutoPz* frmJcAutoPz;

// The chosen account set and its rules, which the rule editor works on while it is open.
extern DbQuery AutoPzSetQuery;
extern std::string AutoPzDbName;  // empty while no set with a database is chosen
extern std::string AutoPzSetName;
extern DbQuery AutoPzRuleQuery;
extern AutoPzRuleRecord AutoPzRule;  // the rule row last read (ReadRuleRecord)
