#pragma once
// The XTest input of the real pointer (RealPointer.h), apart from every Qt header: the X
// headers define names (KeyPress, None, Bool …) that Qt's headers use otherwise.

// True when the program's X server (DISPLAY) can be reached and takes XTest input.
bool XTestAvailable();
// Moves the pointer to (X, Y) in device pixels of the screen.
void XTestMovePointer(int x, int y);
// Presses (Down) or releases the left button where the pointer is.
void XTestLeftButton(bool down);
