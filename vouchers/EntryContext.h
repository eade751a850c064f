#pragma once
// What every routine of voucher entry works on: the voucher window's state without the
// window. The chosen account set (its database, periods and signers), the entry mode and
// the changed flag, the settings read from cw.ini, the window's account and auxiliary
// lists with their lookups, the header fields, the voucher grid (through IStringGrid) and
// the queries the window keeps open.
//
// The routines speak to the operator only through the message sink, and reach the
// window's panels, labels and cursor through EntryView; a test hands them a plain grid,
// a plain header and a view that records what it was told.
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/MyDBUtils.h"
#include "core/MyZtList.h"
#include "platform/text/StringGrid.h"
#include "vouchers/LoadedVoucher.h"

// 0 browsing, 1 adding, 3 modifying (no other value is used).
enum class VoucherEntryMode { Browsing = 0, Adding = 1, Modifying = 3 };

// cw.ini settings of the voucher window, read each time it is shown.
struct EntrySettings {
    std::string quickButtons = "0";         // [PzSr] custom
    bool autoAddPZ = false;                 // [RunParams] AutoAddPZ is "1"
    bool autoBalance = false;               // [RunParams] AutoBalance is "1"
    bool storedOrder = true;                // [RunParams] PZOrder is "0": lines in stored order
    bool multiJDHint = true;                // [RunParams] ShowMultiJD is "0": the hint is given
    bool imeChnSet = false;                 // [RunParams] IME_chn exists
    std::set<std::string> firstHintsShown;  // the [First] keys that exist
};
EntrySettings LoadEntrySettings(const std::string& iniName);

// The header fields of the window: year, month, day, number, attachments.
enum class HeaderField { Year, Month, Day, Number, Attachments };
class VoucherHeader {
public:
    virtual ~VoucherHeader() = default;
    virtual std::string Text(HeaderField field) const = 0;
    virtual void SetText(HeaderField field, const std::string& text) = 0;
};
// A header held in memory (tests, tools without a window).
class PlainVoucherHeader : public VoucherHeader {
public:
    std::string Text(HeaderField field) const override { return texts_[size_t(field)]; }
    void SetText(HeaderField field, const std::string& text) override {
        texts_[size_t(field)] = text;
    }

private:
    std::array<std::string, 5> texts_;
};

// Header texts kept aside: the key of the last load, and the whole header when a
// modification started.
struct HeaderTexts {
    std::string year, month, number, day, attachments;
};

// The window's leaf accounts and auxiliary subjects, looked up by code and by id.
struct AccountEntry {
    std::string dm, py, wb, mc;
    int lb = 0, fx = 0, sx = 0, jc = 0;
    bool hb = false;
};
struct AuxEntry {
    int64_t id = 0;
    std::string mc;
    int sx = 0;
    std::string dwmc, wbMC;  // unit of measure, currency name
};
class EntryLists {
public:
    // The account list "select dm,py,wb,mc,lb,fx,sx,jc,hb from kjkmEndALL" and the
    // auxiliary list "select id,mc,sx,dwmc,wbMC from fzkmGL "; false after the data
    // layer's message.
    bool OpenAccounts(const std::string& dbName);
    bool OpenAuxiliaries(const std::string& dbName);
    void Close();
    // Nullptr when the code (compared exactly) or the id is not listed.
    const AccountEntry* Account(std::string_view dm) const;
    const AuxEntry* Aux(int64_t id) const;
    // 4, or 5 when some listed account has level 5 or more.
    int MaxLevel() const;
    // The first account in list order (code order) whose dm, py or wb equals Text
    // exactly; nullptr when none does.
    const AccountEntry* AccountByCodeOrInitials(std::string_view text) const;

    DbQuery accounts;
    DbQuery auxiliaries;

private:
    std::vector<AccountEntry> inOrder_;
    std::unordered_map<std::string, size_t> byCode_;  // index into inOrder_
    std::unordered_map<int64_t, AuxEntry> byId_;
};

// The head of a loaded voucher, for the window's labels.
struct StoredVoucherHead {
    bool found = false;  // the voucher has stored lines
    std::string pzh2, zgRen, jzRen, shRen, zdRen;
    bool isAuto = false;
};

// The voucher's totals as the panels show them.
struct VoucherTotals {
    std::string debit, credit, difference;  // Panel3, Panel4, Panel9
};

// What the routines ask of the window they serve; every call may be ignored.
class EntryView {
public:
    virtual ~EntryView() = default;
    // Enables the controls for the entry mode.
    virtual void ApplyEntryMode() {}
    // The panels and labels a cleared voucher shows (the part of ClearVoucherGrid outside
    // the grid and the header).
    virtual void VoucherCleared() {}
    // The labels of a loaded voucher (signers, budget number, generated mark).
    virtual void VoucherLoaded(const StoredVoucherHead& /*head*/) {}
    virtual void TotalsShown(const VoucherTotals& /*totals*/) {}
    // Moves the grid cursor; a column of -1 keeps the current column.
    virtual void MoveGridCursor(int /*col*/, int /*row*/) {}
    virtual void FocusGrid() {}
    virtual void FocusHeader(HeaderField /*field*/) {}
    virtual void ShowHint(const std::string& /*text*/) {}
    // Whether the account or auxiliary picker changed its lists since asked last (the
    // flags are cleared by asking).
    virtual bool TakePickerListsChanged() { return false; }
    // The guided demonstration is running.
    virtual bool DemoActive() const { return false; }
    // Starts a new voucher as the "新增一笔&A" button does.
    virtual void StartNewVoucher() {}
    // The window closes (the chosen set's database file is missing).
    virtual void CloseWindow() {}
};

// The current line's balance before the shown voucher as last computed
// (BalanceBeforeVoucher.h), handed to the line data dialog; all 0 unless computed.
struct LineBalance {
    double previousQuantity = 0, previousPrice = 0, previousAmount = 0;  // end of last month
    double beforeQuantity = 0, beforePrice = 0, beforeAmount = 0;        // before this voucher
};

// The line the operator works on while modifying, as it stood at the last key or mouse
// press: typed changes are marked against it.
struct LineSnapshot {
    int row = 1;  // never below 1
    std::string summary, debit, credit;
};

// The signer dialog's confirmation and choice (ModiZDOK, rdoGrpMode).
enum class SignerChoice { CurrentVoucher = 0, Batch = 1 };

struct EntryContext {
    EntryContext(IStringGrid& g, VoucherHeader& h, EntryView* v = nullptr)
        : grid(g), header(h), view(v ? v : &noView) {}
    EntryContext(const EntryContext&) = delete;
    EntryContext& operator=(const EntryContext&) = delete;

    IStringGrid& grid;
    VoucherHeader& header;
    EntryView* view;

    ChosenAccountSet set;
    VoucherEntryMode EntryMode = VoucherEntryMode::Browsing;
    bool EntryModified = false;
    bool GridFilling = false;
    EntrySettings settings;
    EntryLists lists;
    HeaderTexts remembered;  // key of the last load; the whole header at modify start
    DbQuery VoucherQuery;    // the shown voucher's stored lines
    // The shown voucher's lines as the last load read them: what its save, deletion and
    // renumbering act on (LoadedVoucher.h).
    LoadedVoucher loaded;
    // While a reversal of the shown voucher is being added: the voucher reversed as read, which
    // its save checks is still what the new voucher's summary names.
    std::optional<LoadedVoucher> reversedSource;
    DbQuery NumberQuery;  // the month's row of Pzh_YMPzhSum
    DbQuery NumberList;   // the month's (id, pzh), by pzh
    double DebitTotal = 0, CreditTotal = 0;
    int ModiZDOK = 0;
    SignerChoice signerChoice = SignerChoice::CurrentVoucher;
    LineBalance lineBalance;
    LineSnapshot snapshot;

    // Shorthands.
    std::string Head(HeaderField f) const { return header.Text(f); }
    void SetHead(HeaderField f, const std::string& t) { header.SetText(f, t); }
    bool Editing() const { return EntryMode != VoucherEntryMode::Browsing; }
    // Lines 1 .. LineCount() of the grid.
    int LineCount() const { return grid.rowCount() - 1; }

private:
    EntryView noView;
};

// A whole number as the header fields and id cells hold it: digits with an optional sign,
// blanks around; none otherwise.
std::optional<int64_t> WholeNumber(std::string_view text);
// A number as the grid's routines read it leniently: the trimmed text's value, 0 when it
// is not a number.
double LenientNumber(std::string_view text);
// The trimmed text.
std::string Trimmed(std::string_view text);
