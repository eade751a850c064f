/*
 * Moves voucher numbers within one month, either shifting a run of vouchers by one or settling one
 * voucher onto a number already taken. Both entry points do their writes through one transaction
 * helper, checking inside it that the voucher the window read still stands as read. The outcome
 * comes back as a database error, a noted standing or a plain refusal, and is turned into a
 * message only after the transaction has ended. The number query and list, and then the voucher
 * query, are read again after the moves, because numbers held from before may be stale.
 */
#include "vouchers/VoucherRenumber.h"

#include <optional>
#include <string>

#include "platform/base/MessageSink.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherLoad.h"

namespace {

const char* const kMoved = "凭证号移动成功！";
const char* const kNotMoved = "凭证号没有被移动！";

void reportNotMoved(const db::Database& d, const db::Error& failure) {
    ShowMsg(std::string(kNotMoved) + "\n\n" + DbErrorText(failure, d.path()));
}

// Runs the moves of one renumbering in one transaction; the database's failure, if any.
// Moves returns false to write nothing (a move up that has no room).
template <typename Moves>
std::optional<db::Error> inOneTransaction(const db::Database& d, Moves moves, bool& moved) {
    // Set only after the commit returns, so a failing commit also leaves it false. A refusal
    // leaves the block without a commit, which rolls back whatever was begun.
    moved = false;
    try {
        db::Transaction t(d);
        if (!moves()) return std::nullopt;
        t.commit();
        moved = true;
        return std::nullopt;
    } catch (const db::Error& e) {
        return e;
    }
}

void rereadNumbers(EntryContext& ctx, int year, int month) {
    OpenNumberQuery(ctx.NumberQuery, ctx.set.dbName, year, month);
    OpenNumberList(ctx.NumberList, ctx.set.dbName, year, month);
}

}  // namespace

// Moving 3 before 7 leaves 3 empty. Moving 7 before 3 turns 3 to 6 into 4 to 7 and 8 into 9, so
// the empty number is 8.
int GapAfterInsert(int oldNumber, int newNumber) {
    return newNumber >= oldNumber ? oldNumber : oldNumber + 1;
}

bool ShiftVoucherNumbers(EntryContext& ctx, int year, int month, int from, ShiftDirection direction,
                         const LoadedVoucher* atFrom) {
    if (!OpenNumberList(ctx.NumberList, ctx.set.dbName, year, month)) return false;
    if (ctx.NumberList->RecordCount() == 0) return false;
    const db::Database d = EntryDatabase(ctx.set.dbName);
    const bool up = direction == ShiftDirection::Up;
    bool moved = false;
    std::optional<VoucherStanding> notThere;  // the voucher at From as another user left it
    const std::optional<db::Error> failure = inOneTransaction(
        d,
        [&] {
            // Checked inside the transaction, so the standing tested is the one the moves act on.
            // A null voucher, or one read without lines, skips the check.
            if (atFrom && !atFrom->lines.empty()) {
                const VoucherStanding now = StandingOfIn(d, *atFrom, false);
                if (now.standing != Standing::AsRead) {
                    notThere = now;
                    return false;
                }
            }
            return up ? ShiftNumbersUpIn(d, year, month, from)
                      : CloseNumberGapIn(d, year, month, from);
        },
        moved);
    // Runs after a refusal or a failure too, so the lists and header agree with the database
    // whatever happened.
    rereadNumbers(ctx, year, month);
    const std::string y = std::to_string(year), m = std::to_string(month), n = std::to_string(from);
    ctx.SetHead(HeaderField::Year, y);
    ctx.SetHead(HeaderField::Month, m);
    ctx.SetHead(HeaderField::Number, n);
    OpenVoucherLines(ctx, y, m, n, true);
    // After a move up the grid is left as it was; only the query stands on the opened number.
    if (!up) LoadVoucherToGrid(ctx);
    if (failure) {
        reportNotMoved(d, *failure);
        return false;
    }
    // Tested before the plain refusal, since this case also leaves moved false and would otherwise
    // be told as a lack of room.
    if (notThere) {
        ShowMsg(WhatAnotherUserDid(*atFrom, *notThere) + "，" + kNotMoved);
        return false;
    }
    if (!moved) {
        ShowMsg(up ? NoRoomToShiftText(year, month) : GapNotClosedText(year, month, from));
        return false;
    }
    ShowMsg(kMoved);
    return true;
}

bool ChangeVoucherNumber(EntryContext& ctx, RenumberChooser& chooser) {
    const std::string yearText = ctx.Head(HeaderField::Year);
    const std::string monthText = ctx.Head(HeaderField::Month);
    const auto year = WholeNumber(yearText), month = WholeNumber(monthText);
    // The old number comes from the remembered header, because the header field already holds the
    // new one.
    const auto oldNumber = WholeNumber(ctx.remembered.number);
    const auto newNumber = WholeNumber(ctx.Head(HeaderField::Number));
    if (!year || !month || !oldNumber || !newNumber) {
        ShowMsg(kNotMoved);
        return false;
    }
    const int y = int(*year), m = int(*month), o = int(*oldNumber), t = int(*newNumber);
    // Asked before the transaction begins, so no write is held open while the operator decides.
    const RenumberChoice choice = chooser.ChooseRenumbering(yearText, monthText, o, t);
    if (choice != RenumberChoice::Swap && choice != RenumberChoice::InsertBefore &&
        choice != RenumberChoice::Merge)
        return false;
    const db::Database d = EntryDatabase(ctx.set.dbName);
    bool moved = false;
    std::optional<VoucherStanding> notAsRead;  // the voucher modified as another user left it
    const std::optional<db::Error> failure = inOneTransaction(
        d,
        [&] {
            // The voucher renumbered is the one read for the modification, still whole and
            // alone under its old number: the moves below name numbers, not lines.
            const VoucherStanding now = StandingOfIn(d, ctx.loaded, false);
            // Unchanged lines are not enough: they must also stand under the very year, month and
            // old number that the moves name.
            if (now.standing != Standing::AsRead || !(now.where == VoucherKey{y, m, o})) {
                notAsRead = now;
                return false;
            }
            switch (choice) {
                case RenumberChoice::Swap:
                    SwapVoucherNumbers(d, y, m, o, t);
                    break;
                case RenumberChoice::InsertBefore:
                    // The voucher moved does not move up with the others.
                    if (!RoomToShiftUpIn(d, y, m, t, o)) return false;
                    InsertVoucherBefore(d, y, m, o, t);
                    break;
                default:
                    MoveVoucherNumber(d, y, m, o, t);
                    break;
            }
            return true;
        },
        moved);
    if (failure) {
        reportNotMoved(d, *failure);
        return false;
    }
    if (notAsRead) {
        ShowMsg(WhatAnotherUserDid(ctx.loaded, *notAsRead) + "，" + kNotMoved + "\n\n" +
                "你录入的内容仍在屏幕上；请点【放弃】，重新找到该凭证后再改号。");
        return false;
    }
    // Only an insert without room gets here, as the other choices either move or throw.
    if (!moved) {
        ShowMsg(NoRoomToShiftText(y, m));
        return false;
    }
    if (choice == RenumberChoice::InsertBefore) ShowMsg(kMoved);
    rereadNumbers(ctx, y, m);
    // Forced, since a query kept for an equal key would still hold the lines from before the
    // moves.
    OpenVoucherLines(ctx, yearText, monthText, std::to_string(t), true);
    ctx.EntryMode = VoucherEntryMode::Browsing;
    ctx.EntryModified = false;
    ctx.view->ApplyEntryMode();
    ClearVoucherGrid(ctx);
    LoadVoucherToGrid(ctx);
    return true;
}
