#pragma once
// Owners of what drawing borrows: a window's device context, an object selected into one,
// and a window's painting between BeginPaint and EndPaint. Each is given back with the
// handle it came from, so each owns that pair on the one owner template (handles_win.h).

#include <windows.h>

#include "platform/handles_win.h"

// A window's device context as GetDC lends it (of the screen for no window).
struct LentDc {
    HWND window;
    HDC dc;
};

struct LentDcTraits {
    using Value = LentDc;
    static LentDc None() noexcept { return {nullptr, nullptr}; }
    static bool Valid(const LentDc& lent) noexcept { return lent.dc != nullptr; }
    static void Release(const LentDc& lent) noexcept { ReleaseDC(lent.window, lent.dc); }
};

class WindowDc : public UniqueOwner<LentDcTraits> {
public:
    explicit WindowDc(HWND window) noexcept : UniqueOwner(LentDc{window, GetDC(window)}) {}
    HDC Dc() const noexcept { return Get().dc; }
};

// An object selected into a device context, and the one it replaced there.
struct Selection {
    HDC dc;
    HGDIOBJ previous;
};

struct SelectionTraits {
    using Value = Selection;
    static Selection None() noexcept { return {nullptr, nullptr}; }
    static bool Valid(const Selection& selection) noexcept { return selection.previous != nullptr; }
    static void Release(const Selection& selection) noexcept { SelectObject(selection.dc, selection.previous); }
};

// Selects `object` into `dc` and the one it replaced back with its owner; a null object
// selects nothing.
class SelectedObject : public UniqueOwner<SelectionTraits> {
public:
    SelectedObject(HDC dc, HGDIOBJ object) noexcept
        : UniqueOwner(Selection{dc, object ? SelectObject(dc, object) : nullptr}) {}
};

// A window's painting: BeginPaint's device context, ended with EndPaint.
struct Painting {
    HWND window;
    PAINTSTRUCT paint;
};

struct PaintingTraits {
    using Value = Painting;
    static Painting None() noexcept { return {nullptr, {}}; }
    // EndPaint follows every BeginPaint, also one that gave no device context.
    static bool Valid(const Painting& painting) noexcept { return painting.window != nullptr; }
    static void Release(const Painting& painting) noexcept { EndPaint(painting.window, &painting.paint); }
};

class PaintScope : public UniqueOwner<PaintingTraits> {
public:
    explicit PaintScope(HWND window) noexcept : UniqueOwner(Begin(window)) {}
    HDC Dc() const noexcept { return Get().paint.hdc; }

private:
    static Painting Begin(HWND window) noexcept {
        Painting painting{window, {}};
        BeginPaint(window, &painting.paint);
        return painting;
    }
};
