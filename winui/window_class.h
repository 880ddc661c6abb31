#pragma once
// The window classes of our own windows (the form and the panel).

#include <windows.h>

namespace winui {

// A class with the arrow cursor and the button-face background of dialogs.
WNDCLASSEXW ButtonFaceWindowClass(const wchar_t* name, UINT style, WNDPROC procedure);

// Registers the class unless the program has one of its name already.
void RegisterWindowClassOnce(const WNDCLASSEXW& windowClass);

}  // namespace winui
