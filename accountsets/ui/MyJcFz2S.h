#pragma once
// The auxiliary-subject editor: adds subjects to an account set (several in a row with
// 继续增加) or changes one. It asks only for a subject's simple data (kind, name, unit,
// contact and bank data, remark, foreign currency); the card data of fixed assets and
// amortisation items is entered in the batch windows. The rows shown follow the kind
// chosen, and a read-only memo explains the kinds, the attributes that need them and
// foreign-currency accounting; F6 shows the accounts with their attributes.
//
// The chart window creates it for each use, sets the unit variables below, hands it the
// captions and the subject to change (Prepare), shows it modally and reads JcFz2SChanged,
// the kind and the name afterwards (ChosenKind, EnteredName). The
// checks and the row written are the account sets' (AuxSubjectEditor.h); the row goes
// through the chart window's open query JcKjFzAuxQuery, so the chart sees it at once.
#include <QtWidgets/QDialog>
#include <optional>
#include <string>

#include "accountsets/AuxSubjectEditor.h"
#include "platform/vcl/Keys.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TRadioGroup;

// What the chart window hands the editor before showing it: the title, the set's name, and
// when a subject is changed its data as the boxes show them.
struct AuxEditRequest {
    QString title;
    QString setName;
    std::optional<AuxSubjectForm> subject;
};

class TfrmJcFz2S : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJcFz2S(QWidget* owner = nullptr);
    ~TfrmJcFz2S() override;

    QLabel* lblTitle;
    QLabel* lblZtmc;
    QLabel* lblLB;
    TRadioGroup* rdoGrpLB;
    QLabel* lblMC;
    QLineEdit* edtMC;
    QLabel* lblDwmc;
    QLineEdit* edtDwmc;
    QLabel* lblAddress;
    QLineEdit* edtAddress;
    QLabel* lblBankDetail;
    QLineEdit* edtBankDetail;
    QLabel* lblBankNO;
    QLineEdit* edtBankNO;
    QLabel* lblRen;
    QLineEdit* edtRen;
    QLabel* lblTel;
    QLineEdit* edtTel;
    QLabel* lblFax;
    QLineEdit* edtFax;
    QLabel* lblEMail;
    QLineEdit* edtEMail;
    QLabel* lblMemo;
    QLineEdit* edtMemo;
    QLabel* lblWB;
    TRadioGroup* rdoGrpWB;
    QLabel* lblWB2;
    QLineEdit* edtWB2;
    QPushButton* btnAddMore;
    QPushButton* btnAddExit;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QPlainTextEdit* mem_gdzc;

    // Sets the captions and shows the subject to change in the boxes.
    void Prepare(const AuxEditRequest& request);
    // The kind chosen and the name in its box (trimmed) as the editor closed: the subject
    // saved last when JcFz2SChanged is 1.
    int ChosenKind() const;
    std::string EnteredName() const;
    // The boxes as a form.
    AuxSubjectForm Form() const;
    // Shows a form in the boxes (the kind without its click, which would empty them).
    void ShowForm(const AuxSubjectForm& form);
    // The checks and the column writes of a save.
    bool ValidateAuxSubjectForm();
    bool WriteAuxSubject();
    // Enables the boxes while JcFz2SEditing, the two after-save buttons otherwise.
    void ApplyEditState();
    // Shows the rows the chosen kind needs, stacked under the name.
    void LayoutRows();

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void rdoGrpLBClick();
    void rdoGrpWBClick();
    void rdoGrpWBEnter();
    void edtMCEnter();
    void btnSaveClick();
    void btnCancelClick();
    void btnAddMoreClick();
    void btnAddExitClick();
    // F6 shows the accounts with their attributes.
    void FormKeyDown(int& key, vcl::ShiftState shift);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* rows_[11] = {};  // unit .. currency name, in designed order
};

extern TfrmJcFz2S* frmJcFz2S;
extern std::string JcFz2SDbName;   // database file of the set; F6 does nothing while empty
extern int JcFz2SMode;             // 0 adding, 2 modifying
extern int JcFz2SChanged;          // 1 after a successful save (0 again when a change is given up)
extern std::string JcFz2SIdText;   // modifying: the subject's ID
extern std::string JcFz2SOldName;  // modifying: its name, trimmed
extern bool JcFz2SEditing;         // the boxes take input
extern bool JcFz2SAddedMore;       // 继续增加 was used in this showing
