#pragma once
// "账套状态与信息": a read-only overview of the sets that are not hidden (paused ones
// included). A click on a name shows the set's registry data and state as lines of text,
// with whether its database and report definition are present. Writes nothing.
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>

#include "core/MyDBUtils.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"

class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TfrmScZt : public QDialog, public AccountSetListed {
    Q_OBJECT
public:
    explicit TfrmScZt(QWidget* owner = nullptr);
    ~TfrmScZt() override;
    int accountSetCount() const override;

    QLabel* Label1;
    QFrame* Bevel1;
    QFrame* Bevel2;
    QLabel* pnlZT;
    QPushButton* pnlZT_filter;
    QLabel* Panel2;
    QListWidget* lstZT;
    QPlainTextEdit* Memo1;
    QLabel* Panel3;
    QWidget* Panel4;
    QPushButton* btnClose;

    DbQuery AccountSetQuery;
    // The list lstZT with its search.
    std::unique_ptr<AccountSetSelector> Selector;

public slots:
    void FormShow();
    void FormClose();
    void lstZTClick();
    void pnlZT_filterClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showStatus(const std::optional<ChosenAccountSet>& chosen);
};

extern TfrmScZt* frmScZt;
