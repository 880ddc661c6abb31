/*
 * Builds each folder box's settings line at a close: converted directly where code page 932 holds
 * the text, else by FolderLineFor on a detached thread per box. The threads and the close share
 * one Answers block; each thread stores its line and lowers the pending count under the lock, then
 * wakes the waiter. The close waits until the count reaches zero or the deadline passes, and any
 * box still unanswered gets a line made without the file system.
 */
#include "settings/folder_lines_win.h"

#include <windows.h>

#include <memory>
#include <optional>

#include "platform/cp932_convert_win.h"
#include "platform/detached_thread_win.h"
#include "settings/short_form_shape.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the lookup threads hand back. They own it with the close: a thread stuck in a call
// may outlive the close.
struct Answers {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE answered = CONDITION_VARIABLE_INIT;
    // Per box; still empty when no answer came in time or the lookup threw.
    std::array<std::optional<std::string>, kFolderBoxCount> lines;
    // Lookups yet to answer; zero ends the close's wait early.
    int pending = 0;
};

// One box's lookups, with its own copies of all it reads.
struct Lookup {
    std::shared_ptr<Answers> answers;
    std::size_t box = 0;
    std::wstring boxText;
    std::string loadedLine;
    FolderLookups lookups;
};

void LookUp(Lookup& lookup) {
    std::optional<std::string> line;
    try {
        line =
            FolderLineFor(lookup.boxText, lookup.loadedLine, lookup.lookups.shortFormOf, lookup.lookups.longFormOf);
    } catch (...) {
        // The close writes the line it can make without the file system.
    }
    Answers& answers = *lookup.answers;
    AcquireSRWLockExclusive(&answers.lock);
    answers.lines[lookup.box] = std::move(line);
    --answers.pending;
    ReleaseSRWLockExclusive(&answers.lock);
    WakeAllConditionVariable(&answers.answered);
}

bool StartLookup(std::unique_ptr<Lookup> lookup) {
    return RunDetached([lookup = std::shared_ptr<Lookup>(std::move(lookup))] { LookUp(*lookup); });
}

// The line without a call to the file system.
std::string LineWithoutLookups(const std::wstring& boxText, const std::string& loadedLine) {
    // A loaded line that may be the box's short form is kept over a lossy conversion.
    if (!loadedLine.empty() && MayBeShortFormOf(AsU16(WidenCp932(loadedLine)), AsU16(boxText))) return loadedLine;
    return NarrowToCp932(boxText);
}

void WaitForAnswers(Answers& answers, std::chrono::milliseconds wait) {
    const Clock::time_point deadline = Clock::now() + wait;
    AcquireSRWLockExclusive(&answers.lock);
    while (answers.pending > 0) {
        // Rounded up, so 0.3 ms left sleeps 1 ms instead of 0, which would spin.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        // A wake-up, real or spurious, loops back to recheck pending and the time left.
        SleepConditionVariableSRW(&answers.answered, &answers.lock, static_cast<DWORD>(left.count()), 0);
    }
    ReleaseSRWLockExclusive(&answers.lock);
}

}  // namespace

std::array<std::string, kFolderBoxCount> FolderLinesFor(const std::array<std::wstring, kFolderBoxCount>& boxTexts,
                                                        const std::array<std::string, kFolderBoxCount>& loadedLines,
                                                        std::chrono::milliseconds wait, const FolderLookups& lookups) {
    std::array<std::string, kFolderBoxCount> lines;
    std::array<bool, kFolderBoxCount> needsLookup{};
    auto answers = std::make_shared<Answers>();
    for (std::size_t box = 0; box < kFolderBoxCount; ++box) {
        bool exact = true;
        lines[box] = NarrowToCp932(boxTexts[box], &exact);
        needsLookup[box] = !exact;
        answers->pending += needsLookup[box] ? 1 : 0;
    }
    if (answers->pending == 0) return lines;
    for (std::size_t box = 0; box < kFolderBoxCount; ++box) {
        if (!needsLookup[box] ||
            StartLookup(std::make_unique<Lookup>(Lookup{answers, box, boxTexts[box], loadedLines[box], lookups})))
            continue;
        // No thread started for this box, so its count is taken back: the wait would otherwise
        // last to the deadline.
        AcquireSRWLockExclusive(&answers->lock);
        --answers->pending;
        ReleaseSRWLockExclusive(&answers->lock);
    }
    WaitForAnswers(*answers, wait);
    std::array<std::optional<std::string>, kFolderBoxCount> found;
    AcquireSRWLockExclusive(&answers->lock);
    // Copied under the lock: threads still running may write into lines after this.
    found = answers->lines;
    ReleaseSRWLockExclusive(&answers->lock);
    for (std::size_t box = 0; box < kFolderBoxCount; ++box) {
        if (needsLookup[box])
            lines[box] = found[box] ? *found[box] : LineWithoutLookups(boxTexts[box], loadedLines[box]);
    }
    return lines;
}
