// The order of the sets in 修改账套信息, set by dragging names in its list with the real
// pointer: the toolkit's own drag loop and drop run as for a user (these tests run under
// their own X server, ctest -L xvfb).
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "WindowFixture.h"
#include "accountsets/ui/MyZtModi.h"
#include "testsupport/ui/RealPointer.h"

namespace {

using Names = std::vector<std::string>;

Names names(const QListWidget* list) {
    Names out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
}

class ZtModiDrag : public WindowFolder {
protected:
    void SetUp() override {
        WindowFolder::SetUp();  // the application first: its platform says whether X is there
        std::string why;
        if (HasRealPointer(&why)) return;
        if (RealPointerRequired()) FAIL() << why;
        GTEST_SKIP() << why;
    }
    void TearDown() override {
        TfrmZtModi::OrderChanged = false;
        TfrmZtModi::OrderByIdAscending = true;
        WindowFolder::TearDown();
    }
    // The centre of the item Name, in the list's viewport.
    static QPoint itemPoint(const TfrmZtModi& w, const std::string& name) {
        for (int i = 0; i < w.lstZT->count(); ++i)
            if (w.lstZT->item(i)->text().toStdString() == name)
                return w.lstZT->visualItemRect(w.lstZT->item(i)).center();
        ADD_FAILURE() << "no item " << name;
        return {};
    }
    // Drags the name From onto the point To of the list, as the operator does.
    static void drag(TfrmZtModi& w, const std::string& from, QPoint to) {
        QWidget* view = w.lstZT->viewport();
        const RealDragResult r = RealDrag(view, itemPoint(w, from), view, to);
        ASSERT_TRUE(r.released) << "the drag of " << from << " did not end";
        ASSERT_TRUE(r.dragLoop) << "no drag started from " << from;
    }
    std::string key(const char* name) {
        return sys().scalar("select xh from ztGL where mc = ?", {std::string(name)}).asString();
    }
    std::vector<std::string> faxes() {
        std::vector<std::string> out;
        auto q = sys().query("select fax from ztGL order by id");
        for (q->First(); !q->Eof(); q->Next()) out.push_back(q->AsString("fax"));
        return out;
    }
};

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(ZtModiDrag, FourSetsReorderedByDraggingStayListedAndReopenInTheDraggedOrder) {
    for (const char* name : {"甲账套", "乙账套", "丙账套", "丁账套"})
        addSet({.mc = name, .fax = name == std::string("乙账套") ? "default" : ""});
    auto w = std::make_unique<TfrmZtModi>();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const std::string jia = "甲账套", yi = "乙账套", bing = "丙账套", ding = "丁账套";
    ASSERT_EQ(names(w->lstZT), (Names{jia, yi, bing, ding}));

    // 甲 dropped on 丙: the two change places, every set stays listed.
    drag(*w, jia, itemPoint(*w, bing));
    EXPECT_EQ(names(w->lstZT), (Names{bing, yi, jia, ding}));
    EXPECT_EQ(w->pnlZT->text(), QStringLiteral("选择账套( 共 4 个)"));
    EXPECT_EQ(w->lstZT->currentItem()->text().toStdString(), jia);

    // Dropped on empty space below the names, or on itself: nothing moves, nothing goes.
    const QRect last = w->lstZT->visualItemRect(w->lstZT->item(3));
    ASSERT_LT(last.bottom() + 40, w->lstZT->viewport()->height());
    drag(*w, ding, QPoint(last.center().x(), last.bottom() + 30));
    EXPECT_EQ(names(w->lstZT), (Names{bing, yi, jia, ding}));
    drag(*w, yi, itemPoint(*w, yi) + QPoint(60, 0));
    EXPECT_EQ(names(w->lstZT), (Names{bing, yi, jia, ding}));

    // 丁 dropped on 丙, at the top.
    drag(*w, ding, itemPoint(*w, bing));
    ASSERT_EQ(names(w->lstZT), (Names{ding, yi, jia, bing}));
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
    EXPECT_EQ(names(again.lstZT), (Names{ding, yi, jia, bing}));
}
