/*
 * Turns a user's clicks, drags and keys into Qt events for lists, grids and dialogs, and deals
 * with the modal windows they bring up. The list gestures and TabInto first bring the window to
 * the front, then work out a point or a focus target and send the events there. Whatever must
 * answer a modal window is set up before the step that opens it: a handler given to onModal, or a
 * timer that fires while the window is up. The message sink is shared state, replaced by RealBoxes
 * for its lifetime and put back afterwards.
 */
#include "testsupport/ui/UserInput.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <algorithm>
#include <string>

#include "platform/vcl/Controls.h"
#include "platform/vcl/StringGrid.h"
#include "testsupport/ui/InstallFolder.h"
#include "testsupport/ui/RealPointer.h"

namespace {

// The item is scrolled into view before its rectangle is read, because scrolling moves it. An item
// may be wider than the list, so its right edge is cut to the viewport: a right edge of 499 in a
// viewport 200 wide becomes 199, and the click lands at x = 189. Staying near the right end also
// keeps the point away from a box at the left.
QPoint itemTextPoint(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    const QRect r = list->visualItemRect(item);
    const int right = std::min(r.right(), list->viewport()->width() - 1);
    return QPoint(right - 10, r.center().y());
}

// A click on a window brings it to the front and gives its control the keyboard.
testing::AssertionResult bringToFront(QWidget* control) {
    if (testing::AssertionResult active = showActive(*control->window()); !active) return active;
    if (!control->isVisible())
        return testing::AssertionFailure() << ControlName(control) << " is not on show";
    return testing::AssertionSuccess();
}

}  // namespace

void ClickListItem(QListWidget* list, int row) {
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(row >= 0 && row < list->count()) << "no item " << row;
    ASSERT_TRUE(bringToFront(list));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemTextPoint(list, row));
}

void ClickListBox(vcl::TCheckListBox* list, int row) {
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(row >= 0 && row < list->count()) << "no item " << row;
    ASSERT_TRUE(bringToFront(list));
    // Scrolling comes before checkBoxRect is asked, as the rectangle is in viewport coordinates
    // and shifts with the scroll.
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->checkBoxRect(row).center());
}

void SlipListClick(QListWidget* list, int fromRow, int toRow) {
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(fromRow >= 0 && fromRow < list->count() && toRow >= 0 && toRow < list->count());
    ASSERT_TRUE(bringToFront(list));
    const QPoint from = itemTextPoint(list, fromRow);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
    // A small move with the button held comes first, so that the list sees the pointer travel
    // before it reaches the other item.
    QTest::mouseMove(list->viewport(), from + QPoint(0, 2));
    // Worked out only now, after the press: itemTextPoint may scroll the list, which would leave
    // the starting point over another item if it were done earlier.
    const QPoint to = itemTextPoint(list, toRow);
    QTest::mouseMove(list->viewport(), to);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
}

void SlipGridClick(vcl::TStringGrid* grid, int col, int fromRow, int toCol, int toRow) {
    ASSERT_NE(grid, nullptr);
    const QPoint from = cellCentre(grid, col, fromRow);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(grid->viewport(), from + QPoint(0, 2));
    const QPoint to = cellCentre(grid, toCol, toRow);
    QTest::mouseMove(grid->viewport(), to);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
}

void BareMovesOver(vcl::TStringGrid* grid, std::initializer_list<std::pair<int, int>> cells) {
    ASSERT_NE(grid, nullptr);
    QWidget* view = grid->viewport();
    for (const auto& [col, row] : cells) {
        const QPoint at = cellCentre(grid, col, row);
        QTest::mouseMove(view, at);
        // Qt is told that no button is down, both as the cause of the event and as the state
        // during it, so the grid cannot take this for a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), view->mapToGlobal(QPointF(at)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    QApplication::processEvents();
}

bool KeyboardIn(const QWidget* control) {
    QWidget* keyboard = QApplication::focusWidget();
    // A null control or a keyboard that is nowhere in the program gives false.
    return keyboard && control && (keyboard == control || control->isAncestorOf(keyboard));
}

void TypeWhereTheKeyboardIs(QWidget* window, const QString& text) {
    // An open popup, or a modal window other than the one given, keeps the keyboard: activating
    // the window beneath would take the text away from what the user is facing.
    QWidget* modal = QApplication::activeModalWidget();
    if (!QApplication::activePopupWidget() && (!modal || modal == window))
        QApplication::setActiveWindow(window);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing has the keyboard";
    QTest::keyClicks(focus, text);
    QApplication::processEvents();
}

QWidget* KeyboardOf(QWidget* window) {
    // QWidget::focusWidget gives the child the window remembers as its focus, even while the
    // window is not active, where QApplication::focusWidget may give null or a control elsewhere.
    QWidget* f = window->focusWidget();
    return f ? f : window;
}

void LetGoWhereTheKeyboardIs(QWidget* window, Qt::Key key) {
    ASSERT_NE(window, nullptr);
    if (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == window)
        QApplication::setActiveWindow(window);
    QTest::keyRelease(KeyboardOf(window), key);
    QApplication::processEvents();
}

void TabInto(QWidget* control) {
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(bringToFront(control));
    const auto tabStop = [](const QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
    };
    // Walks the focus chain backwards, past controls that are hidden, disabled or not reached by
    // Tab. The chain is a ring, so coming back to the control itself means there is no other stop,
    // and the assertion below fails. With an edit, a disabled button and then the control, the
    // walk ends at the edit.
    QWidget* before = control->previousInFocusChain();
    while (before != control && !tabStop(before)) before = before->previousInFocusChain();
    ASSERT_NE(before, control) << "nothing before " << control->objectName().toStdString();
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control)
        << "Tab from " << ControlName(before) << " went to " << KeyboardAt();
}

void PressKey(QWidget* expected, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, expected) << "the keyboard is at " << KeyboardAt() << ", not at "
                               << ControlName(expected);
    // The press may delete the control that took it; the guarded pointer then turns null, and no
    // release is sent to a dead widget.
    QPointer<QWidget> pressed = focus;
    QTest::keyPress(focus, key, modifiers);
    // The press may move the keyboard (Enter moving on, a button turning the page, a window
    // closing): the release goes where the keyboard is now, as a real key-up does.
    QWidget* now = QApplication::focusWidget();
    // With the keyboard nowhere, the release falls back to the pressed control if it still exists.
    if (!now) now = pressed;
    if (now) QTest::keyRelease(now, key, modifiers);
}

void chooseInFileDialog(QAbstractButton* open, const std::string& path) {
    bool seen = false;
    onModal([&](QWidget* m) {
        auto* dialog = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        if (!path.empty()) dialog->selectFile(QString::fromStdString(path));
        QWidget* focus = QApplication::focusWidget();
        // The key goes to the part of the dialog that has the keyboard, or to the dialog itself
        // when the focus is outside it.
        QWidget* target = focus && dialog->isAncestorOf(focus) ? focus : dialog;
        QTest::keyClick(target, path.empty() ? Qt::Key_Escape : Qt::Key_Return);
    });
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_TRUE(seen);
}

// All the typing happens in the handler given to onModal, which runs while the dialog is up and
// fills in the result by reference. Each early exit closes the window that came up, so that the
// click which opened it can return.
TypedPath typeIntoFileDialog(QAbstractButton* open, const QString& path, KeysBy by) {
    TypedPath typed;
    // This failure stands if the handler never runs.
    typed.typedIn = testing::AssertionFailure() << "no file dialog came up";
    onModal([&](QWidget* m) {
        auto* dialog = qobject_cast<QFileDialog*>(m);
        if (!dialog) {
            typed.typedIn = testing::AssertionFailure()
                            << WindowName(m) << " came up, not a file dialog";
            m->close();
            return;
        }
        // Nothing is typed before the dialog has the keyboard in its field: a key typed sooner
        // goes to the window beneath or nowhere, and the path lands cut.
        const auto cannotType = [&](const testing::AssertionResult& why) {
            typed.typedIn = testing::AssertionFailure()
                            << "the file dialog cannot be typed into: " << why.message();
            dialog->reject();
        };
        if (testing::AssertionResult active = showActive(*dialog); !active)
            return cannotType(active);
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!field || !dialog->isAncestorOf(field))
            return cannotType(testing::AssertionFailure()
                              << "the keyboard is at " << KeyboardAt() << ", in no field of it");
        QCompleter* completer = field->completer();
        if (!completer)
            return cannotType(testing::AssertionFailure()
                              << "its field " << ControlName(field) << " completes nothing");
        QAbstractItemView* list = completer->popup();
        field->clear();
        // A box the dialog brings up over itself (a folder it cannot find) would wait for an
        // answer: it is closed and named in the failure.
        UnexpectedModal box;
        // The guard above was made with the dialog already up, so it leaves the dialog alone and
        // notes only a further modal window. Its title and text are added to a failure's message,
        // empty if none came.
        const auto boxSeen = [&box] {
            return box.seen() ? "; a box came up: " + box.title().toStdString() + " " +
                                    box.text().toStdString()
                              : std::string();
        };
        const bool real = by == KeysBy::RealKeyboard;
        // Only the real keyboard can report a key that failed; keys sent through the window count
        // as delivered, and their effect is checked afterwards.
        const auto key = [&](Qt::Key k) {
            if (real) return RealKey(k);
            KeyThroughTheWindow(dialog, k);
            return testing::AssertionSuccess();
        };
        // Once the list has come up, later slashes no longer wait. For "/a/b" the first slash
        // waits up to ten seconds; the second waits again only if the list did not show the first
        // time.
        for (const QChar c : path) {
            if (real) {
                if (testing::AssertionResult one = RealType(QString(c)); !one) {
                    typed.typedIn = testing::AssertionFailure()
                                    << "typing " << path.toStdString() << " stopped after \""
                                    << field->text().toStdString() << "\": " << one.message()
                                    << boxSeen();
                    dialog->reject();
                    return;
                }
            } else {
                TypeThroughTheWindow(dialog, QString(c));
            }
            // The folder's entries come from a reader of their own; the list drops once they are
            // in.
            if (c == QLatin1Char('/') && !typed.listCameUp)
                typed.listCameUp = QTest::qWaitFor([list] { return list->isVisible(); }, 10000);
        }
        // Read before Esc and Enter, so it holds what the typing and any completion left in the
        // field.
        typed.field = field->text();
        // An open list would take the Enter meant for the dialog, so Esc closes it first. The flag
        // becomes true only if the list went and the dialog stayed.
        if (list->isVisible()) {
            if (testing::AssertionResult esc = key(Qt::Key_Escape); !esc) {
                typed.typedIn = esc;
                dialog->reject();
                return;
            }
            typed.listClosedByEsc = !list->isVisible() && dialog->isVisible();
        }
        testing::AssertionResult enter = key(Qt::Key_Return);
        // Success is judged by the dialog having gone, not by the key's own result, which only
        // adds to the message when the dialog is still there.
        if (dialog->isVisible()) {
            typed.typedIn = testing::AssertionFailure()
                            << "Enter did not take the path " << field->text().toStdString()
                            << (enter ? "" : std::string("; ") + enter.message()) << boxSeen();
            dialog->reject();
            return;
        }
        typed.typedIn = testing::AssertionSuccess();
    });
    QTest::mouseClick(open, Qt::LeftButton);
    return typed;
}

QPoint cellCentre(vcl::TStringGrid* g, int col, int row) {
    const QRect r = g->cellRect(col, row);
    EXPECT_FALSE(r.isEmpty()) << col << "," << row << " is not on screen";
    return r.center();
}

void dropHeaderRightOfTheLast(vcl::TStringGrid* g, int col) {
    int last = g->colCount() - 1;
    while (last > 0 && !g->isColVisible(last)) --last;
    // Row 0 is the header, so the drag starts there and stays at that height.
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
    // The halfway stop makes the drag pass through the area: from (10, 10) to (110, 50) it goes by
    // way of (60, 30).
    QTest::mouseMove(g->viewport(), (from + to) / 2);
    QTest::mouseMove(g->viewport(), to);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, to);
}

QColor colourSeen(vcl::TStringGrid* g, int col, int row) {
    const QImage shot = g->viewport()->grab().toImage();
    return shot.pixelColor(g->cellRect(col, row).topLeft() + QPoint(4, 4));
}

UnexpectedModal::UnexpectedModal()
    : watch_(std::make_unique<QTimer>()), before_(QApplication::activeModalWidget()) {
    // Runs every 10 ms, also inside the event loop of a modal window, which is what lets it
    // dismiss a window the test is waiting on. A modal window already up when the guard was made
    // is left alone.
    QObject::connect(watch_.get(), &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == before_) return;
        // Only the first window's words are kept; later ones are dismissed too, but leave title
        // and text unchanged.
        if (!seen_) {
            title_ = modal->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) text_ = box->text();
        }
        seen_ = true;
        QWidget* focus = QApplication::focusWidget();
        // Esc may close and delete the window, so it is looked at again through a guarded pointer.
        QPointer<QWidget> stands = modal;
        QTest::keyClick(focus && modal->isAncestorOf(focus) ? focus : modal, Qt::Key_Escape);
        // A question of only 是 and 否 takes no Esc: the test closes it itself.
        if (stands && stands->isVisible()) stands->close();
    });
    watch_->start(10);
}

// Defined here, where QTimer is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete it.
UnexpectedModal::~UnexpectedModal() = default;

// Installing the sink hands back the one it replaces, which the destructor restores. Guards that
// overlap must therefore end in the reverse order of their making.
RealBoxes::RealBoxes(bool releaseIntoTheBox, bool enterPressOnly)
    : releaseIntoTheBox_(releaseIntoTheBox),
      enterPressOnly_(enterPressOnly),
      previous_(setMessageSink(this)) {}

RealBoxes::~RealBoxes() { setMessageSink(previous_); }

// The timer is started before the base class shows the box, because that call does not return
// until the box is answered. Each tick looks for a modal window other than the one up beforehand,
// and the first one found gets the release and Enter.
MsgAnswer RealBoxes::show(const std::string& title, const std::string& text, MsgButtons buttons) {
    texts.push_back(text);
    QWidget* before = QApplication::activeModalWidget();
    auto* closer = new QTimer;
    closer->setInterval(150);
    QObject::connect(closer, &QTimer::timeout, [closer, before, this] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box == before) return;
        // The hand's real release comes to the box first, as on the desktop.
        if (!releaseIntoTheBox_ && RealButtonDown()) return;
        // Stopped before any event is sent, so that no second tick answers the same box; deleted
        // later, since the timer is still in its own signal here.
        closer->stop();
        closer->deleteLater();
        if (releaseIntoTheBox_) QTest::mouseRelease(box, Qt::LeftButton, {}, box->rect().center());
        QWidget* focus = QApplication::focusWidget();
        QWidget* into = focus && box->isAncestorOf(focus) ? focus : box;
        if (enterPressOnly_)
            QTest::keyPress(into, Qt::Key_Return);
        else
            QTest::keyClick(into, Qt::Key_Return);
    });
    closer->start();
    return vcl::QtMessageSink::show(title, text, buttons);
}
