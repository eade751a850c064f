#pragma once
// What a user does to a window that the window tests repeat, beside the gestures they share with
// the platform's tests (testsupport/ui/gestures/Gestures.h: a window brought to the front, keys
// through the window system, where a picture changed): a click on an item of a list, a key typed
// where the keyboard is, a Tab into a control, dismissing a window that should not have come up,
// answering the file dialog an open button shows, dragging with the mouse over a string grid's
// cells or its header row (press, move, release on the grid's viewport, which the grid handles
// itself), and the colour a user sees in a grid cell, read off a grab of the grid.
#include <gtest/gtest.h>

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/Qt>
#include <QtGui/QColor>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/MessageSink.h"
#include "platform/vcl/Dialogs.h"
#include "testsupport/ui/gestures/Gestures.h"

class QAbstractButton;
class QImage;
class QListWidget;
class QTimer;
class QWidget;
namespace vcl {
class TCheckListBox;
class TStringGrid;
}  // namespace vcl

// A click on the text of item Row of a list, as the user makes it: the list's window shown
// and brought to the front first, the item scrolled into view, the click on its text within the
// visible part (a check list's box is left alone).
void ClickListItem(QListWidget* list, int row);

// A click on the box of item Row of a check list, as the user ticks or unticks it (the list's
// window brought to the front first, the item scrolled into view).
void ClickListBox(vcl::TCheckListBox* list, int row);

// A slipped click, as a hurried hand makes it: pressed on the text of item From, moved with the
// button held onto item To and let go there (the list's window brought to the front first).
void SlipListClick(QListWidget* list, int fromRow, int toRow);

// The same over a string grid: pressed on a cell, moved with the button held and let go on
// another.
void SlipGridClick(vcl::TStringGrid* grid, int col, int fromRow, int toCol, int toRow);

// The keyboard brought to Control with the Tab key, as a user tabs into it: the focus put on
// the nearest control before it that Tab stops at (the window brought to the front first),
// then Tab pressed there; the test fails when the focus does not land on Control.
void TabInto(QWidget* control);

// A key typed as the user types it: pressed on the control that has the keyboard, which
// must be Expected (a key meant for a list that lands in the search box beside it is a fault
// the test reports, not one it hides), and let go where the keyboard is after the press.
void PressKey(QWidget* expected, Qt::Key key, Qt::KeyboardModifiers modifiers = {});

// Clicks Open and answers the file dialog it shows: Path chosen and Enter, or Esc for an
// empty Path.
void chooseInFileDialog(QAbstractButton* open, const std::string& path);

// How keys reach the program: sent to the window that has the keyboard, which Qt hands on as the
// desktop's keys (into a popup that stands over it too), or typed on the real keyboard (the tests
// that run under an X server of their own).
enum class KeysBy { Window, RealKeyboard };

// What typing a path into a file or folder dialog showed.
struct TypedPath {
    // The dialog came up, had the keyboard in its field, every key reached it and Enter took the
    // path; else what did not come (the dialog is closed then, and the caller stops:
    // ASSERT_TRUE(typed.typedIn)).
    testing::AssertionResult typedIn = testing::AssertionFailure();
    bool listCameUp = false;       // the completion list dropped under the field while typing
    bool listClosedByEsc = false;  // Esc closed the list and left the dialog up
    QString field;                 // what the field held when Enter was pressed
};

// Clicks Open and types Path into the file or folder dialog it shows, where the dialog puts the
// keyboard (its file name or folder field), key by key, once the dialog is the active window;
// where the completion list stands at the end it is closed with Esc; then Enter.
[[nodiscard]] TypedPath typeIntoFileDialog(QAbstractButton* open, const QString& path,
                                           KeysBy by = KeysBy::Window);

// The centre of a cell on screen (the test fails when the cell is not on screen).
QPoint cellCentre(vcl::TStringGrid* grid, int col, int row);

// The pointer moved over the cells with no button held, as the system sends it once a press's
// release went elsewhere: through the window system, and straight to the grid as well (offscreen,
// the window system may hand a move to a window beneath a modal one).
void BareMovesOver(vcl::TStringGrid* grid, std::initializer_list<std::pair<int, int>> cells);

// Whether the keyboard is in Control or in a part of it (a grid's cell editor).
bool KeyboardIn(const QWidget* control);

// Text typed as keys where the keyboard is. With no list or box up, Window is made the active one
// first, as the window manager makes the window behind a closed box or list (offscreen, none
// does).
void TypeWhereTheKeyboardIs(QWidget* window, const QString& text);

// Presses on Col's header, moves right of the last shown column and lets go there.
void dropHeaderRightOfTheLast(vcl::TStringGrid* grid, int col);

// Drags the mouse over an area from one cell to the other.
void dragArea(vcl::TStringGrid* grid, int col1, int row1, int col2, int row2);

// The colour the user sees in a cell, clear of its text.
QColor colourSeen(vcl::TStringGrid* grid, int col, int row);

// A guard around a step that should open no window: while it lives, a modal window that comes
// up is noted and dismissed with Esc, as a user dismisses a box they did not expect, so that a
// fault shows as a failed check rather than a test that waits for ever.
class UnexpectedModal {
public:
    UnexpectedModal();
    ~UnexpectedModal();
    UnexpectedModal(const UnexpectedModal&) = delete;
    UnexpectedModal& operator=(const UnexpectedModal&) = delete;
    bool seen() const { return seen_; }
    QString title() const { return title_; }  // of the first one that came up
    QString text() const { return text_; }    // of the first one, when it is a message box

private:
    std::unique_ptr<QTimer> watch_;
    QPointer<QWidget> before_;
    bool seen_ = false;
    QString title_;
    QString text_;
};

// The program's messages shown as real boxes while it lives, in place of the recording sink:
// each comes up modal over its window, as on the desktop, and takes what the user does next.
// A moment later the box gets the release of the press that brought it up (a user who pressed
// on a cell lets go over the box; where the pointer is real, the real release is left to it)
// and is closed with Enter. The texts shown are kept in order.
//
// With EnterPressOnly the box gets Enter's press alone: its release comes where the keyboard is
// once the box is gone, which the test gives with LetGoWhereTheKeyboardIs.
class RealBoxes : public vcl::QtMessageSink {
public:
    explicit RealBoxes(bool releaseIntoTheBox = true, bool enterPressOnly = false);
    ~RealBoxes() override;
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override;
    std::vector<std::string> texts;

private:
    bool releaseIntoTheBox_;
    bool enterPressOnly_;
    MessageSink* previous_;
};

// The control of Window that its keys go to (Window itself when no control holds them), whether
// or not the window manager has made it the active one yet.
QWidget* KeyboardOf(QWidget* window);

// The release of a key whose press a box or a window that has gone took: Window made the active
// one again, as the window manager makes the window behind a closed box (offscreen, none does),
// and the key let go where the keyboard is there.
void LetGoWhereTheKeyboardIs(QWidget* window, Qt::Key key);
