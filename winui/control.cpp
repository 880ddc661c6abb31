#include "winui/control.h"

#include <stdexcept>

#include "base/cp932_convert_win.h"

namespace winui {

void Control::CreateHandle(const Creation& creation) {
    std::wstring text = WidenCp932(creation.text);
    HWND window = CreateWindowExW(creation.extendedStyle | WS_EX_NOPARENTNOTIFY, creation.className, text.c_str(),
                                  creation.style | WS_CHILD | WS_VISIBLE, creation.rect.left, creation.rect.top,
                                  creation.rect.width, creation.rect.height, creation.parent, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) throw std::runtime_error("CreateWindowEx failed for a control");
    window_ = WindowHandle(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void Control::SetFont(HFONT font) { SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

void Control::SetBounds(const Rect& rect) {
    SetWindowPos(Handle(), nullptr, rect.left, rect.top, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string Control::Text() const { return NarrowToCp932(WideText()); }

void Control::SetText(std::string_view text) { SetWideText(WidenCp932(text)); }

std::wstring Control::WideText() const {
    int length = GetWindowTextLengthW(Handle());
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    int copied = GetWindowTextW(Handle(), text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

void Control::SetWideText(std::wstring_view text) {
    std::wstring copy(text);
    SetWindowTextW(Handle(), copy.c_str());
}

bool ReflectCommand(WPARAM wParam, LPARAM lParam) {
    auto child = reinterpret_cast<HWND>(lParam);
    if (!child) return false;
    auto* control = reinterpret_cast<Control*>(GetWindowLongPtrW(child, GWLP_USERDATA));
    if (!control || control->Handle() != child) return false;
    control->OnCommand(HIWORD(wParam));
    return true;
}

}  // namespace winui
