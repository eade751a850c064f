// The voucher tools on the large account set of bench_queries (BenchAccountSet.h):
//   - 复制、或冲销一笔凭证 (TfrmPzSr_CopyReverse): choosing the set in its selector until the
//     grid lists the 20,000 vouchers of 2024 and has repainted. Target 300 ms. Floor: the
//     window's voucher-list statement read into memory alone.
//   - 从本处的另一账套中复制凭证 (TfrmPzSr_FrmOther, kind 2): 确定 copying every voucher of
//     2024.12 into the same month of a second set with the same chart and subjects (no
//     voucher there: every number is free), checks, progress and the write in one
//     transaction. Target 1 s. Floor: the same lines read and inserted by one prepared
//     statement in one transaction.
//   - 修改凭证号 (TfrmPzSr_modiPzh): 确定 with a new number typed on every voucher of 2024.12
//     (the checks and the two passes through negative numbers, one transaction). Target
//     500 ms. Floor: the same two passes as two UPDATE statements in one transaction.
// The window and its floor take turns, so both meet the same load of the machine. What a
// run writes is undone before the next (not timed), so the sets stay as made.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_voucher_tools [folder] [--runs N]
// The account set is made once as <folder>/cwBench.mdb (default: the system's temporary
// folder; bench_queries makes the same file); the installation the windows need is made
// beside it in <folder>/vouchertoolsbench/.
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchInstall.h"
#include "core/MyDBUtils.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "core/ui/MyZtSelect.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "vouchers/VoucherFreeRenumber.h"
#include "vouchers/ui/MyPzSr_CopyReverse.h"
#include "vouchers/ui/MyPzSr_FrmOther.h"
#include "vouchers/ui/MyPzSr_modiPzh.h"

namespace {

namespace fs = std::filesystem;

void report(const char* what, const std::vector<double>& ms, const std::vector<double>& floor,
            const char* target) {
    const double m = median(ms), f = median(floor);
    std::printf("%-52s median %8.2f ms  (min %.2f)  floor %7.2f ms  ratio %5.1f  target %s\n", what,
                m, *std::min_element(ms.begin(), ms.end()), f, f > 0 ? m / f : 0.0, target);
}

// Messages are answered Yes and not shown.
int64_t count(const db::Database& d, const std::string& sql) { return d.scalar(sql).asInteger(); }

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 11);
    const int runs = args.runs;
    try {
        // The installation of the large set, and a second set of the same chart and subjects
        // without vouchers, both in bookkeeping month 2024.12.
        const std::string dbPath = InstallBenchSet(args.folder, "vouchertoolsbench");
        const std::string secondPath = SysDataDir + "cwBench2.mdb";
        db::Database(SysDataDir + "cwSys.mdb")
            .exec(
                "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, "
                "dwmc) values ('第二账套', 'cwBench2.mdb', '42', 2024, 1, 2024, 12, '某某分公司')");
        if (!db::Database::copyFile(dbPath, secondPath, true)) {
            std::fprintf(stderr, "bench_voucher_tools: cannot copy the set to %s\n",
                         secondPath.c_str());
            return 1;
        }
        const db::Database d(dbPath);
        const db::Database second(secondPath);
        second.exec("delete from pzGL");
        second.exec("vacuum");
        OperatorName = "张三";
        OperatorRights.clear();
        SilentSink sink;
        ScopedMessageSink scope(sink);
        vcl::ensureApplication();
        const int64_t decemberLines =
            count(d, "select count(*) from pzGL where year = 2024 and month = 12");
        const int64_t decemberVouchers =
            count(d, "select count(distinct pzh) from pzGL where year = 2024 and month = 12");
        std::printf(
            "account set: %lld lines; 2024.12: %lld vouchers, %lld lines; load average %s\n",
            static_cast<long long>(count(d, "select count(*) from pzGL")),
            static_cast<long long>(decemberVouchers), static_cast<long long>(decemberLines),
            loadAverage().c_str());

        // 1. The voucher list of 复制、或冲销一笔凭证.
        {
            TfrmPzSr_CopyReverse w;
            FillAccountSetCombo(w.AccountSetQuery, w.cmbZT, false);
            w.edtY->setText(QStringLiteral("2024"));
            w.cmbZT->setCurrentIndex(0);
            w.resize(809, 543);
            w.show();
            QApplication::processEvents();
            std::vector<double> list, listFloor;
            for (int i = 0; i < runs; ++i) {
                const auto t0 = Clock::now();
                w.cmbZTSelect();
                w.StringGrid1->viewport()->repaint();
                list.push_back(msSince(t0));

                const auto f0 = Clock::now();
                auto rs = d.query(
                    " SELECT a.*, b.zy,b.jfje,b.dfje,b.zdRen FROM (SELECT year, month, pzh, "
                    "min(id) AS min_id FROM pzGL where (year=?) GROUP BY year, month, pzh ) AS a "
                    "LEFT JOIN pzGL AS b  ON a.min_id=b.id",
                    {2024});
                listFloor.push_back(msSince(f0));
            }
            const int shown = w.StringGrid1->rowCount() - 1;
            // Every voucher of the year.
            if (shown < count(d,
                              "select count(*) from (select distinct month, pzh from pzGL "
                              "where year = 2024)")) {
                std::fprintf(stderr, "bench_voucher_tools: the list shows %d vouchers: %s\n", shown,
                             sink.last.c_str());
                return 1;
            }
            char what[96];
            std::snprintf(what, sizeof what, "复制、或冲销: listing %d vouchers of 2024", shown);
            report(what, list, listFloor, "300 ms");
            w.close();
        }

        // 2. A kind-2 copy of 2024.12 into the second set.
        {
            using namespace MyPzSr_FrmOther;
            std::vector<double> copy, copyFloor;
            for (int i = 0; i < runs; ++i) {
                TfrmPzSr_FrmOther w;
                CopySourceKind = 2;
                CopyDone = false;
                CopyTargetDbName = "cwBench2.mdb";
                CopyTargetKjgs = "42";
                CopyTargetBeginYear = 2024;
                CopyTargetBeginMonth = 1;
                CopyTargetJzYear = 2024;
                CopyTargetJzMonth = 12;
                w.lblZtmc_to->setText(QStringLiteral("第二账套"));
                w.FormShow();
                w.cmbZT_frm->setCurrentIndex(w.cmbZT_frm->findText(QStringLiteral("大账套")));
                w.cmbZT_frmSelect();
                w.edtY_frm->setText(QStringLiteral("2024"));
                w.edtM_frm->setText(QStringLiteral("12"));
                w.edtPzh1_frm->setText(QStringLiteral("1"));
                w.edtPzh2_frm->setText(QString::number(decemberVouchers + 100));
                w.rdoGrpEqu->setItemIndex(1);
                const auto t0 = Clock::now();
                w.btnYESClick();
                copy.push_back(msSince(t0));
                const int64_t written = count(second, "select count(*) from pzGL");
                if (!CopyDone || written != decemberLines) {
                    std::fprintf(stderr, "bench_voucher_tools: the copy wrote %lld lines: %s\n",
                                 static_cast<long long>(written), sink.last.c_str());
                    return 1;
                }
                second.exec("delete from pzGL");
                w.FormClose();

                // The floor: the lines read and inserted by one prepared statement.
                const auto f0 = Clock::now();
                {
                    auto lines = d.query("select * from pzGL where year = 2024 and month = 12");
                    const std::vector<std::string> names = lines->FieldNames();
                    std::string columns, marks;
                    std::vector<int> fields;
                    for (const std::string& name : names) {
                        if (name == "id") continue;
                        columns += (columns.empty() ? "" : ", ") + db::quoteName(name);
                        marks += marks.empty() ? "?" : ", ?";
                        fields.push_back(lines->FieldIndex(name));
                    }
                    const std::string insert =
                        "insert into pzGL (" + columns + ") values (" + marks + ")";
                    db::Transaction t(second);
                    db::Params values(fields.size());
                    for (lines->First(); !lines->Eof(); lines->Next()) {
                        for (size_t k = 0; k < fields.size(); ++k)
                            values[k] = lines->Fields(fields[k]).value();
                        second.exec(insert, values);
                    }
                    t.commit();
                }
                copyFloor.push_back(msSince(f0));
                second.exec("delete from pzGL");
            }
            char what[96];
            std::snprintf(what, sizeof what, "复制凭证 (kind 2): 2024.12, %lld lines",
                          static_cast<long long>(decemberLines));
            report(what, copy, copyFloor, "1 s");
        }

        // 3. Free renumbering of all of 2024.12: every voucher n becomes n + 5000 and, in the
        // next run, back again (both directions are the same work).
        {
            std::vector<double> renumber, renumberFloor;
            for (int i = 0; i < runs; ++i) {
                ModiPzhDbName = "cwBench.mdb";
                ModiPzhJzYear = 2024;
                ModiPzhJzMonth = 12;
                ModiPzhOK = 0;
                TfrmPzSr_modiPzh w;
                w.edtY->setText(QStringLiteral("2024"));
                w.edtM->setText(QStringLiteral("12"));
                w.FormShow();
                vcl::TStringGrid* g = w.StringGrid1;
                const int shift = i % 2 == 0 ? 5000 : -5000;
                int typed = 0;
                for (int r = 1; r < g->rowCount(); ++r) {
                    const std::string old = g->cell(rncol::OldNumber, r);
                    if (old.empty() || old == kGapText) continue;
                    g->setCell(rncol::NewNumber, r, std::to_string(std::stoi(old) + shift));
                    ++typed;
                }
                const auto t0 = Clock::now();
                w.btnYESClick();
                renumber.push_back(msSince(t0));
                if (ModiPzhOK != 1 || typed != decemberVouchers) {
                    std::fprintf(stderr, "bench_voucher_tools: the renumbering was refused: %s\n",
                                 sink.last.c_str());
                    return 1;
                }

                // The floor: the same two passes as two statements, then undone (not timed).
                const auto f0 = Clock::now();
                {
                    db::Transaction t(d);
                    d.exec(
                        "update pzGL set pzh = -(pzh + ?) where year = 2024 and month = 12 and "
                        "pzh > 0",
                        {-shift});
                    d.exec(
                        "update pzGL set pzh = -pzh where year = 2024 and month = 12 and pzh < 0");
                    t.commit();
                }
                renumberFloor.push_back(msSince(f0));
                d.exec("update pzGL set pzh = pzh + ? where year = 2024 and month = 12", {shift});
            }
            if (runs % 2 == 1)
                d.exec("update pzGL set pzh = pzh - 5000 where year = 2024 and month = 12");
            char what[96];
            std::snprintf(what, sizeof what, "修改凭证号: all %lld vouchers of 2024.12",
                          static_cast<long long>(decemberVouchers));
            report(what, renumber, renumberFloor, "500 ms");
        }
        std::printf("load average after: %s\n", loadAverage().c_str());
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_voucher_tools: %s\n", e.what());
        return 1;
    }
    return 0;
}
