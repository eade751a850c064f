#pragma once
// "动态丁字账": a T-account for every first-level account of one account set and one
// month (analysis/TAccounts), each a small grid named gaStrGrd<i> placed directly on the
// window's scrolling area, laid out in rows or packed columns at a zoom, with one voucher
// number and a range of amounts marked across all of them. Double-clicking a voucher
// number opens that voucher of the built month; the picture exports to a workbook.
//
// Only 确定 builds, for the period in the fields; the content boxes rebuild the built
// period from the rows already read. A build, rebuild or close marks the window busy so
// that a resize meanwhile lays nothing out, and clears the mark on every way out.
#include <vector>

#include "analysis/TAccounts.h"
#include "analysis/ui/AnalysisWindow.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QScrollArea;
class TUpDown;

class TfrmScT_show : public TAnalysisWindow {
    Q_OBJECT
public:
    explicit TfrmScT_show(QWidget* owner = nullptr);
    ~TfrmScT_show() override;

    QScrollArea* ScrollBox;
    QWidget* Content;
    QWidget* pnl_set;
    QLineEdit* edtY;
    TUpDown* UpDownY;
    QLineEdit* edtM;
    TUpDown* UpDownM;
    QLabel* lblYM;
    QPushButton* btnOK;
    QCheckBox* chkNC;
    QCheckBox* chkYC;
    QCheckBox* chkPZ;
    QCheckBox* chkYJ;
    QCheckBox* chkLJ;
    QCheckBox* chkYM;
    QLineEdit* edtZoom;
    TUpDown* UpDownZoom;
    QLineEdit* edtKMs;
    TUpDown* UpDownKMs;
    QCheckBox* chkKms2Scr;
    QCheckBox* chkKmHSame;
    QLineEdit* edtPzh;
    TUpDown* UpDownPzh;
    QLineEdit* edtJE1;
    TUpDown* UpDownJe1;
    QLineEdit* edtJE2;
    TUpDown* UpDownJe2;
    QPushButton* btnToXLS;
    QLabel* lblLoading;

    std::vector<vcl::TStringGrid*> TAccountGrids;
    TAccountData Data;
    TAccountMetrics Metrics;
    std::vector<TAccountPlace> Places;
    bool Busy = false, Closing = false, Freeing = false;

    // How a cell of a T-account is painted, for tests.
    struct CellLook {
        QString text;
        QColor background, textColour;
        Qt::Alignment align;
    };
    CellLook TAccountCellLook(const vcl::TStringGrid& grid, int col, int row) const;

    void RelayoutTAccounts();
    void RepaintTAccounts();
    void TAccountDrawCell(vcl::TStringGrid* grid, QPainter& painter, int col, int row,
                          const QRect& rect);
    void TAccountDblClick(vcl::TStringGrid* grid);
    void TAccountMouseUp(vcl::TStringGrid* grid, Qt::MouseButton button);
    void TAccountExit(vcl::TStringGrid* grid);

public slots:
    void btnOKClick();
    void chkNCClick();
    void chkYCClick();
    void chkPZClick();
    void chkYJClick();
    void chkLJClick();
    void chkYMClick();
    void edtZoomChange();
    void edtKMsChange();
    void chkKms2ScrClick();
    void chkKmHSameClick();
    void edtPzhChange();
    void edtJE1Change();
    void edtJE2Change();
    void edtYKeyPress(char32_t& key);
    void edtMKeyPress(char32_t& key);
    void edtZoomKeyPress(char32_t& key);
    void edtKMsKeyPress(char32_t& key);
    void edtPzhKeyPress(char32_t& key);
    void edtJE1KeyPress(char32_t& key);
    void edtJE2KeyPress(char32_t& key);
    void btnToXLSClick();
    void FormResize();
    // A click on the window's empty area takes the focus from the T-accounts.
    void FormClick();
    // A wheel turn over the window, a T-account included, scrolls the window one line:
    // towards the user (Delta below 0) down, away from the user up.
    void FormMouseWheel(int delta, bool& handled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SetChosen() override;
    void CloseWindowQueries() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int builtYear_ = 0, builtMonth_ = 0;
    void FreeTAccounts();
    void RebuildTAccounts();
    // Builds the grids from Data and lays them out; false when there is nothing to show.
    void makeGrids();
    void layOut();
    int panelBottom() const;
    TAccountContent content() const;
};
