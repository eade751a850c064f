#pragma once
// "导入报表设计[定义]表": replaces one account set's report definition by an accounting
// system's template or another set's definition. The design window names the target
// (SetTarget) and shows this window modally; the checks, the password and the copy are the
// logic's (reports/ReportDefinitions), this window only offers the sources and asks.
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "reports/ReportDefinitions.h"

class AccountSetSelector;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TfrmJcBBCopy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJcBBCopy(QWidget* owner = nullptr);
    ~TfrmJcBBCopy() override;

    // The set whose definition is replaced, and the system it was created with (its eMail).
    void SetTarget(const DefinitionTarget& target, const std::string& systemText);

    QLabel* lblTitle;
    QLabel* lblToZT;
    QLabel* lblToZTMC;
    QLabel* lblKjzd;
    QRadioButton* rdoFrmZD;
    QComboBox* cmbFrmZD;
    QRadioButton* rdoFrmZT;
    QComboBox* cmbFrmZT;
    QPlainTextEdit* Memo1;
    QPushButton* btnYES;
    QPushButton* btnNO;

    DbQuery AccountSetQuery;
    std::unique_ptr<AccountSetSelector> Selector;
    std::vector<AccountingSystemRow> Systems;
    DefinitionTarget Target;
    // The source kept when the operator picks it: the system's coding rule and template,
    // or the set's coding rule and id.
    std::string SystemKjgs, SystemBbXls;
    std::string SetKjgs;
    int64_t SetId = 0;
    // Asks for the password; none when cancelled (tests answer it).
    std::function<std::optional<std::string>()> AskPassword;

public slots:
    void FormClose();
    void rdoFrmZDClick();
    void rdoFrmZTClick();
    void cmbFrmZDSelect();
    void cmbFrmZTSelect();
    void btnYESClick();
    void btnNOClick();
};
