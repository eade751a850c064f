#pragma once
// Enter on a focused button presses that button, as Space does, in the windows that ask
// for it; and Enter typed anywhere else presses no button of theirs. Qt's dialogs would
// otherwise make a button the "default" one and press it for Enter wherever the focus is,
// so that Enter on 退　出 logged in. Fields that move on with Enter handle it themselves.
class QWidget;

// Applies to the push buttons the window holds now.
void PressFocusedButtonOnEnter(QWidget* window);
