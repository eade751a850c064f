#pragma once
// "报表设计": where the operator designs an account set's report definition. It picks a
// set, opens the set's definition workbook (made empty when missing) in the desktop's
// spreadsheet program for free editing, explains the report formulas through nine hover
// labels, and opens the formula reference (kept, not blocking) and the replacement of the
// definition (modal). It evaluates no formula and writes no data of its own: the files are
// the logic's (reports/ReportDefinitions).
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>
#include <string>

#include "core/MyDBUtils.h"
#include "core/MyToXls.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TMouseLabel;
class TfrmFuns_List;
class TfrmJcBBCopy;

class TfrmJcBb : public QDialog, public AccountSetListed {
    Q_OBJECT
public:
    explicit TfrmJcBb(QWidget* owner = nullptr);
    ~TfrmJcBb() override;
    int accountSetCount() const override;

    QLabel* lblTitle;
    QWidget* Panel1;
    QLabel* Label1;
    QComboBox* cmbZT;
    QPushButton* pnlZT_filter;
    QPushButton* btnDesign;
    QPushButton* btnCopy;
    QPushButton* btnClose;
    QPlainTextEdit* Memo1;
    QPushButton* btnFormulaTable;
    TMouseLabel* lblTotal;
    TMouseLabel* lblStep;
    TMouseLabel* lblUse1;
    TMouseLabel* lblUse2;
    TMouseLabel* lblUse3;
    TMouseLabel* lblUse4;
    TMouseLabel* lblUse5;
    TMouseLabel* lblTest;
    TMouseLabel* lblOther;
    QFrame* bvlTotal;
    QFrame* bvlStep;
    QFrame* bvlUse1;
    QFrame* bvlUse2;
    QFrame* bvlUse3;
    QFrame* bvlUse4;
    QFrame* bvlUse5;
    QFrame* bvlTest;
    QFrame* bvlOther;

    DbQuery AccountSetQuery;
    std::unique_ptr<AccountSetSelector> Selector;
    // The chosen set; its database name is emptied when the file is missing (design still
    // works, the replacement does not).
    std::optional<ChosenAccountSet> SelectedSet;
    std::string DbName;
    // The window's workbook model: the definition under design; closed with the window,
    // which leaves the desktop program the operator edits in alone.
    SpreadsheetAppHandle DesignApp;
    // Made on first use and freed with this window.
    QPointer<TfrmFuns_List> FunsList;
    QPointer<TfrmJcBBCopy> CopyWindow;

public slots:
    void FormShow();
    void FormClose();
    void cmbZTSelect();
    void pnlZT_filterClick();
    void btnDesignClick();
    void btnFormulaTableClick();
    void btnCopyClick();
    void btnCloseClick();
    void lblTotalMouseEnter();
    void lblTotalMouseLeave();
    void lblStepMouseEnter();
    void lblStepMouseLeave();
    void lblUse1MouseEnter();
    void lblUse1MouseLeave();
    void lblUse2MouseEnter();
    void lblUse2MouseLeave();
    void lblUse3MouseEnter();
    void lblUse3MouseLeave();
    void lblUse4MouseEnter();
    void lblUse4MouseLeave();
    void lblUse5MouseEnter();
    void lblUse5MouseLeave();
    void lblTestMouseEnter();
    void lblTestMouseLeave();
    void lblOtherMouseEnter();
    void lblOtherMouseLeave();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeChosenSet(const std::optional<ChosenAccountSet>& set);
    void hoverEnter(int label);
    void hoverLeave(int label);
};
