#pragma once
// The question asked when a used account without attribute gets one and some of its rows
// name no auxiliary subject: which subject of the new attribute's kind takes all the
// account's earlier data. The account editor shows it through the chooser of the
// attribute change and reads Sel1FzIDChoice afterwards ("0": none chosen).
#include <QtWidgets/QDialog>
#include <string>

#include "accountsets/AttributeChange.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmJcKm2S_sel1FzID : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJcKm2S_sel1FzID(const AuxSubjectQuestion& question, QWidget* owner = nullptr);
    ~TfrmJcKm2S_sel1FzID() override;

    QLabel* lblTitle;
    QPlainTextEdit* Memo1;
    QLabel* lblFzkm;
    QComboBox* cmbFzkm;
    QPushButton* btnYES;
    QPushButton* btnNO;

public slots:
    void FormShow();
    void btnYESClick();
    void btnNOClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AuxSubjectQuestion question_;
};

extern TfrmJcKm2S_sel1FzID* frmJcKm2S_sel1FzID;
extern std::string Sel1FzIDChoice;  // the chosen subject's ID as text, "0" for none

// The chooser the editor hands to the attribute change: shows the window for the
// question, frees it and gives the chosen id (0 for none).
int64_t ChooseAuxSubjectForAccount(const AuxSubjectQuestion& question);
