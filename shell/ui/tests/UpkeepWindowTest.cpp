// The subject upkeep window: modes, the entry check, the list and its guarded deletion.
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "ShellWindowFixture.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "shell/AuxSubjectUse.h"
#include "shell/ui/MyPzSr_addFzkm.h"
#include "testsupport/ui/UserInput.h"

namespace {

// Books two subjects under bh 1 and points the window's global parameters at the test database in
// adding mode. A test still has to set AddFzkmKind, and does so before it constructs the window.
class UpkeepWindow : public ShellWindows {
protected:
    void SetUp() override {
        ShellWindows::SetUp();
        zhang = subject(1, "张三", "zs");
        subject(1, "ABC贸易", "abcmy");
        AddFzkmDbName = "cw001.mdb";
        AddFzkmMode = 1;
    }
    void TearDown() override {
        // The deletion test registers a closure that refers to the running fixture. It is taken
        // out here so that no later test can call it after the fixture is gone.
        RegisterAuxSubjectUseTest(nullptr);
        ShellWindows::TearDown();
    }
    // The names shown in the grid, from top to bottom. Row 0 holds the headings, and rows with an
    // empty name cell are skipped.
    std::vector<std::string> listed(const TfrmPzSr_addFzkm& w) const {
        std::vector<std::string> out;
        for (int r = 1; r < w.StringGrid1->rowCount(); ++r)
            if (!w.StringGrid1->cell(1, r).empty()) out.push_back(w.StringGrid1->cell(1, r));
        return out;
    }
    int64_t zhang = 0;
};

TEST_F(UpkeepWindow, AJournalLineAddsToTheHolderKindAndTheEntryIsChecked) {
    AddFzkmKind = "2";
    TfrmPzSr_addFzkm w;
    w.show();
    EXPECT_EQ(w.lblTitle->text(), QStringLiteral("请输入要 增加 的 [户头] 信息："));
    EXPECT_EQ(w.height(), w.Panel1->height());  // only the entry panel
    EXPECT_TRUE(w.btnMore->isVisible());
    EXPECT_FALSE(w.edtUnit->isVisible());
    EXPECT_TRUE(w.rdoGrpIsWB->isVisible());
    EXPECT_FALSE(w.edtWBMC->isVisible());
    EXPECT_FALSE(w.btnAdd->isEnabled());
    EXPECT_EQ(w.StringGrid1->cell(1, 0), "户头名称");
    // 张三 was booked first but is listed second, so the list does not follow the order of entry.
    EXPECT_EQ(listed(w), (std::vector<std::string>{"ABC贸易", "张三"}));

    w.edtMC->setText(QStringLiteral("张三"));
    w.btnYESClick();
    EXPECT_EQ(rec.lastText(), "张三 该名称已经存在，不能再增加同名的！");
    w.edtMC->setText(QStringLiteral("李四"));
    // Choosing 是 brings up the currency name, which then becomes compulsory. The refused save
    // leaves the window in adding mode, and so does the refused 更多 button after it.
    w.rdoGrpIsWB->button(1)->click();  // 是
    EXPECT_TRUE(w.edtWBMC->isVisible());
    w.btnYESClick();
    EXPECT_EQ(rec.lastText(), "你对[是否外币]选择了[是]，就必须填写[外币名称]");
    EXPECT_EQ(w.mode(), 1);
    w.btnMoreClick();
    EXPECT_EQ(rec.lastText(), "目前处在[增加]状态，须点击 [不保存] 才能显示更多功能！");
    w.edtWBMC->setText(QStringLiteral("美元"));
    w.btnYESClick();
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    // The modes seen in these tests are 0 for browsing, 1 for adding and 3 for changing. A
    // successful save returns to 0.
    EXPECT_EQ(w.mode(), 0);
    EXPECT_FALSE(w.Panel1->isVisible());
    // Kind 2 is saved under bh 1, the same number the fixture's subjects have.
    EXPECT_EQ(set.scalar("select wbMC from fzkmGL where mc = '李四' and bh = 1").asString(),
              "美元");
    // The new subject is the current row of the list.
    EXPECT_EQ(w.StringGrid1->cell(1, w.StringGrid1->row()), "李四");
    EXPECT_EQ(w.StringGrid1->cell(4, w.StringGrid1->row()), "是");
    w.btnMoreClick();
    EXPECT_EQ(w.height(), w.Panel1->height() + w.StringGrid1->height() + 5);
    EXPECT_FALSE(w.btnMore->isVisible());
}

TEST_F(UpkeepWindow, GoodsShowTheirUnitAndNoCurrency) {
    AddFzkmKind = "4";
    TfrmPzSr_addFzkm w;
    w.show();
    EXPECT_EQ(w.lblTitle->text(), QStringLiteral("请输入要 增加 的 [实物] 信息："));
    EXPECT_TRUE(w.edtUnit->isVisible());
    EXPECT_FALSE(w.rdoGrpIsWB->isVisible());
    EXPECT_GT(w.StringGrid1->colWidth(3), 0);
    // Column 4 is the foreign currency flag, which reads 是 in the test above. Goods have no use
    // for it, so its width is -1, while the unit in column 3 stays visible.
    EXPECT_EQ(w.StringGrid1->colWidth(4), -1);
}

TEST_F(UpkeepWindow, BrowsingChangingFilteringAndDeletingOnlyWhatIsUnused) {
    AddFzkmKind = "1";
    TfrmPzSr_addFzkm w;
    w.show();
    w.btnNOClick();
    EXPECT_EQ(w.mode(), 0);
    EXPECT_EQ(w.height(), w.Panel1->height() + w.StringGrid1->height() + 5);
    EXPECT_TRUE(w.btnModi->isEnabled());
    // Opening the list selects nothing, so changing and deleting both stop with a message until a
    // row is clicked.
    w.btnModiClick();
    EXPECT_EQ(rec.lastText(), "请先点击表格中要修改的项目！");
    w.btnDelClick();
    EXPECT_EQ(rec.lastText(), "请先点击选择表格中要删除的项目！");

    // 修改: a rename to an existing name is accepted.
    w.StringGrid1->setCurrent(1, 2);  // 张三
    w.btnModiClick();
    EXPECT_EQ(w.mode(), 3);
    EXPECT_EQ(w.lblTitle->text(), QStringLiteral("请输入要 修改 的 [户头] 信息："));
    EXPECT_EQ(w.edtMC->text(), QStringLiteral("张三"));
    w.edtMC->setText(QStringLiteral("ABC贸易"));
    w.edtBZ->setText(QStringLiteral("改名"));
    w.btnYESClick();
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    // Read by id, because two subjects now share the name ABC贸易.
    EXPECT_EQ(set.scalar("select mc from fzkmGL where id = ?", {zhang}).asString(), "ABC贸易");

    // The filter looks at name, pinyin and wubi.
    w.edtFilter->setText(QStringLiteral("ab"));
    // After the rename both subjects are called ABC贸易, so ab lists two rows.
    EXPECT_EQ(listed(w).size(), 2u);
    w.edtFilter->setText(QStringLiteral("zzz"));
    EXPECT_TRUE(listed(w).empty());
    w.edtFilter->clear();

    // A subject in use stays; an unused one goes after the question.
    RegisterAuxSubjectUseTest([&](const std::string&, int64_t id, std::string& use) {
        use = "2024年3月5号凭证";
        return id == zhang;
    });
    // The names no longer tell the rows apart, so the row is found by the id in column 6. A result
    // of 0 means not found, as row 0 is the heading.
    int zhangRow = 0;
    for (int r = 1; r < w.StringGrid1->rowCount(); ++r)
        if (w.StringGrid1->cell(6, r) == std::to_string(zhang)) zhangRow = r;
    ASSERT_GT(zhangRow, 0);
    w.StringGrid1->setCurrent(1, zhangRow);
    rec.answers = {MsgAnswer::Yes};
    w.btnDelClick();
    // Two messages were shown: the question, answered with Yes, and then the refusal. The question
    // is therefore the last but one.
    EXPECT_EQ(rec.shown[rec.shown.size() - 2].text, "确实要删除此项吗？\n\nABC贸易");
    EXPECT_EQ(rec.lastText(), "非法：[ABC贸易] 已经使用过，不能删除！\r\r如：2024年3月5号凭证");
    EXPECT_EQ(listed(w).size(), 2u);
    // The list has two rows, so this picks the other one: 2 if 张三 is in row 1, otherwise 1.
    // Answering No must leave both.
    w.StringGrid1->setCurrent(1, zhangRow == 1 ? 2 : 1);
    rec.answers = {MsgAnswer::No};
    w.btnDelClick();
    EXPECT_EQ(listed(w).size(), 2u);
    w.StringGrid1->setCurrent(1, zhangRow == 1 ? 2 : 1);
    rec.answers = {MsgAnswer::Yes};
    w.btnDelClick();
    EXPECT_EQ(listed(w).size(), 1u);
    EXPECT_EQ(set.scalar("select count(*) from fzkmGL where bh = 1").asInteger(), 1);
}

// The operator filters the list, adds a subject the filter does not match and changes it
// at once: the saved subject is listed and current, so 修改 loads it and no other.
TEST_F(UpkeepWindow, ASubjectSavedWhileTheListIsFilteredIsTheOneTheNextChangeLoads) {
    AddFzkmKind = "1";
    TfrmPzSr_addFzkm w;
    ASSERT_TRUE(showActive(w));
    QTest::mouseClick(w.btnNO, Qt::LeftButton);  // 不保存: the list shows
    QTest::keyClicks(w.edtFilter, "abc");
    // The filter hides 张三, and 王五 will not match it either.
    ASSERT_EQ(listed(w), (std::vector<std::string>{"ABC贸易"}));
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    w.edtMC->setFocus();
    w.edtMC->insert(QStringLiteral("王五"));
    QTest::mouseClick(w.btnYES, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    const int64_t wang =
        set.scalar("select id from fzkmGL where bh = 1 and mc = '王五'").asInteger();
    // Saving has dropped the filter, so all three subjects are back. Had it stayed, 王五 would be
    // missing from the list and the current row would belong to another subject.
    EXPECT_EQ(listed(w), (std::vector<std::string>{"ABC贸易", "王五", "张三"}));
    EXPECT_TRUE(w.edtFilter->text().isEmpty()) << "the box says what the list shows";
    EXPECT_EQ(w.StringGrid1->cell(6, w.StringGrid1->row()), std::to_string(wang));

    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    EXPECT_EQ(w.edtMC->text(), QStringLiteral("王五"));
    w.edtBZ->setFocus();
    w.edtBZ->insert(QStringLiteral("新客户"));
    QTest::mouseClick(w.btnYES, Qt::LeftButton);
    EXPECT_EQ(set.scalar("select bz from fzkmGL where id = ?", {wang}).asString(), "新客户");
    // Exactly one row has the new remark, so the change went to 王五 alone.
    EXPECT_EQ(set.scalar("select count(*) from fzkmGL where bz = '新客户'").asInteger(), 1);
    EXPECT_EQ(set.scalar("select mc from fzkmGL where id = ?", {zhang}).asString(), "张三");
}

}  // namespace
