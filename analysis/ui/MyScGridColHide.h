#pragma once
// "不导出某些列": the column chooser of the universal summary's export. Item i stands for
// grid column i + 1; a ticked item, or one already hidden, hides its column (width -1) so
// the export leaves it out; every other column is shown at 120. The summary window names
// the grid in ExportGrid before each showing.
#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
namespace vcl {
class TCheckListBox;
class TStringGrid;
}  // namespace vcl

class TfrmScGridColHide : public QDialog {
    Q_OBJECT
public:
    explicit TfrmScGridColHide(QWidget* owner = nullptr);

    QLabel* Panel1;
    vcl::TCheckListBox* chkLstColNO;
    QPushButton* btnALLYes;
    QPushButton* btnALLNot;
    QPushButton* btnALLReverse;
    QPushButton* btnConfirm;
    QPushButton* btnCancel;

public slots:
    void FormShow();
    void btnALLYesClick();
    void btnALLNotClick();
    void btnALLReverseClick();
    void btnConfirmClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern vcl::TStringGrid* ExportGrid;
