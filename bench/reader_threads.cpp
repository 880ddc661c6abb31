#include "bench/reader_threads.h"

namespace {

// What the calling thread was last noted by, so that its later calls skip the lock.
thread_local const ReaderThreads* notedBy = nullptr;
thread_local unsigned notedIn = 0;

}  // namespace

void ReaderThreads::Restart(ULONGLONG since) {
    clocks_.Clear();
    since_.store(since);
    generation_.fetch_add(1);
}

void ReaderThreads::Note() {
    const unsigned generation = generation_.load(std::memory_order_relaxed);
    if (notedBy == this && notedIn == generation) return;
    notedBy = this;
    notedIn = generation;
    clocks_.Add(0, ThreadClock(since_.load()));
}
