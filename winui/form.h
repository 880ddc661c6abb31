#pragma once
// A top-level window that holds controls: the base of the program's window class. A
// static window procedure hands each message to the object, and no exception crosses
// back into the system: it goes to the application's standard report (error_boundary.h).

#include <windows.h>

#include <string>

#include "base/handles_win.h"

namespace winui {

struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
};

struct FormDesign {
    const wchar_t* className;
    std::string caption;  // code page 932
    Bounds bounds;
    int iconId = 0;  // resource id of the window's icon, 0 for none
};

class Form {
public:
    Form() = default;
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    HWND Handle() const { return window_.Get(); }

    // Makes the window visible as `showCommand` asks. OnShow runs once, just before the
    // window first comes up; a window shown minimised runs it when it is first restored.
    void Show(int showCommand);
    bool Shown() const { return shown_; }

    // The outer rectangle in screen pixels; for a minimised window the one it had before:
    // the maximised rectangle when it was maximised then.
    Bounds GetBounds() const;
    // Each moves or resizes the window at once and keeps the other three as they are.
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);

protected:
    void Create(const FormDesign& design);
    // For the most derived destructor: stops the hand-over of messages before its own
    // members go, then destroys the window and all its controls.
    void Destroy();

    virtual void OnShow() {}
    virtual void OnClose() {}
    virtual void OnResize(int /*clientWidth*/, int /*clientHeight*/) {}
    virtual void OnSettingChange() {}
    // The user signs out or the system shuts down: the program ends without a close, so
    // whatever a close keeps must be kept here.
    virtual void OnEndSession() {}

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    LRESULT MsgClose();
    LRESULT MsgSize(WPARAM wParam, LPARAM lParam);
    LRESULT MsgCommand(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT MsgActivate(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT MsgSetFocus();
    LRESULT MsgSysCommand(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT MsgSettingChange(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT MsgWindowPosChanged(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT MsgEndSession(WPARAM wParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

    void RunOnShow();
    void SetBounds(const Bounds& bounds);

    WindowHandle window_;
    HWND lastFocus_ = nullptr;  // the control that had the focus when the window was left
    // The last rectangle of the window while maximised. A minimised window's placement
    // keeps only the normal rectangle, and says whether it will come back maximised.
    RECT maximisedRect_{};
    bool shown_ = false;
};

}  // namespace winui
