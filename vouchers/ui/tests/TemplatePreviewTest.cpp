// 凭证模板 opened to call a template, as the operator opens it from a new voucher, on the
// screens the program is held to: the preview's six columns stand whole in the grid's view
// without scrolling sideways, and every amount shows whole in its column.
#include <QtCore/QScopeGuard>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>
#include <cmath>

#include "OtherMenu.h"
#include "VoucherWindowFixture.h"
#include "core/ui/MyFit2Screen.h"
#include "testsupport/ui/LayoutCheck.h"
#include "vouchers/ui/MyPzModel.h"
#include "vouchers/ui/VoucherWindows.h"

namespace {

// How cw.ini [Screen] fits the windows to the screen.
enum class Fit { None, Kept43, Whole };

// The screen and its fitting as cw.ini [Screen] gives them, while it lives; then the
// design screen with no fitting again.
struct ScreenAs {
    ScreenAs(const std::string& ini, int width, int height, Fit fit, bool boldPlusOne) {
        using namespace ini::screen;
        IniWriteString(ini, Section, Fit2Screen, fit == Fit::None ? "0" : "1");
        IniWriteString(ini, Section, WhichMode, fit == Fit::Whole ? "0" : "1");
        for (const char* key : {FontBold, FontAdd1})
            IniWriteString(ini, Section, key, boldPlusOne ? "1" : "0");
        LoadScreenSettings();
        ComputeScreenFactors(width, height);
    }
    ~ScreenAs() {
        ScreenFitEnabled = KeepAspect43 = BoldFonts = FontsPlusOne = false;
        ComputeScreenFactors(1024, 768);
    }
};

class TemplatePreview : public VoucherWindowTest {
protected:
    void SetUp() override {
        VoucherWindowTest::SetUp();
        RegisterVoucherWindows();
    }
};

}  // namespace

TEST_F(TemplatePreview, TheSixColumnsAndTheirAmountsStandWholeOnEveryScreen) {
    const db::Database d = addSet({.mc = "甲账套"});
    d.exec("insert into pzModelMcGL (bh, mc) values (1, '月末付款')");
    d.exec(
        "insert into pzModelDyGL (bh, zy, kjdm, fzdm1, jfJE, dfJE) values "
        "(1, '支付本月办公室房租及物业管理费', '6602', 0, 800, 0), "
        "(1, '支付前欠货款', '2202', 0, 12345678.9, 0), "
        "(1, '支付本月办公室房租及物业管理费', '1002', 0, 0, 12346478.9)");
    // A long template: the preview gets its scroll bar, and the columns still stand whole.
    for (int k = 0; k < 12; ++k)
        d.exec(
            "insert into pzModelDyGL (bh, zy, kjdm, fzdm1, jfJE, dfJE) values (1, '零星支出', "
            "'6602', 0, 10, 0)");
    // The amounts as the preview shows them.
    const std::vector<std::vector<QString>> amounts = {
        {QStringLiteral("800.00"), QStringLiteral("0.00")},
        {QStringLiteral("12,345,678.90"), QStringLiteral("0.00")},
        {QStringLiteral("0.00"), QStringLiteral("12,346,478.90")}};
    struct Screen {
        int width, height;
        Fit fit;
        bool boldPlusOne;
    } const screens[] = {
        {1024, 768, Fit::None, false},   {1024, 768, Fit::None, true},
        {1366, 768, Fit::Kept43, false}, {1366, 768, Fit::Whole, true},
        {1920, 1080, Fit::Kept43, true}, {1920, 1080, Fit::Whole, false},
        {1920, 1080, Fit::None, false},
    };
    for (const Screen& screen : screens) {
        const std::string on = std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                               (screen.fit == Fit::Kept43  ? ", fitted in 4:3"
                                : screen.fit == Fit::Whole ? ", fitted to the whole screen"
                                                           : "") +
                               (screen.boldPlusOne ? ", fonts bold and one larger" : "");
        SCOPED_TRACE(on);
        ScreenAs as(root + "cw.ini", screen.width, screen.height, screen.fit, screen.boldPlusOne);
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
        ASSERT_EQ(w.Entry.EntryMode, VoucherEntryMode::Adding);
        bool looked = false;
        onModal([&](QWidget* window) {
            const auto leave = qScopeGuard([window] { window->close(); });
            auto* t = qobject_cast<TfrmPzModel*>(window);
            ASSERT_NE(t, nullptr);
            QListWidget* list = t->lstMC;
            vcl::TStringGrid* g = t->StringGrid1;
            ASSERT_EQ(list->count(), 1);
            ClickListItem(list, 0);
            ASSERT_EQ(g->cell(vcol::AccountCode, 3), "1002");
            ASSERT_EQ(g->rowCount(), 16);
            looked = true;
            // The preview's scroll bar comes once the grid has laid out its rows; what that
            // layout queued runs before the widths below are read, as the user sees them.
            EXPECT_TRUE(QTest::qWaitFor([g] { return g->verticalScrollBar()->isVisible(); }, 5000))
                << "the preview shows no scroll bar";
            QApplication::processEvents();
            const QRect view = g->viewport()->rect();
            EXPECT_FALSE(g->horizontalScrollBar()->isVisible()) << "the preview scrolls sideways";
            for (int row = 0; row <= 3; ++row)
                for (int col = 0; col <= 5; ++col)
                    EXPECT_TRUE(view.contains(g->cellRect(col, row)))
                        << "cell " << col << "," << row << " at " << g->cellRect(col, row).x()
                        << "+" << g->cellRect(col, row).width() << " beside a view " << view.width()
                        << " wide";
            // The amounts read off the grid as it draws them: each one whole in its cell.
            std::vector<std::vector<QString>> seen(3, std::vector<QString>(2));
            const QFontMetrics fm(g->font());
            for (const GridTextDrawn& t : TextsDrawnInGrid(g)) {
                if (t.row < 1 || t.row > 3 || (t.col != vcol::Debit && t.col != vcol::Credit))
                    continue;
                const QString text = t.text.trimmed();
                seen[size_t(t.row - 1)][size_t(t.col - vcol::Debit)] = text;
                const QRect cell = g->cellRect(t.col, t.row);
                EXPECT_TRUE(t.ink.left() >= cell.left() - 1 && t.ink.right() <= cell.right() + 1)
                    << text.toStdString() << " drawn over " << t.ink.left() << ".." << t.ink.right()
                    << " in a cell " << cell.left() << ".." << cell.right();
                EXPECT_GE(g->colWidth(t.col), fm.horizontalAdvance(text))
                    << text.toStdString() << " is wider than its column";
            }
            EXPECT_EQ(seen, amounts);
        });
        bool chosen = false;
        chooseFromOtherMenu(w, QStringLiteral("调出模板凭证"), chosen);
        EXPECT_TRUE(chosen);
        EXPECT_TRUE(looked);
    }
}
