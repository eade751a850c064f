/*
 * Two of the edits are single bound statements that a shared helper runs in a transaction of its
 * own, while renumbering goes to core's routine and only has its exceptions turned into messages
 * here. The range conditions include both ends, and a range that matches no line still counts as
 * success, because only an exception leads to false.
 */
#include "vouchers/VoucherBatchEdits.h"

#include <exception>

#include "core/MyDBUtils.h"
#include "core/MyPubStatus.h"
#include "core/MyRenumber.h"
#include "core/VoucherNumbers.h"
#include "platform/base/MessageSink.h"
#include "vouchers/VoucherData.h"

namespace {

// Runs one statement in a transaction of its own; false after Failed with the database's
// message.
bool runAlone(const std::string& dbName, const std::string& sql, const db::Params& params,
              const std::string& failed) {
    // Declared outside the try so that the catch block can name the database's path in its
    // message, or dbName when the path is empty.
    const db::Database d = EntryDatabase(dbName);
    try {
        db::Transaction t(d);
        d.exec(sql, params);
        // An exception from exec skips this call, so the statement is never committed and the
        // range stays as it was.
        t.commit();
        return true;
    } catch (const std::exception& e) {
        ShowMsg(failed + "\n\n" + DbErrorText(e, d.path().empty() ? dbName : d.path()));
        return false;
    }
}

}  // namespace

Signers SignersOf(const ChosenAccountSet& set) {
    return {set.supervisor, set.bookkeeper, set.auditor, OperatorName};
}

bool UpdateSignersOfRange(const std::string& dbName, int year, int month, int first, int last,
                          const Signers& s) {
    return runAlone(dbName,
                    "UPDATE pzGL SET [zgRen] = ?, [jzRen] = ?, [shRen] = ?, [zdRen] = ? WHERE "
                    "([year] = ?) and ([month] = ?) and ([pzh] >= ?) and ([pzh] <= ?)",
                    {s.zgRen, s.jzRen, s.shRen, s.zdRen, year, month, first, last},
                    "批量修改失败！");
}

bool DeleteVoucherRange(const std::string& dbName, int year, int month, int first, int last) {
    return runAlone(dbName,
                    "DELETE FROM pzGL WHERE (year=?) and (month=?) and (pzh>=?) and (pzh<=?)",
                    {year, month, first, last}, "删除失败！");
}

bool RenumberMonthByDate(const std::string& dbName, int year, int month) {
    try {
        return RenumberMonthVouchers(dbName, year, month, true);
    } catch (const VoucherNumbersFull& full) {
        // This text is shown as it stands, while other exceptions go through ShowDbError with the
        // database's path.
        ShowMsg(full.what());
        return false;
    } catch (const std::exception& e) {
        ShowDbError(e, EntryDatabase(dbName).path());
        return false;
    }
}
