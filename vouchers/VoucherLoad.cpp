#include "vouchers/VoucherLoad.h"

#include <algorithm>

#include "core/MyCheckInput.h"
#include "core/MyPubStatus.h"
#include "core/MyZtList.h"
#include "core/VoucherNumbers.h"
#include "platform/base/MessageSink.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherGridLine.h"

void ClearVoucherGrid(EntryContext& ctx) {
    IStringGrid& g = ctx.grid;
    ctx.GridFilling = true;
    for (int r = 1; r < g.rowCount(); ++r)
        for (int c = 1; c < kVoucherGridCols; ++c) g.setCell(c, r, "");
    g.setRowCount(2);
    g.setCell(vcol::LineNo, 1, "1");
    ctx.GridFilling = false;
    if (ctx.EntryMode != VoucherEntryMode::Adding) ctx.SetHead(HeaderField::Attachments, "0");
    ctx.view->VoucherCleared();
}

void OpenVoucherLines(EntryContext& ctx, const std::string& year, const std::string& month,
                      const std::string& number, bool force) {
    if (!ctx.set.IsOpen()) return;
    if (!force && year == ctx.remembered.year && month == ctx.remembered.month &&
        number == ctx.remembered.number)
        return;
    CloseDbQuery(ctx.VoucherQuery, true);
    const auto y = WholeNumber(year), m = WholeNumber(month), n = WholeNumber(number);
    // A key that is not three numbers names no voucher; the fields' own checks have said
    // why when they were left.
    if (!y || !m || !n) return;
    OpenVoucherLineQuery(ctx.VoucherQuery, ctx.set.dbName, int(*y), int(*m), int(*n),
                         ctx.settings.storedOrder);
}

void LoadVoucherToGrid(EntryContext& ctx) {
    ctx.EntryMode = VoucherEntryMode::Browsing;
    ctx.EntryModified = false;
    ctx.remembered.year = ctx.Head(HeaderField::Year);
    ctx.remembered.month = ctx.Head(HeaderField::Month);
    ctx.remembered.number = ctx.Head(HeaderField::Number);
    ClearVoucherGrid(ctx);
    // Whatever was being added is gone with the load, a reversal's source too.
    ctx.reversedSource.reset();
    ctx.loaded = {};
    db::RecordSet* q = ctx.VoucherQuery.get();
    if (!q || !q->Active() || q->RecordCount() == 0) {
        // An empty voucher: nothing of the last one stays in the totals. Its number was read
        // empty, under the key requested.
        if (q && q->Active()) {
            const auto y = WholeNumber(ctx.remembered.year), m = WholeNumber(ctx.remembered.month),
                       n = WholeNumber(ctx.remembered.number);
            if (y && m && n) ctx.loaded = {true, {int(*y), int(*m), int(*n)}, {}};
        }
        ctx.DebitTotal = ctx.CreditTotal = 0;
        ctx.view->TotalsShown({});
        ctx.view->VoucherLoaded({});
        return;
    }
    q->First();
    const VoucherKey key = {int(q->FieldByName("year").AsInteger()),
                            int(q->FieldByName("month").AsInteger()),
                            int(q->FieldByName("pzh").AsInteger())};
    ctx.SetHead(HeaderField::Year, q->AsString("year"));
    ctx.SetHead(HeaderField::Month, q->AsString("month"));
    ctx.SetHead(HeaderField::Day, q->AsString("day"));
    ctx.SetHead(HeaderField::Number, q->AsString("pzh"));
    ctx.SetHead(HeaderField::Attachments, q->AsString("fjs"));
    StoredVoucherHead head;
    head.found = true;
    if (ctx.set.zdLX == 1) head.pzh2 = q->AsString("pzh2");
    head.zgRen = q->AsString("zgRen");
    head.jzRen = q->AsString("jzRen");
    head.shRen = q->AsString("shRen");
    head.zdRen = q->AsString("zdRen");
    head.isAuto = q->FieldByName("IsAuto").AsBoolean();

    IStringGrid& g = ctx.grid;
    ctx.GridFilling = true;
    const int fields[] = {q->FieldIndex("zy"),    q->FieldIndex("jfJE"),  q->FieldIndex("dfJE"),
                          q->FieldIndex("kjdm"),  q->FieldIndex("fzdm1"), q->FieldIndex("fzdm2"),
                          q->FieldIndex("qtxx1"), q->FieldIndex("qtxx2"), q->FieldIndex("jfsl"),
                          q->FieldIndex("jfdj"),  q->FieldIndex("dfsl"),  q->FieldIndex("dfdj"),
                          q->FieldIndex("bz"),    q->FieldIndex("ID"),    q->FieldIndex("kjsx"),
                          q->FieldIndex("fzsx")};
    enum {
        zy,
        jfJE,
        dfJE,
        kjdm,
        fzdm1,
        fzdm2,
        qtxx1,
        qtxx2,
        jfsl,
        jfdj,
        dfsl,
        dfdj,
        bz,
        id,
        kjsx,
        fzsx
    };
    std::vector<std::string> cells(kVoucherGridCols);
    int r = 0;
    for (; !q->Eof(); q->Next()) {
        ++r;
        if (r > g.rowCount() - 1) g.setRowCount(r + 1);
        auto text = [&](int f) { return q->Fields(fields[f]).AsString(); };
        const std::string code = text(kjdm);
        const AccountEntry* account = ctx.lists.Account(code);
        const int64_t auxId = q->Fields(fields[fzdm1]).AsInteger();
        const int64_t counterId = q->Fields(fields[fzdm2]).AsInteger();
        const AuxEntry* aux = auxId > 0 ? ctx.lists.Aux(auxId) : nullptr;
        const AuxEntry* counter = counterId > 0 ? ctx.lists.Aux(counterId) : nullptr;
        cells[vcol::LineNo] = std::to_string(r);
        cells[vcol::Summary] = text(zy);
        cells[vcol::AccountName] = account ? account->mc : "";
        cells[vcol::AuxName] = aux ? aux->mc : "";
        cells[vcol::Debit] = text(jfJE);
        cells[vcol::Credit] = text(dfJE);
        cells[vcol::AccountCode] = code;
        cells[vcol::AccountAttr] = account ? std::to_string(account->sx) : "";
        cells[vcol::AuxId] = text(fzdm1);
        cells[vcol::AuxAttr] = auxId > 0 ? (aux ? std::to_string(aux->sx) : "") : "0";
        cells[vcol::CounterId] = text(fzdm2);
        cells[vcol::BillType] = text(qtxx1);
        cells[vcol::BillNo] = text(qtxx2);
        cells[vcol::DebitQty] = text(jfsl);
        cells[vcol::DebitPrice] = text(jfdj);
        cells[vcol::CreditQty] = text(dfsl);
        cells[vcol::CreditPrice] = text(dfdj);
        cells[vcol::Mark] = text(bz);
        cells[vcol::LineId] = text(id);
        cells[vcol::Changed] = "";
        cells[vcol::CounterName] = counter ? counter->mc : "";
        cells[vcol::StoredAccountAttr] = text(kjsx);
        cells[vcol::StoredAuxAttr] = text(fzsx);
        cells[vcol::Category] = account ? std::to_string(account->lb) : "";
        cells[vcol::Side] = account ? std::to_string(account->fx) : "";
        g.setRowCells(r, cells);
    }
    ctx.GridFilling = false;
    // The lines the window now shows, by their ids: what a save, a deletion or a renumbering
    // of this voucher acts on, wherever another user may move them meanwhile.
    ctx.loaded = ReadLoadedVoucher(*q, key);
    ctx.view->VoucherLoaded(head);
    ShowVoucherTotals(ctx);
}

HeaderTexts ShownVoucherKey(const EntryContext& ctx) {
    if (ctx.EntryMode == VoucherEntryMode::Modifying) return ctx.remembered;
    HeaderTexts key = {ctx.Head(HeaderField::Year), ctx.Head(HeaderField::Month),
                       ctx.Head(HeaderField::Number), ctx.Head(HeaderField::Day),
                       ctx.Head(HeaderField::Attachments)};
    if (ctx.EntryMode == VoucherEntryMode::Browsing) {
        // What the last load read; a key typed since and not yet left (an Alt key leaves the
        // field as it is) names no voucher on the screen.
        key.year = ctx.remembered.year;
        key.month = ctx.remembered.month;
        key.number = ctx.remembered.number;
    }
    return key;
}

void ReopenShownVoucherLines(EntryContext& ctx) {
    const HeaderTexts key = ShownVoucherKey(ctx);
    OpenVoucherLines(ctx, key.year, key.month, key.number, true);
    // The chart maintained meanwhile may have rewritten the lines (an account's data moved to
    // its new sub-account, a subject filled in): while they still are the voucher read, alone
    // under its key, what they hold now is what the save compares with. Lines gone, added or
    // moved keep the reading the window showed, which the save then refuses.
    if (!ctx.VoucherQuery || !ctx.VoucherQuery->Active() || !ctx.loaded.known) return;
    LoadedVoucher now = ReadLoadedVoucher(*ctx.VoucherQuery, ctx.loaded.key);
    if (!ctx.loaded.lines.empty() && SameLines(now, ctx.loaded)) ctx.loaded = std::move(now);
}

void LoadHeaderVoucher(EntryContext& ctx) {
    OpenVoucherLines(ctx, ctx.Head(HeaderField::Year), ctx.Head(HeaderField::Month),
                     ctx.Head(HeaderField::Number), false);
    ClearVoucherGrid(ctx);
    LoadVoucherToGrid(ctx);
}

bool ReadMonthMaxNumber(EntryContext& ctx, int year, int month, std::optional<int>& number) {
    number.reset();
    if (!OpenNumberQuery(ctx.NumberQuery, ctx.set.dbName, year, month)) return false;
    db::RecordSet& q = *ctx.NumberQuery;
    if (q.RecordCount() > 0) {
        q.First();
        number = int(q.FieldByName("pzhMax").AsInteger());
    }
    return true;
}

std::optional<int> MonthMaxNumber(EntryContext& ctx, int year, int month) {
    std::optional<int> number;
    ReadMonthMaxNumber(ctx, year, month, number);
    return number;
}

bool CheckHeaderNumber(const std::string& text) {
    if (!CheckFloatText("凭证号", text, 0, -1)) return false;
    if (const auto n = WholeNumber(text); n && *n > 0 && !VoucherNumberFits(*n)) {
        ShowMsg(kVoucherNumberRange);
        return false;
    }
    return true;
}

bool CheckHeaderYear(const std::string& text, bool tell) {
    // A caption of "-1" makes the same checks say nothing.
    const std::string caption = tell ? "年" : "-1";
    return CheckTextLengthRange(caption, text, 4, 4, "-1", "-1") &&
           CheckAlnumText(caption, text, CharClass::Digits, -1, -1, "-1", "-1") &&
           CheckFloatText(caption, text, 1, -1);
}

bool ShowablePeriod(const std::string& year, const std::string& month) {
    const auto m = WholeNumber(month);
    return CheckHeaderYear(year, false) && m && *m >= 1 && *m <= 12;
}

bool ShowableNumber(const std::string& number) {
    const auto n = WholeNumber(number);
    return n && (*n == 0 || VoucherNumberFits(*n));
}

bool NavigateVouchers(EntryContext& ctx, Navigation step) {
    if (!ctx.set.IsOpen()) return false;
    const std::string yearText = ctx.Head(HeaderField::Year);
    const std::string monthText = ctx.Head(HeaderField::Month);
    const std::string numberText = ctx.Head(HeaderField::Number);
    if (step == Navigation::First) {
        ctx.SetHead(HeaderField::Number, "1");
        LoadHeaderVoucher(ctx);
        return true;
    }
    // A step from a number field that holds no whole number goes nowhere.
    const auto number = WholeNumber(numberText);
    if (step != Navigation::Last && !number) {
        ShowMsg("凭证号为非法数值,请检查!");
        return false;
    }
    if (step == Navigation::Previous) {
        if (*number == 1) return false;
        ctx.SetHead(HeaderField::Number, std::to_string(*number - 1));
        LoadHeaderVoucher(ctx);
        return true;
    }
    const auto year = WholeNumber(yearText), month = WholeNumber(monthText);
    if (!year) {
        ShowMsg("年为非法数值,请检查!");
        return false;
    }
    if (!month) {
        ShowMsg("月为非法数值,请检查!");
        return false;
    }
    if (!OpenNumberQuery(ctx.NumberQuery, ctx.set.dbName, int(*year), int(*month))) return false;
    if (ctx.NumberQuery->RecordCount() == 0) {
        ShowMsg(yearText + "年" + monthText + "月没有凭证！");
        return false;
    }
    ctx.NumberQuery->First();
    const int64_t pzhMax = ctx.NumberQuery->FieldByName("pzhMax").AsInteger();
    if (number && *number == pzhMax) {
        ShowMsg(numberText + "# 已经是" + yearText + "年" + monthText + "月的最大凭证号！");
        return false;
    }
    if (step == Navigation::Next && !VoucherNumberFits(*number + 1)) {
        ShowMsg(kVoucherNumberRange);
        return false;
    }
    ctx.SetHead(HeaderField::Number,
                std::to_string(step == Navigation::Next ? *number + 1 : pzhMax));
    LoadHeaderVoucher(ctx);
    return true;
}

bool PeriodClosed(const EntryContext& ctx, int year, int month) {
    return int64_t(year) * 12 + month < int64_t(ctx.set.jzYear) * 12 + ctx.set.jzMonth;
}

bool VoucherHasLines(const EntryContext& ctx) {
    return ctx.VoucherQuery && ctx.VoucherQuery->Active() && ctx.VoucherQuery->RecordCount() > 0;
}

namespace {

// A field of the shown voucher's first line, the cursor kept where it stood.
db::Value firstLineField(const EntryContext& ctx, const char* name) {
    if (!VoucherHasLines(ctx)) return {};
    db::RecordSet& q = *ctx.VoucherQuery;
    const int keep = q.RecNo();
    q.First();
    db::Value v = q.FieldByName(name).value();
    if (keep > 0) q.SetRecNo(keep);
    return v;
}

}  // namespace

std::string FirstLineText(const EntryContext& ctx, const char* column) {
    return firstLineField(ctx, column).asString();
}

bool OwnVoucher(EntryContext& ctx) {
    return firstLineField(ctx, "zdRen").asString() == OperatorName;
}

bool GeneratedVoucher(EntryContext& ctx) { return firstLineField(ctx, "IsAuto").asBoolean(); }

std::string PeriodCaption(const ChosenAccountSet& set) {
    return "[启用年月:" + std::to_string(set.beginYear) + "." + std::to_string(set.beginMonth) +
           ";记账年月:" + std::to_string(set.jzYear) + "." + std::to_string(set.jzMonth) + "]";
}

namespace {

// Nothing of a set whose database cannot be read stays open or shown, nor of the set shown
// before it: the window is as with no set chosen, its header and lines empty.
SetOpening dropUnreadableSet(EntryContext& ctx) {
    CloseDbQuery(ctx.VoucherQuery, true);
    CloseDbQuery(ctx.NumberQuery, true);
    ctx.lists.Close();
    CloseAccountSetForEntry(ctx);
    ClearVoucherGrid(ctx);
    for (HeaderField field : {HeaderField::Year, HeaderField::Month, HeaderField::Day,
                              HeaderField::Number, HeaderField::Attachments})
        ctx.SetHead(field, "");
    ctx.DebitTotal = ctx.CreditTotal = 0;
    ctx.view->TotalsShown({});
    return SetOpening::Unreadable;
}

}  // namespace

SetOpening OpenAccountSetForEntry(EntryContext& ctx, const ChosenAccountSet& chosen) {
    ctx.EntryMode = VoucherEntryMode::Browsing;
    ctx.EntryModified = false;
    ctx.remembered = {};
    ctx.set = chosen;
    if (!AccountSetDbExists(ctx.set.dbName, true)) {
        ctx.set.dbName.clear();
        return SetOpening::DatabaseMissing;
    }
    if (!HoldAccountSetOpen(ctx.set)) {
        ctx.set = {};
        return SetOpening::Taken;
    }
    // Each read stops the opening at its failure, which the data layer has said once: a file
    // that is no database, or lacks a table, is not said again by every read after it.
    const int year = ctx.set.jzYear, month = ctx.set.jzMonth;
    std::optional<int> last;
    if (!ReadMonthMaxNumber(ctx, year, month, last)) return dropUnreadableSet(ctx);
    const int number = last.value_or(1);
    CloseDbQuery(ctx.VoucherQuery, true);
    if (!OpenVoucherLineQuery(ctx.VoucherQuery, ctx.set.dbName, year, month, number,
                              ctx.settings.storedOrder) ||
        !ctx.lists.OpenAccounts(ctx.set.dbName) || !ctx.lists.OpenAuxiliaries(ctx.set.dbName))
        return dropUnreadableSet(ctx);
    ctx.SetHead(HeaderField::Year, std::to_string(year));
    ctx.SetHead(HeaderField::Month, std::to_string(month));
    ctx.SetHead(HeaderField::Day, "1");
    ctx.SetHead(HeaderField::Number, std::to_string(number));
    LoadVoucherToGrid(ctx);
    return SetOpening::Opened;
}

void CloseAccountSetForEntry(EntryContext& ctx) {
    ctx.EntryMode = VoucherEntryMode::Browsing;
    ctx.EntryModified = false;
    ctx.remembered = {};
    ctx.loaded = {};
    ctx.reversedSource.reset();
    ctx.set = {};
}
