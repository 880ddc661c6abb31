#pragma once
// A test's second thread that reads or drives windows of the thread that made it. Joining a
// thread that is sending to our window waits for ever: that send waits for us to answer. So
// Join answers what is sent to this thread's windows until the helper has ended.

#include <windows.h>

#include <functional>
#include <thread>

#include "platform/handles_win.h"

class HelperThread {
public:
    explicit HelperThread(std::function<void()> work);
    ~HelperThread() { Join(); }
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;

    void Join();

private:
    KernelHandle finished_;  // set as the work ends
    std::thread thread_;
};
