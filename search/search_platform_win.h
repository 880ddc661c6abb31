#pragma once
// The search's view of the real system: directory search, folder test, time stamps,
// regional separators, the Esc presses the window saw and the application's message pass.

#include <windows.h>

#include <chrono>
#include <functional>
#include <utility>

#include "search/search_ports.h"

// How often the search lets messages through. One message pass costs several directory
// entries' worth of time, so they are spaced out on a clock; a zero interval gives a pass
// at every point the walk offers. While the walk waits for a folder it polls at the end of
// each wait slice, so a message waits there at most the interval and one slice.
struct PollTiming {
    std::chrono::microseconds messagePassInterval{10000};
};

// Its file-system calls use no member, so one made without a message pass serves the
// reader threads alone, which share it.
class WindowsSearchPlatform final : public SearchPlatform {
public:
    explicit WindowsSearchPlatform(std::function<void()> passMessages, PollTiming timing = {});

    std::string ToText(std::u16string_view name, bool& exact) override;
    std::u16string FullPath(const std::u16string& path) override;
    bool IsFolder(const std::u16string& path) override;
    bool OnNetworkDrive(const std::u16string& folder) override;
    std::optional<FolderIdentity> IdentityOf(const std::u16string& folder) override;
    std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) override;
    std::optional<LocalStamp> ToLocalStamp(std::uint64_t lastWriteTime) override;
    DateTimeSeparators Separators() override { return separators_; }
    bool EscPressed() override { return std::exchange(escPressed_, false); }
    // The window saw a fresh press of Esc while a search ran; the search's next poll stops it.
    void NoteEscPressed() { escPressed_ = true; }
    // A press that the last search ended before it could read is not the next one's.
    void ForgetEscPress() { escPressed_ = false; }
    void PassMessages() override;
    bool EndRequested() override { return endRequested_ && endRequested_(); }
    // How the search learns that the program was asked to end.
    void SetEndRequested(std::function<bool()> endRequested) { endRequested_ = std::move(endRequested); }

    // Reads the date and time separators again, after the user changed the regional settings.
    void RefreshSeparators();

private:
    using Clock = std::chrono::steady_clock;

    std::function<void()> passMessages_;
    std::function<bool()> endRequested_;
    PollTiming timing_;
    DateTimeSeparators separators_;
    Clock::time_point lastMessagePass_{};
    bool escPressed_ = false;
};

// Reads the user's regional date and time separators.
DateTimeSeparators ReadRegionalSeparators();
