#pragma once
// A dropped list that opens with nothing chosen highlights nothing, and closing it chooses only an
// item the user took: one highlighted by a key or by the pointer, or chosen before. The toolkit
// makes the first row current as the list takes the keyboard, without showing it, and went on from
// there as if it had been taken: Enter, F4 or Alt+Down chose that first row, a window closing the
// list with Tab wrote it, and the first Down went to the second row. As on the desktop, the first
// Down (and Up) with nothing highlighted highlights the first item that can be chosen, and Enter,
// F4, Alt+Down and Alt+Up with nothing highlighted close the list choosing nothing.
class QComboBox;

namespace vcl {

// Given once to a list; it lasts as long as the list (and its drop-down).
void chooseOnlyItemsTaken(QComboBox* list);

// The item highlighted in the list's drop-down (by a key, by the pointer, or as the chosen one it
// opened on), or -1 when nothing is: the item the list would take on closing.
int highlightedItem(const QComboBox* list);

}  // namespace vcl
