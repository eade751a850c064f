#pragma once
// "报表输出": the report workbooks period end generated for an account set, one per
// processed month (报表_帐套<id>_<yyyymm>), newest first unless 倒序排序 is off. A report
// opens in the desktop's spreadsheet program as a temporary copy for viewing and printing,
// or is deleted. Reads nothing from the databases beyond the account-set list.
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>

#include "core/MyDBUtils.h"
#include "core/MyToXls.h"
#include "platform/vcl/Keys.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

class TfrmScBb : public QDialog, public AccountSetListed {
    Q_OBJECT
public:
    explicit TfrmScBb(QWidget* owner = nullptr);
    ~TfrmScBb() override;
    int accountSetCount() const override;

    QLabel* lblTitle;
    QLabel* Panel3;
    QLabel* pnlZT;
    QPushButton* pnlZT_filter;
    QListWidget* lstZT;
    QLabel* Panel2;
    QCheckBox* chkOrder;
    QListWidget* ListBox1;
    QListWidget* ListBox2;  // hidden, in ascending order
    QPushButton* btnHelp;
    QPushButton* btnDel;
    QPushButton* btnQuery;
    QPushButton* btnClose;

    DbQuery AccountSetQuery;
    // The list lstZT with its search.
    std::unique_ptr<AccountSetSelector> Selector;
    qlonglong SelectedId = 0;
    SpreadsheetAppHandle ReportApp;

public slots:
    // Sees every key first (previewKeys); "=" opens the viewing calculator and is taken
    // (Key = 0).
    void FormKeyDown(int& key, vcl::ShiftState shift);
    void FormShow();
    void FormClose();
    void lstZTClick();
    void chkOrderClick();
    void btnQueryClick();
    void ListBox1DblClick();
    void btnDelClick();
    void btnHelpClick();
    void pnlZT_filterClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void listReports(const std::optional<ChosenAccountSet>& chosen);
    void copyInOrder();
};

extern TfrmScBb* frmScBb;
