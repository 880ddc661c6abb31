#pragma once
// A standard Windows control owned by an object: the control's window carries a pointer
// to the object, so that the notifications its parent receives reach the object.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/handles_win.h"

namespace winui {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

class Control {
public:
    Control() = default;
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    HWND Handle() const { return window_.Get(); }

    void SetFont(HFONT font);
    void SetBounds(const Rect& rect);
    // The window text in code page 932, the program's own texts; a character with no form
    // there reads as "?".
    std::string Text() const;
    void SetText(std::string_view text);
    // The window text as the system holds it: for a folder box, whose path must reach the
    // file system whole also where its names have no code page 932 form.
    std::wstring WideText() const;
    void SetWideText(std::wstring_view text);

    // A notification (WM_COMMAND code) that the parent received from this control.
    virtual void OnCommand(WORD /*notification*/) {}
    // A WM_NOTIFY that the parent received from this control; its result is the message's.
    virtual LRESULT OnNotify(NMHDR& /*header*/) { return 0; }
    // The parent's WM_MEASUREITEM and WM_DRAWITEM for an owner-drawn control; false where
    // the control does not draw itself.
    virtual bool OnMeasureItem(MEASUREITEMSTRUCT& /*item*/) { return false; }
    virtual bool OnDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }

protected:
    struct Creation {
        const wchar_t* className;
        DWORD style;
        DWORD extendedStyle;
        HWND parent;
        Rect rect;
        std::string_view text;  // code page 932
    };
    void CreateHandle(const Creation& creation);

private:
    WindowHandle window_;
};

// Hands a WM_COMMAND that a parent received from one of our controls to its object;
// false when it came from elsewhere (a menu, an accelerator, a window not ours).
bool ReflectCommand(WPARAM wParam, LPARAM lParam);
// The same for WM_NOTIFY, WM_MEASUREITEM (the child named by its id under `parent`) and
// WM_DRAWITEM; nothing when the message did not come from one of our controls.
std::optional<LRESULT> ReflectNotify(LPARAM lParam);
bool ReflectMeasureItem(HWND parent, LPARAM lParam);
bool ReflectDrawItem(LPARAM lParam);

}  // namespace winui
