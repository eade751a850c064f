#pragma once
// "自定义检查": an account set's own posting restrictions (pzCheckGL), up to 50, each an
// account with its sub-accounts, a side it must not take or must not take negative, and the
// message the data check shows. Saving replaces the set's whole table by the complete rows.
#include <QtWidgets/QDialog>
#include <memory>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "monthend/datacheck/CustomChecks.h"
#include "platform/vcl/Keys.h"
#include "shell/ui/AccountSetSelector.h"

class QComboBox;
class QLabel;
class QPainter;
class QPushButton;
namespace vcl {
class TStringGrid;
}

class TfrmPzJc_zdy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPzJc_zdy(QWidget* owner = nullptr);
    ~TfrmPzJc_zdy() override;

    QLabel* lblTitle;
    QLabel* lblZT;
    QComboBox* cmbZT;
    vcl::TStringGrid* StringGrid1;
    QComboBox* cmbKjkm;
    QComboBox* cmbLimit;
    QLabel* Label3;
    QPushButton* btnYes;  // 保存
    QPushButton* btnNo;   // 退出&Z

    std::unique_ptr<AccountSetSelector> Selector;
    // The chosen set's database; empty while none is chosen or its file is missing.
    std::string DbName;

    void InitCustomCheckGrid();
    void ClearCustomCheckGrid();
    void LoadCustomChecks();
    // Name ("mc"), category ("lb"), side ("fx") or attribute ("sx") of an account; empty
    // when the code is not in the chart or the field is another.
    std::string AccountFieldByCode(const std::string& code, const std::string& field) const;

public slots:
    void FormShow();
    void FormClose();
    void cmbZTSelect();
    void StringGrid1SelectCell(int col, int row, bool& canSelect);
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect, unsigned state);
    void StringGrid1RowMoved(int fromIndex, int toIndex);
    void cmbKjkmExit();
    void cmbLimitExit();
    void btnYesClick();
    void btnNoClick();

private:
    std::vector<CustomCheckAccount> accounts_;
    void takeChosenSet(const std::optional<ChosenAccountSet>& set);
    void renumberRows();
    void takeChoice(QComboBox* picker, int col);
};
