// The right half of the chart window tells of the account the chart's cursor stands on, however
// the cursor came there: a filter that fills the chart again under it, a deletion that puts it
// on the next account, Tab or the wheel into a chart with no cursor yet. Each such move looks at
// the row once: the hint arrow beside the chart comes up once per move, not once for the grid's
// step and again for the window's.
#include <gtest/gtest.h>

#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <functional>

#include "ChartWindowFixture.h"
#include "testsupport/ui/UserInput.h"

namespace {

class ChartRowHint : public ChartWindow {
protected:
    void SetUp() override {
        ChartWindow::SetUp();
        makeSmallChart();
        subject(1, "工行基本户");
        subject(7, "甲公司");
        subject(13, "1号机床");
    }
    void showChart() {
        open();
        ASSERT_TRUE(showActive(*window));
    }
    // What the right half says, as "hint line 1|hint line 2|kind chosen|names listed".
    std::string rightHalf() const {
        return (window->lblFz1->text() + "|" + window->lblFz2->text() + "|" +
                QString::number(window->rdoGrpFzLb->itemIndex()) + "|" +
                column(window->StrGrd_fz, 1).join(','))
            .toStdString();
    }
};

// Counts the times a control comes into view.
class ShowCount : public QObject {
public:
    explicit ShowCount(QWidget* watched) { watched->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shown;
        return false;
    }
};

}  // namespace

// The operator clicks 1001 库存现金, which has no attribute, then narrows the chart: typing 1602
// into the filter box and pressing 过滤 leaves 累计折旧 alone under the cursor; choosing
// 仅显示有属性 leaves 工商银行 (日记账) first. The right half tells of the account now under the
// cursor and lists its kind's subjects.
TEST_F(ChartRowHint, AFilteredChartTellsOfTheAccountUnderTheCursor) {
    struct Case {
        const char* how;
        std::function<void(TfrmJcKjFz*)> narrow;
        QStringList codes;
        std::string rightHalf;
    };
    const std::vector<Case> cases = {
        {"1602 typed and 过滤 pressed",
         [](TfrmJcKjFz* w) {
             QTest::mouseClick(w->edtFilter_kj, Qt::LeftButton);
             TypeWhereTheKeyboardIs(w, QStringLiteral("1602"));
             QTest::mouseClick(w->btnFilter_kj, Qt::LeftButton);
         },
         {QStringLiteral("1602")},
         "△[1602 "
         "累计折旧]的属性为：【固定资产折旧】|　　　　故可以使用以下【固定资产】中的所有名称|"
         "5|1号机床"},
        {"仅显示有属性 chosen",
         [](TfrmJcKjFz* w) {
             // On the button's circle: the button is wider than its caption.
             QAbstractButton* b = w->rdoGrpKJ_dsp->button(1);
             QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(7, b->height() / 2));
         },
         {QStringLiteral("1002001"), QStringLiteral("1002001001"), QStringLiteral("1002002"),
          QStringLiteral("1122"), QStringLiteral("1601"), QStringLiteral("1602")},
         "△[1002001 工商银行]的属性为：【日记账】|　　　　故可以使用以下【户头】中的所有名称|0|"
         "工行基本户"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_NO_FATAL_FAILURE(showChart());
        clickCode(QStringLiteral("1001"));
        ASSERT_EQ(window->lblFz1->text(), QStringLiteral("△[1001 库存现金]未设置任何属性，"));
        c.narrow(window);
        EXPECT_EQ(column(window->StrGrd_kj, 1), c.codes);
        EXPECT_EQ(window->StrGrd_kj->row(), 1);
        EXPECT_EQ(rightHalf(), c.rightHalf);
        EXPECT_TRUE(window->lblArrow->isVisible());
        delete window;
        window = nullptr;
    }
}

// Deleting puts the cursor on the account that takes the deleted one's row (the last row when
// the deleted one was last) and the right half tells of it, each deletion looking at the row
// once: 1122 gives its row to 1601, the last 5001 leaves the cursor on 1602, the first 1001
// gives row 1 to 1002 (no attribute: the arrow stays away) and 1002 with its children gives it
// to 1601.
TEST_F(ChartRowHint, ADeletionTellsOnceOfTheAccountTheCursorLandsOn) {
    ASSERT_NO_FATAL_FAILURE(showChart());
    const struct {
        const char* deleted;
        const char* landsOn;
        std::string rightHalf;
        int arrowShown;
    } cases[] = {
        {"1122", "1601",
         "△[1601 固定资产]的属性为：【固定资产原值】|　　　　故可以使用以下【固定资产】中的所有名"
         "称|5|1号机床",
         1},
        {"5001", "1602",
         "△[1602 累计折旧]的属性为：【固定资产折旧】|　　　　故可以使用以下【固定资产】中的所有名"
         "称|5|1号机床",
         1},
        {"1001", "1002",
         "△[1002 银行存款]未设置任何属性，|　　　　故不能使用以下任何的辅助科目|-1|", 0},
        {"1002", "1601",
         "△[1601 固定资产]的属性为：【固定资产原值】|　　　　故可以使用以下【固定资产】中的所有名"
         "称|5|1号机床",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        clickCode(QString::fromLatin1(c.deleted));
        ShowCount arrow(window->lblArrow);
        QTest::mouseClick(window->btnDel_kj, Qt::LeftButton);
        ASSERT_EQ(rec.lastText(), "删除成功！");
        const int row = window->StrGrd_kj->row();
        ASSERT_GT(row, 0);
        EXPECT_EQ(window->StrGrd_kj->cellText(1, row), QString::fromLatin1(c.landsOn));
        EXPECT_EQ(rightHalf(), c.rightHalf);
        EXPECT_EQ(arrow.shown, c.arrowShown);
    }
    EXPECT_EQ(value("select count(*) from kjkmGL"), "2");
}

// A chart with no cursor yet (as a set opens) entered with Tab, or with a turn of the wheel over
// it, puts the cursor on row 1, 1001 here given 日记账, and the right half tells of it.
TEST_F(ChartRowHint, TheChartEnteredByTabOrTheWheelTellsOfRowOne) {
    set().exec("update kjkmGL set sx = 2 where dm = '1001'");
    const struct {
        const char* how;
        std::function<void(vcl::TStringGrid*)> enter;
    } cases[] = {
        {"Tab", [](vcl::TStringGrid* g) { TabInto(g); }},
        {"the wheel",
         [](vcl::TStringGrid* g) {
             const QPoint at = g->viewport()->rect().center();
             QWheelEvent wheel(QPointF(at), QPointF(g->viewport()->mapToGlobal(at)), QPoint(),
                               QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                               false);
             QApplication::sendEvent(g->viewport(), &wheel);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_NO_FATAL_FAILURE(showChart());
        ASSERT_FALSE(window->StrGrd_kj->hasCurrentCell());
        c.enter(window->StrGrd_kj);
        EXPECT_EQ(window->StrGrd_kj->row(), 1);
        EXPECT_EQ(
            rightHalf(),
            "△[1001 库存现金]的属性为：【日记账】|　　　　故可以使用以下【户头】中的所有名称|0|"
            "工行基本户");
        EXPECT_TRUE(window->lblArrow->isVisible());
        delete window;
        window = nullptr;
    }
}
