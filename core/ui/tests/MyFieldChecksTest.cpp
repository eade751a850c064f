/*
 * Types into shown widgets to check the key filters of line edits and grid cells and the check
 * made on leaving a field. A filter acts on each key as it arrives, while the range check waits
 * until the focus moves on, so the tests need an active window and real focus changes.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/ui/MyFieldChecks.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/ui/UserInput.h"

namespace {}  // namespace

TEST(FieldChecks, BoundFiltersAndLeavingChecksBehaveAsTheSharedRoutines) {
    vcl::ensureApplication();
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* edtY = new QLineEdit(&w);
    auto* edtM = new QLineEdit(&w);
    auto* edtJe = new QLineEdit(&w);
    l->addWidget(edtY);
    l->addWidget(edtM);
    l->addWidget(edtJe);
    ASSERT_TRUE(showActive(w));
    BindKindFilter(edtY, 3);
    BindNumericFilter(edtM, 1, 0);
    BindNumericFilter(edtJe, 3, 2);
    BindTextLengthCheck(edtY, "年", 4, 4, "-1", "-1");
    BindFloatCheck(edtM, "月", 1, 12);

    edtY->setFocus();
    // The letter and the hyphen are dropped, leaving 2024; the Ctrl+V after it adds nothing.
    vcl::typeText(edtY, QStringLiteral("20a2-4"));
    vcl::sendVirtualKey(edtY, 'V', vcl::ssCtrl);
    EXPECT_EQ(edtY->text(), QStringLiteral("2024"));
    edtJe->setFocus();
    // The leading point is refused, the minus is accepted at the start, and the 5 is refused as a
    // third decimal.
    vcl::typeText(edtJe, QStringLiteral(".-12.345"));
    EXPECT_EQ(edtJe->text(), QStringLiteral("-12.34"));

    edtM->setFocus();
    QApplication::processEvents();
    // The filter drops only the x: 13 may be typed although it exceeds 12, and is rejected when
    // Tab leaves the field.
    vcl::typeText(edtM, QStringLiteral("1x3"));
    EXPECT_EQ(edtM->text(), QStringLiteral("13"));
    vcl::sendVirtualKey(edtM, vcl::VK_TAB);
    // Pending events run first, so that the focus is compared after it has settled back on the
    // field.
    QApplication::processEvents();
    EXPECT_EQ(rec.lastText(), "[月]越界，应在：[1]与[12]之间！");
    EXPECT_EQ(QApplication::focusWidget(), edtM);
}

TEST(FieldChecks, GridAmountCellsUseTheNumericFilterWithTheEditorsCaret) {
    vcl::ensureApplication();
    vcl::TStringGrid grid;
    grid.setColCount(6);
    grid.setRowCount(3);
    grid.setOptions(grid.options() | vcl::goEditing);
    grid.onKeyPress = [&grid](char32_t& k) { FilterGridNumericKey(&grid, k, 3, 2); };
    ASSERT_TRUE(showActive(grid));
    grid.setFocus();
    grid.setCurrent(4, 1);
    // The a is dropped, and so is the 9 as a third decimal, which leaves 5.12 in the cell.
    vcl::typeText(nullptr, QStringLiteral("5a.129"));
    EXPECT_EQ(grid.cell(4, 1), "5.12");
}
