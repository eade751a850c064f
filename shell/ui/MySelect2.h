#pragma once
// The list picker: the shared modal window for any list with pinyin and wubi initials and
// a name (the auxiliary subjects of one category on a voucher line, the summary library,
// the units for a counterparty, all subjects for the voucher list's filter). The caller
// names the database, the statement and which columns play code, pinyin, wubi, name,
// attribute and kind; after an OK Select2Query stands on the chosen row, and the grid's
// selection (several rows chosen with Shift) stays readable with the names in column 4.
//
// The list is read at every showing and narrowed in memory while the operator types
// (shell/PickerList.h). For the summary library (caller "pzsr_zy") Ctrl+Delete removes
// the current summary; for lists of the subject table 增加 opens the subject upkeep.
#include <QtWidgets/QDialog>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "platform/vcl/Keys.h"
#include "shell/PickerList.h"
#include "shell/ui/ModalRun.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRect;
namespace vcl {
class TStringGrid;
}

class TfrmSelect2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelect2(QWidget* owner = nullptr);
    ~TfrmSelect2() override;

    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* txtInput;
    QLabel* Label2;
    vcl::TStringGrid* StringGrid1;
    QFrame* Panel2;
    QPushButton* btnConfirm;
    QPushButton* btnCancel;
    QLabel* lblCtrlDel;
    QPushButton* btnSet;
    QPushButton* btnHelp;
    QLabel* lblMemo;

    void ShowModal();
    // The names of the rows chosen at the last OK, top to bottom: several when the
    // operator chose them with Shift, else the one current row's; none when no row is
    // chosen.
    std::vector<std::string> ChosenNames() const;

public slots:
    void FormShow();
    void FormClose();
    void txtInputEnter();
    void txtInputChange();
    void txtInputKeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1KeyUp(int& key, vcl::ShiftState shift);
    void StringGrid1DblClick();
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect);
    void btnConfirmClick();
    void btnCancelClick();
    void btnSetClick();
    void btnHelpClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    std::string iniName_;
    std::string imeSelectFZ_;
    bool firstHintShown_ = false;
    bool helpShown_ = true;
    ModalRun modal_;

    void FormCreate();
    void setUpGrid();
    void fillGrid();
    void deleteSummary();
    void showTall(bool tall);
};

extern TfrmSelect2* frmSelect2;
extern std::string Select2Caller;
extern std::string Select2DbName;
extern std::string Select2Sql;
extern std::string Select2Param1;
extern std::string Select2Param2;
extern std::string Select2CodeField;
extern std::string Select2PyField;
extern std::string Select2WbField;
extern std::string Select2NameField;
extern std::string Select2AttrField;
extern std::string Select2KindField;
extern int Select2OK;
extern DbQuery Select2Query;
extern bool Select2AuxChanged;
extern bool Select2DemoMode;
