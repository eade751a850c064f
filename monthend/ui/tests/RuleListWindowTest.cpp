// The rule list, driven by its component names as the operator drives it.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "RuleWindowFixture.h"
#include "core/IniKeys.h"
#include "core/MyRights.h"
#include "monthend/ui/MyJcAutoPz.h"
#include "platform/vcl/StringGrid.h"

namespace {

// Drives the rule list window through its own widgets, on account sets created in a temporary
// installation, and checks grid cells, the ini file, the database and the recorded messages. The
// helpers read the grid from row 1 and the ini file from disk. Each test creates its sets before
// constructing the window. Messages land in the fixture's recorder, so the last text tells how a
// click ended.
class RuleList : public RuleWindows {
protected:
    // Gives one entry per row from row 1. A list without rules still keeps a blank row 1, so it
    // yields one entry, not none.
    QStringList column(const TfrmJcAutoPz& w, int col) {
        QStringList out;
        for (int r = 1; r < w.StrGrd_mc->rowCount(); ++r) out << w.StrGrd_mc->cellText(col, r);
        return out;
    }
    // The summary must match column 2 exactly, and the first match wins. A miss gives -1, so check
    // the result before using it as a row.
    int rowOf(const TfrmJcAutoPz& w, const QString& summary) {
        for (int r = 1; r < w.StrGrd_mc->rowCount(); ++r)
            if (w.StrGrd_mc->cellText(2, r) == summary) return r;
        return -1;
    }
    // The fallback "absent" tells a key that was never written from one stored as "0".
    std::string setting(const char* key) {
        return IniReadString(root + "cw.ini", ini::autopz::Section, key, "absent");
    }
};

TEST_F(RuleList, ANewSetListsItsCarryForwardRulesAndTheOption) {
    createSet("测试账套");
    TfrmJcAutoPz w;
    ASSERT_EQ(w.accountSetCount(), 1);
    w.show();
    EXPECT_EQ(w.cmbZT->currentText(), QStringLiteral("测试账套")) << "the only set is chosen";
    EXPECT_EQ(w.lblBegYM->text(), QStringLiteral("[启用年月:2024.3;记账年月:2024.3]"));
    EXPECT_FALSE(w.pnlZT_filter->isVisibleTo(&w)) << "fewer than five sets";
    EXPECT_EQ(column(w, 2),
              (QStringList{QStringLiteral("期末自动结转收入"), QStringLiteral("期末自动结转费用"),
                           QStringLiteral("期末自动结转所得税费用"),
                           QStringLiteral("期末自动结转利润到利润分配"),
                           QStringLiteral("期末自动结转利润分配各明细到未分配利润")}));
    // Column 0 shows stored order numbers, not row positions, hence the gap between 9 and 11.
    EXPECT_EQ(column(w, 0), (QStringList{"8", "9", "11", "12", "13"}));
    EXPECT_EQ(column(w, 1).at(0), QStringLiteral("通用结转类"));
    EXPECT_EQ(column(w, 3).at(0), QStringLiteral("永久"));
    EXPECT_EQ(column(w, 4), (QStringList{QStringLiteral("每月末"), QStringLiteral("每月末"),
                                         QStringLiteral("每月末"), QStringLiteral("年末"),
                                         QStringLiteral("年末")}));
    EXPECT_EQ(column(w, 5).at(0), QStringLiteral("余额"));
    EXPECT_EQ(column(w, 6).at(0), QStringLiteral("转到 3103 的贷方"));
    EXPECT_EQ(column(w, 6).at(1), QStringLiteral("转到 3103 的借方"));
    EXPECT_EQ(column(w, 8), (QStringList{"T", "T", "T", "T", "T"}));
    EXPECT_EQ(w.StrGrd_mc->colWidth(7), -1);

    EXPECT_FALSE(w.chkGenIfNoData->isChecked());
    w.chkGenIfNoData->click();
    // Read while the window is still open, so the click itself must write the setting, not the
    // closing.
    EXPECT_EQ(setting(ini::autopz::GenIfNoData), "1");
    w.chkGenIfNoData->click();
    EXPECT_EQ(setting(ini::autopz::GenIfNoData), "0");
    w.close();
}

TEST_F(RuleList, WithoutAChosenSetEveryActionAsksForOne) {
    createSet("甲账套");
    createSet("乙账套");
    TfrmJcAutoPz w;
    w.show();
    EXPECT_EQ(w.cmbZT->currentIndex(), -1) << "two sets and no default: none chosen";
    EXPECT_EQ(w.StrGrd_mc->rowCount(), 2);
    EXPECT_EQ(w.StrGrd_mc->cellText(0, 1), QStringLiteral("1"));
    EXPECT_EQ(w.StrGrd_mc->cellText(1, 1), QString());
    for (QPushButton* b : {w.btnAdd, w.btnModi, w.btnDel, w.btnSort, w.btnCopy}) {
        // Without this, a button that says nothing could pass on the text left by the one before.
        rec.shown.clear();
        b->click();
        EXPECT_EQ(rec.lastText(), "请先选择一个账套！") << b->objectName().toStdString();
    }
    w.close();
}

TEST_F(RuleList, DeleteTakesTheRuleWithItsLinesAndSortStoresTheOrder) {
    const db::Database set = createSet("测试账套");
    TfrmJcAutoPz w;
    w.show();
    const int row = rowOf(w, QStringLiteral("期末自动结转所得税费用"));
    ASSERT_GT(row, 0);
    w.StrGrd_mc->setCurrent(2, row);
    // One queued No covers only the first click below, which leaves 5 rules. The second click gets
    // the recorder's default Yes and leaves 4.
    rec.answers = {MsgAnswer::No};
    w.btnDel->click();
    EXPECT_EQ(rec.lastText(), "确实要删除该项吗？\r\n\r\n【期末自动结转所得税费用】");
    EXPECT_EQ(column(w, 2).size(), 5);
    w.btnDel->click();
    EXPECT_EQ(rec.lastText(), "删除成功！");
    EXPECT_EQ(column(w, 2).size(), 4);
    EXPECT_EQ(set.scalar("select count(*) from pzAutoDyGL2 where fromKjdm='5801'").asInteger(), 0);

    // A drag switches to sort mode; 保存排序 numbers the rules 1..n in the grid's order.
    w.StrGrd_mc->moveRow(4, 1);
    EXPECT_TRUE(w.btnSort_save->isVisibleTo(&w));
    EXPECT_FALSE(w.btnAdd->isVisibleTo(&w));
    w.btnSort_save->click();
    EXPECT_EQ(rec.lastText(), "新的排序已生效。");
    EXPECT_TRUE(w.btnAdd->isVisibleTo(&w));
    // After the deletion the numbers were 8, 9, 12 and 13; saving replaces them with 1 to 4.
    EXPECT_EQ(column(w, 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(column(w, 2).at(0), QStringLiteral("期末自动结转利润分配各明细到未分配利润"));

    // A cancelled sort brings the stored order back.
    w.btnSort->click();
    EXPECT_EQ(rec.lastText(), "鼠标按住[生成顺序]列的某行，\r\n并将其拖到适当位置即可排序。");
    // Moves the first rule to the end, so finding it in row 1 again shows that the cancel undid
    // the drag.
    w.StrGrd_mc->moveRow(1, 4);
    w.btnSort_cancel->click();
    EXPECT_EQ(rec.lastText(), "排序已取消，恢复到了原来状态。");
    EXPECT_EQ(column(w, 2).at(0), QStringLiteral("期末自动结转利润分配各明细到未分配利润"));
    w.close();
}

TEST_F(RuleList, EachButtonAsksItsOwnRightAndSortAsksNone) {
    createSet("测试账套");
    // One character per right, '1' granting it. Positions count from 1, hence the -1 when indexing
    // below.
    OperatorRights = std::string(size_t(RightPosition(42)), '1');
    OperatorRights[size_t(RightPosition(41) - 1)] = '0';
    OperatorRights[size_t(RightPosition(42) - 1)] = '0';
    TfrmJcAutoPz w;
    w.show();
    // Without (40, 41) and (40, 42): 增加, 复制, 保存排序 and 删除 are refused; 排序 only
    // switches to sort mode.
    struct Case {
        QPushButton* button;
        const char* answer;  // empty: the refusal of HasRight
        // The cases share one window, so their order matters: btnSort enters sort mode, a refused
        // save stays in it, and cancel leaves it.
        bool sortMode;       // sort mode afterwards
    } cases[] = {
        {w.btnAdd, "", false},
        {w.btnCopy, "", false},
        {w.btnDel, "", false},
        {w.btnSort, "鼠标按住[生成顺序]列的某行，\r\n并将其拖到适当位置即可排序。", true},
        {w.btnSort_save, "", true},
        {w.btnSort_cancel, "排序已取消，恢复到了原来状态。", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        rec.shown.clear();
        c.button->click();
        // Exactly one message: a refused button must not go on to ask or report anything further.
        ASSERT_EQ(rec.shown.size(), 1u);
        if (*c.answer)
            EXPECT_EQ(rec.lastText(), c.answer);
        else
            EXPECT_NE(rec.lastText().find("的权限！"), std::string::npos) << rec.lastText();
        EXPECT_EQ(w.btnSort_save->isVisibleTo(&w), c.sortMode);
        EXPECT_EQ(w.btnAdd->isVisibleTo(&w), !c.sortMode);
    }
    w.close();
}

}  // namespace
