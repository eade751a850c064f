#pragma once
// "账套暂停(恢复)、删除": pauses a set, restores a paused one, or deletes a set with its
// database, report definition and monthly report workbooks; F8 opens the hide window
// (MyZtDel2). Paused sets are listed, hidden ones are not. Deleting needs an
// administrator, a confirmation and the login password again (checked against the
// operator's hash); a set whose database file cannot be deleted is kept whole.
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>

#include "accountsets/AccountSetRegistry.h"
#include "core/MyDBUtils.h"
#include "platform/vcl/Keys.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TfrmZtDel : public QDialog, public AccountSetListed {
    Q_OBJECT
public:
    explicit TfrmZtDel(QWidget* owner = nullptr);
    ~TfrmZtDel() override;
    int accountSetCount() const override;

    QLabel* Label1;
    QLabel* Label2;
    QListWidget* lstZT;
    QLabel* Label3;
    QPlainTextEdit* Memo1;
    QRadioButton* rdoPause;
    QRadioButton* rdoReuse;
    QRadioButton* rdoDel;
    QPushButton* Button1;
    QPushButton* Button2;

    // The listed sets (paused ones included), filled at creation and after every change.
    DbQuery AccountSetQuery;
    // The list lstZT (no search), nothing chosen at first.
    std::unique_ptr<AccountSetSelector> Selector;

public slots:
    // F8 (any shift state) opens the hide window after the rights and password checks.
    void FormKeyDown(int& key, vcl::ShiftState shift);
    void FormClose();
    void lstZTClick();
    void Button1Click();
    void Button2Click();

private:
    // Shows the chosen set's facts in the memo.
    void takeChosenSet(const std::optional<ChosenAccountSet>& set);
    void refill();
    void clearChoices();
    // Deletes the set of that registry row after the confirmation and the password.
    void deleteSet(const AccountSetRecord& set);
};

extern TfrmZtDel* frmZtDel;
