#pragma once
// A top-level window that holds controls: the base of the program's window class. A
// static window procedure hands each message to the object, and no exception crosses
// back into the system: it goes to the application's standard report (error_boundary.h).

#include <windows.h>

#include <string>

#include "platform/handles_win.h"

namespace winui {

struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
};

// Bounds designed at 96 dpi as they stand on a screen at `dpi`, and back: the settings
// file keeps them as designed.
Bounds BoundsAtDpi(const Bounds& designed, int dpi);
Bounds DesignedBounds(const Bounds& physical, int dpi);

struct FormDesign {
    const wchar_t* className;
    std::string caption;  // code page 932
    Bounds bounds;  // at 96 dpi: the window comes up at the scale of its screen
    int iconId = 0;  // resource id of the window's icon, 0 for none
};

class Form {
public:
    Form() = default;
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    HWND Handle() const { return window_.Get(); }

    // The message by which the application's loop hands a form a fresh press of Esc.
    static UINT WindowKeyMessage();
    // The dots per inch of the screen the window is on; 96 at 100 %.
    int Dpi() const { return dpi_; }

    // Closing this window (or the session's end) ends the program: the main window's rule.
    void EndProgramOnClose() { endsProgram_ = true; }

    // Makes the window visible as `showCommand` asks. OnShow runs once, just before the
    // window first comes up; a window shown minimised runs it when it is first restored.
    void Show(int showCommand);
    bool Shown() const { return shown_; }

    // The outer rectangle in screen pixels; for a minimised window the one it had before:
    // the maximised rectangle when it was maximised then.
    Bounds GetBounds() const;
    // Moves and resizes the window at once; a minimised one keeps them for its restore.
    void SetBounds(const Bounds& bounds);
    // As SetBounds, for bounds worked out at the scale of the monitor they lie on: a move
    // onto a monitor of another scale first takes the rectangle the system suggests (the
    // old size at the new scale), and then these bounds.
    void SetBoundsOnTheirMonitor(const Bounds& bounds);

protected:
    void Create(const FormDesign& design);
    // For the most derived destructor: stops the hand-over of messages before its own
    // members go, then destroys the window and all its controls.
    void Destroy();

    virtual void OnShow() {}
    virtual void OnClose() {}
    virtual void OnResize(int /*clientWidth*/, int /*clientHeight*/) {}
    virtual void OnSettingChange() {}
    // The window came to a screen of another scale (Dpi() tells it now): fonts and
    // whatever else is made for one scale are made again before the window takes its new
    // size and OnResize lays it out.
    virtual void OnDpiChanged() {}
    // The user signs out or the system shuts down: the program ends without a close, so
    // whatever a close keeps must be kept here.
    virtual void OnEndSession() {}
    // A fresh press of Esc in this window or one of its controls, as the application's
    // message loop met it (see Application): never a key meant for another program, nor
    // one that a menu, a dialog or a drag of this program took in its own loop.
    virtual void OnEscapePressed() {}
    // A fresh press of F5, met as Esc is: the key by which Windows programs refresh.
    virtual void OnRefreshPressed() {}

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    LRESULT MsgClose();
    LRESULT MsgSize(WPARAM wParam, LPARAM lParam);
    LRESULT MsgCommand(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT MsgNextDialogControl(WPARAM wParam, LPARAM lParam);
    LRESULT MsgNotify(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT MsgActivate(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT MsgSetFocus();
    LRESULT MsgSysCommand(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT MsgSettingChange(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT MsgWindowPosChanged(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT MsgEndSession(WPARAM wParam);
    LRESULT MsgDpiChanged(WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

    void RunOnShow();
    void ResizeClient();

    WindowHandle window_;
    HWND lastFocus_ = nullptr;  // the control that had the focus when the window was left
    // The last rectangle of the window while maximised. A minimised window's placement
    // keeps only the normal rectangle, and says whether it will come back maximised.
    RECT maximisedRect_{};
    int dpi_ = USER_DEFAULT_SCREEN_DPI;
    bool shown_ = false;
    bool endsProgram_ = false;
};

}  // namespace winui
