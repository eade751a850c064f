#pragma once
// The account editor: the dialog in which the operator adds one account to an account
// set's chart or changes one (code, name of this level, note, category, balance
// direction, monetary flag, attribute), with an explanation pane that follows the field
// entered. The chart window creates it for each use (it works on the chart window's
// JcKjFzChartQuery), sets the unit variables of MyJcKm2S, hands it the captions (Prepare)
// and, for an account beside or below another, the proposed account (ShowForm), shows it
// modally, reads JcKm2SOK and the code entered afterwards and frees it.
//
// The checks and the saves are the account sets' (AccountEditor.h); the window collects
// its fields and asks the questions the saves need in windows of its own: the move of a
// used parent's data (TfrmJcKm2S_addNextKjdm) and the subject for a used account's bare
// rows (TfrmJcKm2S_sel1FzID).
#include <QtWidgets/QDialog>

#include "accountsets/AccountEditor.h"
#include "platform/vcl/Keys.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TRadioGroup;

// What the chart window hands the editor before showing it: the title, and the set's name
// and coding rule shown under it.
struct AccountEditRequest {
    QString title;
    QString setName;
    QString codingRule;
};

class TfrmJcKm2S : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJcKm2S(QWidget* owner = nullptr);
    ~TfrmJcKm2S() override;

    QLabel* lblTitle;
    QLabel* lblZtMc;
    QLabel* lblKjgs;
    QLineEdit* edtKjdm;
    QLineEdit* edtKmmc;
    QLineEdit* edtBZ;
    TRadioGroup* rdoGrpLB;
    QCheckBox* chkIsYskm;
    TRadioGroup* rdoGrpFX;
    TRadioGroup* rdoGrpHB;
    TRadioGroup* rdoGrpSX;
    TRadioGroup* rdoGrpSX2;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    QPlainTextEdit* Memo1;

    // Sets the captions.
    void Prepare(const AccountEditRequest& request);
    // The code in the code box as the editor closed (the account saved when JcKm2SOK is 1).
    QString EnteredCode() const;
    // The fields as an account form (what CollectAccountForm reads).
    AccountForm Form() const;
    // Shows a stored account in the fields (modify mode).
    void LoadAccountForm();
    // Shows an account form in the fields.
    void ShowForm(const AccountForm& form);
    // The pane's text about new and changed codes, shown with the success message.
    void ShowCodeChangeHint();

public slots:
    // Keys of the code and name boxes: digits only in the code, Enter moves on.
    void edtKjdmKeyDown(int& key, vcl::ShiftState shift);
    void edtKjdmKeyPress(char32_t& key);
    void edtKmmcKeyDown(int& key, vcl::ShiftState shift);
    void FormCreate();
    void FormShow();
    void FormClose();
    void btnSaveClick();
    void btnCancelClick();
    void edtKjdmEnter();
    void edtKmmcEnter();
    void edtBZEnter();
    void rdoGrpLBEnter();
    void rdoGrpLBClick();
    void rdoGrpFXEnter();
    void rdoGrpHBEnter();
    void rdoGrpSXEnter();
    void rdoGrpSXClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void explain(const char* const* lines);
    AccountEditorHooks hooks();
};

extern TfrmJcKm2S* frmJcKm2S;
extern int JcKm2SZdLX;  // 1 for a set of government accounting; set before creation
extern int JcKm2SOK;    // 1 once 保存 was pressed, 0 after 退出
