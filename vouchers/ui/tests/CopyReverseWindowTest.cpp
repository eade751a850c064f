// 复制、或冲销一笔凭证 as the operator meets it: a new voucher begun in the voucher window with
// 新增一笔, 其他快捷 clicked and the command chosen from the menu with the mouse. The window
// must show its voucher list, not only hold it, on opening and after every refill, and 确定
// brings in the voucher the operator highlighted there.
#include <QtCore/QScopeGuard>
#include <QtGui/QImage>
#include <QtWidgets/QMessageBox>
#include <functional>

#include "OtherMenu.h"
#include "VoucherWindowFixture.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TRadioGroup.h"
#include "vouchers/ui/MyPzSr_CopyReverse.h"

namespace {

using Texts = std::vector<std::string>;

Texts column(vcl::TStringGrid* g, int col) {
    Texts out;
    for (int r = 1; r < g->rowCount(); ++r) out.push_back(g->cell(col, r));
    return out;
}

// Whether the window shows its grid as the grid draws itself: on show, and the window's own
// picture holding the grid's picture where the grid lies (a grid hidden in the window
// leaves the window's background there).
bool gridOnShow(QWidget* window, vcl::TStringGrid* g) {
    if (!g->isVisible()) return false;
    const QRect at(g->mapTo(window, QPoint(0, 0)), g->size());
    if (!window->rect().contains(at)) return false;
    const auto picture = [](const QPixmap& p) {
        return p.toImage().convertToFormat(QImage::Format_RGB32);
    };
    return picture(window->grab(at)) == picture(g->grab());
}

class CopyReverseWindow : public VoucherWindowTest {};

}  // namespace

// The list shows when the window opens, after another year is typed, after 查找摘要 and
// after the search is cleared with Enter; a click on the second voucher and 确定 bring that
// voucher's lines into the new voucher, and "复制成功！" comes up as a box the operator closes.
TEST_F(CopyReverseWindow, TheVoucherListShowsAndTheHighlightedVoucherIsCopied) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, {{"6602", 10, 0}, {"1001", 0, 10}}, 3);
    voucher(d, 2, {{"1002", 5000, 0}, {"1122", 0, 5000}}, 4);
    d.exec("update pzGL set zy = '收到货款' where pzh = 2");
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(w.cmbZT->currentText(), QStringLiteral("甲账套"));
    QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
    ASSERT_EQ(w.Entry.EntryMode, VoucherEntryMode::Adding);

    vcl::QtMessageSink boxes;
    ScopedMessageSink real(boxes);
    QString said;
    bool opened = false;
    onModal([&](QWidget* window) {
        // A check that stops the steps early leaves no window waiting for the operator.
        const auto leave = qScopeGuard([window] { window->close(); });
        auto* c = qobject_cast<TfrmPzSr_CopyReverse*>(window);
        ASSERT_NE(c, nullptr);
        opened = true;
        vcl::TStringGrid* g = c->StringGrid1;
        QApplication::processEvents();
        const auto expectListed = [&](const Texts& numbers, const char* when) {
            SCOPED_TRACE(when);
            EXPECT_TRUE(gridOnShow(c, g)) << "the voucher list is not on show";
            EXPECT_EQ(column(g, 3), numbers);
            for (int r = 1; r < g->rowCount(); ++r)
                EXPECT_TRUE(g->viewport()->rect().contains(g->cellRect(4, r))) << "row " << r;
        };
        expectListed({"1", "2"}, "on opening");

        // Another year typed: none of its vouchers, then this year's again.
        QTest::mouseClick(c->edtY, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2023"));
        ASSERT_EQ(c->edtY->text(), QStringLiteral("2023"));
        expectListed({""}, "for 2023");
        for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2024"));
        expectListed({"1", "2"}, "for 2024 again");

        // The summary search, then the search emptied and run with Enter.
        QTest::mouseClick(c->edtFilter, Qt::LeftButton);
        TypeThroughTheWindow(c, QStringLiteral("货款"));
        QTest::mouseClick(c->btnFilter, Qt::LeftButton);
        expectListed({"2"}, "after 查找摘要");
        QTest::mouseClick(c->edtFilter, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), c->edtFilter);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        ASSERT_TRUE(c->edtFilter->text().isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        expectListed({"1", "2"}, "after the search was cleared");

        // The second voucher clicked and copied.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 4, 2));
        ASSERT_EQ(g->row(), 2);
        ASSERT_EQ(c->rdoGrp1->itemIndex(), 0);
        onceUp([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
               [&said](QWidget* box) {
                   said = static_cast<QMessageBox*>(box)->text();
                   QTest::keyClick(box, Qt::Key_Return);
               });
        QTest::mouseClick(c->btnYES, Qt::LeftButton);
    });
    bool chosen = false;
    chooseFromOtherMenu(w, QStringLiteral("复制、或冲销某笔凭证[先查找]、并生成新凭证"), chosen);
    EXPECT_TRUE(chosen);
    ASSERT_TRUE(opened);
    EXPECT_EQ(said, QStringLiteral("复制成功！"));
    EXPECT_FALSE(frmPzSr_CopyReverse && frmPzSr_CopyReverse->isVisible());
    EXPECT_EQ(column(w.StringGrid1, vcol::AccountCode), (Texts{"1002", "1122"}));
    EXPECT_EQ(column(w.StringGrid1, vcol::Debit), (Texts{"5000", "0"}));
    EXPECT_EQ(column(w.StringGrid1, vcol::Credit), (Texts{"0", "5000"}));
    EXPECT_EQ(column(w.StringGrid1, vcol::Summary), (Texts{"收到货款", "收到货款"}));
}
