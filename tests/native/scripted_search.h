#pragma once
// A scripted file system, key state and window for running searches without Windows.
// Every call the run makes is written to a log, so tests can check where it polls:
// "scan F" for a directory search of all entries, "rescan F" for one of drawing files,
// "list F" when the status line names F as the folder being listed, "pass", "esc".

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "search/search_run.h"

struct ScriptedFile {
    std::u16string name;
    std::uint32_t attributes = 0;
    std::uint64_t lastWriteTime = 0;
};

class ScriptedSearch : public SearchPlatform, public SearchWindow {
public:
    // Folder paths end in "\"; entries are returned in the order given, after "." and "..".
    std::map<std::u16string, std::vector<ScriptedFile>> folders;
    std::array<std::u16string, kFolderBoxCount> boxes;
    std::vector<std::string> log;
    std::vector<std::string> statusTexts;
    // Esc is held down at these polls (numbered from 1 in the order the run polls).
    std::set<int> escDownAtPoll;
    std::function<void()> onMessagePass;
    int polls = 0;

    // Directory searches may run on other threads (the read-ahead); they wait this long
    // at their start, when set, so that they finish in another order than they began.
    std::function<std::chrono::microseconds(const std::u16string& folder)> scanDelay;
    // A directory search of a folder in this set fails with an exception on other threads.
    std::set<std::u16string> failingOffTheWindowThread;
    std::atomic<int> openScans{0};  // searches begun and not yet released
    std::atomic<int> mostScansAtOnce{0};
    // Set when anything but a directory search is called from another thread than the
    // one that made this object: the window, the results and the key are that thread's.
    std::atomic<bool> calledOffTheWindowThread{false};

    std::string ToText(std::u16string_view name, bool& exact) override;
    // A path that names no drive or share is taken to lie in this folder.
    std::u16string currentFolder = u"C:\\Current\\";
    std::u16string FullPath(const std::u16string& path) override;
    bool IsFolder(const std::u16string& path) override;
    bool onNetwork = false;  // every folder lies on a file server
    bool OnNetworkDrive(const std::u16string&) override { return onNetwork; }
    // A folder's identity is its path in lower case, after the links below.
    std::optional<FolderIdentity> IdentityOf(const std::u16string& folder) override;
    // Linked folder path (ending in "\") to the folder path it leads to.
    std::map<std::u16string, std::u16string> links;
    std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) override;
    std::optional<LocalStamp> ToLocalStamp(std::uint64_t lastWriteTime) override;
    DateTimeSeparators Separators() override { return separators; }
    bool EscHeldDown() override;
    void PassMessages() override;

    std::u16string BoxText(int number) override { return boxes.at(static_cast<std::size_t>(number - 1)); }
    void ShowStatus(std::string_view text, StatusPaint paint) override;

    DateTimeSeparators separators;

private:
    std::u16string Resolve(std::u16string path) const;
    void Log(std::string entry);
    void NoteThread();

    std::mutex logMutex_;
    std::thread::id windowThread_ = std::this_thread::get_id();
};

// Builds the stamp given by ToLocalStamp: seconds since 2000-01-01 00:00:00 in `lastWriteTime`.
std::uint64_t ScriptedTime(int dayOfJanuary2000, int hour, int minute, int second);

// An ASCII text as UTF-16.
std::u16string U16(std::string_view ascii);
