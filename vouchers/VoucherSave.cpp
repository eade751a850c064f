#include "vouchers/VoucherSave.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/MyPeriods.h"
#include "core/MyPubStatus.h"
#include "core/MyRights.h"
#include "core/MyVer.h"
#include "core/VoucherNumbers.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherEntryActions.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherLineTable.h"
#include "vouchers/VoucherLoad.h"
#include "vouchers/VoucherValidation.h"

namespace {

const char* const kBlank = "\n\n";

const char* const kLaterMonthQuestion =
    "你所输入的日期不是记账年月[即：默认输入凭证的年月]，保存吗？\n\n"
    "注：软件允许增、删、改任何月份的凭证，这里仅作为提醒。  \n\n\n"
    "　　记账年月的变化规律是：\n\n"
    "　　在【期末处理】处处理了 4月份后，这里就会默认处在 5月份，\n\n"
    "　　　　　　　　　　处理了 5月份后，这里就会默认处在 6月份，\n\n"
    "　　　　　　　　　　...... 以此类推。\n\n"
    "　　　　　　　　　　再去处理了 4月份后，这里又会处在 5月份。";

const char* const kClosedMonthQuestion =
    "该凭证是已经结账(即【期末处理】)过的月份，保存吗？\n\n"
    "注：软件允许增、删、改任何月份的凭证，这里仅作为提醒。\n\n"
    "    但是，对已结账(即[期末处理])过的月份的凭证再变动，\n"
    "    在全部完成后，还应再去运行[期末处理]，以确保正确。\n"
    "   (从变动的月份开始，一直运行到最近的月份)。";

struct Key {
    int year = 0, month = 0, day = 0, number = 0;
};

bool anyLineMarked(const EntryContext& ctx) {
    for (int r = 1; r <= ctx.LineCount(); ++r)
        if (Trimmed(ctx.grid.cell(vcol::Changed, r)) == "*") return true;
    return false;
}

void markEveryLine(EntryContext& ctx) {
    for (int r = 1; r <= ctx.LineCount(); ++r) ctx.grid.setCell(vcol::Changed, r, "*");
    ctx.EntryModified = true;
}

// Step 2: the header read as whole numbers.
std::optional<Key> readHeader(EntryContext& ctx) {
    for (HeaderField f :
         {HeaderField::Year, HeaderField::Month, HeaderField::Day, HeaderField::Number})
        if (Trimmed(ctx.Head(f)).empty()) {
            ShowMsg("请注意：年、月、日、凭证号都不能为空！");
            return std::nullopt;
        }
    const std::pair<HeaderField, const char*> fields[] = {{HeaderField::Year, "年"},
                                                          {HeaderField::Month, "月"},
                                                          {HeaderField::Day, "日"},
                                                          {HeaderField::Number, "凭证号"}};
    int values[4];
    for (int i = 0; i < 4; ++i) {
        const auto v = WholeNumber(ctx.Head(fields[i].first));
        // A number past the last a voucher can carry is told by its range (0 and below are
        // step 8's).
        if (v && fields[i].first == HeaderField::Number && *v > 0 && !VoucherNumberFits(*v)) {
            ShowMsg(kVoucherNumberRange);
            return std::nullopt;
        }
        if (!v || *v < INT16_MIN || *v > INT16_MAX) {
            ShowMsg(std::string(fields[i].second) + "为非法数值,请检查!");
            return std::nullopt;
        }
        values[i] = int(*v);
    }
    return Key{values[0], values[1], values[2], values[3]};
}

// Step 10: a modification that changes the header. Returns true to go on with the save;
// Finished tells whether the renumbering choice took the save over.
bool settleHeaderChange(EntryContext& ctx, const Key& key, RenumberChooser& chooser,
                        bool& finished) {
    finished = false;
    auto changed = [&](HeaderField f, const std::string& before) {
        return Trimmed(ctx.Head(f)) != Trimmed(before);
    };
    const HeaderTexts& old = ctx.remembered;
    const bool yearOrMonth =
        changed(HeaderField::Year, old.year) || changed(HeaderField::Month, old.month);
    const bool number = changed(HeaderField::Number, old.number);
    const bool dayOrAttachments =
        changed(HeaderField::Day, old.day) || changed(HeaderField::Attachments, old.attachments);
    if (!yearOrMonth && !number) {
        if (dayOrAttachments) markEveryLine(ctx);
        return true;
    }
    const std::optional<int> taken =
        CountVoucherLines(ctx.set.dbName, key.year, key.month, key.number);
    if (!taken) return false;
    if (*taken == 0) {
        markEveryLine(ctx);
        return true;
    }
    const std::string from =
        "你要将" + old.year + "年" + old.month + "月" + old.number + "号凭证改为：";
    if (yearOrMonth) {
        ShowMsg(from + ctx.Head(HeaderField::Year) + "年" + ctx.Head(HeaderField::Month) + "月" +
                ctx.Head(HeaderField::Number) + "号，\r但目标凭证号已经存在，不允许更改！");
        return false;
    }
    if (dayOrAttachments || anyLineMarked(ctx)) {
        ShowMsg(
            from + ctx.Head(HeaderField::Number) +
            "号，\r但目标凭证号已经存在，不允许更改！\r注：\r若要对两号凭证进行互换、或前插，则："
            "\r只能更改凭证号，不能更改任何其他内容才行！");
        return false;
    }
    finished = true;
    return ChangeVoucherNumber(ctx, chooser);
}

// Step 11: a voucher of one line without an account.
bool dropOneLineVoucher(EntryContext& ctx) {
    if (ctx.EntryMode == VoucherEntryMode::Adding) {
        ClearVoucherGrid(ctx);
        ShowMsg("凭证不完整：只有一行，没有保存！");
        ctx.EntryMode = VoucherEntryMode::Browsing;
        ctx.EntryModified = false;
        ctx.view->ApplyEntryMode();
        return true;
    }
    // Emptying a stored voucher in a modification deletes it: only with the right to
    // delete it and after the same question the delete button asks. The voucher deleted is the
    // one being modified, whatever period or number the header was given meanwhile, where its
    // lines stand now: its right and its question are of that period and number, and the
    // header names it afterwards.
    ShowMsg("凭证不完整：只有一行，没有保存！");
    const std::optional<VoucherKey> where = WhereShownVoucherStands(ctx);
    if (!where) return false;
    const bool closed = PeriodClosed(ctx, where->year, where->month);
    if (!HasRight(50, DeleteRightItem(OwnVoucher(ctx), closed))) return false;
    if (!AskYesNo("确实要删除本笔凭证（" +
                  VoucherKeyCaption(where->year, where->month, where->number) + "）吗？"))
        return false;
    if (!DeleteStoredLines(ctx, *where)) return false;
    ctx.EntryMode = VoucherEntryMode::Browsing;
    ctx.EntryModified = false;
    ctx.view->ApplyEntryMode();
    ShowMsg("删除完毕！");
    return true;
}

// Step 9's question about a taken number; true when the operator chooses to insert the
// voucher before the one that has it and the later vouchers have room to move up.
bool insertBeforeTaken(EntryContext& ctx, const Key& key) {
    if (!AskYesNo("该凭证号（" + ctx.Head(HeaderField::Year) + "." + ctx.Head(HeaderField::Month) +
                  "#" + ctx.Head(HeaderField::Number) + "）已经存在！你可以：" + kBlank +
                  "选择 Yes，则：插在原来的该号凭证的前面" + kBlank +
                  "　　　　　　　并将所有后续凭证号后移；" + kBlank +
                  "选择 No ，则：重新输入凭证号再保存。"))
        return false;
    // Told before the lines are checked; the write asks again inside its transaction.
    const db::Database d = EntryDatabase(ctx.set.dbName);
    try {
        if (RoomToShiftUpIn(d, key.year, key.month, key.number)) return true;
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return false;
    }
    ShowMsg(NoRoomToShiftText(key.year, key.month));
    return false;
}

// How the number of the voucher is settled inside the write.
enum class NumberPlan {
    AsIs,          // a modification that keeps its year, month and number
    MustBeFree,    // a new number: the write stops when another voucher has it now
    InsertBefore,  // a new voucher before the one with the number (if any still has it)
};

enum class WriteOutcome { Written, NumberTaken, Failed };

// A modification's grid in which two lines name one stored row: writing it would edit
// that row once per line and lose the others. Returns the later line of the first such
// pair (0 when every id is named once) and the earlier one in First.
int lineClaimingAStoredRowTwice(const EntryContext& ctx, int& first) {
    std::unordered_map<std::string, int> byId;
    for (int line = 1; line <= ctx.LineCount(); ++line) {
        const std::string id = Trimmed(ctx.grid.cell(vcol::LineId, line));
        if (id.empty()) continue;
        const auto [at, fresh] = byId.emplace(id, line);
        if (!fresh) {
            first = at->second;
            return line;
        }
    }
    return 0;
}

// The voucher as the file holds it inside the write equals the grid: its lines are those the
// write kept and appended (Written, by id), no other line stands under its key, and they hold
// the same accounts with the same amounts (in any order, as the query's order setting may
// differ from the grid's).
bool storedAsEntered(EntryContext& ctx, const db::Database& d, const Key& key,
                     const std::unordered_set<int64_t>& written) {
    std::vector<StoredLineFigures> entered;
    for (int line = 1; line <= ctx.LineCount(); ++line)
        entered.push_back({Trimmed(ctx.grid.cell(vcol::AccountCode, line)),
                           LenientNumber(ctx.grid.cell(vcol::Debit, line)),
                           LenientNumber(ctx.grid.cell(vcol::Credit, line))});
    std::vector<StoredLineFigures> stored = StoredLineFiguresIn(d, key.year, key.month, key.number);
    if (entered.size() != stored.size() || stored.size() != written.size()) return false;
    for (const StoredLineFigures& s : stored)
        if (!written.count(s.id)) return false;
    // Amounts to the cent: an unchanged line keeps a stored amount that the check rounded
    // in the grid only.
    for (StoredLineFigures& s : stored) s.kjdm = Trimmed(s.kjdm);
    for (auto* lines : {&entered, &stored})
        for (StoredLineFigures& s : *lines) {
            s.jf = VerRoundTo(s.jf, 2);
            s.df = VerRoundTo(s.df, 2);
        }
    const auto order = [](const StoredLineFigures& a, const StoredLineFigures& b) {
        return std::tie(a.kjdm, a.jf, a.df) < std::tie(b.kjdm, b.jf, b.df);
    };
    std::sort(entered.begin(), entered.end(), order);
    std::sort(stored.begin(), stored.end(), order);
    for (size_t i = 0; i < entered.size(); ++i)
        if (entered[i].kjdm != stored[i].kjdm || std::abs(entered[i].jf - stored[i].jf) > 0.001 ||
            std::abs(entered[i].df - stored[i].df) > 0.001)
            return false;
    return true;
}

// The voucher modified, or the one a reversal names, as another user left it: nothing was
// written, and the grid and the header keep what the operator typed.
std::string notSavedText(const LoadedVoucher& read, const VoucherStanding& now, bool reversal) {
    if (reversal)
        return "冲销的原凭证 " + WhatAnotherUserDid(read, now) + "，本次保存没有写入任何内容！" +
               kBlank + "请点【放弃】，重新找到原凭证后再冲销。";
    return WhatAnotherUserDid(read, now) + "，本次保存没有写入任何内容！" + kBlank +
           "你录入的内容仍在屏幕上，可先记下或复制；再点【放弃】，重新找到该凭证后修改。";
}

// The lines of the voucher being modified, by the ids the window read (none for a new
// voucher): the record set the save writes through.
std::shared_ptr<db::RecordSet> linesToWrite(const db::Database& d, const LoadedVoucher* read) {
    auto rs = std::make_shared<db::RecordSet>(d);
    std::string marks;
    db::Params ids;
    if (read)
        for (const LoadedLine& line : read->lines) {
            marks += marks.empty() ? "?" : ", ?";
            ids.emplace_back(line.id);
        }
    rs->SetSql(marks.empty() ? std::string("select * from pzGL where 0 = 1")
                             : "select * from pzGL where id in (" + marks + ")");
    rs->SetParams(ids);
    rs->Open();
    return rs;
}

// Steps 13 and 14 in one transaction, which begins as the file's writer: the number is
// counted again inside it, so no other process can store a voucher under it between the
// count and the lines. A modification writes only while the lines the window read are still
// the voucher, unchanged and alone under the key it was read under, and acts on them by id;
// a reversal only while the voucher reversed still is. Shifted tells whether later vouchers
// moved up to make room.
WriteOutcome writeLines(EntryContext& ctx, const Key& key, NumberPlan plan, bool& shifted) {
    shifted = false;
    const bool adding = ctx.EntryMode == VoucherEntryMode::Adding;
    if (!adding) {
        int first = 0;
        if (const int twice = lineClaimingAStoredRowTwice(ctx, first)) {
            ShowMsg("第" + std::to_string(first) + "行与第" + std::to_string(twice) +
                    "行是同一条已保存的分录，不能保存！" + kBlank +
                    "请删除其中一行后重新输入，再保存。");
            ctx.view->MoveGridCursor(-1, twice);
            return WriteOutcome::Failed;
        }
    }
    // What must still stand as the window read it.
    const LoadedVoucher* mustStand = !adding              ? &ctx.loaded
                                     : ctx.reversedSource ? &*ctx.reversedSource
                                                          : nullptr;
    enum class Step { Written, NumberTaken, NoRoom, NotAsRead, ReadBackDiffers };
    Step step = Step::Written;
    VoucherStanding now;
    const db::Database d = EntryDatabase(ctx.set.dbName);
    int failedLine = 0;
    try {
        db::Transaction t(d);
        step = [&] {
            if (mustStand) {
                now = StandingOfIn(d, *mustStand, true);
                if (now.standing != Standing::AsRead) return Step::NotAsRead;
            }
            if (plan != NumberPlan::AsIs) {
                const int64_t taken = CountVoucherLinesIn(d, key.year, key.month, key.number);
                if (taken > 0 && plan == NumberPlan::MustBeFree) return Step::NumberTaken;
                if (taken > 0) {
                    if (!ShiftNumbersUpIn(d, key.year, key.month, key.number)) return Step::NoRoom;
                    shifted = true;
                }
            }
            const std::shared_ptr<db::RecordSet> rs = linesToWrite(d, adding ? nullptr : mustStand);
            db::RecordSet& q = *rs;
            std::unordered_set<int64_t> written;
            auto append = [&](int line) {
                failedLine = line;
                q.Append();
                WriteVoucherLine(ctx, q, line, true);
                q.Post();
                written.insert(q.FieldByName("ID").AsInteger());
            };
            if (adding) {
                for (int line = 1; line <= ctx.LineCount(); ++line) append(line);
            } else {
                // The lines read that no grid line names any more are deleted.
                std::unordered_set<std::string> named;
                for (int line = 1; line <= ctx.LineCount(); ++line)
                    named.insert(Trimmed(ctx.grid.cell(vcol::LineId, line)));
                for (q.First(); !q.Eof();) {
                    if (named.count(q.AsString("ID")))
                        q.Next();
                    else
                        q.Delete();
                }
                for (int line = 1; line <= ctx.LineCount(); ++line) {
                    const std::string id = Trimmed(ctx.grid.cell(vcol::LineId, line));
                    const auto storedId = WholeNumber(id);
                    const bool stored = !id.empty() && storedId && q.Locate("ID", {*storedId});
                    if (!stored) {
                        // A new line, or one that names a line of no voucher read here (brought
                        // from another): it is stored anew.
                        append(line);
                        continue;
                    }
                    written.insert(*storedId);
                    if (Trimmed(ctx.grid.cell(vcol::Changed, line)) == "*") {
                        failedLine = line;
                        q.Edit();
                        WriteVoucherLine(ctx, q, line, false);
                        q.Post();
                    }
                }
            }
            failedLine = 0;
            return storedAsEntered(ctx, d, key, written) ? Step::Written : Step::ReadBackDiffers;
        }();
        if (step == Step::Written) t.commit();
    } catch (const db::Error& e) {
        shifted = false;
        ShowDbError(e, d.path(),
                    failedLine > 0 ? "第" + std::to_string(failedLine) + "行：" : std::string());
        if (failedLine > 0) ctx.view->MoveGridCursor(-1, failedLine);
        return WriteOutcome::Failed;
    }
    // Every refusal was rolled back as the transaction ended, before anything is said.
    if (step != Step::Written) shifted = false;
    switch (step) {
        case Step::Written:
            break;
        case Step::NumberTaken:
            return WriteOutcome::NumberTaken;
        case Step::NoRoom:
            ShowMsg(NoRoomToShiftText(key.year, key.month));
            return WriteOutcome::Failed;
        case Step::NotAsRead:
            ShowMsg(notSavedText(*mustStand, now, adding));
            return WriteOutcome::Failed;
        case Step::ReadBackDiffers:
            qCWarning(lcDb).noquote()
                << "voucher" << QString::fromStdString(ctx.Head(HeaderField::Number))
                << "read back unlike its grid inside the save: rolled back";
            ShowMsg(std::string("保存后读回的凭证与录入的不一致（行数、会计科目或金额），") +
                    "本次保存已撤销，什么也没有写入！" + kBlank + "请检查各行后再保存。");
            return WriteOutcome::Failed;
    }
    if (!adding) ctx.ModiZDOK = 0;
    return WriteOutcome::Written;
}

}  // namespace

bool SaveVoucher(EntryContext& ctx, RenumberChooser& chooser) {
    if (!ctx.set.IsOpen() || !ctx.Editing()) return false;
    const bool adding = ctx.EntryMode == VoucherEntryMode::Adding;
    // 1, 2.
    if (Trimmed(ctx.Head(HeaderField::Attachments)).empty())
        ctx.SetHead(HeaderField::Attachments, "0");
    const std::optional<Key> read = readHeader(ctx);
    if (!read) return false;
    const Key key = *read;
    // 3.
    const bool closed = PeriodClosed(ctx, key.year, key.month);
    const int right = adding ? (closed ? 53 : 52) : ModifyRightItem(OwnVoucher(ctx), closed);
    if (!HasRight(50, right)) return false;
    // 4.
    if (!adding) {
        const HeaderTexts& old = ctx.remembered;
        const std::pair<HeaderField, const std::string*> compared[] = {
            {HeaderField::Year, &old.year},
            {HeaderField::Month, &old.month},
            {HeaderField::Number, &old.number},
            {HeaderField::Day, &old.day},
            {HeaderField::Attachments, &old.attachments}};
        for (const auto& [field, before] : compared)
            if (Trimmed(ctx.Head(field)) != Trimmed(*before)) ctx.EntryModified = true;
        if (anyLineMarked(ctx)) ctx.EntryModified = true;
        if (!ctx.EntryModified) {
            ShowMsg("没有修改，不必保存！");
            return false;
        }
    }
    // 5, 6.
    if (key.day > DaysInMonth(key.year, key.month) || key.day < 1) {
        ShowMsg("日 大于该月份的最大日期，非法！请修改！");
        return false;
    }
    if (int64_t(key.year) * 12 + key.month < int64_t(ctx.set.beginYear) * 12 + ctx.set.beginMonth) {
        ShowMsg("年月小于账套的启用年月，非法！请修改！");
        return false;
    }
    // 7.
    const int64_t period = int64_t(key.year) * 12 + key.month;
    const int64_t bookkeeping = int64_t(ctx.set.jzYear) * 12 + ctx.set.jzMonth;
    if (period > bookkeeping && !AskYesNo(kLaterMonthQuestion)) return false;
    if (period < bookkeeping && !AskYesNo(kClosedMonthQuestion)) return false;
    // 8.
    if (key.number <= 0) {
        ShowMsg("非法凭证号，请更换！");
        return false;
    }
    // 9. The answer is asked here, before the lines are checked; the later vouchers move
    // up only inside the write, with the new voucher, so a refusal moves none of them.
    NumberPlan plan = adding ? NumberPlan::MustBeFree : NumberPlan::AsIs;
    if (adding) {
        const std::optional<int> taken =
            CountVoucherLines(ctx.set.dbName, key.year, key.month, key.number);
        if (!taken) return false;
        if (*taken > 0) {
            if (!insertBeforeTaken(ctx, key)) return false;
            plan = NumberPlan::InsertBefore;
        }
    }
    // 10.
    const auto settleModification = [&](bool& finished) {
        const bool goOn = settleHeaderChange(ctx, key, chooser, finished);
        const HeaderTexts& old = ctx.remembered;
        const bool moved = Trimmed(ctx.Head(HeaderField::Year)) != Trimmed(old.year) ||
                           Trimmed(ctx.Head(HeaderField::Month)) != Trimmed(old.month) ||
                           Trimmed(ctx.Head(HeaderField::Number)) != Trimmed(old.number);
        plan = moved ? NumberPlan::MustBeFree : NumberPlan::AsIs;
        return goOn;
    };
    if (!adding) {
        bool finished = false;
        const bool goOn = settleModification(finished);
        if (finished) return goOn;
        if (!goOn) return false;
    }
    // 11.
    if (ctx.LineCount() == 1 && Trimmed(ctx.grid.cell(vcol::AccountCode, 1)).empty())
        return dropOneLineVoucher(ctx);
    // 12.
    if (!ValidateVoucherLines(ctx)) {
        ctx.view->FocusGrid();
        return false;
    }
    // 13, 14. Another user may have saved under the number since it was counted: the write
    // finds it, stores nothing, and the number is settled again as when it was taken.
    bool shifted = false;
    for (;;) {
        const WriteOutcome written = writeLines(ctx, key, plan, shifted);
        if (written == WriteOutcome::Written) break;
        if (written == WriteOutcome::Failed) return false;
        if (adding) {
            if (!insertBeforeTaken(ctx, key)) return false;
            plan = NumberPlan::InsertBefore;
        } else {
            bool finished = false;
            const bool goOn = settleModification(finished);
            if (finished) return goOn;
            if (!goOn) return false;
        }
    }
    if (shifted) {
        OpenNumberQuery(ctx.NumberQuery, ctx.set.dbName, key.year, key.month);
        OpenNumberList(ctx.NumberList, ctx.set.dbName, key.year, key.month);
        ShowMsg("凭证号移动成功！");
    }
    // 15. The voucher saved is the one read now, also when the next is started at once.
    OpenVoucherLines(ctx, ctx.Head(HeaderField::Year), ctx.Head(HeaderField::Month),
                     ctx.Head(HeaderField::Number), true);
    ctx.reversedSource.reset();
    if (ctx.VoucherQuery && ctx.VoucherQuery->Active())
        ctx.loaded = ReadLoadedVoucher(*ctx.VoucherQuery, {key.year, key.month, key.number});
    // 16.
    if (ctx.view->TakePickerListsChanged()) {
        ctx.lists.OpenAccounts(ctx.set.dbName);
        ctx.lists.OpenAuxiliaries(ctx.set.dbName);
    }
    // 17.
    ctx.EntryMode = VoucherEntryMode::Browsing;
    ctx.EntryModified = false;
    ctx.view->ApplyEntryMode();
    // After the month's last number no voucher follows: the save is told as without AutoAddPZ.
    if (adding && ctx.settings.autoAddPZ && !ctx.view->DemoActive() &&
        VoucherNumberFits(int64_t(key.number) + 1)) {
        ctx.view->StartNewVoucher();
        return true;
    }
    LoadVoucherToGrid(ctx);
    ShowMsg("保存成功！");
    return true;
}
