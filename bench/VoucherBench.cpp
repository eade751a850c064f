// The voucher window on the large account set of bench_queries (BenchAccountSet.h),
// bookkeeping month 2024.12:
//   - choosing the account set in the selector (cmbZTSelect) until the month's last voucher
//     is shown: the number query, the voucher's lines, the account and auxiliary lists and
//     the grid. Target 100 ms. Floor: the same four reads straight through the database
//     layer, nothing shown.
//   - saving a new voucher of 10 lines (the save's checks, the validation and the write in
//     one transaction, synchronous=FULL, on disk; the voucher read back and shown). Target
//     5 ms. Floor: the same 10 rows inserted by one prepared statement in one transaction.
//     Printed beside it: what the triggers that keep the month sums add to the save. On a
//     disk most of the save is the sync of the commit (the floor pays it too); a folder on a
//     memory-backed file system (/dev/shm) shows the save's own work.
//   - the first click on a line of the month's last voucher after a write of the lines,
//     until the balance before the voucher is shown (the previous month's balances of the
//     line's account from JDY_YM_Kmfz5 and its lines in the month's earlier vouchers
//     summed). Target 5 ms. Floor: the account's two sums straight from pzGL by plain
//     GROUP BY statements (no opening balances, nothing shown).
//   - a click on another line of that voucher (its account read in the same way). Target
//     5 ms. Floor: the same click without the balance (the line panels and the hint).
// Each saved voucher is removed again (not timed), so the set stays as made.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_voucher [folder] [--runs N]
// The account set is made once as <folder>/cwBench.mdb (default: the system's temporary
// folder; bench_queries makes the same file); the installation the window needs is made
// beside it in <folder>/voucherbench/.
#include <time.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchAccountSet.h"
#include "bench/BenchInstall.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "core/schema/MonthSums.h"
#include "core/schema/Schema.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/text/StringGrid.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StringGrid.h"
#include "vouchers/EntryContext.h"
#include "vouchers/VoucherEntryActions.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherLoad.h"
#include "vouchers/VoucherSave.h"
#include "vouchers/ui/MyPzSr.h"

namespace {

namespace fs = std::filesystem;

void report(const char* what, const std::vector<double>& ms, const std::vector<double>& floor,
            const char* target) {
    const double m = median(ms), f = median(floor);
    std::printf("%-44s median %8.2f ms  (min %.2f)  floor %7.2f ms  ratio %5.1f  target %s\n", what,
                m, *std::min_element(ms.begin(), ms.end()), f, f > 0 ? m / f : 0.0, target);
}

// Messages are answered Yes and not shown.
struct NoChoice : RenumberChooser {
    RenumberChoice ChooseRenumbering(const std::string&, const std::string&, int, int) override {
        return RenumberChoice::GiveUp;
    }
};

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 21);
    const int runs = args.runs;
    try {
        const std::string dbPath = InstallBenchSet(args.folder, "voucherbench");
        db::Database(SysDataDir + "cwSys.mdb")
            .exec("update ztGL set dwsh = '审核', dwjz = '记账', dwzg = '主管'");
        const db::Database d(dbPath);
        OperatorName = "张三";
        OperatorRights.clear();
        SilentSink sink;
        ScopedMessageSink scope(sink);

        vcl::ensureApplication();
        std::printf("account set: %lld lines, the last voucher of 2024.12 is %lld\n",
                    static_cast<long long>(d.scalar("select count(*) from pzGL").asInteger()),
                    static_cast<long long>(
                        d.scalar("select max(pzh) from pzGL where year = 2024 and month = 12")
                            .asInteger()));

        // 1. Choosing the set in the window.
        std::vector<double> choose, chooseFloor;
        {
            TfrmPzSr w;
            for (int i = 0; i < runs; ++i) {
                w.cmbZT->setCurrentIndex(0);
                const auto t0 = Clock::now();
                w.cmbZTSelect();
                choose.push_back(msSince(t0));
            }
            if (w.StringGrid1->rowCount() != 11 || w.Entry.lists.Account("100101") == nullptr) {
                std::fprintf(stderr, "bench_voucher: the window did not show the last voucher\n");
                return 1;
            }
        }
        for (int i = 0; i < runs; ++i) {
            const auto t0 = Clock::now();
            auto number =
                d.query("select max(pzh) as pzhMax from pzGL where year = 2024 and month = 12");
            auto lines = d.query(
                "select * from pzGL where year = 2024 and month = 12 and pzh = ? order by "
                "XhInPzh,id",
                {number->FieldByName("pzhMax").value()});
            auto accounts = d.query("select dm,py,wb,mc,lb,fx,sx,jc,hb from kjkmEndALL");
            auto aux = d.query("select id,mc,sx,dwmc,wbMC from fzkmGL ");
            chooseFloor.push_back(msSince(t0));
        }
        report("cmbZTSelect until the last voucher is shown", choose, chooseFloor, "100 ms");

        // 2. Saving a new voucher of 10 lines.
        std::vector<double> save, saveFloor;
        PlainStringGrid grid(kVoucherGridCols, 2, 1, 1);
        PlainVoucherHeader header;
        EntryContext ctx(grid, header);
        ChosenAccountSet chosen;
        chosen.name = "大账套";
        chosen.dbName = "cwBench.mdb";
        chosen.beginYear = 2024;
        chosen.beginMonth = 1;
        chosen.jzYear = 2024;
        chosen.jzMonth = 12;
        if (OpenAccountSetForEntry(ctx, chosen) != SetOpening::Opened) return 1;
        ctx.settings.multiJDHint = false;
        NoChoice chooser;
        // Accounts without attribute: the lines need no auxiliary data.
        const char* const codes[10] = {"101201", "110101", "113101", "113201", "140101",
                                       "200101", "210101", "221101", "222101", "400101"};
        // Saves Runs vouchers and returns their times (wall, and the thread's processor time,
        // which leaves out the waits for the disk); false when a save is refused.
        auto cpuMs = [] {
            timespec ts{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
            return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
        };
        std::vector<double> saveCpu;
        auto saveVouchers = [&](std::vector<double>& times, std::vector<double>& cpu) {
            for (int i = 0; i < runs; ++i) {
                if (!StartAddingVoucher(ctx)) return false;
                grid.setRowCount(11);
                for (int r = 1; r <= 10; ++r) {
                    const AccountEntry* a = ctx.lists.Account(codes[r - 1]);
                    std::vector<std::string> c(kVoucherGridCols);
                    c[vcol::LineNo] = std::to_string(r);
                    c[vcol::Summary] = "销售商品";
                    c[vcol::AccountName] = a->mc;
                    c[vcol::AccountCode] = a->dm;
                    c[vcol::AccountAttr] = c[vcol::StoredAccountAttr] = std::to_string(a->sx);
                    c[vcol::Category] = std::to_string(a->lb);
                    c[vcol::Side] = std::to_string(a->fx);
                    for (int k :
                         {vcol::AuxId, vcol::AuxAttr, vcol::StoredAuxAttr, vcol::CounterId,
                          vcol::DebitQty, vcol::DebitPrice, vcol::CreditQty, vcol::CreditPrice})
                        c[k] = "0";
                    c[vcol::Debit] = r <= 5 ? "1000.25" : "0";
                    c[vcol::Credit] = r <= 5 ? "0" : "1000.25";
                    c[vcol::Changed] = "*";
                    grid.setRowCells(r, c);
                }
                const std::string number = header.Text(HeaderField::Number);
                const auto t0 = Clock::now();
                const double c0 = cpuMs();
                const bool saved = SaveVoucher(ctx, chooser);
                cpu.push_back(cpuMs() - c0);
                times.push_back(msSince(t0));
                if (!saved) {
                    std::fprintf(stderr, "bench_voucher: the save was refused: %s\n",
                                 sink.last.c_str());
                    return false;
                }
                d.exec("delete from pzGL where year = 2024 and month = 12 and pzh = ?", {number});
            }
            return true;
        };
        if (!saveVouchers(save, saveCpu)) return 1;
        for (int i = 0; i < runs; ++i) {
            const auto t0 = Clock::now();
            {
                db::Transaction t(d);
                for (int r = 1; r <= 10; ++r)
                    d.exec(
                        "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, jfJE, "
                        "dfJE) "
                        "values (2024, 12, 1, 30000, ?, 0, '销售商品', ?, ?, ?)",
                        {r, codes[r - 1], r <= 5 ? 1000.25 : 0.0, r <= 5 ? 0.0 : 1000.25});
                t.commit();
            }
            saveFloor.push_back(msSince(t0));
            d.exec("delete from pzGL where pzh = 30000");
        }
        report("saving a new voucher of 10 lines", save, saveFloor, "5 ms");
        // What keeping the month sums adds to the save: the same saves with the triggers
        // suspended (the sums are built again afterwards, not timed).
        {
            std::vector<double> plain, plainCpu;
            schema::SuspendMonthSums(d);
            const bool saved = saveVouchers(plain, plainCpu);
            schema::InstallMonthSums(d);
            if (!saved) return 1;
            std::printf(
                "  processor time of the save %.2f ms, of which the month sums' triggers %.2f ms "
                "(%.2f ms without them; wall %.2f ms)\n",
                median(saveCpu), median(saveCpu) - median(plainCpu), median(plainCpu),
                median(plain));
        }

        // 3 and 4. Clicking on lines of the last voucher of 2024.12: the balance before it.
        {
            TfrmPzSr w;
            w.cmbZT->setCurrentIndex(0);
            w.cmbZTSelect();
            const int lines = w.StringGrid1->rowCount() - 1;
            auto click = [&w](int row) {
                w.StringGrid1->setCurrent(vcol::Summary, row);
                w.StringGrid1Click();
            };
            std::vector<double> first, firstFloor, other, otherFloor;
            const std::string number = w.edtPzh->text().toStdString();
            const std::string firstCode = w.StringGrid1->cell(vcol::AccountCode, 1);
            // Click and floor take turns, so both meet the same load of the machine. Each
            // first click follows a write of the lines, as after a save: nothing read
            // before is kept.
            for (int i = 0; i < runs; ++i) {
                d.exec("update pzGL set jfJE = jfJE where ID = (select max(ID) from pzGL)");
                w.Balance.Forget();
                auto t0 = Clock::now();
                click(1);
                first.push_back(msSince(t0));
                t0 = Clock::now();
                click(2 + i % (lines - 1));
                other.push_back(msSince(t0));
                // The same click without the balance: the line panels and the hint only.
                t0 = Clock::now();
                w.StringGrid1->setCurrent(vcol::Summary, 2 + i % (lines - 1));
                w.ShowColumnHint();
                w.ShowLineDetail();
                otherFloor.push_back(msSince(t0));
                t0 = Clock::now();
                auto prev = d.query(
                    "select kjdm, fzdm1, sum(jfJE) - sum(dfJE) as je from pzGL where year = 2024 "
                    "and kjdm = ? and month <= 11 group by kjdm, fzdm1",
                    {firstCode});
                auto month = d.query(
                    "select kjdm, fzdm1, sum(jfJE) - sum(dfJE) as je from pzGL where year = 2024 "
                    "and kjdm = ? and month = 12 and pzh < ? group by kjdm, fzdm1",
                    {firstCode, number});
                firstFloor.push_back(msSince(t0));
            }
            if (w.lblYE3->text().isEmpty() || w.Balance.BalanceReads() < runs) {
                std::fprintf(stderr, "bench_voucher: no balance was shown\n");
                return 1;
            }
            click(1);
            std::printf("  (voucher 2024.12 #%s line 1: %s %s)\n", number.c_str(),
                        w.lblYE1->text().toStdString().c_str(),
                        w.lblYE3->text().toStdString().c_str());
            report("first click on a line after a write", first, firstFloor, "5 ms");
            report("a click on another line of it", other, otherFloor, "5 ms");
        }
        ctx.lists.Close();
        CloseDbQuery(ctx.VoucherQuery, true);
        CloseDbQuery(ctx.NumberQuery, true);
        CloseDbQuery(ctx.NumberList, true);
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_voucher: %s\n", e.what());
        return 1;
    }
    return 0;
}
