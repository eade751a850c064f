// The T-account window on fixture F, driven through its controls: the build, the marks,
// the voucher look-up of the built month, the content boxes, the layout and the export.
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include "AnalysisWindowFixture.h"
#include "analysis/ui/MyScT_show.h"
#include "books/ui/MyDspPz.h"
#include "platform/text/Number.h"
#include "platform/workbook/Workbook.h"

namespace {

class ScTShowWindowTest : public AnalysisWindowTest {
protected:
    std::unique_ptr<TfrmScT_show> w;
    void open(const char* month, const char* year = "2024") {
        bookF();
        w = std::make_unique<TfrmScT_show>();
        ASSERT_TRUE(showActive(*w));
        w->cmbZT->setCurrentIndex(0);
        w->cmbZTSelect();
        w->edtY->setText(year);
        w->edtM->setText(month);
        w->btnOK->click();
    }
    vcl::TStringGrid* grid(int i) const {
        return vcl::control<vcl::TStringGrid>(w.get(), QStringLiteral("gaStrGrd%1").arg(i));
    }
};

TEST_F(ScTShowWindowTest, MarchBuildsNineTAccountsAndMarksAVoucher) {
    ASSERT_NO_FATAL_FAILURE(open("3"));
    ASSERT_EQ(w->TAccountGrids.size(), 9u);
    vcl::TStringGrid* bank = grid(1);
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->cell(1, 0), "( 2 ) 1002");
    EXPECT_EQ(bank->cell(1, 1), num::text15(fixture_f::OpeningOf("1002")));
    EXPECT_EQ(bank->cell(3, 3), "#2");
    EXPECT_EQ(bank->fixedRows(), 1);
    EXPECT_EQ(w->TAccountCellLook(*bank, 2, 3).text, QStringLiteral("1,000,000.00"));
    w->edtPzh->setText("2");
    EXPECT_EQ(w->TAccountCellLook(*bank, 3, 3).background, QColor(255, 0, 0));
    EXPECT_NE(w->TAccountCellLook(*bank, 3, 2).background, QColor(255, 0, 0));
    w->edtJE1->setText("1000000");
    w->edtJE2->setText("1000000");
    EXPECT_EQ(w->TAccountCellLook(*bank, 2, 3).background, QColor(0, 0, 255));
    EXPECT_EQ(w->TAccountCellLook(*bank, 2, 3).textColour, QColor(Qt::white));
    w->edtJE1->setText("-");
    EXPECT_NE(w->TAccountCellLook(*bank, 2, 3).background, QColor(0, 0, 255));

    // The voucher look-up keeps the built month though the field changed.
    w->edtM->setText("4");
    vcl::TStringGrid* cash = grid(0);
    ASSERT_EQ(cash->cell(3, 2), "#4");
    cash->setCurrent(3, 2);
    std::string year, month, number;
    onModal([&](QWidget* view) {
        year = DspPzYear;
        month = DspPzMonth;
        number = DspPzNo;
        view->close();
    });
    w->TAccountDblClick(cash);
    EXPECT_EQ(year, "2024");
    EXPECT_EQ(month, "3");
    EXPECT_EQ(number, "4");

    // A click on the empty area leaves no T-account with a current cell.
    QTest::mouseClick(w->Content, Qt::LeftButton, {},
                      QPoint(w->Content->width() - 5, w->Content->height() - 5));
    EXPECT_FALSE(cash->hasCurrentCell());

    // A content box rebuilds the built month without its voucher lines.
    w->chkPZ->click();
    ASSERT_EQ(w->TAccountGrids.size(), 9u);
    EXPECT_EQ(grid(1)->rowCount(), 4);  // title, 月初, 月计, 月末
    EXPECT_EQ(grid(1)->cell(0, 3), "月末");
    EXPECT_EQ(grid(1)->cell(1, 3), num::text15(fixture_f::ClosingOf(3, "1002")));
}

TEST_F(ScTShowWindowTest, FourAcrossExportsColumnsFiveApart) {
    ASSERT_NO_FATAL_FAILURE(open("3"));
    w->chkKms2Scr->click();
    EXPECT_TRUE(w->edtKMs->isEnabled());
    w->edtKMs->setText("4");
    EXPECT_EQ(w->Metrics.across, 4);
    const int step = w->Metrics.width() + w->Metrics.hGap;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(grid(i)->x(), 10 + i * step) << i;
    w->UpDownZoom->step(true);
    EXPECT_EQ(w->edtZoom->text(), QStringLiteral("110"));
    w->edtZoom->setText("150");
    EXPECT_EQ(w->Metrics.colWidths[1], 150);
    EXPECT_EQ(grid(0)->rowHeight(0), 30);
    w->edtZoom->setText("100");
    w->btnToXLS->click();
    const std::string path = exportFolder + "/测试账套2024年3月_丁字账.xlsx";
    ASSERT_TRUE(std::filesystem::exists(path)) << lastMessage();
    auto book = wb::Workbook::open(path);
    wb::Worksheet& ws = book->activeSheet();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ws.value(3, 3 + 5 * i), grid(i)->cell(1, 0)) << i;
    EXPECT_EQ(ws.value(3, 3), "( 1 ) 1001");
}

TEST_F(ScTShowWindowTest, AMonthWithoutRowsSaysSoAndLeavesNothingBusy) {
    ASSERT_NO_FATAL_FAILURE(open("6", "2023"));
    EXPECT_EQ(lastMessage(), "账套：测试账套\r\r本年月没有数据！请重选！");
    EXPECT_TRUE(w->TAccountGrids.empty());
    EXPECT_FALSE(w->Busy);
    EXPECT_FALSE(w->Freeing);
    w->btnToXLS->click();
    EXPECT_EQ(lastMessage(), "没有数据，无法导出！");
}

TEST_F(ScTShowWindowTest, TheWheelOverATAccountScrollsTheWindowOneLine) {
    ASSERT_NO_FATAL_FAILURE(open("3"));
    w->edtZoom->setText("300");  // one T-account across: they reach far below the window
    QScrollBar* bar = w->ScrollBox->verticalScrollBar();
    const int line = bar->singleStep();
    ASSERT_GT(bar->maximum(), 3 * line);
    ASSERT_EQ(bar->value(), 0);
    auto wheel = [](QWidget* under, int delta) {
        const QPointF at = QRectF(under->rect()).center();
        QWheelEvent ev(at, under->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &ev);
    };
    vcl::TStringGrid* bank = grid(1);
    wheel(bank->viewport(), -120);  // towards the user: one line down
    EXPECT_EQ(bar->value(), line);
    wheel(bank->viewport(), -120);
    EXPECT_EQ(bar->value(), 2 * line);
    wheel(bank->viewport(), 120);  // away from the user: one line up
    EXPECT_EQ(bar->value(), line);
    EXPECT_FALSE(bank->hasCurrentCell());  // the T-account itself took nothing
    EXPECT_EQ(bank->topRow(), bank->fixedRows());
    // Over the window's empty area alike.
    wheel(w->Content, -120);
    EXPECT_EQ(bar->value(), 2 * line);
}

}  // namespace
