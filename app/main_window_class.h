#pragma once
// The window class of the main window, by which automation tools and our tests find it.

inline constexpr wchar_t kMainWindowClass[] = L"QuillmereMainWindow";
