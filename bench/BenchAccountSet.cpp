#include "bench/BenchAccountSet.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/schema/MonthSums.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Level1 {
    const char* dm;
    const char* mc;
    int fx;
    int sx;  // attribute of its leaves
};

// Level-1 accounts of the chart; each gets ten leaves (code + "01" .. "10").
const Level1 kLevel1[] = {
    {"1001", "库存现金", 0, 2},
    {"1002", "银行存款", 0, 2},
    {"1012", "其他货币资金", 0, 0},
    {"1101", "交易性金融资产", 0, 0},
    {"1121", "应收票据", 0, 7},
    {"1122", "应收账款", 0, 7},
    {"1123", "预付账款", 0, 7},
    {"1131", "应收股利", 0, 0},
    {"1132", "应收利息", 0, 0},
    {"1221", "其他应收款", 0, 7},
    {"1231", "坏账准备", 1, 0},
    {"1401", "材料采购", 0, 0},
    {"1402", "在途物资", 0, 0},
    {"1403", "原材料", 0, 4},
    {"1404", "材料成本差异", 0, 0},
    {"1405", "库存商品", 0, 4},
    {"1406", "发出商品", 0, 4},
    {"1407", "商品进销差价", 1, 0},
    {"1408", "委托加工物资", 0, 0},
    {"1411", "周转材料", 0, 3},
    {"1471", "存货跌价准备", 1, 0},
    {"1501", "持有至到期投资", 0, 0},
    {"1503", "可供出售金融资产", 0, 0},
    {"1511", "长期股权投资", 0, 0},
    {"1521", "投资性房地产", 0, 0},
    {"1531", "长期应收款", 0, 7},
    {"1601", "固定资产", 0, 14},
    {"1602", "累计折旧", 1, 13},
    {"1603", "固定资产减值准备", 1, 0},
    {"1604", "在建工程", 0, 5},
    {"1605", "工程物资", 0, 0},
    {"1606", "固定资产清理", 0, 0},
    {"1701", "无形资产", 0, 0},
    {"1702", "累计摊销", 1, 0},
    {"1711", "商誉", 0, 0},
    {"1801", "长期待摊费用", 0, 9},
    {"1811", "递延所得税资产", 0, 0},
    {"1901", "待处理财产损溢", 0, 0},
    {"2001", "短期借款", 1, 0},
    {"2101", "交易性金融负债", 1, 0},
    {"2201", "应付票据", 1, 7},
    {"2202", "应付账款", 1, 7},
    {"2203", "预收账款", 1, 7},
    {"2211", "应付职工薪酬", 1, 0},
    {"2221", "应交税费", 1, 0},
    {"2231", "应付利息", 1, 0},
    {"2232", "应付股利", 1, 0},
    {"2241", "其他应付款", 1, 7},
    {"2401", "递延收益", 1, 0},
    {"2501", "长期借款", 1, 0},
    {"2502", "应付债券", 1, 0},
    {"2701", "长期应付款", 1, 0},
    {"2711", "专项应付款", 1, 0},
    {"2801", "预计负债", 1, 0},
    {"2901", "递延所得税负债", 1, 0},
    {"4001", "实收资本", 1, 0},
    {"4002", "资本公积", 1, 0},
    {"4101", "盈余公积", 1, 0},
    {"4103", "本年利润", 1, 0},
    {"4104", "利润分配", 1, 0},
    {"4201", "库存股", 0, 0},
    {"5001", "生产成本", 0, 5},
    {"5101", "制造费用", 0, 6},
    {"5201", "劳务成本", 0, 5},
    {"5301", "研发支出", 0, 5},
    {"6001", "主营业务收入", 1, 5},
    {"6011", "利息收入", 1, 0},
    {"6021", "手续费及佣金收入", 1, 0},
    {"6031", "保费收入", 1, 0},
    {"6041", "租赁收入", 1, 0},
    {"6051", "其他业务收入", 1, 0},
    {"6061", "汇兑损益", 1, 0},
    {"6101", "公允价值变动损益", 1, 0},
    {"6111", "投资收益", 1, 0},
    {"6201", "摊回保险责任准备金", 1, 0},
    {"6202", "摊回赔付支出", 1, 0},
    {"6203", "摊回分保费用", 1, 0},
    {"6301", "营业外收入", 1, 0},
    {"6401", "主营业务成本", 0, 5},
    {"6402", "其他业务成本", 0, 0},
    {"6403", "税金及附加", 0, 0},
    {"6411", "利息支出", 0, 0},
    {"6421", "手续费及佣金支出", 0, 0},
    {"6501", "提取未到期责任准备金", 0, 0},
    {"6502", "提取保险责任准备金", 0, 0},
    {"6511", "赔付支出", 0, 0},
    {"6521", "保单红利支出", 0, 0},
    {"6531", "退保金", 0, 0},
    {"6541", "分出保费", 0, 0},
    {"6542", "分保费用", 0, 0},
    {"6601", "销售费用", 0, 6},
    {"6602", "管理费用", 0, 6},
    {"6603", "财务费用", 0, 0},
    {"6604", "勘探费用", 0, 0},
    {"6701", "资产减值损失", 0, 0},
    {"6711", "营业外支出", 0, 0},
    {"6801", "所得税费用", 0, 0},
    {"6901", "以前年度损益调整", 0, 0},
    {"1321", "代理业务资产", 0, 0},
    {"2314", "代理业务负债", 1, 0},
};
constexpr int kLeavesPerLevel1 = 10;
constexpr int kLastYear = BenchLastYear;

// Auxiliary categories by the attribute of the account that uses them.
int categoryOf(int sx) {
    switch (sx) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 9:
            return sx;
        case 13:
        case 14:
            return 14;
        default:
            return 0;
    }
}

struct Leaf {
    std::string dm;
    int fx;
    int sx;
};

// The set: the chart, the subjects, opening balances of January of the first year, and
// LinesPerYear voucher lines in each of Years years ending with 2024.
}  // namespace

void MakeBenchAccountSet(const std::string& path, int linesPerYear, int years) {
    std::printf("making %s ...\n", path.c_str());
    std::fflush(stdout);
    auto t0 = Clock::now();
    schema::CreateDatabase(schema::DbKind::Wrk, path);
    db::Database d(path);
    std::mt19937 rng(20240101);
    db::BatchScope batch(d);
    // The lines go in without the triggers that keep their month sums, which are built
    // once at the end, as the schema upgrade builds them for a set made before them.
    schema::SuspendMonthSums(d);

    std::vector<Leaf> leaves;
    for (const Level1& a : kLevel1) {
        d.exec("insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx) values (?, ?, 1, 0, ?, ?, 0)",
               {a.dm, a.mc, a.dm[0] - '0', a.fx});
        for (int i = 1; i <= kLeavesPerLevel1; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "%s%02d", a.dm, i);
            d.exec(
                "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx) values (?, ?, 2, 1, ?, ?, ?)",
                {code, std::string(a.mc) + "明细" + std::to_string(i), a.dm[0] - '0', a.fx, a.sx});
            leaves.push_back({code, a.fx, a.sx});
        }
    }

    // 2,000 auxiliary subjects over the categories the leaves use.
    const std::vector<std::pair<int, int>> categories = {{7, 900}, {6, 60}, {5, 300}, {4, 200},
                                                         {3, 100}, {2, 40}, {9, 100}, {14, 300}};
    std::vector<std::vector<int64_t>> subjectsOf(15);
    for (const auto& [bh, count] : categories) {
        for (int i = 0; i < count; ++i) {
            d.exec("insert into fzkmGL (bh, mc, sx, dwmc) values (?, ?, 0, '个')",
                   {bh, "辅助" + std::to_string(bh) + "-" + std::to_string(i + 1)});
            subjectsOf[size_t(bh)].push_back(d.lastInsertId());
        }
    }
    auto subjectFor = [&](const Leaf& leaf, std::mt19937& r) -> int64_t {
        int bh = categoryOf(leaf.sx);
        if (!bh) return 0;
        const auto& list = subjectsOf[size_t(bh)];
        // Skewed: a few subjects carry most of the lines.
        std::uniform_real_distribution<double> u(0, 1);
        return list[size_t(double(list.size()) * u(r) * u(r))];
    };

    // Opening balances of January: every leaf, and up to five subjects of each leaf that
    // has a category.
    const int firstYear = kLastYear - years + 1;
    std::uniform_int_distribution<int> cents(100, 10000000);
    for (const Leaf& leaf : leaves) {
        const int n = categoryOf(leaf.sx) ? 5 : 1;
        for (int k = 0; k < n; ++k) {
            const double je = cents(rng) / 100.0;
            const double sl =
                (leaf.sx == 3 || leaf.sx == 4 || leaf.sx == 14) ? double(cents(rng) % 1000) : 0.0;
            d.exec(
                "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE, ncSL, SL) "
                "values (?, 1, ?, ?, ?, ?, ?, ?, ?)",
                {firstYear, leaf.dm, subjectFor(leaf, rng), leaf.sx, je, je, sl, sl});
        }
    }

    // Vouchers of 10 lines, 5 debit and 5 credit, over the 12 months. Leaves are picked
    // with a skew, so some accounts are busy.
    const char* const summaries[] = {"销售商品",   "采购材料", "支付货款", "收到货款",
                                     "报销费用",   "计提工资", "缴纳税费", "结转成本",
                                     "银行手续费", "计提折旧", "领用材料", "收到投资"};
    std::uniform_real_distribution<double> u(0, 1);
    std::uniform_int_distribution<int> amount(100, 5000000);
    const int vouchers = linesPerYear / 10;
    for (int year = firstYear; year <= kLastYear; ++year) {
        int pzh = 0, month = 0;
        for (int v = 0; v < vouchers; ++v) {
            const int m = int(int64_t(v) * 12 / vouchers) + 1;
            if (m != month) {
                month = m;
                pzh = 0;
            }
            ++pzh;
            const int day = 1 + v % 28;
            const char* zy = summaries[rng() % 12];
            double debitTotal = 0;
            for (int k = 0; k < 10; ++k) {
                const Leaf& leaf = leaves[size_t(double(leaves.size()) * u(rng) * u(rng))];
                double je = amount(rng) / 100.0;
                if (k == 9) je = debitTotal > 0 ? debitTotal : je;  // balances the voucher roughly
                const bool debit = k < 5;
                if (debit) debitTotal += je;
                if (k >= 5 && k < 9) debitTotal -= je;
                const double sl =
                    (leaf.sx == 3 || leaf.sx == 4 || leaf.sx == 14) ? double(1 + rng() % 50) : 0.0;
                d.exec(
                    "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, kjsx, "
                    "fzdm1, jfSL, jfJE, dfSL, dfJE) "
                    "values (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {year, m, day, pzh, k + 1, zy, leaf.dm, leaf.sx, subjectFor(leaf, rng),
                     debit ? sl : 0.0, debit ? je : 0.0, debit ? 0.0 : sl, debit ? 0.0 : je});
            }
        }
    }
    schema::InstallMonthSums(d);
    batch.commit();
    std::printf("made in %.1f s: %lld lines, %lld opening rows\n",
                std::chrono::duration<double>(Clock::now() - t0).count(),
                static_cast<long long>(d.scalar("select count(*) from pzGL").asInteger()),
                static_cast<long long>(d.scalar("select count(*) from yeGL").asInteger()));
}

int BenchLinesPerYear() {
    const char* lines = std::getenv("KORVEL_BENCH_LINES");
    const int n = lines ? std::atoi(lines) : 0;
    return n >= 10 ? n : 200000;
}

void MakeBenchAccountSet(const std::string& path) {
    MakeBenchAccountSet(path, BenchLinesPerYear(), 1);
}

std::string BenchAccountSetIn(const std::string& folder) {
    const std::string path = folder + "/cwBench.mdb";
    if (!std::filesystem::exists(path)) MakeBenchAccountSet(path);
    return path;
}
