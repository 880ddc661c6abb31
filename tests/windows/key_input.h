#pragma once
// Keys pressed as a user presses them, through the system's input queue.

#include <windows.h>

// Esc down or up, for the whole desktop: GetAsyncKeyState sees it in every program.
void SendEscKey(bool down);

// A key pressed and let go, for the window that has the keyboard focus.
void PressKey(WORD key);

// The same with Shift held down.
void PressKeyWithShift(WORD key);
