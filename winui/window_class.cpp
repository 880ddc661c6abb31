/*
 * Builds and registers the window classes that share the dialog look, so that a caller can fill a
 * class description and register it from any window's setup without tracking whether another
 * window already did.
 */
#include "winui/window_class.h"

namespace winui {

WNDCLASSEXW ButtonFaceWindowClass(const wchar_t* name, UINT style, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour index plus one stands for that colour's brush, since zero would mean no
    // background brush at all.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    return windowClass;
}

void RegisterWindowClassOnce(const WNDCLASSEXW& windowClass) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A class already registered under this name and module is kept, so repeated calls register
    // once.
    if (GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &existing)) return;
    RegisterClassExW(&windowClass);
}

}  // namespace winui
