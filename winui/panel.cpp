#include "winui/panel.h"

#include "winui/error_boundary.h"
#include "winui/window_class.h"

namespace winui {

namespace {

constexpr wchar_t kPanelClass[] = L"QuillmerePanel";

void RegisterPanelClass(WNDPROC procedure) {
    // CS_HREDRAW and CS_VREDRAW: the bevel follows the edges.
    RegisterWindowClassOnce(ButtonFaceWindowClass(kPanelClass, CS_HREDRAW | CS_VREDRAW, procedure));
}

// Ends the painting that BeginPaint started, on every way out.
class PaintScope {
public:
    explicit PaintScope(HWND window) : window_(window) { dc_ = BeginPaint(window_, &paint_); }
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC Dc() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_ = nullptr;
};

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
