#include "winui/panel.h"

#include "platform/device_context_win.h"
#include "winui/error_boundary.h"
#include "winui/window_class.h"

namespace winui {

namespace {

constexpr wchar_t kPanelClass[] = L"QuillmerePanel";

void RegisterPanelClass(WNDPROC procedure) {
    // CS_HREDRAW and CS_VREDRAW: the bevel follows the edges.
    RegisterWindowClassOnce(ButtonFaceWindowClass(kPanelClass, CS_HREDRAW | CS_VREDRAW, procedure));
}

}  // namespace

void Panel::Create(HWND parent, const Rect& rect) {
    RegisterPanelClass(&Panel::WindowProc);
    // Tab and Alt+letter reach the controls inside through this style.
    CreateHandle({kPanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, parent, rect, ""});
}

LRESULT CALLBACK Panel::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    return CallReportingErrors([&]() -> LRESULT {
        switch (message) {
        case WM_COMMAND: return ReflectCommand(wParam, lParam) ? 0 : DefWindowProcW(window, message, wParam, lParam);
        case WM_PAINT: return MsgPaint(window);
        default: return DefWindowProcW(window, message, wParam, lParam);
        }
    });
}

LRESULT Panel::MsgPaint(HWND window) {
    PaintScope paint(window);
    RECT client{};
    GetClientRect(window, &client);
    DrawEdge(paint.Dc(), &client, BDR_RAISEDINNER, BF_RECT);
    return 0;
}

}  // namespace winui
