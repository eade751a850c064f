#pragma once
// Moving voucher numbers of one month: every voucher from a number on up by one (to open a
// number for an inserted voucher) or every voucher after an empty number down by one (to
// close that gap), and the settling of a modification that only changes a voucher's number
// onto a taken one: the two vouchers change places, the voucher is inserted before the other,
// or the two are merged, as the operator chooses.
//
// Each move runs in one transaction: a failure changes no number, says "凭证号没有被移动！"
// with the database's message, and the window keeps its mode. A move up that would carry a
// voucher past 32767, the last number a voucher can have, moves none and says so, naming the
// range. Closing a gap moves nothing unless the number is empty in that month when the move
// runs, so no two vouchers are merged by it and none is numbered 0. A swap is one statement
// that parks no line anywhere, so no other line set (an old number-0 one) is mixed in.
#include "vouchers/EntryContext.h"

// The choice of TfrmPzSr_2pzhs_chg.
enum class RenumberChoice { Swap = 0, InsertBefore = 1, Merge = 2, GiveUp = 9 };

// Asks the operator how to settle Old -> New of (Year, Month); GiveUp when the dialog is
// left without a choice. The window's dialog implements it; tests answer it.
class RenumberChooser {
public:
    virtual ~RenumberChooser() = default;
    virtual RenumberChoice ChooseRenumbering(const std::string& year, const std::string& month,
                                             int oldNumber, int newNumber) = 0;
};

// The number left empty by inserting Old before New: Old when New >= Old, else Old + 1.
int GapAfterInsert(int oldNumber, int newNumber);

enum class ShiftDirection { Up = 0, Down = 1 };
// Up: every voucher of (Year, Month) numbered From or above moves up by one. Down: From must
// be an empty number of that month (else nothing moves and GapNotClosedText says why), and
// every voucher numbered above it moves down by one. A month without lines: nothing, no
// message. With AtFrom, the voucher the window read at From (inserting before the voucher
// shown), nothing moves unless its lines still stand there, together and alone, when the move
// runs: another user may have moved it meanwhile, and the message says so, naming it.
// Afterwards the number query and list are read again, the header holds Year, Month and From
// and the voucher query stands on From; moving down (or refusing to) shows the voucher that
// carries From. Reports "凭证号移动成功！". True when the numbers moved.
bool ShiftVoucherNumbers(EntryContext& ctx, int year, int month, int from, ShiftDirection direction,
                         const LoadedVoucher* atFrom = nullptr);

// The modification's number change onto a taken number: the header's number is the new
// one, the number remembered when the modification started the old one. The voucher moved
// is the one the window read: nothing moves unless its lines still stand under the old
// number, together and alone, when the moves run (else the message names what another user
// did to it). After a swap, an insert or a merge the window browses the voucher now numbered
// New; giving up (or a refusal or a failure) leaves it modifying with the header as typed.
// True when numbers moved.
bool ChangeVoucherNumber(EntryContext& ctx, RenumberChooser& chooser);
