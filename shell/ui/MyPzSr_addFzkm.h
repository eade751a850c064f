#pragma once
// The subject upkeep inside the auxiliary-subject picker: the operator adds a subject of
// the current line's category without leaving the voucher, and afterwards can list,
// change, delete and filter the category's subjects. It opens ready to add one subject
// (only the entry panel is seen); 不保存 or 显示更多功能 reveal the list. 增加 and 修改 open the
// entry again with the keyboard in its name. The rules are in shell/AuxUpkeep.h; a subject in
// use is never deleted.
#include <QtWidgets/QDialog>
#include <cstdint>
#include <string>

#include "core/MyDBUtils.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRect;
class TRadioGroup;
namespace vcl {
class TStringGrid;
}

class TfrmPzSr_addFzkm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPzSr_addFzkm(QWidget* owner = nullptr);
    ~TfrmPzSr_addFzkm() override;

    QFrame* Panel1;
    QLabel* lblTitle;
    QLabel* lblMC;
    QLineEdit* edtMC;
    QLabel* lblBZ;
    QLineEdit* edtBZ;
    QLabel* lblUnit;
    QLineEdit* edtUnit;
    QLabel* lblIsWB;
    TRadioGroup* rdoGrpIsWB;  // "否", "是"
    QLabel* lblWBMC;
    QLineEdit* edtWBMC;
    QPushButton* btnYES;
    QPushButton* btnNO;
    QFrame* Panel2;
    QPushButton* btnExit;
    QPushButton* btnMore;
    vcl::TStringGrid* StringGrid1;
    QFrame* Panel3;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QLineEdit* edtFilter;
    QPushButton* btnFilter;

    // The 是否外币 choice: 0 否, 1 是.
    int isForeignIndex() const;
    void setForeignIndex(int index);
    // 0 browsing, 1 adding, 3 modifying.
    int mode() const;

public slots:
    void FormShow();
    void FormClose();
    void btnYESClick();
    void btnNOClick();
    void btnExitClick();
    void btnMoreClick();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void rdoGrpIsWBClick();
    void edtFilterChange();
    void btnFilterClick();
    void edtMCEnter();
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect, unsigned state);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    int category_ = 0;
    std::string categoryName_;
    int topAtShow_ = 0;
    int64_t chosenId_ = 0;
    DbQuery AddFzkmQuery;

    void FormCreate();
    void applyMode(bool resize);
    void setUpGrid();
    void reloadList();
    void fillGrid();
    int64_t currentRowId() const;
    int panelHeight() const;
};

extern TfrmPzSr_addFzkm* frmPzSr_addFzkm;
extern std::string AddFzkmDbName;
extern std::string AddFzkmKind;
extern int AddFzkmMode;
