#pragma once
// "从其他账套导入辅助科目": copies auxiliary subjects from another account set of the
// installation into the set open in the chart window, skipping those the target already
// has (same kind, same name), optionally only those with a balance at the end of a given
// month of the source. The chart window's shortcut menu opens it for its open set and
// reloads its subject grid when a run took place.
//
// The copy itself is AuxFromOtherSet's (one transaction; references to the source's
// subjects and accounts made to name the target's).
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>
#include <string>

#include "accountsets/ui/ChartShortcutWindows.h"
#include "core/MyDBUtils.h"
#include "shell/ui/AccountSetSelector.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace vcl {
class TProgressBar;
}

class TfrmJcFz2FrmQtZT : public QDialog, public AuxSubjectsIntoSet {
    Q_OBJECT
public:
    explicit TfrmJcFz2FrmQtZT(QWidget* owner = nullptr);
    ~TfrmJcFz2FrmQtZT() override;
    void setTargetAccountSet(const QString& dbName, const QString& setName) override;
    bool subjectsStored() const override;

    QLabel* lblTitle;
    QLabel* lblFromZT;
    QComboBox* cmbZT_frm;
    QLabel* lblToZT;
    QLabel* lblToZTMC;
    QCheckBox* chkHaveYE_frm;
    QLineEdit* edtY;
    QLabel* lblY;
    QLineEdit* edtM;
    QLabel* lblM;
    QLabel* lblMemo;
    vcl::TProgressBar* prgBar1;
    QPushButton* btnYES;
    QPushButton* btnNO;

    // The source selector cmbZT_frm (no search), nothing chosen at first.
    std::unique_ptr<AccountSetSelector> Selector;
    // The source set chosen; none until one is.
    std::optional<ChosenAccountSet> SourceSet;

public slots:
    void edtYKeyPress(char32_t& key);
    void edtMKeyPress(char32_t& key);
    void FormShow();
    void FormClose();
    void cmbZT_frmSelect();
    void edtYExit();
    void edtMExit();
    void btnYESClick();
    void btnNOClick();

private:
    void takeSource(const std::optional<ChosenAccountSet>& set);
    bool checkYear();
    bool checkMonth();
};

extern TfrmJcFz2FrmQtZT* frmJcFz2FrmQtZT;
extern std::string FrmQtZTTargetDb;  // database file of the target set (set by the caller)
extern std::string FrmQtZTSourceDb;  // of the chosen source; empty while none is usable
extern int FrmQtZTImported;          // 1 once an import run started (read by the caller)
extern DbQuery FrmQtZTSetQuery;      // the sets behind the source box
