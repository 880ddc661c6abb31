/*
 * Holds one search handle so that FindClose runs once for it. The destructor and move assignment
 * close whatever is held. A move leaves the source at INVALID_HANDLE_VALUE, so its own destructor
 * does nothing. Copying is deleted, because two owners would close the same handle twice.
 */
#pragma once
// Owns a directory search handle and closes it with FindClose on every way out.

#include <windows.h>

class FindHandle {
public:
    FindHandle() = default;
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() { Close(); }
    FindHandle(FindHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = INVALID_HANDLE_VALUE; }
    FindHandle& operator=(FindHandle&& other) noexcept {
        // Without this check, a self-move would close the handle and then keep it.
        if (this != &other) {
            Close();
            handle_ = other.handle_;
            other.handle_ = INVALID_HANDLE_VALUE;
        }
        return *this;
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    void Close() {
        if (Valid()) FindClose(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
};
