// What the analysis windows share, driven on fixture F as a user drives them: Esc closes
// none of them, and the result grids take the column widths and row heights the user
// drags, with range selection only where the window keeps it.
#include <QtGui/QWindow>
#include <QtWidgets/QTabWidget>
#include <array>
#include <functional>

#include "AnalysisWindowFixture.h"
#include "analysis/ui/MySc12M.h"
#include "analysis/ui/MyScAllMxz.h"
#include "analysis/ui/MyScCrossTab.h"
#include "analysis/ui/MyScJxc.h"
#include "analysis/ui/MyScT_show.h"
#include "analysis/ui/MyScTotal.h"
#include "platform/vcl/TRadioGroup.h"
#include "shell/ui/FunctionWindow.h"

namespace {

class AnalysisFrameWindowTest : public AnalysisWindowTest {
protected:
    // A press on the grid's viewport, a move with the button held, the release.
    static void drag(vcl::TStringGrid& grid, QPoint from, QPoint to) {
        auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button,
                        Qt::MouseButtons buttons) {
            QMouseEvent ev(type, QPointF(pos), grid.viewport()->mapToGlobal(QPointF(pos)), button,
                           buttons, Qt::NoModifier);
            QApplication::sendEvent(grid.viewport(), &ev);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
};

TEST_F(AnalysisFrameWindowTest, EscapeLeavesEveryWindowOpen) {
    bookF();
    struct Case {
        const char* name;
        std::function<TAnalysisWindow*()> make;
    };
    const Case cases[] = {
        {"TfrmSc12M", [] { return new TfrmSc12M; }},
        {"TfrmScCrossTab", [] { return new TfrmScCrossTab; }},
        {"TfrmScTotal", [] { return new TfrmScTotal; }},
        {"TfrmScT_show", [] { return new TfrmScT_show; }},
        {"TfrmScJxc", [] { return new TfrmScJxc; }},
        {"TfrmScAllMxz", [] { return new TfrmScAllMxz; }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TAnalysisWindow> w(c.make());
        bool up = false, openAfterEscape = false;
        onModal([&](QWidget* modal) {
            up = modal == w.get();
            // Through the window system, as the keyboard gives it: to the focused control.
            KeyThroughTheWindow(modal, Qt::Key_Escape);
            openAfterEscape = modal->isVisible();
            modal->close();
        });
        ShowWindowModal(w.get());
        EXPECT_TRUE(up) << c.name;
        EXPECT_TRUE(openAfterEscape) << c.name;
        EXPECT_FALSE(w->isVisible()) << c.name;
    }
}

TEST_F(AnalysisFrameWindowTest, ResultGridsTakeDraggedWidthsAndHeights) {
    bookF();
    struct Case {
        const char* name;
        std::function<TAnalysisWindow*()> make;
        std::function<void(TAnalysisWindow*)> fill;  // a result with data rows shown
        bool rangeSelect;
    };
    const Case cases[] = {
        {"科目借贷余交叉表", [] { return new TfrmScCrossTab; },
         [](TAnalysisWindow* w) {
             auto* x = static_cast<TfrmScCrossTab*>(w);
             x->edtY1->setText("2024");
             x->edtM1->setText("3");
             x->lstZT->setCurrentRow(0);
             x->lstZTClick();
             x->rdoGrpSX->setItemIndex(4, true);  // 单位: three groups, two accounts
         },
         false},
        {"科目12个月数据表", [] { return new TfrmSc12M; },
         [](TAnalysisWindow* w) {
             auto* x = static_cast<TfrmSc12M*>(w);
             x->rdoGrpKj_Fz->setItemIndex(0, true);
             x->btnYes->click();
             EXPECT_EQ(x->PageControl1->currentWidget(), x->TabSheet2);
         },
         false},
        {"全部科目明细账", [] { return new TfrmScAllMxz; },
         [](TAnalysisWindow* w) { static_cast<TfrmScAllMxz*>(w)->btnConfirm->click(); }, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TAnalysisWindow> w(c.make());
        ASSERT_TRUE(showActive(*w));
        c.fill(w.get());
        vcl::TStringGrid& g = *w->StringGrid1;
        ASSERT_TRUE(g.isVisible()) << c.name << " " << lastMessage();
        ASSERT_GE(g.rowCount(), g.fixedRows() + 2) << c.name;
        auto nextShown = [&g](int c) {
            while (c < g.colCount() && !g.isColVisible(c)) ++c;
            return c;
        };
        const int col = nextShown(g.fixedCols()), col2 = nextShown(col + 1);
        const int row = g.fixedRows();
        ASSERT_LT(col2, g.colCount()) << c.name;

        // The right edge of a column's heading, dragged 30 pixels to the right.
        const int width = g.colWidth(col);
        const QRect head = g.cellRect(col, 0);
        ASSERT_FALSE(head.isEmpty()) << c.name;
        const QPoint colEdge(head.right() + 1, head.center().y());
        drag(g, colEdge, colEdge + QPoint(30, 0));
        EXPECT_EQ(g.colWidth(col), width + 30) << c.name;

        // The bottom edge of a row's number, dragged 20 pixels down.
        const int height = g.rowHeight(row);
        const QRect number = g.cellRect(0, row);
        ASSERT_FALSE(number.isEmpty()) << c.name;
        const QPoint rowEdge(number.center().x(), number.bottom() + 1);
        drag(g, rowEdge, rowEdge + QPoint(0, 20));
        EXPECT_EQ(g.rowHeight(row), height + 20) << c.name;

        // A drag over two rows and two columns of figures selects them only where the
        // window keeps range selection; elsewhere the current cell follows the pointer to the
        // cell let go on.
        drag(g, g.cellRect(col, row).center(), g.cellRect(col2, row + 1).center());
        const vcl::GridRect sel = g.selection();
        const std::array<int, 4> corners{sel.left, sel.top, sel.right, sel.bottom};
        const std::array<int, 4> one{col2, row + 1, col2, row + 1}, block{col, row, col2, row + 1};
        EXPECT_EQ(corners, c.rangeSelect ? block : one) << c.name;
        EXPECT_FALSE(g.hasOption(vcl::goEditing)) << c.name;
    }
}

}  // namespace
