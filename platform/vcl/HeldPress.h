#pragma once
// A list's drop-down brought up by a press chooses an item on that press's release only when the
// pointer slid from where it was pressed. A press held where it came (on a cell that laid the list
// over it and dropped it, or on the list) and let go there leaves the drop-down open with nothing
// chosen, as if the press had been cancelled: the toolkit takes the item under any release that
// comes later than a double click, so a press held about a second chose the item the list opened
// on. A press slid onto an item and let go there chooses that item.
class QComboBox;

namespace vcl {

// Given once to a list; it lasts as long as the list.
void chooseOnlyBySlidPress(QComboBox* list);

}  // namespace vcl
