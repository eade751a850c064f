#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "WindowFixture.h"
#include "accountsets/ui/MyScZt.h"
#include "accountsets/ui/MyZtModi.h"
#include "platform/vcl/Forms.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/UserInput.h"

namespace {

QStringList names(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

void choose(QListWidget* list, const QString& name) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == name) {
            ClickListItem(list, i);
            return;
        }
    FAIL() << "no item " << name.toStdString();
}

class ZtModi : public WindowFolder {
protected:
    void TearDown() override {
        TfrmZtModi::OrderChanged = false;
        TfrmZtModi::OrderByIdAscending = true;
        WindowFolder::TearDown();
    }
    std::vector<std::string> faxes() {
        std::vector<std::string> out;
        auto q = sys().query("select fax from ztGL order by id");
        for (q->First(); !q->Eof(); q->Next()) out.push_back(q->AsString("fax"));
        return out;
    }
};

using Texts = std::vector<std::string>;

// The list's names in order, one line.
std::string order(const QListWidget* list) { return names(list).join(' ').toStdString(); }

// Dragging names with the real pointer: the toolkit's own drag loop and drop run as for a
// user. These tests run under their own X server (ctest -L xvfb).
class ZtModiDrag : public ZtModi {
protected:
    void SetUp() override {
        ZtModi::SetUp();  // the application first: its platform says whether X is there
        REQUIRE_REAL_POINTER();
    }
    // The centre of the item Name, in the list's viewport.
    static QPoint itemPoint(const TfrmZtModi& w, const char* name) {
        for (int i = 0; i < w.lstZT->count(); ++i)
            if (w.lstZT->item(i)->text() == QString::fromUtf8(name))
                return w.lstZT->visualItemRect(w.lstZT->item(i)).center();
        ADD_FAILURE() << "no item " << name;
        return {};
    }
    // Drags the name From onto the point To of the list, as the operator does.
    static void drag(TfrmZtModi& w, const char* from, QPoint to) {
        QWidget* view = w.lstZT->viewport();
        const RealDragResult r = RealDrag(view, itemPoint(w, from), view, to);
        ASSERT_TRUE(r.released) << "the drag of " << from << " did not end";
        ASSERT_TRUE(r.dragLoop) << "no drag started from " << from;
    }
    std::string key(const char* name) {
        return sys().scalar("select xh from ztGL where mc = ?", {std::string(name)}).asString();
    }
};

}  // namespace

TEST_F(ZtModi, SavingWritesTheFieldsAndLeavesExactlyOneDefault) {
    addSet({.mc = "甲账套", .fax = "default"});
    addSet({.mc = "乙账套"});
    addSet({.mc = "丙账套", .pause = true});
    TfrmZtModi w;
    w.FormShow();
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("甲账套"), QStringLiteral("乙账套")}));
    EXPECT_EQ(w.pnlZT->text(), QStringLiteral("选择账套( 共 2 个)"));
    EXPECT_FALSE(w.pnlZT_filter->isVisibleTo(&w));
    EXPECT_FALSE(w.Edit9->isVisibleTo(&w));
    // The default set is chosen at opening and drawn light green.
    EXPECT_EQ(w.lstZT->currentRow(), 0);
    EXPECT_TRUE(w.chkSetDefault->isChecked());
    EXPECT_EQ(w.Edit0->text(), QStringLiteral("甲账套"));
    EXPECT_EQ(w.Edit9->text(), QStringLiteral("default"));
    EXPECT_EQ(w.lstZT->item(0)->background().color(), QColor(144, 238, 144));

    choose(w.lstZT, QStringLiteral("乙账套"));
    EXPECT_FALSE(w.chkSetDefault->isChecked());
    w.Edit2->setFocus();
    w.Edit0->setText(QStringLiteral(" 测试账套 "));
    w.Edit10->setText(QStringLiteral("91110000"));
    w.chkSetDefault->setChecked(true);
    ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("btnSaveClick")));
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    EXPECT_EQ(column(2, "mc").asString(), "测试账套");
    EXPECT_EQ(column(2, "TID").asString(), "91110000");
    EXPECT_EQ(faxes(), (Texts{"_", "default", "_"}));
    // The list now holds the paused set too, the saved one chosen and green.
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("甲账套"), QStringLiteral("测试账套"),
                                           QStringLiteral("丙账套")}));
    EXPECT_EQ(w.lstZT->currentRow(), 1);
    EXPECT_EQ(w.lstZT->item(1)->background().color(), QColor(144, 238, 144));

    w.chkSetDefault->setChecked(false);
    w.btnSaveClick();
    EXPECT_EQ(faxes(), (Texts{"_", "_", "_"}));

    struct Case {
        QString name, unit;
        std::string message;
    } refused[] = {
        {QStringLiteral("甲"), QStringLiteral("某某科技有限公司"), "账套名称太短,请检查!"},
        {QStringLiteral("测试账套"), QStringLiteral("某公司"), "单位名称太短,请检查!"},
        {QStringLiteral("甲账套"), QStringLiteral("某某科技有限公司"),
         "已经存在同名账套！请更换账套名称。"}};
    for (const Case& c : refused) {
        w.Edit0->setText(c.name);
        w.Edit1->setText(c.unit);
        w.btnSaveClick();
        EXPECT_EQ(rec.lastText(), c.message);
    }
    EXPECT_EQ(column(2, "mc").asString(), "测试账套");
}

// A user tabs from the chosen set through its fields, typing a new name into the first, and on
// from 设为默认: Tab lands on 保存, not on the sort buttons beside it (Enter on one of those
// sorted the sets and dropped what was typed), and Enter there saves what was typed.
TEST_F(ZtModi, TabFromTheDefaultBoxReachesSaveAndEnterThereSavesWhatWasTyped) {
    addSet({.mc = "甲账套", .fax = "default"});
    addSet({.mc = "乙账套"});
    TfrmZtModi w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(KeyboardAt(), "lstZT");
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    ASSERT_EQ(KeyboardAt(), "Edit0");
    TypeThroughTheWindow(&w, QStringLiteral("甲公司账套"));
    std::vector<std::string> walked;
    while (walked.size() < 20 && KeyboardAt() != "chkSetDefault") {
        KeyThroughTheWindow(&w, Qt::Key_Tab);
        walked.push_back(KeyboardAt());
    }
    ASSERT_EQ(KeyboardAt(), "chkSetDefault");
    for (const std::string& stop : walked)
        EXPECT_TRUE(stop.rfind("Edit", 0) == 0 || stop == "chkSetDefault") << stop;
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    ASSERT_EQ(KeyboardAt(), "btnSave");
    KeyThroughTheWindow(&w, Qt::Key_Return);
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    EXPECT_EQ(column(1, "mc").asString(), "甲公司账套");
    EXPECT_EQ(column(2, "mc").asString(), "乙账套");
    EXPECT_EQ(faxes(), (Texts{"default", "_"}));
    // Tab goes on to the sort buttons only after 保存.
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    EXPECT_EQ(KeyboardAt(), "btnOrder1");
}

TEST_F(ZtModi, ADropChangesPlacesAndTheSaveWritesOnlyTheOrderLeavingNoSetToSaveAgain) {
    addSet({.mc = "甲账套"});
    addSet({.mc = "乙账套"});
    addSet({.mc = "丙账套"});
    TfrmZtModi w;
    w.FormShow();
    w.btnSaveClick();
    EXPECT_EQ(rec.lastText(), "请选择一个账套");
    choose(w.lstZT, QStringLiteral("甲账套"));
    w.Edit1->setText(QStringLiteral("改过的单位名称有限公司"));
    w.lstZTDragDrop(2);
    EXPECT_TRUE(TfrmZtModi::OrderChanged);
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("丙账套"), QStringLiteral("乙账套"),
                                           QStringLiteral("甲账套")}));
    EXPECT_EQ(w.lstZT->currentRow(), 2);
    w.btnSaveClick();
    EXPECT_EQ(rec.lastText(), "排序完毕");
    EXPECT_EQ(column(3, "xh").asString(), "00000000");
    EXPECT_EQ(column(1, "xh").asString(), "00000002");
    EXPECT_EQ(column(1, "dwmc").asString(), "某某科技有限公司");
    EXPECT_FALSE(TfrmZtModi::OrderChanged);
    EXPECT_EQ(w.lstZT->currentRow(), -1);
    // With no set selected a second save writes nothing: neither the fields still shown
    // nor a default mark.
    sys().exec("update ztGL set fax = 'default' where id = 2");
    w.btnSaveClick();
    EXPECT_EQ(rec.lastText(), "请选择一个账套");
    EXPECT_EQ(column(1, "dwmc").asString(), "某某科技有限公司");
    EXPECT_EQ(faxes(), (Texts{"", "default", ""}));
    // Chosen again, the set's fields are saved.
    choose(w.lstZT, QStringLiteral("甲账套"));
    w.Edit1->setText(QStringLiteral("改过的单位名称有限公司"));
    w.btnSaveClick();
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    EXPECT_EQ(column(1, "dwmc").asString(), "改过的单位名称有限公司");
}

TEST_F(ZtModi, SortingByCreationAlternatesAndByPinyinFollowsTheInitials) {
    addSet({.mc = "乙账套"});
    addSet({.mc = "甲账套"});
    addSet({.mc = "Abc"});
    TfrmZtModi w;
    ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("btnOrder1Click")));
    EXPECT_EQ(rec.lastText(), "排序完毕！");
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("乙账套"), QStringLiteral("甲账套"),
                                           QStringLiteral("Abc")}));
    w.btnOrder2Click();
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("Abc"), QStringLiteral("甲账套"),
                                           QStringLiteral("乙账套")}));
    w.btnOrder1Click();  // the second sort by creation runs backwards
    EXPECT_EQ(names(w.lstZT), (QStringList{QStringLiteral("Abc"), QStringLiteral("甲账套"),
                                           QStringLiteral("乙账套")}));
    EXPECT_EQ(column(1, "xh").asString(), "00999998");
    // The direction is kept across openings.
    TfrmZtModi again;
    again.btnOrder1Click();
    EXPECT_EQ(names(again.lstZT), (QStringList{QStringLiteral("乙账套"), QStringLiteral("甲账套"),
                                               QStringLiteral("Abc")}));
}

TEST_F(ZtModi, TheStatusWindowShowsTheDefaultSetAndListsPausedButNotHiddenSets) {
    addSet({.mc = "甲账套"});
    addSet({.mc = "乙账套", .pause = true, .fax = "default"});
    addSet({.mc = "丙账套", .hidden = true});
    addSet({.mc = "丁账套"});
    {
        TfrmScZt w;
        EXPECT_EQ(w.accountSetCount(), 3);
        EXPECT_EQ(w.pnlZT->text(), QStringLiteral("现有账套( 共 3 个)"));
        EXPECT_FALSE(w.pnlZT_filter->isVisibleTo(&w));
        EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
        w.FormShow();
        EXPECT_EQ(w.lstZT->currentRow(), 1);
        const QStringList lines = w.Memo1->toPlainText().split(QChar('\n'));
        ASSERT_EQ(lines.size(), 27);
        EXPECT_EQ(lines[1], QStringLiteral(" 账套名称：乙账套"));
        EXPECT_EQ(lines[6], QStringLiteral(" 所用制度：【51    小企业会计准则(小规模、一般)】"));
        EXPECT_EQ(lines[11], QStringLiteral(" 账套状态：暂停"));
        EXPECT_EQ(lines[23], QStringLiteral(" 传    真：default"));
        choose(w.lstZT, QStringLiteral("丁账套"));
        EXPECT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral(" 账套名称：丁账套")));
        // The search first relists every set with nothing chosen, then narrows the list
        // to the typed part of a name; the list stays narrowed when the box closes.
        QStringList relisted;
        QString typedInto;
        onModal([&](QWidget* box) {
            relisted = names(w.lstZT);
            auto* edit = vcl::control<QLineEdit>(box, QStringLiteral("edtZT_filter"));
            ASSERT_NE(edit, nullptr);
            typedInto = box->objectName();
            EXPECT_EQ(w.lstZT->currentRow(), -1);
            edit->insert(QStringLiteral("丁"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        w.pnlZT_filterClick();
        EXPECT_EQ(typedInto, QStringLiteral("frmZt_search"));
        EXPECT_EQ(relisted.size(), 3);
        EXPECT_EQ(names(w.lstZT), QStringList{QStringLiteral("丁账套")});
        EXPECT_EQ(frmZt_search, nullptr);
        EXPECT_EQ(w.focusWidget(), w.lstZT);
    }
    addSet({.mc = "戊账套"});
    addSet({.mc = "己账套"});
    TfrmScZt five;
    EXPECT_TRUE(five.pnlZT_filter->isVisibleTo(&five));
    sys().exec("update ztGL set fax = null");
    TfrmScZt none;
    none.FormShow();
    EXPECT_EQ(none.lstZT->currentRow(), -1);
    EXPECT_TRUE(none.Memo1->toPlainText().isEmpty());
}

// 账套状态与信息's status text takes the keyboard as a text box does, but Tab and Shift+Tab leave
// it: from the list through the status to 退出 and back, typing nothing into it.
TEST_F(ZtModi, TabAndShiftTabLeaveTheStatusText) {
    addSet({.mc = "甲账套"});
    addSet({.mc = "乙账套"});
    TfrmScZt w;
    ASSERT_TRUE(showActive(w));
    ClickListItem(w.lstZT, 1);
    const QString status = w.Memo1->toPlainText();
    ASSERT_TRUE(status.contains(QStringLiteral("乙账套")));
    ASSERT_EQ(KeyboardOf(&w), w.lstZT);
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    ASSERT_EQ(KeyboardOf(&w), w.Memo1);
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    EXPECT_EQ(KeyboardOf(&w), w.btnClose);
    KeyThroughTheWindow(&w, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(KeyboardOf(&w), w.Memo1);
    KeyThroughTheWindow(&w, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(KeyboardOf(&w), w.lstZT);
    EXPECT_EQ(w.Memo1->toPlainText(), status);
}

// Another copy of the program has committed a new set's row and not yet given the set's
// database its name: the set is being made, not lost.
TEST_F(ZtModi, ASetBeingMadeElsewhereIsSaidToBeBeingMadeNotLost) {
    addSet({.mc = "甲账套"});
    const int64_t made = addSet({.mc = "乙账套"});
    const std::string file = SysDataDir + "cw" + std::to_string(made) + ".mdb";
    db::Database::closeAll();
    std::filesystem::rename(file, file + ".new");
    TfrmZtModi w;
    w.show();
    auto clickName = [&w](int row) {
        QTest::mouseClick(w.lstZT->viewport(), Qt::LeftButton, {},
                          w.lstZT->visualItemRect(w.lstZT->item(row)).center());
    };
    clickName(1);
    EXPECT_TRUE(rec.lastText().starts_with("该账套正在建立中（创建、复制或接收账套尚未完成）！"))
        << rec.lastText();
    EXPECT_FALSE(rec.anyContains("丢失"));
    EXPECT_NE(w.Edit0->text(), QStringLiteral("乙账套"));
    w.btnSaveClick();
    EXPECT_EQ(rec.lastText(), "请选择一个账套");

    // The making ends; chosen again, the set is there.
    std::filesystem::rename(file + ".new", file);
    clickName(0);
    clickName(1);
    EXPECT_EQ(w.Edit0->text(), QStringLiteral("乙账套"));
}

TEST_F(ZtModiDrag, FourSetsReorderedByDraggingStayListedAndReopenInTheDraggedOrder) {
    for (const char* name : {"甲账套", "乙账套", "丙账套", "丁账套"})
        addSet({.mc = name, .fax = name == std::string("乙账套") ? "default" : ""});
    auto w = std::make_unique<TfrmZtModi>();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_EQ(order(w->lstZT), "甲账套 乙账套 丙账套 丁账套");

    // 甲 dropped on 丙: the two change places, every set stays listed.
    drag(*w, "甲账套", itemPoint(*w, "丙账套"));
    EXPECT_EQ(order(w->lstZT), "丙账套 乙账套 甲账套 丁账套");
    EXPECT_EQ(w->pnlZT->text(), QStringLiteral("选择账套( 共 4 个)"));
    EXPECT_EQ(w->lstZT->currentItem()->text(), QStringLiteral("甲账套"));

    // Dropped on empty space below the names, or on itself: nothing moves, nothing goes.
    const QRect last = w->lstZT->visualItemRect(w->lstZT->item(3));
    ASSERT_LT(last.bottom() + 40, w->lstZT->viewport()->height());
    drag(*w, "丁账套", QPoint(last.center().x(), last.bottom() + 30));
    EXPECT_EQ(order(w->lstZT), "丙账套 乙账套 甲账套 丁账套");
    drag(*w, "乙账套", itemPoint(*w, "乙账套") + QPoint(60, 0));
    EXPECT_EQ(order(w->lstZT), "丙账套 乙账套 甲账套 丁账套");

    // 丁 dropped on 丙, at the top.
    drag(*w, "丁账套", itemPoint(*w, "丙账套"));
    ASSERT_EQ(order(w->lstZT), "丁账套 乙账套 甲账套 丙账套");
    EXPECT_TRUE(TfrmZtModi::OrderChanged);

    ASSERT_TRUE(RealClick(w->btnSave, w->btnSave->rect().center()));
    EXPECT_EQ(rec.lastText(), "排序完毕");
    EXPECT_EQ(key("丁账套"), "00000000");
    EXPECT_EQ(key("乙账套"), "00000001");
    EXPECT_EQ(key("甲账套"), "00000002");
    EXPECT_EQ(key("丙账套"), "00000003");
    EXPECT_EQ(w->lstZT->currentItem(), nullptr);

    // Nothing is chosen now: a second save says so and writes nothing.
    ASSERT_TRUE(RealClick(w->btnSave, w->btnSave->rect().center()));
    EXPECT_EQ(rec.lastText(), "请选择一个账套");
    EXPECT_EQ(faxes(), (Texts{"", "default", "", ""}));

    // Reopened, the window lists the sets as they were dragged, as every list does.
    w.reset();
    TfrmZtModi again;
    again.show();
    EXPECT_EQ(order(again.lstZT), "丁账套 乙账套 甲账套 丙账套");
}

// A press on a set that the hand turns into a drag, let go outside the list, chooses the set
// pressed on, as a click on it does: the fields show that set and 保存 writes them to it.
TEST_F(ZtModiDrag, ADragLetGoOutsideTheListChoosesTheSetPressedOn) {
    for (const char* name : {"甲账套", "乙账套", "丙账套"}) addSet({.mc = name});
    auto w = std::make_unique<TfrmZtModi>();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QWidget* view = w->lstZT->viewport();
    ASSERT_TRUE(RealClick(view, itemPoint(*w, "甲账套")));
    ASSERT_EQ(w->Edit0->text(), QStringLiteral("甲账套"));

    const RealDragResult r =
        RealDrag(view, itemPoint(*w, "丙账套"), w->lblTitle, w->lblTitle->rect().center());
    ASSERT_TRUE(r.released);
    ASSERT_TRUE(r.dragLoop);
    EXPECT_EQ(order(w->lstZT), "甲账套 乙账套 丙账套");
    EXPECT_FALSE(TfrmZtModi::OrderChanged);
    ASSERT_NE(vcl::chosenItem(w->lstZT), nullptr);
    EXPECT_EQ(vcl::chosenItem(w->lstZT)->text(), QStringLiteral("丙账套"));
    EXPECT_EQ(w->Edit0->text(), QStringLiteral("丙账套"));

    ASSERT_TRUE(RealClick(w->Edit13, w->Edit13->rect().center()));
    w->Edit13->insert(QStringLiteral("丙的备注"));
    ASSERT_TRUE(RealClick(w->btnSave, w->btnSave->rect().center()));
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    const auto remark = [this](const char* name) {
        return sys().scalar("select bz from ztGL where mc = ?", {std::string(name)}).asString();
    };
    EXPECT_EQ(remark("丙账套"), "丙的备注");
    EXPECT_EQ(remark("甲账套"), "");
    EXPECT_EQ(remark("乙账套"), "");
}
