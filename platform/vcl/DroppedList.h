#pragma once
// Every drop-down list of the program, wherever it stands (on its own, in a panel, laid over a
// grid's cell), chooses only an item the user took: one highlighted by a key or by the pointer,
// or chosen before. The toolkit makes the first row current as the list takes the keyboard,
// without showing it, and went on from there as if it had been taken: Enter, F4 or Alt+Down chose
// that first row (a set selector opened the first set, an unchosen option list stored a mode
// nobody highlighted, past the window's own refusal of an unchosen item), and the first Down went
// to the second row. As on the desktop:
// - dropped with nothing chosen, nothing is highlighted; the first Down (Up, Home, Page Up, Page
//   Down) with nothing highlighted highlights the first item that can be chosen, End the last;
// - Enter, F4, Alt+Down and Alt+Up with nothing highlighted close it choosing nothing;
// - Tab and Shift+Tab (with Ctrl too) close it keeping only an item the user highlighted, chosen as
//   Enter chooses it; where the window's choice puts the keyboard (its grid, the next field), it
//   stays; otherwise the key goes on as pressed on the closed list (to the next control, or, over
//   a cell, to the grid); the toolkit swallowed Tab in a dropped list;
// - Esc closes it keeping what was chosen before;
// - a list that is not on show (its cell scrolled away, hidden by its window) drops nothing: a
//   drop-down asked of it closes at once, and the keys typed meanwhile go where the keyboard is.
// A press on a list that drops it, held where it came and let go there, chooses nothing
// (HeldPress.h). The application gives these rules to every list as it is first made ready for
// show (Application.h); a list can also be given them by hand before.
class QComboBox;
class QObject;
class QEvent;

namespace vcl {

// Given once to a list; it lasts as long as the list (and its drop-down).
void chooseOnlyItemsTaken(QComboBox* list);

// The application's part: every list being made ready for show (its polish) gets the rules.
void droppedListRulesBeforeDelivery(QObject* receiver, const QEvent* event);

// The item highlighted in the list's drop-down (by a key, by the pointer, or as the chosen one it
// opened on), or -1 when nothing is: the item the list would take on closing.
int highlightedItem(const QComboBox* list);

// Closes the list's drop-down keeping only an item the user highlighted, chosen as Enter chooses
// it (the window hears of the choice as of any other); with nothing highlighted, what was chosen
// before stays.
void closeKeepingHighlight(QComboBox* list);

}  // namespace vcl
