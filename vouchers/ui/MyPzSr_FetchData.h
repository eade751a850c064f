#pragma once
// Batch fetch of account figures into the voucher (批量提取科目及其数据、并填入凭证): the
// figures of every account and auxiliary subject for a chosen month and kind, ticked,
// optionally passed through a formula, written on one side of the voucher being entered;
// choices kept as schemes in the sliding panel. The lines go into the open voucher
// window's grid (frmPzSr). The window lives for one showing.
#include <QtWidgets/QDialog>
#include <string>

#include "core/MyDBUtils.h"
#include "platform/vcl/Keys.h"
#include "vouchers/ui/LaterWindows.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRect;
class TRadioGroup;
class TUpDown;
namespace vcl {
class TStringGrid;
}

// Set by the caller before the window is shown.
extern std::string FetchDbName;

class TfrmPzSr_FetchData : public QDialog, public ShortcutToolWindow {
    Q_OBJECT
public:
    explicit TfrmPzSr_FetchData(QWidget* owner = nullptr);
    ~TfrmPzSr_FetchData() override;

    void SetShortcutRequest(const ShortcutToolRequest& request) override;
    ShortcutToolResult ShortcutResult() const override { return {}; }

    QLabel* lblTitle;
    QLabel* lblMemo;
    QLineEdit* edtY;
    TUpDown* UpDownY;
    QLineEdit* edtM;
    TUpDown* UpDownM;
    QComboBox* cmbDataLB;
    TRadioGroup* rdoGrpFX;
    QCheckBox* chkCalc;
    QLabel* lblGS;
    QLabel* Label4;
    QPushButton* btnHelp;
    QPushButton* btnSave;
    QPushButton* btnWrite2PZ;
    QPushButton* btnClose;
    QCheckBox* chkDspOnlySel;
    vcl::TStringGrid* StringGrid1;
    QFrame* pnl_item;
    QPushButton* btnSlide;
    QPlainTextEdit* memItem;
    QListWidget* lstMC;
    QPushButton* btnRename;
    QPushButton* btnDel;

    DbQuery Figures;
    bool Filling = false;
    bool PanelOpen() const { return panelOpen_; }

public slots:
    void FormShow();
    // Fetches the figures of the year and month as they stand; false when one of them failed
    // its check (its message was shown and the keyboard sent into it).
    bool FetchFigures();
    // Leaving the year or the month: false when the period is refused.
    bool edtYExit();
    bool edtMExit();
    void cmbDataLBSelect();
    void chkCalcClick();
    void chkDspOnlySelClick();
    void btnHelpClick();
    void btnSaveClick();
    void btnWrite2PZClick();
    void btnCloseClick();
    void lstMCDblClick();
    void btnRenameClick();
    void btnDelClick();
    void pnl_itemClick();
    void StringGrid1DblClick();
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect);
    void StringGrid1SelectCell(int col, int row, bool& canSelect);
    // A click on a title sorts by its column.
    void StringGrid1FixedCellClick(int col, int row);
    // A formula typed is worked out at once.
    void StringGrid1SetEditText(int col, int row);
    // Only the formula column of a ticked row takes typing; Delete elsewhere is Enter.
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1KeyPress(char32_t& key);
    void StringGrid1KeyUp(int& key, vcl::ShiftState shift);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The year, the month checked as a fetch checks them; false, with the message shown and the
    // keyboard sent into the field, when it is wrong.
    bool yearRight();
    bool monthRight();
    void fillList();
    void fillGrid();
    void showFormulaColumns();
    bool panelOpen_ = false;
    QString fetchedYear_, fetchedMonth_;
    bool shown_ = false;
};

extern TfrmPzSr_FetchData* frmPzSr_FetchData;
