// One keystroke in the pickers: the account picker over 4,000 leaf accounts and the
// auxiliary-subject picker over 10,000 subjects, each key narrowing the list in memory and
// refilling the grid, as the windows do. The floor is the same test done the simplest
// fast way: a plain loop asking whether one of the four lowered columns holds the text,
// with nothing shown.
// Run by hand: QT_QPA_PLATFORM=offscreen ./bench_picker
#include <unistd.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyStrUtils.h"
#include "core/schema/ComputedQueries.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "shell/ui/MySelect2.h"
#include "shell/ui/MySelectKm2.h"

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Characters that occur more than once in this text stay repeated in the pool, so generated names
// pick them more often.
const char* const kPool =
    "银行存款现金应收账款预付其他货币资金短期投资股票债券基金原材料库存商品周转包装物低值易耗品"
    "长期股权固定资产累计折旧在建工程无形摊销待处理财产损溢短期借款应付票据职工薪酬应交税费增值税"
    "利润分配本年生产成本制造费用主营业务收入销售管理财务营业外支出所得税北京上海广州深圳华东华南"
    "工贸实业科技发展有限公司商店厂部门项目单位甲乙丙丁";

// Splits the pool with gbk::next, which moves pos past one whole character per call. The
// characters take several bytes in UTF-8, so indexing the string by byte would cut them apart.
std::vector<std::string> poolChars() {
    std::vector<std::string> out;
    const std::string s = kPool;
    size_t pos = 0;
    while (pos < s.size()) {
        const gbk::Char c = gbk::next(s, pos);
        out.emplace_back(c.utf8);
    }
    return out;
}

// Draws characters with a linear congruential generator, so a given seed and length give the same
// name in every run. The index comes from bit 16 upward because the low bits of such a generator
// repeat quickly. The unsigned product wraps by definition, and seed is a copy, so callers must
// step their own.
std::string name(const std::vector<std::string>& pool, unsigned seed, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        out += pool[(seed >> 16) % pool.size()];
    }
    return out;
}

// Both figures are in milliseconds; measure uses mean as a running sum until its final division.
struct Timing {
    double mean = 0, worst = 0;
};

// One row as the floor searches it, built from the same values that go into the database.
struct Lowered {
    std::string code, py, wb, mc;
};

// The floor: does one of the four lowered columns hold the lowered text.
int floorMatch(const std::vector<Lowered>& rows, const std::string& typed) {
    // Lowered once per key, outside the row loop. An empty text is found at position 0 of any
    // string, so it counts every row.
    const std::string t = gbk::asciiLower(typed);
    int n = 0;
    for (const Lowered& r : rows)
        if (r.code.find(t) != std::string::npos || r.py.find(t) != std::string::npos ||
            r.wb.find(t) != std::string::npos || r.mc.find(t) != std::string::npos)
            ++n;
    return n;
}

}  // namespace

int main() {
    schema::RegisterComputedQueries();
    vcl::ensureApplication();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("korvelbenchpicker" + std::to_string(::getpid()));
    // The process id in the folder name keeps simultaneous runs apart.
    std::filesystem::create_directories(dir / "sysdata");
    SetProgramFilePath((dir / "Zanfeld").string());
    ExeDir = DataRootDir = dir.string() + "/";
    SysDataDir = (dir / "sysdata").string() + "/";
    const std::string path = SysDataDir + "cw001.mdb";
    schema::CreateDatabase(schema::DbKind::Wrk, path);
    db::Database d(path);

    const std::vector<std::string> pool = poolChars();
    std::vector<Lowered> accounts, subjects;
    {
        db::BatchScope batch(d);
        unsigned seed = 7;
        // Codes run from 1001 to 1991 in steps of 10, so they always have four digits.
        for (int p = 0; p < 100; ++p) {
            const std::string code = std::to_string(1001 + p * 10);
            const std::string mc = name(pool, seed += 31, 4);
            d.exec("insert into kjkmGL (dm, mc, py, wb, jc, mj) values (?, ?, ?, ?, 1, 0)",
                   {code, mc, PinyinInitials(mc), WubiInitials(mc)});
            // Forty children under each of 100 parents give the 4,000 leaves, coded 1001001 to
            // 1991040.
            for (int c = 1; c <= 40; ++c) {
                char child[8];
                std::snprintf(child, sizeof child, "%03d", c);
                seed += 17;
                // Lengths run from 2 to 6: the first child has seed 7 + 31 + 17 = 55, and 55 % 5 =
                // 0 gives two characters.
                const std::string leaf = name(pool, seed, 2 + int(seed % 5));
                d.exec("insert into kjkmGL (dm, mc, py, wb, jc, mj) values (?, ?, ?, ?, 2, 1)",
                       {code + child, leaf, PinyinInitials(leaf), WubiInitials(leaf)});
                // Only leaves are collected, not their parents. The name column needs no lowering,
                // since the pool holds no ASCII letters.
                accounts.push_back({code + child, gbk::asciiLower(PinyinInitials(leaf)),
                                    gbk::asciiLower(WubiInitials(leaf)), mc + "  " + leaf});
            }
        }
        for (int i = 0; i < 10000; ++i) {
            seed += 13;
            // The number at the end keeps all names distinct, even where the drawn characters
            // coincide.
            const std::string mc = name(pool, seed, 3 + int(seed % 6)) + std::to_string(i);
            d.exec("insert into fzkmGL (bh, mc, py, wb) values (7, ?, ?, ?)",
                   {mc, PinyinInitials(mc), WubiInitials(mc)});
            // Subjects have no code, so that column can match only the empty text.
            subjects.push_back(
                {"", gbk::asciiLower(PinyinInitials(mc)), gbk::asciiLower(WubiInitials(mc)), mc});
        }
        batch.commit();
    }

    // Neighbouring entries differ, as do the last and the first, so each setText in the repeated
    // rounds is a real change; QLineEdit sends no textChanged for an unchanged text.
    const std::vector<QString> typing = {
        QStringLiteral("y"),    QStringLiteral("yh"), QStringLiteral("yhc"),
        QStringLiteral("1"),    QStringLiteral("10"), QStringLiteral("105"),
        QStringLiteral("1051"), QStringLiteral("银"), QStringLiteral("银行"),
        QStringLiteral("zzzz"), QStringLiteral("g"),  QString()};

    // Times setText and afterText together, one sample per text: 12 texts over 5 rounds give 60
    // samples. The caller passes in afterText whatever the window needs beyond the text change to
    // start filtering.
    auto measure = [&](QLineEdit* input, const std::function<void()>& afterText) {
        Timing t;
        const int rounds = 5;
        for (int round = 0; round < rounds; ++round)
            for (const QString& text : typing) {
                const auto start = Clock::now();
                input->setText(text);
                afterText();
                const double ms = msSince(start);
                t.mean += ms;
                t.worst = std::max(t.worst, ms);
            }
        t.mean /= double(rounds * typing.size());
        return t;
    };

    // The account picker filters on the key's release.
    SelectKm2DbName = "cw001.mdb";
    SelectKm2Reload = true;
    SelectKm2DemoMode = true;
    auto* km = new TfrmSelectKm2(nullptr);
    km->show();
    vcl::sendKeyUp(km->txtInput, vcl::VK_F5);
    // The header row is not counted.
    const int accountRows = km->StringGrid1->rowCount() - 1;
    // setText has already put the text in place, so the key code adds no letter; the release is
    // there to start the filter.
    const Timing accountKey = measure(km->txtInput, [&] { vcl::sendKeyUp(km->txtInput, 'A'); });

    // The list picker filters on every change of its text.
    Select2Caller = "bench";
    Select2DbName = "cw001.mdb";
    Select2Sql = "SELECT * FROM fzkmGL_sx_1bh1kj";
    // 7 is the bh given to every subject above, and 1001001 is the first leaf account created.
    Select2Param1 = "7";
    Select2Param2 = "1001001";
    Select2DemoMode = true;
    auto* fz = new TfrmSelect2(nullptr);
    fz->show();
    const int subjectRows = fz->StringGrid1->rowCount() - 1;
    // Nothing is needed after the text change, which filters by itself.
    const Timing subjectKey = measure(fz->txtInput, [] {});

    // Times the whole loop and divides by the 60 searches, as a single search is short; so the
    // floor has a mean but no worst case. Printing the hits keeps the searches from being
    // optimised away.
    auto floorTime = [&](const std::vector<Lowered>& rows) {
        const auto start = Clock::now();
        int hits = 0;
        const int rounds = 5;
        for (int round = 0; round < rounds; ++round)
            for (const QString& text : typing) hits += floorMatch(rows, text.toStdString());
        const double ms = msSince(start) / double(rounds * typing.size());
        std::printf("(floor over %zu rows: %d hits)\n", rows.size(), hits);
        return ms;
    };
    const double accountFloor = floorTime(accounts);
    const double subjectFloor = floorTime(subjects);

    std::printf("account picker, %d leaf accounts, one key (filter + grid refill):\n", accountRows);
    std::printf("  mean %7.2f ms, worst %7.2f ms (target < 5); floor %6.3f ms, mean/floor %5.1f\n",
                accountKey.mean, accountKey.worst, accountFloor, accountKey.mean / accountFloor);
    std::printf("list picker, %d subjects, one key (filter + grid refill):\n", subjectRows);
    std::printf("  mean %7.2f ms, worst %7.2f ms (target < 5); floor %6.3f ms, mean/floor %5.1f\n",
                subjectKey.mean, subjectKey.worst, subjectFloor, subjectKey.mean / subjectFloor);

    // The windows go first, then their queries and the connections, and the folder holding the
    // database file is removed last.
    delete km;
    delete fz;
    CloseDbQuery(SelectKm2Query, true);
    CloseDbQuery(Select2Query, true);
    db::Database::closeAll();
    std::filesystem::remove_all(dir);
    return 0;
}
