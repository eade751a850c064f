#pragma once
// "明细账": the read-only ledger of one account (or of an account and one auxiliary subject)
// for a whole year, opened by another window to show where a figure comes from (voucher
// entry's F7, the summaries and balance tables, the analysis windows). Everything it shows
// is chosen by the opener through the unit's globals below; the user can change the year,
// show the totals only, show quantity or foreign-currency columns, double-click a voucher
// line to see the voucher, and close it with Esc.
//
// How an opener uses it: DspMxYear set and DspMxReady cleared; the view created (owner the
// opener) when frmDspMxAndFz is empty; the request handed over through SetLedgerRequest
// (the LedgerViewWindow interface, which openers below the books reach through the window
// registry): it sets the globals, the captions lblZtmc and lblKjFzmc and the visibility of
// chkDspSLWB, and DspMxReady; shown modally; freed and frmDspMxAndFz emptied.
//
// The globals can also be set one by one as the view's properties, named as the globals
// (QObject::setProperty("DspMxKind", 2) …), as the demonstration does; a property writes
// its global, and DspMxYear also the year field while DspMxReady is false.
#include <QtWidgets/QDialog>
#include <string>

#include "books/LedgerLines.h"
#include "core/MyDBUtils.h"
#include "platform/vcl/Keys.h"
#include "vouchers/ui/LaterWindows.h"

class QCheckBox;
class QLabel;
class QPainter;
class QLineEdit;
class TUpDown;
class WindowKeyPreview;
namespace vcl {
class TStringGrid;
}

class TfrmDspMxAndFz : public QDialog, public LedgerViewWindow {
    Q_OBJECT
    Q_PROPERTY(QString DspMxDbName READ dbName WRITE setDbName)
    Q_PROPERTY(QString DspMxSetName READ setName WRITE setSetName)
    Q_PROPERTY(QString DspMxYear READ year WRITE setYear)
    Q_PROPERTY(QString DspMxMonth READ month WRITE setMonth)
    Q_PROPERTY(QString DspMxKjdm READ code WRITE setCode)
    Q_PROPERTY(QString DspMxKjmc READ name WRITE setName)
    Q_PROPERTY(QString DspMxFzId READ auxId WRITE setAuxId)
    Q_PROPERTY(int DspMxKind READ kind WRITE setKind)
    Q_PROPERTY(int DspMxKjsx READ accountAttr WRITE setAccountAttr)
    Q_PROPERTY(int DspMxFzsx READ auxAttr WRITE setAuxAttr)
    Q_PROPERTY(bool DspMxReady READ ready WRITE setReady)
public:
    explicit TfrmDspMxAndFz(QWidget* owner = nullptr);
    ~TfrmDspMxAndFz() override;
    // The opener's request: the unit values, the captions and the quantity box, with the
    // reload on a change of year held back until all are set.
    void SetLedgerRequest(const LedgerViewRequest& request) override;

    QLabel* lblTitle;
    QLabel* lblESC;
    QLabel* lblZtmc;
    QLabel* lblKjFzmc;
    QLineEdit* edtY;
    TUpDown* UpDownY;
    QCheckBox* chkDspYJLJ;
    QCheckBox* chkDspSLWB;
    vcl::TStringGrid* StringGrid1;

    DbQuery LedgerQuery;
    MonthEndBalances MonthEnd{};

    QColor CellBackground(int col, int row) const;

    // The properties (the globals).
    QString dbName() const;
    void setDbName(const QString& v);
    QString setName() const;
    void setSetName(const QString& v);
    QString year() const;
    void setYear(const QString& v);
    QString month() const;
    void setMonth(const QString& v);
    QString code() const;
    void setCode(const QString& v);
    QString name() const;
    void setName(const QString& v);
    QString auxId() const;
    void setAuxId(const QString& v);
    int kind() const;
    void setKind(int v);
    int accountAttr() const;
    void setAccountAttr(int v);
    int auxAttr() const;
    void setAuxAttr(int v);
    bool ready() const;
    void setReady(bool v);

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void chkDspYJLJClick();
    void chkDspSLWBClick();
    void edtYChange();
    void edtYKeyPress(char32_t& key);
    bool edtYExit();
    void StringGrid1DblClick();
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect);
    // Esc closes the view (key = 0: taken).
    void FormKeyDown(int& key, vcl::ShiftState shift);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    WindowKeyPreview* keys_ = nullptr;
    void setupGrid();
    void openLedger();
    void fillGrid();
    void positionAtMonth();
};

extern TfrmDspMxAndFz* frmDspMxAndFz;
extern std::string DspMxDbName;
extern std::string DspMxSetName;
extern std::string DspMxYear;
extern std::string DspMxMonth;
extern std::string DspMxKjdm;
extern std::string DspMxKjmc;
extern std::string DspMxFzId;
// 0 the general ledger of a level-1 account (Zbzz13), 1 the account as booked (ZbmxA13),
// 2 the account and one auxiliary subject (Zbmf14).
extern int DspMxKind;
extern int DspMxKjsx;
extern int DspMxFzsx;
extern bool DspMxReady;

// Whether the extra columns of kind 2 are shown, and their headings: for a foreign-currency
// subject (attribute 1) or an account of attribute 4 or 14, while the box is ticked.
bool LedgerViewQuantityColumns(int accountAttr, int auxAttr);
