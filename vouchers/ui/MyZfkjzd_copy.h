#pragma once
// "从另一账套复制匹配表": copies the budget matching rules and their lines of another
// government-accounting account set into the set the rule window edits, after keeping,
// partly deleting or deleting the target's own rules (vouchers/BudgetRules.h). The list
// offers every set that is neither hidden nor paused, the target and sets of other
// systems included: the refusals ("不能复制给自己！", "所选账套必须属于：政府会计制度！")
// say why such a choice cannot be copied. The copy with its deletions is one
// transaction; the groups are not copied. The rule window keeps the window between
// showings until a copy is done; the list of sets stays filled as long as the window lives.
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>
#include <string>

#include "core/MyDBUtils.h"
#include "core/MyZtList.h"

class AccountSetSelector;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TRadioGroup;

class TfrmZfkjzd_copy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZfkjzd_copy(QWidget* owner = nullptr);
    ~TfrmZfkjzd_copy() override;

    QComboBox* cmbZT_frm;
    QLabel* lblKjzd_frm;
    TRadioGroup* rdoGrpMode;
    QProgressBar* prgBar1;
    QPushButton* btnYES;
    QPushButton* btnNO;

public slots:
    void cmbZT_frmSelect();
    void btnYESClick();
    void btnNOClick();
    void FormClose();

private:
    DbQuery sets_;
    std::unique_ptr<AccountSetSelector> selector_;
    void FormCreate();
};

extern std::string ZfkjzdCopyDbName;
extern bool ZfkjzdCopyDone;
extern std::string ZfkjzdCopySrcDbName;
extern int ZfkjzdCopySrcZdLX;
extern TfrmZfkjzd_copy* frmZfkjzd_copy;
