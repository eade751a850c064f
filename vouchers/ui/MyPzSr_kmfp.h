#pragma once
// Allocation of accounts into the voucher (科目分配): the accounts to be allocated above,
// the targets below, both filled from the month's figures; the shares are worked out by
// one of three methods and written into the open voucher window's grid as a balanced set
// of lines. The window lives for one showing.
#include <QtWidgets/QDialog>
#include <string>

#include "core/MyDBUtils.h"
#include "platform/vcl/Keys.h"
#include "vouchers/ui/LaterWindows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPainter;
class QPushButton;
class QRect;
class TRadioGroup;
namespace vcl {
class TStringGrid;
}

// Set by the caller before the window is created.
extern std::string KmfpDbName;
extern std::string KmfpYear;
extern std::string KmfpMonth;
extern std::string KmfpSetName;

class TfrmPzSr_kmfp : public QDialog, public ShortcutToolWindow {
    Q_OBJECT
public:
    explicit TfrmPzSr_kmfp(QWidget* owner = nullptr);
    ~TfrmPzSr_kmfp() override;

    void SetShortcutRequest(const ShortcutToolRequest& request) override;
    ShortcutToolResult ShortcutResult() const override { return {}; }

    QLabel* Panel1;
    QComboBox* cmbJE_frm;
    TRadioGroup* rdoGrpFX_frm;
    TRadioGroup* rdoGrpMode;
    QComboBox* cmbJE_to;
    QLabel* lblMemo_to;
    QPushButton* btnHelp;
    QPushButton* btnCalc;
    QPushButton* btnToPZ;
    QPushButton* btnClose;
    QCheckBox* chkDspOnlySel;
    QCheckBox* chkDspSL;
    vcl::TStringGrid* StringGrid1;
    vcl::TStringGrid* StringGrid2;

    DbQuery Figures;

public slots:
    void FormShow();
    void cmbJE_frmSelect();
    void cmbJE_toSelect();
    void rdoGrpModeClick();
    void chkDspOnlySelClick();
    void chkDspSLClick();
    void btnHelpClick();
    void btnCalcClick();
    void btnToPZClick();
    void btnCloseClick();
    void StringGrid1DblClick();
    void StringGrid2DblClick();
    void StringGrid1SelectCell(int col, int row, bool& canSelect);
    void StringGrid2SelectCell(int col, int row, bool& canSelect);
    void StringGrid1FixedCellClick(int col, int row);
    void StringGrid2FixedCellClick(int col, int row);
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect);
    void StringGrid2DrawCell(QPainter& canvas, int col, int row, const QRect& rect);
    void StringGrid1KeyPress(char32_t& key);
    void StringGrid2Enter();
    void StringGrid2KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid2KeyPress(char32_t& key);
    void StringGrid2KeyUp(int& key, vcl::ShiftState shift);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fill(vcl::TStringGrid* grid, int kind);
    void showColumns();
    bool shown_ = false;
};

extern TfrmPzSr_kmfp* frmPzSr_kmfp;
