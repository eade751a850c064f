#pragma once
// "快捷会计报表": the shelf of quick-report workbooks in 快捷报表/. The operator creates,
// adds, renames and deletes them, designs them in the desktop's spreadsheet program and
// generates any of them for an account set, year and month: the first sheet is filled by
// the report formula engine into 报表/ and shown as a temporary copy. Nothing in the
// account set changes. The files and the figures are the logic's (reports/QuickReports);
// this window asks and chooses.
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "core/MyToXls.h"
#include "platform/vcl/Keys.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TUpDown;
namespace vcl {
class TProgressBar;
}

class TfrmQtBB : public QDialog, public AccountSetListed {
    Q_OBJECT
public:
    explicit TfrmQtBB(QWidget* owner = nullptr);
    ~TfrmQtBB() override;
    int accountSetCount() const override;

    QLabel* lblTitle;
    QPlainTextEdit* memDesign;
    QPlainTextEdit* Memo1;
    QLabel* pnlBB;
    QListWidget* lstBB;
    QWidget* Panel1;
    QComboBox* cmbZT;
    QPushButton* pnlZT_filter;
    QLabel* lblBeginYM;
    QLabel* lblJzYM;
    QLineEdit* edtY;
    TUpDown* UpDownY;
    QLineEdit* edtM;
    TUpDown* UpDownM;
    vcl::TProgressBar* prgBar1;
    vcl::TProgressBar* prgBar2;
    QLabel* lblPrgBar2;
    QPushButton* btnAdd;
    QPushButton* btnCreate;
    QPushButton* btnDel;
    QPushButton* btnRename;
    QPushButton* btnDesign;
    QPushButton* btnRun;
    QPushButton* btnClose;

    DbQuery AccountSetQuery;
    // The selector cmbZT with its search.
    std::unique_ptr<AccountSetSelector> Selector;
    // The chosen set (cmbZTSelect) and its database name, emptied when the file is missing.
    std::optional<ChosenAccountSet> SelectedSet;
    std::string DbName;
    std::vector<std::string> MonetaryAccounts;
    // The window's spreadsheet application: design and generation open their workbook in
    // it; it is closed by the next of them and when the window closes.
    SpreadsheetAppHandle QuickReportApp;
    // The open-file dialog of btnAddClick: the chosen path, empty when cancelled.
    std::function<QString(QWidget*)> OpenDialog1;

    bool CheckQuickReportName(const std::string& name);
    void GetMonetaryAccounts();
    // Lists a workbook put on the shelf from outside the window (the demonstration's), where
    // the shelf's order puts it.
    void ListQuickReport(const std::string& name);

public slots:
    void FormShow();
    void FormClose();
    void btnCloseClick();
    void btnAddClick();
    void btnCreateClick();
    void btnDelClick();
    void btnRenameClick();
    void btnDesignClick();
    void btnRunClick();
    void cmbZTSelect();
    void pnlZT_filterClick();
    void edtYKeyPress(char32_t& key);
    void edtYKeyUp(int& key, vcl::ShiftState shift);
    void edtMKeyPress(char32_t& key);
    void edtMKeyUp(int& key, vcl::ShiftState shift);
    void edtYExit();
    void edtMExit();
    void UpDownYMouseUp();
    void UpDownMMouseUp();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeChosenSet(const std::optional<ChosenAccountSet>& set);
    std::vector<std::string> listed() const;
    void showCount(bool afterChange);
    bool yearOk();
    bool monthOk();
};

extern TfrmQtBB* frmQtBB;

// Set by the demonstration while its step designs a workbook: 设计 then opens the workbook
// into QuickReportApp without starting the spreadsheet program, which the script's following
// steps could neither type into nor close; they write the workbook through QuickReportApp.
extern bool QuickReportDesignUnshown;
