#pragma once
// "从 Excel 文件导入凭证": the voucher window's import of voucher lines of one year and a
// range of months from a workbook into the set it shows. The voucher window hands the set
// over as a shortcut request (or sets the PzSrXls* values) and reads back whether the
// import ran, its year and its last month. After a run that reached its end the start
// button stays disabled for as long as the dialog exists.
#include <QtWidgets/QDialog>
#include <string>

#include "opening/ui/ImportDialogKit.h"
#include "vouchers/ui/LaterWindows.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace vcl {
class TProgressBar;
}

extern std::string PzSrXlsDbName;
extern std::string PzSrXlsCodeRule;
extern int PzSrXlsBeginYear;
extern int PzSrXlsBeginMonth;
// Set after every run of the dialog to whether the import reached its end.
extern bool PzSrXlsDone;

class TfrmPzSr_FrmXLS : public QDialog, public ShortcutToolWindow {
    Q_OBJECT
public:
    explicit TfrmPzSr_FrmXLS(QWidget* owner = nullptr);
    ~TfrmPzSr_FrmXLS() override;

    void SetShortcutRequest(const ShortcutToolRequest& request) override;
    ShortcutToolResult ShortcutResult() const override;

    QLabel* lblTitle;
    QPushButton* btnFrmGS;
    QLabel* Label7;
    QPushButton* btnExcel;
    QLabel* lblXlsFile;
    QLabel* Label1;
    QLabel* lblToZtMC;
    QLabel* lblYM;
    QLabel* Label2;
    QLineEdit* edtY;
    QLabel* Label4;
    QLineEdit* edtM1;
    QLabel* Label5;
    QLineEdit* edtM2;
    QLabel* Label6;
    vcl::TProgressBar* prgBar1;
    vcl::TProgressBar* prgBar2;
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
    bool edtYExit();
    bool edtM1Exit();
    bool edtM2Exit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    importkit::Controls c_;
};

extern TfrmPzSr_FrmXLS* frmPzSr_FrmXLS;
