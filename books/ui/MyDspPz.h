#pragma once
// "记  账  凭  证": one stored voucher shown read-only — its date, number, budget number,
// attachments, whether period end generated it, its lines with the account's full name
// and the auxiliary subject's name, the debit and credit totals, and the current line's
// quantities and prices, foreign amounts and rates, or journal data. Esc closes it.
//
// The opener creates it (owner itself) when frmDspPz is empty, sets lblZtmc to "账套名称："
// + the set's name and the globals below, shows it modally, frees it and empties frmDspPz
// (ShowVoucherView does all of this). The line order is fixed at creation from cw.ini
// [RunParams] PZOrder. The view reads its data through books/VoucherView.
#include <QtWidgets/QDialog>
#include <string>

#include "platform/vcl/Keys.h"

class QFrame;
class QLabel;
class QPainter;
class WindowKeyPreview;
namespace vcl {
class TStringGrid;
}

class TfrmDspPz : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDspPz(QWidget* owner = nullptr);
    ~TfrmDspPz() override;

    QLabel* lblTitle;
    QLabel* lblESC;
    QLabel* lblIsAuto;
    QFrame* Panel1;
    QLabel* lblZtmc;
    QLabel* lblY;
    QLabel* lblM;
    QLabel* lblD;
    QLabel* lblPzh;
    QLabel* lblFjs;
    QLabel* lblPzh2;
    vcl::TStringGrid* StringGrid1;
    QLabel* Panel2;
    QLabel* Panel3;  // debit total
    QLabel* Panel4;  // credit total
    QFrame* Panel5;
    QLabel* lblCurLn;
    QLabel* lblKjdm;
    QLabel* lblKjsx;
    QLabel* lblJfsl;
    QLabel* lblJfdj;
    QLabel* lblDfsl;
    QLabel* lblDfdj;
    QLabel* lblRjz0;
    QLabel* lblRjz1;
    QLabel* lblRjz2;
    QLabel* lblRjz3;

    QColor CellBackground(int col, int row) const;
    // A cell's text as the grid paints it (amounts formatted).
    QString CellText(int col, int row) const;

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void StringGrid1Click();
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect);
    // Esc closes the view (key = 0: taken).
    void FormKeyDown(int& key, vcl::ShiftState shift);

protected:
    void showEvent(QShowEvent* event) override;

private:
    WindowKeyPreview* keys_ = nullptr;
    void setupGrid();
    // The shown columns grow to their widest text: a full account name reads whole.
    void fitColumnsToTexts();
};

extern TfrmDspPz* frmDspPz;
extern std::string DspPzDbName;
extern std::string DspPzYear;
extern std::string DspPzMonth;
extern std::string DspPzNo;
// The ORDER BY of the voucher's lines, fixed when the view is created.
extern std::string DspPzLineOrder;

// The opening every opener performs: creates the view owned by Owner when frmDspPz is
// empty, sets its lblZtmc to "账套名称：" + SetName and the four globals, shows it modally,
// frees it and empties frmDspPz.
void ShowVoucherView(QWidget* owner, const std::string& setName, const std::string& dbName,
                     const std::string& year, const std::string& month, const std::string& number);
