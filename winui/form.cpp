#include "winui/form.h"

#include <stdexcept>

#include "platform/cp932_convert_win.h"
#include "screen/dpi_scale.h"
#include "screen/window_edges.h"

#include "winui/control.h"
#include "winui/dpi.h"
#include "winui/error_boundary.h"
#include "winui/window_class.h"

namespace winui {

namespace {

bool IsMinimisingCommand(int showCommand) {
    return showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINIMIZED || showCommand == SW_SHOWMINNOACTIVE ||
           showCommand == SW_FORCEMINIMIZE;
}

void RegisterFormClass(const wchar_t* className, int iconId, WNDPROC procedure) {
    WNDCLASSEXW windowClass = ButtonFaceWindowClass(className, CS_DBLCLKS, procedure);
    if (iconId != 0) {
        // Shared icons belong to the system's cache, which frees them.
        HINSTANCE instance = windowClass.hInstance;
        windowClass.hIcon = static_cast<HICON>(
            LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    }
    RegisterWindowClassOnce(windowClass);
}

// Placement rectangles count from the work area, window rectangles from the screen.
POINT WorkAreaOffset(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return {0, 0};
    return {monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top};
}

}  // namespace

Bounds BoundsAtDpi(const Bounds& designed, int dpi) {
    return {ScaledToDpi(designed.left, dpi), ScaledToDpi(designed.top, dpi), ScaledToDpi(designed.width, dpi),
            ScaledToDpi(designed.height, dpi)};
}

Bounds DesignedBounds(const Bounds& physical, int dpi) {
    return {UnscaledFromDpi(physical.left, dpi), UnscaledFromDpi(physical.top, dpi),
            UnscaledFromDpi(physical.width, dpi), UnscaledFromDpi(physical.height, dpi)};
}

Form::~Form() { Destroy(); }

void Form::Create(const FormDesign& design) {
    RegisterFormClass(design.className, design.iconId, &Form::WindowProc);
    // A new window takes the system's scale; one that lands on a screen of another scale
    // learns it only once it is there.
    const Bounds b = BoundsAtDpi(design.bounds, SystemDpi());
    const std::wstring caption = WidenCp932(design.caption);
    HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, design.className, caption.c_str(),
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, b.left, b.top, b.width, b.height, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), this);
    if (!window) throw std::runtime_error("CreateWindowEx failed");
    dpi_ = WindowDpi(window);
    if (dpi_ != SystemDpi()) SetBounds(BoundsAtDpi(design.bounds, dpi_));
}

void Form::Destroy() {
    if (!window_.Get()) return;
    SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, 0);
    window_.Close();
}

LRESULT CALLBACK Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->window_ = WindowHandle(window);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    return CallReportingErrors([&] { return form->HandleMessage(message, wParam, lParam); });
}

UINT Form::WindowKeyMessage() {
    static const UINT message = RegisterWindowMessageW(L"Quillmere.WindowKey");
    return message;
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WindowKeyMessage()) {
        if (wParam == VK_ESCAPE) OnEscapePressed();
        if (wParam == VK_F5) OnRefreshPressed();
        return 0;
    }
    switch (message) {
    case WM_CLOSE: return MsgClose();
    case WM_SIZE: return MsgSize(wParam, lParam);
    case WM_COMMAND: return MsgCommand(message, wParam, lParam);
    case WM_NOTIFY: return MsgNotify(message, wParam, lParam);
    case WM_MEASUREITEM:
        if (ReflectMeasureItem(Handle(), lParam)) return TRUE;
        return Default(message, wParam, lParam);
    case WM_DRAWITEM:
        if (ReflectDrawItem(lParam)) return TRUE;
        return Default(message, wParam, lParam);
    case WM_ACTIVATE: return MsgActivate(message, wParam, lParam);
    case WM_SETFOCUS: return MsgSetFocus();
    case WM_NEXTDLGCTL: return MsgNextDialogControl(wParam, lParam);
    case WM_SYSCOMMAND: return MsgSysCommand(message, wParam, lParam);
    case WM_SETTINGCHANGE: return MsgSettingChange(message, wParam, lParam);
    case WM_WINDOWPOSCHANGED: return MsgWindowPosChanged(message, wParam, lParam);
    case WM_ENDSESSION: return MsgEndSession(wParam);
    case WM_DPICHANGED: return MsgDpiChanged(wParam, lParam);
    default: return Default(message, wParam, lParam);
    }
}

LRESULT Form::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(Handle(), message, wParam, lParam);
}

LRESULT Form::MsgClose() {
    OnClose();
    // Closing the main window ends the program once the running handler returns; the
    // window itself stays until then.
    if (endsProgram_)
        PostQuitMessage(0);
    else
        ShowWindow(Handle(), SW_HIDE);
    return 0;
}

LRESULT Form::MsgSize(WPARAM wParam, LPARAM lParam) {
    // A window started minimised and restored by other means than its system menu or
    // task-bar entry (ShowWindow from another program) still gets its OnShow.
    if (!shown_ && wParam != SIZE_MINIMIZED && IsWindowVisible(Handle())) {
        RunOnShow();
        // OnShow may have given the window other bounds: this message's size is old news.
        ResizeClient();
        return 0;
    }
    OnResize(LOWORD(lParam), HIWORD(lParam));
    return 0;
}

// The dialog manager moves the focus by this message, as a dialog's own procedure would
// answer it: a label's Alt+letter goes to the label, then on to the control after it.
LRESULT Form::MsgNextDialogControl(WPARAM wParam, LPARAM lParam) {
    HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                 : GetNextDlgTabItem(Handle(), GetFocus(), wParam != 0 ? TRUE : FALSE);
    if (!target) return 0;
    SetFocus(target);
    // As in a dialog, a text box reached so shows its text selected.
    if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(target, EM_SETSEL, 0, -1);
    return 0;
}

LRESULT Form::MsgCommand(UINT message, WPARAM wParam, LPARAM lParam) {
    if (ReflectCommand(wParam, lParam)) return 0;
    return Default(message, wParam, lParam);
}

LRESULT Form::MsgNotify(UINT message, WPARAM wParam, LPARAM lParam) {
    if (std::optional<LRESULT> result = ReflectNotify(lParam)) return *result;
    return Default(message, wParam, lParam);
}

LRESULT Form::MsgActivate(UINT message, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus)) lastFocus_ = focus;
    }
    return Default(message, wParam, lParam);
}

LRESULT Form::MsgSetFocus() {
    // The window itself takes no input: hand the focus on to the control that had it
    // last, or to the first control of the tab order.
    HWND target = lastFocus_ && IsWindow(lastFocus_) && IsChild(Handle(), lastFocus_)
                      ? lastFocus_
                      : GetNextDlgTabItem(Handle(), nullptr, FALSE);
    if (target) SetFocus(target);
    return 0;
}

LRESULT Form::MsgSysCommand(UINT message, WPARAM wParam, LPARAM lParam) {
    UINT command = wParam & 0xFFF0;
    if (!shown_ && (command == SC_RESTORE || command == SC_MAXIMIZE)) RunOnShow();
    return Default(message, wParam, lParam);
}

LRESULT Form::MsgSettingChange(UINT message, WPARAM wParam, LPARAM lParam) {
    OnSettingChange();
    return Default(message, wParam, lParam);
}

LRESULT Form::MsgWindowPosChanged(UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsZoomed(Handle())) GetWindowRect(Handle(), &maximisedRect_);
    return Default(message, wParam, lParam);
}

LRESULT Form::MsgEndSession(WPARAM wParam) {
    // FALSE: another program refused and the session goes on.
    if (!wParam) return 0;
    OnEndSession();
    // The system may end the process as soon as this returns; if it does not, the program
    // ends as after a close.
    if (endsProgram_) PostQuitMessage(0);
    return 0;
}

LRESULT Form::MsgDpiChanged(WPARAM wParam, LPARAM lParam) {
    // The system suggests the rectangle that keeps the window's place on the new screen at
    // its scale; it sends the message also for a window on a screen whose scale changed.
    if (HIWORD(wParam) != 0) dpi_ = HIWORD(wParam);
    OnDpiChanged();
    const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The same size at another scale sends no WM_SIZE, and the controls need laying out anew.
    ResizeClient();
    return 0;
}

void Form::ResizeClient() {
    RECT client{};
    GetClientRect(Handle(), &client);
    OnResize(client.right, client.bottom);
}

void Form::Show(int showCommand) {
    if (IsMinimisingCommand(showCommand)) {
        ShowWindow(Handle(), showCommand);
        return;
    }
    RunOnShow();
    ShowWindow(Handle(), showCommand);
}

void Form::RunOnShow() {
    if (shown_) return;
    shown_ = true;
    CallReportingErrors([this] { OnShow(); });  // the window comes up all the same
}

Bounds Form::GetBounds() const {
    RECT rect{};
    if (IsIconic(Handle())) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        GetWindowPlacement(Handle(), &placement);
        if ((placement.flags & WPF_RESTORETOMAXIMIZED) && !IsRectEmpty(&maximisedRect_)) {
            rect = maximisedRect_;
        } else {
            rect = placement.rcNormalPosition;
            POINT offset = WorkAreaOffset(Handle());
            OffsetRect(&rect, offset.x, offset.y);
        }
    } else {
        GetWindowRect(Handle(), &rect);
    }
    return {rect.left, rect.top, SpanBetween(rect.left, rect.right), SpanBetween(rect.top, rect.bottom)};
}

void Form::SetBounds(const Bounds& bounds) {
    const WindowEdges edges = EdgesOfBounds(bounds.left, bounds.top, bounds.width, bounds.height);
    if (IsIconic(Handle())) {
        // A minimised window keeps the new bounds for when it is restored.
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        GetWindowPlacement(Handle(), &placement);
        placement.rcNormalPosition = {edges.left, edges.top, edges.right, edges.bottom};
        POINT offset = WorkAreaOffset(Handle());
        OffsetRect(&placement.rcNormalPosition, -offset.x, -offset.y);
        SetWindowPlacement(Handle(), &placement);
        return;
    }
    SetWindowPos(Handle(), nullptr, edges.left, edges.top, edges.right - edges.left, edges.bottom - edges.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetBoundsOnTheirMonitor(const Bounds& bounds) {
    const int dpiBefore = dpi_;
    SetBounds(bounds);
    if (dpi_ != dpiBefore) SetBounds(bounds);
}

}  // namespace winui
