/*
 * Plays a list of described user actions on a window as mouse events and reports the first that
 * goes wrong. The builder functions fill plain step records, which hold names rather than widgets,
 * so a control is looked up only when its step is taken. Taking the list activates the window
 * once, then performs the steps in order, and each one works on the state its predecessors left.
 * After each step, the messages recorded since it began and any modal seen decide whether the run
 * goes on. The same wording names a step in failures and in reports.
 */
#include "testsupport/ui/UserSteps.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/ui/DropDownChoice.h"
#include "testsupport/ui/UserInput.h"

namespace {

// For example, a click on the cell of Grid under Qty in row 2 reads "a click on Grid's cell under
// Qty in row 2".
QString describe(const UserStep& step) {
    switch (step.kind) {
        case UserStep::Kind::Click:
            return QStringLiteral("a click on %1").arg(step.control) +
                   (step.reads.isEmpty() ? QString() : QStringLiteral(" (its message read)"));
        case UserStep::Kind::Choose:
            return QStringLiteral("item %1 of %2 chosen").arg(step.item).arg(step.control);
        case UserStep::Kind::ClickCell:
        case UserStep::Kind::DoubleClickCell:
            return QStringLiteral("a %1 on %2's cell under %3 in row %4")
                .arg(step.kind == UserStep::Kind::ClickCell ? QStringLiteral("click")
                                                            : QStringLiteral("double click"),
                     step.control, step.heading)
                .arg(step.row);
    }
    // Reached only by a kind the switch does not list, so a new kind needs its own case or it is
    // reported as nothing.
    return QString();
}

// A press and a release on the middle of a control, as the user clicks it; on a check box or a
// radio button, on the middle of its box and caption, where one wider than them takes a click.
void clickMiddle(QWidget* control) {
    QPoint at = control->rect().center();
    auto* box = qobject_cast<QAbstractButton*>(control);
    const bool check = qobject_cast<QCheckBox*>(control) != nullptr;
    if (box && (check || qobject_cast<QRadioButton*>(control))) {
        // The click rectangle depends on the caption's width, and initFrom knows nothing of a
        // button's text, so it is set separately. With a check box 300 pixels wide whose box and
        // caption take the first 80, the widget's middle at 150 would miss; the click goes near
        // 40.
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const auto element = check ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect;
        at = box->style()->subElementRect(element, &option, box).center();
    }
    QTest::mouseClick(control, Qt::LeftButton, {}, at);
}

// The column whose heading, in one of the fixed rows, reads Heading; -1 for none.
int columnUnder(const vcl::TStringGrid* grid, const QString& heading) {
    // Columns are the outer loop, so of two columns with the same heading the leftmost wins. Only
    // the cell's text is trimmed, so the heading asked for must carry no outer spaces.
    for (int c = 0; c < grid->colCount(); ++c)
        for (int r = 0; r < grid->fixedRows(); ++r)
            if (grid->cellText(c, r).trimmed() == heading) return c;
    return -1;
}

// Success means only that the step could be made; what it brought up is judged by TakeUserSteps.
testing::AssertionResult takeStep(QWidget* window, const UserStep& step) {
    QWidget* control = window->findChild<QWidget*>(step.control);
    if (!control) return testing::AssertionFailure() << "the window has no control by that name";
    if (!control->isVisible() || !control->isEnabled())
        return testing::AssertionFailure() << "the control is hidden or disabled";
    switch (step.kind) {
        case UserStep::Kind::Click:
            clickMiddle(control);
            break;
        case UserStep::Kind::Choose:
            if (auto* group = qobject_cast<TRadioGroup*>(control)) {
                QRadioButton* button = group->button(step.item);
                if (!button || !button->isVisible() || !button->isEnabled())
                    return testing::AssertionFailure() << "the group offers no such item";
                clickMiddle(button);
                // Reading the index back catches a click that arrived but did not change the
                // choice.
                if (group->itemIndex() != step.item)
                    return testing::AssertionFailure() << "the click left the item unchosen";
            } else if (auto* box = qobject_cast<QComboBox*>(control)) {
                // Checked before the list is dropped: with three entries only 0 to 2 pass, and the
                // default of -1 is refused.
                if (step.item < 0 || step.item >= box->count())
                    return testing::AssertionFailure() << "the list offers no such item";
                ChooseFromDropDown(box, step.item);
                if (box->currentIndex() != step.item)
                    return testing::AssertionFailure() << "the list left the item unchosen";
            } else {
                return testing::AssertionFailure() << "the control offers no items to choose";
            }
            break;
        case UserStep::Kind::ClickCell:
        case UserStep::Kind::DoubleClickCell: {
            auto* grid = qobject_cast<vcl::TStringGrid*>(control);
            if (!grid) return testing::AssertionFailure() << "the control is no grid";
            const int col = columnUnder(grid, step.heading);
            // An unknown heading yields a null rectangle, which counts as empty, so the one test
            // below covers both a missing column and a cell out of view.
            const QRect cell = col < 0 ? QRect() : grid->cellRect(col, step.row);
            if (cell.isEmpty()) return testing::AssertionFailure() << "no such cell is on screen";
            if (step.kind == UserStep::Kind::ClickCell)
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            else
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            break;
        }
    }
    // Lets events the step posted run before the caller looks for messages and windows.
    QApplication::processEvents();
    return testing::AssertionSuccess();
}

}  // namespace

UserStep ClickOn(const char* control) {
    // Values go by position, in the order UserStep declares its fields; -1 and 1 repeat the
    // defaults for the unused item and row.
    return {UserStep::Kind::Click, QString::fromUtf8(control), -1, QString(), 1, QString()};
}

UserStep ClickOnAndRead(const char* control, const char* message) {
    UserStep step = ClickOn(control);
    step.reads = QString::fromUtf8(message);
    return step;
}

UserStep ChooseItem(const char* control, int item) {
    return {UserStep::Kind::Choose, QString::fromUtf8(control), item, QString(), 1, QString()};
}

UserStep ClickCellUnder(const char* grid, const char* heading, int row) {
    return {UserStep::Kind::ClickCell,
            QString::fromUtf8(grid),
            -1,
            QString::fromUtf8(heading),
            row,
            QString()};
}

UserStep DoubleClickCellUnder(const char* grid, const char* heading, int row) {
    return {UserStep::Kind::DoubleClickCell,
            QString::fromUtf8(grid),
            -1,
            QString::fromUtf8(heading),
            row,
            QString()};
}

QString DescribeUserSteps(const std::vector<UserStep>& steps) {
    QStringList parts;
    for (const UserStep& step : steps) parts << describe(step);
    return parts.join(QStringLiteral(", then "));
}

testing::AssertionResult TakeUserSteps(QWidget* window, const std::vector<UserStep>& steps,
                                       const RecordingSink& messages) {
    if (testing::AssertionResult active = showActive(*window); !active) return active;
    for (const UserStep& step : steps) {
        // If the sink already holds two messages, only those from index 2 on are charged to this
        // step.
        const std::size_t saidBefore = messages.shown.size();
        const UnexpectedModal cameUp;
        const testing::AssertionResult taken = takeStep(window, step);
        const QString what = describe(step);
        if (!taken)
            return testing::AssertionFailure() << what.toStdString() << ": " << taken.message();
        // Without a named beginning, one new message is enough to fail; with one, each new message
        // must start with it.
        for (std::size_t i = saidBefore; i < messages.shown.size(); ++i)
            if (step.reads.isEmpty() ||
                !QString::fromStdString(messages.shown[i].text).startsWith(step.reads))
                return testing::AssertionFailure()
                       << what.toStdString() << " brought up \"" << messages.shown[i].text << "\"";
        // A named message does not excuse a modal: one seen here fails the step either way.
        if (cameUp.seen())
            return testing::AssertionFailure()
                   << what.toStdString() << " brought up " << cameUp.title().toStdString();
    }
    return testing::AssertionSuccess();
}
