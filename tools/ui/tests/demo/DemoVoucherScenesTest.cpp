// The voucher entry and the correction played on the set the building scenes leave, and the
// full run through the period end. What the scenes store is read back from the database and
// the month's report workbook and compared with the vouchers and figures worked out by hand
// from the script's lines and the opening balances (5000000 in the bank and in capital).
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "DemoFixture.h"
#include "core/MyPubStatus.h"
#include "platform/workbook/Workbook.h"
#include "reports/ReportTemplates.h"

namespace {

// One stored voucher line as the test compares it: account, auxiliary subject's name,
// debit, credit, quantity, price.
using Line = std::tuple<std::string, std::string, double, double, double, double>;
using Vouchers = std::map<int64_t, std::vector<Line>>;

// The four vouchers of the script, by hand: each line's side and amount, and the unit price
// of the goods lines as the amount over the quantity (550000 / 1000 and so on).
const Vouchers& scriptVouchers() {
    static const Vouchers v = {
        {1, {{"1001", "现金库", 30000, 0, 0, 0}, {"1002", "工行城东分理处", 0, 30000, 0, 0}}},
        {2,
         {{"1405", "茅台酒", 550000, 0, 1000, 550},
          {"1405", "五粮液", 700000, 0, 2000, 350},
          {"2202", "甲公司", 0, 250000, 0, 0},
          {"1002", "工行城东分理处", 0, 1000000, 0, 0}}},
        {3,
         {{"1122", "乙公司", 1000000, 0, 0, 0},
          {"1122", "丙公司", 1008500, 0, 0, 0},
          {"5001", "茅台酒", 0, 1000000, 800, 1250},
          {"5001", "五粮液", 0, 950000, 1000, 950},
          {"2221001001", "", 0, 58500, 0, 0}}},
        {4, {{"5602006", "", 5600, 0, 0, 0}, {"1001", "现金库", 0, 5600, 0, 0}}},
    };
    return v;
}

class DemoVoucherScenes : public DemoRun {
protected:
    void buildSet() {
        installReportTemplate();
        ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
        ASSERT_TRUE(play(&TfrmDemo::sTxtJc2KmsClick));
        ASSERT_TRUE(play(&TfrmDemo::sTxtJcYEClick));
        ASSERT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
        boxes.asked.clear();
    }
    // The stored lines of 2024.3 by voucher, in their order; quantity and price are those
    // of the line's side.
    Vouchers stored(bool withGenerated = false) const {
        Vouchers out;
        auto rows = set().query(
            std::string("select p.pzh, p.kjdm, coalesce(trim(f.mc), '') as aux, p.jfJE, p.dfJE, "
                        "p.jfsl, p.jfdj, p.dfsl, p.dfdj from pzGL p left join fzkmGL f on "
                        "f.id = p.fzdm1 and p.fzdm1 <> 0 where p.year = 2024 and p.month = 3") +
            (withGenerated ? "" : " and coalesce(p.IsAuto, 0) = 0") + " order by p.pzh, p.XhInPzh");
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const double debit = rows->FieldByName("jfJE").AsFloat();
            const bool credit = debit == 0;
            out[rows->FieldByName("pzh").AsInteger()].emplace_back(
                rows->AsString("kjdm"), rows->AsString("aux"), debit,
                rows->FieldByName("dfJE").AsFloat(),
                rows->FieldByName(credit ? "dfsl" : "jfsl").AsFloat(),
                rows->FieldByName(credit ? "dfdj" : "jfdj").AsFloat());
        }
        return out;
    }
    int64_t bookMonth() const {
        return sys()
            .scalar("select JzMonth from ztGL where mc = ?", {std::string(DemoAccountSetName)})
            .asInteger();
    }
    int64_t setId() const {
        return sys()
            .scalar("select id from ztGL where mc = ?", {std::string(DemoAccountSetName)})
            .asInteger();
    }
    // The report template of the demo set's accounting system in sysdata/, as an
    // installation has it: the creation copies it as the set's report definition, without
    // which the period end writes no month report.
    void installReportTemplate() {
        const char* src = std::getenv("KORVEL_SOURCE_DIR");
        std::ifstream in(std::string(src && *src ? src : ".") + "/data/reports/bbdy_zd51.txt",
                         std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        std::string error;
        ASSERT_TRUE(rpt::ParseTemplate(text, tpl, error)) << error;
        rpt::BuildTemplateWorkbook(tpl)->saveAs(SysDataDir + "bbdy_zd51.xlsx");
    }
    rpt::Template tpl;
    // The figures of March's report workbook by the tags of the system's report definition.
    std::map<std::string, std::map<rpt::Period, double>> reportFigures() {
        std::map<std::string, std::map<rpt::Period, double>> v;
        std::vector<rpt::Cell> cells;
        std::string error;
        EXPECT_TRUE(rpt::LayOutTemplate(tpl, cells, error)) << error;
        const std::string path = ReportDir + "报表_帐套" + std::to_string(setId()) + "_202403.xlsx";
        if (!QFileInfo::exists(QString::fromStdString(path))) {
            ADD_FAILURE() << "no report workbook " << path;
            return v;
        }
        auto filled = wb::Workbook::open(path);
        for (const rpt::Cell& c : cells)
            if (!c.tag.empty())
                v[c.tag][c.period] = std::atof(filled->sheet(c.sheet).value(c.row, c.col).c_str());
        return v;
    }
    // March's balance sheet, income and cash flow, as worked out from the vouchers by hand:
    // cash 24400, bank 3970000, receivables 2008500, goods 1250000; payables 250000, tax
    // 58500; profit 1950000 - 5600; cash and bank moved by 24400 - 1030000.
    void expectMarchReport() {
        auto v = reportFigures();
        EXPECT_DOUBLE_EQ(v["assets"][rpt::Period::End], 7252900);
        EXPECT_DOUBLE_EQ(v["liabilities"][rpt::Period::End], 308500);
        EXPECT_DOUBLE_EQ(v["equity"][rpt::Period::End], 6944400);
        EXPECT_DOUBLE_EQ(v["claims"][rpt::Period::End], 7252900);
        EXPECT_DOUBLE_EQ(v["result"][rpt::Period::Month], 1944400);
        EXPECT_DOUBLE_EQ(v["cashnet"][rpt::Period::Month], -1005600);
    }
    // Closes the voucher window a scene left open once the scene has stopped, noting it.
    void closeVoucherWindowWhenStopped() {
        auto left = std::make_shared<bool>(false);
        everyPoll.push_back([this, left] {
            if (!demo || demo->Timer1->enabled() || QApplication::activeModalWidget() == nullptr)
                return;
            QWidget* w = vcl::findWindow(QStringLiteral("TfrmPzSr"));
            if (!w || QApplication::activeModalWidget() != w) return;
            *left = true;
            // Closing it may ask whether to save (the window still marked as changed); this
            // poll cannot answer while it waits in that question, so a timer of its own says
            // No: nothing is saved, and the stored vouchers the test checks stay as the run
            // left them.
            QTimer::singleShot(20, [] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QMessageBox*>(top);
                        box && box->isVisible() &&
                        box->text().startsWith(QStringLiteral("你可能修改了数据")))
                        if (auto* no = box->findChild<QAbstractButton*>(QStringLiteral("btnNo")))
                            no->click();
            });
            w->close();
        });
        leftOpen = left;
    }
    std::shared_ptr<bool> leftOpen;
};

TEST_F(DemoVoucherScenes, EntryStoresTheScriptsFourVouchersAndThePeriodEndReportsThem) {
    buildSet();
    ASSERT_TRUE(play(&TfrmDemo::sTxtPzSrClick));
    EXPECT_FALSE(demo->compact());
    EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(stored(), scriptVouchers());
    // Each voucher balances, summed by the database.
    auto sums = set().query(
        "select pzh, sum(jfJE) as d, sum(dfJE) as c from pzGL group by pzh order by pzh");
    const double expected[] = {30000, 1250000, 2008500, 5600};
    int n = 0;
    for (sums->First(); !sums->Eof(); sums->Next(), ++n) {
        ASSERT_LT(n, 4);
        EXPECT_DOUBLE_EQ(sums->FieldByName("d").AsFloat(), expected[n]);
        EXPECT_DOUBLE_EQ(sums->FieldByName("c").AsFloat(), expected[n]);
    }
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::count(boxes.asked.begin(), boxes.asked.end(), QStringLiteral("保存成功！")), 4);

    // The period end closes March: the closing vouchers 5 and 6, and the month's workbook.
    ASSERT_TRUE(play(&TfrmDemo::sTxtPzQMClick));
    EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
    EXPECT_EQ(bookMonth(), 4);
    const Vouchers all = stored(true);
    ASSERT_EQ(all.size(), 6u);
    // The sales are closed with their quantities.
    EXPECT_EQ(all.at(5), (std::vector<Line>{{"5001", "茅台酒", 1000000, 0, 800, 1250},
                                            {"5001", "五粮液", 950000, 0, 1000, 950},
                                            {"3103", "", 0, 1950000, 0, 0}}));
    EXPECT_EQ(all.at(6),
              (std::vector<Line>{{"3103", "", 5600, 0, 0, 0}, {"5602006", "", 0, 5600, 0, 0}}));
    expectMarchReport();
}

TEST_F(DemoVoucherScenes, ARepeatWipesTheOldVouchersOrAddsTheNewOnes) {
    buildSet();
    ASSERT_TRUE(play(&TfrmDemo::sTxtPzSrClick));
    struct Case {
        bool wipe;
        size_t vouchers;
    };
    for (const Case c : {Case{true, 4}, Case{false, 8}}) {
        demo->chkDelPZ->setChecked(c.wipe);
        ASSERT_TRUE(play(&TfrmDemo::sTxtPzSrClick));
        EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
        const Vouchers v = stored();
        ASSERT_EQ(v.size(), c.vouchers) << c.wipe;
        // The new ones follow the old ones with the script's lines.
        for (int64_t pzh = 1; pzh <= int64_t(c.vouchers); ++pzh)
            EXPECT_EQ(v.at(pzh), scriptVouchers().at((pzh - 1) % 4 + 1)) << pzh;
    }
}

TEST_F(DemoVoucherScenes, AMissingSubjectDropsTheVoucherAndEndsWithTheWindowOpen) {
    buildSet();
    set().exec("delete from fzkmGL where trim(mc) = '五粮液'");
    closeVoucherWindowWhenStopped();
    ASSERT_TRUE(play(&TfrmDemo::sTxtPzSrClick));
    EXPECT_TRUE(*leftOpen);
    EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
    EXPECT_TRUE(boxes.asked.contains(QStringLiteral("确实要放弃吗？")));
    const Vouchers v = stored();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v.at(1), scriptVouchers().at(1));
}

TEST_F(DemoVoucherScenes, TheFullRunClosesMarchAndTheCorrectionClosesItAgain) {
    installReportTemplate();
    demo->TrackBar1->setValue(3);
    ASSERT_TRUE(play(&TfrmDemo::sTxtTotal2Click, 300000));
    EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
    EXPECT_EQ(DemoPart, 16);  // past the last of the eight output parts
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(stored(), scriptVouchers());
    EXPECT_EQ(bookMonth(), 4);
    EXPECT_TRUE(boxes.asked.contains(QStringLiteral("数据已检查完毕，请看界面上的说明。")));
    expectMarchReport();

    // The correction: 111 more on voucher 1's first line and on its counter line, saved into
    // the closed month after its question, then the check and the period end again.
    boxes.asked.clear();
    ASSERT_TRUE(play(&TfrmDemo::sTxtPzModiClick, 120000));
    EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
    EXPECT_EQ(DemoPart, 4);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    Vouchers expected = scriptVouchers();
    expected[1] = {{"1001", "现金库", 30111, 0, 0, 0}, {"1002", "工行城东分理处", 0, 30111, 0, 0}};
    EXPECT_EQ(stored(), expected);
    EXPECT_TRUE(wasShown(QStringLiteral("该凭证是已经结账(即【期末处理】)过的月份，保存吗？")))
        << boxes.asked.join('|').toStdString();
    EXPECT_TRUE(boxes.asked.contains(QStringLiteral("数据已检查完毕，请看界面上的说明。")));
    EXPECT_TRUE(boxes.asked.contains(QStringLiteral("期末处理已经完成，请看界面上的说明。")));
    EXPECT_EQ(bookMonth(), 4);
    // Cash and bank move by the same 111: no total changes.
    expectMarchReport();
}

TEST_F(DemoVoucherScenes, ACorrectionWithoutACounterLineFailsBeforeChangingAnything) {
    buildSet();
    // Voucher 1 debits 100 and -100: no line on the credit side to keep it balanced.
    for (const auto& [xh, amount] : {std::pair{1, 100.0}, std::pair{2, -100.0}})
        set().exec(
            "insert into pzGL (year, month, day, pzh, XhInPzh, zy, kjdm, fzdm1, kjsx, jfJE, dfJE) "
            "values (2024, 3, 5, 1, ?, '更正', '1001', 0, 0, ?, 0)",
            {xh, amount});
    const Vouchers before = stored();
    closeVoucherWindowWhenStopped();
    ASSERT_TRUE(play(&TfrmDemo::sTxtPzModiClick));
    ASSERT_EQ(answered.size(), 1);
    EXPECT_TRUE(answered.front().startsWith(QStringLiteral("演示过程中出现意外！")));
    answered.clear();
    EXPECT_TRUE(*leftOpen);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(DemoPart, 1);
}

}  // namespace
