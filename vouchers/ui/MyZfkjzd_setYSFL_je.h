#pragma once
// "金额来源": the operator ticks the financial lines of a budget rule whose movements make
// up one budget side's amount. The rule window fills the question and the list (one item
// per financial line: the code padded to 20 characters, the name and "[" direction "]")
// through Prepare, shows the dialog and, after an OK, takes the ticked items' codes joined by ","
// (AmountSourceOfItems). The note explains how generation turns them into an amount.
// Nothing here reads or writes a database.
#include <QtWidgets/QDialog>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace vcl {
class TCheckListBox;
}

class TfrmZfkjzd_setYSFL_je : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZfkjzd_setYSFL_je(QWidget* owner = nullptr);
    ~TfrmZfkjzd_setYSFL_je() override;

    QLabel* lblYsFL1;
    vcl::TCheckListBox* chkLstJE;
    QPushButton* btnYES;
    QPushButton* btnNO;
    QPlainTextEdit* Memo1;

    // The caller's question and the rule's financial lines as items, all unticked; the
    // OK flag cleared.
    void Prepare(const std::string& question, const std::vector<std::string>& items);
    // The ticked items' texts, top to bottom.
    std::vector<std::string> TickedItems() const;

public slots:
    void btnYESClick();
    void btnNOClick();

private:
    void FormCreate();
};

extern bool SetYsflJeOK;
extern TfrmZfkjzd_setYSFL_je* frmZfkjzd_setYSFL_je;
