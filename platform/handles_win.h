#pragma once
// Owners for the system's handles, each released on every way out. One template over the
// value that means "none" and how a value is released makes every owner: the kernel, find
// and GDI handles here, a COM reference, a window (a child may already be gone with its
// parent), and the device contexts lent for drawing (device_context_win.h).

#include <windows.h>

#include <cstdint>
#include <utility>

// The one owner: `Traits` names the value held (a handle, or a handle with what its release
// needs), the value that means "none", and how a value is released.
template <typename Traits>
class UniqueOwner {
public:
    using Value = typename Traits::Value;
    static Value None() noexcept { return Traits::None(); }

    UniqueOwner() = default;
    explicit UniqueOwner(Value value) noexcept : value_(value) {}
    ~UniqueOwner() { Close(); }
    UniqueOwner(UniqueOwner&& other) noexcept : value_(std::exchange(other.value_, None())) {}
    UniqueOwner& operator=(UniqueOwner&& other) noexcept {
        if (this != &other) {
            Close();
            value_ = std::exchange(other.value_, None());
        }
        return *this;
    }
    UniqueOwner(const UniqueOwner&) = delete;
    UniqueOwner& operator=(const UniqueOwner&) = delete;

    Value Get() const noexcept { return value_; }
    bool Valid() const noexcept { return Traits::Valid(value_); }
    // Releases the value before the owner goes, where something must wait for that.
    void Close() noexcept {
        if (Valid()) Traits::Release(std::exchange(value_, None()));
    }
    // Gives the value away to whatever frees it from now on (the clipboard, a caller).
    [[nodiscard]] Value Detach() noexcept { return std::exchange(value_, None()); }

private:
    Value value_ = None();
};

// A handle released by one function that takes the handle alone.
template <typename Handle, auto ReleaseHandle, std::intptr_t kNoneValue>
struct HandleTraits {
    using Value = Handle;
    static Handle None() noexcept { return reinterpret_cast<Handle>(kNoneValue); }
    static bool Valid(Handle handle) noexcept { return handle != None(); }
    static void Release(Handle handle) noexcept { ReleaseHandle(handle); }
};

template <typename Handle, auto ReleaseHandle, std::intptr_t kNoneValue = 0>
using UniqueHandle = UniqueOwner<HandleTraits<Handle, ReleaseHandle, kNoneValue>>;

namespace handle_release {
// The system's functions are imported from DLLs, so their addresses are no constants:
// these are what the owners name instead.
inline void Kernel(HANDLE handle) noexcept { CloseHandle(handle); }
inline void Find(HANDLE handle) noexcept { FindClose(handle); }
inline void Gdi(HGDIOBJ object) noexcept { DeleteObject(object); }
inline void Global(HGLOBAL memory) noexcept { GlobalFree(memory); }
}  // namespace handle_release

// A file, process, thread or event. The functions that make them say "none" in two ways
// (CreateFile with INVALID_HANDLE_VALUE, OpenProcess with null): the owner holds both as null.
class KernelHandle : public UniqueHandle<HANDLE, &handle_release::Kernel> {
public:
    KernelHandle() = default;
    explicit KernelHandle(HANDLE handle) noexcept
        : UniqueOwner(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
};

// A directory search, closed with FindClose (not CloseHandle).
using FindHandle = UniqueHandle<HANDLE, &handle_release::Find, -1>;

// A font made by this program, deleted with its owner.
using FontHandle = UniqueHandle<HFONT, &handle_release::Gdi>;

// Movable memory of the kind the clipboard and a drag hand between programs.
using GlobalMemory = UniqueHandle<HGLOBAL, &handle_release::Global>;

// A movable block locked for writing or reading, unlocked with its owner.
class LockedGlobal {
public:
    explicit LockedGlobal(HGLOBAL memory) noexcept : memory_(memory), data_(GlobalLock(memory)) {}
    ~LockedGlobal() {
        if (data_) GlobalUnlock(memory_);
    }
    LockedGlobal(const LockedGlobal&) = delete;
    LockedGlobal& operator=(const LockedGlobal&) = delete;
    void* Get() const noexcept { return data_; }

private:
    HGLOBAL memory_;
    void* data_;
};

// One reference to a COM object, released with its owner.
template <typename Interface>
struct ComTraits {
    using Value = Interface*;
    static Interface* None() noexcept { return nullptr; }
    static bool Valid(Interface* object) noexcept { return object != nullptr; }
    static void Release(Interface* object) noexcept { object->Release(); }
};

template <typename Interface>
class ComRef : public UniqueOwner<ComTraits<Interface>> {
public:
    ComRef() = default;
    // Takes over a reference the caller already holds (as a creating function gives one).
    explicit ComRef(Interface* object) noexcept : UniqueOwner<ComTraits<Interface>>(object) {}

    Interface* operator->() const noexcept { return this->Get(); }
    explicit operator bool() const noexcept { return this->Valid(); }
};

// A window that this object created; destroyed with it unless it is already gone
// (a child goes with its parent, whichever is destroyed first).
struct WindowTraits {
    using Value = HWND;
    static HWND None() noexcept { return nullptr; }
    static bool Valid(HWND window) noexcept { return window != nullptr; }
    static void Release(HWND window) noexcept {
        // IsWindow guards the case of a child already destroyed with its parent; the
        // upper bits of a handle change with every window, so a stale value never matches.
        if (IsWindow(window)) DestroyWindow(window);
    }
};

class WindowHandle : public UniqueOwner<WindowTraits> {
public:
    using UniqueOwner::UniqueOwner;
};
