// Where the keyboard is once a button of the rule list has hidden itself by its own step:
// 排序 hides the normal buttons and 保存排序 and 取消排序 hide themselves. The keyboard stays with
// the window, where no control takes keys; the neighbour along the chain had it, and the next
// Enter started an account-set search through 搜 in the middle of sorting or closed the window
// through 退出&Z. Each step is pressed as the user presses it and its box comes up for real.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include "RuleWindowFixture.h"
#include "monthend/ui/MyJcAutoPz.h"
#include "platform/vcl/StringGrid.h"
#include "testsupport/ui/AfterAStep.h"
#include "testsupport/ui/UserInput.h"

namespace {

// The five rules of a new set, in their stored order.
const std::vector<std::string> kRules = {"期末自动结转收入", "期末自动结转费用",
                                         "期末自动结转所得税费用", "期末自动结转利润到利润分配",
                                         "期末自动结转利润分配各明细到未分配利润"};

class KeyboardAfterAStep : public RuleWindows {
protected:
    void SetUp() override {
        RuleWindows::SetUp();
        // Five sets offer the search button 搜; the one marked as default is chosen.
        for (const char* name : {"甲账套", "乙账套", "丙账套", "丁账套"}) createSet(name);
        set = createSet("测试账套");
        sys().exec("update ztGL set fax = 'default' where mc = '测试账套'");
    }
    // The summaries of the rules in the order period end generates them, and their numbers.
    std::vector<std::string> stored() const {
        std::vector<std::string> out;
        auto rs = set.query("select zy0 from pzAutoMcGL2 order by xh, lb, bh");
        for (rs->First(); !rs->Eof(); rs->Next()) out.push_back(rs->AsString("zy0"));
        return out;
    }
    std::string numbers() const {
        std::string out;
        auto rs = set.query("select xh from pzAutoMcGL2 order by xh");
        for (rs->First(); !rs->Eof(); rs->Next()) out += rs->AsString("xh") + " ";
        return out;
    }
    // The window shown with the default set chosen and 搜 offered.
    static void open(TfrmJcAutoPz& w) {
        ASSERT_TRUE(showActive(w));
        ASSERT_EQ(w.cmbZT->currentText(), QStringLiteral("测试账套"));
        ASSERT_TRUE(w.pnlZT_filter->isVisible());
    }
    db::Database set;
};

}  // namespace

TEST_F(KeyboardAfterAStep, SortLeavesTheKeyboardWithTheWindowAndStartsNoSearch) {
    for (const Press how : {Press::Enter, Press::Space, Press::Click}) {
        SCOPED_TRACE(pressName(how));
        TfrmJcAutoPz w;
        ASSERT_NO_FATAL_FAILURE(open(w));
        {
            RealBoxes boxes;
            PressButton(w.btnSort, how);
            EXPECT_EQ(boxes.texts,
                      std::vector<std::string>{
                          "鼠标按住[生成顺序]列的某行，\r\n并将其拖到适当位置即可排序。"});
        }
        ASSERT_TRUE(w.btnSort_save->isVisible());
        EXPECT_TRUE(NothingDone(EnterWhereTheKeyboardIs(&w)));
        EXPECT_TRUE(w.btnSort_save->isVisible()) << "still sorting";
        EXPECT_EQ(w.cmbZT->currentText(), QStringLiteral("测试账套"));
        EXPECT_EQ(w.StrGrd_mc->cell(2, 1), kRules.front());
        w.close();
    }
}

TEST_F(KeyboardAfterAStep, SavingOrCancellingTheOrderLeavesTheWindowOpen) {
    // The rules as a drag of row 4 to the top leaves them, from the stored order.
    const auto dragged = [](const std::vector<std::string>& r) {
        return std::vector<std::string>{r[3], r[0], r[1], r[2], r[4]};
    };
    const std::vector<std::string> once = dragged(kRules), twice = dragged(once);
    struct Case {
        const char* what;
        bool save;
        Press how;
        std::string said;
        std::vector<std::string> stored;  // afterwards, in the order of generation
    } cases[] = {
        {"保存排序 by Enter", true, Press::Enter, "新的排序已生效。", once},
        {"取消排序 by a click", false, Press::Click, "排序已取消，恢复到了原来状态。", once},
        {"保存排序 by Space", true, Press::Space, "新的排序已生效。", twice},
        {"取消排序 by Enter", false, Press::Enter, "排序已取消，恢复到了原来状态。", twice},
    };
    ASSERT_EQ(stored(), kRules);
    ASSERT_EQ(numbers(), "8 9 11 12 13 ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmJcAutoPz w;
        ASSERT_NO_FATAL_FAILURE(open(w));
        w.StrGrd_mc->moveRow(4, 1);  // a row dragged to the top: sort mode
        ASSERT_TRUE(w.btnSort_save->isVisible());
        {
            RealBoxes boxes;
            PressButton(c.save ? w.btnSort_save : w.btnSort_cancel, c.how);
            EXPECT_EQ(boxes.texts, std::vector<std::string>{c.said});
        }
        ASSERT_TRUE(w.btnSort->isVisible()) << "back in normal mode";
        EXPECT_TRUE(NothingDone(EnterWhereTheKeyboardIs(&w)));
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(numbers(), "1 2 3 4 5 ");
        w.close();
    }
}
