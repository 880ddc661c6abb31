#pragma once
// Short- and long-form lookups that a file server which stopped answering holds: every call
// waits until released or until the stall has passed, then finds nothing. The calls own a
// share of this object, so a call still held when its caller has gone on stays safe.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "settings/folder_line_win.h"

class HeldFolderLookups : public std::enable_shared_from_this<HeldFolderLookups> {
public:
    explicit HeldFolderLookups(std::chrono::milliseconds stall) : stall_(stall) {}

    // Lookups whose every call is held here.
    FolderLookups Lookups() {
        std::shared_ptr<HeldFolderLookups> self = shared_from_this();
        return {[self](const std::wstring&) {
                    self->Hold();
                    return std::optional<std::string>();
                },
                [self](const std::wstring&) {
                    self->Hold();
                    return std::optional<std::wstring>();
                }};
    }
    // Lets every held call end, and every later one through at once.
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // How many calls are held now, and how many came in all.
    int Held() const {
        std::lock_guard lock(mutex_);
        return held_;
    }
    int Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    void Hold() {
        std::unique_lock lock(mutex_);
        ++calls_;
        ++held_;
        changed_.wait_for(lock, stall_, [this] { return released_; });
        --held_;
    }

    std::chrono::milliseconds stall_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    int held_ = 0;
    int calls_ = 0;
};
