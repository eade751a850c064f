#pragma once
// The opening-balance workbook import dialog (TfrmJcYE_FrmXLS, opened by class name) and
// its hand-over: what the opening-balance entry sets before it shows the dialog, and the
// flag it reads afterwards to reload its grid.
#include <QtWidgets/QDialog>
#include <string>

#include "opening/ui/ImportDialogKit.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace vcl {
class TProgressBar;
}

extern std::string JcYeXlsDbName;    // the set's database file (bare name)
extern std::string JcYeXlsCodeRule;  // its coding rule (kjgs)
extern int JcYeXlsBeginYear;
extern int JcYeXlsBeginMonth;
// Set after every run of the dialog when rows were written.
extern bool JcYeXlsDone;

// What the dialog shows of the set it imports into: the set's name (lblToZtMC) and its
// start and bookkeeping periods (lblYM, "[启用年月:Y.M 记账年月:Y.M]").
struct OpeningImportTarget {
    std::string setName;
    int beginYear = 0, beginMonth = 0;
    int jzYear = 0, jzMonth = 0;
};

// The dialog takes its target through this before it is shown; the import, above the
// opening balances, implements it.
class OpeningImportWindow {
public:
    virtual ~OpeningImportWindow() = default;
    virtual void SetImportTarget(const OpeningImportTarget& target) = 0;
};

// ----- The dialog -----------------------------------------------------------------------
// "从 Excel 文件导入初始余额": the opening balances of the set's start period from a
// workbook; a row whose account and auxiliary subject are stored already is overwritten.
// After a run that reached its end the start button stays disabled until it closes.
class TfrmJcYE_FrmXLS : public QDialog, public OpeningImportWindow {
    Q_OBJECT
public:
    explicit TfrmJcYE_FrmXLS(QWidget* owner = nullptr);
    ~TfrmJcYE_FrmXLS() override;

    void SetImportTarget(const OpeningImportTarget& target) override;

    QLabel* lblTitle;
    QPushButton* btnFrmGS;
    QLabel* Label7;
    QPushButton* btnExcel;
    QLabel* lblXlsFile;
    QLabel* Label1;
    QLabel* lblToZtMC;
    QLabel* lblYM;
    vcl::TProgressBar* prgBar1;
    vcl::TProgressBar* prgBar2;
    QLabel* lblPrgBarMemo1;
    QLabel* lblPrgBarMemo2;
    QPushButton* btnYES;
    QPushButton* btnNO;
    QLabel* Label3;
    QPlainTextEdit* Memo1;

    // The workbook as the file dialog's choice sets it.
    void ChooseWorkbook(const QString& fileName);

public slots:
    void FormShow();
    void btnExcelClick();
    void btnYESClick();
    void btnNOClick();
    void btnFrmGSClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    importkit::Controls c_;
};

extern TfrmJcYE_FrmXLS* frmJcYE_FrmXLS;
