/*
 * Two ways of turning an existing voucher into grid lines live here, together with the list and
 * search helpers for picking one. The copy and reverse commands for the shown voucher share one
 * routine that first makes every refusal and question, then switches the window to adding and
 * reworks the lines already in the grid. The stored voucher's route reads its lines from a
 * database and places them row by row, taking names and attributes from the window's own lists.
 * Both routes build a reversal's summary with the same function and negate amounts and quantities,
 * but from different sources: grid text in one, database fields in the other.
 */
#include "vouchers/VoucherCopyReverse.h"

#include "core/MyRights.h"
#include "core/MyVer.h"
#include "core/VoucherNumbers.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherLoad.h"

namespace {

// The two commands differ only in their words and in the negation.
struct Words {
    // editing and empty are refusals, and locate is put inside the empty message. ask comes before
    // the voucher's key in the question and result after it.
    const char* editing;
    const char* empty;
    const char* locate;
    const char* ask;
    const char* result;
};
const Words kCopyWords = {"增加、或修改凭证时，不能复制凭证！", "当前凭证为空，无法复制！",
                          "要复制的凭证", "是否复制当前凭证（",
                          "选择 Yes，系统将复制该凭证从而产生一笔新凭证，"};
const Words kReverseWords = {"增加、或修改凭证时，不能冲销凭证！", "当前凭证为空，无法冲销！",
                             "要冲销的凭证", "是否冲销当前凭证（",
                             "选择 Yes，系统将以冲红的数据产生一笔新凭证，"};

// The negation of a cell's number, rounded first; the cell stays when the value is 0.
void negateCell(IStringGrid& g, int col, int row, int decimals) {
    // With 2 decimals a debit of 250.5 becomes -250.5, while 0.004 rounds to 0 and its cell keeps
    // the text it had. Skipping 0 also keeps empty cells empty and avoids a negative zero.
    const double v = VerRoundTo(LenientNumber(g.cell(col, row)), decimals);
    if (v != 0) g.setCell(col, row, num::text15(-v));
}

bool startFromShown(EntryContext& ctx, bool reverse) {
    const Words& w = reverse ? kReverseWords : kCopyWords;
    const char* verb = reverse ? "冲销" : "复制";
    if (ctx.EntryMode != VoucherEntryMode::Browsing) {
        ShowMsg(w.editing);
        return false;
    }
    // Lines start in row 1, so a grid of two rows has room for one line at most and counts as
    // empty here.
    if (ctx.grid.rowCount() <= 2) {
        ShowMsg(std::string(w.empty) + "\n\n要" + verb +
                "一笔凭证，可输入年、月、凭证号，\n以便定位到" + w.locate + "，然后即可" + verb +
                "。");
        return false;
    }
    // The voucher on the screen, whose lines the grid holds, also when the header holds a
    // period or number typed and not yet left: the reversal's summary names it.
    const HeaderTexts shown = ShownVoucherKey(ctx);
    std::string y = shown.year, m = shown.month, n = shown.number;
    // A reversal names its voucher and negates what the grid shows of it: the voucher is named
    // where its lines stand now (another user may have moved it since it was shown), and while
    // a line of it was changed, added or deleted meanwhile, or it was deleted, nothing starts.
    std::optional<LoadedVoucher> source;
    // Without a known loaded voucher there is nothing to compare with, so the key from the header
    // is used and source stays empty.
    if (reverse && ctx.loaded.known && !ctx.loaded.lines.empty()) {
        const db::Database d = EntryDatabase(ctx.set.dbName);
        VoucherStanding now;
        try {
            now = StandingOfIn(d, ctx.loaded, true);
        } catch (const db::Error& e) {
            ShowDbError(e, d.path());
            return false;
        }
        // A voucher that only moved may still be reversed: one shown as number 5 that now stands
        // at number 8 is asked about, and named in the summaries, as number 8.
        if (now.standing != Standing::AsRead && now.standing != Standing::Moved) {
            ShowMsg(WhatAnotherUserDid(ctx.loaded, now) + "，没有冲销！\n\n" +
                    "请重新找到该凭证，看过后再冲销。");
            return false;
        }
        // A copy takes the present key, so ctx.loaded itself keeps the key under which the voucher
        // was read.
        source = ctx.loaded;
        source->key = now.where;
        y = std::to_string(now.where.year);
        m = std::to_string(now.where.month);
        n = std::to_string(now.where.number);
    }
    if (!AskYesNo(std::string(w.ask) + y + "." + m + "#" + n + "）？\n\n" + w.result +
                  "\n然后你只要修改年、月、凭证号并保存即可。"))
        return false;
    // Up to this point nothing in ctx has changed, which is why each return above can leave the
    // window as it was. Anything that may still refuse has to stay before the mode switch below.
    if (!HasRight(50, 52)) return false;
    // The operator chooses the new voucher's year, month and number before saving it: a
    // bookkeeping month whose numbers are used up to 32767 proposes none, and only a save
    // into that month past 32767 is refused.
    const std::optional<int> max = MonthMaxNumber(ctx, ctx.set.jzYear, ctx.set.jzMonth);
    // The sum is made in 64 bits so that adding 1 cannot overflow an int. A highest number of
    // 32767 gives 32768, which does not fit, and a month without a highest number is not full.
    const bool monthFull = max && !VoucherNumberFits(int64_t(*max) + 1);

    ctx.EntryMode = VoucherEntryMode::Adding;
    ctx.EntryModified = true;
    // The save of the reversal checks that the voucher it names is still the one reversed.
    ctx.reversedSource = source;
    ctx.DebitTotal = ctx.CreditTotal = 0;
    ctx.view->TotalsShown({});
    ctx.view->ApplyEntryMode();
    ctx.SetHead(HeaderField::Year, std::to_string(ctx.set.jzYear));
    ctx.SetHead(HeaderField::Month, std::to_string(ctx.set.jzMonth));
    // A highest number of 17 proposes 18, and a month without one proposes 1.
    ctx.SetHead(HeaderField::Number,
                monthFull ? std::string() : std::to_string(max ? *max + 1 : 1));
    ctx.SetHead(HeaderField::Attachments, "0");
    ctx.view->FocusHeader(HeaderField::Year);

    IStringGrid& g = ctx.grid;
    for (int r = 1; r <= ctx.LineCount(); ++r) {
        // Every line gets the changed sign, even in a plain copy that alters no other text,
        // because all of them now belong to a voucher not stored yet.
        g.setCell(vcol::Changed, r, "*");
        g.setCell(vcol::Mark, r, "");
        if (!reverse) continue;
        // Amounts are rounded to 2 decimals and quantities to 4 before the sign turns. Each value
        // stays in its own column, so debit and credit do not swap sides.
        negateCell(g, vcol::Debit, r, 2);
        negateCell(g, vcol::Credit, r, 2);
        negateCell(g, vcol::DebitQty, r, 4);
        negateCell(g, vcol::CreditQty, r, 4);
        g.setCell(vcol::Summary, r, ReversalSummary(y, m, n));
    }
    // The message comes last, when the window is already in adding mode with its lines ready. The
    // command still succeeds, as only the number is left to the operator.
    if (monthFull)
        ShowMsg(std::string(kVoucherNumberRange) + "\n\n" + std::to_string(ctx.set.jzYear) + "年" +
                std::to_string(ctx.set.jzMonth) + "月已有第 " + std::to_string(*max) +
                " 号凭证，新凭证在该月无法编号。\n\n请输入新凭证的年、月和凭证号，再保存。");
    return true;
}

std::string negated(db::Field f) {
    // No rounding takes place here, unlike in negateCell, and a zero is written as plain 0 because
    // negating it would give a negative zero.
    const double v = f.AsFloat();
    return num::text15(v == 0 ? 0.0 : -v);
}

}  // namespace

bool CopyCurrentVoucher(EntryContext& ctx) { return startFromShown(ctx, false); }
bool ReverseCurrentVoucher(EntryContext& ctx) { return startFromShown(ctx, true); }

std::string ReversalSummary(const std::string& year, const std::string& month,
                            const std::string& number) {
    return "冲销" + year + "年" + month + "月" + number + "号凭证";
}

bool ReadVoucherHeads(const std::string& dbName, int year, int month,
                      std::vector<VoucherHeadRow>& rows) {
    // Emptied before the query, so a failed read leaves no rows of an earlier call behind.
    rows.clear();
    // The number of placeholders and the size of params both depend on month and must change
    // together.
    const std::string where = month > 0 ? "(year=?) and (month=?)" : "(year=?)";
    db::Params params(month > 0 ? 2 : 1);
    params[0] = db::Value(static_cast<int64_t>(year));
    if (month > 0) params[1] = db::Value(static_cast<int64_t>(month));
    DbQuery q;
    if (!OpenBoundQuery(q, dbName,
                        " SELECT a.*, b.zy,b.jfje,b.dfje,b.zdRen FROM (SELECT year, month, pzh, "
                        "min(id) AS min_id FROM pzGL where " +
                            where +
                            " GROUP BY year, month, pzh ) AS a LEFT JOIN pzGL AS b "
                            " ON a.min_id=b.id ORDER BY a.year, a.month, a.pzh",
                        params))
        return false;
    // The column positions are looked up once, not again for every row.
    const int y = q->FieldIndex("year"), m = q->FieldIndex("month"), n = q->FieldIndex("pzh"),
              zy = q->FieldIndex("zy"), zd = q->FieldIndex("zdRen");
    rows.reserve(size_t(q->RecordCount()));
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back({int(q->Fields(y).AsInteger()), int(q->Fields(m).AsInteger()),
                        int(q->Fields(n).AsInteger()), q->Fields(zy).AsString(),
                        q->Fields(zd).AsString()});
    return true;
}

bool SummaryMatches(const std::string& summary, const std::string& search) {
    const std::string s = gbk::trim(search);
    // Only the search is trimmed, so blanks alone pass every summary.
    if (s.empty()) return true;
    if (gbk::compareNoCase(summary, s) >= 0 && gbk::compareNoCase(summary, s + "做") <= 0)
        return true;
    // This finds the text anywhere in the summary: "bank" passes "To Bank fee", which the range
    // test above would miss.
    return gbk::asciiLower(summary).find(gbk::asciiLower(s)) != std::string::npos;
}

int BringStoredVoucher(EntryContext& ctx, const std::string& dbName, int year, int month,
                       int number, BringMode mode) {
    DbQuery q;
    if (!OpenBoundQuery(q, dbName,
                        "SELECT * FROM pzGL WHERE (year=?) and (month=?) and (pzh=?) ORDER BY "
                        "XhInPzh, id",
                        {year, month, number}))
        return 0;
    // Counted before the grid is touched, so a voucher without lines returns with the window
    // unchanged.
    const int lines = q->RecordCount();
    if (lines == 0) return 0;
    const bool reverse = mode == BringMode::Reverse;
    IStringGrid& g = ctx.grid;
    // Stays set for all the row writes and the renumbering, and no return lies between here and
    // the line that clears it.
    ctx.GridFilling = true;
    // With a single line in the grid, three lines go to rows 1 to 3 and the grid gets 4 rows. With
    // 6 rows and more than one line they go to rows 6 to 8 and the grid gets 9.
    int row = ctx.LineCount() == 1 ? 1 : g.rowCount();
    g.setRowCount(row + lines);
    const std::string summary =
        ReversalSummary(std::to_string(year), std::to_string(month), std::to_string(number));
    std::vector<std::string> c(kVoucherGridCols);
    for (q->First(); !q->Eof(); q->Next(), ++row) {
        auto text = [&](const char* name) { return q->FieldByName(name).AsString(); };
        // The vector is reused for each line. Without this reset, a code missing from the window's
        // lists would show the name and category of the line before it.
        std::fill(c.begin(), c.end(), std::string());
        c[vcol::Summary] = reverse ? summary : text("zy");
        c[vcol::AccountCode] = text("kjdm");
        if (const AccountEntry* a = ctx.lists.Account(c[vcol::AccountCode])) {
            c[vcol::AccountName] = a->mc;
            c[vcol::AccountAttr] = std::to_string(a->sx);
            c[vcol::Category] = std::to_string(a->lb);
            c[vcol::Side] = std::to_string(a->fx);
        }
        // A line without a subject gets the attribute 0, whereas an id the lists lack leaves name
        // and attribute empty, so the two cases can be told apart.
        const int64_t auxId = q->FieldByName("fzdm1").AsInteger();
        if (auxId > 0) {
            if (const AuxEntry* a = ctx.lists.Aux(auxId)) {
                c[vcol::AuxName] = a->mc;
                c[vcol::AuxAttr] = std::to_string(a->sx);
            }
        } else {
            c[vcol::AuxAttr] = std::string(1, '0');
        }
        const int64_t counterId = q->FieldByName("fzdm2").AsInteger();
        if (counterId > 0)
            if (const AuxEntry* a = ctx.lists.Aux(counterId)) c[vcol::CounterName] = a->mc;
        if (reverse) {
            c[vcol::Debit] = negated(q->FieldByName("jfJE"));
            c[vcol::Credit] = negated(q->FieldByName("dfJE"));
            c[vcol::DebitQty] = negated(q->FieldByName("jfSL"));
            c[vcol::CreditQty] = negated(q->FieldByName("dfSL"));
        } else {
            c[vcol::Debit] = text("jfJE");
            c[vcol::Credit] = text("dfJE");
            c[vcol::DebitQty] = text("jfSL");
            c[vcol::CreditQty] = text("dfSL");
        }
        c[vcol::AuxId] = text("fzdm1");
        c[vcol::CounterId] = text("fzdm2");
        c[vcol::BillType] = text("qtxx1");
        c[vcol::BillNo] = text("qtxx2");
        c[vcol::DebitPrice] = text("jfDJ");
        c[vcol::CreditPrice] = text("dfDJ");
        c[vcol::Mark] = text("bz");
        c[vcol::LineId] = text("id");
        // These two hold the attributes as stored with the line, while AccountAttr and AuxAttr
        // above come from the window's lists and may differ.
        c[vcol::StoredAccountAttr] = text("kjsx");
        c[vcol::StoredAuxAttr] = text("fzsx");
        g.setRowCells(row, c);
    }
    RenumberLines(g);
    ctx.GridFilling = false;
    ctx.EntryModified = true;
    return lines;
}
