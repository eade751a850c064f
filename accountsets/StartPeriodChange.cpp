/*
 * Builds the texts shown around a change of an account set's start month and carries the change
 * out over two databases, the registry and the set's own file. ChangeStartPeriod commits the
 * registry row first and the balance rows second; no transaction spans both files, so a failure of
 * the second is answered by writing the old periods back. It does not call VouchersBefore itself,
 * so that check has to come before it.
 */
#include "accountsets/StartPeriodChange.h"

#include <exception>

#include "core/MyDBUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"

namespace {

std::string period(int year, int month) {
    return std::to_string(year) + "." + std::to_string(month);
}

}  // namespace

std::string OldPeriodText(const StartPeriodMove& m) {
    return "旧启用年月 [" + period(m.oldYear, m.oldMonth) + "]";
}

std::string NewPeriodText(const StartPeriodMove& m) {
    return "新启用年月 [" + period(m.newYear, m.newMonth) + "]";
}

std::vector<std::string> StartMonthChangeText(int mode,
                                              const std::optional<StartPeriodMove>& move) {
    std::vector<std::string> lines{""};
    if (mode == 10) {
        lines.insert(
            lines.end(),
            {"●影响：", "", "　如果新启用年月改成了 1月份，那么将有以下影响：", "", "　比如：",
             "　将 2012年03月 改为 2012年01月，", "　如果原来在[基础设置]-[初始余额输入]中输入了：",
             "　　　2012年初余额、和 2012.03月初余额，",
             "　那么2012.03月初余额将被清除，只保留2012年初余额。", "", "",
             "　此外，不影响其他数据。"});
        return lines;
    }
    // Mode 10 has returned already because it needs no move. Past this test the period really
    // changes.
    if (!move || move->unchanged()) return lines;
    const StartPeriodMove& m = *move;
    if (mode == 11) {
        // The two effects are independent: 2012.3 to 2013.1 lists both, 2012.3 to 2012.5 neither.
        if (m.toJanuary())
            lines.insert(lines.end(), {"●影响：", "",
                                       "　原来输入的" + OldPeriodText(m) + "的月初余额将被清零！"});
        if (m.newYear > m.oldYear)
            lines.insert(lines.end(), {"", " 比 " + std::to_string(m.newYear) +
                                               " 年更早的初始余额数据将被清除！"});
    } else if (mode == 21) {
        lines.insert(
            lines.end(),
            {"●修改成功后还需要做哪些事？", "", "　1)在[基础设置]－[初始余额输入]中，",
             "　　输入" + NewPeriodText(m) + " 的初始余额，", "　　并[全面检测]通过。", ""});
        // Moving from 2012.5 back to 2012.3 opens March and April, whose vouchers are still to be
        // entered.
        if (!m.movesLater())
            lines.insert(lines.end(), {"　2)补充输入：", "　　" + NewPeriodText(m) + " 到 ",
                                       "　　" + OldPeriodText(m) + " 之间的凭证。", ""});
    }
    return lines;
}

bool VouchersBefore(const std::string& dbName, int year, int month) {
    const db::Database set(ResolveDbPath(dbName, DbPathMode::InDataFolder));
    try {
        // For 2012.5 this finds 2011.12 and 2012.4 but not 2012.5 itself; no row gives a null
        // scalar.
        return !set.scalar(
                       "select top 1 id from pzGL where (([year] < ?) or (([year] = ?) and "
                       "([month] < ?)))",
                       {year, year, month})
                    .isNull();
    } catch (const std::exception& e) {
        ShowDbError(e, set.path());
        return true;
    }
}

std::string VouchersBeforeMessage(const StartPeriodMove& move) {
    return NewPeriodText(move) + "以前的月份不能有凭证，" + "\n" + "\n" +
           "需要先删除那些凭证才能改启用年月";
}

bool ChangeStartPeriod(int64_t setId, const std::string& dbName, const StartPeriodMove& m) {
    const db::Database sys(ResolveDbPath("cwSys.mdb", DbPathMode::InDataFolder));
    // Runs a second time with the old periods when the balances fail. Each call commits on its
    // own, so that second run undoes a row already committed.
    auto writeRegistry = [&](int beginYear, int beginMonth, int jzYear, int jzMonth) {
        db::Transaction tx(sys);
        sys.exec(
            "update ztGL set beginYear = ?, beginMonth = ?, jzYear = ?, jzMonth = ? where id = ?",
            {beginYear, beginMonth, jzYear, jzMonth, setId});
        tx.commit();
    };
    try {
        writeRegistry(m.newYear, m.newMonth, m.newYear, m.newMonth);
    } catch (const std::exception& e) {
        ShowDbError(e, sys.path());
        ShowMsg("修改失败！");
        return false;
    }

    const db::Database set(ResolveDbPath(dbName, DbPathMode::InDataFolder));
    try {
        db::Transaction tx(set);
        // Makes room before the start rows are renumbered below: 2012 to 2014 deletes 2013 and
        // 2014, 2012 to 2010 deletes 2010, and a move within the year deletes nothing.
        if (m.newYear > m.oldYear)
            set.exec("delete from yeGL where (year >= ?) and (year <= ?)",
                     {m.oldYear + 1, m.newYear});
        else if (m.newYear < m.oldYear)
            set.exec("delete from yeGL where year = ?", {m.newYear});
        // Has to run while the rows still carry the old year and month it searches for. A row with
        // ncJE 700 and JE 1000 ends with JE 700.
        if (m.toJanuary())
            set.exec(
                "update yeGL set JE = ncJE, SL = ncSL, jfjeLJ = 0.0, dfjeLJ = 0.0, jfslLJ = 0.0, "
                "dfslLJ = 0.0 where (year = ?) and (month = ?)",
                {m.oldYear, m.oldMonth});
        set.exec("update yeGL set year = ?, month = ? where (year = ?) and (month = ?)",
                 {m.newYear, m.newMonth, m.oldYear, m.oldMonth});
        tx.commit();
    } catch (const std::exception& e) {
        ShowDbError(e, set.path());
        // Caught separately so that a second error is shown too and the failure message still
        // follows.
        try {
            writeRegistry(m.oldYear, m.oldMonth, m.oldJzYear, m.oldJzMonth);
        } catch (const std::exception& restore) {
            ShowDbError(restore.what(), sys.path());
        }
        ShowMsg("修改失败！");
        return false;
    }
    ShowMsg("修改成功！");
    return true;
}
