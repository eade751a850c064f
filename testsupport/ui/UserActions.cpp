/*
 * Plays a user's mouse and keys against a file dialog and a string grid. The grid gestures take
 * their points from cellCentre and send press, moves and release to the grid's viewport, the
 * widget whose coordinates cellRect uses. The dialog's answer is handed to onModal before the
 * click, so that it is in place when the dialog comes up.
 */
#include "testsupport/ui/UserActions.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include "platform/vcl/StringGrid.h"
#include "testsupport/ui/InstallFolder.h"

void chooseInFileDialog(QAbstractButton* open, const std::string& path) {
    bool seen = false;
    onModal([&](QWidget* m) {
        auto* dialog = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        if (!path.empty()) dialog->selectFile(QString::fromStdString(path));
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && dialog->isAncestorOf(focus) ? focus : dialog;
        QTest::keyClick(target, path.empty() ? Qt::Key_Escape : Qt::Key_Return);
    });
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_TRUE(seen);
}

QPoint cellCentre(vcl::TStringGrid* g, int col, int row) {
    const QRect r = g->cellRect(col, row);
    // A failed check is noted without stopping the function, so the caller still gets a point and
    // goes on.
    EXPECT_FALSE(r.isEmpty()) << col << "," << row << " is not on screen";
    return r.center();
}

void dropHeaderRightOfTheLast(vcl::TStringGrid* g, int col) {
    // Trailing columns not visible are passed over, since the drop is measured from a shown edge.
    // With that edge at x = 299 the drop is at 339, so the viewport must be at least 340 wide.
    int last = g->colCount() - 1;
    while (last > 0 && !g->isColVisible(last)) --last;
    const QPoint from = cellCentre(g, col, 0);
    const QPoint to(g->cellRect(last, 0).right() + 40, from.y());
    ASSERT_LT(to.x(), g->viewport()->width()) << "the grid has room right of its columns";
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(g->viewport(), from + QPoint(20, 0));
    QTest::mouseMove(g->viewport(), to);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, to);
}

void dragArea(vcl::TStringGrid* g, int col1, int row1, int col2, int row2) {
    const QPoint from = cellCentre(g, col1, row1), to = cellCentre(g, col2, row2);
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(g->viewport(), (from + to) / 2);
    QTest::mouseMove(g->viewport(), to);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, to);
}

QColor colourSeen(vcl::TStringGrid* g, int col, int row) {
    const QImage shot = g->viewport()->grab().toImage();
    return shot.pixelColor(g->cellRect(col, row).topLeft() + QPoint(4, 4));
}
