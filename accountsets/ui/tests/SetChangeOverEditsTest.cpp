// The windows whose set selector is open to a choice (opened for a set not listed) and whose rows
// hold changes until 保存: 录入固定资产信息, 录入摊销或预提的基本信息 and 批量设置会计科目属性.
// With a change not saved, choosing another set (from the dropped list, or by Shift+Tab to
// 选择账套 and Down) first asks what closing the window asks: 是 keeps the set and the change (the
// selector shows the set again and keeps the keyboard), 否 loads the chosen set. With nothing
// changed nothing is asked.
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <functional>
#include <string>
#include <vector>

#include "CardWindowFixture.h"
#include "accountsets/AmortItems.h"
#include "accountsets/AssetCards.h"
#include "accountsets/ui/MyJcKm2S_set_sx.h"
#include "testsupport/ui/DropDownChoice.h"
#include "testsupport/ui/GridUnderThePointer.h"

namespace {

// What a case works on: the window shown, its selector, its grid and the column of its change
// mark.
struct Opened {
    QWidget* window;
    QComboBox* selector;
    vcl::TStringGrid* grid;
    int markCol;
};

class SetChangeOverEdits : public CardWindows {
protected:
    void SetUp() override {
        CardWindows::SetUp();
        subject(13, "1号车床");
        subject(9, "装修费");
        const int64_t first = setId;
        makeSet("乙账套");
        setId = first;
    }
    void TearDown() override {
        delete batch;
        batch = nullptr;
        SetSxSetName.clear();
        CardWindows::TearDown();
    }
    TfrmJcKm2S_set_sx* batch = nullptr;

    // Each window opened for a set the selector does not list: it is open to a choice.
    Opened assets() {
        CardGridWindow* w = openCards<TfrmJcFz2S_set_gdzc>(QStringLiteral("丙账套"));
        return {w, w->cmbZT, w->StringGrid1, AssetMark};
    }
    Opened amortisation() {
        CardGridWindow* w = openCards<TfrmJcFz2S_set_dtyt>(QStringLiteral("丙账套"));
        return {w, w->cmbZT, w->StringGrid1, AmortMark};
    }
    Opened attributes() {
        batch = new TfrmJcKm2S_set_sx;
        batch->setPinnedAccountSet(QStringLiteral("丙账套"));
        EXPECT_TRUE(showActive(*batch));
        return {batch, batch->cmbZT, batch->StringGrid1, TfrmJcKm2S_set_sx::kMarkCol};
    }
    void closeAll() {
        delete cards;
        cards = nullptr;
        delete batch;
        batch = nullptr;
    }
};

// The row whose cell in Col reads Text, from the first row below the headings.
int rowReading(const vcl::TStringGrid* g, int col, const QString& text) {
    for (int r = g->fixedRows(); r < g->rowCount(); ++r)
        if (g->cellText(col, r).trimmed() == text) return r;
    return -1;
}

}  // namespace

TEST_F(SetChangeOverEdits, AnotherSetChosenOverAChangeNotSavedAsksWhatClosingAsks) {
    struct Window {
        const char* name;
        std::function<Opened()> open;
        const char* question;
        // The change: a click on the cell and what is typed there, or a double click.
        int nameCol;
        QString row;
        int col;
        QString typed;  // empty: a double click marks the attribute
        QString shown;  // what the cell shows after the change
    };
    const std::vector<Window> windows = {
        {"录入固定资产信息", [this] { return assets(); }, "你修改了内容，要保存吗？", AssetName,
         QStringLiteral("1号车床"), AssetMonth, QStringLiteral("5"), QStringLiteral("5")},
        {"录入摊销或预提的基本信息", [this] { return amortisation(); }, "你修改了内容，要保存吗？",
         AmortName, QStringLiteral("装修费"), AmortMonth, QStringLiteral("5"), QStringLiteral("5")},
        {"批量设置会计科目属性", [this] { return attributes(); }, "你已经更改了属性，是否先保存？",
         1, QStringLiteral("6602002"), 10, QString(), QStringLiteral("√")},
    };
    struct Way {
        const char* what;
        std::function<void(const Opened&)> chooseSecond;
    };
    const std::vector<Way> ways = {
        {"the dropped list", [](const Opened& o) { ChooseFromDropDown(o.selector, 1); }},
        {"Ctrl+Shift+Tab out of the grid, Shift+Tab to 选择账套, Down",
         [](const Opened& o) {
             KeyThroughTheWindow(o.window, Qt::Key_Backtab,
                                 Qt::ControlModifier | Qt::ShiftModifier);
             for (int i = 0; i < 10 && QApplication::focusWidget() != o.selector; ++i)
                 KeyThroughTheWindow(o.window, Qt::Key_Backtab, Qt::ShiftModifier);
             ASSERT_EQ(QApplication::focusWidget(), o.selector) << KeyboardAt();
             KeyThroughTheWindow(o.window, Qt::Key_Down);
         }},
    };
    for (const Window& win : windows)
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(win.name) + ", " + way.what);
            for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
                SCOPED_TRACE(answer == MsgAnswer::Yes ? "是" : "否");
                const Opened o = win.open();
                ASSERT_TRUE(o.selector->isEnabled());
                ASSERT_EQ(o.selector->currentIndex(), -1);
                ASSERT_NO_FATAL_FAILURE(ChooseFromDropDown(o.selector, 0));
                ASSERT_EQ(o.selector->currentText(), QStringLiteral("甲账套"));
                const int row = rowReading(o.grid, win.nameCol, win.row);
                ASSERT_GT(row, 0);
                if (win.typed.isEmpty()) {
                    // A double click as the window system gives it: a click, then the second
                    // press told as a double click.
                    const QPoint at = ::cellCentre(o.grid, win.col, row);
                    QTest::mouseClick(o.grid->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(o.grid->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseRelease(o.grid->viewport(), Qt::LeftButton, {}, at);
                    ASSERT_EQ(std::make_pair(o.grid->col(), o.grid->row()),
                              std::make_pair(win.col, row));
                } else {
                    clickCell(o.grid, {win.col, row});
                    TypeWhereTheKeyboardIs(o.window, win.typed);
                }
                ASSERT_EQ(o.grid->cellText(win.col, row), win.shown);
                ASSERT_EQ(o.grid->cellText(o.markCol, row), QStringLiteral("*"));
                rec.shown.clear();
                rec.answers = {answer};
                ASSERT_NO_FATAL_FAILURE(way.chooseSecond(o));
                QTest::qWait(50);  // a list that fired again would ask again meanwhile
                ASSERT_EQ(rec.shown.size(), 1u) << rec.lastText();
                EXPECT_EQ(rec.lastText(), win.question);
                if (answer == MsgAnswer::Yes) {
                    EXPECT_EQ(o.selector->currentText(), QStringLiteral("甲账套"));
                    EXPECT_EQ(o.grid->cellText(win.col, row), win.shown);
                    EXPECT_EQ(o.grid->cellText(o.markCol, row), QStringLiteral("*"));
                    EXPECT_EQ(QApplication::focusWidget(), o.selector) << KeyboardAt();
                    EXPECT_FALSE(o.selector->view()->isVisible());
                } else {
                    EXPECT_EQ(o.selector->currentText(), QStringLiteral("乙账套"));
                    EXPECT_EQ(rowReading(o.grid, win.nameCol, win.row), -1)
                        << "乙账套 has no such row";
                }
                rec.answers.clear();
                closeAll();
            }
            // Nothing changed: nothing asked.
            const Opened o = win.open();
            ASSERT_NO_FATAL_FAILURE(ChooseFromDropDown(o.selector, 0));
            rec.shown.clear();
            ASSERT_NO_FATAL_FAILURE(way.chooseSecond(o));
            EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
            EXPECT_EQ(o.selector->currentText(), QStringLiteral("乙账套"));
            closeAll();
        }
}
