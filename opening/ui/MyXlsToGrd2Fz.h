#pragma once
// "选取电子表的局部数据填入辅助科目": sheet 1 of a chosen workbook in a grid; the operator
// chooses a category and selects a column of names (with 实物 or 固定资产, optionally a
// second column of units); names not yet in the category are marked red, and 填入辅助科目
// adds them (and sets the units of names that exist) in one transaction. Opened by the
// chart window for the set it shows; the window stays open for more areas and only reads
// the user's workbook.
#include <QtWidgets/QDialog>
#include <string>

#include "accountsets/ui/ChartShortcutWindows.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "vouchers/SheetAreaLines.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRect;
class TRadioGroup;

extern std::string XlsFzDbName;
// Set when this showing added a subject or changed a unit; cleared as the window shows.
extern bool XlsFzChanged;

class TfrmXlsToGrd2Fz : public QDialog, public AuxSubjectsIntoSet {
    Q_OBJECT
public:
    explicit TfrmXlsToGrd2Fz(QWidget* owner = nullptr);
    ~TfrmXlsToGrd2Fz() override;

    void setTargetAccountSet(const QString& dbName, const QString& setName) override;
    bool subjectsStored() const override;

    QLabel* lblTitle;
    QPlainTextEdit* Memo1;
    QFrame* Panel1;
    QPushButton* btnOpenXLS;
    QLabel* lblXLS;
    QLabel* lbl_x_y;
    QFrame* Panel2;
    QPushButton* btnYES;
    TRadioGroup* rdoGrpFzLB;
    QCheckBox* chkMcUnit;
    vcl::TStringGrid* StringGrid1;

    bool OpenWorkbook(const QString& fileName);
    AreaRect Area() const { return area_; }
    // The category (fzkmGL.bh) of the chosen item; 0 when none is chosen.
    int ChosenCategory() const;

public slots:
    void FormShow();
    void btnOpenXLSClick();
    void btnYESClick();
    void MarkPickedRows();
    void StringGrid1MouseDown();
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1MouseUp();
    void StringGrid1ColumnMoved(int from, int to);
    void StringGrid1KeyUp(int& key, vcl::ShiftState shift);
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                             vcl::GridDrawState state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    AreaRect area_;
    bool workbook_ = false;
};

extern TfrmXlsToGrd2Fz* frmXlsToGrd2Fz;
