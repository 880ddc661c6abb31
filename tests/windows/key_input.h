#pragma once
// Keys pressed as a user presses them, through the system's input queue.

// Esc down or up, for the whole desktop: GetAsyncKeyState sees it in every program.
void SendEscKey(bool down);
