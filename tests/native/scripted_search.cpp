/*
 * Implements the scripted platform the search tests run against. Folder listings come from an
 * in-memory map, every call is logged under a mutex, and calls are checked against the thread that
 * started the search. Scan copies the matching entries into a ScriptedScan, which keeps its place
 * in openScans until it is destroyed. File calls pass through NoteFileCall, which can hold them on
 * a condition variable until Release, so a test can act out a server that stops answering. Names
 * become byte text through a small code page 932 table, and any other character becomes "?".
 */
#include "scripted_search.h"

#include <filesystem>
#include <stdexcept>

#include "search/search_texts.h"

namespace {

// The few characters the tests use beyond ASCII, with their code page 932 bytes.
const std::map<char16_t, std::string> kJapanese = {
    {u'\u56F3', "\x90\x7D"},  // 図
    {u'\u9762', "\x96\xCA"},  // 面
    {u'\u8868', "\x95\x5C"},  // 表
    {u'\u5E73', "\x95\xBD"},  // 平
};

// Hands out one entry per Next, in order. Copying is deleted so that each scan gives back its
// openScans count exactly once.
class ScriptedScan : public DirectoryScan {
public:
    // Takes over one of `openScans`, counted when the search began.
    ScriptedScan(std::vector<ScriptedFile> entries, std::atomic<int>& openScans)
        : entries_(std::move(entries)), openScans_(openScans) {}
    ~ScriptedScan() override { --openScans_; }
    ScriptedScan(const ScriptedScan&) = delete;
    ScriptedScan& operator=(const ScriptedScan&) = delete;
    bool Next(DirectoryEntry& entry) override {
        // Once every entry has been handed out, each later call stays false; nothing wraps around.
        if (next_ >= entries_.size()) return false;
        const ScriptedFile& file = entries_[next_++];
        entry.name = file.name;
        entry.attributes = file.attributes;
        entry.lastWriteTime = file.lastWriteTime;
        return true;
    }

private:
    std::vector<ScriptedFile> entries_;
    std::size_t next_ = 0;
    std::atomic<int>& openScans_;
};

std::u16string Lower(std::u16string text) {
    for (auto& c : text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return text;
}

// "*.jww" as the system applies it: the short 8.3 name of "a.jwwx" ends in ".JWW" too,
// so any extension that begins with "jww" matches.
bool MatchesDrawingPattern(const std::u16string& name) {
    std::u16string lower = Lower(name);
    auto dot = lower.rfind(u'.');
    // compare looks at no more than four characters after the last dot: "a.jwwx" matches, "a.jw"
    // does not, and a name with no dot never does.
    return dot != std::u16string::npos && lower.compare(dot, 4, u".jww") == 0;
}

}  // namespace

std::vector<std::string> ListedPaths(const ResultList& results) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < results.Count(); ++i) {
        const ListedFile file = results.At(i);
        paths.emplace_back(file.line.substr(file.pathStart));
    }
    return paths;
}

std::u16string U16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::uint64_t ScriptedTime(int dayOfJanuary2000, int hour, int minute, int second) {
    // ScriptedTime(1, 12, 0, 0) is (1*24+12)*3600 = 129600. ToLocalStamp reads this back as day 1,
    // 12:00:00.
    return ((static_cast<std::uint64_t>(dayOfJanuary2000) * 24 + hour) * 60 + minute) * 60 + second;
}

void ScriptedSearch::Log(std::string entry) {
    std::lock_guard lock(logMutex_);
    log.push_back(std::move(entry));
}

std::vector<std::string> ScriptedSearch::LogSoFar() const {
    std::lock_guard lock(logMutex_);
    return log;
}

void ScriptedSearch::ClearLog() {
    std::lock_guard lock(logMutex_);
    log.clear();
}

void ScriptedSearch::NoteThread() {
    if (std::this_thread::get_id() != searchThread_) calledOffTheSearchThread = true;
}

ScriptedSearch::~ScriptedSearch() {
    Release();
    while (FolderReadAhead::LeftInCalls() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ScriptedSearch::NoteFileCall(const std::u16string& path) {
    ++fileCalls_;
    if (std::this_thread::get_id() == searchThread_) fileCallOnTheSearchThread = true;
    std::unique_lock lock(blockMutex_);
    bool blocked = false;
    // The prefix test ignores case, so a blocked "C:\Srv\" also holds "c:\srv\a\".
    for (const std::u16string& folder : blockedFolders) blocked = blocked || Lower(path).starts_with(Lower(folder));
    // callsBlocked_ counts every call ever held and never goes down, so only the first
    // callsToBlock matching calls are held. After Release, no call is held.
    if (!blocked || released_ || callsBlocked_ >= callsToBlock) return;
    ++callsBlocked_;
    ++blockedCalls_;
    // The notify wakes WaitUntilBlocked. The wait that follows gives up blockMutex_ while the call
    // is held.
    blockChanged_.notify_all();
    blockChanged_.wait(lock, [this] { return released_; });
    --blockedCalls_;
}

bool ScriptedSearch::WaitUntilBlocked(std::chrono::milliseconds timeout) {
    std::unique_lock lock(blockMutex_);
    // The predicate is checked under the lock before any waiting, so a call held earlier is still
    // seen.
    return blockChanged_.wait_for(lock, timeout, [this] { return blockedCalls_ > 0; });
}

void ScriptedSearch::Release() {
    {
        std::lock_guard lock(blockMutex_);
        // released_ is never reset, so nothing blocks again for the rest of this object's life.
        released_ = true;
    }
    blockChanged_.notify_all();
}

std::string ScriptedSearch::ToText(std::u16string_view name, bool& exact) {
    NoteThread();
    std::string text;
    exact = true;
    for (char16_t c : name) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (auto it = kJapanese.find(c); it != kJapanese.end()) {
            text += it->second;
        } else {
            text += '?';
            exact = false;
        }
    }
    return text;
}

std::u16string ScriptedSearch::FullPath(const std::u16string& path) {
    NoteThread();
    // Only "X:\" and "\\" forms count as full paths. Anything else gets the currentFolder of the
    // moment of the call, so "later\" becomes "C:\Current\later\".
    const bool full = (path.size() >= 3 && path[1] == u':' && path[2] == u'\\') || path.starts_with(u"\\\\");
    return full ? path : currentFolder + path;
}

bool ScriptedSearch::IsFolder(const std::u16string& path) {
    NoteFileCall(path);
    std::u16string folder = Lower(path);
    // The trailing backslash lets "C:\Data" match the key "C:\Data\".
    if (folder.empty() || folder.back() != u'\\') folder += u'\\';
    for (const auto& entry : folders)
        if (Lower(entry.first) == folder) return true;
    return false;
}

std::u16string ScriptedSearch::Resolve(std::u16string path) const {
    // Replaces the longest linked prefix by its target until none is left.
    for (bool replaced = true; replaced;) {
        replaced = false;
        for (const auto& [link, target] : links) {
            if (Lower(path).starts_with(Lower(link))) {
                path = target + path.substr(link.size());
                replaced = true;
                break;
            }
        }
    }
    return Lower(path);
}

std::optional<FolderIdentity> ScriptedSearch::IdentityOf(const std::u16string& folder) {
    std::u16string resolved = Resolve(folder);
    if (!IsFolder(resolved)) return std::nullopt;
    // Two paths that lead to the same folder through links get equal identities. A missing folder
    // gives nullopt.
    return FolderIdentity{1, std::hash<std::u16string>{}(resolved)};
}

std::unique_ptr<DirectoryScan> ScriptedSearch::Scan(const std::u16string& folder, ScanPattern pattern) {
    bool drawings = pattern == ScanPattern::kDrawingFiles;
    Log(std::string(drawings ? "rescan " : "scan ") + std::string(folder.begin(), folder.end()));
    int open = ++openScans;
    // When the exchange fails, `most` is reloaded. The loop ends once the stored maximum is at
    // least `open`, even if another thread raised it.
    for (int most = mostScansAtOnce; open > most && !mostScansAtOnce.compare_exchange_weak(most, open);) {}
    if (scanDelay) std::this_thread::sleep_for(scanDelay(folder));
    {
        std::lock_guard lock(logMutex_);
        auto failing = failingReads.find(folder);
        // Scans run on reader threads, hence the lock. A count of 2 makes the first two scans
        // throw and the third succeed. openScans is undone because no ScriptedScan will take it
        // over.
        if (failing != failingReads.end() && failing->second > 0) {
            --failing->second;
            --openScans;
            throw std::runtime_error("the server dropped the connection");
        }
    }
    std::vector<ScriptedFile> entries;
    std::u16string resolved = Resolve(folder);
    for (const auto& [path, files] : folders) {
        // Both sides are compared in lower case and after links, so a linked folder lists its
        // target's entries.
        if (Lower(path) != resolved) continue;
        if (!drawings) {
            // A full scan begins with "." and ".."; a drawing rescan leaves them out and keeps
            // only "*.jww" matches.
            entries.push_back({u".", file_attribute::kDirectory, 0});
            entries.push_back({u"..", file_attribute::kDirectory, 0});
        }
        for (const auto& file : files)
            if (!drawings || MatchesDrawingPattern(file.name)) entries.push_back(file);
    }
    // A blocked folder answers, when it does, with what it held when it was asked.
    NoteFileCall(folder);
    return std::make_unique<ScriptedScan>(std::move(entries), openScans);
}

std::optional<LocalStamp> ScriptedSearch::ToLocalStamp(std::uint64_t lastWriteTime) {
    NoteThread();
    LocalStamp stamp;
    stamp.year = 2000;
    stamp.month = 1;
    stamp.day = static_cast<int>(lastWriteTime / 86400);
    stamp.hour = static_cast<int>(lastWriteTime / 3600 % 24);
    stamp.minute = static_cast<int>(lastWriteTime / 60 % 60);
    // Clearing the low bit rounds seconds down to an even number: 59 becomes 58. Year and month
    // are fixed, and a day past 31 is not carried over.
    stamp.second = static_cast<int>(lastWriteTime % 60) & ~1;
    return stamp;
}

bool ScriptedSearch::StopRequested() {
    NoteThread();
    const int poll = ++polls;
    if (onPoll) onPoll();
    // Polls are numbered from 1 by the pre-increment, and onPoll runs before the answer is
    // decided.
    bool down = escDownAtPoll.count(poll) != 0 || (escHeld && escHeld());
    Log(down ? "esc down" : "esc");
    return down;
}

void ScriptedSearch::LinesAdded(std::size_t count) {
    NoteThread();
    Log("lines " + std::to_string(count));
}

void ScriptedSearch::ShowStatus(std::string_view text, StatusPaint paint) {
    NoteThread();
    statusTexts.emplace_back(text);
    // Only a pending-area paint that wraps a folder in the searching texts is logged as "list F".
    // Any other paint logs only its kind.
    if (paint == StatusPaint::kPaintPendingArea && text.starts_with(kSearchingTextBefore) &&
        text.ends_with(kSearchingTextAfter)) {
        text.remove_prefix(kSearchingTextBefore.size());
        text.remove_suffix(kSearchingTextAfter.size());
        Log("list " + std::string(text));
    } else {
        Log(paint == StatusPaint::kRepaintAtOnce ? "status repaint" : "status pending");
    }
}

// A sanitizer starts a thread of its own when the program makes its first one: one made
// and ended before the first count keeps that thread out of the comparisons.
std::optional<std::size_t> ThreadCount() {
    static const bool sanitizerThreadsStarted = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)sanitizerThreadsStarted;
    std::error_code error;
    // On Linux, /proc/self/task holds one entry per thread. Where it cannot be read, the result is
    // nullopt.
    std::filesystem::directory_iterator tasks("/proc/self/task", error);
    if (error) return std::nullopt;
    std::size_t count = 0;
    for (const auto& task : tasks) {
        (void)task;
        ++count;
    }
    return count;
}

bool ThreadsBackTo(std::optional<std::size_t> threads) {
    // 5000 tries with a 1 ms sleep between them take at least five seconds. nullopt matches only
    // when ThreadCount also gives nullopt.
    for (int tries = 0; tries < 5000; ++tries) {
        if (ThreadCount() == threads) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
