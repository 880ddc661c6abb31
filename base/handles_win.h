#pragma once
// Owners for the system's handles, each released on every way out. One template over the
// function that releases a handle and the value that means "none" makes the kernel, find
// and GDI owners; a window is owned apart, since a child may already be gone with its parent.

#include <windows.h>

#include <cstdint>
#include <utility>

template <typename Handle, auto Release, std::intptr_t kNoneValue = 0>
class UniqueHandle {
public:
    static Handle None() noexcept { return reinterpret_cast<Handle>(kNoneValue); }

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
    ~UniqueHandle() { Close(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, None())) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, None());
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle Get() const noexcept { return handle_; }
    bool Valid() const noexcept { return handle_ != None(); }
    // Releases the handle before the owner goes, where something must wait for that.
    void Close() noexcept {
        if (Valid()) Release(std::exchange(handle_, None()));
    }
    // Gives the handle away to whatever frees it from now on (the clipboard, a caller).
    [[nodiscard]] Handle Detach() noexcept { return std::exchange(handle_, None()); }

private:
    Handle handle_ = None();
};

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
        : UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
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
class ComRef {
public:
    ComRef() = default;
    // Takes over a reference the caller already holds (as a creating function gives one).
    explicit ComRef(Interface* object) noexcept : object_(object) {}
    ~ComRef() { Reset(); }
    ComRef(ComRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComRef& operator=(ComRef&& other) noexcept {
        if (this != &other) {
            Reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    Interface* Get() const noexcept { return object_; }
    Interface* operator->() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    void Reset() noexcept {
        if (object_) std::exchange(object_, nullptr)->Release();
    }

private:
    Interface* object_ = nullptr;
};

// A window that this object created; destroyed with it unless it is already gone
// (a child goes with its parent, whichever is destroyed first).
class WindowHandle {
public:
    WindowHandle() = default;
    explicit WindowHandle(HWND handle) noexcept : handle_(handle) {}
    ~WindowHandle() { Reset(); }
    WindowHandle(WindowHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    WindowHandle& operator=(WindowHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    WindowHandle(const WindowHandle&) = delete;
    WindowHandle& operator=(const WindowHandle&) = delete;

    HWND Get() const noexcept { return handle_; }
    void Reset() noexcept {
        // IsWindow guards the case of a child already destroyed with its parent; the
        // upper bits of a handle change with every window, so a stale value never matches.
        if (handle_ && IsWindow(handle_)) DestroyWindow(handle_);
        handle_ = nullptr;
    }

private:
    HWND handle_ = nullptr;
};
