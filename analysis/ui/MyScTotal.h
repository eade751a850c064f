#pragma once
// "万能汇总统计": the universal summary of one account set's voucher lines (analysis/
// UniversalSummary). Page 1 sets the request: up to five items in the order ticked, the
// first-level-only switch, the band field and its bounds, the pivot switch; page 2 shows
// the plain or pivot table, hides or shows the six measures, locks the key columns, and
// exports what is shown (the column chooser hides what is not to be exported). Help is
// topic 505.
#include <array>

#include "analysis/UniversalSummary.h"
#include "analysis/ui/AnalysisWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QTabWidget;
class TRadioGroup;
class TUpDown;
class TfrmScGridColHide;
namespace vcl {
class TProgressBar;
}

class TfrmScTotal : public TAnalysisWindow {
    Q_OBJECT
public:
    explicit TfrmScTotal(QWidget* owner = nullptr);
    ~TfrmScTotal() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLabel* lblZT;
    QLabel* lblJzYM;
    QLineEdit* edtY;
    TUpDown* UpDownY;
    QLineEdit* edtM1;
    TUpDown* UpDownM1;
    QLineEdit* edtM2;
    TUpDown* UpDownM2;
    QLabel* lblOrder;
    QLabel* lblItem;
    std::array<QLabel*, 8> lblOrderN{};    // lblOrder1 .. lblOrder7
    std::array<QCheckBox*, 8> chkItemN{};  // chkItem1 .. chkItem7
    QCheckBox* chkItem5_1j;
    std::array<QLineEdit*, 4> edtDJ{};  // edtDJ1 .. edtDJ4
    TRadioGroup* rdoGrpNum;
    QCheckBox* chkLastAsCol;
    QListWidget* lstLastItem;
    vcl::TProgressBar* prgBar1;
    QPushButton* btnHelp;
    QPushButton* btnClear;
    QPushButton* btnConfirm;
    QPushButton* btnClose;
    QCheckBox* chkLockLeft;
    QCheckBox* chkJfSL;
    QCheckBox* chkJfDJ;
    QCheckBox* chkJfJE;
    QCheckBox* chkDfSL;
    QCheckBox* chkDfDJ;
    QCheckBox* chkDfJE;
    QLabel* Panel1;
    QPushButton* btnGridColHide;
    QPushButton* btnToXls;
    TfrmScGridColHide* ColHide = nullptr;

    UniversalSummary Summary;

    // The text a cell is painted with, for tests.
    QString CellText(int col, int row) const;

public slots:
    void chkItem1Click();
    void chkItem2Click();
    void chkItem3Click();
    void chkItem4Click();
    void chkItem5Click();
    void chkItem6Click();
    void chkItem7Click();
    void rdoGrpNumClick();
    void btnClearClick();
    void btnConfirmClick();
    void chkJfSLClick();
    void chkJfDJClick();
    void chkJfJEClick();
    void chkDfSLClick();
    void chkDfDJClick();
    void chkDfJEClick();
    void chkLockLeftClick();
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect);
    void btnToXlsClick();
    void btnGridColHideClick();
    void edtYKeyPress(char32_t& key);
    void edtM1KeyPress(char32_t& key);
    void edtM2KeyPress(char32_t& key);
    void edtDJ1KeyPress(char32_t& key);
    void edtDJ2KeyPress(char32_t& key);
    void edtDJ3KeyPress(char32_t& key);
    void edtDJ4KeyPress(char32_t& key);

protected:
    void SetChosen() override;
    void CloseWindowQueries() override;

private:
    void itemClicked(int item);
    void showOrder();
    void ApplyValueColumns();
    void boundKey(int i, char32_t& key);
};
