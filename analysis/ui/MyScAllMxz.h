#pragma once
// "全部科目明细账显示、查找": every detail-ledger line of one set for a range of months of
// one year (analysis/AllDetailList), a quick look-up rather than the official ledger. The
// operator picks the columns shown, highlights every cell holding a search text, narrows
// the list to the lines holding it (过滤), opens a voucher line's voucher, and exports.
#include <array>

#include "analysis/AllDetailList.h"
#include "analysis/ui/AnalysisWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;

class TfrmScAllMxz : public TAnalysisWindow {
    Q_OBJECT
public:
    explicit TfrmScAllMxz(QWidget* owner = nullptr);
    ~TfrmScAllMxz() override;

    QLabel* Panel1;
    QLabel* lblJzYM;
    QLineEdit* edtY;
    QLineEdit* edtM1;
    QLineEdit* edtM2;
    QPushButton* btnConfirm;
    QPushButton* btnClose;
    // chkKjdm … chkYedj, columns 1 to 18.
    std::array<QCheckBox*, kDetailChoosable> ColumnBoxes{};
    QLabel* lblSearch;
    QLineEdit* edtSearch;
    QPushButton* btnFilter;
    QLabel* lblLoading;
    QPushButton* btnToXLS;

    AllDetailList List;

    QString CellText(int col, int row) const;
    QColor CellBackground(int col, int row) const;

public slots:
    void btnConfirmClick();
    void btnFilterClick();
    void edtSearchChange();
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect);
    void StringGrid1DblClick();
    void btnToXLSClick();
    void edtYKeyPress(char32_t& key);
    void edtM1KeyPress(char32_t& key);
    void edtM2KeyPress(char32_t& key);
    void chkKjdmClick();
    void chkKjmcClick();
    void chkFzmcClick();
    void chkYClick();
    void chkMClick();
    void chkDClick();
    void chkPzhClick();
    void chkFjsClick();
    void chkZYClick();
    void chkJfjeClick();
    void chkDfjeClick();
    void chkYejeClick();
    void chkJfslClick();
    void chkJfdjClick();
    void chkDfslClick();
    void chkDfdjClick();
    void chkYeslClick();
    void chkYedjClick();

protected:
    void SetChosen() override;
    void CloseWindowQueries() override;

private:
    void ApplyAllDetailColumns();
    void refill();
    // The widths columns 0 to 18 need for their heading and the lines now in the list.
    void FitColumnsToTexts();
    std::array<int, kDetailChoosable + 1> TextWidths{};
};
