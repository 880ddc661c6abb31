#pragma once
// Keys pressed and the mouse moved as a user does, through the system's input queue.

#include <windows.h>

// Esc down or up, as the keyboard gives it: the key goes to the active window.
void SendEscKey(bool down);

// A key pressed and let go, for the window that has the keyboard focus.
void PressKey(WORD key);

// The same with Shift held down.
void PressKeyWithShift(WORD key);

// A mouse button or a move (by dx, dy pixels), as the mouse gives it.
void SendMouse(DWORD flags, int dx = 0, int dy = 0);
