#include "vouchers/VoucherEntryActions.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/MyRights.h"
#include "core/VoucherNumbers.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherLoad.h"
#include "vouchers/VoucherRenumber.h"

namespace {

const char* const kBlank = "\n\n";

// Whether the month lies before the bookkeeping month; texts that hold no month count as
// open.
bool monthClosed(const EntryContext& ctx, const std::string& year, const std::string& month) {
    const auto y = WholeNumber(year);
    const auto m = WholeNumber(month);
    return y && m && PeriodClosed(ctx, int(*y), int(*m));
}
bool headerMonthClosed(const EntryContext& ctx) {
    return monthClosed(ctx, ctx.Head(HeaderField::Year), ctx.Head(HeaderField::Month));
}

// The header shows the key again (the number and period a modification had typed are
// dropped with it).
void showKey(EntryContext& ctx, const HeaderTexts& key) {
    ctx.SetHead(HeaderField::Year, key.year);
    ctx.SetHead(HeaderField::Month, key.month);
    ctx.SetHead(HeaderField::Number, key.number);
}

// The header names the shown voucher again where a field holds another period or number,
// typed and not yet left (an Alt key clicks its button and leaves the field as it is); a
// field that names the same number keeps its text.
void showShownKey(EntryContext& ctx, const HeaderTexts& key) {
    for (const auto& [field, text] :
         {std::pair{HeaderField::Year, &key.year}, std::pair{HeaderField::Month, &key.month},
          std::pair{HeaderField::Number, &key.number}}) {
        const auto shown = WholeNumber(*text);
        if (!shown || WholeNumber(ctx.Head(field)) != shown) ctx.SetHead(field, *text);
    }
}

// A whole number of a key that an int holds.
std::optional<int> keyNumber(const std::string& text) {
    const auto n = WholeNumber(text);
    if (!n || *n < -2147483647 || *n > 2147483647) return std::nullopt;
    return int(*n);
}

}  // namespace

std::string VoucherKeyCaption(const HeaderTexts& key) {
    const auto y = keyNumber(key.year), m = keyNumber(key.month), n = keyNumber(key.number);
    if (y && m && n) return VoucherKeyCaption(*y, *m, *n);
    return Trimmed(key.year) + "年" + Trimmed(key.month) + "月 #" + Trimmed(key.number);
}

std::string DeleteVoucherQuestion(const HeaderTexts& key) {
    return "确实要删除本笔凭证（" + VoucherKeyCaption(key) + "）吗？";
}

namespace {

void backToBrowsing(EntryContext& ctx) {
    ctx.EntryMode = VoucherEntryMode::Browsing;
    ctx.EntryModified = false;
    ctx.view->ApplyEntryMode();
}

// A new voucher abandoned leaves its number empty. The voucher read last is the one shown
// before adding, under another number (or moved by the shift the adding made): the number now
// shown is read and shown instead, so that 修改本笔 and 删除本笔 act on what the header names.
void showNumberLeftEmpty(EntryContext& ctx) {
    OpenVoucherLines(ctx, ctx.Head(HeaderField::Year), ctx.Head(HeaderField::Month),
                     ctx.Head(HeaderField::Number), true);
    LoadVoucherToGrid(ctx);
}

}  // namespace

int AddRightItem(bool closedMonth) { return closedMonth ? 53 : 52; }
int DeleteRightItem(bool ownVoucher, bool closedMonth) {
    return (ownVoucher ? 54 : 56) + (closedMonth ? 1 : 0);
}
int ModifyRightItem(bool ownVoucher, bool closedMonth) {
    return (ownVoucher ? 58 : 60) + (closedMonth ? 1 : 0);
}

bool StartAddingVoucher(EntryContext& ctx) {
    if (!ctx.set.IsOpen()) return false;
    if (!HasRight(50, AddRightItem(headerMonthClosed(ctx)))) return false;
    const auto shown = WholeNumber(ctx.Head(HeaderField::Number));
    // A number typed and not yet left (an Alt key leaves the field unchecked) that no voucher
    // can carry: said as the field says it, and nothing starts or moves.
    if (shown && !VoucherNumberFits(*shown)) {
        ShowMsg(kVoucherNumberRange);
        return false;
    }
    const auto year = keyNumber(ctx.Head(HeaderField::Year));
    const auto month = keyNumber(ctx.Head(HeaderField::Month));
    const std::optional<int> max =
        year && month ? MonthMaxNumber(ctx, *year, *month) : std::nullopt;
    const int64_t highest = max.value_or(0);
    const bool beforeShown = shown && highest > *shown;
    const int64_t after = shown ? *shown : highest;
    // The number after the one shown (or the month's last) is no voucher's: nothing starts.
    if (max.has_value() && !beforeShown && !VoucherNumberFits(after + 1)) {
        ShowMsg(std::string(kVoucherNumberRange) + kBlank + ctx.Head(HeaderField::Year) + "年" +
                ctx.Head(HeaderField::Month) + "月第 " + std::to_string(after) +
                " 号之后已没有凭证号，无法新增凭证。" + kBlank +
                "可先输入本月未用的凭证号，再点击【新增一笔】。");
        return false;
    }
    ctx.EntryMode = VoucherEntryMode::Adding;
    ctx.EntryModified = false;
    ctx.reversedSource.reset();
    ctx.DebitTotal = ctx.CreditTotal = 0;
    ctx.view->TotalsShown({});
    ctx.view->ApplyEntryMode();
    if (max.has_value()) {
        if (beforeShown) {
            if (AskYesNo("选择 Yes，则：在当前号：" + ctx.Head(HeaderField::Number) +
                         "号前插入新凭证，" + kBlank +
                         "　　　　　　　并将所有后续凭证号后移一位；" + kBlank +
                         "选择 No ，则：自己输入所要增加的凭证号。")) {
                // Inserted before the voucher shown: it must still be the one at its number.
                const VoucherKey at = {*year, *month, int(*shown)};
                const bool showsIt = ctx.loaded.known && ctx.loaded.key == at;
                ShiftVoucherNumbers(ctx, *year, *month, int(*shown), ShiftDirection::Up,
                                    showsIt ? &ctx.loaded : nullptr);
            }
        } else {
            ctx.SetHead(HeaderField::Number, std::to_string(after + 1));
        }
    }
    ctx.SetHead(HeaderField::Attachments, "0");
    ClearVoucherGrid(ctx);
    ctx.view->FocusHeader(HeaderField::Year);
    return true;
}

bool StartModifyingVoucher(EntryContext& ctx) {
    if (!ctx.VoucherQuery || !ctx.VoucherQuery->Active()) return false;
    if (ctx.EntryMode == VoucherEntryMode::Browsing && ctx.LineCount() <= 1)
        ShowMsg(
            "若要修改凭证，需要先输入：年、月、凭证号，\n找到要修改的凭证，再点击【修改本笔】按钮"
            "。");
    if (!VoucherHasLines(ctx)) return false;
    const HeaderTexts shown = ShownVoucherKey(ctx);
    if (!HasRight(50, ModifyRightItem(OwnVoucher(ctx), monthClosed(ctx, shown.year, shown.month))))
        return false;
    if (GeneratedVoucher(ctx)) {
        ShowMsg(
            "本号凭证为系统自动产生的，不能修改！\n\n注：在运行[日常业务]-[期末处理]时，系统将：\n"
            "    1)自动删除这些自动产生的凭证，\n      同时重新产生新的自动凭证；\n"
            "    2)对自动凭证重新编号。");
        return false;
    }
    ctx.EntryMode = VoucherEntryMode::Modifying;
    ctx.EntryModified = false;
    // The voucher modified is the one on the screen: the save compares the header with its key
    // and writes its lines under what the header then holds.
    showShownKey(ctx, shown);
    ctx.remembered = {ctx.Head(HeaderField::Year), ctx.Head(HeaderField::Month),
                      ctx.Head(HeaderField::Number), ctx.Head(HeaderField::Day),
                      ctx.Head(HeaderField::Attachments)};
    ctx.view->ApplyEntryMode();
    ctx.view->MoveGridCursor(vcol::Summary, 1);
    ctx.view->FocusGrid();
    return true;
}

namespace {

HeaderTexts textsOf(const VoucherKey& key) {
    return {
        std::to_string(key.year), std::to_string(key.month), std::to_string(key.number), {}, {}};
}

// What a deletion says when another user changed the voucher, moved it again since the question
// named it, or deleted it: nothing is deleted.
std::string notDeletedText(const LoadedVoucher& read, const VoucherStanding& now) {
    if (now.standing == Standing::Gone) return WhatAnotherUserDid(read, now) + "。";
    return WhatAnotherUserDid(read, now) + "，没有删除！" + kBlank +
           "请重新找到该凭证，看过后再删除。";
}

}  // namespace

std::optional<VoucherKey> WhereShownVoucherStands(EntryContext& ctx) {
    const db::Database d = EntryDatabase(ctx.set.dbName);
    VoucherStanding now;
    try {
        now = StandingOfIn(d, ctx.loaded, false);
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return std::nullopt;
    }
    if (now.standing == Standing::AsRead || now.standing == Standing::Moved) return now.where;
    ShowMsg(notDeletedText(ctx.loaded, now));
    return std::nullopt;
}

bool DeleteStoredLines(EntryContext& ctx, const VoucherKey& where) {
    const db::Database d = EntryDatabase(ctx.set.dbName);
    VoucherStanding now;
    bool deleted = false;
    try {
        db::Transaction t(d);
        now = StandingOfIn(d, ctx.loaded, false);
        if ((now.standing == Standing::AsRead || now.standing == Standing::Moved) &&
            now.where == where) {
            DeleteLinesReadIn(d, ctx.loaded);
            t.commit();
            deleted = true;
        }
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return false;
    }
    if (!deleted) {
        ShowMsg(notDeletedText(ctx.loaded, now));
        return false;
    }
    // The number deleted is shown, as it now stands: the header names it and the voucher read
    // there is its empty number (a second 删除本笔 closes the gap there).
    const HeaderTexts key = textsOf(where);
    showShownKey(ctx, key);
    OpenVoucherLines(ctx, key.year, key.month, key.number, true);
    LoadVoucherToGrid(ctx);
    return true;
}

bool DeleteShownVoucher(EntryContext& ctx) {
    // The voucher on the screen, whatever the header's fields hold unsaved: its lines are those
    // the window read, and its number is the gap closed when it has none.
    HeaderTexts key = ShownVoucherKey(ctx);
    for (const std::string* text : {&key.year, &key.month, &key.number})
        if (Trimmed(*text).empty()) {
            ShowMsg("请注意：年、月、凭证号都不能为空！");
            return false;
        }
    if (!ctx.VoucherQuery || !ctx.VoucherQuery->Active()) return false;
    // While adding, the voucher query still holds the voucher shown before 新增一笔: the one
    // deleted here is the new voucher, the operator's own and without stored lines.
    const bool adding = ctx.EntryMode == VoucherEntryMode::Adding;
    const bool stored = !adding && !ctx.loaded.lines.empty();
    // A stored voucher is asked about, and deleted, where its lines stand now: another user
    // may have moved it since it was shown (a gap closed before it, a voucher inserted).
    std::optional<VoucherKey> where;
    if (stored) {
        where = WhereShownVoucherStands(ctx);
        if (!where) return false;
        key.year = std::to_string(where->year);
        key.month = std::to_string(where->month);
        key.number = std::to_string(where->number);
    }
    const bool own = adding || OwnVoucher(ctx);
    if (!HasRight(50, DeleteRightItem(own, monthClosed(ctx, key.year, key.month)))) return false;
    if (!AskYesNo(DeleteVoucherQuestion(key))) return false;
    if (stored && GeneratedVoucher(ctx))
        ShowMsg(
            "提醒：本号凭证为系统自动产生，即使需要重新结账，\n      "
            "即重做[期末处理]，也不必手工删除。\n\n"
            "      在运行[日常业务]-[期末处理]时，系统将：\n    1)自动删除这些自动产生的凭证，\n"
            "      同时重新产生新的自动凭证；\n    2)对自动凭证重新编号。");
    if (adding) {
        // An unsaved voucher is only abandoned.
        ClearVoucherGrid(ctx);
        showNumberLeftEmpty(ctx);
    } else if (stored) {
        if (!DeleteStoredLines(ctx, *where)) return false;
        ShowMsg("删除完毕！");
    } else {
        showShownKey(ctx, key);
        ClearVoucherGrid(ctx);
        const auto y = keyNumber(key.year), m = keyNumber(key.month), n = keyNumber(key.number);
        if (AskYesNo("当前凭证号 " + VoucherKeyCaption(key) + " 为空 " + kBlank +
                     "是否要将本号之后的所有凭证号都前移一位？") &&
            y && m && n)
            ShiftVoucherNumbers(ctx, *y, *m, *n, ShiftDirection::Down);
    }
    backToBrowsing(ctx);
    return true;
}

int AppendVoucherLine(EntryContext& ctx, int currentRow) {
    IStringGrid& g = ctx.grid;
    for (int r = 1; r <= ctx.LineCount(); ++r) {
        const bool noCode = Trimmed(g.cell(vcol::AccountCode, r)).empty();
        const bool noName = Trimmed(g.cell(vcol::AccountName, r)).empty();
        if (!noCode) continue;
        ShowMsg("第" + std::to_string(r) + "行非法！" + kBlank +
                (noName ? std::string("该行的会计科目为空！") + kBlank +
                              "如果不需要，请删除该空行；否则请完整输入。"
                        : std::string("输入会计科目代码(或拼音码/五笔码)后请回车，") + kBlank +
                              "这样会计科目名称才能出现！"));
        ctx.view->MoveGridCursor(vcol::Summary, r);
        ctx.view->FocusGrid();
        return 0;
    }
    const int added = g.rowCount();
    g.setRowCount(added + 1);
    RenumberLines(g);
    ctx.view->MoveGridCursor(vcol::Summary, added);
    if (currentRow >= 1 && currentRow < added)
        g.setCell(vcol::Summary, added, g.cell(vcol::Summary, currentRow));
    g.setCell(vcol::Changed, added, "*");
    ctx.EntryModified = true;
    ctx.view->FocusGrid();
    ctx.view->ShowHint("若需对各行排序，可用鼠标按住行号并拖动到需要的位置即可。");
    return added;
}

int RemoveVoucherLine(EntryContext& ctx, int row) {
    IStringGrid& g = ctx.grid;
    if (row < 1 || row > ctx.LineCount()) return row;
    for (int c = 1; c < kVoucherGridCols; ++c) g.setCell(c, row, "");
    // The only line is emptied, not removed: that alone leaves nothing to save.
    if (ctx.LineCount() == 1) return row;
    ctx.EntryModified = true;
    RemoveGridRow(g, row);
    const int stays = std::min(row, ctx.LineCount());
    RenumberLines(g);
    g.setCell(vcol::Changed, stays, "*");
    return stays;
}

bool CancelEntry(EntryContext& ctx) {
    if (!AskYesNo("确实要放弃吗？")) return false;
    const bool modifying = ctx.EntryMode == VoucherEntryMode::Modifying;
    ClearVoucherGrid(ctx);
    if (modifying) {
        // The voucher is shown again under its own key, which the next load compares with:
        // a number typed meanwhile would otherwise name this voucher. It is read again: another
        // user may have changed the month meanwhile (a save refused for that says so), and what
        // the window shows and acts on next is what the file holds under that key now.
        showKey(ctx, ctx.remembered);
        OpenVoucherLines(ctx, ctx.remembered.year, ctx.remembered.month, ctx.remembered.number,
                         true);
        LoadVoucherToGrid(ctx);
    } else {
        showNumberLeftEmpty(ctx);
    }
    backToBrowsing(ctx);
    return true;
}
