#pragma once
// A scripted file system and window for running searches without Windows. Every call the
// run makes is written to a log, so tests can check where it polls: "scan F" for a
// directory search of all entries, "rescan F" for one of drawing files, "list F" when the
// status line names F as the folder being listed, "esc" or "esc down" for each time the
// search asks whether to stop, "lines N" when it tells the window the list holds N lines.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <optional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "text/folder_boxes.h"
#include "probes/forwarding_file_system.h"
#include "search/search_run.h"

struct ScriptedFile {
    std::u16string name;
    std::uint32_t attributes = 0;
    std::uint64_t lastWriteTime = 0;
};

class ScriptedSearch : public ReaderFileSystem, public SearchThreadSystem, public SearchWindow {
public:
    // Folder paths end in "\"; entries are returned in the order given, after "." and "..".
    std::map<std::u16string, std::vector<ScriptedFile>> folders;
    FolderBoxTexts boxes;
    std::vector<std::string> log;
    // The log as it is, and the log emptied, while a reader thread of a search that was
    // stopped may still write to it (from a call it was in, or a folder it read ahead).
    std::vector<std::string> LogSoFar() const;
    void ClearLog();
    std::vector<std::string> statusTexts;
    // The window asks the search to stop at these polls (numbered from 1 in the order the
    // run polls), and whenever `escHeld` says so.
    std::set<int> escDownAtPoll;
    std::function<bool()> escHeld;
    // Called at each poll, on the search's thread, before the answer is decided.
    std::function<void()> onPoll;
    std::atomic<int> polls{0};

    // Directory searches run on reader threads; they wait this long at their start, when
    // set, so that they finish in another order than they began.
    std::function<std::chrono::microseconds(const std::u16string& folder)> scanDelay;
    // A directory search of a folder in this map fails with an exception as often as it says.
    std::map<std::u16string, int> failingReads;
    std::atomic<int> openScans{0};  // searches begun and not yet released
    std::atomic<int> mostScansAtOnce{0};
    // Set when a call that touches no file is made off the search's thread (the walk, the
    // window's side of it and the results are that thread's), or one that does is made on
    // it (the search waits for the file system only in slices, polling between them).
    std::atomic<bool> calledOffTheSearchThread{false};
    std::atomic<bool> fileCallOnTheSearchThread{false};
    // The search's thread is the one that made this object, or the one that calls this,
    // before it starts the search.
    void SearchesOnThisThread() { searchThread_ = std::this_thread::get_id(); }

    // Every file-system call naming one of these folders (or a path in them) stops answering,
    // as a server that went away, until Release.
    std::set<std::u16string> blockedFolders;
    int callsToBlock = 1000000;  // the first this many such calls; the later ones answer
    // Waits until a call is held by a blocked folder; false after `timeout` without one.
    bool WaitUntilBlocked(std::chrono::milliseconds timeout);
    void Release();
    int BlockedCalls() const { return blockedCalls_; }
    // File-system calls of any kind begun so far.
    int FileCalls() const { return fileCalls_; }

    ScriptedSearch() = default;
    // Lets blocked calls go and waits for every reader thread left in a call to end: they
    // still use this object until then.
    ~ScriptedSearch() override;
    ScriptedSearch(const ScriptedSearch&) = delete;
    ScriptedSearch& operator=(const ScriptedSearch&) = delete;

    std::string ToText(std::u16string_view name, bool& exact) override;
    // A path that names no drive or share is taken to lie in this folder.
    std::u16string currentFolder = u"C:\\Current\\";
    std::u16string FullPath(const std::u16string& path) override;
    bool IsFolder(const std::u16string& path) override;
    bool onNetwork = false;  // every folder lies on a file server
    bool OnNetworkDrive(const std::u16string& folder) override {
        NoteFileCall(folder);
        return onNetwork;
    }
    // A folder's identity is its path in lower case, after the links below.
    std::optional<FolderIdentity> IdentityOf(const std::u16string& folder) override;
    // Linked folder path (ending in "\") to the folder path it leads to.
    std::map<std::u16string, std::u16string> links;
    std::unique_ptr<DirectoryScan> Scan(const std::u16string& folder, ScanPattern pattern) override;
    std::optional<LocalStamp> ToLocalStamp(std::uint64_t lastWriteTime) override;
    DateTimeSeparators Separators() override { return separators; }

    bool StopRequested() override;
    void ShowStatus(std::string_view text, StatusPaint paint) override;
    void LinesAdded(std::size_t count) override;

    DateTimeSeparators separators;

private:
    std::u16string Resolve(std::u16string path) const;
    void Log(std::string entry);
    void NoteThread();
    void NoteFileCall(const std::u16string& path);

    mutable std::mutex logMutex_;
    mutable std::mutex blockMutex_;
    std::condition_variable blockChanged_;
    bool released_ = false;
    std::atomic<int> blockedCalls_{0};
    int callsBlocked_ = 0;
    std::atomic<int> fileCalls_{0};
    std::thread::id searchThread_ = std::this_thread::get_id();
};

// Builds the stamp given by ToLocalStamp: seconds since 2000-01-01 00:00:00 in `lastWriteTime`.
std::uint64_t ScriptedTime(int dayOfJanuary2000, int hour, int minute, int second);

// The full path of each line of `results`, in list order.
std::vector<std::string> ListedPaths(const ResultList& results);

// An ASCII text as UTF-16.
std::u16string U16(std::string_view ascii);

// The threads of this process; nothing when the system does not tell.
std::optional<std::size_t> ThreadCount();
// Whether the process is back to `threads` threads within a few seconds: a thread that was
// in a call when its search ended finishes that call on its own.
bool ThreadsBackTo(std::optional<std::size_t> threads);
