// 录入摊销或预提的基本信息 when a press on its grid brings up a box or the kind list: the box
// or the list takes the release, as on any desktop, and the grid must not go on following the
// bare pointer. The pointer is then moved with no button held over cells never clicked and a
// figure is typed where the keyboard is: it lands in no cell but the one the user chose, and
// what is saved is what was typed where.
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <string>

#include "CardWindowFixture.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/UserInput.h"

namespace {

class AmortPressTaken : public CardWindows {
protected:
    void SetUp() override {
        CardWindows::SetUp();
        // Listed by name: 利息 on row 2, 装修费 on row 3; neither has an account yet.
        interest = subject(9, "利息");
        decor = subject(9, "装修费");
    }
    TfrmJcFz2S_set_dtyt* open() {
        auto* w = openCards<TfrmJcFz2S_set_dtyt>();
        const testing::AssertionResult active = showActive(*w);
        EXPECT_TRUE(active);
        return active ? w : nullptr;
    }
    // The month and kind the file holds for an item.
    std::string stored(int64_t id) {
        return value("select ifnull(f_lb, '-') || ' ' || ifnull(f_m1, 0) from fzkmGL where ID = ?",
                     {id});
    }
    static void save(TfrmJcFz2S_set_dtyt* w) { QTest::mouseClick(w->btnSave, Qt::LeftButton); }
    // The figures of both items' rows: the account, the first month and the amounts.
    static QStringList figures(const vcl::TStringGrid* g) {
        QStringList out;
        for (int row : {2, 3})
            for (int col : {1, 5, 6, 7, 8}) out << g->cellText(col, row);
        return out;
    }
    int64_t interest = 0, decor = 0;
};

}  // namespace

TEST_F(AmortPressTaken, TheKindListDroppedByAPressTakesTheReleaseAndTheBarePointerMovesNothing) {
    TfrmJcFz2S_set_dtyt* w = open();
    ASSERT_NE(w, nullptr);
    vcl::TStringGrid* g = w->StringGrid1;
    ASSERT_EQ(g->cellText(2, 3), QStringLiteral("装修费"));
    const QStringList before = figures(g);

    // Pressed on 装修费's kind: the list drops over the cell and the release lands on it.
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 3, 3));
    QAbstractItemView* items = w->cmbLB->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->cmbLB->isVisible() && items->isVisible(); }, 5000))
        << "no list dropped over the kind";
    const QPoint accrue = items->visualRect(w->cmbLB->model()->index(1, 0)).center();
    QTest::mouseRelease(items->viewport(), Qt::LeftButton, {}, accrue);
    if (items->isVisible()) QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, accrue);
    QApplication::processEvents();
    ASSERT_EQ(w->cmbLB->currentText(), QStringLiteral("预提类"));

    // The bare pointer over 利息's month, and an 8 typed.
    BareMovesOver(g, {{5, 2}, {6, 2}});
    EXPECT_FALSE(g->inMouseMode());
    EXPECT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(3, 3));
    TypeWhereTheKeyboardIs(w, QStringLiteral("8"));
    EXPECT_EQ(figures(g), before);
    save(w);
    EXPECT_EQ(rec.lastText().rfind("保存完毕！", 0), 0u);
    EXPECT_EQ(stored(decor), "预提类 0");
    EXPECT_EQ(stored(interest), "- 0");

    // A click on the month the user means still takes the figure there.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 6, 2));
    TypeWhereTheKeyboardIs(w, QStringLiteral("8"));
    save(w);
    EXPECT_EQ(stored(interest), "摊销类 8");
    EXPECT_EQ(stored(decor), "预提类 0");
}

TEST_F(AmortPressTaken, TheF5HintBoxTakesTheReleaseAndTheBarePointerMovesNothing) {
    TfrmJcFz2S_set_dtyt* w = open();
    ASSERT_NE(w, nullptr);
    vcl::TStringGrid* g = w->StringGrid1;
    const QStringList before = figures(g);
    {
        RealBoxes boxes;
        // Pressed on 装修费's value account, no account chosen on its row: the hint comes up.
        QTest::mousePress(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 1, 3));
        ASSERT_FALSE(boxes.texts.empty());
        EXPECT_EQ(boxes.texts.front(), "按 F5 可以弹出子窗口以便选择一个科目。");
        BareMovesOver(g, {{5, 2}, {6, 2}, {7, 2}});
        EXPECT_FALSE(g->inMouseMode());
        EXPECT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(1, 3));
        // A 5 typed where the keyboard is: in the account cell it is only the picker's hint.
        TypeWhereTheKeyboardIs(w, QStringLiteral("5"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return boxes.texts.size() >= 2 && !QApplication::activeModalWidget(); }, 5000))
            << "the 5 brought up no hint";
        EXPECT_EQ(boxes.texts.back(), "按F5 或双击 或回车，均可弹出子窗口以便选择一个科目。");
    }
    EXPECT_EQ(figures(g), before);
    EXPECT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(1, 3))
        << "typed on the row pressed";
    save(w);
    // The key, which an account cell does not take, changed neither row: neither is written.
    EXPECT_EQ(stored(decor), "- 0");
    EXPECT_EQ(stored(interest), "- 0");
}

// The same with the real pointer under an X server of its own (ctest -L xvfb): the release the
// hand makes while the box is up goes where the desktop sends it, not where a test puts it.
class AmortPressTakenRealPointer : public AmortPressTaken {
protected:
    void SetUp() override {
        AmortPressTaken::SetUp();
        REQUIRE_REAL_POINTER();
    }
};

TEST_F(AmortPressTakenRealPointer, TheF5HintBoxTakesTheReleaseAndTheBarePointerMovesNothing) {
    TfrmJcFz2S_set_dtyt* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    vcl::TStringGrid* g = w->StringGrid1;
    const QStringList before = figures(g);
    {
        RealBoxes boxes(false);
        ASSERT_TRUE(RealPressAndLetGo(g->viewport(), cellCentre(g, 1, 3)));
        ASSERT_FALSE(boxes.texts.empty());
        EXPECT_EQ(boxes.texts.front(), "按 F5 可以弹出子窗口以便选择一个科目。");
        ASSERT_TRUE(RealMoves(g->viewport(),
                              {cellCentre(g, 5, 2), cellCentre(g, 6, 2), cellCentre(g, 7, 2)}));
        EXPECT_FALSE(g->inMouseMode());
        EXPECT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(1, 3));
        TypeWhereTheKeyboardIs(w, QStringLiteral("5"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return boxes.texts.size() >= 2 && !QApplication::activeModalWidget(); }, 5000))
            << "the 5 brought up no hint";
        EXPECT_EQ(boxes.texts.back(), "按F5 或双击 或回车，均可弹出子窗口以便选择一个科目。");
    }
    EXPECT_EQ(figures(g), before);
    EXPECT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(1, 3))
        << "typed on the row pressed";
    save(w);
    // The key, which an account cell does not take, changed neither row: neither is written.
    EXPECT_EQ(stored(decor), "- 0");
    EXPECT_EQ(stored(interest), "- 0");

    // A real click on the month the user means takes the figure there.
    ASSERT_TRUE(RealClick(g->viewport(), cellCentre(g, 6, 2)));
    TypeWhereTheKeyboardIs(w, QStringLiteral("5"));
    save(w);
    EXPECT_EQ(stored(interest), "摊销类 5");
}
