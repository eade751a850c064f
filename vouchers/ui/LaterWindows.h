#pragma once
// The windows the voucher window opens that later work provides: the voucher print
// settings, the budget-line and budget-number windows, the shortcut commands and the
// signer dialog. Each is created by its class name from the window registry; until a
// class is registered, the stand-in that names the function and says "此功能尚未提供"
// opens instead. A window that takes the voucher window's values implements one of the
// interfaces below, so the voucher window does not depend on the later subsystems. The
// detail-ledger view of F7 on a voucher line (TfrmDspMxAndFz) opens the same way.
#include <QtCore/QString>
#include <string>

#include "vouchers/VoucherGridKeys.h"

class QWidget;

// The registered window of ClassName, or the stand-in captioned Caption.
QWidget* CreateLaterWindow(const QString& className, const QString& caption,
                           QWidget* owner = nullptr);

// The budget windows (TfrmZfkjzd_genPzh2, TfrmZfkjzd_genYSFL, TfrmZfkjzd_setYSFL): the
// account set's database and the shown voucher's key, and afterwards whether the
// voucher's lines changed.
class VoucherToolWindow {
public:
    virtual ~VoucherToolWindow() = default;
    virtual void SetVoucherKey(const std::string& dbName, const std::string& year,
                               const std::string& month, const std::string& number) = 0;
    virtual bool VoucherChanged() const = 0;
};

// The voucher print settings (TfrmPrintSet2) and the printing behind it.
struct VoucherPrintRequest {
    int zdLX = 0;
    std::string dbName, unitName, setName;
    std::string year, month, firstNumber, lastNumber;
};
class VoucherPrintWindow {
public:
    virtual ~VoucherPrintWindow() = default;
    virtual void SetPrintRequest(const VoucherPrintRequest& request) = 0;
    // 2 print, 1 preview, 0 exit.
    virtual int PrintAction() const = 0;
    // Target 2 is the printer.
    virtual void PrintVouchers(int target) = 0;
    virtual void CloseVoucherPrintData() = 0;
};

// The detail-ledger view (TfrmDspMxAndFz) as F7 on a voucher line opens it: the view takes
// the request into its unit values (year, month, database, set name, kind, account code
// and name, subject id, account and subject attributes), with its reload on a change of
// year off while they are set and on again at the end, just before it is shown. Its
// captions lblZtmc and lblKjFzmc and the visibility of chkDspSLWB are set by the voucher
// window through their component names.
class LedgerViewWindow {
public:
    virtual ~LedgerViewWindow() = default;
    virtual void SetLedgerRequest(const LedgerViewRequest& request) = 0;
};
