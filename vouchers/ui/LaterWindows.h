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

#include "vouchers/LoadedVoucher.h"
#include "vouchers/VoucherGridKeys.h"

class QWidget;

// The registered window of ClassName, or the stand-in captioned Caption.
QWidget* CreateLaterWindow(const QString& className, const QString& caption,
                           QWidget* owner = nullptr);

// The budget windows (TfrmZfkjzd_genPzh2, TfrmZfkjzd_genYSFL, TfrmZfkjzd_setYSFL): the
// account set's database and the shown voucher's key, and afterwards whether the
// voucher's lines changed. A window that writes the shown voucher also takes the lines the
// voucher window read of it, and writes only while they are still that voucher.
class VoucherToolWindow {
public:
    virtual ~VoucherToolWindow() = default;
    virtual void SetVoucherKey(const std::string& dbName, const std::string& year,
                               const std::string& month, const std::string& number) = 0;
    virtual void SetShownVoucher(const LoadedVoucher& /*shown*/) {}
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
// year off while they are set and on again at the end, just before it is shown; it shows
// the request's set and account captions and its quantity box as the request says.
class LedgerViewWindow {
public:
    virtual ~LedgerViewWindow() = default;
    virtual void SetLedgerRequest(const LedgerViewRequest& request) = 0;
};

// The shortcut commands' windows of later work: templates (TfrmPzModel, commands 4 and 5),
// the voucher import (TfrmPzSr_FrmXLS, 8), the exchange-difference, depreciation and
// amortisation vouchers (TfrmPzSr_hdsy 21, TfrmPzSr_zj 22, TfrmPzSr_dtyt 23), a sheet area
// into the current line (TfrmXlsToGrd2PZ, 25), batch fetch (TfrmPzSr_FetchData, 26) and
// allocation (TfrmPzSr_kmfp, 27). Each takes the request before it is shown; lines it
// produces go into the open voucher window's grid (frmPzSr) under the rules of the voucher
// grid line, and a window that writes pzGL itself calls frmPzSr->Balance.Forget(). The
// voucher window reads the result after the window closes.
struct ShortcutToolRequest {
    int command = 0;  // the shortcut's index
    int mode = 0;     // templates: 0 save the shown voucher as a template, 1 load one
    std::string dbName, setName, periodLabel, kjgs;
    int beginYear = 0, beginMonth = 0, jzYear = 0, jzMonth = 0;
    std::string year, month, number;  // the header
    // The current grid line (the sheet area): its number, summary, account and the
    // account's attribute; the template's name (the first summary).
    int line = 0;
    std::string summary, accountCode, accountName;
    int attribute = 0;
};
struct ShortcutToolResult {
    // The import ran (8), vouchers were written (23, with count), subjects were added (25).
    bool done = false;
    int count = 0;
    // Where the voucher window goes afterwards: the import's year and last month (8), the
    // amortisation's year, month and first voucher number (23).
    std::string year, month, number;
};
class ShortcutToolWindow {
public:
    virtual ~ShortcutToolWindow() = default;
    virtual void SetShortcutRequest(const ShortcutToolRequest& request) = 0;
    virtual ShortcutToolResult ShortcutResult() const = 0;
};
