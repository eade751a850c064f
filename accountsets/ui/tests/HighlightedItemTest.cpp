// The account-set windows act on the item their list or grid highlights, however the
// operator came to highlight it: a slipped click (pressed on one item, let go on another), the
// keys after a Tab into the list, a page change that leaves the keyboard on a list with nothing
// chosen. What each window then wrote or deleted is read back from the registry, the files
// and the set's database.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <array>
#include <filesystem>
#include <map>
#include <regex>

#include "ChartWindowFixture.h"
#include "accountsets/ui/MyZtAdd.h"
#include "accountsets/ui/MyZtDel.h"
#include "platform/vcl/Controls.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/UserInput.h"

namespace {

// A press of a button with the mouse, as the operator makes it.
void press(QAbstractButton* button) {
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString() << " is not on show";
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList listed(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

QString highlighted(const QListWidget* list) {
    const QListWidgetItem* item = vcl::chosenItem(list);
    return item ? item->text() : QString();
}

// Three sets 甲 乙 丙, each with its database, report definition and a month's report.
class SetsOnDisk : public WindowFolder {
protected:
    std::map<std::string, int64_t> ids;

    void SetUp() override {
        WindowFolder::SetUp();
        for (const char* name : {"甲", "乙", "丙"}) {
            const int64_t id = addSet({.mc = name});
            ids[name] = id;
            touch(SysDataDir + "报表定义_帐套" + std::to_string(id) + ".xlsx");
            touch(ReportDir + "报表_帐套" + std::to_string(id) + "_202401.xlsx");
        }
    }
    std::vector<std::string> registered() {
        std::vector<std::string> out;
        auto q = sys().query("select mc from ztGL order by id");
        for (q->First(); !q->Eof(); q->Next()) out.push_back(q->AsString("mc"));
        return out;
    }
    // Whether the set's database, report definition and monthly report are on disk.
    std::array<bool, 3> files(const char* name) {
        const std::string id = std::to_string(ids[name]);
        return {exists(SysDataDir + "cw" + id + ".mdb"),
                exists(SysDataDir + "报表定义_帐套" + id + ".xlsx"),
                exists(ReportDir + "报表_帐套" + id + "_202401.xlsx")};
    }
    static constexpr std::array<bool, 3> kAll{true, true, true};
    static constexpr std::array<bool, 3> kNone{false, false, false};

    // 删除 chosen and 确认 pressed; the question answered Yes by the recorder, the
    // password prompt with the administrator's empty password.
    void deleteWithPassword(TfrmZtDel& w) {
        press(w.rdoDel);
        auto prompt = answerPassword(QString());
        press(w.Button1);
        EXPECT_TRUE(prompt->seen);
    }
};

using ZtDelHighlight = SetsOnDisk;

}  // namespace

TEST_F(ZtDelHighlight, ASlippedClickDeletesTheSetLetGoOnAndNoOther) {
    TfrmZtDel w;
    ASSERT_EQ(listed(w.lstZT), (QStringList{"甲", "乙", "丙"}));
    ClickListItem(w.lstZT, 0);
    ASSERT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral("账套名称：甲")));

    SlipListClick(w.lstZT, 1, 2);
    EXPECT_EQ(highlighted(w.lstZT), QStringLiteral("丙"));
    EXPECT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral("账套名称：丙")))
        << "the facts beside the list are the highlighted set's";

    rec.shown.clear();
    deleteWithPassword(w);
    ASSERT_EQ(rec.shown.size(), 2u) << rec.lastText();
    EXPECT_EQ(rec.shown[0].text, "确实要删除该账套吗？");
    EXPECT_EQ(rec.lastText(), "该账套已被彻底删除！");
    EXPECT_EQ(registered(), (std::vector<std::string>{"甲", "乙"}));
    EXPECT_EQ(files("甲"), kAll);
    EXPECT_EQ(files("乙"), kAll);
    EXPECT_EQ(files("丙"), kNone);
    EXPECT_EQ(listed(w.lstZT), (QStringList{"甲", "乙"}));
}

// After a change the list is filled again and nothing is chosen; a Tab into it chooses
// nothing, and the first Down chooses the first set.
TEST_F(ZtDelHighlight, TabbedIntoWithNothingChosenItActsOnNothingUntilAKeyChooses) {
    TfrmZtDel w;
    ASSERT_TRUE(showActive(w));
    w.Button2->setFocus();
    TabInto(w.lstZT);
    EXPECT_EQ(vcl::chosenRow(w.lstZT), -1);
    rec.shown.clear();
    press(w.rdoPause);
    press(w.Button1);
    EXPECT_EQ(rec.lastText(), "请先选择一个账套。");

    TabInto(w.lstZT);
    EXPECT_EQ(vcl::chosenRow(w.lstZT), -1);
    PressKey(w.lstZT, Qt::Key_Down);
    EXPECT_EQ(highlighted(w.lstZT), QStringLiteral("甲"));
    EXPECT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral("账套名称：甲")));
    press(w.rdoPause);
    press(w.Button1);
    EXPECT_EQ(rec.lastText(), "该账套已暂停使用，但仍可查询或恢复。");
    EXPECT_EQ(column(ids["甲"], "pause").asInteger(), 1);
    EXPECT_EQ(column(ids["乙"], "pause").asInteger(), 0);
    EXPECT_EQ(column(ids["丙"], "pause").asInteger(), 0);
}

// The same slipped click made with the real pointer under an X server of its own (ctest -L
// xvfb): the hand's press, move and release go through the window system.
class ZtDelRealPointer : public SetsOnDisk {
protected:
    void SetUp() override {
        SetsOnDisk::SetUp();
        REQUIRE_REAL_POINTER();
    }
    static QPoint itemPoint(QListWidget* list, int row) {
        return list->visualItemRect(list->item(row)).center();
    }
};

TEST_F(ZtDelRealPointer, ASlippedClickDeletesTheSetLetGoOnAndNoOther) {
    TfrmZtDel w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWidget* view = w.lstZT->viewport();
    ASSERT_TRUE(RealClick(view, itemPoint(w.lstZT, 0)));
    ASSERT_EQ(highlighted(w.lstZT), QStringLiteral("甲"));
    ASSERT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral("账套名称：甲")));

    const RealDragResult slip = RealDrag(view, itemPoint(w.lstZT, 1), view, itemPoint(w.lstZT, 2));
    ASSERT_TRUE(slip.released);
    EXPECT_EQ(highlighted(w.lstZT), QStringLiteral("丙"));
    EXPECT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral("账套名称：丙")));

    ASSERT_TRUE(RealClick(w.rdoDel, w.rdoDel->rect().center()));
    ASSERT_TRUE(w.rdoDel->isChecked());
    auto prompt = answerPassword(QString());
    rec.shown.clear();
    ASSERT_TRUE(RealClick(w.Button1, w.Button1->rect().center()));
    EXPECT_TRUE(prompt->seen);
    EXPECT_EQ(rec.lastText(), "该账套已被彻底删除！");
    EXPECT_EQ(registered(), (std::vector<std::string>{"甲", "乙"}));
    EXPECT_EQ(files("甲"), kAll);
    EXPECT_EQ(files("乙"), kAll);
    EXPECT_EQ(files("丙"), kNone);
}

namespace {

class ZtAddWalk : public WindowFolder {
protected:
    std::vector<std::string> databases() const {
        std::vector<std::string> out;
        // The sets' databases, cw<id>.mdb; the shipped ones have names.
        const std::regex setDatabase("cw[0-9]+\\.mdb");
        for (const auto& e : std::filesystem::directory_iterator(SysDataDir)) {
            const std::string file = e.path().filename().string();
            if (std::regex_match(file, setDatabase)) out.push_back(file);
        }
        return out;
    }
};

}  // namespace

// The creation walked page by page with 下一步 pressed by mouse, as a new user does. The third
// page leaves the keyboard where it lands (on the system list, say) with nothing chosen: no
// set is made until a system, or "( 不选择 )", is chosen.
TEST_F(ZtAddWalk, NothingChosenOnThePageOfSystemsIsRefusedAndTheFirstDownChoosesNoSystem) {
    TfrmZtAdd w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(QApplication::focusWidget(), w.EditA1);
    w.EditA1->insert(QStringLiteral("新账套"));
    press(w.ButtonA1);
    ASSERT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
    QTest::mouseClick(w.EditB1, Qt::LeftButton);
    w.EditB1->insert(QStringLiteral("某某科技有限公司"));
    press(w.ButtonB2);
    ASSERT_EQ(w.PageControl1->currentWidget(), w.TabSheet3);
    EXPECT_EQ(vcl::chosenRow(w.lstZD), -1);
    EXPECT_TRUE(w.lstZD->selectedItems().isEmpty()) << "nothing is highlighted";
    press(w.ButtonC2);
    ASSERT_EQ(w.PageControl1->currentWidget(), w.TabSheet4);

    rec.shown.clear();
    press(w.ButtonD2);
    EXPECT_EQ(rec.lastText(), "请选择一个会计科目体系！");
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet3);
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(sys().scalar("select count(*) from ztGL").asInteger(), 0);
    EXPECT_TRUE(databases().empty());

    // Tabbed into, the list still chooses nothing; the first Down chooses "( 不选择 )",
    // which is a choice.
    TabInto(w.lstZD);
    EXPECT_EQ(vcl::chosenRow(w.lstZD), -1);
    PressKey(w.lstZD, Qt::Key_Down);
    EXPECT_EQ(highlighted(w.lstZD), QStringLiteral("     ( 不选择 )"));
    EXPECT_EQ(w.lblC3Memo->text(), QStringLiteral("     ( 不选择 )"));
    EXPECT_TRUE(w.EditC1->isEnabled());
    press(w.ButtonC2);
    press(w.ButtonD2);
    EXPECT_EQ(rec.lastText(), "创建完成！请按照系统的说明进行后续的建账工作。");
    EXPECT_EQ(sys().scalar("select eMail from ztGL where mc = '新账套'").asString(),
              "ZD=( 不选择 )");
    EXPECT_EQ(databases(), (std::vector<std::string>{"cw1.mdb"}));
}

namespace {

class ChartHighlight : public ChartWindow {
protected:
    void SetUp() override {
        ChartWindow::SetUp();
        makeSet("甲账套");
        account("1001", "库存现金", true, 0, 0, 0, true);
        account("1122", "应收账款", true, 7);
        account("1405", "库存商品", true, 4);
        account("5001", "生产成本", true, 0, 4);
        open();
        ASSERT_TRUE(showActive(*window));
    }
    std::vector<std::string> codes() {
        std::vector<std::string> out;
        auto q = set().query("select dm from kjkmGL order by dm");
        for (q->First(); !q->Eof(); q->Next()) out.push_back(q->AsString("dm"));
        return out;
    }
    // 1001 clicked, then a press on 1122 slid to 1405 and let go there.
    void slipTo1405() {
        clickCode(QStringLiteral("1001"));
        SlipGridClick(window->StrGrd_kj, 1, rowOf(window->StrGrd_kj, 1, QStringLiteral("1122")), 1,
                      rowOf(window->StrGrd_kj, 1, QStringLiteral("1405")));
        ASSERT_EQ(window->StrGrd_kj->row(), rowOf(window->StrGrd_kj, 1, QStringLiteral("1405")));
    }
};

}  // namespace

TEST_F(ChartHighlight, ASlippedClickShowsDeletesAndModifiesTheAccountLetGoOn) {
    slipTo1405();
    // What the window shows beside the chart is the account let go on.
    EXPECT_EQ(window->lblFz1->text(), QStringLiteral("△[1405 库存商品]的属性为：【实物加数量】"));
    EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), 1);

    QString edited;
    onModalNamed(QStringLiteral("frmJcKm2S"), [&edited](QWidget* m) {
        edited = static_cast<TfrmJcKm2S*>(m)->edtKjdm->text();
        static_cast<TfrmJcKm2S*>(m)->btnCancel->click();
    });
    press(window->btnModi_kj);
    EXPECT_EQ(edited, QStringLiteral("1405"));

    rec.shown.clear();
    press(window->btnDel_kj);
    ASSERT_EQ(rec.shown.size(), 2u) << rec.lastText();
    EXPECT_EQ(rec.shown[0].text, "1405 库存商品\n\n确实要删除该科目吗？");
    EXPECT_EQ(rec.lastText(), "删除成功！");
    EXPECT_EQ(codes(), (std::vector<std::string>{"1001", "1122", "5001"}));
}
