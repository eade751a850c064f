#pragma once
// "修改账套信息": a set's name, unit data, signatories, contact and bank data, taxpayer
// number and remark; the default set every selector preselects (drawn light green); and
// the order of the sets in every list, by dragging names in the list and saving, or by
// sorting on creation time (ascending, then descending on the next sort) or on the
// name's pinyin. A save writes the information and every set's default marker together.
#include <QtWidgets/QDialog>
#include <QtWidgets/QListWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/MyDBUtils.h"
#include "platform/vcl/Controls.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TfrmZtModi;

// The list of sets: a dropped name changes places with the name under the mouse. A drag
// only ever offers to copy, so the view never takes the dragged item out of the list
// itself, whatever the drop did. The press that began a drag chose the set pressed on; the
// list box tells the window once the drag is over, so the fields always show the set the
// list highlights.
class TZtOrderList : public vcl::TListBox {
    Q_OBJECT
public:
    TZtOrderList(TfrmZtModi* window, QWidget* parent);
    QString defaultName;  // drawn on light green

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TfrmZtModi* window_;
};

class TfrmZtModi : public QDialog, public AccountSetListed {
    Q_OBJECT
public:
    explicit TfrmZtModi(QWidget* owner = nullptr);
    ~TfrmZtModi() override;
    int accountSetCount() const override;

    QLabel* lblTitle;
    QLabel* pnlZT;
    QPushButton* pnlZT_filter;
    TZtOrderList* lstZT;
    QCheckBox* chkSetDefault;
    QLineEdit* Edit0;  // 账套名称
    QLineEdit* Edit1;  // 单位名称
    QLineEdit* Edit2;  // 单位主管
    QLineEdit* Edit3;  // 会计主管
    QLineEdit* Edit4;  // 审核人
    QLineEdit* Edit5;  // 记帐人
    QLineEdit* Edit6;  // 单位地址
    QLineEdit* Edit7;  // 邮编
    QLineEdit* Edit8;  // 电话
    QLabel* Label9;
    QLineEdit* Edit9;   // 传真: shows the default marker, never saved
    QLineEdit* Edit10;  // 纳税人识别号
    QLineEdit* Edit11;  // 开户行
    QLineEdit* Edit12;  // 银行账号
    QLineEdit* Edit13;  // 备注
    QLabel* Panel6;
    QPushButton* btnOrder1;
    QPushButton* btnOrder2;
    QPushButton* btnSave;
    QPushButton* btnClose;

    // The listed sets: active ones at opening, paused ones too after a save, sort or search.
    DbQuery AccountSetQuery;
    std::string AccountSetDbName;  // empty while no usable set is chosen
    int64_t AccountSetId = 0;
    // Kept while the program runs, across openings.
    static bool OrderChanged;        // a drop since the order was last saved
    static bool OrderByIdAscending;  // the direction of the next sort by creation time;
                                     // flips after each sort by creation time

    // Mode 1 by creation time, 2 by the name's pinyin.
    void SaveAccountSetOrder(int mode);
    // A drop of the selected name on the item at TargetRow (-1: outside every item).
    void lstZTDragDrop(int targetRow);

public slots:
    void FormShow();
    void FormClose();
    void lstZTClick();
    void btnSaveClick();
    void btnOrder1Click();
    void btnOrder2Click();
    void pnlZT_filterClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The list lstZT with its search.
    std::unique_ptr<AccountSetSelector> Selector;
    // The default set's name drawn green (its first item only).
    void markDefaultSet();
    void takeChosenSet(const std::optional<ChosenAccountSet>& chosen);
};

extern TfrmZtModi* frmZtModi;
