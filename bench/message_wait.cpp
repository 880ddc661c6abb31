/*
 * Runs the window thread's message loop for a benchmark: a pass through the application, then
 * sleeps until input and passes again until the condition holds or the bound is spent. Each pass
 * can be counted and timed into MessagePasses.
 */
#include "bench/message_wait.h"

#include <windows.h>

#include <algorithm>

#include "winui/application.h"

namespace {

using Clock = std::chrono::steady_clock;

void PassOnce(winui::Application& application, MessagePasses* passes) {
    const Clock::time_point start = Clock::now();
    application.ProcessMessages();
    if (!passes) return;
    ++passes->count;
    const Clock::duration took = Clock::now() - start;
    passes->busy += took;
    // The first pass after which the scroll bar shows is stored apart and returns before the
    // longest check, so it never counts as the longest.
    if (passes->scrollBarShown && !passes->scrollBarSeen && passes->scrollBarShown()) {
        passes->scrollBarSeen = true;
        passes->scrollBarPass = took;
        passes->scrollBarPassStart = start;
        return;
    }
    if (took > passes->longest) {
        passes->longest = took;
        passes->longestStart = start;
    }
}

}  // namespace

bool PassMessagesUntil(winui::Application& application, const std::function<bool()>& done,
                       std::chrono::milliseconds bound, MessagePasses* passes) {
    const Clock::time_point deadline = Clock::now() + bound;
    // One pass before the first check, so queued messages are handled even when done is true at
    // once.
    PassOnce(application, passes);
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        // Messages already seen but left in the queue wake the wait as well.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::min<long long>(left.count(), 1000)),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        PassOnce(application, passes);
    }
    return true;
}
