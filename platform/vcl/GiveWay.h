#pragma once
// A window that gives way to another (the login window to the main window): the other comes up
// first and is given the keyboard, and the window leaves the screen only once the other has the
// keyboard, or once the keyboard has gone elsewhere. Left the other way round, the desktop had no
// window of the program for a moment, gave the keyboard to whatever lay under the pointer, and the
// keys typed on at once went there. Keys typed at the window meanwhile reach the other.
#include <functional>

class QWidget;

namespace vcl {

// Leaving gives way to Next: Next is shown, raised and asked the keyboard for; Leave (which hides
// Leaving or ends its modal run) runs once, when Next has the keyboard or Leaving has lost it (at
// once where Leaving has it not), or Next has closed meanwhile. A modal Leaving blocks Next no
// more meanwhile. Next, taking Leaving's place, belongs to the window Leaving belongs to, or
// stands alone (WindowOwners.h).
void giveWay(QWidget* leaving, QWidget* next, std::function<void()> leave);

}  // namespace vcl
