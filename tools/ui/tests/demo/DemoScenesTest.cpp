// The scenes that build the demo account set, played through the real windows: its creation,
// its accounts' attributes and auxiliary subjects, its opening balances and the full run.
// What they leave is read back from the databases and checked against the script's data.
#include <map>
#include <set>

#include "DemoFixture.h"

namespace {

// Plays demo scenes by handing a click handler of the demo window to `play()`, then compares the
// rows they wrote with the tables held here. `set()` queries the demo account set and `sys()` the
// list of sets, while `boxes.asked` gathers message texts and callbacks in `everyPoll` watch a
// scene as it runs. The scenes build on each other, so a test first plays the ones its subject
// needs: creation, then accounts and subjects, then opening balances. Message texts pile up across
// runs, which is why tests clear them before a run whose boxes they count.
class DemoScenes : public DemoRun {
protected:
    // An account missing from the chart gets no entry here rather than a 0, so a deleted account
    // and one without an attribute stay distinguishable.
    std::map<std::string, int64_t> attributes() {
        std::map<std::string, int64_t> out;
        auto rows = set().query(
            "select dm, sx from kjkmGL where dm in ('1001', '1002', '1122', "
            "'1221', '2202', '2241', '1405', '5001', '3001')");
        for (rows->First(); !rows->Eof(); rows->Next())
            out[rows->AsString("dm")] = rows->FieldByName("sx").AsInteger();
        return out;
    }
    // Auxiliary subjects by name with their code bh, each name once.
    std::multimap<std::string, int64_t> auxSubjects() {
        // A multimap keeps a name stored twice, so the check for a count of exactly 1 can fail on
        // duplicates; a plain map would hide them.
        std::multimap<std::string, int64_t> out;
        auto rows = set().query("select trim(mc) as mc, bh from fzkmGL");
        for (rows->First(); !rows->Eof(); rows->Next())
            out.emplace(rows->AsString("mc"), rows->FieldByName("bh").AsInteger());
        return out;
    }
    // Matches by prefix, so text after the opening words does not matter. The three prefixes
    // exclude one another, and a box adds 1 at most.
    int savedBoxes() const {
        int n = 0;
        for (const QString& s : boxes.asked)
            n += s.startsWith(QStringLiteral("保存成功")) ||
                 s.startsWith(QStringLiteral("修改成功！")) ||
                 s.startsWith(QStringLiteral("保存完毕"));
        return n;
    }
    // 3001 is listed with 0 to prove that the scene leaves it alone; the other eight account for
    // eight of the 18 saves counted below.
    static const std::map<std::string, int64_t>& expectedAttributes() {
        static const std::map<std::string, int64_t> m = {{"1001", 1}, {"1002", 1}, {"1122", 7},
                                                         {"1221", 7}, {"2202", 7}, {"2241", 7},
                                                         {"1405", 4}, {"5001", 4}, {"3001", 0}};
        return m;
    }
    // The auxiliary subjects the scene adds and the codes of their categories (户头 1, 实物 3,
    // 单位 7), as a user adding them by hand would get.
    static const std::map<std::string, int64_t>& expectedAux() {
        static const std::map<std::string, int64_t> m = {
            {"现金库", 1}, {"农行城西支行", 1}, {"工行城东分理处", 1}, {"茅台酒", 3},
            {"中华烟", 3}, {"五粮液", 3},       {"张三", 7},           {"甲公司", 7},
            {"乙公司", 7}, {"丙公司", 7}};
        return m;
    }
    // The attributes must match as a whole, but the subjects only need to include the ten expected
    // ones, because the set may hold others already.
    void expectChartDone() {
        EXPECT_EQ(attributes(), expectedAttributes());
        const auto aux = auxSubjects();
        for (const auto& [name, bh] : expectedAux()) {
            EXPECT_EQ(aux.count(name), 1u) << name;
            // A failed EXPECT does not stop the loop, and without this test `find` would return
            // `end()` for a missing name and be dereferenced.
            if (aux.count(name)) {
                EXPECT_EQ(aux.find(name)->second, bh) << name;
            }
        }
    }
    void expectOpening() {
        // Balances refer to a subject by its id, not its name, so the bank's id is looked up
        // first. The accounts scene must have run by then.
        const int64_t bank =
            set().scalar("select id from fzkmGL where trim(mc) = '工行城东分理处'").asInteger();
        // Rows with both amounts at zero are allowed and left out. The sort puts 1002 before 3001,
        // which the checks by position rely on.
        auto rows = set().query(
            "select kjdm, fzdm1, ncJE, JE, year, month from yeGL where ncJE <> 0 or JE <> 0 "
            "order by kjdm");
        ASSERT_EQ(rows->RecordCount(), 2);
        rows->First();
        EXPECT_EQ(rows->AsString("kjdm"), "1002");
        EXPECT_EQ(rows->FieldByName("fzdm1").AsInteger(), bank);
        EXPECT_EQ(rows->FieldByName("ncJE").AsFloat(), 5000000.0);
        EXPECT_EQ(rows->FieldByName("JE").AsFloat(), 5000000.0);
        EXPECT_EQ(rows->FieldByName("year").AsInteger(), 2024);
        EXPECT_EQ(rows->FieldByName("month").AsInteger(), 3);
        rows->Next();
        EXPECT_EQ(rows->AsString("kjdm"), "3001");
        EXPECT_EQ(rows->FieldByName("fzdm1").AsInteger(), 0);
        EXPECT_EQ(rows->FieldByName("ncJE").AsFloat(), 5000000.0);
        EXPECT_EQ(rows->FieldByName("JE").AsFloat(), 5000000.0);
    }
    // A test that expects a message must check and clear `answered` before calling this, since any
    // leftover entry fails it.
    void expectIdle() {
        EXPECT_FALSE(demo->Timer1->enabled());
        EXPECT_FALSE(demo->compact());
        EXPECT_TRUE(answered.isEmpty()) << answered.join('|').toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
};

TEST_F(DemoScenes, CreationMakesOneSetAndASecondRunGivesUp) {
    ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
    expectIdle();
    EXPECT_TRUE(wasShown(QStringLiteral("创建完成！请按照系统的说明进行后续的建账工作。")));
    ASSERT_EQ(demoSets(), 1);
    auto row = sys().query("select * from ztGL where mc = ?", {std::string(DemoAccountSetName)});
    row->First();
    EXPECT_EQ(row->AsString("dwmc"), "Korvel财务自演示单位");
    EXPECT_EQ(row->AsString("dwzg"), "赵主管");
    EXPECT_EQ(row->AsString("dwkj"), "钱会计");
    EXPECT_EQ(row->AsString("dwsh"), "孙审核");
    EXPECT_EQ(row->AsString("dwjz"), "李记账");
    EXPECT_EQ(row->FieldByName("beginYear").AsInteger(), 2024);
    EXPECT_EQ(row->FieldByName("beginMonth").AsInteger(), 3);
    EXPECT_NE(row->AsString("eMail").find("小企业会计准则"), std::string::npos)
        << row->AsString("eMail");
    EXPECT_GT(set().scalar("select count(*) from kjkmGL").asInteger(), 50);

    // The second walk-through points at 放弃 last, and gives up there.
    QString lastPointedAt;
    // Added only after the first creation, so it sees the second alone. Each poll overwrites the
    // text, leaving the last control pointed at in that window.
    everyPoll.push_back([&] {
        if (QWidget* h = demo->hovered();
            h && h->window()->objectName() == QStringLiteral("frmZtAdd"))
            lastPointedAt = h->property("text").toString();
    });
    boxes.asked.clear();
    ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
    expectIdle();
    EXPECT_EQ(demoSets(), 1);
    EXPECT_FALSE(wasShown(QStringLiteral("创建完成！")));
    EXPECT_EQ(lastPointedAt, QStringLiteral("放弃&Z"));
}

TEST_F(DemoScenes, AccountsAndSubjectsAreSetOnceAndASecondRunSavesNothing) {
    ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
    // Counted before the scene because only the growth is known: ten more after the first run,
    // none after the second.
    const auto auxBefore = auxSubjects().size();
    boxes.asked.clear();
    ASSERT_TRUE(play(&TfrmDemo::sTxtJc2KmsClick));
    expectIdle();
    expectChartDone();
    EXPECT_EQ(auxSubjects().size(), auxBefore + 10);
    EXPECT_EQ(savedBoxes(), 18);  // eight attributes, ten subjects
    EXPECT_EQ(DemoPart, 4);

    boxes.asked.clear();
    ASSERT_TRUE(play(&TfrmDemo::sTxtJc2KmsClick));
    expectIdle();
    expectChartDone();
    EXPECT_EQ(auxSubjects().size(), auxBefore + 10);
    EXPECT_EQ(savedBoxes(), 0);
}

TEST_F(DemoScenes, AccountsMissingFromTheChartArePassedOver) {
    ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
    set().exec("delete from kjkmGL where dm in ('2241', '5001')");
    // Watch part 1 close the chart window right after the seventh account.
    std::vector<std::string> accountsOpened;
    // Many polls fall on the same account, so a code is added only when it differs from the last
    // one. The list then shows each account once, in the order opened.
    everyPoll.push_back([&] {
        if (DemoPart == 1 && vcl::findWindow(QStringLiteral("TfrmJcKm2S")) &&
            (accountsOpened.empty() || accountsOpened.back() != DemoAccountAt(DemoItemIndex).code))
            accountsOpened.push_back(DemoAccountAt(DemoItemIndex).code);
    });
    ASSERT_TRUE(play(&TfrmDemo::sTxtJc2KmsClick));
    expectIdle();
    EXPECT_EQ(accountsOpened,
              (std::vector<std::string>{"1001", "1002", "1122", "1221", "2202", "1405"}));
    // `auto` makes a copy here, so the erasures do not touch the shared static table.
    auto expected = expectedAttributes();
    expected.erase("2241");
    expected.erase("5001");
    EXPECT_EQ(attributes(), expected);
}

TEST_F(DemoScenes, OpeningBalancesGoOnTheFirstBankAndOnCapital) {
    ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
    ASSERT_TRUE(play(&TfrmDemo::sTxtJc2KmsClick));
    ASSERT_TRUE(play(&TfrmDemo::sTxtJcYEClick));
    expectIdle();
    expectOpening();
}

TEST_F(DemoScenes, OpeningBalancesBeforeTheChartIsSetSaveNothing) {
    ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
    ASSERT_TRUE(play(&TfrmDemo::sTxtJcYEClick));
    // Stops the test if there is no message, since `front()` on an empty list is undefined.
    ASSERT_EQ(answered.size(), 1);
    EXPECT_EQ(
        answered.front(),
        QStringLiteral(
            "会计科目不全，或没有设置完整，无法继续演示！\n请先演示上一步：演示如何设置科目"));
    answered.clear();
    expectIdle();
    EXPECT_EQ(set().scalar("select count(*) from yeGL where ncJE <> 0 or JE <> 0").asInteger(), 0);
}

TEST_F(DemoScenes, TheFullRunBuildsTheSetAndARepeatWipesOldVouchersFirst) {
    // Sets a faster pace than the 25 used in the last test, where slow ticks are wanted.
    demo->TrackBar1->setValue(3);
    ASSERT_TRUE(play(&TfrmDemo::sTxtTotal2Click));
    expectIdle();
    EXPECT_EQ(demoSets(), 1);
    expectChartDone();
    expectOpening();
    EXPECT_EQ(DemoPart, 16);  // past the last of the eight output parts

    set().exec(
        "insert into pzGL (year, month, pzh, kjdm, jfJE) values (2024, 3, 1, '1001', 30000)");
    ASSERT_TRUE(demo->chkDelPZ->isChecked());
    // -1 means not read yet. The first matching poll replaces it and later ones leave it alone, so
    // vouchers entered afterwards cannot change it; if no poll matches, the -1 fails the
    // comparison with 0.
    int64_t atFirstTick = -1;
    everyPoll.push_back([&] {
        if (atFirstTick < 0 && DemoPart == 1 && DemoSceneTick >= 1)
            atFirstTick = set().scalar("select count(*) from pzGL").asInteger();
    });
    boxes.asked.clear();
    ASSERT_TRUE(play(&TfrmDemo::sTxtTotal2Click));
    expectIdle();
    EXPECT_EQ(atFirstTick, 0);
    EXPECT_EQ(demoSets(), 1);
    // The two windows of opening balances and the four vouchers save again.
    EXPECT_EQ(savedBoxes(), 6);
    expectChartDone();
}

TEST_F(DemoScenes, WithoutTheWipeOldVouchersStay) {
    ASSERT_TRUE(play(&TfrmDemo::sTxtZTAddClick));
    set().exec(
        "insert into pzGL (year, month, pzh, kjdm, jfJE) values (2024, 3, 1, '1001', 30000)");
    // What the set holds when the scene's first step runs; the scene is stopped there, before
    // it opens the voucher window (a slow tick leaves the watcher time to see the first).
    demo->TrackBar1->setValue(25);
    std::vector<int64_t> atFirstTick;
    // Limits each run to one reading. It is reset between the two runs, otherwise the second would
    // record nothing and never be stopped.
    bool caught = false;
    everyPoll.push_back([&] {
        if (!demo || !demo->Timer1->enabled()) return;
        if (caught || DemoScene != 14 || DemoSceneTick < 1) return;
        caught = true;
        // Counted before the stop, while the scene has entered no voucher, so the number shows
        // only what the wipe left.
        atFirstTick.push_back(set().scalar("select count(*) from pzGL").asInteger());
        demo->sTxtStopClick();
    });
    demo->chkDelPZ->setChecked(false);
    ASSERT_TRUE(play(&TfrmDemo::sTxtPzSrClick));
    demo->chkDelPZ->setChecked(true);
    caught = false;
    ASSERT_TRUE(play(&TfrmDemo::sTxtPzSrClick));
    // The planted voucher survives the run with the box unchecked, giving 1. That run was stopped
    // before adding any, so the checked run starts from the same single row and wipes it, giving
    // 0.
    EXPECT_EQ(atFirstTick, (std::vector<int64_t>{1, 0}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
