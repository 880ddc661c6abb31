#include "winui/control.h"

#include <stdexcept>

#include "platform/cp932_convert_win.h"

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

namespace {

Control* ControlOf(HWND child) {
    if (!child) return nullptr;
    auto* control = reinterpret_cast<Control*>(GetWindowLongPtrW(child, GWLP_USERDATA));
    return control && control->Handle() == child ? control : nullptr;
}

}  // namespace

bool ReflectCommand(WPARAM wParam, LPARAM lParam) {
    Control* control = ControlOf(reinterpret_cast<HWND>(lParam));
    if (!control) return false;
    control->OnCommand(HIWORD(wParam));
    return true;
}

std::optional<LRESULT> ReflectNotify(LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    Control* control = header ? ControlOf(header->hwndFrom) : nullptr;
    if (!control) return std::nullopt;
    return control->OnNotify(*header);
}

bool ReflectMeasureItem(HWND parent, LPARAM lParam) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!item || item->CtlID == 0) return false;
    Control* control = ControlOf(GetDlgItem(parent, static_cast<int>(item->CtlID)));
    return control && control->OnMeasureItem(*item);
}

bool ReflectDrawItem(LPARAM lParam) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    Control* control = item ? ControlOf(item->hwndItem) : nullptr;
    return control && control->OnDrawItem(*item);
}

}  // namespace winui
